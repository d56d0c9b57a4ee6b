// The window over files of a FUSE file system that do not read like files on a disk: one that
// reads slowly and never ends (20 ms for each 100 bytes), where "Scanning file:" names the
// file being read while it is read (not the quick files read beside it) and Stop ends the run
// at once, with what was found kept;
// and files whose reads come short, fail part way or never end, read whole or told in the
// error box. And, while a slow search goes on, the entries already listed open in the viewer,
// and a file still being read shows each hit as it is found.
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <csignal>
#include <string>
#include <sys/mount.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "support/ShortReadMount.h"
#include "support/TempTree.h"
#include "ui/results/HListBox.h"
#include "ui/viewer/VediTesto.h"
#include "ui/window/Forms.h"
#include "ui/window/Main.h"
#include "ui/window/SearchSession.h"

using namespace lineseek::ui;

namespace {

using testsupport::ShortReadMount;

} // namespace

// The main window shown, and its controls found by name.
struct MainControls {
    SearchSession* session = nullptr;
    QLineEdit* txtDirectory = nullptr;
    QLineEdit* txtTesto = nullptr;
    QLineEdit* txtFiles = nullptr;
    QPushButton* cmdCerca = nullptr;
    QPushButton* cmdVediFile = nullptr;
    QLabel* lblCurFile = nullptr;
    THListBox* lbRighe = nullptr;
};

bool ShowMain(MainControls& w) {
    CreateForms(QByteArray());
    frmMain->show();
    frmMain->activateWindow();
    if (!QTest::qWaitForWindowActive(frmMain)) {
        return false;
    }
    w.session = frmMain->findChild<SearchSession*>(QStringLiteral("searchSession"));
    w.txtDirectory = frmMain->findChild<QLineEdit*>(QStringLiteral("txtDirectory"));
    w.txtTesto = frmMain->findChild<QLineEdit*>(QStringLiteral("txtTesto"));
    w.txtFiles = frmMain->findChild<QLineEdit*>(QStringLiteral("txtFiles"));
    w.cmdCerca = frmMain->findChild<QPushButton*>(QStringLiteral("cmdCerca"));
    w.cmdVediFile = frmMain->findChild<QPushButton*>(QStringLiteral("cmdVediFile"));
    w.lblCurFile = frmMain->findChild<QLabel*>(QStringLiteral("lblCurFile"));
    w.lbRighe = frmMain->findChild<THListBox*>(QStringLiteral("lbRighe"));
    return w.session && w.txtDirectory && w.txtTesto && w.txtFiles && w.cmdCerca && w.cmdVediFile &&
           w.lblCurFile && w.lbRighe;
}

class tst_SlowFiles : public QObject {
    Q_OBJECT

private slots:
    // A test that fails part way leaves no window, and no search running, behind it.
    void cleanup() { DestroyForms(); }
    void scanningNamesTheSlowFileAndStopEndsTheRun();
    void shortFailingAndEndlessReadsInTheListAndTheErrorBox();
    void viewWhileTheSearchRuns_data();
    void viewWhileTheSearchRuns();
    void hitsShowWhileTheirFileIsStillRead();
};

void tst_SlowFiles::scanningNamesTheSlowFileAndStopEndsTheRun() {
    ShortReadMount fs;
    if (!fs.mounted()) {
        QSKIP("no FUSE mount here (no /dev/fuse, libfuse3 or permission)");
    }
    // A quick file before the slow one, so that the slow one is not the first thing listed,
    // and quick files after it, which other threads read and finish while it is read.
    TempTree tree;
    tree.write("a", "needle\n");
    tree.symlink(fs.path() + "/slowdir/slow", "b");
    // Enough that the other threads are still at them when the slow one is started.
    for (int i = 0; i < 2000; ++i) {
        tree.write(NumberedName("c", 10000 + i), "hay\n");
    }

    MainControls w;
    QVERIFY(ShowMain(w));
    w.txtDirectory->setText(QString::fromStdString(tree.path()));
    w.txtTesto->setText(QStringLiteral("needle"));
    w.txtFiles->setText(QStringLiteral("*"));
    QVERIFY(w.cmdCerca->isEnabled());

    QSignalSpy finished(frmMain, &TfrmMain::searchFinished);
    QTest::mouseClick(w.cmdCerca, Qt::LeftButton);
    // The slow file is named while it is read, which it would be for hours, also once the
    // quick files after it are done.
    const QString slow = QStringLiteral("Scanning file: ") + QString::fromStdString(tree.at("b"));
    QTRY_COMPARE_WITH_TIMEOUT(w.lblCurFile->text(), slow, 20000);
    for (int i = 0; i < 10; ++i) {
        QTest::qWait(100);
        QCOMPARE(w.lblCurFile->text(), slow);
    }
    QVERIFY(finished.isEmpty());

    // Stop: the run ends while a read of the slow file is under way. The deadline is far
    // above what it takes and far below the time to fill one block of the slow file (2 min).
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(w.cmdCerca, Qt::LeftButton);
    QVERIFY(finished.wait(5000));
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(w.cmdCerca->text(), QStringLiteral("Searc&h"));
    QVERIFY(w.lbRighe->count() >= 2); // the quick file and its line at least
    DestroyForms();
}

void tst_SlowFiles::shortFailingAndEndlessReadsInTheListAndTheErrorBox() {
    ShortReadMount fs;
    if (!fs.mounted()) {
        QSKIP("no FUSE mount here (no /dev/fuse, libfuse3 or permission)");
    }
    MainControls w;
    QVERIFY(ShowMain(w));
    w.txtDirectory->setText(QString::fromStdString(fs.path()));
    w.txtTesto->setText(QStringLiteral("needle"));
    w.txtFiles->setText(QStringLiteral("*"));

    // The error box is modal: answer it, keeping what it said.
    QString text;
    QString details;
    QTimer catcher;
    connect(&catcher, &QTimer::timeout, this, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            text = box->text();
            details = box->detailedText();
            box->accept();
        }
    });
    catcher.start(10);
    QSignalSpy finished(frmMain, &TfrmMain::searchFinished);
    QTest::mouseClick(w.cmdCerca, Qt::LeftButton);
    QVERIFY(finished.wait(60000));

    const QString m = QString::fromStdString(fs.path());
    QCOMPARE(text, QStringLiteral("3 files could not be read."));
    QCOMPARE(details,
             m + QStringLiteral("/broken: Input/output error\n") + m +
                 QStringLiteral("/endless: read stopped after 64 MiB: the file did not end\n") + m +
                 QStringLiteral("/liar: read stopped after 64 MiB: the file did not end"));
    // broken: its 300 whole lines before the failure; nosize and short: all 600 lines.
    QCOMPARE(w.lbRighe->count(), std::size_t(1 + 300 + 1 + 600 + 1 + 600));
    DestroyForms();
}

void tst_SlowFiles::viewWhileTheSearchRuns_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("View File") << QStringLiteral("button");
    QTest::newRow("double-click") << QStringLiteral("double-click");
    QTest::newRow("context menu") << QStringLiteral("menu");
}

// While a search goes on, an entry already listed opens in the viewer at its line; the search
// goes on meanwhile and the list keeps growing.
void tst_SlowFiles::viewWhileTheSearchRuns() {
    QFETCH(QString, how);
    TempTree tree;
    std::string text;
    for (int i = 1; i <= 1000; ++i) {
        text += "line " + std::to_string(i) + " needle\n";
    }
    tree.write("a", text);
    const std::string path = tree.at("a");

    MainControls w;
    QVERIFY(ShowMain(w));
    // A slow source: the file's matching lines one every 10 ms, then nothing until Stop.
    w.session->setScan([path](lineseek::SearchState&, const lineseek::RunPlan&,
                              lineseek::SearchSink& sink, const lineseek::ScanOptions& options) {
        sink.fileReading(path);
        sink.fileScanning(path);
        sink.fileEntry(path);
        for (int i = 1; i <= 1000 && !options.stop->load(); ++i) {
            sink.matchEntry(i, "line " + std::to_string(i) + " needle", false);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        while (!options.stop->load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return lineseek::RunOutcome::Stopped;
    });
    w.txtDirectory->setText(QString::fromStdString(tree.path()));
    w.txtTesto->setText(QStringLiteral("needle"));
    w.txtFiles->setText(QStringLiteral("*"));
    QSignalSpy finished(frmMain, &TfrmMain::searchFinished);
    QTest::mouseClick(w.cmdCerca, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(w.lbRighe->count() > 5, 20000);
    QVERIFY(frmMain->isSearching());
    QVERIFY(w.cmdVediFile->isEnabled());

    // The viewer is modal: look at it while it is shown, then close it.
    QString status;
    bool searchingWhileViewed = false;
    std::size_t listedAtOpen = 0;
    std::size_t listedAtClose = 0;
    QTimer look;
    look.setInterval(10);
    connect(&look, &QTimer::timeout, this, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* action : menu->actions()) {
                if (action->objectName() == QLatin1String("actViewFile") && action->isEnabled()) {
                    // Once this look is over: the viewer it opens is looked at by the next.
                    const QPoint at = menu->actionGeometry(action).center();
                    QTimer::singleShot(
                        0, menu, [menu, at] { QTest::mouseClick(menu, Qt::LeftButton, {}, at); });
                    return;
                }
            }
            QTest::keyClick(menu, Qt::Key_Escape);
            return;
        }
        if (frmVediTesto == nullptr || !frmVediTesto->isVisible() || listedAtOpen != 0) {
            return;
        }
        status = frmVediTesto->StatusBar1->currentMessage();
        searchingWhileViewed = frmMain->isSearching();
        listedAtOpen = w.lbRighe->count();
        QTimer::singleShot(300, frmVediTesto, [&] {
            listedAtClose = w.lbRighe->count();
            frmVediTesto->reject();
        });
    });
    look.start();
    const QModelIndex row = w.lbRighe->model()->index(3, 0);
    w.lbRighe->setCurrentIndex(row);
    const QPoint at = w.lbRighe->visualRect(row).center();
    if (how == QLatin1String("button")) {
        QTest::mouseClick(w.cmdVediFile, Qt::LeftButton);
    } else if (how == QLatin1String("double-click")) {
        // As the system delivers it: a click, then the second press.
        QTest::mouseClick(w.lbRighe->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(w.lbRighe->viewport(), Qt::LeftButton, {}, at);
    } else {
        QTest::mouseClick(frmMain->windowHandle(), Qt::RightButton, {},
                          w.lbRighe->viewport()->mapTo(frmMain, at));
    }
    QTRY_VERIFY2_WITH_TIMEOUT(listedAtClose != 0, "the viewer did not open", 20000);
    QTRY_VERIFY(!frmVediTesto->isVisible());
    look.stop();

    QCOMPARE(status, QStringLiteral("Line 3"));
    QVERIFY(searchingWhileViewed);
    QVERIFY2(listedAtClose > listedAtOpen,
             qPrintable(QStringLiteral("%1 then %2").arg(listedAtOpen).arg(listedAtClose)));
    QVERIFY(frmMain->isSearching());
    QVERIFY(finished.isEmpty());
    QTest::mouseClick(w.cmdCerca, Qt::LeftButton);
    QVERIFY(finished.wait(5000));
    DestroyForms();
}

// A file still being read shows each hit as it is found: the first one, and one found after
// the list had taken every entry before it, while the reading goes on without more hits.
void tst_SlowFiles::hitsShowWhileTheirFileIsStillRead() {
    TempTree tree;
    tree.write("big", "x\n");
    const std::string path = tree.at("big");
    MainControls w;
    QVERIFY(ShowMain(w));
    // The file's reading goes on (until Stop) after each hit, until the test has seen it listed.
    std::atomic<int> seen{0};
    w.session->setScan([path, &seen](lineseek::SearchState&, const lineseek::RunPlan&,
                                     lineseek::SearchSink& sink,
                                     const lineseek::ScanOptions& options) {
        const auto readOnUntil = [&](int listed) {
            while (seen.load() < listed && !options.stop->load()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        };
        sink.fileReading(path);
        sink.fileScanning(path);
        sink.fileEntry(path);
        sink.matchEntryAt(10, 100, "first needle", false);
        readOnUntil(2);
        sink.matchEntryAt(5000, 90000, "second needle", false);
        readOnUntil(3);
        sink.fileReadEnded(path);
        sink.countersChanged(1, 1);
        return options.stop->load() ? lineseek::RunOutcome::Stopped
                                    : lineseek::RunOutcome::Completed;
    });
    w.txtDirectory->setText(QString::fromStdString(tree.path()));
    w.txtTesto->setText(QStringLiteral("needle"));
    w.txtFiles->setText(QStringLiteral("*"));
    QSignalSpy finished(frmMain, &TfrmMain::searchFinished);
    QTest::mouseClick(w.cmdCerca, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(w.lbRighe->count(), std::size_t(2), 10000);
    QVERIFY(frmMain->isSearching());
    QCOMPARE(w.lbRighe->entryText(1), QStringLiteral("    10: first needle"));
    seen.store(2);
    QTRY_COMPARE_WITH_TIMEOUT(w.lbRighe->count(), std::size_t(3), 10000);
    QVERIFY(frmMain->isSearching());
    QCOMPARE(w.lbRighe->entryText(2), QStringLiteral("  5000: second needle"));
    QCOMPARE(w.lbRighe->resolve(2)->offset, 90000);
    seen.store(3);
    QVERIFY(finished.wait(20000));
    QCOMPARE(w.lbRighe->count(), std::size_t(3));
}

QTEST_MAIN(tst_SlowFiles)
#include "tst_slowfiles.moc"
