#include "platform/system/ReplacingFileSteps.h"

// Windows and the Unix systems other than Linux have no file without a name
// that can be named later: the temporary file is named from the start.
SystemError CreateNamelessFile(QFile &, const QString &, std::optional<QFileDevice::Permissions>, bool &created)
{
    created = false;
    return SystemError();
}

SystemError NameNamelessFile(QFile &, const QString &name, bool &taken)
{
    taken = false;
    return SystemError(QStringLiteral("link"), name, QStringLiteral("Not supported"));
}
