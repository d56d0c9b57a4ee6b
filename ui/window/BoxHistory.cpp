// One box's history (see BoxHistory.h).

#include "ui/window/BoxHistory.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QStringListModel>

#include <memory>

#include "ui/window/Settings.h"

namespace lineseek::ui {

BoxHistory::BoxHistory(QLineEdit* box, Settings* settings)
    : QObject(box), box_(box), settings_(settings), model_(new QStringListModel(this)),
      completer_(new QCompleter(model_, this)) {
    setObjectName(box->objectName() + QStringLiteral("History"));
    model_->setStringList(settings_->history(box_->objectName()));
    completer_->setCaseSensitivity(Qt::CaseInsensitive);
    completer_->setCompletionMode(QCompleter::PopupCompletion);
    box_->setCompleter(completer_);
    // Seen before the completer's own filter, which takes Enter only to close the list.
    completer_->popup()->installEventFilter(this);
    box_->installEventFilter(this);
    connect(settings_, &Settings::historyCleared, this, [this] { model_->setStringList({}); });
}

void BoxHistory::remember() {
    const QString text = box_->text();
    if (text.isEmpty()) {
        return;
    }
    QStringList texts = model_->stringList();
    texts.removeAll(text);
    texts.prepend(text);
    settings_->setHistory(box_->objectName(), texts);
    model_->setStringList(settings_->history(box_->objectName()));
}

QStringList BoxHistory::texts() const {
    return model_->stringList();
}

bool BoxHistory::eventFilter(QObject* watched, QEvent* event) {
    QAbstractItemView* popup = completer_->popup();
    if (watched == popup && event->type() == QEvent::KeyPress && popup->isVisible()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            const QModelIndex current = popup->currentIndex();
            if (current.isValid()) {
                box_->setText(current.data(Qt::DisplayRole).toString());
            }
            popup->hide();
            emit submitted();
            return true;
        }
    }
    if (watched == box_ && event->type() == QEvent::ContextMenu) {
        showMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void BoxHistory::showMenu(const QPoint& globalPos) {
    // The box's own menu (undo, cut, copy, paste...) with the history's action below.
    std::unique_ptr<QMenu> menu(box_->createStandardContextMenu());
    menu->setObjectName(QStringLiteral("mnuBox"));
    menu->addSeparator();
    QAction* clear = menu->addAction(tr("Clear &history"));
    clear->setObjectName(QStringLiteral("actClearHistory"));
    connect(clear, &QAction::triggered, settings_, &Settings::clearHistory);
    menu->exec(globalPos);
}

} // namespace lineseek::ui
