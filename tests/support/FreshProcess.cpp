/*
 * Runs the calling test again in a child process of the same executable and reports the outcome in
 * the parent. An environment variable holding the test's full name marks the child, so the same
 * call returns true there instead of starting another process.
 */
#include "tests/support/FreshProcess.h"

#include <QCoreApplication>
#include <QProcess>
#include <gtest/gtest.h>

namespace {
const char *const TestVariable = "SORVIK_FRESH_PROCESS_TEST";
}

bool RunsInAFreshProcess()
{
    // This is null outside a running test, so call it only from a test's body.
    const testing::TestInfo *test = testing::UnitTest::GetInstance()->current_test_info();
    const QString name = QString::fromUtf8(test->test_suite_name()) + QLatin1Char('.') + QString::fromUtf8(test->name());
    if (qEnvironmentVariable(TestVariable) == name)
        return true;

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(TestVariable), name);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + name});
    const bool finished = child.waitForFinished(100000);
    const QByteArray output = child.readAll();
    // A filter that matches no test also exits with 0, so the output must show that one test
    // passed.
    EXPECT_TRUE(finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 &&
                output.contains("[  PASSED  ] 1 test."))
        << "the test in a process of its own:\n"
        << output.toStdString();
    if (!finished)
        child.kill();
    return false;
}
