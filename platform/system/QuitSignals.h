#pragma once

#include "platform/system/Exceptions.h"

#include <QObject>
#include <QString>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP, the ways a person or the session asks a program
// to end, taken in as data on the thread that runs the message loop instead
// of as interruptions. They stay blocked in every thread and are read from a
// signalfd: no handler ever runs, so no thread (least of all the database
// engine's) ever sees a system call fail with EINTR on their account. Where
// there is no signalfd (Windows) none of this does anything.
class QuitSignals : public QObject
{
    Q_OBJECT
public:
    // Call first thing in main, before any thread exists: blocks the three
    // signals in this thread, and so in every thread started after it, and
    // opens the descriptor they arrive through. Fails with EOSError, leaving
    // them as they were, if either cannot be done.
    static void Install();

    // Emits Received as the signals arrive, while the message loop runs.
    // Needs Install() and the application object.
    explicit QuitSignals(QObject *parent = nullptr);
    ~QuitSignals() override;

    // The number of the first of the signals that arrived, 0 if none has:
    // for a long job to look at between its steps while the loop is busy.
    // Takes in whatever is waiting; Received is not emitted for those.
    static int Pending();

    // "SIGTERM", "SIGINT", "SIGHUP"; "signal N" for any other number.
    static QString Name(int signal);

signals:
    // One of the signals arrived.
    void Received(int signal);

private:
    QSocketNotifier *m_notifier = nullptr;
};

// An operating-system call failed; the message names the call and the reason.
class EOSError : public Exception { using Exception::Exception; };

// A long run stops between two of its steps because the program was asked to end.
class EQuitRequested : public Exception { using Exception::Exception; };
