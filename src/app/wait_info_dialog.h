#pragma once
// CDlgWaitInfo: the borderless progress window over the main frame. The download drives it
// without returning to the event loop, so every step repaints it directly; its own timer hides
// it (and gives the frame back) at the first tick after the operation has finished.
#include "wait_info_layout.h"

#include "link/operator_ports.h"

#include <QString>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>

class QPainter;
class QProgressBar;

namespace velmora::app {

constexpr int kWaitTimerFirstMs = 1000;
constexpr int kWaitTimerFinishMs = 300;
constexpr int kWaitBarMaximum = 65535;

class CDlgWaitInfo final : public QWidget, public ProgressPort {
    Q_OBJECT
public:
    // `enableOwner` enables or disables the owner's input while the window is busy.
    CDlgWaitInfo(QWidget* owner, std::function<void(bool)> enableOwner);
    ~CDlgWaitInfo() override;

    // ProgressPort
    void CenterOverFrame() override;
    void SetLineCount(int count) override;
    void SetLine(int index, std::string_view text) override;
    void BeginWait(int range) override;
    void Show() override;
    void SetPosition(int position) override;
    void MarkFinished() override;

    // Draws the picture of a client rectangle whose lower `barHeight` pixels belong to the bar.
    void PaintWaitInfo(QPainter& painter, const QRect& client, int barHeight) const;
    // Paints the window now, without waiting for the event loop.
    void PaintNow();
    // The window's timer tick.
    void OnTimer();

    int position() const { return position_; }
    int rangeMax() const { return rangeMax_; }
    bool finished() const { return finished_; }
    int timerInterval() const { return timer_.isActive() ? timer_.interval() : -1; }
    QProgressBar* bar() const { return bar_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void TakeCapture();
    void ReleaseCapture();
    void SetWaitCursor(bool on);

    QWidget* owner_;
    std::function<void(bool)> enableOwner_;
    QProgressBar* bar_;
    QTimer timer_;
    QFont textFont_;
    int lineCount_ = 0;
    std::array<QString, kWaitLineCapacity> text_;
    int position_ = 0;
    int rangeMax_ = 0;
    bool finished_ = false;
    bool waitCursor_ = false;
};

} // namespace velmora::app
