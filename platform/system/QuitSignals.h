#pragma once

#include "platform/system/Exceptions.h"
#include "platform/system/SystemError.h"

#include <QObject>
#include <QString>

class QSocketNotifier;

// The ways a person, the session or another program asks this one to end,
// taken in as data instead of as interruptions. Which signals do what:
//
// - Every signal whose default would end the program, but the faults and
//   the two below: SIGTERM, SIGINT (Ctrl+C), SIGQUIT (Ctrl+\), SIGUSR1,
//   SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU (a CPU-time limit, ulimit
//   -t), SIGPWR, SIGSTKFLT, SIGIO (SIGPOLL), the real-time signals SIGRTMIN
//   to SIGRTMAX (glibc's public range; glibc keeps the two below it for its
//   threads) and SIGHUP (the terminal or session gone): a quit request. The
//   run ends as Close does, once the window takes input; a repair stops
//   before its next update, and a statement still running a second after the
//   signal (one that waits for a lock that another attachment holds) is
//   cancelled through the client (WaitingCall) and the repair stops there.
//   The log names the signal that came first; of several that were pending
//   together (sent while the program was stopped, when the kernel keeps no
//   order among them), the first in the order above.
// - SIGPIPE and SIGXFSZ (a file-size limit, ulimit -f): ignored, so the
//   write that met them fails as any write does (EPIPE, EFBIG) and its error
//   path runs: a backup that would pass the limit is a failed copy.
// - Everything else keeps its usual effect: SIGKILL and SIGSTOP cannot be
//   taken in; the faults (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGSYS,
//   SIGABRT) end the program; the rest (SIGCHLD, SIGCONT, SIGWINCH, ...)
//   never end it.
//
// The quit signals stay blocked in every thread and are read from a
// signalfd by a thread of their own, which sees each the moment it arrives:
// no handler ever runs, so no thread (least of all the database engine's)
// ever sees a system call fail with EINTR on their account.
//
// That is Linux. Other Unix systems have no signalfd, and there none of
// this is done: every signal keeps its usual effect (a quit signal ends the
// program at once, its run log left unfinished; SIGPIPE and SIGXFSZ too),
// Pending() stays 0 and Received never comes. Windows has no such signals;
// the end of the session stands in for them (SessionEnd.h).
class QuitSignals : public QObject
{
    Q_OBJECT
public:
    // Call first thing in main, before any thread exists: ignores SIGPIPE and
    // SIGXFSZ, blocks the quit signals in this thread, and so in every thread
    // started after it, opens the descriptor they arrive through and starts
    // the thread that reads it. When that cannot be done, answers the call
    // that failed ("signalfd failed: <reason>") and leaves the quit signals
    // as they were.
    static SystemError Install();

    // Emits Received as the signals arrive, while the message loop runs.
    // Needs Install() and the application object.
    explicit QuitSignals(QObject *parent = nullptr);
    ~QuitSignals() override;

    // The number of the first of the signals that arrived, 0 if none has:
    // for a long job to look at between its steps while the loop is busy.
    static int Pending();

    // As kill -l names it: "SIGTERM", "SIGIO", "SIGRTMIN+3", "SIGRTMAX-2";
    // "signal N" for a number that has no name.
    static QString Name(int signal);

signals:
    // One of the signals arrived.
    void Received(int signal);

private:
    QSocketNotifier *m_notifier = nullptr;
};

// A long run stops because the program was asked to end: between two of its
// steps, or in a step that waited and was cancelled.
class EQuitRequested : public Exception { using Exception::Exception; };
