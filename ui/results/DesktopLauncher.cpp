#include "ui/results/DesktopLauncher.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QStringList>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace lineseek::ui {

namespace {

// How long a file manager may take to answer ShowItems, starting up included.
constexpr int kShowItemsTimeoutMs = 10000;

bool IsExecutableFile(const QByteArray& path) {
    struct stat st {};
    return ::stat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(path.constData(), X_OK) == 0;
}

// The program as execv needs it: a name without '/' is looked up in PATH, as a shell does.
// Empty when it is not found.
QByteArray ResolveProgram(const QByteArray& program) {
    if (program.contains('/')) {
        return program;
    }
    const char* path = std::getenv("PATH");
    const QByteArray folders = path != nullptr ? QByteArray(path) : QByteArray("/usr/bin:/bin");
    for (const QByteArray& folder : folders.split(':')) {
        // An empty entry is the current folder.
        QByteArray candidate = (folder.isEmpty() ? QByteArray(".") : folder) + '/' + program;
        if (IsExecutableFile(candidate)) {
            return candidate;
        }
    }
    return {};
}

QString ErrnoText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Writes the whole of an int to a pipe from a child; nothing else can be done about a
// failure there.
void ReportErrno(int fd, int error) {
    while (::write(fd, &error, sizeof error) < 0 && errno == EINTR) {
    }
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

} // namespace

bool DesktopLauncher::openUrl(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

void DesktopLauncher::showItems(const QUrl& file, const std::function<void(bool shown)>& done) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        QTimer::singleShot(0, QCoreApplication::instance(), [done] { done(false); });
        return;
    }
    // When no file manager is running or can be started for the name, the bus answers with
    // an error at once.
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QString::fromLatin1(file.toEncoded())} << QString();
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kShowItemsTimeoutMs),
                                                QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher, done] {
        watcher->deleteLater();
        done(!watcher->isError());
    });
}

QString DesktopLauncher::startDetached(const QList<QByteArray>& argv) {
    if (argv.isEmpty() || argv.front().isEmpty()) {
        return QCoreApplication::translate("DesktopLauncher", "no program is named");
    }
    const QByteArray program = ResolveProgram(argv.front());
    if (program.isEmpty()) {
        return QCoreApplication::translate("DesktopLauncher", "%1: command not found")
            .arg(QString::fromLocal8Bit(argv.front()));
    }
    // Everything the child needs is made before fork: after it, a process with threads may
    // only call what is safe in a signal handler.
    std::vector<char*> args;
    for (const QByteArray& arg : argv) {
        args.push_back(const_cast<char*>(arg.constData()));
    }
    args.push_back(nullptr);

    // The program reports a failed exec through the pipe; a successful one closes it.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        return ErrnoText(errno);
    }
    const pid_t child = ::fork();
    if (child == 0) {
        // The child only starts the program in a session of its own and leaves, so the
        // program is nobody's zombie when it ends and keeps running when the window closes.
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            ::signal(SIGPIPE, SIG_DFL);
            ::execv(program.constData(), args.data());
            ReportErrno(report[1], errno);
            ::_exit(127);
        }
        if (grandchild < 0) {
            ReportErrno(report[1], errno);
        }
        ::_exit(0);
    }
    const int forkError = errno;
    ::close(report[1]);
    if (child < 0) {
        ::close(report[0]);
        return ErrnoText(forkError);
    }
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got = 0;
    do {
        got = ::read(report[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    if (got == static_cast<ssize_t>(sizeof error)) {
        return QString::fromLocal8Bit(program) + QStringLiteral(": ") + ErrnoText(error);
    }
    return {};
}

QByteArray AbsolutePath(std::string_view path) {
    QByteArray bytes(path.data(), static_cast<qsizetype>(path.size()));
    if (bytes.startsWith('/')) {
        return bytes;
    }
    std::string here(4096, '\0');
    while (::getcwd(here.data(), here.size()) == nullptr) {
        if (errno != ERANGE) {
            return bytes;
        }
        here.resize(here.size() * 2);
    }
    QByteArray absolute(here.c_str());
    if (!absolute.endsWith('/')) {
        absolute.append('/');
    }
    return absolute + bytes;
}

QUrl FileUrl(const QByteArray& absolutePath) {
    return QUrl::fromEncoded(QByteArrayLiteral("file://") + absolutePath.toPercentEncoding("/"),
                             QUrl::StrictMode);
}

QByteArray LocalPath(const QUrl& url) {
    if (!url.isLocalFile()) {
        return {};
    }
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
}

QByteArray ParentFolder(const QByteArray& path) {
    QByteArray trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith('/')) {
        trimmed.chop(1);
    }
    const qsizetype slash = trimmed.lastIndexOf('/');
    if (slash < 0) {
        return QByteArrayLiteral(".");
    }
    return slash == 0 ? QByteArrayLiteral("/") : trimmed.left(slash);
}

bool SplitCommand(const QByteArray& line, QList<QByteArray>& words, QString& error) {
    words.clear();
    QByteArray word;
    bool inWord = false;
    const qsizetype n = line.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = line[i];
        if (IsBlank(c)) {
            if (inWord) {
                words.append(word);
                word.clear();
                inWord = false;
            }
            continue;
        }
        inWord = true;
        if (c == '\\') {
            if (i + 1 < n) {
                word.append(line[++i]);
            }
        } else if (c == '\'') {
            const qsizetype close = line.indexOf('\'', i + 1);
            if (close < 0) {
                error = QCoreApplication::translate("DesktopLauncher", "a ' is not closed");
                return false;
            }
            word.append(line.mid(i + 1, close - i - 1));
            i = close;
        } else if (c == '"') {
            for (++i;; ++i) {
                if (i >= n) {
                    error = QCoreApplication::translate("DesktopLauncher", "a \" is not closed");
                    return false;
                }
                const char q = line[i];
                if (q == '"') {
                    break;
                }
                if (q == '\\' && i + 1 < n && QByteArrayView("\"\\$`").contains(line[i + 1])) {
                    word.append(line[++i]);
                } else {
                    word.append(q);
                }
            }
        } else {
            word.append(c);
        }
    }
    if (inWord) {
        words.append(word);
    }
    return true;
}

bool EditorArguments(const QByteArray& command, const QByteArray& path, std::int64_t line,
                     QList<QByteArray>& argv, QString& error) {
    QList<QByteArray> words;
    if (!SplitCommand(command, words, error)) {
        return false;
    }
    if (words.isEmpty()) {
        error = QCoreApplication::translate("DesktopLauncher", "it names no program");
        return false;
    }
    const QByteArray lineText = QByteArray::number(static_cast<qlonglong>(line));
    bool hasFile = false;
    argv.clear();
    for (const QByteArray& word : words) {
        // One pass over the template's own characters: what is put in is never read again,
        // so a path holding "%l" stays as it is.
        QByteArray arg;
        for (qsizetype i = 0; i < word.size(); ++i) {
            if (word[i] == '%' && i + 1 < word.size()) {
                const char what = word[i + 1];
                if (what == 'f') {
                    arg.append(path);
                    hasFile = true;
                    ++i;
                    continue;
                }
                if (what == 'l') {
                    arg.append(lineText);
                    ++i;
                    continue;
                }
                if (what == '%') {
                    arg.append('%');
                    ++i;
                    continue;
                }
            }
            arg.append(word[i]);
        }
        argv.append(arg);
    }
    if (!hasFile) {
        argv.append(path);
    }
    return true;
}

} // namespace lineseek::ui
