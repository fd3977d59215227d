#include "platform/system/QuitSignals.h"

#include <QtGlobal>

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

int Descriptor = -1;
int FirstSignal = 0;

sigset_t Handled()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    return set;
}

QString Reason(const char *call, int error)
{
    return QStringLiteral("%1 failed: %2").arg(QString::fromLatin1(call), QString::fromLocal8Bit(std::strerror(error)));
}

// Reads every signal that is waiting; answers how many there were.
int TakeIn()
{
    if (Descriptor < 0)
        return 0;
    int count = 0;
    signalfd_siginfo info;
    while (::read(Descriptor, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
        if (FirstSignal == 0)
            FirstSignal = static_cast<int>(info.ssi_signo);
        ++count;
    }
    return count;
}

} // namespace

void QuitSignals::Install()
{
    if (Descriptor >= 0)
        return;
    const sigset_t handled = Handled();
    sigset_t before;
    if (const int error = pthread_sigmask(SIG_BLOCK, &handled, &before))
        throw EOSError(Reason("pthread_sigmask", error));
    Descriptor = ::signalfd(-1, &handled, SFD_NONBLOCK | SFD_CLOEXEC);
    if (Descriptor < 0) {
        const int error = errno;
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
        throw EOSError(Reason("signalfd", error));
    }
}

QuitSignals::QuitSignals(QObject *parent) : QObject(parent)
{
    if (Descriptor < 0)
        return;
    m_notifier = new QSocketNotifier(Descriptor, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        if (TakeIn() > 0)
            emit Received(FirstSignal);
    });
}

QuitSignals::~QuitSignals() = default;

int QuitSignals::Pending()
{
    TakeIn();
    return FirstSignal;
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
    default:
        return QStringLiteral("signal %1").arg(signal);
    }
}
