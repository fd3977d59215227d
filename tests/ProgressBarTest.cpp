#include "platform/ui/ProgressBar.h"
#include "database/uUpdateCacheCleanerDataModule.h"

#include <QPaintEvent>
#include <QProxyStyle>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The named style, counting how often it draws a whole bar.
class CountingStyle : public QProxyStyle
{
public:
    explicit CountingStyle(const char *name) : QProxyStyle(QStyleFactory::create(QString::fromLatin1(name))) {}

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        draws += element == CE_ProgressBar;
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    mutable int draws = 0;
};

// The bar as the window has it: its place and size, no text, a step per
// table for each update of a 1,000-update list.
struct ShownBar
{
    explicit ShownBar(const char *styleName) : style(std::make_unique<CountingStyle>(styleName))
    {
        window.resize(491, 126);
        bar.setGeometry(118, 59, 365, 17);
        bar.setTextVisible(false);
        bar.setRange(0, static_cast<int>(UpdateCacheTables.size()) * 1000);
        bar.setValue(0);
        bar.setStyle(style.get());
        twin.setGeometry(bar.geometry());
        twin.setTextVisible(false);
        twin.setRange(bar.minimum(), bar.maximum());
        twin.setStyle(style.get());
        twin.hide();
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
    // A bar like it painted whole at `value`: the bar itself may not have
    // taken a step that leaves its filled width as it is.
    QImage PaintedWholeAt(int value)
    {
        twin.setLayoutDirection(bar.layoutDirection());
        twin.setInvertedAppearance(bar.invertedAppearance());
        twin.setValue(value);
        return twin.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    std::unique_ptr<CountingStyle> style;
    QWidget window;
    ProgressBar bar{&window};
    QProgressBar twin{&window};
};

// Painted in part, step by step, the bar on the screen must never be more
// than a pixel's worth of steps behind a bar painted whole at the step
// reached: in every
// direction it can fill, and in a style that fills it with rounded ends as
// in one that fills it in chunks. A step of less than a pixel need not show.
// The style whose end looks alike wherever it lies draws the bar for only a
// few of the steps (the rest are copied from one picture of it); the style
// that fills in chunks draws it for every one.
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
        ASSERT_TRUE(shown.style->baseStyle());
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
        int drawnByTheStyle = 0;
        while (value < shown.bar.maximum() && behind <= stepsPerPixel) {
            const int drawsBefore = shown.style->draws;
            shown.bar.SetValueShown(++value);
            ASSERT_EQ(shown.bar.Reached(), value);
            drawnByTheStyle += shown.style->draws > drawsBefore;
            const QImage now = shown.OnTheScreen();
            changes += now != before;
            behind = now == shown.PaintedWholeAt(value) ? 0 : behind + 1;
            before = now;
        }
        EXPECT_LE(behind, stepsPerPixel) << "the screen no longer shows the bar as it is, at step " << value;
        // Fusion fills pixel by pixel; the chunks of the other style are 9 wide.
        const bool fusion = QByteArrayView(c.style) == "Fusion";
        EXPECT_GE(changes, fusion ? 300 : 35);
        if (fusion)
            EXPECT_LT(drawnByTheStyle, changes / 3);
        else
            EXPECT_GE(drawnByTheStyle, changes);
    }
}

// Counts the paint events a widget gets.
class Paints : public QObject
{
public:
    explicit Paints(QWidget *widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        count += event->type() == QEvent::Paint;
        return false;
    }
    int count = 0;
};

// Counts the paints of a bar that take it whole while the end of its filled
// part is in the middle tenths (at the very start and end the styles draw
// the bar differently as a whole).
class WholePaintsInTheMiddle : public QObject
{
public:
    explicit WholePaintsInTheMiddle(QProgressBar *bar) : m_bar(bar) { bar->installEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const int value = m_bar->value();
        if (watched == m_bar && event->type() == QEvent::Paint && value > m_bar->maximum() / 10 &&
            value < m_bar->maximum() - m_bar->maximum() / 10)
            count += static_cast<QPaintEvent *>(event)->rect() == m_bar->rect();
        return false;
    }
    int count = 0;

private:
    QProgressBar *m_bar;
};

// A whole run as the repair makes it, with nothing else painting the bar in
// between: the style draws it for a small share of its pixels, QProgressBar
// never repaints it whole on its own, the window is not painted under the
// strips copied from the picture, the bar takes a value only when its
// filled width changes, and it ends as a whole paint draws it.
TEST(ProgressBarTest, ALongRunIsMostlyCopiedAndNeverRepaintedWhole)
{
    ShownBar shown("Fusion");
    shown.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.window));
    QCoreApplication::processEvents();
    const WholePaintsInTheMiddle whole(&shown.bar);
    const Paints windowPaints(&shown.window);
    int valuesTaken = 0;
    QObject::connect(&shown.bar, &QProgressBar::valueChanged, [&] { ++valuesTaken; });
    const int drawsBefore = shown.style->draws;
    for (int value = 1; value <= shown.bar.maximum(); ++value)
        shown.bar.SetValueShown(value);
    EXPECT_EQ(whole.count, 0);
    EXPECT_LT(shown.style->draws - drawsBefore, shown.bar.width() / 3);
    EXPECT_LE(windowPaints.count, shown.style->draws - drawsBefore) << "the window painted under copied strips";
    EXPECT_LE(valuesTaken, shown.bar.width() + 2) << "of " << shown.bar.maximum() << " steps";
    EXPECT_EQ(shown.bar.value(), shown.bar.maximum());
    EXPECT_EQ(shown.OnTheScreen(), shown.PaintedWhole());
}

// A step the bar has not taken yet is taken when asked, and gives way to a
// value set on the bar since.
TEST(ProgressBarTest, AStepNotTakenYetIsTakenWhenAskedOrReplaced)
{
    ShownBar shown("Fusion");
    shown.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.window));
    QCoreApplication::processEvents();
    const int stepsPerPixel = shown.bar.maximum() / shown.bar.width();
    ASSERT_GE(stepsPerPixel, 3);
    int value = 1;
    shown.bar.SetValueShown(value);
    const int taken = shown.bar.value();
    while (shown.bar.value() == taken)
        shown.bar.SetValueShown(++value);
    // The first step after one the bar took leaves its width as it is.
    shown.bar.SetValueShown(++value);
    ASSERT_NE(shown.bar.value(), value);
    EXPECT_EQ(shown.bar.Reached(), value);
    shown.bar.TakeReached();
    EXPECT_EQ(shown.bar.value(), value);

    shown.bar.SetValueShown(++value);
    ASSERT_NE(shown.bar.value(), value);
    shown.bar.setValue(7);
    EXPECT_EQ(shown.bar.Reached(), 7);
    shown.bar.TakeReached();
    EXPECT_EQ(shown.bar.value(), 7);
}

} // namespace
