#pragma once

#include "platform/ui/MessageBoxes.h"
#include "tests/support/RunTexts.h"
#include "tests/support/Seams.h"
#include "tests/support/UpdateCacheFixture.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Sets or clears the immutable flag of `folder` (chattr +i): nothing can be
// made in, or removed from, a folder that has it, root or not. False where
// the file system or the rights do not allow it.
bool SetImmutable(const QString &folder, bool on);

// A temporary product folder with the program "in" it, for in-process tests:
// the program file path points here, the instance guard lives in a private
// runtime folder, the run log's fallback folder in a private state folder
// ("state/", as XDG_STATE_HOME), the database password comes from the
// environment, and message boxes are recorded instead of shown.
class ProductFolder
{
public:
    ProductFolder();
    ~ProductFolder();

    QString Path(const QString &relative = QString()) const; // "" = the folder itself, with trailing "/"
    QString ProgramPath() const { return Path(QStringLiteral("Sorvik")); }
    QString CachePath() const { return Path(QStringLiteral("db/Updatecache.fdb")); }
    QString ListPath() const { return Path(QStringLiteral("Sorvik.lst")); }

    void WriteList(const QByteArray &bytes) const;
    void WriteList(const QStringList &ids) const; // each ID followed by LF
    // A real update cache with rows for `ids` (and for whatever else is asked).
    void CreateCache(const QStringList &ids, const fixture::CacheLayout &layout = {}) const;
    void WriteFile(const QString &relative, const QByteArray &bytes) const;
    // No file can be made in db/ (it is made immutable, which stops root
    // too), so the backup's copy fails for real; undone with the folder.
    // (Folders in the way of the backup's names no longer stop it: it takes
    // a free name after them.)
    void BlockTheBackup();

    // Files in db/ whose names start as every backup's name does (BackupName).
    QStringList Backups() const;
    // The run log files below log/.
    QStringList LogFiles() const;
    // The unfinished files in the run log's fallback folder, full paths.
    QStringList FallbackFiles() const;
    // The entries of the only run log file, split on the CR LF that ends each
    // physical line (a multi-line entry spans several).
    QStringList LogFileLines() const;

    struct Box {
        MessageKind Kind;
        QString Text;
    };
    QList<Box> Boxes;

private:
    QTemporaryDir m_dir;
    bool m_dbBlocked = false;
    QByteArray m_oldRuntimeDir;
    QByteArray m_oldStateHome;
    ProgramFileSeam m_programFile;
    MessageBoxSeam m_boxes;
};
