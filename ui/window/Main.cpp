// The main window (see Main.h): its form and its handlers; it drives the search session.

#include "ui/window/Main.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFontDatabase>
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
#include <QScreen>
#include <QShortcut>
#include <QShortcutEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValidator>

#include <functional>
#include <limits>
#include <utility>

#include <sys/stat.h>

#include "search/match/Query.h"
#include "search/match/Terms.h"
#include "search/replace/ReplaceTarget.h"
#include "search/replace/Replacement.h"
#include "search/scan/RunPlan.h"
#include "search/scan/Search.h"
#include "search/scan/SearchState.h"
#include "search/select/FileLimits.h"
#include "search/select/FileMask.h"
#include "search/select/FolderList.h"
#include "ui/dialogs/About.h"
#include "ui/dialogs/CercaCartella.h"
#include "ui/dialogs/Preferences.h"
#include "ui/dialogs/ReplacePreview.h"
#include "ui/dialogs/UndoReplace.h"
#include "ui/results/DisplayText.h"
#include "ui/results/HListBox.h"
#include "ui/results/Highlight.h"
#include "ui/results/ResultActions.h"
#include "ui/results/ResultsFeed.h"
#include "ui/results/ResultsModel.h"
#include "ui/viewer/PreviewPane.h"
#include "ui/viewer/VediTesto.h"
#include "ui/window/BoxHistory.h"
#include "ui/window/Forms.h"
#include "ui/window/SearchSession.h"
#include "ui/window/Settings.h"

namespace lineseek::ui {

namespace {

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

// Refuses an edit that would leave a box with more than TfrmMain::kBoxTextLimit characters
// (QLineEdit then keeps the text it had) and tells `refused` the length it would have had.
class BoxTextLimit final : public QValidator {
public:
    BoxTextLimit(std::function<void(qsizetype)> refused, QObject* parent)
        : QValidator(parent), refused_(std::move(refused)) {}

    State validate(QString& input, int& /*pos*/) const override {
        if (input.size() <= TfrmMain::kBoxTextLimit) {
            return Acceptable;
        }
        refused_(input.size());
        return Invalid;
    }

private:
    std::function<void(qsizetype)> refused_;
};

bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// A folder typed as "~" or "~/...": the home folder's.
QString ExpandHome(const QString& folder) {
    if (folder == QLatin1String("~") || folder.startsWith(QLatin1String("~/"))) {
        return QDir::homePath() + folder.mid(1);
    }
    return folder;
}

} // namespace

TfrmMain::TfrmMain(const QByteArray& folderArgument, QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(tr("Lineseek"));
    buildForm();
    session_ = new SearchSession(lbRighe->resultsModel(), this);
    session_->setObjectName(QStringLiteral("searchSession"));

    connect(txtDirectory, &QLineEdit::textChanged, this, &TfrmMain::txtDirectoryChange);
    connect(txtTesto, &QLineEdit::textChanged, this, &TfrmMain::txtTestoChange);
    connect(txtFiles, &QLineEdit::textChanged, this, &TfrmMain::txtFilesChange);
    connect(cmdCerca, &QPushButton::clicked, this, &TfrmMain::cmdCercaClick);
    connect(cmdVediFile, &QPushButton::clicked, this, &TfrmMain::cmdVediFileClick);
    connect(cmdCercaDir, &QPushButton::clicked, this, &TfrmMain::cmdCercaDirClick);
    connect(cmdAbout, &QPushButton::clicked, this, &TfrmMain::cmdAboutClick);
    connect(cmdReplace, &QPushButton::clicked, this, &TfrmMain::cmdReplaceClick);
    connect(cmdUndoReplace, &QPushButton::clicked, this, &TfrmMain::cmdUndoReplaceClick);
    connect(cmdPreferences, &QPushButton::clicked, this, &TfrmMain::cmdPreferencesClick);
    auto* preferencesKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma), this);
    preferencesKey->setObjectName(QStringLiteral("keyPreferences"));
    connect(preferencesKey, &QShortcut::activated, this, [this] {
        if (cmdPreferences->isEnabled()) {
            cmdPreferencesClick();
        }
    });
    connect(lbRighe, &QAbstractItemView::doubleClicked, this, &TfrmMain::lbRigheDblClick);
    connect(chkPreview, &QCheckBox::toggled, this, &TfrmMain::setPreviewShown);
    connect(lbRighe->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TfrmMain::updatePreview);
    connect(lbRighe->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TfrmMain::updatePreview);

    actions_ = new ResultActions(lbRighe, this);
    actions_->setObjectName(QStringLiteral("resultActions"));
    connect(lbRighe, &THListBox::entryMenuRequested, this, [this](std::ptrdiff_t row, QPoint at) {
        actions_->showMenu(row, at, cmdVediFile->isEnabled());
    });
    connect(actions_, &ResultActions::viewFileRequested, this, &TfrmMain::cmdVediFileClick);
    // Save results... from the keyboard too.
    auto* saveKey = new QShortcut(QKeySequence::Save, this);
    saveKey->setObjectName(QStringLiteral("keySaveResults"));
    connect(saveKey, &QShortcut::activated, actions_, &ResultActions::saveResults);
    // View File is there for any entry listed, also while the search goes on.
    const auto listChanged = [this] { cmdVediFile->setEnabled(lbRighe->count() > 0); };
    connect(lbRighe->resultsModel(), &QAbstractItemModel::rowsInserted, this, listChanged);
    connect(lbRighe->resultsModel(), &QAbstractItemModel::modelReset, this, listChanged);

    // The boxes' histories, kept between runs; the boxes still start empty. Enter in a box's
    // completions takes one and searches, as Enter in the box does.
    settings_ = new Settings(this);
    settings_->setObjectName(QStringLiteral("settings"));
    const std::pair<QLineEdit*, Settings::History> kept[] = {
        {txtDirectory, Settings::History::Folder},
        {txtTesto, Settings::History::Text},
        {txtFiles, Settings::History::Mask},
        {txtExclude, Settings::History::Exclude},
    };
    for (const auto& [box, which] : kept) {
        auto* history = new BoxHistory(box, settings_, which);
        connect(history, &BoxHistory::submitted, this, [this] {
            if (cmdCerca->isEnabled() && !isSearching()) {
                cmdCerca->click();
            }
        });
        histories_.push_back(history);
    }
    replaceHistory_ = new BoxHistory(txtReplace, settings_, Settings::History::Replace);
    connect(replaceHistory_, &BoxHistory::submitted, this, [this] {
        if (cmdReplace->isEnabled()) {
            cmdReplace->click();
        }
    });
    restoreWindowPlace();
    frmPreferences = new TfrmPreferences(this);
    applyPreferences();
    connect(settings_, &Settings::preferencesChanged, this, &TfrmMain::applyPreferences);
    // The preview's toggle and its splitter come back as they were left.
    if (!settings_->splitterState().isEmpty()) {
        splitResults->restoreState(settings_->splitterState());
    }
    setPreviewShown(settings_->previewShown());
    connect(chkPreview, &QCheckBox::toggled, settings_, &Settings::setPreviewShown);
    connect(splitResults, &QSplitter::splitterMoved, this,
            [this] { settings_->setSplitterState(splitResults->saveState()); });
    // A file that cannot be read or written is told below the results until it can be.
    connect(settings_, &Settings::problemChanged, this, &TfrmMain::showSettingsProblem);
    if (!settings_->problem().isEmpty()) {
        showSettingsProblem(settings_->problem());
    }

    setAcceptDrops(true);
    // The boxes take dropped text themselves; a dropped file or folder is the window's.
    for (QLineEdit* box : {txtDirectory, txtTesto, txtFiles, txtExclude, txtReplace}) {
        box->installEventFilter(this);
    }

    connect(session_, &SearchSession::progressed, this,
            [this](const ResultsFeed::Progress& progress) {
                lblCurFile->setText(tr("Scanning file: ") + PathText(progress.currentFile));
                lblControllati->setText(tr("Files scanned: %L1").arg(progress.filesScanned));
                lblTrovati->setText(tr("Files found: %L1").arg(progress.filesFound));
            });
    connect(lbRighe, &THListBox::rowsShownChanged, this, &TfrmMain::updateLinesFound);

    // The results list's filter, and the keys that step from hit to hit anywhere in the window.
    connect(txtFilter, &QLineEdit::textChanged, lbRighe, &THListBox::setFilterText);
    connect(lbRighe, &THListBox::filterRequested, this, &TfrmMain::openFilter);
    auto* filterKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F), this);
    connect(filterKey, &QShortcut::activated, this, &TfrmMain::openFilter);
    for (const bool forward : {true, false}) {
        auto* key =
            new QShortcut(QKeySequence(forward ? Qt::Key_F4 : (Qt::SHIFT | Qt::Key_F4)), this);
        connect(key, &QShortcut::activated, this,
                [this, forward] { lbRighe->selectNextMatch(forward); });
    }
    connect(lbRighe, &THListBox::wrapped, this, [this](bool forward) {
        showNote(forward ? tr("Past the last matching line: on from the first")
                         : tr("Past the first matching line: on from the last"));
    });
    // An option's mnemonic ticks it at once, so Enter right after it searches with what the
    // box shows (a button's mnemonic otherwise clicks after a press animation of 100 ms).
    for (QCheckBox* box :
         {chkSubDirs, chkUpLow, chkKeepLines, chkWholeWords, chkRegex, chkIgnoreFiles,
          chkSkipBinary, chkAllWords, chkAcrossLines, chkNamesOnly, chkPreview}) {
        box->installEventFilter(this);
    }
    connect(chkNamesOnly, &QCheckBox::toggled, this, [this] { UpdateSearchButton(); });
    txtFilter->installEventFilter(this);
    connect(session_, &SearchSession::prepared, this, &TfrmMain::runPrepared);
    connect(session_, &SearchSession::finished, this,
            [this](const SearchEnd& end) { finishSearch(end, true); });

    restoreLastSearch();
    if (!folderArgument.isEmpty()) {
        setSearchFolder(folderArgument);
    }
    UpdateSearchButton();
    txtTesto->setFocus();
}

TfrmMain::~TfrmMain() {
    abandonSearch();
}

bool TfrmMain::isSearching() const {
    return session_->running();
}

void TfrmMain::abandonSearch() {
    if (isSearching()) {
        finishSearch(session_->abandon(), false);
    }
}

void TfrmMain::buildForm() {
    auto* central = new QWidget(this);
    setCentralWidget(central);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Settings: the four boxes, the options and the command buttons.
    Panel1 = MakePanel("Panel1", 2, central);
    Label1 = Make<QLabel>("Label1", tr("Search i&n:"), Panel1);
    txtDirectory = Make<QLineEdit>("txtDirectory", Panel1);
    cmdCercaDir = Make<QPushButton>("cmdCercaDir", tr("Brows&e..."), Panel1);
    Label2 = Make<QLabel>("Label2", tr("&Text to find:"), Panel1);
    txtTesto = Make<QLineEdit>("txtTesto", Panel1);
    Label3 = Make<QLabel>("Label3", tr("&Files:"), Panel1);
    txtFiles = Make<QLineEdit>("txtFiles", Panel1);
    Label1->setBuddy(txtDirectory);
    Label2->setBuddy(txtTesto);
    Label4 = Make<QLabel>("Label4", tr("E&xclude:"), Panel1);
    txtExclude = Make<QLineEdit>("txtExclude", Panel1);
    Label3->setBuddy(txtFiles);
    Label4->setBuddy(txtExclude);
    Label5 = Make<QLabel>("Label5", tr("Replace with:"), Panel1);
    txtReplace = Make<QLineEdit>("txtReplace", Panel1);
    Label5->setBuddy(txtReplace);
    for (QLineEdit* box : {txtDirectory, txtTesto, txtFiles, txtExclude, txtReplace}) {
        // Longer than the limit, a text is refused whole rather than cut at the box's own
        // limit, which therefore never applies.
        box->setMaxLength(std::numeric_limits<int>::max());
        box->setValidator(new BoxTextLimit(
            [this](qsizetype length) {
                // Told once the edit is undone and the box at rest.
                QMetaObject::invokeMethod(
                    this,
                    [this, length] {
                        showError(tr("The text is not taken: it has %L1 characters, and a box "
                                     "takes at most %L2")
                                      .arg(length)
                                      .arg(kBoxTextLimit));
                    },
                    Qt::QueuedConnection);
            },
            box));
    }

    GroupBox1 = Make<QGroupBox>("GroupBox1", tr("Options"), Panel1);
    chkSubDirs = Make<QCheckBox>("chkSubDirs", tr("&Subfolders"), GroupBox1);
    chkUpLow = Make<QCheckBox>("chkUpLow", tr("Match &case"), GroupBox1);
    chkKeepLines = Make<QCheckBox>("chkKeepLines", tr("&Keep found lines"), GroupBox1);
    chkWholeWords = Make<QCheckBox>("chkWholeWords", tr("&Whole words"), GroupBox1);
    chkRegex = Make<QCheckBox>("chkRegex", tr("&Regular expression"), GroupBox1);
    chkIgnoreFiles = Make<QCheckBox>("chkIgnoreFiles", tr("Skip &ignored files"), GroupBox1);
    chkSkipBinary = Make<QCheckBox>("chkSkipBinary", tr("Skip &binary files"), GroupBox1);
    chkAllWords = Make<QCheckBox>("chkAllWords", tr("All wor&ds"), GroupBox1);
    chkAcrossLines = Make<QCheckBox>("chkAcrossLines", tr("Across &lines"), GroupBox1);
    chkNamesOnly = Make<QCheckBox>("chkNamesOnly", tr("Na&mes only"), GroupBox1);
    // Across lines asks a pattern of Regular expression.
    chkAcrossLines->setEnabled(false);
    connect(chkRegex, &QCheckBox::toggled, chkAcrossLines, &QCheckBox::setEnabled);
    auto* options = new QVBoxLayout(GroupBox1);
    // The boxes close together, so that the settings leave the list most of the window.
    options->setSpacing(0);
    options->setContentsMargins(9, 4, 9, 4);
    options->addWidget(chkSubDirs);
    options->addWidget(chkUpLow);
    options->addWidget(chkKeepLines);
    options->addWidget(chkWholeWords);
    options->addWidget(chkRegex);
    options->addWidget(chkIgnoreFiles);
    options->addWidget(chkSkipBinary);
    options->addWidget(chkAllWords);
    options->addWidget(chkAcrossLines);
    options->addWidget(chkNamesOnly);
    // Not a search option: it shows the preview pane below the results.
    chkPreview = Make<QCheckBox>("chkPreview", tr("&Preview"), Panel1);

    cmdCerca = Make<QPushButton>("cmdCerca", tr("Searc&h"), Panel1);
    cmdVediFile = Make<QPushButton>("cmdVediFile", tr("&View File"), Panel1);
    cmdAbout = Make<QPushButton>("cmdAbout", tr("&About..."), Panel1);
    cmdReplace = Make<QPushButton>("cmdReplace", tr("Replace..."), Panel1);
    cmdUndoReplace = Make<QPushButton>("cmdUndoReplace", tr("Undo replace..."), Panel1);
    cmdPreferences = Make<QPushButton>("cmdPreferences", tr("Preferences..."), Panel1);
    // Enter anywhere in the window presses Search (see keyPressEvent); Enter on a focused
    // button presses that button, as in a dialog.
    for (QPushButton* button : {cmdCercaDir, cmdCerca, cmdVediFile, cmdAbout, cmdReplace,
                                cmdUndoReplace, cmdPreferences}) {
        button->setAutoDefault(true);
    }
    cmdCerca->setDefault(true);
    // Wide enough for both of its texts, so the column does not jump when a search starts.
    cmdCerca->setMinimumWidth(qMax(cmdCerca->sizeHint().width(),
                                   cmdCerca->fontMetrics().horizontalAdvance(tr("St&op")) + 24));

    auto* boxes = new QGridLayout;
    boxes->addWidget(Label1, 0, 0);
    boxes->addWidget(txtDirectory, 0, 1);
    boxes->addWidget(cmdCercaDir, 0, 2);
    boxes->addWidget(Label2, 1, 0);
    boxes->addWidget(txtTesto, 1, 1);
    // Every box takes the width the window gives.
    boxes->addWidget(Label5, 2, 0);
    boxes->addWidget(txtReplace, 2, 1);
    boxes->addWidget(Label3, 3, 0);
    boxes->addWidget(txtFiles, 3, 1);
    boxes->addWidget(Label4, 4, 0);
    boxes->addWidget(txtExclude, 4, 1);
    // The size and date filters, in a row that folds away (closed at start).
    cmdFilters = Make<QToolButton>("cmdFilters", Panel1);
    cmdFilters->setText(tr("Filters"));
    cmdFilters->setCheckable(true);
    cmdFilters->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    cmdFilters->setArrowType(Qt::RightArrow);
    cmdFilters->setAutoRaise(true);
    pnlFilters = Make<QWidget>("pnlFilters", Panel1);
    txtLargerThan = Make<QLineEdit>("txtLargerThan", pnlFilters);
    txtSmallerThan = Make<QLineEdit>("txtSmallerThan", pnlFilters);
    txtModifiedAfter = Make<QLineEdit>("txtModifiedAfter", pnlFilters);
    txtModifiedBefore = Make<QLineEdit>("txtModifiedBefore", pnlFilters);
    txtLargerThan->setPlaceholderText(QStringLiteral("10k"));
    txtSmallerThan->setPlaceholderText(QStringLiteral("5M"));
    txtModifiedAfter->setPlaceholderText(QStringLiteral("3d"));
    txtModifiedBefore->setPlaceholderText(QStringLiteral("2026-12-01"));
    auto* filters = new QGridLayout(pnlFilters);
    filters->setContentsMargins(0, 0, 0, 0);
    filters->addWidget(Make<QLabel>("lblLargerThan", tr("Larger than:"), pnlFilters), 0, 0);
    filters->addWidget(txtLargerThan, 0, 1);
    filters->addWidget(Make<QLabel>("lblSmallerThan", tr("Smaller than:"), pnlFilters), 0, 2);
    filters->addWidget(txtSmallerThan, 0, 3);
    filters->addWidget(Make<QLabel>("lblModifiedAfter", tr("Modified after:"), pnlFilters), 1, 0);
    filters->addWidget(txtModifiedAfter, 1, 1);
    filters->addWidget(Make<QLabel>("lblModifiedBefore", tr("Modified before:"), pnlFilters), 1, 2);
    filters->addWidget(txtModifiedBefore, 1, 3);
    filters->setColumnStretch(1, 1);
    filters->setColumnStretch(3, 1);
    pnlFilters->setVisible(false);
    connect(cmdFilters, &QToolButton::toggled, this, [this](bool open) {
        cmdFilters->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        pnlFilters->setVisible(open);
    });
    // Under the boxes, not in the labels' column, which it would widen.
    boxes->addWidget(cmdFilters, 5, 1, Qt::AlignLeft);
    boxes->addWidget(pnlFilters, 6, 0, 1, 3);
    boxes->setColumnStretch(1, 1);
    boxes->setVerticalSpacing(12);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdCerca);
    buttons->addWidget(cmdVediFile);
    buttons->addWidget(cmdReplace);
    buttons->addWidget(cmdUndoReplace);
    buttons->addWidget(cmdAbout);
    buttons->addWidget(cmdPreferences);
    buttons->addStretch(1);
    buttons->addWidget(chkPreview);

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
    lblLinesFound = Make<QLabel>("lblLinesFound", tr("Lines found: 0"), Panel2);
    // A long path must not widen the window; it is cut at the right instead.
    lblCurFile->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    lblCurFile->setMinimumHeight(lblCurFile->fontMetrics().height());
    lblCurFile->setTextFormat(Qt::PlainText);
    auto* progress = new QGridLayout(Panel2);
    progress->setContentsMargins(12, 6, 12, 6);
    progress->setHorizontalSpacing(24);
    progress->addWidget(lblCurFile, 0, 0, 1, 4);
    progress->addWidget(lblControllati, 1, 0);
    progress->addWidget(lblTrovati, 1, 1);
    progress->addWidget(lblLinesFound, 1, 2);
    progress->setColumnStretch(3, 1);
    progress->setColumnMinimumWidth(
        0, lblControllati->fontMetrics().horizontalAdvance(tr("Files scanned: 0000000")));

    // Results.
    Panel3 = MakePanel("Panel3", 4, central);
    // The list above, the preview (hidden at first) below, in a splitter the user can drag.
    splitResults = Make<QSplitter>("splitResults", Qt::Vertical, Panel3);
    // The filter box over the list, hidden until asked for.
    auto* listColumn = new QWidget(splitResults);
    txtFilter = Make<QLineEdit>("txtFilter", listColumn);
    txtFilter->setPlaceholderText(tr("Filter the results (Esc clears)"));
    txtFilter->setClearButtonEnabled(true);
    txtFilter->hide();
    lbRighe = Make<THListBox>("lbRighe", listColumn);
    auto* listLayout = new QVBoxLayout(listColumn);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(2);
    listLayout->addWidget(txtFilter);
    listLayout->addWidget(lbRighe);
    preview = new PreviewPane(splitResults);
    splitResults->addWidget(listColumn);
    splitResults->addWidget(preview);
    splitResults->setStretchFactor(0, 3);
    splitResults->setStretchFactor(1, 2);
    splitResults->setChildrenCollapsible(false);
    preview->hide();
    auto* results = new QVBoxLayout(Panel3);
    results->setContentsMargins(0, 0, 0, 0);
    results->addWidget(splitResults);

    column->addWidget(Panel1);
    column->addWidget(Panel2);
    column->addWidget(Panel3, 1);

    cmdCerca->setEnabled(false);
    cmdVediFile->setEnabled(false);
    cmdReplace->setEnabled(false);

    // "Text to find:" first, "Search in:" last, then the list.
    QWidget* order[] = {
        txtTesto,      txtReplace,     txtFiles,         txtExclude,        cmdFilters,
        txtLargerThan, txtSmallerThan, txtModifiedAfter, txtModifiedBefore, chkSubDirs,
        chkUpLow,      chkKeepLines,   chkWholeWords,    chkRegex,          chkIgnoreFiles,
        chkSkipBinary, chkAllWords,    chkAcrossLines,   chkNamesOnly,      cmdCerca,
        cmdVediFile,   cmdReplace,     cmdUndoReplace,   cmdAbout,          cmdPreferences,
        chkPreview,    cmdCercaDir,    txtDirectory,     txtFilter,         lbRighe};
    for (std::size_t i = 1; i < std::size(order); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }

    // Tall enough that the list starts out taller than the settings above it.
    resize(612, 640);
}

void TfrmMain::UpdateSearchButton() {
    if (isSearching()) {
        return;
    }
    // A "Files:" box of blanks is taken as empty; Names only needs no text.
    cmdCerca->setEnabled((!txtTesto->text().isEmpty() || chkNamesOnly->isChecked()) &&
                         !lineseek::IsBlankMask(txtFiles->text().toStdString()) &&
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
    ViewSelectedFile();
}

void TfrmMain::lbRigheDblClick() {
    ViewSelectedFile();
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

void TfrmMain::cmdPreferencesClick() {
    frmPreferences->showPreferences(settings_->preferences());
    if (frmPreferences->exec() == QDialog::Accepted) {
        settings_->setPreferences(frmPreferences->chosen());
    }
}

void TfrmMain::applyPreferences() {
    const Settings::Preferences preferences = settings_->preferences();
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (!preferences.listFont.isEmpty()) {
        QFont chosen;
        if (chosen.fromString(preferences.listFont)) {
            font = chosen;
        }
    }
    if (lbRighe->font() != font) {
        lbRighe->setFont(font);
    }
    actions_->setEditorCommand(preferences.editor.toUtf8());
}

void TfrmMain::restoreLastSearch() {
    const std::optional<Settings::LastSearch> last = settings_->lastSearch();
    if (!settings_->preferences().restoreLastSearch || !last) {
        return;
    }
    txtDirectory->setText(last->folder);
    txtTesto->setText(last->text);
    txtFiles->setText(last->mask);
    txtExclude->setText(last->exclude);
    chkSubDirs->setChecked(last->subfolders);
    chkUpLow->setChecked(last->matchCase);
    chkKeepLines->setChecked(last->keepLines);
    chkWholeWords->setChecked(last->wholeWords);
    chkRegex->setChecked(last->regex);
    chkIgnoreFiles->setChecked(last->ignoreFiles);
    chkSkipBinary->setChecked(last->skipBinary);
}

void TfrmMain::restoreWindowPlace() {
    const std::optional<QPoint> at = settings_->windowPosition();
    QScreen* screen = at ? QGuiApplication::screenAt(*at) : nullptr;
    if (screen == nullptr) {
        screen = this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
    }
    const QRect room = screen != nullptr ? screen->availableGeometry() : QRect();
    QSize size = settings_->windowSize();
    if (size.isValid()) {
        if (room.isValid()) {
            size = size.boundedTo(room.size());
        }
        resize(size.expandedTo(minimumSizeHint()));
    }
    if (at && room.isValid()) {
        // The whole window on the screen where it fits, its top left corner at least.
        const int x = std::max(room.left(), std::min(at->x(), room.right() + 1 - width()));
        const int y = std::max(room.top(), std::min(at->y(), room.bottom() + 1 - height()));
        move(x, y);
    }
}

QString TfrmMain::readNarrowing(lineseek::SearchRequest& request) const {
    if (request.allWords && request.acrossLines) {
        return tr("All words and Across lines cannot go together.");
    }
    if (request.allWords && !request.namesOnly) {
        try {
            (void)lineseek::ParseTerms(request.text);
        } catch (const lineseek::BadTerms& e) {
            return tr("All words: %1").arg(QString::fromUtf8(e.what()));
        }
    }
    // The filters count only while their row is open.
    if (!cmdFilters->isChecked()) {
        return {};
    }
    const auto readSize = [](QLineEdit* box, std::optional<std::int64_t>& to, std::string& why) {
        const std::string text = box->text().trimmed().toStdString();
        if (!text.empty()) {
            to = lineseek::ParseFileSize(text, why);
        }
        return why.empty();
    };
    const auto readTime = [](QLineEdit* box, std::optional<std::int64_t>& to, std::string& why) {
        const std::string text = box->text().trimmed().toStdString();
        if (!text.empty()) {
            to = lineseek::ParseFileTime(text, lineseek::NowForFileTimes(), why);
        }
        return why.empty();
    };
    std::string why;
    if (!readSize(txtLargerThan, request.limits.largerThan, why) ||
        !readSize(txtSmallerThan, request.limits.smallerThan, why) ||
        !readTime(txtModifiedAfter, request.limits.newerThan, why) ||
        !readTime(txtModifiedBefore, request.limits.olderThan, why)) {
        return tr("Filters: %1").arg(QString::fromStdString(why));
    }
    return {};
}

QString TfrmMain::checkFolder() {
    std::string folder = lineseek::FolderWithSeparator(request_.folder);
    if (IsFolder(folder)) {
        return {};
    }
    // Several folders, separated by ';': each must be there.
    const std::vector<std::string> folders =
        lineseek::RunFolders(request_.folder, request_.moreFolders, request_.subDirs);
    if (folders.size() > 1) {
        const std::string missing = lineseek::FirstMissingFolder(folders);
        return missing.empty() ? QString()
                               : tr("Folder not found: \"%1\"")
                                     .arg(PathText(QByteArray::fromStdString(missing)));
    }
    // Blanks at the end, which the box does not show, when the name without them is a folder.
    std::string trimmed = request_.folder;
    while (!trimmed.empty() && (trimmed.back() == ' ' || trimmed.back() == '\t')) {
        trimmed.pop_back();
    }
    if (trimmed != request_.folder && !trimmed.empty() &&
        IsFolder(lineseek::FolderWithSeparator(trimmed))) {
        request_.folder = trimmed;
        return {};
    }
    if (IsFile(request_.folder)) {
        return tr("\"%1\" is a file, not a folder").arg(runFolderText_);
    }
    return tr("Folder not found: \"%1\"").arg(runFolderText_);
}

void TfrmMain::setSearchFolder(const QByteArray& localPath) {
    txtDirectory->setText(PathText(localPath));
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
    FileToShow file;
    // The path goes to the viewer as the engine's bytes, so a name that is not UTF-8 opens.
    file.path = location->path;
    file.LineToShow = LineToShow;
    file.RunToShow = lbRighe->resultsModel()->runOf(index);
    file.SelectHitToShow = lbRighe->entries().kind(index) == lineseek::EntryKind::Match;
    if (file.SelectHitToShow) {
        file.FoundLine = lbRighe->entries().bytes(index);
    }
    QString error;
    if (!frmVediTesto->LoadFile(file, &error)) {
        // No text: the user cancelled a long load.
        if (!error.isEmpty()) {
            QMessageBox::critical(this, tr("Lineseek"), error);
        }
        return;
    }
    if (!settings_->preferences().viewersBeside) {
        frmVediTesto->exec();
        return;
    }
    // Beside the window, where the screen has room for it, and not modal: the window stays
    // usable while the viewer is open.
    if (!frmVediTesto->isVisible()) {
        const QRect room = screen() != nullptr ? screen()->availableGeometry() : QRect();
        const QRect window = frameGeometry();
        const int width = frmVediTesto->frameGeometry().width();
        if (room.isValid() && window.right() + width < room.right()) {
            frmVediTesto->move(window.right() + 1, window.top());
        } else if (room.isValid() && window.left() - width > room.left()) {
            frmVediTesto->move(window.left() - width, window.top());
        }
    }
    frmVediTesto->setModal(false);
    frmVediTesto->show();
    frmVediTesto->raise();
    frmVediTesto->activateWindow();
}

void TfrmMain::setPreviewShown(bool shown) {
    if (chkPreview->isChecked() != shown) {
        chkPreview->setChecked(shown); // comes back here
        return;
    }
    preview->setVisible(shown);
    updatePreview();
}

bool TfrmMain::previewShown() const {
    return chkPreview->isChecked();
}

void TfrmMain::updatePreview() {
    if (!preview->isVisible()) {
        return;
    }
    const std::ptrdiff_t selected = lbRighe->selectedIndex();
    const std::optional<lineseek::ResultEntries::Location> location = lbRighe->resolve(selected);
    if (!location) {
        preview->clearEntry();
        return;
    }
    const auto index = static_cast<std::size_t>(selected);
    const bool match = lbRighe->entries().kind(index) == lineseek::EntryKind::Match;
    FileToShow file(location->path, location->line);
    file.RunToShow = lbRighe->resultsModel()->runOf(index);
    file.SelectHitToShow = match;
    preview->showEntry(file, match ? location->offset : 0,
                       match ? lbRighe->entries().bytes(index) : std::string_view());
}

void TfrmMain::startSearch() {
    // Texts go to the engine as UTF-8, the encoding of file names and of most text here.
    lineseek::SearchRequest request;
    runFolderText_ = txtDirectory->text();
    request.folder = (!folderBytes_.isEmpty() && runFolderText_ == folderBytesText_)
                         ? folderBytes_.toStdString()
                         : ExpandHome(runFolderText_).toStdString();
    request.text = txtTesto->text().toStdString();
    request.mask = txtFiles->text().toStdString();
    request.subDirs = chkSubDirs->isChecked();
    request.matchCase = chkUpLow->isChecked();
    request.keepLines = chkKeepLines->isChecked();
    request.wholeWords = chkWholeWords->isChecked();
    request.regex = chkRegex->isChecked();
    request.excludes = lineseek::SplitMaskList(txtExclude->text().toStdString());
    request.ignoreFiles = chkIgnoreFiles->isChecked();
    request.skipBinary = chkSkipBinary->isChecked();
    request.allWords = chkAllWords->isChecked();
    request.acrossLines = chkRegex->isChecked() && chkAcrossLines->isChecked();
    request.namesOnly = chkNamesOnly->isChecked();
    const QString refused = readNarrowing(request);
    if (!refused.isEmpty()) {
        showError(refused);
        return;
    }

    request_ = request;
    // The run's query, before anything is reset: a pattern that cannot be run starts no run.
    // A literal needs no compiling; a pattern is compiled on the session's worker, the window
    // going on meanwhile and Stop ending it (runPrepared goes on from there).
    if (!request.regex || request.namesOnly) {
        beginRun(lineseek::CompileQuery(request));
        return;
    }
    enterSearching();
    session_->prepare(request);
}

void TfrmMain::runPrepared(const SearchPrepared& prepared) {
    if (prepared.query != nullptr) {
        beginRun(prepared.query);
        return;
    }
    leaveSearching(false);
    if (!prepared.refusal.empty()) {
        showError(tr("Bad regular expression: %1").arg(QString::fromStdString(prepared.refusal)));
    } else if (!prepared.failure.empty()) {
        showError(tr("The search ended early: %1").arg(QString::fromStdString(prepared.failure)));
    } else {
        // Stopped while the pattern compiled: nothing was searched and the list is as it was.
        lblCurFile->setText(tr("Stopped before the search began."));
        emit searchFinished();
    }
}

void TfrmMain::beginRun(std::shared_ptr<const lineseek::Query> query) {
    const QString wrong = checkFolder();
    if (!wrong.isEmpty()) {
        // Before anything is reset: the list and the counters stay as they were.
        if (atWork_) {
            leaveSearching(false);
        }
        showError(wrong);
        return;
    }
    // Only what runs is kept: a pattern refused or a folder not found is not offered again.
    // (The boxes cannot change while a pattern compiles: they are disabled.)
    for (BoxHistory* history : histories_) {
        history->remember();
    }
    if (settings_->preferences().restoreLastSearch) {
        settings_->setLastSearch({runFolderText_, txtTesto->text(), txtFiles->text(),
                                  txtExclude->text(), request_.subDirs, request_.matchCase,
                                  request_.keepLines, request_.wholeWords, request_.regex,
                                  request_.ignoreFiles, request_.skipBinary});
    }
    if (!request_.keepLines) {
        lbRighe->Clear();
    }
    lastRun_ = LastRun{lbRighe->count(), query, {}, {}};
    lbRighe->resultsModel()->beginRun(query);
    if (!atWork_) {
        enterSearching();
    }
    session_->start(request_, std::move(query));
}

void TfrmMain::enterSearching() {
    atWork_ = true;
    QApplication::setOverrideCursor(Qt::BusyCursor);
    focusBeforeSearch_ = QApplication::focusWidget();
    setSettingsEnabled(false);
    cmdCerca->setText(tr("St&op"));
    cmdCerca->setEnabled(true);
    cmdReplace->setEnabled(false);
}

void TfrmMain::leaveSearching(bool focusList) {
    atWork_ = false;
    cmdCerca->setText(tr("Searc&h"));
    setSettingsEnabled(true);
    UpdateSearchButton();
    updateReplaceButton();
    QApplication::restoreOverrideCursor();
    if (focusList) {
        lbRighe->setFocus();
    } else if (focusBeforeSearch_ != nullptr && focusBeforeSearch_->isEnabled()) {
        focusBeforeSearch_->setFocus();
    }
    focusBeforeSearch_ = nullptr;
}

void TfrmMain::stopSearch() {
    session_->stop();
}

void TfrmMain::finishSearch(const SearchEnd& end, bool report) {
    // The engine's final counters; the folder is done, so no file is being scanned. A run that
    // was stopped or ended early says so until the next one, so its list is not taken for all
    // there is.
    const QString failure = QString::fromStdString(end.failure);
    if (end.outcome == lineseek::RunOutcome::Stopped) {
        lblCurFile->setText(tr("Stopped: the results are partial."));
    } else if (end.outcome == lineseek::RunOutcome::Failed) {
        lblCurFile->setText(tr("Ended early (%1): the results are partial.").arg(failure));
    } else {
        lblCurFile->clear();
    }
    lblControllati->setText(tr("Files scanned: %L1").arg(end.filesScanned));
    lblTrovati->setText(tr("Files found: %L1").arg(end.filesFound));
    updateLinesFound();

    for (const ResultsFeed::Stamped& stamped : end.stamps) {
        lastRun_.stamps[stamped.entry] = stamped;
    }
    leaveSearching(lbRighe->count() > 0);

    const std::vector<ResultsFeed::Unreadable>& unreadable = end.unreadable;
    if (report) {
        QStringList details;
        for (const ResultsFeed::Unreadable& item : unreadable) {
            details << PathText(item.path) + QStringLiteral(": ") +
                           QString::fromUtf8(item.reason.data(),
                                             static_cast<qsizetype>(item.reason.size()));
        }
        if (end.outcome == lineseek::RunOutcome::FolderNotFound) {
            showError(tr("Folder not found: \"%1\"").arg(runFolderText_));
        } else if (end.outcome == lineseek::RunOutcome::Failed) {
            // What was listed stays; the files that could not be read before are the details.
            showError(tr("The search ended early: %1").arg(failure),
                      details.join(QLatin1Char('\n')));
        } else if (!unreadable.empty()) {
            const QString text = unreadable.size() == 1 ? tr("1 file could not be read")
                                                        : tr("%n files could not be read", nullptr,
                                                             static_cast<int>(unreadable.size()));
            showError(text, details.join(QLatin1Char('\n')));
        }
        emit searchFinished();
    }
}

void TfrmMain::setSettingsEnabled(bool enabled) {
    for (QWidget* widget : std::initializer_list<QWidget*>{
             txtDirectory,   txtTesto,      txtFiles,     txtExclude,    txtReplace,
             chkSubDirs,     chkUpLow,      chkKeepLines, chkWholeWords, chkRegex,
             chkIgnoreFiles, chkSkipBinary, cmdCercaDir,  cmdAbout,      cmdUndoReplace,
             cmdPreferences, chkAllWords,   chkNamesOnly, cmdFilters,    pnlFilters}) {
        widget->setEnabled(enabled);
    }
    chkAcrossLines->setEnabled(enabled && chkRegex->isChecked());
}

void TfrmMain::updateReplaceButton() {
    cmdReplace->setEnabled(!isSearching() && lastRun_.query != nullptr &&
                           !lastRun_.query->allWords() &&
                           lastRun_.query->acrossLines() == nullptr && !request_.namesOnly &&
                           lastRun_.stamps.size() > lastRun_.replaced.size());
}

void TfrmMain::cmdReplaceClick() {
    if (isSearching() || lastRun_.query == nullptr) {
        return;
    }
    std::shared_ptr<const lineseek::Replacement> replacement;
    try {
        replacement = std::make_shared<const lineseek::Replacement>(
            lastRun_.query, txtReplace->text().toStdString());
    } catch (const lineseek::BadReplacement& e) {
        showError(tr("Bad replacement: %1").arg(QString::fromStdString(e.what())));
        return;
    }
    replaceHistory_->remember();
    // The last run's files not replaced since, each with its listed lines, and the rows they
    // take in the list.
    const lineseek::ResultEntries& entries = lbRighe->entries();
    std::vector<lineseek::ReplaceTarget> targets;
    std::vector<std::pair<std::size_t, std::size_t>> rows;
    bool taking = false;
    for (std::size_t row = lastRun_.first; row < entries.size(); ++row) {
        if (entries.kind(row) == lineseek::EntryKind::File) {
            const auto stamped = lastRun_.stamps.find(row);
            taking = stamped != lastRun_.stamps.end() && lastRun_.replaced.count(row) == 0;
            if (taking) {
                targets.push_back({std::string(entries.bytes(row)),
                                   stamped->second.stamp,
                                   stamped->second.steady,
                                   {}});
                rows.emplace_back(row, row);
            }
        } else if (taking) {
            targets.back().lines.push_back(
                lineseek::ListLine(entries.lineNumber(row), entries.offset(row), entries.bytes(row),
                                   entries.cut(row)));
            rows.back().second = row;
        }
    }
    const lineseek::Query& query = *lastRun_.query;
    ReplacePreview dialog(
        std::move(targets), replacement,
        {query.text(), replacement->text(), query.regex(), query.matchCase(), query.wholeWords()},
        this);
    dialog.exec();
    for (const lineseek::FileResult& file : dialog.report().files) {
        if (file.outcome == lineseek::FileOutcome::Written) {
            const auto [first, last] = rows[file.index];
            lbRighe->resultsModel()->markReplaced(first, last);
            lastRun_.replaced.insert(first);
        }
    }
    updateReplaceButton();
}

void TfrmMain::cmdUndoReplaceClick() {
    UndoReplace dialog(this);
    dialog.exec();
}

void TfrmMain::showSettingsProblem(const QString& text) {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("statusBar"));
    bar->showMessage(text);
    bar->setVisible(!text.isEmpty());
}

void TfrmMain::showNote(const QString& text) {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("statusBar"));
    bar->setVisible(true);
    bar->showMessage(text, 5000);
    // Once the note is gone, the bar shows the kept state's problem, or goes.
    connect(
        bar, &QStatusBar::messageChanged, this,
        [this](const QString& message) {
            if (message.isEmpty()) {
                showSettingsProblem(settings_->problem());
            }
        },
        Qt::SingleShotConnection);
}

void TfrmMain::openFilter() {
    txtFilter->show();
    txtFilter->setFocus(Qt::ShortcutFocusReason);
    txtFilter->selectAll();
}

void TfrmMain::closeFilter() {
    txtFilter->clear();
    txtFilter->hide();
    lbRighe->setFocus();
}

void TfrmMain::updateLinesFound() {
    lblLinesFound->setText(tr("Lines found: %L1").arg(lbRighe->linesFound()));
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
        // With the preference, Enter in the results views the selected entry.
        if (focusWidget() == lbRighe && settings_->preferences().enterOpensEntry &&
            lbRighe->selectedIndex() >= 0) {
            ViewSelectedFile();
            event->accept();
            return;
        }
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
    abandonSearch();
    settings_->setWindowSize(size());
    settings_->setWindowPosition(pos());
    settings_->setSplitterState(splitResults->saveState());
    QMainWindow::closeEvent(event);
}

namespace {

// What a drop names is only read, never moved: the drop is taken as a copy, or as a link when
// the source offers only that, so a source that proposed a move does not take the folder away.
// False, leaving the event refused, when the source offers neither.
bool AcceptAsCopyOrLink(QDropEvent* event) {
    const Qt::DropActions offered = event->possibleActions();
    if (offered.testFlag(Qt::CopyAction)) {
        event->setDropAction(Qt::CopyAction);
    } else if (offered.testFlag(Qt::LinkAction)) {
        event->setDropAction(Qt::LinkAction);
    } else {
        return false;
    }
    event->accept();
    return true;
}

} // namespace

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
        AcceptAsCopyOrLink(event);
    }
}

void TfrmMain::dragMoveEvent(QDragMoveEvent* event) {
    if (!isSearching() && !droppedFolder(event->mimeData()).isEmpty()) {
        AcceptAsCopyOrLink(event);
    }
}

void TfrmMain::dropEvent(QDropEvent* event) {
    const QByteArray folder = isSearching() ? QByteArray() : droppedFolder(event->mimeData());
    if (folder.isEmpty() || !AcceptAsCopyOrLink(event)) {
        return;
    }
    setSearchFolder(folder);
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtFilter && event->type() == QEvent::KeyPress) {
        // Esc clears the filter (a search goes on), Enter goes back to the list.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape) {
            closeFilter();
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            lbRighe->setFocus();
            return true;
        }
    }
    if (event->type() == QEvent::Shortcut) {
        auto* box = qobject_cast<QCheckBox*>(watched);
        if (box != nullptr && !static_cast<QShortcutEvent*>(event)->isAmbiguous()) {
            box->setFocus(Qt::ShortcutFocusReason);
            box->click();
            return true;
        }
    }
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

} // namespace lineseek::ui
