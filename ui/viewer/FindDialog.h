#pragma once

// The viewer's find box: what to find and how; the viewer does the finding.

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace lineseek::ui {

// The viewer's find box: a modeless dialog with the find text, the three options (Whole word,
// Match case, Regular expression) and Find Next, a window of the viewer's own that stays above
// it (transient for it).
// It only collects what to find; each press of Find Next emits find() and the owner searches.
// Searches always go forward, so there is no direction choice.
class FindDialog : public QDialog {
    Q_OBJECT
public:
    explicit FindDialog(QWidget* parent = nullptr);

    QString findText() const;
    bool matchCase() const;
    bool wholeWord() const;
    bool regex() const;
    // Empty find text, the options off, the focus in the text.
    void reset();
    // The find text and options as they were, the text selected (typing replaces it) and the
    // focus in it.
    void selectText();

    QLineEdit* txtFindWhat;
    QCheckBox* chkMatchCase;
    QCheckBox* chkWholeWord;
    QCheckBox* chkRegex;
    QPushButton* cmdFindNext;
    QPushButton* cmdCancel;

signals:
    void find();
};

} // namespace lineseek::ui
