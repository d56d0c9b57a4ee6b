// The results list's rows over its entries (see ResultsLayout.h).

#include "ui/results/ResultsLayout.h"

#include <algorithm>
#include <utility>

namespace lineseek::ui {

// Takes in only the entries after `entries_`; a list that got shorter was cleared and is taken in
// again from entry 0. With an order set, each new file goes last in it, at place `order_.size()`,
// and relayout() runs only when rows differ from entries.
void ResultsLayout::follow(const lineseek::ResultEntries& entries) {
    const std::size_t total = entries.size();
    if (total < entries_) {
        clear();
    }
    for (std::size_t i = entries_; i < total; ++i) {
        if (entries.kind(i) == lineseek::EntryKind::File) {
            files_.push_back(static_cast<std::uint32_t>(i));
            if (!order_.empty()) {
                position_.push_back(static_cast<std::uint32_t>(order_.size()));
                order_.push_back(static_cast<std::uint32_t>(files_.size() - 1));
            }
        }
    }
    entries_ = total;
    if (!identity()) {
        relayout();
    }
}

void ResultsLayout::clear() {
    entries_ = 0;
    files_.clear();
    folded_.clear();
    foldedCount_ = 0;
    order_.clear();
    position_.clear();
    kept_.clear();
    keptStart_.clear();
    rowStart_.clear();
    filteredUpTo_ = 0;
}

std::size_t ResultsLayout::fileOf(std::size_t entry) const {
    // Example: files_ {0, 5, 9}, entry 7: upper_bound stops at 9 (index 2), so the file is 1; an
    // entry before the first file gives 0.
    const auto after = std::upper_bound(files_.begin(), files_.end(), entry);
    return after == files_.begin() ? 0 : static_cast<std::size_t>(after - files_.begin()) - 1;
}

std::size_t ResultsLayout::lineCount(std::size_t file) const {
    // Entries between this file entry and the next one, or the end. Example: files_ {0, 5, 9},
    // entries_ 12: file 2 has 12 - 9 - 1 = 2 lines.
    const std::size_t end = file + 1 < files_.size() ? files_[file + 1] : entries_;
    return end - files_[file] - 1;
}

void ResultsLayout::setFolded(std::size_t file, bool folded) {
    if (file >= files_.size() || this->folded(file) == folded) {
        return;
    }
    // follow() never grows folded_, and folded() reads a missing bit as false, so the bits are
    // sized only when one is set.
    if (folded_.size() < files_.size()) {
        folded_.resize(files_.size());
    }
    folded_[file] = folded;
    // The count lets identity() avoid scanning the bits.
    foldedCount_ += folded ? 1 : -1;
    relayout();
}

void ResultsLayout::setAllFolded(bool folded) {
    // Unfolding all empties the bits rather than filling them with false.
    folded_.assign(folded ? files_.size() : 0, folded);
    foldedCount_ = folded ? files_.size() : 0;
    relayout();
}

void ResultsLayout::setOrder(std::vector<std::uint32_t> order) {
    order_ = std::move(order);
    // Each file must appear once in `order`, or some place in position_ keeps a stale 0.
    position_.assign(order_.size(), 0);
    for (std::size_t place = 0; place < order_.size(); ++place) {
        position_[order_[place]] = static_cast<std::uint32_t>(place);
    }
    relayout();
}

void ResultsLayout::setFilter(std::vector<std::uint32_t> kept, std::size_t upTo) {
    filtered_ = true;
    kept_ = std::move(kept);
    filteredUpTo_ = upTo;
    relayout();
}

void ResultsLayout::extendFilter(const std::vector<std::uint32_t>& kept, std::size_t upTo) {
    // Appending keeps kept_ ascending only because the new lines lie at or after the last look's
    // end, as lower_bound in relayout() needs.
    kept_.insert(kept_.end(), kept.begin(), kept.end());
    filteredUpTo_ = std::max(filteredUpTo_, upTo);
    relayout();
}

void ResultsLayout::clearFilter() {
    filtered_ = false;
    kept_.clear();
    // A filter over millions of lines holds megabytes; clear() alone would keep them.
    kept_.shrink_to_fit();
    keptStart_.clear();
    keptStart_.shrink_to_fit();
    filteredUpTo_ = 0;
    relayout();
}

void ResultsLayout::relayout() {
    if (identity()) {
        rowStart_.clear();
        return;
    }
    const std::size_t count = files_.size();
    if (filtered_) {
        keptStart_.resize(count + 1);
        for (std::size_t f = 0; f < count; ++f) {
            // With both files_ and kept_ ascending, file f's kept lines lie in kept_ from
            // keptStart_[f] up to keptStart_[f + 1]. keptStart_ is by file as found, rowStart_ by
            // place shown.
            keptStart_[f] = static_cast<std::uint32_t>(
                std::lower_bound(kept_.begin(), kept_.end(), files_[f]) - kept_.begin());
        }
        keptStart_[count] = static_cast<std::uint32_t>(kept_.size());
    }
    rowStart_.resize(count + 1);
    std::uint32_t row = 0;
    for (std::size_t place = 0; place < count; ++place) {
        rowStart_[place] = row;
        const std::size_t file = fileAt(place);
        std::size_t lines = 0;
        if (filtered_) {
            lines = keptLines(file);
            if (lines == 0) {
                // The row count does not advance here, so this place begins where the next does
                // and shows no rows.
                continue; // no kept line: the file does not show
            }
        } else {
            lines = lineCount(file);
        }
        // A file with 3 lines takes 4 rows unfolded, 1 folded.
        row += static_cast<std::uint32_t>(1 + (folded(file) ? 0 : lines));
    }
    rowStart_[count] = row;
}

std::size_t ResultsLayout::rows() const {
    if (identity()) {
        return entries_;
    }
    return rowStart_.empty() ? 0 : rowStart_.back();
}

std::size_t ResultsLayout::rowsOf(std::size_t file) const {
    if (identity()) {
        return 1 + lineCount(file);
    }
    const std::size_t place = position(file);
    return rowStart_[place + 1] - rowStart_[place];
}

std::size_t ResultsLayout::entryAt(std::size_t row) const {
    if (identity()) {
        return row;
    }
    // The last place that begins at or before the row: places without rows begin where the
    // next one does, so the one found is the place that shows the row.
    const auto after = std::upper_bound(rowStart_.begin(), rowStart_.end() - 1, row);
    // Example: rowStart_ {0, 4, 4, 7}, row 5: upper_bound over {0, 4, 4} passes both 4s, giving
    // place 2, 1 row within.
    const auto place = static_cast<std::size_t>(after - rowStart_.begin()) - 1;
    const std::size_t file = fileAt(place);
    const std::size_t within = row - rowStart_[place];
    if (within == 0) {
        return files_[file];
    }
    // Filtered rows read the file's kept lines in order; unfiltered rows are the file's entries
    // one after another.
    return filtered_ ? kept_[keptStart_[file] + within - 1] : files_[file] + within;
}

std::ptrdiff_t ResultsLayout::rowOf(std::size_t entry) const {
    if (identity()) {
        return entry < entries_ ? static_cast<std::ptrdiff_t>(entry) : -1;
    }
    if (entry >= entries_ || files_.empty() || entry < files_.front()) {
        return -1;
    }
    const std::size_t file = fileOf(entry);
    const std::size_t place = position(file);
    const std::size_t first = rowStart_[place];
    // A file that begins and ends on the same row is hidden by the filter, its file entry
    // included.
    if (rowStart_[place + 1] == first) {
        return -1;
    }
    if (entry == files_[file]) {
        return static_cast<std::ptrdiff_t>(first);
    }
    if (folded(file)) {
        return -1;
    }
    if (!filtered_) {
        return static_cast<std::ptrdiff_t>(first + (entry - files_[file]));
    }
    const auto begin = kept_.begin() + keptStart_[file];
    const auto end = kept_.begin() + keptStart_[file + 1];
    const auto at = std::lower_bound(begin, end, entry);
    if (at == end || *at != entry) {
        return -1;
    }
    // Example: kept lines {12, 15} under a file at row 8: entry 15 is found at index 1, shown at
    // row 8 + 1 + 1 = 10.
    return static_cast<std::ptrdiff_t>(first + 1 + static_cast<std::size_t>(at - begin));
}

} // namespace lineseek::ui
