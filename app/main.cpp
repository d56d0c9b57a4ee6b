// The window program's main routine: loads the translations of the user's language, makes the
// four forms, shows the main window and runs the event loop until it closes.

#include <QByteArray>
#include <QIcon>

#include "ui/window/Application.h"
#include "ui/window/Forms.h"
#include "ui/window/Main.h"
#include "ui/window/Translations.h"

int main(int argc, char* argv[]) {
    lineseek::ui::LineseekApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lineseek"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/lineseek.svg")));
    // Before the forms, which take their texts when they are made.
    lineseek::ui::InstallTranslations(app);
    // QApplication has taken its own options (-platform, -style, ...) out of argv by now, so
    // argv[1] is the program's first argument: the folder to search in. It is handed over in
    // its own bytes, so a folder name that is not UTF-8 is searched as it is.
    lineseek::ui::CreateForms(argc > 1 ? QByteArray(argv[1]) : QByteArray());
    lineseek::ui::frmMain->show();
    const int rc = QApplication::exec();
    lineseek::ui::DestroyForms();
    return rc;
}
