// The viewer's text without a window: what a load keeps or drops, and the lookups the view
// makes (character steps, words, columns, the text of a range).

#include <QFile>
#include <QTest>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

#include "search/scan/Threads.h"
#include "support/ShortReadMount.h"
#include "support/TempTree.h"
#include "ui/viewer/TextBuffer.h"

using namespace lineseek::ui;

class tst_TextBuffer : public QObject {
    Q_OBJECT

private slots:
    void loadKeepsOrDropsTheText();
    void loadReadsByTheEnginesRule();
    void largeFileLinesMatchALineByLineReading_data();
    void largeFileLinesMatchALineByLineReading();
    void fileThatShrinksWhileReadIsRefused();
    void stepsGoByCharacters();
    void columnsFollowTabsAndWideCharacters();
    void longLineColumnsMatchAWalkFromItsStart();
    void textOfARangeIsAsShown();
};

// A file that cannot be opened leaves the text as it was; one that fails later (here: the
// load is stopped) leaves it empty; both say so.
void tst_TextBuffer::loadKeepsOrDropsTheText() {
    TempTree tree;
    tree.write("a.txt", "one\ntwo\n");
    tree.write("b.txt", std::string(100, 'x'));
    TextBuffer text;
    QString error;
    QVERIFY(text.load(tree.at("a.txt"), &error));
    QCOMPARE(text.lineCount(), 2);
    const std::uint64_t loaded = text.revision();

    QVERIFY(!text.load(tree.at("missing.txt"), &error));
    QCOMPARE(error, QStringLiteral("Cannot open file %1: No such file or directory.")
                        .arg(QString::fromStdString(tree.at("missing.txt"))));
    QVERIFY(!text.load(tree.path(), &error)); // a folder
    QCOMPARE(text.revision(), loaded);
    QCOMPARE(std::string(text.data(), static_cast<std::size_t>(text.size())), "one\ntwo\n");

    QVERIFY(!text.load(tree.at("b.txt"), &error, [](double) { return false; }));
    QVERIFY(error.isEmpty());
    QVERIFY(text.revision() != loaded);
    QCOMPARE(text.size(), 0);
    QCOMPARE(text.lineCount(), 1);
    QCOMPARE(text.lineEnd(0), 0);
}

// A load reads as the search does: to a read of 0 however short the reads come (procfs, FUSE),
// a read error fails it with its reason, and a file that never ends fails at the cap, its
// progress moving all the while.
void tst_TextBuffer::loadReadsByTheEnginesRule() {
    if (::access("/proc/kallsyms", R_OK) == 0) {
        std::ifstream in("/proc/kallsyms");
        std::string line;
        std::int64_t lines = 0;
        while (std::getline(in, line)) {
            ++lines;
        }
        TextBuffer text;
        QVERIFY(text.load("/proc/kallsyms", nullptr));
        QVERIFY(lines > 1);
        QCOMPARE(text.lineCount(), lines);
    }
    testsupport::ShortReadMount fs;
    if (!fs.mounted()) {
        QSKIP("no FUSE mount here (no /dev/fuse, libfuse3 or permission)");
    }
    const std::string all = testsupport::ShortReadMount::Text();
    for (const char* name : {"short", "nosize"}) {
        TextBuffer text;
        QVERIFY(text.load(fs.path() + "/" + name, nullptr));
        QCOMPARE(std::string(text.data(), static_cast<std::size_t>(text.size())), all);
    }
    struct Failing {
        const char* name;
        const char* reason;
    };
    for (const Failing& f : {Failing{"broken", "Input/output error"},
                             Failing{"endless", "read stopped after 64 MiB: the file did not end"},
                             Failing{"liar", "read stopped after 64 MiB: the file did not end"}}) {
        TextBuffer text;
        QString error;
        double reached = 0;
        QVERIFY(!text.load(fs.path() + "/" + f.name, &error, [&](double fraction) {
            reached = std::max(reached, fraction);
            return true;
        }));
        QCOMPARE(error, QStringLiteral("Cannot read file %1/%2: %3.")
                            .arg(QString::fromStdString(fs.path()), QLatin1String(f.name),
                                 QLatin1String(f.reason)));
        QCOMPARE(text.size(), 0);
        if (std::string_view(f.name) == "endless") {
            QVERIFY2(reached > 0.4, qPrintable(QString::number(reached)));
        }
    }
}

namespace {

// Gives the load's reader `granted` threads (all it asks for when negative), then refuses as a
// system out of threads does; puts back the usual starter when it ends.
class GrantThreads {
public:
    explicit GrantThreads(int granted) {
        if (granted >= 0) {
            lineseek::SetThreadStarter(
                [left = granted](std::thread& thread, std::function<void()>& work) mutable {
                    if (left == 0) {
                        return false;
                    }
                    --left;
                    thread = std::thread(std::move(work));
                    return true;
                });
        }
    }
    ~GrantThreads() { lineseek::SetThreadStarter({}); }
    GrantThreads(const GrantThreads&) = delete;
    GrantThreads& operator=(const GrantThreads&) = delete;
};

} // namespace

// A file of several pieces (a large file is read and indexed a piece at a time, 16 MB each, on
// a few threads): its lines are those of a plain reading byte by byte, whatever line end falls
// where two pieces meet, and the longest line is found across them. With threads refused, the
// pieces are read on fewer threads or on the loading thread alone, to the same lines.
void tst_TextBuffer::largeFileLinesMatchALineByLineReading_data() {
    QTest::addColumn<int>("threads"); // granted before the system refuses; -1 all
    QTest::addColumn<std::int64_t>("size");
    QTest::addColumn<QList<std::int64_t>>("at"); // offsets of the special bytes
    QTest::addColumn<QByteArray>("bytes");       // the bytes put there
    constexpr std::int64_t piece = std::int64_t{16} << 20;
    QTest::newRow("CR LF across a piece end")
        << -1 << (2 * piece + 1000) << QList<std::int64_t>{piece - 1, piece} << QByteArray("\r\n");
    QTest::newRow("lone CR as a piece's last byte")
        << -1 << (2 * piece + 7) << QList<std::int64_t>{piece - 1, piece} << QByteArray("\rx");
    QTest::newRow("LF as a piece's last byte")
        << -1 << (2 * piece + 7) << QList<std::int64_t>{piece - 1, piece} << QByteArray("\nx");
    QTest::newRow("CR as the file's last byte, at a piece end")
        << -1 << (2 * piece) << QList<std::int64_t>{2 * piece - 1} << QByteArray("\r");
    QTest::newRow("LF ending a file of whole pieces")
        << -1 << (2 * piece) << QList<std::int64_t>{2 * piece - 1} << QByteArray("\n");
    QTest::newRow("the longest line across a piece end")
        << -1 << (3 * piece + 3) << QList<std::int64_t>{piece - 100000, 2 * piece + 5}
        << QByteArray("\n\n");
    QTest::newRow("CR LF across a piece end, one thread given")
        << 1 << (3 * piece + 1000) << QList<std::int64_t>{piece - 1, piece} << QByteArray("\r\n");
    QTest::newRow("CR LF across a piece end, no thread given")
        << 0 << (3 * piece + 1000) << QList<std::int64_t>{piece - 1, piece} << QByteArray("\r\n");
}

void tst_TextBuffer::largeFileLinesMatchALineByLineReading() {
    QFETCH(int, threads);
    QFETCH(std::int64_t, size);
    QFETCH(QList<std::int64_t>, at);
    QFETCH(QByteArray, bytes);
    // Lines of 3 to 40 bytes ending in LF, CR LF or CR; the longest-line row clears a long
    // stretch around a piece end and marks its two ends.
    std::string data(static_cast<std::size_t>(size), 'a');
    std::uint32_t random = 12345;
    for (std::size_t i = 0; i < data.size();) {
        random = random * 1103515245u + 12345u;
        i += 3 + (random >> 16) % 38;
        if (i < data.size()) {
            const unsigned kind = (random >> 8) % 3;
            data[i] = kind == 1 ? '\r' : '\n';
            if (kind == 2 && i > 0) {
                data[i - 1] = '\r';
            }
        }
    }
    if (QTest::currentDataTag() == QLatin1String("the longest line across a piece end")) {
        std::fill(data.begin() + at[0], data.begin() + at[1], 'L');
    }
    for (qsizetype i = 0; i < at.size(); ++i) {
        data[static_cast<std::size_t>(at[i])] = bytes[i];
    }
    std::vector<std::int64_t> starts{0};
    for (std::size_t i = 0; i < data.size(); ++i) {
        const bool end =
            data[i] == '\n' || (data[i] == '\r' && (i + 1 == data.size() || data[i + 1] != '\n'));
        if (end && i + 1 < data.size()) {
            starts.push_back(static_cast<std::int64_t>(i) + 1);
        }
    }
    std::int64_t longest = size - starts.back();
    for (std::size_t i = 1; i < starts.size(); ++i) {
        longest = std::max(longest, starts[i] - starts[i - 1]);
    }

    TempTree tree;
    tree.write("big.txt", data);
    TextBuffer text;
    QString error;
    const GrantThreads grant(threads);
    QVERIFY2(text.load(tree.at("big.txt"), &error), qPrintable(error));
    QCOMPARE(text.size(), size);
    QCOMPARE(text.lineCount(), static_cast<std::int64_t>(starts.size()));
    for (std::size_t line = 0; line < starts.size(); ++line) {
        if (text.lineStart(static_cast<std::int64_t>(line)) != starts[line]) {
            QFAIL(qPrintable(QStringLiteral("line %1 starts at %2, not %3")
                                 .arg(line)
                                 .arg(text.lineStart(static_cast<std::int64_t>(line)))
                                 .arg(starts[line])));
        }
    }
    QCOMPARE(text.longestLine(), longest);
    QVERIFY(std::memcmp(text.data(), data.data(), data.size()) == 0);
}

// A file cut shorter while it is read is not shown as if what is left were the file: the load
// fails and says the file changed. Here the reader has no thread of its own, so it reports its
// progress after each piece, and the file is cut after the first.
void tst_TextBuffer::fileThatShrinksWhileReadIsRefused() {
    TempTree tree;
    tree.write("shrinks.txt", std::string(std::size_t{40} << 20, 'x'));
    const std::string path = tree.at("shrinks.txt");
    const GrantThreads grant(0);
    TextBuffer text;
    QString error;
    bool cut = false;
    QVERIFY(!text.load(path, &error, [&](double) {
        if (!cut) {
            cut = true;
            QFile::resize(QString::fromStdString(path), std::int64_t{20} << 20);
        }
        return true;
    }));
    QVERIFY(cut);
    QCOMPARE(error, QStringLiteral("The file %1 changed while it was being loaded: it is shorter "
                                   "than when it was opened.")
                        .arg(QString::fromStdString(path)));
    QCOMPARE(text.size(), 0);
}

void tst_TextBuffer::stepsGoByCharacters() {
    TempTree tree;
    // "a", "é" (2 bytes), a lone 0xFF, "中" (3 bytes), " word", CR LF, "z"
    const std::string bytes = "a\xc3\xa9\xff\xe4\xb8\xad word\r\nz";
    tree.write("s.txt", bytes);
    TextBuffer text;
    QVERIFY(text.load(tree.at("s.txt"), nullptr));
    const std::vector<std::int64_t> boundaries = {0, 1, 3, 4, 7, 8, 9, 10, 11, 12, 14, 15};
    for (std::size_t i = 0; i + 1 < boundaries.size(); ++i) {
        QCOMPARE(text.nextPosition(boundaries[i]), boundaries[i + 1]);
        QCOMPARE(text.previousPosition(boundaries[i + 1]), boundaries[i]);
    }
    // Inside a character, back to its start; the line end's LF belongs to the line end.
    QCOMPARE(text.snapToBoundary(2), 1);
    QCOMPARE(text.snapToBoundary(5), 4);
    QCOMPARE(text.snapToBoundary(6), 4);
    QCOMPARE(text.snapToBoundary(13), 12);
    QCOMPARE(text.lineOfOffset(13), 0);
    QCOMPARE(text.lineOfOffset(14), 1);
    // Words by the search's separator rule.
    QCOMPARE(text.wordStart(10), 8);
    QCOMPARE(text.wordEnd(9), 12);
}

void tst_TextBuffer::columnsFollowTabsAndWideCharacters() {
    TempTree tree;
    // a, tab to 8, 中 (2 columns), tab to 16, b
    tree.write("c.txt", "a\t\xe4\xb8\xad\tb\n");
    TextBuffer text;
    QVERIFY(text.load(tree.at("c.txt"), nullptr));
    const struct {
        std::int64_t offset;
        std::int64_t column;
    } cases[] = {{0, 0}, {1, 1}, {2, 8}, {5, 10}, {6, 16}, {7, 17}};
    for (const auto& c : cases) {
        QCOMPARE(text.columnOf(c.offset), c.column);
    }
    // A column inside the tab or the wide character gives the character covering it.
    QCOMPARE(text.offsetAtColumn(0, 4, false), 1);
    QCOMPARE(text.offsetAtColumn(0, 9, false), 2);
    QCOMPARE(text.offsetAtColumn(0, 16, false), 6);
    QCOMPARE(text.offsetAtColumn(0, 100, false), 7);
    // Nearest (half columns): the right half of the tab is nearer its end.
    QCOMPARE(text.offsetAtColumn(0, 2 * 3, true), 1);
    QCOMPARE(text.offsetAtColumn(0, 2 * 6, true), 2);
}

// Columns deep in a line of megabytes come from marks; they must agree with a walk from the
// line's start, in either order of asking.
void tst_TextBuffer::longLineColumnsMatchAWalkFromItsStart() {
    TempTree tree;
    std::string line;
    while (line.size() < (1u << 20)) {
        line += "ab\t\xc3\xa9\xe4\xb8\xad\x01\xff";
    }
    tree.write("long.txt", line + "\nshort\n");
    TextBuffer text;
    QVERIFY(text.load(tree.at("long.txt"), nullptr));
    // A piece is 10 bytes: "ab", a tab, é, 中 (two columns), a control byte, ÿ. The first
    // takes 13 columns; each later one starts 3 columns before a tab stop, so takes 8.
    constexpr std::int64_t kPiece = 10;
    const auto pieceColumn = [](std::int64_t k) { return k == 0 ? 0 : 8 * k + 5; };
    const std::int64_t far = 90000 * kPiece;
    QCOMPARE(text.columnOf(far), pieceColumn(90000));
    QCOMPARE(text.offsetAtColumn(0, pieceColumn(90000), false), far);
    // Then near the start, after the marks far out exist.
    QCOMPARE(text.columnOf(3 * kPiece), pieceColumn(3));
    // The second column of 中 in piece 3 is 中 itself.
    QCOMPARE(text.offsetAtColumn(0, pieceColumn(3) + 5, false), 3 * kPiece + 5);
    QCOMPARE(text.columnOf(far + 5), pieceColumn(90000) + 4);
    QCOMPARE(text.lineOfOffset(static_cast<std::int64_t>(line.size()) + 1), 1);
}

void tst_TextBuffer::textOfARangeIsAsShown() {
    TempTree tree;
    tree.write("t.txt", std::string("a\tb\x01\xe9\r\nc\0d\rlast", 15));
    TextBuffer text;
    QVERIFY(text.load(tree.at("t.txt"), nullptr));
    QCOMPARE(text.text(0, text.textEnd()), QStringLiteral("a\tb\u2401é\nc\u2400d\nlast"));
    QCOMPARE(text.text(2, 9), QStringLiteral("b\u2401é\nc\u2400"));
    QCOMPARE(text.text(5, 5), QString());
}

QTEST_APPLESS_MAIN(tst_TextBuffer)
#include "tst_textbuffer.moc"
