#include "platform/ui/QueuedInput.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <windows.h>

namespace {

bool IsInput(UINT message)
{
    return (message >= WM_KEYFIRST && message <= WM_KEYLAST) || (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST);
}

} // namespace

void DropQueuedInput()
{
    // Each pass also takes in what the system has not yet put in the queue
    // (under Wine: the X server's events), so the loop ends with both empty.
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE) ||
           PeekMessageW(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
    }
    // The thread's own key state changes only with the messages it takes. A
    // release it never got (Alt+F4 that a window manager took: the Alt's
    // press reached the window, its release did not) would leave that key
    // down for every key to come, and Esc with Alt down closes nothing. What
    // was pressed is dropped anyway: from here on the state is the keyboard's.
    BYTE keys[256];
    if (GetKeyboardState(keys)) {
        for (int vk = 1; vk < 256; ++vk)
            keys[vk] = static_cast<BYTE>((keys[vk] & 0x01) | ((GetAsyncKeyState(vk) & 0x8000) ? 0x80 : 0));
        SetKeyboardState(keys);
    }
}

// Sees every message the thread takes, before Qt translates or dispatches
// it: one it drops never becomes a key or a click (nor the WM_CHAR that
// translating a key would post).
class FreshInputOnly::Filter : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray &, void *message, qintptr *) override
    {
        const MSG *msg = static_cast<const MSG *>(message);
        if (m_passing || !IsInput(msg->message))
            return false;
        // The tick count wraps every 49.7 days: compared as a difference.
        if (m_shown && static_cast<LONG>(msg->time - m_since) >= 0) {
            m_passing = true;
            return false;
        }
        return true;
    }

    void Shown()
    {
        m_since = GetTickCount();
        m_shown = true;
    }

private:
    bool m_shown = false;
    bool m_passing = false;
    DWORD m_since = 0;
};

FreshInputOnly::FreshInputOnly() : m_filter(std::make_unique<Filter>())
{
    if (auto *app = QCoreApplication::instance())
        app->installNativeEventFilter(m_filter.get());
}

FreshInputOnly::~FreshInputOnly()
{
    if (auto *app = QCoreApplication::instance())
        app->removeNativeEventFilter(m_filter.get());
}

void FreshInputOnly::Shown()
{
    m_filter->Shown();
}
