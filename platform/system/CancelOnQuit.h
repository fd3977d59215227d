#pragma once

#include <chrono>
#include <functional>

// A call that can wait for somebody else without end (a statement waiting
// for a row lock that another attachment holds), made stoppable by the quit
// signals. While a WaitingCall lives, a quit signal that finds the call still
// running a second after the signal came (or after the call began, whichever
// is later) makes the thread that takes the signals in run `cancel` once: a
// call that is merely busy is over well before then and is left to finish.
// `cancel` runs on that thread, which is never blocked by the call; the
// destructor waits until a `cancel` that has begun has returned, so it never
// outlives what it cancels. Where the signals are not taken in (Windows,
// other Unix systems), nothing is ever cancelled.
class WaitingCall
{
public:
    explicit WaitingCall(std::function<void()> cancel);
    ~WaitingCall();
    WaitingCall(const WaitingCall &) = delete;
    WaitingCall &operator=(const WaitingCall &) = delete;

    // How long a call may go on after a quit signal before it is cancelled.
    static constexpr std::chrono::milliseconds Grace{1000};

    // For the thread that takes the signals in, which calls it every tenth
    // of a second once a quit signal has come (at `signalArrived`): cancels
    // the running call once it is due.
    static void CancelIfDue(std::chrono::steady_clock::time_point signalArrived);

private:
    std::function<void()> m_cancel;
    std::chrono::steady_clock::time_point m_began;
    bool m_cancelled = false;
};
