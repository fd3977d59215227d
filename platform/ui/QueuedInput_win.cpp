#include "platform/ui/QueuedInput.h"

#include <windows.h>

void DropQueuedInput()
{
    // Each pass also takes in what the system has not yet put in the queue
    // (under Wine: the X server's events), so the loop ends with both empty.
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE) ||
           PeekMessageW(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
    }
}
