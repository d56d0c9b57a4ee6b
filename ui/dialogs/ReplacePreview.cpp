// The replace's dialog (see ReplacePreview.h).

#include "ui/dialogs/ReplacePreview.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "ui/results/DisplayText.h"
#include "ui/results/Highlight.h"

namespace lineseek::ui {

namespace {

// The columns of a change: its line, the line before and after (an excerpt around the span).
enum Column { LineColumn, BeforeColumn, AfterColumn };
// The change's text with its span highlighted, as rich text, beside the plain text shown.
constexpr int kRichRole = Qt::UserRole + 1;
// The change's place among its line's changes.
constexpr int kChangeRole = Qt::UserRole + 2;
// Characters shown on either side of a span.
constexpr std::size_t kContext = 60;

// An excerpt of `line` around [begin, end) with `middle` in its place: the plain text and the
// rich text with the middle highlighted.
std::pair<QString, QString> Excerpt(std::string_view line, std::size_t begin, std::size_t end,
                                    std::string_view middle, const QColor& background) {
    // Example with kContext 60: a span at [100, 105) in a 300-byte line shows bytes 40 to 165 with
    // an ellipsis at each end; a span at [10, 15) starts at byte 0, with no leading ellipsis.
    const std::size_t from = begin > kContext ? begin - kContext : 0;
    const std::size_t to = std::min(line.size(), end + kContext);
    const QString before =
        (from > 0 ? QStringLiteral("…") : QString()) + DisplayText(line.substr(from, begin - from));
    const QString span = DisplayText(middle);
    const QString after = DisplayText(line.substr(end, to - end)) +
                          (to < line.size() ? QStringLiteral("…") : QString());
    // Each piece is escaped before the markup is added, so a '<' or '&' in the line shows as text
    // and only the span tag is HTML.
    const QString rich = before.toHtmlEscaped() + QStringLiteral("<span style=\"background:") +
                         background.name() + QStringLiteral("\">") + span.toHtmlEscaped() +
                         QStringLiteral("</span>") + after.toHtmlEscaped();
    // The plain text goes into the cell's own text; the rich text is what RichDelegate paints over
    // it.
    return {before + span + after, rich};
}

// Paints a cell's rich text (kRichRole) when it has one.
class RichDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // Cells without kRichRole, such as the line numbers and the file rows, are painted the
        // usual way.
        const QString rich = index.data(kRichRole).toString();
        if (rich.isEmpty()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        // With the text cleared the style paints only the background, selection and focus, and the
        // document draws the text on top.
        cell.text.clear();
        QStyle* style = cell.widget ? cell.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);
        QTextDocument document;
        document.setDefaultFont(cell.font);
        document.setDocumentMargin(1);
        // white-space:pre keeps runs of spaces in the line as they are instead of collapsing them.
        document.setHtml(QStringLiteral("<span style=\"white-space:pre\">") + rich +
                         QStringLiteral("</span>"));
        const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &cell, cell.widget);
        painter->save();
        painter->translate(text.topLeft());
        // After the translate the text rectangle's corner is the origin, so the clip is the same
        // rectangle moved there.
        painter->setClipRect(text.translated(-text.topLeft()));
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette = cell.palette;
        // Selected rows draw their text in the highlighted-text color so it stays readable on the
        // selection.
        if (cell.state & QStyle::State_Selected) {
            context.palette.setColor(QPalette::Text, cell.palette.color(QPalette::HighlightedText));
        }
        document.documentLayout()->draw(painter, context);
        painter->restore();
    }
};

} // namespace

QString ReplacePreview::changesText(std::size_t n) {
    // A count of one gets its own wording; other counts go through tr's plural form with %n.
    return n == 1 ? tr("1 change") : tr("%n changes", nullptr, static_cast<int>(n));
}

QString ReplacePreview::filesText(std::size_t n) {
    return n == 1 ? tr("1 file") : tr("%n files", nullptr, static_cast<int>(n));
}

ReplacePreview::ReplacePreview(std::vector<lineseek::ReplaceTarget> targets,
                               std::shared_ptr<const lineseek::Replacement> replacement,
                               lineseek::ReplaceDescription what, QWidget* parent)
    : QDialog(parent), targets_(std::move(targets)), replacement_(std::move(replacement)),
      what_(std::move(what)), progressTimer_(new QTimer(this)) {
    setObjectName(QStringLiteral("dlgReplace"));
    setWindowTitle(tr("Replace"));
    treeChanges = new QTreeWidget(this);
    treeChanges->setObjectName(QStringLiteral("treeChanges"));
    treeChanges->setHeaderLabels({tr("Line"), tr("Before"), tr("After")});
    treeChanges->setItemDelegate(new RichDelegate(treeChanges));
    treeChanges->setUniformRowHeights(true);
    treeChanges->header()->setStretchLastSection(true);
    lblTotals = new QLabel(this);
    lblTotals->setObjectName(QStringLiteral("lblTotals"));
    barProgress = new QProgressBar(this);
    barProgress->setObjectName(QStringLiteral("barProgress"));
    txtReport = new QPlainTextEdit(this);
    txtReport->setObjectName(QStringLiteral("txtReport"));
    txtReport->setReadOnly(true);
    txtReport->hide();
    auto* buttons = new QDialogButtonBox(this);
    cmdReplace = buttons->addButton(tr("Replace"), QDialogButtonBox::AcceptRole);
    cmdReplace->setObjectName(QStringLiteral("cmdReplace"));
    // Stop beside the progress bar, there while files are read or written.
    cmdStop = new QPushButton(tr("Stop"), this);
    cmdStop->setObjectName(QStringLiteral("cmdStop"));
    // Not auto-default, so Enter does not press Stop.
    cmdStop->setAutoDefault(false);
    cmdCancel = buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Replace stays off until updateTotals finds a ticked change.
    cmdReplace->setEnabled(false);
    auto* column = new QVBoxLayout(this);
    column->addWidget(treeChanges, 1);
    column->addWidget(txtReport, 1);
    column->addWidget(lblTotals);
    auto* progress = new QHBoxLayout;
    progress->addWidget(barProgress, 1);
    progress->addWidget(cmdStop);
    column->addLayout(progress);
    column->addWidget(buttons);
    resize(820, 520);

    connect(cmdReplace, &QPushButton::clicked, this, &ReplacePreview::startReplace);
    // Stop only raises the flag; the reading loop checks it, and it is passed to PreviewFile and
    // ReplaceInFiles.
    connect(cmdStop, &QPushButton::clicked, this, [this] { stop_.store(true); });
    connect(cmdCancel, &QPushButton::clicked, this, &ReplacePreview::reject);
    // Each tick or untick fires itemChanged, and the totals are counted again.
    connect(treeChanges, &QTreeWidget::itemChanged, this, &ReplacePreview::updateTotals);
    // The bar is polled every 50 ms from the atomic progress_, since the worker thread does not
    // touch widgets.
    progressTimer_->setInterval(50);
    connect(progressTimer_, &QTimer::timeout, this,
            [this] { barProgress->setValue(static_cast<int>(progress_.load())); });
    startPreview();
}

ReplacePreview::~ReplacePreview() {
    // The worker's lambda uses this object's members, so it is asked to stop and waited for before
    // they go.
    stop_.store(true);
    endWork();
}

void ReplacePreview::endWork() {
    // The thread is waited for before it is deleted, and worker_ is cleared so later calls from
    // finished, reject or the destructor only stop the timer.
    if (worker_ != nullptr) {
        worker_->wait();
        delete worker_;
        worker_ = nullptr;
    }
    progressTimer_->stop();
}

void ReplacePreview::startPreview() {
    lblTotals->setText(tr("Reading the files..."));
    progressTotal_ = targets_.size();
    barProgress->setRange(0, static_cast<int>(progressTotal_));
    // One slot per target, filled in place by the worker; a slot it never reaches keeps an empty
    // path, which showPreview reads as not read.
    previews_.resize(targets_.size());
    worker_ = QThread::create([this] {
        for (std::size_t k = 0; k < targets_.size() && !stop_.load(); ++k) {
            try {
                previews_[k] = lineseek::PreviewFile(targets_[k], *replacement_, &stop_);
            } catch (const std::exception& e) {
                previews_[k].path = targets_[k].path;
                previews_[k].skipped = e.what();
            }
            // Counts files finished, for the bar's range of 0 to the number of targets.
            progress_.store(k + 1);
        }
    });
    // finished is delivered to this object's thread, where the widgets are built.
    connect(worker_, &QThread::finished, this, [this] {
        endWork();
        showPreview();
    });
    progressTimer_->start();
    worker_->start();
}

void ReplacePreview::showPreview() {
    if (stop_.load() && !isVisible()) {
        return; // closed while reading
    }
    // The flag is cleared so that a Stop while reading does not carry over into the replace.
    stop_.store(false);
    const QColor background = HitBackground(palette(), QPalette::Active, false);
    // Blocking signals keeps itemChanged from recounting for every check set while building;
    // updateTotals runs once at the end.
    const QSignalBlocker quiet(treeChanges);
    for (std::size_t k = 0; k < previews_.size(); ++k) {
        const lineseek::FilePreview& preview = previews_[k];
        auto* file = new QTreeWidgetItem(treeChanges);
        file->setText(LineColumn, PathText(targets_[k].path));
        file->setFirstColumnSpanned(true);
        // The file row keeps its index in targets_, which startReplace reads back.
        file->setData(LineColumn, kChangeRole, static_cast<qulonglong>(k));
        // Stop while reading leaves the files not read yet out.
        const bool unread = preview.stopped || preview.path.empty();
        // Such a row is disabled and has no checkbox, and startReplace passes it over.
        if (!preview.skipped.empty() || unread) {
            const QString reason =
                unread ? tr("not read (stopped)") : QString::fromStdString(preview.skipped);
            file->setText(LineColumn, PathText(targets_[k].path) + QStringLiteral(" — ") +
                                          tr("left as it is: %1").arg(reason));
            file->setDisabled(true);
            continue;
        }
        // Auto-tristate ties the file's box to its changes: checked, unchecked or partly checked,
        // and ticking the file ticks them all.
        file->setFlags(file->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
        file->setCheckState(LineColumn, Qt::Checked);
        for (const lineseek::PreviewLine& line : preview.lines) {
            for (std::size_t c = 0; c < line.changes.size(); ++c) {
                const lineseek::Change& change = line.changes[c];
                auto* item = new QTreeWidgetItem(file);
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                item->setCheckState(LineColumn, Qt::Checked);
                item->setText(LineColumn, QString::number(line.number));
                item->setData(LineColumn, kChangeRole, static_cast<qulonglong>(c));
                const std::string_view text = line.text;
                // Before shows the line's own bytes at the span, after shows change.text in their
                // place, both with the same context around them.
                const auto [before, beforeRich] =
                    Excerpt(text, change.begin, change.end,
                            text.substr(change.begin, change.end - change.begin), background);
                const auto [after, afterRich] =
                    Excerpt(text, change.begin, change.end, change.text, background);
                item->setText(BeforeColumn, before);
                item->setData(BeforeColumn, kRichRole, beforeRich);
                item->setText(AfterColumn, after);
                item->setData(AfterColumn, kRichRole, afterRich);
            }
        }
    }
    treeChanges->expandAll();
    treeChanges->resizeColumnToContents(LineColumn);
    // Before gets about half the width; After, as the last section, stretches into the rest.
    treeChanges->setColumnWidth(BeforeColumn, treeChanges->width() / 2 - 40);
    barProgress->hide();
    cmdStop->hide();
    // From here on updateTotals counts.
    ready_ = true;
    updateTotals();
    emit previewReady();
}

void ReplacePreview::updateTotals() {
    // Nothing is counted before the tree is built, nor once the report has replaced it.
    if (!ready_ || done_) {
        return;
    }
    std::size_t changes = 0;
    std::size_t files = 0;
    for (int f = 0; f < treeChanges->topLevelItemCount(); ++f) {
        const QTreeWidgetItem* file = treeChanges->topLevelItem(f);
        std::size_t ticked = 0;
        for (int c = 0; c < file->childCount(); ++c) {
            // Only ticked change rows count, and a file counts when at least one does: 2 of 3
            // ticked in one file and none in another gives "2 changes in 1 file".
            ticked += file->child(c)->checkState(LineColumn) == Qt::Checked ? 1 : 0;
        }
        changes += ticked;
        files += ticked > 0 ? 1 : 0;
    }
    lblTotals->setText(tr("%1 in %2").arg(changesText(changes), filesText(files)));
    cmdReplace->setEnabled(changes > 0);
}

void ReplacePreview::startReplace() {
    // The targets with the changes left out that are not ticked; a file without one is left.
    std::vector<lineseek::ReplaceTarget> ticked;
    replaced_.clear();
    for (int f = 0; f < treeChanges->topLevelItemCount(); ++f) {
        const QTreeWidgetItem* file = treeChanges->topLevelItem(f);
        // An Unchecked file has nothing ticked; a partly checked one goes on and its unticked
        // changes are listed below.
        if (file->isDisabled() || file->checkState(LineColumn) == Qt::Unchecked) {
            continue;
        }
        const auto k = file->data(LineColumn, kChangeRole).toULongLong();
        lineseek::ReplaceTarget target = targets_[k];
        // child walks the file's rows in the order showPreview added them, line by line and change
        // by change, so row child is change c of line l.
        int child = 0;
        for (std::size_t l = 0; l < previews_[k].lines.size(); ++l) {
            const lineseek::PreviewLine& line = previews_[k].lines[l];
            // The preview's lines are the target's, in order.
            auto listed = std::find_if(target.lines.begin(), target.lines.end(),
                                       [&](const auto& t) { return t.number == line.number; });
            for (std::size_t c = 0; c < line.changes.size(); ++c, ++child) {
                if (file->child(child)->checkState(LineColumn) != Qt::Checked &&
                    listed != target.lines.end()) {
                    // The change's place within its line, the same c that showPreview stored.
                    listed->leftOut.push_back(static_cast<std::uint32_t>(c));
                }
            }
        }
        ticked.push_back(std::move(target));
        // replaced_[i] is the index in targets_ of the i-th target handed on, used to map the
        // report back.
        replaced_.push_back(k);
    }
    // Only Stop stays usable while writing; reject also refuses to close then.
    cmdReplace->setEnabled(false);
    cmdCancel->setEnabled(false);
    treeChanges->setEnabled(false);
    cmdStop->show();
    barProgress->setRange(0, static_cast<int>(ticked.size()));
    barProgress->setValue(0);
    barProgress->show();
    lblTotals->setText(tr("Replacing..."));
    progress_.store(0);
    stop_.store(false);
    // ticked is moved into the lambda so it outlives this method; report_ is written by the worker
    // and read only after finished.
    worker_ = QThread::create([this, ticked = std::move(ticked)] {
        lineseek::ReplaceCallbacks callbacks;
        callbacks.progress = [this](const lineseek::ReplaceProgress& p) {
            progress_.store(p.done);
        };
        lineseek::UndoJournal journal;
        try {
            report_ =
                lineseek::ReplaceInFiles(ticked, *replacement_, journal, what_, &stop_, callbacks);
        } catch (const std::exception& e) {
            // A throw becomes the report's failure, which showReport presents as nothing replaced.
            report_.failure = e.what();
        }
        // The report names the targets by their place in targets_.
        for (lineseek::FileResult& file : report_.files) {
            // Example: with only targets 0 and 2 ticked, replaced_ is {0, 2}, and a result at
            // place 1 becomes 2.
            file.index = replaced_[file.index];
        }
    });
    connect(worker_, &QThread::finished, this, [this] {
        endWork();
        showReport();
    });
    progressTimer_->start();
    worker_->start();
}

void ReplacePreview::showReport() {
    // done_ keeps updateTotals from running and lets reject close the dialog.
    done_ = true;
    cmdStop->hide();
    barProgress->hide();
    cmdReplace->hide();
    cmdCancel->setEnabled(true);
    cmdCancel->setText(tr("Close"));
    treeChanges->hide();
    txtReport->show();
    if (!report_.failure.empty()) {
        lblTotals->setText(
            tr("Nothing was replaced: %1.").arg(QString::fromStdString(report_.failure)));
        emit replaceFinished();
        return;
    }
    QString text;
    // The files not written are all the others in the report, skipped and stopped alike.
    const std::size_t written = report_.count(lineseek::FileOutcome::Written);
    for (const lineseek::FileResult& file : report_.files) {
        const QString path = PathText(file.path);
        switch (file.outcome) {
        case lineseek::FileOutcome::Written:
            text += tr("Written: %1 (%2)").arg(path, changesText(file.changes));
            break;
        case lineseek::FileOutcome::Skipped:
            text += tr("Skipped: %1: %2").arg(path, QString::fromStdString(file.reason));
            break;
        case lineseek::FileOutcome::Stopped:
            text += tr("Not written: %1: %2").arg(path, QString::fromStdString(file.reason));
            break;
        }
        text += QLatin1Char('\n');
    }
    txtReport->setPlainText(text);
    QString summary = tr("%1 written in %2, %3 not written.")
                          .arg(changesText(report_.changes()), filesText(written))
                          .arg(report_.files.size() - written);
    if (report_.stopped) {
        summary = tr("Stopped. %1").arg(summary);
    }
    // The undo hint is given only when at least one file was written.
    if (written > 0) {
        summary = tr("%1 \"Undo replace...\" takes it back.").arg(summary);
    }
    lblTotals->setText(summary);
    emit replaceFinished();
}

void ReplacePreview::reject() {
    // A worker with the preview built and no report yet means the replace is running; Escape and
    // closing the window also end up here.
    if (worker_ != nullptr && done_ == false && ready_) {
        return; // writing: Stop ends it
    }
    // While reading, closing stops and waits for the reader; a queued showPreview then finds stop_
    // set and the dialog hidden.
    stop_.store(true);
    endWork();
    QDialog::reject();
}

} // namespace lineseek::ui
