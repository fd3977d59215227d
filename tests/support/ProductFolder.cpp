/*
 * Builds a throwaway product folder for a test and points the process's environment at it until
 * the object is destroyed. A test writes the list and the cache into it, runs the tool, then asks
 * for the backups, log lines and fallback files left behind, while message boxes collect in Boxes.
 * The environment is shared by the whole process, so objects that overlap must be destroyed in
 * reverse order of creation.
 */
#include "tests/support/ProductFolder.h"

#include "tests/support/Files.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

// Reads the folder's flags first and changes the immutable bit alone, so that the others survive.
// False when the folder cannot be opened or either ioctl fails, as on a file system without such
// flags.
bool SetImmutable(const QString &folder, bool on)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

// Path() reads m_dir, so the class must declare m_dir ahead of m_programFile.
ProductFolder::ProductFolder()
    : m_programFile(Path(QStringLiteral("Sorvik"))),
      m_boxes([this](MessageKind kind, const QString &text) { Boxes.append({kind, text}); })
{
    if (!m_dir.isValid())
        throw std::runtime_error("no temporary folder");
    QDir(m_dir.path()).mkpath(QStringLiteral("db"));
    QDir(m_dir.path()).mkpath(QStringLiteral("run"));
    // A runtime folder has to be its owner's alone (mode 0700); mkpath by itself leaves the mode
    // to the umask.
    QFile::setPermissions(Path(QStringLiteral("run")), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                          QFileDevice::ExeOwner);
    m_oldRuntimeDir = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(Path(QStringLiteral("run"))));
    m_oldStateHome = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", QFile::encodeName(Path(QStringLiteral("state"))));
    qputenv("SORVIK_DB_PASSWORD", fixture::Password.toUtf8());
}

ProductFolder::~ProductFolder()
{
    // Nothing can be deleted from an immutable folder, so the flag must go before m_dir is
    // destroyed.
    if (m_dbBlocked)
        SetImmutable(Path(QStringLiteral("db")), false);
    qputenv("XDG_RUNTIME_DIR", m_oldRuntimeDir);
    if (m_oldStateHome.isNull())
        qunsetenv("XDG_STATE_HOME");
    else
        qputenv("XDG_STATE_HOME", m_oldStateHome);
}

QStringList ProductFolder::FallbackFiles() const
{
    const QString folder = Path(QStringLiteral("state/Sorvik/"));
    QStringList files;
    for (const QString &name : QDir(folder).entryList({QStringLiteral("*.unfinished")}, QDir::Files | QDir::Hidden))
        files << folder + name;
    return files;
}

QString ProductFolder::Path(const QString &relative) const
{
    return m_dir.path() + QLatin1Char('/') + relative;
}

void ProductFolder::WriteFile(const QString &relative, const QByteArray &bytes) const
{
    QFile file(Path(relative));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + relative.toStdString());
}

// While the flag is set, nothing can be created, renamed or deleted in db/, not even by root, whom
// permission bits would not stop. Files already there can still be written, so create the cache
// first.
void ProductFolder::BlockTheBackup()
{
    if (!SetImmutable(Path(QStringLiteral("db")), true))
        throw std::runtime_error("cannot make db/ immutable (needs root and a file system that has the flag)");
    m_dbBlocked = true;
}

void ProductFolder::WriteList(const QByteArray &bytes) const
{
    WriteFile(QStringLiteral("Sorvik.lst"), bytes);
}

void ProductFolder::WriteList(const QStringList &ids) const
{
    QByteArray bytes;
    for (const QString &id : ids)
        bytes += id.toUtf8() + '\n';
    WriteList(bytes);
}

void ProductFolder::CreateCache(const QStringList &ids, const fixture::CacheLayout &layout) const
{
    fixture::CreateUpdateCache(CachePath(), ids, layout);
}

QStringList ProductFolder::Backups() const
{
    return QDir(Path(QStringLiteral("db"))).entryList({BackupName() + QLatin1Char('*')},
                                                      QDir::Files | QDir::Hidden);
}

QStringList ProductFolder::LogFiles() const
{
    return QDir(Path(QStringLiteral("log"))).entryList(QDir::Files | QDir::Hidden);
}

QStringList ProductFolder::LogFileLines() const
{
    const QStringList files = LogFiles();
    if (files.size() != 1)
        throw std::runtime_error("expected exactly one run log file, found " + std::to_string(files.size()));
    QFile file(Path(QStringLiteral("log/")) + files.first());
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the run log");
    QString text = QString::fromUtf8(file.readAll());
    if (!text.endsWith(QStringLiteral("\r\n")))
        throw std::runtime_error("the run log does not end with CR LF");
    // Without this, split would add an empty last line: "a\r\nb\r\n" must give two lines, not
    // three.
    text.chop(2);
    return text.split(QStringLiteral("\r\n"));
}
