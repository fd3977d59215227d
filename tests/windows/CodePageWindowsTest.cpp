#include "platform/system/CodePage.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

// Code page 1252 (the Wine drivers' locale): Windows' own conversion would
// write a look-alike for a character it lacks ("Ω-17" as "O-17", a
// fullwidth apostrophe as "'"); nothing here ever does.
TEST(CodePageWindowsTest, LookAlikesOfTheAnsiCodePageAreNeverTaken)
{
    ASSERT_EQ(GetACP(), 1252u) << "the drivers' locale gives code page 1252";
    EXPECT_FALSE(CodePageIsDoubleByte());
    struct Case {
        QString text;
        std::optional<QByteArray> exact;
        QByteArray marked;
    };
    for (const Case &c : {Case{QStringLiteral("Gr\u00FC\u00DFe-17"), QByteArray("Gr\xFC\xDF" "e-17"), "Gr\xFC\xDF" "e-17"},
                          Case{QStringLiteral("\u03A9-17"), std::nullopt, "?-17"},
                          Case{QStringLiteral("KB\uFF071"), std::nullopt, "KB?1"},
                          Case{QStringLiteral("\u0192\u2014"), QByteArray("\x83\x97"), "\x83\x97"},
                          Case{QStringLiteral("\U0001F600!"), std::nullopt, "?!"}}) {
        EXPECT_EQ(ToCodePageExactly(c.text), c.exact) << c.text.toStdString();
        EXPECT_EQ(ToCodePageMarked(c.text), c.marked) << c.text.toStdString();
    }
    // The client opens a file by its name in the code page: a look-alike
    // would name another file.
    EXPECT_EQ(FileNameInCodePage(QStringLiteral("C:\\Brindle\\Vestrel\\db\\Updatecache.fdb")),
              QByteArray("C:\\Brindle\\Vestrel\\db\\Updatecache.fdb"));
    EXPECT_FALSE(FileNameInCodePage(QStringLiteral("C:\\Br\u0131ndle\\Updatecache.fdb")));
}

} // namespace
