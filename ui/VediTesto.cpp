#include "ui/VediTesto.h"

TfrmVediTesto::TfrmVediTesto(QWidget* parent) : QDialog(parent) {
    setObjectName("frmVediTesto");
    setWindowTitle(tr(""));
}
