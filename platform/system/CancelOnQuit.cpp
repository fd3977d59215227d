/*
 * Registers the client call now running, so that CancelIfDue() can cancel it, at most once, when
 * Grace has passed since the later of the signal and the call's start.
 */
#include "platform/system/CancelOnQuit.h"

#include <algorithm>
#include <mutex>

namespace {
// One call at a time: the repair runs its statements one after the other.
std::mutex Lock;
WaitingCall *Running = nullptr;
} // namespace

WaitingCall::WaitingCall(std::function<void()> cancel)
    : m_cancel(std::move(cancel)), m_began(std::chrono::steady_clock::now())
{
    std::lock_guard<std::mutex> hold(Lock);
    Running = this;
}

WaitingCall::~WaitingCall()
{
    std::lock_guard<std::mutex> hold(Lock);
    if (Running == this)
        Running = nullptr;
}

void WaitingCall::CancelIfDue(std::chrono::steady_clock::time_point signalArrived)
{
    // Held through the cancel as well, so the destructor waits and the call cannot vanish
    // meanwhile.
    std::lock_guard<std::mutex> hold(Lock);
    if (!Running || Running->m_cancelled ||
        std::chrono::steady_clock::now() < std::max(signalArrived, Running->m_began) + Grace)
        return;
    Running->m_cancelled = true;
    if (Running->m_cancel)
        Running->m_cancel();
}
