#pragma once

#include "database/SorvikException.h"

#include <QString>

// Shown when the update cache cannot be reached or something unexpected
// happened. Four lines joined by CR LF, none after the last.
extern const QString AccessFailureMessage;
// The other boxes' texts: the repair done (Information), the repair stopped
// by an error (Error), and start-up refused because the guard or the product
// folder is held elsewhere (Error).
extern const QString RepairedMessage;
extern const QString NotRepairedMessage;
extern const QString AlreadyRunningMessage;
// Why nothing beside the program can be found: a folder on its path has a
// name the system's encoding cannot read. `folder`, when the system gave
// any path, is named in brackets.
QString FolderUnnamedMessage(const QString &folder);
// The access-failure text, a blank line, and why the list could not be read
// ("Cannot open file "<path>". <reason>"): before the run log exists, the
// box is the only place that can say it.
QString ListUnreadableMessage(const QString &reason);

// "ERROR (<class>) with message: [<message>]." for a caught error;
// `prefix` "Application " gives the application-wide handler's variant.
QString ErrorReportLine(const std::exception &error, const QString &prefix = QString());
