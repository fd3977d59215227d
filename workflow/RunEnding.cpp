/*
 * Flags set by earlier calls decide whether a quit signal or the session's end may still stop or
 * close the run.
 */
#include "workflow/RunEnding.h"

#include "platform/system/QuitSignals.h"
#include "workflow/RunLog.h"

#include <utility>

void RunEnding::RepairStarts()
{
    m_repairUnderWay = true;
    m_nextUpdate = 1;
    m_takesInput = false;
}

int RunEnding::StopBeforeUpdate(int n)
{
    // Where the run stands should the session end in the next line.
    m_nextUpdate = n;
    return QuitSignals::Pending();
}

int RunEnding::CloseOnQuitSignal(bool atRest)
{
    const int signal = QuitSignals::Pending();
    // Nothing changes on this return, so a later call at rest can still answer the signal.
    if (signal == 0 || !m_takesInput || !atRest)
        return 0;
    m_takesInput = false;
    return signal;
}

bool RunEnding::SessionEnds()
{
    m_sessionEnded = true;
    m_takesInput = false;
    return !m_closed;
}

void RunEnding::End(const std::function<void()> &finishWindow)
{
    // The flag is set before the call, so an End reached from inside finishWindow cannot run it
    // twice.
    if (!std::exchange(m_ended, true))
        finishWindow();
    LeaveRunLogUnfinished();
}
