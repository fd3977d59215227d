#pragma once

#include <QString>
#include <functional>

enum class MessageKind { Error, Information };

// A modal box centred on the screen, titled "Error" or "Information" with the
// matching icon, the message and one "OK" button; returns once OK is pressed.
// Keys and clicks made before it was on the screen never answer it
// (FreshInputOnly).
void ShowMessage(MessageKind kind, const QString &message);

// For the tests: while set, ShowMessage hands the box to `hook` instead of
// showing it. The product never sets it.
using MessageBoxHook = std::function<void(MessageKind kind, const QString &message)>;
void SetMessageBoxHookForTesting(MessageBoxHook hook);

