// The main window, driven through its real widgets: the Search button's rule, the folder
// argument, searches over fixture trees compared entry for entry, Keep found lines, Stop,
// unreadable files, Enter, the keyboard, quitting while a search runs, and how long a text the
// boxes take.

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <grp.h>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "search/match/Pattern.h"
#include "search/scan/RunPlan.h"
#include "support/BoxCatcher.h"
#include "support/TempTree.h"
#include "ui/dialogs/About.h"
#include "ui/dialogs/CercaCartella.h"
#include "ui/results/HListBox.h"
#include "ui/viewer/VediTesto.h"
#include "ui/window/Forms.h"
#include "ui/window/Main.h"

using namespace lineseek::ui;

namespace {

// The unreadable-file case runs again in a child process of this program, as user nobody
// when started by root (root reads a file of mode 000 anyway). These carry the fixture.
constexpr char kChildTree[] = "LINESEEK_TST_UNREADABLE_TREE";
constexpr char kChildXauthority[] = "LINESEEK_TST_XAUTHORITY";
constexpr char kChildExpectNobody[] = "LINESEEK_TST_EXPECT_NOBODY";
constexpr uid_t kNobody = 65534;

// Runs before main(), so the child is nobody before QApplication opens the display.
const bool gDroppedToNobody = [] {
    if (std::getenv(kChildTree) == nullptr || ::geteuid() != 0) {
        return false;
    }
    if (const char* xauthority = std::getenv(kChildXauthority)) {
        ::setenv("XAUTHORITY", xauthority, 1);
    }
    ::setenv("HOME", "/tmp", 1);
    ::unsetenv("XDG_RUNTIME_DIR");
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
        std::perror("dropping to nobody");
        std::_Exit(3);
    }
    // Changing user made the process undumpable; the leak checker must attach to it.
    ::prctl(PR_SET_DUMPABLE, 1);
    return true;
}();

int Counter(const QLabel* label) {
    const QString text = label->text();
    return text.mid(text.lastIndexOf(QLatin1Char(' ')) + 1).toInt();
}

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// A tree whose search takes seconds: quick matches first, then big files of zeros that the
// search must read through (they hold no disk space).
void MakeSlowTree(const TempTree& tree, QStringList& quickEntries) {
    for (int i = 0; i < 50; ++i) {
        const std::string name =
            QStringLiteral("a/f%1.txt").arg(i, 3, 10, QLatin1Char('0')).toStdString();
        tree.write(name, "needle " + std::to_string(i) + "\n");
        quickEntries << Q(tree.at(name)) << QStringLiteral("     1: needle %1").arg(i);
    }
    tree.mkdir("b");
    for (int i = 0; i < 6; ++i) {
        const std::string path = tree.at("b/zeros" + std::to_string(i));
        const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::ftruncate(fd, off_t(1) << 30), 0);
        ::close(fd);
    }
}

} // namespace

class tst_Main : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startState();
    void searchButtonRule_data();
    void searchButtonRule();
    void emptyingABoxDisablesSearch_data();
    void emptyingABoxDisablesSearch();
    void folderArgument_data();
    void folderArgument();
    void tabOrder();
    void mnemonics_data();
    void mnemonics();
    void layoutFollowsTheWindow();
    void searchListsEntries_data();
    void searchListsEntries();
    void keepFoundLines();
    void keptRunsOpenTheirOwnFilesAcrossManyEntries();
    void nothingFoundDisablesViewFile();
    void nothingFoundLeavesTheFocus_data();
    void nothingFoundLeavesTheFocus();
    void newSearchScrollsToTheLeftEdge();
    void homeAndEndScrollToTheLeftEdge();
    void missingFolder();
    void folderIsCheckedAsTyped_data();
    void folderIsCheckedAsTyped();
    void stopKeepsWhatWasFound_data();
    void stopKeepsWhatWasFound();
    void unreadableFile();
    void enterInTheListStartsASearch();
    void quitWhileSearching_data();
    void quitWhileSearching();
    void regexSearch();
    void badPatternStartsNoRun();
    void stopEndsALongCompile();
    void aPatternIsCompiledOncePerRun();
    void aBoxTakesTextsUpToItsLimit_data();
    void aBoxTakesTextsUpToItsLimit();

private:
    void showForms(const QByteArray& folderArgument = QByteArray());
    void setBoxes(const QString& folder, const QString& text, const QString& mask);
    // Presses Search and waits for the run to end; false when it did not end in time.
    bool search();
    QStringList listTexts() const;
    void unreadableFileScenario(const QString& root);

    BoxCatcher* boxes_ = nullptr;
    QLineEdit* txtDirectory = nullptr;
    QLineEdit* txtTesto = nullptr;
    QLineEdit* txtFiles = nullptr;
    QPushButton* cmdCerca = nullptr;
    QPushButton* cmdVediFile = nullptr;
    QPushButton* cmdCercaDir = nullptr;
    QPushButton* cmdAbout = nullptr;
    QCheckBox* chkSubDirs = nullptr;
    QCheckBox* chkUpLow = nullptr;
    QCheckBox* chkKeepLines = nullptr;
    QCheckBox* chkWholeWords = nullptr;
    QCheckBox* chkRegex = nullptr;
    QLabel* lblCurFile = nullptr;
    QLabel* lblControllati = nullptr;
    QLabel* lblTrovati = nullptr;
    THListBox* lbRighe = nullptr;
};

void tst_Main::showForms(const QByteArray& folderArgument) {
    DestroyForms();
    CreateForms(folderArgument);
    QVERIFY(frmMain != nullptr);
    frmMain->show();
    // Under a bare X server no window manager hands out the focus.
    frmMain->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frmMain));
    txtDirectory = frmMain->findChild<QLineEdit*>(QStringLiteral("txtDirectory"));
    txtTesto = frmMain->findChild<QLineEdit*>(QStringLiteral("txtTesto"));
    txtFiles = frmMain->findChild<QLineEdit*>(QStringLiteral("txtFiles"));
    cmdCerca = frmMain->findChild<QPushButton*>(QStringLiteral("cmdCerca"));
    cmdVediFile = frmMain->findChild<QPushButton*>(QStringLiteral("cmdVediFile"));
    cmdCercaDir = frmMain->findChild<QPushButton*>(QStringLiteral("cmdCercaDir"));
    cmdAbout = frmMain->findChild<QPushButton*>(QStringLiteral("cmdAbout"));
    chkSubDirs = frmMain->findChild<QCheckBox*>(QStringLiteral("chkSubDirs"));
    chkUpLow = frmMain->findChild<QCheckBox*>(QStringLiteral("chkUpLow"));
    chkKeepLines = frmMain->findChild<QCheckBox*>(QStringLiteral("chkKeepLines"));
    chkWholeWords = frmMain->findChild<QCheckBox*>(QStringLiteral("chkWholeWords"));
    chkRegex = frmMain->findChild<QCheckBox*>(QStringLiteral("chkRegex"));
    lblCurFile = frmMain->findChild<QLabel*>(QStringLiteral("lblCurFile"));
    lblControllati = frmMain->findChild<QLabel*>(QStringLiteral("lblControllati"));
    lblTrovati = frmMain->findChild<QLabel*>(QStringLiteral("lblTrovati"));
    lbRighe = frmMain->findChild<THListBox*>(QStringLiteral("lbRighe"));
    for (QObject* found : std::initializer_list<QObject*>{
             txtDirectory, txtTesto, txtFiles, cmdCerca, cmdVediFile, cmdCercaDir, cmdAbout,
             chkSubDirs, chkUpLow, chkKeepLines, chkWholeWords, chkRegex, lblCurFile,
             lblControllati, lblTrovati, lbRighe}) {
        QVERIFY(found != nullptr);
    }
}

void tst_Main::init() {
    boxes_ = new BoxCatcher;
    showForms();
}

void tst_Main::cleanup() {
    DestroyForms();
    delete boxes_;
    boxes_ = nullptr;
}

void tst_Main::setBoxes(const QString& folder, const QString& text, const QString& mask) {
    txtDirectory->setText(folder);
    txtTesto->setText(text);
    txtFiles->setText(mask);
}

bool tst_Main::search() {
    QSignalSpy finished(frmMain, &TfrmMain::searchFinished);
    QTest::mouseClick(cmdCerca, Qt::LeftButton);
    return finished.wait(60000);
}

QStringList tst_Main::listTexts() const {
    QStringList texts;
    const QAbstractItemModel* model = lbRighe->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        texts << model->data(model->index(row, 0)).toString();
    }
    return texts;
}

void tst_Main::startState() {
    QCOMPARE(frmMain->windowTitle(), QStringLiteral("Lineseek"));
    const std::pair<const char*, const char*> texts[] = {{"Label1", "Search i&n:"},
                                                         {"Label2", "&Text to find:"},
                                                         {"Label3", "&Files:"},
                                                         {"cmdCercaDir", "Brows&e..."},
                                                         {"cmdCerca", "Searc&h"},
                                                         {"cmdVediFile", "&View File"},
                                                         {"cmdAbout", "&About..."},
                                                         {"GroupBox1", "Options"},
                                                         {"chkSubDirs", "&Subfolders"},
                                                         {"chkUpLow", "Match &case"},
                                                         {"chkKeepLines", "&Keep found lines"},
                                                         {"chkWholeWords", "&Whole words"},
                                                         {"chkRegex", "&Regular expression"},
                                                         {"lblCurFile", "Scanning file:"},
                                                         {"lblControllati", "Files scanned: 0"},
                                                         {"lblTrovati", "Files found: 0"},
                                                         {"lblLinesFound", "Lines found: 0"}};
    for (const auto& [name, text] : texts) {
        QObject* widget = frmMain->findChild<QObject*>(QLatin1String(name));
        QVERIFY2(widget != nullptr, name);
        const QString shown = widget->property("text").isValid()
                                  ? widget->property("text").toString()
                                  : widget->property("title").toString();
        QCOMPARE(shown, QString::fromUtf8(text));
    }
    for (QLineEdit* box : {txtDirectory, txtTesto, txtFiles}) {
        QVERIFY(box->text().isEmpty());
    }
    for (QCheckBox* box : {chkSubDirs, chkUpLow, chkKeepLines, chkWholeWords, chkRegex}) {
        QVERIFY(!box->isChecked());
        QVERIFY(!box->isTristate());
    }
    QVERIFY(!cmdCerca->isEnabled());
    QVERIFY(!cmdVediFile->isEnabled());
    QVERIFY(cmdCerca->isDefault());
    QCOMPARE(QApplication::focusWidget(), txtTesto);
    QCOMPARE(lbRighe->count(), std::size_t(0));
    QVERIFY(frmCercaCartella != nullptr && !frmCercaCartella->isVisible());
    QVERIFY(frmVediTesto != nullptr && !frmVediTesto->isVisible());
    QVERIFY(frmAbout != nullptr && !frmAbout->isVisible());
}

void tst_Main::searchButtonRule_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("all three") << "/tmp"
                               << "foo"
                               << "*" << true;
    QTest::newRow("no folder") << ""
                               << "foo"
                               << "*" << false;
    QTest::newRow("no text") << "/tmp"
                             << ""
                             << "*" << false;
    QTest::newRow("no mask") << "/tmp"
                             << "foo"
                             << "" << false;
    QTest::newRow("nothing") << ""
                             << ""
                             << "" << false;
    QTest::newRow("a blank is text") << "/tmp"
                                     << " "
                                     << "*" << true;
    QTest::newRow("a blank is a folder") << " "
                                         << "foo"
                                         << "*" << true;
    QTest::newRow("blanks are no mask") << "/tmp"
                                        << "foo"
                                        << "  " << false;
}

void tst_Main::searchButtonRule() {
    QFETCH(QString, folder);
    QFETCH(QString, text);
    QFETCH(QString, mask);
    QFETCH(bool, enabled);

    QTest::keyClicks(txtDirectory, folder);
    QTest::keyClicks(txtTesto, text);
    QTest::keyClicks(txtFiles, mask);
    QCOMPARE(cmdCerca->isEnabled(), enabled);

    if (!enabled) {
        // Enter in a box while Search is disabled starts nothing.
        QTest::keyClick(txtTesto, Qt::Key_Return);
        QVERIFY(!frmMain->isSearching());
        QCOMPARE(lblCurFile->text(), QStringLiteral("Scanning file:"));
        QCOMPARE(cmdCerca->text(), QStringLiteral("Searc&h"));
    }
    QVERIFY(boxes_->seen.isEmpty());
}

void tst_Main::emptyingABoxDisablesSearch_data() {
    QTest::addColumn<QString>("box");
    QTest::newRow("Search in:") << "txtDirectory";
    QTest::newRow("Text to find:") << "txtTesto";
    QTest::newRow("Files:") << "txtFiles";
}

void tst_Main::emptyingABoxDisablesSearch() {
    QFETCH(QString, box);
    QTest::keyClicks(txtDirectory, QStringLiteral("/tmp"));
    QTest::keyClicks(txtTesto, QStringLiteral("foo"));
    QTest::keyClicks(txtFiles, QStringLiteral("*.c"));
    QVERIFY(cmdCerca->isEnabled());

    auto* edit = frmMain->findChild<QLineEdit*>(box);
    QVERIFY(edit != nullptr);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_End);
    while (!edit->text().isEmpty()) {
        QVERIFY(cmdCerca->isEnabled());
        QTest::keyClick(edit, Qt::Key_Backspace);
    }
    QVERIFY(!cmdCerca->isEnabled());
    QTest::keyClick(edit, Qt::Key_Space);
    // A blank is a text and a folder's name, but "Files:" of blanks is as empty.
    QCOMPARE(cmdCerca->isEnabled(), box != QLatin1String("txtFiles"));
}

void tst_Main::folderArgument_data() {
    QTest::addColumn<QByteArray>("folder");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << QByteArray("plain") << "plain";
    QTest::newRow("with blanks") << QByteArray("My Documents/2024 report")
                                 << "My Documents/2024 report";
    // Shown as Latin-1, searched by its own bytes.
    QTest::newRow("not UTF-8") << QByteArray("caf\xe9") << "café";
}

void tst_Main::folderArgument() {
    QFETCH(QByteArray, folder);
    QFETCH(QString, shown);
    TempTree tree;
    const std::string relative = folder.toStdString();
    tree.write(relative + "/notes.txt", "one\nthe needle\n");
    const QByteArray argument = QByteArray::fromStdString(tree.at(relative));

    // As the main routine hands the program's first argument over: in its own bytes.
    showForms(argument);
    const QString expected = Q(tree.path()) + QLatin1Char('/') + shown;
    QCOMPARE(txtDirectory->text(), expected);
    // The folder alone does not enable Search.
    QVERIFY(!cmdCerca->isEnabled());
    QTest::keyClicks(txtTesto, QStringLiteral("needle"));
    QVERIFY(!cmdCerca->isEnabled());
    QTest::keyClicks(txtFiles, QStringLiteral("*"));
    QVERIFY(cmdCerca->isEnabled());

    QVERIFY(search());
    QCOMPARE(listTexts(), QStringList({expected + QStringLiteral("/notes.txt"),
                                       QStringLiteral("     2: the needle")}));
    QVERIFY(boxes_->seen.isEmpty());
}

void tst_Main::tabOrder() {
    setBoxes(QStringLiteral("/tmp"), QStringLiteral("x"), QStringLiteral("*"));
    txtTesto->setFocus();
    QCOMPARE(QApplication::focusWidget(), txtTesto);
    // View File and Replace... are disabled, so Tab passes them by, as it passes Across lines
    // (without Regular expression) and the filters' boxes (their row folded).
    const QStringList expected = {
        "txtReplace",    "txtFiles",       "txtExclude",    "cmdFilters",  "chkSubDirs",
        "chkUpLow",      "chkKeepLines",   "chkWholeWords", "chkRegex",    "chkIgnoreFiles",
        "chkSkipBinary", "chkAllWords",    "chkNamesOnly",  "cmdCerca",    "cmdUndoReplace",
        "cmdAbout",      "cmdPreferences", "chkPreview",    "cmdCercaDir", "txtDirectory",
        "lbRighe",       "txtTesto"};
    QStringList visited;
    for (int i = 0; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, expected);
}

// With Regular expression ticked the text is a pattern; Keep found lines keeps each run's own
// mode, and the pattern is the run's only while the box is ticked.
void tst_Main::regexSearch() {
    TempTree tree;
    tree.write("a.txt", "foo(1)\r\nfoo(x)\r\nbar 22\n");
    const QString root = Q(tree.path());
    setBoxes(root, QStringLiteral("foo\\(\\d\\)|\\d{2}"), QStringLiteral("*"));
    QTest::mouseClick(chkRegex, Qt::LeftButton);
    QVERIFY(chkRegex->isChecked());
    QVERIFY(search());
    const QStringList found = {root + "/a.txt", "     1: foo(1)", "     3: bar 22"};
    QCOMPARE(listTexts(), found);
    // The same text as a literal, kept after the pattern's entries, finds nothing.
    QTest::mouseClick(chkKeepLines, Qt::LeftButton);
    QTest::mouseClick(chkRegex, Qt::LeftButton);
    QVERIFY(search());
    QCOMPARE(listTexts(), found);
    QVERIFY(boxes_->seen.isEmpty());
}

// A pattern that does not compile is shown when Search is pressed, and no run starts: the list,
// the counters and the settings stay as they were.
void tst_Main::badPatternStartsNoRun() {
    TempTree tree;
    tree.write("a.txt", "foo\n");
    setBoxes(Q(tree.path()), QStringLiteral("foo"), QStringLiteral("*"));
    QVERIFY(search());
    const QStringList before = listTexts();
    QTest::mouseClick(chkRegex, Qt::LeftButton);
    struct Bad {
        QString pattern;
        QString message;
    };
    const Bad bad[] = {
        {QStringLiteral("fo(o"), QStringLiteral("Bad regular expression: missing ): fo(o, at "
                                                "character 3.")},
        {QStringLiteral("(f)\\1"),
         QStringLiteral("Bad regular expression: back-references (\\1) are not supported: they "
                        "cannot run in linear time, at character 4.")},
        {QStringLiteral("(?<=x)foo"),
         QStringLiteral("Bad regular expression: look-behind ((?<=) is not supported: "
                        "look-around cannot run in linear time, at character 1.")},
    };
    for (const Bad& b : bad) {
        boxes_->seen.clear();
        txtTesto->setText(b.pattern);
        QTest::mouseClick(cmdCerca, Qt::LeftButton);
        // The pattern compiles on the session's worker; the message follows.
        QTRY_COMPARE(boxes_->seen.size(), 1);
        QCOMPARE(boxes_->seen.front().icon, QMessageBox::Critical);
        QCOMPARE(boxes_->seen.front().text, b.message);
        QVERIFY(!frmMain->isSearching());
        QCOMPARE(cmdCerca->text(), QStringLiteral("Searc&h"));
        QVERIFY(chkRegex->isEnabled());
        QCOMPARE(listTexts(), before);
        QCOMPARE(lblControllati->text(), QStringLiteral("Files scanned: 1"));
    }
}

// A pattern that takes long to compile is compiled off the window's thread: Search has returned
// with the window at work (Search reads Stop, the list still holds the last run's entries), and
// Stop ends the compile: no run starts, the list and the counters stay as they were, and the
// window is at rest again.
void tst_Main::stopEndsALongCompile() {
    TempTree tree;
    tree.write("a.txt", "foo\n");
    setBoxes(Q(tree.path()), QStringLiteral("foo"), QStringLiteral("*"));
    QVERIFY(search());
    const QStringList before = listTexts();
    QTest::mouseClick(chkRegex, Qt::LeftButton);
    // Some seconds of compiling.
    txtTesto->setText(QStringLiteral("\\pL{1000}"));
    const std::uint64_t compiled = lineseek::Pattern::compilations();
    QSignalSpy finished(frmMain, &TfrmMain::searchFinished);
    QTest::mouseClick(cmdCerca, Qt::LeftButton);
    QVERIFY(frmMain->isSearching());
    QCOMPARE(cmdCerca->text(), QStringLiteral("St&op"));
    QCOMPARE(listTexts(), before);
    QTRY_COMPARE(lineseek::Pattern::compilations(), compiled + 1); // the compile has begun
    QTest::mouseClick(cmdCerca, Qt::LeftButton);
    QVERIFY(finished.wait(10000));
    QCOMPARE(lblCurFile->text(), QStringLiteral("Stopped before the search began."));
    QVERIFY(!frmMain->isSearching());
    QCOMPARE(cmdCerca->text(), QStringLiteral("Searc&h"));
    QVERIFY(chkRegex->isEnabled());
    QCOMPARE(listTexts(), before);
    QCOMPARE(lblControllati->text(), QStringLiteral("Files scanned: 1"));
    QCOMPARE(boxes_->seen.size(), 0);
    // The window searches again at once, the compile given up still going on by itself.
    txtTesto->setText(QStringLiteral("f.o"));
    QVERIFY(search());
    QCOMPARE(listTexts(), before);
    QTRY_COMPARE_WITH_TIMEOUT(lineseek::CompilesRunning(), 0, 120000);
}

// A run's pattern is compiled once: for the scan on every thread, the list's highlights and the
// preview alike.
void tst_Main::aPatternIsCompiledOncePerRun() {
    TempTree tree;
    for (int i = 0; i < 8; ++i) {
        std::string name = "f"; // appended: GCC 12 warns of a false overlap in "f" + ...
        name += std::to_string(i);
        name += ".txt";
        tree.write(name, "a foo12 b\nnone\nfoo3\n");
    }
    setBoxes(Q(tree.path()), QStringLiteral("foo\\d+"), QStringLiteral("*"));
    QTest::mouseClick(chkRegex, Qt::LeftButton);
    const std::uint64_t compiled = lineseek::Pattern::compilations();
    QVERIFY(search());
    QCOMPARE(lbRighe->count(), 24);
    lbRighe->grab(); // paints the rows on screen with their hits
    auto* preview = frmMain->findChild<QCheckBox*>(QStringLiteral("chkPreview"));
    QVERIFY(preview != nullptr);
    QTest::mouseClick(preview, Qt::LeftButton);
    lbRighe->setCurrentIndex(lbRighe->model()->index(1, 0));
    frmMain->grab();
    QCOMPARE(lineseek::Pattern::compilations(), compiled + 1);
}

void tst_Main::aBoxTakesTextsUpToItsLimit_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("held"); // what the box holds before the paste
    QTest::addColumn<int>("pasted");   // characters pasted after it
    QTest::addColumn<bool>("taken");
    // The stated limit: 1,048,576 characters (the box's own default is 32,767).
    const int limit = 1048576;
    QTest::newRow("past the box's default") << "txtTesto" << QString() << 40000 << true;
    QTest::newRow("the limit") << "txtTesto" << QString() << limit << true;
    QTest::newRow("one past the limit") << "txtTesto" << QString() << limit + 1 << false;
    QTest::newRow("with what it held, the limit") << "txtTesto"
                                                  << "abc" << limit - 3 << true;
    QTest::newRow("with what it held, one past") << "txtTesto"
                                                 << "abc" << limit - 2 << false;
    QTest::newRow("Exclude: one past the limit") << "txtExclude"
                                                 << "*.o" << limit << false;
}

void tst_Main::aBoxTakesTextsUpToItsLimit() {
    QFETCH(QString, box);
    QFETCH(QString, held);
    QFETCH(int, pasted);
    QFETCH(bool, taken);
    QString text;
    text.reserve(pasted);
    for (int i = 0; i < pasted; ++i) {
        text += QChar(u'a' + (i * 7) % 26);
    }
    auto* edit = frmMain->findChild<QLineEdit*>(box);
    QVERIFY(edit != nullptr);
    edit->setText(held);
    edit->setFocus();
    edit->end(false);
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    if (!taken) {
        // Refused whole, and said.
        QCOMPARE(edit->text(), held);
        QTRY_COMPARE(boxes_->seen.size(), 1);
        QCOMPARE(boxes_->seen.front().icon, QMessageBox::Critical);
        QCOMPARE(boxes_->seen.front().text,
                 QStringLiteral("The text is not taken: it has %L1 characters, and a box takes "
                                "at most %L2.")
                     .arg(held.size() + pasted)
                     .arg(1048576));
        return;
    }
    QCOMPARE(edit->text().size(), held.size() + pasted);
    QVERIFY(edit->text() == held + text);
    // The search looks for all of it: a file that holds only its start is not found.
    TempTree tree;
    std::string whole = "x"; // appended: GCC 12 warns of a false overlap in "x" + ...
    whole += (held + text).toStdString();
    whole += "x\n";
    tree.write("whole.txt", whole);
    tree.write("start.txt", (held + text).left(held.size() + pasted - 1).toStdString() + "\n");
    txtDirectory->setText(Q(tree.path()));
    txtFiles->setText(QStringLiteral("*"));
    QVERIFY(search());
    QCOMPARE(listTexts().size(), 2);
    QCOMPARE(listTexts().front(), Q(tree.at("whole.txt")));
    QVERIFY(boxes_->seen.isEmpty());
}

void tst_Main::mnemonics_data() {
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<QString>("box");
    QTest::newRow("Alt+S") << Qt::Key_S << "chkSubDirs";
    QTest::newRow("Alt+C") << Qt::Key_C << "chkUpLow";
    QTest::newRow("Alt+K") << Qt::Key_K << "chkKeepLines";
    QTest::newRow("Alt+W") << Qt::Key_W << "chkWholeWords";
    QTest::newRow("Alt+R") << Qt::Key_R << "chkRegex";
    QTest::newRow("Alt+I") << Qt::Key_I << "chkIgnoreFiles";
    QTest::newRow("Alt+B") << Qt::Key_B << "chkSkipBinary";
}

void tst_Main::mnemonics() {
    QFETCH(Qt::Key, key);
    QFETCH(QString, box);
    auto* check = frmMain->findChild<QCheckBox*>(box);
    QVERIFY(check != nullptr);
    // A mnemonic presses the box the way a click does, with its short press animation.
    QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
    QTRY_VERIFY(check->isChecked());
    QCOMPARE(QApplication::focusWidget(), check);
    QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
    QTRY_VERIFY(!check->isChecked());
}

void tst_Main::layoutFollowsTheWindow() {
    auto* panel1 = frmMain->findChild<QWidget*>(QStringLiteral("Panel1"));
    auto* panel2 = frmMain->findChild<QWidget*>(QStringLiteral("Panel2"));
    auto* panel3 = frmMain->findChild<QWidget*>(QStringLiteral("Panel3"));
    auto* options = frmMain->findChild<QWidget*>(QStringLiteral("GroupBox1"));
    QVERIFY(panel1 && panel2 && panel3 && options);

    const auto check = [&] {
        // Settings on top, progress below, the list filling the rest.
        QVERIFY(panel1->geometry().bottom() < panel2->geometry().top());
        QVERIFY(panel2->geometry().bottom() < panel3->geometry().top());
        QVERIFY(lbRighe->height() > panel1->height());
        // The boxes at the left, then the options, then the button column.
        const auto x = [&](QWidget* w) { return w->mapTo(frmMain, QPoint()).x(); };
        QVERIFY(x(cmdCercaDir) > x(txtDirectory) + txtDirectory->width() - 1);
        QVERIFY(x(options) >= x(cmdCercaDir) + cmdCercaDir->width());
        QVERIFY(x(cmdCerca) >= x(options) + options->width());
        QCOMPARE(x(cmdVediFile), x(cmdCerca));
        QCOMPARE(x(cmdAbout), x(cmdCerca));
    };
    check();
    const int panel1Height = panel1->height();
    const int listHeight = lbRighe->height();
    const QList<QLineEdit*> boxes{txtDirectory, txtTesto, txtFiles,
                                  frmMain->findChild<QLineEdit*>(QStringLiteral("txtExclude")),
                                  frmMain->findChild<QLineEdit*>(QStringLiteral("txtReplace"))};
    QList<int> widths;
    for (QLineEdit* box : boxes) {
        widths << box->width();
    }
    const int wider = 1000 - frmMain->width();
    frmMain->resize(1000, frmMain->height() + 240);
    QTRY_VERIFY(lbRighe->height() > listHeight + 200);
    QCOMPARE(panel1->height(), panel1Height);
    check();
    // Every box takes what the window gained in width.
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        QVERIFY2(boxes[i]->width() >= widths[i] + wider - 2,
                 qPrintable(QStringLiteral("%1: %2 -> %3")
                                .arg(boxes[i]->objectName())
                                .arg(widths[i])
                                .arg(boxes[i]->width())));
    }
}

void tst_Main::searchListsEntries_data() {
    QTest::addColumn<QString>("folderEnd");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<bool>("subDirs");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("wholeWords");
    QTest::addColumn<QStringList>("expected"); // %1 is the folder
    QTest::addColumn<int>("scanned");

    const QStringList a = {"%1/a.txt", "     2: foo bar", "     3: foobar", "     4: FOO again"};
    const QStringList deep = {"%1/sub/d.txt", "     2: y foo", "%1/sub/deeper/e.txt",
                              "     1:         foo     tab"};
    QTest::newRow("subfolders") << ""
                                << "foo"
                                << "*.txt" << true << false << false << a + deep << 4;
    QTest::newRow("folder ends in /") << "/"
                                      << "foo"
                                      << "*.txt" << true << false << false << a + deep << 4;
    QTest::newRow("this folder only") << ""
                                      << "foo"
                                      << "*.txt" << false << false << false << a << 2;
    QTest::newRow("mask *") << ""
                            << "FOO"
                            << "*" << false << false << false
                            << a + QStringList{"%1/b.log", "     1: foo"} << 3;
    QTest::newRow("match case") << ""
                                << "foo"
                                << "*.txt" << true << true << false
                                << QStringList{"%1/a.txt", "     2: foo bar", "     3: foobar"} +
                                       deep
                                << 4;
    QTest::newRow("whole words") << ""
                                 << "foo"
                                 << "*.txt" << true << false << true
                                 << QStringList{"%1/a.txt", "     2: foo bar",
                                                "     4: FOO again"} +
                                        deep
                                 << 4;
}

void tst_Main::searchListsEntries() {
    QFETCH(QString, folderEnd);
    QFETCH(QString, text);
    QFETCH(QString, mask);
    QFETCH(bool, subDirs);
    QFETCH(bool, matchCase);
    QFETCH(bool, wholeWords);
    QFETCH(QStringList, expected);
    QFETCH(int, scanned);

    TempTree tree;
    tree.write("a.txt", "alpha\nfoo bar\nfoobar\nFOO again\n");
    tree.write("b.log", "foo\n");
    tree.write("c.txt", "no match here\n");
    tree.write("sub/d.txt", "x\r\ny foo\r\n");
    tree.write("sub/deeper/e.txt", "\tfoo\ttab\n");

    const QString root = Q(tree.path());
    setBoxes(root + folderEnd, text, mask);
    for (auto [box, on] : {std::pair{chkSubDirs, subDirs}, std::pair{chkUpLow, matchCase},
                           std::pair{chkWholeWords, wholeWords}}) {
        if (on) {
            QTest::mouseClick(box, Qt::LeftButton);
        }
        QCOMPARE(box->isChecked(), on);
    }
    QVERIFY(search());

    for (QString& line : expected) {
        line.replace(QStringLiteral("%1"), root);
    }
    QCOMPARE(listTexts(), expected);
    QCOMPARE(lblControllati->text(), QStringLiteral("Files scanned: %1").arg(scanned));
    QCOMPARE(lblTrovati->text(),
             QStringLiteral("Files found: %1").arg(expected.filter(root).size()));
    QCOMPARE(lblCurFile->text(), QString());
    // Back at rest: the list has the focus and View File opens its entries.
    QCOMPARE(cmdCerca->text(), QStringLiteral("Searc&h"));
    QVERIFY(cmdCerca->isEnabled());
    QVERIFY(cmdVediFile->isEnabled());
    QVERIFY(txtTesto->isEnabled() && chkSubDirs->isEnabled() && cmdAbout->isEnabled());
    QCOMPARE(QApplication::focusWidget(), lbRighe);
    QVERIFY(QApplication::overrideCursor() == nullptr);
    QVERIFY(boxes_->seen.isEmpty());
}

void tst_Main::keepFoundLines() {
    TempTree tree;
    tree.write("a.txt", "foo\n");
    tree.write("b.txt", "bar\n");
    const QString root = Q(tree.path());
    const QStringList first = {root + "/a.txt", "     1: foo"};

    setBoxes(root, QStringLiteral("foo"), QStringLiteral("*"));
    QVERIFY(search());
    QCOMPARE(listTexts(), first);
    QCOMPARE(Counter(lblControllati), 2);
    QCOMPARE(Counter(lblTrovati), 1);

    // Kept: a run that finds nothing leaves the list, counts on, and the earlier entries
    // still enable View File and take the focus.
    QTest::mouseClick(chkKeepLines, Qt::LeftButton);
    QVERIFY(chkKeepLines->isChecked());
    txtTesto->setText(QStringLiteral("nowhere"));
    txtTesto->setFocus();
    QVERIFY(search());
    QCOMPARE(listTexts(), first);
    QCOMPARE(Counter(lblControllati), 4);
    QCOMPARE(Counter(lblTrovati), 1);
    QVERIFY(cmdVediFile->isEnabled());
    QCOMPARE(QApplication::focusWidget(), lbRighe);

    // Kept: a run that finds appends after the earlier entries.
    txtTesto->setText(QStringLiteral("bar"));
    QVERIFY(search());
    QCOMPARE(listTexts(), first + QStringList({root + "/b.txt", "     1: bar"}));
    QCOMPARE(Counter(lblControllati), 6);
    QCOMPARE(Counter(lblTrovati), 2);

    // Not kept: the list and the counters start again.
    QTest::mouseClick(chkKeepLines, Qt::LeftButton);
    QVERIFY(search());
    QCOMPARE(listTexts(), QStringList({root + "/b.txt", "     1: bar"}));
    QCOMPARE(Counter(lblControllati), 2);
    QCOMPARE(Counter(lblTrovati), 1);
}

// Two kept runs of thousands of entries each, the second going on from where the first ended
// in the list: every entry shows its line and opens its own file at its line and byte offset.
void tst_Main::keptRunsOpenTheirOwnFilesAcrossManyEntries() {
    struct Expected {
        QString text;
        std::string path;
        std::int64_t line;
        std::int64_t offset;
    };
    TempTree tree;
    std::vector<Expected> expected;
    const auto addFile = [&](const std::string& name, const std::string& word, int lines) {
        std::string text;
        expected.push_back({Q(tree.path()) + "/" + Q(name), tree.at(name), 1, 0});
        for (int l = 1; l <= lines; ++l) {
            const std::string line = word + " " + std::to_string(l);
            expected.push_back({QStringLiteral("%1: %2").arg(l, 6).arg(Q(line)), tree.at(name), l,
                                static_cast<std::int64_t>(text.size())});
            text += line + "\n";
        }
        tree.write(name, text);
    };
    addFile("a.txt", "foo", 5000);
    addFile("b1.txt", "bar", 6000);
    addFile("b2.txt", "bar", 6000);
    const QString root = Q(tree.path());

    setBoxes(root, QStringLiteral("foo"), QStringLiteral("*"));
    QVERIFY(search());
    QCOMPARE(lbRighe->count(), std::size_t(5001));
    QTest::mouseClick(chkKeepLines, Qt::LeftButton);
    QVERIFY(chkKeepLines->isChecked());
    txtTesto->setText(QStringLiteral("bar"));
    QVERIFY(search());

    const QStringList texts = listTexts();
    QCOMPARE(texts.size(), qsizetype(expected.size()));
    for (std::size_t row = 0; row < expected.size(); ++row) {
        const Expected& e = expected[row];
        const auto where = lbRighe->resolve(static_cast<std::ptrdiff_t>(row));
        QVERIFY(where.has_value());
        if (texts[qsizetype(row)] != e.text || where->path != e.path || where->line != e.line ||
            (e.line > 1 && where->offset != e.offset)) {
            QFAIL(qPrintable(QStringLiteral("row %1: %2 (%3:%4 at %5), expected %6 (%7:%8 at %9)")
                                 .arg(row)
                                 .arg(texts[qsizetype(row)], Q(where->path))
                                 .arg(where->line)
                                 .arg(where->offset)
                                 .arg(e.text, Q(e.path))
                                 .arg(e.line)
                                 .arg(e.offset)));
        }
    }
}

void tst_Main::nothingFoundDisablesViewFile() {
    TempTree tree;
    tree.write("a.txt", "foo\n");
    setBoxes(Q(tree.path()), QStringLiteral("foo"), QStringLiteral("*"));
    QVERIFY(search());
    QVERIFY(cmdVediFile->isEnabled());

    txtTesto->setText(QStringLiteral("absent"));
    QVERIFY(search());
    QCOMPARE(lbRighe->count(), std::size_t(0));
    QVERIFY(!cmdVediFile->isEnabled());
    QCOMPARE(lblControllati->text(), QStringLiteral("Files scanned: 1"));
    QCOMPARE(lblTrovati->text(), QStringLiteral("Files found: 0"));
    QVERIFY(boxes_->seen.isEmpty());
}

void tst_Main::nothingFoundLeavesTheFocus_data() {
    QTest::addColumn<QString>("from");
    QTest::newRow("Text to find:") << "txtTesto";
    QTest::newRow("Files:") << "txtFiles";
    QTest::newRow("Search in:") << "txtDirectory";
    QTest::newRow("a check box") << "chkUpLow";
}

void tst_Main::nothingFoundLeavesTheFocus() {
    QFETCH(QString, from);
    TempTree tree;
    tree.write("a.txt", "foo\n");
    setBoxes(Q(tree.path()), QStringLiteral("absent"), QStringLiteral("*"));
    auto* widget = frmMain->findChild<QWidget*>(from);
    QVERIFY(widget != nullptr);
    widget->setFocus();
    QSignalSpy finished(frmMain, &TfrmMain::searchFinished);
    QTest::keyClick(widget, Qt::Key_Return);
    QVERIFY(finished.wait(20000));
    QCOMPARE(lbRighe->count(), std::size_t(0));
    QCOMPARE(QApplication::focusWidget(), widget);

    // Something found: the list takes the focus.
    txtTesto->setText(QStringLiteral("foo"));
    widget->setFocus();
    QTest::keyClick(widget, Qt::Key_Return);
    QVERIFY(finished.wait(20000));
    QCOMPARE(QApplication::focusWidget(), lbRighe);
}

void tst_Main::newSearchScrollsToTheLeftEdge() {
    TempTree tree;
    tree.write("long.txt", "needle" + std::string(3000, 'x') + "\nshort needle\n");
    setBoxes(Q(tree.path()), QStringLiteral("needle"), QStringLiteral("*"));
    QVERIFY(search());
    QScrollBar* bar = lbRighe->horizontalScrollBar();
    QVERIFY(bar->maximum() > 0);
    bar->setValue(bar->maximum());
    QVERIFY(bar->value() > 0);

    txtTesto->setText(QStringLiteral("short"));
    QVERIFY(search());
    QCOMPARE(listTexts(),
             QStringList({Q(tree.at("long.txt")), QStringLiteral("     2: short needle")}));
    // The range follows the entries listed now, which all fit: the view is at the left edge.
    QTRY_COMPARE(bar->maximum(), 0);
    QCOMPARE(bar->value(), 0);

    // With Keep found lines nothing is cleared, and the view stays where it was.
    chkKeepLines->setChecked(true);
    txtTesto->setText(QStringLiteral("needle"));
    QVERIFY(search());
    QTRY_VERIFY(bar->maximum() > 0);
    bar->setValue(bar->maximum());
    txtTesto->setText(QStringLiteral("short"));
    QVERIFY(search());
    QCOMPARE(bar->value(), bar->maximum());
}

void tst_Main::homeAndEndScrollToTheLeftEdge() {
    TempTree tree;
    std::string text;
    for (int i = 0; i < 40; ++i) {
        text += "needle " + std::string(static_cast<std::size_t>(i) * 50, 'y') + "\n";
    }
    tree.write("f.txt", text);
    setBoxes(Q(tree.path()), QStringLiteral("needle"), QStringLiteral("*"));
    QVERIFY(search());
    QCOMPARE(QApplication::focusWidget(), lbRighe);
    QScrollBar* bar = lbRighe->horizontalScrollBar();
    const std::pair<Qt::Key, int> keys[] = {{Qt::Key_End, 40}, {Qt::Key_Home, 0}};
    for (const auto& [key, row] : keys) {
        bar->setValue(bar->maximum());
        QVERIFY(bar->value() > 0);
        QTest::keyClick(lbRighe, key);
        QCOMPARE(bar->value(), 0);
        QCOMPARE(lbRighe->selectedIndex(), std::ptrdiff_t(row));
    }
}

void tst_Main::missingFolder() {
    TempTree tree;
    tree.write("a.txt", "foo\n");
    setBoxes(Q(tree.path()), QStringLiteral("foo"), QStringLiteral("*"));
    QVERIFY(search());
    const QStringList before = listTexts();
    QCOMPARE(before.size(), 2);

    // Quoted, so that blanks around the path show.
    const QString missing = Q(tree.at("no such folder ")).prepend(QLatin1Char(' '));
    txtDirectory->setText(missing);
    QTest::mouseClick(cmdCerca, Qt::LeftButton);

    QCOMPARE(boxes_->seen.size(), 1);
    const SeenBox box = boxes_->seen.front();
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.title, QStringLiteral("Lineseek"));
    QCOMPARE(box.text,
             QStringLiteral("Folder not found: \" %1 \".").arg(Q(tree.at("no such folder"))));
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // Nothing was reset.
    QVERIFY(!frmMain->isSearching());
    QCOMPARE(listTexts(), before);
    QCOMPARE(lblControllati->text(), QStringLiteral("Files scanned: 1"));
    QCOMPARE(lblTrovati->text(), QStringLiteral("Files found: 1"));
    QVERIFY(cmdVediFile->isEnabled());
    QVERIFY(QApplication::overrideCursor() == nullptr);
}

void tst_Main::folderIsCheckedAsTyped_data() {
    QTest::addColumn<QString>("typed");     // %1: the tree
    QTest::addColumn<QString>("message");   // %1: the tree; empty: the search runs
    QTest::addColumn<QStringList>("found"); // %1: the tree
    const QStringList inSub{"%1/sub/b.txt", "     1: foo in sub"};
    QTest::newRow("a file") << "%1/a.txt"
                            << "\"%1/a.txt\" is a file, not a folder." << QStringList{};
    QTest::newRow("a blank at the end") << "%1/sub " << QString() << inSub;
    QTest::newRow("blanks and a tab at the end") << "%1/sub \t " << QString() << inSub;
    QTest::newRow("home") << "~" << QString() << QStringList{"%1/a.txt", "     1: foo"};
    QTest::newRow("in home") << "~/sub" << QString() << inSub;
    QTest::newRow("not home's") << "~sub"
                                << "Folder not found: \"~sub\"." << QStringList{};
}

// "Search in:" as a user types it: "~" is the home folder, blanks after a folder's name are not
// part of it, and a file is said to be one.
void tst_Main::folderIsCheckedAsTyped() {
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QStringList, found);
    TempTree tree;
    tree.write("a.txt", "foo\n");
    tree.write("sub/b.txt", "foo in sub\n");
    const QString root = Q(tree.path());
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", tree.path().c_str());
    const auto restore = qScopeGuard([&] { qputenv("HOME", home); });
    setBoxes(typed.arg(root), QStringLiteral("foo"), QStringLiteral("*"));
    if (message.isEmpty()) {
        QVERIFY(search());
        QVERIFY2(boxes_->seen.isEmpty(), qPrintable(boxes_->seen.value(0).text));
        QCOMPARE(listTexts(), found.replaceInStrings(QStringLiteral("%1"), root));
    } else {
        QTest::mouseClick(cmdCerca, Qt::LeftButton);
        QCOMPARE(boxes_->seen.size(), 1);
        QCOMPARE(boxes_->seen.front().text, message.replace(QStringLiteral("%1"), root));
        QVERIFY(!frmMain->isSearching());
        QVERIFY(listTexts().isEmpty());
    }
}

void tst_Main::stopKeepsWhatWasFound_data() {
    QTest::addColumn<bool>("escape");
    QTest::newRow("Stop") << false;
    QTest::newRow("Esc") << true;
}

void tst_Main::stopKeepsWhatWasFound() {
    QFETCH(bool, escape);
    TempTree tree;
    QStringList quick;
    MakeSlowTree(tree, quick);
    const int allFiles = 56;

    setBoxes(Q(tree.path()), QStringLiteral("needle"), QStringLiteral("*"));
    QTest::mouseClick(chkSubDirs, Qt::LeftButton);
    QSignalSpy finished(frmMain, &TfrmMain::searchFinished);
    QTest::mouseClick(cmdCerca, Qt::LeftButton);

    // While it runs: Stop, a busy cursor, and the settings and other commands disabled.
    QVERIFY(frmMain->isSearching());
    QCOMPARE(cmdCerca->text(), QStringLiteral("St&op"));
    QVERIFY(cmdCerca->isEnabled());
    QVERIFY(QApplication::overrideCursor() != nullptr);
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
    for (QWidget* w : std::initializer_list<QWidget*>{txtDirectory, txtTesto, txtFiles, chkSubDirs,
                                                      chkUpLow, chkKeepLines, chkWholeWords,
                                                      cmdCercaDir, cmdAbout, cmdVediFile}) {
        QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
    }
    // Entries and progress come in while it runs.
    QTRY_VERIFY_WITH_TIMEOUT(lbRighe->count() > 0, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(
        lblCurFile->text().startsWith(QStringLiteral("Scanning file: ") + Q(tree.path())), 20000);
    QVERIFY(frmMain->isSearching());

    if (escape) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus != nullptr ? focus : frmMain, Qt::Key_Escape);
    } else {
        QTest::mouseClick(cmdCerca, Qt::LeftButton);
    }
    QVERIFY(finished.wait(20000));

    QVERIFY(!frmMain->isSearching());
    const QStringList listed = listTexts();
    QVERIFY(!listed.isEmpty());
    QCOMPARE(listed, quick.mid(0, listed.size()));
    QVERIFY(Counter(lblControllati) < allFiles);
    QCOMPARE(Counter(lblTrovati), listed.filter(QStringLiteral("/a/f")).size());
    QCOMPARE(cmdCerca->text(), QStringLiteral("Searc&h"));
    QVERIFY(cmdCerca->isEnabled());
    QVERIFY(txtTesto->isEnabled() && chkSubDirs->isEnabled() && cmdCercaDir->isEnabled());
    QVERIFY(cmdVediFile->isEnabled());
    QVERIFY(QApplication::overrideCursor() == nullptr);
    QVERIFY(boxes_->seen.isEmpty());
    // The window tells a stopped run from a finished one until the next run.
    QCOMPARE(lblCurFile->text(), QStringLiteral("Stopped: the results are partial."));
    TempTree small;
    small.write("a.txt", "needle\n");
    txtDirectory->setText(Q(small.path()));
    QVERIFY(search());
    QCOMPARE(lblCurFile->text(), QString());
}

void tst_Main::unreadableFileScenario(const QString& root) {
    if (std::getenv(kChildExpectNobody) != nullptr) {
        QVERIFY(gDroppedToNobody);
        QCOMPARE(::geteuid(), kNobody);
    }
    // The fixture really is unreadable for this process.
    const std::string locked = (root + QStringLiteral("/b-locked.txt")).toStdString();
    const int fd = ::open(locked.c_str(), O_RDONLY);
    QCOMPARE(fd, -1);
    QCOMPARE(errno, EACCES);

    setBoxes(root, QStringLiteral("foo"), QStringLiteral("*.txt"));
    QVERIFY(search());

    QCOMPARE(boxes_->seen.size(), 1);
    const SeenBox box = boxes_->seen.front();
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.title, QStringLiteral("Lineseek"));
    QCOMPARE(box.text, QStringLiteral("1 file could not be read."));
    QCOMPARE(box.details, root + QStringLiteral("/b-locked.txt: Permission denied"));
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // The files around it are all there.
    QCOMPARE(listTexts(),
             QStringList({root + "/a.txt", "     1: foo 1", root + "/c.txt", "     1: foo 3"}));
    QCOMPARE(lblControllati->text(), QStringLiteral("Files scanned: 3"));
    QCOMPARE(lblTrovati->text(), QStringLiteral("Files found: 2"));
    QVERIFY(cmdVediFile->isEnabled());
}

void tst_Main::unreadableFile() {
    if (const char* root = std::getenv(kChildTree)) {
        unreadableFileScenario(QString::fromLocal8Bit(root));
        return;
    }

    TempTree tree;
    tree.write("a.txt", "foo 1\n");
    tree.write("b-locked.txt", "foo 2\n");
    tree.write("c.txt", "foo 3\n");
    QCOMPARE(::chmod(tree.at("b-locked.txt").c_str(), 0), 0);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(kChildTree), Q(tree.path()));
    if (::geteuid() == 0) {
        env.insert(QLatin1String(kChildExpectNobody), QStringLiteral("1"));
        // The display's key, where nobody can read it (the mask leaves it out of the search).
        const QByteArray xauthority = qgetenv("XAUTHORITY");
        if (!xauthority.isEmpty()) {
            QFile source(QString::fromLocal8Bit(xauthority));
            QVERIFY(source.open(QIODevice::ReadOnly));
            const std::string copy = tree.at("xauthority");
            tree.write("xauthority", source.readAll().toStdString());
            QCOMPARE(::chown(copy.c_str(), kNobody, kNobody), 0);
            env.insert(QLatin1String(kChildXauthority), Q(copy));
        }
    }
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("unreadableFile")});
    QVERIFY(child.waitForFinished(240000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
             qPrintable(output));
    QVERIFY2(output.contains(QStringLiteral("PASS   : tst_Main::unreadableFile()")),
             qPrintable(output));
}

void tst_Main::enterInTheListStartsASearch() {
    TempTree tree;
    tree.write("a.txt", "foo\n");
    const QString root = Q(tree.path());
    setBoxes(root, QStringLiteral("foo"), QStringLiteral("*"));
    QVERIFY(search());
    QCOMPARE(QApplication::focusWidget(), lbRighe);
    const QModelIndex second = lbRighe->model()->index(1, 0);
    QTest::mouseClick(lbRighe->viewport(), Qt::LeftButton, {},
                      lbRighe->visualRect(second).center());
    QCOMPARE(lbRighe->selectedIndex(), 1);

    // A file added since shows that a new search ran.
    tree.write("b.txt", "more foo\n");
    QSignalSpy finished(frmMain, &TfrmMain::searchFinished);
    QTest::keyClick(lbRighe, Qt::Key_Return);
    QVERIFY(finished.wait(60000));
    QCOMPARE(listTexts(),
             QStringList({root + "/a.txt", "     1: foo", root + "/b.txt", "     1: more foo"}));
    QVERIFY(!frmVediTesto->isVisible());
}

void tst_Main::quitWhileSearching_data() {
    QTest::addColumn<bool>("destroy");
    QTest::newRow("window closed") << false;
    QTest::newRow("forms destroyed") << true;
}

void tst_Main::quitWhileSearching() {
    QFETCH(bool, destroy);
    TempTree tree;
    QStringList quick;
    MakeSlowTree(tree, quick);
    setBoxes(Q(tree.path()), QStringLiteral("needle"), QStringLiteral("*"));
    QTest::mouseClick(chkSubDirs, Qt::LeftButton);
    QTest::mouseClick(cmdCerca, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(lbRighe->count() > 0, 20000);
    QVERIFY(frmMain->isSearching());

    if (destroy) {
        DestroyForms();
        QVERIFY(frmMain == nullptr);
    } else {
        QVERIFY(frmMain->close());
        QVERIFY(!frmMain->isVisible());
        QVERIFY(!frmMain->isSearching());
    }
    QVERIFY(QApplication::overrideCursor() == nullptr);
    // Whatever the worker had queued for the window is dropped or handled harmlessly.
    QTest::qWait(100);
    QVERIFY(boxes_->seen.isEmpty());
}

QTEST_MAIN(tst_Main)
#include "tst_main.moc"
