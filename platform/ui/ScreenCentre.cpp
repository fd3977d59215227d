#include "platform/ui/ScreenCentre.h"

#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

// Watches the widget for being shown and its native window for what the
// window manager does to it after that; lives as the widget's child.
class Centring : public QObject
{
public:
    explicit Centring(QWidget *window) : QObject(window), m_widget(window) { window->installEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_widget && event->type() == QEvent::Show) {
            // The native window can change while hidden (new flags recreate it).
            QWindow *native = m_widget->windowHandle();
            if (native && native != m_native) {
                if (m_native)
                    m_native->removeEventFilter(this);
                m_native = native;
                native->installEventFilter(this);
            }
            m_attempts = MaxAttempts;
            Centre();
        } else if (watched == m_native && m_attempts > 0 && m_native->isExposed() &&
                   (event->type() == QEvent::Expose || event->type() == QEvent::Move)) {
            // The window manager frames the window, and may move it, around its
            // first exposure: place it until it stands centred in its real frame.
            if (Centre())
                m_attempts = 0;
        }
        return false;
    }

private:
    // Moves the window to the middle of its screen; true if it stands there already.
    bool Centre()
    {
        const QScreen *screen = m_widget->screen();
        if (!screen || !m_native)
            return true;
        // The frame as the window manager reports it. Qt's own frame geometry
        // of a widget can lag behind it for a moment, and before the window is
        // mapped nothing is known: a window without a frame is placed then.
        QMargins frame = m_native->frameMargins();
        const QRect area = screen->geometry();
        const auto plausible = [&area](int side) { return side >= 0 && side < area.height() / 4; };
        if (!plausible(frame.left()) || !plausible(frame.top()) || !plausible(frame.right()) ||
            !plausible(frame.bottom()))
            frame = QMargins();
        const QSize outer = m_widget->size().grownBy(frame);
        const QPoint client(area.left() + (area.width() - outer.width()) / 2 + frame.left(),
                            area.top() + (area.height() - outer.height()) / 2 + frame.top());
        if (m_widget->geometry().topLeft() == client)
            return true;
        // Never fight a window manager that keeps the window elsewhere.
        --m_attempts;
        m_widget->setGeometry(QRect(client, m_widget->size()));
        return false;
    }

    static constexpr int MaxAttempts = 5;
    QWidget *m_widget;
    QPointer<QWindow> m_native;
    int m_attempts = 0;
};

} // namespace

void CentreOnScreen(QWidget *window)
{
    new Centring(window);
}
