// The window over files of a FUSE file system that do not read like files on a disk: one that
// reads slowly and never ends (20 ms for each 100 bytes), where "Scanning file:" names the
// file being read while it is read and Stop ends the run at once, with what was found kept;
// and files whose reads come short, fail part way or never end, read whole or told in the
// error box.
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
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

namespace {

using testsupport::ShortReadMount;

} // namespace

class tst_SlowFiles : public QObject {
    Q_OBJECT

private slots:
    void scanningNamesTheSlowFileAndStopEndsTheRun();
    void shortFailingAndEndlessReadsInTheListAndTheErrorBox();
};

void tst_SlowFiles::scanningNamesTheSlowFileAndStopEndsTheRun() {
    ShortReadMount fs;
    if (!fs.mounted()) {
        QSKIP("no FUSE mount here (no /dev/fuse, libfuse3 or permission)");
    }
    // A quick file before the slow one, so that the slow one is not the first thing listed.
    TempTree tree;
    tree.write("a", "needle\n");
    tree.symlink(fs.path() + "/slowdir/slow", "b");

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
    // The slow file is named while it is read, which it would be for hours.
    const QString slow = QStringLiteral("Scanning file: ") + QString::fromStdString(tree.at("b"));
    QTRY_COMPARE_WITH_TIMEOUT(lblCurFile->text(), slow, 20000);
    QTest::qWait(300);
    QCOMPARE(lblCurFile->text(), slow);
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

QTEST_MAIN(tst_SlowFiles)
#include "tst_slowfiles.moc"
