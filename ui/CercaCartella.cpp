/*
 * Folder dialog whose constructor sets only its object name and title.
 */
#include "ui/CercaCartella.h"

TfrmCercaCartella::TfrmCercaCartella(QWidget* parent) : QDialog(parent) {
    setObjectName("frmCercaCartella");
    setWindowTitle(tr("Choose folder"));
}
