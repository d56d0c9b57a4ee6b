// Acting on results, driven through the main window: the results list's context menu (right
// button and the keyboard) and each of its items (View File, the copies, Copy all results
// against lineseek-cli's own output, the default application, the containing folder, the
// editor, by the argument vector it is given and by a real command that records what it
// got), a folder dropped on the window, and the boxes' completions.

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCompleter>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTest>
#include <QTimer>

#include <functional>
#include <sys/stat.h>

#include "support/BoxCatcher.h"
#include "support/MenuChooser.h"
#include "support/TempTree.h"
#include "ui/results/DesktopLauncher.h"
#include "ui/results/DisplayText.h"
#include "ui/results/HListBox.h"
#include "ui/results/ResultActions.h"
#include "ui/viewer/VediTesto.h"
#include "ui/window/Forms.h"
#include "ui/window/Main.h"

using namespace lineseek::ui;

namespace {

// Records what the window asks of the desktop instead of starting anything.
class RecordingLauncher : public DesktopLauncher {
public:
    // Returns openSucceeds as the launcher's answer, so a test can make the default application
    // fail to start and then look for the error box.
    bool openUrl(const QUrl& url) override {
        opened.append(url);
        return openSucceeds;
    }
    // The answer comes on a later turn of the event loop, as a real file manager's does, through a
    // zero-length timer. The lambda copies fileManager when showItems is called, so changing it
    // afterwards does not alter a pending answer. When it is false the window falls back to
    // opening the folder through openUrl.
    void showItems(const QUrl& file, const std::function<void(bool)>& done) override {
        shown.append(file);
        QTimer::singleShot(0, [done, offered = fileManager] { done(offered); });
    }
    // An empty startError means the program started. Any other text is what the window puts into
    // its error box after "(LINESEEK_EDITOR): ".
    QString startDetached(const QList<QByteArray>& argv) override {
        started.append(argv);
        return startError;
    }

    // Every request, in the order received; tests read these after they drive the menu.
    QList<QUrl> opened;
    QList<QUrl> shown;
    QList<QList<QByteArray>> started;
    // The answers the next calls give; a test sets them before it uses the menu.
    bool openSucceeds = true;
    bool fileManager = true;
    QString startError;
};

// A name with every character a shell would read: blanks, quotes, ';', '$(...)', and a byte
// that is not UTF-8.
const QByteArray kAwkwardName("caf\xe9 'q\" ;$(touch pwned).txt");

// Every action of the results menu in its displayed order. QStringList equality depends on order,
// so a reordered menu fails the comparison.
const char* const kAllActions[] = {"actViewFile",   "actCopy",        "actCopyPath",
                                   "actCopyAll",    "actSaveResults", "actOpenDefault",
                                   "actOpenFolder", "actOpenEditor",  "actFoldAll",
                                   "actUnfoldAll",  "actSort"};

// Converts TempTree's std::string paths byte for byte, so names that are not UTF-8 compare
// exactly.
QByteArray B(const std::string& s) {
    return QByteArray::fromStdString(s);
}

// The clipboard as text Qt has decoded, whereas ClipboardData returns the raw bytes of one format.
QString ClipboardText() {
    return QGuiApplication::clipboard()->text();
}

// The clipboard's data in `format`, as another program gets it.
QByteArray ClipboardData(const char* format) {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // An empty array when the clipboard holds nothing.
    return data == nullptr ? QByteArray() : data->data(QLatin1String(format));
}

// What bash reads `quoted` as: the bytes of the one word it makes.
QByteArray ReadByShell(const QByteArray& quoted) {
    // The quoted text becomes part of the script after `printf %s`, so bash parses its quoting.
    // printf adds no newline, and if bash made several words from it they would print run
    // together.
    const ProcessResult shell =
        RunProcess({"/bin/bash", "-c", "printf %s " + quoted.toStdString()});
    // "(failed)" can never equal a path, so a shell that exits with an error makes the caller's
    // comparison fail and show it.
    return shell.exitCode == 0 ? QByteArray::fromStdString(shell.out) : QByteArray("(failed)");
}

} // namespace

// Lets QList<QByteArray> be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(QList<QByteArray>)

class tst_Actions : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init before every test function and cleanup after it, so each function gets
    // fresh forms, a fresh tree and a fresh recording launcher.
    void init();
    void cleanup();

    // Pure rules checked without the window: splitting an editor command, building its argument
    // vector, and printing one entry.
    void splitCommand_data();
    void splitCommand();
    void editorArguments_data();
    void editorArguments();
    void entryAsPrinted_data();
    void entryAsPrinted();

    // These drive the real window, its list and its context menu.
    void menuOffersWhatIsUnderIt();
    void rightButtonActsOnTheEntryUnderIt();
    void keyboardOpensTheMenuOnTheCurrentEntry_data();
    void keyboardOpensTheMenuOnTheCurrentEntry();
    void viewFileOpensTheViewer();
    void copyEntryAndPath();
    void copiesKeepTheBytes();
    void copyAllIsWhatTheCliPrints();
    void copyAllRefusesAboveItsLimit();
    void copyAllEndsWhenTheListIsCleared();
    void openWithDefaultApplication();
    void openContainingFolder_data();
    void openContainingFolder();
    void editorGetsTheArgumentVector();
    void editorUnsetOpensTheDefaultApplication_data();
    void editorUnsetOpensTheDefaultApplication();
    void editorErrors_data();
    void editorErrors();
    void realEditorRecordsItsArguments();
    void realEditorThatCannotStart_data();
    void realEditorThatCannotStart();

    // Drops on the window and the boxes' remembered entries.
    void dropFillsSearchIn_data();
    void dropFillsSearchIn();
    void dropIsTakenAsCopyOrLink_data();
    void dropIsTakenAsCopyOrLink();
    void boxesCompleteWhatWasSearched();

private:
    // Fills the list from a search of `text` in `folder`.
    void searchFor(const QByteArray& folder, const QString& text);
    // Opens the list's context menu with `open` and clicks the action named `action` in it
    // (none: the menu is closed with Esc); `enabled` gets the names of the actions it offered
    // enabled.
    void useMenu(const std::function<void()>& open, const QString& action,
                 QStringList* enabled = nullptr);
    // A row of -1 clicks below the last entry.
    void rightClickRow(int row);
    // The fixture: a file with a blank in its name and one with kAwkwardName.
    void makeTree();

    // boxes_ and tree_ are owned here and deleted in cleanup. launcher_ belongs to actions_ once
    // it is passed to setLauncher, and tests set it to nullptr when they hand in another launcher.
    // The widget pointers belong to frmMain and are invalid after DestroyForms.
    BoxCatcher* boxes_ = nullptr;
    TempTree* tree_ = nullptr;
    RecordingLauncher* launcher_ = nullptr;
    ResultActions* actions_ = nullptr;
    THListBox* lbRighe = nullptr;
    QLineEdit* txtDirectory = nullptr;
    QLineEdit* txtTesto = nullptr;
    QLineEdit* txtFiles = nullptr;
    QPushButton* cmdCerca = nullptr;
};

void tst_Actions::init() {
    // Clears the editor variable so a value in the environment that runs the tests cannot change
    // which editor is chosen.
    qunsetenv(kEditorVariable);
    // Collects the message boxes shown; tests read them through seen (text, icon, title).
    boxes_ = new BoxCatcher;
    tree_ = new TempTree;
    CreateForms(QByteArray());
    // The window must be shown and active: rightClickRow sends clicks to its window handle, and
    // the keyboard tests need focus in the list.
    frmMain->show();
    frmMain->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frmMain));
    lbRighe = frmMain->findChild<THListBox*>(QStringLiteral("lbRighe"));
    txtDirectory = frmMain->findChild<QLineEdit*>(QStringLiteral("txtDirectory"));
    txtTesto = frmMain->findChild<QLineEdit*>(QStringLiteral("txtTesto"));
    txtFiles = frmMain->findChild<QLineEdit*>(QStringLiteral("txtFiles"));
    cmdCerca = frmMain->findChild<QPushButton*>(QStringLiteral("cmdCerca"));
    actions_ = frmMain->findChild<ResultActions*>(QStringLiteral("resultActions"));
    // If any widget is missing, init fails before a test can dereference a null pointer.
    QVERIFY(lbRighe && txtDirectory && txtTesto && txtFiles && cmdCerca && actions_);
    // The window takes ownership of the launcher. The raw pointer is kept only to read what was
    // recorded, and it stays valid until another launcher replaces it.
    auto launcher = std::make_unique<RecordingLauncher>();
    launcher_ = launcher.get();
    actions_->setLauncher(std::move(launcher));
}

void tst_Actions::cleanup() {
    // The forms go first because they hold the launcher. Deleting the tree then removes the files
    // that were searched.
    DestroyForms();
    delete tree_;
    tree_ = nullptr;
    delete boxes_;
    boxes_ = nullptr;
    // Several tests set the editor variable, so it is cleared again for the next test.
    qunsetenv(kEditorVariable);
}

void tst_Actions::makeTree() {
    tree_->write("a b.txt", "one\n\tthe needle\nneedle again\n");
    tree_->write(kAwkwardName.toStdString(), "x\ny\nneedle in an awkward file\n");
}

void tst_Actions::searchFor(const QByteArray& folder, const QString& text) {
    // Only "*" as the file pattern, so both files are searched.
    frmMain->setSearchFolder(folder);
    txtTesto->setText(text);
    txtFiles->setText(QStringLiteral("*"));
    // The spy exists before the click, so a search that finishes quickly is still counted.
    QSignalSpy finished(frmMain, &TfrmMain::searchFinished);
    QTest::mouseClick(cmdCerca, Qt::LeftButton);
    QVERIFY(finished.wait(30000));
}

void tst_Actions::useMenu(const std::function<void()>& open, const QString& action,
                          QStringList* enabled) {
    // "mnuRighe" is the object name of the results list's context menu.
    testsupport::ChooseFromMenu(open, QStringLiteral("mnuRighe"), action, enabled);
}

void tst_Actions::rightClickRow(int row) {
    // Through the window, as the system delivers it: the press opens the menu.
    const QRect rect = lbRighe->visualRect(lbRighe->model()->index(row, 0));
    // 12 px in from the left edge, at the row's vertical centre. For -1 the point is 4 px above
    // the bottom of the viewport, which is below the last entry while the list is shorter than the
    // view.
    const QPoint inViewport =
        row >= 0 ? QPoint(12, rect.center().y()) : QPoint(12, lbRighe->viewport()->height() - 4);
    // Window coordinates, because the click goes to the window handle and Qt routes it to
    // whichever widget is under the point, as it would a click from the system.
    const QPoint inWindow = lbRighe->viewport()->mapTo(frmMain, inViewport);
    QTest::mouseClick(frmMain->windowHandle(), Qt::RightButton, {}, inWindow);
}

// --- The rules behind the items ---

void tst_Actions::splitCommand_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QList<QByteArray>>("words"); // empty with an error
    QTest::addColumn<bool>("ok");
    using L = QList<QByteArray>;
    // %l and %f pass through as plain text here; EditorArguments replaces them later.
    QTest::newRow("plain") << QByteArray("gedit +%l %f") << L{"gedit", "+%l", "%f"} << true;
    // Runs of blanks and tabs separate words, and leading and trailing ones make no empty word.
    QTest::newRow("blanks and tabs") << QByteArray("  a \t b  ") << L{"a", "b"} << true;
    QTest::newRow("single quotes")
        << QByteArray("'/opt/My Editor/ed' %f") << L{"/opt/My Editor/ed", "%f"} << true;
    QTest::newRow("double quotes")
        << QByteArray(R"("a \"b\" \\ \$x \n" c)") << L{R"(a "b" \ $x \n)", "c"} << true;
    // Outside quotes a backslash takes the next character literally, whether a blank or a quote.
    QTest::newRow("backslash") << QByteArray(R"(a\ b c\'d)") << L{"a b", "c'd"} << true;
    // Parts with no blank between them join into one word, whether quoted or not.
    QTest::newRow("joined parts") << QByteArray(R"(x'y z'"w")") << L{"xy zw"} << true;
    // A pair of quotes with nothing between them still makes a word, here an empty one.
    QTest::newRow("empty quotes are a word") << QByteArray("a '' b") << L{"a", "", "b"} << true;
    // Nothing is expanded and nothing is special except quotes, backslashes and blanks. ;, |, >, $
    // and backquotes are ordinary characters, and the line splits only on blanks.
    QTest::newRow("no expansion, no ;")
        << QByteArray("ed $(rm -rf ~); `x` $HOME|y>z")
        << L{"ed", "$(rm", "-rf", "~);", "`x`", "$HOME|y>z"} << true;
    // A quote left open makes the split fail, with no words.
    QTest::newRow("open ') ") << QByteArray("ed 'abc") << L{} << false;
    QTest::newRow("open \"") << QByteArray("ed \"abc") << L{} << false;
}

void tst_Actions::splitCommand() {
    QFETCH(QByteArray, line);
    QFETCH(QList<QByteArray>, words);
    QFETCH(bool, ok);
    QList<QByteArray> got;
    QString error;
    // The error text is checked only when the split fails, and the words only when it succeeds.
    QCOMPARE(SplitCommand(line, got, error), ok);
    if (ok) {
        QCOMPARE(got, words);
    } else {
        QVERIFY(error.contains(QStringLiteral("not closed")));
    }
}

void tst_Actions::editorArguments_data() {
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<qint64>("line");
    QTest::addColumn<QList<QByteArray>>("argv");
    using L = QList<QByteArray>;
    // %l becomes the line in decimal and %f the path, each in place inside its word, so "+%l"
    // becomes "+12".
    QTest::newRow("gedit") << QByteArray("gedit +%l %f") << QByteArray("/a b/c") << qint64(12)
                           << L{"gedit", "+12", "/a b/c"};
    // A path with blanks and quotes stays a single argument, even when it is joined to other text.
    QTest::newRow("file:line in one word")
        << QByteArray("code -g %f:%l") << QByteArray("/x/it's \"here\"") << qint64(3)
        << L{"code", "-g", "/x/it's \"here\":3"};
    // Each placeholder is replaced once, and the inserted path is not scanned again, so the %l and
    // %f inside it remain as they are.
    QTest::newRow("the path is not read again")
        << QByteArray("ed %f %l") << QByteArray("/t/%l%f%%;$(x)") << qint64(7)
        << L{"ed", "/t/%l%f%%;$(x)", "7"};
    // The path's bytes go into the argument unchanged, even when they are not UTF-8.
    QTest::newRow("not UTF-8") << QByteArray("ed %f") << QByteArray("/t/caf\xe9") << qint64(1)
                               << L{"ed", "/t/caf\xe9"};
    // Without %f the path is appended as the last argument.
    QTest::newRow("no %f: the path comes last") << QByteArray("ed --line %l") << QByteArray("/p q")
                                                << qint64(9) << L{"ed", "--line", "9", "/p q"};
    // %% becomes a single %. An unknown %x and a lone % are kept as written.
    QTest::newRow("%% and others") << QByteArray("ed 100%% %x % %f") << QByteArray("/p")
                                   << qint64(1) << L{"ed", "100%", "%x", "%", "/p"};
    // The line is a qint64, so a number beyond 32 bits is printed in full.
    QTest::newRow("big line") << QByteArray("ed +%l %f") << QByteArray("/p") << qint64(12345678901)
                              << L{"ed", "+12345678901", "/p"};
}

void tst_Actions::editorArguments() {
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, path);
    QFETCH(qint64, line);
    QFETCH(QList<QByteArray>, argv);
    QList<QByteArray> got;
    QString error;
    // Every row here expects success.
    QVERIFY(EditorArguments(command, path, line, got, error));
    QCOMPARE(got, argv);
}

void tst_Actions::entryAsPrinted_data() {
    QTest::addColumn<int>("kind"); // 0 file, 1 match
    QTest::addColumn<qint64>("line");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("cut");
    QTest::addColumn<QByteArray>("printed");
    // A file entry prints as its path alone.
    QTest::newRow("file") << 0 << qint64(1) << QByteArray("/a b/c") << false
                          << QByteArray("/a b/c");
    // A match prints its line number right-aligned in six characters, then ": ", then the line's
    // bytes: 42 becomes four blanks and "42". Tabs and control bytes are kept.
    QTest::newRow("match, tab and controls kept") << 1 << qint64(42) << QByteArray("\tx\x01y\x7f")
                                                  << false << QByteArray("    42: \tx\x01y\x7f");
    // A number wider than six characters is not padded and not cut.
    QTest::newRow("wide line number")
        << 1 << qint64(12345678) << QByteArray("z") << false << QByteArray("12345678: z");
    QTest::newRow("UTF-8 as it is") << 1 << qint64(1) << QByteArray("caf\xc3\xa9 \xe2\x82\xac")
                                    << false << QByteArray("     1: caf\xc3\xa9 \xe2\x82\xac");
    // A line that is not valid UTF-8 has each byte taken as Latin-1 and written in UTF-8, so each
    // of these two bytes becomes two bytes.
    QTest::newRow("not UTF-8 read as Latin-1")
        << 1 << qint64(1) << QByteArray("caf\xe9 \xff") << false
        << QByteArray("     1: caf\xc3\xa9 \xc3\xbf");
    // A path that is not UTF-8 is written in bash quoting. Plain runs go in single quotes, and
    // each other byte becomes $'\ooo' with its octal value; e9 in hex is 351.
    QTest::newRow("path not UTF-8: quoted for a shell")
        << 0 << qint64(1) << QByteArray("/t/caf\xe9") << false << QByteArray("'/t/caf'$'\\351'");
    // The path starts with a byte that needs $'...', so an empty '' comes first. Tab and newline
    // are written as \t and \n, and a single quote as '\''.
    QTest::newRow("path not UTF-8 with controls and a quote")
        << 0 << qint64(1) << QByteArray("\xff\x01\t'a\n") << false
        << QByteArray("''$'\\377\\001\\t'\\''a'$'\\n'");
    // A control byte would make a path read back wrong (a newline: two lines): quoted.
    QTest::newRow("path UTF-8 with controls quoted")
        << 0 << qint64(1) << QByteArray("/t/a\tb\nc\xc3\xa9") << false
        << QByteArray("'/t/a'$'\\t''b'$'\\n''c\xc3\xa9'");
    // DEL counts as a control byte, so it is quoted as \177.
    QTest::newRow("path UTF-8 with DEL quoted")
        << 0 << qint64(1) << QByteArray("/t/x\x7f") << false << QByteArray("'/t/x'$'\\177'");
    // Valid UTF-8 with no control bytes is printed raw, blanks and quotes included.
    QTest::newRow("path UTF-8 as it is") << 0 << qint64(1) << QByteArray("/t/caf\xc3\xa9 'x'.txt")
                                         << false << QByteArray("/t/caf\xc3\xa9 'x'.txt");
    // A cut line has marker bytes appended after its text.
    QTest::newRow("cut") << 1 << qint64(5) << QByteArray("abc") << true
                         << QByteArray("     5: abc\xe2\x80\xa6");
    // A multibyte character that the cut split is dropped whole before the marker, so "ab" plus
    // two bytes of a three-byte character prints as "ab" and the marker.
    QTest::newRow("cut through a character") << 1 << qint64(5) << QByteArray("ab\xe2\x82") << true
                                             << QByteArray("     5: ab\xe2\x80\xa6");
}

void tst_Actions::entryAsPrinted() {
    QFETCH(int, kind);
    QFETCH(qint64, line);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, cut);
    QFETCH(QByteArray, printed);
    lineseek::ResultEntries entries;
    // A file entry "/owner" comes first, as it does in a listing, so the entry under test is row
    // 1.
    entries.addFile("/owner");
    if (kind == 0) {
        entries.addFile(bytes.toStdString());
    } else {
        entries.addMatch(line, bytes.toStdString(), cut);
    }
    // The leading "[" shows that AppendEntryPlainText appends to the buffer rather than replacing
    // what is there.
    QByteArray out("[");
    lineseek::ui::AppendEntryPlainText(out, entries.row(1));
    QCOMPARE(out, QByteArray("[") + printed);
}

// --- The menu ---

void tst_Actions::menuOffersWhatIsUnderIt() {
    makeTree();
    searchFor(B(tree_->path()), QStringLiteral("needle"));
    // The five rows described in makeTree.
    QCOMPARE(lbRighe->count(), std::size_t(5));

    QStringList all;
    for (const char* name : kAllActions) {
        all << QLatin1String(name);
    }
    QStringList offered;
    // Row 1 is a match, so every action is offered enabled.
    useMenu([&] { rightClickRow(1); }, QString(), &offered);
    QCOMPARE(offered, all);
    // Below the last entry: only what concerns the whole list.
    useMenu([&] { rightClickRow(-1); }, QString(), &offered);
    QCOMPARE(offered, QStringList({"actCopyAll", "actSaveResults", "actFoldAll", "actUnfoldAll",
                                   "actSort"}));
    // Opening and closing the menu showed no message box.
    QVERIFY(boxes_->seen.isEmpty());
}

void tst_Actions::rightButtonActsOnTheEntryUnderIt() {
    makeTree();
    searchFor(B(tree_->path()), QStringLiteral("needle"));
    // The current row is set to 0 first, so the test shows that the right-clicked row, not the
    // current one, is acted on and becomes selected.
    lbRighe->setCurrentIndex(lbRighe->model()->index(0, 0));
    // Cleared so that a value already on the clipboard cannot make the check pass.
    QGuiApplication::clipboard()->clear();
    useMenu([&] { rightClickRow(2); }, QStringLiteral("actCopy"));
    QCOMPARE(ClipboardText(), QStringLiteral("     3: needle again"));
    QCOMPARE(lbRighe->selectedIndex(), std::ptrdiff_t(2));
}

void tst_Actions::keyboardOpensTheMenuOnTheCurrentEntry_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Menu") << int(Qt::Key_Menu) << int(Qt::NoModifier);
    QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
}

void tst_Actions::keyboardOpensTheMenuOnTheCurrentEntry() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    makeTree();
    searchFor(B(tree_->path()), QStringLiteral("needle"));
    // A finished search leaves keyboard focus in the list, with row 0 current.
    QCOMPARE(QApplication::focusWidget(), lbRighe);
    // Down moves to row 1, the line-2 match, which prints with its leading tab.
    QTest::keyClick(lbRighe, Qt::Key_Down);
    QGuiApplication::clipboard()->clear();
    useMenu([&] { QTest::keyClick(lbRighe, Qt::Key(key), Qt::KeyboardModifiers(modifiers)); },
            QStringLiteral("actCopy"));
    QCOMPARE(ClipboardText(), QStringLiteral("     2: \tthe needle"));
}

void tst_Actions::viewFileOpensTheViewer() {
    makeTree();
    searchFor(B(tree_->path()), QStringLiteral("needle"));
    // The action opens a modal viewer and runs inside the menu, so this timer checks every 10 ms.
    // The flag stops a second close, and the line is read before the viewer closes.
    bool shown = false;
    qint64 line = 0;
    // The viewer is modal; this closes it once it shows.
    QTimer look;
    connect(&look, &QTimer::timeout, this, [&] {
        if (frmVediTesto->isVisible() && !shown) {
            shown = true;
            line = frmMain->LineToShow;
            frmVediTesto->close();
        }
    });
    look.start(10);
    useMenu([&] { rightClickRow(2); }, QStringLiteral("actViewFile"));
    QTRY_VERIFY(shown);
    QCOMPARE(line, qint64(3));
}

void tst_Actions::copyEntryAndPath() {
    makeTree();
    searchFor(B(tree_->path()), QStringLiteral("needle"));
    const QByteArray awkward = B(tree_->path()) + '/' + kAwkwardName;
    // The awkward file's match: the entry as listed.
    useMenu([&] { rightClickRow(4); }, QStringLiteral("actCopy"));
    QCOMPARE(ClipboardText(), QStringLiteral("     3: needle in an awkward file"));
    // Copying a match puts only text on the clipboard, no file URL.
    QVERIFY(!QGuiApplication::clipboard()->mimeData()->hasUrls());
    // Its path is not UTF-8: the text is what a shell reads back as the name's bytes, and the
    // file goes as a URL holding them exactly. Copy on its file entry gives the same.
    for (const int row : {4, 3}) {
        useMenu([&] { rightClickRow(row); }, QLatin1String(row == 4 ? "actCopyPath" : "actCopy"));
        // The name's byte e9 becomes $'\351', the single quote becomes '\'', and ", ;, blanks and
        // $(...) stay inside single quotes, where bash treats them as plain characters.
        QCOMPARE(ClipboardData("text/plain"),
                 "'" + B(tree_->path()) + "/caf'$'\\351'' '\\''q\" ;$(touch pwned).txt'");
        // Checks the clipboard text by having bash read it back, and requires the exact bytes of
        // the name.
        QCOMPARE(ReadByShell(ClipboardData("text/plain")), awkward);
        // Every raw byte except '/' is percent-encoded, and the list's one line ends with CRLF.
        QCOMPARE(ClipboardData("text/uri-list"),
                 "file://" + awkward.toPercentEncoding("/") + "\r\n");
        const QList<QUrl> urls = QGuiApplication::clipboard()->mimeData()->urls();
        QCOMPARE(urls.size(), 1);
        QCOMPARE(LocalPath(urls.front()), awkward);
    }
    // A UTF-8 path as it is.
    useMenu([&] { rightClickRow(0); }, QStringLiteral("actCopyPath"));
    QCOMPARE(ClipboardText(), QString::fromStdString(tree_->at("a b.txt")));
    // The URL's local path is the file's bytes, even though this name contains a blank.
    QCOMPARE(LocalPath(QGuiApplication::clipboard()->mimeData()->urls().value(0)),
             B(tree_->at("a b.txt")));
}

void tst_Actions::copiesKeepTheBytes() {
    // A tab and control bytes in a line, a newline and a tab in a name, a name and a line that
    // are not UTF-8, a line longer than the list keeps.
    const std::string longLine = std::string(4093, 'y') + "needle" + std::string(100, 'z');
    tree_->write("a\tb\nc.txt", "x\tneedle\x01\x7f\n");
    tree_->write("d\xff.txt", "caf\xe9 needle\n" + longLine + "\n");
    searchFor(B(tree_->path()), QStringLiteral("needle"));
    // One match in the first file, two in the second (both of its lines contain the word), and two
    // file entries.
    QCOMPARE(lbRighe->count(), std::size_t(5));
    const QByteArray root = B(tree_->path()) + '/';
    // A name with a control byte is quoted as one that is not UTF-8: raw, its newline would
    // make two lines of one path.
    const QList<QByteArray> expected{
        "'" + root + "a'$'\\t''b'$'\\n''c.txt'",
        "     1: x\tneedle\x01\x7f",
        "'" + root + "d'$'\\377''.txt'",
        "     1: caf\xc3\xa9 needle",
        "     2: " + QByteArray::fromStdString(longLine.substr(0, 4096)) + "\xe2\x80\xa6",
    };
    // The expected quoted paths are first checked against bash, so the later comparisons rest on
    // what a shell actually reads.
    QCOMPARE(ReadByShell(expected[2]), root + "d\xff.txt");
    QCOMPARE(ReadByShell(expected[0]), root + "a\tb\nc.txt");

    // Copy of each entry, and Copy path of the file entries.
    for (int row = 0; row < expected.size(); ++row) {
        useMenu([&] { rightClickRow(row); }, QStringLiteral("actCopy"));
        QCOMPARE(ClipboardData("text/plain"), expected[row]);
        // Every expected entry is valid UTF-8, because the Latin-1 line was converted and the odd
        // names were quoted, so the decoded text matches as well.
        QCOMPARE(ClipboardText(), QString::fromUtf8(expected[row]));
    }
    for (const int row : {0, 2}) {
        useMenu([&] { rightClickRow(row); }, QStringLiteral("actCopyPath"));
        QCOMPARE(ClipboardData("text/plain"), expected[row]);
        QCOMPARE(LocalPath(QGuiApplication::clipboard()->mimeData()->urls().value(0)),
                 row == 0 ? root + "a\tb\nc.txt" : root + "d\xff.txt");
    }
    // Copy all: the same entries, one a line.
    QSignalSpy done(actions_, &ResultActions::copyAllFinished);
    useMenu([&] { rightClickRow(0); }, QStringLiteral("actCopyAll"));
    // A list this short may finish within the click, so a signal already received is accepted
    // without waiting.
    QVERIFY(done.count() == 1 || done.wait(30000));
    // The signal's first argument tells whether the copy succeeded.
    QCOMPARE(done.front().front().toBool(), true);
    // One entry per line, and the last line also ends with '\n'.
    QCOMPARE(ClipboardData("text/plain"), expected.join('\n') + '\n');
}

void tst_Actions::copyAllIsWhatTheCliPrints() {
    // Everything valid UTF-8, so the clipboard's text is the CLI's bytes exactly: tabs,
    // control bytes, wide line numbers, many files.
    std::string big;
    for (int i = 1; i <= 1000100; ++i) {
        big += i == 1000042 ? "needle far down\n" : "\n";
    }
    tree_->write("big.txt", big);
    tree_->write("ctl.txt", "a\x01needle\x7f\tz\n\xe2\x82\xac needle\n");
    // Fifty files in a subfolder, which are searched only when subfolders are included.
    for (int i = 0; i < 50; ++i) {
        tree_->write("many/f" + std::to_string(i), "needle " + std::to_string(i) + "\n");
    }
    frmMain->findChild<QCheckBox*>(QStringLiteral("chkSubDirs"))->setChecked(true);
    searchFor(B(tree_->path()), QStringLiteral("needle"));

    // The reference output: LINESEEK_CLI run on the same folder, with its standard output compared
    // byte for byte.
    const ProcessResult cli = RunProcess({LINESEEK_CLI, "-s", tree_->path(), "needle"});
    QCOMPARE(cli.exitCode, 0);
    QSignalSpy done(actions_, &ResultActions::copyAllFinished);
    useMenu([&] { rightClickRow(0); }, QStringLiteral("actCopyAll"));
    QVERIFY(done.wait(30000));
    QCOMPARE(done.front().front().toBool(), true);
    QCOMPARE(QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("text/plain")),
             QByteArray::fromStdString(cli.out));
    QCOMPARE(ClipboardText(), QString::fromStdString(cli.out));
    // No busy cursor is left set once the copy has ended.
    QVERIFY(QApplication::overrideCursor() == nullptr);
}

void tst_Actions::copyAllRefusesAboveItsLimit() {
    makeTree();
    searchFor(B(tree_->path()), QStringLiteral("needle"));
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    // 40 bytes is less than the text of the five entries, so the copy must refuse.
    actions_->setCopyAllLimit(40);
    QSignalSpy done(actions_, &ResultActions::copyAllFinished);
    useMenu([&] { rightClickRow(0); }, QStringLiteral("actCopyAll"));
    QVERIFY(done.count() == 1 || done.wait(10000));
    QCOMPARE(done.front().front().toBool(), false);
    QTRY_COMPARE(boxes_->seen.size(), 1);
    QCOMPARE(boxes_->seen.front().text,
             QStringLiteral("The results are too large to copy: 5 entries hold more than "
                            "40 bytes of text, the most the clipboard is given."));
    // The clipboard keeps what it held before the refused copy.
    QCOMPARE(ClipboardText(), QStringLiteral("before"));
    QVERIFY(QApplication::overrideCursor() == nullptr);
}

void tst_Actions::copyAllEndsWhenTheListIsCleared() {
    // Enough entries that the copy takes several turns of the event loop.
    std::string many;
    // 300,000 matching lines give 300,001 entries, enough that copyAll is still running when it
    // returns, as isCopyingAll confirms.
    for (int i = 0; i < 300000; ++i) {
        many += "needle\n";
    }
    tree_->write("many.txt", many);
    searchFor(B(tree_->path()), QStringLiteral("needle"));
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QSignalSpy done(actions_, &ResultActions::copyAllFinished);
    actions_->copyAll();
    QVERIFY(actions_->isCopyingAll());
    // The window is live meanwhile: a new search starts and clears the list.
    QTimer::singleShot(0, this, [&] { QTest::mouseClick(cmdCerca, Qt::LeftButton); });
    QVERIFY(done.wait(30000));
    QCOMPARE(done.front().front().toBool(), false);
    QCOMPARE(ClipboardText(), QStringLiteral("before"));
    // The second search must finish before cleanup destroys the forms.
    QTRY_VERIFY_WITH_TIMEOUT(!frmMain->isSearching(), 30000);
}

void tst_Actions::openWithDefaultApplication() {
    makeTree();
    searchFor(B(tree_->path()), QStringLiteral("needle"));
    // Row 4 is a match in the awkward file; the default application gets the file itself as a
    // local URL with its exact bytes, and no process is started.
    useMenu([&] { rightClickRow(4); }, QStringLiteral("actOpenDefault"));
    QCOMPARE(launcher_->opened.size(), 1);
    const QUrl url = launcher_->opened.front();
    QVERIFY(url.isLocalFile());
    QCOMPARE(LocalPath(url), B(tree_->path()) + '/' + kAwkwardName);
    QVERIFY(launcher_->started.isEmpty());

    launcher_->openSucceeds = false;
    // Row 0 is the "a b.txt" file entry. The failed open produces a Critical box that names its
    // path.
    useMenu([&] { rightClickRow(0); }, QStringLiteral("actOpenDefault"));
    QTRY_COMPARE(boxes_->seen.size(), 1);
    QCOMPARE(boxes_->seen.front().icon, QMessageBox::Critical);
    QCOMPARE(boxes_->seen.front().text,
             QStringLiteral("No application could be started to open \"%1\".")
                 .arg(QString::fromStdString(tree_->at("a b.txt"))));
}

void tst_Actions::openContainingFolder_data() {
    QTest::addColumn<bool>("fileManager");
    QTest::newRow("a file manager shows it") << true;
    QTest::newRow("no file manager: the folder opens") << false;
}

void tst_Actions::openContainingFolder() {
    QFETCH(bool, fileManager);
    // A folder with a blank in its name and, beneath it, one whose name is not UTF-8.
    tree_->write("sub dir/caf\xe9/hit.txt", "needle\n");
    searchFor(B(tree_->at("sub dir")), QStringLiteral("needle"));
    frmMain->findChild<QCheckBox*>(QStringLiteral("chkSubDirs"))->setChecked(true);
    searchFor(B(tree_->at("sub dir")), QStringLiteral("needle"));
    // The file entry and its one match.
    QCOMPARE(lbRighe->count(), std::size_t(2));
    launcher_->fileManager = fileManager;
    useMenu([&] { rightClickRow(1); }, QStringLiteral("actOpenFolder"));
    QCOMPARE(launcher_->shown.size(), 1);
    // The launcher receives the file itself, not the folder it is in.
    QCOMPARE(LocalPath(launcher_->shown.front()), B(tree_->at("sub dir/caf\xe9/hit.txt")));
    if (fileManager) {
        // The file manager's answer arrives on a later turn. The wait lets it arrive, and the
        // check confirms the folder was then not opened as well.
        QTest::qWait(50);
        QVERIFY(launcher_->opened.isEmpty());
    } else {
        // Without a file manager the window opens the containing folder itself.
        QTRY_COMPARE(launcher_->opened.size(), 1);
        QCOMPARE(LocalPath(launcher_->opened.front()), B(tree_->at("sub dir/caf\xe9")));
    }
    QVERIFY(boxes_->seen.isEmpty());
}

void tst_Actions::editorGetsTheArgumentVector() {
    makeTree();
    searchFor(B(tree_->path()), QStringLiteral("needle"));
    // The quoted program path contains a blank and must still become one argv[0].
    qputenv(kEditorVariable, "'/opt/my editor/ed' --goto %f:%l");
    useMenu([&] { rightClickRow(4); }, QStringLiteral("actOpenEditor"));
    const QByteArray file = B(tree_->path()) + '/' + kAwkwardName;
    QCOMPARE(launcher_->started.size(), 1);
    QCOMPARE(launcher_->started.front(),
             (QList<QByteArray>{"/opt/my editor/ed", "--goto", file + ":3"}));
    // A file entry opens at line 1.
    useMenu([&] { rightClickRow(0); }, QStringLiteral("actOpenEditor"));
    QCOMPARE(launcher_->started.back(),
             (QList<QByteArray>{"/opt/my editor/ed", "--goto", B(tree_->at("a b.txt")) + ":1"}));
    QVERIFY(launcher_->opened.isEmpty());
    QVERIFY(boxes_->seen.isEmpty());
}

void tst_Actions::editorUnsetOpensTheDefaultApplication_data() {
    // Unset, empty and blank values all count as no editor, and the file opens with the default
    // application instead.
    QTest::addColumn<bool>("set");
    QTest::addColumn<QByteArray>("value");
    QTest::newRow("unset") << false << QByteArray();
    QTest::newRow("empty") << true << QByteArray();
    QTest::newRow("blank") << true << QByteArray("  \t ");
}

void tst_Actions::editorUnsetOpensTheDefaultApplication() {
    QFETCH(bool, set);
    QFETCH(QByteArray, value);
    if (set) {
        qputenv(kEditorVariable, value);
    }
    makeTree();
    searchFor(B(tree_->path()), QStringLiteral("needle"));
    useMenu([&] { rightClickRow(2); }, QStringLiteral("actOpenEditor"));
    QVERIFY(launcher_->started.isEmpty());
    QCOMPARE(launcher_->opened.size(), 1);
    // Row 2 is a match in "a b.txt"; only the file is opened, with no line.
    QCOMPARE(LocalPath(launcher_->opened.front()), B(tree_->at("a b.txt")));
}

void tst_Actions::editorErrors_data() {
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QString>("startError");
    QTest::addColumn<QString>("message");
    QTest::newRow("a quote left open")
        << QByteArray("'ed %f") << QString()
        << "The editor command in LINESEEK_EDITOR cannot be used: a ' is not closed.";
    QTest::newRow("only quotes of nothing")
        << QByteArray("''") << QString()
        << "The editor could not be started (LINESEEK_EDITOR): no program is named.";
    QTest::newRow("the program does not start")
        << QByteArray("ed %f") << "ed: command not found"
        << "The editor could not be started (LINESEEK_EDITOR): ed: command not found.";
}

void tst_Actions::editorErrors() {
    QFETCH(QByteArray, command);
    QFETCH(QString, startError);
    QFETCH(QString, message);
    makeTree();
    searchFor(B(tree_->path()), QStringLiteral("needle"));
    qputenv(kEditorVariable, command);
    // The recording launcher answers as the real one does for a program that cannot start;
    // an empty program is the real one's to refuse.
    if (command == "''") {
        // The recording launcher is no longer in use once it is replaced, so its pointer is
        // cleared.
        actions_->setLauncher(std::make_unique<DesktopLauncher>());
        launcher_ = nullptr;
    } else {
        launcher_->startError = startError;
    }
    useMenu([&] { rightClickRow(1); }, QStringLiteral("actOpenEditor"));
    QTRY_COMPARE(boxes_->seen.size(), 1);
    QCOMPARE(boxes_->seen.front().icon, QMessageBox::Critical);
    // Every error box checked here has the title "Lineseek".
    QCOMPARE(boxes_->seen.front().title, QStringLiteral("Lineseek"));
    QCOMPARE(boxes_->seen.front().text, message);
}

void tst_Actions::realEditorRecordsItsArguments() {
    makeTree();
    // The editor: a script in a folder with a blank in its name that writes its arguments,
    // each ended by a NUL, to a file.
    const std::string record = tree_->at("record");
    // Writes each argument followed by a NUL to $0.tmp and then renames it, so the record file
    // appears complete in one step while the test polls for it.
    tree_->write("my tools/ed.sh", "#!/bin/sh\n"
                                   "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$0.tmp\"\n"
                                   "mv \"$0.tmp\" '" +
                                       record + "'\n");
    // The script is made executable; chmod returns 0 on success.
    QCOMPARE(::chmod(tree_->at("my tools/ed.sh").c_str(), 0755), 0);
    searchFor(B(tree_->path()), QStringLiteral("needle"));
    actions_->setLauncher(std::make_unique<DesktopLauncher>());
    launcher_ = nullptr;
    // The script's path contains a blank, so it is single-quoted for SplitCommand.
    qputenv(kEditorVariable, "'" + B(tree_->at("my tools/ed.sh")) + "' +%l %f");

    useMenu([&] { rightClickRow(4); }, QStringLiteral("actOpenEditor"));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(QString::fromStdString(record)), 10000);
    QFile file(QString::fromStdString(record));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Each argument ends with a NUL, so splitting leaves one empty element at the end.
    QList<QByteArray> args = file.readAll().split('\0');
    QCOMPARE(args.takeLast(), QByteArray());
    // "$@" excludes the program itself: only "+3" and the exact bytes of the file's path.
    QCOMPARE(args, (QList<QByteArray>{"+3", B(tree_->path()) + '/' + kAwkwardName}));
    // No shell read the name.
    QVERIFY(!QFile::exists(QStringLiteral("pwned")));
    QVERIFY(!QFile::exists(QString::fromStdString(tree_->at("pwned"))));
    QVERIFY(boxes_->seen.isEmpty());
}

void tst_Actions::realEditorThatCannotStart_data() {
    QTest::addColumn<QByteArray>("program");
    QTest::addColumn<QString>("reason");
    // An absolute path that does not exist: the system's error text.
    QTest::newRow("no such file") << QByteArray("/nonexistent/editor")
                                  << "/nonexistent/editor: No such file or directory";
    // A bare name is looked up in PATH.
    QTest::newRow("not in PATH") << QByteArray("no-such-editor-anywhere")
                                 << "no-such-editor-anywhere: command not found";
    // NOTEXEC is replaced in the test by the path of a real file with no execute permission, and
    // the reason is given that path as its prefix.
    QTest::newRow("not executable") << QByteArray("NOTEXEC") << ": Permission denied";
}

void tst_Actions::realEditorThatCannotStart() {
    QFETCH(QByteArray, program);
    QFETCH(QString, reason);
    makeTree();
    if (program == "NOTEXEC") {
        tree_->write("plain.txt", "not a program\n");
        program = B(tree_->at("plain.txt"));
        reason = QString::fromStdString(tree_->at("plain.txt")) + reason;
    }
    searchFor(B(tree_->path()), QStringLiteral("needle"));
    actions_->setLauncher(std::make_unique<DesktopLauncher>());
    launcher_ = nullptr;
    // Single quotes keep a program path that contains blanks as one word.
    qputenv(kEditorVariable, "'" + program + "' %f");
    useMenu([&] { rightClickRow(1); }, QStringLiteral("actOpenEditor"));
    QTRY_COMPARE(boxes_->seen.size(), 1);
    QCOMPARE(boxes_->seen.front().text,
             QStringLiteral("The editor could not be started (LINESEEK_EDITOR): %1.").arg(reason));
}

// --- Drop and completions ---

void tst_Actions::dropFillsSearchIn_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QByteArray>("dropped"); // relative to the tree
    QTest::addColumn<QByteArray>("folder");  // relative to the tree; empty: refused
    QTest::newRow("a folder on the window")
        << "frmMain" << QByteArray("d i r") << QByteArray("d i r");
    // A dropped file fills in the folder that holds it.
    QTest::newRow("a file: its folder")
        << "frmMain" << QByteArray("d i r/f.txt") << QByteArray("d i r");
    QTest::newRow("a folder not UTF-8")
        << "frmMain" << QByteArray("caf\xe9") << QByteArray("caf\xe9");
    // A drop on another box still fills "Search in:", and that box's own text is left as it was.
    QTest::newRow("on a box") << "txtTesto" << QByteArray("d i r") << QByteArray("d i r");
    QTest::newRow("on Search in:")
        << "txtDirectory" << QByteArray("d i r/f.txt") << QByteArray("d i r");
    QTest::newRow("nothing there") << "frmMain" << QByteArray("missing") << QByteArray();
    // An empty entry becomes an https URL, which is not a local file.
    QTest::newRow("not a file URL") << "frmMain" << QByteArray() << QByteArray();
}

void tst_Actions::dropFillsSearchIn() {
    QFETCH(QString, target);
    QFETCH(QByteArray, dropped);
    QFETCH(QByteArray, folder);
    tree_->write("d i r/f.txt", "needle\n");
    tree_->write("caf\xe9/g.txt", "needle\n");
    txtDirectory->setText(QStringLiteral("before"));
    txtTesto->setText(QStringLiteral("needle"));
    txtFiles->setText(QStringLiteral("*"));

    QWidget* widget = target == QStringLiteral("frmMain") ? static_cast<QWidget*>(frmMain)
                                                          : frmMain->findChild<QWidget*>(target);
    QVERIFY(widget != nullptr);
    QMimeData data;
    // Plain text is added as well, so the tests show that the file URL, not the text, decides what
    // happens.
    data.setUrls({dropped.isEmpty() ? QUrl(QStringLiteral("https://example.com/x"))
                                    : FileUrl(B(tree_->path()) + '/' + dropped)});
    data.setText(QStringLiteral("dropped text"));
    const QPoint at = widget->rect().center();
    // The events are sent straight to the widget, with no real drag.
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(widget, &enter);
    if (folder.isEmpty()) {
        // Only a refusal by the window is checked; on a box the check is just that "Search in:"
        // kept its text.
        QVERIFY(!enter.isAccepted() || target != QStringLiteral("frmMain"));
        QCOMPARE(txtDirectory->text(), QStringLiteral("before"));
        return;
    }
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(widget, &drop);
    QVERIFY(drop.isAccepted());
    QCOMPARE(txtTesto->text(), QStringLiteral("needle"));
    // The box shows the name that is not UTF-8 as "café", but the search below uses the dropped
    // bytes.
    QCOMPARE(txtDirectory->text(),
             QString::fromStdString(tree_->path()) + QLatin1Char('/') +
                 (folder.startsWith("caf") ? QStringLiteral("café") : QString::fromUtf8(folder)));
    // The folder searched is the one dropped, byte for byte.
    QSignalSpy finished(frmMain, &TfrmMain::searchFinished);
    QTest::mouseClick(cmdCerca, Qt::LeftButton);
    QVERIFY(finished.wait(30000));
    // The file in the dropped folder and its match, with the file entry's bytes checked exactly.
    QCOMPARE(lbRighe->count(), std::size_t(2));
    QCOMPARE(B(std::string(lbRighe->entries().bytes(0))),
             B(tree_->path()) + '/' + folder + (folder.startsWith("caf") ? "/g.txt" : "/f.txt"));
}

void tst_Actions::dropIsTakenAsCopyOrLink_data() {
    QTest::addColumn<int>("offered");
    QTest::addColumn<int>("taken"); // 0: refused
    // Copy is taken when it is offered; link is taken when copy is not; a move alone is refused.
    QTest::newRow("copy or move") << int(Qt::CopyAction | Qt::MoveAction) << int(Qt::CopyAction);
    QTest::newRow("link or move") << int(Qt::LinkAction | Qt::MoveAction) << int(Qt::LinkAction);
    QTest::newRow("any") << int(Qt::CopyAction | Qt::LinkAction | Qt::MoveAction)
                         << int(Qt::CopyAction);
    QTest::newRow("move only") << int(Qt::MoveAction) << 0;
}

void tst_Actions::dropIsTakenAsCopyOrLink() {
    QFETCH(int, offered);
    QFETCH(int, taken);
    tree_->write("d/f.txt", "needle\n");
    txtDirectory->setText(QStringLiteral("before"));
    QMimeData data;
    data.setUrls({FileUrl(B(tree_->at("d")))});
    const auto actions = Qt::DropActions(offered);
    const QPoint at = frmMain->rect().center();
    // A source that proposes a move, as a file manager does for a drag within one disk.
    QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, {});
    // Each event proposes a move, and the window must change it to the copy or link it takes.
    enter.setDropAction(Qt::MoveAction);
    QApplication::sendEvent(frmMain, &enter);
    QDragMoveEvent move(at, actions, &data, Qt::LeftButton, {});
    move.setDropAction(Qt::MoveAction);
    QApplication::sendEvent(frmMain, &move);
    QDropEvent drop(at, actions, &data, Qt::LeftButton, {});
    drop.setDropAction(Qt::MoveAction);
    QApplication::sendEvent(frmMain, &drop);
    if (taken == 0) {
        QVERIFY(!enter.isAccepted());
        QVERIFY(!move.isAccepted());
        QVERIFY(!drop.isAccepted());
        QCOMPARE(txtDirectory->text(), QStringLiteral("before"));
        return;
    }
    // The enter and move events derive from QDropEvent, so all three are checked the same way.
    for (QDropEvent* event :
         {static_cast<QDropEvent*>(&enter), static_cast<QDropEvent*>(&move), &drop}) {
        QVERIFY(event->isAccepted());
        QCOMPARE(int(event->dropAction()), taken);
    }
    QCOMPARE(txtDirectory->text(), QString::fromStdString(tree_->at("d")));
}

void tst_Actions::boxesCompleteWhatWasSearched() {
    tree_->write("a.txt", "alpha alphabet beta\n");
    const QByteArray root = B(tree_->path());
    // The history of the text box becomes alpha, alpha, alphabet, beta. The second search is
    // started by clicking, so searchFor does not reset its pattern to "*".
    searchFor(root, QStringLiteral("alpha"));
    txtFiles->setText(QStringLiteral("*.txt"));
    QTest::mouseClick(cmdCerca, Qt::LeftButton);
    QTRY_VERIFY(!frmMain->isSearching());
    searchFor(root, QStringLiteral("alphabet"));
    searchFor(root, QStringLiteral("beta"));

    // In "Text to find:", typing "AL" offers the two texts that start so, the latest first.
    txtTesto->clear();
    txtTesto->setFocus();
    // "AL" matches "alpha" and "alphabet" regardless of case; "beta" is left out, and the repeated
    // "alpha" appears only once.
    QTest::keyClicks(txtTesto, QStringLiteral("AL"));
    QCompleter* completer = txtTesto->completer();
    QVERIFY(completer != nullptr);
    QTRY_VERIFY(completer->popup()->isVisible());
    QStringList offered;
    for (int row = 0; row < completer->completionModel()->rowCount(); ++row) {
        offered << completer->completionModel()->index(row, 0).data().toString();
    }
    QCOMPARE(offered, (QStringList{"alphabet", "alpha"}));
    // Down picks the first offer, "alphabet"; Return then puts it in the box and starts a search.
    QTest::keyClick(completer->popup(), Qt::Key_Down);
    QSignalSpy finished(frmMain, &TfrmMain::searchFinished);
    QTest::keyClick(completer->popup(), Qt::Key_Return);
    QCOMPARE(txtTesto->text(), QStringLiteral("alphabet"));
    // The same press searches with it.
    QVERIFY(finished.count() == 1 || finished.wait(30000));

    // Each box keeps its own.
    auto offers = [](QLineEdit* box) {
        auto* model = qobject_cast<QStringListModel*>(box->completer()->model());
        // "none" stands in when the model is not a string list, so the comparison fails and shows
        // that.
        return model != nullptr ? model->stringList() : QStringList{QStringLiteral("none")};
    };
    // The latest first: searches used "*", then "*.txt", then "*" again, which gives "*" ahead of
    // "*.txt" with no repeat.
    QCOMPARE(offers(txtFiles), (QStringList{"*", "*.txt"}));
    // Every search used the same folder, so the box remembers just that one.
    QCOMPARE(offers(txtDirectory), QStringList{QString::fromUtf8(root)});
}

// Creates the application and runs each private slot as a test, with init and cleanup around each
// one.
QTEST_MAIN(tst_Actions)
#include "tst_actions.moc"
