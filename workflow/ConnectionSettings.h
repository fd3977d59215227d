#pragma once

#include <QString>

// The user name and password for the update-cache database. They come from the
// environment (SORVIK_DB_USER, SORVIK_DB_PASSWORD), else from the settings file
// beside the program (the program file's name with ".ini", group [Database],
// keys UserName and Password). The user name defaults to the product's account;
// the password has no built-in value.
struct ConnectionSettings
{
    QString DatabaseUserName;
    QString DatabasePassword;
};

extern const QString DefaultDatabaseUserName;

// Throws ESorvikException, with a reason that names where the settings were
// looked for and never holds the password, when no password is set or when the
// settings file holds one and others than its owner may read it.
ConnectionSettings ReadConnectionSettings(const QString &programFilePath);

QString SettingsFilePath(const QString &programFilePath);
