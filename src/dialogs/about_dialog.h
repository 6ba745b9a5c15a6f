#pragma once
// The About dialog: the program's icon, its name and version, the release year and OK.
#include "model/program_version.h"

#include <QDialog>
#include <QIcon>

namespace velmora {

class CAboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDialog(const QIcon& icon, QWidget* parent = nullptr);
};

} // namespace velmora
