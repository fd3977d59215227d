#pragma once

#include <functional>

// Logoff and shutdown on Windows: the system asks every window whether the
// session may end (WM_QUERYENDSESSION), then says that it does
// (WM_ENDSESSION), and may end the process as soon as that is answered.
// Both are taken in as a quit request, as SIGTERM is on Linux:
// QuitSignals::Pending() reports it and QuitSignals::Received is emitted.
// While `running` answers true (a repair is under way, its boxes included)
// the session is asked to wait, with the reason shown, and the run stops
// after its current update as it does on a quit signal; otherwise `end`
// runs before the answer, so that the run log is written and the guard
// released before the process can be ended. Elsewhere nothing of this
// happens. Set once, in main, after the window exists.
void OnSessionEnd(std::function<bool()> running, std::function<void()> end);
