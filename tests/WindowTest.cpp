#include "tests/support/ReadyRun.h"

#include <QFontInfo>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

// The window as the program brings it up: created, shown, and ready once its
// one-shot start-up timer has run.
void BringUp(WindowRun &run)
{
    run->Start();
    ASSERT_FALSE(run->TerminateApplication());
    run->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(run.Window.get()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.Repair()->isEnabled(); }, 5000));
}

class WindowTest : public testing::Test
{
protected:
    ProductFolder product;
};

TEST_F(WindowTest, ControlsStandWhereTheyBelongWithTheirSettings)
{
    WindowRun run;
    TfrmSorvikMain &w = *run.Window;
    EXPECT_EQ(w.objectName(), QStringLiteral("frmSorvikMain"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Vestrel UpdateCache Repair Tool"));
    EXPECT_EQ(w.size(), QSize(491, 126));
    EXPECT_EQ(w.minimumSize(), w.maximumSize()) << "cannot be resized";
    const Qt::WindowFlags flags = w.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(w.font().family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(w.font().pixelSize(), 11);
    EXPECT_EQ(w.palette().color(QPalette::Window), w.palette().color(QPalette::Button));

    struct Place {
        QWidget *widget;
        QRect rect;
    };
    QLabel *const picture = run.Find<QLabel>("imgBroomPic");
    QLabel *const header = run.Find<QLabel>("lblUpdCacheHeader");
    QLabel *const location = run.Location();
    QProgressBar *const progress = run.Progress();
    QPushButton *const repair = run.Repair();
    QPushButton *const close = run.Close();
    for (const Place &p : {Place{picture, {7, 8, 105, 105}}, Place{header, {118, 12, 365, 13}},
                           Place{location, {118, 31, 365, 14}}, Place{progress, {118, 59, 365, 17}},
                           Place{repair, {282, 88, 118, 25}}, Place{close, {406, 88, 77, 25}}})
        EXPECT_EQ(p.widget->geometry(), p.rect) << p.widget->objectName().toStdString();

    EXPECT_EQ(header->text(), QStringLiteral("Update cache:"));
    EXPECT_TRUE(header->font().bold());
    EXPECT_EQ(location->text(), QStringLiteral("%s"));
    EXPECT_EQ(progress->minimum(), 0);
    EXPECT_EQ(progress->maximum(), 16);
    EXPECT_EQ(progress->value(), 8);
    EXPECT_FALSE(progress->isTextVisible());
    EXPECT_EQ(repair->text(), QStringLiteral("&Repair Update Cache"));
    EXPECT_TRUE(repair->isDefault());
    EXPECT_FALSE(repair->isEnabled());
    EXPECT_EQ(close->text(), QStringLiteral("&Close"));
    EXPECT_TRUE(close->isEnabled());
    EXPECT_TRUE(repair->icon().isNull());
    EXPECT_TRUE(close->icon().isNull());

    // The picture: 100 x 100, stretched, white made see-through.
    ASSERT_FALSE(picture->pixmap().isNull());
    EXPECT_EQ(picture->pixmap().size(), QSize(100, 100));
    EXPECT_TRUE(picture->hasScaledContents());
    EXPECT_TRUE(picture->pixmap().hasAlpha());
    EXPECT_EQ(picture->pixmap().toImage().pixelColor(0, 99).alpha(), 0);

    // Tab order: progress bar, Repair, Close.
    EXPECT_EQ(progress->nextInFocusChain(), repair);
    EXPECT_EQ(repair->nextInFocusChain(), close);

    // What is drawn, not only what is asked for: as shown, the real Tahoma
    // (or its metric twin), bold.
    w.show();
    EXPECT_EQ(QFontInfo(location->font()).family(), QStringLiteral("Tahoma"));
    EXPECT_TRUE(QFontInfo(header->font()).bold());
    EXPECT_EQ(QFontInfo(header->font()).pixelSize(), 11);
}

TEST_F(WindowTest, CloseHasTheFocusAndEscOrAltCCloseTheWindow)
{
    for (const auto &key : {std::pair{Qt::Key_Escape, Qt::NoModifier}, std::pair{Qt::Key_C, Qt::AltModifier}}) {
        ProductFolder p;
        p.CreateCache({QStringLiteral("A")});
        p.WriteList(QStringList{QStringLiteral("A")});
        WindowRun run;
        BringUp(run);
        EXPECT_EQ(QApplication::focusWidget(), run.Close());
        // Esc also from another control than the Close button.
        run.Repair()->setFocus();
        QTest::keyClick(run->windowHandle(), key.first, key.second);
        // A mnemonic animates the click: it lands a moment later.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !run->isVisible(); }, 3000));
        EXPECT_FALSE(dmUpdateCacheCleaner->dbUpdateCache.Connected()) << "FormClose ran";
    }
}

// Keys as a person presses them, with the focus where it is. Repair is the
// window's default button: Return presses it while no other button has the
// focus. A button with the focus takes that role while it has it, as on the
// platform the tool comes from: Return on Close closes.
TEST_F(WindowTest, AltRAndReturnPressRepairAndReturnOnCloseCloses)
{
    struct Case {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool focusOnTheBar; // a control that is no button; else as the window opens, on Close
        bool repairs;
    };
    for (const Case &c : {Case{"Alt+R", Qt::Key_R, Qt::AltModifier, false, true},
                          Case{"Return, no button focused", Qt::Key_Return, Qt::NoModifier, true, true},
                          Case{"Return on Close", Qt::Key_Return, Qt::NoModifier, false, false}}) {
        SCOPED_TRACE(c.name);
        ProductFolder p;
        p.CreateCache({QStringLiteral("A")});
        p.WriteList(QStringList{QStringLiteral("A")});
        WindowRun run;
        BringUp(run);
        ASSERT_EQ(QApplication::focusWidget(), run.Close());
        if (c.focusOnTheBar) {
            run.Progress()->setFocus();
            ASSERT_EQ(QApplication::focusWidget(), run.Progress());
        }
        QTest::keyClick(run->windowHandle(), c.key, c.modifiers);
        if (c.repairs) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return p.Boxes.size() == 1; }, 3000));
            EXPECT_EQ(p.Boxes[0].Text, Repaired);
            EXPECT_FALSE(run.Repair()->isEnabled());
            EXPECT_TRUE(run->isVisible());
        } else {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !run->isVisible(); }, 3000));
            EXPECT_TRUE(p.Boxes.isEmpty()) << "no repair";
            EXPECT_EQ(fixture::Connection(p.CachePath()).Count(QStringLiteral("UPDATE_LOG"), QStringLiteral("A")), 1);
        }
    }
}

TEST_F(WindowTest, LongPathIsCutOffAndTheWindowKeepsItsSize)
{
    WindowRun run;
    run->show();
    run.Location()->setText(QStringLiteral("/") + QString(400, QLatin1Char('x')) + QStringLiteral("/db/Updatecache.fdb"));
    QCoreApplication::processEvents();
    EXPECT_EQ(run.Location()->geometry(), QRect(118, 31, 365, 14));
    EXPECT_FALSE(run.Location()->wordWrap());
    EXPECT_EQ(run->size(), QSize(491, 126));
}

} // namespace
