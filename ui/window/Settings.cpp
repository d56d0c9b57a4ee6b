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
#include <cstdlib>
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
    // The box's member under the JSON file's "history" object, and the name used to build
    // "lastSearch/" plus it, the last search's value that clearHistory blanks along with the box.
    const char* key;
    // Read only from the earlier INI form, as "history/" followed by this name.
    const char* formerKey;
};
// The order must match Settings::History, since Index() turns a box straight into a position in
// this array and in every per-box array of Kept and Changes.
constexpr std::array<HistoryKey, Settings::kHistories> kHistoryKeys{{
    {"folder", "txtDirectory"},
    {"text", "txtTesto"},
    {"mask", "txtFiles"},
    {"exclude", "txtExclude"},
    {"replace", "txtReplace"},
}};

// The kept values besides the histories, the size and the preview, each of one kind; a value
// not of its kind is not taken.
enum class ValueKind { String, Bool, Point };
// One kept value: `key` is "group/member" with one slash, stored in the JSON file as
// root[group][member].
struct ValueKey {
    const char* key;
    ValueKind kind;
};
// The only values read from or written to the JSON file: ReadJson and Json go through this list,
// so a key in `values` that is not here is never written, and one in the file that is not here is
// never read.
constexpr ValueKey kValueKeys[] = {
    {"window/position", ValueKind::Point},
    {"viewer/lineNumbers", ValueKind::Bool},
    {"preferences/editor", ValueKind::String},
    {"preferences/restoreLastSearch", ValueKind::Bool},
    {"preferences/enterOpensEntry", ValueKind::Bool},
    {"preferences/viewersBeside", ValueKind::Bool},
    {"preferences/listFont", ValueKind::String},
    {"lastSearch/folder", ValueKind::String},
    {"lastSearch/text", ValueKind::String},
    {"lastSearch/mask", ValueKind::String},
    {"lastSearch/exclude", ValueKind::String},
    {"lastSearch/subfolders", ValueKind::Bool},
    {"lastSearch/matchCase", ValueKind::Bool},
    {"lastSearch/keepLines", ValueKind::Bool},
    {"lastSearch/wholeWords", ValueKind::Bool},
    {"lastSearch/regex", ValueKind::Bool},
    {"lastSearch/ignoreFiles", ValueKind::Bool},
    {"lastSearch/skipBinary", ValueKind::Bool},
};

// The range test comes first, so the cast to int only sees numbers within the extent. The equality
// with its cast rejects fractions: 120.0 passes, while 120.5 turns into 120 and fails.
bool InRange(double n) {
    return n >= -Settings::kMaxWindowExtent && n <= Settings::kMaxWindowExtent &&
           n == static_cast<int>(n);
}

// For example [100, -20] is a Point, while [100], [1.5, 2] and ["1", "2"] are not.
bool OfKind(const QJsonValue& value, ValueKind kind) {
    switch (kind) {
    case ValueKind::String:
        return value.isString();
    case ValueKind::Bool:
        return value.isBool();
    case ValueKind::Point: {
        // toArray() on a non-array gives an empty array, so the isArray() test is what refuses a
        // non-array.
        const QJsonArray point = value.toArray();
        return value.isArray() && point.size() == 2 && point.at(0).isDouble() &&
               point.at(1).isDouble() && InRange(point.at(0).toDouble()) &&
               InRange(point.at(1).toDouble());
    }
    }
    // Not reached for the three kinds; it keeps every path returning.
    return false;
}

// "a/b" split into the group "a" and the member "b".
std::pair<QString, QString> SplitKey(const char* key) {
    // For example "window/position" gives ("window", "position").
    const QString whole = QLatin1String(key);
    const qsizetype slash = whole.indexOf(QLatin1Char('/'));
    return {whole.left(slash), whole.mid(slash + 1)};
}

// How long a write waits for another window's write to end.
constexpr int kLockWaitMs = 10000;

// Texts are kept newest first, so removeDuplicates(), which keeps the first of each, keeps a text
// at its newest place: {"b", "a", "", "b"} becomes {"b", "a"}, and it is then cut to
// kHistoryLimit.
QStringList Capped(QStringList texts) {
    texts.removeAll(QString());
    texts.removeDuplicates();
    if (texts.size() > Settings::kHistoryLimit) {
        texts.resize(Settings::kHistoryLimit);
    }
    return texts;
}

// Assumes History's values run from 0 to kHistories - 1 in the order of kHistoryKeys.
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
    // QSaveFile writes to a new file and only replaces `path` on commit(), so returning early
    // leaves the old file untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return file.errorString();
    }
    // A short write counts as a failure; cancelWriting() stops a later commit from putting the
    // partial file in place.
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

// True when a write would change nothing; startWrite and flush skip writing then, and finishWrite
// does not start another.
bool Settings::Changes::empty() const {
    for (const QStringList& texts : remembered) {
        if (!texts.isEmpty()) {
            return false;
        }
    }
    // `cleared` is compared with an all-false array, so any box marked cleared makes the changes
    // non-empty even with no texts.
    return cleared == std::array<bool, kHistories>{} && !rewrite && !windowSize && !splitter &&
           !previewShown && values.isEmpty();
}

// Folds `later` (changes made after these) into these, so one write carries both. For each box,
// later's texts go in front: these {"a"} with later {"b", "a"} give {"b", "a"}; if later cleared
// the box, only later's texts remain.
void Settings::Changes::then(const Changes& later) {
    for (std::size_t i = 0; i < kHistories; ++i) {
        remembered[i] =
            later.cleared[i] ? later.remembered[i] : Capped(later.remembered[i] + remembered[i]);
        // Once cleared, a box stays cleared, so the merge into the file still drops the file's
        // older texts.
        cleared[i] = cleared[i] || later.cleared[i];
    }
    // insert() overwrites, so a value set later wins.
    for (auto it = later.values.begin(); it != later.values.end(); ++it) {
        values.insert(it.key(), it.value());
    }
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

// Applies `changes` on top of `base`: base {"x", "y"} with remembered {"y"} gives {"y", "x"}, and
// a cleared box gets only the changes' texts. Values are only inserted, never removed, so a key
// missing from `changes` keeps base's value.
Settings::Kept Settings::Merged(const Kept& base, const Changes& changes) {
    Kept merged = base;
    for (std::size_t i = 0; i < kHistories; ++i) {
        merged.histories[i] = Capped(
            changes.cleared[i] ? changes.remembered[i] : changes.remembered[i] + base.histories[i]);
    }
    for (auto it = changes.values.begin(); it != changes.values.end(); ++it) {
        merged.values.insert(it.key(), it.value());
    }
    // Only what the changes set replaces base; an unset optional leaves base's.
    merged.windowSize = changes.windowSize.value_or(base.windowSize);
    merged.splitter = changes.splitter.value_or(base.splitter);
    merged.previewShown = changes.previewShown.value_or(base.previewShown);
    return merged;
}

Settings::Settings(QObject* parent) : QObject(parent) {
    // With this variable set to "1", path_ stays empty, so changes are kept only in memory:
    // changed() merges them straight into kept_, and flush() does nothing.
    if (qEnvironmentVariable("LINESEEK_NO_HISTORY") == QLatin1String("1")) {
        return;
    }
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (folder.isEmpty()) {
        return;
    }
    path_ = folder + QStringLiteral("/lineseek/lineseek.conf");
    // On Unreadable or Damaged, kept_ starts empty, yet the file stays in place; Write refuses to
    // replace an unreadable file and replaces a damaged one.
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
    // Builds view_ from kept_ and whatever is pending before anything reads a history.
    updateView();
}

Settings::~Settings() {
    // What this window changed last (its size, as it closes) is written before it goes.
    blockSignals(true);
    // Waits for a write under way and then writes whatever is still pending on this thread.
    flush();
}

// Tells the file's form and state. A file that does not exist comes back as a default result with
// nothing kept, while a read error partway through counts as unreadable, not damaged.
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
    // An empty or blank-starting file is taken as read with nothing kept.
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
        // The text is decoded only so that hasError() tells whether the bytes are valid UTF-8.
        const QString text = utf8(bytes);
        if (utf8.hasError() || bytes.contains('\0')) {
            result.state = FileState::Damaged;
            return result;
        }
        result.kept = ReadFormer(bytes, &result.state);
    }
    return result;
}

// `*ok` is false only for a parse error or a top level that is not an object; past that, each key
// is taken or dropped on its own, so one bad value does not lose the rest.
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
        // Non-string entries are skipped and the rest capped: ["a", 3, "a", ""] gives ["a"].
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
    // [800, 600] is taken; [800, 0] is dropped as empty and [800.5, 600] as not whole.
    if (size.size() == 2 && size.at(0).isDouble() && size.at(1).isDouble()) {
        const QSize keptSize(size.at(0).toInt(), size.at(1).toInt());
        if (keptSize.isValid() && !keptSize.isEmpty() && InRange(size.at(0).toDouble()) &&
            InRange(size.at(1).toDouble())) {
            kept.windowSize = keptSize;
        }
    }
    const QJsonObject preview = root.value(QLatin1String("preview")).toObject();
    const QJsonValue splitter = preview.value(QLatin1String("splitter"));
    if (splitter.isString()) {
        // Any decoding error drops the splitter state rather than keeping partial bytes; a
        // character outside Latin-1 becomes '?' under toLatin1() and so fails too.
        const auto decoded = QByteArray::fromBase64Encoding(
            splitter.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (decoded) {
            kept.splitter = *decoded;
        }
    }
    // Only a JSON true shows the preview; a missing value or one of another kind counts as false.
    kept.previewShown = preview.value(QLatin1String("shown")).toBool(false);
    for (const ValueKey& known : kValueKeys) {
        const auto [group, member] = SplitKey(known.key);
        // For example "preferences/editor" is read from {"preferences": {"editor": ...}}.
        const QJsonValue value = root.value(group).toObject().value(member);
        if (OfKind(value, known.kind)) {
            kept.values.insert(QLatin1String(known.key), value);
        }
    }
    return kept;
}

Settings::Kept Settings::ReadFormer(const QByteArray& bytes, FileState* state) {
    Kept kept;
    // QSettings reads a file, and keeps what it read of each for the process's life: a file read
    // again unchanged is not parsed again, nor told damaged again. So it reads a copy under a
    // name of its own.
    QTemporaryFile copy(QDir::tempPath() + QStringLiteral("/lineseek-XXXXXX.conf"));
    // QTemporaryFile removes its file by default when it goes out of scope, after QSettings is
    // done with it.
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
        // A single string is taken as a one-text list.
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
    // An INI value comes back as text, so "shown" is compared with the string "true".
    kept.previewShown =
        file.value(QStringLiteral("preview/shown")).toString() == QLatin1String("true");
    return kept;
}

// Writes only what has meaning: empty histories, an invalid size, an empty splitter state and a
// false "shown" are left out. The "history" object is always written, even when empty.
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
    for (const ValueKey& known : kValueKeys) {
        const QJsonValue value = kept.values.value(QLatin1String(known.key));
        if (!OfKind(value, known.kind)) {
            continue;
        }
        const auto [group, member] = SplitKey(known.key);
        // The group's object is read back first, so members already in it are kept beside the new
        // one; "window/position" sits next to the window's "size", and each "lastSearch/" member
        // joins the same object.
        QJsonObject object = root.value(group).toObject();
        object.insert(member, value);
        root.insert(group, object);
    }
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// Merges `changes` into the file as it is now, under a lock, so another window's texts written
// meanwhile are kept. The folder is made first because the lock file lives in it.
Settings::WriteResult Settings::Write(const QString& path, const Changes& changes) {
    WriteResult result;
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        result.failure = tr("its folder cannot be made");
        return result;
    }
    // A second window may be writing; it is waited for, so that neither loses the other's
    // texts. A lock left behind by a program that ended is taken over.
    QLockFile lock(path + QStringLiteral(".lock"));
    // Waits up to kLockWaitMs; LockFailedError means another process still holds the lock.
    if (!lock.tryLock(kLockWaitMs)) {
        result.failure = lock.error() == QLockFile::LockFailedError
                             ? tr("another window holds %1.lock").arg(path)
                             : tr("%1.lock cannot be made").arg(path);
        return result;
    }
    // Read again under the lock, since the file may have changed since this window last read it.
    ReadResult read = Read(path);
    if (read.state == FileState::Unreadable) {
        // What cannot be read is not replaced.
        result.failure = tr("it cannot be read");
        return result;
    }
    // A damaged file counts as empty and is replaced.
    Kept merged = Merged(read.kept, changes);
    result.failure = ReplaceFile(path, Json(merged));
    // `held` is what the file now holds: the merge on success, otherwise the file as read.
    // takeWrite puts it into kept_ either way.
    result.held = result.failure.isEmpty() ? std::move(merged) : std::move(read.kept);
    return result;
}

// Runs on the writer thread, where an exception must not escape. A thrown error gives no `held`,
// so kept_ stays as it was.
Settings::WriteResult Settings::WriteCaught(const QString& path, const Changes& changes) {
    try {
        return Write(path, changes);
    } catch (const std::bad_alloc&) {
        return {std::nullopt, Reason(ENOMEM)};
    } catch (const std::exception& e) {
        return {std::nullopt, QString::fromLocal8Bit(e.what())};
    }
}

// Called after each edit of pending_. At most one write is queued per turn of the event loop, so
// several changes made by one handler go into a single write.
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
    // Cleared first, so a change made from here on queues another write.
    writeQueued_ = false;
    // A write under way starts the next when it is done.
    if (writeRunning_ || pending_.empty()) {
        return;
    }
    // writing_ holds the changes in flight; updateView still merges it, so the view shows them
    // while the file is written.
    writing_ = std::exchange(pending_, Changes());
    writeRunning_ = true;
    // The thread gets copies of the path and the changes, never pending_, which this thread goes
    // on editing. It leaves its result in written_, which is read only after join(), and
    // finishWrite is queued back to this object's thread.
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
    // flush() may already have taken this write; a finishWrite queued before that finds nothing
    // running and returns.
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
        // The writer has ended once joined, so written_ can be read here.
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
    // kept_ may now hold another window's texts read from the file.
    updateView();
    return result.failure.isEmpty();
}

// Writes on the calling thread. A write under way is joined first, so two writes never overlap. A
// failed write leaves its changes in pending_.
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
    // Layered oldest to newest (file, then in flight, then pending), so the newest texts come
    // first and the newest values win.
    view_ = Merged(Merged(kept_, writing_), pending_);
    // historyChanged is emitted only when a history changes, not for values, size or preview.
    if (view_.histories != before) {
        emit historyChanged();
    }
}

void Settings::tell(const QString& what) {
    // The message is the file's path, a space, then `what`; it goes both to stderr and to
    // problemChanged.
    problem_ = path_ + QLatin1Char(' ') + what;
    std::fprintf(stderr, "lineseek: %s\n", problem_.toLocal8Bit().constData());
    emit problemChanged(problem_);
}

// Read from view_, so texts not yet written are included.
QStringList Settings::history(History box) const {
    return view_.histories[Index(box)];
}

void Settings::remember(History box, const QString& text) {
    // An empty text, or the one already newest, changes nothing and causes no write.
    if (text.isEmpty() || history(box).value(0) == text) {
        return;
    }
    QStringList& texts = pending_.remembered[Index(box)];
    // The text goes in front, and an earlier copy of it is dropped: pending {"a"} with "b" gives
    // {"b", "a"}, and then with "a" gives {"a", "b"}.
    texts = Capped(QStringList{text} + texts);
    changed();
}

void Settings::clearHistory() {
    for (std::size_t i = 0; i < kHistories; ++i) {
        clearHistory(static_cast<History>(i));
    }
}

void Settings::clearHistory(History box) {
    pending_.remembered[Index(box)].clear();
    // Marked cleared, so the next write drops the box's texts in the file too, not just those
    // pending.
    pending_.cleared[Index(box)] = true;
    // What the last search had in the box goes with the box's history.
    const QString last =
        QStringLiteral("lastSearch/") + QLatin1String(kHistoryKeys[Index(box)].key);
    // Blanked to an empty string rather than removed, because Merged only inserts values and a
    // removed key would come back from the file.
    if (view_.values.contains(last)) {
        pending_.values.insert(last, QString());
    }
    changed();
}

// An absent key gives an undefined value, which the getters below read as false or an empty
// string.
QJsonValue Settings::value(const char* key) const {
    return view_.values.value(QLatin1String(key));
}

void Settings::setValues(const QJsonObject& values) {
    bool any = false;
    // Only values that differ from the view go into pending_, so setting the same values again
    // writes nothing.
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (view_.values.value(it.key()) != it.value()) {
            pending_.values.insert(it.key(), it.value());
            any = true;
        }
    }
    if (any) {
        changed();
    }
}

std::optional<QPoint> Settings::windowPosition() const {
    const QJsonArray at = value("window/position").toArray();
    // Values read from the JSON file were checked by OfKind, so two entries mean whole numbers in
    // range.
    if (at.size() != 2) {
        return std::nullopt;
    }
    return QPoint(at.at(0).toInt(), at.at(1).toInt());
}

void Settings::setWindowPosition(const QPoint& at) {
    // A position beyond the extent is dropped, not clamped, so every kept position stays one that
    // ReadJson accepts.
    if (std::abs(at.x()) > kMaxWindowExtent || std::abs(at.y()) > kMaxWindowExtent) {
        return;
    }
    setValues({{QStringLiteral("window/position"), QJsonArray{at.x(), at.y()}}});
}

Settings::Preferences Settings::preferences() const {
    Preferences preferences;
    preferences.editor = value("preferences/editor").toString();
    preferences.restoreLastSearch = value("preferences/restoreLastSearch").toBool();
    preferences.enterOpensEntry = value("preferences/enterOpensEntry").toBool();
    preferences.viewersBeside = value("preferences/viewersBeside").toBool();
    preferences.listFont = value("preferences/listFont").toString();
    return preferences;
}

void Settings::setPreferences(const Preferences& preferences) {
    // preferencesChanged is emitted only when some preference differs.
    if (preferences == this->preferences()) {
        return;
    }
    setValues({{QStringLiteral("preferences/editor"), preferences.editor},
               {QStringLiteral("preferences/restoreLastSearch"), preferences.restoreLastSearch},
               {QStringLiteral("preferences/enterOpensEntry"), preferences.enterOpensEntry},
               {QStringLiteral("preferences/viewersBeside"), preferences.viewersBeside},
               {QStringLiteral("preferences/listFont"), preferences.listFont}});
    emit preferencesChanged();
}

bool Settings::viewerLineNumbers() const {
    return value("viewer/lineNumbers").toBool();
}

void Settings::setViewerLineNumbers(bool shown) {
    setValues({{QStringLiteral("viewer/lineNumbers"), shown}});
}

std::optional<Settings::LastSearch> Settings::lastSearch() const {
    // No last search unless its text is a string; the other members fall back to empty or false.
    if (!value("lastSearch/text").isString()) {
        return std::nullopt;
    }
    LastSearch search;
    search.folder = value("lastSearch/folder").toString();
    search.text = value("lastSearch/text").toString();
    search.mask = value("lastSearch/mask").toString();
    search.exclude = value("lastSearch/exclude").toString();
    search.subfolders = value("lastSearch/subfolders").toBool();
    search.matchCase = value("lastSearch/matchCase").toBool();
    search.keepLines = value("lastSearch/keepLines").toBool();
    search.wholeWords = value("lastSearch/wholeWords").toBool();
    search.regex = value("lastSearch/regex").toBool();
    search.ignoreFiles = value("lastSearch/ignoreFiles").toBool();
    search.skipBinary = value("lastSearch/skipBinary").toBool();
    return search;
}

void Settings::setLastSearch(const LastSearch& search) {
    setValues({{QStringLiteral("lastSearch/folder"), search.folder},
               {QStringLiteral("lastSearch/text"), search.text},
               {QStringLiteral("lastSearch/mask"), search.mask},
               {QStringLiteral("lastSearch/exclude"), search.exclude},
               {QStringLiteral("lastSearch/subfolders"), search.subfolders},
               {QStringLiteral("lastSearch/matchCase"), search.matchCase},
               {QStringLiteral("lastSearch/keepLines"), search.keepLines},
               {QStringLiteral("lastSearch/wholeWords"), search.wholeWords},
               {QStringLiteral("lastSearch/regex"), search.regex},
               {QStringLiteral("lastSearch/ignoreFiles"), search.ignoreFiles},
               {QStringLiteral("lastSearch/skipBinary"), search.skipBinary}});
}

void Settings::setWindowSize(const QSize& size) {
    // An invalid size, or the one already in view, causes no write.
    if (size == view_.windowSize || !size.isValid()) {
        return;
    }
    pending_.windowSize = size;
    changed();
}

void Settings::setSplitterState(const QByteArray& state) {
    // The same state as in view causes no write.
    if (state == view_.splitter) {
        return;
    }
    pending_.splitter = state;
    changed();
}

void Settings::setPreviewShown(bool shown) {
    // The same setting as in view causes no write.
    if (shown == view_.previewShown) {
        return;
    }
    pending_.previewShown = shown;
    changed();
}

} // namespace lineseek::ui
