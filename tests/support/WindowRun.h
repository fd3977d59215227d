#pragma once

#include "database/uUpdateCacheCleanerDataModule.h"
#include "platform/ui/SorvikApplication.h"
#include "tests/support/Seams.h"
#include "workflow/RunLog.h"
#include "workflow/umain.h"

#include "tests/support/Guard.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <memory>
#include <stdexcept>
#include <string>

// Whether another holder could take the instance guard right now.
inline bool GuardIsFree()
{
    GuardHandle probe = 0;
    const bool free = TakeGuard(AppMutexName, probe) == "owned";
    ReleaseNamedGuard(probe);
    return free;
}

// The main window of one in-process run, torn down as the program does it
// (Finish, then freed), whatever the test did in between. Its controls are
// found as a person finds them: by the names the window's description gives.
struct WindowRun
{
    WindowRun() : Window(std::make_unique<TfrmSorvikMain>()) {}
    ~WindowRun()
    {
        if (Window) {
            // Whatever the teardown meets after the test is the test's no
            // more: no box for it.
            MessageBoxSeam quiet([](MessageKind, const QString &) {});
            Window->EndRun();
        }
        Window.reset();
        LeaveRunLogUnfinished();
        dmUpdateCacheCleaner = nullptr;
        if (auto *app = SorvikApplication::Instance())
            app->ResetTerminationForTesting();
    }
    TfrmSorvikMain *operator->() const { return Window.get(); }

    // The window's control of that name; a missing one fails the test.
    template <typename Control>
    Control *Find(const char *name) const
    {
        if (auto *control = Window->findChild<Control *>(QString::fromLatin1(name)))
            return control;
        throw std::logic_error(std::string("the window has no control named ") + name);
    }
    QPushButton *Repair() const { return Find<QPushButton>("btnApplyFix"); }
    QPushButton *Close() const { return Find<QPushButton>("btnClose"); }
    QProgressBar *Progress() const { return Find<QProgressBar>("ProgressBar1"); }
    QLabel *Location() const { return Find<QLabel>("lblUpdCacheLocation"); }
    QTimer *StartupTimer() const { return Find<QTimer>("StartupTimer"); }

    // Shows the window and lets its one-shot start-up timer run out, as the
    // program gets to Ready (or to its end); false if the timer never ran.
    bool ShowUntilTheTimerHasRun() const
    {
        Window->show();
        return QTest::qWaitFor([this] { return !StartupTimer()->isActive(); }, 5000);
    }

    std::unique_ptr<TfrmSorvikMain> Window;
};
