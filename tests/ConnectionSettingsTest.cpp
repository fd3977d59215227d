/*
 * Checks where ReadConnectionSettings takes the database user and password from, how it reads the
 * text of the settings file, and how it words a refusal. Each test works in its own temporary
 * folder, with Sorvik.ini placed beside a program path that is handed to the reader. The process
 * environment is shared by the tests, so the fixture clears both variables before and after each
 * one. Successful reads are compared value by value, while refusals go through Failure(), which
 * turns the exception into its message.
 */
#include "workflow/ConnectionSettings.h"
#include "workflow/Messages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

class ConnectionSettingsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A variable inherited from the shell would otherwise take part in the reads and change
        // their results.
        qunsetenv("SORVIK_DB_USER");
        qunsetenv("SORVIK_DB_PASSWORD");
        // Nothing is created at this path: only its folder matters, because the settings file is
        // looked for there.
        program = dir.filePath(QStringLiteral("Sorvik"));
    }
    void TearDown() override
    {
        // The environment outlives the fixture, so a value left here would reach the next test in
        // the same process.
        qunsetenv("SORVIK_DB_USER");
        qunsetenv("SORVIK_DB_PASSWORD");
    }
    // Replaces the file's whole text. The permissions are set last, so that a mode without write
    // access cannot get in the way of the writing. A failed ASSERT leaves only this helper, and
    // the calling test runs on.
    void WriteIni(const QByteArray &text, QFileDevice::Permissions permissions)
    {
        QFile ini(dir.filePath(QStringLiteral("Sorvik.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(text);
        ini.close();
        ASSERT_TRUE(ini.setPermissions(permissions));
    }
    // Gives the message of the refusal, or an empty string if the settings were read. An empty
    // result fails the callers' checks for a reason, so an unexpected success does not pass. An
    // exception of another type is not caught and fails the test.
    QString Failure()
    {
        try {
            ReadConnectionSettings(program);
        } catch (const ESorvikException &e) {
            return e.Message();
        }
        return QString();
    }
    QTemporaryDir dir;
    QString program;
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
};

TEST_F(ConnectionSettingsTest, EnvironmentComesFirstAndTheUserHasADefault)
{
    // Both sources hold a password and only the file holds a user: the password comes from the
    // environment, the user still from the file. Each value is looked up by itself.
    qputenv("SORVIK_DB_PASSWORD", "fromenv");
    WriteIni("[Database]\nUserName=iniuser\nPassword=fromini\n", ownerOnly);
    ConnectionSettings s = ReadConnectionSettings(program);
    EXPECT_EQ(s.DatabaseUserName, QStringLiteral("iniuser"));
    EXPECT_EQ(s.DatabasePassword, QStringLiteral("fromenv"));

    // The password variable is still set, so reading succeeds without a file and the user name can
    // be tested alone.
    QFile::remove(dir.filePath(QStringLiteral("Sorvik.ini")));
    qputenv("SORVIK_DB_USER", "envuser");
    s = ReadConnectionSettings(program);
    EXPECT_EQ(s.DatabaseUserName, QStringLiteral("envuser"));
    qunsetenv("SORVIK_DB_USER");
    EXPECT_EQ(ReadConnectionSettings(program).DatabaseUserName, QStringLiteral("sm3ag0l"));
}

TEST_F(ConnectionSettingsTest, SettingsFileBesideTheProgramOwnerOnly)
{
    WriteIni("[Database]\nPassword=s3cr3t7\n", ownerOnly);
    const ConnectionSettings s = ReadConnectionSettings(program);
    EXPECT_EQ(s.DatabaseUserName, QStringLiteral("sm3ag0l"));
    EXPECT_EQ(s.DatabasePassword, QStringLiteral("s3cr3t7"));
}

TEST_F(ConnectionSettingsTest, ValuesAreReadAsWindowsProfileFunctionsReadThem)
{
    struct Case {
        const char *name;
        QByteArray ini;
        const char *user;
        const char *password;
    };
    // The bytes are written as they stand, line ends included. Blanks around a value go before its
    // quotes do: the quoted value with a blank on either side of k7 keeps both blanks, while k7 m2
    // followed by a tab loses the tab. Only the first equals sign separates name from value, so
    // a=b=c arrives whole.
    for (const Case &c : {
             Case{"a comma is no list", "[Database]\nPassword=k7,m2q9x\n", "sm3ag0l", "k7,m2q9x"},
             Case{"a semicolon is no comment", "[Database]\nPassword=k7;m2q9x\n", "sm3ag0l", "k7;m2q9x"},
             Case{"blanks around the value go", "[Database]\nUserName= u \nPassword = k7 m2\t\n", "u", "k7 m2"},
             Case{"one pair of quotes goes, blanks inside stay", "[Database]\nPassword=\" k7 \"\n", "sm3ag0l", " k7 "},
             Case{"single quotes are a pair too", "[Database]\nPassword='k7'\n", "sm3ag0l", "k7"},
             Case{"quotes that are no pair stay", "[Database]\nUserName=\"u\nPassword=\"k7'\n", "\"u", "\"k7'"},
             Case{"only the outer pair goes", "[Database]\nPassword=\"\"k7\"\"\n", "sm3ag0l", "\"k7\""},
             Case{"an equals sign in the value", "[Database]\nPassword=a=b=c\n", "sm3ag0l", "a=b=c"},
             Case{"CR LF, blanks and case around the names", "[ database ]\r\n  username =u\r\nPASSWORD=p#1\r\n", "u", "p#1"},
             Case{"other groups and notes are not read",
                  "[Other]\nPassword=wrong\n[Database]\n;Password=note\nPassword=right\n", "sm3ag0l", "right"},
         }) {
        SCOPED_TRACE(c.name);
        WriteIni(c.ini, ownerOnly);
        const ConnectionSettings s = ReadConnectionSettings(program);
        EXPECT_EQ(s.DatabaseUserName.toStdString(), c.user);
        EXPECT_EQ(s.DatabasePassword.toStdString(), c.password);
    }
}

TEST_F(ConnectionSettingsTest, RefusedWithAReasonThatNeverHoldsThePassword)
{
    struct Case {
        const char *name;
        QByteArray ini; // empty: no settings file
        QFileDevice::Permissions permissions;
        const char *reason;
    };
    const QFileDevice::Permissions groupReadable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    const QFileDevice::Permissions worldReadable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther;
    for (const Case &c : {
             // The first case writes no file, so its permissions are never used.
             Case{"no password anywhere", QByteArray(), {}, "No password"},
             Case{"settings file without a password", "[Database]\nUserName=u\n", QFileDevice::ReadOwner, "No password"},
             Case{"readable by the group", "[Database]\nPassword=s3cr3t7\n", groupReadable, "chmod 600"},
             Case{"readable by others", "[Database]\nPassword=s3cr3t7\n", worldReadable, "chmod 600"},
         }) {
        SCOPED_TRACE(c.name);
        // The first case needs the file absent, and a read-only file left by an earlier case could
        // not be opened for writing again.
        QFile::remove(dir.filePath(QStringLiteral("Sorvik.ini")));
        if (!c.ini.isEmpty())
            WriteIni(c.ini, c.permissions);
        const QString reason = Failure();
        EXPECT_TRUE(reason.contains(QString::fromLatin1(c.reason))) << reason.toStdString();
        EXPECT_TRUE(reason.contains(dir.filePath(QStringLiteral("Sorvik.ini")))) << reason.toStdString();
        // Only the two permission cases have this password in their file; for them the refusal
        // must not quote what it protects.
        EXPECT_FALSE(reason.contains(QStringLiteral("s3cr3t7")));
    }
}

TEST_F(ConnectionSettingsTest, SettingsFileThatIsNoFileSaysSoRatherThanNoPassword)
{
    const QString ini = dir.filePath(QStringLiteral("Sorvik.ini"));
    struct Case {
        const char *what;
        std::function<bool()> make;
        QString reason;
    };
    // Each entry puts something else at the same path. The lambdas hold `ini` by reference and run
    // only in the loop below. The link leads to a file that counts as regular and can be opened,
    // but reading it from the start fails, since nothing is mapped at address zero; that reaches
    // the error of the read itself.
    const Case cases[] = {
        {"a folder", [&] { return QDir().mkdir(ini); }, QStringLiteral("it is a folder.")},
        {"a FIFO", [&] { return ::mkfifo(QFile::encodeName(ini).constData(), 0600) == 0; },
         QStringLiteral("it is not a regular file.")},
        {"unreadable", [&] { return QFile::link(QStringLiteral("/proc/self/mem"), ini); }, QStringLiteral("Cannot read file")},
    };
    for (const Case &c : cases) {
        // One of the two calls clears what the previous case made: rmdir takes the folder, remove
        // takes the FIFO or the link (not its target). The call that does not fit fails, which is
        // ignored.
        QDir().rmdir(ini);
        QFile::remove(ini);
        ASSERT_TRUE(c.make()) << c.what;
        const QString failure = Failure();
        // Only the start is compared, so a reason may go on with further detail.
        EXPECT_TRUE(failure.startsWith(QStringLiteral("The settings file \"%1\" cannot be read: ").arg(ini) + c.reason))
            << c.what << ": " << failure.toStdString();
    }
}

} // namespace
