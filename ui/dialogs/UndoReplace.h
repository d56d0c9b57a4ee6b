#pragma once

// The "Undo replace..." dialog: the replaces the undo journal keeps, newest first, and the chosen
// one undone, with the report of each file put back or left.

#include <QDialog>

#include <atomic>
#include <vector>

#include "search/replace/UndoJournal.h"

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QThread;

namespace lineseek::ui {

class UndoReplace : public QDialog {
    Q_OBJECT
public:
    explicit UndoReplace(QWidget* parent = nullptr);
    ~UndoReplace() override;

    // The report of the last undo.
    const lineseek::UndoReport& report() const { return report_; }
    // Closes the dialog, unless files are being written (Stop ends that first).
    void reject() override;

    QListWidget* lstReplaces;
    QLabel* lblStatus;
    QPlainTextEdit* txtReport;
    QPushButton* cmdUndo;
    QPushButton* cmdClose;

signals:
    // An undo has ended and its report is shown.
    void undoFinished();

private:
    void fill();
    void startUndo();
    void showReport();

    std::vector<lineseek::JournalEntry> entries_;
    lineseek::UndoReport report_;
    QThread* worker_ = nullptr;
    std::atomic<bool> stop_{false};
};

} // namespace lineseek::ui
