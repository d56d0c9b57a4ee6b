#pragma once

// The replace's dialog: every change a replace of the listed hits would make, before and after,
// each file and each change with a check box; then the ticked changes written, with progress
// and Stop, and the report of what was written and what was skipped.

#include <QDialog>

#include <atomic>
#include <memory>
#include <vector>

#include "search/replace/FileRewrite.h"
#include "search/replace/ReplaceRun.h"
#include "search/replace/ReplaceTarget.h"
#include "search/replace/Replacement.h"
#include "search/replace/UndoJournal.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QThread;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace lineseek::ui {

// Opens reading the files of the targets again (on a thread of its own, with a progress bar):
// each file that can be replaced shows its changes, each as its line number, the line before
// with the replaced span highlighted and the line after with the replacement highlighted; a
// file that cannot shows why. Every box starts ticked; the totals count the ticked changes.
// Replace writes them (on a thread, with a progress bar and Stop) and shows the report; Cancel
// writes nothing.
class ReplacePreview : public QDialog {
    Q_OBJECT
public:
    ReplacePreview(std::vector<lineseek::ReplaceTarget> targets,
                   std::shared_ptr<const lineseek::Replacement> replacement,
                   lineseek::ReplaceDescription what, QWidget* parent = nullptr);
    ~ReplacePreview() override;

    // After the replace: what became of each target (by its place in the targets).
    const lineseek::ReplaceReport& report() const { return report_; }
    // True once the previews are read and shown.
    bool ready() const { return ready_; }
    // Closes the dialog, unless files are being written (Stop ends that first).
    void reject() override;

    QTreeWidget* treeChanges;
    QLabel* lblTotals;
    QProgressBar* barProgress;
    QPushButton* cmdReplace;
    QPushButton* cmdStop;
    QPushButton* cmdCancel;
    QPlainTextEdit* txtReport;

signals:
    // The previews are shown.
    void previewReady();
    // The replace has ended and its report is shown.
    void replaceFinished();

private:
    // "1 change", "N changes"; "1 file", "N files".
    static QString changesText(std::size_t n);
    static QString filesText(std::size_t n);

    void startPreview();
    void showPreview();
    void updateTotals();
    void startReplace();
    void showReport();
    // Stops and waits for the thread at work, if any.
    void endWork();

    std::vector<lineseek::ReplaceTarget> targets_;
    std::shared_ptr<const lineseek::Replacement> replacement_;
    lineseek::ReplaceDescription what_;
    std::vector<lineseek::FilePreview> previews_;
    lineseek::ReplaceReport report_;
    // The targets the replace was given, by their place in targets_.
    std::vector<std::size_t> replaced_;
    QThread* worker_ = nullptr;
    QTimer* progressTimer_;
    std::atomic<bool> stop_{false};
    std::atomic<std::size_t> progress_{0};
    std::size_t progressTotal_ = 0;
    bool ready_ = false;
    bool done_ = false;
};

} // namespace lineseek::ui
