// The readout control on the off-screen platform: the posted cell-click notification, the
// painted face and the fonts that stand in for the original faces.
#include "views/meter/list_result_wnd.h"
#include "views/meter/meter_readout.h"
#include "widgets/platform_fonts.h"

#include <QApplication>
#include <QDir>
#include <QGlyphRun>
#include <QMouseEvent>
#include <QRawFont>
#include <QTextLayout>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace velmora {
namespace {

constexpr int kReadoutId = 1067;

struct Notification {
    int message;
    int controlId;
    quint32 cell;
    bool operator==(const Notification&) const = default;
};

class ReadoutWidgetTest : public ::testing::Test {
protected:
    ReadoutWidgetTest() {
        host = std::make_unique<QWidget>();
        host->resize(480, 280);
        readout = new CListResultWnd(host.get());
        readout->setGeometry(0, 0, 470, 272);
        readout->SetControlId(kReadoutId);
        ConfigureMeterReadout(readout->grid(), RgbColour(240, 240, 240));
        QObject::connect(readout, &CListResultWnd::cellNotification,
                         [this](int message, int id, quint32 cell) {
                             received.push_back({message, id, cell});
                         });
        host->show();
    }

    // Delivers a left-button press directly, without running the event loop.
    void Press(QPoint point) {
        QMouseEvent event(QEvent::MouseButtonPress, QPointF(point),
                          QPointF(readout->mapToGlobal(point)), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(readout, &event);
    }

    QColor Pixel(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

    std::unique_ptr<QWidget> host;
    CListResultWnd* readout = nullptr;
    std::vector<Notification> received;
};

// A press anywhere in the big CO2 cell posts row 1, column 1; a press on a grid line posts
// nothing. The notification arrives from the event loop, not during the press.
TEST_F(ReadoutWidgetTest, PressInTheCo2CellPostsRow1Column1) {
    const Notification co2{kCellClickMessage, kReadoutId, (1u << 16) | 1u};
    for (QPoint point : {QPoint(83, 48), QPoint(385, 199), QPoint(240, 120)}) {
        SCOPED_TRACE(testing::Message() << point.x() << "," << point.y());
        received.clear();
        Press(point);
        EXPECT_TRUE(received.empty());
        QApplication::processEvents();
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(received[0], co2);
    }
    received.clear();
    Press(QPoint(82, 120)); // grid line
    Press(QPoint(0, 0));    // frame
    QApplication::processEvents();
    EXPECT_TRUE(received.empty());
    Press(QPoint(400, 250));
    QApplication::processEvents();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].cell, (3u << 16) | 4u);
}

TEST_F(ReadoutWidgetTest, PaintsBackgroundCellsGridLinesAndFrameInOrder) {
    ReadingText t;
    t.clockText = "15/12/2026 10:20:30";
    t.recordsText = "1234";
    t.temperatureText = "36.1";
    t.tempLowText = std::string("0"); // not = "0": GCC 12 -Wrestrict false positive (bug 105329)
    t.tempHighText = "35";
    t.tempHighAlarm = 1;
    t.humidityText = "45.0";
    t.pressureText = "1013.2";
    t.co2Text = "812";
    t.statusCodeText = "0";
    RefreshReadout(readout->grid(), t, 8, {true, true});
    const QImage image = readout->Render();
    QDir().mkpath(VELMORA_TEST_OUTPUT_DIR "/meter");
    ASSERT_TRUE(image.save(VELMORA_TEST_OUTPUT_DIR "/meter/meter_face_470.png"));

    const QColor frame(0, 0, 0), grid(90, 90, 100), cell(160, 210, 11);
    EXPECT_EQ(Pixel(image, 0, 100), frame);
    EXPECT_EQ(Pixel(image, 469, 100), frame);
    EXPECT_EQ(Pixel(image, 1, 100), grid);   // first column's line inside the frame
    EXPECT_EQ(Pixel(image, 82, 100), grid);  // line shared by the CO2 label and the digits
    EXPECT_EQ(Pixel(image, 468, 100), grid); // last column's line
    EXPECT_EQ(Pixel(image, 200, 200), grid); // line below the middle band
    EXPECT_EQ(Pixel(image, 250, 30), cell);  // merged top row: no line inside it
    EXPECT_EQ(Pixel(image, 90, 60), cell);   // merged CO2 cell: no line inside it

    // Text lies over the cell colour: the digits are drawn in black, the temperature beyond
    // its high limit in red.
    auto countColour = [&](QRect area, auto&& match) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += match(image.pixelColor(x, y)) ? 1 : 0;
        return n;
    };
    const int dark = countColour(QRect(83, 48, 303, 152), [](QColor c) {
        return c.red() < 60 && c.green() < 60 && c.blue() < 60;
    });
    const int red = countColour(QRect(2, 201, 142, 69), [](QColor c) {
        return c.red() > 200 && c.green() < 90 && c.blue() < 90;
    });
    EXPECT_GT(dark, 1000);
    EXPECT_GT(red, 100);
}

// Every glyph of the face's texts and of the warning comes from a font that has it.
TEST_F(ReadoutWidgetTest, DegreeSignsAndChineseTextHaveGlyphs) {
    const QString texts[] = {QString::fromUtf8("23.5 ℃"), QString::fromUtf8("74.3 ℉"),
                             QString::fromUtf8("已有一个Meter窗,不能再建!"), "1013.2 hPa"};
    for (int index = 0; index < kResultFontCount; ++index) {
        const QFont font = readout->FontAt(index);
        for (const QString& text : texts) {
            SCOPED_TRACE(testing::Message() << index << " " << text.toStdString());
            QTextLayout layout(text, font);
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            int glyphs = 0;
            for (const QGlyphRun& run : layout.glyphRuns()) {
                for (quint32 glyph : run.glyphIndexes()) {
                    EXPECT_NE(glyph, 0u) << run.rawFont().familyName().toStdString();
                    ++glyphs;
                }
            }
            EXPECT_EQ(glyphs, text.size());
        }
    }
}

// Heights are character cells in pixels; a requested width is the average character width.
TEST_F(ReadoutWidgetTest, FontsHaveTheDescribedCellHeightAndWidth) {
    struct Case {
        int index;
        int height;
        int width; // 0: not requested
    };
    for (const Case& c : {Case{0, 24, 0}, Case{1, 100, 0}, Case{2, 46, 12}, Case{3, 16, 0}}) {
        SCOPED_TRACE(c.index);
        const QFontMetricsF metrics(readout->FontAt(c.index));
        EXPECT_NEAR(metrics.height(), c.height, 0.06 * c.height + 1);
        if (c.width > 0) {
            EXPECT_NEAR(metrics.averageCharWidth(), c.width, 1.0);
        }
    }
    const QFontMetricsF list(ParamListFont());
    EXPECT_NEAR(list.height(), 14, 1.5);
    EXPECT_NEAR(list.averageCharWidth(), 6, 1.0);
    EXPECT_EQ(QFontInfo(readout->FontAt(kMeterDigitsFont)).family(), "Liberation Sans");
}

} // namespace
} // namespace velmora
