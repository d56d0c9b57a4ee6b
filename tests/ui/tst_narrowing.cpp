// Asking more precisely in the window, through its widgets as a user would: All words, Across
// lines, Names only, the size and date filters that fold away, and several folders in "Search
// in:".

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <string>

#include "support/BoxCatcher.h"
#include "support/TempTree.h"
#include "ui/results/HListBox.h"
#include "ui/window/Forms.h"
#include "ui/window/Main.h"

using namespace lineseek::ui;

namespace {

// Turns the std::string paths that TempTree hands back into QString for the window's fields and
// for comparisons.
QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

} // namespace

// Each slot builds its own TempTree and drives the window only through its widgets, then checks
// the result list, the counters and any refusal box.
class tst_Narrowing : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void allWords();
    void acrossLines();
    void namesOnly();
    void filtersFoldAway();
    void severalFolders();

private:
    // Fills folder, text and a file mask of "*", then clicks Search. Returns false without
    // clicking when Search stays disabled, otherwise whether searchFinished arrived within 30
    // seconds.
    bool search(const QString& folder, const QString& text);
    // Search clicked for a run the window refuses: it tells why in a box.
    void refused(const QString& folder, const QString& text);
    // Column 0 of every row in lbRighe's model, in row order: a file path row, then that file's
    // hit lines.
    QStringList listTexts() const;

    // Owned here and made anew for each test, so its seen list starts empty in every slot.
    BoxCatcher* boxes_ = nullptr;
};

void tst_Narrowing::init() {
    // Destroying first means each test gets a fresh window, whatever the previous test left
    // behind.
    DestroyForms();
    CreateForms(QByteArray());
    frmMain->show();
    frmMain->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frmMain));
    // Created only after the window is active, so any box a test provokes is caught.
    boxes_ = new BoxCatcher;
}

// Forms are destroyed before the catcher, so the catcher still exists while the window closes.
void tst_Narrowing::cleanup() {
    DestroyForms();
    delete boxes_;
    boxes_ = nullptr;
}

bool tst_Narrowing::search(const QString& folder, const QString& text) {
    frmMain->txtDirectory->setText(folder);
    frmMain->txtTesto->setText(text);
    frmMain->txtFiles->setText(QStringLiteral("*"));
    if (!frmMain->cmdCerca->isEnabled()) {
        return false;
    }
    // The spy is made before the click so a quick finish cannot be missed.
    QSignalSpy finished(frmMain, &TfrmMain::searchFinished);
    QTest::mouseClick(frmMain->cmdCerca, Qt::LeftButton);
    return finished.wait(30000);
}

// Leaves the file mask untouched. Waits for a box, then checks that no search started.
void tst_Narrowing::refused(const QString& folder, const QString& text) {
    frmMain->txtDirectory->setText(folder);
    frmMain->txtTesto->setText(text);
    QTest::mouseClick(frmMain->cmdCerca, Qt::LeftButton);
    QTRY_VERIFY(!boxes_->seen.isEmpty());
    QVERIFY(!frmMain->isSearching());
}

QStringList tst_Narrowing::listTexts() const {
    QStringList texts;
    const QAbstractItemModel* model = frmMain->lbRighe->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        texts << model->data(model->index(row, 0)).toString();
    }
    return texts;
}

void tst_Narrowing::allWords() {
    TempTree tree;
    tree.write("a.txt", "alpha beta\nbeta only\nbeta gamma alpha\nalpha delta beta\n");
    // Alt+D is the keyboard shortcut that ticks All words.
    QTest::keyClick(frmMain, Qt::Key_D, Qt::AltModifier);
    QVERIFY(frmMain->chkAllWords->isChecked());
    QVERIFY(search(Q(tree.path()), QStringLiteral("beta alpha -delta")));
    QCOMPARE(listTexts(),
             (QStringList{Q(tree.at("a.txt")), "     1: alpha beta", "     3: beta gamma alpha"}));
    // A text of excluded words only is refused, and nothing is reset.
    refused(Q(tree.path()), QStringLiteral("-alpha"));
    // Exactly one box, because the catcher was empty when this test began.
    QTRY_COMPARE(boxes_->seen.size(), 1);
    QVERIFY(boxes_->seen.front().text.startsWith(QStringLiteral("All words: no word that must")));
    QCOMPARE(listTexts().size(), 3);
    // Replace acts on one text or pattern: not after All words.
    QVERIFY(!frmMain->cmdReplace->isEnabled());
}

void tst_Narrowing::acrossLines() {
    TempTree tree;
    // CRLF endings: the pattern's \n still has to match across the break.
    tree.write("a.c", "int f(\r\n  int a)\r\n{\r\n}\r\n");
    // Across lines waits for Regular expression.
    QVERIFY(!frmMain->chkAcrossLines->isEnabled());
    frmMain->chkRegex->click();
    QVERIFY(frmMain->chkAcrossLines->isEnabled());
    QTest::keyClick(frmMain, Qt::Key_L, Qt::AltModifier);
    QVERIFY(frmMain->chkAcrossLines->isChecked());
    QVERIFY(search(Q(tree.path()), QStringLiteral("f\\(\\n\\s*int")));
    QCOMPARE(listTexts(), (QStringList{Q(tree.at("a.c")), "     1: int f(", "     2:   int a)"}));
    // Without Regular expression the box does not count.
    frmMain->chkRegex->click();
    QVERIFY(!frmMain->chkAcrossLines->isEnabled());
    QVERIFY(search(Q(tree.path()), QStringLiteral("int")));
    QCOMPARE(listTexts().size(), 3);
}

void tst_Narrowing::namesOnly() {
    TempTree tree;
    tree.write("a.c", "x\n");
    tree.write("b.h", "");
    tree.write("c.txt", "x\n");
    frmMain->txtTesto->clear();
    frmMain->txtDirectory->setText(Q(tree.path()));
    frmMain->txtFiles->setText(QStringLiteral("*.c;*.h"));
    // With the text empty and Names only not yet ticked, Search stays disabled.
    QVERIFY(!frmMain->cmdCerca->isEnabled());
    QTest::keyClick(frmMain, Qt::Key_M, Qt::AltModifier);
    QVERIFY(frmMain->chkNamesOnly->isChecked());
    QVERIFY(frmMain->cmdCerca->isEnabled());
    QSignalSpy finished(frmMain, &TfrmMain::searchFinished);
    QTest::mouseClick(frmMain->cmdCerca, Qt::LeftButton);
    QVERIFY(finished.wait(30000));
    // The empty b.h still counts, and c.txt falls outside the mask.
    QCOMPARE(listTexts(), (QStringList{Q(tree.at("a.c")), Q(tree.at("b.h"))}));
    QCOMPARE(frmMain->lblTrovati->text(), QStringLiteral("Files found: 2"));
}

void tst_Narrowing::filtersFoldAway() {
    TempTree tree;
    tree.write("small.txt", "hit\n");
    // About 3000 bytes, above 2k, while small.txt is a few bytes.
    tree.write("big.txt", std::string(3000, 'x') + "\nhit\n");
    QVERIFY(!frmMain->pnlFilters->isVisible());
    // Typed while folded away, a filter does not count.
    frmMain->txtLargerThan->setText(QStringLiteral("2k"));
    QVERIFY(search(Q(tree.path()), QStringLiteral("hit")));
    // Two path rows and two hit rows: the size filter was ignored.
    QCOMPARE(listTexts().size(), 4);
    QTest::mouseClick(frmMain->cmdFilters, Qt::LeftButton);
    QVERIFY(frmMain->pnlFilters->isVisible());
    QVERIFY(search(Q(tree.path()), QStringLiteral("hit")));
    QCOMPARE(listTexts(), (QStringList{Q(tree.at("big.txt")), "     2: hit"}));
    // small.txt is skipped before any scan, so only one file counts as scanned.
    QCOMPARE(frmMain->lblControllati->text(), QStringLiteral("Files scanned: 1"));
    frmMain->txtLargerThan->clear();
    frmMain->txtModifiedAfter->setText(QStringLiteral("yesterday"));
    refused(Q(tree.path()), QStringLiteral("hit"));
    QTRY_COMPARE(boxes_->seen.size(), 1);
    QVERIFY(boxes_->seen.front().text.startsWith(QStringLiteral("Filters: a time is an age")));
    QTest::mouseClick(frmMain->cmdFilters, Qt::LeftButton);
    QVERIFY(!frmMain->pnlFilters->isVisible());
}

void tst_Narrowing::severalFolders() {
    TempTree tree;
    tree.write("a/1.txt", "hit\n");
    tree.write("b/2.txt", "hit\n");
    // Spaces around ";" are accepted, and results follow the typed order, b before a.
    QVERIFY(search(Q(tree.at("b")) + QStringLiteral(" ; ") + Q(tree.at("a")), "hit"));
    QCOMPARE(listTexts(), (QStringList{Q(tree.at("b/2.txt")), "     1: hit", Q(tree.at("a/1.txt")),
                                       "     1: hit"}));
    // One missing folder refuses the whole run, even though the other folder exists.
    refused(Q(tree.at("a")) + QStringLiteral(";") + Q(tree.at("gone")), "hit");
    QTRY_COMPARE(boxes_->seen.size(), 1);
    QCOMPARE(boxes_->seen.front().text,
             QStringLiteral("Folder not found: \"%1/\".").arg(Q(tree.at("gone"))));
}

QTEST_MAIN(tst_Narrowing)
#include "tst_narrowing.moc"
