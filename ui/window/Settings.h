#pragma once

// What the window keeps between runs of the program: each box's history, the window's size, and
// the state of the preview (its splitter and its toggle). Nothing else is kept.

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>

namespace lineseek::ui {

// The kept state lives in one file, $XDG_CONFIG_HOME/lineseek/lineseek.conf (by default
// ~/.config/lineseek/lineseek.conf), read once when the object is made and written whole on
// every change, atomically (a new file put in place of the old), so that a crash or a full disk
// never leaves half a file. A file that cannot be read or is damaged counts as empty and is told
// on standard error once; the program goes on, and the next change writes a sound file in its
// place. With LINESEEK_NO_HISTORY=1 in the environment everything is kept in memory only and no
// file is read or written.
class Settings : public QObject {
    Q_OBJECT
public:
    // The most texts a box's history keeps; the newest are kept.
    static constexpr qsizetype kHistoryLimit = 50;

    explicit Settings(QObject* parent = nullptr);

    // The file the state is kept in; empty when it is kept in memory only.
    const QString& filePath() const { return path_; }

    // The history of the box named `box` (its object name), newest first.
    QStringList history(const QString& box) const;
    // Keeps `texts` (newest first) as the history of `box`, the first kHistoryLimit of them.
    void setHistory(const QString& box, const QStringList& texts);
    // Forgets every box's history, in memory and in the file, and tells historyCleared().
    void clearHistory();

    // The window's size; invalid when none was kept.
    QSize windowSize() const { return windowSize_; }
    void setWindowSize(const QSize& size);
    // The preview's splitter, as QSplitter::saveState() gives it; empty when none was kept.
    QByteArray splitterState() const { return splitterState_; }
    void setSplitterState(const QByteArray& state);
    // Whether the preview is shown; false when nothing was kept.
    bool previewShown() const { return previewShown_; }
    void setPreviewShown(bool shown);

signals:
    void historyCleared();

private:
    void load();
    void save();
    // Tells a problem with the file on standard error, once.
    void complain(const char* what);

    QString path_;
    QHash<QString, QStringList> histories_;
    QSize windowSize_;
    QByteArray splitterState_;
    bool previewShown_ = false;
    bool complained_ = false;
};

} // namespace lineseek::ui
