// What the window keeps between runs of the program, driven through its real widgets: the boxes'
// histories and the window's size survive a restart (the boxes still start empty), each history
// is capped, "Clear history" forgets its box's in memory and on disk, what did not run is
// not kept, the window's kept place stays within the screen, the completions are as wide as
// their texts, a damaged or unreadable file is
// survived and replaced, LINESEEK_NO_HISTORY=1 writes nothing, Enter in a box's completions
// takes one and searches with one press, a full disk leaves the file whole and is said, two
// windows keep both their histories, a search writes the file once and drops what the program
// does not know, and the file's earlier keys are moved to those of today.

#include <cstdlib>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCompleter>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QSplitter>
#include <QStatusBar>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <string>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "support/BoxCatcher.h"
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

// How many times a new file was put in place under a name in a folder (renamed there, as a whole
// file is replaced, or linked there when there was none), counted from when the object is made.
class FilesPutInPlace {
public:
    explicit FilesPutInPlace(const QString& folder)
        : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        ::inotify_add_watch(fd_, folder.toLocal8Bit().constData(), IN_MOVED_TO | IN_CREATE);
    }
    ~FilesPutInPlace() { ::close(fd_); }
    FilesPutInPlace(const FilesPutInPlace&) = delete;
    FilesPutInPlace& operator=(const FilesPutInPlace&) = delete;

    int as(const QString& name) {
        alignas(inotify_event) char buffer[4096];
        for (ssize_t got; (got = ::read(fd_, buffer, sizeof buffer)) > 0;) {
            for (char* at = buffer; at < buffer + got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (event->len > 0) {
                    names_ << QString::fromLocal8Bit(event->name);
                }
                at += sizeof(inotify_event) + event->len;
            }
        }
        return static_cast<int>(names_.count(name));
    }

private:
    int fd_;
    QStringList names_;
};

// A 64 KB tmpfs mounted on a folder for as long as the object lives.
class SmallDisk {
public:
    explicit SmallDisk(const QString& folder) : folder_(folder) {
        if (::mount("tmpfs", folder.toLocal8Bit().constData(), "tmpfs", 0, "size=64k") == 0) {
            mounted_ = true;
        } else {
            why_ = QString::fromLocal8Bit(std::strerror(errno));
        }
    }
    ~SmallDisk() {
        if (mounted_) {
            ::umount2(folder_.toLocal8Bit().constData(), MNT_DETACH);
        }
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    const QString& why() const { return why_; }
    qint64 freeBytes() const {
        struct statvfs st {};
        ::statvfs(folder_.toLocal8Bit().constData(), &st);
        return static_cast<qint64>(st.f_bavail) * static_cast<qint64>(st.f_frsize);
    }
    // Fills the disk up to `bytes` free (a multiple of its pages) with one file; true when it
    // then has exactly that much free.
    bool leave(qint64 bytes) {
        QFile filler(folder_ + QStringLiteral("/filler"));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Append)) {
            return false;
        }
        filler.write(QByteArray(freeBytes() - bytes, 'f'));
        filler.close();
        return freeBytes() == bytes;
    }
    void emptyFiller() { QFile::remove(folder_ + QStringLiteral("/filler")); }

private:
    QString folder_;
    bool mounted_ = false;
    QString why_;
};

// The history under `key` in the file's JSON, newest first.
QStringList KeptHistory(const QByteArray& json, const char* key) {
    QStringList texts;
    const QJsonObject history =
        QJsonDocument::fromJson(json).object().value(QLatin1String("history")).toObject();
    for (const QJsonValue& text : history.value(QLatin1String(key)).toArray()) {
        texts << text.toString();
    }
    return texts;
}

QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// Writes the file in its earlier form, as the earlier program's QSettings wrote it.
void WriteEarlierFile(const QString& path, const std::function<void(QSettings&)>& fill) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSettings file(path, QSettings::IniFormat);
    fill(file);
    file.sync();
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
    void clearHistoryForgetsThatBoxOnly();
    void onlyWhatRanIsKept();
    void windowPlaceIsKeptWithinTheScreen_data();
    void windowPlaceIsKeptWithinTheScreen();
    void completionsAreAsWideAsTheirLongestText();
    void damagedFileIsSurvived_data();
    void damagedFileIsSurvived();
    void noHistoryWritesNothing();
    void enterInTheCompletionsSearches_data();
    void enterInTheCompletionsSearches();
    void aFullDiskLeavesTheFileWhole_data();
    void aFullDiskLeavesTheFileWhole();
    void twoWindowsKeepBothHistories();
    void aSearchWritesOnceAndDropsUnknownKeys_data();
    void aSearchWritesOnceAndDropsUnknownKeys();
    void earlierKeysAreMoved();

private:
    // Makes the forms afresh, as a new run of the program does.
    void start();
    void search(const QString& folder, const QString& text, const QString& mask);
    QStringList offers(const char* box) const;
    QString configFile() const {
        return config_->path() + QStringLiteral("/lineseek/lineseek.conf");
    }
    // What the window keeps: its Settings, with every change written.
    Settings* written() const {
        frmMain->settings()->flush();
        return frmMain->settings();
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

void tst_History::clearHistoryForgetsThatBoxOnly() {
    start();
    const QString root = Q(tree_->path());
    search(root, QStringLiteral("alpha"), QStringLiteral("*.txt"));
    QVERIFY(!offers("txtTesto").isEmpty());

    // The box's context menu, opened by the right button as the system delivers it.
    const QPoint inWindow = txtFiles->mapTo(frmMain, txtFiles->rect().center());
    testsupport::ChooseFromMenu(
        [&] { QTest::mouseClick(frmMain->windowHandle(), Qt::RightButton, {}, inWindow); },
        QStringLiteral("mnuBox"), QStringLiteral("actClearHistory"));

    QVERIFY(offers("txtFiles").isEmpty());
    QCOMPARE(offers("txtTesto"), QStringList{"alpha"});
    QCOMPARE(offers("txtDirectory"), QStringList{root});
    written();
    const QByteArray kept = Contents(configFile());
    QVERIFY2(!kept.contains("*.txt"), kept.constData());
    QCOMPARE(KeptHistory(kept, "text"), QStringList{"alpha"});
    QVERIFY(frmMain->close());
    start();
    QVERIFY(offers("txtFiles").isEmpty());
    QCOMPARE(offers("txtTesto"), QStringList{"alpha"});
}

// A pattern that cannot be run, or a folder that is not one, ran nothing: neither is offered
// again. What ran is.
void tst_History::onlyWhatRanIsKept() {
    start();
    BoxCatcher boxes;
    const QString root = Q(tree_->path());
    auto* chkRegex = frmMain->findChild<QCheckBox*>(QStringLiteral("chkRegex"));
    QTest::mouseClick(chkRegex, Qt::LeftButton);
    txtDirectory->setText(root);
    txtTesto->setText(QStringLiteral("alpha("));
    txtFiles->setText(QStringLiteral("*.bad"));
    QTest::mouseClick(cmdCerca, Qt::LeftButton);
    QTRY_COMPARE(boxes.seen.size(), 1);
    QVERIFY2(boxes.seen.front().text.startsWith(QStringLiteral("Bad regular expression")),
             qPrintable(boxes.seen.front().text));
    QTRY_VERIFY(!frmMain->isSearching());
    txtDirectory->setText(root + QStringLiteral("/missing"));
    txtTesto->setText(QStringLiteral("alpha"));
    QTest::mouseClick(cmdCerca, Qt::LeftButton);
    QTRY_COMPARE(boxes.seen.size(), 2);
    QVERIFY(offers("txtTesto").isEmpty());
    QVERIFY(offers("txtFiles").isEmpty());
    QVERIFY(offers("txtDirectory").isEmpty());

    search(root, QStringLiteral("alpha|beta"), QStringLiteral("*.txt"));
    QCOMPARE(offers("txtTesto"), QStringList{"alpha|beta"});
    QCOMPARE(offers("txtFiles"), QStringList{"*.txt"});
    QCOMPARE(offers("txtDirectory"), QStringList{root});
    QCOMPARE(boxes.seen.size(), 2);
}

void tst_History::windowPlaceIsKeptWithinTheScreen_data() {
    QTest::addColumn<QJsonObject>("window"); // as the file holds it
    QTest::addColumn<bool>("asKept");        // restored as it is
    QTest::newRow("on the screen")
        << QJsonObject{{"size", QJsonArray{700, 500}}, {"position", QJsonArray{40, 30}}} << true;
    QTest::newRow("larger than the screen")
        << QJsonObject{{"size", QJsonArray{5000, 4000}}} << false;
    QTest::newRow("absurd") << QJsonObject{{"size", QJsonArray{99999, 99999}}} << false;
    QTest::newRow("off the screen")
        << QJsonObject{{"size", QJsonArray{700, 500}}, {"position", QJsonArray{-3000, 20000}}}
        << false;
    QTest::newRow("absurd place") << QJsonObject{{"size", QJsonArray{700, 500}},
                                                 {"position", QJsonArray{1e12, -1e12}}}
                                  << false;
}

// A kept size or place the screen cannot hold (another screen's, or a damaged file's) is
// brought within the screen; one no screen has is not taken.
void tst_History::windowPlaceIsKeptWithinTheScreen() {
    QFETCH(QJsonObject, window);
    QFETCH(bool, asKept);
    QVERIFY(QDir().mkpath(config_->path() + QStringLiteral("/lineseek")));
    QFile file(configFile());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(QJsonObject{{"window", window}}).toJson());
    file.close();
    start();
    const QRect room = frmMain->screen()->availableGeometry();
    const QRect shown = frmMain->frameGeometry();
    QVERIFY2(room.contains(shown.topLeft()) && frmMain->width() <= room.width() &&
                 frmMain->height() <= room.height(),
             qPrintable(QStringLiteral("%1,%2 %3x%4 in %5x%6")
                            .arg(shown.x())
                            .arg(shown.y())
                            .arg(frmMain->width())
                            .arg(frmMain->height())
                            .arg(room.width())
                            .arg(room.height())));
    const QJsonArray size = window.value(QLatin1String("size")).toArray();
    if (asKept) {
        QCOMPARE(frmMain->size(), QSize(size.at(0).toInt(), size.at(1).toInt()));
        QCOMPARE(frmMain->pos(), QPoint(40, 30));
    } else if (size.at(0).toInt() > 32767) {
        // Not taken: the window's own size.
        QCOMPARE(frmMain->size(), QSize(612, 640));
    }
    // Moved and closed, the place is kept for the next start.
    frmMain->resize(600, 400);
    frmMain->move(room.topLeft() + QPoint(10, 20));
    QTRY_COMPARE(frmMain->pos(), room.topLeft() + QPoint(10, 20));
    QVERIFY(frmMain->close());
    start();
    QCOMPARE(frmMain->pos(), room.topLeft() + QPoint(10, 20));
}

void tst_History::completionsAreAsWideAsTheirLongestText() {
    start();
    const QString root = Q(tree_->path());
    const QString deep = root + QStringLiteral("/") + QString(120, QLatin1Char('d'));
    QVERIFY(QDir().mkpath(deep));
    search(deep, QStringLiteral("alpha"), QStringLiteral("*"));
    search(root, QStringLiteral("alpha"), QStringLiteral("*"));
    txtDirectory->clear();
    txtDirectory->setFocus();
    QTest::keyClicks(txtDirectory, root.left(2));
    QAbstractItemView* popup = txtDirectory->completer()->popup();
    QTRY_VERIFY(popup->isVisible());
    const int needed = popup->fontMetrics().horizontalAdvance(deep);
    const QRect room = popup->screen()->availableGeometry();
    QVERIFY2(popup->width() >= std::min(needed, room.width() - 40),
             qPrintable(QStringLiteral("%1 wide, the text %2").arg(popup->width()).arg(needed)));
    QVERIFY(popup->width() >= txtDirectory->width());
    QVERIFY(popup->width() <= room.width());
    QVERIFY(room.contains(popup->geometry()));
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

void tst_History::aFullDiskLeavesTheFileWhole_data() {
    QTest::addColumn<bool>("earlier"); // the file in its earlier form
    QTest::addColumn<qint64>("free");  // bytes left free on the disk
    // The file takes about 30 KB of the disk's 64; each case fails at another step: the lock
    // file, the first page, the middle, the last pages.
    QTest::newRow("nothing free") << false << qint64(0);
    QTest::newRow("4 KB free") << false << qint64(4096);
    QTest::newRow("12 KB free") << false << qint64(12288);
    QTest::newRow("24 KB free") << false << qint64(24576);
    QTest::newRow("the earlier file, 12 KB free") << true << qint64(12288);
}

void tst_History::aFullDiskLeavesTheFileWhole() {
    QFETCH(bool, earlier);
    QFETCH(qint64, free);
    SmallDisk disk(config_->path());
    if (!disk.mounted()) {
        QSKIP(qPrintable(QStringLiteral("this test mounts a small tmpfs, and mount was refused "
                                        "here (%1); run it as root")
                             .arg(disk.why())));
    }
    // The forms go before the disk does.
    const auto formsGone = qScopeGuard([] { DestroyForms(); });

    // 50 texts of about 570 bytes.
    QStringList texts;
    for (int i = 0; i < 50; ++i) {
        texts << QStringLiteral("entry %1 ").arg(i) + QString(560, QLatin1Char('x'));
    }
    if (earlier) {
        WriteEarlierFile(configFile(), [&](QSettings& file) {
            file.setValue(QStringLiteral("history/txtTesto"), texts);
        });
    } else {
        Settings settings;
        for (auto it = texts.crbegin(); it != texts.crend(); ++it) {
            settings.remember(Settings::History::Text, *it);
        }
    }
    const QByteArray before = Contents(configFile());
    QVERIFY2(before.size() > 28000, before.left(200).constData());
    QVERIFY(disk.leave(free));

    const QString root = Q(tree_->path());
    const QString said = StandardErrorOf([&] {
        start();
        search(root, QStringLiteral("alpha"), QStringLiteral("*"));
        written();
        search(root, QStringLiteral("beta"), QStringLiteral("*.txt"));
        written();
    });
    // The file as it was, and the failure said once, on standard error and in the status bar.
    QCOMPARE(Contents(configFile()), before);
    QVERIFY2(said.count(configFile() + QStringLiteral(" cannot be written")) == 1,
             qPrintable(said));
    auto* bar = frmMain->findChild<QStatusBar*>(QStringLiteral("statusBar"));
    QVERIFY(bar != nullptr);
    QVERIFY(bar->isVisible());
    QVERIFY2(bar->currentMessage().startsWith(configFile() + QStringLiteral(" cannot be written")),
             qPrintable(bar->currentMessage()));
    // The window still offers what it searched with, and writes it once there is room.
    QCOMPARE(offers("txtTesto").mid(0, 3), (QStringList{"beta", "alpha", texts.front()}));
    disk.emptyFiller();
    search(root, QStringLiteral("gamma"), QStringLiteral("*"));
    written();
    QVERIFY(!bar->isVisible());
    QCOMPARE(KeptHistory(Contents(configFile()), "text").mid(0, 4),
             (QStringList{"gamma", "beta", "alpha", texts.front()}));
}

void tst_History::twoWindowsKeepBothHistories() {
    // Two windows at once, each with its own Settings on the one file, searching by turns.
    auto a = std::make_unique<Settings>();
    auto b = std::make_unique<Settings>();
    const auto text = Settings::History::Text;
    a->remember(text, QStringLiteral("a1"));
    a->flush();
    b->remember(text, QStringLiteral("b1"));
    b->flush();
    a->remember(text, QStringLiteral("a2"));
    a->setWindowSize(QSize(700, 500));
    a->flush();
    b->remember(text, QStringLiteral("b2"));
    b->setPreviewShown(true);
    b->flush();
    // Each sees the other's texts once it has written.
    QCOMPARE(b->history(text), (QStringList{"b2", "a2", "b1", "a1"}));
    QCOMPARE(Settings().history(text), (QStringList{"b2", "a2", "b1", "a1"}));
    QCOMPARE(Settings().windowSize(), QSize(700, 500));
    QVERIFY(Settings().previewShown());

    // Both writing at the same moment, many times: the lock keeps every text.
    QStringList expected;
    for (int round = 0; round < 20; ++round) {
        a->remember(text, QStringLiteral("a round %1").arg(round));
        b->remember(text, QStringLiteral("b round %1").arg(round));
        QCoreApplication::processEvents(); // both writes start, each on its own thread
        a->flush();
        b->flush();
        expected.prepend(QStringLiteral("a round %1").arg(round));
        expected.prepend(QStringLiteral("b round %1").arg(round));
    }
    QStringList kept = Settings().history(text).mid(0, 40);
    QStringList keptSorted = kept;
    keptSorted.sort();
    expected.sort();
    QCOMPARE(keptSorted, expected);

    // A clear in one window is not undone by what the other still offers.
    a->clearHistory();
    a->flush();
    b->remember(text, QStringLiteral("after"));
    b->flush();
    QCOMPARE(Settings().history(text), QStringList{"after"});
}

void tst_History::aSearchWritesOnceAndDropsUnknownKeys_data() {
    QTest::addColumn<int>("form"); // 0 none, 1 today's, 2 the earlier one
    QTest::newRow("no file") << 0;
    QTest::newRow("a file with keys unknown to the program") << 1;
    QTest::newRow("the earlier file with keys unknown to the program") << 2;
}

void tst_History::aSearchWritesOnceAndDropsUnknownKeys() {
    QFETCH(int, form);
    // Many keys the program does not know, as a program that kept a history for every box it
    // ever had, beside one it knows.
    const int unknown = 2000;
    if (form == 1) {
        QJsonObject history{{QStringLiteral("text"), QJsonArray{QStringLiteral("old")}}};
        for (int i = 0; i < unknown; ++i) {
            history.insert(QStringLiteral("txtOld%1").arg(i),
                           QJsonArray{QStringLiteral("some text %1").arg(i)});
        }
        const QJsonObject root{{QStringLiteral("history"), history},
                               {QStringLiteral("unknownGroup"), QJsonObject{{"key", 1}}}};
        QVERIFY(QDir().mkpath(config_->path() + QStringLiteral("/lineseek")));
        QFile file(configFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(root).toJson());
    } else if (form == 2) {
        WriteEarlierFile(configFile(), [&](QSettings& file) {
            for (int i = 0; i < unknown; ++i) {
                file.setValue(QStringLiteral("history/txtOld%1").arg(i),
                              QStringList{QStringLiteral("some text %1").arg(i), "more"});
            }
            file.setValue(QStringLiteral("history/txtTesto"), QStringList{"old"});
            file.setValue(QStringLiteral("unknownGroup/key"), 1);
        });
    }
    start();
    written(); // the earlier file is rewritten in today's form at once
    QVERIFY(QDir().mkpath(config_->path() + QStringLiteral("/lineseek")));
    FilesPutInPlace placed(config_->path() + QStringLiteral("/lineseek"));

    // A search with four boxes changed writes the file once.
    auto* txtExclude = frmMain->findChild<QLineEdit*>(QStringLiteral("txtExclude"));
    txtExclude->setText(QStringLiteral("*.bak"));
    search(Q(tree_->path()), QStringLiteral("alpha"), QStringLiteral("*.txt"));
    written();
    QCOMPARE(placed.as(QStringLiteral("lineseek.conf")), 1);

    const QByteArray kept = Contents(configFile());
    QVERIFY2(!kept.contains("txtOld") && !kept.contains("unknownGroup") &&
                 !kept.contains("some text"),
             kept.left(400).constData());
    const QStringList before = form == 0 ? QStringList{} : QStringList{"old"};
    QCOMPARE(KeptHistory(kept, "text"), QStringList{"alpha"} + before);
    QCOMPARE(KeptHistory(kept, "exclude"), QStringList{"*.bak"});
    QVERIFY(frmMain->close());
    start();
    QCOMPARE(offers("txtTesto"), QStringList{"alpha"} + before);
}

void tst_History::earlierKeysAreMoved() {
    // The file as the earlier program left it: each history under its box's object name.
    const QByteArray splitter("\x00\x00\x00\xff\x00\x01\x02", 7);
    WriteEarlierFile(configFile(), [&](QSettings& file) {
        file.setValue(QStringLiteral("history/txtDirectory"), QStringList{"/src", "/home"});
        file.setValue(QStringLiteral("history/txtTesto"),
                      QStringList{QStringLiteral("caf\u00e9, \"quoted\""), "alpha"});
        file.setValue(QStringLiteral("history/txtFiles"), QStringList{"*.c;*.h"});
        file.setValue(QStringLiteral("history/txtExclude"), QStringList{"build", ".git"});
        file.setValue(QStringLiteral("window/size"), QSize(733, 544));
        file.setValue(QStringLiteral("preview/splitter"), splitter);
        file.setValue(QStringLiteral("preview/shown"), true);
    });
    const QStringList folders{"/src", "/home"};
    const QStringList texts{QStringLiteral("caf\u00e9, \"quoted\""), "alpha"};
    const QStringList masks{"*.c;*.h"};
    const QStringList excludes{"build", ".git"};

    start();
    QCOMPARE(offers("txtDirectory"), folders);
    QCOMPARE(offers("txtTesto"), texts);
    QCOMPARE(offers("txtFiles"), masks);
    QCOMPARE(offers("txtExclude"), excludes);
    QCOMPARE(frmMain->size(), QSize(733, 544));
    QCOMPARE(written()->splitterState(), splitter);
    QVERIFY(frmMain->findChild<QCheckBox*>(QStringLiteral("chkPreview"))->isChecked());

    // Moved at once, without a search: under the keys of today, and the earlier keys gone.
    const QByteArray kept = Contents(configFile());
    QVERIFY2(!kept.contains("txt"), kept.constData());
    QCOMPARE(KeptHistory(kept, "folder"), folders);
    QCOMPARE(KeptHistory(kept, "text"), texts);
    QCOMPARE(KeptHistory(kept, "mask"), masks);
    QCOMPARE(KeptHistory(kept, "exclude"), excludes);
    DestroyForms();
    start();
    QCOMPARE(offers("txtTesto"), texts);
    QCOMPARE(offers("txtExclude"), excludes);
    QCOMPARE(frmMain->settings()->splitterState(), splitter);
}

QTEST_MAIN(tst_History)
#include "tst_history.moc"
