#pragma once
// "Select Device": the instruments found, one to choose. 261 x 46 dialog units, font
// "MS Sans Serif" 8: the label "Device:", a drop-down list and OK and Cancel.
#include <QDialog>

#include <string>
#include <vector>

class QComboBox;

namespace velmora {

class CSelectDialog : public QDialog {
    Q_OBJECT
public:
    CSelectDialog(const std::vector<std::string>& names, int preselected,
                  QWidget* parent = nullptr);

    // The chosen position, or -1 when none is chosen.
    int chosen() const;
    QComboBox* list() const { return list_; }

private:
    QComboBox* list_;
};

// Runs the dialog; the chosen position on OK, -1 on Cancel or with nothing chosen.
int RunSelectDeviceDialog(QWidget* parent, const std::vector<std::string>& names, int preselected);

} // namespace velmora
