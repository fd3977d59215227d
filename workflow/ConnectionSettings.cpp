#include "workflow/ConnectionSettings.h"

#include "platform/system/ProgramFile.h"
#include "workflow/Messages.h"

#include <QFileInfo>
#include <QSettings>

const QString DefaultDatabaseUserName = QStringLiteral("sm3ag0l");

QString SettingsFilePath(const QString &programFilePath)
{
    return ChangeFileExt(programFilePath, QStringLiteral(".ini"));
}

ConnectionSettings ReadConnectionSettings(const QString &programFilePath)
{
    const QString iniPath = SettingsFilePath(programFilePath);
    ConnectionSettings result;
    result.DatabaseUserName = qEnvironmentVariable("SORVIK_DB_USER");
    result.DatabasePassword = qEnvironmentVariable("SORVIK_DB_PASSWORD");

    if (QFileInfo(iniPath).isFile() && (result.DatabaseUserName.isEmpty() || result.DatabasePassword.isEmpty())) {
        QSettings ini(iniPath, QSettings::IniFormat);
        if (ini.status() != QSettings::NoError)
            throw ESorvikException(QStringLiteral("The settings file \"%1\" cannot be read.").arg(iniPath));
        ini.beginGroup(QStringLiteral("Database"));
        if (result.DatabaseUserName.isEmpty())
            result.DatabaseUserName = ini.value(QStringLiteral("UserName")).toString();
        if (result.DatabasePassword.isEmpty()) {
            const QString password = ini.value(QStringLiteral("Password")).toString();
#ifndef Q_OS_WIN
            // As a client refuses a password file that others can read: the
            // secret is already exposed, and using it would hide that.
            const QFileDevice::Permissions open = QFileDevice::ReadGroup | QFileDevice::ReadOther;
            if (!password.isEmpty() && (QFile::permissions(iniPath) & open))
                throw ESorvikException(
                    QStringLiteral("The settings file \"%1\" holds a password but others than its owner may read "
                                   "it; it was not used. Allow only its owner to read it (chmod 600).")
                        .arg(iniPath));
#endif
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
