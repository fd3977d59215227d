#include "tests/support/ReadyRun.h"

#include <QFontInfo>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

// The window as the program brings it up: created, shown, and ready once its
// one-shot start-up timer has run.
void BringUp(WindowRun &run)
{
    run->FormCreate();
    ASSERT_FALSE(run->TerminateApplication());
    run->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(run.Window.get()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return run->btnApplyFix->isEnabled(); }, 5000));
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
    for (const Place &p : {Place{w.imgBroomPic, {7, 8, 105, 105}}, Place{w.lblUpdCacheHeader, {118, 12, 365, 13}},
                           Place{w.lblUpdCacheLocation, {118, 31, 365, 14}}, Place{w.ProgressBar1, {118, 59, 365, 17}},
                           Place{w.btnApplyFix, {282, 88, 118, 25}}, Place{w.btnClose, {406, 88, 77, 25}}})
        EXPECT_EQ(p.widget->geometry(), p.rect) << p.widget->objectName().toStdString();

    EXPECT_EQ(w.lblUpdCacheHeader->text(), QStringLiteral("Update cache:"));
    EXPECT_TRUE(w.lblUpdCacheHeader->font().bold());
    // What is drawn, not only what is asked for: the real Tahoma (or its metric twin), bold.
    EXPECT_EQ(QFontInfo(w.lblUpdCacheLocation->font()).family(), QStringLiteral("Tahoma"));
    EXPECT_TRUE(QFontInfo(w.lblUpdCacheHeader->font()).bold());
    EXPECT_EQ(QFontInfo(w.lblUpdCacheHeader->font()).pixelSize(), 11);
    EXPECT_EQ(w.lblUpdCacheLocation->text(), QStringLiteral("%s"));
    EXPECT_EQ(w.ProgressBar1->minimum(), 0);
    EXPECT_EQ(w.ProgressBar1->maximum(), 16);
    EXPECT_EQ(w.ProgressBar1->value(), 8);
    EXPECT_FALSE(w.ProgressBar1->isTextVisible());
    EXPECT_EQ(w.btnApplyFix->text(), QStringLiteral("&Repair Update Cache"));
    EXPECT_TRUE(w.btnApplyFix->isDefault());
    EXPECT_FALSE(w.btnApplyFix->isEnabled());
    EXPECT_EQ(w.btnClose->text(), QStringLiteral("&Close"));
    EXPECT_TRUE(w.btnClose->isEnabled());
    EXPECT_TRUE(w.btnApplyFix->icon().isNull());
    EXPECT_TRUE(w.btnClose->icon().isNull());

    // The picture: 100 x 100, stretched, white made see-through.
    ASSERT_FALSE(w.imgBroomPic->pixmap().isNull());
    EXPECT_EQ(w.imgBroomPic->pixmap().size(), QSize(100, 100));
    EXPECT_TRUE(w.imgBroomPic->hasScaledContents());
    EXPECT_TRUE(w.imgBroomPic->pixmap().hasAlpha());
    EXPECT_EQ(w.imgBroomPic->pixmap().toImage().pixelColor(0, 99).alpha(), 0);

    // Tab order: progress bar, Repair, Close.
    EXPECT_EQ(w.ProgressBar1->nextInFocusChain(), w.btnApplyFix);
    EXPECT_EQ(w.btnApplyFix->nextInFocusChain(), w.btnClose);
}

TEST_F(WindowTest, CloseHasTheFocusAndEscOrAltCCloseTheWindow)
{
    for (const auto &key : {std::pair{Qt::Key_Escape, Qt::NoModifier}, std::pair{Qt::Key_C, Qt::AltModifier}}) {
        ProductFolder p;
        p.CreateCache({QStringLiteral("A")});
        p.WriteList(QStringList{QStringLiteral("A")});
        WindowRun run;
        BringUp(run);
        EXPECT_EQ(QApplication::focusWidget(), run->btnClose);
        // Esc also from another control than the Close button.
        run->btnApplyFix->setFocus();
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
        ASSERT_EQ(QApplication::focusWidget(), run->btnClose);
        if (c.focusOnTheBar) {
            run->ProgressBar1->setFocus();
            ASSERT_EQ(QApplication::focusWidget(), run->ProgressBar1);
        }
        QTest::keyClick(run->windowHandle(), c.key, c.modifiers);
        if (c.repairs) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return p.Boxes.size() == 1; }, 3000));
            EXPECT_EQ(p.Boxes[0].Text, Repaired);
            EXPECT_FALSE(run->btnApplyFix->isEnabled());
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
    run->lblUpdCacheLocation->setText(QStringLiteral("/") + QString(400, QLatin1Char('x')) + QStringLiteral("/db/Updatecache.fdb"));
    QCoreApplication::processEvents();
    EXPECT_EQ(run->lblUpdCacheLocation->geometry(), QRect(118, 31, 365, 14));
    EXPECT_FALSE(run->lblUpdCacheLocation->wordWrap());
    EXPECT_EQ(run->size(), QSize(491, 126));
}

} // namespace
