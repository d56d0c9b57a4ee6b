// The program's four forms: made at start-up, reached by every handler.

#include "ui/window/Forms.h"

#include <QByteArray>

#include "ui/dialogs/About.h"
#include "ui/dialogs/CercaCartella.h"
#include "ui/viewer/VediTesto.h"
#include "ui/window/Main.h"
#include "ui/window/Settings.h"

namespace lineseek::ui {

TfrmMain* frmMain = nullptr;
TfrmCercaCartella* frmCercaCartella = nullptr;
TfrmVediTesto* frmVediTesto = nullptr;
TfrmAbout* frmAbout = nullptr;

void CreateForms(const QByteArray& folderArgument) {
    frmMain = new TfrmMain(folderArgument);
    frmCercaCartella = new TfrmCercaCartella(frmMain);
    frmVediTesto = new TfrmVediTesto(frmMain);
    frmAbout = new TfrmAbout(frmMain);
    // The viewer's line numbers are kept with the window's state.
    Settings* settings = frmMain->settings();
    frmVediTesto->setLineNumbersShown(settings->viewerLineNumbers());
    QObject::connect(frmVediTesto, &TfrmVediTesto::lineNumbersToggled, settings,
                     &Settings::setViewerLineNumbers);
}

void DestroyForms() {
    // The dialogs are children of the main window and go with it.
    delete frmMain;
    frmMain = nullptr;
    frmCercaCartella = nullptr;
    frmVediTesto = nullptr;
    frmAbout = nullptr;
}

} // namespace lineseek::ui
