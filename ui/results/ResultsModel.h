#pragma once

// The results list's model: the entries of the searches since the list was last cleared, and
// how batches of them come in from a search's feed.

#include <QAbstractListModel>
#include <QObject>
#include <QSize>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <future>
#include <memory>
#include <string_view>
#include <vector>

#include "search/entries/ResultEntries.h"
#include "search/match/Occurrences.h"
#include "ui/results/Highlight.h"

namespace lineseek::ui {

class EntryBatch;
class ResultsFeed;
struct EntryColumns;

// The text of one entry's row (lineseek::EntryRow) as the list shows it. With `starts`, where
// each of the row's bytes shows in that text, as lineseek::ui::AppendDisplayText tells it
// (indices into the whole entry's text).
QString EntryDisplayText(const lineseek::EntryRow& row, std::vector<qsizetype>* starts = nullptr);

// Where the hits of the run that found an entry lie: the bytes of its line, and the
// characters of its text as the list shows it.
struct EntryHits {
    std::vector<lineseek::ByteRange> bytes;
    std::vector<lineseek::ui::TextRange> shown;
    // Set by the list when the row showed the text from this character on (after its
    // line-number field and a cut mark), its first hit lying beyond its right edge; `shown`
    // still tells where the hits lie in the whole text. -1: the row showed its text whole.
    qsizetype excerptFrom = -1;
};

// The entries are kept compactly (kind, line number, file, the kept bytes) with their text
// made only when a row is painted. Every row has the same size, so a view lays out a million
// rows without asking for them.
//
// What each run looked for is kept beside its entries, as a table of runs and the first entry
// of each (nothing per entry), so that an entry's hits are found, when it is painted, by the
// run that found it, also when Keep found lines has kept entries of earlier runs.
//
// Entries come in as batches, each one row insertion: append() takes one, takeFrom() takes
// what waits in the feed (a block the list adopts without copying) for a slice of time, one
// insertion per batch, so what the views do per inserted row (the list measures its width)
// counts within the slice.
class ResultsModel : public QAbstractListModel {
    Q_OBJECT
public:
    // How long one turn of the event loop spends taking entries from a feed.
    static constexpr int kTakeBudgetMs = 4;

    explicit ResultsModel(QObject* parent = nullptr);
    // Waits for the lists being freed.
    ~ResultsModel() override;

    QModelIndex index(int row, int column = 0,
                      const QModelIndex& parent = QModelIndex()) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Appends the batch with one row insertion.
    void append(const EntryBatch& batch);
    // Takes the entries waiting in `feed` for about `budgetMs` (whole batches, at least one),
    // each batch one row insertion; true when none are left.
    bool takeFrom(ResultsFeed& feed, int budgetMs = kTakeBudgetMs);
    // Takes every entry waiting in `feed`, a slice per turn of the event loop, so that the
    // window stays live however many there are.
    void drain(ResultsFeed& feed);
    // Drains `feed` whenever it announces entries.
    void follow(ResultsFeed& feed);
    // Drops every entry and every run. A large list's memory is freed on a thread of its own,
    // so that clearing millions of entries does not hold the window.
    void clear();

    // The entries added from now on were found by `run`.
    void beginRun(std::shared_ptr<const lineseek::Query> run);
    // The run that found entry `row`; null when it came without one.
    std::shared_ptr<const lineseek::Query> runOf(std::size_t row) const;

    // Marks entries `first` to `last` as replaced: their lines were written anew by a replace,
    // and no longer show what the file holds.
    void markReplaced(std::size_t first, std::size_t last);
    bool isReplaced(std::size_t row) const;
    // The data role that tells whether an entry was replaced (a bool).
    static constexpr int kReplacedRole = Qt::UserRole + 1;

    // The size every row reports; the width is the list's horizontal extent.
    void setItemSize(QSize size);

    // Rows the views know of.
    std::size_t rows() const { return rows_; }
    QString displayText(std::size_t row) const;
    // The same text, and where the hits of the run that found a match entry show in it (none
    // for a file entry or an entry without a run).
    QString displayText(std::size_t row, EntryHits& hits) const;
    const lineseek::ResultEntries& entries() const { return entries_; }
    // While rows are being inserted: how wide they show, when the feed measured them; null
    // otherwise (the view measures the rows).
    const EntryColumns* insertedColumns() const { return inserting_; }

private:
    // Adds the batch to the entries (copies the entries written one by one, adopts a feed's
    // block); publish() then shows what was added as one insertion
    // (an entry the store refuses, a match before any file, is never announced).
    void stage(const EntryBatch& batch);
    void publish();

    struct Run {
        std::size_t first; // the run's first entry
        std::shared_ptr<const lineseek::Query> run;
    };

    lineseek::ResultEntries entries_;
    std::vector<Run> runs_;
    // Rows replaced, as ranges [first, last], in the order marked.
    std::vector<std::pair<std::size_t, std::size_t>> replaced_;
    // Cleared lists being freed.
    std::vector<std::future<void>> freeing_;
    std::size_t rows_ = 0;
    const EntryColumns* inserting_ = nullptr;
    QSize itemSize_;
    bool drainScheduled_ = false;
};

} // namespace lineseek::ui
