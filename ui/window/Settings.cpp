// What the window keeps between runs of the program (see Settings.h): the kept state in memory,
// the merge of changes into the file, and the file's two forms.

#include "ui/window/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <new>
#include <utility>

#include <unistd.h>

#include "search/read/ByteSource.h"
#include "search/scan/Threads.h"

namespace lineseek::ui {

namespace {

// Each box's key, in the order of Settings::History, and the key its history was kept under in
// the file's earlier form (the box's object name).
struct HistoryKey {
    const char* key;
    const char* formerKey;
};
constexpr std::array<HistoryKey, Settings::kHistories> kHistoryKeys{{
    {"folder", "txtDirectory"},
    {"text", "txtTesto"},
    {"mask", "txtFiles"},
    {"exclude", "txtExclude"},
    {"replace", "txtReplace"},
}};

// How long a write waits for another window's write to end.
constexpr int kLockWaitMs = 10000;

QStringList Capped(QStringList texts) {
    texts.removeAll(QString());
    texts.removeDuplicates();
    if (texts.size() > Settings::kHistoryLimit) {
        texts.resize(Settings::kHistoryLimit);
    }
    return texts;
}

std::size_t Index(Settings::History box) {
    return static_cast<std::size_t>(box);
}

QString Reason(int error) {
    return QString::fromStdString(SystemReason(error));
}

// Puts `bytes` in place of the file at `path`: a new file beside it, written, flushed and
// synced, then renamed over it. Any step that fails leaves the file as it was; the reason is
// returned (empty when all went well).
QString ReplaceFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return file.errorString();
    }
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        QString why = file.errorString();
        file.cancelWriting();
        return why;
    }
    // QSaveFile syncs too but does not say when that fails.
    if (::fsync(file.handle()) != 0) {
        QString why = Reason(errno);
        file.cancelWriting();
        return why;
    }
    if (!file.commit()) {
        return file.errorString();
    }
    return {};
}

} // namespace

bool Settings::Changes::empty() const {
    for (const QStringList& texts : remembered) {
        if (!texts.isEmpty()) {
            return false;
        }
    }
    return !cleared && !rewrite && !windowSize && !splitter && !previewShown;
}

void Settings::Changes::then(const Changes& later) {
    for (std::size_t i = 0; i < kHistories; ++i) {
        remembered[i] =
            later.cleared ? later.remembered[i] : Capped(later.remembered[i] + remembered[i]);
    }
    cleared = cleared || later.cleared;
    if (later.windowSize) {
        windowSize = later.windowSize;
    }
    if (later.splitter) {
        splitter = later.splitter;
    }
    if (later.previewShown) {
        previewShown = later.previewShown;
    }
    rewrite = rewrite || later.rewrite;
}

Settings::Kept Settings::Merged(const Kept& base, const Changes& changes) {
    Kept merged = base;
    for (std::size_t i = 0; i < kHistories; ++i) {
        merged.histories[i] = Capped(changes.cleared ? changes.remembered[i]
                                                     : changes.remembered[i] + base.histories[i]);
    }
    merged.windowSize = changes.windowSize.value_or(base.windowSize);
    merged.splitter = changes.splitter.value_or(base.splitter);
    merged.previewShown = changes.previewShown.value_or(base.previewShown);
    return merged;
}

Settings::Settings(QObject* parent) : QObject(parent) {
    if (qEnvironmentVariable("LINESEEK_NO_HISTORY") == QLatin1String("1")) {
        return;
    }
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (folder.isEmpty()) {
        return;
    }
    path_ = folder + QStringLiteral("/lineseek/lineseek.conf");
    ReadResult read = Read(path_);
    kept_ = std::move(read.kept);
    switch (read.state) {
    case FileState::Unreadable:
        tell(tr("cannot be read; starting with no history"));
        break;
    case FileState::Damaged:
        tell(tr("is damaged; starting with no history"));
        break;
    case FileState::Former:
        // Moved to the keys of today at once.
        pending_.rewrite = true;
        changed();
        break;
    case FileState::Missing:
    case FileState::Read:
        break;
    }
    updateView();
}

Settings::~Settings() {
    // What this window changed last (its size, as it closes) is written before it goes.
    blockSignals(true);
    flush();
}

Settings::ReadResult Settings::Read(const QString& path) {
    ReadResult result;
    QFile file(path);
    if (!file.exists()) {
        return result;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        result.state = FileState::Unreadable;
        return result;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        result.state = FileState::Unreadable;
        return result;
    }
    // The file's form: a JSON object, or the earlier INI file (which never starts with a brace).
    const QByteArray start = bytes.left(64).trimmed();
    if (start.isEmpty()) {
        result.state = FileState::Read;
    } else if (start.startsWith('{')) {
        bool ok = false;
        result.kept = ReadJson(bytes, &ok);
        result.state = ok ? FileState::Read : FileState::Damaged;
    } else {
        // The earlier file is text (UTF-8) as it was written; anything else is damage that the
        // lenient reader below would take for odd keys.
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString text = utf8(bytes);
        if (utf8.hasError() || bytes.contains('\0')) {
            result.state = FileState::Damaged;
            return result;
        }
        result.kept = ReadFormer(bytes, &result.state);
    }
    return result;
}

Settings::Kept Settings::ReadJson(const QByteArray& bytes, bool* ok) {
    Kept kept;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    *ok = error.error == QJsonParseError::NoError && document.isObject();
    if (!*ok) {
        return kept;
    }
    // Each value must be of its kind; one that is not is left out, and so is any other key.
    const QJsonObject root = document.object();
    const QJsonObject histories = root.value(QLatin1String("history")).toObject();
    for (std::size_t i = 0; i < kHistories; ++i) {
        QStringList texts;
        for (const QJsonValue text :
             histories.value(QLatin1String(kHistoryKeys[i].key)).toArray()) {
            if (text.isString()) {
                texts << text.toString();
            }
        }
        kept.histories[i] = Capped(texts);
    }
    const QJsonArray size =
        root.value(QLatin1String("window")).toObject().value(QLatin1String("size")).toArray();
    if (size.size() == 2 && size.at(0).isDouble() && size.at(1).isDouble()) {
        const QSize keptSize(size.at(0).toInt(), size.at(1).toInt());
        if (keptSize.isValid() && !keptSize.isEmpty()) {
            kept.windowSize = keptSize;
        }
    }
    const QJsonObject preview = root.value(QLatin1String("preview")).toObject();
    const QJsonValue splitter = preview.value(QLatin1String("splitter"));
    if (splitter.isString()) {
        const auto decoded = QByteArray::fromBase64Encoding(
            splitter.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (decoded) {
            kept.splitter = *decoded;
        }
    }
    kept.previewShown = preview.value(QLatin1String("shown")).toBool(false);
    return kept;
}

Settings::Kept Settings::ReadFormer(const QByteArray& bytes, FileState* state) {
    Kept kept;
    // QSettings reads a file, and keeps what it read of each for the process's life: a file read
    // again unchanged is not parsed again, nor told damaged again. So it reads a copy under a
    // name of its own.
    QTemporaryFile copy(QDir::tempPath() + QStringLiteral("/lineseek-XXXXXX.conf"));
    if (!copy.open() || copy.write(bytes) != bytes.size() || !copy.flush()) {
        *state = FileState::Unreadable;
        return kept;
    }
    QSettings file(copy.fileName(), QSettings::IniFormat);
    if (file.status() == QSettings::AccessError) {
        *state = FileState::Unreadable;
        return kept;
    }
    if (file.status() == QSettings::FormatError) {
        *state = FileState::Damaged;
        return kept;
    }
    *state = FileState::Former;
    // Only the keys it is known to have held are read; a value not of its kind is left out.
    for (std::size_t i = 0; i < kHistories; ++i) {
        const QVariant value =
            file.value(QStringLiteral("history/") + QLatin1String(kHistoryKeys[i].formerKey));
        if (value.typeId() == QMetaType::QStringList || value.typeId() == QMetaType::QString) {
            kept.histories[i] = Capped(value.toStringList());
        }
    }
    const QVariant size = file.value(QStringLiteral("window/size"));
    if (size.typeId() == QMetaType::QSize && size.toSize().isValid()) {
        kept.windowSize = size.toSize();
    }
    const QVariant splitter = file.value(QStringLiteral("preview/splitter"));
    if (splitter.typeId() == QMetaType::QByteArray) {
        kept.splitter = splitter.toByteArray();
    }
    kept.previewShown =
        file.value(QStringLiteral("preview/shown")).toString() == QLatin1String("true");
    return kept;
}

QByteArray Settings::Json(const Kept& kept) {
    QJsonObject root;
    QJsonObject histories;
    for (std::size_t i = 0; i < kHistories; ++i) {
        if (!kept.histories[i].isEmpty()) {
            histories.insert(QLatin1String(kHistoryKeys[i].key),
                             QJsonArray::fromStringList(kept.histories[i]));
        }
    }
    root.insert(QLatin1String("history"), histories);
    if (kept.windowSize.isValid()) {
        root.insert(QLatin1String("window"),
                    QJsonObject{{QLatin1String("size"),
                                 QJsonArray{kept.windowSize.width(), kept.windowSize.height()}}});
    }
    QJsonObject preview;
    if (!kept.splitter.isEmpty()) {
        preview.insert(QLatin1String("splitter"), QString::fromLatin1(kept.splitter.toBase64()));
    }
    if (kept.previewShown) {
        preview.insert(QLatin1String("shown"), true);
    }
    if (!preview.isEmpty()) {
        root.insert(QLatin1String("preview"), preview);
    }
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

Settings::WriteResult Settings::Write(const QString& path, const Changes& changes) {
    WriteResult result;
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        result.failure = tr("its folder cannot be made");
        return result;
    }
    // A second window may be writing; it is waited for, so that neither loses the other's
    // texts. A lock left behind by a program that ended is taken over.
    QLockFile lock(path + QStringLiteral(".lock"));
    if (!lock.tryLock(kLockWaitMs)) {
        result.failure = lock.error() == QLockFile::LockFailedError
                             ? tr("another window holds %1.lock").arg(path)
                             : tr("%1.lock cannot be made").arg(path);
        return result;
    }
    ReadResult read = Read(path);
    if (read.state == FileState::Unreadable) {
        // What cannot be read is not replaced.
        result.failure = tr("it cannot be read");
        return result;
    }
    // A damaged file counts as empty and is replaced.
    Kept merged = Merged(read.kept, changes);
    result.failure = ReplaceFile(path, Json(merged));
    result.held = result.failure.isEmpty() ? std::move(merged) : std::move(read.kept);
    return result;
}

Settings::WriteResult Settings::WriteCaught(const QString& path, const Changes& changes) {
    try {
        return Write(path, changes);
    } catch (const std::bad_alloc&) {
        return {std::nullopt, Reason(ENOMEM)};
    } catch (const std::exception& e) {
        return {std::nullopt, QString::fromLocal8Bit(e.what())};
    }
}

void Settings::changed() {
    updateView();
    if (path_.isEmpty()) {
        kept_ = Merged(kept_, pending_);
        pending_ = Changes();
        return;
    }
    // Written once the handler that made the change is done, with whatever else it changed.
    if (!writeQueued_) {
        writeQueued_ = true;
        QMetaObject::invokeMethod(this, &Settings::startWrite, Qt::QueuedConnection);
    }
}

void Settings::startWrite() {
    writeQueued_ = false;
    // A write under way starts the next when it is done.
    if (writeRunning_ || pending_.empty()) {
        return;
    }
    writing_ = std::exchange(pending_, Changes());
    writeRunning_ = true;
    const bool started = lineseek::StartThread(writer_, [this, path = path_, changes = writing_] {
        written_ = WriteCaught(path, changes);
        QMetaObject::invokeMethod(this, &Settings::finishWrite, Qt::QueuedConnection);
    });
    if (!started) {
        // No thread to be had: written here.
        written_ = WriteCaught(path_, writing_);
        finishWrite();
    }
}

void Settings::finishWrite() {
    if (!writeRunning_) {
        return;
    }
    // Changes made while it wrote are written next.
    if (takeWrite() && !pending_.empty()) {
        startWrite();
    }
}

bool Settings::takeWrite() {
    if (writer_.joinable()) {
        writer_.join();
    }
    writeRunning_ = false;
    WriteResult result = std::exchange(written_, WriteResult());
    if (result.held) {
        kept_ = std::move(*result.held);
    }
    if (result.failure.isEmpty()) {
        writing_ = Changes();
        if (writeFailing_) {
            writeFailing_ = false;
            problem_.clear();
            emit problemChanged(problem_);
        }
    } else {
        // Kept for the next write, before what was changed since.
        writing_.then(pending_);
        pending_ = std::exchange(writing_, Changes());
        if (!writeFailing_) {
            writeFailing_ = true;
            tell(tr("cannot be written (%1); the history is kept until the program ends")
                     .arg(result.failure));
        }
    }
    updateView();
    return result.failure.isEmpty();
}

void Settings::flush() {
    if (path_.isEmpty()) {
        return;
    }
    if (writeRunning_) {
        takeWrite();
    }
    if (!pending_.empty()) {
        writing_ = std::exchange(pending_, Changes());
        writeRunning_ = true;
        written_ = WriteCaught(path_, writing_);
        takeWrite();
    }
}

void Settings::updateView() {
    const std::array<QStringList, kHistories> before = view_.histories;
    view_ = Merged(Merged(kept_, writing_), pending_);
    if (view_.histories != before) {
        emit historyChanged();
    }
}

void Settings::tell(const QString& what) {
    problem_ = path_ + QLatin1Char(' ') + what;
    std::fprintf(stderr, "lineseek: %s\n", problem_.toLocal8Bit().constData());
    emit problemChanged(problem_);
}

QStringList Settings::history(History box) const {
    return view_.histories[Index(box)];
}

void Settings::remember(History box, const QString& text) {
    if (text.isEmpty() || history(box).value(0) == text) {
        return;
    }
    QStringList& texts = pending_.remembered[Index(box)];
    texts = Capped(QStringList{text} + texts);
    changed();
}

void Settings::clearHistory() {
    pending_.remembered = {};
    pending_.cleared = true;
    changed();
}

void Settings::setWindowSize(const QSize& size) {
    if (size == view_.windowSize || !size.isValid()) {
        return;
    }
    pending_.windowSize = size;
    changed();
}

void Settings::setSplitterState(const QByteArray& state) {
    if (state == view_.splitter) {
        return;
    }
    pending_.splitter = state;
    changed();
}

void Settings::setPreviewShown(bool shown) {
    if (shown == view_.previewShown) {
        return;
    }
    pending_.previewShown = shown;
    changed();
}

} // namespace lineseek::ui
