#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <functional>

#include <string>
#include <vector>

#include "search/match/Pattern.h"
#include "support/TempTree.h"
#include "ui/viewer/TextView.h"
#include "ui/viewer/VediTesto.h"
#include "ui/window/Forms.h"
#include "ui/window/Main.h"
#include "ui/window/Settings.h"

using namespace lineseek::ui;

namespace {

// "line 1\n" ... "line N\n" with the given line end.
std::string numberedLines(int count, const std::string& lineEnd = "\n") {
    std::string text;
    for (int i = 1; i <= count; ++i) {
        text += "line " + std::to_string(i) + lineEnd;
    }
    return text;
}

} // namespace

class TestViewer : public QObject {
    Q_OBJECT

private:
    TempTree tree;
    TfrmVediTesto* viewer = nullptr;
    TextView* view = nullptr;

    template <typename T> T* child(const char* name) {
        T* widget = viewer->findChild<T*>(name);
        if (!widget) {
            qFatal("no child %s", name);
        }
        return widget;
    }
    QString status() { return child<QStatusBar>("StatusBar1")->currentMessage(); }
    qreal cellWidth() const {
        return QFontMetricsF(view->font()).horizontalAdvance(QLatin1Char('M'));
    }
    int lineHeight() const { return QFontMetrics(view->font()).lineSpacing(); }
    // A point inside the left quarter of the cell at (row, column) of the view.
    QPoint cell(int row, int column) const {
        return QPoint(static_cast<int>(column * cellWidth() + cellWidth() / 4),
                      row * lineHeight() + lineHeight() / 2);
    }
    QString lineText(std::int64_t line) const {
        const std::int64_t start = view->lineStart(line);
        return QString::fromLatin1(view->data() + start, view->lineEnd(line) - start);
    }
    // Hides the viewer and its find box. Qt lets go of a hidden window's keyboard focus a moment
    // later; activating the window again before that would not reach its widgets.
    void hideViewer() {
        findBox()->hide();
        viewer->hide();
        const auto focused = [this] {
            const QWindow* focus = QGuiApplication::focusWindow();
            return focus && (focus == viewer->windowHandle() || focus == findBox()->windowHandle());
        };
        QTRY_VERIFY(!focused());
    }
    // Opens the file as the main window does: the file at its line (no run's hits), load, show
    // (here modeless, so that the test can go on driving it).
    void open(const std::string& path, std::int64_t line) {
        hideViewer();
        const lineseek::ui::FileToShow file(path, line);
        QString error;
        QVERIFY2(viewer->LoadFile(file, &error), qPrintable(error));
        viewer->show();
        QVERIFY(QTest::qWaitForWindowExposed(viewer));
        viewer->activateWindow();
        view->setFocus();
    }
    // Runs a search from the main window and waits for its end.
    void search(const std::string& folder, const QString& text) {
        frmMain->findChild<QLineEdit*>("txtDirectory")->setText(QString::fromStdString(folder));
        frmMain->findChild<QLineEdit*>("txtTesto")->setText(text);
        frmMain->findChild<QLineEdit*>("txtFiles")->setText("*");
        QSignalSpy finished(frmMain, &TfrmMain::searchFinished);
        QTest::mouseClick(frmMain->findChild<QPushButton*>("cmdCerca"), Qt::LeftButton);
        QVERIFY(finished.count() > 0 || finished.wait(20000));
    }
    // The row of the results list whose text starts with `prefix`, selected by a click.
    QModelIndex clickEntry(const QString& prefix) {
        auto* list = frmMain->findChild<QAbstractItemView*>("lbRighe");
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            const QModelIndex index = list->model()->index(row, 0);
            if (index.data().toString().startsWith(prefix)) {
                list->scrollTo(index);
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                  list->visualRect(index).center());
                return index;
            }
        }
        return {};
    }
    // Does `action`, which is to open a modal window; `inspect` looks at that window once it is
    // up, and it is then closed. Returns whether a modal window came up.
    bool whenModal(const std::function<void()>& action,
                   const std::function<void(QWidget*)>& inspect) {
        bool seen = false;
        QTimer poll;
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, this, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal->isVisible() && !seen) {
                seen = true;
                inspect(modal);
                modal->close();
            }
        });
        poll.start();
        action();
        QTest::qWait(50);
        return seen;
    }

    QDialog* findBox() { return child<QDialog>("FindDialog1"); }
    // Makes `window` the active one, as a click on it would: keys go to the active window.
    // Without a window manager an activation can be lost to an older one still on its way, so
    // it is asked again until it holds. (QTest::qWaitForWindowActive counts a find box as active
    // while its viewer is.)
    void activate(QWidget* window) {
        const auto active = [window] { return QApplication::activeWindow() == window; };
        for (int asked = 0; asked < 50 && !active(); ++asked) {
            window->activateWindow();
            if (QTest::qWaitFor(active, 200)) {
                break;
            }
        }
        QCOMPARE(QApplication::activeWindow(), window);
    }
    // A key pressed where the keyboard is: the focus widget of the active window.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        QTest::keyClick(focus, key, modifiers);
    }

    // Finds as findNext does from `caret` and checks the outcome: with `at` < 0 a beep and the
    // caret left where it was, otherwise no beep and `length` bytes selected from `at`.
    void findNextExpecting(const QString& find, bool matchCase, bool wholeWord, bool backward,
                           std::int64_t caret, std::int64_t at, std::int64_t length) {
        QSignalSpy beeps(viewer, &TfrmVediTesto::beeped);
        findNext(find, matchCase, wholeWord, backward);
        if (at < 0) {
            QCOMPARE(beeps.count(), 1);
            QVERIFY(!view->hasSelection());
            QCOMPARE(view->caret(), caret);
        } else {
            QCOMPARE(beeps.count(), 0);
            QCOMPARE(view->selectionStart(), at);
            QCOMPARE(view->selectionEnd(), at + length);
        }
    }

    // Opens the find box with Find, fills it in and presses Find Next, or with `backward` presses
    // Shift+F3 in it.
    void findNext(const QString& text, bool matchCase = false, bool wholeWord = false,
                  bool backward = false, bool regex = false) {
        QTest::mouseClick(child<QToolButton>("cmdFind"), Qt::LeftButton);
        auto* box = child<QLineEdit>("txtFindWhat");
        // QTest types ASCII only; other text goes in as if pasted.
        bool ascii = true;
        for (QChar c : text) {
            ascii = ascii && c.unicode() < 0x80;
        }
        if (ascii) {
            QTest::keyClicks(box, text);
        } else {
            box->insert(text);
        }
        child<QCheckBox>("chkMatchCase")->setChecked(matchCase);
        child<QCheckBox>("chkWholeWord")->setChecked(wholeWord);
        child<QCheckBox>("chkRegex")->setChecked(regex);
        if (backward) {
            activate(findBox());
            press(Qt::Key_F3, Qt::ShiftModifier);
        } else {
            QTest::mouseClick(child<QPushButton>("cmdFindNext"), Qt::LeftButton);
        }
    }

private slots:
    void initTestCase() {
        CreateForms(QByteArray());
        viewer = frmVediTesto;
        view = child<TextView>("txtTesto");
        viewer->resize(600, 400);
        tree.mkdir("folder");
        tree.mkfifo("fifo");
    }
    void cleanupTestCase() { DestroyForms(); }
    void cleanup() { hideViewer(); }

    // The status bar says what the viewer cannot show: a text not found, a line that is no
    // longer the one found (the file changed since the search); the line numbers are a toggle
    // kept with the window's state.
    void statusSaysNotFoundAndChangedFiles() {
        tree.write("said.txt", numberedLines(50));
        open(tree.at("said.txt"), 20);
        auto* notice = child<QLabel>("lblNotice");
        QVERIFY(!notice->isVisible());
        QSignalSpy beeps(viewer, &TfrmVediTesto::beeped);
        findNext("absent");
        QCOMPARE(beeps.count(), 1);
        QVERIFY(notice->isVisible());
        QCOMPARE(notice->text(), QString("\"absent\" was not found."));
        findNext("line 3");
        QVERIFY(!notice->isVisible());
        findBox()->hide();

        const struct {
            const char* found;
            bool changed;
        } cases[] = {{"line 20", false}, {"line 2", false}, {"line 20 as it was", true}};
        for (const auto& c : cases) {
            hideViewer();
            lineseek::ui::FileToShow file(tree.at("said.txt"), 20);
            file.SelectHitToShow = true;
            file.FoundLine = c.found;
            QString error;
            QVERIFY2(viewer->LoadFile(file, &error), qPrintable(error));
            viewer->show();
            QVERIFY(QTest::qWaitForWindowExposed(viewer));
            QCOMPARE(notice->isVisible(), c.changed);
            if (c.changed) {
                QCOMPARE(notice->text(), QString("The file changed since the search: line 20 is "
                                                 "no longer the line that was found."));
            }
        }

        auto* numbers = child<QToolButton>("cmdLineNumbers");
        const bool before = view->lineNumbersShown();
        QCOMPARE(numbers->isChecked(), before);
        QTest::mouseClick(numbers, Qt::LeftButton);
        QCOMPARE(view->lineNumbersShown(), !before);
        QCOMPARE(frmMain->settings()->viewerLineNumbers(), !before);
        QTest::mouseClick(numbers, Qt::LeftButton);
        QCOMPARE(view->lineNumbersShown(), before);
        QCOMPARE(frmMain->settings()->viewerLineNumbers(), before);
    }

    void opensAtTheLineOfAMatchEntry() {
        const std::string text = numberedLines(500);
        tree.write("five-hundred.txt", text);
        open(tree.at("five-hundred.txt"), 120);
        QCOMPARE(view->topLine(), 119);
        QCOMPARE(view->caret(), static_cast<std::int64_t>(text.find("line 120\n")));
        QVERIFY(!view->hasSelection());
        QCOMPARE(status(), QString("Line 120"));
        QCOMPARE(viewer->windowTitle(), QString("five-hundred.txt"));
    }

    void fileEntryMovesNeitherScrollNorCaret() {
        tree.write("first.txt", numberedLines(500));
        open(tree.at("first.txt"), 300);
        QCOMPARE(view->topLine(), 299);
        // A file entry (line 1) after a match entry: the view is as loading left it.
        open(tree.at("first.txt"), 1);
        QCOMPARE(view->topLine(), 0);
        QCOMPARE(view->caret(), 0);
        QCOMPARE(status(), QString("Line 1"));
    }

    void secondFileReplacesTextAndCaption() {
        tree.write("one.txt", "first file\n");
        tree.write("sub/two.log", "second\nfile\n");
        open(tree.at("one.txt"), 1);
        QCOMPARE(viewer->windowTitle(), QString("one.txt"));
        open(tree.at("sub/two.log"), 2);
        QCOMPARE(viewer->windowTitle(), QString("two.log"));
        QCOMPARE(view->lineCount(), 2);
        QCOMPARE(lineText(1), QString("file"));
        QCOMPARE(status(), QString("Line 2"));
    }

    // Every opening reads its file again, so a large text is let go when the viewer closes; a
    // small one stays.
    void closingLetsALargeTextGo() {
        std::string large;
        for (int i = 1; large.size() < (std::size_t{17} << 20); ++i) {
            large += "line " + std::to_string(i) + " of a large file, some words to fill it\n";
        }
        tree.write("large.txt", large);
        tree.write("small.txt", numberedLines(50));
        open(tree.at("large.txt"), 1000);
        QCOMPARE(view->size(), static_cast<std::int64_t>(large.size()));
        QCOMPARE(view->topLine(), 999);
        viewer->close();
        QCOMPARE(view->size(), 0);
        open(tree.at("large.txt"), 2000);
        QCOMPARE(view->topLine(), 1999);
        QCOMPARE(lineText(1999), QString("line 2000 of a large file, some words to fill it"));
        viewer->close();

        open(tree.at("small.txt"), 10);
        viewer->close();
        QCOMPARE(view->size(), static_cast<std::int64_t>(numberedLines(50).size()));
    }

    void lineEndsPutTheSameLineOnTop_data() {
        QTest::addColumn<QString>("lineEnd");
        QTest::newRow("LF") << "\n";
        QTest::newRow("CR LF") << "\r\n";
        QTest::newRow("CR") << "\r";
    }
    void lineEndsPutTheSameLineOnTop() {
        QFETCH(QString, lineEnd);
        tree.write("ends.txt", numberedLines(300, lineEnd.toStdString()));
        open(tree.at("ends.txt"), 120);
        QCOMPARE(view->lineCount(), 300);
        QCOMPARE(view->topLine(), 119);
        QCOMPARE(lineText(view->caretLine()), QString("line 120"));
        QCOMPARE(status(), QString("Line 120"));
    }

    // The view splits lines as the search does, so an entry's line number is the line shown.
    void splitsLinesAsTheSearchDoes_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty file") << QByteArray("") << QStringList{""};
        QTest::newRow("no final line end") << QByteArray("a\nb") << QStringList{"a", "b"};
        QTest::newRow("final LF adds no line") << QByteArray("a\nb\n") << QStringList{"a", "b"};
        QTest::newRow("final CR adds no line") << QByteArray("a\rb\r") << QStringList{"a", "b"};
        QTest::newRow("empty lines") << QByteArray("\n\n") << QStringList{"", ""};
        QTest::newRow("mixed") << QByteArray("a\r\nb\rc\nd\n\re")
                               << QStringList{"a", "b", "c", "d", "", "e"};
        QTest::newRow("LF CR is two ends") << QByteArray("a\n\rb") << QStringList{"a", "", "b"};
        QTest::newRow("CR CR LF") << QByteArray("a\r\r\nb") << QStringList{"a", "", "b"};
    }
    void splitsLinesAsTheSearchDoes() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        tree.write("split.txt", std::string(bytes.constData(), bytes.size()));
        QString error;
        QVERIFY(viewer->LoadFile(lineseek::ui::FileToShow(tree.at("split.txt")), &error));
        QStringList shown;
        for (std::int64_t line = 0; line < view->lineCount(); ++line) {
            shown << lineText(line);
        }
        QCOMPARE(shown, lines);
    }

    void clickAndArrowKeysUpdateTheStatus() {
        tree.write("fifty.txt", numberedLines(50));
        open(tree.at("fifty.txt"), 1);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell(3, 2));
        QCOMPARE(status(), QString("Line 4"));
        QCOMPARE(view->caret(), view->lineStart(3) + 2);
        QTest::keyClick(view, Qt::Key_Down);
        QCOMPARE(status(), QString("Line 5"));
        QCOMPARE(view->caret(), view->lineStart(4) + 2);
        QTest::keyClick(view, Qt::Key_Up);
        QTest::keyClick(view, Qt::Key_Up);
        QCOMPARE(status(), QString("Line 3"));
        QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(status(), QString("Line 50"));
        QCOMPARE(view->topLine() + view->visibleLines(), 50);
        QTest::keyClick(view, Qt::Key_PageUp);
        QCOMPARE(status(), QString("Line %1").arg(50 - (view->visibleLines() - 1)));
        QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(status(), QString("Line 1"));
        QCOMPARE(view->topLine(), 0);
    }

    void scrollBarsWheelAndPages() {
        // Tabs make the last line the widest on screen though it has the fewest bytes.
        const std::string wide(300, 'x');
        const std::string tabs = std::string(50, '\t') + "end";
        tree.write("wide.txt", numberedLines(200) + wide + "\n" + tabs + "\n");
        open(tree.at("wide.txt"), 1);
        QScrollBar* horizontal = view->horizontalScrollBar();
        QScrollBar* vertical = view->verticalScrollBar();
        QVERIFY(horizontal->maximum() >=
                static_cast<int>(300 * cellWidth()) - view->viewport()->width());
        QCOMPARE(vertical->maximum(), 202 - view->visibleLines());

        QWheelEvent wheel(QPointF(10, 10), view->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(),
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &wheel);
        QCOMPARE(view->topLine(), QApplication::wheelScrollLines());
        QCOMPARE(view->caret(), 0); // the wheel scrolls; the caret stays

        QTest::keyClick(view, Qt::Key_PageDown);
        QCOMPARE(view->caretLine(), view->visibleLines() - 1);
        QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(status(), QString("Line 202"));
        QCOMPARE(view->topLine(), 202 - view->visibleLines());
        // The caret after 50 tabs and "end" is in view, the range grown to hold it.
        const int caretX = static_cast<int>((50 * 8 + 3) * cellWidth());
        QVERIFY(horizontal->value() > 0);
        QVERIFY(horizontal->value() <= caretX);
        QVERIFY(caretX < horizontal->value() + view->viewport()->width());
        QTest::keyClick(view, Qt::Key_Home);
        QCOMPARE(horizontal->value(), 0);

        // Dragging below the view scrolls it and selects on into the lines that come up.
        QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, cell(0, 0));
        QTest::mouseMove(view->viewport(), QPoint(5, view->viewport()->height() + 5));
        QTest::mouseMove(view->viewport(), QPoint(5, view->viewport()->height() + 9));
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {},
                            QPoint(5, view->viewport()->height() + 9));
        QCOMPARE(view->topLine(), 2);
        QCOMPARE(view->anchor(), 0);
        QCOMPARE(view->caretLine(), view->visibleLines() + 1);
    }

    void loadReportsProgressAndCanBeStopped() {
        std::string text;
        for (int i = 0; i < 400'000; ++i) {
            text += std::string(99, static_cast<char>('a' + i % 26)) + "\n";
        }
        tree.write("forty.txt", text);
        tree.write("small.txt", "small\n");
        QString error;
        QVERIFY(view->load(tree.at("small.txt"), &error));

        QList<double> reports;
        QVERIFY(view->load(tree.at("forty.txt"), &error, [&](double fraction) {
            reports << fraction;
            return true;
        }));
        QCOMPARE(view->lineCount(), 400'000);
        // How many reports a load makes depends on how fast the file is read (the progress is
        // told at an interval while the pieces are read): at least the last one.
        QVERIFY(!reports.isEmpty());
        QVERIFY(std::is_sorted(reports.begin(), reports.end()));
        QVERIFY(reports.front() > 0 && reports.back() <= 1);

        // A stop at the first report, whenever it comes, stops the load.
        int calls = 0;
        QVERIFY(!view->load(tree.at("forty.txt"), &error, [&](double) { return ++calls < 1; }));
        QCOMPARE(calls, 1);
        QVERIFY(error.isEmpty());
        QCOMPARE(view->size(), 0);
    }

    void longLineKeepsColumnsAndOffsetsInStep() {
        // 50,000 units of a euro sign (3 bytes), "ab" and a tab: 6 bytes and 8 columns each, so
        // unit k starts at byte 6k and column 8k, far past the first bytes of the line.
        std::string line;
        for (int k = 0; k < 50'000; ++k) {
            line += "\xe2\x82\xac"
                    "ab\t";
        }
        tree.write("long.txt", "short\n" + line + "\nend\n");
        open(tree.at("long.txt"), 2);
        QTest::keyClick(view, Qt::Key_End);
        QCOMPARE(view->caret(), 6 + static_cast<std::int64_t>(line.size()));
        QScrollBar* horizontal = view->horizontalScrollBar();
        const int caretX = static_cast<int>(50'000 * 8 * cellWidth());
        QVERIFY(horizontal->value() <= caretX);
        QVERIFY(caretX < horizontal->value() + view->viewport()->width());

        // A click on the "a" of a unit in view puts the caret before it.
        const int k = static_cast<int>(horizontal->value() / cellWidth() / 8) + 2;
        const QPoint onA(static_cast<int>((8 * k + 1) * cellWidth() + cellWidth() / 4) -
                             horizontal->value(),
                         (view->caretLine() - view->topLine()) * lineHeight() + lineHeight() / 2);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, onA);
        QCOMPARE(view->caret(), 6 + 6 * std::int64_t{k} + 3);
        QCOMPARE(status(), QString("Line 2"));

        QTest::keyClick(view, Qt::Key_End);
        QTest::keyClick(view, Qt::Key_Home, Qt::ShiftModifier);
        QCOMPARE(horizontal->value(), 0);
        view->copy();
        QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromStdString(line));
    }

    void readsToTheEndOfTheFile() {
        // The system gives files under /proc a size of 0; their text is read all the same.
        QString error;
        QVERIFY2(viewer->LoadFile(lineseek::ui::FileToShow("/proc/self/status"), &error),
                 qPrintable(error));
        QVERIFY(view->lineCount() > 5);
        QVERIFY(lineText(0).startsWith("Name:"));
        QCOMPARE(viewer->windowTitle(), QString("status"));
    }

    void selectionCopiesExactlyItsText() {
        tree.write("copy.txt", "alpha beta\r\ngamma delta\n");
        open(tree.at("copy.txt"), 1);
        QClipboard* clipboard = QGuiApplication::clipboard();

        // Nothing selected: the clipboard is left alone.
        clipboard->setText("untouched");
        QTest::mouseClick(child<QToolButton>("cmdCopy"), Qt::LeftButton);
        QCOMPARE(clipboard->text(), QString("untouched"));

        for (int i = 0; i < 5; ++i) {
            QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier);
        }
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(clipboard->text(), QString("alpha"));
        QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
        QTest::mouseClick(child<QToolButton>("cmdCopy"), Qt::LeftButton);
        QCOMPARE(clipboard->text(), QString("alpha beta\ngamma"));

        // Drag from "beta" on line 1 to the blank after "gamma" on line 2.
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, cell(0, 6));
        QTest::mouseMove(view->viewport(), cell(1, 3));
        QTest::mouseMove(view->viewport(), cell(1, 5));
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, cell(1, 5));
        QTest::mouseClick(child<QToolButton>("cmdCopy"), Qt::LeftButton);
        QCOMPARE(clipboard->text(), QString("beta\ngamma"));

        // Shift+click extends from the caret.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell(0, 2));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier, cell(1, 2));
        view->copy();
        QCOMPARE(clipboard->text(), QString("pha beta\nga"));

        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell(1, 8));
        view->copy();
        QCOMPARE(clipboard->text(), QString("delta"));

        QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
        view->copy();
        QCOMPARE(clipboard->text(), QString("alpha beta\ngamma delta"));
    }

    void copyPastTheLimitSaysWhy() {
        tree.write("limit.txt", "0123456789\nabcdefghij\n");
        open(tree.at("limit.txt"), 1);
        view->setCopyLimit(16);
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->setText("before");
        QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
        const std::function<void()> copies[] = {
            [&] { QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier); },
            [&] { QTest::mouseClick(child<QToolButton>("cmdCopy"), Qt::LeftButton); }};
        for (const auto& copy : copies) {
            QString said;
            QVERIFY(whenModal(copy, [&](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                said = box != nullptr ? box->text() : QStringLiteral("not a message box");
            }));
            QCOMPARE(said, QString("Nothing was copied: the selection holds 21 bytes of text, "
                                   "more than the 16 bytes the clipboard is given."));
            QCOMPARE(clipboard->text(), QString("before"));
        }
        // Within the limit, no word.
        QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(view, Qt::Key_End, Qt::ShiftModifier);
        QVERIFY(!whenModal([&] { QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier); },
                           [](QWidget*) {}));
        QCOMPARE(clipboard->text(), QString("0123456789"));
        view->setCopyLimit(lineseek::ui::kCopyLimit);
    }

    void nulTabAndInvalidBytesPaintAndCopyWholeLines() {
        // a NUL b TAB c, two bytes that are not UTF-8, a blank, d and a euro sign in UTF-8.
        const std::string line("a\0b\tc\xff\xfe d\xe2\x82\xac", 12);
        tree.write("binary.txt", line + "\nnext\n");
        open(tree.at("binary.txt"), 1);
        QCOMPARE(view->lineCount(), 2);
        QTest::keyClick(view, Qt::Key_End, Qt::ShiftModifier);
        view->copy();
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QString::fromUtf8("a\u2400b\tc\u00ff\u00fe d\u20ac"));

        // Columns: a 0, NUL 1, b 2, tab 3-7, c 8, the two bytes 9 and 10, blank 11, d 12, euro 13.
        // Each drawn character leaves ink in its cell; the tab and the blank leave none.
        view->setCaret(0);
        view->clearFocus();
        const QImage image = view->viewport()->grab().toImage();
        const QColor background = view->palette().color(QPalette::Base);
        const auto inked = [&](int column) {
            const int left = static_cast<int>(column * cellWidth()) + 1;
            const int right = static_cast<int>((column + 1) * cellWidth()) - 1;
            const qreal ratio = image.devicePixelRatio();
            for (int y = 1; y < lineHeight() - 1; ++y) {
                for (int x = left; x < right; ++x) {
                    if (image.pixelColor(int(x * ratio), int(y * ratio)) != background) {
                        return true;
                    }
                }
            }
            return false;
        };
        for (int column : {0, 1, 2, 8, 9, 10, 12, 13}) {
            QVERIFY2(inked(column), qPrintable(QString("column %1 is blank").arg(column)));
        }
        for (int column : {4, 5, 6, 11, 15}) {
            QVERIFY2(!inked(column), qPrintable(QString("column %1 is inked").arg(column)));
        }
    }

    // The text is laid out on cells, so its font must be fixed-pitch: a proportional font given
    // as the fixed one (as some themes do) gives way to a fixed-pitch font of its size, and a
    // fixed-pitch one is kept as it is.
    void fontIsFixedPitch_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("kept");
        QTest::newRow("proportional") << "DejaVu Sans" << false;
        QTest::newRow("fixed-pitch") << "DejaVu Sans Mono" << true;
    }
    void fontIsFixedPitch() {
        QFETCH(QString, family);
        QFETCH(bool, kept);
        const QFont before = view->font();
        QFont given(family, 13);
        given.setFixedPitch(true); // as a theme's fixed font says of itself
        view->setFont(given);
        const QFont shown = view->font();
        view->setFont(before);
        QCOMPARE(QFontInfo(shown).family() == family, kept);
        QCOMPARE(shown.pointSize(), 13);
        QVERIFY(QFontInfo(shown).fixedPitch());
        const QFontMetricsF metrics(shown);
        for (const char c : {'i', 'W', ' ', '.'}) {
            QCOMPARE(metrics.horizontalAdvance(QLatin1Char(c)),
                     metrics.horizontalAdvance(QLatin1Char('M')));
        }
        // The cells the view measures are those of the font it paints with.
        view->setFont(given);
        QCOMPARE(cellWidth(), metrics.horizontalAdvance(QLatin1Char('M')));
        view->setFont(before);
    }

    void findWalksForwardAndBeepsAtTheEnd() {
        std::string text = numberedLines(200);
        // One hit above line 120, two below it.
        text.insert(text.find("line 10\n") + 5, "abc ");
        text.insert(text.find("line 130\n") + 5, "abc ");
        text.insert(text.find("line 150\n"), "xabc ");
        tree.write("find.txt", text);
        open(tree.at("find.txt"), 120);
        QSignalSpy beeps(viewer, &TfrmVediTesto::beeped);

        const auto first = static_cast<std::int64_t>(text.find("abc", text.find("line 120\n")));
        findNext("abc");
        QCOMPARE(view->selectionStart(), first);
        QCOMPARE(view->selectionEnd(), first + 3);
        QCOMPARE(status(), QString("Line 130"));
        QCOMPARE(viewer->focusWidget(), view);

        const auto second = static_cast<std::int64_t>(text.find("abc", first + 1));
        QTest::mouseClick(child<QPushButton>("cmdFindNext"), Qt::LeftButton);
        QCOMPARE(view->selectionStart(), second);
        QCOMPARE(status(), QString("Line 150"));
        QCOMPARE(beeps.count(), 0);

        // No wrap-around: nothing else changes.
        QTest::mouseClick(child<QPushButton>("cmdFindNext"), Qt::LeftButton);
        QCOMPARE(beeps.count(), 1);
        QCOMPARE(view->selectionStart(), second);
        QCOMPARE(view->selectionEnd(), second + 3);
        QCOMPARE(status(), QString("Line 150"));

        // With the dialog closed, F3 in the viewer repeats the find from wherever the caret is.
        QTest::mouseClick(child<QPushButton>("cmdCancel"), Qt::LeftButton);
        activate(viewer);
        view->setCaret(0);
        QTest::keyClick(view, Qt::Key_F3);
        QCOMPARE(view->selectionStart(), static_cast<std::int64_t>(text.find("abc")));
        QCOMPARE(status(), QString("Line 10"));
    }

    // With Regular expression the find box's text is a pattern, matched line by line as the
    // search matches it (never across CR LF, CR or LF), forward and backward, whole words by the
    // search's word rule; a bad pattern is told and nothing is selected.
    void findPattern() {
        const std::string text = "alpha foo(12)\r\nbeta foo(x) _foo(7)\rfoo(\n999)\nfoo(999)";
        tree.write("pattern.txt", text);
        open(tree.at("pattern.txt"), 1);
        QSignalSpy beeps(viewer, &TfrmVediTesto::beeped);
        view->setCaret(0);
        findNext(QStringLiteral("FOO\\(\\d+\\)"), false, true, false, true);
        const std::vector<std::string> hits = {"foo(12)", "foo(7)", "foo(999)"};
        std::vector<std::int64_t> at;
        for (const std::string& hit : hits) {
            at.push_back(static_cast<std::int64_t>(text.find(hit)));
        }
        for (std::size_t i = 0; i < hits.size(); ++i) {
            QCOMPARE(view->selectionStart(), at[i]);
            QCOMPARE(view->selectedText(), QString::fromStdString(hits[i]));
            QTest::mouseClick(child<QPushButton>("cmdFindNext"), Qt::LeftButton);
        }
        QCOMPARE(beeps.count(), 1);
        // Backward from the last hit: the one before it, then the first.
        activate(findBox());
        press(Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(view->selectionStart(), at[1]);
        press(Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(view->selectionStart(), at[0]);
        press(Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(beeps.count(), 2);
        QTest::mouseClick(child<QPushButton>("cmdCancel"), Qt::LeftButton);

        // A pattern that cannot be run: the message, and the selection as it was.
        QString told;
        QTimer::singleShot(200, [&told] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                told = box->text();
                box->accept();
            }
        });
        view->setCaret(0);
        findNext(QStringLiteral("(a)\\1"), false, false, false, true);
        QTRY_VERIFY(!told.isEmpty());
        QCOMPARE(told, QStringLiteral("Bad regular expression: back-references (\\1) are not "
                                      "supported: they cannot run in linear time, at character "
                                      "4."));
        QVERIFY(!view->hasSelection());
        QTest::mouseClick(child<QPushButton>("cmdCancel"), Qt::LeftButton);
    }

    // Find Next again with the same pattern and options goes on with the pattern compiled for
    // the first press; a changed option compiles it anew.
    void findNextCompilesThePatternOnce() {
        tree.write("once.txt", "foo1 foo2 foo3 FOO4\n");
        open(tree.at("once.txt"), 1);
        view->setCaret(0);
        const std::uint64_t before = lineseek::Pattern::compilations();
        findNext(QStringLiteral("foo\\d"), true, false, false, true);
        QCOMPARE(view->selectedText(), QStringLiteral("foo1"));
        for (const char* next : {"foo2", "foo3"}) {
            QTest::mouseClick(child<QPushButton>("cmdFindNext"), Qt::LeftButton);
            QCOMPARE(view->selectedText(), QString::fromLatin1(next));
        }
        QCOMPARE(lineseek::Pattern::compilations(), before + 1);
        child<QCheckBox>("chkMatchCase")->setChecked(false);
        QTest::mouseClick(child<QPushButton>("cmdFindNext"), Qt::LeftButton);
        QCOMPARE(view->selectedText(), QStringLiteral("FOO4"));
        QCOMPARE(lineseek::Pattern::compilations(), before + 2);
        QTest::mouseClick(child<QPushButton>("cmdCancel"), Qt::LeftButton);
    }

    // Shift+F3 finds backward, F3 forward, in the find box and in the viewer, neither wrapping.
    void findKeysWalkBothWays() {
        std::string text = numberedLines(200);
        for (const char* line : {"line 10\n", "line 50\n", "line 130\n", "line 150\n"}) {
            text.insert(text.find(line) + 5, "abc ");
        }
        tree.write("keys.txt", text);
        open(tree.at("keys.txt"), 120);
        QSignalSpy beeps(viewer, &TfrmVediTesto::beeped);
        const auto lineOfHit = [&] {
            return QString("Line %1").arg(view->lineOfOffset(view->selectionStart()) + 1);
        };
        const auto selected = [&] { return view->selectedText(); };

        activate(viewer);
        QTest::mouseClick(child<QToolButton>("cmdFind"), Qt::LeftButton);
        activate(findBox());
        // Nothing to find yet: the keys do nothing.
        press(Qt::Key_F3, Qt::ShiftModifier);
        press(Qt::Key_F3);
        QCOMPARE(beeps.count(), 0);
        QVERIFY(!view->hasSelection());

        QTest::keyClicks(QApplication::focusWidget(), "abc");
        press(Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(status(), QString("Line 50"));
        QCOMPARE(selected(), QString("abc"));
        press(Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(status(), QString("Line 10"));
        // No wrap-around backward either.
        press(Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(beeps.count(), 1);
        QCOMPARE(status(), QString("Line 10"));
        QCOMPARE(lineOfHit(), QString("Line 10"));
        QCOMPARE(selected(), QString("abc"));
        press(Qt::Key_F3);
        QCOMPARE(status(), QString("Line 50"));
        press(Qt::Key_Return);
        QCOMPARE(status(), QString("Line 130"));

        // The same keys in the viewer itself.
        activate(viewer);
        QTest::keyClick(view, Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(status(), QString("Line 50"));
        QTest::keyClick(view, Qt::Key_F3);
        QTest::keyClick(view, Qt::Key_F3);
        QCOMPARE(status(), QString("Line 150"));
        QCOMPARE(lineOfHit(), QString("Line 150"));
        QCOMPARE(beeps.count(), 1);
        QTest::keyClick(view, Qt::Key_F3);
        QCOMPARE(beeps.count(), 2);
        QCOMPARE(lineOfHit(), QString("Line 150"));
    }

    // Backward over megabytes: hits far apart, two of them across the megabyte marks counted
    // back from the end, are each found once, nearest first.
    void findBackwardOverMegabytes() {
        std::string text;
        while (text.size() < (std::size_t{3} << 20)) {
            text += std::string(99, 'x') + "\n";
        }
        const std::size_t mb = std::size_t{1} << 20;
        const std::vector<std::size_t> hits = {text.size() - 2 * mb - 1, text.size() - mb - 2, 7};
        for (const std::size_t at : hits) {
            text.replace(at, 3, "abc");
        }
        tree.write("megabytes.txt", text);
        open(tree.at("megabytes.txt"), 1);
        QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
        QSignalSpy beeps(viewer, &TfrmVediTesto::beeped);
        findNext("abc", false, false, true);
        for (const std::size_t at : {hits[1], hits[0], hits[2]}) {
            QCOMPARE(view->selectionStart(), static_cast<std::int64_t>(at));
            QCOMPARE(view->selectedText(), QString("abc"));
            press(Qt::Key_F3, Qt::ShiftModifier);
        }
        QCOMPARE(beeps.count(), 1);
        QCOMPARE(view->selectionStart(), static_cast<std::int64_t>(hits[2]));
    }

    // After a hit the find box stays above the viewer and keeps the keyboard, so the next press
    // finds the next one. Checked against the X server's own stacking order.
    void findBoxStaysAboveTheViewer() {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            QSKIP("the stacking order is read from the X server");
        }
        std::string text = numberedLines(100);
        text.insert(text.find("line 40\n") + 5, "abc ");
        text.insert(text.find("line 80\n") + 5, "abc ");
        tree.write("stack.txt", text);
        open(tree.at("stack.txt"), 1);
        activate(viewer);
        QTest::keyClick(view, Qt::Key_F, Qt::ControlModifier);
        QDialog* dialog = findBox();
        activate(dialog);
        QCOMPARE(dialog->windowHandle()->transientParent(), viewer->windowHandle());

        // The box over the middle of the viewer.
        dialog->move(viewer->geometry().center() - dialog->rect().center());
        const QPoint middle = dialog->geometry().center();
        QVERIFY(viewer->geometry().contains(middle));
        QTRY_COMPARE(QApplication::topLevelAt(middle), static_cast<QWidget*>(dialog));

        QTest::keyClicks(QApplication::focusWidget(), "abc");
        press(Qt::Key_Return);
        QCOMPARE(status(), QString("Line 40"));
        QCOMPARE(QApplication::topLevelAt(middle), static_cast<QWidget*>(dialog));
        QTest::qWait(100); // for any change of the active window to come back from the server
        QCOMPARE(QApplication::topLevelAt(middle), static_cast<QWidget*>(dialog));
        QCOMPARE(QApplication::activeWindow(), static_cast<QWidget*>(dialog));
        QCOMPARE(viewer->focusWidget(), view);

        press(Qt::Key_Return);
        QCOMPARE(status(), QString("Line 80"));
        QTest::qWait(100);
        QCOMPARE(QApplication::topLevelAt(middle), static_cast<QWidget*>(dialog));

        // A click in the text (away from the box) gives the viewer the keyboard; the box stays
        // above it, and F3 from the text finds on with the box in sight.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell(0, 1));
        QTest::qWait(100);
        QCOMPARE(QApplication::topLevelAt(middle), static_cast<QWidget*>(dialog));
        QCOMPARE(view->caret(), view->lineStart(view->topLine()) + 1);
        QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(status(), QString("Line 1"));
        QTest::keyClick(view, Qt::Key_F3);
        QCOMPARE(status(), QString("Line 40"));
        QTest::qWait(100);
        QCOMPARE(QApplication::topLevelAt(middle), static_cast<QWidget*>(dialog));
        QVERIFY(dialog->isVisible());
    }

    void findOptions_data() {
        QTest::addColumn<QString>("find");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<bool>("wholeWord");
        QTest::addColumn<int>("first"); // byte offset of the first hit, -1 for a beep
        QTest::addColumn<int>("last");  // and of the last, found backward from the end
        // Offsets:      0    5    10   15   20   25
        //               xx ABC abcd abc_ abc caf\xc3\xa9
        QTest::newRow("case off finds upper case") << "abc" << false << false << 3 << 17;
        QTest::newRow("case on skips upper case") << "abc" << true << false << 7 << 17;
        QTest::newRow("case on finds exact case") << "ABC" << true << false << 3 << 3;
        QTest::newRow("case off folds the find text") << "ABC" << false << false << 3 << 17;
        QTest::newRow("whole word") << "abc" << false << true << 3 << 17;
        QTest::newRow("whole word skips abcd, underscore separates")
            << "abc" << true << true << 12 << 17;
        QTest::newRow("part of a word only") << "bc" << false << true << -1 << -1;
        QTest::newRow("UTF-8 text") << QString::fromUtf8("caf\u00e9") << false << false << 21 << 21;
        QTest::newRow("accented letter is part of a word") << "caf" << false << true << -1 << -1;
        QTest::newRow("accented letters do not fold")
            << QString::fromUtf8("CAF\u00c9") << false << false << -1 << -1;
    }
    void findOptions() {
        QFETCH(QString, find);
        QFETCH(bool, matchCase);
        QFETCH(bool, wholeWord);
        QFETCH(int, first);
        QFETCH(int, last);
        const std::string text = "xx ABC abcd abc_ abc caf\xc3\xa9\n";
        tree.write("options.txt", text);
        for (const bool backward : {false, true}) {
            const int at = backward ? last : first;
            open(tree.at("options.txt"), 1);
            // Backward from the end of the text.
            const std::int64_t caret = backward ? static_cast<std::int64_t>(text.size() - 1) : 0;
            view->setCaret(caret);
            findNextExpecting(find, matchCase, wholeWord, backward, caret, at,
                              find.toUtf8().size());
        }
    }

    // What the viewer shows can be found: bytes that are not UTF-8 show as Latin-1, and the find
    // tries the text's Latin-1 bytes where they show so.
    void findsTheTextAsShown_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("find");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<bool>("wholeWord");
        QTest::addColumn<bool>("backward");
        QTest::addColumn<int>("at");     // byte offset of the hit, -1 for a beep
        QTest::addColumn<int>("length"); // its bytes
        const QString e = QString::fromUtf8("\u00e9");
        const QString cafe = "caf" + e;
        QTest::newRow("Latin-1 file, one letter")
            << QByteArray("caf\xe9 au lait\n") << e << false << false << false << 3 << 1;
        QTest::newRow("Latin-1 file, a word")
            << QByteArray("un caf\xe9\n") << cafe << false << false << false << 3 << 4;
        QTest::newRow("UTF-8 file, one letter")
            << QByteArray("caf\xc3\xa9\n") << e << false << false << false << 3 << 2;
        // The viewer shows these bytes as one letter, so its parts are not there to find.
        QTest::newRow("UTF-8 lead byte is not its Latin-1 letter")
            << QByteArray("caf\xc3\xa9\n") << QString::fromUtf8("\u00c3") << false << false << false
            << -1 << 0;
        QTest::newRow("UTF-8 continuation byte is not its Latin-1 letter")
            << QByteArray("caf\xc3\xa9\n") << QString::fromUtf8("\u00a9") << false << false << false
            << -1 << 0;
        QTest::newRow("C1 control byte shows as a replacement, not as itself")
            << QByteArray("a\x85z\n") << QString::fromUtf8("a\u0085z") << false << false << false
            << -1 << 0;
        QTest::newRow("both forms in one file, forward")
            << QByteArray("caf\xc3\xa9 caf\xe9\n") << cafe << false << false << false << 0 << 5;
        QTest::newRow("both forms in one file, backward")
            << QByteArray("caf\xc3\xa9 caf\xe9\n") << cafe << false << false << true << 6 << 4;
        QTest::newRow("Latin-1 letter in the middle of a word")
            << QByteArray("caf\xe9s caf\xe9\n") << cafe << false << true << false << 6 << 4;
        QTest::newRow("Latin-1 letter is part of a word")
            << QByteArray("caf\xe9\n") << "caf" << false << true << false << -1 << 0;
        QTest::newRow("ASCII folds beside a Latin-1 letter")
            << QByteArray("caf\xc9\n") << QString::fromUtf8("CAF\u00c9") << false << false << false
            << 0 << 4;
        QTest::newRow("Latin-1 letters do not fold")
            << QByteArray("caf\xe9\n") << QString::fromUtf8("caf\u00c9") << false << false << false
            << -1 << 0;
        QTest::newRow("match case with a Latin-1 letter")
            << QByteArray("CAF\xc9 caf\xc9\n") << QString::fromUtf8("caf\u00c9") << true << false
            << false << 5 << 4;
    }
    void findsTheTextAsShown() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, find);
        QFETCH(bool, matchCase);
        QFETCH(bool, wholeWord);
        QFETCH(bool, backward);
        QFETCH(int, at);
        QFETCH(int, length);
        tree.write("shown.txt", bytes.toStdString());
        open(tree.at("shown.txt"), 1);
        const std::int64_t caret = backward ? view->lineEnd(0) : 0;
        view->setCaret(caret);
        findNextExpecting(find, matchCase, wholeWord, backward, caret, at, length);
        if (at >= 0) {
            // What was found is what was looked for, as the viewer shows it.
            QCOMPARE(view->selectedText().compare(find, matchCase ? Qt::CaseSensitive
                                                                  : Qt::CaseInsensitive),
                     0);
        }
    }

    // Find opens the find box afresh; Ctrl+F opens it as it was left, its text selected: either
    // way ready for typing.
    void findBoxOpensReset_data() {
        QTest::addColumn<bool>("ctrlF");
        QTest::newRow("Find button") << false;
        QTest::newRow("Ctrl+F") << true;
    }
    void findBoxOpensReset() {
        QFETCH(bool, ctrlF);
        tree.write("reset.txt", "abc abc\n");
        open(tree.at("reset.txt"), 1);
        findNext("abc", true, true);
        QCOMPARE(view->selectionStart(), 0);
        auto* dialog = findBox();
        QTest::mouseClick(child<QPushButton>("cmdCancel"), Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
        viewer->FindEnd = 2;
        if (ctrlF) {
            activate(viewer);
            QTest::keyClick(view, Qt::Key_F, Qt::ControlModifier);
        } else {
            QTest::mouseClick(child<QToolButton>("cmdFind"), Qt::LeftButton);
        }
        QVERIFY(dialog->isVisible());
        auto* findWhat = child<QLineEdit>("txtFindWhat");
        QCOMPARE(findWhat->text(), ctrlF ? QString("abc") : QString());
        QCOMPARE(findWhat->selectedText(), findWhat->text());
        QCOMPARE(child<QCheckBox>("chkMatchCase")->isChecked(), ctrlF);
        QCOMPARE(child<QCheckBox>("chkWholeWord")->isChecked(), ctrlF);
        QVERIFY(!child<QCheckBox>("chkRegex")->isChecked());
        QCOMPARE(child<QPushButton>("cmdFindNext")->isEnabled(), ctrlF);
        QCOMPARE(viewer->FindEnd, -1);
        // The keyboard is in the box: typing and Enter find on from the selection.
        activate(dialog);
        QCOMPARE(QApplication::focusWidget(), child<QLineEdit>("txtFindWhat"));
        QTest::keyClicks(QApplication::focusWidget(), "abc");
        press(Qt::Key_Return);
        QCOMPARE(view->selectionStart(), 4);
        QCOMPARE(view->selectionEnd(), 7);

        // Closing the viewer takes its find box along.
        QTest::keyClick(view, Qt::Key_Escape);
        QVERIFY(!viewer->isVisible());
        QVERIFY(!dialog->isVisible());
    }

    // A path that cannot be read as a file: the message names it and says why, and the viewer
    // keeps its text and caption.
    void failedLoadKeepsTheViewer_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << "gone.txt"
                                 << "No such file or directory";
        QTest::newRow("folder") << "folder"
                                << "Is a directory";
        QTest::newRow("FIFO") << "fifo"
                              << "it is a FIFO (named pipe), not a regular file";
        QTest::newRow("under a file") << "kept.txt/x"
                                      << "Not a directory";
    }
    void failedLoadKeepsTheViewer() {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        tree.write("kept.txt", "kept\n");
        QString error;
        QVERIFY(viewer->LoadFile(lineseek::ui::FileToShow(tree.at("kept.txt")), &error));
        const std::string path = tree.at(name.toStdString());
        QVERIFY(!viewer->LoadFile(lineseek::ui::FileToShow(path), &error));
        QCOMPARE(error,
                 QString("Cannot open file %1: %2.").arg(QString::fromStdString(path), reason));
        QCOMPARE(viewer->windowTitle(), QString("kept.txt"));
        QCOMPARE(lineText(0), QString("kept"));
    }

    // The road from the results list: a search, an entry, View File or a double-click.
    void opensTheSelectedEntryFromTheMainWindow_data() {
        QTest::addColumn<bool>("doubleClick");
        QTest::newRow("View File") << false;
        QTest::newRow("double-click") << true;
    }
    void opensTheSelectedEntryFromTheMainWindow() {
        QFETCH(bool, doubleClick);
        TempTree files;
        std::string text = numberedLines(500);
        text.insert(text.find("line 120\n") + 8, " needle");
        files.write("log.txt", text);
        frmMain->show();
        search(files.path(), "needle");
        const QModelIndex entry = clickEntry("   120: ");
        QVERIFY(entry.isValid());
        auto* list = frmMain->findChild<QAbstractItemView*>("lbRighe");
        std::int64_t top = -1;
        std::int64_t anchor = -1;
        std::int64_t caret = -1;
        QString shownStatus;
        QString caption;
        const bool opened = whenModal(
            [&] {
                if (doubleClick) {
                    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {},
                                       list->visualRect(entry).center());
                } else {
                    QTest::mouseClick(frmMain->findChild<QPushButton*>("cmdVediFile"),
                                      Qt::LeftButton);
                }
            },
            [&](QWidget* modal) {
                QCOMPARE(modal, static_cast<QWidget*>(viewer));
                top = view->topLine();
                anchor = view->anchor();
                caret = view->caret();
                shownStatus = status();
                caption = viewer->windowTitle();
            });
        QVERIFY(opened);
        QCOMPARE(frmMain->LineToShow, 120);
        QCOMPARE(top, 119);
        // The hit the entry was found for is selected.
        QCOMPARE(anchor, static_cast<std::int64_t>(text.find("needle")));
        QCOMPARE(caret, anchor + 6);
        QCOMPARE(shownStatus, QString("Line 120"));
        QCOMPARE(caption, QString("log.txt"));
        QVERIFY(!viewer->isVisible());
    }

    // The viewer as the main window shows it, modal: its keys and its find box work there too.
    void findsInTheViewerOpenedFromTheList() {
        TempTree files;
        std::string text = numberedLines(200);
        text.insert(text.find("line 120\n") + 8, " needle");
        text.insert(text.find("line 150\n") + 8, " needle");
        files.write("log.txt", text);
        frmMain->show();
        search(files.path(), "needle");
        QVERIFY(clickEntry("   120: ").isValid());
        std::int64_t first = -1;
        std::int64_t second = -1;
        QWidget* onTop = nullptr;
        QVERIFY(whenModal(
            [&] {
                QTest::mouseClick(frmMain->findChild<QPushButton*>("cmdVediFile"), Qt::LeftButton);
            },
            [&](QWidget*) {
                activate(viewer);
                QTest::keyClick(view, Qt::Key_F, Qt::ControlModifier);
                activate(findBox());
                QTest::keyClicks(QApplication::focusWidget(), "needle");
                press(Qt::Key_Return);
                first = view->selectionStart();
                press(Qt::Key_F3, Qt::ShiftModifier);
                second = view->selectionStart();
                onTop = QApplication::topLevelAt(findBox()->geometry().center());
                findBox()->hide();
            }));
        // Opening selected the hit on line 120, so the find goes on to the next one, and
        // Shift+F3 comes back.
        QCOMPARE(first, static_cast<std::int64_t>(text.find("needle", text.find("line 150"))));
        QCOMPARE(second, static_cast<std::int64_t>(text.find("needle", text.find("line 120"))));
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            QCOMPARE(onTop, static_cast<QWidget*>(findBox()));
        }
    }

    // A path that is not UTF-8 and holds a control byte shows one way in "Search in:", in the
    // results list and in the viewer's caption.
    void onePathShowsTheSameEverywhere() {
        TempTree files;
        files.write("caf\xe9-\xff/x\x01.txt", "one\nthe needle\n");
        frmMain->show();
        frmMain->setSearchFolder(QByteArray::fromStdString(files.at("caf\xe9-\xff")));
        const QString folder = QString::fromStdString(files.path()) + QStringLiteral("/café-ÿ");
        QCOMPARE(frmMain->findChild<QLineEdit*>("txtDirectory")->text(), folder);

        frmMain->findChild<QLineEdit*>("txtTesto")->setText("needle");
        frmMain->findChild<QLineEdit*>("txtFiles")->setText("*");
        QSignalSpy finished(frmMain, &TfrmMain::searchFinished);
        QTest::mouseClick(frmMain->findChild<QPushButton*>("cmdCerca"), Qt::LeftButton);
        QVERIFY(finished.count() > 0 || finished.wait(20000));
        const QString file = folder + QStringLiteral("/x\u2401.txt");
        const QModelIndex entry = clickEntry(file);
        QVERIFY(entry.isValid());
        QCOMPARE(entry.data().toString(), file);

        QString caption;
        QVERIFY(whenModal(
            [&] {
                QTest::mouseClick(frmMain->findChild<QPushButton*>("cmdVediFile"), Qt::LeftButton);
            },
            [&](QWidget*) { caption = viewer->windowTitle(); }));
        QCOMPARE(caption, QStringLiteral("x\u2401.txt"));
    }

    void vanishedFileGivesTheErrorBoxAndNoViewer() {
        TempTree files;
        files.write("kept.txt", "needle\n");
        files.write("gone.txt", "x\nneedle\n");
        frmMain->show();
        search(files.path(), "needle");
        // Open one file first, so that the viewer has a caption to keep.
        clickEntry("     1: ");
        QVERIFY(whenModal(
            [&] {
                QTest::mouseClick(frmMain->findChild<QPushButton*>("cmdVediFile"), Qt::LeftButton);
            },
            [](QWidget*) {}));
        QCOMPARE(viewer->windowTitle(), QString("kept.txt"));

        std::remove(files.at("gone.txt").c_str());
        clickEntry("     2: ");
        QString title;
        QString message;
        bool viewerShown = false;
        QVERIFY(whenModal(
            [&] {
                QTest::mouseClick(frmMain->findChild<QPushButton*>("cmdVediFile"), Qt::LeftButton);
            },
            [&](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                QVERIFY(box);
                title = box->windowTitle();
                message = box->text();
                QCOMPARE(box->icon(), QMessageBox::Critical);
                viewerShown = viewer->isVisible();
            }));
        QCOMPARE(title, QString("Lineseek"));
        QCOMPARE(message, QString("Cannot open file %1: No such file or directory.")
                              .arg(QString::fromStdString(files.at("gone.txt"))));
        QVERIFY(!viewerShown);
        QVERIFY(!viewer->isVisible());
        QCOMPARE(viewer->windowTitle(), QString("kept.txt"));
        QCOMPARE(frmMain->LineToShow, 2);
    }

    void opensAFileWhoseNameIsNotUtf8FromTheList() {
        TempTree files;
        files.write("caf\xe9 -1.txt", "one\nneedle\n");
        frmMain->show();
        search(files.path(), "needle");
        clickEntry("     2: ");
        QString caption;
        QString line;
        QVERIFY(whenModal(
            [&] {
                QTest::mouseClick(frmMain->findChild<QPushButton*>("cmdVediFile"), Qt::LeftButton);
            },
            [&](QWidget*) {
                caption = viewer->windowTitle();
                line = lineText(view->caretLine());
            }));
        QCOMPARE(caption, QString::fromUtf8("caf\u00e9 -1.txt"));
        QCOMPARE(line, QString("needle"));
    }

    void fileNameThatIsNotUtf8() {
        const std::string name = "caf\xe9 -1.txt";
        tree.write(name, "latin\n");
        QString error;
        QVERIFY2(viewer->LoadFile(lineseek::ui::FileToShow(tree.at(name)), &error),
                 qPrintable(error));
        QCOMPARE(viewer->windowTitle(), QString::fromUtf8("caf\u00e9 -1.txt"));
        QCOMPARE(lineText(0), QString("latin"));
    }
};

QTEST_MAIN(TestViewer)
#include "tst_viewer.moc"
