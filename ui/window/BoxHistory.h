#pragma once

// One box's history: what was searched with in it, offered as completions while typing, kept
// between runs through Settings under the box's object name.

#include <QObject>

class QCompleter;
class QLineEdit;
class QStringListModel;

namespace lineseek::ui {

class Settings;

// Each text once, the newest first, as many as Settings keeps. The box's context menu offers
// "Clear history", which forgets every box's history. While the completions are shown, Enter
// takes the highlighted one (or the text as typed when none is) and tells submitted(), so that
// one press starts the search.
class BoxHistory : public QObject {
    Q_OBJECT
public:
    // The history of `box` kept in `settings`, which must outlive it.
    BoxHistory(QLineEdit* box, Settings* settings);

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

    QLineEdit* box_;
    Settings* settings_;
    QStringListModel* model_;
    QCompleter* completer_;
};

} // namespace lineseek::ui
