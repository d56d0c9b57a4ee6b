#pragma once

// What the window keeps between runs of the program: each box's history, the window's size and
// place, the state of the preview (its splitter and its toggle), the viewer's line numbers, the
// user's preferences and the last search's settings. Nothing else is kept.

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <optional>
#include <thread>

namespace lineseek::ui {

// The kept state lives in one file, $XDG_CONFIG_HOME/lineseek/lineseek.conf (by default
// ~/.config/lineseek/lineseek.conf), a JSON object under keys that name what they hold:
// `history/folder`, `history/text`, `history/mask`, `history/exclude`, `history/replace` (lists,
// newest first),
// `window/size` ([width, height]), `window/position` ([x, y]), `preview/splitter` (base64),
// `preview/shown`, `viewer/lineNumbers`, `preferences/editor`, `preferences/restoreLastSearch`,
// `preferences/enterOpensEntry`, `preferences/viewersBeside`, `preferences/listFont`, and
// `lastSearch/...` (the boxes' texts `folder`, `text`, `mask`, `exclude` and the options
// `subfolders`, `matchCase`, `keepLines`, `wholeWords`, `regex`, `ignoreFiles`, `skipBinary`).
// A key "a/b" is the member "b" of the object "a". A size or place beyond kMaxWindowExtent is
// not taken.
//
// The file is read when the object is made, and again by each write. A file in the earlier
// form (the INI file whose histories were kept under the boxes' object names,
// `history/txtTesto`) is read as well, and rewritten in this form at once. Anything else the
// file holds is dropped at the first write.
//
// Changes are written together, once the handler that made them is done (a search that keeps
// the texts of four boxes writes once), by a thread of their own, so that a large file never
// holds the window up. A write takes a lock file beside the file (so that two windows never
// write at once), reads what the file holds now and merges: this object's new texts first, then
// the file's, so that two windows open at once both keep what they searched with; a value this
// object did not change is the file's. The file is replaced whole (a new file written, flushed
// and synced, then put in its place), so that a full disk or a crash never leaves half a file.
//
// A damaged file counts as empty and is replaced by the next write. A file that cannot be read
// counts as empty too, but is not replaced: a write that cannot read it fails. A write that
// fails leaves the file as it was and keeps the changes for the next write. Each is told once,
// on standard error and by problemChanged() (the window's status bar); a write that works again
// clears it. With LINESEEK_NO_HISTORY=1 in the environment everything is kept in memory only and
// no file is read or written.
class Settings : public QObject {
    Q_OBJECT
public:
    // The most texts a box's history keeps; the newest are kept.
    static constexpr qsizetype kHistoryLimit = 50;

    // The boxes that keep a history, each under its own key.
    enum class History { Folder, Text, Mask, Exclude, Replace };
    static constexpr std::size_t kHistories = 5;
    // A window's width, height or coordinate beyond this is no real one.
    static constexpr int kMaxWindowExtent = 32767;

    // What the user chose in Preferences...; each off or empty by default.
    struct Preferences {
        // The editor command (%f the file, %l the line); LINESEEK_EDITOR wins when set.
        QString editor;
        bool restoreLastSearch = false; // the boxes and options of the last search at start
        bool enterOpensEntry = false;   // Enter in the results views the entry
        bool viewersBeside = false;     // the viewer opens beside the window, not modal
        QString listFont;               // QFont::toString(); empty: the list's own
        bool operator==(const Preferences&) const = default;
    };

    // The settings of the last search started, for restoreLastSearch.
    struct LastSearch {
        QString folder, text, mask, exclude;
        bool subfolders = false, matchCase = false, keepLines = false, wholeWords = false,
             regex = false, ignoreFiles = false, skipBinary = false;
        bool operator==(const LastSearch&) const = default;
    };

    explicit Settings(QObject* parent = nullptr);
    // Writes what has changed and waits for it.
    ~Settings() override;

    // The file the state is kept in; empty when it is kept in memory only.
    const QString& filePath() const { return path_; }

    // A box's history, newest first.
    QStringList history(History box) const;
    // Puts `text` first in the history of `box` (once; an empty text is not kept).
    void remember(History box, const QString& text);
    // Forgets every box's history, in memory and in the file.
    void clearHistory();
    // Forgets the history of `box` alone.
    void clearHistory(History box);

    // The window's size; invalid when none was kept.
    QSize windowSize() const { return view_.windowSize; }
    void setWindowSize(const QSize& size);
    // The window's place (its frame's top left); none when none was kept.
    std::optional<QPoint> windowPosition() const;
    void setWindowPosition(const QPoint& at);
    Preferences preferences() const;
    void setPreferences(const Preferences& preferences);
    // Whether the viewer shows line numbers; false when nothing was kept.
    bool viewerLineNumbers() const;
    void setViewerLineNumbers(bool shown);
    // The last search's settings; none when none was kept.
    std::optional<LastSearch> lastSearch() const;
    void setLastSearch(const LastSearch& search);
    // The preview's splitter, as QSplitter::saveState() gives it; empty when none was kept.
    QByteArray splitterState() const { return view_.splitter; }
    void setSplitterState(const QByteArray& state);
    // Whether the preview is shown; false when nothing was kept.
    bool previewShown() const { return view_.previewShown; }
    void setPreviewShown(bool shown);

    // Writes what has changed now, and returns once it is written or has failed.
    void flush();

    // What is wrong with the file, as told; empty when nothing is.
    const QString& problem() const { return problem_; }

signals:
    // A box's history changed, here or merged from the file.
    void historyChanged();
    // The preferences changed.
    void preferencesChanged();
    // Something is wrong with the file (the text says what), or, with an empty text, a write
    // works again.
    void problemChanged(const QString& text);

private:
    // What the file holds, or is to hold.
    struct Kept {
        std::array<QStringList, kHistories> histories;
        QSize windowSize;
        QByteArray splitter;
        bool previewShown = false;
        // The other kept values, under their keys ("window/position", "preferences/editor").
        QJsonObject values;
    };
    // Changes made since the file was last written.
    struct Changes {
        // Texts put first, newest first, for each box.
        std::array<QStringList, kHistories> remembered;
        // Each box's history was cleared before the texts above were remembered.
        std::array<bool, kHistories> cleared{};
        std::optional<QSize> windowSize;
        std::optional<QByteArray> splitter;
        std::optional<bool> previewShown;
        // Values set, under their keys.
        QJsonObject values;
        // The file is to be written in its present form even with nothing changed.
        bool rewrite = false;

        bool empty() const;
        // These changes followed by `later`.
        void then(const Changes& later);
    };
    // `base` with `changes` made to it: each history the remembered texts, then (unless
    // cleared) base's, each once, kHistoryLimit at most.
    static Kept Merged(const Kept& base, const Changes& changes);

    enum class FileState { Missing, Read, Former, Unreadable, Damaged };
    struct ReadResult {
        Kept kept;
        FileState state = FileState::Missing;
    };
    // What the file at `path` holds; empty unless it was read.
    static ReadResult Read(const QString& path);
    static Kept ReadJson(const QByteArray& bytes, bool* ok);
    static Kept ReadFormer(const QByteArray& bytes, FileState* state);
    static QByteArray Json(const Kept& kept);

    struct WriteResult {
        // What the file holds after the write: the merged state, or after a failure what the
        // file held when it was read (nothing when it was not).
        std::optional<Kept> held;
        QString failure;
    };
    // One write: under the lock, `changes` merged into what the file holds, the file replaced.
    static WriteResult Write(const QString& path, const Changes& changes);
    // The same, with what it throws (no memory) as its failure.
    static WriteResult WriteCaught(const QString& path, const Changes& changes);

    // After a change: the view updated, a write queued for when the handler is done.
    void changed();
    void startWrite();
    // Takes the result of the write under way (waiting for it) and starts the next.
    void finishWrite();
    // Takes the result of the write under way, waiting for it; false when it failed.
    bool takeWrite();
    // The state the window sees: the file as last known with every change made since.
    void updateView();
    QJsonValue value(const char* key) const;
    // Sets the values of `values` that differ from the view's.
    void setValues(const QJsonObject& values);
    // Tells a problem with the file: on standard error and by problemChanged().
    void tell(const QString& what);

    QString path_;
    // The file as last read or written.
    Kept kept_;
    // The changes the write under way is writing, and those made since.
    Changes writing_;
    Changes pending_;
    Kept view_;
    bool writeQueued_ = false;
    bool writeRunning_ = false;
    std::thread writer_;
    // Set by the writer before it ends.
    WriteResult written_;
    bool writeFailing_ = false;
    QString problem_;
};

} // namespace lineseek::ui
