/*
 * Takes the application window through Start, show, the start-up timer, close and Finish, on the
 * good path and on paths where a file is missing, the log is blocked or another run holds the
 * guard. The fixture lays down files for a sound start, and a test that wants trouble spoils one
 * of them before calling Start. Results are read from state the whole process shares (the
 * application instance, the data module, the log list) and from the message boxes gathered in the
 * product folder object.
 */
#include "platform/system/InstanceGuard.h"
#include "tests/support/Holder.h"
#include "tests/support/ReadyRun.h"
#include "tests/support/RunTexts.h"
#include "workflow/Messages.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

class LifeCycleTest : public testing::Test
{
protected:
    void SetUp() override
    {
        product.CreateCache({QStringLiteral("A")});
        product.WriteList(QStringList{QStringLiteral("A")});
    }
    ProductFolder product;
};

TEST_F(LifeCycleTest, ShowingStartsTheOneShotTimerThatOffersTheRepair)
{
    WindowRun run;
    run->Start();
    EXPECT_FALSE(run.StartupTimer()->isActive()) << "disabled at creation";
    EXPECT_FALSE(run.Repair()->isEnabled());
    run->show();
    EXPECT_TRUE(run.StartupTimer()->isActive());
    EXPECT_EQ(run.StartupTimer()->interval(), 50);
    // Timers fire only while events are processed, which first happens in qWaitFor below, so this
    // check cannot race with the 50 ms.
    EXPECT_FALSE(run.Repair()->isEnabled()) << "not before the timer";
    EXPECT_TRUE(QTest::qWaitFor([&] { return run.Repair()->isEnabled(); }, 5000));
    EXPECT_FALSE(run.StartupTimer()->isActive()) << "runs once";
    EXPECT_EQ(LoggedSoFar().last(), QStringLiteral("Runing the application."));
    EXPECT_FALSE(SorvikApplication::Instance()->Terminated());
}

TEST_F(LifeCycleTest, TimerAfterAFailedStartUpTellsTheApplicationToEnd)
{
    QFile::remove(product.CachePath());
    WindowRun run;
    run->Start();
    // A failed start leaves the ending to the timer, unlike the already-running case further down,
    // where the flag is set as soon as Start returns.
    EXPECT_FALSE(SorvikApplication::Instance()->Terminated()) << "not before the timer";
    ASSERT_TRUE(run.ShowUntilTheTimerHasRun());
    EXPECT_EQ(LoggedSoFar().last(), QStringLiteral("Terminating the application."));
    EXPECT_TRUE(SorvikApplication::Instance()->Terminated());
    EXPECT_FALSE(run.Repair()->isEnabled());
}

TEST_F(LifeCycleTest, ClosingClosesTheConnectionAndDestroyingReleasesEverythingThenSavesTheLog)
{
    WindowRun run;
    run->Start();
    ASSERT_TRUE(run.ShowUntilTheTimerHasRun());
    run.Close()->click();
    EXPECT_FALSE(run->isVisible());
    // Closing disconnects but must leave the module object in place; the ASSERT stops the test
    // before the next line would follow a null pointer.
    ASSERT_NE(dmUpdateCacheCleaner, nullptr);
    EXPECT_FALSE(dmUpdateCacheCleaner->dbUpdateCache.Connected());
    EXPECT_FALSE(GuardIsFree()) << "the guard lives until the window is destroyed";

    run->Finish();
    EXPECT_TRUE(GuardIsFree());
    EXPECT_EQ(run->AppMutex(), 0u);
    EXPECT_EQ(dmUpdateCacheCleaner, nullptr);
    EXPECT_EQ(CurrentDatabase, nullptr);
    EXPECT_EQ(LogList, nullptr);
    // LogList is gone by now, so the last line is read from the saved file, with the stamps taken
    // off to make it comparable.
    EXPECT_EQ(WithoutStamps(product.LogFileLines()).last(), QStringLiteral("Runing the application."))
        << "closing logs nothing";
    // The window goes only now, because AppMutex() above is read through it after Finish.
    run.Window.reset();
}

TEST_F(LifeCycleTest, ClosingBeforeTheModuleExistsTouchesNoDatabase)
{
    QFile::remove(product.ListPath());
    WindowRun run;
    run->Start();
    // Nothing here waits for events between show and close, so the start-up timer gets no chance
    // to run.
    run->show();
    EXPECT_TRUE(run->close());
    run->Finish();
    EXPECT_TRUE(product.Boxes.isEmpty()) << "nothing went wrong";
    EXPECT_FALSE(QDir(product.Path(QStringLiteral("log"))).exists());
    run.Window.reset();
}

TEST_F(LifeCycleTest, LogThatCannotBeWrittenStillReleasesGuardAndModuleAndReachesTheHandler)
{
    // A plain file with the folder's name makes creating the folder fail whatever rights the test
    // runs with.
    product.WriteFile(QStringLiteral("log"), "in the way");
    WindowRun run;
    run->Start();
    ASSERT_TRUE(run.ShowUntilTheTimerHasRun());
    run->Finish();
    EXPECT_TRUE(GuardIsFree());
    EXPECT_EQ(dmUpdateCacheCleaner, nullptr);
    ASSERT_NE(LogList, nullptr) << "kept, so the failure can be recorded";
    // Only the start is compared, because the folder's path follows the opening quote.
    EXPECT_TRUE(LoggedSoFar().last().startsWith(
        QStringLiteral("Application ERROR (EFCreateError) with message: [Cannot create the folder \"")))
        << LoggedSoFar().join('\n').toStdString();
    ASSERT_EQ(product.Boxes.size(), 1);
    EXPECT_EQ(product.Boxes[0].Kind, MessageKind::Error);
    EXPECT_EQ(product.Boxes[0].Text, AccessFailureMessage);
    EXPECT_TRUE(SorvikApplication::Instance()->Terminated());
    run.Window.reset();
}

TEST_F(LifeCycleTest, HandlerShowsOwnErrorsAsTheyAreAndOthersAsTheAccessFailure)
{
    WindowRun run;
    run->Start();
    const QStringList before = LoggedSoFar();

    // An ESorvikException is shown in its own words and adds no log line; the runtime_error below
    // is logged with its type, while its box shows only the general text.
    SorvikApplication::HandleException(run.Window.get(), ESorvikException(QStringLiteral("own words")));
    EXPECT_EQ(LoggedSoFar(), before) << "whoever raised it has logged it";
    ASSERT_EQ(product.Boxes.size(), 1);
    EXPECT_EQ(product.Boxes[0].Text, QStringLiteral("own words"));
    EXPECT_TRUE(SorvikApplication::Instance()->Terminated());

    // An error escaping an event of the message loop, as any handler might let one escape.
    QTimer::singleShot(0, run.Window.get(), [] { throw std::runtime_error("escaped"); });
    // The wait turns the event loop in which the lambda throws; the second box shows that the
    // error was handled there.
    EXPECT_TRUE(QTest::qWaitFor([&] { return product.Boxes.size() == 2; }, 5000));
    EXPECT_EQ(LoggedSoFar().last(), QStringLiteral("Application ERROR (std::runtime_error) with message: [escaped]."));
    EXPECT_EQ(product.Boxes[1].Text, AccessFailureMessage);
}

TEST_F(LifeCycleTest, AfterTheAlreadyRunningBoxTheWindowShowsBrieflyThenTheLoopEnds)
{
    // The guard has to be held before Start, or the window would take it itself.
    Holder holder(QStringLiteral("guard"), AppMutexName);
    WindowRun run;
    run->Start();
    auto *app = SorvikApplication::Instance();
    ASSERT_TRUE(app->Terminated()) << "the handler has told the application to end";
    run->show();
    QElapsedTimer shown;
    shown.start();
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // A loop that never ends by itself is stopped after five seconds with code 1, so a hang shows
    // up as a failed comparison with 0.
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    watchdog.start(5000);
    EXPECT_EQ(app->exec(), 0);
    // As long as after start-up's own refusals, which end at the timer.
    EXPECT_GE(shown.elapsed(), run.StartupTimer()->interval()) << "the loop ended before the window was seen";
    EXPECT_EQ(LoggedSoFar(), QStringList{AlreadyRunning}) << "the timer decides nothing once the run is ending";
}

TEST_F(LifeCycleTest, QuitRequestedBeforeTheLoopRunsEndsTheLoop)
{
    auto *app = SorvikApplication::Instance();
    // Qt's own quit has no effect before a loop runs, so the application has to remember this
    // request for exec to return.
    app->Terminate();
    QTimer watchdog;
    watchdog.setSingleShot(true);
    bool timedOut = false;
    QObject::connect(&watchdog, &QTimer::timeout, [&] { timedOut = true; QCoreApplication::exit(1); });
    watchdog.start(5000);
    EXPECT_EQ(app->exec(), 0);
    EXPECT_FALSE(timedOut);
    // The instance outlives this test, so the remembered request is taken back before another test
    // uses it.
    app->ResetTerminationForTesting();
}

} // namespace
