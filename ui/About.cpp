/*
 * Dialog that sets only its object name and translatable title.
 */
#include "ui/About.h"

TfrmAbout::TfrmAbout(QWidget* parent) : QDialog(parent) {
    setObjectName("frmAbout");
    setWindowTitle(tr("About Lineseek"));
}
