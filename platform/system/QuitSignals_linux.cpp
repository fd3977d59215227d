#include "platform/system/QuitSignals.h"

#include "platform/system/CancelOnQuit.h"

#include <QtGlobal>

#include <QSocketNotifier>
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

namespace {

int Descriptor = -1; // the signalfd, read by the watcher thread only
int Wakeup = -1;     // an eventfd the watcher writes for the message loop
std::atomic<int> FirstSignal{0};
std::atomic<std::chrono::steady_clock::rep> FirstArrival{0};

const int QuitSignalNumbers[] = {SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGTERM};

sigset_t Handled()
{
    sigset_t set;
    sigemptyset(&set);
    for (int signal : QuitSignalNumbers)
        sigaddset(&set, signal);
    return set;
}

SystemError Failed(const char *call, int error)
{
    const QString name = QString::fromLatin1(call);
    const QString reason = QString::fromLocal8Bit(std::strerror(error));
    return SystemError(name, QString(), reason, QStringLiteral("%1 failed: %2").arg(name, reason));
}

// Takes each signal in the moment it arrives, so that the first one is known
// as the first (two that wait together would be read lowest number first),
// and, once one has come, cancels a call that still waits a second later.
void Watch()
{
    pollfd wait{Descriptor, POLLIN, 0};
    for (;;) {
        const bool quitting = FirstSignal.load() != 0;
        const int ready = ::poll(&wait, 1, quitting ? 100 : -1);
        if (ready < 0 && errno != EINTR)
            return;
        signalfd_siginfo info;
        while (ready > 0 && ::read(Descriptor, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
            int none = 0;
            if (FirstSignal.compare_exchange_strong(none, static_cast<int>(info.ssi_signo)))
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
    switch (signal) {
    case SIGTERM:
        return QStringLiteral("SIGTERM");
    case SIGINT:
        return QStringLiteral("SIGINT");
    case SIGHUP:
        return QStringLiteral("SIGHUP");
    case SIGQUIT:
        return QStringLiteral("SIGQUIT");
    case SIGUSR1:
        return QStringLiteral("SIGUSR1");
    case SIGUSR2:
        return QStringLiteral("SIGUSR2");
    default:
        return QStringLiteral("signal %1").arg(signal);
    }
}
