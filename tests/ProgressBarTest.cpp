#include "platform/ui/ProgressBar.h"
#include "database/uUpdateCacheCleanerDataModule.h"

#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The bar as the window has it: its place and size, no text, a step per
// table for each update of a 1,000-update list.
struct ShownBar
{
    explicit ShownBar(const char *styleName) : style(QStyleFactory::create(QString::fromLatin1(styleName)))
    {
        window.resize(491, 126);
        bar.setGeometry(118, 59, 365, 17);
        bar.setTextVisible(false);
        bar.setRange(0, static_cast<int>(UpdateCacheTables.size()) * 1000);
        bar.setValue(0);
        bar.setStyle(style.get());
    }

    // What the window's surface holds where the bar is: what the last paints
    // left there, whole or in part.
    QImage OnTheScreen() const
    {
        return window.screen()
            ->grabWindow(window.winId(), bar.x(), bar.y(), bar.width(), bar.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    // The bar painted whole, afresh, at its value.
    QImage PaintedWhole() { return bar.grab().toImage().convertToFormat(QImage::Format_RGB32); }

    std::unique_ptr<QStyle> style;
    QWidget window;
    TProgressBar bar{&window};
};

// Painted in part, step by step, the bar on the screen must never be more
// than a pixel's worth of steps behind the bar painted whole: in every
// direction it can fill, and in a style that fills it with rounded ends as
// in one that fills it in chunks. A step of less than a pixel need not show.
TEST(ProgressBarTest, TheScreenKeepsUpWithWholePaintsPixelByPixel)
{
    struct Case {
        const char *style;
        Qt::LayoutDirection direction;
        bool inverted;
    };
    for (const Case &c : {Case{"Fusion", Qt::LeftToRight, false}, Case{"Fusion", Qt::RightToLeft, false},
                          Case{"Fusion", Qt::LeftToRight, true}, Case{"Windows", Qt::LeftToRight, false}}) {
        SCOPED_TRACE(testing::Message() << c.style << (c.direction == Qt::RightToLeft ? " right to left" : "")
                                        << (c.inverted ? " inverted" : ""));
        ShownBar shown(c.style);
        ASSERT_TRUE(shown.style);
        shown.bar.setLayoutDirection(c.direction);
        shown.bar.setInvertedAppearance(c.inverted);
        shown.window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.window));
        QCoreApplication::processEvents();

        const int stepsPerPixel = shown.bar.maximum() / shown.bar.width() + 1;
        int behind = 0;
        int changes = 0;
        QImage before = shown.OnTheScreen();
        int value = 0;
        while (value < shown.bar.maximum() && behind <= stepsPerPixel) {
            shown.bar.SetValueShown(++value);
            const QImage now = shown.OnTheScreen();
            changes += now != before;
            behind = now == shown.PaintedWhole() ? 0 : behind + 1;
            before = now;
        }
        EXPECT_LE(behind, stepsPerPixel) << "the screen no longer shows the bar as it is, at step " << value;
        // Fusion fills pixel by pixel; the chunks of the other style are 9 wide.
        EXPECT_GE(changes, QByteArrayView(c.style) == "Fusion" ? 300 : 35);
    }
}

} // namespace
