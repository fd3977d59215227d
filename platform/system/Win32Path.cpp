#include "platform/system/Win32Path.h"

#include <QList>
#include <QStringList>

namespace {

QString WithBackslashes(QString path)
{
    return path.replace(QLatin1Char('/'), QLatin1Char('\\'));
}

// `root` followed by `rest` (in forward slashes), its `.` and `..` resolved
// as Windows would: a `..` at the root stays at the root.
QString Resolved(const QString &root, QStringView rest)
{
    QStringList parts;
    for (const QStringView part : rest.split(u'/', Qt::SkipEmptyParts)) {
        if (part == u"..") {
            if (!parts.isEmpty())
                parts.removeLast();
        } else if (part != u".") {
            parts.append(part.toString());
        }
    }
    QString resolved = root;
    for (const QString &part : parts)
        resolved += QLatin1Char('\\') + part;
    return resolved;
}

} // namespace

QString Win32LongPath(const QString &path)
{
    const QString slashed = QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (slashed.startsWith(u"//?/") || slashed.startsWith(u"//./"))
        return WithBackslashes(path);

    // C:\…
    const QChar drive = slashed.isEmpty() ? QChar() : slashed.at(0);
    if (slashed.size() >= 3 && drive.unicode() < 128 && drive.isLetter() && slashed.at(1) == QLatin1Char(':') &&
        slashed.at(2) == QLatin1Char('/')) {
        QString resolved = Resolved(QStringLiteral("\\\\?\\") + slashed.left(2), QStringView(slashed).mid(2));
        // The drive's root folder: without its separator the name is the volume.
        if (resolved.endsWith(QLatin1Char(':')))
            resolved += QLatin1Char('\\');
        return resolved;
    }

    // \\server\share\…: the server and the share are the root.
    if (slashed.startsWith(u"//")) {
        const QList<QStringView> parts = QStringView(slashed).mid(2).split(u'/');
        if (parts.size() >= 2 && !parts[0].isEmpty() && !parts[1].isEmpty()) {
            const QString root =
                QStringLiteral("\\\\?\\UNC\\") + parts[0].toString() + QLatin1Char('\\') + parts[1].toString();
            return Resolved(root, QStringView(slashed).mid(2 + parts[0].size() + 1 + parts[1].size()));
        }
    }
    return WithBackslashes(path);
}
