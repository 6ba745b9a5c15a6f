#include "about_dialog.h"

#include "widgets/dialog_units.h"

#include <QLabel>
#include <QPushButton>

namespace velmora {

CAboutDialog::CAboutDialog(const QIcon& icon, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("About"));
    setFont(FormFont("MS Sans Serif", 8));
    const DialogUnits du(font());
    setFixedSize(du.Size(170, 62));

    auto* picture = new QLabel(this);
    picture->setPixmap(icon.pixmap(32, 32));
    picture->setGeometry(du.Rect(14, 14, 21, 20));
    auto* name = new QLabel(QString::fromUtf8("Velmora，") + QLatin1String(kProgramVersion), this);
    name->setGeometry(du.Rect(42, 14, 114, 8));
    auto* year = new QLabel(QStringLiteral("Copyright (C) 2026 Kelbrin"), this);
    year->setGeometry(du.Rect(42, 26, 114, 8));
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setGeometry(du.Rect(113, 41, 50, 14));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

} // namespace velmora
