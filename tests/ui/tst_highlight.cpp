// The hits of a run, driven through the main window: where the results list paints them in an
// entry (tabs, control bytes, bytes that are not UTF-8, cut lines, the case and word rules,
// entries of earlier runs kept by Keep found lines), and the viewer opened from an entry: the
// first hit on its line selected (a copy gives the found text), every hit on screen shown.

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <string>

#include "support/TempTree.h"
#include "ui/results/HListBox.h"
#include "ui/results/Highlight.h"
#include "ui/viewer/TextView.h"
#include "ui/viewer/VediTesto.h"
#include "ui/window/Forms.h"
#include "ui/window/Main.h"

using namespace lineseek::ui;

namespace {

using Ranges = QList<QPair<int, int>>;

struct Options {
    bool matchCase = false;
    bool wholeWords = false;
    bool keepLines = false;
    bool regex = false;
};

Ranges ToList(const std::vector<lineseek::ByteRange>& ranges, std::size_t offset = 0) {
    Ranges list;
    for (const auto& [begin, end] : ranges) {
        list.append({static_cast<int>(begin - offset), static_cast<int>(end - offset)});
    }
    return list;
}

} // namespace

class tst_Highlight : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void listShowsTheRunsHits_data();
    void listShowsTheRunsHits();
    void keptEntriesKeepTheirRunsHits();
    void hitsStandOutInLightAndDarkThemes_data();
    void hitsStandOutInLightAndDarkThemes();
    void onlyRowsOnScreenArePainted();
    void viewerSelectsTheFirstHitAndShowsTheOthers_data();
    void viewerSelectsTheFirstHitAndShowsTheOthers();
    void viewerFollowsTheRunOfTheEntry();
    void patternHitsInTheListAndTheViewer();

private:
    // Searches `folder` for `text` from the window, with these options; false when the run did
    // not end in time.
    bool search(const std::string& folder, const QString& text, const Options& options);
    // The row of the list whose text starts with `prefix`, from `from` on; -1 when none.
    int rowStartingWith(const QString& prefix, int from = 0) const;
    // Paints the list now and returns what it painted for `row` (null: not painted).
    const EntryHits* paintedHits(int row);
    // Selects `row` and opens its entry with View File; `inspect` looks at the viewer while it
    // is up, then it is closed.
    bool openEntry(int row, const std::function<void()>& inspect);

    THListBox* list_ = nullptr;
    TextView* view_ = nullptr;
};

void tst_Highlight::init() {
    CreateForms(QByteArray());
    frmMain->show();
    frmMain->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frmMain));
    list_ = frmMain->findChild<THListBox*>(QStringLiteral("lbRighe"));
    view_ = frmVediTesto->findChild<TextView*>(QStringLiteral("txtTesto"));
    QVERIFY(list_ != nullptr && view_ != nullptr);
}

void tst_Highlight::cleanup() {
    DestroyForms();
}

bool tst_Highlight::search(const std::string& folder, const QString& text, const Options& options) {
    frmMain->findChild<QLineEdit*>(QStringLiteral("txtDirectory"))
        ->setText(QString::fromStdString(folder));
    frmMain->findChild<QLineEdit*>(QStringLiteral("txtTesto"))->setText(text);
    frmMain->findChild<QLineEdit*>(QStringLiteral("txtFiles"))->setText(QStringLiteral("*"));
    frmMain->findChild<QCheckBox*>(QStringLiteral("chkUpLow"))->setChecked(options.matchCase);
    frmMain->findChild<QCheckBox*>(QStringLiteral("chkWholeWords"))->setChecked(options.wholeWords);
    frmMain->findChild<QCheckBox*>(QStringLiteral("chkKeepLines"))->setChecked(options.keepLines);
    frmMain->findChild<QCheckBox*>(QStringLiteral("chkRegex"))->setChecked(options.regex);
    QSignalSpy finished(frmMain, &TfrmMain::searchFinished);
    QTest::mouseClick(frmMain->findChild<QPushButton*>(QStringLiteral("cmdCerca")), Qt::LeftButton);
    return finished.wait(20000);
}

int tst_Highlight::rowStartingWith(const QString& prefix, int from) const {
    for (int row = from; row < static_cast<int>(list_->count()); ++row) {
        if (list_->entryText(static_cast<std::size_t>(row)).startsWith(prefix)) {
            return row;
        }
    }
    return -1;
}

const EntryHits* tst_Highlight::paintedHits(int row) {
    list_->scrollTo(list_->model()->index(row, 0));
    list_->viewport()->repaint();
    return list_->paintedHits(static_cast<std::size_t>(row));
}

bool tst_Highlight::openEntry(int row, const std::function<void()>& inspect) {
    const QModelIndex index = list_->model()->index(row, 0);
    list_->scrollTo(index);
    QTest::mouseClick(list_->viewport(), Qt::LeftButton, {}, list_->visualRect(index).center());
    if (list_->selectedIndex() != row) {
        return false;
    }
    bool seen = false;
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, this, [&] {
        // Up and exposed, so that it paints.
        if (QApplication::activeModalWidget() == frmVediTesto && !seen &&
            frmVediTesto->windowHandle() != nullptr && frmVediTesto->windowHandle()->isExposed()) {
            seen = true;
            view_->repaint();
            inspect();
            frmVediTesto->close();
        }
    });
    poll.start();
    QTest::mouseClick(frmMain->findChild<QPushButton*>(QStringLiteral("cmdVediFile")),
                      Qt::LeftButton);
    return seen;
}

void tst_Highlight::listShowsTheRunsHits_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("wholeWords");
    QTest::addColumn<Ranges>("bytes");
    QTest::addColumn<QStringList>("shown"); // what each range shows as

    const QByteArray mixed("a needle, a Needle and xneedles");
    QTest::newRow("case off") << mixed << "needle" << false << false
                              << Ranges{{2, 8}, {12, 18}, {24, 30}}
                              << QStringList{"needle", "Needle", "needle"};
    QTest::newRow("case on") << mixed << "Needle" << true << false << Ranges{{12, 18}}
                             << QStringList{"Needle"};
    QTest::newRow("whole words") << mixed << "needle" << false << true << Ranges{{2, 8}, {12, 18}}
                                 << QStringList{"needle", "Needle"};
    QTest::newRow("whole words: '_' and control bytes separate")
        << QByteArray("needle_x \x01needle\x02 needles") << "needle" << false << true
        << Ranges{{0, 6}, {10, 16}} << QStringList{"needle", "needle"};
    // The entry's tab stops count the line-number field: the hits stay on their bytes.
    QTest::newRow("tabs before") << QByteArray("\t\tneedle\tx needle") << "needle" << false << false
                                 << Ranges{{2, 8}, {11, 17}} << QStringList{"needle", "needle"};
    QTest::newRow("a tab inside the hit") << QByteArray("xa\tb") << "a\tb" << false << false
                                          << Ranges{{1, 4}} << QStringList{"a      b"};
    QTest::newRow("control bytes") << QByteArray("\x01\x1b[0mneedle\x7fx") << "needle" << false
                                   << false << Ranges{{5, 11}} << QStringList{"needle"};
    QTest::newRow("NUL before") << QByteArray("a\0b needle", 10) << "needle" << false << false
                                << Ranges{{4, 10}} << QStringList{"needle"};
    QTest::newRow("latin-1 before") << QByteArray("caf\xe9 needle") << "needle" << false << false
                                    << Ranges{{5, 11}} << QStringList{"needle"};
    QTest::newRow("utf-8 before") << QByteArray("caf\xc3\xa9 \xe2\x82\xac needle") << "needle"
                                  << false << false << Ranges{{10, 16}} << QStringList{"needle"};
    // "é" searched as UTF-8 finds its two bytes, not the Latin-1 byte that shows the same.
    QTest::newRow("utf-8 text") << QByteArray("caf\xc3\xa9 \xe9t\xc3\xa9") << "é" << false << false
                                << Ranges{{3, 5}, {8, 10}} << QStringList{"é", "é"};
    QTest::newRow("not utf-8 around") << QByteArray("\xff\xfeneedle\xc3") << "needle" << false
                                      << false << Ranges{{2, 8}} << QStringList{"needle"};
    QTest::newRow("overlapping hits join")
        << QByteArray("xaaaax") << "aa" << false << false << Ranges{{1, 5}} << QStringList{"aaaa"};

    // Lines past 4,096 bytes are kept cut: hits before the cut show, a hit across it does not.
    const QByteArray x4080(4080, 'x');
    QTest::newRow("cut line") << x4080 + " needle needle needle"
                              << "needle" << false << false << Ranges{{4081, 4087}, {4088, 4094}}
                              << QStringList{"needle", "needle"};
    // A hit that ends at the cut: whole words cannot tell what follows it.
    QByteArray atCut = "needle " + QByteArray(4082, 'x') + " needle";
    QCOMPARE(atCut.size(), 4096);
    atCut += "s and more";
    QTest::newRow("hit ends at the cut")
        << atCut << "needle" << false << false << Ranges{{0, 6}, {4090, 4096}}
        << QStringList{"needle", "needle"};
    QTest::newRow("hit ends at the cut, whole words")
        << atCut << "needle" << false << true << Ranges{{0, 6}} << QStringList{"needle"};
    // A hit across the cut (bytes 4,093 to 4,099) and none before it: the cut mark shows as
    // the hit, the text stays as it is. So does one wholly past the cut.
    QTest::newRow("hit across the cut")
        << QByteArray(4093, 'y') + "needle and more"
        << "needle" << false << false << Ranges{} << QStringList{QString(QChar(0x2026))};
    QTest::newRow("hit past the cut")
        << QByteArray(5000, 'y') + " needle"
        << "needle" << false << false << Ranges{} << QStringList{QString(QChar(0x2026))};
    QTest::newRow("hit ending at the cut, whole words, none before")
        << QByteArray(4089, 'y') + " needle more"
        << "needle" << false << true << Ranges{} << QStringList{QString(QChar(0x2026))};
    // The cut goes through "é": the half character is not shown, the hit before it is whole.
    QTest::newRow("cut inside a character")
        << QByteArray(4088, 'x') + " needle\xc3\xa9"
        << "needle" << false << false << Ranges{{4089, 4095}} << QStringList{"needle"};
    QTest::newRow("wide characters and a tab")
        << QByteArray("\xe4\xb8\xad\xe6\x96\x87\tneedle") << "needle" << false << false
        << Ranges{{7, 13}} << QStringList{"needle"};
}

void tst_Highlight::listShowsTheRunsHits() {
    QFETCH(QByteArray, line);
    QFETCH(QString, text);
    QFETCH(bool, matchCase);
    QFETCH(bool, wholeWords);
    QFETCH(Ranges, bytes);
    QFETCH(QStringList, shown);

    TempTree tree;
    tree.write("f.txt", "first line\n" + line.toStdString() + "\nlast\n");
    QVERIFY(search(tree.path(), text, {matchCase, wholeWords, false}));
    QCOMPARE(list_->count(), std::size_t(2));
    const QString entry = list_->entryText(1);
    QVERIFY(entry.startsWith(QStringLiteral("     2: ")));

    const EntryHits* hits = paintedHits(1);
    QVERIFY(hits != nullptr);
    QCOMPARE(ToList(hits->bytes), bytes);
    QStringList pieces;
    for (const lineseek::ui::TextRange& range : hits->shown) {
        pieces << entry.mid(range.begin, range.end - range.begin);
    }
    QCOMPARE(pieces, shown);
    // The entry's text is what it was: a copy gives it plain.
    QCOMPARE(list_->model()->data(list_->model()->index(1, 0)).toString(), entry);
    // The file entry has none.
    const EntryHits* fileHits = paintedHits(0);
    QVERIFY(fileHits != nullptr);
    QVERIFY(fileHits->bytes.empty() && fileHits->shown.empty());

    // On screen: the first hit's background lies under its characters: it starts where the
    // text before it ends (plus the row's margin) and is as wide as the hit's text.
    list_->scrollTo(list_->model()->index(1, 0));
    list_->horizontalScrollBar()->setValue(0);
    const QImage shot = list_->viewport()->grab().toImage();
    const QRect row = list_->visualRect(list_->model()->index(1, 0));
    const QRgb hit = lineseek::ui::HitBackground(list_->palette(), QPalette::Active, false).rgb();
    const QFontMetrics metrics(list_->font());
    const lineseek::ui::TextRange first = hits->shown.front();
    const int left = metrics.horizontalAdvance(entry.left(first.begin));
    const int width = metrics.horizontalAdvance(entry.mid(first.begin, first.end - first.begin));
    if (left + width < shot.width() - 20) {
        const auto isHit = [&](int px) {
            for (int py = row.top(); py <= row.bottom(); ++py) {
                if (shot.pixel(px, py) == hit) {
                    return true;
                }
            }
            return false;
        };
        int minX = 0;
        while (minX < shot.width() && !isHit(minX)) {
            ++minX;
        }
        int endX = minX;
        while (endX < shot.width() && isHit(endX)) {
            ++endX;
        }
        // The text starts a margin of a few pixels into the row.
        QVERIFY2(minX >= left && minX <= left + 8,
                 qPrintable(QStringLiteral("hit starts at x %1, text at %2").arg(minX).arg(left)));
        QVERIFY2(qAbs(endX - minX - width) <= 2,
                 qPrintable(QStringLiteral("hit %1 px wide, text %2").arg(endX - minX).arg(width)));
    }
    // The row without hits has none of their colour.
    const QRect fileRow = list_->visualRect(list_->model()->index(0, 0));
    for (int px = 0; px < shot.width(); px += 2) {
        QVERIFY(shot.pixel(px, fileRow.center().y()) != hit);
    }
}

void tst_Highlight::hitsStandOutInLightAndDarkThemes_data() {
    QTest::addColumn<QPalette>("palette");
    QTest::addColumn<bool>("reachable"); // the palette's text and base allow both contrasts
    auto make = [](const char* base, const char* text, const char* highlight) {
        QPalette palette;
        palette.setColor(QPalette::Base, QColor(base));
        palette.setColor(QPalette::Text, QColor(text));
        palette.setColor(QPalette::Highlight, QColor(highlight));
        palette.setColor(QPalette::HighlightedText, QColor(text));
        return palette;
    };
    QTest::newRow("light") << make("#ffffff", "#000000", "#308cc6") << true;
    QTest::newRow("dark, grey base") << make("#3d3d3d", "#ffffff", "#2a82da") << true;
    QTest::newRow("dark, near black base") << make("#1b1e20", "#fcfcfc", "#3daee9") << true;
    QTest::newRow("light, pale selection") << make("#fafafa", "#202020", "#e0e8f0") << true;
    QTest::newRow("text hardly apart from its base")
        << make("#606060", "#a0a0a0", "#3daee9") << false;
}

// The hit's background as painted under a hit in the list: apart from the base, and its text
// readable on it, by the contrasts the window keeps.
void tst_Highlight::hitsStandOutInLightAndDarkThemes() {
    QFETCH(QPalette, palette);
    QFETCH(bool, reachable);
    TempTree tree;
    tree.write("f.txt", "a needle here\n");
    list_->setPalette(palette);
    QVERIFY(search(tree.path(), QStringLiteral("needle"), {}));
    QCOMPARE(list_->count(), std::size_t(2));
    QVERIFY(paintedHits(1) != nullptr);
    const QImage shot = list_->viewport()->grab().toImage();
    const QRect row = list_->visualRect(list_->model()->index(1, 0));
    const QColor hit = lineseek::ui::HitBackground(list_->palette(), QPalette::Active, false);
    bool painted = false;
    for (int py = row.top(); py <= row.bottom() && !painted; ++py) {
        for (int px = row.left(); px <= row.right() && !painted; ++px) {
            painted = shot.pixel(px, py) == hit.rgb();
        }
    }
    QVERIFY2(painted, qPrintable(QStringLiteral("no pixel of %1 in the row").arg(hit.name())));

    const QColor base = palette.color(QPalette::Active, QPalette::Base);
    const QColor text = palette.color(QPalette::Active, QPalette::Text);
    const double fromBase = lineseek::ui::ContrastRatio(hit, base);
    const double forText = lineseek::ui::ContrastRatio(text, hit);
    const QByteArray said = QStringLiteral("hit %1: %2:1 against the base, text %3:1 on it")
                                .arg(hit.name())
                                .arg(fromBase, 0, 'f', 2)
                                .arg(forText, 0, 'f', 2)
                                .toUtf8();
    if (reachable) {
        QVERIFY2(fromBase >= lineseek::ui::kHitBaseContrast, said.constData());
        QVERIFY2(forText >= lineseek::ui::kHitTextContrast, said.constData());
    } else {
        // Halfway by contrast: the hit still differs from both.
        QVERIFY2(fromBase > 1.2 && forText > 1.2, said.constData());
        QVERIFY2(qAbs(fromBase - forText) < 0.1, said.constData());
    }
    // Not the selection's own colour, so a selected row does not hide it.
    QVERIFY(hit.rgb() != palette.color(QPalette::Active, QPalette::Highlight).rgb());
}

// Keep found lines: the entries of each run show that run's text with its options.
void tst_Highlight::keptEntriesKeepTheirRunsHits() {
    TempTree tree;
    tree.write("a.txt", "Alpha beta alpha\n");
    tree.write("b.txt", "betamax beta ALPHA\n");
    QVERIFY(search(tree.path(), QStringLiteral("alpha"), {true, false, false}));
    QVERIFY(search(tree.path(), QStringLiteral("BETA"), {false, true, true}));
    const QStringList expected = {
        QString::fromStdString(tree.at("a.txt")), QStringLiteral("     1: Alpha beta alpha"),
        QString::fromStdString(tree.at("a.txt")), QStringLiteral("     1: Alpha beta alpha"),
        QString::fromStdString(tree.at("b.txt")), QStringLiteral("     1: betamax beta ALPHA")};
    QStringList texts;
    for (std::size_t row = 0; row < list_->count(); ++row) {
        texts << list_->entryText(row);
    }
    QCOMPARE(texts, expected);
    QCOMPARE(ToList(paintedHits(1)->bytes), (Ranges{{11, 16}}));
    QCOMPARE(ToList(paintedHits(3)->bytes), (Ranges{{6, 10}}));
    QCOMPARE(ToList(paintedHits(5)->bytes), (Ranges{{8, 12}}));

    // A run that finds nothing, kept too, changes nothing; then a third text.
    QVERIFY(search(tree.path(), QStringLiteral("gamma"), {false, false, true}));
    QCOMPARE(list_->count(), std::size_t(6));
    QVERIFY(search(tree.path(), QStringLiteral("a"), {false, false, true}));
    QCOMPARE(list_->count(), std::size_t(10));
    QCOMPARE(ToList(paintedHits(1)->bytes), (Ranges{{11, 16}}));
    QCOMPARE(ToList(paintedHits(5)->bytes), (Ranges{{8, 12}}));
    QCOMPARE(ToList(paintedHits(9)->bytes), (Ranges{{3, 4}, {5, 6}, {11, 12}, {13, 14}, {17, 18}}));

    // Without Keep found lines the list starts again with the new run's entries.
    QVERIFY(search(tree.path(), QStringLiteral("max"), {false, false, false}));
    QCOMPARE(list_->count(), std::size_t(2));
    QCOMPARE(ToList(paintedHits(1)->bytes), (Ranges{{4, 7}}));
}

// Hits are found for the rows painted, and a row scrolled away is no longer among them.
void tst_Highlight::onlyRowsOnScreenArePainted() {
    TempTree tree;
    std::string text;
    for (int i = 1; i <= 2000; ++i) {
        text += "line " + std::to_string(i) + " needle\n";
    }
    tree.write("many.txt", text);
    QVERIFY(search(tree.path(), QStringLiteral("needle"), {}));
    QCOMPARE(list_->count(), std::size_t(2001));
    list_->scrollTo(list_->model()->index(0, 0), QAbstractItemView::PositionAtTop);
    list_->viewport()->repaint();
    QVERIFY(list_->paintedHits(1) != nullptr);
    QVERIFY(list_->paintedHits(1500) == nullptr);
    list_->scrollTo(list_->model()->index(1500, 0), QAbstractItemView::PositionAtTop);
    list_->viewport()->repaint();
    QVERIFY(list_->paintedHits(1) == nullptr);
    const EntryHits* hits = list_->paintedHits(1500);
    QVERIFY(hits != nullptr);
    QCOMPARE(ToList(hits->bytes), (Ranges{{10, 16}}));
}

void tst_Highlight::viewerSelectsTheFirstHitAndShowsTheOthers_data() {
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("wholeWords");
    QTest::addColumn<QString>("entry");      // the entry opened
    QTest::addColumn<QString>("selected");   // what the copy right after opening gives
    QTest::addColumn<int>("selectionStart"); // in the line, -1: nothing selected
    QTest::addColumn<Ranges>("onLine120");   // hits shown on line 120 (offsets in the line)
    QTest::addColumn<Ranges>("onLine121");

    QTest::newRow("case off") << false << false << "   120: "
                              << "needle" << 10 << Ranges{{10, 16}, {17, 23}, {24, 30}}
                              << Ranges{{9, 15}};
    QTest::newRow("case on") << true << false << "   120: "
                             << "needle" << 10 << Ranges{{10, 16}, {17, 23}} << Ranges{{9, 15}};
    QTest::newRow("whole words") << false << true << "   120: "
                                 << "needle" << 17 << Ranges{{17, 23}, {24, 30}} << Ranges{};
    QTest::newRow("case on, whole words") << true << true << "   120: "
                                          << "needle" << 17 << Ranges{{17, 23}} << Ranges{};
    // A file entry opens at the top: nothing selected, the hits on screen shown.
    QTest::newRow("file entry") << false << false << "/"
                                << "" << -1 << Ranges{} << Ranges{};
}

void tst_Highlight::viewerSelectsTheFirstHitAndShowsTheOthers() {
    QFETCH(bool, matchCase);
    QFETCH(bool, wholeWords);
    QFETCH(QString, entry);
    QFETCH(QString, selected);
    QFETCH(int, selectionStart);
    QFETCH(Ranges, onLine120);
    QFETCH(Ranges, onLine121);

    TempTree tree;
    std::string text;
    for (int i = 1; i <= 300; ++i) {
        text += i == 120   ? "line 120 xneedle needle NEEDLE\n"
                : i == 121 ? "line 121 needles\n"
                : i == 3   ? "line 3 needle\n"
                           : "line " + std::to_string(i) + "\n";
    }
    tree.write("log.txt", text);
    QVERIFY(search(tree.path(), QStringLiteral("needle"), {matchCase, wholeWords, false}));
    const int row = rowStartingWith(entry);
    QVERIFY(row >= 0);
    QApplication::clipboard()->setText(QStringLiteral("before"));

    std::int64_t start = -2;
    std::int64_t end = -2;
    QString status;
    QList<TextView::LineHits> painted;
    std::int64_t top = -1;
    QVERIFY(openEntry(row, [&] {
        start = view_->selectionStart();
        end = view_->selectionEnd();
        status =
            frmVediTesto->findChild<QStatusBar*>(QStringLiteral("StatusBar1"))->currentMessage();
        top = view_->topLine();
        painted =
            QList<TextView::LineHits>(view_->paintedHits().begin(), view_->paintedHits().end());
        QTest::keyClick(view_, Qt::Key_C, Qt::ControlModifier);
    }));
    const auto lineHits = [&](std::int64_t line) {
        for (const TextView::LineHits& hits : painted) {
            if (hits.first == line) {
                return ToList(hits.second, static_cast<std::size_t>(view_->lineStart(line)));
            }
        }
        return Ranges{};
    };
    if (selectionStart < 0) {
        QCOMPARE(top, 0);
        QCOMPARE(start, end);
        QCOMPARE(status, QStringLiteral("Line 1"));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
        QCOMPARE(lineHits(2), (Ranges{{7, 13}}));
        return;
    }
    QCOMPARE(top, 119);
    QCOMPARE(start, view_->lineStart(119) + selectionStart);
    QCOMPARE(end, start + selected.size());
    QCOMPARE(status, QStringLiteral("Line 120"));
    QCOMPARE(QApplication::clipboard()->text(), selected);
    QCOMPARE(lineHits(119), onLine120);
    QCOMPARE(lineHits(120), onLine121);
}

// Entries of two runs kept in the list: the viewer shows the hits of the run that found the
// entry opened.
void tst_Highlight::viewerFollowsTheRunOfTheEntry() {
    TempTree tree;
    tree.write("a.txt", "one alpha\ntwo beta alpha\n");
    QVERIFY(search(tree.path(), QStringLiteral("alpha"), {}));
    QVERIFY(search(tree.path(), QStringLiteral("beta"), {false, false, true}));
    QCOMPARE(list_->count(), std::size_t(5));
    const auto open = [&](int row, QString& copied, QList<TextView::LineHits>& painted) {
        QApplication::clipboard()->clear();
        return openEntry(row, [&] {
            painted =
                QList<TextView::LineHits>(view_->paintedHits().begin(), view_->paintedHits().end());
            QTest::keyClick(view_, Qt::Key_C, Qt::ControlModifier);
            copied = QApplication::clipboard()->text();
        });
    };
    QString copied;
    QList<TextView::LineHits> painted;
    QVERIFY(open(2, copied, painted)); // "     2: two beta alpha" of the first run
    QCOMPARE(copied, QStringLiteral("alpha"));
    QCOMPARE(painted.size(), 2);
    QCOMPARE(ToList(painted[1].second, static_cast<std::size_t>(view_->lineStart(1))),
             (Ranges{{9, 14}}));
    QVERIFY(open(4, copied, painted)); // the same line, found by the second run
    QCOMPARE(copied, QStringLiteral("beta"));
    QCOMPARE(painted.size(), 1);
    QCOMPARE(ToList(painted[0].second, static_cast<std::size_t>(view_->lineStart(1))),
             (Ranges{{4, 8}}));
}

// A pattern's run: the list paints the pattern's matches (with Whole words, only those with a
// word edge on both sides), the viewer selects the first match whole and paints the others,
// and entries of an earlier literal run kept beside them keep their own hits.
void tst_Highlight::patternHitsInTheListAndTheViewer() {
    TempTree tree;
    tree.write("f.txt", "x = foo(1) + foo(22) + foo(y);\nbar_foo(3) foo(4)\n");
    QVERIFY(search(tree.path(), QStringLiteral("foo"), {false, false, false, false}));
    QVERIFY(search(tree.path(), QStringLiteral("foo\\(\\d+\\)"), {false, true, true, true}));
    QCOMPARE(list_->count(), std::size_t(6));
    const EntryHits* literal = paintedHits(1);
    QVERIFY(literal != nullptr);
    QCOMPARE(ToList(literal->bytes), (Ranges{{4, 7}, {13, 16}, {23, 26}}));
    const EntryHits* first = paintedHits(4);
    QVERIFY(first != nullptr);
    QCOMPARE(ToList(first->bytes), (Ranges{{4, 10}, {13, 20}}));
    // '_' separates words: "foo(3)" after "bar_" is a whole word.
    const EntryHits* second = paintedHits(5);
    QVERIFY(second != nullptr);
    QCOMPARE(ToList(second->bytes), (Ranges{{4, 10}, {11, 17}}));

    std::int64_t start = -1;
    std::int64_t end = -1;
    QList<TextView::LineHits> painted;
    QVERIFY(openEntry(4, [&] {
        start = view_->selectionStart();
        end = view_->selectionEnd();
        painted =
            QList<TextView::LineHits>(view_->paintedHits().begin(), view_->paintedHits().end());
    }));
    QCOMPARE(start, std::int64_t{4});
    QCOMPARE(end, std::int64_t{10});
    QVERIFY(!painted.isEmpty());
    QCOMPARE(ToList(painted.front().second), (Ranges{{4, 10}, {13, 20}}));
}

QTEST_MAIN(tst_Highlight)
#include "tst_highlight.moc"
