#pragma once

// The formats results are written in outside the list, one writer each, for lineseek-cli and
// the window's Save results alike:
//
// - JSON lines in the messages ripgrep's --json writes, so that what reads those reads ours:
//   {"type":"begin"|"match"|"context"|"end"|"summary","data":{...}}, paths and lines as
//   {"text":...} or, for bytes that are not UTF-8, {"bytes":BASE64} (search/export/JsonText).
//   A line is given without its line end. The window's saved lines are match messages with
//   the line's "column" too, and "cut":true for a line the list keeps cut.
// - CSV (RFC 4180): a header, then path, line, column, text for each matching line; fields
//   hold the bytes as found (a cut line ends in U+2026), quoted when they must be.
//
// The column is the byte of the line's first hit, from 1 (1 when the line holds none), as
// --vimgrep counts it.

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "search/match/Occurrences.h"

namespace lineseek {

// One line of a file's results, as the formats write it.
struct LineRecord {
    std::string_view path;
    std::int64_t lineNumber = 0;
    // Where the line starts in the file; unknown for a context line.
    std::optional<std::uint64_t> offset;
    std::string_view line; // without its line end
    std::span<const ByteRange> hits;
    bool cut = false; // the line went on past its bytes
};

// The byte column of the first hit, from 1; 1 without a hit.
std::size_t FirstHitColumn(std::span<const ByteRange> hits);

enum class JsonLineType { Match, Context };

// What a run or a file's part of it came to, for the "end" and "summary" messages.
struct JsonStats {
    std::int64_t searches = 0;          // files searched
    std::int64_t searchesWithMatch = 0; // of those, files with a matching line
    std::uint64_t bytesPrinted = 0;
    std::int64_t matchedLines = 0;
    std::int64_t matches = 0; // hits in those lines
    std::chrono::nanoseconds elapsed{0};
};

// Each of these appends one message and its newline.
void AppendJsonBegin(std::string& out, std::string_view path);
// A "match" or "context" message; with `column`, the line's column too (the window's saved
// lines).
void AppendJsonLine(std::string& out, JsonLineType type, const LineRecord& line,
                    bool column = false);
void AppendJsonEnd(std::string& out, std::string_view path, const JsonStats& stats);
void AppendJsonSummary(std::string& out, const JsonStats& stats);

// The CSV header, then one record per matching line, each ended with CR LF.
void AppendCsvHeader(std::string& out);
void AppendCsvRecord(std::string& out, const LineRecord& line);

} // namespace lineseek
