#include <QApplication>
#include <QIcon>

#include "ui/Forms.h"
#include "ui/Main.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lineseek"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/lineseek.svg")));
    // QApplication has taken its own options (-platform, -style, ...) out of argv by now.
    const QStringList args = QApplication::arguments();
    CreateForms(args.size() > 1 ? args.at(1) : QString());
    frmMain->show();
    const int rc = QApplication::exec();
    DestroyForms();
    return rc;
}
