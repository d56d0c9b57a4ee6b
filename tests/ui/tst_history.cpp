// What the window keeps between runs of the program, driven through its real widgets: the boxes'
// histories and the window's size survive a restart (the boxes still start empty), each history
// is capped, "Clear history" forgets them in memory and on disk, a damaged or unreadable file is
// survived and replaced, LINESEEK_NO_HISTORY=1 writes nothing, and Enter in a box's completions
// takes one and searches with one press.

#include <cstdlib>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCompleter>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

#include "support/MenuChooser.h"
#include "support/TempTree.h"
#include "ui/results/HListBox.h"
#include "ui/window/Forms.h"
#include "ui/window/Main.h"
#include "ui/window/Settings.h"

using namespace lineseek::ui;

namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// What `body` writes on standard error.
QString StandardErrorOf(const std::function<void()>& body) {
    std::fflush(stderr);
    char name[] = "/tmp/lineseek-stderr-XXXXXX";
    const int fd = ::mkstemp(name);
    const int saved = ::dup(2);
    ::dup2(fd, 2);
    body();
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    QFile file(QString::fromLocal8Bit(name));
    file.open(QIODevice::ReadOnly);
    const QString text = QString::fromLocal8Bit(file.readAll());
    ::close(fd);
    ::unlink(name);
    return text;
}

// The files under `folder`, relative to it.
QStringList FilesUnder(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        files << QDir(folder).relativeFilePath(it.next());
    }
    files.sort();
    return files;
}

} // namespace

class tst_History : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void historyAndSizeSurviveARestart();
    void previewAndItsSplitterSurviveARestart();
    void eachHistoryIsCapped();
    void clearHistoryForgetsMemoryAndDisk();
    void damagedFileIsSurvived_data();
    void damagedFileIsSurvived();
    void noHistoryWritesNothing();
    void enterInTheCompletionsSearches_data();
    void enterInTheCompletionsSearches();

private:
    // Makes the forms afresh, as a new run of the program does.
    void start();
    void search(const QString& folder, const QString& text, const QString& mask);
    QStringList offers(const char* box) const;
    QString configFile() const {
        return config_->path() + QStringLiteral("/lineseek/lineseek.conf");
    }

    std::unique_ptr<QTemporaryDir> config_;
    TempTree* tree_ = nullptr;
    QLineEdit* txtDirectory = nullptr;
    QLineEdit* txtTesto = nullptr;
    QLineEdit* txtFiles = nullptr;
    QPushButton* cmdCerca = nullptr;
};

void tst_History::init() {
    config_ = std::make_unique<QTemporaryDir>();
    QVERIFY(config_->isValid());
    qputenv("XDG_CONFIG_HOME", config_->path().toLocal8Bit());
    qunsetenv("LINESEEK_NO_HISTORY");
    tree_ = new TempTree;
    tree_->write("a.txt", "alpha alphabet beta\n");
}

void tst_History::cleanup() {
    DestroyForms();
    delete tree_;
    tree_ = nullptr;
    config_.reset();
}

void tst_History::start() {
    DestroyForms();
    CreateForms(QByteArray());
    frmMain->show();
    frmMain->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frmMain));
    txtDirectory = frmMain->findChild<QLineEdit*>(QStringLiteral("txtDirectory"));
    txtTesto = frmMain->findChild<QLineEdit*>(QStringLiteral("txtTesto"));
    txtFiles = frmMain->findChild<QLineEdit*>(QStringLiteral("txtFiles"));
    cmdCerca = frmMain->findChild<QPushButton*>(QStringLiteral("cmdCerca"));
    QVERIFY(txtDirectory && txtTesto && txtFiles && cmdCerca);
}

void tst_History::search(const QString& folder, const QString& text, const QString& mask) {
    txtDirectory->setText(folder);
    txtTesto->setText(text);
    txtFiles->setText(mask);
    QSignalSpy finished(frmMain, &TfrmMain::searchFinished);
    QTest::mouseClick(cmdCerca, Qt::LeftButton);
    QVERIFY(finished.wait(30000));
}

QStringList tst_History::offers(const char* box) const {
    auto* edit = frmMain->findChild<QLineEdit*>(QLatin1String(box));
    auto* model = qobject_cast<QStringListModel*>(edit->completer()->model());
    return model != nullptr ? model->stringList() : QStringList{QStringLiteral("none")};
}

void tst_History::historyAndSizeSurviveARestart() {
    start();
    const QString root = Q(tree_->path());
    auto* txtExclude = frmMain->findChild<QLineEdit*>(QStringLiteral("txtExclude"));
    QVERIFY(txtExclude != nullptr);
    search(root, QStringLiteral("alpha"), QStringLiteral("*"));
    txtExclude->setText(QStringLiteral("*.bak"));
    search(root, QStringLiteral("beta, \"quoted\" @at \\ caf\u00e9"), QStringLiteral("*.txt"));
    search(root, QStringLiteral("alpha"), QStringLiteral("*"));
    frmMain->resize(731, 577);
    QVERIFY(frmMain->close());

    start();
    // History offers; it does not fill in.
    QVERIFY(txtDirectory->text().isEmpty());
    QVERIFY(txtTesto->text().isEmpty());
    QVERIFY(txtFiles->text().isEmpty());
    for (auto* check : frmMain->findChildren<QCheckBox*>()) {
        QVERIFY2(!check->isChecked(), qPrintable(check->objectName()));
    }
    QCOMPARE(offers("txtTesto"),
             (QStringList{"alpha", QStringLiteral("beta, \"quoted\" @at \\ caf\u00e9")}));
    QCOMPARE(offers("txtFiles"), (QStringList{"*", "*.txt"}));
    QCOMPARE(offers("txtDirectory"), QStringList{root});
    QCOMPARE(offers("txtExclude"), QStringList{"*.bak"});
    QCOMPARE(frmMain->size(), QSize(731, 577));
    // One file, and nothing else written beside it.
    QCOMPARE(FilesUnder(config_->path()), QStringList{QStringLiteral("lineseek/lineseek.conf")});

    // Typing offers what was kept, as in the run that kept it.
    txtTesto->setFocus();
    QTest::keyClicks(txtTesto, QStringLiteral("AL"));
    QTRY_VERIFY(txtTesto->completer()->popup()->isVisible());
    QCOMPARE(txtTesto->completer()->completionModel()->rowCount(), 1);
}

void tst_History::previewAndItsSplitterSurviveARestart() {
    start();
    auto* chkPreview = frmMain->findChild<QCheckBox*>(QStringLiteral("chkPreview"));
    auto* splitter = frmMain->findChild<QSplitter*>(QStringLiteral("splitResults"));
    QVERIFY(chkPreview != nullptr && splitter != nullptr);
    QVERIFY(!chkPreview->isChecked());
    QTest::mouseClick(chkPreview, Qt::LeftButton);
    QVERIFY(chkPreview->isChecked());
    QTRY_COMPARE(splitter->sizes().size(), 2);
    const int total = splitter->sizes().at(0) + splitter->sizes().at(1);
    splitter->setSizes({70, total - 70});
    const int previewHeight = splitter->sizes().at(1);
    QVERIFY(frmMain->close());

    start();
    chkPreview = frmMain->findChild<QCheckBox*>(QStringLiteral("chkPreview"));
    splitter = frmMain->findChild<QSplitter*>(QStringLiteral("splitResults"));
    QVERIFY(chkPreview->isChecked());
    // The pane keeps its height; the list takes what the window gives.
    QTRY_VERIFY2(std::abs(splitter->sizes().at(1) - previewHeight) <= 8,
                 qPrintable(QString::number(splitter->sizes().at(1))));
    // Unticked, it stays so the next time.
    QTest::mouseClick(chkPreview, Qt::LeftButton);
    QVERIFY(frmMain->close());
    start();
    QVERIFY(!frmMain->findChild<QCheckBox*>(QStringLiteral("chkPreview"))->isChecked());
}

void tst_History::eachHistoryIsCapped() {
    start();
    const QString root = Q(tree_->path());
    const auto limit = static_cast<int>(lineseek::ui::Settings::kHistoryLimit);
    for (int i = 0; i < limit + 5; ++i) {
        search(root, QStringLiteral("text %1").arg(i), QStringLiteral("*"));
    }
    QStringList newest;
    for (int i = limit + 4; i >= 5; --i) {
        newest << QStringLiteral("text %1").arg(i);
    }
    QCOMPARE(offers("txtTesto"), newest);
    QVERIFY(frmMain->close());
    start();
    QCOMPARE(offers("txtTesto"), newest);
    QCOMPARE(offers("txtFiles"), QStringList{"*"});
}

void tst_History::clearHistoryForgetsMemoryAndDisk() {
    start();
    const QString root = Q(tree_->path());
    search(root, QStringLiteral("alpha"), QStringLiteral("*"));
    QVERIFY(!offers("txtTesto").isEmpty());

    // The box's context menu, opened by the right button as the system delivers it.
    const QPoint inWindow = txtFiles->mapTo(frmMain, txtFiles->rect().center());
    testsupport::ChooseFromMenu(
        [&] { QTest::mouseClick(frmMain->windowHandle(), Qt::RightButton, {}, inWindow); },
        QStringLiteral("mnuBox"), QStringLiteral("actClearHistory"));

    for (const char* box : {"txtDirectory", "txtTesto", "txtFiles", "txtExclude"}) {
        QVERIFY2(offers(box).isEmpty(), box);
    }
    QFile file(configFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray kept = file.readAll();
    QVERIFY2(!kept.contains("alpha") && !kept.contains(root.toUtf8()), kept.constData());
    QVERIFY(frmMain->close());
    start();
    for (const char* box : {"txtDirectory", "txtTesto", "txtFiles"}) {
        QVERIFY2(offers(box).isEmpty(), box);
    }
}

void tst_History::damagedFileIsSurvived_data() {
    QTest::addColumn<QByteArray>("content"); // "DIR": a folder where the file belongs
    QTest::addColumn<bool>("noted");
    QByteArray binary;
    for (int i = 0; i < 4096; ++i) {
        binary += static_cast<char>((i * 37) & 0xff);
    }
    QTest::newRow("binary junk") << binary << true;
    QTest::newRow("cut in a section name") << QByteArray("[history\ntxtTesto=x\n") << true;
    QTest::newRow("a folder in its place") << QByteArray("DIR") << true;
    // Well formed, but values of the wrong kind: those are left out.
    QTest::newRow("values of the wrong kind")
        << QByteArray("[history]\ntxtTesto=@Variant(\\0\\0\\0\\x7f\\xff\\xff)\n"
                      "txtFiles=@Rect(1 2 3 4)\n[window]\nsize=@ByteArray(xyz)\n")
        << false;
}

void tst_History::damagedFileIsSurvived() {
    QFETCH(QByteArray, content);
    QFETCH(bool, noted);
    QVERIFY(QDir().mkpath(config_->path() + QStringLiteral("/lineseek")));
    if (content == "DIR") {
        QVERIFY(QDir().mkpath(configFile()));
    } else {
        QFile file(configFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    const QString said = StandardErrorOf([&] { start(); });
    QVERIFY(frmMain != nullptr);
    for (const char* box : {"txtDirectory", "txtTesto", "txtFiles"}) {
        QVERIFY2(offers(box).isEmpty(), box);
    }
    QCOMPARE(said.contains(configFile()), noted);

    // The program goes on; the next search's history replaces the damaged file.
    search(Q(tree_->path()), QStringLiteral("alpha"), QStringLiteral("*"));
    QCOMPARE(offers("txtTesto"), QStringList{"alpha"});
    QVERIFY(frmMain->close());
    start();
    QCOMPARE(offers("txtTesto"), content == "DIR" ? QStringList{} : QStringList{"alpha"});
}

void tst_History::noHistoryWritesNothing() {
    qputenv("LINESEEK_NO_HISTORY", "1");
    start();
    search(Q(tree_->path()), QStringLiteral("alpha"), QStringLiteral("*"));
    // Kept in memory while the program runs.
    QCOMPARE(offers("txtTesto"), QStringList{"alpha"});
    frmMain->resize(700, 520);
    QVERIFY(frmMain->close());
    QCOMPARE(FilesUnder(config_->path()), QStringList{});
    start();
    QVERIFY(offers("txtTesto").isEmpty());
}

void tst_History::enterInTheCompletionsSearches_data() {
    QTest::addColumn<bool>("highlight");
    QTest::addColumn<QString>("searched");
    QTest::newRow("a completion highlighted") << true << QStringLiteral("alphabet");
    QTest::newRow("none highlighted: the text typed") << false << QStringLiteral("AL");
}

void tst_History::enterInTheCompletionsSearches() {
    QFETCH(bool, highlight);
    QFETCH(QString, searched);
    start();
    const QString root = Q(tree_->path());
    search(root, QStringLiteral("alpha"), QStringLiteral("*"));
    search(root, QStringLiteral("alphabet"), QStringLiteral("*"));
    auto* lbRighe = frmMain->findChild<THListBox*>(QStringLiteral("lbRighe"));
    lbRighe->Clear();

    txtTesto->clear();
    txtTesto->setFocus();
    QTest::keyClicks(txtTesto, QStringLiteral("AL"));
    QAbstractItemView* popup = txtTesto->completer()->popup();
    QTRY_VERIFY(popup->isVisible());
    if (highlight) {
        QTest::keyClick(popup, Qt::Key_Down);
    }
    QSignalSpy finished(frmMain, &TfrmMain::searchFinished);
    QTest::keyClick(popup, Qt::Key_Return);
    QCOMPARE(txtTesto->text(), searched);
    QVERIFY(!popup->isVisible());
    // One press: the search ran with the text taken.
    QVERIFY(finished.count() == 1 || finished.wait(30000));
    QCOMPARE(offers("txtTesto").front(), searched);
    QCOMPARE(lbRighe->count(), std::size_t(2));
}

QTEST_MAIN(tst_History)
#include "tst_history.moc"
