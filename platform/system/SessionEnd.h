#pragma once

#include <QString>
#include <functional>

class QWidget;

// Logoff and shutdown on Windows. The system asks every top-level window
// whether the session may end (WM_QUERYENDSESSION), then tells each whether
// it does (WM_ENDSESSION): with FALSE it goes on (the person cancelled, or
// another program asked to wait), with TRUE it ends, and the process may be
// ended as soon as that is answered. Only a session that really ends stops
// anything:
// - the question is answered "wait" while `running` answers true (a repair
//   runs), and "yes" otherwise; nothing is recorded either way;
// - WM_ENDSESSION FALSE changes nothing;
// - at the first WM_ENDSESSION TRUE the end of the session is recorded as a
//   quit request (QuitSignals::Pending() reports it from then on) and `end`
//   runs, once, before the answer: whatever must be done before the process
//   can be ended is done there.
// The messages are taken in wherever the window's thread takes its sent
// messages: in the message loop, and during a repair between two of its
// updates (QuitSignals::Pending()). Elsewhere none of this happens. Set once,
// in main, after the window exists.
void OnSessionEnd(std::function<bool()> running, std::function<void()> end);

// True from the first WM_ENDSESSION TRUE on; never elsewhere.
bool SessionHasEnded();

// From the start of a repair to its end: Windows lists the program, with
// `reason`, among those that keep the session from ending, for as long as
// the session is asked to wait. Called when a repair starts, with its window,
// and when it ends; nothing elsewhere.
void SessionWaitsFor(QWidget *window, const QString &reason);
void SessionWaitsNoLonger();
