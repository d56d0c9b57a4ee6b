// The main window's choice of files, driven through its real widgets: the "Exclude:" box (its
// place, tab order and completions), "Skip ignored files" and "Skip binary files", several
// masks in "Files:", and UTF-16 files found in the list and shown decoded in the viewer.

#include <QApplication>
#include <QCheckBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTest>

#include <string>

#include "support/TempTree.h"
#include "ui/results/HListBox.h"
#include "ui/viewer/FileToShow.h"
#include "ui/viewer/TextBuffer.h"
#include "ui/viewer/TextView.h"
#include "ui/viewer/VediTesto.h"
#include "ui/window/Forms.h"
#include "ui/window/Main.h"

using namespace lineseek::ui;

namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

std::string Utf16Le(const std::u16string& text) {
    std::string out = "\xFF\xFE";
    for (char16_t unit : text) {
        out += static_cast<char>(unit & 0xFF);
        out += static_cast<char>(unit >> 8);
    }
    return out;
}

} // namespace

class tst_FileSelection : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void controls();
    void tabOrder();
    void searchWithTheNewControls();
    void excludeCompletesWhatWasSearched();
    void utf16InTheListAndTheViewer();
    void largeUtf16FileInTheViewer();

private:
    template <typename T> T* child(const char* name) {
        T* widget = frmMain->findChild<T*>(QLatin1String(name));
        if (widget == nullptr) {
            qFatal("no child %s", name);
        }
        return widget;
    }
    bool search(const QString& folder, const QString& text, const QString& mask);
    QStringList listTexts() const;
};

void tst_FileSelection::init() {
    CreateForms(QByteArray());
    frmMain->show();
    frmMain->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frmMain));
}

void tst_FileSelection::cleanup() {
    DestroyForms();
}

bool tst_FileSelection::search(const QString& folder, const QString& text, const QString& mask) {
    child<QLineEdit>("txtDirectory")->setText(folder);
    child<QLineEdit>("txtTesto")->setText(text);
    child<QLineEdit>("txtFiles")->setText(mask);
    QSignalSpy finished(frmMain, &TfrmMain::searchFinished);
    QTest::mouseClick(child<QPushButton>("cmdCerca"), Qt::LeftButton);
    return finished.wait(60000);
}

QStringList tst_FileSelection::listTexts() const {
    QStringList texts;
    const QAbstractItemModel* model = frmMain->findChild<THListBox*>("lbRighe")->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        texts << model->data(model->index(row, 0)).toString();
    }
    return texts;
}

void tst_FileSelection::controls() {
    auto* label = child<QLabel>("Label4");
    auto* exclude = child<QLineEdit>("txtExclude");
    auto* files = child<QLineEdit>("txtFiles");
    QCOMPARE(label->text(), QStringLiteral("E&xclude:"));
    QCOMPARE(label->buddy(), exclude);
    QVERIFY(exclude->text().isEmpty());
    // Below "Files:", lined up with it.
    const auto at = [](QWidget* w) { return w->mapTo(frmMain, QPoint()); };
    QVERIFY(at(exclude).y() >= at(files).y() + files->height());
    QCOMPARE(at(exclude).x(), at(files).x());
    QCOMPARE(exclude->width(), files->width());
    const std::pair<const char*, const char*> boxes[] = {{"chkIgnoreFiles", "Skip &ignored files"},
                                                         {"chkSkipBinary", "Skip &binary files"}};
    for (const auto& [name, text] : boxes) {
        auto* box = child<QCheckBox>(name);
        QCOMPARE(box->text(), QString::fromUtf8(text));
        QVERIFY(!box->isChecked());
    }
    // An empty "Exclude:" box leaves Search as the other boxes say.
    child<QLineEdit>("txtDirectory")->setText(QStringLiteral("/tmp"));
    child<QLineEdit>("txtTesto")->setText(QStringLiteral("x"));
    files->setText(QStringLiteral("*"));
    QVERIFY(child<QPushButton>("cmdCerca")->isEnabled());
    QTest::keyClicks(exclude, QStringLiteral("build"));
    QVERIFY(child<QPushButton>("cmdCerca")->isEnabled());
    exclude->clear();
    QVERIFY(child<QPushButton>("cmdCerca")->isEnabled());
    files->clear();
    QVERIFY(!child<QPushButton>("cmdCerca")->isEnabled());
    // A "Files:" box of blanks is as empty; a mask among blanks is a mask.
    files->setFocus();
    QTest::keyClicks(files, QStringLiteral("   "));
    QVERIFY(!child<QPushButton>("cmdCerca")->isEnabled());
    QTest::keyClicks(files, QStringLiteral("*"));
    QVERIFY(child<QPushButton>("cmdCerca")->isEnabled());
    files->clear();
    // Alt+I and Alt+B tick the boxes.
    child<QLineEdit>("txtTesto")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_I, Qt::AltModifier);
    QTRY_VERIFY(child<QCheckBox>("chkIgnoreFiles")->isChecked());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_B, Qt::AltModifier);
    QTRY_VERIFY(child<QCheckBox>("chkSkipBinary")->isChecked());
}

void tst_FileSelection::tabOrder() {
    child<QLineEdit>("txtDirectory")->setText(QStringLiteral("/tmp"));
    child<QLineEdit>("txtTesto")->setText(QStringLiteral("x"));
    child<QLineEdit>("txtFiles")->setText(QStringLiteral("*"));
    child<QLineEdit>("txtTesto")->setFocus();
    // "Replace with:" stands below "Text to find:", and comes next.
    // The filters' toggle after the boxes; their row, folded, takes no Tab.
    const QStringList expected = {
        "txtReplace",    "txtFiles",     "txtExclude",    "cmdFilters", "chkSubDirs",
        "chkUpLow",      "chkKeepLines", "chkWholeWords", "chkRegex",   "chkIgnoreFiles",
        "chkSkipBinary", "chkAllWords",  "chkNamesOnly",  "cmdCerca"};
    QStringList visited;
    for (int i = 0; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, expected);
}

void tst_FileSelection::searchWithTheNewControls() {
    TempTree tree;
    tree.write(".gitignore", "*.log\n");
    tree.write("a.c", "hit\n");
    tree.write("a.h", "hit\n");
    tree.write("a.o", "hit\n");
    tree.write("b.log", "hit\n");
    tree.write("bin.c", std::string("hit\0", 4));
    tree.write("build/c.c", "hit\n");
    tree.write("src/d.c", "hit\n");
    const QString root = Q(tree.path());
    child<QCheckBox>("chkSubDirs")->setChecked(true);

    QTest::keyClicks(child<QLineEdit>("txtExclude"), QStringLiteral("build; *.o"));
    QTest::mouseClick(child<QCheckBox>("chkIgnoreFiles"), Qt::LeftButton);
    QTest::mouseClick(child<QCheckBox>("chkSkipBinary"), Qt::LeftButton);
    QVERIFY(search(root, QStringLiteral("hit"), QStringLiteral("*.c;*.h;*.log;*.o")));
    QCOMPARE(listTexts(), (QStringList{root + "/a.c", "     1: hit", root + "/a.h", "     1: hit",
                                       root + "/src/d.c", "     1: hit"}));
    // The binary file is counted; the ignored and excluded ones are not.
    QCOMPARE(child<QLabel>("lblControllati")->text(), QStringLiteral("Files scanned: 4"));

    // Unticked and emptied, the same search lists what it always did.
    child<QLineEdit>("txtExclude")->clear();
    QTest::mouseClick(child<QCheckBox>("chkIgnoreFiles"), Qt::LeftButton);
    QTest::mouseClick(child<QCheckBox>("chkSkipBinary"), Qt::LeftButton);
    QVERIFY(search(root, QStringLiteral("hit"), QStringLiteral("*")));
    QCOMPARE(child<QLabel>("lblControllati")->text(), QStringLiteral("Files scanned: 8"));
}

void tst_FileSelection::excludeCompletesWhatWasSearched() {
    TempTree tree;
    tree.write("a.txt", "hit\n");
    auto* exclude = child<QLineEdit>("txtExclude");
    for (const QString& text :
         {QStringLiteral("build"), QStringLiteral("*.o"), QStringLiteral("bin;obj")}) {
        exclude->setText(text);
        QVERIFY(search(Q(tree.path()), QStringLiteral("hit"), QStringLiteral("*")));
    }
    exclude->clear();
    exclude->setFocus();
    QTest::keyClicks(exclude, QStringLiteral("b"));
    QCompleter* completer = exclude->completer();
    QVERIFY(completer != nullptr);
    QTRY_VERIFY(completer->popup()->isVisible());
    QStringList offered;
    for (int row = 0; row < completer->completionModel()->rowCount(); ++row) {
        offered << completer->completionModel()->index(row, 0).data().toString();
    }
    QCOMPARE(offered, (QStringList{"bin;obj", "build"}));
    QTest::keyClick(completer->popup(), Qt::Key_Down);
    QTest::keyClick(completer->popup(), Qt::Key_Return);
    QCOMPARE(exclude->text(), QStringLiteral("bin;obj"));
    // The "Files:" box keeps its own.
    auto* model =
        qobject_cast<QStringListModel*>(child<QLineEdit>("txtFiles")->completer()->model());
    QVERIFY(model != nullptr);
    QCOMPARE(model->stringList(), QStringList{"*"});
}

void tst_FileSelection::utf16InTheListAndTheViewer() {
    TempTree tree;
    tree.write("le.txt", Utf16Le(u"first\r\nsecond caf\u00e9 hit\r\n") + "\x41"); // odd end
    tree.write("bom.txt", "\xEF\xBB\xBFhit on line one\n");
    const QString root = Q(tree.path());
    QVERIFY(search(root, QStringLiteral("hit"), QStringLiteral("*")));
    QCOMPARE(listTexts(),
             (QStringList{root + "/bom.txt", "     1: hit on line one", root + "/le.txt",
                          QString::fromUtf8("     2: second caf\u00e9 hit")}));

    auto* view = frmVediTesto->findChild<TextView*>(QStringLiteral("txtTesto"));
    QVERIFY(view != nullptr);
    QString error;
    QVERIFY2(frmVediTesto->LoadFile(lineseek::ui::FileToShow(tree.at("le.txt"), 2), &error),
             qPrintable(error));
    QCOMPARE(view->lineCount(), 3);
    const auto line = [view](std::int64_t n) {
        const std::int64_t start = view->lineStart(n);
        return std::string(view->data() + start,
                           static_cast<std::size_t>(view->lineEnd(n) - start));
    };
    QCOMPARE(line(0), std::string("first"));
    QCOMPARE(line(1), std::string("second caf\xC3\xA9 hit"));
    QCOMPARE(line(2), std::string("\xEF\xBF\xBD")); // the odd last byte
    QVERIFY2(frmVediTesto->LoadFile(lineseek::ui::FileToShow(tree.at("bom.txt")), &error),
             qPrintable(error));
    QCOMPARE(line(0), std::string("hit on line one"));
}

// A file read in pieces on several threads is decoded the same.
void tst_FileSelection::largeUtf16FileInTheViewer() {
    TempTree tree;
    std::u16string text;
    int lines = 0;
    while (text.size() < (std::size_t{9} << 20)) { // 18 MB: two pieces
        text += u"line " + std::u16string(1, char16_t(u'0' + lines % 10)) + u" \u00e9\r\n";
        ++lines;
    }
    text += char16_t(0xD800); // a lone surrogate at the very end
    tree.write("big.txt", Utf16Le(text));
    TextBuffer buffer;
    QString error;
    QVERIFY2(buffer.load(tree.at("big.txt"), &error), qPrintable(error));
    QCOMPARE(buffer.lineCount(), std::int64_t{lines} + 1);
    const auto line = [&buffer](std::int64_t n) {
        const std::int64_t start = buffer.lineStart(n);
        return std::string(buffer.data() + start,
                           static_cast<std::size_t>(buffer.lineEnd(n) - start));
    };
    QCOMPARE(line(0), std::string("line 0 \xC3\xA9"));
    QCOMPARE(line(lines - 1), "line " + std::to_string((lines - 1) % 10) + " \xC3\xA9");
    QCOMPARE(line(lines), std::string("\xEF\xBF\xBD"));
}

QTEST_MAIN(tst_FileSelection)
#include "tst_fileselection.moc"
