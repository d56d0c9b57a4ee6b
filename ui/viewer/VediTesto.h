#pragma once

// The viewer window: one file of the results at its line, with Copy, Find and the line shown.

#include <QDialog>

#include <QString>

#include <cstdint>
#include <memory>
#include <string>

#include "ui/viewer/FileToShow.h"

class QLabel;
class QStatusBar;
class QToolButton;

namespace lineseek::ui {

class TextFinder;

class FindDialog;
class TextView;

// The viewer: one file of the results, read-only, opened at the line of the chosen entry, with
// the caret's line in the status bar, Copy and Find. Created once at start-up and reused; each
// opening replaces the text, the caption and the position.
class TfrmVediTesto : public QDialog {
    Q_OBJECT
public:
    explicit TfrmVediTesto(QWidget* parent = nullptr);
    ~TfrmVediTesto() override;

    // Loads the file (its path as bytes, given to open() unchanged) into txtTesto and sets the
    // caption to the file name; the next showing goes to its line, shows the run's hits and
    // selects the first hit when asked. On failure the caption stays as it was, and so does the
    // text when the file could not be opened; `error` receives the message for the user
    // ("Cannot open file PATH: REASON." when it cannot be opened), or an empty text when the
    // user cancelled a long load.
    bool LoadFile(const FileToShow& file, QString* error);

    // "Line N" in the status bar, N being the line of the selection's start.
    void ShowLineNumber();
    // The line numbers beside the text (cmdLineNumbers); off at first.
    void setLineNumbersShown(bool shown);

    TextView* txtTesto;
    QWidget* Panel1;
    QToolButton* cmdCopy;
    QToolButton* cmdFind;
    QToolButton* cmdLineNumbers;
    // In the status bar: the file changed since the search, or the find box's text was not
    // found; hidden otherwise.
    QLabel* lblNotice;
    FindDialog* FindDialog1;
    QStatusBar* StatusBar1;
    // Where Find stops: a byte offset, or -1 for the end of the text. Reset by each Find.
    std::int64_t FindEnd = -1;

signals:
    // Emitted with each beep of an unsuccessful find.
    void beeped();
    // The user showed or hid the line numbers.
    void lineNumbersToggled(bool shown);

public slots:
    void FormShow();
    void txtTestoMouseDown();
    void txtTestoKeyUp();
    void cmdCopyClick();
    void cmdFindClick();
    void FindDialog1Find();

protected:
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // What the last LoadFile was asked to show.
    FileToShow shown_;
    // The find box's last text and options, and their finder, kept from one Find Next to the
    // next so that a pattern is compiled once, not on every press.
    struct FinderKey {
        QString text;
        bool matchCase = false;
        bool wholeWord = false;
        bool regex = false;
        bool operator==(const FinderKey&) const = default;
    };
    FinderKey finderKey_;
    std::unique_ptr<TextFinder> finder_;

    void Beep();
    // Tells why a copy put nothing on the clipboard: the selection is past the copy limit.
    void copyRefused(std::int64_t bytes);
    // Selects the first hit on `line` (from 0) of the run whose entry was opened.
    void SelectFirstHit(std::int64_t line);
    // Finds the find box's text again from the selection, forward or backward.
    void findAgain(bool backward);
    void repeatFind(bool backward);
    // Opens the find box over the viewer: emptied (Find), or as it was left (Ctrl+F).
    void showFindBox(bool reset);
};

} // namespace lineseek::ui
