// The window over what real trees hold, driven through its real widgets: unreadable files and
// folders (one error box after the run), names that are not UTF-8 or that start with a blank,
// '-' or a digit (listed and opened in the viewer by their own bytes), NUL bytes and UTF-16 (whole
// in the list and the viewer, same line numbers), a 2 GB one-line file (bounded entry, bounded
// memory), Stop inside a 2 GB file, ten million matching lines, and a run that fails part way
// (out of memory, a thrown error).

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>

#include "search/test_reliability_support.h"
#include "support/TempTree.h"
#include "ui/results/HListBox.h"
#include "ui/results/ResultsFeed.h"
#include "ui/viewer/TextView.h"
#include "ui/viewer/VediTesto.h"
#include "ui/window/Forms.h"
#include "ui/window/Main.h"
#include "ui/window/SearchSession.h"

using namespace lineseek::ui;

// Memory figures here are the program's: freed blocks held back by the address sanitizer's
// quarantine would count as resident and hide them.
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=0";
}

namespace {

// The unreadable case runs again in a child process of this program, as user nobody when
// started by root; these carry the fixture to it.
constexpr char kChildTree[] = "LINESEEK_RELIABILITY_TREE";
constexpr char kChildXauthority[] = "LINESEEK_RELIABILITY_XAUTHORITY";

// Before main(), so the child is nobody before QApplication opens the display.
const bool gDroppedToNobody = [] {
    if (std::getenv(kChildTree) == nullptr) {
        return false;
    }
    if (const char* xauthority = std::getenv(kChildXauthority)) {
        ::setenv("XAUTHORITY", xauthority, 1);
    }
    ::setenv("HOME", "/tmp", 1);
    ::unsetenv("XDG_RUNTIME_DIR");
    if (!reliability::DropToNobody()) {
        std::perror("dropping to nobody");
        std::_Exit(3);
    }
    return true;
}();

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// A control byte as the list shows it.
QString Symbol(char c) {
    return QChar(static_cast<char16_t>(0x2400 + static_cast<unsigned char>(c)));
}

// What the modal forms showed; each is answered so that the test goes on.
struct Seen {
    QStringList boxes; // "text|details"
    QString viewerTitle;
    QByteArray viewerBytes;
    QString viewerStatus;
    QByteArray viewerCaretLine;
};

class ModalCatcher : public QObject {
public:
    explicit ModalCatcher(Seen& seen) : seen_(seen) {
        connect(&timer_, &QTimer::timeout, this, &ModalCatcher::look);
        timer_.start(10);
    }

private:
    void look() {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal); box != nullptr && box->isVisible()) {
            seen_.boxes << box->text() + QLatin1Char('|') + box->detailedText();
            box->accept();
        } else if (frmVediTesto != nullptr && frmVediTesto->isVisible()) {
            const TextView* view = frmVediTesto->txtTesto;
            seen_.viewerTitle = frmVediTesto->windowTitle();
            seen_.viewerBytes = QByteArray(view->data(), static_cast<qsizetype>(view->size()));
            seen_.viewerStatus = frmVediTesto->StatusBar1->currentMessage();
            const std::int64_t line = view->caretLine();
            const std::int64_t start = view->lineStart(line);
            seen_.viewerCaretLine = QByteArray(view->data() + start,
                                               static_cast<qsizetype>(view->lineEnd(line) - start));
            frmVediTesto->reject();
        }
    }
    Seen& seen_;
    QTimer timer_;
};

// A sink between the run and the window's feed that fails as the run delivers its second file
// entry, by throwing what `fail` throws.
class FailingSink : public lineseek::SearchSink {
public:
    FailingSink(lineseek::SearchSink& to, std::function<void()> fail)
        : to_(to), fail_(std::move(fail)) {}
    void fileEntry(std::string_view path) override {
        if (++files_ == 2) {
            fail_();
        }
        to_.fileEntry(path);
    }
    void matchEntry(std::int64_t lineNumber, std::string_view line, bool cut) override {
        to_.matchEntry(lineNumber, line, cut);
    }
    void fileScanning(std::string_view path) override { to_.fileScanning(path); }
    void fileReading(std::string_view path) override { to_.fileReading(path); }
    void countersChanged(std::int64_t scanned, std::int64_t found) override {
        to_.countersChanged(scanned, found);
    }
    void unreadable(std::string_view path, std::string_view reason) override {
        to_.unreadable(path, reason);
    }
    void runFailed(std::string_view folder, std::string_view reason) override {
        to_.runFailed(folder, reason);
    }

private:
    lineseek::SearchSink& to_;
    std::function<void()> fail_;
    int files_ = 0;
};

} // namespace

class tst_Reliability : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void unreadableFileAndFolderOneBoxAfterTheRun();
    void oddNamesListedAndViewedByTheirBytes_data();
    void oddNamesListedAndViewedByTheirBytes();
    void nulAndUtf16WholeInListAndViewer_data();
    void nulAndUtf16WholeInListAndViewer();
    void twoGigabyteLineBoundedEntryAndMemory();
    void stopDuringATwoGigabyteFile();
    void tenMillionLinesStopKeepsWhatWasFound();
    void fileDeeperThanPathMaxOpensAtItsLine();
    void fullBacklogStopOrQuitEnds_data();
    void fullBacklogStopOrQuitEnds();
    void failedRunSaysItEndedEarly_data();
    void failedRunSaysItEndedEarly();

private:
    void setBoxes(const QString& folder, const QString& text, bool subDirs);
    bool search();
    QStringList listTexts() const;
    void unreadableScenario(const QString& root);

    Seen seen_;
    ModalCatcher* catcher_ = nullptr;
    QLineEdit* txtDirectory = nullptr;
    QLineEdit* txtTesto = nullptr;
    QLineEdit* txtFiles = nullptr;
    QPushButton* cmdCerca = nullptr;
    QPushButton* cmdVediFile = nullptr;
    QCheckBox* chkSubDirs = nullptr;
    QCheckBox* chkUpLow = nullptr;
    QLabel* lblControllati = nullptr;
    THListBox* lbRighe = nullptr;
};

void tst_Reliability::init() {
    seen_ = Seen();
    catcher_ = new ModalCatcher(seen_);
    DestroyForms();
    CreateForms(QByteArray());
    frmMain->show();
    frmMain->activateWindow();
    QVERIFY(QTest::qWaitForWindowExposed(frmMain));
    txtDirectory = frmMain->findChild<QLineEdit*>(QStringLiteral("txtDirectory"));
    txtTesto = frmMain->findChild<QLineEdit*>(QStringLiteral("txtTesto"));
    txtFiles = frmMain->findChild<QLineEdit*>(QStringLiteral("txtFiles"));
    cmdCerca = frmMain->findChild<QPushButton*>(QStringLiteral("cmdCerca"));
    cmdVediFile = frmMain->findChild<QPushButton*>(QStringLiteral("cmdVediFile"));
    chkSubDirs = frmMain->findChild<QCheckBox*>(QStringLiteral("chkSubDirs"));
    chkUpLow = frmMain->findChild<QCheckBox*>(QStringLiteral("chkUpLow"));
    lblControllati = frmMain->findChild<QLabel*>(QStringLiteral("lblControllati"));
    lbRighe = frmMain->findChild<THListBox*>(QStringLiteral("lbRighe"));
    for (QObject* found :
         std::initializer_list<QObject*>{txtDirectory, txtTesto, txtFiles, cmdCerca, cmdVediFile,
                                         chkSubDirs, chkUpLow, lblControllati, lbRighe}) {
        QVERIFY(found != nullptr);
    }
}

void tst_Reliability::cleanup() {
    DestroyForms();
    delete catcher_;
    catcher_ = nullptr;
}

void tst_Reliability::setBoxes(const QString& folder, const QString& text, bool subDirs) {
    txtDirectory->setText(folder);
    txtTesto->setText(text);
    txtFiles->setText(QStringLiteral("*"));
    chkSubDirs->setChecked(subDirs);
    chkUpLow->setChecked(true);
}

bool tst_Reliability::search() {
    QSignalSpy finished(frmMain, &TfrmMain::searchFinished);
    QTest::mouseClick(cmdCerca, Qt::LeftButton);
    return finished.wait(120000);
}

QStringList tst_Reliability::listTexts() const {
    QStringList texts;
    for (std::size_t i = 0; i < lbRighe->count(); ++i) {
        texts << lbRighe->entryText(i);
    }
    return texts;
}

// ---- Unreadable file and folder -----------------------------------------------------------

void tst_Reliability::unreadableScenario(const QString& root) {
    // The fixture really is unreadable for this process.
    QCOMPARE(::open((root + QStringLiteral("/b")).toLocal8Bit().constData(), O_RDONLY), -1);
    setBoxes(root, QStringLiteral("hit"), true);
    QVERIFY(search());
    QCOMPARE(seen_.boxes, QStringList(QStringLiteral("3 files could not be read.|") + root +
                                      QStringLiteral("/b: Permission denied\n") + root +
                                      QStringLiteral("/locked/: Permission denied\n") + root +
                                      QStringLiteral("/shut/y: Permission denied")));
    QCOMPARE(listTexts(), QStringList({root + "/a", "     1: hit", root + "/z/c", "     1: hit"}));
    QCOMPARE(lblControllati->text(), QStringLiteral("Files scanned: 4"));
}

void tst_Reliability::unreadableFileAndFolderOneBoxAfterTheRun() {
    if (const char* root = std::getenv(kChildTree)) {
        QVERIFY(gDroppedToNobody);
        unreadableScenario(QString::fromLocal8Bit(root));
        return;
    }
    TempTree tree;
    tree.write("a", "hit\n");
    tree.write("b", "hit\n");
    tree.write("locked/x", "hit\n");
    tree.write("shut/y", "hit\n");
    tree.write("z/c", "hit\n");
    QCOMPARE(::chmod(tree.at("b").c_str(), 0), 0);
    QCOMPARE(::chmod(tree.at("locked").c_str(), 0), 0);
    QCOMPARE(::chmod(tree.at("shut").c_str(), 0644), 0);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(kChildTree), Q(tree.path()));
    // The display's key where nobody can read it, outside the searched tree.
    TempTree keyFolder;
    const QByteArray xauthority = qgetenv("XAUTHORITY");
    if (::geteuid() == 0 && !xauthority.isEmpty()) {
        QFile source(QString::fromLocal8Bit(xauthority));
        QVERIFY(source.open(QIODevice::ReadOnly));
        keyFolder.write("xauthority", source.readAll().toStdString());
        QCOMPARE(
            ::chown(keyFolder.at("xauthority").c_str(), reliability::kNobody, reliability::kNobody),
            0);
        env.insert(QLatin1String(kChildXauthority), Q(keyFolder.at("xauthority")));
    }
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("unreadableFileAndFolderOneBoxAfterTheRun")});
    QVERIFY(child.waitForFinished(240000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
             qPrintable(output));
    QVERIFY2(output.contains(QStringLiteral("PASS   : tst_Reliability::unreadable")),
             qPrintable(output));
}

// ---- Odd names ----------------------------------------------------------------------------

void tst_Reliability::oddNamesListedAndViewedByTheirBytes_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("shown");
    QTest::newRow("not UTF-8") << QByteArray("bad\xff\xfe.txt")
                               << QStringLiteral("bad\u00ff\u00fe.txt");
    QTest::newRow("Latin-1 letter") << QByteArray("caf\xe9") << QStringLiteral("caf\u00e9");
    QTest::newRow("UTF-8") << QByteArray("caf\xc3\xa9") << QStringLiteral("caf\u00e9");
    QTest::newRow("blanks") << QByteArray(" a b ") << QStringLiteral(" a b ");
    QTest::newRow("dash") << QByteArray("-rf") << QStringLiteral("-rf");
    QTest::newRow("digit") << QByteArray("2024") << QStringLiteral("2024");
    QTest::newRow("folder not UTF-8")
        << QByteArray("\xff\xfe/x") << QStringLiteral("\u00ff\u00fe/x");
}

void tst_Reliability::oddNamesListedAndViewedByTheirBytes() {
    QFETCH(QByteArray, name);
    QFETCH(QString, shown);
    TempTree tree;
    const std::string content = "first\nsecond hit\nthird\n";
    tree.write(name.toStdString(), content);
    // A second file whose name is the first one's as a QString round trip would leave it.
    tree.write(Q(name.toStdString()).toStdString() + ".decoy", "decoy hit\n");
    setBoxes(Q(tree.path()), QStringLiteral("hit"), true);
    QVERIFY(search());
    const QStringList texts = listTexts();
    const int row = static_cast<int>(texts.indexOf(Q(tree.path()) + QLatin1Char('/') + shown));
    QVERIFY2(row >= 0, qPrintable(texts.join(QLatin1Char('\n'))));
    QCOMPARE(texts.at(row + 1), QStringLiteral("     2: second hit"));

    // The match entry opens the file by its own bytes, at its line.
    lbRighe->setCurrentIndex(lbRighe->model()->index(row + 1, 0));
    QTest::mouseClick(cmdVediFile, Qt::LeftButton);
    QTRY_VERIFY(!seen_.viewerTitle.isEmpty());
    QVERIFY2(seen_.boxes.isEmpty(), qPrintable(seen_.boxes.join(QLatin1Char('\n'))));
    QCOMPARE(seen_.viewerBytes, QByteArray::fromStdString(content));
    QCOMPARE(seen_.viewerCaretLine, QByteArray("second hit"));
    QCOMPARE(seen_.viewerStatus, QStringLiteral("Line 2"));
    QCOMPARE(seen_.viewerTitle, shown.mid(shown.lastIndexOf(QLatin1Char('/')) + 1));
}

// ---- NUL bytes and UTF-16 -----------------------------------------------------------------

void tst_Reliability::nulAndUtf16WholeInListAndViewer_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<QByteArray>("lineBytes");
    QTest::addColumn<QByteArray>("viewerText"); // empty: the file's bytes
    const QByteArray nuls("x\n\0a\0 Q \0b\0\nz\n", 14);
    QTest::newRow("NUL bytes") << nuls << QStringLiteral("Q") << 2 << nuls.mid(2, 9)
                               << QByteArray();
    // A NUL right at the scanner's 256 KiB block edge, and the text across it.
    QByteArray edge(256 * 1024 - 4, '\n');
    edge.append(QByteArray("ab\0\0Q\0cd\n", 9));
    QTest::newRow("NUL at the block edge") << edge << QStringLiteral("Q") << 256 * 1024 - 3
                                           << QByteArray("ab\0\0Q\0cd", 8) << QByteArray();
    // UTF-16 LE with CR LF: the text it holds, decoded, the same in both.
    QByteArray utf16("\xff\xfe", 2);
    for (char c : std::string("a\r\nQ\r\nc\r\n")) {
        utf16.append(c).append('\0');
    }
    QTest::newRow("UTF-16") << utf16 << QStringLiteral("Q") << 2 << QByteArray("Q")
                            << QByteArray("a\r\nQ\r\nc\r\n");
    QTest::newRow("CR only") << QByteArray("a\rb\rQ\rc") << QStringLiteral("Q") << 3
                             << QByteArray("Q") << QByteArray();
    QTest::newRow("mixed line ends") << QByteArray("a\r\nb\n\rc\r\r\nQ\n") << QStringLiteral("Q")
                                     << 6 << QByteArray("Q") << QByteArray();
}

void tst_Reliability::nulAndUtf16WholeInListAndViewer() {
    QFETCH(QByteArray, content);
    QFETCH(QString, text);
    QFETCH(int, line);
    QFETCH(QByteArray, lineBytes);
    QFETCH(QByteArray, viewerText);
    TempTree tree;
    tree.write("f", content.toStdString());
    setBoxes(Q(tree.path()), text, false);
    QVERIFY(search());
    QString shown = QStringLiteral("%1: ").arg(line, 6);
    for (char c : lineBytes) {
        shown += static_cast<unsigned char>(c) < 0x20 ? Symbol(c) : QString(QLatin1Char(c));
    }
    QCOMPARE(listTexts(), QStringList({Q(tree.at("f")), shown}));

    lbRighe->setCurrentIndex(lbRighe->model()->index(1, 0));
    QTest::mouseClick(cmdVediFile, Qt::LeftButton);
    QTRY_VERIFY(!seen_.viewerTitle.isEmpty());
    QCOMPARE(seen_.viewerStatus, QStringLiteral("Line %1").arg(line));
    QCOMPARE(seen_.viewerCaretLine, lineBytes);
    QCOMPARE(seen_.viewerBytes, viewerText.isEmpty() ? content : viewerText);
}

// ---- Huge files ---------------------------------------------------------------------------

void tst_Reliability::twoGigabyteLineBoundedEntryAndMemory() {
    TempTree tree;
    const std::int64_t size = std::int64_t{2} << 30;
    QVERIFY(reliability::MakeSparseFile(tree.at("big"), size, {{size / 2, "needle"}}));
    setBoxes(Q(tree.path()), QStringLiteral("needle"), false);
    reliability::ResetPeakMemory();
    const long before = reliability::StatusKb("VmRSS");
    QVERIFY(search());
    const long growthKb = reliability::StatusKb("VmHWM") - before;
    QString cut = QStringLiteral("     1: ");
    cut += QString(4096, QChar(u'\u2400')) + QChar(u'\u2026');
    QCOMPARE(listTexts(), QStringList({Q(tree.at("big")), cut}));
    QVERIFY2(growthKb < 256 * 1024, qPrintable(QStringLiteral("peak grew by %1 kB").arg(growthKb)));
}

void tst_Reliability::stopDuringATwoGigabyteFile() {
    TempTree tree;
    tree.write("a", "needle\n");
    const std::int64_t size = std::int64_t{2} << 30;
    QVERIFY(reliability::MakeSparseFile(tree.at("big"), size));
    setBoxes(Q(tree.path()), QStringLiteral("needle"), false);
    const std::int64_t start = reliability::BytesRead();
    QSignalSpy finished(frmMain, &TfrmMain::searchFinished);
    QTest::mouseClick(cmdCerca, Qt::LeftButton);
    // Stop once the search is well into the big file (told by what was read, not a clock).
    QTRY_VERIFY_WITH_TIMEOUT(reliability::BytesRead() - start > (64 << 20), 60000);
    QVERIFY(frmMain->isSearching());
    QTest::mouseClick(cmdCerca, Qt::LeftButton);
    QVERIFY(finished.wait(60000));
    QVERIFY2(reliability::BytesRead() - start < size / 2,
             "the search read on through the file after Stop");
    QCOMPARE(listTexts(), QStringList({Q(tree.at("a")), QStringLiteral("     1: needle")}));
    QVERIFY(seen_.boxes.isEmpty());
    QCOMPARE(cmdCerca->text(), QStringLiteral("Searc&h"));
}

// Ten million matching lines: the list fills while the window goes on handling events, Stop
// ends the run and keeps exactly the entries found so far, in order, and memory stays within
// the list's figure per entry (twice the line's bytes plus 32).
void tst_Reliability::tenMillionLinesStopKeepsWhatWasFound() {
    TempTree tree;
    {
        std::string lines;
        lines.reserve(10'000'000 * 4);
        for (int i = 0; i < 10'000'000; ++i) {
            lines += "hit\n";
        }
        tree.write("many", lines);
    }
    setBoxes(Q(tree.path()), QStringLiteral("hit"), false);
    const long before = reliability::StatusKb("RssAnon");
    QSignalSpy finished(frmMain, &TfrmMain::searchFinished);
    QTest::mouseClick(cmdCerca, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(lbRighe->count() > 1'000'000, 240000);
    QVERIFY(frmMain->isSearching());
    QTest::mouseClick(cmdCerca, Qt::LeftButton);
    QVERIFY(finished.wait(60000));
    const std::size_t count = lbRighe->count();
    QVERIFY(count > 1'000'000);
    QCOMPARE(lbRighe->entryText(0), Q(tree.at("many")));
    for (std::size_t i :
         {std::size_t{1}, std::size_t{2}, std::size_t{999'999}, count / 2, count - 1}) {
        QCOMPARE(lbRighe->entryText(i), QStringLiteral("%1: hit").arg(i, 6));
    }
    // The list's own figure, and the whole process's growth with room for the window's
    // fixed costs.
    const std::size_t perEntry = 2 * 3 + 32;
    QVERIFY2(lbRighe->entries().memoryBytes() <= count * perEntry,
             qPrintable(QStringLiteral("%1 bytes for %2 entries")
                            .arg(lbRighe->entries().memoryBytes())
                            .arg(count)));
    const long growthKb = reliability::StatusKb("RssAnon") - before;
    const long allowedKb = static_cast<long>(count * perEntry / 1024) + 64 * 1024;
    QVERIFY2(growthKb < allowedKb,
             qPrintable(QStringLiteral("%1 entries, grew by %2 kB").arg(count).arg(growthKb)));
}

// A file 10,000 folders deep, its path far past PATH_MAX: listed whole, and its match entry opens
// it in the viewer at its line.
void tst_Reliability::fileDeeperThanPathMaxOpensAtItsLine() {
    TempTree tree;
    constexpr int kDepth = 10000;
    const std::string content = "first\nsecond hit\nthird\n";
    reliability::DeepChain chain(tree.path(), "dd", kDepth, [&](int level, std::string& bytes) {
        bytes = content;
        return level == kDepth;
    });
    QVERIFY(chain.ok());
    const std::string path = chain.folder(kDepth) + "f";
    QVERIFY(path.size() > PATH_MAX);
    setBoxes(Q(tree.path()), QStringLiteral("hit"), true);
    QVERIFY(search());
    QCOMPARE(listTexts(), QStringList({Q(path), QStringLiteral("     2: second hit")}));

    lbRighe->setCurrentIndex(lbRighe->model()->index(1, 0));
    QTest::mouseClick(cmdVediFile, Qt::LeftButton);
    QTRY_VERIFY(!seen_.viewerTitle.isEmpty());
    QVERIFY2(seen_.boxes.isEmpty(), qPrintable(seen_.boxes.join(QLatin1Char('\n'))));
    QCOMPARE(seen_.viewerTitle, QStringLiteral("f"));
    QCOMPARE(seen_.viewerBytes, QByteArray::fromStdString(content));
    QCOMPARE(seen_.viewerStatus, QStringLiteral("Line 2"));
    QCOMPARE(seen_.viewerCaretLine, QByteArray("second hit"));
}

void tst_Reliability::fullBacklogStopOrQuitEnds_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Stop") << QStringLiteral("stop");
    QTest::newRow("window closed") << QStringLiteral("close");
    QTest::newRow("forms destroyed") << QStringLiteral("destroy");
}

// A search that finds lines faster than the list takes them is held once the backlog is full;
// Stop and quitting release it. The window's event loop does not run until then, so nothing is
// taken: the run must hold at exactly the limit, and after Stop the list holds exactly what
// waited, the first entries in order, and nothing the search delivered past the full backlog.
void tst_Reliability::fullBacklogStopOrQuitEnds() {
    QFETCH(QString, how);
    constexpr std::size_t kLimit = 10'000;
    TempTree tree;
    {
        std::string lines;
        for (int i = 0; i < 200'000; ++i) {
            lines += "hit\n";
        }
        tree.write("many", lines);
    }
    auto* feed = frmMain->findChild<ResultsFeed*>();
    QVERIFY(feed != nullptr);
    feed->setBacklogLimit(kLimit, std::size_t{1} << 30);
    setBoxes(Q(tree.path()), QStringLiteral("hit"), false);
    QSignalSpy finished(frmMain, &TfrmMain::searchFinished);
    QTest::mouseClick(cmdCerca, Qt::LeftButton);
    QVERIFY(frmMain->isSearching());
    for (int i = 0; i < 60'000 && feed->waitingEntries() < kLimit; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    QCOMPARE(feed->waitingEntries(), kLimit);

    if (how == QLatin1String("destroy")) {
        DestroyForms();
        QVERIFY(frmMain == nullptr);
        return;
    }
    if (how == QLatin1String("close")) {
        QVERIFY(frmMain->close());
        QVERIFY(!frmMain->isSearching());
        QVERIFY(QApplication::overrideCursor() == nullptr);
        return;
    }
    // A plain click: a synthesized mouse click may let the event loop run first on some
    // platforms, and the list would take a slice before Stop.
    cmdCerca->click();
    QVERIFY(finished.wait(60000));
    QCOMPARE(lbRighe->count(), kLimit);
    QCOMPARE(lbRighe->entryText(0), Q(tree.at("many")));
    const QStringList texts = listTexts();
    for (std::size_t i = 1; i < kLimit; ++i) {
        QCOMPARE(texts.at(static_cast<qsizetype>(i)), QStringLiteral("%1: hit").arg(i, 6));
    }
    QCOMPARE(cmdCerca->text(), QStringLiteral("Searc&h"));
}

void tst_Reliability::failedRunSaysItEndedEarly_data() {
    QTest::addColumn<bool>("outOfMemory");
    QTest::addColumn<QString>("reason");
    // The engine's own report: it catches the refused memory and ends the run.
    QTest::newRow("out of memory") << true << QStringLiteral("Cannot allocate memory");
    // Anything else thrown out of the run.
    QTest::newRow("thrown error") << false << QStringLiteral("the disk went away");
}

// A run that cannot go on ends early, keeping what it listed, and says so and why, in the label
// (as Stop does) and in the error box; it is not a file that could not be read.
void tst_Reliability::failedRunSaysItEndedEarly() {
    QFETCH(bool, outOfMemory);
    QFETCH(QString, reason);
    TempTree tree;
    tree.write("a", "hit\n");
    tree.write("b", "hit\n");
    tree.write("c", "hit\n");
    auto* session =
        frmMain->findChild<lineseek::ui::SearchSession*>(QStringLiteral("searchSession"));
    QVERIFY(session != nullptr);
    session->setScan([outOfMemory](lineseek::SearchState& state, const lineseek::RunPlan& plan,
                                   lineseek::SearchSink& sink,
                                   const lineseek::ScanOptions& options) {
        FailingSink failing(sink, [outOfMemory] {
            if (outOfMemory) {
                throw std::bad_alloc();
            }
            throw std::runtime_error("the disk went away");
        });
        return lineseek::ScanFolder(state, plan, failing, options);
    });
    setBoxes(Q(tree.path()), QStringLiteral("hit"), false);
    QVERIFY(search());

    QCOMPARE(seen_.boxes, QStringList(QStringLiteral("The search ended early: ") + reason +
                                      QStringLiteral(".|")));
    auto* lblCurFile = frmMain->findChild<QLabel*>(QStringLiteral("lblCurFile"));
    QCOMPARE(lblCurFile->text(), QStringLiteral("Ended early (") + reason +
                                     QStringLiteral("): the results are partial."));
    QCOMPARE(listTexts(), QStringList({Q(tree.at("a")), QStringLiteral("     1: hit")}));
    QCOMPARE(cmdCerca->text(), QStringLiteral("Searc&h"));
    QVERIFY(cmdCerca->isEnabled());
}

QTEST_MAIN(tst_Reliability)
#include "tst_reliability.moc"
