#include "platform/ui/MessageBoxes.h"

#include <QMessageBox>

namespace {
MessageBoxHook &Hook()
{
    static MessageBoxHook hook;
    return hook;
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
    // No parent: a parentless dialog is centred on the screen. On top, because
    // the main window stays on top of everything else.
    QMessageBox box(error ? QMessageBox::Critical : QMessageBox::Information,
                    error ? QStringLiteral("Error") : QStringLiteral("Information"), message, QMessageBox::Ok);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.setWindowModality(Qt::ApplicationModal);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
