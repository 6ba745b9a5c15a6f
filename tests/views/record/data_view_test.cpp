// The Record view's form, list, panes, switches, menu and instance rule.
#include "legend_panel.h"
#include "range_spin_box.h"
#include "record_view_fixture.h"

#include <QKeyEvent>

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>

namespace velmora::testing {
namespace {

using namespace record_ctl;

std::vector<Kind8Row> ThreeKind8Rows() {
    return {{21.5f, 40.0f, 1013.0f, 600.0f},
            {24.0f, 45.0f, 1010.0f, 800.0f},
            {22.0f, 38.0f, 1012.0f, 700.0f}};
}

TEST_F(RecordViewTest, RangeRadiosEnableOnlyTheirOwnControls) {
    struct Case {
        int radio;
        bool days, months, pickers;
    };
    const Case cases[] = {{kAll, false, false, false},
                          {kDays, true, false, false},
                          {kMonths, false, true, false},
                          {kFromTo, false, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radio);
        Ctl<QRadioButton>(c.radio)->click();
        EXPECT_EQ(Ctl<QSpinBox>(kDaysEdit)->isEnabled(), c.days);
        EXPECT_EQ(Ctl<QSpinBox>(kMonthsEdit)->isEnabled(), c.months);
        EXPECT_EQ(Ctl<QDateEdit>(kFromPicker)->isEnabled(), c.pickers);
        EXPECT_EQ(Ctl<QDateEdit>(kToPicker)->isEnabled(), c.pickers);
    }
    // The arrangement radios are a group of their own: choosing one leaves the range radio.
    Ctl<QRadioButton>(kHorizontal)->click();
    EXPECT_TRUE(Ctl<QRadioButton>(kFromTo)->isChecked());
}

TEST_F(RecordViewTest, UpDownArrowsStayInsideTheirRanges) {
    struct Case {
        int edit;
        int low, high;
    };
    for (const Case& c : {Case{kDaysEdit, 1, 300}, Case{kMonthsEdit, 1, 30}}) {
        QSpinBox* box = Ctl<QSpinBox>(c.edit);
        box->setValue(c.high);
        box->stepUp();
        EXPECT_EQ(box->value(), c.high);
        box->setValue(c.low);
        box->stepDown();
        EXPECT_EQ(box->value(), c.low);
        box->stepUp();
        EXPECT_EQ(box->value(), c.low + 1);
    }
}

// A number typed outside the range is refused visibly: the box says its range.
TEST_F(RecordViewTest, ANumberTypedOutsideItsRangeIsRefusedVisibly) {
    struct Case {
        int edit;
        const char* typed;
        int value;    // what the box holds afterwards
        int refusals; // how often it said its range
    };
    const Case cases[] = {
        {kDaysEdit, "250", 250, 0}, {kDaysEdit, "400", 40, 1},  {kDaysEdit, "0", 7, 1},
        {kMonthsEdit, "31", 3, 1},  {kMonthsEdit, "12", 12, 0},
    };
    Ctl<QRadioButton>(kDays)->click();
    Ctl<QRadioButton>(kMonths)->click();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        auto* box = Ctl<record::RangeSpinBox>(c.edit);
        ASSERT_NE(box, nullptr);
        box->setEnabled(true);
        box->setValue(7);
        int refusals = 0;
        const auto counted =
            QObject::connect(box, &record::RangeSpinBox::outOfRange, [&] { ++refusals; });
        box->setFocus();
        box->selectAll();
        for (const char ch : std::string(c.typed)) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_0 + (ch - '0'), Qt::NoModifier,
                            QString(QLatin1Char(ch)));
            QApplication::sendEvent(box, &press);
        }
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(box, &enter);
        EXPECT_EQ(box->value(), c.value);
        EXPECT_EQ(refusals, c.refusals);
        EXPECT_EQ(box->toolTip(), box->RangeText());
        QObject::disconnect(counted);
    }
}

TEST_F(RecordViewTest, BeforeARecordingNothingCanBeBrowsedOrZoomed) {
    EXPECT_FALSE(Ctl<QPushButton>(kBrowse)->isEnabled());
    EXPECT_FALSE(Ctl<QComboBox>(kXZoom)->isEnabled());
    EXPECT_FALSE(Ctl<QComboBox>(kYZoom)->isEnabled());
    EXPECT_FALSE(Ctl<QCheckBox>(kNodeTag)->isEnabled());
    for (int k = 0; k < 8; ++k) {
        EXPECT_FALSE(view->Control(kFirstSwitch + k)->isVisible()) << k;
    }
    EXPECT_TRUE(Ctl<QRadioButton>(kAll)->isChecked());
    EXPECT_TRUE(Ctl<QRadioButton>(kVertical)->isChecked());
    // The pickers cover the last day.
    EXPECT_EQ(Ctl<QDateEdit>(kFromPicker)->date().daysTo(Ctl<QDateEdit>(kToPicker)->date()), 1);
    EXPECT_EQ(Ctl<QComboBox>(kXZoom)->currentText(), "Restore(1x)");
    EXPECT_EQ(Ctl<QComboBox>(kXZoom)->count(), 7);
    EXPECT_EQ(Ctl<QComboBox>(kYZoom)->itemText(6), "Zoom In 16X");
}

TEST_F(RecordViewTest, LoadingShowsRowsSummaryParametersAndSwitches) {
    int summaries = 0;
    QObject::connect(view.get(), &CDataView::summaryChanged, [&] { ++summaries; });
    Load(Kind8Recording(ThreeKind8Rows()));
    EXPECT_EQ(summaries, 1);

    QAbstractItemModel* model = view->RecordList()->model();
    ASSERT_EQ(model->rowCount(), 3 + 3);
    ASSERT_EQ(model->columnCount(), 8);
    EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), QString::fromUtf8("TEMP(\u2103)"));
    EXPECT_EQ(model->headerData(9 - 2, Qt::Horizontal).toString(), "Altitude(m)");
    EXPECT_EQ(model->index(0, 0).data().toString(), "1");
    EXPECT_EQ(model->index(1, 2).data().toString(), "24.0");
    EXPECT_EQ(model->index(3, 1).data().toString(), "Max");
    EXPECT_EQ(model->index(3, 2).data().toString(), "24");
    EXPECT_EQ(model->index(4, 2).data().toString(), "21.5");
    EXPECT_EQ(view->RecordList()->columnWidth(1), 145);

    EXPECT_EQ(view->SummaryText(), QString::fromStdString(view->Table().SummaryText()));
    EXPECT_TRUE(view->SummaryText().contains("Total Records:3 Browse:All Records:3"));
    EXPECT_EQ(view->windowTitle(), view->SummaryText());

    // Kind 8 shows 15 parameter rows, name and value, under the Record view's narrower headers.
    QTableWidget* params = view->ParamList();
    ASSERT_EQ(params->rowCount(), 15);
    EXPECT_EQ(params->item(0, 0)->text(), "Address");
    EXPECT_EQ(params->item(11, 0)->text(), "Test Records");
    EXPECT_EQ(params->item(11, 1)->text(), "3");
    EXPECT_EQ(params->item(14, 0)->text(), "Is CO2 Alarm");
    EXPECT_EQ(params->horizontalHeaderItem(0)->text(), "Record Parameters");
    EXPECT_EQ(params->horizontalHeaderItem(1)->text(), "Content");
    EXPECT_EQ(params->columnWidth(0), 125);
    EXPECT_EQ(params->columnWidth(1), 150);

    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(view->Control(kFirstSwitch + k)->isVisible(), k < 6) << k;
    }
    EXPECT_TRUE(Ctl<QPushButton>(kBrowse)->isEnabled());
    EXPECT_TRUE(Ctl<QCheckBox>(kNodeTag)->isEnabled());
}

TEST_F(RecordViewTest, ARecordingWithoutRecordsLeavesListAndChartEmpty) {
    Load(Kind8Recording(ThreeKind8Rows()));
    Load(MakeRecording(8, {}));
    EXPECT_EQ(view->RecordList()->model()->rowCount(), 0);
    EXPECT_EQ(Chart().State().sampleCount, 0);
    EXPECT_FALSE(Ctl<QPushButton>(kBrowse)->isEnabled());
    EXPECT_FALSE(Ctl<QComboBox>(kXZoom)->isEnabled());
    EXPECT_TRUE(view->SummaryText().contains("Total Records:0 Browse:All Records:0"));
}

TEST_F(RecordViewTest, ALongRecordingIsListedWithoutAWidgetPerCell) {
    Load(NoiseRecording(32512));
    QTableView* list = view->RecordList();
    EXPECT_EQ(list->model()->rowCount(), 32512 + 3);
    EXPECT_EQ(list->model()->columnCount(), 3);
    EXPECT_EQ(Chart().State().sampleCount, 32512);
    // The list is scrolled to the last data row.
    const QRect last = list->visualRect(list->model()->index(32511, 0));
    EXPECT_TRUE(list->viewport()->rect().intersects(last));
    EXPECT_TRUE(list->viewport()->findChildren<QWidget*>().isEmpty());
}

TEST_F(RecordViewTest, BrowseAppliesTheDaysRangeAndShowsItInThePickers) {
    Load(Kind8Recording(ThreeKind8Rows()));
    // "Now" one day after the rows: a day back covers them, nothing before does.
    view->SetClock([] { return int64_t{kStart} + 86400; });
    Ctl<QRadioButton>(kDays)->click();
    Ctl<QSpinBox>(kDaysEdit)->setValue(1);
    int summaries = 0;
    QObject::connect(view.get(), &CDataView::summaryChanged, [&] { ++summaries; });
    Ctl<QPushButton>(kBrowse)->click();
    EXPECT_EQ(summaries, 1);
    EXPECT_EQ(view->Table().range(), (report::RecordRange{kStart, int64_t{kStart} + 86400}));
    EXPECT_TRUE(view->SummaryText().contains("forward 1 days"))
        << view->SummaryText().toStdString();
    EXPECT_EQ(Ctl<QDateEdit>(kFromPicker)->dateTime().toSecsSinceEpoch(), kStart);

    // A range that holds no record: no rows, no summary rows, nothing to zoom.
    view->SetClock([] { return int64_t{kStart} - 86400 * 3; });
    Ctl<QPushButton>(kBrowse)->click();
    EXPECT_EQ(view->RecordList()->model()->rowCount(), 0);
    EXPECT_FALSE(Ctl<QComboBox>(kXZoom)->isEnabled());
    EXPECT_FALSE(Ctl<QCheckBox>(kNodeTag)->isEnabled());
    EXPECT_TRUE(Ctl<QPushButton>(kBrowse)->isEnabled());
    EXPECT_EQ(Chart().State().sampleCount, 0);
    EXPECT_TRUE(view->SummaryText().endsWith("Records:0"));

    // A new load returns to the whole recording.
    Load(Kind8Recording(ThreeKind8Rows()));
    EXPECT_TRUE(Ctl<QRadioButton>(kAll)->isChecked());
    EXPECT_EQ(view->RecordList()->model()->rowCount(), 6);
}

TEST_F(RecordViewTest, ArrangementAndPaneChecksPlaceThePanes) {
    const QRect placeholder = view->Control(kPlaceholder)->geometry();
    std::vector<int> positions;
    QObject::connect(view.get(), &CDataView::trendPosChanged,
                     [&](int p) { positions.push_back(p); });
    Ctl<QRadioButton>(kHorizontal)->click();
    EXPECT_EQ(positions, std::vector<int>{0});
    EXPECT_EQ(view->TrendPos(), 0);
    EXPECT_EQ(view->Chart()->geometry().left(), placeholder.right() + 1);
    EXPECT_EQ(view->RecordList()->geometry().width(), placeholder.width());

    Ctl<QRadioButton>(kVertical)->click();
    EXPECT_EQ(view->TrendPos(), 1);
    EXPECT_EQ(view->Chart()->geometry().top(), placeholder.bottom() + 1);
    EXPECT_EQ(view->Chart()->geometry().right(), view->width() - 1);

    Ctl<QCheckBox>(kList)->click(); // only the trend: it takes the whole height, stacked
    EXPECT_FALSE(view->RecordList()->isVisible());
    EXPECT_FALSE(view->ParamList()->isVisible());
    EXPECT_EQ(view->Chart()->geometry().top(), 0);
    EXPECT_TRUE(Chart().State().stacked);

    Ctl<QCheckBox>(kTrend)->click(); // neither: nothing moves
    EXPECT_TRUE(view->Chart()->isVisible());
    Ctl<QCheckBox>(kList)->click(); // only the list
    EXPECT_FALSE(view->Chart()->isVisible());
    EXPECT_EQ(view->RecordList()->geometry().bottom(), view->height() - 1);
    EXPECT_FALSE(Chart().State().stacked);
}

// Hosted in its scroll area, the view fills any larger area and scrolls below its smallest
// size: the form's controls, a record list of five rows and a usable chart. It is never
// squeezed below that, so in a small window neither the list nor the chart shrinks to nothing.
TEST(RecordViewHosting, ScrollsBelowItsSmallestSizeInsteadOfSqueezingThePanes) {
    FrameState frame;
    InstrumentState instrument;
    auto* view = new CDataView(frame, instrument);
    std::unique_ptr<QScrollArea> area(HostInScrollArea(view));
    area->show();
    QApplication::processEvents();
    const QSize smallest = view->minimumSize();
    const QSize chartMin = view->Chart()->minimumSizeHint();
    // An 800 x 600 window leaves the view about 780 x 470.
    const QSize areas[] = {{1200, 900}, {780, 470}, {250, 400}, {700, 80}};
    for (const bool horizontal : {false, true}) {
        qobject_cast<QRadioButton*>(view->Control(horizontal ? kHorizontal : kVertical))->click();
        for (const QSize& size : areas) {
            SCOPED_TRACE(::testing::Message() << horizontal << " " << size.width());
            area->resize(size);
            QApplication::processEvents();
            const QSize viewport = area->viewport()->size();
            EXPECT_EQ(view->size(), viewport.expandedTo(view->minimumSize()));
            EXPECT_EQ(area->verticalScrollBar()->isVisible(),
                      viewport.height() < view->minimumHeight());
            EXPECT_EQ(area->horizontalScrollBar()->isVisible(),
                      viewport.width() < view->minimumWidth());
            EXPECT_GE(view->Chart()->height(), chartMin.height());
            EXPECT_GE(view->Chart()->width(), chartMin.width());
            EXPECT_GE(view->RecordList()->height(),
                      view->RecordList()->horizontalHeader()->height() +
                          5 * view->RecordList()->verticalHeader()->defaultSectionSize());
            // The form's controls stay inside the view.
            EXPECT_LE(view->Legend()->geometry().bottom(), view->height());
        }
    }
    EXPECT_GE(smallest.height(), chartMin.height());
    // At the last size the chart stands beside the lists up to the view's right edge.
    EXPECT_EQ(view->Chart()->geometry().right(), view->width() - 1);
}

// The arrangement setting is read at first display.
TEST(RecordViewSetting, TheStoredArrangementIsShownAtFirstDisplay) {
    FrameState frame;
    InstrumentState instrument;
    CDataView view(frame, instrument);
    view.SetTrendPos(0);
    view.resize(1000, 700);
    view.show();
    EXPECT_TRUE(qobject_cast<QRadioButton*>(view.Control(kHorizontal))->isChecked());
    EXPECT_EQ(view.Chart()->geometry().left(), view.Control(kPlaceholder)->geometry().right() + 1);
}

TEST_F(RecordViewTest, AnotherKindRearrangesThePanesAndTheSameKindDoesNot) {
    Load(Kind8Recording(ThreeKind8Rows()));
    const QRect placed = view->Chart()->geometry();
    const int kind8Height = view->Legend()->height();
    view->Chart()->setGeometry(placed.adjusted(0, 30, 0, 0));

    Load(Kind8Recording(ThreeKind8Rows()));
    EXPECT_EQ(view->Chart()->geometry(), placed.adjusted(0, 30, 0, 0));

    Load(NoiseRecording(4));
    EXPECT_EQ(view->Chart()->geometry(), placed);
    // The legend shrinks from eleven rows to three.
    const int rowHeight = (kind8Height - 4) / 11;
    EXPECT_EQ(view->Legend()->height(), 3 * rowHeight + 4);
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(view->Control(kFirstSwitch + k)->isVisible(), k < 1) << k;
    }
}

TEST_F(RecordViewTest, TheLastTickedSwitchCannotBeUnticked) {
    Load(MakeRecording(4, std::vector<SampleRow>(5))); // four channels: 0, 1, 2, 3
    // Switch 2 starts unticked; untick 0 and 1, then try 3, the last one.
    for (int k : {0, 1, 3}) {
        Ctl<QCheckBox>(kFirstSwitch + k)->click();
    }
    EXPECT_FALSE(Ctl<QCheckBox>(kFirstSwitch + 0)->isChecked());
    EXPECT_FALSE(Ctl<QCheckBox>(kFirstSwitch + 1)->isChecked());
    EXPECT_TRUE(Ctl<QCheckBox>(kFirstSwitch + 3)->isChecked());
    EXPECT_TRUE(view->Switches().ticked[3]);
    EXPECT_FALSE(Chart().State().channels[0].visible);
    EXPECT_FALSE(Chart().State().channels[1].visible);
    EXPECT_TRUE(Chart().State().channels[3].visible);

    // Ticking another frees the last one again.
    Ctl<QCheckBox>(kFirstSwitch + 2)->click();
    Ctl<QCheckBox>(kFirstSwitch + 3)->click();
    EXPECT_FALSE(Ctl<QCheckBox>(kFirstSwitch + 3)->isChecked());
    EXPECT_TRUE(Chart().State().channels[2].visible);
    EXPECT_FALSE(Chart().State().channels[3].visible);
}

TEST_F(RecordViewTest, LegendRowsLineUpWithTheSwitches) {
    Load(MakeRecording(4, std::vector<SampleRow>(5)));
    record::LegendPanel* legend = view->Legend();
    QImage image(legend->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        legend->PaintLegend(p);
    }
    // Kind 4: four channel rows, then four alarm rows, in alternating fills.
    const int x = image.width() - 5;
    for (int row = 0; row < 8; ++row) {
        const QRect sw = view->Control(kFirstSwitch)->geometry();
        const int y = sw.top() - legend->geometry().top() + row * sw.height() + 2;
        const QRgb expected = row % 2 == 0 ? qRgb(0xDC, 0xDC, 0xDC) : qRgb(0xC8, 0xC8, 0xC8);
        EXPECT_EQ(image.pixel(x, y), expected) << row;
        if (row < 4) {
            const QRect box = view->Control(kFirstSwitch + row)->geometry();
            EXPECT_EQ(box.top() - legend->geometry().top(), y - 2) << row;
        }
    }
}

TEST_F(RecordViewTest, ToRowMenuJumpsToTheFirstExtremeRow) {
    Load(Kind8Recording({{20.0f, 40.0f, 1013.0f, 500.0f},
                         {25.0f, 35.0f, 1013.0f, 900.0f},
                         {25.0f, 50.0f, 1013.0f, 400.0f},
                         {19.0f, 50.0f, 1013.0f, 900.0f}}));
    std::unique_ptr<QMenu> menu(view->CreateToRowMenu(nullptr));
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_EQ(menu->actions()[0]->text(), "To Max");
    EXPECT_TRUE(menu->actions()[1]->isSeparator());
    QMenu* toMin = menu->actions()[2]->menu();
    ASSERT_NE(toMin, nullptr);
    ASSERT_EQ(toMin->actions().size(), 5);
    EXPECT_EQ(toMin->actions()[4]->text(), "CO2");

    // The menu's items run the command: "To Min" "Temperature".
    toMin->actions()[0]->trigger();
    EXPECT_EQ(view->RecordList()->currentIndex().row(), 3);

    struct Case {
        int command;
        int row;
    };
    // Ties go to the earlier row; "CO2" is the fifth value column of kind 8.
    for (const Case& c : {Case{1501, 1}, Case{1511, 3}, Case{1502, 2}, Case{1512, 1}, Case{1505, 1},
                          Case{1515, 2}}) {
        SCOPED_TRACE(c.command);
        view->RecordList()->setCurrentIndex(view->RecordList()->model()->index(5, 0));
        view->ToRow(c.command);
        EXPECT_EQ(view->RecordList()->currentIndex().row(), c.row);
        EXPECT_EQ(view->RecordList()->selectionModel()->selectedRows().size(), 1);
        EXPECT_EQ(Chart().State().selectedSample, c.row);
        EXPECT_EQ(view->focusWidget(), view->RecordList());
    }
}

TEST_F(RecordViewTest, ToMaxWithTheListHiddenFocusesTheChart) {
    Load(Kind8Recording(ThreeKind8Rows()));
    Ctl<QCheckBox>(kList)->click();
    view->ToRow(1501);
    EXPECT_EQ(Chart().State().selectedSample, 1);
    EXPECT_EQ(view->RecordList()->currentIndex().row(), 1);
    EXPECT_EQ(view->focusWidget(), view->Chart());
}

TEST_F(RecordViewTest, ToRowForAColumnTheKindLacksDoesNothing) {
    Load(NoiseRecording(6)); // one value column
    view->ToRow(1511);
    const int row = view->RecordList()->currentIndex().row();
    EXPECT_EQ(row, 0);
    view->ToRow(1502);
    view->ToRow(1515);
    view->ToRow(1600);
    EXPECT_EQ(view->RecordList()->currentIndex().row(), row);
}

TEST_F(RecordViewTest, CopyTrendPutsTheChartPictureOnTheClipboard) {
    Load(Kind8Recording(ThreeKind8Rows()));
    QGuiApplication::clipboard()->clear();
    view->CopyTrend();
    const QImage copied = QGuiApplication::clipboard()->image();
    ASSERT_EQ(copied.size(), Chart().size());
    EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32),
              Chart().Image().convertToFormat(QImage::Format_RGB32));

    // Without a loaded recording the command does nothing.
    QGuiApplication::clipboard()->clear();
    frame.recordLoaded = false;
    view->CopyTrend();
    EXPECT_TRUE(QGuiApplication::clipboard()->image().isNull());
}

TEST_F(RecordViewTest, ASecondRecordViewWarnsAndRefusesItself) {
    auto second = std::make_unique<CDataView>(frame, instrument);
    QPointer<CDataView> guard(second.get());
    second->show();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0],
              QString::fromUtf8("\u5df2\u6709\u4e00\u4e2aRecord\u7a97,\u4e0d\u80fd\u518d\u5efa!"));
    EXPECT_FALSE(second->RecordViewExists());
    EXPECT_TRUE(view->RecordViewExists());
    EXPECT_EQ(CDataView::Instance(), view.get());
    // The refused view closes itself.
    second.release();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

} // namespace
} // namespace velmora::testing
