#include "platform/system/QuitSignals.h"

#include "platform/system/CancelOnQuit.h"

#include <QtGlobal>

#include <QSocketNotifier>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

int Descriptor = -1; // the signalfd, read by the watcher thread only
int Wakeup = -1;     // an eventfd the watcher writes for the message loop
std::atomic<int> FirstSignal{0};
std::atomic<std::chrono::steady_clock::rep> FirstArrival{0};

// Every signal whose default would end the program, but the faults (SIGSEGV,
// SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGSYS, SIGABRT: the program's own failure,
// which keeps its usual effect), SIGKILL (which cannot be taken in) and SIGPIPE
// and SIGXFSZ (ignored). In this order because it is the one that names the
// first of several that were pending together (Watch). The real-time signals
// are glibc's public range: the two below SIGRTMIN are its own threads'; the
// client library and the engine use none of them (they set handlers for
// SIGINT, SIGTERM, SIGALRM, only for network connections, SIGPIPE and the
// faults).
std::vector<int> QuitSignalNumbers()
{
    std::vector<int> numbers{SIGTERM, SIGINT,  SIGQUIT, SIGUSR1, SIGUSR2,   SIGALRM, SIGVTALRM,
                             SIGPROF, SIGXCPU, SIGPWR,  SIGSTKFLT, SIGIO};
    for (int rt = SIGRTMIN; rt <= SIGRTMAX; ++rt)
        numbers.push_back(rt);
    // Last: the system sends it along with others (systemd right after
    // SIGTERM, the kernel with SIGCONT to a stopped job whose terminal went).
    numbers.push_back(SIGHUP);
    return numbers;
}

sigset_t Handled()
{
    sigset_t set;
    sigemptyset(&set);
    for (int signal : QuitSignalNumbers())
        sigaddset(&set, signal);
    return set;
}

// Of several signals read together, the one first in QuitSignalNumbers().
int FirstOf(const std::vector<int> &arrived)
{
    for (int signal : QuitSignalNumbers())
        if (std::find(arrived.begin(), arrived.end(), signal) != arrived.end())
            return signal;
    return arrived.empty() ? 0 : arrived.front();
}

SystemError Failed(const char *call, int error)
{
    const QString name = QString::fromLatin1(call);
    const QString reason = SystemErrorText(error);
    return SystemError(name, QString(), reason, QStringLiteral("%1 failed: %2").arg(name, reason));
}

// Takes each signal in the moment it arrives, so that the first one is known
// as the first, and, once one has come, cancels a call that still waits a
// second later. Signals that are pending together were sent while this
// thread could not read them (the program stopped, SIGSTOP, until SIGCONT):
// the kernel keeps no order among them and hands them out lowest number
// first, so the one named is the first of them in QuitSignalNumbers().
void Watch()
{
    pollfd wait{Descriptor, POLLIN, 0};
    for (;;) {
        const bool quitting = FirstSignal.load() != 0;
        const int ready = ::poll(&wait, 1, quitting ? 100 : -1);
        if (ready < 0 && errno != EINTR)
            return;
        std::vector<int> arrived;
        signalfd_siginfo info;
        while (ready > 0 && ::read(Descriptor, &info, sizeof info) == static_cast<ssize_t>(sizeof info))
            arrived.push_back(static_cast<int>(info.ssi_signo));
        if (!arrived.empty()) {
            int none = 0;
            if (FirstSignal.compare_exchange_strong(none, FirstOf(arrived)))
                FirstArrival.store(std::chrono::steady_clock::now().time_since_epoch().count());
            const uint64_t one = 1;
            [[maybe_unused]] const ssize_t written = ::write(Wakeup, &one, sizeof one);
        }
        if (FirstSignal.load() != 0)
            WaitingCall::CancelIfDue(std::chrono::steady_clock::time_point(
                std::chrono::steady_clock::duration(FirstArrival.load())));
    }
}

} // namespace

SystemError QuitSignals::Install()
{
    if (Descriptor >= 0)
        return SystemError();
    // Nobody reads from a pipe of ours; a write to a closed one is an
    // ordinary failed write, not the end of the program.
    std::signal(SIGPIPE, SIG_IGN);
    // A file-size limit (ulimit -f) likewise: the write fails with EFBIG and
    // the copy or the log takes its error path.
    std::signal(SIGXFSZ, SIG_IGN);

    const sigset_t handled = Handled();
    sigset_t before;
    if (const int error = pthread_sigmask(SIG_BLOCK, &handled, &before))
        return Failed("pthread_sigmask", error);
    Descriptor = ::signalfd(-1, &handled, SFD_NONBLOCK | SFD_CLOEXEC);
    Wakeup = Descriptor < 0 ? -1 : ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (Wakeup < 0) {
        const int error = errno;
        const char *call = Descriptor < 0 ? "signalfd" : "eventfd";
        if (Descriptor >= 0)
            ::close(Descriptor);
        Descriptor = -1;
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
        return Failed(call, error);
    }
    // Started with the signals blocked, as every later thread is.
    std::thread(Watch).detach();
    return SystemError();
}

QuitSignals::QuitSignals(QObject *parent) : QObject(parent)
{
    if (Wakeup < 0)
        return;
    m_notifier = new QSocketNotifier(Wakeup, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        uint64_t count = 0;
        if (::read(Wakeup, &count, sizeof count) == static_cast<ssize_t>(sizeof count) && FirstSignal.load() != 0)
            emit Received(FirstSignal.load());
    });
}

QuitSignals::~QuitSignals() = default;

int QuitSignals::Pending()
{
    return FirstSignal.load();
}

QString QuitSignals::Name(int signal)
{
    // As kill -l names them: glibc calls 29 by its System V name, SIGPOLL.
    if (signal == SIGIO)
        return QStringLiteral("SIGIO");
    if (signal >= SIGRTMIN && signal <= SIGRTMAX) {
        const int fromMin = signal - SIGRTMIN, toMax = SIGRTMAX - signal;
        if (fromMin == 0)
            return QStringLiteral("SIGRTMIN");
        if (toMax == 0)
            return QStringLiteral("SIGRTMAX");
        return fromMin <= (SIGRTMAX - SIGRTMIN) / 2 ? QStringLiteral("SIGRTMIN+%1").arg(fromMin)
                                                    : QStringLiteral("SIGRTMAX-%1").arg(toMax);
    }
    if (const char *abbreviation = sigabbrev_np(signal))
        return QStringLiteral("SIG") + QString::fromLatin1(abbreviation);
    return QStringLiteral("signal %1").arg(signal);
}
