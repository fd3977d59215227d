#include "platform/system/QuitSignals.h"
#include "platform/system/SessionEnd.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <windows.h>

// Windows has no quit signals; the end of the session stands in for them.

namespace {

// The number the end of the session is reported by: SIGTERM's, the signal a
// Unix session ends its programs with.
constexpr int SessionEndSignal = 15;

int FirstSignal = 0;
QuitSignals *Receiver = nullptr;
std::function<bool()> Running;
std::function<void()> EndNow;

bool RunIsUnderWay()
{
    return Running && Running();
}

void Requested()
{
    if (FirstSignal == 0)
        FirstSignal = SessionEndSignal;
    if (Receiver)
        emit Receiver->Received(SessionEndSignal);
}

class SessionEndFilter : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray &, void *message, qintptr *result) override
    {
        const MSG *msg = static_cast<const MSG *>(message);
        if (msg->message == WM_QUERYENDSESSION) {
            // Only a run under way is asked for now: otherwise nothing ends
            // until the session really does (it may still be called off),
            // and the window must still be there to be told.
            if (RunIsUnderWay()) {
                Requested();
                // Windows lists the program with this reason and waits for
                // it; it ends once the run has stopped.
                ShutdownBlockReasonCreate(msg->hwnd, L"Repairing the Vestrel update cache");
                *result = FALSE;
            } else {
                *result = TRUE;
            }
            return true;
        }
        if (msg->message == WM_ENDSESSION) {
            if (msg->wParam) {
                Requested();
                if (!RunIsUnderWay() && EndNow)
                    EndNow();
            }
            *result = 0;
            return true;
        }
        return false;
    }
};

SessionEndFilter Filter;

} // namespace

void OnSessionEnd(std::function<bool()> running, std::function<void()> end)
{
    Running = std::move(running);
    EndNow = std::move(end);
}

SystemError QuitSignals::Install() { return SystemError(); }

QuitSignals::QuitSignals(QObject *parent) : QObject(parent)
{
    Receiver = this;
    QCoreApplication::instance()->installNativeEventFilter(&Filter);
}

QuitSignals::~QuitSignals()
{
    QCoreApplication::instance()->removeNativeEventFilter(&Filter);
    Receiver = nullptr;
}

int QuitSignals::Pending()
{
    // The session's question is sent, not posted: a repair that keeps the
    // loop busy takes it in here, between two updates. (Under Wine this is
    // also when what was painted meanwhile reaches the screen.)
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    return FirstSignal;
}

QString QuitSignals::Name(int signal)
{
    if (signal == SessionEndSignal)
        return QStringLiteral("the end of the session");
    return QStringLiteral("signal %1").arg(signal);
}
