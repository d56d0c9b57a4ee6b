#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "search/entries/ResultEntries.h"
#include "ui/results/DesktopLauncher.h"
#include "ui/results/DisplayText.h"

class QWidget;

namespace lineseek::ui {

class THListBox;
class ResultsSaver;
enum class SaveFormat;

// What the results list's context menu does with an entry: view it, copy it, copy its
// file's path, copy every entry (the text by the plain-text rule of DisplayText), open its file
// with the default application, show the file in its folder, open it in the user's editor at the
// entry's line.
//
// Paths leave in the file system's own bytes (see DesktopLauncher), so a file whose name is
// not UTF-8 opens as well as any other.

// The environment variable that names the editor: a command template in which %f stands
// for the file and %l for the line, e.g. "gedit +%l %f" or "code -g %f:%l".
inline constexpr char kEditorVariable[] = "LINESEEK_EDITOR";

class ResultActions : public QObject {
    Q_OBJECT
public:
    // Copy all results refuses a text larger than this (bytes of UTF-8): the most the viewer
    // copies too.
    static constexpr qsizetype kCopyAllLimit = kCopyLimit;

    // Acts on the entries of `list`; message boxes go over `window`.
    ResultActions(THListBox* list, QWidget* window);
    ~ResultActions() override;

    void setLauncher(std::unique_ptr<DesktopLauncher> launcher);
    // The editor command of the preferences, used when LINESEEK_EDITOR is not set.
    void setEditorCommand(const QByteArray& command) { editorCommand_ = command; }
    // Sets the limit of Copy all results (kCopyAllLimit by default); for tests.
    void setCopyAllLimit(qsizetype bytes) { copyLimit_ = bytes; }

    // Shows the context menu for entry `row` (-1: no entry under it, only what concerns the
    // whole list is offered) at `globalPos`, and returns when it closes. View File is
    // offered when `canView`.
    void showMenu(std::ptrdiff_t row, const QPoint& globalPos, bool canView);

    void copyEntry(std::size_t row);
    void copyPath(std::size_t row);
    // Builds the text of every entry a slice per turn of the event loop, then puts it on the
    // clipboard; copyAllFinished() tells the end. A list cleared meanwhile ends it unfinished.
    void copyAll();
    bool isCopyingAll() const { return copying_; }
    // Save results...: asks for a file and a format (the dialog "dlgSaveResults"), then
    // writes every entry there (ResultsSaver); saveFinished() tells the end.
    void saveResults();
    // Writes every entry to `path` in `format`, as the dialog's choice does.
    void saveResultsTo(const QString& path, SaveFormat format);
    bool isSaving() const;
    void openWithDefault(std::size_t row);
    void openContainingFolder(std::size_t row);
    // Opens the entry with the LINESEEK_EDITOR command, else the preferences' one; with neither,
    // with the default application.
    void openInEditor(std::size_t row);

signals:
    void viewFileRequested();
    void copyAllFinished(bool copied);
    void saveFinished(bool saved);

private:
    void copyAllSlice();
    void endCopyAll(bool copied);
    QByteArray absolutePath(std::size_t row) const;
    void showError(const QString& text);

    THListBox* list_;
    QWidget* window_;
    std::unique_ptr<DesktopLauncher> launcher_;
    ResultsSaver* saver_;
    QByteArray editorCommand_;
    QString savePath_;

    qsizetype copyLimit_ = kCopyAllLimit;
    bool copying_ = false;
    bool measuring_ = false;
    std::size_t copyNext_ = 0;
    std::size_t copyEnd_ = 0;
    qsizetype copySize_ = 0;
    QByteArray copyText_;
};

} // namespace lineseek::ui
