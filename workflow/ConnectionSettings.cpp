#include "workflow/ConnectionSettings.h"

#include "platform/system/Exceptions.h"
#include "platform/system/PrivateFiles.h"
#include "platform/system/ProgramFile.h"
#include "platform/system/TextFiles.h"
#include "workflow/Messages.h"

#include <QFileInfo>
#include <QHash>

const QString DefaultDatabaseUserName = QStringLiteral("sm3ag0l");

QString SettingsFilePath(const QString &programFilePath)
{
    return ChangeFileExt(programFilePath, QStringLiteral(".ini"));
}

namespace {

// The keys of one [group] of a settings file, with their values read as
// Windows' own profile functions read them: everything after the first "="
// up to the line's end, without the blanks around it and without one pair of
// quotes ('' or "") around the whole. QSettings would read "a,b" as a list
// and cut "a;b" at the ";", and a password may hold either. Group and key
// names ignore case and surrounding blanks; lines starting with ";" or "#"
// are notes. A file that cannot be read gives LoadTextFileLines' error.
SystemError ReadSettingsGroup(const QString &path, const QString &group, QHash<QString, QString> &values)
{
    values.clear();
    QStringList lines;
    if (SystemError error = LoadTextFileLines(path, lines); !error.Ok())
        return error;
    bool inGroup = false;
    for (const QString &line : std::as_const(lines)) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            inGroup = trimmed.sliced(1, trimmed.size() - 2).trimmed().compare(group, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inGroup || trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const QString key = line.first(equals).trimmed().toLower();
        if (values.contains(key))
            continue;
        QString value = line.sliced(equals + 1).trimmed();
        if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
            value.back() == value.front())
            value = value.sliced(1, value.size() - 2);
        values.insert(key, value);
    }
    return SystemError();
}

} // namespace

ConnectionSettings ReadConnectionSettings(const QString &programFilePath)
{
    const QString iniPath = SettingsFilePath(programFilePath);
    ConnectionSettings result;
    result.DatabaseUserName = qEnvironmentVariable("SORVIK_DB_USER");
    result.DatabasePassword = qEnvironmentVariable("SORVIK_DB_PASSWORD");

    const QFileInfo iniFile(iniPath);
    if (iniFile.exists() && (result.DatabaseUserName.isEmpty() || result.DatabasePassword.isEmpty())) {
        const auto unreadable = [&](const QString &why) {
            return ESorvikException(QStringLiteral("The settings file \"%1\" cannot be read: %2").arg(iniPath, why));
        };
        // Something that is there but no file says so, rather than "no
        // password"; a FIFO is never opened, as opening it would wait for a writer.
        if (iniFile.isDir())
            throw unreadable(QStringLiteral("it is a folder."));
        if (!iniFile.isFile())
            throw unreadable(QStringLiteral("it is not a regular file."));
        QHash<QString, QString> ini;
        if (const SystemError error = ReadSettingsGroup(iniPath, QStringLiteral("Database"), ini); !error.Ok())
            throw unreadable(error.Text());
        if (result.DatabaseUserName.isEmpty())
            result.DatabaseUserName = ini.value(QStringLiteral("username"));
        if (result.DatabasePassword.isEmpty()) {
            const QString password = ini.value(QStringLiteral("password"));
            // As a client refuses a password file that others can read: the
            // secret is already exposed, and using it would hide that.
            if (!password.isEmpty() && OthersMayRead(iniPath))
                throw ESorvikException(
                    QStringLiteral("The settings file \"%1\" holds a password but others than its owner may read "
                                   "it; it was not used. Allow only its owner to read it (chmod 600).")
                        .arg(iniPath));
            result.DatabasePassword = password;
        }
    }

    if (result.DatabaseUserName.isEmpty())
        result.DatabaseUserName = DefaultDatabaseUserName;
    if (result.DatabasePassword.isEmpty())
        throw ESorvikException(QStringLiteral("No password for the update-cache database is set: set "
                                              "SORVIK_DB_PASSWORD, or Password= in the [Database] group of \"%1\".")
                                   .arg(iniPath));
    return result;
}
