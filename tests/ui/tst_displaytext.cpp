// The rule for showing bytes, and the map from a text's bytes to where they show: what the
// list, the viewer and the path displays all rest on.

#include <QTest>

#include <algorithm>

#include <string>
#include <string_view>
#include <vector>

#include "ui/results/DisplayText.h"
#include "ui/results/ResultsModel.h"

using lineseek::ui::AppendDisplayText;
using lineseek::ui::DisplayText;
using lineseek::ui::EntryDisplayText;

namespace {

std::string_view View(const QByteArray& bytes) {
    return std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace

class tst_DisplayText : public QObject {
    Q_OBJECT

private slots:
    void shown_data();
    void shown();
    void byteRangesMapToWhatTheyShowAs_data();
    void byteRangesMapToWhatTheyShowAs();
    void entryMapCountsTheLineNumberField();
    void asciiColumnsCountWhatShows();
};

void tst_DisplayText::shown_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("cut");
    QTest::addColumn<QString>("shown");
    QTest::newRow("ascii") << QByteArray("int a;") << false << QStringLiteral("int a;");
    QTest::newRow("tabs stop every 8")
        << QByteArray("a\tbc\td") << false << QStringLiteral("a       bc      d");
    // A wide character covers two columns, so the tab after it stops earlier.
    QTest::newRow("tab after a wide character")
        << QByteArray("\xe4\xb8\xad\tx") << false << QStringLiteral("中      x");
    QTest::newRow("controls as symbols") << QByteArray("a\x01\x1b\x7f", 4) + QByteArray(1, '\0')
                                         << false << QStringLiteral("a\u2401\u241b\u2421\u2400");
    QTest::newRow("latin-1 where not UTF-8")
        << QByteArray("caf\xe9-\xff") << false << QStringLiteral("café-ÿ");
    QTest::newRow("C1 controls, decoded or not")
        << QByteArray("\xc2\x85|\x85") << false << QStringLiteral("\ufffd|\ufffd");
    QTest::newRow("overlong and surrogate are not UTF-8")
        << QByteArray("\xc0\xaf\xed\xa0\x80") << false
        << QStringLiteral("\u00c0\u00af\u00ed\u00a0\ufffd");
    QTest::newRow("beyond the BMP")
        << QByteArray("\xf0\x9f\x98\x80!") << false << QString::fromUtf8("\xf0\x9f\x98\x80!");
    QTest::newRow("cut mark") << QByteArray("abc") << true << QStringLiteral("abc\u2026");
    QTest::newRow("cut inside a character drops it")
        << QByteArray("ab\xe4\xb8") << true << QStringLiteral("ab\u2026");
    QTest::newRow("uncut incomplete character is Latin-1")
        << QByteArray("ab\xe4\xb8") << false << QStringLiteral("ab\u00e4\u00b8");
}

void tst_DisplayText::shown() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, cut);
    QFETCH(QString, shown);
    QCOMPARE(DisplayText(View(bytes), cut), shown);
}

// A highlight of bytes [from, to) of an entry covers exactly the characters those bytes show
// as, wherever tabs, control bytes, bytes that are not UTF-8 or the cut put them.
void tst_DisplayText::byteRangesMapToWhatTheyShowAs_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("cut");
    QTest::addColumn<int>("startColumn");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("covered");
    QTest::newRow("plain") << QByteArray("find the needle here") << false << 0 << 9 << 15
                           << QStringLiteral("needle");
    QTest::newRow("after a tab, from the line-number field's column")
        << QByteArray("\tneedle") << false << 8 << 1 << 7 << QStringLiteral("needle");
    QTest::newRow("the tab itself")
        << QByteArray("ab\tcd") << false << 0 << 2 << 3 << QStringLiteral("      ");
    QTest::newRow("after control bytes and Latin-1")
        << QByteArray("\x01\xff\xe9needle") << false << 0 << 3 << 9 << QStringLiteral("needle");
    QTest::newRow("UTF-8 inside the range")
        << QByteArray("x caf\xc3\xa9 y") << false << 0 << 2 << 7 << QStringLiteral("café");
    QTest::newRow("beyond the BMP takes two units") << QByteArray("\xf0\x9f\x98\x80needle") << false
                                                    << 0 << 4 << 10 << QStringLiteral("needle");
    QTest::newRow("half a character at the start of the range")
        << QByteArray("a\xc3\xa9z") << false << 0 << 2 << 4 << QStringLiteral("éz");
    QTest::newRow("range running into the cut")
        << QByteArray("abc\xe4\xb8") << true << 0 << 2 << 5 << QStringLiteral("c");
    QTest::newRow("range past the cut is empty")
        << QByteArray("abc\xe4\xb8") << true << 0 << 3 << 5 << QString();
}

void tst_DisplayText::byteRangesMapToWhatTheyShowAs() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, cut);
    QFETCH(int, startColumn);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, covered);

    // As the list makes an entry: the line-number field first, then the line.
    QString text(startColumn, QLatin1Char('#'));
    int column = startColumn;
    std::vector<qsizetype> starts;
    AppendDisplayText(text, View(bytes), cut, column, &starts);

    QCOMPARE(starts.size(), static_cast<std::size_t>(bytes.size()) + 1);
    for (std::size_t i = 1; i < starts.size(); ++i) {
        QVERIFY(starts[i - 1] <= starts[i]);
    }
    QCOMPARE(starts.front(), qsizetype(startColumn));
    // The whole text is what the bytes show as, and mapping changes nothing of it.
    QString plain(startColumn, QLatin1Char('#'));
    int plainColumn = startColumn;
    AppendDisplayText(plain, View(bytes), cut, plainColumn);
    QCOMPARE(text, plain);
    QCOMPARE(column, plainColumn);
    QCOMPARE(text.mid(starts.back()), cut ? QString(QChar(lineseek::ui::kEllipsis)) : QString());

    const auto a = static_cast<std::size_t>(from);
    const auto b = static_cast<std::size_t>(to);
    QCOMPARE(text.mid(starts[a], starts[b] - starts[a]), covered);
}

// A list entry's map points into the entry's whole text: past its line-number field, with the
// line's tabs stopping at the entry's own columns.
void tst_DisplayText::entryMapCountsTheLineNumberField() {
    std::vector<qsizetype> starts;
    const QString text = EntryDisplayText(
        lineseek::EntryRow(lineseek::EntryKind::Match, 1234567, "\tneedle"), &starts);
    QCOMPARE(text, QStringLiteral("1234567:        needle"));
    QCOMPARE(starts.size(), std::size_t(8));
    QCOMPARE(text.mid(starts[1], starts[7] - starts[1]), QStringLiteral("needle"));
    QCOMPARE(text.mid(starts[0], starts[1] - starts[0]), QStringLiteral("       "));
}

// The columns the list counts for a line (without making its text) are those its text takes
// when every byte is printable ASCII or a tab, and nothing otherwise: one odd byte at any place
// of a line longer than a few words, after any number of columns already taken. The quick
// bound tells the same lines apart and never counts fewer columns.
void tst_DisplayText::asciiColumnsCountWhatShows() {
    const std::string plain = "int x = a->b[3] + 'q'; // ~{}";
    const char odd[] = {'\t', '\x1f', '\x7f', '\x80', '\xff', '\0', '\n'};
    for (const int start : {0, 3, 8}) {
        QCOMPARE(lineseek::ui::AsciiColumns(plain, start), start + int(plain.size()));
        QCOMPARE(lineseek::ui::AsciiColumnsAtMost(plain, start), start + int(plain.size()));
        // Thousands of tabs: each counted.
        const std::string tabs(5000, '\t');
        QCOMPARE(lineseek::ui::AsciiColumns(tabs, start), (start / 8 + 5000) * 8);
        QCOMPARE(lineseek::ui::AsciiColumnsAtMost(tabs, start), start + 5000 * 8);
        for (std::size_t at = 0; at < plain.size(); ++at) {
            for (const char c : odd) {
                std::string line = plain;
                line[at] = c;
                QString shown;
                int column = start;
                lineseek::ui::AppendDisplayText(shown, line, false, column);
                const int expected = c == '\t' ? column : -1;
                const int most = lineseek::ui::AsciiColumnsAtMost(line, start);
                if ((most < 0) != (expected < 0) || most < expected) {
                    QFAIL(qPrintable(QStringLiteral("byte %1 at %2 after %3 columns: at most %4")
                                         .arg(int(static_cast<unsigned char>(c)))
                                         .arg(at)
                                         .arg(start)
                                         .arg(most)));
                }
                if (lineseek::ui::AsciiColumns(line, start) != expected) {
                    QFAIL(
                        qPrintable(QStringLiteral("byte %1 at %2 after %3 columns: %4, expected %5")
                                       .arg(int(static_cast<unsigned char>(c)))
                                       .arg(at)
                                       .arg(start)
                                       .arg(lineseek::ui::AsciiColumns(line, start))
                                       .arg(expected)));
                }
            }
        }
    }
    // Every length around the sixteen bytes the bound takes at a time, one byte changed at
    // every place: an odd byte is seen wherever it lies, and each tab counts once.
    const std::string text = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (std::size_t length = 0; length <= 50; ++length) {
        const std::string line = text.substr(0, length);
        QCOMPARE(lineseek::ui::AsciiColumnsAtMost(line, 2), 2 + int(length));
        for (std::size_t at = 0; at < length; ++at) {
            for (const char c : {'\t', '\x1f', '\x80'}) {
                std::string changed = line;
                changed[at] = c;
                changed[length - 1 - at] = c == '\t' ? '\t' : changed[length - 1 - at];
                const int tabs = int(std::count(changed.begin(), changed.end(), '\t'));
                const int expected = c == '\t' ? 2 + int(length) + tabs * 7 : -1;
                QCOMPARE(lineseek::ui::AsciiColumnsAtMost(changed, 2), expected);
            }
        }
    }
}

QTEST_APPLESS_MAIN(tst_DisplayText)
#include "tst_displaytext.moc"
