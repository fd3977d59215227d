#include "tests/support/RunTexts.h"

#include "tests/support/Files.h"
#include "tests/support/UpdateCacheFixture.h"
#include "workflow/RunLog.h"

#include <QRegularExpression>

const QString Repaired = QStringLiteral("Your update cache has been repaired.");
const QString NotRepaired = QStringLiteral("Your update database could not be repaired!");
const QString AlreadyRunning =
    QStringLiteral("An instance of this application or an instance of Vestrel is already running.");

QString ErrorLine(const QString &className, const QString &message)
{
    return QStringLiteral("ERROR (") + className + QStringLiteral(") with message: [") + message + QStringLiteral("].");
}

QStringList RemoveUpdateLines(const QString &id)
{
    QStringList lines;
    for (const QString &table : fixture::Tables())
        lines << QStringLiteral("Start the Transaction.") << QStringLiteral("Execute the SQL query.")
              << QStringLiteral("Commit the Transaction.")
              << QStringLiteral("Successfully removed update [") + id + QStringLiteral("] from table [") + table +
                     QStringLiteral("].");
    return lines;
}

QString UpdateLine(int n, const QString &id)
{
    // Both values go in with one call, so an ID that itself contains "%1" is left as it is.
    return QStringLiteral("Update no. [%1] with ID [%2] - Successfully removed.").arg(QString::number(n), id);
}

QStringList WithoutStamps(const QStringList &entries)
{
    static const QRegularExpression stamp(QStringLiteral("^\\[\\d\\d:\\d\\d:\\d\\d:\\d\\d\\d\\] "));
    QStringList texts;
    for (const QString &entry : entries) {
        QString text = entry;
        text.remove(stamp);
        texts << text;
    }
    return texts;
}

QStringList EntriesOf(const QByteArray &bytes)
{
    QString text = QString::fromUtf8(bytes);
    if (!text.isEmpty() && !text.endsWith(QStringLiteral("\r\n")))
        return {QStringLiteral("<the file ends inside an entry>")};
    // The lookahead splits only at a line break that a stamp follows, and leaves the stamp for
    // WithoutStamps. So "[10:00:00:001] a", "b", "[10:00:00:002] c" on three lines gives two
    // entries, the first holding "a" and "b".
    static const QRegularExpression stamp(QStringLiteral("\\r\\n(?=\\[\\d\\d:\\d\\d:\\d\\d:\\d{3}\\] )"));
    text.chop(2);
    // Splitting an empty text would give one empty entry instead of none.
    return text.isEmpty() ? QStringList() : WithoutStamps(text.split(stamp));
}

QByteArray WithoutRoom(const QByteArray &unfinished)
{
    qsizetype end = unfinished.size();
    while (end > 0 && unfinished[end - 1] == '\0')
        --end;
    return unfinished.left(end);
}

QStringList EntriesOfUnfinished(const QByteArray &bytes)
{
    return EntriesOf(WithoutRoom(bytes));
}

QStringList LoggedSoFar()
{
    if (!LogList || LogList->UnfinishedFilePath().isEmpty())
        return {};
    return EntriesOfUnfinished(ReadAll(LogList->UnfinishedFilePath()));
}
