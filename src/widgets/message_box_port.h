#pragma once
// Outcomes shown to the operator in modal message boxes captioned with the application's
// title: a warning with the exclamation icon, an information with the information icon.
#include "model/operator_messages.h"

class QWidget;

namespace velmora {

class MessageBoxPort final : public MessagePort {
public:
    explicit MessageBoxPort(QWidget* parent) : parent_(parent) {}
    void ShowMessage(MessageKind kind, const std::string& text) override;

private:
    QWidget* parent_;
};

} // namespace velmora
