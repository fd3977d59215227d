#pragma once

#include "platform/system/InstanceGuard.h"

#include <QString>
#include <string>

// What taking the instance guard `name` found, as a test compares it:
// "owned", "held", or "failed: " and the error's text.
inline std::string TakeGuard(const QString &name, GuardHandle &handle)
{
    bool owned = false;
    const SystemError error = CreateNamedGuard(name, handle, owned);
    if (!error.Ok())
        return "failed: " + error.Text().toStdString();
    return owned ? "owned" : "held";
}
