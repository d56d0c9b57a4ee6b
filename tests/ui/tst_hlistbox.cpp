// The results list: what an entry shows, the horizontal extent rule, batches, the feed that
// carries entries from a search thread into the list (and holds it when the list falls
// behind), and keys, clicks and painting over a list of many rows.

#include <QFontMetrics>
#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/Deadline.h"
#include "ui/results/HListBox.h"
#include "ui/results/ResultsFeed.h"
#include "ui/results/ResultsModel.h"

using namespace lineseek::ui;

using lineseek::EntryKind;

class tst_HListBox : public QObject {
    Q_OBJECT

private slots:
    void shownText_data();
    void shownText();
    void extentIsWidestPlusOneCharacter_data();
    void extentIsWidestPlusOneCharacter();
    void extentFollowsWhatShowsNotTheBytes_data();
    void extentFollowsWhatShowsNotTheBytes();
    void extentOfASearchsEntriesFollowsWhatShows_data();
    void extentOfASearchsEntriesFollowsWhatShows();
    void extentFollowsTheEntriesListed();
    void clearingALargeListLeavesItReady();
    void noHorizontalScrollBarWhenAllFit();
    void batchIsOneInsertion();
    void feedCarriesEveryEntryInOrder();
    void feedHoldsTheSearchAtItsLimit();
    void stoppedFeedKeepsAnInOrderPrefix();
    void stopWhileHeldKeepsWhatWaitedWhoeverRunsFirst();
    void keysMoveOverManyRows_data();
    void keysMoveOverManyRows();
    void clickSelectsAndPaintsTheRowUnderIt();
};

namespace {

// One entry into the list's model, as a batch of one.
void AddLine(THListBox& list, EntryKind kind, std::int64_t lineNumber, std::string_view bytes,
             bool cut = false) {
    EntryBatch batch;
    if (kind == EntryKind::File) {
        batch.addFile(bytes);
    } else {
        batch.addMatch(lineNumber, bytes, cut);
    }
    list.resultsModel()->append(batch);
}

// A shown list of `rows` entries: a file entry, then its matches numbered from 1.
void FillList(THListBox& list, int rows) {
    list.resize(400, 300);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    EntryBatch batch;
    batch.addFile("/tmp/f");
    for (int i = 1; i < rows; ++i) {
        batch.addMatch(i, "line " + std::to_string(i), false);
    }
    list.resultsModel()->append(batch);
    QCOMPARE(list.count(), std::size_t(rows));
}

QString Shown(const THListBox& list, int row) {
    return list.model()->data(list.model()->index(row, 0), Qt::DisplayRole).toString();
}

// The width the rule asks for: the text's width in the list's font plus one average
// character. The list may measure fixed-pitch ASCII by counting; that may round a pixel
// differently from QFontMetrics, never more.
void VerifyWidth(const THListBox& list, const QString& text, int width) {
    const QFontMetrics metrics(list.font());
    const int expected = metrics.horizontalAdvance(text) + metrics.averageCharWidth();
    QVERIFY2(qAbs(width - expected) <= 1,
             qPrintable(QStringLiteral("%1: %2, expected %3").arg(text).arg(width).arg(expected)));
}

// The list is as wide as the widest of its entries as they show.
void VerifyWidestEntrysWidth(const THListBox& list) {
    QString widest;
    for (std::size_t i = 0; i < list.count(); ++i) {
        const QString text = list.entryText(i);
        if (list.LineWidth(text) > list.LineWidth(widest)) {
            widest = text;
        }
    }
    VerifyWidth(list, widest, list.maxWidth());
}

} // namespace

void tst_HListBox::shownText_data() {
    QTest::addColumn<int>("kind"); // 0 file, 1 match
    QTest::addColumn<qint64>("line");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");

    QTest::newRow("file entry") << 0 << qint64(1) << QByteArray("/tmp/a b/c.txt")
                                << QStringLiteral("/tmp/a b/c.txt");
    QTest::newRow("line 42") << 1 << qint64(42) << QByteArray("int x;")
                             << QStringLiteral("    42: int x;");
    QTest::newRow("six digits") << 1 << qint64(123456) << QByteArray("y")
                                << QStringLiteral("123456: y");
    QTest::newRow("seven digits widen")
        << 1 << qint64(1234567) << QByteArray("y") << QStringLiteral("1234567: y");
    // The entry's tab stops: "     1: " takes eight columns.
    QTest::newRow("tabs") << 1 << qint64(1) << QByteArray("\tfoo\tx")
                          << QStringLiteral("     1:         foo     x");
    QTest::newRow("controls") << 1 << qint64(3) << QByteArray("a\0b\x1b[0m\x7f", 8)
                              << QStringLiteral("     3: a\u2400b\u241b[0m\u2421");
    QTest::newRow("utf-8") << 1 << qint64(5)
                           << QByteArray("stra\xc3\x9f"
                                         "e \xe2\x82\xac")
                           << QStringLiteral("     5: straße €");
    QTest::newRow("latin-1") << 1 << qint64(6) << QByteArray("caf\xe9 \xff")
                             << QStringLiteral("     6: café ÿ");
    QTest::newRow("mixed") << 1 << qint64(7) << QByteArray("\xc3\xa9-\xe9")
                           << QStringLiteral("     7: é-é");
    QTest::newRow("overlong is not utf-8")
        << 1 << qint64(8) << QByteArray("\xc0\xaf") << QStringLiteral("     8: \u00c0\u00af");
    QTest::newRow("c1 control") << 1 << qint64(9)
                                << QByteArray("a\x85"
                                              "b")
                                << QStringLiteral("     9: a\ufffdb");
    QTest::newRow("latin-1 path") << 0 << qint64(1) << QByteArray("/tmp/r\xe9sum\xe9")
                                  << QStringLiteral("/tmp/résumé");

    const QByteArray longLine(5000, 'x');
    QTest::newRow("long line is cut")
        << 1 << qint64(10) << longLine
        << QStringLiteral("    10: ") + QString(4096, QLatin1Char('x')) + QChar(0x2026);
    // The cut falls inside the two bytes of "é": the half character is not shown.
    QByteArray cutInside(4095, 'x');
    cutInside += "\xc3\xa9 and more";
    QTest::newRow("cut inside a character")
        << 1 << qint64(11) << cutInside
        << QStringLiteral("    11: ") + QString(4095, QLatin1Char('x')) + QChar(0x2026);
}

void tst_HListBox::shownText() {
    QFETCH(int, kind);
    QFETCH(qint64, line);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);

    THListBox list;
    AddLine(list, EntryKind::File, 1, "/first");
    AddLine(list, kind == 0 ? EntryKind::File : EntryKind::Match, line,
            std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    QCOMPARE(list.count(), std::size_t(2));
    QCOMPARE(Shown(list, 1), shown);
    QCOMPARE(list.entryText(1), shown);
}

void tst_HListBox::extentIsWidestPlusOneCharacter_data() {
    QTest::addColumn<QList<int>>("lengths");
    QTest::newRow("grows, then stays") << QList<int>{40, 20, 60};
    QTest::newRow("widest first") << QList<int>{90, 10, 30};
    QTest::newRow("one") << QList<int>{1};
}

void tst_HListBox::extentIsWidestPlusOneCharacter() {
    QFETCH(QList<int>, lengths);
    THListBox list;
    AddLine(list, EntryKind::File, 1, "/f");
    QString widest = QStringLiteral("/f");
    VerifyWidth(list, widest, list.maxWidth());
    for (const int length : lengths) {
        const std::string line(static_cast<std::size_t>(length), 'm');
        AddLine(list, EntryKind::Match, 1, line);
        const QString text = list.entryText(list.count() - 1);
        if (list.LineWidth(text) > list.LineWidth(widest)) {
            widest = text;
        }
        VerifyWidth(list, widest, list.maxWidth());
    }
}

void tst_HListBox::extentFollowsWhatShowsNotTheBytes_data() {
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::addColumn<bool>("oneBatch");
    const QByteArray longer(100, 'm');
    const QByteArray tabs(20, '\t');                                 // 20 bytes, 160 columns
    const QByteArray wide = QByteArray("\xe6\xbc\xa2").repeated(50); // 150 bytes, 100 columns
    const QByteArray controls(30, '\x01');
    for (const bool oneBatch : {false, true}) {
        const char* how = oneBatch ? " (one batch)" : " (one at a time)";
        QTest::addRow("tabs after a line of more bytes%s", how)
            << QList<QByteArray>{longer, "x", tabs, "y"} << oneBatch;
        QTest::addRow("tabs after their text%s", how)
            << QList<QByteArray>{QByteArray(60, 'q'), "ab" + tabs} << oneBatch;
        QTest::addRow("wide characters%s", how)
            << QList<QByteArray>{QByteArray(90, 'n'), wide, longer} << oneBatch;
        QTest::addRow("control bytes%s", how)
            << QList<QByteArray>{QByteArray(20, 'c'), controls, "z"} << oneBatch;
    }
}

// A line of fewer bytes can show wider than one of more (tabs, wide characters): the extent is
// that of the widest shown text, whatever the order and however the entries come.
void tst_HListBox::extentFollowsWhatShowsNotTheBytes() {
    QFETCH(QList<QByteArray>, lines);
    QFETCH(bool, oneBatch);
    THListBox list;
    EntryBatch batch;
    batch.addFile("/f");
    list.resultsModel()->append(batch);
    batch.clear();
    std::int64_t number = 1;
    for (const QByteArray& line : lines) {
        batch.addMatch(number++, std::string_view(line.constData(), std::size_t(line.size())),
                       false);
        if (!oneBatch) {
            list.resultsModel()->append(batch);
            batch.clear();
        }
    }
    list.resultsModel()->append(batch);
    VerifyWidestEntrysWidth(list);
}

struct FedLine {
    std::int64_t number;
    QByteArray bytes;
    bool cut;
};

void tst_HListBox::extentOfASearchsEntriesFollowsWhatShows_data() {
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QList<FedLine>>("lines");
    const QByteArray tabs(20, '\t');
    const QByteArray wide = QByteArray("\xe6\xbc\xa2").repeated(50);
    QTest::newRow("tabs") << QByteArray("/f")
                          << QList<FedLine>{{1, QByteArray(100, 'm'), false},
                                            {2, tabs, false},
                                            {3, "y", false}};
    QTest::newRow("a cut line by its cut mark")
        << QByteArray("/f")
        << QList<FedLine>{{1, QByteArray(30, 'a'), false}, {2, QByteArray(30, 'b'), true}};
    QTest::newRow("wide characters")
        << QByteArray("/f")
        << QList<FedLine>{{1, QByteArray(90, 'n'), false}, {2, wide, false}, {3, "z", false}};
    QTest::newRow("control bytes")
        << QByteArray("/f")
        << QList<FedLine>{{1, QByteArray(20, 'c'), false}, {2, QByteArray(30, '\x01'), false}};
    QTest::newRow("a wide number") << QByteArray("/f")
                                   << QList<FedLine>{{1, QByteArray(101, 'a'), false},
                                                     {12345678, QByteArray(100, 'b'), false}};
    QTest::newRow("the path") << QByteArray("/tree/" + QByteArray(120, 'p'))
                              << QList<FedLine>{{1, QByteArray(40, 'a'), false}};
}

// Entries that come from a search (measured as they are found) widen the list as the rule says,
// whichever entry is the widest: delivered one by one as a one-thread run does, or with the
// first step of measuring done ahead on another thread, as the scanning threads of a parallel
// run do it.
void tst_HListBox::extentOfASearchsEntriesFollowsWhatShows() {
    QFETCH(QByteArray, path);
    QFETCH(QList<FedLine>, lines);
    for (const bool noted : {false, true}) {
        THListBox list;
        ResultsFeed feed(std::chrono::milliseconds(5));
        list.resultsModel()->follow(feed);
        QVERIFY(feed.notesLines());
        const auto bytesOf = [](const FedLine& line) {
            return std::string_view(line.bytes.constData(), std::size_t(line.bytes.size()));
        };
        std::vector<std::int32_t> notes;
        if (noted) {
            testsupport::DeadlineThread scanner([&] {
                for (const FedLine& line : lines) {
                    notes.push_back(feed.noteLine(line.number, bytesOf(line), line.cut));
                }
            });
            scanner.join("a scanning thread noting the lines");
        }
        testsupport::DeadlineThread producer([&] {
            feed.fileEntry(std::string_view(path.constData(), std::size_t(path.size())));
            for (qsizetype i = 0; i < lines.size(); ++i) {
                const FedLine& line = lines[i];
                if (noted) {
                    feed.matchEntryNoted(line.number, UINT64_MAX, bytesOf(line), line.cut,
                                         notes[std::size_t(i)]);
                } else {
                    feed.matchEntry(line.number, bytesOf(line), line.cut);
                }
            }
        });
        producer.join("the search thread delivering its entries");
        while (!list.resultsModel()->takeFrom(feed)) {
        }
        QCOMPARE(list.count(), std::size_t(lines.size() + 1));
        VerifyWidestEntrysWidth(list);
    }
}

// The range follows the entries listed: it grows with a wider one and, once the list is
// cleared, starts again from the next entries.
void tst_HListBox::extentFollowsTheEntriesListed() {
    THListBox list;
    list.resize(300, 200);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));

    AddLine(list, EntryKind::File, 1, "/tmp/" + std::string(200, 'w'));
    const int wide = list.maxWidth();
    QTRY_VERIFY(list.horizontalScrollBar()->maximum() >= wide - list.viewport()->width());
    QTRY_VERIFY(list.horizontalScrollBar()->isVisible());

    AddLine(list, EntryKind::Match, 7, "short");
    QCOMPARE(list.maxWidth(), wide);

    list.Clear();
    QCOMPARE(list.count(), std::size_t(0));
    QCOMPARE(list.maxWidth(), 0);

    // After clearing, a short entry gets a range of its own: none.
    AddLine(list, EntryKind::File, 1, "/a");
    QVERIFY(list.maxWidth() < wide);
    QTRY_COMPARE(list.horizontalScrollBar()->maximum(), 0);
    QTRY_VERIFY(!list.horizontalScrollBar()->isVisible());

    // Wider than the view: the range follows.
    AddLine(list, EntryKind::Match, 1, std::string(400, 'w'));
    QTRY_VERIFY(list.horizontalScrollBar()->maximum() >=
                list.maxWidth() - list.viewport()->width());
    QVERIFY(list.horizontalScrollBar()->maximum() > 0);
}

// A list of tens of megabytes is freed on a thread of its own: the list is empty at once and
// takes new entries, and one cleared just before it goes away is no fault.
void tst_HListBox::clearingALargeListLeavesItReady() {
    const std::string line(200, 'L');
    for (const bool destroyAtOnce : {false, true}) {
        auto list = std::make_unique<THListBox>();
        QSignalSpy reset(list->model(), &QAbstractItemModel::modelReset);
        EntryBatch batch;
        batch.addFile("/big");
        for (int i = 1; i <= 150'000; ++i) {
            batch.addMatch(i, line, false);
        }
        list->resultsModel()->append(batch);
        QVERIFY(list->entries().memoryBytes() > (std::size_t{32} << 20));
        list->Clear();
        QCOMPARE(reset.size(), 1);
        QCOMPARE(list->count(), std::size_t(0));
        QCOMPARE(list->model()->rowCount(), 0);
        if (destroyAtOnce) {
            list.reset();
            continue;
        }
        AddLine(*list, EntryKind::File, 1, "/after");
        AddLine(*list, EntryKind::Match, 9, "again");
        QCOMPARE(list->count(), std::size_t(2));
        QCOMPARE(Shown(*list, 1), QStringLiteral("     9: again"));
        QCOMPARE(list->resolve(1)->path, std::string("/after"));
        // Cleared again while the first list may still be being freed.
        list->Clear();
        QCOMPARE(list->count(), std::size_t(0));
    }
}

void tst_HListBox::noHorizontalScrollBarWhenAllFit() {
    THListBox list;
    list.resize(600, 200);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));

    AddLine(list, EntryKind::File, 1, "/tmp/a.txt");
    AddLine(list, EntryKind::Match, 12, "fits easily");
    QVERIFY(list.maxWidth() < list.viewport()->width());
    QTest::qWait(50);
    QVERIFY(!list.horizontalScrollBar()->isVisible());

    AddLine(list, EntryKind::Match, 13, std::string(300, 'z'));
    QTRY_VERIFY(list.horizontalScrollBar()->isVisible());
}

void tst_HListBox::batchIsOneInsertion() {
    THListBox list;
    AddLine(list, EntryKind::File, 1, "/before");
    QSignalSpy inserted(list.model(), &QAbstractItemModel::rowsInserted);

    EntryBatch batch;
    batch.addFile("/tmp/one");
    for (int i = 1; i <= 1000; ++i) {
        batch.addMatch(i, "line " + std::to_string(i), false);
    }
    batch.addFile("/tmp/two");
    batch.addMatch(5, "last", false);
    list.resultsModel()->append(batch);

    QCOMPARE(inserted.size(), 1);
    QCOMPARE(inserted.at(0).at(1).toInt(), 1);
    QCOMPARE(inserted.at(0).at(2).toInt(), 1003);
    QCOMPARE(list.count(), std::size_t(1004));
    QCOMPARE(Shown(list, 1), QStringLiteral("/tmp/one"));
    QCOMPARE(Shown(list, 1001), QStringLiteral("  1000: line 1000"));
    QCOMPARE(Shown(list, 1003), QStringLiteral("     5: last"));
    // Entries keep their file: the last match opens the second file at its line.
    const auto location = list.resolve(1003);
    QVERIFY(location.has_value());
    QCOMPARE(location->path, std::string("/tmp/two"));
    QCOMPARE(location->line, 5);
}

void tst_HListBox::feedCarriesEveryEntryInOrder() {
    THListBox list;
    ResultsFeed feed(std::chrono::milliseconds(5));
    list.resultsModel()->follow(feed);
    QSignalSpy batches(&feed, &ResultsFeed::batchReady);

    constexpr int kFiles = 200;
    constexpr int kLines = 100;
    testsupport::DeadlineThread producer([&] {
        for (int f = 0; f < kFiles; ++f) {
            feed.fileReading("/tree/f" + std::to_string(f));
            feed.fileScanning("/tree/f" + std::to_string(f));
            feed.fileEntry("/tree/f" + std::to_string(f));
            for (int l = 1; l <= kLines; ++l) {
                feed.matchEntry(l, "match " + std::to_string(f) + "." + std::to_string(l), false);
            }
            feed.fileReadEnded("/tree/f" + std::to_string(f));
            feed.countersChanged(f + 1, f + 1);
        }
        feed.unreadable("/tree/locked", "Permission denied");
    });
    producer.join("the search thread delivering every entry");
    // Whatever came after the last announcement is taken at the end, as the window does.
    QTest::qWait(20);
    while (!list.resultsModel()->takeFrom(feed)) {
    }

    QVERIFY(batches.size() >= 1);
    QCOMPARE(list.count(), std::size_t(kFiles * (kLines + 1)));
    std::size_t row = 0;
    for (int f = 0; f < kFiles; ++f) {
        QCOMPARE(list.entryText(row++), QStringLiteral("/tree/f%1").arg(f));
        for (int l = 1; l <= kLines; ++l) {
            QCOMPARE(list.entryText(row++),
                     QStringLiteral("%1: match %2.%3").arg(l, 6).arg(f).arg(l));
        }
    }
    const ResultsFeed::Progress progress = feed.progress();
    QCOMPARE(progress.currentFile, "/tree/f" + std::to_string(kFiles - 1));
    QCOMPARE(progress.filesScanned, kFiles);
    const auto unreadable = feed.takeUnreadable();
    QCOMPARE(unreadable.size(), std::size_t(1));
    QCOMPARE(unreadable.front().path, std::string("/tree/locked"));
    QCOMPARE(unreadable.front().reason, std::string("Permission denied"));
}

// The search thread is held while the backlog is full, goes on once the list has taken from
// it, and is let go by stop(), which drops what comes after it but keeps what waited.
void tst_HListBox::feedHoldsTheSearchAtItsLimit() {
    THListBox list;
    ResultsFeed feed(std::chrono::milliseconds(5));
    constexpr int kLimit = 1000;
    feed.setBacklogLimit(kLimit, std::size_t{1} << 30);
    std::atomic<int> delivered{0};
    testsupport::DeadlineThread producer([&] {
        feed.fileEntry("/tree/f");
        ++delivered;
        for (int l = 1; l < 10 * kLimit; ++l) {
            feed.matchEntry(l, "match " + std::to_string(l), false);
            ++delivered;
        }
    });
    // A failed check returns early: the producer is let go and joined all the same.
    struct Release {
        ResultsFeed& feed;
        testsupport::DeadlineThread& thread;
        ~Release() {
            feed.stop();
            if (thread.joinable()) {
                thread.join("the held search thread ending after stop()");
            }
        }
    } release{feed, producer};
    QTRY_COMPARE(delivered.load(), kLimit);
    QCOMPARE(feed.waitingEntries(), std::size_t(kLimit));

    // The limit is less than a batch: one batch holds everything that waits.
    EntryBatch batch;
    QVERIFY(feed.takeBatch(batch));
    QCOMPARE(batch.size(), std::size_t(kLimit));
    list.resultsModel()->append(batch);
    QTRY_COMPARE(delivered.load(), 2 * kLimit);
    QCOMPARE(feed.waitingEntries(), std::size_t(kLimit));

    feed.stop();
    producer.join("the held search thread ending after stop()");
    QCOMPARE(delivered.load(), 10 * kLimit);
    QCOMPARE(feed.waitingEntries(), std::size_t(kLimit));
    QVERIFY(feed.takeBatch(batch));
    list.resultsModel()->append(batch);
    QVERIFY(!feed.takeBatch(batch));
    QCOMPARE(list.count(), std::size_t(2 * kLimit));
    QCOMPARE(list.entryText(0), QStringLiteral("/tree/f"));
    for (int row = 1; row < 2 * kLimit; ++row) {
        QCOMPARE(list.entryText(static_cast<std::size_t>(row)),
                 QStringLiteral("%1: match %2").arg(row, 6).arg(row));
    }
}

// After stop() nothing waits: what a stopping run still delivers is kept while there is room,
// and from the first entry that finds the backlog full on, nothing is, even after the list has
// taken from it, so the list never gets a gap.
void tst_HListBox::stoppedFeedKeepsAnInOrderPrefix() {
    ResultsFeed feed;
    feed.setBacklogLimit(10, std::size_t{1} << 30);
    feed.stop();
    QVERIFY(feed.stopFlag()->load());
    feed.fileEntry("/tree/f");
    for (int l = 1; l <= 20; ++l) {
        feed.matchEntry(l, "match " + std::to_string(l), false);
    }
    QCOMPARE(feed.waitingEntries(), std::size_t(10));
    THListBox list;
    while (!list.resultsModel()->takeFrom(feed)) {
    }
    feed.matchEntry(21, "match 21", false);
    QCOMPARE(feed.waitingEntries(), std::size_t(0));
    QStringList texts;
    for (std::size_t row = 0; row < list.count(); ++row) {
        texts << list.entryText(row);
    }
    QStringList expected{QStringLiteral("/tree/f")};
    for (int l = 1; l <= 9; ++l) {
        expected << QStringLiteral("%1: match %2").arg(l, 6).arg(l);
    }
    QCOMPARE(texts, expected);

    // A new run lowers the flag and takes entries again.
    feed.reset();
    QVERIFY(!feed.stopFlag()->load());
    feed.fileEntry("/tree/g");
    QCOMPARE(feed.waitingEntries(), std::size_t(1));
}

constexpr int kManyRows = 200'000;

// Stop while the search thread is held at a full backlog, and the window at once takes what
// waited: the held entry and all later ones are dropped whether the window or the search
// thread gets to the feed first, so the list holds exactly what waited.
void tst_HListBox::stopWhileHeldKeepsWhatWaitedWhoeverRunsFirst() {
    constexpr int kLimit = 100;
    for (int round = 0; round < 50; ++round) {
        ResultsFeed feed(std::chrono::milliseconds(0));
        feed.setBacklogLimit(kLimit, std::size_t{1} << 30);
        std::atomic<int> delivered{0};
        testsupport::DeadlineThread producer([&] {
            feed.fileEntry("/tree/f");
            ++delivered;
            for (int l = 1; l < 10 * kLimit; ++l) {
                feed.matchEntry(l, "match", false);
                ++delivered;
            }
        });
        testsupport::WaitWithin([&] { return delivered.load() >= kLimit; },
                                "the search thread filling the backlog");
        // The producer is now held in its next entry, or about to be.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        feed.stop();
        std::size_t taken = 0;
        EntryBatch batch;
        while (feed.takeBatch(batch)) {
            taken += batch.size();
        }
        producer.join("the held search thread ending after stop()");
        while (feed.takeBatch(batch)) {
            taken += batch.size();
        }
        QCOMPARE(taken, std::size_t(kLimit));
    }
}

void tst_HListBox::keysMoveOverManyRows_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to"); // -1: the last row; -2: one page on; -3: one page back
    QTest::newRow("Down") << int(Qt::Key_Down) << 5 << 6;
    QTest::newRow("Up") << int(Qt::Key_Up) << 5 << 4;
    QTest::newRow("Up at the top") << int(Qt::Key_Up) << 0 << 0;
    QTest::newRow("Down at the end") << int(Qt::Key_Down) << kManyRows - 1 << -1;
    QTest::newRow("Home") << int(Qt::Key_Home) << 150'000 << 0;
    QTest::newRow("End") << int(Qt::Key_End) << 3 << -1;
    QTest::newRow("PageDown") << int(Qt::Key_PageDown) << 100'000 << -2;
    QTest::newRow("PageUp") << int(Qt::Key_PageUp) << 100'000 << -3;
    QTest::newRow("a typed blank stays") << int(Qt::Key_Space) << 5 << 5;
}

// The caret row moves as the key says and is scrolled into view, whole, with hundreds of
// thousands of rows; the vertical range counts rows.
void tst_HListBox::keysMoveOverManyRows() {
    QFETCH(int, key);
    QFETCH(int, from);
    QFETCH(int, to);
    THListBox list;
    FillList(list, kManyRows);
    const QAbstractItemModel* model = list.model();
    const int rowHeight = list.visualRect(model->index(0, 0)).height();
    QVERIFY(rowHeight > 0);
    const int page = list.viewport()->height() / rowHeight;
    QCOMPARE(list.verticalScrollBar()->maximum(), kManyRows - page);
    to = to == -1 ? kManyRows - 1 : to == -2 ? from + page : to == -3 ? from - page : to;

    list.setFocus();
    list.setCurrentIndex(model->index(from, 0));
    QTest::keyClick(&list, static_cast<Qt::Key>(key));
    QCOMPARE(list.selectedIndex(), to);
    QCOMPARE(list.currentIndex().row(), to);
    const QRect caret = list.visualRect(list.currentIndex());
    QVERIFY2(list.viewport()->rect().contains(caret),
             qPrintable(QStringLiteral("row %1 at y %2").arg(to).arg(caret.y())));
    QCOMPARE(list.indexAt(caret.center()), list.currentIndex());
}

// Deep in a long list, a click selects the row under the pointer and the view paints that row
// selected; rows above and below the view have no place in it.
void tst_HListBox::clickSelectsAndPaintsTheRowUnderIt() {
    THListBox list;
    FillList(list, kManyRows);
    const QAbstractItemModel* model = list.model();
    list.scrollTo(model->index(150'000, 0), QAbstractItemView::PositionAtTop);
    QCOMPARE(list.indexAt(QPoint(5, 1)).row(), 150'000);
    QVERIFY(!list.viewport()->rect().intersects(list.visualRect(model->index(149'999, 0))));
    QVERIFY(!list.viewport()->rect().intersects(list.visualRect(model->index(kManyRows - 1, 0))));

    const QModelIndex target = model->index(150'003, 0);
    const QRect rect = list.visualRect(target);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, rect.center());
    QCOMPARE(list.selectedIndex(), 150'003);
    QCOMPARE(list.entryText(150'003), QStringLiteral("150003: line 150003"));

    // The selected row is drawn in the selection's colour, its neighbours are not.
    const QImage shot = list.viewport()->grab().toImage();
    const auto colourAt = [&](const QModelIndex& index) {
        return shot.pixelColor(1, list.visualRect(index).center().y());
    };
    QVERIFY(colourAt(target) != colourAt(model->index(150'002, 0)));
    QCOMPARE(colourAt(model->index(150'002, 0)), colourAt(model->index(150'004, 0)));
}

QTEST_MAIN(tst_HListBox)
#include "tst_hlistbox.moc"
