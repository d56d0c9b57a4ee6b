/*
 * Carries out what the results list's context menu offers: copying an entry, its path or every
 * entry, saving the results, opening an entry's file, folder or editor at its line, and the list's
 * fold and sort choices. Copy all runs in slices from the event loop. A first pass adds up the
 * entries' sizes and refuses a list over copyLimit_, then a second pass builds the text; each pass
 * yields after kCopySliceMs and queues itself again with a zero timer. Saving is handed to a
 * ResultsSaver, whose finished signal restores the busy cursor and reports the outcome. A model
 * reset ends an unfinished copy or save.
 */
#include "ui/results/ResultActions.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cstdio>

#include "ui/results/DisplayText.h"
#include "ui/results/HListBox.h"
#include "ui/results/ResultsSaver.h"

namespace lineseek::ui {

namespace {

// How long one turn of the event loop spends on Copy all results.
constexpr int kCopySliceMs = 8;
// Entries between two looks at the clock.
constexpr std::size_t kCopyStride = 4096;

// Puts `utf8` on the clipboard as its text and, when `path` is given, the file as a "file:"
// URL holding its exact bytes, so a file manager pastes the file itself.
void SetClipboard(const QByteArray& utf8, const QByteArray& path = {}) {
    // The UTF-8 bytes go on the clipboard as they are: a text of hundreds of megabytes is not
    // also held as UTF-16.
    auto* mime = new QMimeData;
    // The text goes on the clipboard as plain text in its UTF-8 bytes; setMimeData hands the
    // QMimeData to the clipboard, which owns it from then on.
    mime->setData(QStringLiteral("text/plain"), utf8);
    if (!path.isEmpty()) {
        // A text/uri-list line ends in CR LF, as that format requires; the URL is built from the
        // absolute form of the path's bytes.
        mime->setData(QStringLiteral("text/uri-list"),
                      FileUrl(AbsolutePath(std::string_view(path.constData(),
                                                            static_cast<std::size_t>(path.size()))))
                              .toEncoded() +
                          QByteArrayLiteral("\r\n"));
    }
    QGuiApplication::clipboard()->setMimeData(mime);
}

// Copies the view's bytes into a QByteArray of the same length; no terminating byte is looked for,
// so embedded zero bytes stay.
QByteArray Bytes(std::string_view text) {
    return {text.data(), static_cast<qsizetype>(text.size())};
}

// A path as the error messages show it: its shown text between double quotes.
QString Quoted(const QByteArray& path) {
    return QStringLiteral("\"%1\"").arg(PathText(path));
}

} // namespace

// The saver reads the list's model and has this object as its parent, so it is deleted with it;
// this object in turn is a child of the window.
ResultActions::ResultActions(THListBox* list, QWidget* window)
    : QObject(window), list_(list), window_(window), launcher_(std::make_unique<DesktopLauncher>()),
      saver_(new ResultsSaver(list_->resultsModel(), this)) {
    // A list emptied by a new search takes an unfinished Copy all or save with it.
    connect(list_->model(), &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        if (copying_) {
            endCopyAll(false);
        }
        if (saver_->isSaving()) {
            saver_->cancel();
            showError(tr("The results were not saved to %1: a new search cleared the list")
                          .arg(Quoted(QFile::encodeName(savePath_))));
        }
    });
    // A failed save that leaves no error text shows no message; saveFinished goes out in either
    // case.
    connect(saver_, &ResultsSaver::finished, this, [this](bool saved) {
        QApplication::restoreOverrideCursor();
        if (!saved && !saver_->error().isEmpty()) {
            showError(tr("The results could not be saved to %1: %2")
                          .arg(Quoted(QFile::encodeName(savePath_)), saver_->error()));
        }
        emit saveFinished(saved);
    });
}

// Override cursors stack, so one pushed by an unfinished copy or save is popped here. The saver's
// finished signal is cut off before the check, so it cannot run its handler on an object being
// destroyed.
ResultActions::~ResultActions() {
    if (copying_) {
        QApplication::restoreOverrideCursor();
    }
    disconnect(saver_, nullptr, this, nullptr);
    if (saver_->isSaving()) {
        QApplication::restoreOverrideCursor();
    }
}

void ResultActions::setLauncher(std::unique_ptr<DesktopLauncher> launcher) {
    launcher_ = std::move(launcher);
}

// A row of -1 or past the last entry disables every action on an entry; `at` is then 0 only so
// that the disabled actions' handlers hold a number at all.
void ResultActions::showMenu(std::ptrdiff_t row, const QPoint& globalPos, bool canView) {
    QMenu menu(list_);
    menu.setObjectName(QStringLiteral("mnuRighe"));
    const bool entry = row >= 0 && static_cast<std::size_t>(row) < list_->count();
    const auto at = static_cast<std::size_t>(entry ? row : 0);
    auto add = [&](const char* name, const QString& text, bool enabled, auto handler) {
        QAction* action = menu.addAction(text);
        action->setObjectName(QLatin1String(name));
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    add("actViewFile", tr("&View File"), entry && canView, [this] { emit viewFileRequested(); });
    menu.addSeparator();
    add("actCopy", tr("&Copy"), entry, [this, at] { copyEntry(at); });
    add("actCopyPath", tr("Copy &path"), entry, [this, at] { copyPath(at); });
    // Disabled while a copy runs, since copyAll would ignore a second one anyway.
    add("actCopyAll", tr("Copy &all results"), list_->count() > 0 && !copying_,
        [this] { copyAll(); });
    add("actSaveResults", tr("&Save results..."), list_->count() > 0 && !isSaving(),
        [this] { saveResults(); });
    menu.addSeparator();
    add("actOpenDefault", tr("&Open with default application"), entry,
        [this, at] { openWithDefault(at); });
    add("actOpenFolder", tr("Open containing &folder"), entry,
        [this, at] { openContainingFolder(at); });
    add("actOpenEditor", tr("Open in &editor at line"), entry, [this, at] { openInEditor(at); });
    // How the list shows its entries: a view only, every action above acts on every entry.
    menu.addSeparator();
    const bool listed = list_->count() > 0;
    add("actFoldAll", tr("Fol&d all"), listed, [this] { list_->foldAll(true); });
    add("actUnfoldAll", tr("&Unfold all"), listed, [this] { list_->foldAll(false); });
    QMenu* sort = menu.addMenu(tr("Sor&t files by"));
    sort->setObjectName(QStringLiteral("mnuSort"));
    sort->menuAction()->setObjectName(QStringLiteral("actSort"));
    // The position of each order is cast to FileOrder, so this table must follow the enum's order:
    // Walk, Path, Name, Modified, Lines.
    const std::pair<const char*, QString> orders[] = {
        {"actSortWalk", tr("&Order found")},
        {"actSortPath", tr("&Path")},
        {"actSortName", tr("&Name")},
        {"actSortModified", tr("&Modification time")},
        {"actSortLines", tr("Number of matching &lines")},
    };
    // The group makes the orders' checks exclusive; it belongs to the submenu and goes with it.
    auto* group = new QActionGroup(sort);
    for (std::size_t i = 0; i < std::size(orders); ++i) {
        QAction* action = sort->addAction(orders[i].second);
        action->setObjectName(QLatin1String(orders[i].first));
        action->setCheckable(true);
        action->setActionGroup(group);
        const auto order = static_cast<THListBox::FileOrder>(i);
        action->setChecked(list_->fileOrder() == order);
        connect(action, &QAction::triggered, this, [this, order] { list_->sortFiles(order); });
    }
    // Runs the menu modally; the handlers fire from within exec, while `menu` still lives.
    menu.exec(globalPos);
}

// A file entry also puts its file on the clipboard as a URL, so a file manager pastes the file
// itself; a line entry gives text only.
void ResultActions::copyEntry(std::size_t row) {
    const lineseek::ResultEntries& entries = list_->entries();
    QByteArray text;
    AppendEntryPlainText(text, entries.row(row));
    const bool file = entries.kind(row) == lineseek::EntryKind::File;
    SetClipboard(text, file ? Bytes(entries.bytes(row)) : QByteArray());
}

void ResultActions::copyPath(std::size_t row) {
    const std::string_view path = list_->entries().filePath(row);
    QByteArray text;
    AppendPathPlainText(text, path);
    SetClipboard(text, Bytes(path));
}

// Does nothing while a copy runs or when the list is empty. Entries added after this point are not
// copied, as copyEnd_ stays fixed. The first slice runs from the event loop, so the busy cursor
// shows before the work starts.
void ResultActions::copyAll() {
    if (copying_ || list_->count() == 0) {
        return;
    }
    copying_ = true;
    measuring_ = true;
    copyNext_ = 0;
    copyEnd_ = list_->count();
    copySize_ = 0;
    copyText_.clear();
    QApplication::setOverrideCursor(Qt::BusyCursor);
    QTimer::singleShot(0, this, &ResultActions::copyAllSlice);
}

// A slice queued before endCopyAll ran (for instance by a model reset) finds copying_ false and
// stops.
void ResultActions::copyAllSlice() {
    if (!copying_) {
        return;
    }
    const lineseek::ResultEntries& entries = list_->entries();
    QElapsedTimer clock;
    clock.start();
    while (copyNext_ < copyEnd_) {
        // The clock is read once per stride: 10,000 entries make strides of 4096, 4096 and 1808
        // entries.
        const std::size_t stop = std::min(copyEnd_, copyNext_ + kCopyStride);
        if (measuring_) {
            // The size first, cheaply, so that a list too large is refused before its text
            // is built. Bytes that are not UTF-8 grow when converted; the build checks again.
            for (; copyNext_ < stop; ++copyNext_) {
                const lineseek::EntryRow row = entries.row(copyNext_);
                // Field bytes, text bytes and one newline: a line with a 6-byte field and 20 bytes
                // of text counts 27.
                copySize_ += static_cast<qsizetype>(row.field().size() + row.bytes().size()) + 1;
            }
            if (copySize_ > copyLimit_) {
                break;
            }
        } else {
            for (; copyNext_ < stop; ++copyNext_) {
                AppendEntryPlainText(copyText_, entries.row(copyNext_));
                copyText_.append('\n');
            }
            // The built text may outgrow the measured size, since bytes that are not UTF-8 grow
            // when converted, so the limit is checked again on the real size.
            if (copyText_.size() > copyLimit_) {
                copySize_ = copyText_.size();
                break;
            }
        }
        if (clock.elapsed() >= kCopySliceMs) {
            QTimer::singleShot(0, this, &ResultActions::copyAllSlice);
            return;
        }
    }
    // %n is given the entry count clamped to INT_MAX, since tr takes it as an int.
    if (copySize_ > copyLimit_) {
        endCopyAll(false);
        showError(tr("The results are too large to copy: %n entries hold more than %1 of text, "
                     "the most the clipboard is given",
                     nullptr, static_cast<int>(std::min<std::size_t>(copyEnd_, INT_MAX)))
                      .arg(QLocale::c().formattedDataSize(copyLimit_, 0,
                                                          QLocale::DataSizeTraditionalFormat)));
        return;
    }
    // Once the measure fits, the same entries are read again to build the text. A sixteenth is
    // reserved on top for growth in conversion, so 16 MiB measured reserves 17 MiB.
    if (measuring_) {
        measuring_ = false;
        copyNext_ = 0;
        copyText_.reserve(copySize_ + copySize_ / 16);
        QTimer::singleShot(0, this, &ResultActions::copyAllSlice);
        return;
    }
    SetClipboard(copyText_);
    endCopyAll(true);
}

// Assigning an empty array lets go of the built text, which may be hundreds of megabytes.
void ResultActions::endCopyAll(bool copied) {
    copying_ = false;
    copyText_ = QByteArray();
    QApplication::restoreOverrideCursor();
    emit copyAllFinished(copied);
}

bool ResultActions::isSaving() const {
    return saver_->isSaving();
}

void ResultActions::saveResults() {
    if (isSaving() || list_->count() == 0) {
        return;
    }
    // The filters and suffixes are in the same order, so a filter's index picks its suffix; an
    // unknown filter falls back to txt.
    const QStringList filters{tr("Text (*.txt)"), tr("CSV (*.csv)"), tr("JSON lines (*.jsonl)")};
    const char* const suffixes[] = {"txt", "csv", "jsonl"};
    QFileDialog dialog(window_, tr("Save results"));
    dialog.setObjectName(QStringLiteral("dlgSaveResults"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Qt's own dialog: the same on every desktop, and one that a test can drive.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(QLatin1String(suffixes[0]));
    // The lambda holds the locals by reference; it runs only while exec keeps the dialog and those
    // locals alive.
    connect(&dialog, &QFileDialog::filterSelected, &dialog,
            [&dialog, &filters, &suffixes](const QString& filter) {
                const qsizetype at = filters.indexOf(filter);
                dialog.setDefaultSuffix(QLatin1String(suffixes[at < 0 ? 0 : at]));
            });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return;
    }
    const QString path = dialog.selectedFiles().front();
    // The name's ending decides; without a known one, the chosen filter.
    SaveFormat format = SaveFormat::Text;
    // A known ending in the chosen name decides the format whatever filter is selected. Otherwise
    // the filter at index 1 gives CSV, index 2 gives JSON lines, and any other gives Text.
    if (!SaveFormatOfName(path, format)) {
        const qsizetype at = filters.indexOf(dialog.selectedNameFilter());
        format = at == 1 ? SaveFormat::Csv : at == 2 ? SaveFormat::JsonLines : SaveFormat::Text;
    }
    saveResultsTo(path, format);
}

// Ignored while a save runs. When start fails at once, the cursor is restored and
// saveFinished(false) is sent here; otherwise the saver's finished handler does both.
void ResultActions::saveResultsTo(const QString& path, SaveFormat format) {
    if (isSaving()) {
        return;
    }
    savePath_ = path;
    QApplication::setOverrideCursor(Qt::BusyCursor);
    if (!saver_->start(path, format)) {
        QApplication::restoreOverrideCursor();
        showError(tr("The results could not be saved to %1: %2")
                      .arg(Quoted(QFile::encodeName(path)), saver_->error()));
        emit saveFinished(false);
    }
}

QByteArray ResultActions::absolutePath(std::size_t row) const {
    return AbsolutePath(list_->entries().filePath(row));
}

void ResultActions::openWithDefault(std::size_t row) {
    const QByteArray path = absolutePath(row);
    if (!launcher_->openUrl(FileUrl(path))) {
        showError(tr("No application could be started to open %1").arg(Quoted(path)));
    }
}

// The file manager answers later through the callback, by which time this object may be gone; the
// QPointer is then null and nothing is done. The path is held by value for that callback.
void ResultActions::openContainingFolder(std::size_t row) {
    const QByteArray path = absolutePath(row);
    QPointer<ResultActions> self(this);
    launcher_->showItems(FileUrl(path), [self, path](bool shown) {
        // No file manager showed it: the folder opens, without the file selected.
        if (shown || self == nullptr) {
            return;
        }
        const QByteArray folder = ParentFolder(path);
        if (!self->launcher_->openUrl(FileUrl(folder))) {
            self->showError(tr("No application could be started to open %1").arg(Quoted(folder)));
        }
    });
}

void ResultActions::openInEditor(std::size_t row) {
    // The variable wins when set, then the preferences' command.
    const QByteArray variable = qgetenv(kEditorVariable);
    // A variable of blanks only counts as unset, and the preferences' command is used instead.
    const bool fromVariable = !variable.trimmed().isEmpty();
    const QByteArray command = fromVariable ? variable : editorCommand_;
    if (command.trimmed().isEmpty()) {
        openWithDefault(row);
        return;
    }
    const std::optional<lineseek::ResultEntries::Location> location =
        list_->resolve(static_cast<std::ptrdiff_t>(row));
    // An entry that resolves to no file and line opens nothing.
    if (!location) {
        return;
    }
    QList<QByteArray> argv;
    QString error;
    // The command is made into an argument list for this file and line; when that fails, the
    // message names where the command came from.
    if (!EditorArguments(command, AbsolutePath(location->path), location->line, argv, error)) {
        showError(
            tr("The editor command in %1 cannot be used: %2")
                .arg(fromVariable ? QLatin1String(kEditorVariable) : tr("Preferences"), error));
        return;
    }
    error = launcher_->startDetached(argv);
    if (!error.isEmpty()) {
        showError(
            tr("The editor could not be started (%1): %2")
                .arg(fromVariable ? QLatin1String(kEditorVariable) : tr("Preferences"), error));
    }
}

// Each message gets its closing full stop here and is shown modally over the window.
void ResultActions::showError(const QString& text) {
    QMessageBox box(QMessageBox::Critical, tr("Lineseek"), text + QLatin1Char('.'), QMessageBox::Ok,
                    window_);
    box.setObjectName(QStringLiteral("errorBox"));
    box.exec();
}

} // namespace lineseek::ui
