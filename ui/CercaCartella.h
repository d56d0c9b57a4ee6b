/*
 * Declares a plain QDialog subclass built with an optional parent.
 */
#pragma once

#include <QDialog>

class TfrmCercaCartella : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCercaCartella(QWidget* parent = nullptr);
};
