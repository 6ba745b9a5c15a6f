// The progress window: its picture (gradient, lines, rules) and its timer that finishes the
// wait and gives the owner back.
#include "app/wait_info_dialog.h"

#include <QImage>
#include <QPainter>
#include <QProgressBar>
#include <gtest/gtest.h>

#include <vector>

namespace velmora::app {
namespace {

constexpr int kBarHeight = 13;

// The rows of the image's middle columns that hold a pixel of exactly this colour.
std::vector<int> RowsWithColour(const QImage& image, QColor colour, int maxRow) {
    std::vector<int> rows;
    for (int y = 0; y <= maxRow; ++y)
        for (int x = 1; x < image.width() - 1; ++x)
            if (image.pixelColor(x, y) == colour) {
                rows.push_back(y);
                break;
            }
    return rows;
}

class WaitInfoTest : public ::testing::Test {
protected:
    QImage Paint(int areaHeight, int width = 260) {
        QImage image(width, areaHeight + kBarHeight - 1, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        dialog.PaintWaitInfo(painter, image.rect(), kBarHeight);
        return image;
    }
    std::vector<bool> enables;
    CDlgWaitInfo dialog{nullptr, [this](bool e) { enables.push_back(e); }};
};

TEST_F(WaitInfoTest, TwoLinesInSixtyPixels) {
    dialog.SetLineCount(2);
    dialog.SetLine(0, "Downloading, please wait...");
    dialog.SetLine(1, "50%(4572/9144)");
    const QImage image = Paint(60);
    const std::vector<int> first = RowsWithColour(image, QColor(200, 0, 220), 59);
    const std::vector<int> second = RowsWithColour(image, QColor(0, 0, 220), 59);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    // Line 0 lies in rows 4..28, line 1 in rows 35..59.
    EXPECT_GE(first.front(), 4);
    EXPECT_LE(first.back(), 28);
    EXPECT_GE(second.front(), 35);
    EXPECT_LE(second.back(), 59);
    // The two rules under line 0 run across the whole width.
    for (int x : {0, 130, 259}) {
        EXPECT_EQ(image.pixelColor(x, 31), QColor(110, 0, 255)) << x;
        EXPECT_EQ(image.pixelColor(x, 32), QColor(155, 155, 255)) << x;
    }
    // The bar's rows below the area are left to the bar.
    EXPECT_EQ(image.pixelColor(0, 61), QColor(Qt::black));
}

TEST_F(WaitInfoTest, GradientWrapsAtRow128) {
    dialog.SetLineCount(1);
    const QImage image = Paint(200);
    EXPECT_EQ(image.pixelColor(0, 0), QColor(255, 255, 255));
    EXPECT_EQ(image.pixelColor(0, 127), QColor(1, 128, 255));
    EXPECT_EQ(image.pixelColor(0, 128), QColor(255, 127, 255));
    EXPECT_EQ(image.pixelColor(259, 128), QColor(255, 127, 255));
}

TEST_F(WaitInfoTest, NoLinesDrawNothing) {
    dialog.SetLineCount(0);
    const QImage image = Paint(60);
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black));
}

TEST_F(WaitInfoTest, RangeZeroNeverFinishesByPosition) {
    dialog.BeginWait(0);
    EXPECT_EQ(enables, std::vector<bool>{false});
    EXPECT_EQ(dialog.timerInterval(), 1000);
    dialog.SetPosition(500);
    dialog.OnTimer();
    dialog.OnTimer();
    EXPECT_FALSE(dialog.finished());
    EXPECT_EQ(enables, std::vector<bool>{false});
    dialog.MarkFinished();
    dialog.OnTimer();
    EXPECT_EQ(enables, (std::vector<bool>{false, true}));
    EXPECT_EQ(dialog.timerInterval(), -1);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(WaitInfoTest, PositionPastTheRangeFinishesAtTheNextTick) {
    dialog.SetLineCount(2);
    dialog.BeginWait(100);
    dialog.Show();
    EXPECT_TRUE(dialog.isVisible());
    dialog.SetPosition(99);
    dialog.OnTimer();
    EXPECT_FALSE(dialog.finished());
    dialog.SetPosition(150);
    EXPECT_EQ(dialog.bar()->value(), 100);
    dialog.OnTimer();
    EXPECT_TRUE(dialog.finished());
    EXPECT_EQ(dialog.timerInterval(), 300);
    EXPECT_TRUE(dialog.isVisible());
    dialog.OnTimer();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.rangeMax(), 0);
    EXPECT_EQ(dialog.position(), 0);
    EXPECT_FALSE(dialog.finished());
    EXPECT_EQ(enables, (std::vector<bool>{false, true}));
}

} // namespace
} // namespace velmora::app
