// The results list as a place to work, driven through the main window's real widgets: each
// file's count and the lines counter, folding, the filter box, sorting the files, a hit far
// along a line, F4 from hit to hit, the window's mnemonics and keys, and an option's mnemonic
// followed at once by Enter.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "support/MenuChooser.h"
#include "support/TempTree.h"
#include "ui/results/HListBox.h"
#include "ui/results/Highlight.h"
#include "ui/results/ResultsFeed.h"
#include "ui/viewer/PreviewPane.h"
#include "ui/viewer/TextView.h"
#include "ui/viewer/VediTesto.h"
#include "ui/window/Forms.h"
#include "ui/window/Main.h"

using namespace lineseek::ui;

namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// Three files in name order: a.txt with lines 1 and 3, b.txt with line 1, c.txt with lines 2
// to 4. Entries: a.txt 0, its lines 1 and 2; b.txt 3, its line 4; c.txt 5, its lines 6 to 8.
void WriteThreeFiles(const TempTree& tree) {
    tree.write("a.txt", "needle one\nplain\nneedle two\n");
    tree.write("b.txt", "needle beta\n");
    tree.write("c.txt", "x\nneedle gamma\nneedle delta\nneedle eps\n");
}

// The letter after a single '&', lower-cased; none without one.
QChar Mnemonic(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            if (text[i + 1] != QLatin1Char('&')) {
                return text[i + 1].toLower();
            }
            ++i;
        }
    }
    return {};
}

} // namespace

class tst_Workspace : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void countsOfLines();
    void countersGroupDigitsByTheLocale();
    void folding_data();
    void folding();
    void foldingIsOnlyAView();
    void filter_data();
    void filter();
    void filterLooksAtEntriesAsTheyComeIn();
    void sortFiles_data();
    void sortFiles();
    void farHitIsShown();
    void f4StepsFromHitToHit();
    void altVViewsTheEntry();
    void mnemonicsOnePerLetter();
    void labelMnemonicsFocusTheirBoxes_data();
    void labelMnemonicsFocusTheirBoxes();
    void shiftTabFromTheTextReachesTheList_data();
    void shiftTabFromTheTextReachesTheList();
    void optionMnemonicThenEnterSearchesWithWhatTheBoxShows();

private:
    bool search(const std::string& folder, const QString& text, bool subDirs = false);
    // The texts of the rows shown, in order.
    QStringList shownTexts() const;
    // The entries of the rows shown, in order.
    std::vector<std::size_t> shownEntries() const;
    void chooseSort(const QString& action);
    void waitForFilter(const QString& text);

    TfrmMain* main_ = nullptr;
    THListBox* list_ = nullptr;
    QLineEdit* filter_ = nullptr;
};

void tst_Workspace::init() {
    DestroyForms();
    CreateForms(QByteArray());
    main_ = frmMain;
    main_->show();
    main_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main_));
    list_ = main_->findChild<THListBox*>(QStringLiteral("lbRighe"));
    filter_ = main_->findChild<QLineEdit*>(QStringLiteral("txtFilter"));
    QVERIFY(list_ != nullptr && filter_ != nullptr);
}

void tst_Workspace::cleanup() {
    DestroyForms();
    QLocale::setDefault(QLocale::c());
}

bool tst_Workspace::search(const std::string& folder, const QString& text, bool subDirs) {
    main_->txtDirectory->setText(Q(folder));
    main_->txtTesto->setText(text);
    main_->txtFiles->setText(QStringLiteral("*"));
    main_->chkSubDirs->setChecked(subDirs);
    QSignalSpy finished(main_, &TfrmMain::searchFinished);
    QTest::mouseClick(main_->cmdCerca, Qt::LeftButton);
    return finished.wait(30000);
}

QStringList tst_Workspace::shownTexts() const {
    QStringList texts;
    for (const std::size_t entry : shownEntries()) {
        texts << list_->entryText(entry);
    }
    return texts;
}

std::vector<std::size_t> tst_Workspace::shownEntries() const {
    std::vector<std::size_t> entries;
    for (std::size_t row = 0; row < list_->shownRows(); ++row) {
        entries.push_back(list_->entryAtRow(row));
    }
    return entries;
}

void tst_Workspace::waitForFilter(const QString& text) {
    QSignalSpy applied(list_, &THListBox::filterApplied);
    QTest::keyClicks(filter_, text);
    QTRY_VERIFY_WITH_TIMEOUT(!list_->filtering() && list_->filterText() == text, 10000);
    QVERIFY(!applied.isEmpty());
}

// Opens the list's menu with the Menu key, its "Sort files by" with Right, and clicks
// `action` there.
void tst_Workspace::chooseSort(const QString& action) {
    bool clicked = false;
    QTimer look;
    look.setInterval(10);
    connect(&look, &QTimer::timeout, &look, [&] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (popup == nullptr || !popup->isVisible() || clicked) {
            return;
        }
        if (popup->objectName() == QLatin1String("mnuRighe")) {
            auto* sort = popup->findChild<QMenu*>(QStringLiteral("mnuSort"));
            if (sort != nullptr && popup->activeAction() != sort->menuAction()) {
                popup->setActiveAction(sort->menuAction());
                QTest::keyClick(popup, Qt::Key_Right);
            }
        } else if (popup->objectName() == QLatin1String("mnuSort")) {
            for (QAction* item : popup->actions()) {
                if (item->objectName() == action) {
                    clicked = true;
                    QTest::mouseClick(popup, Qt::LeftButton, {},
                                      popup->actionGeometry(item).center());
                    return;
                }
            }
        }
    });
    look.start();
    list_->setFocus();
    QTest::keyClick(list_, Qt::Key_Menu);
    QTRY_VERIFY(clicked);
    QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
}

// Each file entry shows its count after its path, apart from its text; the third counter
// tells the lines found.
void tst_Workspace::countsOfLines() {
    TempTree tree;
    WriteThreeFiles(tree);
    QVERIFY(search(tree.path(), QStringLiteral("needle")));
    QCOMPARE(main_->lblLinesFound->text(), QStringLiteral("Lines found: 6"));
    QCOMPARE(list_->lineCountOf(0), std::size_t(2));
    QCOMPARE(list_->lineCountOf(3), std::size_t(1));
    QCOMPARE(list_->lineCountOf(7), std::size_t(3));
    // The entries' text is the path alone.
    QCOMPARE(list_->entryText(5), Q(tree.at("c.txt")));

    // Something is drawn right of the path, on the row's own background.
    list_->horizontalScrollBar()->setValue(0);
    const QImage shot = list_->viewport()->grab().toImage();
    const QRect row = list_->visualRect(list_->model()->index(5, 0));
    const int pathEnd = QFontMetrics(list_->font()).horizontalAdvance(list_->entryText(5));
    const int charWidth = QFontMetrics(list_->font()).averageCharWidth();
    const QRgb background = shot.pixel(shot.width() - 2, row.center().y());
    bool drawn = false;
    for (int x = pathEnd + charWidth * 3; x < std::min(shot.width(), pathEnd + charWidth * 9);
         ++x) {
        for (int y = row.top(); y <= row.bottom(); ++y) {
            drawn = drawn || shot.pixel(x, y) != background;
        }
    }
    QVERIFY2(drawn, "no count after the path");

    // With Keep found lines the counter goes on; a new search starts it again.
    main_->chkKeepLines->setChecked(true);
    QVERIFY(search(tree.path(), QStringLiteral("gamma")));
    QCOMPARE(main_->lblLinesFound->text(), QStringLiteral("Lines found: 7"));
    main_->chkKeepLines->setChecked(false);
    QVERIFY(search(tree.path(), QStringLiteral("gamma")));
    QCOMPARE(main_->lblLinesFound->text(), QStringLiteral("Lines found: 1"));
}

void tst_Workspace::countersGroupDigitsByTheLocale() {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TempTree tree;
    std::string many;
    for (int i = 0; i < 1234; ++i) {
        many += "needle\n";
    }
    tree.write("many.txt", many);
    QVERIFY(search(tree.path(), QStringLiteral("needle")));
    QCOMPARE(main_->lblLinesFound->text(), QStringLiteral("Lines found: 1.234"));
    QCOMPARE(list_->lineCountOf(0), std::size_t(1234));
}

void tst_Workspace::folding_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("the mark") << "mark";
    QTest::newRow("Left and Right") << "keys";
    QTest::newRow("the menu") << "menu";
}

// A file folds and unfolds by its mark, by Left and Right on its entry, or for every file
// from the menu; a folded file keeps its entry (and its count) in view.
void tst_Workspace::folding() {
    QFETCH(QString, how);
    TempTree tree;
    WriteThreeFiles(tree);
    QVERIFY(search(tree.path(), QStringLiteral("needle")));
    QCOMPARE(list_->shownRows(), std::size_t(9));
    const QModelIndex aFile = list_->model()->index(0, 0);

    const auto fold = [&](bool folded) {
        if (how == QLatin1String("mark")) {
            const QRect row = list_->visualRect(aFile);
            QTest::mouseClick(list_->viewport(), Qt::LeftButton, {},
                              QPoint(row.left() + 4, row.center().y()));
        } else if (how == QLatin1String("keys")) {
            list_->setFocus();
            list_->setCurrentIndex(aFile);
            QTest::keyClick(list_, folded ? Qt::Key_Left : Qt::Key_Right);
        } else {
            testsupport::ChooseFromMenu(
                [&] {
                    list_->setFocus();
                    QTest::keyClick(list_, Qt::Key_Menu);
                },
                QStringLiteral("mnuRighe"),
                folded ? QStringLiteral("actFoldAll") : QStringLiteral("actUnfoldAll"));
        }
    };
    fold(true);
    QVERIFY(list_->isFolded(0));
    QCOMPARE(list_->rowOfEntry(0), 0);
    QCOMPARE(list_->rowOfEntry(1), -1);
    QCOMPARE(list_->rowOfEntry(2), -1);
    if (how == QLatin1String("menu")) {
        QCOMPARE(shownTexts(),
                 QStringList({Q(tree.at("a.txt")), Q(tree.at("b.txt")), Q(tree.at("c.txt"))}));
    } else {
        QCOMPARE(list_->shownRows(), std::size_t(7));
        QCOMPARE(list_->rowOfEntry(3), 1);
    }
    QCOMPARE(list_->lineCountOf(0), std::size_t(2));
    fold(false);
    QVERIFY(!list_->isFolded(0));
    QCOMPARE(list_->shownRows(), std::size_t(9));
    QCOMPARE(list_->rowOfEntry(2), 2);
}

// Folding is a view: Copy all copies every entry, and a line selected when its file folds
// gives the selection to its file entry.
void tst_Workspace::foldingIsOnlyAView() {
    TempTree tree;
    WriteThreeFiles(tree);
    QVERIFY(search(tree.path(), QStringLiteral("needle")));
    list_->setCurrentIndex(list_->model()->index(7, 0));
    list_->foldAll(true);
    QCOMPARE(list_->selectedIndex(), 5);
    QGuiApplication::clipboard()->clear();
    testsupport::ChooseFromMenu(
        [&] {
            list_->setFocus();
            QTest::keyClick(list_, Qt::Key_Menu);
        },
        QStringLiteral("mnuRighe"), QStringLiteral("actCopyAll"));
    QTRY_VERIFY(QGuiApplication::clipboard()->text().contains(QStringLiteral("needle delta")));
    QCOMPARE(QGuiApplication::clipboard()->text().count(QStringLiteral("needle")), 6);
}

void tst_Workspace::filter_data() {
    QTest::addColumn<QString>("open"); // how the box is asked for
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("shown"); // %a, %b, %c: the files' paths
    QTest::newRow("a line's text") << "ctrl+shift+f"
                                   << "gamma" << QStringList{"%c", "     2: needle gamma"};
    QTest::newRow("either case") << "slash"
                                 << "NEEDLE T" << QStringList{"%a", "     3: needle two"};
    QTest::newRow("a path keeps its lines") << "slash"
                                            << "b.tx" << QStringList{"%b", "     1: needle beta"};
    QTest::newRow("lines of two files") << "ctrl+shift+f"
                                        << "e"
                                        << QStringList{"%a",
                                                       "     1: needle one",
                                                       "     3: needle two",
                                                       "%b",
                                                       "     1: needle beta",
                                                       "%c",
                                                       "     2: needle gamma",
                                                       "     3: needle delta",
                                                       "     4: needle eps"};
    QTest::newRow("nothing") << "slash"
                             << "zzz" << QStringList{};
}

// The filter box narrows the list to the lines that hold its text, with their files; Esc
// clears it and gives the list back whole.
void tst_Workspace::filter() {
    QFETCH(QString, open);
    QFETCH(QString, text);
    QFETCH(QStringList, shown);
    TempTree tree;
    WriteThreeFiles(tree);
    QVERIFY(search(tree.path(), QStringLiteral("needle")));
    QVERIFY(!filter_->isVisible());
    QCOMPARE(QApplication::focusWidget(), list_);
    if (open == QLatin1String("slash")) {
        QTest::keyClick(list_, Qt::Key_Slash);
    } else {
        QTest::keyClick(list_, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    }
    QTRY_VERIFY(filter_->isVisible());
    QCOMPARE(QApplication::focusWidget(), filter_);
    QVERIFY(filter_->text().isEmpty());
    waitForFilter(text);
    for (QString& line : shown) {
        line.replace(QStringLiteral("%a"), Q(tree.at("a.txt")))
            .replace(QStringLiteral("%b"), Q(tree.at("b.txt")))
            .replace(QStringLiteral("%c"), Q(tree.at("c.txt")));
    }
    QCOMPARE(shownTexts(), shown);
    // Every entry is still there for the copies.
    QCOMPARE(list_->count(), std::size_t(9));

    QTest::keyClick(filter_, Qt::Key_Escape);
    QVERIFY(!filter_->isVisible());
    QVERIFY(filter_->text().isEmpty());
    QCOMPARE(QApplication::focusWidget(), list_);
    QCOMPARE(list_->shownRows(), std::size_t(9));
}

// Entries that come in after the filter was set are looked at as they come; a list of hundreds
// of thousands of entries is looked at in parts, which together keep what one look would.
void tst_Workspace::filterLooksAtEntriesAsTheyComeIn() {
    THListBox list;
    list.resize(400, 300);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    const auto addFile = [&](int file, int lines) {
        EntryBatch batch;
        batch.addFile("/tmp/file" + std::to_string(file));
        for (int i = 1; i <= lines; ++i) {
            batch.addMatch(i, "line " + std::to_string(i * 7 + file), false);
        }
        list.resultsModel()->append(batch);
    };
    for (int file = 0; file < 300; ++file) {
        addFile(file, 999);
    }
    QSignalSpy applied(&list, &THListBox::filterApplied);
    list.setFilterText(QStringLiteral("777"));
    QTRY_VERIFY_WITH_TIMEOUT(!applied.isEmpty(), 20000);
    const auto expected = [&] {
        std::vector<std::size_t> kept;
        const lineseek::ResultEntries& entries = list.entries();
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const bool line = entries.kind(i) == lineseek::EntryKind::Match &&
                              entries.bytes(i).find("777") != std::string_view::npos;
            const bool fileWithLine =
                entries.kind(i) == lineseek::EntryKind::File && i + 1 < entries.size() && [&] {
                    for (std::size_t j = i + 1;
                         j < entries.size() && entries.kind(j) == lineseek::EntryKind::Match; ++j) {
                        if (entries.bytes(j).find("777") != std::string_view::npos) {
                            return true;
                        }
                    }
                    return false;
                }();
            if (line || fileWithLine) {
                kept.push_back(i);
            }
        }
        return kept;
    };
    const auto shown = [&] {
        std::vector<std::size_t> entries;
        for (std::size_t row = 0; row < list.shownRows(); ++row) {
            entries.push_back(list.entryAtRow(row));
        }
        return entries;
    };
    QVERIFY(list.shownRows() > 0);
    QVERIFY(shown() == expected());

    // More of the last file's lines, and a file whose path holds the text.
    EntryBatch more;
    more.addMatch(1000, "line x777", false);
    more.addFile("/tmp/777/f");
    more.addMatch(1, "nothing here", false);
    list.resultsModel()->append(more);
    QTRY_VERIFY(!list.filtering() && list.rowOfEntry(list.count() - 1) >= 0);
    const std::vector<std::size_t> all = shown();
    QCOMPARE(all.back(), list.count() - 1);
    QCOMPARE(all[all.size() - 3], list.count() - 3);
}

void tst_Workspace::sortFiles_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("files"); // in the order shown
    // Walk: m.txt, then d/a.txt and d/z.txt.
    QTest::newRow("path") << "actSortPath" << QStringList{"d/a.txt", "d/z.txt", "m.txt"};
    QTest::newRow("name") << "actSortName" << QStringList{"d/a.txt", "m.txt", "d/z.txt"};
    QTest::newRow("modified") << "actSortModified" << QStringList{"m.txt", "d/z.txt", "d/a.txt"};
    QTest::newRow("lines") << "actSortLines" << QStringList{"d/z.txt", "d/a.txt", "m.txt"};
    QTest::newRow("walk") << "actSortWalk" << QStringList{"m.txt", "d/a.txt", "d/z.txt"};
}

// "Sort files by" orders the files; each keeps its lines in line order under it.
void tst_Workspace::sortFiles() {
    QFETCH(QString, action);
    QFETCH(QStringList, files);
    TempTree tree;
    tree.write("m.txt", "needle\n");
    tree.write("d/a.txt", "needle\nneedle\n");
    tree.write("d/z.txt", "needle\nneedle\nneedle\n");
    const std::pair<const char*, time_t> times[] = {
        {"m.txt", 3000}, {"d/a.txt", 1000}, {"d/z.txt", 2000}};
    for (const auto& [name, seconds] : times) {
        const timespec when[2] = {{seconds, 0}, {seconds, 0}};
        QCOMPARE(::utimensat(AT_FDCWD, tree.at(name).c_str(), when, 0), 0);
    }
    QVERIFY(search(tree.path(), QStringLiteral("needle"), true));
    if (action == QLatin1String("actSortWalk")) {
        chooseSort(QStringLiteral("actSortName"));
    }
    chooseSort(action);

    QStringList expected;
    for (const QString& file : files) {
        expected << Q(tree.at(file.toStdString()));
        const int lines = file == QLatin1String("m.txt") ? 1 : file == "d/a.txt" ? 2 : 3;
        for (int line = 1; line <= lines; ++line) {
            expected << QStringLiteral("     %1: needle").arg(line);
        }
    }
    QCOMPARE(shownTexts(), expected);
    // Entries keep their numbers: the view only orders them.
    QCOMPARE(list_->entryText(0), Q(tree.at("m.txt")));
}

// A hit beyond the list's right edge shows with some text before it, in view; the preview
// scrolls sideways to it.
void tst_Workspace::farHitIsShown() {
    TempTree tree;
    // A minified file: one long line, its hit far along it.
    const std::string line = std::string(1500, 'a') + "+needle+" + std::string(300, 'b') + "\n";
    tree.write("min.js", line + line);
    QVERIFY(search(tree.path(), QStringLiteral("needle")));
    main_->chkPreview->setChecked(true);
    list_->setCurrentIndex(list_->model()->index(1, 0));
    list_->horizontalScrollBar()->setValue(0);
    list_->viewport()->repaint();
    const EntryHits* hits = list_->paintedHits(1);
    QVERIFY(hits != nullptr);
    QVERIFY(hits->excerptFrom > 0);
    QCOMPARE(hits->shown.size(), std::size_t(1));

    // The hit's colour is on screen in the row (the second line, not selected).
    const QImage shot = list_->viewport()->grab().toImage();
    const QRect row = list_->visualRect(list_->model()->index(2, 0));
    QList<QRgb> colours;
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        for (const bool selected : {true, false}) {
            colours << HitBackground(list_->palette(), group, selected).rgb();
        }
    }
    bool seen = false;
    for (int x = 0; x < shot.width() && !seen; ++x) {
        seen = colours.contains(shot.pixel(x, row.center().y()));
    }
    QVERIFY2(seen, "the hit is not in view");

    // Scrolled along, the row shows its text whole again.
    list_->horizontalScrollBar()->setValue(list_->horizontalScrollBar()->maximum());
    list_->viewport()->repaint();
    QVERIFY(list_->paintedHits(1) != nullptr);
    QCOMPARE(list_->paintedHits(1)->excerptFrom, qsizetype(-1));

    auto* preview = main_->findChild<TextView*>(QStringLiteral("txtPreview"));
    QVERIFY(preview != nullptr);
    QTRY_VERIFY(preview->isVisible());
    QTRY_VERIFY(preview->horizontalScrollBar()->value() > 0);
}

// F4 and Shift+F4 step through the matching lines across files, from anywhere in the window,
// unfolding a folded file, and say so when they wrap around.
void tst_Workspace::f4StepsFromHitToHit() {
    TempTree tree;
    WriteThreeFiles(tree);
    QVERIFY(search(tree.path(), QStringLiteral("needle")));
    list_->setCurrentIndex(list_->model()->index(0, 0));
    main_->txtTesto->setFocus();
    const auto press = [&](bool forward) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4,
                        forward ? Qt::NoModifier : Qt::ShiftModifier);
        return list_->selectedIndex();
    };
    QCOMPARE(press(true), 1);
    QCOMPARE(press(true), 2);
    QCOMPARE(press(true), 4); // past b.txt's file entry
    list_->setFolded(5, true);
    QCOMPARE(press(true), 6); // c.txt unfolded
    QVERIFY(!list_->isFolded(5));
    QCOMPARE(press(true), 7);
    QCOMPARE(press(true), 8);
    QVERIFY(main_->statusBar()->currentMessage().isEmpty());
    QCOMPARE(press(true), 1);
    QCOMPARE(main_->statusBar()->currentMessage(),
             QStringLiteral("Past the last matching line: on from the first"));
    QCOMPARE(press(false), 8);
    QCOMPARE(main_->statusBar()->currentMessage(),
             QStringLiteral("Past the first matching line: on from the last"));
    QCOMPARE(press(false), 7);
    // The focus stays where it was.
    QCOMPARE(QApplication::focusWidget(), main_->txtTesto);
}

void tst_Workspace::altVViewsTheEntry() {
    TempTree tree;
    WriteThreeFiles(tree);
    QVERIFY(search(tree.path(), QStringLiteral("needle")));
    QCOMPARE(main_->cmdVediFile->text(), QStringLiteral("&View File"));
    list_->setCurrentIndex(list_->model()->index(2, 0));
    list_->setFocus();
    bool shown = false;
    QTimer close;
    close.setInterval(10);
    connect(&close, &QTimer::timeout, &close, [&] {
        if (frmVediTesto->isVisible()) {
            shown = true;
            frmVediTesto->reject();
        }
    });
    close.start();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::AltModifier);
    QTRY_VERIFY(shown);
    QCOMPARE(main_->LineToShow, qint64(3));
}

// No two labels, buttons or boxes of the window share a mnemonic; the labels and the
// buttons have one each.
void tst_Workspace::mnemonicsOnePerLetter() {
    QStringList texts;
    for (QWidget* widget : main_->findChildren<QWidget*>()) {
        const QVariant text = widget->property("text");
        if (!widget->isVisible() || !text.isValid() || qobject_cast<QLineEdit*>(widget)) {
            continue;
        }
        texts << text.toString();
    }
    for (const QString& text :
         {QStringLiteral("Search i&n:"), QStringLiteral("&Text to find:"),
          QStringLiteral("&Files:"), QStringLiteral("E&xclude:"), QStringLiteral("Brows&e..."),
          QStringLiteral("Searc&h"), QStringLiteral("&View File"), QStringLiteral("&About...")}) {
        QVERIFY2(texts.contains(text), qPrintable(text));
    }
    QMap<QChar, QString> seen;
    for (const QString& text : texts) {
        const QChar letter = Mnemonic(text);
        if (letter.isNull()) {
            continue;
        }
        QVERIFY2(!seen.contains(letter),
                 qPrintable(QStringLiteral("%1 and %2").arg(seen.value(letter), text)));
        seen.insert(letter, text);
    }
    // Stop, shown while a search runs, takes a letter of its own too.
    QVERIFY(!seen.contains(Mnemonic(QStringLiteral("St&op"))));
}

void tst_Workspace::labelMnemonicsFocusTheirBoxes_data() {
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<QString>("box");
    QTest::newRow("Alt+N") << Qt::Key_N << "txtDirectory";
    QTest::newRow("Alt+T") << Qt::Key_T << "txtTesto";
    QTest::newRow("Alt+F") << Qt::Key_F << "txtFiles";
    QTest::newRow("Alt+X") << Qt::Key_X << "txtExclude";
}

void tst_Workspace::labelMnemonicsFocusTheirBoxes() {
    QFETCH(Qt::Key, key);
    QFETCH(QString, box);
    list_->setFocus();
    QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
    QTRY_COMPARE(QApplication::focusWidget()->objectName(), box);
}

void tst_Workspace::shiftTabFromTheTextReachesTheList_data() {
    QTest::addColumn<bool>("preview");
    QTest::newRow("preview hidden") << false;
    QTest::newRow("preview shown") << true;
}

void tst_Workspace::shiftTabFromTheTextReachesTheList() {
    QFETCH(bool, preview);
    main_->chkPreview->setChecked(preview);
    main_->txtTesto->setFocus();
    QTest::keyClick(main_->txtTesto, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), list_);
}

// Alt+W ticks Whole words at once: Enter right after it searches with it ticked.
void tst_Workspace::optionMnemonicThenEnterSearchesWithWhatTheBoxShows() {
    TempTree tree;
    tree.write("w.txt", "foo\nfoobar\n");
    main_->txtDirectory->setText(Q(tree.path()));
    main_->txtTesto->setText(QStringLiteral("foo"));
    main_->txtFiles->setText(QStringLiteral("*"));
    main_->txtTesto->setFocus();
    QSignalSpy finished(main_, &TfrmMain::searchFinished);
    QTest::keyClick(main_->txtTesto, Qt::Key_W, Qt::AltModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(finished.wait(30000));
    QVERIFY(main_->chkWholeWords->isChecked());
    QCOMPARE(list_->count(), std::size_t(2));
    QCOMPARE(list_->entryText(1), QStringLiteral("     1: foo"));
}

QTEST_MAIN(tst_Workspace)
#include "tst_workspace.moc"
