#include "wait_info_dialog.h"

#include "widgets/dialog_units.h"
#include "widgets/qt_convert.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace velmora::app {

namespace {

QColor ToQColor(Rgb c) {
    return QColor(c.r, c.g, c.b);
}

// The window's geometry in dialog units of its form font.
constexpr int kWidthDu = 172;
constexpr int kHeightDu = 50;
constexpr int kBarTopDu = 37;
constexpr int kBarHeightDu = 13;
constexpr int kBorder = 1;
// How long Show waits for the window system to show the window.
constexpr int64_t kExposeWaitMs = 500;
constexpr int kExposeWaitStepMs = 20;

} // namespace

CDlgWaitInfo::CDlgWaitInfo(QWidget* owner, std::function<void(bool)> enableOwner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint), owner_(owner),
      enableOwner_(std::move(enableOwner)), bar_(new QProgressBar(this)) {
    setAttribute(Qt::WA_OpaquePaintEvent); // the picture covers the area; no erase
    setFont(FormFont("Microsoft Sans Serif", 9));
    const DialogUnits du(font());
    const QSize client = du.Size(kWidthDu, kHeightDu);
    setFixedSize(client + QSize(2 * kBorder, 2 * kBorder));
    QRect barRect = du.Rect(0, kBarTopDu, kWidthDu, kBarHeightDu);
    barRect.setBottom(client.height() - 1);
    bar_->setGeometry(barRect.translated(kBorder, kBorder));
    bar_->setTextVisible(false);
    QPalette palette = bar_->palette();
    palette.setColor(QPalette::Highlight, ToQColor(kWaitBarColour));
    bar_->setPalette(palette);
    bar_->setRange(0, 1);
    bar_->setValue(0);

    textFont_ = QFont(QString::fromUtf8("宋体"));
    textFont_.setPixelSize(16);
    textFont_.setWeight(QFont::Normal);
    textFont_.setStyleHint(QFont::SansSerif);
    textFont_.setFixedPitch(false);
    textFont_.setStyleStrategy(QFont::NoAntialias); // solid strokes in the line colours

    connect(&timer_, &QTimer::timeout, this, &CDlgWaitInfo::OnTimer);
    hide();
}

CDlgWaitInfo::~CDlgWaitInfo() {
    SetWaitCursor(false);
}

void CDlgWaitInfo::CenterOverFrame() {
    const QRect around =
        owner_ ? owner_->frameGeometry() : (screen() ? screen()->geometry() : QRect());
    QRect mine = frameGeometry();
    mine.moveCenter(around.center());
    move(mine.topLeft());
}

void CDlgWaitInfo::SetLineCount(int count) {
    lineCount_ = std::clamp(count, 0, kWaitLineCapacity);
}

void CDlgWaitInfo::SetLine(int index, std::string_view text) {
    if (index < 0 || index >= kWaitLineCapacity)
        return;
    text_[static_cast<size_t>(index)] = ToQString(text).left(kWaitTextCapacity);
}

void CDlgWaitInfo::BeginWait(int range) {
    if (enableOwner_)
        enableOwner_(false);
    timer_.stop();
    SetWaitCursor(true);
    TakeCapture();
    position_ = 0;
    rangeMax_ = range;
    finished_ = false;
    timer_.start(kWaitTimerFirstMs);
    // A range of 0 shows an empty bar (Qt would animate a busy bar for 0..0).
    bar_->setRange(0, std::clamp(range, 1, kWaitBarMaximum));
    bar_->setValue(0);
}

void CDlgWaitInfo::Show() {
    show();
    raise();
    activateWindow();
    // A new window reaches the screen only once the window system has reported it shown, and
    // the operation that drives this window does not return to the event loop: wait for that
    // report here, briefly, with the operator's input held back.
    QElapsedTimer waited;
    waited.start();
    while (windowHandle() && !windowHandle()->isExposed() && waited.elapsed() < kExposeWaitMs)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, kExposeWaitStepMs);
    TakeCapture();
    PaintNow();
}

void CDlgWaitInfo::SetPosition(int position) {
    position_ = position;
    PaintNow();
    bar_->setValue(std::clamp(position, bar_->minimum(), bar_->maximum()));
    bar_->repaint();
}

void CDlgWaitInfo::MarkFinished() {
    finished_ = true;
}

void CDlgWaitInfo::PaintNow() {
    if (isVisible())
        repaint(); // painted at once: the operation does not return to the event loop
}

void CDlgWaitInfo::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QColor(100, 100, 100));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.translate(kBorder, kBorder);
    PaintWaitInfo(painter, QRect(QPoint(0, 0), size() - QSize(2 * kBorder, 2 * kBorder)),
                  bar_->height());
}

void CDlgWaitInfo::PaintWaitInfo(QPainter& painter, const QRect& client, int barHeight) const {
    if (lineCount_ == 0)
        return;
    QRect area = client;
    area.setBottom(client.bottom() - barHeight + 1);
    const int h = area.height();
    for (int i = 0; i < h; ++i) {
        painter.setPen(ToQColor(WaitGradientRow(i)));
        painter.drawLine(area.left(), area.top() + i, area.right(), area.top() + i);
    }
    painter.setFont(textFont_);
    const WaitLayout layout = LayoutWaitLines(h, lineCount_);
    for (size_t i = 0; i < layout.lines.size(); ++i) {
        const WaitLine& line = layout.lines[i];
        painter.setPen(ToQColor(i == 0 ? kWaitFirstLineColour : kWaitOtherLineColour));
        painter.drawText(QRect(area.left(), area.top() + line.top, area.width(), line.height),
                         Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, text_[i]);
    }
    if (layout.upperRule >= 0) {
        painter.setPen(ToQColor(kWaitUpperRuleColour));
        painter.drawLine(area.left(), area.top() + layout.upperRule, area.right(),
                         area.top() + layout.upperRule);
        painter.setPen(ToQColor(kWaitLowerRuleColour));
        painter.drawLine(area.left(), area.top() + layout.lowerRule, area.right(),
                         area.top() + layout.lowerRule);
    }
}

void CDlgWaitInfo::OnTimer() {
    if (!finished_) {
        TakeCapture();
        if (position_ >= rangeMax_ && rangeMax_ != 0) {
            finished_ = true;
            timer_.start(kWaitTimerFinishMs);
        }
        return;
    }
    ReleaseCapture();
    hide();
    timer_.stop();
    SetWaitCursor(false);
    if (enableOwner_)
        enableOwner_(true);
    if (owner_)
        owner_->setFocus();
    rangeMax_ = 0;
    position_ = 0;
    finished_ = false;
}

void CDlgWaitInfo::TakeCapture() {
    if (isVisible() && QWidget::mouseGrabber() != this)
        grabMouse();
}

void CDlgWaitInfo::ReleaseCapture() {
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
}

void CDlgWaitInfo::SetWaitCursor(bool on) {
    if (on == waitCursor_)
        return;
    waitCursor_ = on;
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

} // namespace velmora::app
