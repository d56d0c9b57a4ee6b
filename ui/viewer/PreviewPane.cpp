// The main window's preview (see PreviewPane.h).

#include "ui/viewer/PreviewPane.h"

#include <QLabel>
#include <QVBoxLayout>

#include "ui/results/DisplayText.h"
#include "ui/viewer/TextView.h"

namespace lineseek::ui {

// The message label and the text view share the pane, each with stretch 1. Only one of them shows
// at a time, the text view at first.
PreviewPane::PreviewPane(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("previewPane"));
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("lblPreviewMessage"));
    message_->setTextFormat(Qt::PlainText);
    message_->setWordWrap(true);
    message_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    message_->setMargin(8);
    message_->hide();
    text_ = new TextView(this);
    text_->setObjectName(QStringLiteral("txtPreview"));
    text_->setLineNumbersShown(true);
    // With ClickFocus the preview takes focus only when clicked, not by Tab.
    text_->setFocusPolicy(Qt::ClickFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(message_, 1);
    layout->addWidget(text_, 1);
}

QString PreviewPane::message() const {
    // isVisible() is false whenever the pane itself is not shown, so the text view's own hidden
    // flag also counts. A message set while the pane is off screen is therefore still reported.
    return message_->isVisible() || text_->isHidden() ? message_->text() : QString();
}

void PreviewPane::showMessage(const QString& text) {
    text_->clear();
    text_->hide();
    message_->setText(text);
    message_->show();
}

void PreviewPane::clearEntry() {
    text_->setRunQuery(nullptr);
    text_->clear();
    message_->hide();
    message_->clear();
    text_->show();
}

void PreviewPane::showEntry(const FileToShow& file, std::int64_t offset, std::string_view found) {
    const std::int64_t line = file.LineToShow;
    QString error;
    bool loaded = false;
    if (offset >= 0 || line <= 1) {
        loaded = text_->loadExcerpt(file.path, std::max<std::int64_t>(offset, 0), line,
                                    kBytesAround, kBytesAround, &error);
    } else {
        // Where the line starts is not known: read the file's start and count.
        loaded = text_->loadExcerpt(file.path, 0, 1, 0, kSearchWithoutOffset, &error);
        if (loaded) {
            const std::int64_t start = text_->lineStart(line - 1);
            loaded = start >= 0 &&
                     text_->loadExcerpt(file.path, start, line, kBytesAround, kBytesAround, &error);
            if (start < 0) {
                error = tr("Line %1 of %2 is too far into the file to preview; View File shows it.")
                            .arg(line)
                            .arg(PathText(file.path));
            }
        }
    }
    if (!loaded) {
        showMessage(error);
        return;
    }
    // The line is still what the search found there.
    const std::int64_t marked = text_->markedLine();
    // The line the view marks after the load is the one compared, from its start up to its line
    // break.
    const std::int64_t start = text_->lineStart(marked);
    const std::int64_t end = text_->lineEnd(marked);
    const std::string_view shown(text_->data() + start, static_cast<std::size_t>(end - start));
    // The kept bytes may be a cut prefix, so only a prefix match is required. An empty `found` (a
    // file entry) is never checked.
    if (!found.empty() && !shown.starts_with(found)) {
        showMessage(tr("The file %1 changed since the search: line %2 is no longer the line "
                       "that was found.")
                        .arg(PathText(file.path))
                        .arg(line));
        return;
    }
    message_->hide();
    text_->show();
    text_->setRunQuery(file.RunToShow);
    // With no found bytes no line is marked. Otherwise the view scrolls sideways to the first hit
    // on the marked line, if that line has one.
    if (found.empty()) {
        text_->setMarkedLine(-1);
    } else if (const auto hit = text_->firstHitOn(marked)) {
        // A hit far along its line is scrolled into view.
        text_->showSideways(hit->first, hit->first + hit->second);
    }
}

} // namespace lineseek::ui
