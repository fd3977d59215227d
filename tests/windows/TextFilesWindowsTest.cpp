#include "platform/system/TextFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <windows.h>

namespace {

// A list without a mark that is not UTF-8 reads in the ANSI code page: the
// Wine drivers' is 1252 (tests/drivers/wine.sh), where the bytes that
// UTF-8 has no character for are characters.
TEST(TextFilesWindowsTest, ListThatIsNotUtf8ReadsInTheAnsiCodePage)
{
    ASSERT_EQ(GetACP(), 1252u) << "the drivers' locale gives code page 1252";
    struct Case {
        QByteArray bytes;
        QStringList lines;
    };
    for (const Case &c : {Case{"KB7\x83\r\nKEEP\r\n", {QStringLiteral("KB7\u0192"), "KEEP"}},
                          Case{"Gr\xFC\xDF" "e\n", {QStringLiteral("Gr\u00FC\u00DFe")}},
                          Case{"\xE6\x97\r\nB", {QStringLiteral("\u00E6\u2014"), "B"}}}) {
        TextLineNotes notes;
        EXPECT_EQ(DecodeTextLines(c.bytes, &notes), c.lines) << c.bytes.toHex().toStdString();
        EXPECT_TRUE(notes.twoReadings.isEmpty()) << "1252 is a single-byte page";
    }
}

// tests/TextFilesTest.cpp reads /proc/self/mem for a read fault; Wine lets
// a read through another program's lock (LockFileEx), which Windows refuses,
// so only the file that cannot be opened is tested here.
TEST(TextFilesWindowsTest, LoadNamesTheFileWhenItCannotBeOpened)
{
    QTemporaryDir dir;
    const QString missing = QDir(dir.path()).filePath("missing/Sorvik.lst");
    QStringList lines{QStringLiteral("left over")};
    const SystemError error = LoadTextFileLines(missing, lines);
    EXPECT_EQ(error.Call(), QStringLiteral("open"));
    EXPECT_EQ(error.Path(), missing);
    EXPECT_FALSE(error.Reason().isEmpty());
    EXPECT_EQ(error.Text(), "Cannot open file \"" + missing + "\". " + error.Reason());
    EXPECT_TRUE(lines.isEmpty());
}

} // namespace
