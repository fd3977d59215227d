#include "platform/system/Win32Path.h"

#include <gtest/gtest.h>

namespace {

TEST(Win32PathTest, AbsolutePathsTakeTheLongFormAndEverythingElseOnlyBackslashes)
{
    // A product folder of 197 characters, C:/ included.
    const QString folder = QString(194, QLatin1Char('v'));
    const QString backup = QStringLiteral("/db/.Updatecache.before_repair_on_2024-05-01_10-00-00.Ab3dEf.tmp");
    struct Case {
        QString path, expected;
    };
    for (const Case &c : {
             // Qt's own form and Windows' own form, the same file.
             Case{"C:/Brindle/Vestrel/db/Updatecache.fdb", "\\\\?\\C:\\Brindle\\Vestrel\\db\\Updatecache.fdb"},
             Case{"C:\\Brindle\\Vestrel\\Sorvik.lst", "\\\\?\\C:\\Brindle\\Vestrel\\Sorvik.lst"},
             Case{"d:\\mixed/seps\\x", "\\\\?\\d:\\mixed\\seps\\x"},
             // The temporary backup there: past 260 characters.
             Case{"C:/" + folder + backup, "\\\\?\\C:\\" + folder + QString(backup).replace('/', '\\')},
             // What Windows resolves itself, and the prefix stops it from.
             Case{"C:/Brindle/./Vestrel//log/", "\\\\?\\C:\\Brindle\\Vestrel\\log"},
             Case{"C:/Brindle/Other/../Vestrel/Sorvik.exe", "\\\\?\\C:\\Brindle\\Vestrel\\Sorvik.exe"},
             Case{"C:/../../Vestrel", "\\\\?\\C:\\Vestrel"},
             Case{"C:/a/..", "\\\\?\\C:\\"},
             Case{"C:/", "\\\\?\\C:\\"},
             // A name with dots in it is a name.
             Case{"C:/v/...x/y..", "\\\\?\\C:\\v\\...x\\y.."},
             // UNC: the server and the share stay, whatever `..` says.
             Case{"//server/share/Vestrel/gds32.dll", "\\\\?\\UNC\\server\\share\\Vestrel\\gds32.dll"},
             Case{"\\\\server\\share", "\\\\?\\UNC\\server\\share"},
             Case{"\\\\server\\share\\..\\..\\other\\x", "\\\\?\\UNC\\server\\share\\other\\x"},
             // Already in a device form: only the separators.
             Case{"\\\\?\\C:\\Brindle\\..\\x", "\\\\?\\C:\\Brindle\\..\\x"},
             Case{"\\\\?\\UNC\\server\\share\\x", "\\\\?\\UNC\\server\\share\\x"},
             Case{"//?/C:/x", "\\\\?\\C:\\x"},
             Case{"\\\\.\\pipe\\x", "\\\\.\\pipe\\x"},
             // No prefix can be put before what is not absolute.
             Case{"gds32.dll", "gds32.dll"},
             Case{"log/../Sorvik.lst", "log\\..\\Sorvik.lst"},
             Case{"C:Sorvik.lst", "C:Sorvik.lst"},
             Case{"/Brindle/Vestrel", "\\Brindle\\Vestrel"},
             Case{"//server", "\\\\server"},
             Case{"///x", "\\\\\\x"},
             Case{"", ""},
         })
        EXPECT_EQ(Win32LongPath(c.path).toStdString(), c.expected.toStdString()) << c.path.toStdString();
}

} // namespace
