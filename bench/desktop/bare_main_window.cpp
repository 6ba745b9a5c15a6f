// The yardstick of the desktop program's start: a bare Qt main window of the program's default
// size (1000 x 700) with nothing in it, started and shown the way the program starts.
// bench/end_to_end times both to their first painted window.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare main window"));
    window.resize(1000, 700);
    window.show();
    return QApplication::exec();
}
