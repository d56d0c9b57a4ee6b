// The rule for showing bytes, and the map from a text's bytes to where they show: what the
// list, the viewer and the path displays all rest on.

#include <QTest>

#include <string>
#include <string_view>
#include <vector>

#include "ui/DisplayText.h"
#include "ui/ResultsModel.h"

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
    const QString text =
        EntryDisplayText(lineseek::EntryKind::Match, 1234567, "\tneedle", false, &starts);
    QCOMPARE(text, QStringLiteral("1234567:        needle"));
    QCOMPARE(starts.size(), std::size_t(8));
    QCOMPARE(text.mid(starts[1], starts[7] - starts[1]), QStringLiteral("needle"));
    QCOMPARE(text.mid(starts[0], starts[1] - starts[0]), QStringLiteral("       "));
}

QTEST_APPLESS_MAIN(tst_DisplayText)
#include "tst_displaytext.moc"
