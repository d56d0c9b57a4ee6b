/*
 * Declares the viewer window, a dialog holding a text view of one file.
 */
#pragma once

#include <QDialog>

class TfrmVediTesto : public QDialog {
    Q_OBJECT
public:
    /* Builds the toolbar, text view and status bar, stacked top to bottom. */
    explicit TfrmVediTesto(QWidget* parent = nullptr);
};
