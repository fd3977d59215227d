#include "platform/ui/MessageBoxes.h"

#include "platform/TestSeams.h"
#include "platform/ui/ScreenCentre.h"

#include <QApplication>
#include <QMessageBox>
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
    QMessageBox box(error ? QMessageBox::Critical : QMessageBox::Information,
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
