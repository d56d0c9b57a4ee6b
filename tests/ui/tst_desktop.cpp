// Open containing folder over a real session bus: a file manager on the bus that offers
// FileManager1 is asked to show the entry's file (its URL keeps every byte of the name);
// without one, the folder opens instead. The program runs itself again inside a private
// session bus (dbus-run-session), so no desktop's bus is touched.

#include <QApplication>
#include <QCheckBox>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <cstdlib>
#include <unistd.h>
#include <vector>

#include "support/BoxCatcher.h"
#include "support/TempTree.h"
#include "ui/results/DesktopLauncher.h"
#include "ui/results/HListBox.h"
#include "ui/results/ResultActions.h"
#include "ui/window/Forms.h"
#include "ui/window/Main.h"

using namespace lineseek::ui;

namespace {

// Set in the environment before the program runs itself again. Its presence tells main that it
// already runs inside the private bus, so it does not start yet another one.
constexpr char kInPrivateBus[] = "LINESEEK_TST_PRIVATE_BUS";
const char* const kService = "org.freedesktop.FileManager1";

// The desktop's own launcher, but opening nothing: the URLs it would open are recorded.
class NoOpeningLauncher : public DesktopLauncher {
public:
    // Returns true so the caller takes the open as done, while nothing appears on screen during
    // the test.
    bool openUrl(const QUrl& url) override {
        opened.append(url);
        return true;
    }
    QList<QUrl> opened;
};

} // namespace

// A file manager as the bus sees one.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    // One entry per ShowItems call, each holding the URI list that call received.
    QList<QStringList> shown;

public slots:
    // Exported with ExportAllSlots, so a bus call to ShowItems on the registered path reaches this
    // slot; the startup id is ignored.
    void ShowItems(const QStringList& uris, const QString& startupId) {
        Q_UNUSED(startupId);
        shown.append(uris);
    }
};

class tst_Desktop : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void fileManagerShowsTheFile();
    void withoutFileManagerTheFolderOpens();

private:
    void searchTree();

    BoxCatcher* boxes_ = nullptr;
    TempTree* tree_ = nullptr;
    NoOpeningLauncher* launcher_ = nullptr;
    ResultActions* actions_ = nullptr;
};

void tst_Desktop::initTestCase() {
    // Fails the whole run when no session bus is reachable, as happens if main did not re-run the
    // program under dbus-run-session.
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "no private session bus");
}

// Each test gets fresh forms, a fresh temporary tree and a launcher that only records; cleanup
// tears them down again.
void tst_Desktop::init() {
    boxes_ = new BoxCatcher;
    tree_ = new TempTree;
    CreateForms(QByteArray());
    frmMain->show();
    actions_ = frmMain->findChild<ResultActions*>(QStringLiteral("resultActions"));
    QVERIFY(actions_ != nullptr);
    // The actions take ownership of the launcher; launcher_ is a non-owning pointer kept only to
    // read back the URLs it was asked to open.
    auto launcher = std::make_unique<NoOpeningLauncher>();
    launcher_ = launcher.get();
    actions_->setLauncher(std::move(launcher));
}

void tst_Desktop::cleanup() {
    DestroyForms();
    delete tree_;
    delete boxes_;
    tree_ = nullptr;
    boxes_ = nullptr;
}

// Writes one matching file, with a space and an apostrophe in its name, under a folder whose name
// has a byte above 0x7F. It searches the whole tree, waits up to 30 s for the search to end and
// expects two rows in the result list.
void tst_Desktop::searchTree() {
    tree_->write("caf\xe9 dir/it's here.txt", "needle\n");
    frmMain->setSearchFolder(QByteArray::fromStdString(tree_->path()));
    frmMain->findChild<QLineEdit*>(QStringLiteral("txtTesto"))->setText(QStringLiteral("needle"));
    frmMain->findChild<QLineEdit*>(QStringLiteral("txtFiles"))->setText(QStringLiteral("*"));
    frmMain->findChild<QCheckBox*>(QStringLiteral("chkSubDirs"))->setChecked(true);
    QSignalSpy finished(frmMain, &TfrmMain::searchFinished);
    QTest::mouseClick(frmMain->findChild<QPushButton*>(QStringLiteral("cmdCerca")), Qt::LeftButton);
    QVERIFY(finished.wait(30000));
    QCOMPARE(frmMain->findChild<THListBox*>(QStringLiteral("lbRighe"))->count(), std::size_t(2));
}

void tst_Desktop::fileManagerShowsTheFile() {
    FakeFileManager fileManager;
    // The service is registered from a second, named connection, so the request reaches it over
    // the bus like a call to another process.
    QDBusConnection bus =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fileManager"));
    QVERIFY(bus.isConnected());
    QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &fileManager,
                               QDBusConnection::ExportAllSlots));
    QVERIFY(bus.registerService(QLatin1String(kService)));

    searchTree();
    actions_->openContainingFolder(1);
    QTRY_COMPARE(fileManager.shown.size(), 1);
    const QStringList uris = fileManager.shown.front();
    QCOMPARE(uris.size(), 1);
    // StrictMode rejects a URI whose unsafe bytes are left unencoded, and LocalPath must then give
    // back the file's exact bytes.
    const QUrl url = QUrl::fromEncoded(uris.front().toLatin1(), QUrl::StrictMode);
    QCOMPARE(LocalPath(url), QByteArray::fromStdString(tree_->at("caf\xe9 dir/it's here.txt")));
    // Leaves time for a fallback open to happen, so an empty launcher list shows that the folder
    // was not opened as well.
    QTest::qWait(100);
    QVERIFY(launcher_->opened.isEmpty());
    QVERIFY(boxes_->seen.isEmpty());

    // Removes the service so that later tests start with no file manager on the bus, which
    // withoutFileManagerTheFolderOpens checks first.
    bus.unregisterService(QLatin1String(kService));
    QDBusConnection::disconnectFromBus(QStringLiteral("fileManager"));
}

void tst_Desktop::withoutFileManagerTheFolderOpens() {
    QVERIFY(
        !QDBusConnection::sessionBus().interface()->isServiceRegistered(QLatin1String(kService)));
    // With nobody offering the service, the launcher is handed the folder that holds the file, not
    // the file itself.
    searchTree();
    actions_->openContainingFolder(1);
    QTRY_COMPARE(launcher_->opened.size(), 1);
    QCOMPARE(LocalPath(launcher_->opened.front()),
             QByteArray::fromStdString(tree_->at("caf\xe9 dir")));
    QVERIFY(boxes_->seen.isEmpty());
}

int main(int argc, char** argv) {
    // Once more inside a bus of its own, before anything reaches for the desktop's.
    if (std::getenv(kInPrivateBus) == nullptr) {
        ::setenv(kInPrivateBus, "1", 1);
        // Builds "dbus-run-session -- <program> <its arguments>", null-terminated as execvp needs.
        // The variable is already set, so the re-run program skips this branch.
        std::vector<char*> args{const_cast<char*>("dbus-run-session"), const_cast<char*>("--")};
        for (int i = 0; i < argc; ++i) {
            args.push_back(argv[i]);
        }
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        // execvp returns only when it could not start dbus-run-session.
        std::perror("dbus-run-session");
        return 2;
    }
    QApplication app(argc, argv);
    tst_Desktop test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_desktop.moc"
