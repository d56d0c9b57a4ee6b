// The viewer window (see VediTesto.h).

#include "ui/viewer/VediTesto.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHideEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QProgressDialog>
#include <QShortcut>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <memory>
#include <optional>
#include <string_view>

#include "ui/results/DisplayText.h"
#include "ui/viewer/FindDialog.h"
#include "ui/viewer/TextFinder.h"
#include "ui/viewer/TextView.h"

namespace lineseek::ui {

namespace {

// How long a load runs before it shows its progress.
constexpr qint64 kProgressDelayMs = 300;
// A text at least this large is dropped when the viewer closes.
constexpr std::int64_t kReleaseOnCloseBytes = std::int64_t{16} << 20;

} // namespace

TfrmVediTesto::TfrmVediTesto(QWidget* parent) : QDialog(parent) {
    setObjectName("frmVediTesto");
    setWindowTitle(tr("Lineseek"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(false); // the status bar has one
    resize(469, 300);

    txtTesto = new TextView(this);
    txtTesto->setObjectName("txtTesto");

    Panel1 = new QWidget(this);
    Panel1->setObjectName("Panel1");
    Panel1->setFixedHeight(33);
    // Icon-only buttons: the desktop's icon theme draws them (matching its palette), the
    // pictures compiled in stand in where the theme has none; the tip is also the name a
    // screen reader says.
    const auto makeButton = [this](const char* name, const char* themeIcon, const QString& icon,
                                   const QString& tip, int x) {
        auto* button = new QToolButton(Panel1);
        button->setObjectName(name);
        button->setIcon(QIcon::fromTheme(QLatin1String(themeIcon), QIcon(icon)));
        button->setIconSize(QSize(16, 16));
        button->setToolTip(tip);
        button->setAccessibleName(tip);
        button->setAutoRaise(true);
        // Like a speed button: a click leaves the focus (and the selection) in the text.
        button->setFocusPolicy(Qt::NoFocus);
        button->setGeometry(x, 4, 25, 25);
        return button;
    };
    cmdCopy = makeButton("cmdCopy", "edit-copy", QStringLiteral(":/icons/copy.svg"), tr("Copy"), 8);
    cmdFind =
        makeButton("cmdFind", "edit-find", QStringLiteral(":/icons/find.svg"), tr("Find"), 48);
    cmdLineNumbers =
        makeButton("cmdLineNumbers", "format-list-ordered", QString(), tr("Line numbers"), 88);
    cmdLineNumbers->setCheckable(true);
    if (cmdLineNumbers->icon().isNull()) {
        cmdLineNumbers->setText(QStringLiteral("#"));
    }

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName("StatusBar1");
    lblNotice = new QLabel(StatusBar1);
    lblNotice->setObjectName("lblNotice");
    lblNotice->setTextFormat(Qt::PlainText);
    StatusBar1->addPermanentWidget(lblNotice, 1);
    lblNotice->hide();

    FindDialog1 = new FindDialog(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addWidget(txtTesto, 1);
    layout->addWidget(StatusBar1);

    connect(txtTesto, &TextView::mousePressed, this, &TfrmVediTesto::txtTestoMouseDown);
    connect(txtTesto, &TextView::keyReleased, this, &TfrmVediTesto::txtTestoKeyUp);
    connect(cmdCopy, &QToolButton::clicked, this, &TfrmVediTesto::cmdCopyClick);
    connect(txtTesto, &TextView::copyRefused, this, &TfrmVediTesto::copyRefused);
    connect(cmdFind, &QToolButton::clicked, this, &TfrmVediTesto::cmdFindClick);
    connect(cmdLineNumbers, &QToolButton::toggled, this, [this](bool shown) {
        txtTesto->setLineNumbersShown(shown);
        emit lineNumbersToggled(shown);
    });
    connect(FindDialog1, &FindDialog::find, this, &TfrmVediTesto::FindDialog1Find);

    // Ctrl+F opens the find box as it was left (Find empties it). F3 and Shift+F3 find the box's
    // text again, forward and backward, from the viewer and from the box alike.
    const auto addKey = [this](QWidget* window, const QKeySequence& key, auto action) {
        auto* shortcut = new QShortcut(key, window);
        connect(shortcut, &QShortcut::activated, this, action);
    };
    addKey(this, QKeySequence(Qt::CTRL | Qt::Key_F), [this] { showFindBox(false); });
    for (QWidget* window : {static_cast<QWidget*>(this), static_cast<QWidget*>(FindDialog1)}) {
        addKey(window, QKeySequence(Qt::Key_F3), [this] { repeatFind(false); });
        addKey(window, QKeySequence(Qt::SHIFT | Qt::Key_F3), [this] { repeatFind(true); });
    }
}

bool TfrmVediTesto::LoadFile(const FileToShow& file, QString* error) {
    const std::string& path = file.path;
    const std::size_t slash = path.rfind('/');
    const QString name = PathText(slash == std::string::npos ? path : path.substr(slash + 1));
    // A file of gigabytes takes seconds to read: past a moment the load shows its progress,
    // keeps the windows painted, and can be cancelled.
    QElapsedTimer elapsed;
    elapsed.start();
    std::unique_ptr<QProgressDialog> progress;
    const auto report = [&](double fraction) {
        if (!progress && elapsed.elapsed() >= kProgressDelayMs) {
            progress = std::make_unique<QProgressDialog>(tr("Reading %1...").arg(name),
                                                         tr("Cancel"), 0, 1000, parentWidget());
            progress->setObjectName("LoadProgress");
            progress->setWindowTitle(tr("Lineseek"));
            progress->setWindowModality(Qt::ApplicationModal);
            progress->setMinimumDuration(0);
        }
        if (progress) {
            progress->setValue(static_cast<int>(fraction * 1000));
            QApplication::processEvents();
            return !progress->wasCanceled();
        }
        return true;
    };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString message;
    const bool loaded = txtTesto->load(path, &message, report);
    QApplication::restoreOverrideCursor();
    if (error) {
        *error = message;
    }
    if (!loaded) {
        return false;
    }
    setWindowTitle(name);
    shown_ = file;
    return true;
}

void TfrmVediTesto::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    // The find box belongs to the open viewer; it would otherwise stay on screen over the main
    // window, searching a text no longer shown.
    if (!event->spontaneous()) {
        FindDialog1->hide();
        // Every opening reads its file again: a large text is not kept while nobody sees it.
        if (txtTesto->size() >= kReleaseOnCloseBytes) {
            txtTesto->clear();
        }
    }
}

void TfrmVediTesto::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) {
        FormShow();
    }
}

void TfrmVediTesto::setLineNumbersShown(bool shown) {
    const QSignalBlocker quiet(cmdLineNumbers);
    cmdLineNumbers->setChecked(shown);
    txtTesto->setLineNumbersShown(shown);
}

void TfrmVediTesto::FormShow() {
    const std::int64_t line = shown_.LineToShow;
    // As the preview does: a file changed since the search is said, not shown as found.
    lblNotice->hide();
    if (!shown_.FoundLine.empty()) {
        const std::int64_t start = txtTesto->lineStart(line - 1);
        const std::int64_t end = txtTesto->lineEnd(line - 1);
        const bool same =
            start >= 0 && end >= start &&
            std::string_view(txtTesto->data() + start, static_cast<std::size_t>(end - start))
                .starts_with(shown_.FoundLine);
        if (!same) {
            lblNotice->setText(tr("The file changed since the search: line %1 is no longer the "
                                  "line that was found.")
                                   .arg(line));
            lblNotice->show();
        }
    }
    txtTesto->setRunQuery(shown_.RunToShow);
    // Line 1 leaves the view as loading left it.
    if (line > 1) {
        txtTesto->scrollToTopLine(line - 1);
        const std::int64_t start = txtTesto->lineStart(line - 1);
        if (start > 0) {
            txtTesto->setCaret(start);
        }
    }
    if (shown_.SelectHitToShow) {
        SelectFirstHit(line - 1);
    }
    ShowLineNumber();
}

void TfrmVediTesto::SelectFirstHit(std::int64_t line) {
    // What the entry was found for, selected, so that a copy right away copies it.
    if (const auto hit = txtTesto->firstHitOn(line)) {
        txtTesto->select(hit->first, hit->first + hit->second);
    }
}

void TfrmVediTesto::ShowLineNumber() {
    const std::int64_t line = txtTesto->lineOfOffset(txtTesto->selectionStart()) + 1;
    StatusBar1->showMessage(tr("Line %1").arg(line));
}

void TfrmVediTesto::txtTestoMouseDown() {
    ShowLineNumber();
}

void TfrmVediTesto::txtTestoKeyUp() {
    ShowLineNumber();
}

TfrmVediTesto::~TfrmVediTesto() = default;

void TfrmVediTesto::cmdCopyClick() {
    txtTesto->copy();
}

void TfrmVediTesto::cmdFindClick() {
    showFindBox(true);
}

void TfrmVediTesto::showFindBox(bool reset) {
    FindEnd = -1;
    if (reset) {
        FindDialog1->reset();
    } else {
        FindDialog1->selectText();
    }
    FindDialog1->show();
    // A window of the viewer's: the window manager keeps it above the viewer, also when a click
    // in the text activates the viewer.
    if (QWindow* box = FindDialog1->windowHandle()) {
        box->setTransientParent(windowHandle());
    }
    FindDialog1->raise();
    FindDialog1->activateWindow();
}

void TfrmVediTesto::FindDialog1Find() {
    findAgain(false);
}

void TfrmVediTesto::repeatFind(bool backward) {
    if (!FindDialog1->findText().isEmpty()) {
        findAgain(backward);
    }
}

void TfrmVediTesto::findAgain(bool backward) {
    // Forward from the end of the selection to FindEnd, or backward from its start to the top;
    // neither wraps around.
    const FinderKey key{FindDialog1->findText(), FindDialog1->matchCase(), FindDialog1->wholeWord(),
                        FindDialog1->regex()};
    if (finder_ == nullptr || !(key == finderKey_)) {
        finder_.reset();
        try {
            finder_ =
                std::make_unique<TextFinder>(key.text, key.matchCase, key.wholeWord, key.regex);
        } catch (const lineseek::BadPattern& e) {
            QMessageBox::warning(
                FindDialog1, tr("Find"),
                tr("Bad regular expression: %1.").arg(QString::fromStdString(e.what())));
            return;
        }
        finderKey_ = key;
    }
    const TextFinder& finder = *finder_;
    const std::int64_t size = txtTesto->size();
    const std::int64_t end = FindEnd < 0 ? size : std::min(FindEnd, size);
    const TextFinder::Hit hit =
        backward ? finder.find(txtTesto->buffer(), 0, std::min(txtTesto->selectionStart(), end),
                               TextFinder::Direction::Backward)
                 : finder.find(txtTesto->buffer(), txtTesto->selectionEnd(), end,
                               TextFinder::Direction::Forward);
    if (!hit.found()) {
        lblNotice->setText(tr("\"%1\" was not found.").arg(key.text));
        lblNotice->show();
        Beep();
        return;
    }
    lblNotice->hide();
    // The viewer is neither raised nor activated: the find box stays above it and keeps the
    // keyboard, so that the next press finds the next one. The text takes the focus when the
    // viewer is active again.
    txtTesto->setFocus();
    txtTesto->select(hit.begin, hit.end);
    ShowLineNumber();
}

void TfrmVediTesto::copyRefused(std::int64_t bytes) {
    const QLocale c = QLocale::c();
    QMessageBox box(
        QMessageBox::Warning, tr("Lineseek"),
        tr("Nothing was copied: the selection holds %1 of text, more than the %2 the "
           "clipboard is given.")
            .arg(c.formattedDataSize(bytes, 0, QLocale::DataSizeTraditionalFormat),
                 c.formattedDataSize(txtTesto->copyLimit(), 0, QLocale::DataSizeTraditionalFormat)),
        QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("copyRefusedBox"));
    box.exec();
}

void TfrmVediTesto::Beep() {
    QApplication::beep();
    emit beeped();
}

} // namespace lineseek::ui
