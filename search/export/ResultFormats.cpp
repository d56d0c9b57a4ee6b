// The JSON lines and CSV writers of results (see the header for the shapes).

#include "search/export/ResultFormats.h"

#include <cinttypes>
#include <cstdio>

#include "search/export/JsonText.h"

namespace lineseek {

namespace {

// Writes n in decimal with no padding. The 24-byte buffer holds INT64_MIN's 20 characters plus the
// terminator, so snprintf never truncates and its return value is the exact length to append.
void AppendNumber(std::string& out, std::int64_t n) {
    char text[24];
    const int size = std::snprintf(text, sizeof text, "%" PRId64, n);
    out.append(text, static_cast<std::size_t>(size));
}

// Same as AppendNumber for unsigned values; UINT64_MAX has 20 digits, which the buffer also holds.
void AppendUnsigned(std::string& out, std::uint64_t n) {
    char text[24];
    const int size = std::snprintf(text, sizeof text, "%" PRIu64, n);
    out.append(text, static_cast<std::size_t>(size));
}

// {"secs":S,"nanos":N,"human":"0.001234s"}
void AppendDuration(std::string& out, std::chrono::nanoseconds elapsed) {
    // A negative duration is written as zero. For example, 1234567 ns gives secs 0, nanos 1234567
    // and human "0.001235s", because %.6f rounds to microseconds.
    const std::int64_t total = elapsed.count() < 0 ? 0 : elapsed.count();
    out.append("{\"secs\":");
    AppendNumber(out, total / 1000000000);
    out.append(",\"nanos\":");
    AppendNumber(out, total % 1000000000);
    char human[48];
    const int size = std::snprintf(human, sizeof human, ",\"human\":\"%.6fs\"}",
                                   static_cast<double>(total) / 1e9);
    out.append(human, static_cast<std::size_t>(size));
}

void AppendStats(std::string& out, const JsonStats& stats) {
    out.append("{\"elapsed\":");
    AppendDuration(out, stats.elapsed);
    out.append(",\"searches\":");
    AppendNumber(out, stats.searches);
    out.append(",\"searches_with_match\":");
    AppendNumber(out, stats.searchesWithMatch);
    out.append(",\"bytes_printed\":");
    AppendUnsigned(out, stats.bytesPrinted);
    out.append(",\"matched_lines\":");
    AppendNumber(out, stats.matchedLines);
    out.append(",\"matches\":");
    AppendNumber(out, stats.matches);
    out.push_back('}');
}

// A CSV field: quoted when it holds a separator, a quote, a line end or blanks at its ends.
void AppendCsvField(std::string& out, std::string_view field, std::string_view tail = {}) {
    // Only the field decides quoting, not tail, so a cut mark never forces quotes on its own; an
    // empty field stays unquoted.
    const bool quote = field.find_first_of(",\"\r\n") != std::string_view::npos ||
                       (!field.empty() && (field.front() == ' ' || field.back() == ' '));
    if (!quote) {
        out.append(field).append(tail);
        return;
    }
    out.push_back('"');
    // Copies up to and including each quote, then adds a second quote to double it, as RFC 4180
    // requires: the field a"b is written "a""b".
    for (std::size_t at = 0;;) {
        const std::size_t q = field.find('"', at);
        out.append(field.substr(at, q == std::string_view::npos ? q : q + 1 - at));
        if (q == std::string_view::npos) {
            break;
        }
        out.push_back('"');
        at = q + 1;
    }
    // The tail goes inside the closing quote, so the cut mark stays part of the field.
    out.append(tail).push_back('"');
}

} // namespace

std::size_t FirstHitColumn(std::span<const ByteRange> hits) {
    // Only the front hit is read; a hit starting at byte 4 gives column 5.
    return hits.empty() ? 1 : hits.front().first + 1;
}

void AppendJsonBegin(std::string& out, std::string_view path) {
    out.append("{\"type\":\"begin\",\"data\":{\"path\":");
    AppendJsonData(out, path);
    out.append("}}\n");
}

void AppendJsonLine(std::string& out, JsonLineType type, const LineRecord& line, bool column) {
    out.append(type == JsonLineType::Match ? "{\"type\":\"match\",\"data\":{\"path\":"
                                           : "{\"type\":\"context\",\"data\":{\"path\":");
    AppendJsonData(out, line.path);
    out.append(",\"lines\":");
    AppendJsonData(out, line.line);
    out.append(",\"line_number\":");
    AppendNumber(out, line.lineNumber);
    out.append(",\"absolute_offset\":");
    // A missing offset, as for a context line, is written as JSON null rather than left out.
    if (line.offset) {
        AppendUnsigned(out, *line.offset);
    } else {
        out.append("null");
    }
    out.append(",\"submatches\":[");
    bool first = true;
    for (const ByteRange& hit : line.hits) {
        if (!first) {
            out.push_back(',');
        }
        first = false;
        out.append("{\"match\":");
        // Each hit's bytes are encoded on their own, so a hit that splits a UTF-8 sequence is
        // written as base64 even when the whole line is text. substr throws std::out_of_range if a
        // hit starts past the line's end.
        AppendJsonData(out, line.line.substr(hit.first, hit.second - hit.first));
        out.append(",\"start\":");
        AppendUnsigned(out, hit.first);
        out.append(",\"end\":");
        AppendUnsigned(out, hit.second);
        out.push_back('}');
    }
    out.push_back(']');
    if (column) {
        out.append(",\"column\":");
        AppendUnsigned(out, FirstHitColumn(line.hits));
    }
    // cut is written only when true, so uncut lines carry no extra key.
    if (line.cut) {
        out.append(",\"cut\":true");
    }
    out.append("}}\n");
}

void AppendJsonEnd(std::string& out, std::string_view path, const JsonStats& stats) {
    out.append("{\"type\":\"end\",\"data\":{\"path\":");
    AppendJsonData(out, path);
    // binary_offset is always written as null here.
    out.append(",\"binary_offset\":null,\"stats\":");
    AppendStats(out, stats);
    out.append("}}\n");
}

void AppendJsonSummary(std::string& out, const JsonStats& stats) {
    // elapsed_total and stats.elapsed are both written from the same stats.elapsed.
    out.append("{\"type\":\"summary\",\"data\":{\"elapsed_total\":");
    AppendDuration(out, stats.elapsed);
    out.append(",\"stats\":");
    AppendStats(out, stats);
    out.append("}}\n");
}

void AppendCsvHeader(std::string& out) {
    out.append("path,line,column,text\r\n");
}

// The column comes from FirstHitColumn even when the record has no hits, in which case it is 1.
void AppendCsvRecord(std::string& out, const LineRecord& line) {
    AppendCsvField(out, line.path);
    out.push_back(',');
    AppendNumber(out, line.lineNumber);
    out.push_back(',');
    AppendUnsigned(out, FirstHitColumn(line.hits));
    out.push_back(',');
    // A cut line gets the three-byte mark as a tail, placed inside the quotes when the line itself
    // needs them.
    AppendCsvField(out, line.line,
                   line.cut ? std::string_view("\xE2\x80\xA6") : std::string_view());
    out.append("\r\n");
}

} // namespace lineseek
