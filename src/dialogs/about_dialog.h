#pragma once
// The About dialog: the program's icon, its name and version, the release year and OK.
#include <QDialog>
#include <QIcon>

namespace velmora {

// The program's version as the About box and `velmora --version` show it.
inline constexpr const char* kProgramVersion = "V1.1";

class CAboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDialog(const QIcon& icon, QWidget* parent = nullptr);
};

} // namespace velmora
