// The main window's preview pane, driven as a user does: the "Preview" check box, the results
// list's keys and mouse, and files that change, vanish or cannot be read after the search.

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "support/TempTree.h"
#include "ui/results/HListBox.h"
#include "ui/viewer/PreviewPane.h"
#include "ui/viewer/TextView.h"
#include "ui/window/Forms.h"
#include "ui/window/Main.h"

using namespace lineseek::ui;

namespace {

// "line 1\n" ... "line N\n", with "needle" put on the given lines.
std::string numberedLines(int count, const std::vector<int>& needles) {
    std::string text;
    std::size_t next = 0;
    for (int i = 1; i <= count; ++i) {
        text += "line " + std::to_string(i);
        if (next < needles.size() && needles[next] == i) {
            text += " needle";
            ++next;
        }
        text += '\n';
    }
    return text;
}

} // namespace

class TestPreview : public QObject {
    Q_OBJECT

private:
    TempTree tree;
    THListBox* list = nullptr;
    QCheckBox* toggle = nullptr;
    PreviewPane* pane = nullptr;
    TextView* text = nullptr;

    void search(const std::string& folder) {
        frmMain->findChild<QLineEdit*>("txtDirectory")->setText(QString::fromStdString(folder));
        frmMain->findChild<QLineEdit*>("txtTesto")->setText("needle");
        frmMain->findChild<QLineEdit*>("txtFiles")->setText("*");
        QSignalSpy finished(frmMain, &TfrmMain::searchFinished);
        QTest::mouseClick(frmMain->findChild<QPushButton*>("cmdCerca"), Qt::LeftButton);
        QVERIFY2(finished.count() > 0 || finished.wait(60000), "the search did not end in 60 s");
    }
    // Clicks the row whose text starts with `prefix`.
    void clickEntry(const QString& prefix) {
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            const QModelIndex index = list->model()->index(row, 0);
            if (index.data().toString().startsWith(prefix)) {
                list->scrollTo(index);
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                  list->visualRect(index).center());
                return;
            }
        }
        QFAIL(qPrintable("no entry " + prefix));
    }
    // The file's number of the marked line, and that line's text.
    std::int64_t markedNumber() const {
        return text->buffer().firstLineNumber() + text->markedLine();
    }
    QString markedText() const {
        const std::int64_t line = text->markedLine();
        return QString::fromLatin1(text->data() + text->lineStart(line),
                                   text->lineEnd(line) - text->lineStart(line));
    }
    // The marked line shows with lines around it, and its hit is painted.
    void expectShown(std::int64_t number) {
        QCOMPARE(pane->message(), QString());
        QVERIFY(pane->isVisible());
        QVERIFY(text->isVisible());
        QCOMPARE(markedNumber(), number);
        QCOMPARE(markedText(), QString("line %1 needle").arg(number));
        const std::int64_t top = text->topLine();
        QVERIFY(text->markedLine() >= top && text->markedLine() < top + text->visibleLines());
        text->viewport()->repaint();
        bool hitPainted = false;
        for (const auto& [line, ranges] : text->paintedHits()) {
            hitPainted = hitPainted || (line == text->markedLine() && ranges.size() == 1);
        }
        QVERIFY(hitPainted);
    }

private slots:
    void initTestCase() {
        CreateForms(QByteArray());
        frmMain->resize(900, 700);
        frmMain->show();
        frmMain->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frmMain));
        list = frmMain->findChild<THListBox*>("lbRighe");
        toggle = frmMain->findChild<QCheckBox*>("chkPreview");
        pane = frmMain->findChild<PreviewPane*>("previewPane");
        QVERIFY(list && toggle && pane);
        text = pane->findChild<TextView*>("txtPreview");
        QVERIFY(text);
    }
    void cleanupTestCase() { DestroyForms(); }

    // Hidden at first; the check box (and its mnemonic) shows and hides it, below the list in
    // a splitter.
    void toggleShowsAndHidesThePane() {
        QVERIFY(!pane->isVisible());
        QVERIFY(!toggle->isChecked());
        QCOMPARE(toggle->text(), QString("&Preview"));
        QCOMPARE(pane->parentWidget(), frmMain->findChild<QSplitter*>("splitResults"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::AltModifier);
        QTRY_VERIFY(toggle->isChecked()); // a mnemonic clicks the box after a moment
        QVERIFY(pane->isVisible());
        QVERIFY(frmMain->previewShown());
        QVERIFY(pane->geometry().top() >= list->geometry().bottom());
        QTest::mouseClick(toggle, Qt::LeftButton, {}, QPoint(8, toggle->height() / 2));
        QVERIFY(!pane->isVisible());
        frmMain->setPreviewShown(true);
        QVERIFY(toggle->isChecked());
        QVERIFY(pane->isVisible());
    }

    // The start, the middle and the end of a file, by mouse and by keys: the pane follows at
    // once, the line marked with lines around it, numbers in the margin, the hit painted.
    void followsTheSelection() {
        frmMain->setPreviewShown(true);
        tree.write("a/lines.txt", numberedLines(1000, {1, 500, 1000}));
        search(tree.at("a"));
        clickEntry("     1: ");
        expectShown(1);
        QCOMPARE(text->buffer().firstLineNumber(), 1);
        clickEntry("   500: ");
        expectShown(500);
        QVERIFY(text->buffer().firstLineNumber() < 500 - text->visibleLines() / 2);
        QVERIFY(text->lineNumbersShown());
        QTest::keyClick(list, Qt::Key_Down);
        expectShown(1000);
        QCOMPARE(text->buffer().firstLineNumber() + text->lineCount() - 1, 1000);
        QTest::keyClick(list, Qt::Key_Up);
        QTest::keyClick(list, Qt::Key_Up);
        expectShown(1);
        // The file entry: the file's start, nothing marked.
        QTest::keyClick(list, Qt::Key_Up);
        QCOMPARE(pane->message(), QString());
        QCOMPARE(text->markedLine(), -1);
        QCOMPARE(text->buffer().firstLineNumber(), 1);
    }

    // A hit near the end of a file of 60 MB: only the part around it is read.
    void deepHitInABigFileReadsOnlyAround() {
        frmMain->setPreviewShown(true);
        const int lines = 5'000'000;
        tree.write("big/big.txt", numberedLines(lines, {lines - 10}));
        search(tree.at("big"));
        clickEntry(QString("%1: ").arg(lines - 10));
        expectShown(lines - 10);
        QVERIFY(text->size() <= 2 * PreviewPane::kBytesAround);
        QCOMPARE(text->buffer().firstLineNumber() + text->lineCount() - 1, lines);
    }

    // After the search the file changes, vanishes or turns into something else: the pane says
    // so with the reason, and the list goes on.
    void saysWhyAFileCannotBePreviewed_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        QTest::newRow("vanished") << "remove"
                                  << "Cannot open file %1: No such file or directory.";
        QTest::newRow("a FIFO in its place")
            << "fifo"
            << "Cannot open file %1: it is a FIFO (named pipe), not a regular file.";
        QTest::newRow("rewritten")
            << "rewrite"
            << "The file %1 changed since the search: line 3 is no longer the line that was "
               "found.";
        QTest::newRow("cut short")
            << "truncate"
            << "The file %1 changed since the search: it ends before line 3.";
    }
    void saysWhyAFileCannotBePreviewed() {
        QFETCH(QString, change);
        QFETCH(QString, message);
        frmMain->setPreviewShown(true);
        const std::string folder = "changes-" + change.toStdString();
        tree.write(folder + "/f.txt", numberedLines(5, {3}));
        search(tree.at(folder));
        const std::string path = tree.at(folder + "/f.txt");
        if (change == "remove" || change == "fifo") {
            std::remove(path.c_str());
            if (change == "fifo") {
                tree.mkfifo(folder + "/f.txt");
            }
        } else if (change == "rewrite") {
            tree.write(folder + "/f.txt", numberedLines(5, {}));
        } else {
            QVERIFY(::truncate(path.c_str(), 3) == 0);
        }
        clickEntry("     3: ");
        QCOMPARE(pane->message(), message.arg(QString::fromStdString(path)));
        QVERIFY(!text->isVisible());
        // The file entry of another file still shows.
        tree.write(folder + "/g.txt", numberedLines(3, {2}));
        search(tree.at(folder));
        clickEntry("     2: ");
        expectShown(2);
    }
};

QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
