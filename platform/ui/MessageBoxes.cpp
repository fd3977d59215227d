#include "platform/ui/MessageBoxes.h"

#include "platform/ui/QueuedInput.h"
#include "platform/ui/ScreenCentre.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QMetaObject>
#include <QScreen>
#include <QWidget>

namespace {
MessageBoxHook &Hook()
{
    static MessageBoxHook hook;
    return hook;
}

// The window the box belongs to: the one the user is looking at, if any.
QWidget *OwnerWindow()
{
    if (QWidget *active = QApplication::activeWindow())
        return active;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window->isVisible() && !window->isMinimized())
            return window;
    }
    return nullptr;
}
// A message box whose lines stay as the message breaks them. Qt wraps a
// text wider than half the screen, and at 150 % or 200 % on a small screen
// that breaks the access failure's numbered lines: the box takes the width
// of its longest line as long as the screen has room for it. It takes no
// input that was made before it was on the screen.
class MessageBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event);
        KeepLinesWhole();
        // The show event comes before the system shows the window: on the
        // screen it is by the first turn of the box's own loop.
        QMetaObject::invokeMethod(this, [this] { m_freshInput.Shown(); }, Qt::QueuedConnection);
    }

    bool event(QEvent *event) override
    {
        const bool handled = QMessageBox::event(event);
        // Qt sizes the box again, wrapping, on every layout request.
        if (event->type() == QEvent::LayoutRequest)
            KeepLinesWhole();
        return handled;
    }

private:
    void KeepLinesWhole()
    {
        auto *label = findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        if (!label || !label->wordWrap() || !isVisible() || !layout())
            return;
        label->setWordWrap(false);
        layout()->activate();
        const QSize whole = layout()->totalMinimumSize();
        if (whole.width() > screen()->availableGeometry().width()) {
            label->setWordWrap(true);
            return;
        }
        setFixedSize(whole);
        QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
    }

    FreshInputOnly m_freshInput;
};

} // namespace

void SetMessageBoxHookForTesting(MessageBoxHook hook)
{
    Hook() = std::move(hook);
}

void ShowMessage(MessageKind kind, const QString &message)
{
    if (Hook()) {
        Hook()(kind, message);
        return;
    }
    const bool error = kind == MessageKind::Error;
    // Owned by the window that is showing, the window manager keeps the box
    // above it even when that window is clicked; and on top of everything
    // else like the main window, which stays on top.
    MessageBox box(error ? QMessageBox::Critical : QMessageBox::Information,
                    error ? QStringLiteral("Error") : QStringLiteral("Information"), message, QMessageBox::Ok,
                    OwnerWindow());
    box.setWindowModality(Qt::ApplicationModal);
    // setWindowModality gives the box a plain dialog's flags again: on top must come after it.
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.setTextFormat(Qt::PlainText);
    // Centred on the screen, not on its owner.
    CentreOnScreen(&box);
    box.exec();
}
