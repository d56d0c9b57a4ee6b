// Preferences..., driven through the main window: the button and Ctrl+, open the dialog, what
// it chose is kept under its keys and comes back at the next start, and each choice does what
// it says: the editor command (LINESEEK_EDITOR still wins), the last search restored at start,
// Enter in the results viewing the entry, viewers beside the window that leave it usable, and
// the results list's font. Each is off by default, as the window was.

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFontComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include "support/BoxCatcher.h"
#include "support/MenuChooser.h"
#include "support/TempTree.h"
#include "ui/dialogs/Preferences.h"
#include "ui/results/DesktopLauncher.h"
#include "ui/results/HListBox.h"
#include "ui/results/ResultActions.h"
#include "ui/viewer/VediTesto.h"
#include "ui/window/Forms.h"
#include "ui/window/Main.h"
#include "ui/window/Settings.h"

using namespace lineseek::ui;

namespace {

class RecordingLauncher : public DesktopLauncher {
public:
    bool openUrl(const QUrl& url) override {
        opened.append(url);
        return true;
    }
    QString startDetached(const QList<QByteArray>& argv) override {
        started.append(argv);
        return {};
    }
    QList<QUrl> opened;
    QList<QList<QByteArray>> started;
};

// Clicks a check box on its box, as a user does (its middle may lie past its text).
void Tick(QCheckBox* box) {
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

// Runs `use` on the preferences dialog once it shows (opened by `open`), then presses its OK.
void UsePreferences(const std::function<void()>& open,
                    const std::function<void(TfrmPreferences*)>& use) {
    bool seen = false;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &look, [&] {
        auto* dialog = qobject_cast<TfrmPreferences*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible() || seen) {
            return;
        }
        seen = true;
        use(dialog);
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    look.start(20);
    open();
    QTRY_VERIFY(seen);
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
}

} // namespace

class tst_Preferences : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void chosenAreKeptAndComeBack();
    void theLastSearchIsRestoredWhenAsked_data();
    void theLastSearchIsRestoredWhenAsked();
    void enterOpensTheEntryBesideTheWindow();
    void theEditorCommandIsUsedUnlessTheVariableIsSet();

private:
    void start();
    void search(const QString& text);

    std::unique_ptr<QTemporaryDir> config_;
    TempTree* tree_ = nullptr;
    BoxCatcher* boxes_ = nullptr;
};

void tst_Preferences::init() {
    config_ = std::make_unique<QTemporaryDir>();
    QVERIFY(config_->isValid());
    qputenv("XDG_CONFIG_HOME", config_->path().toLocal8Bit());
    qunsetenv("LINESEEK_NO_HISTORY");
    qunsetenv(kEditorVariable);
    tree_ = new TempTree;
    tree_->write("a.txt", "alpha\nbeta alpha\n");
    boxes_ = new BoxCatcher;
}

void tst_Preferences::cleanup() {
    DestroyForms();
    delete boxes_;
    boxes_ = nullptr;
    delete tree_;
    tree_ = nullptr;
    config_.reset();
    qunsetenv(kEditorVariable);
}

void tst_Preferences::start() {
    DestroyForms();
    CreateForms(QByteArray());
    frmMain->show();
    frmMain->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frmMain));
}

void tst_Preferences::search(const QString& text) {
    frmMain->txtDirectory->setText(QString::fromStdString(tree_->path()));
    frmMain->txtTesto->setText(text);
    frmMain->txtFiles->setText(QStringLiteral("*.txt"));
    QSignalSpy finished(frmMain, &TfrmMain::searchFinished);
    QTest::mouseClick(frmMain->cmdCerca, Qt::LeftButton);
    QVERIFY(finished.wait(30000));
}

void tst_Preferences::chosenAreKeptAndComeBack() {
    start();
    const QFont before = frmMain->lbRighe->font();
    // Everything off by default.
    UsePreferences([] { QTest::keyClick(frmMain, Qt::Key_Comma, Qt::ControlModifier); },
                   [&](TfrmPreferences* dialog) {
                       QVERIFY(dialog->txtEditor->text().isEmpty());
                       for (QCheckBox* box : {dialog->chkRestoreLastSearch, dialog->chkEnterOpens,
                                              dialog->chkViewersBeside, dialog->chkListFont}) {
                           QVERIFY2(!box->isChecked(), qPrintable(box->objectName()));
                       }
                       QVERIFY(!dialog->cboListFont->isEnabled());
                       dialog->txtEditor->setFocus();
                       QTest::keyClicks(dialog->txtEditor, QStringLiteral("ed +%l %f"));
                       Tick(dialog->chkRestoreLastSearch);
                       Tick(dialog->chkListFont);
                       QVERIFY(dialog->spnListFontSize->isEnabled());
                       dialog->spnListFontSize->setFocus();
                       dialog->spnListFontSize->selectAll();
                       QTest::keyClicks(dialog->spnListFontSize, QStringLiteral("17"));
                   });
    QCOMPARE(frmMain->lbRighe->font().pointSize(), 17);
    QVERIFY(frmMain->lbRighe->font() != before);
    frmMain->settings()->flush();
    QFile file(config_->path() + QStringLiteral("/lineseek/lineseek.conf"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject kept = QJsonDocument::fromJson(file.readAll())
                                 .object()
                                 .value(QLatin1String("preferences"))
                                 .toObject();
    QCOMPARE(kept.value(QLatin1String("editor")).toString(), QStringLiteral("ed +%l %f"));
    QCOMPARE(kept.value(QLatin1String("restoreLastSearch")).toBool(), true);
    QCOMPARE(kept.value(QLatin1String("enterOpensEntry")).toBool(), false);
    QVERIFY(kept.value(QLatin1String("listFont")).toString().contains(QLatin1String(",17,")));

    // The next start shows them, and the button opens the same dialog.
    QVERIFY(frmMain->close());
    start();
    QCOMPARE(frmMain->lbRighe->font().pointSize(), 17);
    UsePreferences([] { QTest::mouseClick(frmMain->cmdPreferences, Qt::LeftButton); },
                   [&](TfrmPreferences* dialog) {
                       QCOMPARE(dialog->txtEditor->text(), QStringLiteral("ed +%l %f"));
                       QVERIFY(dialog->chkRestoreLastSearch->isChecked());
                       QVERIFY(!dialog->chkEnterOpens->isChecked());
                       QVERIFY(dialog->chkListFont->isChecked());
                       // Back to the list's own font.
                       Tick(dialog->chkListFont);
                   });
    QCOMPARE(frmMain->lbRighe->font(), before);
}

void tst_Preferences::theLastSearchIsRestoredWhenAsked_data() {
    QTest::addColumn<bool>("restore");
    QTest::newRow("off: the boxes start empty") << false;
    QTest::newRow("on") << true;
}

void tst_Preferences::theLastSearchIsRestoredWhenAsked() {
    QFETCH(bool, restore);
    start();
    if (restore) {
        UsePreferences([] { QTest::mouseClick(frmMain->cmdPreferences, Qt::LeftButton); },
                       [](TfrmPreferences* dialog) { Tick(dialog->chkRestoreLastSearch); });
    }
    frmMain->txtExclude->setText(QStringLiteral("*.bak"));
    QTest::mouseClick(frmMain->chkWholeWords, Qt::LeftButton);
    QTest::mouseClick(frmMain->chkSkipBinary, Qt::LeftButton);
    search(QStringLiteral("alpha"));
    QVERIFY(frmMain->close());
    start();
    const QString root = QString::fromStdString(tree_->path());
    QCOMPARE(frmMain->txtDirectory->text(), restore ? root : QString());
    QCOMPARE(frmMain->txtTesto->text(), restore ? QStringLiteral("alpha") : QString());
    QCOMPARE(frmMain->txtFiles->text(), restore ? QStringLiteral("*.txt") : QString());
    QCOMPARE(frmMain->txtExclude->text(), restore ? QStringLiteral("*.bak") : QString());
    QCOMPARE(frmMain->chkWholeWords->isChecked(), restore);
    QCOMPARE(frmMain->chkSkipBinary->isChecked(), restore);
    QVERIFY(!frmMain->chkSubDirs->isChecked());
    QCOMPARE(frmMain->cmdCerca->isEnabled(), restore);
}

void tst_Preferences::enterOpensTheEntryBesideTheWindow() {
    start();
    search(QStringLiteral("alpha"));
    THListBox* list = frmMain->lbRighe;
    // By default Enter in the list searches again.
    QCOMPARE(QApplication::focusWidget(), list);
    QTest::keyClick(list, Qt::Key_Down);
    QSignalSpy again(frmMain, &TfrmMain::searchFinished);
    QTest::keyClick(list, Qt::Key_Return);
    QVERIFY(again.count() == 1 || again.wait(30000));
    QVERIFY(!frmVediTesto->isVisible());

    UsePreferences([] { QTest::mouseClick(frmMain->cmdPreferences, Qt::LeftButton); },
                   [](TfrmPreferences* dialog) {
                       Tick(dialog->chkEnterOpens);
                       Tick(dialog->chkViewersBeside);
                   });
    frmMain->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frmMain));
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    QTRY_VERIFY(frmVediTesto->isVisible());
    QVERIFY(!frmVediTesto->isModal());
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QCOMPARE(frmVediTesto->windowTitle(), QStringLiteral("a.txt"));
    // Beside the window, not over it.
    QVERIFY2(!frmVediTesto->frameGeometry().intersects(frmMain->frameGeometry()) ||
                 frmMain->screen()->availableGeometry().width() <
                     frmMain->frameGeometry().width() + frmVediTesto->frameGeometry().width(),
             "the viewer lies over the window");
    // The window stays usable: a search runs while the viewer is open.
    search(QStringLiteral("beta"));
    QCOMPARE(frmMain->lbRighe->count(), std::size_t(2));
    frmVediTesto->close();
}

void tst_Preferences::theEditorCommandIsUsedUnlessTheVariableIsSet() {
    start();
    search(QStringLiteral("beta"));
    auto* actions = frmMain->findChild<ResultActions*>(QStringLiteral("resultActions"));
    auto launcher = std::make_unique<RecordingLauncher>();
    RecordingLauncher* recorded = launcher.get();
    actions->setLauncher(std::move(launcher));
    UsePreferences([] { QTest::mouseClick(frmMain->cmdPreferences, Qt::LeftButton); },
                   [](TfrmPreferences* dialog) {
                       dialog->txtEditor->setFocus();
                       QTest::keyClicks(dialog->txtEditor, QStringLiteral("'my ed' +%l %f"));
                   });
    const QByteArray file = QByteArray::fromStdString(tree_->at("a.txt"));
    actions->openInEditor(1);
    qputenv(kEditorVariable, "vared %f:%l");
    actions->openInEditor(1);
    QCOMPARE(recorded->started,
             (QList<QList<QByteArray>>{{"my ed", "+2", file}, {"vared", file + ":2"}}));
    QVERIFY(boxes_->seen.isEmpty());
}

QTEST_MAIN(tst_Preferences)
#include "tst_preferences.moc"
