// Save results: the list's entries streamed into a file in the chosen format.

#include "ui/results/ResultsSaver.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <optional>
#include <vector>

#include "search/entries/ResultEntries.h"
#include "search/export/ResultFormats.h"
#include "search/match/Query.h"
#include "ui/results/DisplayText.h"
#include "ui/results/ResultsModel.h"

namespace lineseek::ui {

namespace {

// How long one turn of the event loop spends on a save.
constexpr int kSliceMs = 8;
// Entries between two looks at the clock.
constexpr std::size_t kStride = 4096;
// What waits beyond this is written.
constexpr std::size_t kWriteAt = std::size_t{1} << 20;

} // namespace

// The name is lowered first, so an ending matches in any case ("Out.JSONL" gives JsonLines). When
// no ending fits, false is returned and `format` is left as it was.
bool SaveFormatOfName(const QString& name, SaveFormat& format) {
    const QString lower = name.toLower();
    if (lower.endsWith(QLatin1String(".csv"))) {
        format = SaveFormat::Csv;
        return true;
    }
    for (const char* ending : {".jsonl", ".ndjson", ".json"}) {
        if (lower.endsWith(QLatin1String(ending))) {
            format = SaveFormat::JsonLines;
            return true;
        }
    }
    if (lower.endsWith(QLatin1String(".txt"))) {
        format = SaveFormat::Text;
        return true;
    }
    return false;
}

ResultsSaver::ResultsSaver(const ResultsModel* model, QObject* parent)
    : QObject(parent), model_(model) {}

ResultsSaver::~ResultsSaver() {
    cancel();
}

// A save already running is cancelled first, which emits finished(false) for it. When the open
// fails nothing is queued, saving_ stays false and no finished() follows. The row count is taken
// now, so rows added to the model later are not written. The first slice runs from the event loop,
// so start() returns before any entry is written and finished() always comes after it.
bool ResultsSaver::start(const QString& path, SaveFormat format) {
    cancel();
    error_.clear();
    file_.setFileName(path);
    if (!file_.open(QIODevice::WriteOnly)) {
        error_ = file_.errorString();
        return false;
    }
    format_ = format;
    saving_ = true;
    next_ = 0;
    end_ = model_->rows();
    out_.clear();
    if (format_ == SaveFormat::Csv) {
        lineseek::AppendCsvHeader(out_);
    }
    QTimer::singleShot(0, this, &ResultsSaver::writeSlice);
    return true;
}

// Returns at once when idle, so the cancel() in start() or in the destructor then emits nothing.
// error_ is cleared so that a finished(false) with an empty error() reads as a cancel.
void ResultsSaver::cancel() {
    if (!saving_) {
        return;
    }
    error_.clear();
    file_.cancelWriting();
    file_.commit(); // throws the temporary file away
    end(false);
}

void ResultsSaver::writeSlice() {
    // A slice that was queued before a cancel finds saving_ false and does nothing.
    if (!saving_) {
        return;
    }
    QElapsedTimer clock;
    clock.start();
    // The clock is read only once per kStride entries, so a slice can run past kSliceMs by up to
    // one stride's work. next_ persists between slices, so the next queued slice resumes where
    // this one stopped.
    while (next_ < end_) {
        const std::size_t stop = std::min(end_, next_ + kStride);
        for (; next_ < stop; ++next_) {
            append(next_);
            // Once the buffer reaches kWriteAt bytes it is written. A failed write has already
            // ended the save, so the slice just returns.
            if (out_.size() >= kWriteAt && !writeOut()) {
                return;
            }
        }
        if (clock.elapsed() >= kSliceMs) {
            QTimer::singleShot(0, this, &ResultsSaver::writeSlice);
            return;
        }
    }
    // All rows are done: the rest of the buffer is written, then commit() puts the complete file
    // in place of the old one.
    if (!writeOut()) {
        return;
    }
    if (!file_.commit()) {
        error_ = file_.errorString();
        end(false);
        return;
    }
    end(true);
}

// Text writes every row. CSV and JSON lines write only match entries and skip every other kind of
// row.
void ResultsSaver::append(std::size_t row) {
    const lineseek::ResultEntries& entries = model_->entries();
    if (format_ == SaveFormat::Text) {
        QByteArray text;
        AppendEntryPlainText(text, entries.row(row));
        out_.append(text.constData(), static_cast<std::size_t>(text.size())).push_back('\n');
        return;
    }
    if (entries.kind(row) != lineseek::EntryKind::Match) {
        return;
    }
    const std::string_view line = entries.bytes(row);
    std::vector<lineseek::ByteRange> hits;
    // The hits are found again by running the entry's query on its kept bytes. With no run, the
    // record has no hits.
    if (const std::shared_ptr<const lineseek::Query> run = model_->runOf(row)) {
        hits = run->find(line);
    }
    // A negative offset means that none is known, and the record then carries no offset.
    const std::int64_t offset = entries.offset(row);
    const lineseek::LineRecord record{entries.filePath(row),
                                      entries.lineNumber(row),
                                      offset >= 0 ? std::optional<std::uint64_t>(offset)
                                                  : std::nullopt,
                                      line,
                                      hits,
                                      entries.cut(row)};
    if (format_ == SaveFormat::Csv) {
        lineseek::AppendCsvRecord(out_, record);
    } else {
        lineseek::AppendJsonLine(out_, lineseek::JsonLineType::Match, record, true);
    }
}

// A short write counts as a failure: the temporary file is discarded and finished(false) is
// emitted with the file's error.
bool ResultsSaver::writeOut() {
    if (!out_.empty() && file_.write(out_.data(), static_cast<qint64>(out_.size())) !=
                             static_cast<qint64>(out_.size())) {
        error_ = file_.errorString();
        file_.cancelWriting();
        file_.commit();
        end(false);
        return false;
    }
    out_.clear();
    return true;
}

// Assigning a new string frees the buffer's memory, which clear() would keep. saving_ is false
// before the signal, so a handler may call start() again.
void ResultsSaver::end(bool saved) {
    saving_ = false;
    out_ = std::string();
    emit finished(saved);
}

} // namespace lineseek::ui
