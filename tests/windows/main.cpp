#include <QCoreApplication>
#include <gtest/gtest.h>

// The Windows test program of the system services: the cases listed in
// tests/windows/CMakeLists.txt as Unix-only are left out unless a filter is
// given on the command line.
int main(int argc, char **argv)
{
    GTEST_FLAG_SET(filter, "*-" SORVIK_LEFT_OUT);
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
