#include "platform/system/QuitSignals.h"
#include "platform/system/SessionEnd.h"

#include <windows.h>

// Windows has no quit signals; the end of the session (SessionEnd.h) stands
// in for them.

namespace {

// The number the end of the session is reported by: SIGTERM's, the signal a
// Unix session ends its programs with.
constexpr int SessionEndSignal = 15;

} // namespace

SystemError QuitSignals::Install() { return SystemError(); }

QuitSignals::QuitSignals(QObject *parent) : QObject(parent) {}

QuitSignals::~QuitSignals() = default;

int QuitSignals::Pending()
{
    // The session's messages are sent, not posted: a repair that keeps the
    // loop busy takes them in here, between two updates, and the end of the
    // session, should it come, is brought about in there (SessionEnd.h).
    // (Under Wine this is also when what was painted meanwhile reaches the
    // screen, and when the keys pressed meanwhile reach the input queue.)
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    return SessionHasEnded() ? SessionEndSignal : 0;
}

QString QuitSignals::Name(int signal)
{
    if (signal == SessionEndSignal)
        return QStringLiteral("the end of the session");
    return QStringLiteral("signal %1").arg(signal);
}
