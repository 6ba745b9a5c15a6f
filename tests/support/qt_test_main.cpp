// Runs widget tests on Qt's off-screen platform. The platform must be chosen before the
// QApplication exists, otherwise a machine without a display aborts the binary.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
