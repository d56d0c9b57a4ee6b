#pragma once

#include <QObject>

class QCompleter;
class QLineEdit;
class QStringListModel;

// What was searched with in one box since the program started, offered as completions while
// typing in it: each text once, the latest first. Kept in memory only.
class BoxHistory : public QObject {
    Q_OBJECT
public:
    explicit BoxHistory(QLineEdit* box);

    // Keeps the box's current text (an empty text is not kept).
    void remember();
    QStringList texts() const;
    QCompleter* completer() const { return completer_; }

private:
    QLineEdit* box_;
    QStringListModel* model_;
    QCompleter* completer_;
};
