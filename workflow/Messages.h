#pragma once

#include "platform/system/Exceptions.h"

#include <QString>

// The tool's own failures. It carries the message that the user is to see;
// whoever raises it has logged that message already.
class ESorvikException : public Exception { using Exception::Exception; };

// Shown when the update cache cannot be reached or something unexpected
// happened. Four lines joined by CR LF, none after the last.
extern const QString AccessFailureMessage;

// "ERROR (<class>) with message: [<message>]." for a caught error;
// `prefix` "Application " gives the application-wide handler's variant.
QString ErrorReportLine(const std::exception &error, const QString &prefix = QString());
