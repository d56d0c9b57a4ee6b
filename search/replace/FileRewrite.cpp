// One file of a replace (see FileRewrite.h): read again a block at a time, its listed lines found
// and checked, written anew with the changes.

#include "search/replace/FileRewrite.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "search/match/Matcher.h"
#include "search/read/ByteSource.h"
#include "search/read/FdSource.h"
#include "search/read/ReadBuffer.h"
#include "search/read/TextSource.h"

namespace lineseek {

namespace {

constexpr std::size_t kBlock = 1 << 20;
constexpr std::size_t npos = static_cast<std::size_t>(-1);

std::string LineReason(std::int64_t number, const char* what) {
    return std::string("line ").append(std::to_string(number)).append(" ").append(what);
}

// The new file's bytes, gathered and written in large pieces and hashed as they go.
class Output {
public:
    Output(NewFile& file, ContentHasher& hash) : file_(file), hash_(hash) {
        buffer_.reserve(kBlock);
    }

    bool put(const char* data, std::size_t size) {
        if (size == 0) {
            return true;
        }
        hash_.update(data, size);
        if (head_.size() < 4) {
            head_.append(data, std::min(size, 4 - head_.size()));
        }
        written_ += size;
        if (size >= kBlock / 4) {
            return flush() && file_.write(data, size);
        }
        buffer_.append(data, size);
        return buffer_.size() < kBlock || flush();
    }
    bool put(std::string_view bytes) { return put(bytes.data(), bytes.size()); }

    bool flush() {
        const bool ok = file_.write(buffer_.data(), buffer_.size());
        buffer_.clear();
        return ok;
    }

    // The first bytes written (up to 4), for the byte-order rule.
    const std::string& head() const { return head_; }

private:
    NewFile& file_;
    ContentHasher& hash_;
    std::string buffer_;
    std::string head_;
    std::uint64_t written_ = 0;
};

enum class Step { Ok, Ended, Failed, Stopped };

// A file's bytes a line at a time, by the line-end rule (CR LF, CR, LF) of its form: bytes, or
// the units of a UTF-16 file. Lines not wanted pass through to an output (or nowhere) in large
// runs; a wanted line is taken whole, with its line end. Every byte read is hashed. The file is
// read by the one reading rule (FdSource: a file that grows without end is cut off and fails)
// into an aligned buffer (ReadBuffer).
class LineStream {
public:
    LineStream(int fd, ContentHasher* hash, const std::atomic<bool>* stop)
        : source_(fd), hash_(hash), stop_(stop), buffer_(kBlock) {}

    Step start() {
        while (end_ < 4) {
            const Step step = fill();
            if (step == Step::Ended) {
                break;
            }
            if (step != Step::Ok) {
                return step;
            }
        }
        encoding_ = EncodingOf(buffer_.data(), end_);
        switch (encoding_) {
        case TextEncoding::Bytes:
            break;
        case TextEncoding::Utf8Marked:
            mark_ = 3;
            break;
        case TextEncoding::Utf16Le:
        case TextEncoding::Utf16Be:
            mark_ = 2;
            unit_ = 2;
            bigEndian_ = encoding_ == TextEncoding::Utf16Be;
            break;
        }
        return Step::Ok;
    }

    TextEncoding encoding() const { return encoding_; }
    bool utf16() const { return unit_ == 2; }
    bool bigEndian() const { return bigEndian_; }

    // The mark, passed on as it is.
    bool passMark(Output* out) { return pass(mark_, out); }

    // The number of the line the stream is in.
    std::int64_t line() const { return line_; }
    // Where the stream is in the file's text (a byte form's; a mark is not text).
    std::uint64_t textOffset() const { return consumed_ + pos_ - mark_; }

    // Passes the bytes up to the start of line `number` on to `out` (when given). Ended: the
    // file ends before.
    Step skipTo(std::int64_t number, Output* out) {
        while (line_ < number) {
            const std::size_t limit = unitsEnd();
            if (unit_ == 1 && limit - pos_ > 1) {
                // Many lines to pass: counted a run at a time, a CR that may be half a CR LF
                // left for the next run.
                std::size_t run = limit - pos_ - 1;
                if (buffer_.data()[pos_ + run - 1] == '\r') {
                    --run;
                }
                if (run > 0) {
                    const std::size_t ends = CountLineEnds(buffer_.data() + pos_, run);
                    if (line_ + static_cast<std::int64_t>(ends) < number) {
                        if (!pass(run, out)) {
                            return Step::Failed;
                        }
                        line_ += static_cast<std::int64_t>(ends);
                        continue;
                    }
                }
            }
            const std::size_t at = findBreak(pos_, limit);
            if (at == npos || (isUnit(at, 0x0D) && at + unit_ >= limit && !eof_)) {
                if (!pass((at == npos ? limit : at) - pos_, out)) {
                    return Step::Failed;
                }
                const Step step = fill();
                if (step == Step::Ended && pos_ == end_) {
                    return Step::Ended;
                }
                if (step == Step::Ended && at == npos) {
                    // An odd last byte of a UTF-16 file: part of its last line.
                    return pass(end_ - pos_, out) ? Step::Ended : Step::Failed;
                }
                if (step != Step::Ok && step != Step::Ended) {
                    return step;
                }
                continue;
            }
            if (!pass(afterBreak(at, limit) - pos_, out)) {
                return Step::Failed;
            }
            ++line_;
        }
        return Step::Ok;
    }

    // Takes the line the stream is at the start of: its bytes and its line end (empty for a last
    // line without one). Ended: the file has no line here.
    Step takeLine(std::string& content, std::string& lineEnd) {
        content.clear();
        lineEnd.clear();
        if (pos_ == end_) {
            const Step step = fill();
            if (step != Step::Ok) {
                return step;
            }
        }
        for (;;) {
            const std::size_t limit = unitsEnd();
            const std::size_t at = findBreak(pos_, limit);
            if (at == npos || (isUnit(at, 0x0D) && at + unit_ >= limit && !eof_)) {
                const std::size_t upTo = at == npos ? limit : at;
                content.append(buffer_.data() + pos_, upTo - pos_);
                pos_ = upTo;
                if (content.size() > kMaxReplacedLineBytes) {
                    tooLong_ = true;
                    failure_ = std::string("is longer than ")
                                   .append(std::to_string(kMaxReplacedLineBytes >> 20))
                                   .append(" MB, more than a replace holds");
                    return Step::Failed;
                }
                const Step step = fill();
                if (step == Step::Ended && at == npos) {
                    content.append(buffer_.data() + pos_, end_ - pos_); // an odd last byte
                    pos_ = end_;
                    return Step::Ok;
                }
                if (step != Step::Ok && step != Step::Ended) {
                    return step;
                }
                continue;
            }
            content.append(buffer_.data() + pos_, at - pos_);
            const std::size_t after = afterBreak(at, limit);
            lineEnd.assign(buffer_.data() + at, after - at);
            pos_ = after;
            ++line_;
            return Step::Ok;
        }
    }

    // Passes everything left on to `out`.
    Step passRest(Output* out) {
        for (;;) {
            if (!pass(end_ - pos_, out)) {
                return Step::Failed;
            }
            const Step step = fill();
            if (step == Step::Ended) {
                return Step::Ok;
            }
            if (step != Step::Ok) {
                return step;
            }
        }
    }

    const std::string& failure() const { return failure_; }
    bool outputFailed() const { return outputFailed_; }
    // The failure is a line too long to hold.
    bool tooLong() const { return tooLong_; }

private:
    unsigned unitAt(std::size_t at) const {
        const auto first = static_cast<unsigned char>(buffer_.data()[at]);
        const auto second = static_cast<unsigned char>(buffer_.data()[at + 1]);
        return bigEndian_ ? (unsigned{first} << 8) | second : (unsigned{second} << 8) | first;
    }
    bool isUnit(std::size_t at, unsigned value) const {
        return unit_ == 1 ? static_cast<unsigned char>(buffer_.data()[at]) == value
                          : unitAt(at) == value;
    }
    // The end of the whole units available.
    std::size_t unitsEnd() const { return pos_ + ((end_ - pos_) & ~(unit_ - 1)); }

    std::size_t findBreak(std::size_t from, std::size_t limit) const {
        if (unit_ == 1) {
            const std::size_t at = FindLineBreak(buffer_.data(), limit, from);
            return at == Matcher::npos ? npos : at;
        }
        for (std::size_t at = from; at + 1 < limit; at += 2) {
            const unsigned unit = unitAt(at);
            if (unit == 0x0D || unit == 0x0A) {
                return at;
            }
        }
        return npos;
    }

    // Past the line break at `at`: a CR LF, a lone CR or an LF.
    std::size_t afterBreak(std::size_t at, std::size_t limit) const {
        return isUnit(at, 0x0D) && at + unit_ < limit && isUnit(at + unit_, 0x0A) ? at + 2 * unit_
                                                                                  : at + unit_;
    }

    bool pass(std::size_t size, Output* out) {
        if (out != nullptr && !out->put(buffer_.data() + pos_, size)) {
            failure_ = SystemReason(errno);
            outputFailed_ = true;
            return false;
        }
        pos_ += size;
        return true;
    }

    // More bytes after end_, what is before pos_ let go. Ended at the end of the file.
    Step fill() {
        if (stop_ != nullptr && stop_->load(std::memory_order_relaxed)) {
            return Step::Stopped;
        }
        if (eof_) {
            return Step::Ended;
        }
        if (pos_ > 0) {
            std::memmove(buffer_.data(), buffer_.data() + pos_, end_ - pos_);
            consumed_ += pos_;
            end_ -= pos_;
            pos_ = 0;
        }
        for (;;) {
            const ssize_t got = ReadAligned(source_, buffer_.data(), end_, buffer_.size());
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                failure_ = std::string("cannot be read: ").append(source_.reason(errno));
                return Step::Failed;
            }
            if (got == 0) {
                eof_ = true;
                return Step::Ended;
            }
            if (hash_ != nullptr) {
                hash_->update(buffer_.data() + end_, static_cast<std::size_t>(got));
            }
            end_ += static_cast<std::size_t>(got);
            return Step::Ok;
        }
    }

    FdSource source_;
    ContentHasher* hash_;
    const std::atomic<bool>* stop_;
    ReadBuffer buffer_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    std::uint64_t consumed_ = 0; // bytes before buffer_[0]
    bool eof_ = false;
    TextEncoding encoding_ = TextEncoding::Bytes;
    std::size_t mark_ = 0;
    std::size_t unit_ = 1;
    bool bigEndian_ = false;
    std::int64_t line_ = 1;
    std::string failure_;
    bool outputFailed_ = false;
    bool tooLong_ = false;
};

void AppendUtf8(unsigned code, std::string& out) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

// A UTF-16 line as the search reads it (search/read/TextSource: a unit that is no character
// becomes U+FFFD), with where each byte of the text came from in the line's raw bytes.
struct DecodedLine {
    std::string text;
    std::vector<std::size_t> rawAt; // for each byte of the text, and one more: the raw size
    std::vector<std::pair<std::size_t, std::size_t>> malformed; // text put for what was no text
};

void DecodeUtf16Line(std::string_view raw, bool bigEndian, DecodedLine& line) {
    line = {};
    const auto unitAt = [&](std::size_t at) {
        const auto first = static_cast<unsigned char>(raw[at]);
        const auto second = static_cast<unsigned char>(raw[at + 1]);
        return bigEndian ? (unsigned{first} << 8) | second : (unsigned{second} << 8) | first;
    };
    const auto emit = [&](unsigned code, std::size_t rawStart, bool bad) {
        const std::size_t before = line.text.size();
        AppendUtf8(code, line.text);
        line.rawAt.resize(line.text.size(), rawStart);
        if (bad) {
            line.malformed.emplace_back(before, line.text.size());
        }
    };
    std::size_t at = 0;
    while (at + 1 < raw.size()) {
        const unsigned unit = unitAt(at);
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (at + 3 < raw.size() && unitAt(at + 2) >= 0xDC00 && unitAt(at + 2) <= 0xDFFF) {
                emit(0x10000 + ((unit - 0xD800) << 10) + (unitAt(at + 2) - 0xDC00), at, false);
                at += 4;
            } else {
                emit(0xFFFD, at, true);
                at += 2;
            }
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            emit(0xFFFD, at, true);
            at += 2;
        } else {
            emit(unit, at, false);
            at += 2;
        }
    }
    if (at < raw.size()) {
        emit(0xFFFD, at, true);
    }
    line.rawAt.push_back(raw.size());
}

// Appends UTF-8 text as UTF-16 units; false when it is not UTF-8.
bool EncodeUtf16(std::string_view text, bool bigEndian, std::string& out) {
    const auto put = [&](unsigned unit) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        out.push_back(bigEndian ? high : low);
        out.push_back(bigEndian ? low : high);
    };
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length;
        unsigned code;
        unsigned least;
        if (lead < 0x80) {
            length = 1;
            code = lead;
            least = 0;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
            least = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
            least = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
            least = 0x10000;
        } else {
            return false;
        }
        if (i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            code = (code << 6) | (next & 0x3F);
        }
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        if (code >= 0x10000) {
            put(0xD800 + ((code - 0x10000) >> 10));
            put(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            put(code);
        }
        i += length;
    }
    return true;
}

// The changes of a line to make: all but those left out.
std::vector<Change> Picked(std::vector<Change> changes, const std::vector<std::uint32_t>& leftOut) {
    if (leftOut.empty()) {
        return changes;
    }
    std::vector<Change> picked;
    for (std::size_t k = 0; k < changes.size(); ++k) {
        if (std::find(leftOut.begin(), leftOut.end(), k) == leftOut.end()) {
            picked.push_back(std::move(changes[k]));
        }
    }
    return picked;
}

// The raw bytes of a UTF-16 line with `changes` made to its text; false with the reason when a
// change cannot be written in UTF-16.
bool ChangeUtf16Line(std::string_view raw, const DecodedLine& line, bool bigEndian,
                     const std::vector<Change>& changes, std::string& out, std::string& reason) {
    out.clear();
    std::size_t at = 0;
    const auto boundary = [&](std::size_t i) {
        return i >= line.text.size() || (static_cast<unsigned char>(line.text[i]) & 0xC0) != 0x80;
    };
    for (const Change& change : changes) {
        if (!boundary(change.begin) || !boundary(change.end)) {
            reason = "a match splits a character, which UTF-16 cannot hold apart";
            return false;
        }
        for (const auto& [begin, end] : line.malformed) {
            if (begin < change.end && change.begin < end) {
                reason = "a match holds UTF-16 that is not text, which cannot be written back";
                return false;
            }
        }
        out.append(raw.substr(line.rawAt[at], line.rawAt[change.begin] - line.rawAt[at]));
        if (!EncodeUtf16(change.text, bigEndian, out)) {
            reason = "the replacement is not UTF-8 text, which a UTF-16 file cannot hold";
            return false;
        }
        at = change.end;
    }
    out.append(raw.substr(line.rawAt[at]));
    return true;
}

// Why the file open as `fd` (with status `st`) is not to be written; empty when it may be.
std::string ReasonToLeave(const ReplaceTarget& target, const struct stat& st,
                          const std::string& path) {
    if (!S_ISREG(st.st_mode)) {
        return "it is not a regular file";
    }
    if (st.st_nlink > 1) {
        return std::string("it has ")
            .append(std::to_string(st.st_nlink))
            .append(" hard links, which a new file in its place would part");
    }
    if ((st.st_mode & 0222) == 0 || ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
        return "it is read-only";
    }
    if (!target.stamp) {
        return "the search did not note what it was";
    }
    const FileStamp now = StampOf(st);
    if (now.device != target.stamp->device || now.inode != target.stamp->inode) {
        return "another file took its place since the search";
    }
    if (now.size != target.stamp->size) {
        return "it changed since the search (its size)";
    }
    if (now.modifiedSeconds != target.stamp->modifiedSeconds ||
        now.modifiedNanoseconds != target.stamp->modifiedNanoseconds) {
        return "it changed since the search (its modification time)";
    }
    if (!target.steady) {
        return "it changed while it was searched";
    }
    return {};
}

// Goes through the listed lines of a file: each must be at its number (and its place, where
// known), hold the bytes the search listed and a match. With `out` the file is written with the
// changes; with `lines` each listed line is kept with its changes. `made` counts the changes.
RewriteOutcome WalkLines(const ReplaceTarget& target, const Replacement& replacement,
                         LineStream& stream, Output* out, std::vector<PreviewLine>* lines,
                         std::size_t& made, std::string& reason) {
    const auto failed = [&](Step step, const std::string& what) {
        if (step == Step::Stopped) {
            return RewriteOutcome::Stopped;
        }
        reason = what;
        return RewriteOutcome::Skipped;
    };
    if (!stream.passMark(out)) {
        return failed(Step::Failed, "it cannot be written: " + stream.failure());
    }
    std::string content;
    std::string lineEnd;
    std::string changed;
    DecodedLine decoded;
    std::int64_t previous = 0;
    for (const ListedLine& listed : target.lines) {
        if (listed.number <= previous) {
            continue; // listed twice
        }
        previous = listed.number;
        Step step = stream.skipTo(listed.number, out);
        if (step == Step::Ended) {
            return failed(step, LineReason(listed.number, "is gone: the file is shorter"));
        }
        if (step != Step::Ok) {
            return failed(step, stream.outputFailed() ? "it cannot be written: " + stream.failure()
                                                      : "it " + stream.failure());
        }
        if (!stream.utf16() && listed.offset >= 0 &&
            stream.textOffset() != static_cast<std::uint64_t>(listed.offset)) {
            return failed(Step::Failed, LineReason(listed.number, "is not where it was"));
        }
        step = stream.takeLine(content, lineEnd);
        if (step == Step::Ended) {
            return failed(step, LineReason(listed.number, "is gone: the file is shorter"));
        }
        if (step != Step::Ok) {
            return failed(step, stream.tooLong()
                                    ? LineReason(listed.number, stream.failure().c_str())
                                    : "it " + stream.failure());
        }
        if (stream.utf16()) {
            DecodeUtf16Line(content, stream.bigEndian(), decoded);
        }
        const std::string_view text = stream.utf16() ? std::string_view(decoded.text) : content;
        const bool same = listed.cut ? text.size() >= listed.size &&
                                           HashLine(text.substr(0, listed.size)) == listed.hash
                                     : text.size() == listed.size && HashLine(text) == listed.hash;
        if (!same) {
            return failed(Step::Failed, LineReason(listed.number, "changed since the search"));
        }
        std::vector<Change> changes = replacement.changes(text);
        if (changes.empty()) {
            return failed(Step::Failed, LineReason(listed.number, "no longer holds a match"));
        }
        if (lines != nullptr) {
            lines->push_back({listed.number, std::string(text), changes});
        }
        const std::vector<Change> picked = Picked(std::move(changes), listed.leftOut);
        made += picked.size();
        if (out == nullptr) {
            continue;
        }
        if (stream.utf16()) {
            if (!ChangeUtf16Line(content, decoded, stream.bigEndian(), picked, changed, reason)) {
                reason = std::string("line ")
                             .append(std::to_string(listed.number))
                             .append(": ")
                             .append(reason);
                return RewriteOutcome::Skipped;
            }
        } else {
            changed = Replacement::Apply(text, picked);
        }
        if (!out->put(changed) || !out->put(lineEnd)) {
            return failed(Step::Failed,
                          std::string("it cannot be written: ").append(SystemReason(errno)));
        }
    }
    if (out != nullptr) {
        const Step step = stream.passRest(out);
        if (step != Step::Ok) {
            return failed(step, stream.outputFailed() ? "it cannot be written: " + stream.failure()
                                                      : "it " + stream.failure());
        }
    }
    return RewriteOutcome::Prepared;
}

// The file of `target` opened as the replace reads it: the link followed, in its folder.
struct OpenedFile {
    std::string path;
    OpenedFolder folder;
    UniqueFd fd;
    struct stat st {};
};

bool OpenTarget(const ReplaceTarget& target, OpenedFile& file, std::string& reason) {
    char* real = ::realpath(target.path.c_str(), nullptr);
    if (real == nullptr) {
        reason = std::string("it cannot be found: ").append(SystemReason(errno));
        return false;
    }
    file.path = real;
    std::free(real);
    if (!OpenFolderOf(file.path, file.folder, reason)) {
        return false;
    }
    file.fd.reset(::openat(file.folder.fd.get(), file.folder.name.c_str(),
                           O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!file.fd) {
        reason = std::string("it cannot be opened: ").append(SystemReason(errno));
        return false;
    }
    if (::fstat(file.fd.get(), &file.st) != 0) {
        reason = std::string("it cannot be looked at: ").append(SystemReason(errno));
        return false;
    }
    reason = ReasonToLeave(target, file.st, file.path);
    return reason.empty();
}

} // namespace

struct FileRewriter {
    static Rewrite Prepare(const ReplaceTarget& target, const Replacement& replacement,
                           const std::atomic<bool>* stop) {
        Rewrite result;
        const auto skip = [&](std::string reason) {
            result.outcome = RewriteOutcome::Skipped;
            result.reason = std::move(reason);
            result.file.reset();
            return std::move(result);
        };
        OpenedFile opened;
        std::string reason;
        if (!OpenTarget(target, opened, reason)) {
            return skip(reason);
        }
        auto file = std::make_unique<PreparedFile>();
        file->path_ = opened.path;
        file->folder_ = std::move(opened.folder);
        file->original_ = std::move(opened.fd);
        file->originalStamp_ = StampOf(opened.st);
        if (!file->newFile_.create(file->folderFd(), file->folder_.name, reason)) {
            return skip(reason);
        }
        ContentHasher originalHash;
        ContentHasher newHash;
        LineStream stream(file->originalFd(), &originalHash, stop);
        Step step = stream.start();
        if (step == Step::Stopped) {
            result.outcome = RewriteOutcome::Stopped;
            return result;
        }
        if (step == Step::Failed) {
            return skip("it " + stream.failure());
        }
        Output out(file->newFile_, newHash);
        const RewriteOutcome outcome =
            WalkLines(target, replacement, stream, &out, nullptr, file->changes_, reason);
        if (outcome != RewriteOutcome::Prepared) {
            result.outcome = outcome;
            result.reason = reason;
            return result;
        }
        if (file->changes_ == 0) {
            return skip("no change of it was picked");
        }
        if (!out.flush()) {
            return skip(std::string("it cannot be written: ").append(SystemReason(errno)));
        }
        // A file read byte for byte must not come to start with a byte order mark, which would
        // make it read as another text.
        const std::string& head = out.head();
        if (EncodingOf(head.data(), head.size()) != stream.encoding()) {
            return skip("the replacement would make it start with a byte order mark");
        }
        if (!file->newFile_.copyAttributes(file->originalFd(), reason) ||
            !file->newFile_.sync(reason)) {
            return skip(reason);
        }
        struct stat made {};
        if (::fstat(file->newFile_.fd(), &made) != 0) {
            return skip(
                std::string("the new file cannot be looked at: ").append(SystemReason(errno)));
        }
        file->newInode_ = made.st_ino;
        file->newSize_ = static_cast<std::uint64_t>(made.st_size);
        file->originalHash_ = originalHash.digest();
        file->newHash_ = newHash.digest();
        result.outcome = RewriteOutcome::Prepared;
        result.file = std::move(file);
        return result;
    }
};

ListedLine ListLine(std::int64_t number, std::int64_t offset, std::string_view line, bool cut) {
    return ListedLine{number, offset, line.size(), HashLine(line), cut, {}};
}

FilePreview PreviewFile(const ReplaceTarget& target, const Replacement& replacement,
                        const std::atomic<bool>* stop) {
    FilePreview preview;
    preview.path = target.path;
    OpenedFile opened;
    if (!OpenTarget(target, opened, preview.skipped)) {
        return preview;
    }
    LineStream stream(opened.fd.get(), nullptr, stop);
    const Step step = stream.start();
    if (step != Step::Ok) {
        preview.stopped = step == Step::Stopped;
        if (!preview.stopped) {
            preview.skipped = "it " + stream.failure();
        }
        return preview;
    }
    std::size_t made = 0;
    const RewriteOutcome outcome =
        WalkLines(target, replacement, stream, nullptr, &preview.lines, made, preview.skipped);
    preview.stopped = outcome == RewriteOutcome::Stopped;
    if (outcome != RewriteOutcome::Prepared) {
        preview.lines.clear();
    }
    return preview;
}

Rewrite PrepareFile(const ReplaceTarget& target, const Replacement& replacement,
                    const std::atomic<bool>* stop) {
    return FileRewriter::Prepare(target, replacement, stop);
}

bool PreparedFile::place(std::string& failure) {
    struct stat now {};
    struct stat there {};
    if (::fstat(original_.get(), &now) != 0 || StampOf(now) != originalStamp_ ||
        ::fstatat(folder_.fd.get(), folder_.name.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0 ||
        there.st_dev != now.st_dev || there.st_ino != now.st_ino) {
        failure = "it changed while it was being replaced";
        return false;
    }
    return newFile_.replace(failure);
}

} // namespace lineseek
