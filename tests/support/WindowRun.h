#pragma once

#include "database/uUpdateCacheCleanerDataModule.h"
#include "platform/ui/SorvikApplication.h"
#include "workflow/RunLog.h"
#include "workflow/umain.h"

#include "platform/system/InstanceGuard.h"

#include <memory>

// Whether another holder could take the instance guard right now.
inline bool GuardIsFree()
{
    GuardHandle probe = 0;
    const bool free = CreateNamedGuard(AppMutexName, probe) == GuardResult::Owned;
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
        delete LogList;
        LogList = nullptr;
        dmUpdateCacheCleaner = nullptr;
        if (auto *app = SorvikApplication::Instance())
            app->ResetTerminationForTesting();
    }
    TfrmSorvikMain *operator->() const { return Window.get(); }

    std::unique_ptr<TfrmSorvikMain> Window;
};
