#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <string_view>

namespace lineseek::ui {

// How the window reaches the rest of the desktop: the default application for a file, the
// file manager, another program. Paths go out in the file system's own bytes, so a name that
// is not UTF-8 opens too.
//
// The window's actions talk to one DesktopLauncher; a test puts in one that records what it
// is asked instead of starting anything.
class DesktopLauncher {
public:
    virtual ~DesktopLauncher() = default;

    // Opens `url` with the desktop's default application; false when none could be started.
    virtual bool openUrl(const QUrl& url);

    // Asks the file manager, over the session bus's FileManager1 interface, to show `file`
    // selected in its folder. `done` is called once, later, with true when a file manager
    // took the request and false when none offers the interface or the call failed.
    virtual void showItems(const QUrl& file, const std::function<void(bool shown)>& done);

    // Starts a program with these arguments (argv[0] is the program, looked up in PATH when
    // it holds no '/'), each passed byte for byte, without a shell. The program runs on its
    // own: it is not this process's child and outlives it. Returns an empty string when the
    // program started, otherwise why it could not start.
    virtual QString startDetached(const QList<QByteArray>& argv);
};

// The absolute form of a path in the file system's bytes: a relative one is taken from the
// current folder.
QByteArray AbsolutePath(std::string_view path);

// A "file:" URL for an absolute path in the file system's bytes; every byte of the path
// survives, including bytes that are not UTF-8.
QUrl FileUrl(const QByteArray& absolutePath);

// The local path a "file:" URL names, in the file system's bytes; empty for any other URL.
QByteArray LocalPath(const QUrl& url);

// The folder part of a path ("/a/b" for "/a/b/c"; "/" for "/c").
QByteArray ParentFolder(const QByteArray& path);

// Splits a command line into words the way a POSIX shell does, and does nothing else: blanks
// separate words, '...' keeps everything, "..." keeps everything but \" \\ \$ \`, a
// backslash outside quotes keeps the next character. No expansion, no redirection, no ';':
// those are just characters. False, with `error` set, when a quote is left open.
bool SplitCommand(const QByteArray& line, QList<QByteArray>& words, QString& error);

// The arguments that open `path` at `line` with the editor command `command`: the template
// is split into words first, then %f and %l are put in (and %% becomes %), so the path is
// always inside one argument whatever characters it holds. A template without %f gets the
// path as its last argument. False, with `error` set, when the template is unusable.
bool EditorArguments(const QByteArray& command, const QByteArray& path, std::int64_t line,
                     QList<QByteArray>& argv, QString& error);

} // namespace lineseek::ui
