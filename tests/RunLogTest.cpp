/*
 * Checks how run log entries are stamped, kept in a file while the run goes on, and saved under a
 * dated name without overwriting an earlier log. The tests go through one global, LogList:
 * CreateRunLog sets it, TfrmSorvikMain::Log appends to it, and SaveRunLog writes it out and resets
 * it to null. SaveTo, called on the object itself, writes to a chosen path and leaves the log in
 * place, empty. Expected bytes are compared after the time stamps have been cut off, since those
 * differ from run to run.
 */
#include "platform/system/Exceptions.h"
#include "tests/support/Environment.h"
#include "tests/support/Files.h"
#include "tests/support/RunTexts.h"
#include "workflow/Messages.h"
#include "workflow/ProductPaths.h"
#include "workflow/RunLog.h"
#include "workflow/umain.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

class RunLogTest : public testing::Test
{
protected:
    // Some tests end with a run log still open, and the global would carry it into the next test.
    // Google Test calls this before the members are destroyed, so the log goes while its folder
    // still exists. After a successful save the pointer is already null and the delete does
    // nothing.
    void TearDown() override
    {
        delete LogList;
        LogList = nullptr;
    }
    QString Folder() const { return dir.path() + QLatin1Char('/'); }
    // Must stay declared before the environment override below, whose initialiser builds its path
    // from this folder.
    QTemporaryDir dir;
    // A run log without a folder writes to the fallback folder: keep it here.
    ScopedEnvironment state{"XDG_STATE_HOME", QFile::encodeName(dir.filePath(QStringLiteral("state")))};
};

// A file's bytes with the time stamp taken off the start of every entry.
QByteArray WithoutStampBytes(const QByteArray &bytes)
{
    // The captured group is either the start of the text or the line break before a stamp, and the
    // replacement puts it back: "[09:05:07:123] a\r\n" becomes "a\r\n". Later lines of a
    // multi-line entry carry no stamp and stay as they are.
    static const QRegularExpression stamp(QStringLiteral("(^|\r\n)\\[\\d\\d:\\d\\d:\\d\\d:\\d{3}\\] "));
    // Latin-1 maps each byte to one character and back, so UTF-8 sequences in the log come through
    // unchanged.
    return QString::fromLatin1(bytes).replace(stamp, QStringLiteral("\\1")).toLatin1();
}

TEST_F(RunLogTest, LoggingBeforeTheRunLogExistsDoesNothingAndSavesNothing)
{
    TfrmSorvikMain::Log(QStringLiteral("too early"));
    EXPECT_EQ(LogList, nullptr);
    SaveRunLog(Folder());
    EXPECT_FALSE(QDir(Folder() + QStringLiteral("log")).exists());
}

TEST_F(RunLogTest, EntryIsTimeStampedAndKeepsItsMessageUnchanged)
{
    CreateRunLog(Folder());
    TfrmSorvikMain::Log(QStringLiteral("  Start the Transaction. "));
    ASSERT_EQ(LogList->Count(), 1);
    // Of the three spaces after the bracket, one ends the stamp and two belong to the message, so
    // a trimmed message would not match.
    static const QRegularExpression entry(QStringLiteral("^\\[(\\d\\d):\\d\\d:\\d\\d:\\d{3}\\]   Start the Transaction\\. \r\n$"));
    // No save has happened yet: the entry is already on disk in the unfinished file.
    const QString written = QString::fromUtf8(WithoutRoom(ReadAll(LogList->UnfinishedFilePath())));
    const auto match = entry.match(written);
    ASSERT_TRUE(match.hasMatch()) << written.toStdString();
    // The pattern accepts two digits of any value; this rules out an hour such as 24.
    EXPECT_LE(match.captured(1).toInt(), 23);
}

TEST_F(RunLogTest, EmptyRunLogWritesNoFileAndNoFolder)
{
    CreateRunLog(Folder());
    SaveRunLog(Folder());
    EXPECT_EQ(LogList, nullptr);
    EXPECT_FALSE(QDir(Folder() + QStringLiteral("log")).exists());
}

TEST_F(RunLogTest, SaveWritesDatedFileWithCrLfAfterEveryEntryIncludingMultiLineOnes)
{
    CreateRunLog(Folder());
    TfrmSorvikMain::Log(QStringLiteral("first"));
    TfrmSorvikMain::Log(AccessFailureMessage);
    // Past the next second boundary: a name fixed before the save would show an earlier second.
    QThread::msleep(1000 - QTime::currentTime().msec() + 50);
    // Taken after the sleep, so a name fixed when the log was created lies at least one whole
    // second earlier.
    const QDateTime before = QDateTime::currentDateTime();
    SaveRunLog(Folder());
    const QDateTime after = QDateTime::currentDateTime();
    EXPECT_EQ(LogList, nullptr);

    const QStringList files = QDir(Folder() + QStringLiteral("log")).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    static const QRegularExpression name(QStringLiteral("^Sorvik_(\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d)\\.log$"));
    const auto match = name.match(files.first());
    ASSERT_TRUE(match.hasMatch()) << files.first().toStdString();
    // The time of the save, not of the first entry.
    const QDateTime stamped = QDateTime::fromString(match.captured(1), QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    // The file name holds whole seconds, so the lower bound is cut to the second too: with a start
    // at 12:00:01.050, a correct name says 12:00:01 and would otherwise count as too early.
    EXPECT_GE(stamped, before.addMSecs(-before.time().msec())) << "named when the run log was made, not saved";
    EXPECT_LE(stamped, after);

    QFile file(Folder() + QStringLiteral("log/") + files.first());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    // One line for the first entry and four for the second make five line feeds, and splitting
    // there leaves an empty sixth piece.
    const QList<QByteArray> lines = bytes.split('\n');
    // Two entries, the second spanning the access-failure message's four lines.
    ASSERT_EQ(lines.size(), 6);
    EXPECT_TRUE(lines.last().isEmpty());
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(lines[i].endsWith('\r')) << i;
    EXPECT_TRUE(lines[0].endsWith("] first\r"));
    EXPECT_TRUE(lines[1].endsWith("] The update cache could not be accessed.  Please ensure the following:\r"));
    EXPECT_EQ(lines[2], "    1.  Ensure that you run this tool from the Vestrel directory.\r");
    EXPECT_EQ(lines[3], "          (the default is C:\\Brindle\\Vestrel\\).\r");
    EXPECT_EQ(lines[4], "    2.  Vestrel must be shut down to run this tool.\r");
}

TEST_F(RunLogTest, SameSecondKeepsTheEarlierFileAndTakesTheNextName)
{
    // Both saves use the name of the moment they run; when that is the same
    // second, the later one takes that name with "_2" before ".log". Retry
    // until two saves share a second.
    for (int attempt = 0; attempt < 5; ++attempt) {
        // Files left by an attempt that crossed a second would spoil the exact listing below.
        QDir(Folder() + QStringLiteral("log")).removeRecursively();
        const QString name = RunLogFileName();
        CreateRunLog(Folder());
        TfrmSorvikMain::Log(QStringLiteral("earlier"));
        SaveRunLog(Folder());
        CreateRunLog(Folder());
        TfrmSorvikMain::Log(QStringLiteral("later"));
        SaveRunLog(Folder());
        // The name is the same before the first save and after the second, so both saves fell
        // within that second.
        if (RunLogFileName() != name)
            continue;
        QString second = name;
        // Four characters is the length of ".log": a name ending in "17.log" becomes one ending in
        // "17_2.log".
        second.insert(second.size() - 4, QStringLiteral("_2"));
        // Hidden files are listed as well, so a temporary file left behind by a save would show up
        // here.
        const QStringList files = QDir(Folder() + QStringLiteral("log")).entryList(QDir::Files | QDir::Hidden);
        ASSERT_EQ(files, (QStringList{name, second}));
        EXPECT_EQ(WithoutStampBytes(ReadAll(Folder() + QStringLiteral("log/") + name)), QByteArray("earlier\r\n"));
        EXPECT_EQ(WithoutStampBytes(ReadAll(Folder() + QStringLiteral("log/") + second)), QByteArray("later\r\n"));
        return;
    }
    GTEST_SKIP() << "the clock crossed a second on every attempt";
}

TEST_F(RunLogTest, FileInPlaceOfTheLogFolderFailsTheSaveAndKeepsTheRunLog)
{
    // A plain file named "log" keeps the folder from being created, even for root, whom permission
    // bits would not stop.
    QFile blocker(Folder() + QStringLiteral("log"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    CreateRunLog(Folder());
    TfrmSorvikMain::Log(QStringLiteral("entry"));
    try {
        SaveRunLog(Folder());
        FAIL() << "no error";
    } catch (const EFCreateError &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("log"))) << e.what();
    }
    // Unlike a successful save, a failed one leaves the global set, so the entries can still be
    // read or saved again.
    ASSERT_NE(LogList, nullptr);
    EXPECT_EQ(LoggedSoFar(), QStringList{QStringLiteral("entry")});
}

TEST_F(RunLogTest, SavedFileIsTheEntriesEachEndedByCrLfWithoutBomKeepingAnOlderOne)
{
    const QString path = Folder() + QStringLiteral("out.log");
    CreateRunLog(Folder());
    TfrmSorvikMain::Log(QStringLiteral("old"));
    EXPECT_EQ(LogList->SaveTo(path), path);
    ASSERT_EQ(WithoutStampBytes(ReadAll(path)), QByteArray("old\r\n"));
    for (const QString &entry : {QStringLiteral("a"), QStringLiteral("b\r\nc"), QStringLiteral("\u00FC")})
        TfrmSorvikMain::Log(entry);
    // Three and not four: the entry saved before no longer counts, and the one with a line break
    // inside counts once.
    EXPECT_EQ(LogList->Count(), 3);
    const QString second = Folder() + QStringLiteral("out_2.log");
    EXPECT_EQ(LogList->SaveTo(path), second) << "the name is taken: the next free one";
    EXPECT_EQ(WithoutStampBytes(ReadAll(second)), QByteArray("a\r\nb\r\nc\r\n\xC3\xBC\r\n"));
    EXPECT_EQ(WithoutStampBytes(ReadAll(path)), QByteArray("old\r\n")) << "the older one stays";
    EXPECT_TRUE(LogList->IsEmpty());
    // What follows the save is a run log of its own.
    TfrmSorvikMain::Log(QStringLiteral("after the save"));
    EXPECT_EQ(WithoutStampBytes(WithoutRoom(ReadAll(LogList->UnfinishedFilePath()))), QByteArray("after the save\r\n"));
    EXPECT_EQ(WithoutStampBytes(ReadAll(second)), QByteArray("a\r\nb\r\nc\r\n\xC3\xBC\r\n"));
}

TEST_F(RunLogTest, SaveToAFolderThatIsNotThereNamesTheFile)
{
    // SaveTo does not create missing folders; the error has to carry the full path.
    const QString path = Folder() + QStringLiteral("no/such/folder/out.log");
    CreateRunLog(Folder());
    TfrmSorvikMain::Log(QStringLiteral("x"));
    try {
        LogList->SaveTo(path);
        FAIL() << "no error";
    } catch (const EFCreateError &e) {
        EXPECT_TRUE(e.Message().contains(path)) << e.what();
    }
}

} // namespace
