#pragma once

// One box's history: what was searched with in it, offered as completions while typing, kept
// between runs through Settings.

#include <QObject>

#include "ui/window/Settings.h"

class QCompleter;
class QLineEdit;
class QStringListModel;

namespace lineseek::ui {

// Each text once, the newest first, as many as Settings keeps; what another window keeps in the
// same file joins it when either writes. The box's context menu offers "Clear history", which
// forgets this box's history. The completions are as wide as their longest text (up to the
// screen's width), never narrower than the box. While the completions are shown, Enter
// takes the highlighted one (or the text as typed when none is) and tells submitted(), so that
// one press starts the search.
class BoxHistory : public QObject {
    Q_OBJECT
public:
    // The history `kept` of `settings` (which must outlive it), offered in `box`.
    BoxHistory(QLineEdit* box, Settings* settings, Settings::History kept);

    // Keeps the box's current text (an empty text is not kept).
    void remember();
    QStringList texts() const;
    QCompleter* completer() const { return completer_; }

signals:
    // Enter was pressed in the box's completions.
    void submitted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showMenu(const QPoint& globalPos);
    void fitPopup();

    QLineEdit* box_;
    Settings* settings_;
    Settings::History kept_;
    QStringListModel* model_;
    QCompleter* completer_;
    bool fitting_ = false;
};

} // namespace lineseek::ui
