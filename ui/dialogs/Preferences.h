#pragma once

// Preferences...: the editor command, what the window does at start, with Enter in the results
// and with the viewer, and the results list's font; kept by ui/window/Settings.

#include <QDialog>

#include "ui/window/Settings.h"

class QCheckBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace lineseek::ui {

class TfrmPreferences : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPreferences(QWidget* parent = nullptr);

    // The dialog's controls show `preferences`.
    void showPreferences(const Settings::Preferences& preferences);
    // What the controls show.
    Settings::Preferences chosen() const;

    QLabel* lblEditor;
    QLineEdit* txtEditor;
    QLabel* lblEditorHint;
    QCheckBox* chkRestoreLastSearch;
    QCheckBox* chkEnterOpens;
    QCheckBox* chkViewersBeside;
    QCheckBox* chkListFont;
    QFontComboBox* cboListFont;
    QSpinBox* spnListFontSize;
};

} // namespace lineseek::ui
