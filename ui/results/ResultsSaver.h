#pragma once

// Save results: the list's entries written to a file, whole (no size limit), a slice per turn
// of the event loop, through QSaveFile, so that the file is replaced only by a complete one and
// a failure leaves what was there. Three formats:
//
// - Text: every entry by the Copy all rule (ui/results/DisplayText `AppendEntryPlainText`), a
//   newline after each.
// - CSV and JSON lines: each matching line by search/export/ResultFormats (the JSON lines are
//   the match messages of lineseek-cli's --json, with the line's column), its hits found by
//   the run that found it.

#include <QObject>
#include <QSaveFile>
#include <QString>

#include <cstddef>
#include <string>

class QByteArray;

namespace lineseek::ui {

class ResultsModel;

enum class SaveFormat { Text, Csv, JsonLines };

// The format a file name's ending asks for (".csv"; ".jsonl", ".ndjson", ".json"), if any.
bool SaveFormatOfName(const QString& name, SaveFormat& format);

class ResultsSaver : public QObject {
    Q_OBJECT
public:
    ResultsSaver(const ResultsModel* model, QObject* parent);
    ~ResultsSaver() override;

    // Starts writing the entries listed now to `path`; false, with the reason in error(), when
    // the file cannot be opened for writing. finished() tells the end.
    bool start(const QString& path, SaveFormat format);
    bool isSaving() const { return saving_; }
    // Stops an unfinished save; the file stays as it was.
    void cancel();
    QString error() const { return error_; }

signals:
    // `saved`: the file now holds every entry; otherwise error() says why (empty when it was
    // cancelled).
    void finished(bool saved);

private:
    void writeSlice();
    void append(std::size_t row);
    // Writes what waits; false (the save ended) when the write failed.
    bool writeOut();
    void end(bool saved);

    const ResultsModel* model_;
    QSaveFile file_;
    SaveFormat format_ = SaveFormat::Text;
    bool saving_ = false;
    std::size_t next_ = 0;
    std::size_t end_ = 0;
    std::string out_;
    QString error_;
};

} // namespace lineseek::ui
