#include "workflow/RunLog.h"

#include "platform/system/CodePage.h"
#include "platform/system/Exceptions.h"
#include "platform/system/ReplacingFile.h"
#include "platform/system/TimeStamps.h"
#include "workflow/ProductPaths.h"

#include <QDir>
#include <QFileInfo>

RunLog *LogList = nullptr;

namespace {
const QByteArray LineEnd("\r\n");
// The user's private folder that takes what the log folder cannot.
const QString FallbackFolderName = QStringLiteral("Sorvik");

// What a save killed while it wrote its temporary file left behind: exactly
// the names HeldFolder::WriteWhole gives the temporary file of a run log,
// and only those that no writer holds.
void RemoveAbandonedSaves(const QString &folder)
{
    RemoveAbandonedReplacements(folder, RunLogNamePattern());
}

// One entry as the file holds it: "[hh:nn:ss:zzz] <message>" and CR LF, in
// the file's encoding, into `into` (its room kept for the next).
void PutEntry(const QString &message, QByteArray &into)
{
    QChar stamp[LogTimeStampMaxLength];
    const qsizetype length = PutLogTimeStamp(CurrentLocalTime(), stamp);
    ToCodePageMarked({u"[", QStringView(stamp, length), u"] ", message}, LineEnd, into);
}

} // namespace

RunLog::RunLog(const QString &folder, const QString &quoted)
    : m_readers(quoted.isEmpty() ? Readers() : ReadersOf(quoted)),
      m_unfinished(folder, FallbackFolderName, m_readers, UnfinishedRunLogPrefix,
                   [this](const QString &path, qint64 lost) {
                       // In the place of entries another program cut away.
                       const QString note =
                           QStringLiteral("The unfinished run log [%1] was cut short by another program: %2 bytes "
                                          "of the entries written to it were lost.")
                               .arg(path)
                               .arg(lost);
                       QByteArray entry;
                       PutEntry(note, entry);
                       ++m_count;
                       return entry;
                   })
{
}

RunLog::~RunLog() = default;

void RunLog::Sweep()
{
    // Once a run, at its start, as the backup's leftovers are swept.
    m_swept = true;
    if (m_unfinished.Folder().IsOpen())
        RemoveAbandonedSaves(m_unfinished.Folder().Path());
    if (const QString fallback = PrivateStateFolder(FallbackFolderName, false); !fallback.isEmpty())
        RemoveAbandonedSaves(fallback);
}

void RunLog::PutOnDisk()
{
    m_unfinished.PutOnDisk();
    if (!m_swept && m_unfinished.HasFile())
        Sweep();
}

void RunLog::Append(const QString &message)
{
    // A repair logs 17 entries for every update: each is encoded straight
    // into the one buffer that is written, stamp and CR LF included, the
    // same buffer every time.
    PutEntry(message, m_entry);
    ++m_count;
    m_unfinished.Append(m_entry);
    if (!m_swept && m_unfinished.HasFile())
        Sweep();
}

SystemError RunLog::WriteEntries(HeldFolder &folder, const QString &name, HeldFolder::Naming naming,
                                  const Readers &readers, QString &named)
{
    return folder.WriteWhole(
        name, naming, readers, [this](QFile &out) { return m_unfinished.CopyTo(out); }, m_unfinished.Size(), named);
}

QString RunLog::SaveHere(const QString &path, bool makeFolder)
{
    const auto fail = [&](const SystemError &error) {
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, error.Text()));
    };
    const QFileInfo target(path);
    const QString name = target.fileName();

    // Beside the unfinished file while its folder is there, wherever it went.
    HeldFolder elsewhere;
    HeldFolder *folder = &m_unfinished.Folder();
    const bool inLogFolder = m_unfinished.MadeIn(target.absolutePath());
    if (!inLogFolder) {
        if (makeFolder && !QDir().mkpath(target.absolutePath())) {
            const QFileInfo inTheWay(target.absolutePath());
            throw EFCreateError(QStringLiteral("Cannot create the folder \"%1\".%2")
                                    .arg(QDir::toNativeSeparators(target.absolutePath() + QLatin1Char('/')),
                                         inTheWay.exists() && !inTheWay.isDir()
                                             ? QStringLiteral(" A file of that name is in the way.")
                                             : QString()));
        }
        if (const SystemError error = elsewhere.Open(target.absolutePath(), false); !error.Ok())
            fail(error);
        folder = &elsewhere;
    }

    m_unfinished.LookAt();

    bool saved = false;
    QString named;
    // The unfinished file holds every entry already: it becomes the run log.
    if (inLogFolder) {
        if (const SystemError error = m_unfinished.MoveTo(name, saved, named); !error.Ok())
            fail(error);
    }
    if (!saved) {
        // The finished log from the descriptor's contents, whatever became
        // of the unfinished file's name.
        if (const SystemError error = WriteEntries(*folder, name, HeldFolder::Naming::Free, m_readers, named);
            !error.Ok())
            fail(error);
    }
    return folder->Path() + named;
}

bool RunLog::SaveInFallback()
{
    if (!m_unfinished.OpenFallbackFolder())
        return false;
    HeldFolder &fallback = m_unfinished.FallbackFolder();
    // A free name the first time; then the same file, the run's own, each
    // time: the program's end adds what came since.
    if (!m_fallbackLog.isEmpty()) {
        QString named;
        return WriteEntries(fallback, m_fallbackLog, HeldFolder::Naming::Replacing, OwnerOnly(m_readers), named).Ok();
    }
    QString named;
    if (!WriteEntries(fallback, RunLogFileName(), HeldFolder::Naming::Free, OwnerOnly(m_readers), named).Ok())
        return false;
    m_fallbackLog = named;
    return true;
}

QString RunLog::SaveTo(const QString &path, bool makeFolder)
{
    QString saved;
    try {
        saved = SaveHere(path, makeFolder);
    } catch (const EFCreateError &) {
        // Not where it belongs, but whole and where the user can find it.
        SaveInFallback();
        throw;
    }
    // Saved: what follows is a new run log.
    m_unfinished.Remove();
    // The copy an earlier failed save left is in the run log now. The
    // fallback folder is the user's own: its names are not swapped.
    if (!m_fallbackLog.isEmpty())
        QFile::remove(m_unfinished.FallbackFolder().Path() + m_fallbackLog);
    m_count = 0;
    m_fallbackLog.clear();
    return saved;
}

void RunLog::LeaveUnfinished()
{
    m_unfinished.LookAt();
    if (m_count > 0 && SaveInFallback()) {
        m_unfinished.Remove();
        return;
    }
    m_unfinished.Leave();
}

void CreateRunLog(const QString &programFolder, const QString &listPath)
{
    if (!LogList)
        LogList = new RunLog(programFolder.isEmpty() ? QString() : RunLogFolder(programFolder), listPath);
}

void PutRunLogOnDisk()
{
    if (LogList)
        LogList->PutOnDisk();
}

void AppendToRunLog(const QString &message)
{
    if (LogList)
        LogList->Append(message);
}

void SaveRunLog(const QString &programFolder)
{
    if (!LogList)
        return;
    if (!LogList->IsEmpty()) {
        LogList->SaveTo(RunLogFolder(programFolder) + RunLogFileName(), true);
    }
    delete LogList;
    LogList = nullptr;
}

void LeaveRunLogUnfinished()
{
    if (!LogList)
        return;
    LogList->LeaveUnfinished();
    delete LogList;
    LogList = nullptr;
}
