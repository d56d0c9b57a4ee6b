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

namespace lineseek::ui {

BoxHistory::BoxHistory(QLineEdit* box, Settings* settings, Settings::History kept)
    : QObject(box), box_(box), settings_(settings), kept_(kept), model_(new QStringListModel(this)),
      completer_(new QCompleter(model_, this)) {
    setObjectName(box->objectName() + QStringLiteral("History"));
    model_->setStringList(settings_->history(kept_));
    completer_->setCaseSensitivity(Qt::CaseInsensitive);
    completer_->setCompletionMode(QCompleter::PopupCompletion);
    box_->setCompleter(completer_);
    // Seen before the completer's own filter, which takes Enter only to close the list.
    completer_->popup()->installEventFilter(this);
    box_->installEventFilter(this);
    connect(settings_, &Settings::historyChanged, this, [this] {
        const QStringList texts = settings_->history(kept_);
        if (texts != model_->stringList()) {
            model_->setStringList(texts);
        }
    });
}

void BoxHistory::remember() {
    settings_->remember(kept_, box_->text());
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
