#pragma once

#include "database/uUpdateCacheCleanerDataModule.h"
#include "platform/ui/SorvikApplication.h"
#include "workflow/RunLog.h"
#include "workflow/umain.h"

#include "tests/support/Guard.h"

#include <memory>

// Whether another holder could take the instance guard right now.
inline bool GuardIsFree()
{
    GuardHandle probe = 0;
    const bool free = TakeGuard(AppMutexName, probe) == "owned";
    ReleaseNamedGuard(probe);
    return free;
}

// The main window of one in-process run, torn down as the program does it
// (FormDestroy, then freed), whatever the test did in between.
struct WindowRun
{
    WindowRun() : Window(std::make_unique<TfrmSorvikMain>()) {}
    ~WindowRun()
    {
        if (Window) {
            try {
                Window->FormDestroy();
            } catch (...) {
            }
        }
        Window.reset();
        LeaveRunLogUnfinished();
        dmUpdateCacheCleaner = nullptr;
        if (auto *app = SorvikApplication::Instance())
            app->ResetTerminationForTesting();
    }
    TfrmSorvikMain *operator->() const { return Window.get(); }

    std::unique_ptr<TfrmSorvikMain> Window;
};
