/*
 * Exercises the About box and the folder chooser, both directly and through the main window's
 * Browse and About buttons. Modal dialogs are driven by whenShown, which arms a step that runs
 * from inside exec(). The step must be armed before the click or exec call that opens the dialog,
 * because that call returns only once the dialog closes. Many tests move the process's current
 * folder into a TempTree, and cleanup puts back the folder saved in initTestCase. Folder names are
 * checked both as shown text and as raw bytes, since the chooser keeps names that are not UTF-8
 * byte for byte.
 */
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStorageInfo>
#include <QTimer>
#include <QtTest>

#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/TempTree.h"
#include "ui/dialogs/About.h"
#include "ui/dialogs/CercaCartella.h"
#include "ui/viewer/SystemMemory.h"
#include "ui/window/Forms.h"
#include "ui/window/Main.h"

using namespace lineseek::ui;

namespace {

// What exec() returns when a test's action left the dialog open and the test closed it.
constexpr int LeftOpen = 99;

// Runs `action` once `dialog` shows modally, that is from inside its exec(). A dialog the
// action leaves open is closed with LeftOpen, so a failing step cannot hang the test.
void whenShown(QDialog* dialog, std::function<void()> action) {
    // Parented to the dialog, so a timer whose action never ran is deleted along with the dialog.
    auto* poll = new QTimer(dialog);
    poll->setInterval(5);
    // The action and the timer are captured by value, because whenShown returns long before the
    // dialog opens.
    QObject::connect(poll, &QTimer::timeout, dialog, [dialog, poll, action] {
        // Waiting until the dialog is the active modal widget, not merely visible, ensures exec()
        // has entered its loop, so done() below ends that exec call.
        if (!dialog->isVisible() || QApplication::activeModalWidget() != dialog)
            return;
        // Stopped before the action so it runs only once, even if the action spins the event loop.
        // deleteLater is used because the timer is still inside its own timeout.
        poll->stop();
        poll->deleteLater();
        action();
        // A failed QVERIFY inside the action returns from the lambda early; the dialog then ends
        // with LeftOpen, and exec's result shows it.
        if (dialog->isVisible())
            dialog->done(LeftOpen);
    });
    poll->start();
}

// Texts of all rows in order. For the chooser, row 0 is the current folder, then "..", then the
// subfolders.
QStringList Rows(const QListWidget* list) {
    QStringList rows;
    for (int i = 0; i < list->count(); ++i)
        rows.append(list->item(i)->text());
    return rows;
}

// Keeps every byte of a path, with no decoding, for comparison with currentFolderBytes.
QByteArray Local(const std::string& path) {
    return QByteArray(path.data(), qsizetype(path.size()));
}

// fromStdString decodes as UTF-8, so it fits only paths made of valid UTF-8.
QString Text(const std::string& path) {
    return QString::fromStdString(path);
}

// Null when the text matches no row or more than one, so a step never acts on an ambiguous row.
QListWidgetItem* Row(const QListWidget* list, const QString& text) {
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    return found.size() == 1 ? found.first() : nullptr;
}

void DoubleClick(QListWidget* list, const QString& text) {
    QListWidgetItem* item = Row(list, text);
    QVERIFY2(item != nullptr, qPrintable(text));
    // Scrolled into view first, since visualItemRect yields a point inside the viewport only for a
    // visible row.
    list->scrollToItem(item);
    // A double-click as the system delivers it: a click, then the second press.
    const QPoint where = list->visualItemRect(item).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, where);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, where);
}

void PressEnterOn(QListWidget* list, const QString& text) {
    QListWidgetItem* item = Row(list, text);
    QVERIFY2(item != nullptr, qPrintable(text));
    // Enter acts on the current row, so the row is made current before the key.
    list->setCurrentItem(item);
    QTest::keyClick(list, Qt::Key_Return);
}

// Chooses the DriveBox entry whose place is `path` the way a user does, with the keys.
void ChoosePlace(QComboBox* box, const QByteArray& path) {
    // Places are found by the path bytes stored as item data, not by their shown text.
    const int index = box->findData(path);
    QVERIFY2(index >= 0, path.constData());
    box->setFocus();
    // Home reaches row 0, then one Down per row follows: for index 2 that is Home, Down, Down. The
    // check confirms the keys landed there.
    QTest::keyClick(box, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(box, Qt::Key_Down);
    QCOMPARE(box->currentIndex(), index);
}

// The process's current folder as the system spells it.
QByteArray CurrentFolder() {
    // On POSIX native() holds the path's own bytes, so a folder name that is not UTF-8 survives
    // intact.
    return Local(std::filesystem::current_path().native());
}

} // namespace

class TestDialogs : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    // About box
    void formatsPhysicalMemory_data();
    void formatsPhysicalMemory();
    void formatsMemoryLoad_data();
    void formatsMemoryLoad();
    void parsesMeminfo_data();
    void parsesMeminfo();
    void readsThisMachinesMemory();
    void aboutBoxShowsItsTextsAndIcon();
    void aboutBoxReadsMemoryAtEveryShowing();
    void aboutBoxClosesWithOkEnterAndEsc_data();
    void aboutBoxClosesWithOkEnterAndEsc();

    // Folder chooser
    void chooserIsAFixedDialog();
    void chooserStartsAtTheCurrentFolder();
    void chooserListsSubfoldersByName();
    void chooserOpensByDoubleClickAndEnter();
    void chooserKeepsNamesThatAreNotUtf8();
    void chooserOffersRootHomeAndVolumes();
    void choosingAPlaceMovesTheList();
    void chooserClosesWith_data();
    void chooserClosesWith();
    void chooserKeepsTheLastFolderBetweenOpenings();
    void vanishedFolderShowsEmptyWithoutAnErrorBox();
    void unreadableFolderHasNoSubfolders();

    // Through the main window's "Browse..." and "About..."
    void browseCancelledLeavesSearchIn_data();
    void browseCancelledLeavesSearchIn();
    void browseOkPutsTheFolderIntoSearchIn_data();
    void browseOkPutsTheFolderIntoSearchIn();
    void browseAgainShowsTheLastFolder();
    void browsedFolderNotUtf8IsSearched();
    void aboutShowsFreshFiguresEachTime();

private:
    // The current folder at start, restored after each test.
    QByteArray startFolder_;
};

void TestDialogs::initTestCase() {
    // The box's figures, such as "65,536 KB", are expected with comma thousands separators.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    startFolder_ = CurrentFolder();
}

void TestDialogs::cleanup() {
    // Tests move into temporary folders that are deleted afterwards, so the process returns to
    // where it started.
    QDir::setCurrent(QFile::decodeName(startFolder_));
}

// ---- About box ----------------------------------------------------------------------------

void TestDialogs::formatsPhysicalMemory_data() {
    // Each row gives bytes, a locale to format in and the expected text. The figure is bytes /
    // 1024, rounded to the nearest whole KB.
    QTest::addColumn<quint64>("bytes");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("expected");
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    QTest::newRow("64 MB") << quint64(65536) * 1024 << english << "65,536 KB";
    // Zero is written with no digits at all, leaving only " KB". 511 bytes is just under half a
    // KB, so it rounds to zero in the same way.
    QTest::newRow("nothing") << quint64(0) << english << " KB";
    QTest::newRow("rounds down to nothing") << quint64(511) << english << " KB";
    // 512 / 1024 = 0.5 rounds up to 1, and 1536 / 1024 = 1.5 rounds up to 2.
    QTest::newRow("half a KB rounds up") << quint64(512) << english << "1 KB";
    QTest::newRow("1.5 KB rounds up") << quint64(1536) << english << "2 KB";
    QTest::newRow("three digits, no separator") << quint64(999) * 1024 << english << "999 KB";
    QTest::newRow("4 digits") << quint64(1000) * 1024 << english << "1,000 KB";
    // 2^34 bytes / 1024 = 2^24 = 16,777,216 KB.
    QTest::newRow("16 GB") << (quint64(1) << 34) << english << "16,777,216 KB";
    QTest::newRow("seven digits") << quint64(1234567) * 1024 << english << "1,234,567 KB";
    QTest::newRow("German separator") << quint64(65536) * 1024 << german << "65.536 KB";
    // The C locale leaves separators out of numbers by default; the figure still has them.
    QTest::newRow("C locale") << quint64(65536) * 1024 << QLocale::c() << "65,536 KB";
}

void TestDialogs::formatsPhysicalMemory() {
    QFETCH(quint64, bytes);
    QFETCH(QLocale, locale);
    QFETCH(QString, expected);
    QCOMPARE(FormatPhysicalMemory(bytes, locale), expected);
}

void TestDialogs::formatsMemoryLoad_data() {
    QTest::addColumn<int>("percent");
    QTest::addColumn<QString>("expected");
    // The percent is followed by a space and the sign.
    QTest::newRow("37") << 37 << "37 %";
    QTest::newRow("idle") << 0 << "0 %";
    QTest::newRow("full") << 100 << "100 %";
}

void TestDialogs::formatsMemoryLoad() {
    QFETCH(int, percent);
    QFETCH(QString, expected);
    QCOMPARE(FormatMemoryLoad(percent), expected);
}

void TestDialogs::parsesMeminfo_data() {
    // Each row gives the file's text, the expected total in bytes (kB times 1024) and the expected
    // load.
    QTest::addColumn<QByteArray>("meminfo");
    QTest::addColumn<quint64>("totalBytes");
    QTest::addColumn<int>("loadPercent");
    // Load is (total − available) / total: (1000000 − 630000) / 1000000 = 37 %. MemFree and
    // Buffers play no part while MemAvailable is present.
    QTest::newRow("available") << QByteArray("MemTotal:        1000000 kB\n"
                                             "MemFree:          100000 kB\n"
                                             "MemAvailable:     630000 kB\n"
                                             "Buffers:           10000 kB\n")
                               << quint64(1000000) * 1024 << 37;
    // (1000 − 635) / 1000 = 36.5 %, which rounds up to 37.
    QTest::newRow("half a percent rounds up")
        << QByteArray("MemTotal: 1000 kB\nMemAvailable: 635 kB\n") << quint64(1000) * 1024 << 37;
    // (10000 − 6351) / 10000 = 36.49 %, which rounds down to 36.
    QTest::newRow("just under half rounds down")
        << QByteArray("MemTotal: 10000 kB\nMemAvailable: 6351 kB\n") << quint64(10000) * 1024 << 36;
    // Without MemAvailable, free + buffers + cached stands in for it: 300 + 100 + 200 = 600 of
    // 1000, giving 40 %. Counting SwapCached's 999 as well would overshoot the total.
    QTest::newRow("no MemAvailable: free, buffers and cache")
        << QByteArray("MemTotal: 1000 kB\nMemFree: 300 kB\nBuffers: 100 kB\nCached: 200 kB\n"
                      "SwapCached: 999 kB\n")
        << quint64(1000) * 1024 << 40;
    // MemTotalX must not be read as MemTotal. With 2000 of 2000 available, the load is 0.
    QTest::newRow("names are matched whole")
        << QByteArray("MemTotalX: 5 kB\nMemTotal: 2000 kB\nMemAvailable: 2000 kB\n")
        << quint64(2000) * 1024 << 0;
    // MemFree's 1000 is ignored when MemAvailable says 0, so the load is 100.
    QTest::newRow("all in use, free memory aside")
        << QByteArray("MemTotal: 2000 kB\nMemFree: 1000 kB\nMemAvailable: 0 kB\n")
        << quint64(2000) * 1024 << 100;
    // Empty text gives a zero total and a zero load.
    QTest::newRow("unreadable") << QByteArray() << quint64(0) << 0;
}

void TestDialogs::parsesMeminfo() {
    QFETCH(QByteArray, meminfo);
    QFETCH(quint64, totalBytes);
    QFETCH(int, loadPercent);
    const MemoryStatus status = ParseMeminfo(meminfo);
    QCOMPARE(status.totalBytes, totalBytes);
    QCOMPARE(status.loadPercent, loadPercent);
}

void TestDialogs::readsThisMachinesMemory() {
    const MemoryStatus status = ReadSystemMemory();
    // More than 16 MB and less than 64 TB: a real machine, read in the right unit.
    QVERIFY2(status.totalBytes > quint64(16) << 20, qPrintable(QString::number(status.totalBytes)));
    QVERIFY(status.totalBytes < quint64(64) << 40);
    // A running machine always has some memory in use, so the load is above zero.
    QVERIFY(status.loadPercent > 0 && status.loadPercent <= 100);
}

void TestDialogs::aboutBoxShowsItsTextsAndIcon() {
    TfrmAbout about;
    // The memory source replaces the system reading, so the figures are fixed: 65536 * 1024 bytes
    // is shown as "65,536 KB".
    about.setMemorySource([] { return MemoryStatus{quint64(65536) * 1024, 37}; });
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));

    QCOMPARE(about.windowTitle(), QStringLiteral("About Lineseek"));
    const QList<std::pair<const char*, QString>> texts = {
        {"Label1", "Lineseek32 Version 1.00"},
        {"Label2", "Written by the Lineseek developers"},
        {"Label3", "(see the project's README)"},
        {"lbLicense", "Copyright (c) 2026 the Lineseek developers. MIT License."},
        {"Label4", "Phisical memory:"},
        {"Label5", "Memory in use:"},
        {"lbMemoriaFisica", "65,536 KB"},
        {"lbMemoriaInUso", "37 %"},
    };
    for (const auto& [name, text] : texts) {
        const auto* label = about.findChild<QLabel*>(name);
        QVERIFY2(label != nullptr && label->isVisible(), name);
        QCOMPARE(label->text(), text);
    }
    const auto* ok = about.findChild<QPushButton*>("Button1");
    QVERIFY(ok != nullptr);
    QCOMPARE(ok->text(), QStringLiteral("OK"));
    QVERIFY(ok->isDefault());
    QVERIFY(about.findChild<QFrame*>("Bevel1") != nullptr);

    // The program's icon, drawn from the compiled-in picture, in the box and on its window.
    const auto* image = about.findChild<QLabel*>("Image1");
    QVERIFY(image != nullptr);
    // A 32×32 picture that is not all gray shows that a real coloured image loaded.
    QCOMPARE(image->pixmap().size(), QSize(32, 32));
    QVERIFY(!image->pixmap().toImage().allGray());
    QVERIFY(!about.windowIcon().pixmap(32, 32).isNull());

    // Equal minimum and maximum sizes mean the box cannot be resized.
    QCOMPARE(about.minimumSize(), about.maximumSize());
    QVERIFY(about.width() >= 252 && about.height() >= 195);
    // Centred with its frame, which the system adds around the box once it is shown.
    const QPoint offCentre =
        about.frameGeometry().center() - about.screen()->availableGeometry().center();
    const QSize frame = about.frameGeometry().size() - about.size();
    QVERIFY2(
        offCentre.manhattanLength() <= frame.width() + frame.height() + 2,
        qPrintable(
            QStringLiteral("%1,%2 off the screen's centre").arg(offCentre.x()).arg(offCentre.y())));
}

void TestDialogs::aboutBoxReadsMemoryAtEveryShowing() {
    QWidget owner; // the main window's place: the box is centred on the screen all the same
    TfrmAbout about(&owner);
    // reads++ % 2 alternates the readings: the first showing gets the first reading, the second
    // showing the second.
    QList<MemoryStatus> readings = {{quint64(65536) * 1024, 37}, {quint64(2048) * 1024, 5}};
    int reads = 0;
    // The lambda captures by reference; readings and reads outlive both exec calls below.
    about.setMemorySource([&] { return readings.at(reads++ % 2); });

    QStringList shown;
    for (int showing = 0; showing < 2; ++showing) {
        whenShown(&about, [&] {
            shown << about.lbMemoriaFisica->text() + " | " + about.lbMemoriaInUso->text();
            QTest::mouseClick(about.Button1, Qt::LeftButton);
        });
        // exec returns only after the step has clicked OK.
        QCOMPARE(about.exec(), int(QDialog::Accepted));
    }
    // Two showings cause exactly two reads, so each showing reads the source once and shows that
    // fresh reading.
    QCOMPARE(reads, 2);
    QCOMPARE(shown, QStringList({"65,536 KB | 37 %", "2,048 KB | 5 %"}));
}

void TestDialogs::aboutBoxClosesWithOkEnterAndEsc_data() {
    QTest::addColumn<int>("key"); // 0: a click on OK
    QTest::newRow("OK") << 0;
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Esc") << int(Qt::Key_Escape);
}

void TestDialogs::aboutBoxClosesWithOkEnterAndEsc() {
    QFETCH(int, key);
    TfrmAbout about;
    // Zero figures are enough here, since only the ways of closing are under test.
    about.setMemorySource([] { return MemoryStatus{}; });
    // Keys go to the focused child if there is one, as a real key press would.
    whenShown(&about, [&] {
        if (key == 0)
            QTest::mouseClick(about.Button1, Qt::LeftButton);
        else
            QTest::keyClick(about.focusWidget() ? about.focusWidget() : &about, Qt::Key(key));
    });
    // OK is the box's cancel button as well, so every way out gives OK.
    QCOMPARE(about.exec(), int(QDialog::Accepted));
}

// ---- Folder chooser -----------------------------------------------------------------------

void TestDialogs::chooserIsAFixedDialog() {
    TfrmCercaCartella chooser;
    chooser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chooser));
    QCOMPARE(chooser.windowTitle(), QStringLiteral("Choose folder"));
    QCOMPARE(chooser.minimumSize(), chooser.maximumSize());
    QVERIFY(chooser.width() >= 319 && chooser.height() >= 273);
    QVERIFY(!chooser.windowIcon().pixmap(32, 32).isNull());
    QCOMPARE(chooser.cmdOk->text(), QStringLiteral("OK"));
    QVERIFY(chooser.cmdOk->isDefault());
    QCOMPARE(chooser.cmdAnnulla->text(), QStringLiteral("Cancel"));
    QCOMPARE(chooser.findChild<QComboBox*>("DriveBox"), chooser.DriveBox);
    QCOMPARE(chooser.findChild<QListWidget*>("DirBox"), chooser.DirBox);
    // Lists at the left, the drive box under the folder list, buttons at the right.
    QVERIFY(chooser.DriveBox->geometry().top() > chooser.DirBox->geometry().bottom());
    QVERIFY(chooser.cmdOk->geometry().left() > chooser.DirBox->geometry().right());
    QVERIFY(chooser.cmdAnnulla->geometry().top() > chooser.cmdOk->geometry().bottom());
    // Tab order: drive box, folder list, OK, Cancel.
    QCOMPARE(chooser.DriveBox->nextInFocusChain(), chooser.DirBox);
}

void TestDialogs::chooserStartsAtTheCurrentFolder() {
    TempTree tree;
    tree.mkdir("start/inner");
    // The chooser takes its folder from the process's current folder when it is constructed, so
    // the folder is changed first.
    QVERIFY(QDir::setCurrent(Text(tree.at("start"))));
    const QByteArray start = CurrentFolder();

    TfrmCercaCartella chooser;
    QCOMPARE(chooser.currentFolderBytes(), start);
    QCOMPARE(chooser.currentFolder(), QFile::decodeName(start));
    // The path row, then "..", then the one subfolder.
    QCOMPARE(Rows(chooser.DirBox), QStringList({QFile::decodeName(start), "..", "inner"}));
}

void TestDialogs::chooserListsSubfoldersByName() {
    TempTree tree;
    // Names that differ only in case, one with a leading dot and one with a space test the sort
    // order, and that hidden folders are listed.
    for (const char* folder : {"b", "A", ".hidden", "c d", "a2", "B1"})
        tree.mkdir(folder);
    tree.write("file.txt", "not a folder");
    tree.write("Z/inside.txt", "x");
    // Links point to a folder, to a file and to nothing; only the link to a folder is expected in
    // the list.
    tree.symlink("b", "link to b");
    tree.symlink("file.txt", "link to file");
    tree.symlink("nowhere", "dangling");
    QVERIFY(QDir::setCurrent(Text(tree.path())));

    TfrmCercaCartella chooser;
    // Order ignores case: "A", "a2", "b", "B1". Files never appear, while Z does, because it is a
    // folder even though it holds only a file.
    QCOMPARE(Rows(chooser.DirBox), QStringList({Text(tree.path()), "..", ".hidden", "A", "a2", "b",
                                                "B1", "c d", "link to b", "Z"}));
}

void TestDialogs::chooserOpensByDoubleClickAndEnter() {
    TempTree tree;
    tree.mkdir("one/two/three");
    tree.mkdir("one/sibling");
    QVERIFY(QDir::setCurrent(Text(tree.path())));
    const QString root = Text(tree.path());

    TfrmCercaCartella chooser;
    chooser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chooser));
    DoubleClick(chooser.DirBox, "one");
    QCOMPARE(chooser.currentFolder(), root + "/one");
    QCOMPARE(Rows(chooser.DirBox), QStringList({root + "/one", "..", "sibling", "two"}));
    PressEnterOn(chooser.DirBox, "two");
    QCOMPARE(chooser.currentFolder(), root + "/one/two");
    QCOMPARE(Rows(chooser.DirBox), QStringList({root + "/one/two", "..", "three"}));

    // ".." goes up and leaves the folder it came from current, so Enter goes back down.
    PressEnterOn(chooser.DirBox, "..");
    QCOMPARE(chooser.currentFolder(), root + "/one");
    QCOMPARE(chooser.DirBox->currentItem()->text(), QStringLiteral("two"));
    // A double-click on ".." climbs again from one to the root and leaves "one" as the current
    // row.
    DoubleClick(chooser.DirBox, "..");
    QCOMPARE(chooser.currentFolderBytes(), Local(tree.path()));
    QCOMPARE(chooser.DirBox->currentItem()->text(), QStringLiteral("one"));
}

void TestDialogs::chooserKeepsNamesThatAreNotUtf8() {
    TempTree tree;
    const std::string latin1 = "caf\xe9";    // "café" as Latin-1 bytes: not UTF-8
    const std::string utf8 = "na\xc3\xafve"; // "naïve" in UTF-8
    tree.mkdir(latin1 + "/inner");
    tree.mkdir(utf8);
    QVERIFY(QDir::setCurrent(Text(tree.path())));

    TfrmCercaCartella chooser;
    chooser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chooser));
    // mid(2) skips the path row and "..". The non-UTF-8 name is shown as readable text, yet
    // entering it below gives back the folder's own bytes.
    QCOMPARE(Rows(chooser.DirBox).mid(2),
             QStringList({QString::fromUtf8("caf\xc3\xa9"), QString::fromUtf8("na\xc3\xafve")}));
    PressEnterOn(chooser.DirBox, QString::fromUtf8("caf\xc3\xa9"));
    QCOMPARE(chooser.currentFolderBytes(), Local(tree.at(latin1)));
    QCOMPARE(Rows(chooser.DirBox).mid(2), QStringList({"inner"}));
    PressEnterOn(chooser.DirBox, "inner");
    QCOMPARE(chooser.currentFolderBytes(), Local(tree.at(latin1 + "/inner")));
    // The shown path is the root's text joined with the shown name, even though the bytes differ.
    QCOMPARE(chooser.currentFolder(), Text(tree.path()) + QString::fromUtf8("/caf\xc3\xa9/inner"));
}

void TestDialogs::chooserOffersRootHomeAndVolumes() {
    TempTree tree;
    tree.mkdir("home");
    // HOME is set only while the chooser is built, so it is read at construction. It is unset
    // afterwards so later tests do not see the temporary folder.
    qputenv("HOME", Local(tree.at("home")));
    TfrmCercaCartella chooser;
    qunsetenv("HOME");

    const QComboBox* places = chooser.DriveBox;
    QVERIFY(places->count() >= 2);
    // Root comes first and home second; the volumes follow.
    QCOMPARE(places->itemData(0).toByteArray(), QByteArray("/"));
    QCOMPARE(places->itemData(1).toByteArray(), Local(tree.at("home")));
    QStringList paths;
    for (int i = 0; i < places->count(); ++i) {
        const QString path = QFile::decodeName(places->itemData(i).toByteArray());
        // Each entry reads "<name> (<path>)". Being longer than the path plus 3 (" (" and ")")
        // means the name is not empty.
        QVERIFY2(places->itemText(i).endsWith(" (" + path + ")"), qPrintable(places->itemText(i)));
        QVERIFY2(places->itemText(i).size() > path.size() + 3, "a name before the path");
        paths << path;
    }
    // Each mounted volume that is valid and ready must have an entry.
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid() && volume.isReady())
            QVERIFY2(paths.contains(volume.rootPath()), qPrintable(volume.rootPath()));
    }
    // removeDuplicates returns how many entries it removed, so 0 means no place is listed twice.
    QCOMPARE(paths.removeDuplicates(), 0);
}

void TestDialogs::choosingAPlaceMovesTheList() {
    TempTree tree;
    tree.mkdir("home/documents");
    tree.mkdir("work");
    QVERIFY(QDir::setCurrent(Text(tree.at("work"))));
    qputenv("HOME", Local(tree.at("home")));
    TfrmCercaCartella chooser;
    qunsetenv("HOME");
    chooser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chooser));

    ChoosePlace(chooser.DriveBox, Local(tree.at("home")));
    QCOMPARE(chooser.currentFolderBytes(), Local(tree.at("home")));
    QCOMPARE(Rows(chooser.DirBox), QStringList({Text(tree.at("home")), "..", "documents"}));

    // The root has no way up.
    ChoosePlace(chooser.DriveBox, "/");
    QCOMPARE(chooser.currentFolder(), QStringLiteral("/"));
    const QStringList rows = Rows(chooser.DirBox);
    QCOMPARE(rows.first(), QStringLiteral("/"));
    QVERIFY(!rows.contains(".."));
    // Any usual root listing holds one of these folders.
    QVERIFY(rows.contains("tmp") || rows.contains("usr"));

    // Going into the home folder and back to its place from there returns to it.
    ChoosePlace(chooser.DriveBox, Local(tree.at("home")));
    PressEnterOn(chooser.DirBox, "documents");
    // Going into a subfolder leaves the place box still showing home.
    QCOMPARE(chooser.DriveBox->currentData().toByteArray(), Local(tree.at("home")));
    // Choosing the row already chosen would change nothing, so the keys step away and back, which
    // moves the list to home again.
    QTest::keyClick(chooser.DriveBox, Qt::Key_Up);
    QTest::keyClick(chooser.DriveBox, Qt::Key_Down);
    QCOMPARE(chooser.currentFolderBytes(), Local(tree.at("home")));
}

void TestDialogs::chooserClosesWith_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("result");
    QTest::newRow("OK") << "OK" << int(QDialog::Accepted);
    // Enter on row 0, the current folder itself, accepts the dialog.
    QTest::newRow("Enter on the current folder") << "Enter" << int(QDialog::Accepted);
    QTest::newRow("Cancel") << "Cancel" << int(QDialog::Rejected);
    QTest::newRow("Esc") << "Esc" << int(QDialog::Rejected);
    QTest::newRow("close box") << "close" << int(QDialog::Rejected);
}

void TestDialogs::chooserClosesWith() {
    QFETCH(QString, how);
    QFETCH(int, result);
    TempTree tree;
    tree.mkdir("sub");
    QVERIFY(QDir::setCurrent(Text(tree.path())));
    TfrmCercaCartella chooser;
    whenShown(&chooser, [&] {
        // Enter on a subfolder opens it and leaves the dialog open.
        PressEnterOn(chooser.DirBox, "sub");
        // If the first Enter had closed the dialog, nothing more is done and exec's result reports
        // it.
        if (!chooser.isVisible())
            return;
        if (how == "OK")
            QTest::mouseClick(chooser.cmdOk, Qt::LeftButton);
        else if (how == "Enter")
            PressEnterOn(chooser.DirBox, Text(tree.at("sub")));
        else if (how == "Cancel")
            QTest::mouseClick(chooser.cmdAnnulla, Qt::LeftButton);
        else if (how == "Esc")
            QTest::keyClick(chooser.DirBox, Qt::Key_Escape);
        else
            chooser.close();
    });
    QCOMPARE(chooser.exec(), result);
    // Whichever way the dialog closes, it keeps the folder entered last, even on rejection.
    QCOMPARE(chooser.currentFolderBytes(), Local(tree.at("sub")));
}

void TestDialogs::chooserKeepsTheLastFolderBetweenOpenings() {
    TempTree tree;
    tree.mkdir("first");
    tree.mkdir("second");
    QVERIFY(QDir::setCurrent(Text(tree.path())));
    TfrmCercaCartella chooser;

    // Cancel as well as OK: the list keeps the folder it showed last.
    QStringList shownAtOpening;
    // Each opening pairs a folder to enter with the button that closes the dialog.
    const QList<std::pair<QString, QPushButton*>> openings = {
        {"first", chooser.cmdOk}, {"..", chooser.cmdAnnulla}, {"second", chooser.cmdAnnulla}};
    for (const auto& [folder, button] : openings) {
        // The structured bindings are copied into named captures, because lambdas cannot capture
        // them directly before C++20.
        whenShown(&chooser, [&, folder = folder, button = button] {
            shownAtOpening << chooser.DirBox->item(0)->text();
            PressEnterOn(chooser.DirBox, folder);
            QTest::mouseClick(button, Qt::LeftButton);
        });
        // Trace: opening 1 shows the root, goes into first and presses OK. Opening 2 shows first,
        // goes up to the root and cancels. Opening 3 shows the root, goes into second and cancels.
        chooser.exec();
    }
    whenShown(&chooser, [&] {
        shownAtOpening << chooser.DirBox->item(0)->text();
        chooser.reject();
    });
    // A fourth opening only records where the list starts.
    chooser.exec();
    const QString root = Text(tree.path());
    QCOMPARE(shownAtOpening, QStringList({root, root + "/first", root, root + "/second"}));
}

void TestDialogs::vanishedFolderShowsEmptyWithoutAnErrorBox() {
    TempTree tree;
    tree.mkdir("gone/sub");
    // The chooser is built inside gone; then the process leaves it, and gone is deleted before the
    // showing.
    QVERIFY(QDir::setCurrent(Text(tree.at("gone"))));
    TfrmCercaCartella chooser;
    QVERIFY(QDir::setCurrent(Text(tree.path())));
    std::filesystem::remove_all(tree.at("gone"));

    QStringList rows;
    QWidget* modal = nullptr;
    whenShown(&chooser, [&] {
        rows = Rows(chooser.DirBox);
        modal = QApplication::activeModalWidget();
        QTest::mouseClick(chooser.cmdAnnulla, Qt::LeftButton);
    });
    QCOMPARE(chooser.exec(), int(QDialog::Rejected));
    // Only the folder's path and ".." remain, with no subfolders.
    QCOMPARE(rows, QStringList({Text(tree.at("gone")), ".."}));
    // An error box would be the active modal widget, so the chooser still being that widget shows
    // none appeared.
    QCOMPARE(modal, &chooser);
}

void TestDialogs::unreadableFolderHasNoSubfolders() {
    TempTree tree;
    tree.mkdir("locked/sub");
    tree.mkdir("open/sub");
    // Mode 0 removes every permission, including the owner's.
    QVERIFY(::chmod(tree.at("locked").c_str(), 0) == 0);

    // Root reads every folder, so the listing runs in a child that has dropped to nobody.
    auto countAsNobody = [](const std::string& folder) {
        // The count comes back through a pipe; -2 means the pipe could not be made, and -1 that no
        // full count arrived.
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0)
            return -2;
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(pipeEnds[0]);
            // setgid goes first, because after setuid the process could no longer change its
            // group.
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
                ::_exit(1);
            // ListSubfolders runs in the child, so its result must travel back through the pipe.
            const int count = int(ListSubfolders(Local(folder)).size());
            // _exit skips the exit handlers the child inherited from the test process.
            const bool written = ::write(pipeEnds[1], &count, sizeof count) == sizeof count;
            ::_exit(written ? 0 : 1);
        }
        ::close(pipeEnds[1]);
        int count = -1;
        if (::read(pipeEnds[0], &count, sizeof count) != sizeof count)
            count = -1;
        ::close(pipeEnds[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        return count;
    };
    // open holds one subfolder. locked holds one too, but it cannot be read, so the count is 0.
    QCOMPARE(countAsNobody(tree.at("open")), 1);
    QCOMPARE(countAsNobody(tree.at("locked")), 0);
}

// ---- Through the main window -------------------------------------------------------------

// The program's forms as start-up makes them, with the process in a fresh folder that has
// one subfolder "sub".
class FormsInTree {
public:
    // The tree member is built before this body runs, so the folder exists before it becomes
    // current. The destructor destroys the forms before the tree is removed.
    FormsInTree() {
        tree.mkdir("sub");
        QDir::setCurrent(Text(tree.path()));
        CreateForms(QByteArray());
        frmMain->show();
    }
    ~FormsInTree() { DestroyForms(); }
    // A copy would run DestroyForms a second time.
    FormsInTree(const FormsInTree&) = delete;
    FormsInTree& operator=(const FormsInTree&) = delete;

    TempTree tree;
};

void TestDialogs::browseCancelledLeavesSearchIn_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel") << "Cancel";
    QTest::newRow("Esc") << "Esc";
    QTest::newRow("close box") << "close";
}

void TestDialogs::browseCancelledLeavesSearchIn() {
    QFETCH(QString, how);
    FormsInTree forms;
    // Typed text must survive a cancelled browse.
    QTest::keyClicks(frmMain->txtDirectory, "/as/typed");
    bool shown = false;
    // The step is armed before the click, because the click opens the chooser modally and returns
    // only after it closes.
    whenShown(frmCercaCartella, [&] {
        shown = true;
        // Entering sub first checks that the change of folder is discarded on cancel.
        PressEnterOn(frmCercaCartella->DirBox, "sub");
        if (how == "Cancel")
            QTest::mouseClick(frmCercaCartella->cmdAnnulla, Qt::LeftButton);
        else if (how == "Esc")
            QTest::keyClick(frmCercaCartella->DirBox, Qt::Key_Escape);
        else
            frmCercaCartella->close();
    });
    QTest::mouseClick(frmMain->cmdCercaDir, Qt::LeftButton);
    QVERIFY(shown);
    QVERIFY(!frmCercaCartella->isVisible());
    QCOMPARE(frmMain->txtDirectory->text(), QStringLiteral("/as/typed"));
}

void TestDialogs::browseOkPutsTheFolderIntoSearchIn_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("files");
    QTest::addColumn<bool>("searchEnabled");
    QTest::newRow("other boxes filled") << "needle"
                                        << "*.txt" << true;
    QTest::newRow("no text to find") << ""
                                     << "*.txt" << false;
    QTest::newRow("no files mask") << "needle"
                                   << "" << false;
}

void TestDialogs::browseOkPutsTheFolderIntoSearchIn() {
    QFETCH(QString, text);
    QFETCH(QString, files);
    QFETCH(bool, searchEnabled);
    FormsInTree forms;
    QTest::keyClicks(frmMain->txtTesto, text);
    QTest::keyClicks(frmMain->txtFiles, files);
    // Search stays disabled while there is no folder, even with both other boxes filled.
    QVERIFY(!frmMain->cmdCerca->isEnabled());

    whenShown(frmCercaCartella, [&] {
        PressEnterOn(frmCercaCartella->DirBox, "sub");
        QTest::mouseClick(frmCercaCartella->cmdOk, Qt::LeftButton);
    });
    QTest::mouseClick(frmMain->cmdCercaDir, Qt::LeftButton);
    QCOMPARE(frmMain->txtDirectory->text(), Text(forms.tree.at("sub")));
    // Across the data rows, search is enabled only when text, mask and folder are all filled.
    QCOMPARE(frmMain->cmdCerca->isEnabled(), searchEnabled);
}

void TestDialogs::browseAgainShowsTheLastFolder() {
    FormsInTree forms;
    whenShown(frmCercaCartella, [&] {
        PressEnterOn(frmCercaCartella->DirBox, "sub");
        QTest::mouseClick(frmCercaCartella->cmdOk, Qt::LeftButton);
    });
    QTest::mouseClick(frmMain->cmdCercaDir, Qt::LeftButton);

    // Whatever "Search in:" holds now, the chooser opens where it was left.
    frmMain->txtDirectory->clear();
    // The box is changed so the next opening can show that the chooser ignores it.
    QTest::keyClicks(frmMain->txtDirectory, Text(forms.tree.path()));
    QString shownAtOpening;
    whenShown(frmCercaCartella, [&] {
        shownAtOpening = frmCercaCartella->DirBox->item(0)->text();
        QTest::mouseClick(frmCercaCartella->cmdAnnulla, Qt::LeftButton);
    });
    QTest::mouseClick(frmMain->cmdCercaDir, Qt::LeftButton);
    // The chooser opens at sub, and Cancel leaves the typed path untouched.
    QCOMPARE(shownAtOpening, Text(forms.tree.at("sub")));
    QCOMPARE(frmMain->txtDirectory->text(), Text(forms.tree.path()));
}

void TestDialogs::browsedFolderNotUtf8IsSearched() {
    FormsInTree forms;
    forms.tree.write("caf\xe9/notes.txt", "a needle here\n");
    whenShown(frmCercaCartella, [&] {
        PressEnterOn(frmCercaCartella->DirBox, QString::fromUtf8("caf\xc3\xa9"));
        QTest::mouseClick(frmCercaCartella->cmdOk, Qt::LeftButton);
    });
    QTest::mouseClick(frmMain->cmdCercaDir, Qt::LeftButton);
    QCOMPARE(frmMain->txtDirectory->text(),
             Text(forms.tree.path()) + QString::fromUtf8("/caf\xc3\xa9"));

    // The search walks the folder's own bytes, not the text that stands for them.
    QTest::keyClicks(frmMain->txtTesto, "needle");
    QTest::keyClicks(frmMain->txtFiles, "*.txt");
    QSignalSpy finished(frmMain, &TfrmMain::searchFinished);
    QStringList errorBoxes;
    // Polls every 10 ms for a modal message box, recording its text and closing it, so an error
    // cannot block the wait.
    QTimer closeErrorBoxes;
    connect(&closeErrorBoxes, &QTimer::timeout, this, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            errorBoxes << box->text();
            box->done(QMessageBox::Ok);
        }
    });
    closeErrorBoxes.start(10);
    QTest::mouseClick(frmMain->cmdCerca, Qt::LeftButton);
    // Stops as soon as the search finishes or an error box has appeared, waiting up to 30 s.
    QTRY_VERIFY_WITH_TIMEOUT(finished.count() == 1 || !errorBoxes.isEmpty(), 30000);
    QCOMPARE(errorBoxes, QStringList());
    // The one file in the browsed folder was found.
    QCOMPARE(frmMain->lblTrovati->text(), QStringLiteral("Files found: 1"));
}

void TestDialogs::aboutShowsFreshFiguresEachTime() {
    FormsInTree forms;
    // 8 << 30 bytes / 1024 = 8,388,608 KB in both readings; the load alternates between 12 and 64.
    QList<MemoryStatus> readings = {{quint64(8) << 30, 12}, {quint64(8) << 30, 64}};
    int reads = 0;
    frmAbout->setMemorySource([&] { return readings.at(reads++ % 2); });
    QStringList shown;
    for (int showing = 0; showing < 2; ++showing) {
        whenShown(frmAbout, [&] {
            shown << frmAbout->lbMemoriaFisica->text() + " | " + frmAbout->lbMemoriaInUso->text();
            // Return on OK closes the box, and only then does the click on About return.
            QTest::keyClick(frmAbout->Button1, Qt::Key_Return);
        });
        QTest::mouseClick(frmMain->cmdAbout, Qt::LeftButton);
    }
    QCOMPARE(shown, QStringList({"8,388,608 KB | 12 %", "8,388,608 KB | 64 %"}));
    // The box is closed after its last showing.
    QVERIFY(!frmAbout->isVisible());
}

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
