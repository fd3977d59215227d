// A settings file that holds the password where others can read it stops the
// run before the database opens, and leaves the cache and its backup whole.
#include "database/uUpdateCacheCleanerDataModule.h"
#include "platform/ib/IBClientLibrary.h"
#include "platform/ui/SorvikApplication.h"
#include "tests/support/Files.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/Holder.h"
#include "tests/support/ReadyRun.h"
#include "workflow/Messages.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <optional>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <unistd.h>

namespace {

class SettingsFileTest : public testing::Test
{
protected:
    ProductFolder product;
};

// The refusal falls between two steps of start-up: the backup has been made and the data module
// created, but the connection is not open yet. The checks therefore expect a module, a closed
// connection and one good backup.
TEST_F(SettingsFileTest, SettingsFileThatOthersCanReadStopsBeforeTheDatabaseOpens)
{
    for (const auto permissions : {QFileDevice::ReadGroup, QFileDevice::ReadOther}) {
        SCOPED_TRACE(permissions == QFileDevice::ReadGroup ? "readable by the group" : "readable by others");
        ProductFolder p;
        // Without the variable, the password has to come from the settings file written below.
        qunsetenv("SORVIK_DB_PASSWORD");
        p.CreateCache({QStringLiteral("A")});
        p.WriteList(QStringList{QStringLiteral("A")});
        p.WriteFile(QStringLiteral("Sorvik.ini"), "[Database]\nPassword=s3cr3t7\n");
        // One extra bit is enough for the refusal: the two passes give the modes 0640 and 0604,
        // where the message asks for 0600.
        ASSERT_TRUE(QFile::setPermissions(p.Path(QStringLiteral("Sorvik.ini")),
                                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | permissions));
        const QByteArray before = Digest(p.CachePath());
        {
            // The inner block ends the window before the last digests are taken, so a write to the
            // cache while closing would show as well.
            WindowRun run;
            run->Start();
            EXPECT_TRUE(run->TerminateApplication());
            ASSERT_NE(dmUpdateCacheCleaner, nullptr);
            EXPECT_FALSE(dmUpdateCacheCleaner->dbUpdateCache.Connected());
            const QStringList log = LoggedSoFar();
            // The count matters as much as the texts: a line about an opened connection would make
            // it three.
            ASSERT_EQ(log.size(), 2) << log.join('\n').toStdString();
            EXPECT_EQ(log[0], QStringLiteral("ERROR (ESorvikException) with message: [The settings file \"") +
                                  p.Path(QStringLiteral("Sorvik.ini")) +
                                  QStringLiteral("\" holds a password but others than its owner may read it; it was "
                                                 "not used. Allow only its owner to read it (chmod 600).]."));
            EXPECT_EQ(log[1], AccessFailureMessage);
            ASSERT_EQ(p.Boxes.size(), 1);
            EXPECT_EQ(p.Boxes[0].Text, AccessFailureMessage);
        }
        EXPECT_EQ(Digest(p.CachePath()), before);
        // Stops here if there is no backup, since first() on an empty list is not allowed.
        ASSERT_EQ(p.Backups().size(), 1);
        EXPECT_EQ(Digest(p.Path(QStringLiteral("db/")) + p.Backups().first()), before);
    }
}

} // namespace
