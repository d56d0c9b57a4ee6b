#pragma once

// The About box: the program's name and version, and the machine's memory figures.

#include <QDialog>
#include <functional>

#include "ui/viewer/SystemMemory.h"

class QFrame;
class QLabel;
class QPushButton;

namespace lineseek::ui {

// The About box: the program's name and version, and the machine's physical memory and
// memory load, read anew every time the box is shown.
class TfrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget* parent = nullptr);

    // Where FormShow gets its figures; ReadSystemMemory unless replaced.
    using MemorySource = std::function<MemoryStatus()>;
    void setMemorySource(MemorySource source);

    QLabel* Image1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* lbLicense; // the copyright and the licence
    QPushButton* Button1;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* lbMemoriaFisica;
    QLabel* lbMemoriaInUso;
    QFrame* Bevel1;

    // Fills the two figures.
    void FormShow();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    MemorySource memorySource_ = ReadSystemMemory;
};

} // namespace lineseek::ui
