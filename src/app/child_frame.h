#pragma once
// CChildFrame: the tab of one view. The Meter view's tab cannot be closed; closing the Record
// view's tab only hides it, so the view comes back as it was.
#include <QMdiSubWindow>

#include <functional>

namespace velmora::app {

class CChildFrame final : public QMdiSubWindow {
    Q_OBJECT
public:
    // `refuseClose` shows the refusal for the Meter view; `hideTab` hides the Record view's tab.
    CChildFrame(bool holdsMeterView, std::function<void()> refuseClose,
                std::function<void(CChildFrame*)> hideTab);
    bool holdsMeterView() const { return holdsMeterView_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool holdsMeterView_;
    std::function<void()> refuseClose_;
    std::function<void(CChildFrame*)> hideTab_;
};

} // namespace velmora::app
