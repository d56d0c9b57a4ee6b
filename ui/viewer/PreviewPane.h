#pragma once

// The main window's preview: the selected entry's file around its line, read a part at a time.

#include <QWidget>

#include <cstdint>
#include <string>
#include <string_view>

#include "ui/viewer/FileToShow.h"

class QLabel;

namespace lineseek::ui {

class TextView;

// Shows the lines around one entry of the results, in the viewer's own text view (the same
// reading, line index and painting): the line numbers in the margin, the entry's line marked,
// the run's hits highlighted. Only a part of the file around the line is read, so an entry deep
// in a file of gigabytes shows at once. A file that cannot be read, or that changed since the
// search, is said so in the pane with the reason.
class PreviewPane : public QWidget {
    Q_OBJECT
public:
    explicit PreviewPane(QWidget* parent = nullptr);

    // Shows `file` at its line: `offset` is where the line starts in the file (-1 when not
    // known: then the file's first lines are read to find it), `found` the line's bytes as the
    // entry keeps them (a prefix when the entry is cut), checked against the file. For a file
    // entry, `found` is empty and the file's first lines show.
    void showEntry(const FileToShow& file, std::int64_t offset, std::string_view found);
    // Shows nothing.
    void clearEntry();

    TextView* text() const { return text_; }
    // The message shown in place of the text ("" when the text shows).
    QString message() const;

    // Bytes read before and after the entry's line.
    static constexpr std::int64_t kBytesAround = std::int64_t{64} << 10;
    // With no offset known, how far into the file the line is looked for.
    static constexpr std::int64_t kSearchWithoutOffset = std::int64_t{4} << 20;

private:
    void showMessage(const QString& text);

    QLabel* message_;
    TextView* text_;
};

} // namespace lineseek::ui
