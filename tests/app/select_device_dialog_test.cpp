// The "Select Device" dialog: its list, the preselected entry and the chosen position.
#include "dialogs/select_device_dialog.h"

#include <QComboBox>
#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(SelectDeviceDialogTest, ListsTheNamesWithTheLastPreselected) {
    CSelectDialog dialog({"ZELQ4M METER 1", "ZELQ4M METER 2"}, 1);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Select Device"));
    ASSERT_EQ(dialog.list()->count(), 2);
    EXPECT_EQ(dialog.list()->itemText(0), QStringLiteral("ZELQ4M METER 1"));
    EXPECT_EQ(dialog.chosen(), 1);
    dialog.list()->setCurrentIndex(0);
    EXPECT_EQ(dialog.chosen(), 0);
}

TEST(SelectDeviceDialogTest, NothingChosenWithoutAValidPreselection) {
    CSelectDialog dialog({"ZELQ4M METER 1"}, 5);
    EXPECT_EQ(dialog.chosen(), -1);
}

} // namespace
} // namespace velmora
