#pragma once

// The main window: the search's settings, its run on a worker thread, progress and results.

#include <QByteArray>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QtGlobal>

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "search/scan/SearchState.h"
#include "ui/results/ResultsFeed.h"

class QCheckBox;
class QToolButton;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QMimeData;
class QSplitter;
namespace lineseek {
class Query;
}

namespace lineseek::ui {

class BoxHistory;
class PreviewPane;
class ResultActions;
class SearchSession;
class Settings;
class TfrmPreferences;
class THListBox;
struct SearchEnd;
struct SearchPrepared;

// The main window: the search's settings, its progress and its results.
//
// A search runs on a worker thread (SearchSession). While it runs the window stays
// live: the results list fills in batches, the progress labels refresh on a timer, the settings,
// Browse... and About... are disabled, and the Search button reads "Stop" (Esc does the same).
// The entries already listed can be viewed meanwhile (View File, double-click, the list's menu).
class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    // `folderArgument` (the program's first argument in its own bytes, may be empty) goes
    // into "Search in:" as setSearchFolder() puts it there.
    explicit TfrmMain(const QByteArray& folderArgument, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // Search is enabled exactly when "Text to find:", "Files:" and "Search in:" all hold text
    // (a blank counts). While a search runs the button is Stop and stays enabled.
    void UpdateSearchButton();

    // Puts a folder named in the file system's own bytes into "Search in:". As long as the
    // box shows it unchanged, a search walks exactly those bytes, so a name that is not
    // UTF-8 is not lost to the box's text.
    void setSearchFolder(const QByteArray& localPath);

    // What the window keeps between runs of the program (the boxes' histories, its size, the
    // preview's state). What is wrong with its file shows in the status bar.
    Settings* settings() const { return settings_; }

    // Opens the selected entry's file in the viewer at its line.
    void ViewSelectedFile();

    // The preview pane below the results (the "Preview" check box): shown or hidden. The
    // window starts with it hidden.
    void setPreviewShown(bool shown);
    bool previewShown() const;

    // True from the start of a search until its end has been handled.
    bool isSearching() const;
    // Asks a running search to end; it ends within a fraction of a second.
    void stopSearch();

    // The most characters a box takes: a longer text, pasted, dropped or typed, is refused with
    // a message, and the box keeps what it held.
    static constexpr int kBoxTextLimit = 1 << 20;

    // The line of the entry last opened in the viewer (handed to it with the file).
    qint64 LineToShow = 1;

    QFrame* Panel1;
    QLabel* Label1;
    QLineEdit* txtDirectory;
    QPushButton* cmdCercaDir;
    QPushButton* cmdCerca;
    QLabel* Label2;
    QLineEdit* txtTesto;
    QLabel* Label3;
    QLineEdit* txtFiles;
    QLabel* Label4;
    QLineEdit* txtExclude;
    QLabel* Label5;
    QLineEdit* txtReplace;
    QPushButton* cmdReplace;
    QPushButton* cmdUndoReplace;
    QFrame* Panel2;
    QLabel* lblControllati;
    QLabel* lblCurFile;
    QLabel* lblTrovati;
    // The third counter: the matching lines listed.
    QLabel* lblLinesFound;
    QFrame* Panel3;
    // Over the list, shown by Ctrl+Shift+F or `/` in the list: narrows it to the lines that
    // hold its text; Esc clears it.
    QLineEdit* txtFilter;
    THListBox* lbRighe;
    QPushButton* cmdVediFile;
    QPushButton* cmdAbout;
    QGroupBox* GroupBox1;
    QCheckBox* chkSubDirs;
    QCheckBox* chkUpLow;
    QCheckBox* chkKeepLines;
    QCheckBox* chkWholeWords;
    QCheckBox* chkPreview;
    QSplitter* splitResults;
    PreviewPane* preview;
    QCheckBox* chkRegex;
    QCheckBox* chkIgnoreFiles;
    QCheckBox* chkSkipBinary;
    QCheckBox* chkAllWords;    // the text's words, all on a line, in any order
    QCheckBox* chkAcrossLines; // with Regular expression: a match may span lines
    QCheckBox* chkNamesOnly;   // the files picked, listed unread; no text needed
    QToolButton* cmdFilters;   // shows or hides the size and date filters
    QWidget* pnlFilters;       // "Larger than", "Smaller than", "Modified after", "Modified before"
    QLineEdit* txtLargerThan;
    QLineEdit* txtSmallerThan;
    QLineEdit* txtModifiedAfter;
    QLineEdit* txtModifiedBefore;
    QPushButton* cmdPreferences;
    TfrmPreferences* frmPreferences;

public slots:
    void txtDirectoryChange();
    void txtTestoChange();
    void txtFilesChange();
    void cmdCercaClick();
    void cmdVediFileClick();
    void lbRigheDblClick();
    void cmdCercaDirClick();
    void cmdAboutClick();
    // "Replace...": the preview of a replace of the last run's matches by "Replace with:".
    void cmdReplaceClick();
    // "Undo replace...": the replaces kept, one of them undone.
    void cmdUndoReplaceClick();
    // Preferences... (the button, Ctrl+,): the dialog, and what it chose kept and applied.
    void cmdPreferencesClick();

signals:
    // A search has ended and the window is back in its resting state (any error box about
    // the run has been shown).
    void searchFinished();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // A folder, or a file (its folder), dropped anywhere on the window fills "Search in:".
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildForm();
    // The kept size and place, within the screen they are on; absurd ones are not taken.
    void restoreWindowPlace();
    // The preferences kept, put to work (the list's font, the editor command).
    void applyPreferences();
    // The boxes and options of the last search, when the preferences ask for them.
    void restoreLastSearch();
    // What the window does when the folder of a run is not one: "~" expanded, blanks at the
    // end dropped when that names a folder; the message when none is found.
    QString checkFolder();
    // All words' terms and the size and date filters read into `request`: what is wrong with
    // them, or nothing.
    QString readNarrowing(lineseek::SearchRequest& request) const;
    // Shows the selected entry in the preview pane, when it is shown.
    void updatePreview();
    void startSearch();
    // The compile of the run's pattern has ended: the run begins, or the window says why not.
    void runPrepared(const SearchPrepared& prepared);
    // Begins the run of request_ for `query`: checks the folder, clears the list unless Keep
    // found lines is ticked, and starts the session.
    void beginRun(std::shared_ptr<const lineseek::Query> query);
    // The window at work (busy cursor, settings off, Search as Stop) and back at rest, the
    // focus on the list or where it was before.
    void enterSearching();
    void leaveSearching(bool focusList);
    // Puts the window back at rest after the run `end`; with `report`, shows what went wrong
    // in it.
    void finishSearch(const SearchEnd& end, bool report);
    // Ends a running search at once, for a window that goes away.
    void abandonSearch();
    void setSettingsEnabled(bool enabled);
    // "Replace..." is enabled when no search runs and the list holds matches of the last run
    // in files not replaced since.
    void updateReplaceButton();
    void showError(const QString& text, const QString& details = QString());
    // Shows what is wrong with the kept state's file in the status bar; an empty text hides it.
    void showSettingsProblem(const QString& text);
    // Tells `text` in the status bar for a few seconds.
    void showNote(const QString& text);
    // The filter box shown, with the focus in it; hidden, its text cleared and the focus on
    // the list.
    void openFilter();
    void closeFilter();
    void updateLinesFound();
    // The folder a drop of `data` names, in the file system's bytes; empty when it names
    // none that exists.
    static QByteArray droppedFolder(const QMimeData* data);

    ResultActions* actions_;
    Settings* settings_;
    // One for each box that offers what was searched with in it.
    std::vector<BoxHistory*> histories_;
    // "Replace with:"'s, kept when a replace is asked for rather than at each search.
    BoxHistory* replaceHistory_;
    // The last run: its first entry, its query, what each file it listed was when it was read
    // (by its file entry), and the file entries replaced since.
    struct LastRun {
        std::size_t first = 0;
        std::shared_ptr<const lineseek::Query> query;
        std::map<std::size_t, ResultsFeed::Stamped> stamps;
        std::set<std::size_t> replaced;
    };
    LastRun lastRun_;
    // Where the focus was when the search started; a search that lists nothing leaves it there.
    QPointer<QWidget> focusBeforeSearch_;

    SearchSession* session_;
    // The request of the run being prepared or run.
    lineseek::SearchRequest request_;
    bool atWork_ = false;
    QString runFolderText_;
    QByteArray folderBytes_;
    QString folderBytesText_;
};

} // namespace lineseek::ui
