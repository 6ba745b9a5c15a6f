#include "select_device_dialog.h"

#include "widgets/dialog_units.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace velmora {

namespace {
constexpr int kListId = 1023;
} // namespace

CSelectDialog::CSelectDialog(const std::vector<std::string>& names, int preselected,
                             QWidget* parent)
    : QDialog(parent), list_(new QComboBox(this)) {
    setWindowTitle(QStringLiteral("Select Device"));
    setFont(FormFont("MS Sans Serif", 8));
    const DialogUnits du(font());
    setFixedSize(du.Size(261, 46));

    auto* label = new QLabel(QStringLiteral("Device:"), this);
    label->setGeometry(du.Rect(7, 9, 28, 8));
    list_->setObjectName(QStringLiteral("list%1").arg(kListId));
    list_->setGeometry(du.Rect(36, 7, 156, 14));
    for (const std::string& name : names)
        list_->addItem(QString::fromStdString(name));
    if (preselected >= 0 && preselected < list_->count())
        list_->setCurrentIndex(preselected);
    else
        list_->setCurrentIndex(-1);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setGeometry(du.Rect(204, 6, 50, 14));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setGeometry(du.Rect(204, 25, 50, 14));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

int CSelectDialog::chosen() const {
    return list_->currentIndex();
}

int RunSelectDeviceDialog(QWidget* parent, const std::vector<std::string>& names, int preselected) {
    CSelectDialog dialog(names, preselected, parent);
    if (dialog.exec() != QDialog::Accepted)
        return -1;
    return dialog.chosen();
}

} // namespace velmora
