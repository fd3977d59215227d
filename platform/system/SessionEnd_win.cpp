#include "platform/system/SessionEnd.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QWidget>
#include <windows.h>

namespace {

std::function<bool()> Running;
std::function<void()> End;
bool Ended = false;
HWND Waiting = nullptr;

class SessionEndFilter : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray &, void *message, qintptr *result) override
    {
        const MSG *msg = static_cast<const MSG *>(message);
        if (msg->message == WM_QUERYENDSESSION) {
            // Only a question: the session may still be called off, by the
            // person or by another program, and then nothing may have stopped.
            *result = Running && Running() ? FALSE : TRUE;
            return true;
        }
        if (msg->message == WM_ENDSESSION) {
            // Sent to each top-level window: the first one ends the run.
            if (msg->wParam && !Ended) {
                Ended = true;
                if (End)
                    End();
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
    End = std::move(end);
    QCoreApplication::instance()->installNativeEventFilter(&Filter);
}

bool SessionHasEnded()
{
    return Ended;
}

void SessionWaitsFor(QWidget *window, const QString &reason)
{
    SessionWaitsNoLonger();
    Waiting = reinterpret_cast<HWND>(window->winId());
    // Only what Windows shows: the question is answered "wait" during a run
    // whether or not this took.
    ShutdownBlockReasonCreate(Waiting, reinterpret_cast<LPCWSTR>(reason.utf16()));
}

void SessionWaitsNoLonger()
{
    if (Waiting)
        ShutdownBlockReasonDestroy(Waiting);
    Waiting = nullptr;
}
