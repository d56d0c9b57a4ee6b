// Replace in the window, through its real widgets: "Replace with:" and Replace..., the preview's
// ticks and totals, the replace's progress and report, the list's marks, a file changed since
// the search, and "Undo replace...".

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <QCompleter>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringListModel>
#include <QTemporaryDir>

#include "support/BoxCatcher.h"
#include "support/MenuChooser.h"
#include "support/TempTree.h"
#include "ui/dialogs/ReplacePreview.h"
#include "ui/dialogs/UndoReplace.h"
#include "ui/results/HListBox.h"
#include "ui/results/ResultsModel.h"
#include "ui/window/Forms.h"
#include "ui/window/Main.h"
#include "ui/window/Settings.h"

using namespace lineseek::ui;

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// Clicks `opener` and drives the modal dialog it opens with `drive`, then closes it.
template <typename Dialog>
void WithDialog(QPushButton* opener, const std::function<void(Dialog*)>& drive) {
    // driven turns true only after drive has run, so the check below fails when no dialog of type
    // Dialog ever became the active modal widget. The zero-delay timer is queued before the click,
    // so it runs inside the loop of a dialog that the click opens with exec. It polls up to 500
    // times, 10 ms apart, which gives the dialog about five seconds to appear.
    bool driven = false;
    QTimer::singleShot(0, [&] {
        Dialog* dialog = nullptr;
        for (int i = 0; i < 500 && dialog == nullptr; ++i) {
            dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) {
                QTest::qWait(10);
            }
        }
        if (dialog != nullptr) {
            drive(dialog);
            driven = true;
            // reject ends the dialog's modal loop as well as hiding it, so the mouse click below
            // can return even when drive left the dialog open.
            dialog->close();
            dialog->reject();
        }
    });
    QTest::mouseClick(opener, Qt::LeftButton);
    QVERIFY2(driven, "the dialog did not open");
}

} // namespace

// QtTest calls init before each test function and cleanup after it, so every test gets a newly
// built main window, a fresh state folder and an empty BoxCatcher.
class tst_Replace : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void previewTicksReplaceReportAndMarks();
    void aFileChangedSinceTheSearchIsLeft();
    void undoReplaceTakesItBack();
    void stopKeepsWhatIsWritten();
    void replaceWithKeepsItsHistory();

private:
    // Searches `folder` and its subfolders for `text` in every file ("*"). Returns false when
    // searchFinished does not come within 60 seconds.
    bool search(const QString& folder, const QString& text);

    // state_ is pointed to by XDG_STATE_HOME, so each test starts from an empty state folder.
    TempTree* state_ = nullptr;
    BoxCatcher* boxes_ = nullptr;
    QLineEdit* txtReplace = nullptr;
    QPushButton* cmdReplace = nullptr;
    QPushButton* cmdUndoReplace = nullptr;
    THListBox* lbRighe = nullptr;
};

// The environment is set before CreateForms so that the window, as it is built, already sees the
// fresh state folder.
void tst_Replace::init() {
    state_ = new TempTree;
    qputenv("XDG_STATE_HOME", QByteArray::fromStdString(state_->path()));
    boxes_ = new BoxCatcher;
    CreateForms(QByteArray());
    frmMain->show();
    QVERIFY(QTest::qWaitForWindowExposed(frmMain));
    txtReplace = frmMain->findChild<QLineEdit*>(QStringLiteral("txtReplace"));
    cmdReplace = frmMain->findChild<QPushButton*>(QStringLiteral("cmdReplace"));
    cmdUndoReplace = frmMain->findChild<QPushButton*>(QStringLiteral("cmdUndoReplace"));
    lbRighe = frmMain->findChild<THListBox*>(QStringLiteral("lbRighe"));
    // findChild looks widgets up by object name, so a renamed widget shows up here as a null
    // pointer and fails this check before any test uses it.
    QVERIFY(txtReplace && cmdReplace && cmdUndoReplace && lbRighe);
    QCOMPARE(frmMain->findChild<QLabel*>(QStringLiteral("Label5"))->text(),
             QStringLiteral("Replace with:"));
    QCOMPARE(cmdReplace->text(), QStringLiteral("Replace..."));
    QCOMPARE(cmdUndoReplace->text(), QStringLiteral("Undo replace..."));
}

// The forms go first, while the state folder they may write to still exists. The folder is removed
// after them.
void tst_Replace::cleanup() {
    DestroyForms();
    delete boxes_;
    delete state_;
    qunsetenv("XDG_STATE_HOME");
}

bool tst_Replace::search(const QString& folder, const QString& text) {
    frmMain->findChild<QLineEdit*>(QStringLiteral("txtDirectory"))->setText(folder);
    frmMain->findChild<QLineEdit*>(QStringLiteral("txtTesto"))->setText(text);
    frmMain->findChild<QLineEdit*>(QStringLiteral("txtFiles"))->setText(QStringLiteral("*"));
    frmMain->findChild<QCheckBox*>(QStringLiteral("chkSubDirs"))->setChecked(true);
    // The spy is made before the click, so a search that finishes at once is still recorded.
    QSignalSpy finished(frmMain, &TfrmMain::searchFinished);
    QTest::mouseClick(frmMain->findChild<QPushButton*>(QStringLiteral("cmdCerca")), Qt::LeftButton);
    return finished.wait(60000);
}

void tst_Replace::previewTicksReplaceReportAndMarks() {
    TempTree tree;
    tree.write("a.txt", "one foo foo\r\ntwo\r\nthree foo\r\n");
    tree.write("b.txt", "foo\n");
    QVERIFY(!cmdReplace->isEnabled());
    QVERIFY(search(Q(tree.path()), QStringLiteral("foo")));
    QVERIFY(cmdReplace->isEnabled());
    QTest::keyClicks(txtReplace, QStringLiteral("baz"));

    WithDialog<ReplacePreview>(cmdReplace, [&](ReplacePreview* dialog) {
        QTRY_VERIFY(dialog->ready());
        QTreeWidget* changes = dialog->treeChanges;
        QCOMPARE(changes->topLevelItemCount(), 2);
        QTreeWidgetItem* a = changes->topLevelItem(0);
        QCOMPARE(a->childCount(), 3);
        QCOMPARE(a->checkState(0), Qt::Checked);
        QCOMPARE(a->child(1)->text(0), QStringLiteral("1"));
        QCOMPARE(a->child(1)->text(1), QStringLiteral("one foo foo"));
        QCOMPARE(a->child(1)->text(2), QStringLiteral("one foo baz"));
        QCOMPARE(a->child(2)->text(0), QStringLiteral("3"));
        QCOMPARE(dialog->lblTotals->text(), QStringLiteral("4 changes in 2 files"));
        // The second change of line 1 unticked, by the keyboard; then all of b.txt.
        changes->setFocus();
        // Unticking one change leaves its file partly ticked, giving 3 changes. Unticking b.txt's
        // file row then unticks its only change, giving "2 changes in 1 file".
        changes->setCurrentItem(a->child(1));
        QTest::keyClick(changes->viewport(), Qt::Key_Space);
        QCOMPARE(a->child(1)->checkState(0), Qt::Unchecked);
        QCOMPARE(a->checkState(0), Qt::PartiallyChecked);
        QCOMPARE(dialog->lblTotals->text(), QStringLiteral("3 changes in 2 files"));
        changes->setCurrentItem(changes->topLevelItem(1));
        QTest::keyClick(changes->viewport(), Qt::Key_Space);
        QCOMPARE(changes->topLevelItem(1)->child(0)->checkState(0), Qt::Unchecked);
        QCOMPARE(dialog->lblTotals->text(), QStringLiteral("2 changes in 1 file"));

        QSignalSpy finished(dialog, &ReplacePreview::replaceFinished);
        QTest::mouseClick(dialog->cmdReplace, Qt::LeftButton);
        // The maximum is checked right after the click, before waiting, and it counts only the
        // files that are still ticked.
        QCOMPARE(dialog->barProgress->maximum(), 1); // the one file ticked
        QVERIFY(finished.wait(30000));
        QVERIFY(dialog->txtReport->isVisible());
        QCOMPARE(dialog->txtReport->toPlainText(),
                 QStringLiteral("Written: %1 (2 changes)\n").arg(Q(tree.at("a.txt"))));
        QVERIFY(dialog->lblTotals->text().startsWith(
            QStringLiteral("2 changes written in 1 file, 0 not written.")));
        QCOMPARE(dialog->cmdCancel->text(), QStringLiteral("Close"));
    });
    // The bytes are compared as written: only the ticked changes are made, and the \r\n line
    // endings survive.
    QCOMPARE(ReadFile(tree.at("a.txt")), "one baz foo\r\ntwo\r\nthree baz\r\n");
    QCOMPARE(ReadFile(tree.at("b.txt")), "foo\n");
    // a.txt's entries are marked replaced; b.txt's are not, and it can still be replaced.
    const QAbstractItemModel* model = lbRighe->model();
    // Only the first three rows, a.txt's, carry kReplacedRole. b.txt was left out, so Replace...
    // stays enabled for it.
    QCOMPARE(model->rowCount(), 5);
    for (int row = 0; row < 5; ++row) {
        QCOMPARE(model->data(model->index(row, 0), ResultsModel::kReplacedRole).toBool(), row < 3);
    }
    QVERIFY(cmdReplace->isEnabled());
    QVERIFY(boxes_->seen.isEmpty());
}

// a.txt grows after the search, so the preview flags it by its size and disables it. The total
// then counts only b.txt, and the replace leaves a.txt untouched.
void tst_Replace::aFileChangedSinceTheSearchIsLeft() {
    TempTree tree;
    tree.write("a.txt", "foo\n");
    tree.write("b.txt", "foo\n");
    QVERIFY(search(Q(tree.path()), QStringLiteral("foo")));
    // The temporary stream is flushed and closed at the end of this statement, so the append is on
    // disk before the preview reads the file.
    std::ofstream(tree.at("a.txt"), std::ios::app) << "more foo\n";
    txtReplace->setText(QStringLiteral("x"));
    WithDialog<ReplacePreview>(cmdReplace, [&](ReplacePreview* dialog) {
        QTRY_VERIFY(dialog->ready());
        QTreeWidgetItem* a = dialog->treeChanges->topLevelItem(0);
        QCOMPARE(a->text(0), Q(tree.at("a.txt")) +
                                 QStringLiteral(" — left as it is: it changed since the search "
                                                "(its size)"));
        QVERIFY(a->isDisabled());
        QCOMPARE(dialog->lblTotals->text(), QStringLiteral("1 change in 1 file"));
        QSignalSpy finished(dialog, &ReplacePreview::replaceFinished);
        QTest::mouseClick(dialog->cmdReplace, Qt::LeftButton);
        QVERIFY(finished.wait(30000));
    });
    QCOMPARE(ReadFile(tree.at("a.txt")), "foo\nmore foo\n");
    QCOMPARE(ReadFile(tree.at("b.txt")), "x\n");
}

void tst_Replace::undoReplaceTakesItBack() {
    TempTree tree;
    tree.write("a.txt", "foo\n");
    tree.write("b.txt", "foo\n");
    QVERIFY(search(Q(tree.path()), QStringLiteral("foo")));
    txtReplace->setText(QStringLiteral("bar"));
    WithDialog<ReplacePreview>(cmdReplace, [&](ReplacePreview* dialog) {
        QTRY_VERIFY(dialog->ready());
        QSignalSpy finished(dialog, &ReplacePreview::replaceFinished);
        QTest::mouseClick(dialog->cmdReplace, Qt::LeftButton);
        QVERIFY(finished.wait(30000));
    });
    QCOMPARE(ReadFile(tree.at("b.txt")), "bar\n");
    // Once both listed files are replaced, nothing is left to replace, so the button is disabled.
    QVERIFY(!cmdReplace->isEnabled()); // every file listed was replaced
    // Editing b.txt after the replace makes undo leave it alone. a.txt is still as the replace
    // wrote it, so it is restored.
    tree.write("b.txt", "edited\n");

    WithDialog<UndoReplace>(cmdUndoReplace, [&](UndoReplace* dialog) {
        QCOMPARE(dialog->lstReplaces->count(), 1);
        QVERIFY(dialog->lstReplaces->item(0)->text().contains(
            QStringLiteral("\"foo\" → \"bar\"   2 files")));
        QSignalSpy finished(dialog, &UndoReplace::undoFinished);
        QTest::mouseClick(dialog->cmdUndo, Qt::LeftButton);
        QVERIFY(finished.wait(30000));
        QCOMPARE(dialog->txtReport->toPlainText(),
                 QStringLiteral("Restored: %1\nLeft: %2: it changed since the replace\n")
                     .arg(Q(tree.at("a.txt")), Q(tree.at("b.txt"))));
        // The entry stays in the list, marked as undone, rather than being removed.
        QCOMPARE(dialog->lblStatus->text(), QStringLiteral("1 restored, 1 left as they are."));
        QVERIFY(dialog->lstReplaces->item(0)->text().endsWith(QStringLiteral(", undone")));
    });
    QCOMPARE(ReadFile(tree.at("a.txt")), "foo\n");
    QCOMPARE(ReadFile(tree.at("b.txt")), "edited\n");
}

// Stop while many files are written: each file is old or new, and the report names each.
void tst_Replace::stopKeepsWhatIsWritten() {
    TempTree tree;
    // Each file has two foo lines with 50000 bytes between them, so there are 600 changes in 300
    // files. That is enough writing for Stop, clicked right after Replace, to land while files are
    // still being written.
    const std::string body = "a foo\n" + std::string(50000, 'x') + "\nfoo\n";
    for (int k = 0; k < 300; ++k) {
        tree.write(NumberedName("f", k), body);
    }
    QVERIFY(search(Q(tree.path()), QStringLiteral("foo")));
    txtReplace->setText(QStringLiteral("bar"));
    WithDialog<ReplacePreview>(cmdReplace, [&](ReplacePreview* dialog) {
        QTRY_VERIFY_WITH_TIMEOUT(dialog->ready(), 30000);
        QCOMPARE(dialog->lblTotals->text(), QStringLiteral("600 changes in 300 files"));
        QSignalSpy finished(dialog, &ReplacePreview::replaceFinished);
        QTest::mouseClick(dialog->cmdReplace, Qt::LeftButton);
        QVERIFY(dialog->cmdStop->isVisible());
        QCOMPARE(dialog->barProgress->maximum(), 300);
        QTest::mouseClick(dialog->cmdStop, Qt::LeftButton);
        QVERIFY(finished.wait(60000));
        const QStringList lines =
            dialog->txtReport->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 300);
        const auto written = lines.filter(QStringLiteral("Written: ")).size();
        QCOMPARE(lines.filter(QStringLiteral("Not written: ")).size(), 300 - written);
        // "Stopped. " is only expected when the stop actually cut the replace short.
        if (written < 300) {
            QVERIFY(dialog->lblTotals->text().startsWith(QStringLiteral("Stopped. ")));
        }
    });
    const std::string after = "a bar\n" + std::string(50000, 'x') + "\nbar\n";
    // Each file must be either wholly old or wholly new; a half-written file would match neither
    // body.
    for (int k = 0; k < 300; ++k) {
        const std::string now = ReadFile(tree.at(NumberedName("f", k)));
        QVERIFY(now == body || now == after);
    }
}

// "Replace with:" keeps what was replaced with, as the other boxes keep what was searched with:
// offered as completions, after a restart too, and forgotten by Clear history.
void tst_Replace::replaceWithKeepsItsHistory() {
    // The settings go to a temporary config folder. LINESEEK_NO_HISTORY is cleared so that history
    // is kept during this test, and it is set back to 1 at the end.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    qunsetenv("LINESEEK_NO_HISTORY");
    // restart rebuilds the window, which then reads the environment and the settings file again,
    // as a fresh start of the program would.
    const auto restart = [&] {
        cleanup();
        init();
    };
    restart();
    TempTree tree;
    tree.write("a.txt", "foo\n");
    QVERIFY(search(Q(tree.path()), QStringLiteral("foo")));
    txtReplace->setText(QStringLiteral("bar"));
    // Cancelling the preview still records "bar" as a Replace with value, as the check below
    // shows.
    WithDialog<ReplacePreview>(cmdReplace, [&](ReplacePreview* dialog) {
        QTRY_VERIFY(dialog->ready());
        QTest::mouseClick(dialog->cmdCancel, Qt::LeftButton);
    });
    QCOMPARE(ReadFile(tree.at("a.txt")), "foo\n"); // Cancel writes nothing
    // When the completer's model is not a QStringListModel, offers returns {"none"}, so the
    // comparisons fail rather than passing on an empty list.
    const auto offers = [&] {
        auto* model = qobject_cast<QStringListModel*>(txtReplace->completer()->model());
        return model != nullptr ? model->stringList() : QStringList{QStringLiteral("none")};
    };
    QCOMPARE(offers(), QStringList{QStringLiteral("bar")});
    // flush puts the settings on disk before kept reads the file.
    frmMain->settings()->flush();
    // Kept in the settings file under its own key, not the box's object name.
    const auto kept = [&] {
        QFile file(config.path() + QStringLiteral("/lineseek/lineseek.conf"));
        const QJsonObject history = file.open(QIODevice::ReadOnly)
                                        ? QJsonDocument::fromJson(file.readAll())
                                              .object()
                                              .value(QLatin1String("history"))
                                              .toObject()
                                        : QJsonObject();
        return history.value(QLatin1String("replace")).toArray().toVariantList();
    };
    QCOMPARE(kept(), QVariantList{QStringLiteral("bar")});
    restart();
    QCOMPARE(offers(), QStringList{QStringLiteral("bar")});
    // The right-click goes to the window handle at window coordinates, so the window has to be
    // active and the box's centre is mapped into the window first.
    frmMain->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frmMain));
    const QPoint inWindow = txtReplace->mapTo(frmMain, txtReplace->rect().center());
    testsupport::ChooseFromMenu(
        [&] { QTest::mouseClick(frmMain->windowHandle(), Qt::RightButton, {}, inWindow); },
        QStringLiteral("mnuBox"), QStringLiteral("actClearHistory"));
    QVERIFY(offers().isEmpty());
    frmMain->settings()->flush();
    QVERIFY(kept().isEmpty());
    // The window goes before its settings folder does.
    cleanup();
    qputenv("LINESEEK_NO_HISTORY", "1");
    qunsetenv("XDG_CONFIG_HOME");
    init();
}

// QTEST_MAIN creates the QApplication the widgets need and runs each private slot as a test, with
// init and cleanup around each one.
QTEST_MAIN(tst_Replace)
#include "tst_replace.moc"
