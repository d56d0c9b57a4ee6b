#include "ui/Main.h"

TfrmMain::TfrmMain(const QString& folderArgument, QWidget* parent) : QMainWindow(parent) {
    (void)folderArgument;
    setObjectName("frmMain");
    setWindowTitle(tr("Lineseek"));
}
