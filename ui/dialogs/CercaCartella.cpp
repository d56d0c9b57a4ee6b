// The folder chooser behind "Browse..." (see CercaCartella.h).

#include "ui/dialogs/CercaCartella.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "ui/results/DisplayText.h"

namespace lineseek::ui {

namespace {

// What a row of DirBox stands for.
enum RowKind { CurrentRow, ParentRow, SubfolderRow };
// The row's RowKind, which openItem switches on; an item without it reads as 0, the same as
// CurrentRow, and so opens nothing.
constexpr int KindRole = Qt::UserRole;
constexpr int NameRole = Qt::UserRole + 1; // the subfolder's name in the file system's bytes

// Cuts at the last slash, so "/a/b" gives "/a", while "/a" and "/" both give "/" (slash at 0 or
// none); it expects no trailing slash, and folder_ never has one after Normalized.
QByteArray ParentOf(const QByteArray& folder) {
    const qsizetype slash = folder.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : folder.left(slash);
}

// After Normalized only the root ends in a slash, so "/" and "etc" give "/etc" while "/home" and
// "etc" give "/home/etc", with no doubled slash.
QByteArray ChildOf(const QByteArray& folder, const QByteArray& name) {
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

// A path without "." and ".." steps, repeated or trailing slashes; links are left as they
// are, the way the user walked through them.
QByteArray Normalized(const QByteArray& path) {
    // For "/a//b/./c/../" the steps are a, b, c, then ".." drops c, giving "/a/b"; a ".." above
    // the root is dropped, so "/.." gives "/", and an empty path also gives "/".
    QList<QByteArray> steps;
    for (const QByteArray& step : path.split('/')) {
        if (step.isEmpty() || step == ".")
            continue;
        if (step == "..") {
            if (!steps.isEmpty())
                steps.removeLast();
            continue;
        }
        steps.append(step);
    }
    return '/' + steps.join('/');
}

} // namespace

QList<QByteArray> ListSubfolders(const QByteArray& folder) {
    namespace fs = std::filesystem;
    struct Entry {
        QString shown;
        QByteArray name;
    };
    std::vector<Entry> entries;
    std::error_code ec;
    // Errors go to ec instead of throwing: a folder that cannot be opened leaves ec set, the loop
    // never runs and the list is empty; an error while stepping ends the loop with what was read
    // so far.
    fs::directory_iterator it(fs::path(folder.toStdString()), ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code typeError;
        // is_directory follows links, so a link to a folder counts; an entry whose type cannot be
        // read yields false and is skipped.
        if (!it->is_directory(typeError))
            continue;
        // The name's bytes are kept as they are for reopening the folder; PathText gives the text
        // used here only for sorting.
        const std::string name = it->path().filename().native();
        QByteArray bytes(name.data(), qsizetype(name.size()));
        entries.push_back({PathText(bytes), std::move(bytes)});
    }
    // Sorted as the user reads the names: letters without regard to case, then the bytes,
    // so that the order is the same on every run.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        const int byText = a.shown.compare(b.shown, Qt::CaseInsensitive);
        // Example: "Docs" and "docs" are equal without regard to case, so the bytes decide, and
        // "Docs" comes first because 'D' sorts before 'd'.
        return byText != 0 ? byText < 0 : a.name < b.name;
    });
    QList<QByteArray> names;
    names.reserve(qsizetype(entries.size()));
    for (Entry& entry : entries)
        names.append(std::move(entry.name));
    return names;
}

TfrmCercaCartella::TfrmCercaCartella(QWidget* parent) : QDialog(parent) {
    setObjectName("frmCercaCartella");
    setWindowTitle(tr("Choose folder"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/lineseek.svg")));

    DriveBox = new QComboBox(this);
    DriveBox->setObjectName("DriveBox");
    DriveBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    DriveBox->setMinimumContentsLength(16);
    DirBox = new QListWidget(this);
    DirBox->setObjectName("DirBox");
    DirBox->setSelectionMode(QAbstractItemView::SingleSelection);
    DirBox->setUniformItemSizes(true);
    // The filter lets eventFilter see Enter on the list before the dialog's default button does.
    DirBox->installEventFilter(this);
    cmdOk = new QPushButton(tr("OK"), this);
    cmdOk->setObjectName("cmdOk");
    // As the default button, OK takes any Enter that eventFilter passes on, accepting the folder
    // shown.
    cmdOk->setDefault(true);
    cmdAnnulla = new QPushButton(tr("Cancel"), this);
    cmdAnnulla->setObjectName("cmdAnnulla");
    setTabOrder(DriveBox, DirBox);
    setTabOrder(DirBox, cmdOk);
    setTabOrder(cmdOk, cmdAnnulla);

    // activated, not currentIndexChanged: choosing the place already shown goes back to it.
    connect(DriveBox, &QComboBox::activated, this, &TfrmCercaCartella::DriveBoxChange);
    connect(DirBox, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { openItem(item); });
    connect(cmdOk, &QPushButton::clicked, this, &TfrmCercaCartella::cmdOkClick);
    connect(cmdAnnulla, &QPushButton::clicked, this, &TfrmCercaCartella::cmdAnnullaClick);

    auto* lists = new QVBoxLayout;
    lists->addWidget(DirBox, 1);
    lists->addSpacing(8);
    lists->addWidget(DriveBox);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdAnnulla);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(24, 16, 20, 24);
    layout->setSpacing(20);
    layout->addLayout(lists, 1);
    layout->addLayout(buttons);

    // Places come before the first openFolder, since openFolder selects the place that holds the
    // folder.
    fillPlaces();
    std::error_code ec;
    // Starts in the process's working folder, or in the root when that cannot be read.
    const std::string start = std::filesystem::current_path(ec).native();
    openFolder(ec ? QByteArray("/") : QByteArray(start.data(), qsizetype(start.size())));
    // At least 319 by 273, grown to what the layout asks for, then fixed so the dialog cannot be
    // resized.
    setFixedSize(QSize(319, 273).expandedTo(sizeHint()));
}

QString TfrmCercaCartella::currentFolder() const {
    return PathText(folder_);
}

void TfrmCercaCartella::fillPlaces() {
    const QStyle* style = QApplication::style();
    QList<QByteArray> paths;
    // A path already listed is not added again, so the root volume or a home folder that is also a
    // mount point appears once; the path is the item's data that DriveBoxChange and selectPlaceOf
    // read back.
    auto add = [&](const QIcon& icon, const QString& name, const QByteArray& path) {
        if (paths.contains(path))
            return;
        paths.append(path);
        DriveBox->addItem(icon, QStringLiteral("%1 (%2)").arg(name, PathText(path)), path);
        DriveBox->setItemData(DriveBox->count() - 1, PathText(path), Qt::ToolTipRole);
    };
    add(style->standardIcon(QStyle::SP_DriveHDIcon), tr("File system"), "/");
    // HOME is taken in its own bytes; QDir::homePath is used only when it is empty, and either is
    // normalized so it compares equal to folder_.
    const QByteArray home = qgetenv("HOME");
    add(style->standardIcon(QStyle::SP_DirHomeIcon), tr("Home"),
        Normalized(home.isEmpty() ? QFile::encodeName(QDir::homePath()) : home));
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady())
            continue;
        const QByteArray path = QFile::encodeName(volume.rootPath());
        QString name = volume.name();
        // A volume without a label is named by the last step of its mount point: "/media/usb"
        // gives "usb".
        if (name.isEmpty())
            name = PathText(path.mid(path.lastIndexOf('/') + 1));
        add(style->standardIcon(QStyle::SP_DriveHDIcon), name, path);
    }
    // The list drops down wide enough for the longest place, with room for the icon, the
    // item's margins and a scroll bar.
    const QFontMetrics metrics(DriveBox->font());
    int widest = 0;
    for (int i = 0; i < DriveBox->count(); ++i)
        widest = qMax(widest, metrics.horizontalAdvance(DriveBox->itemText(i)));
    DriveBox->view()->setMinimumWidth(widest + DriveBox->iconSize().width() +
                                      4 * metrics.averageCharWidth() +
                                      style->pixelMetric(QStyle::PM_ScrollBarExtent));
}

void TfrmCercaCartella::selectPlaceOf(const QByteArray& folder) {
    // The place whose path is the longest leading part of the folder.
    int best = -1;
    qsizetype bestLength = -1;
    for (int i = 0; i < DriveBox->count(); ++i) {
        const QByteArray path = DriveBox->itemData(i).toByteArray();
        // A place holds a folder only at a step boundary: "/home/ann" holds "/home/ann/x" but not
        // "/home/anna"; "/" holds every folder.
        const bool inside = folder == path || path == "/" || folder.startsWith(path + '/');
        // Example: for "/home/ann/x" with places "/" (length 1) and "/home/ann" (length 9), the
        // longer one, the home entry, wins.
        if (inside && path.size() > bestLength) {
            best = i;
            bestLength = path.size();
        }
    }
    DriveBox->setCurrentIndex(best);
}

void TfrmCercaCartella::openFolder(const QByteArray& folder, const QByteArray& selectName) {
    // Normalized first, so folder_ has no dots or trailing slash, which ParentOf, ChildOf and
    // selectPlaceOf rely on.
    folder_ = Normalized(folder);
    selectPlaceOf(folder_);

    const QStyle* style = QApplication::style();
    const QIcon closedIcon = style->standardIcon(QStyle::SP_DirIcon);
    DirBox->clear();
    // Row 0 is the folder itself; it stays the selection unless selectName is listed.
    auto* current =
        new QListWidgetItem(style->standardIcon(QStyle::SP_DirOpenIcon), PathText(folder_), DirBox);
    current->setData(KindRole, CurrentRow);
    current->setToolTip(current->text());
    if (folder_ != "/") {
        auto* up = new QListWidgetItem(style->standardIcon(QStyle::SP_FileDialogToParent),
                                       QStringLiteral(".."), DirBox);
        up->setData(KindRole, ParentRow);
    }
    QListWidgetItem* selected = current;
    for (const QByteArray& name : ListSubfolders(folder_)) {
        auto* item = new QListWidgetItem(closedIcon, PathText(name), DirBox);
        item->setData(KindRole, SubfolderRow);
        item->setData(NameRole, name);
        // Names are compared by bytes, so going up selects the folder just left; a name no longer
        // there leaves row 0 selected.
        if (name == selectName)
            selected = item;
    }
    DirBox->setCurrentItem(selected);
    DirBox->scrollToItem(selected);
}

bool TfrmCercaCartella::openItem(const QListWidgetItem* item) {
    if (item == nullptr)
        return false;
    switch (item->data(KindRole).toInt()) {
    case ParentRow: {
        // The folder's last step, so the parent's list selects the child just left: from
        // "/home/ann", the list of "/home" opens with "ann" selected.
        const QByteArray from = folder_.mid(folder_.lastIndexOf('/') + 1);
        openFolder(ParentOf(folder_), from);
        return true;
    }
    case SubfolderRow:
        openFolder(ChildOf(folder_, item->data(NameRole).toByteArray()));
        return true;
    // The current folder's own row returns false so that Enter goes on to OK.
    default:
        return false;
    }
}

void TfrmCercaCartella::DriveBoxChange() {
    // currentIndex is -1 when nothing is chosen, and then no folder is opened.
    if (DriveBox->currentIndex() >= 0)
        openFolder(DriveBox->currentData().toByteArray());
}

void TfrmCercaCartella::cmdOkClick() {
    accept();
}

void TfrmCercaCartella::cmdAnnullaClick() {
    reject();
}

void TfrmCercaCartella::showEvent(QShowEvent* event) {
    // The folder stays; its subfolders may have changed since the last opening.
    const QListWidgetItem* item = DirBox->currentItem();
    // Reopening with the selected row's name keeps that subfolder selected if it still exists; the
    // folder's own row has no NameRole, so row 0 stays selected.
    openFolder(folder_, item != nullptr ? item->data(NameRole).toByteArray() : QByteArray());
    QDialog::showEvent(event);
}

bool TfrmCercaCartella::eventFilter(QObject* watched, QEvent* event) {
    // Enter on a subfolder or ".." opens it; on the current folder's own row it goes on to
    // the dialog, where OK takes the folder.
    if (watched == DirBox && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Both Return and the keypad's Enter count; the key is eaten only when openItem opened a
        // folder.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && openItem(DirBox->currentItem()))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace lineseek::ui
