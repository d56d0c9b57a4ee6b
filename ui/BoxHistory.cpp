/*
 * Keeps one line edit's searched texts in a string list model, which feeds a case-insensitive
 * popup completer installed on that box, so remembered texts are offered while typing.
 */
#include "ui/BoxHistory.h"

#include <QCompleter>
#include <QLineEdit>
#include <QStringListModel>

BoxHistory::BoxHistory(QLineEdit* box)
    : QObject(box), box_(box), model_(new QStringListModel(this)),
      completer_(new QCompleter(model_, this)) {
    setObjectName(box->objectName() + QStringLiteral("History"));
    completer_->setCaseSensitivity(Qt::CaseInsensitive);
    completer_->setCompletionMode(QCompleter::PopupCompletion);
    box_->setCompleter(completer_);
}

// Removing before prepending keeps each text once, latest first: remembering "b" in [a, b, c]
// gives [b, a, c].
void BoxHistory::remember() {
    const QString text = box_->text();
    if (text.isEmpty()) {
        return;
    }
    QStringList texts = model_->stringList();
    texts.removeAll(text);
    texts.prepend(text);
    model_->setStringList(texts);
}

QStringList BoxHistory::texts() const {
    return model_->stringList();
}
