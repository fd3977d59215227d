#include "platform/system/ReplacingFile.h"
#include "platform/system/ReplacingFileSteps.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

bool HoldWhileWriting(QFile &file)
{
    // Released by the kernel when the writer closes the file or dies.
    return ::flock(file.handle(), LOCK_EX | LOCK_NB) == 0;
}

void RemoveIfAbandoned(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat open {}, named {};
    // Held while removed: a writer that opened it just now cannot take it
    // then, and makes another.
    if (::fstat(fd, &open) == 0 && S_ISREG(open.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::lstat(name.constData(), &named) == 0 && named.st_dev == open.st_dev && named.st_ino == open.st_ino)
        ::unlink(name.constData());
    ::close(fd);
}
