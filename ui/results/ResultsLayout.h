#pragma once

// Which entries of the results list show, in which order: the list's rows over its entries,
// with files folded, filtered and sorted, kept per file (and per kept line of a filter), never
// per entry shown.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "search/entries/ResultEntries.h"

namespace lineseek::ui {

// The rows of the results list over the entries of its store (lineseek::ResultEntries): the
// entries as they were found, or a view of them where
// - a file may be folded: its file entry shows, its lines do not;
// - a filter keeps some lines (the kept lines are handed in, found elsewhere): a file shows
//   with its kept lines, and not at all without any;
// - the files come in another order (their lines stay in line order under them).
// With none of these the rows are the entries, one for one, and nothing is kept beyond the
// files' places.
//
// What it keeps: the place of each file entry (4 bytes a file); with a view, the files' order
// and its inverse, where each file's rows begin, and where its kept lines begin (4 bytes a
// file each); its folded bit; and a filter's kept lines (4 bytes a kept line). Entries are
// counted in 32 bits: the list's rows are a view's ints.
class ResultsLayout {
public:
    // Takes in the entries `entries` gained since the last call (every one after clear()).
    void follow(const lineseek::ResultEntries& entries);
    // No entries: every file, fold and order gone; a filter stays on, having looked at none.
    void clear();

    // The files, in the order they were found.
    std::size_t files() const { return files_.size(); }
    // The file an entry belongs to (its own for a file entry).
    std::size_t fileOf(std::size_t entry) const;
    std::size_t fileEntry(std::size_t file) const { return files_[file]; }
    // The file's matching lines, shown or not.
    std::size_t lineCount(std::size_t file) const;
    // Matching lines of every file.
    std::size_t linesFound() const { return entries_ - files_.size(); }

    bool folded(std::size_t file) const { return file < folded_.size() && folded_[file]; }
    void setFolded(std::size_t file, bool folded);
    void setAllFolded(bool folded);

    // The files in `order` (each file once, by their number in the order found); empty: the
    // order found. Files found later follow in the order found until the next call.
    void setOrder(std::vector<std::uint32_t> order);
    bool ordered() const { return !order_.empty(); }

    // A filter: only the lines in `kept` show (match entries, ascending), with their files;
    // entries from `upTo` on are not looked at yet and do not show.
    void setFilter(std::vector<std::uint32_t> kept, std::size_t upTo);
    // The filter has looked at entries up to `upTo`, and kept `kept` (ascending, all at or
    // after the last look's end).
    void extendFilter(const std::vector<std::uint32_t>& kept, std::size_t upTo);
    void clearFilter();
    bool filtered() const { return filtered_; }
    // Entries the filter has looked at.
    std::size_t filteredUpTo() const { return filteredUpTo_; }

    // The rows file `file` shows (its own and its lines').
    std::size_t rowsOf(std::size_t file) const;

    // The rows are the entries, one for one.
    bool identity() const { return !filtered_ && order_.empty() && foldedCount_ == 0; }
    std::size_t rows() const;
    // The entry row `row` shows.
    std::size_t entryAt(std::size_t row) const;
    // The row that shows `entry`; -1 when it does not show.
    std::ptrdiff_t rowOf(std::size_t entry) const;

private:
    // The place of file `file` among the files shown.
    std::size_t position(std::size_t file) const { return order_.empty() ? file : position_[file]; }
    std::size_t fileAt(std::size_t position) const {
        return order_.empty() ? position : order_[position];
    }
    // Lines of `file` a filter keeps.
    std::size_t keptLines(std::size_t file) const {
        return keptStart_[file + 1] - keptStart_[file];
    }
    // Works out where each file's rows begin.
    void relayout();

    std::size_t entries_ = 0;
    std::vector<std::uint32_t> files_; // file entries, in the order found
    std::vector<bool> folded_;         // by file
    std::size_t foldedCount_ = 0;
    std::vector<std::uint32_t> order_;    // files by place shown; empty: as found
    std::vector<std::uint32_t> position_; // the inverse of order_
    bool filtered_ = false;
    std::size_t filteredUpTo_ = 0;
    std::vector<std::uint32_t> kept_;      // lines a filter keeps
    std::vector<std::uint32_t> keptStart_; // by file, and one past the last: first in kept_
    std::vector<std::uint32_t> rowStart_;  // by place shown, and one past: the first row
};

} // namespace lineseek::ui
