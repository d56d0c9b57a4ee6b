#pragma once

// The folder chooser behind "Browse...": places to start from and a folder's subfolders.

#include <QByteArray>
#include <QDialog>
#include <QList>
#include <QString>

class QComboBox;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace lineseek::ui {

// The subfolders of `folder` (a local path as the file system spells it): every folder
// entry, hidden ones too, and links to folders, without "." and "..", as names in the file
// system's bytes, sorted by name. A folder that cannot be read has none.
QList<QByteArray> ListSubfolders(const QByteArray& folder);

// The folder chooser behind "Browse...": a list of places to start from (the root, the home
// folder, the mounted volumes) and a list of the current folder's subfolders to open. The
// dialog is made once and reused: it keeps the folder it last showed from one opening to the
// next.
class TfrmCercaCartella : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCercaCartella(QWidget* parent = nullptr);

    // The folder the list shows, a full path, as shown on screen.
    QString currentFolder() const;
    // The same folder in the file system's own bytes, for names that are not UTF-8.
    QByteArray currentFolderBytes() const { return folder_; }

    QComboBox* DriveBox;
    QListWidget* DirBox;
    QPushButton* cmdOk;
    QPushButton* cmdAnnulla;

    // Moves the folder list to the place chosen in DriveBox.
    void DriveBoxChange();
    void cmdOkClick();
    void cmdAnnullaClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillPlaces();
    // Shows `folder` (a full local path) in DirBox; `selectName`, when listed, becomes the
    // current row.
    void openFolder(const QByteArray& folder, const QByteArray& selectName = {});
    // Opens the folder that a row of DirBox stands for; false for the row of the current
    // folder itself.
    bool openItem(const QListWidgetItem* item);
    void selectPlaceOf(const QByteArray& folder);

    QByteArray folder_;
};

} // namespace lineseek::ui
