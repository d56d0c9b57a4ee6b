// The main window (see Main.h): its form, its handlers, and one search's run.

#include "ui/Main.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <cerrno>
#include <exception>
#include <new>
#include <sys/stat.h>

#include "search/ByteSource.h"
#include "ui/About.h"
#include "ui/BoxHistory.h"
#include "ui/CercaCartella.h"
#include "ui/DisplayText.h"
#include "ui/Forms.h"
#include "ui/HListBox.h"
#include "ui/Highlight.h"
#include "ui/ResultActions.h"
#include "ui/ResultsFeed.h"
#include "ui/ResultsModel.h"
#include "ui/VediTesto.h"

namespace {

// How often the progress labels show the search's state.
constexpr int kProgressIntervalMs = 75;

QFrame* MakePanel(const char* name, int border, QWidget* parent) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(QLatin1String(name));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(1);
    panel->setContentsMargins(border, border, border, border);
    return panel;
}

template <typename Widget, typename... Args> Widget* Make(const char* name, Args&&... args) {
    auto* widget = new Widget(std::forward<Args>(args)...);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

TfrmMain::TfrmMain(const QByteArray& folderArgument, QWidget* parent)
    : QMainWindow(parent), feed_(new ResultsFeed(std::chrono::milliseconds(50), this)),
      progressTimer_(new QTimer(this)) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(tr("Lineseek"));
    buildForm();

    connect(txtDirectory, &QLineEdit::textChanged, this, &TfrmMain::txtDirectoryChange);
    connect(txtTesto, &QLineEdit::textChanged, this, &TfrmMain::txtTestoChange);
    connect(txtFiles, &QLineEdit::textChanged, this, &TfrmMain::txtFilesChange);
    connect(cmdCerca, &QPushButton::clicked, this, &TfrmMain::cmdCercaClick);
    connect(cmdVediFile, &QPushButton::clicked, this, &TfrmMain::cmdVediFileClick);
    connect(cmdCercaDir, &QPushButton::clicked, this, &TfrmMain::cmdCercaDirClick);
    connect(cmdAbout, &QPushButton::clicked, this, &TfrmMain::cmdAboutClick);
    connect(lbRighe, &QAbstractItemView::doubleClicked, this, &TfrmMain::lbRigheDblClick);

    actions_ = new ResultActions(lbRighe, this);
    actions_->setObjectName(QStringLiteral("resultActions"));
    connect(lbRighe, &THListBox::entryMenuRequested, this, [this](std::ptrdiff_t row, QPoint at) {
        actions_->showMenu(row, at, cmdVediFile->isEnabled());
    });
    connect(actions_, &ResultActions::viewFileRequested, this, &TfrmMain::cmdVediFileClick);

    historyDirectory_ = new BoxHistory(txtDirectory);
    historyTesto_ = new BoxHistory(txtTesto);
    historyFiles_ = new BoxHistory(txtFiles);

    setAcceptDrops(true);
    // The boxes take dropped text themselves; a dropped file or folder is the window's.
    for (QLineEdit* box : {txtDirectory, txtTesto, txtFiles}) {
        box->installEventFilter(this);
    }

    // Entries reach the list in batches as the feed announces them; the progress timer also
    // takes whatever waits, so a few entries found just before a long quiet stretch (one big
    // file without further matches) do not wait for its end.
    lbRighe->resultsModel()->follow(*feed_);
    progressTimer_->setInterval(kProgressIntervalMs);
    connect(progressTimer_, &QTimer::timeout, this, [this] {
        lbRighe->resultsModel()->drain(*feed_);
        refreshProgress();
    });

    state_.FilesScanned = 0;
    state_.FilesFound = 0;
    if (!folderArgument.isEmpty()) {
        setSearchFolder(folderArgument);
    }
    UpdateSearchButton();
    txtTesto->setFocus();
}

TfrmMain::~TfrmMain() {
    if (searching_) {
        stopSearch();
        joinWorker();
        finishSearch(false);
    }
}

void TfrmMain::buildForm() {
    auto* central = new QWidget(this);
    setCentralWidget(central);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Settings: the three boxes, the options and the command buttons.
    Panel1 = MakePanel("Panel1", 2, central);
    Label1 = Make<QLabel>("Label1", tr("Search in:"), Panel1);
    txtDirectory = Make<QLineEdit>("txtDirectory", Panel1);
    cmdCercaDir = Make<QPushButton>("cmdCercaDir", tr("Browse..."), Panel1);
    Label2 = Make<QLabel>("Label2", tr("Text to find:"), Panel1);
    txtTesto = Make<QLineEdit>("txtTesto", Panel1);
    Label3 = Make<QLabel>("Label3", tr("Files:"), Panel1);
    txtFiles = Make<QLineEdit>("txtFiles", Panel1);
    Label1->setBuddy(txtDirectory);
    Label2->setBuddy(txtTesto);
    Label3->setBuddy(txtFiles);

    GroupBox1 = Make<QGroupBox>("GroupBox1", tr("Options"), Panel1);
    chkSubDirs = Make<QCheckBox>("chkSubDirs", tr("&Subfolders"), GroupBox1);
    chkUpLow = Make<QCheckBox>("chkUpLow", tr("Match &case"), GroupBox1);
    chkKeepLines = Make<QCheckBox>("chkKeepLines", tr("&Keep found lines"), GroupBox1);
    chkWholeWords = Make<QCheckBox>("chkWholeWords", tr("&Whole words"), GroupBox1);
    chkRegex = Make<QCheckBox>("chkRegex", tr("&Regular expression"), GroupBox1);
    auto* options = new QVBoxLayout(GroupBox1);
    // Five boxes close together, so that the settings leave the list most of the window.
    options->setSpacing(0);
    options->setContentsMargins(9, 4, 9, 4);
    options->addWidget(chkSubDirs);
    options->addWidget(chkUpLow);
    options->addWidget(chkKeepLines);
    options->addWidget(chkWholeWords);
    options->addWidget(chkRegex);

    cmdCerca = Make<QPushButton>("cmdCerca", tr("Search"), Panel1);
    cmdVediFile = Make<QPushButton>("cmdVediFile", tr("View File"), Panel1);
    cmdAbout = Make<QPushButton>("cmdAbout", tr("About..."), Panel1);
    // Enter anywhere in the window presses Search (see keyPressEvent); Enter on a focused
    // button presses that button, as in a dialog.
    for (QPushButton* button : {cmdCercaDir, cmdCerca, cmdVediFile, cmdAbout}) {
        button->setAutoDefault(true);
    }
    cmdCerca->setDefault(true);
    // Wide enough for both of its texts, so the column does not jump when a search starts.
    cmdCerca->setMinimumWidth(qMax(cmdCerca->sizeHint().width(),
                                   cmdCerca->fontMetrics().horizontalAdvance(tr("Stop")) + 24));

    auto* boxes = new QGridLayout;
    boxes->addWidget(Label1, 0, 0);
    boxes->addWidget(txtDirectory, 0, 1);
    boxes->addWidget(cmdCercaDir, 0, 2);
    boxes->addWidget(Label2, 1, 0);
    boxes->addWidget(txtTesto, 1, 1);
    auto* filesRow = new QHBoxLayout;
    filesRow->addWidget(txtFiles, 4);
    filesRow->addStretch(3);
    boxes->addWidget(Label3, 2, 0);
    boxes->addLayout(filesRow, 2, 1);
    boxes->setColumnStretch(1, 1);
    boxes->setVerticalSpacing(12);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdCerca);
    buttons->addWidget(cmdVediFile);
    buttons->addWidget(cmdAbout);
    buttons->addStretch(1);

    auto* settings = new QHBoxLayout(Panel1);
    settings->setContentsMargins(12, 10, 12, 10);
    settings->setSpacing(16);
    settings->addLayout(boxes, 1);
    settings->addWidget(GroupBox1);
    settings->addLayout(buttons);

    // Progress: the file being scanned and the two counters.
    Panel2 = MakePanel("Panel2", 2, central);
    lblCurFile = Make<QLabel>("lblCurFile", tr("Scanning file:"), Panel2);
    lblControllati = Make<QLabel>("lblControllati", tr("Files scanned: 0"), Panel2);
    lblTrovati = Make<QLabel>("lblTrovati", tr("Files found: 0"), Panel2);
    // A long path must not widen the window; it is cut at the right instead.
    lblCurFile->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    lblCurFile->setMinimumHeight(lblCurFile->fontMetrics().height());
    lblCurFile->setTextFormat(Qt::PlainText);
    auto* progress = new QGridLayout(Panel2);
    progress->setContentsMargins(12, 6, 12, 6);
    progress->setHorizontalSpacing(24);
    progress->addWidget(lblCurFile, 0, 0, 1, 3);
    progress->addWidget(lblControllati, 1, 0);
    progress->addWidget(lblTrovati, 1, 1);
    progress->setColumnStretch(2, 1);
    progress->setColumnMinimumWidth(
        0, lblControllati->fontMetrics().horizontalAdvance(tr("Files scanned: 0000000")));

    // Results.
    Panel3 = MakePanel("Panel3", 4, central);
    lbRighe = Make<THListBox>("lbRighe", Panel3);
    auto* results = new QVBoxLayout(Panel3);
    results->setContentsMargins(0, 0, 0, 0);
    results->addWidget(lbRighe);

    column->addWidget(Panel1);
    column->addWidget(Panel2);
    column->addWidget(Panel3, 1);

    cmdCerca->setEnabled(false);
    cmdVediFile->setEnabled(false);

    // "Text to find:" first, "Search in:" last, then the list.
    QWidget* order[] = {txtTesto,      txtFiles,     chkSubDirs, chkUpLow,    chkKeepLines,
                        chkWholeWords, chkRegex,     cmdCerca,   cmdVediFile, cmdAbout,
                        cmdCercaDir,   txtDirectory, lbRighe};
    for (std::size_t i = 1; i < std::size(order); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }

    resize(612, 418);
}

void TfrmMain::UpdateSearchButton() {
    if (isSearching()) {
        return;
    }
    cmdCerca->setEnabled(!txtTesto->text().isEmpty() && !txtFiles->text().isEmpty() &&
                         !txtDirectory->text().isEmpty());
}

void TfrmMain::txtDirectoryChange() {
    UpdateSearchButton();
}

void TfrmMain::txtTestoChange() {
    UpdateSearchButton();
}

void TfrmMain::txtFilesChange() {
    UpdateSearchButton();
}

void TfrmMain::cmdCercaClick() {
    if (isSearching()) {
        stopSearch();
    } else {
        startSearch();
    }
}

void TfrmMain::cmdVediFileClick() {
    if (!isSearching()) {
        ViewSelectedFile();
    }
}

void TfrmMain::lbRigheDblClick() {
    if (!isSearching()) {
        ViewSelectedFile();
    }
}

void TfrmMain::cmdCercaDirClick() {
    if (frmCercaCartella->exec() == QDialog::Accepted) {
        // The chooser's own bytes, for folder names that are not UTF-8.
        setSearchFolder(frmCercaCartella->currentFolderBytes());
    }
}

void TfrmMain::cmdAboutClick() {
    frmAbout->exec();
}

void TfrmMain::setSearchFolder(const QByteArray& localPath) {
    txtDirectory->setText(lineseek::ui::PathText(localPath));
    folderBytes_ = localPath;
    folderBytesText_ = txtDirectory->text();
}

void TfrmMain::ViewSelectedFile() {
    const std::optional<lineseek::ResultEntries::Location> location =
        lbRighe->resolve(lbRighe->selectedIndex());
    if (!location) {
        return;
    }
    LineToShow = location->line;
    const auto index = static_cast<std::size_t>(lbRighe->selectedIndex());
    RunToShow = lbRighe->resultsModel()->runOf(index);
    SelectHitToShow = lbRighe->entries().kind(index) == lineseek::EntryKind::Match;
    // The path goes to the viewer as the engine's bytes, so a name that is not UTF-8 opens.
    QString error;
    if (!frmVediTesto->LoadFile(location->path, &error)) {
        // No text: the user cancelled a long load.
        if (!error.isEmpty()) {
            QMessageBox::critical(this, tr("Lineseek"), error);
        }
        return;
    }
    frmVediTesto->exec();
}

void TfrmMain::startSearch() {
    // Texts go to the engine as UTF-8, the encoding of file names and of most text here.
    lineseek::SearchRequest request;
    runFolderText_ = txtDirectory->text();
    for (BoxHistory* history : {historyDirectory_, historyTesto_, historyFiles_}) {
        history->remember();
    }
    request.folder = (!folderBytes_.isEmpty() && runFolderText_ == folderBytesText_)
                         ? folderBytes_.toStdString()
                         : runFolderText_.toStdString();
    request.text = txtTesto->text().toStdString();
    request.mask = txtFiles->text().toStdString();
    request.subDirs = chkSubDirs->isChecked();
    request.matchCase = chkUpLow->isChecked();
    request.keepLines = chkKeepLines->isChecked();
    request.wholeWords = chkWholeWords->isChecked();
    request.regex = chkRegex->isChecked();

    // The run's query, before anything is reset: a pattern that cannot be run starts no run.
    std::shared_ptr<const lineseek::Query> query;
    try {
        query = std::make_shared<const lineseek::Query>(request.text, request.matchCase,
                                                        request.wholeWords, request.regex);
    } catch (const lineseek::BadPattern& e) {
        showError(tr("Bad regular expression: %1").arg(QString::fromStdString(e.what())));
        return;
    }
    const std::string folder = lineseek::FolderWithSeparator(request.folder);
    if (!IsFolder(folder)) {
        // Before anything is reset: the list and the counters stay as they were.
        showError(tr("Folder not found: \"%1\"").arg(runFolderText_));
        return;
    }
    runFolder_ = lineseek::PrepareRun(state_, request);
    if (!request.keepLines) {
        lbRighe->Clear();
    }
    lbRighe->resultsModel()->beginRun(std::move(query));

    feed_->reset();
    outcome_ = lineseek::RunOutcome::Completed;
    worker_ = QThread::create([this] {
        lineseek::ScanOptions options;
        options.maxLineBytes = kMaxEntryBytes;
        options.threads = 0;
        options.stop = feed_->stopFlag();
        // Nothing may leave the thread: what the engine could not go on without (memory for
        // the results included) ends the run and goes to the error box like a file's error.
        std::string failure;
        try {
            outcome_ = lineseek::ScanFolder(state_, runFolder_, *feed_, options);
        } catch (const std::bad_alloc&) {
            failure = lineseek::SystemReason(ENOMEM);
        } catch (const std::exception& e) {
            failure = e.what();
        }
        if (!failure.empty()) {
            outcome_ = lineseek::RunOutcome::Failed;
            try {
                feed_->unreadable(runFolder_, "search ended: " + failure);
            } catch (...) {
            }
        }
    });
    worker_->setObjectName(QStringLiteral("search"));
    connect(worker_, &QThread::finished, this, &TfrmMain::searchEnded);

    QApplication::setOverrideCursor(Qt::BusyCursor);
    focusBeforeSearch_ = QApplication::focusWidget();
    setSettingsEnabled(false);
    cmdCerca->setText(tr("Stop"));
    cmdCerca->setEnabled(true);
    progressTimer_->start();
    searching_ = true;
    worker_->start();
}

void TfrmMain::stopSearch() {
    // The engine's walk and a search thread held by a full backlog both see the feed's stop;
    // past a full backlog, what the run still delivers is dropped.
    feed_->stop();
}

void TfrmMain::searchEnded() {
    joinWorker();
    listRemaining();
}

void TfrmMain::joinWorker() {
    if (worker_ != nullptr) {
        worker_->wait();
        delete worker_;
        worker_ = nullptr;
    }
}

void TfrmMain::listRemaining() {
    if (!searching_) {
        return;
    }
    if (!lbRighe->resultsModel()->takeFrom(*feed_)) {
        QTimer::singleShot(0, this, &TfrmMain::listRemaining);
        return;
    }
    finishSearch(true);
}

void TfrmMain::finishSearch(bool report) {
    searching_ = false;
    progressTimer_->stop();

    // The engine's final counters; the folder is done, so no file is being scanned. A stopped
    // run says so until the next one, so its list is not taken for all there is.
    if (outcome_ == lineseek::RunOutcome::Stopped) {
        lblCurFile->setText(tr("Stopped: the results are partial."));
    } else {
        lblCurFile->clear();
    }
    lblControllati->setText(tr("Files scanned: %1").arg(state_.FilesScanned));
    lblTrovati->setText(tr("Files found: %1").arg(state_.FilesFound));

    cmdCerca->setText(tr("Search"));
    setSettingsEnabled(true);
    UpdateSearchButton();
    QApplication::restoreOverrideCursor();

    if (lbRighe->count() > 0) {
        lbRighe->setFocus();
        cmdVediFile->setEnabled(true);
    } else {
        cmdVediFile->setEnabled(false);
        if (focusBeforeSearch_ != nullptr && focusBeforeSearch_->isEnabled()) {
            focusBeforeSearch_->setFocus();
        }
    }
    focusBeforeSearch_ = nullptr;

    const std::vector<ResultsFeed::Unreadable> unreadable = feed_->takeUnreadable();
    if (report) {
        if (outcome_ == lineseek::RunOutcome::FolderNotFound) {
            showError(tr("Folder not found: \"%1\"").arg(runFolderText_));
        } else if (!unreadable.empty()) {
            QStringList details;
            for (const ResultsFeed::Unreadable& item : unreadable) {
                details << lineseek::ui::PathText(item.path) + QStringLiteral(": ") +
                               QString::fromUtf8(item.reason.data(),
                                                 static_cast<qsizetype>(item.reason.size()));
            }
            const QString text = unreadable.size() == 1
                                     ? tr("1 file could not be read")
                                     : tr("%1 files could not be read").arg(unreadable.size());
            showError(text, details.join(QLatin1Char('\n')));
        }
        emit searchFinished();
    }
}

void TfrmMain::setSettingsEnabled(bool enabled) {
    for (QWidget* widget : std::initializer_list<QWidget*>{
             txtDirectory, txtTesto, txtFiles, chkSubDirs, chkUpLow, chkKeepLines, chkWholeWords,
             chkRegex, cmdCercaDir, cmdAbout}) {
        widget->setEnabled(enabled);
    }
    if (!enabled) {
        cmdVediFile->setEnabled(false);
    }
}

void TfrmMain::refreshProgress() {
    const ResultsFeed::Progress progress = feed_->progress();
    if (!progress.started) {
        return;
    }
    lblCurFile->setText(tr("Scanning file: ") + lineseek::ui::PathText(progress.currentFile));
    lblControllati->setText(tr("Files scanned: %1").arg(progress.filesScanned));
    lblTrovati->setText(tr("Files found: %1").arg(progress.filesFound));
}

void TfrmMain::showError(const QString& text, const QString& details) {
    QMessageBox box(QMessageBox::Critical, tr("Lineseek"), text + QLatin1Char('.'), QMessageBox::Ok,
                    this);
    box.setObjectName(QStringLiteral("errorBox"));
    if (!details.isEmpty()) {
        box.setDetailedText(details);
    }
    box.exec();
}

void TfrmMain::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The default button, as a dialog has one: Enter in the boxes, on a check box or in
        // the results list presses Search when it is enabled (Stop while a search runs).
        if (cmdCerca->isEnabled() && cmdCerca->isVisible()) {
            cmdCerca->click();
        }
        event->accept();
        return;
    case Qt::Key_Escape:
        if (isSearching()) {
            stopSearch();
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    QMainWindow::keyPressEvent(event);
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    // Quitting while a search runs ends it first, so no thread outlives the window.
    if (searching_) {
        stopSearch();
        joinWorker();
        finishSearch(false);
    }
    QMainWindow::closeEvent(event);
}

QByteArray TfrmMain::droppedFolder(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls() || data->urls().isEmpty()) {
        return {};
    }
    const QByteArray path = LocalPath(data->urls().front());
    if (path.isEmpty()) {
        return {};
    }
    struct stat st {};
    if (::stat(path.constData(), &st) != 0) {
        return {};
    }
    return S_ISDIR(st.st_mode) ? path : ParentFolder(path);
}

void TfrmMain::dragEnterEvent(QDragEnterEvent* event) {
    if (!isSearching() && !droppedFolder(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void TfrmMain::dragMoveEvent(QDragMoveEvent* event) {
    if (!isSearching() && !droppedFolder(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void TfrmMain::dropEvent(QDropEvent* event) {
    const QByteArray folder = isSearching() ? QByteArray() : droppedFolder(event->mimeData());
    if (folder.isEmpty()) {
        return;
    }
    setSearchFolder(folder);
    event->acceptProposedAction();
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (droppedFolder(drop->mimeData()).isEmpty()) {
            break;
        }
        if (event->type() == QEvent::Drop) {
            dropEvent(drop);
        } else {
            dragMoveEvent(static_cast<QDragMoveEvent*>(event));
        }
        return true;
    }
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}
