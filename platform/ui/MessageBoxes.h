#pragma once

#include <QString>
#include <functional>

enum class MessageKind { Error, Information };

// A modal box centred on the screen, titled "Error" or "Information" with the
// matching icon, the message and one "OK" button; returns once OK is pressed.
void ShowMessage(MessageKind kind, const QString &message);

// Test seam: while set, ShowMessage hands the box to `hook` instead of showing it.
using MessageBoxHook = std::function<void(MessageKind kind, const QString &message)>;
void SetMessageBoxHookForTesting(MessageBoxHook hook);
