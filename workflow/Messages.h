#pragma once

#include "platform/system/Exceptions.h"

#include <QString>

// Shown when the update cache cannot be reached or something unexpected
// happened. Four lines joined by CR LF, none after the last.
extern const QString AccessFailureMessage;

// "ERROR (<class>) with message: [<message>]." for a caught error;
// `prefix` "Application " gives the application-wide handler's variant.
QString ErrorReportLine(const std::exception &error, const QString &prefix = QString());
