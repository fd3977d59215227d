#include "platform/system/ReplacingFile.h"
#include "platform/system/ReplacingFileSteps.h"

#include <QFileInfo>

#include <windows.h>

// Qt opens a file without FILE_SHARE_DELETE: while its writer has it open,
// nobody else can remove it.
bool HoldWhileWriting(QFile &)
{
    return true;
}

void RemoveIfAbandoned(const QString &path)
{
    if (QFileInfo(path).isFile() && !QFileInfo(path).isSymLink())
        QFile::remove(path);
}
