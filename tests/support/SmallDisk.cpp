/*
 * Mounts a tmpfs of a given size and fills it to an exact amount of free space with one filler
 * file. The mount lasts as long as the object, and the filler until Unfill() or the unmount.
 */
#include "tests/support/SmallDisk.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <sys/mount.h>
#include <sys/statvfs.h>

namespace {
const char FillerName[] = ".filler";
}

SmallDisk::SmallDisk(const QString &folder, qint64 bytes) : m_folder(folder)
{
    QDir().mkpath(folder);
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
    if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) == 0)
        m_mounted = true;
    else
        m_reason = QStringLiteral("cannot mount a tmpfs on %1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
}

SmallDisk::~SmallDisk()
{
    // MNT_DETACH takes the mount off the folder even while a file on it is still open.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
}

qint64 SmallDisk::FreeBytes() const
{
    struct statvfs s {};
    if (::statvfs(QFile::encodeName(m_folder).constData(), &s) != 0)
        throw std::runtime_error("statvfs failed");
    return static_cast<qint64>(s.f_bavail) * static_cast<qint64>(s.f_frsize);
}

void SmallDisk::LeaveFree(qint64 bytes)
{
    QFile filler(QDir(m_folder).filePath(QLatin1String(FillerName)));
    // Append lets a later call go on from the filler already there; Unbuffered makes each page
    // count in the next FreeBytes().
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        throw std::runtime_error("cannot open the filler");
    const QByteArray page(4096, 'f');
    while (FreeBytes() > bytes) {
        if (filler.write(page) != page.size())
            break; // full: nothing more to take
    }
    // With 16384 bytes free and 8192 asked for, two pages are written. Asking for 5000, or for
    // more than is free, ends here.
    if (FreeBytes() != bytes)
        throw std::runtime_error("the disk did not fill to the free space asked for");
}

void SmallDisk::Unfill()
{
    QFile::remove(QDir(m_folder).filePath(QLatin1String(FillerName)));
}
