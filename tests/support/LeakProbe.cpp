// A window program with a leak planted in one of its own slots (a QTimer's lambda), for the
// check that the leak checker's suppressions (tests/lsan.supp) still report it: suppressions
// that match any stack with a Qt frame in it would hide every leak of the program's slots,
// timers and event handlers.

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstring>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.show();
    QTimer::singleShot(0, &app, [&app] {
        char* planted = new char[8192];
        std::memset(planted, 1, 8192);
        planted = nullptr; // lost
        app.quit();
    });
    return app.exec();
}
