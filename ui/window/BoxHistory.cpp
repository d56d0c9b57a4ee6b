// One box's history (see BoxHistory.h).

#include "ui/window/BoxHistory.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QStringListModel>
#include <QStyle>

#include <algorithm>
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
    // The completer places the popup under the box, as wide as the box, each time the
    // completions change: widened again after each placing.
    if (watched == popup && !fitting_ &&
        (event->type() == QEvent::Show || event->type() == QEvent::Resize ||
         event->type() == QEvent::Move)) {
        fitting_ = true;
        fitPopup();
        fitting_ = false;
    }
    if (watched == box_ && event->type() == QEvent::ContextMenu) {
        showMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void BoxHistory::fitPopup() {
    // As wide as the longest text offered, at least as wide as the box, at most the screen;
    // moved left when it would leave the screen.
    QAbstractItemView* popup = completer_->popup();
    QAbstractItemModel* offered = completer_->completionModel();
    int widest = 0;
    const QFontMetrics metrics = popup->fontMetrics();
    for (int row = 0; row < offered->rowCount(); ++row) {
        widest =
            std::max(widest, metrics.horizontalAdvance(offered->index(row, 0).data().toString()));
    }
    const QMargins margins = popup->contentsMargins();
    const int frame = popup->frameWidth() * 2 + margins.left() + margins.right();
    int width = widest + frame + popup->style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                2 * metrics.averageCharWidth();
    QRect screen = popup->screen() != nullptr ? popup->screen()->availableGeometry() : QRect();
    if (screen.isValid()) {
        width = std::min(width, screen.width());
    }
    width = std::max(width, box_->width());
    QRect place = popup->geometry();
    place.setWidth(width);
    if (screen.isValid() && place.right() > screen.right()) {
        place.moveRight(screen.right());
    }
    if (screen.isValid() && place.left() < screen.left()) {
        place.moveLeft(screen.left());
    }
    if (place != popup->geometry()) {
        popup->setGeometry(place);
    }
}

void BoxHistory::showMenu(const QPoint& globalPos) {
    // The box's own menu (undo, cut, copy, paste...) with the history's action below.
    std::unique_ptr<QMenu> menu(box_->createStandardContextMenu());
    menu->setObjectName(QStringLiteral("mnuBox"));
    menu->addSeparator();
    QAction* clear = menu->addAction(tr("Clear &history"));
    clear->setObjectName(QStringLiteral("actClearHistory"));
    connect(clear, &QAction::triggered, this, [this] { settings_->clearHistory(kept_); });
    menu->exec(globalPos);
}

} // namespace lineseek::ui
