#pragma once

#include <functional>

// Where the run's end stands, whatever asks for it first: a quit signal
// (QuitSignals), the end of the session, Close or Esc, a failed start-up or
// save. The window tells it where the run is; it answers whether the run
// must stop now, between two updates (StopBeforeUpdate) and wherever the
// window takes input again (CloseOnQuitSignal); and the run's end itself
// (End) happens once, whoever calls it.
class RunEnding
{
public:
    // Ready, or back from a repair's box: a quit signal closes the window.
    void TakesInput() { m_takesInput = true; }
    // Repair was pressed: no input is taken until the run has stopped.
    void RepairStarts();
    // The quit signal that asks the repair to stop before update `n`
    // (counted from 1), 0 when none does. Where the run stands from now on.
    int StopBeforeUpdate(int n);
    // The repair has stopped, before its box.
    void RepairStops() { m_repairUnderWay = false; }
    bool RepairUnderWay() const { return m_repairUnderWay; }
    // The update the repair takes next, counted from 1.
    int NextUpdate() const { return m_nextUpdate; }

    // The quit signal to close the window on now, 0 when none may: only
    // where it takes input, is shown and no box waits (`atRest`). Answered
    // once: the window then closes.
    int CloseOnQuitSignal(bool atRest);

    // The session ends. True where the window must still close for it; once
    // it has closed (Close, Esc, a quit signal), nothing closes it again.
    bool SessionEnds();
    // From then on no box opens: nobody is left to answer it.
    bool SessionEnded() const { return m_sessionEnded; }
    // The window closes, by whatever asked.
    void Closed() { m_closed = true; }

    // The run's end: `finishWindow` once, whoever asks first (the session's
    // end, or the program once its loop is over), then the run log that a
    // failed save left is left unfinished where it stands; entries logged
    // since an earlier call are left there too.
    void End(const std::function<void()> &finishWindow);

private:
    bool m_takesInput = false;
    bool m_repairUnderWay = false;
    int m_nextUpdate = 0;
    bool m_sessionEnded = false;
    bool m_closed = false;
    bool m_ended = false;
};
