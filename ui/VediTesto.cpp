// The viewer window (see VediTesto.h).

#include "ui/VediTesto.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHideEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QProgressDialog>
#include <QShowEvent>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

#include "search/Matcher.h"
#include "search/Occurrences.h"
#include "search/SearchState.h"
#include "ui/DisplayText.h"
#include "ui/FindDialog.h"
#include "ui/Forms.h"
#include "ui/Main.h"
#include "ui/TextView.h"

namespace {

// How long a load runs before it shows its progress.
constexpr qint64 kProgressDelayMs = 300;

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

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName("StatusBar1");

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
    connect(cmdFind, &QToolButton::clicked, this, &TfrmVediTesto::cmdFindClick);
    connect(FindDialog1, &FindDialog::find, this, &TfrmVediTesto::FindDialog1Find);
}

bool TfrmVediTesto::LoadFile(const std::string& path, QString* error) {
    const std::size_t slash = path.rfind('/');
    const QString name =
        lineseek::ui::PathText(slash == std::string::npos ? path : path.substr(slash + 1));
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
    return true;
}

void TfrmVediTesto::keyPressEvent(QKeyEvent* event) {
    // F3 repeats the last find from the viewer without going back to the dialog. It arrives
    // here when the text (or any other control of the viewer) leaves it unused.
    if (event->key() == Qt::Key_F3 && event->modifiers() == Qt::NoModifier) {
        if (!FindDialog1->findText().isEmpty()) {
            FindDialog1Find();
        }
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmVediTesto::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    // The find box belongs to the open viewer; it would otherwise stay on screen over the main
    // window, searching a text no longer shown.
    if (!event->spontaneous()) {
        FindDialog1->hide();
    }
}

void TfrmVediTesto::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) {
        FormShow();
    }
}

void TfrmVediTesto::FormShow() {
    const std::int64_t line = frmMain ? frmMain->LineToShow : 1;
    // Line 1 leaves the view as loading left it.
    if (line > 1) {
        txtTesto->scrollToTopLine(line - 1);
        const std::int64_t start = txtTesto->lineStart(line - 1);
        if (start > 0) {
            txtTesto->setCaret(start);
        }
    }
    ShowLineNumber();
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

void TfrmVediTesto::cmdCopyClick() {
    txtTesto->copy();
}

void TfrmVediTesto::cmdFindClick() {
    FindEnd = -1;
    FindDialog1->reset();
    FindDialog1->show();
    FindDialog1->raise();
    FindDialog1->activateWindow();
}

void TfrmVediTesto::FindDialog1Find() {
    // The text is looked for in the file's bytes, so it is encoded as the files of the search
    // are expected to be; the case rule and the word rule are the search's own.
    const QByteArray text = FindDialog1->findText().toUtf8();
    const bool wholeWord = FindDialog1->wholeWord();
    const lineseek::Matcher matcher(std::string_view(text.constData(), text.size()),
                                    FindDialog1->matchCase());
    const char* data = txtTesto->data();
    const std::int64_t size = txtTesto->size();
    const std::int64_t end = FindEnd < 0 ? size : std::min(FindEnd, size);
    const auto length = static_cast<std::int64_t>(text.size());
    std::int64_t hit = -1;
    std::int64_t from = txtTesto->selectionEnd();
    while (length > 0 && from + length <= end) {
        const std::size_t at =
            matcher.find(data, static_cast<std::size_t>(end), static_cast<std::size_t>(from));
        if (at == lineseek::Matcher::npos) {
            break;
        }
        const auto found = static_cast<std::int64_t>(at);
        if (!wholeWord || lineseek::IsWholeWordAt(data, static_cast<std::size_t>(size), at,
                                                  static_cast<std::size_t>(length))) {
            hit = found;
            break;
        }
        from = found + 1;
    }
    if (hit < 0) {
        Beep();
        return;
    }
    raise();
    activateWindow();
    txtTesto->setFocus();
    txtTesto->select(hit, hit + length);
    ShowLineNumber();
}

void TfrmVediTesto::Beep() {
    QApplication::beep();
    emit beeped();
}
