// The window over files of a FUSE file system that do not read like files on a disk: one that
// reads slowly and never ends (20 ms for each 100 bytes), where "Scanning file:" names the
// file being read while it is read (not the quick files read beside it) and Stop ends the run
// at once, with what was found kept;
// and files whose reads come short, fail part way or never end, read whole or told in the
// error box. And, while a slow search goes on, the entries already listed open in the viewer.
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
#include "ui/Forms.h"
#include "ui/HListBox.h"
#include "ui/Main.h"
#include "ui/SearchSession.h"
#include "ui/VediTesto.h"

using namespace lineseek::ui;

namespace {

using testsupport::ShortReadMount;

} // namespace

class tst_SlowFiles : public QObject {
    Q_OBJECT

private slots:
    // A test that fails part way leaves no window, and no search running, behind it.
    void cleanup() { DestroyForms(); }
    void scanningNamesTheSlowFileAndStopEndsTheRun();
    void shortFailingAndEndlessReadsInTheListAndTheErrorBox();
    void viewWhileTheSearchRuns_data();
    void viewWhileTheSearchRuns();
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

    CreateForms(QByteArray());
    frmMain->show();
    frmMain->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frmMain));
    auto* txtDirectory = frmMain->findChild<QLineEdit*>(QStringLiteral("txtDirectory"));
    auto* txtTesto = frmMain->findChild<QLineEdit*>(QStringLiteral("txtTesto"));
    auto* cmdCerca = frmMain->findChild<QPushButton*>(QStringLiteral("cmdCerca"));
    auto* lblCurFile = frmMain->findChild<QLabel*>(QStringLiteral("lblCurFile"));
    auto* lbRighe = frmMain->findChild<THListBox*>(QStringLiteral("lbRighe"));
    auto* txtFiles = frmMain->findChild<QLineEdit*>(QStringLiteral("txtFiles"));
    QVERIFY(txtDirectory && txtTesto && txtFiles && cmdCerca && lblCurFile && lbRighe);
    txtDirectory->setText(QString::fromStdString(tree.path()));
    txtTesto->setText(QStringLiteral("needle"));
    txtFiles->setText(QStringLiteral("*"));
    QVERIFY(cmdCerca->isEnabled());

    QSignalSpy finished(frmMain, &TfrmMain::searchFinished);
    QTest::mouseClick(cmdCerca, Qt::LeftButton);
    // The slow file is named while it is read, which it would be for hours, also once the
    // quick files after it are done.
    const QString slow = QStringLiteral("Scanning file: ") + QString::fromStdString(tree.at("b"));
    QTRY_COMPARE_WITH_TIMEOUT(lblCurFile->text(), slow, 20000);
    for (int i = 0; i < 10; ++i) {
        QTest::qWait(100);
        QCOMPARE(lblCurFile->text(), slow);
    }
    QVERIFY(finished.isEmpty());

    // Stop: the run ends while a read of the slow file is under way. The deadline is far
    // above what it takes and far below the time to fill one block of the slow file (2 min).
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(cmdCerca, Qt::LeftButton);
    QVERIFY(finished.wait(5000));
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(cmdCerca->text(), QStringLiteral("Search"));
    QVERIFY(lbRighe->count() >= 2); // the quick file and its line at least
    DestroyForms();
}

void tst_SlowFiles::shortFailingAndEndlessReadsInTheListAndTheErrorBox() {
    ShortReadMount fs;
    if (!fs.mounted()) {
        QSKIP("no FUSE mount here (no /dev/fuse, libfuse3 or permission)");
    }
    CreateForms(QByteArray());
    frmMain->show();
    frmMain->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frmMain));
    auto* txtDirectory = frmMain->findChild<QLineEdit*>(QStringLiteral("txtDirectory"));
    auto* txtTesto = frmMain->findChild<QLineEdit*>(QStringLiteral("txtTesto"));
    auto* txtFiles = frmMain->findChild<QLineEdit*>(QStringLiteral("txtFiles"));
    auto* cmdCerca = frmMain->findChild<QPushButton*>(QStringLiteral("cmdCerca"));
    auto* lbRighe = frmMain->findChild<THListBox*>(QStringLiteral("lbRighe"));
    QVERIFY(txtDirectory && txtTesto && txtFiles && cmdCerca && lbRighe);
    txtDirectory->setText(QString::fromStdString(fs.path()));
    txtTesto->setText(QStringLiteral("needle"));
    txtFiles->setText(QStringLiteral("*"));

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
    QTest::mouseClick(cmdCerca, Qt::LeftButton);
    QVERIFY(finished.wait(60000));

    const QString m = QString::fromStdString(fs.path());
    QCOMPARE(text, QStringLiteral("3 files could not be read."));
    QCOMPARE(details,
             m + QStringLiteral("/broken: Input/output error\n") + m +
                 QStringLiteral("/endless: read stopped after 64 MiB: the file did not end\n") + m +
                 QStringLiteral("/liar: read stopped after 64 MiB: the file did not end"));
    // broken: its 300 whole lines before the failure; nosize and short: all 600 lines.
    QCOMPARE(lbRighe->count(), std::size_t(1 + 300 + 1 + 600 + 1 + 600));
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

    CreateForms(QByteArray());
    frmMain->show();
    frmMain->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frmMain));
    auto* session =
        frmMain->findChild<lineseek::ui::SearchSession*>(QStringLiteral("searchSession"));
    auto* txtDirectory = frmMain->findChild<QLineEdit*>(QStringLiteral("txtDirectory"));
    auto* txtTesto = frmMain->findChild<QLineEdit*>(QStringLiteral("txtTesto"));
    auto* txtFiles = frmMain->findChild<QLineEdit*>(QStringLiteral("txtFiles"));
    auto* cmdCerca = frmMain->findChild<QPushButton*>(QStringLiteral("cmdCerca"));
    auto* cmdVediFile = frmMain->findChild<QPushButton*>(QStringLiteral("cmdVediFile"));
    auto* lbRighe = frmMain->findChild<THListBox*>(QStringLiteral("lbRighe"));
    QVERIFY(session && txtDirectory && txtTesto && txtFiles && cmdCerca && cmdVediFile && lbRighe);
    // A slow source: the file's matching lines one every 10 ms, then nothing until Stop.
    session->setScan([path](lineseek::SearchState&, const std::string&, lineseek::SearchSink& sink,
                            const lineseek::ScanOptions& options) {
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
    txtDirectory->setText(QString::fromStdString(tree.path()));
    txtTesto->setText(QStringLiteral("needle"));
    txtFiles->setText(QStringLiteral("*"));
    QSignalSpy finished(frmMain, &TfrmMain::searchFinished);
    QTest::mouseClick(cmdCerca, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(lbRighe->count() > 5, 20000);
    QVERIFY(frmMain->isSearching());
    QVERIFY(cmdVediFile->isEnabled());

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
        listedAtOpen = lbRighe->count();
        QTimer::singleShot(300, frmVediTesto, [&] {
            listedAtClose = lbRighe->count();
            frmVediTesto->reject();
        });
    });
    look.start();
    const QModelIndex row = lbRighe->model()->index(3, 0);
    lbRighe->setCurrentIndex(row);
    const QPoint at = lbRighe->visualRect(row).center();
    if (how == QLatin1String("button")) {
        QTest::mouseClick(cmdVediFile, Qt::LeftButton);
    } else if (how == QLatin1String("double-click")) {
        // As the system delivers it: a click, then the second press.
        QTest::mouseClick(lbRighe->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(lbRighe->viewport(), Qt::LeftButton, {}, at);
    } else {
        QTest::mouseClick(frmMain->windowHandle(), Qt::RightButton, {},
                          lbRighe->viewport()->mapTo(frmMain, at));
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
    QTest::mouseClick(cmdCerca, Qt::LeftButton);
    QVERIFY(finished.wait(5000));
    DestroyForms();
}

QTEST_MAIN(tst_SlowFiles)
#include "tst_slowfiles.moc"
