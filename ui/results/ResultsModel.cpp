// The results list's model (see ResultsModel.h).

#include "ui/results/ResultsModel.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <system_error>
#include <utility>

#include "ui/results/DisplayText.h"
#include "ui/results/ResultsFeed.h"

namespace lineseek::ui {

QString EntryDisplayText(const lineseek::EntryRow& row, std::vector<qsizetype>* starts) {
    const std::string_view field = row.field();
    QString text;
    text.reserve(static_cast<qsizetype>(field.size() + row.bytes().size()) + 1);
    text.append(QLatin1String(field.data(), static_cast<qsizetype>(field.size())));
    int column = static_cast<int>(field.size());
    lineseek::ui::AppendDisplayText(text, row.bytes(), row.cut(), column, starts);
    return text;
}

namespace {

// A list holding more than this is freed off the window's thread: freeing a gigabyte returns
// it to the system page by page, a large part of a second.
constexpr std::size_t kFreeElsewhereBytes = std::size_t{16} << 20;

} // namespace

ResultsModel::ResultsModel(QObject* parent) : QAbstractListModel(parent) {}

ResultsModel::~ResultsModel() {
    for (std::future<void>& freeing : freeing_) {
        freeing.wait();
    }
}

// The view asks for an index per row each time it lays the rows out; this one answers without
// the virtual calls of the general check.
QModelIndex ResultsModel::index(int row, int column, const QModelIndex& parent) const {
    if (parent.isValid() || column != 0 || row < 0 || static_cast<std::size_t>(row) >= rows_) {
        return {};
    }
    return createIndex(row, 0);
}

int ResultsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_);
}

QVariant ResultsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || static_cast<std::size_t>(index.row()) >= rows_) {
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
        return displayText(static_cast<std::size_t>(index.row()));
    case Qt::SizeHintRole:
        return itemSize_;
    case kReplacedRole:
        return isReplaced(static_cast<std::size_t>(index.row()));
    case Qt::ToolTipRole:
        return isReplaced(static_cast<std::size_t>(index.row())) ? QVariant(tr("Replaced"))
                                                                 : QVariant();
    default:
        return {};
    }
}

Qt::ItemFlags ResultsModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void ResultsModel::append(const EntryBatch& batch) {
    stage(batch);
    inserting_ = batch.columns();
    publish();
    inserting_ = nullptr;
}

bool ResultsModel::takeFrom(ResultsFeed& feed, int budgetMs) {
    QElapsedTimer clock;
    clock.start();
    EntryBatch batch;
    bool empty = true;
    while (feed.takeBatch(batch)) {
        append(batch);
        if (clock.elapsed() >= budgetMs) {
            empty = false;
            break;
        }
    }
    return empty;
}

void ResultsModel::drain(ResultsFeed& feed) {
    if (drainScheduled_ || takeFrom(feed)) {
        return;
    }
    // The rest on the next turn, after the views have laid out and painted this slice.
    drainScheduled_ = true;
    QTimer::singleShot(0, this, [this, &feed] {
        drainScheduled_ = false;
        drain(feed);
    });
}

void ResultsModel::follow(ResultsFeed& feed) {
    connect(
        &feed, &ResultsFeed::batchReady, this, [this, &feed] { drain(feed); },
        Qt::QueuedConnection);
}

void ResultsModel::stage(const EntryBatch& batch) {
    for (const EntryBatch::Item& item : batch.items()) {
        if (item.kind == lineseek::EntryKind::File) {
            entries_.addFile(batch.bytes(item));
        } else {
            entries_.addMatch(item.lineNumber, batch.bytes(item), item.cut, item.inFile);
        }
    }
    entries_.adopt(batch.block());
}

void ResultsModel::publish() {
    const std::size_t total = entries_.size();
    if (total == rows_) {
        return;
    }
    beginInsertRows(QModelIndex(), static_cast<int>(rows_), static_cast<int>(total) - 1);
    rows_ = total;
    endInsertRows();
}

void ResultsModel::clear() {
    beginResetModel();
    if (entries_.memoryBytes() > kFreeElsewhereBytes) {
        std::erase_if(freeing_, [](const std::future<void>& freeing) {
            return freeing.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        });
        try {
            freeing_.push_back(std::async(std::launch::async,
                                          [old = std::move(entries_)]() mutable { old.clear(); }));
        } catch (const std::system_error&) {
            // No thread to be had: the entries are freed here, as the call unwinds.
        }
    }
    entries_.clear();
    runs_.clear();
    replaced_.clear();
    rows_ = 0;
    endResetModel();
}

void ResultsModel::markReplaced(std::size_t first, std::size_t last) {
    if (first > last || last >= rows_) {
        return;
    }
    replaced_.emplace_back(first, last);
    emit dataChanged(index(static_cast<int>(first)), index(static_cast<int>(last)),
                     {Qt::DisplayRole, kReplacedRole});
}

bool ResultsModel::isReplaced(std::size_t row) const {
    for (const auto& [first, last] : replaced_) {
        if (row >= first && row <= last) {
            return true;
        }
    }
    return false;
}

void ResultsModel::setItemSize(QSize size) {
    itemSize_ = size;
}

QString ResultsModel::displayText(std::size_t row) const {
    return EntryDisplayText(entries_.row(row));
}

QString ResultsModel::displayText(std::size_t row, EntryHits& hits) const {
    hits = {};
    const std::shared_ptr<const lineseek::Query> run = runOf(row);
    // A replaced entry's hits are gone from its file.
    const bool match = run && entries_.kind(row) == lineseek::EntryKind::Match && !isReplaced(row);
    const bool cut = entries_.cut(row);
    if (match) {
        hits.bytes = run->find(entries_.bytes(row), {cut});
    }
    // A cut line listed without a hit in its kept bytes holds one across the cut or past it:
    // its cut mark shows as the hit, so the entry tells why it is listed.
    const bool hitBeyondCut = match && cut && hits.bytes.empty();
    if (hits.bytes.empty() && !hitBeyondCut) {
        return displayText(row);
    }
    std::vector<qsizetype> starts;
    QString text = EntryDisplayText(entries_.row(row), &starts);
    hits.shown = lineseek::ui::ShownRanges(hits.bytes, starts);
    if (hitBeyondCut) {
        hits.shown.push_back({starts.back(), starts.back() + 1});
    }
    return text;
}

void ResultsModel::beginRun(std::shared_ptr<const lineseek::Query> run) {
    const std::size_t first = entries_.size();
    // A run that found nothing leaves no trace.
    if (!runs_.empty() && runs_.back().first == first) {
        runs_.back().run = std::move(run);
    } else {
        runs_.push_back({first, std::move(run)});
    }
}

std::shared_ptr<const lineseek::Query> ResultsModel::runOf(std::size_t row) const {
    const auto after =
        std::upper_bound(runs_.begin(), runs_.end(), row,
                         [](std::size_t r, const Run& run) { return r < run.first; });
    return after == runs_.begin() ? nullptr : std::prev(after)->run;
}

} // namespace lineseek::ui
