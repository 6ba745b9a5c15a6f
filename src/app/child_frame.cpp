#include "child_frame.h"

#include <QCloseEvent>

namespace velmora::app {

CChildFrame::CChildFrame(bool holdsMeterView, std::function<void()> refuseClose,
                         std::function<void(CChildFrame*)> hideTab)
    : holdsMeterView_(holdsMeterView), refuseClose_(std::move(refuseClose)),
      hideTab_(std::move(hideTab)) {}

void CChildFrame::closeEvent(QCloseEvent* event) {
    event->ignore(); // the window and its view live until the frame goes
    if (holdsMeterView_) {
        if (refuseClose_)
            refuseClose_();
        return;
    }
    if (hideTab_)
        hideTab_(this);
}

} // namespace velmora::app
