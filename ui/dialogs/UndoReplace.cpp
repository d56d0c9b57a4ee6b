// The "Undo replace..." dialog (see UndoReplace.h).

#include "ui/dialogs/UndoReplace.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include "ui/results/DisplayText.h"

namespace lineseek::ui {

// Builds the list, status line, report box and buttons. The connections are made before fill() so
// that its setCurrentRow(0) already runs the row lambda that sets the Undo button.
UndoReplace::UndoReplace(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgUndoReplace"));
    setWindowTitle(tr("Undo replace"));
    lstReplaces = new QListWidget(this);
    lstReplaces->setObjectName(QStringLiteral("lstReplaces"));
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setWordWrap(true);
    txtReport = new QPlainTextEdit(this);
    txtReport->setObjectName(QStringLiteral("txtReport"));
    txtReport->setReadOnly(true);
    auto* buttons = new QDialogButtonBox(this);
    cmdUndo = buttons->addButton(tr("Undo"), QDialogButtonBox::ActionRole);
    cmdUndo->setObjectName(QStringLiteral("cmdUndo"));
    cmdClose = buttons->addButton(tr("Close"), QDialogButtonBox::RejectRole);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    auto* column = new QVBoxLayout(this);
    column->addWidget(lstReplaces, 2);
    column->addWidget(lblStatus);
    column->addWidget(txtReport, 1);
    column->addWidget(buttons);
    resize(640, 420);
    connect(cmdUndo, &QPushButton::clicked, this, &UndoReplace::startUndo);
    connect(cmdClose, &QPushButton::clicked, this, &UndoReplace::reject);
    // Undo is enabled only while no undo is running and a row is chosen. A cleared list reports
    // row -1, which disables it.
    connect(lstReplaces, &QListWidget::currentRowChanged, this,
            [this](int row) { cmdUndo->setEnabled(worker_ == nullptr && row >= 0); });
    fill();
}

// Raises stop_ and waits, because the thread's function writes report_ and reads stop_, and both
// must outlive it.
UndoReplace::~UndoReplace() {
    if (worker_ != nullptr) {
        stop_.store(true);
        worker_->wait();
        delete worker_;
    }
}

// Rebuilds the list from the journal. Row i of lstReplaces is entries_[i], which startUndo relies
// on when it picks an id.
void UndoReplace::fill() {
    lineseek::UndoJournal journal;
    std::string failure;
    entries_ = journal.list(failure);
    lstReplaces->clear();
    for (const lineseek::JournalEntry& entry : entries_) {
        // entry.when is read as seconds since the epoch and shown in local time.
        const QString when = QDateTime::fromSecsSinceEpoch(entry.when)
                                 .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        QString text =
            tr("%1   \"%2\" → \"%3\"   %4")
                .arg(when, DisplayText(entry.what.text), DisplayText(entry.what.replacement),
                     entry.files == 1 ? tr("1 file")
                                      : tr("%n files", nullptr, static_cast<int>(entry.files)));
        // "undone" wins over "cut short" when both flags hold.
        if (entry.undone) {
            text = tr("%1, undone").arg(text);
        } else if (!entry.complete) {
            text = tr("%1, cut short").arg(text);
        }
        lstReplaces->addItem(text);
    }
    if (!entries_.empty()) {
        lstReplaces->setCurrentRow(0);
    }
    cmdUndo->setEnabled(!entries_.empty());
    // A journal failure is shown first; with no failure, an empty journal gets its own message,
    // and otherwise the line is cleared.
    lblStatus->setText(!failure.empty()   ? QString::fromStdString(failure)
                       : entries_.empty() ? tr("No replace has been made.")
                                          : QString());
}

void UndoReplace::startUndo() {
    const int row = lstReplaces->currentRow();
    if (row < 0 || static_cast<std::size_t>(row) >= entries_.size()) {
        return;
    }
    // The id is copied out so the thread does not read entries_, which fill() replaces.
    const int id = entries_[static_cast<std::size_t>(row)].id;
    cmdUndo->setEnabled(false);
    lstReplaces->setEnabled(false);
    lblStatus->setText(tr("Undoing..."));
    // report_ is written only on the worker thread and read only after finished. A thrown
    // exception becomes report_.failure, so showReport takes the "Nothing was undone" branch.
    worker_ = QThread::create([this, id] {
        lineseek::UndoJournal journal;
        try {
            report_ = journal.undo(id, &stop_);
        } catch (const std::exception& e) {
            report_.failure = e.what();
        }
    });
    // The context object is this, so the slot runs on the dialog's thread. wait() makes sure the
    // thread has fully ended before it is deleted.
    connect(worker_, &QThread::finished, this, [this] {
        worker_->wait();
        delete worker_;
        worker_ = nullptr;
        showReport();
    });
    worker_->start();
}

void UndoReplace::showReport() {
    // The selection is kept across fill(), which rebuilds the list so that the entry can now read
    // "undone".
    const int row = lstReplaces->currentRow();
    fill();
    lstReplaces->setEnabled(true);
    lstReplaces->setCurrentRow(row);
    if (!report_.failure.empty()) {
        lblStatus->setText(
            tr("Nothing was undone: %1.").arg(QString::fromStdString(report_.failure)));
        txtReport->clear();
        emit undoFinished();
        return;
    }
    QString text;
    // Counts the files not restored; the restored count is the rest. For example, 5 files with 2
    // left gives "3 restored, 2 left as they are."
    std::size_t left = 0;
    for (const lineseek::UndoneFile& file : report_.files) {
        if (file.restored) {
            text += tr("Restored: %1").arg(PathText(file.path));
        } else {
            ++left;
            text +=
                tr("Left: %1: %2").arg(PathText(file.path), QString::fromStdString(file.reason));
        }
        text += QLatin1Char('\n');
    }
    txtReport->setPlainText(text);
    lblStatus->setText(
        tr("%1 restored, %2 left as they are.").arg(report_.files.size() - left).arg(left));
    emit undoFinished();
}

// While an undo runs, Close and Escape are ignored until the worker ends and clears worker_.
void UndoReplace::reject() {
    if (worker_ != nullptr) {
        return; // an undo at work ends by itself, each file whole
    }
    QDialog::reject();
}

} // namespace lineseek::ui
