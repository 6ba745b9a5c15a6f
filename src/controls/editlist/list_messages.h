#pragma once
// The messages between the editing list, its editors and its parent. Their numbers count
// from the first user message of the window system, so the owners route them by the same
// identities everywhere; each travels as a posted event whose type is QEvent::User plus the
// number.
#include <QEvent>
#include <cstdint>

namespace velmora::editlist {

inline constexpr int kFirstUserMessage = 0x0400;
// Internal request to the list itself: close any open editor.
inline constexpr int WM_CLOSECELLEDITOR = kFirstUserMessage + 100; // 1124
// Notifications for the parent.
inline constexpr int WM_EDITBOXCLOSED = kFirstUserMessage + 101;  // 1125
inline constexpr int WM_COMBOBOXCLOSED = kFirstUserMessage + 102; // 1126
inline constexpr int WM_CELLEDITED = kFirstUserMessage + 103;     // 1127

// A cell travels as row * 65536 + column: the row in the high 16 bits, the column in the low.
using CellCode = std::uint32_t;

constexpr CellCode PackCell(int row, int column) {
    return (static_cast<CellCode>(row) & 0xFFFFu) << 16 | (static_cast<CellCode>(column) & 0xFFFFu);
}
constexpr int CellRowOf(CellCode code) {
    return static_cast<int>(code >> 16);
}
constexpr int CellColumnOf(CellCode code) {
    return static_cast<int>(code & 0xFFFFu);
}

constexpr QEvent::Type MessageEventType(int message) {
    return static_cast<QEvent::Type>(QEvent::User + message);
}

// A posted message: its number, the sender's control id and the packed cell.
class ListMessageEvent : public QEvent {
public:
    ListMessageEvent(int message, int controlId, CellCode cell)
        : QEvent(MessageEventType(message)), message_(message), controlId_(controlId), cell_(cell) {
    }

    int Message() const { return message_; }
    int ControlId() const { return controlId_; }
    CellCode Cell() const { return cell_; }

private:
    int message_;
    int controlId_;
    CellCode cell_;
};

} // namespace velmora::editlist
