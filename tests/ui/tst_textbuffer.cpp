// The viewer's text without a window: what a load keeps or drops, and the lookups the view
// makes (character steps, words, columns, the text of a range).

#include <QTest>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "support/ShortReadMount.h"
#include "support/TempTree.h"
#include "ui/TextBuffer.h"

class tst_TextBuffer : public QObject {
    Q_OBJECT

private slots:
    void loadKeepsOrDropsTheText();
    void loadReadsByTheEnginesRule();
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
    QCOMPARE(
        error,
        QStringLiteral("Cannot open file %1.").arg(QString::fromStdString(tree.at("missing.txt"))));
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
