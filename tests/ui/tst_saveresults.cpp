// Save results..., driven through the main window: the results list's menu and Ctrl+S open the
// file dialog, and the file holds every entry as text (what lineseek-cli prints), as CSV, or
// as JSON lines in the match messages of lineseek-cli's --json with the column; a file that
// cannot be written is told, and a save that cannot end leaves the file as it was.

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>

#include "support/BoxCatcher.h"
#include "support/MenuChooser.h"
#include "support/TempTree.h"
#include "ui/results/HListBox.h"
#include "ui/results/ResultActions.h"
#include "ui/results/ResultsSaver.h"
#include "ui/window/Forms.h"
#include "ui/window/Main.h"

using namespace lineseek::ui;

namespace {

QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// Fills the save dialog as a user does, once it shows: types `name` in its file name box and
// presses Enter.
class DialogFiller : public QObject {
public:
    explicit DialogFiller(QString name) : name_(std::move(name)) {
        connect(&timer_, &QTimer::timeout, this, [this] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || !dialog->isVisible() || filled) {
                return;
            }
            filled = true;
            seen = dialog->objectName();
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (edit == nullptr) {
                dialog->reject();
                return;
            }
            // Put in whole: typed, the box's completions would take the Enter.
            edit->setFocus();
            edit->setText(name_);
            QTest::keyClick(edit, Qt::Key_Return);
        });
        timer_.start(20);
    }
    bool filled = false;
    QString seen;

private:
    QString name_;
    QTimer timer_;
};

} // namespace

class tst_SaveResults : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void eachFormatHoldsEveryEntry_data();
    void eachFormatHoldsEveryEntry();
    void ctrlSSaves();
    void aFileThatCannotBeWrittenIsTold();
    void aClearedListLeavesTheFileAsItWas();

private:
    void searchFor(const QString& text);
    // Saves through the list's menu, the dialog given `name`; true when the save ended well.
    bool saveThroughMenu(const QString& name);

    BoxCatcher* boxes_ = nullptr;
    TempTree* tree_ = nullptr;
    ResultActions* actions_ = nullptr;
    THListBox* lbRighe = nullptr;
};

void tst_SaveResults::init() {
    boxes_ = new BoxCatcher;
    tree_ = new TempTree;
    CreateForms(QByteArray());
    frmMain->show();
    frmMain->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frmMain));
    lbRighe = frmMain->findChild<THListBox*>(QStringLiteral("lbRighe"));
    actions_ = frmMain->findChild<ResultActions*>(QStringLiteral("resultActions"));
    QVERIFY(lbRighe && actions_);
}

void tst_SaveResults::cleanup() {
    DestroyForms();
    delete tree_;
    tree_ = nullptr;
    delete boxes_;
    boxes_ = nullptr;
}

void tst_SaveResults::searchFor(const QString& text) {
    frmMain->setSearchFolder(QByteArray::fromStdString(tree_->path()));
    frmMain->txtTesto->setText(text);
    frmMain->txtFiles->setText(QStringLiteral("*"));
    frmMain->chkSubDirs->setChecked(true);
    QSignalSpy finished(frmMain, &TfrmMain::searchFinished);
    QTest::mouseClick(frmMain->cmdCerca, Qt::LeftButton);
    QVERIFY(finished.wait(30000));
}

bool tst_SaveResults::saveThroughMenu(const QString& name) {
    QSignalSpy done(actions_, &ResultActions::saveFinished);
    DialogFiller filler(name);
    const QRect rect = lbRighe->visualRect(lbRighe->model()->index(0, 0));
    const QPoint inWindow = lbRighe->viewport()->mapTo(frmMain, rect.center());
    testsupport::ChooseFromMenu(
        [&] { QTest::mouseClick(frmMain->windowHandle(), Qt::RightButton, {}, inWindow); },
        QStringLiteral("mnuRighe"), QStringLiteral("actSaveResults"));
    if (!filler.filled || filler.seen != QLatin1String("dlgSaveResults")) {
        return false;
    }
    if (done.isEmpty() && !done.wait(30000)) {
        return false;
    }
    return done.front().front().toBool();
}

void tst_SaveResults::eachFormatHoldsEveryEntry_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("text") << "results.txt";
    QTest::newRow("CSV") << "results.csv";
    QTest::newRow("JSON lines") << "results.jsonl";
}

void tst_SaveResults::eachFormatHoldsEveryEntry() {
    QFETCH(QString, name);
    // Quotes and commas for CSV, a tab and a control byte for JSON, a line and a name that
    // are not UTF-8, more entries than one slice writes.
    tree_->write("a.txt", "one \"needle\", two\n\tneedle\x01 needle\nnothing\n");
    tree_->write("b/caf\xe9.txt", "caf\xe9 needle\n");
    std::string many;
    for (int i = 0; i < 20000; ++i) {
        many += "needle " + std::to_string(i) + "\n";
    }
    tree_->write("many.txt", many);
    searchFor(QStringLiteral("needle"));
    // Saved outside the tree, which lineseek-cli searches again below.
    const TempTree elsewhere;
    const QString out = QString::fromStdString(elsewhere.at("out-")) + name;
    QVERIFY(saveThroughMenu(out));
    QVERIFY2(boxes_->seen.isEmpty(), qPrintable(boxes_->seen.value(0).text));
    const QByteArray saved = Contents(out);

    if (name.endsWith(QLatin1String(".txt"))) {
        // What Copy all results gives: the CLI's output, the name that is not UTF-8 quoted,
        // the line's byte as Latin-1.
        const ProcessResult cli = RunProcess({LINESEEK_CLI, "-s", tree_->path(), "needle"});
        QByteArray expected = QByteArray::fromStdString(cli.out);
        const QByteArray root = QByteArray::fromStdString(tree_->path());
        expected.replace(root + "/b/caf\xe9.txt", "'" + root + "/b/caf'$'\\351''.txt'");
        expected.replace("caf\xe9 needle", "caf\xc3\xa9 needle");
        QCOMPARE(saved, expected);
    } else if (name.endsWith(QLatin1String(".csv"))) {
        const QByteArray root = QByteArray::fromStdString(tree_->path());
        const QList<QByteArray> rows = saved.split('\n');
        QCOMPARE(rows.value(0), QByteArray("path,line,column,text\r"));
        QCOMPARE(rows.value(1), root + "/a.txt,1,6,\"one \"\"needle\"\", two\"\r");
        QCOMPARE(rows.value(2), root + "/a.txt,2,2,\tneedle\x01 needle\r");
        QCOMPARE(rows.value(3), root + "/many.txt,1,1,needle 0\r");
        // A folder's files come before its subfolders.
        QCOMPARE(rows.value(rows.size() - 2), root + "/b/caf\xe9.txt,1,6,caf\xe9 needle\r");
        QCOMPARE(rows.back(), QByteArray());
        QCOMPARE(rows.size(), 1 + 3 + 20000 + 1);
    } else {
        // The match messages of lineseek-cli's --json, each with its column.
        const ProcessResult cli =
            RunProcess({LINESEEK_CLI, "-s", "--json", tree_->path(), "needle"});
        QList<QJsonObject> expected;
        for (const QByteArray& line : QByteArray::fromStdString(cli.out).split('\n')) {
            const QJsonObject message = QJsonDocument::fromJson(line).object();
            if (message.value(QLatin1String("type")).toString() == QLatin1String("match")) {
                expected << message;
            }
        }
        QList<QJsonObject> got;
        for (const QByteArray& line : saved.split('\n')) {
            if (line.isEmpty()) {
                continue;
            }
            QJsonParseError error;
            QJsonObject message = QJsonDocument::fromJson(line, &error).object();
            QCOMPARE(error.error, QJsonParseError::NoError);
            QJsonObject data = message.value(QLatin1String("data")).toObject();
            const int column = data.value(QLatin1String("column")).toInt();
            const QJsonArray hits = data.value(QLatin1String("submatches")).toArray();
            QCOMPARE(column, hits.at(0).toObject().value(QLatin1String("start")).toInt() + 1);
            data.remove(QLatin1String("column"));
            message.insert(QLatin1String("data"), data);
            got << message;
        }
        QCOMPARE(got.size(), 20003);
        QCOMPARE(got, expected);
        // Bytes that are not UTF-8 come as base64, flagged by their key.
        const QJsonObject cafe = got.back().value(QLatin1String("data")).toObject();
        QCOMPARE(QByteArray::fromBase64(cafe.value(QLatin1String("lines"))
                                            .toObject()
                                            .value(QLatin1String("bytes"))
                                            .toString()
                                            .toLatin1()),
                 QByteArray("caf\xe9 needle"));
    }
}

void tst_SaveResults::ctrlSSaves() {
    tree_->write("a.txt", "needle\n");
    searchFor(QStringLiteral("needle"));
    const QString out = QString::fromStdString(tree_->at("by-key.csv"));
    QSignalSpy done(actions_, &ResultActions::saveFinished);
    DialogFiller filler(out);
    lbRighe->setFocus();
    QTest::keySequence(frmMain, QKeySequence::Save);
    QVERIFY(filler.filled);
    QCOMPARE(filler.seen, QStringLiteral("dlgSaveResults"));
    QVERIFY(done.count() == 1 || done.wait(30000));
    QCOMPARE(Contents(out), "path,line,column,text\r\n" +
                                QByteArray::fromStdString(tree_->at("a.txt")) + ",1,1,needle\r\n");
}

void tst_SaveResults::aFileThatCannotBeWrittenIsTold() {
    tree_->write("a.txt", "needle\n");
    searchFor(QStringLiteral("needle"));
    // A folder on the way that is a file.
    const QString out = QString::fromStdString(tree_->at("a.txt")) + QStringLiteral("/out.txt");
    QSignalSpy done(actions_, &ResultActions::saveFinished);
    actions_->saveResultsTo(out, SaveFormat::Text);
    QVERIFY(done.count() == 1 || done.wait(10000));
    QCOMPARE(done.front().front().toBool(), false);
    QTRY_COMPARE(boxes_->seen.size(), 1);
    QVERIFY2(boxes_->seen.front().text.startsWith(
                 QStringLiteral("The results could not be saved to \"%1\": ").arg(out)),
             qPrintable(boxes_->seen.front().text));
    QVERIFY(QApplication::overrideCursor() == nullptr);
}

void tst_SaveResults::aClearedListLeavesTheFileAsItWas() {
    std::string many;
    for (int i = 0; i < 300000; ++i) {
        many += "needle\n";
    }
    tree_->write("many.txt", many);
    tree_->write("kept.txt.out", "what was there\n");
    searchFor(QStringLiteral("needle"));
    const QString out = QString::fromStdString(tree_->at("kept.txt.out"));
    QSignalSpy done(actions_, &ResultActions::saveFinished);
    actions_->saveResultsTo(out, SaveFormat::Text);
    QVERIFY(actions_->isSaving());
    // The window is live meanwhile: a new search starts and clears the list.
    QTimer::singleShot(0, this, [&] { QTest::mouseClick(frmMain->cmdCerca, Qt::LeftButton); });
    QVERIFY(done.wait(30000));
    QCOMPARE(done.front().front().toBool(), false);
    QTRY_COMPARE(boxes_->seen.size(), 1);
    QVERIFY2(boxes_->seen.front().text.contains(QStringLiteral("a new search cleared the list")),
             qPrintable(boxes_->seen.front().text));
    QCOMPARE(Contents(out), QByteArray("what was there\n"));
    QTRY_VERIFY_WITH_TIMEOUT(!frmMain->isSearching(), 30000);
    // Nothing beside it either: no temporary file left behind.
    QCOMPARE(QDir(QString::fromStdString(tree_->path())).entryList(QDir::Files).size(), 2);
}

QTEST_MAIN(tst_SaveResults)
#include "tst_saveresults.moc"
