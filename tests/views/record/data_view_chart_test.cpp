// What the Record view hands its chart: the first display, the feed of a fill, the zoom lists,
// "Node Tag" and the double-click links between list and chart.
#include "record_view_fixture.h"

#include "link/sim/plausible_recording.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QWheelEvent>

namespace velmora::testing {
namespace {

using namespace record_ctl;

std::vector<Kind8Row> FourKind8Rows() {
    return {{21.3f, 40.0f, 1013.0f, 600.0f},
            {24.8f, 45.0f, 1010.0f, 1800.0f},
            {22.0f, 38.0f, 1012.0f, 700.0f},
            {23.0f, 41.0f, 1011.0f, 650.0f}};
}

TEST_F(RecordViewTest, FirstDisplayConfiguresTheChart) {
    const trend::TrendState& s = Chart().State();
    EXPECT_EQ(s.channelCount, 8);
    EXPECT_EQ(s.sampleCount, 0);
    EXPECT_TRUE(s.dualAxis);
    EXPECT_EQ(s.axisChannel, (std::array<int, 2>{0, 1}));
    EXPECT_FALSE(s.axisTitlesShown);
    EXPECT_TRUE(s.timeLabels);
    EXPECT_EQ(s.timeFormat, "%d/%m/%y %H:%M:%S");
    EXPECT_EQ(s.labelLines, 2);
    EXPECT_TRUE(s.fixedColumns);
    EXPECT_EQ(s.columnWidths[0], 18);
    EXPECT_EQ(s.plotBackground, 0x000000u);
    EXPECT_TRUE(s.doubleClickNotify);
    EXPECT_EQ(s.markerRadius, 0);
    struct Channel {
        const char* name;
        const char* unit;
        trend::ColourRef colour;
        int decimals;
        float max;
    };
    const Channel expected[8] = {
        {"Temp", "", 0x000080, 1, 100},     {"Humi", "%RH", 0x0080FF, 1, 100},
        {"DP", "", 0xFF0000, 1, 100},       {"AP", "", 0x008000, 1, 1500},
        {"DiffP", "", 0x00FF00, 1, 8},      {"Noise", "dB", 0x800000, 1, 150},
        {"CO2", "PPM", 0x800000, 0, 10000}, {"Altitude", "m", 0x008080, 1, 10}};
    for (int c = 0; c < 8; ++c) {
        SCOPED_TRACE(c);
        const trend::Channel& ch = s.channels[static_cast<size_t>(c)];
        EXPECT_EQ(ch.name, expected[c].name);
        EXPECT_EQ(ch.unit, expected[c].unit);
        EXPECT_EQ(ch.colour, expected[c].colour);
        EXPECT_EQ(ch.readoutDecimals, expected[c].decimals);
        EXPECT_EQ(ch.penWidth, 2);
        EXPECT_EQ(ch.elementType, trend::kElementFloat);
        EXPECT_FLOAT_EQ(ch.yMin, 0.0f);
        EXPECT_FLOAT_EQ(ch.yMax, expected[c].max);
    }
}

TEST_F(RecordViewTest, AFillHandsTheChartTheTablesSamplesScalesAndAlarmLines) {
    Load(Kind8Recording(FourKind8Rows()));
    const report::RecordTable& table = view->Table();
    const report::ChartFeed& feed = table.chart();
    const trend::TrendState& s = Chart().State();
    ASSERT_EQ(s.sampleCount, 4);
    EXPECT_TRUE(s.refreshEnabled);
    // Four rows: x range 0..6, span 10, tick step 2.
    EXPECT_FLOAT_EQ(s.xMax, 6.0f);
    EXPECT_EQ(s.span, 10);
    EXPECT_FLOAT_EQ(s.xTickStep, 2.0f);
    for (size_t c = 0; c < 8; ++c) {
        SCOPED_TRACE(c);
        const auto values = table.ChannelValues(c);
        ASSERT_EQ(values.size(), 4u);
        for (int j = 0; j < 4; ++j) {
            EXPECT_FLOAT_EQ(s.Value(static_cast<int>(c), j), values[static_cast<size_t>(j)]);
        }
        EXPECT_FLOAT_EQ(s.channels[c].yMin, feed.scales[c].min);
        EXPECT_FLOAT_EQ(s.channels[c].yMax, feed.scales[c].max);
    }
    for (int j = 0; j < 4; ++j) {
        EXPECT_EQ(s.xArray[static_cast<size_t>(j)], table.Times()[static_cast<size_t>(j)]);
    }
    EXPECT_EQ(s.channels[0].unit, QString::fromUtf8("\u2103"));
    EXPECT_EQ(s.channels[3].unit, QString::fromStdString(feed.units[3]));
    // Kind 8: dual axis with CO2 on the right, and the table's alarm lines drawn.
    EXPECT_TRUE(s.dualAxis);
    EXPECT_EQ(s.axisChannel, (std::array<int, 2>{0, 6}));
    ASSERT_FALSE(feed.alarmLines.empty());
    for (const report::AlarmLines& a : feed.alarmLines) {
        const trend::Channel& ch = s.channels[static_cast<size_t>(a.channel)];
        EXPECT_FLOAT_EQ(ch.alarmValue[1], a.high);
        EXPECT_EQ(ch.alarmEnabled[0], a.lowEnabled);
        EXPECT_EQ(ch.alarmEnabled[1], a.highEnabled);
    }
    // The y grid has ten divisions while the list is shown.
    EXPECT_FLOAT_EQ(s.channels[1].yTickStep, (feed.scales[1].max - feed.scales[1].min) / 10.0f);
    // Switches at their first states: dew point hidden, the others of kind 8 shown.
    EXPECT_TRUE(s.channels[0].visible);
    EXPECT_FALSE(s.channels[2].visible);
    EXPECT_TRUE(s.channels[6].visible);
}

TEST_F(RecordViewTest, YZoomScalesTheFirstThreeChannelsAndRestoreReturns) {
    Load(Kind8Recording(FourKind8Rows()));
    const report::ChartScales stored = view->Table().storedScales();
    QComboBox* y = Ctl<QComboBox>(kYZoom);
    y->setCurrentIndex(3);
    emit y->activated(3); // "Zoom In 2X"
    const trend::TrendState& s = Chart().State();
    for (size_t c = 0; c < 3; ++c) {
        EXPECT_FLOAT_EQ(s.channels[c].yMax, stored[c].max / 2.0f) << c;
        EXPECT_FLOAT_EQ(s.channels[c].yMin, stored[c].min) << c;
    }
    EXPECT_FLOAT_EQ(s.channels[3].yMax, stored[3].max);
    y->setCurrentIndex(0);
    emit y->activated(0);
    for (size_t c = 0; c < 3; ++c) {
        EXPECT_FLOAT_EQ(s.channels[c].yMax, stored[c].max) << c;
    }
}

TEST_F(RecordViewTest, XZoomChangesTheSpanAndAFillRestoresBothLists) {
    Load(Kind8Recording(FourKind8Rows()));
    QComboBox* x = Ctl<QComboBox>(kXZoom);
    x->setCurrentIndex(0);
    emit x->activated(0); // "Zoom Out 10X": span base 10 x 10
    EXPECT_EQ(Chart().State().span, 100);
    EXPECT_FLOAT_EQ(Chart().State().xTickStep, 17.0f);
    Ctl<QComboBox>(kYZoom)->setCurrentIndex(4);

    Ctl<QPushButton>(kBrowse)->click(); // "All" again
    EXPECT_EQ(x->currentText(), "Restore(1x)");
    EXPECT_EQ(Ctl<QComboBox>(kYZoom)->currentText(), "Restore(1x)");
    EXPECT_EQ(Chart().State().span, 10);
}

TEST_F(RecordViewTest, NodeTagMarksEverySample) {
    Load(Kind8Recording(FourKind8Rows()));
    Ctl<QCheckBox>(kNodeTag)->click();
    EXPECT_EQ(Chart().State().markerRadius, 3);
    Ctl<QCheckBox>(kNodeTag)->click();
    EXPECT_EQ(Chart().State().markerRadius, 0);
}

TEST_F(RecordViewTest, DoubleClicksLinkListRowsAndChartSamples) {
    Load(Kind8Recording(FourKind8Rows()));
    QTableView* list = view->RecordList();
    emit list->doubleClicked(list->model()->index(2, 3));
    EXPECT_EQ(Chart().State().selectedSample, 2);

    // A double-click on the chart beside the list (one band, no channel under the mouse)
    // selects the sample's row.
    const trend::TrendState& s = Chart().State();
    ASSERT_FALSE(s.stacked);
    const QPoint at(s.Column(1) + 1, s.plotRect.top + 10);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, at, Chart().mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Chart(), &dbl);
    EXPECT_EQ(list->currentIndex().row(), 1);
    EXPECT_EQ(list->selectionModel()->selectedRows().size(), 1);
    EXPECT_TRUE(list->selectionModel()->isRowSelected(1, QModelIndex()));
}

// A day of plausible office data, as the sample recording holds it, drawn into the chart; the
// view's picture is left in the test output for a person to look at.
TEST_F(RecordViewTest, ADayOfPlausibleDataIsDrawnInBothArrangements) {
    auto raw = MakeRecordBuffer();
    constexpr uint16_t kCount = 1440;
    raw->setParams(sim::PlausibleKind8Params(kCount, kStart, 60));
    const auto samples = sim::PlausibleKind8Samples(kCount, 20261215);
    std::copy(samples.begin(), samples.end(), raw->bytes.begin() + kRecordHeaderSize);
    raw->length = kRecordHeaderSize + samples.size();
    RecordSet set;
    DecodeRecording(*raw, set, 8);
    Load(std::move(set));
    ASSERT_EQ(Chart().State().sampleCount, kCount);
    // The list shows its last data row.
    QTableView* list = view->RecordList();
    EXPECT_TRUE(
        list->viewport()->rect().intersects(list->visualRect(list->model()->index(kCount - 1, 0))));

    const QString dir = QStringLiteral(VELMORA_TEST_OUTPUT_DIR "/record");
    QDir().mkpath(dir);
    for (int arrangement : {kVertical, kHorizontal}) {
        Ctl<QRadioButton>(arrangement)->click();
        QApplication::processEvents();
        view->grab().save(dir + QStringLiteral("/plausible_%1.png").arg(arrangement), "PNG");
        // The temperature curve (0x000080) runs through the plot.
        const QImage& image = Chart().Image();
        const trend::Rect plot = Chart().State().plotRect;
        int curve = 0;
        for (int y = plot.top; y < plot.bottom; ++y) {
            for (int x = plot.left; x < plot.right; ++x) {
                curve += image.pixel(x, y) == qRgb(0x80, 0x00, 0x00) ? 1 : 0;
            }
        }
        EXPECT_GT(curve, plot.Width() / 2) << arrangement;
    }
}

} // namespace
} // namespace velmora::testing

namespace velmora::testing {
namespace {

TEST_F(RecordViewTest, ALoadOfAnotherKindNeverLeavesTheChartWithoutAChannel) {
    std::vector<SampleRow> rows(20);
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i].slot[kSlotTemperature] = 20.0f + static_cast<float>(i);
        rows[i].slot[kSlotNoise] = 40.0f;
    }
    Load(MakeRecording(5, rows));
    auto* first = Ctl<QCheckBox>(record_ctl::kFirstSwitch);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->isChecked());
    first->click();
    ASSERT_FALSE(first->isChecked()); // Temp off; kind 5 still shows others

    Load(NoiseRecording(30));
    EXPECT_TRUE(first->isChecked());
    EXPECT_TRUE(first->isVisible());
    const auto noise = static_cast<size_t>(report::ChannelListOf(6)[0]);
    EXPECT_TRUE(Chart().State().channels[noise].visible);
}

TEST_F(RecordViewTest, TheZoomListsFollowTheMouseAndTheirChoicesStartFromTheStoredRanges) {
    Load(NoiseRecording(400));
    trend::CTrendWave& chart = Chart();
    QComboBox* x = Ctl<QComboBox>(record_ctl::kXZoom);
    QComboBox* y = Ctl<QComboBox>(record_ctl::kYZoom);
    const int span = chart.State().span;
    const trend::Rect plot = chart.State().plotRect;
    const auto wheel = [&](int notches, Qt::KeyboardModifiers modifiers) {
        const QPointF at((plot.left + plot.right) / 2, (plot.top + plot.bottom) / 2);
        QWheelEvent event(at, chart.mapToGlobal(at), QPoint(), QPoint(0, 120 * notches),
                          Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&chart, &event);
    };
    for (int i = 0; i < 3; ++i)
        wheel(1, Qt::NoModifier); // 1.95 x in
    EXPECT_LT(chart.State().span, span);
    EXPECT_EQ(x->currentText(), "Zoom In 2X");
    const auto noise = static_cast<size_t>(report::ChannelListOf(6)[0]);
    const trend::Channel& ch = chart.State().channels[noise];
    const float min = ch.yMin;
    const float max = ch.yMax;
    for (int i = 0; i < 3; ++i)
        wheel(1, Qt::ShiftModifier);
    EXPECT_LT(ch.yMax - ch.yMin, max - min);
    // "Restore(1x)" from the list gives every channel its stored range back.
    y->setCurrentIndex(0);
    emit y->activated(0);
    EXPECT_FLOAT_EQ(ch.yMin, min);
    EXPECT_FLOAT_EQ(ch.yMax, max);
}

// In the Horizontal arrangement of a small window the readout boxes stay inside the chart:
// the chart asks for room for them, and the view scrolls.
TEST_F(RecordViewTest, TheReadoutBoxesStayInsideTheChartOfASmallWindow) {
    Load(Kind8Recording(FourKind8Rows()));
    Ctl<QRadioButton>(record_ctl::kHorizontal)->click();
    view->resize(780, 470);
    QApplication::processEvents();
    const trend::TrendState& s = Chart().State();
    EXPECT_GE(Chart().width(), Chart().minimumSizeHint().width());
    EXPECT_GE(s.xNameBox.left, 1);
    for (size_t c = 0; c < 8; ++c) {
        if (!s.channels[c].visible)
            continue;
        SCOPED_TRACE(c);
        EXPECT_GE(s.channels[c].legendNameBox.left, 1);
        EXPECT_LE(s.channels[c].legendValueBox.right, Chart().width() - 1);
    }
}

} // namespace
} // namespace velmora::testing
