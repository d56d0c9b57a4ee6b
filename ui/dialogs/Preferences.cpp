// The Preferences dialog (see Preferences.h).

#include "ui/dialogs/Preferences.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFont>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include "ui/results/ResultActions.h"

namespace lineseek::ui {

namespace {

// Creates the widget from the given constructor arguments and gives it its object name in the same
// expression, so no control is left unnamed.
template <typename Widget, typename... Args> Widget* Make(const char* name, Args&&... args) {
    auto* widget = new Widget(std::forward<Args>(args)...);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

TfrmPreferences::TfrmPreferences(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmPreferences"));
    setWindowTitle(tr("Preferences"));

    lblEditor = Make<QLabel>("lblEditor", tr("&Editor command:"), this);
    txtEditor = Make<QLineEdit>("txtEditor", this);
    // The buddy makes the label's Alt+E shortcut move focus to the editor field.
    lblEditor->setBuddy(txtEditor);
    // The placeholder only shows in an empty field; chosen() still returns an empty editor then.
    txtEditor->setPlaceholderText(QStringLiteral("gedit +%l %f"));
    lblEditorHint =
        Make<QLabel>("lblEditorHint",
                     tr("%f stands for the file, %l for the line; %1, when set, is used instead.")
                         .arg(QLatin1String(kEditorVariable)),
                     this);
    chkRestoreLastSearch =
        Make<QCheckBox>("chkRestoreLastSearch", tr("&Restore the last search at start"), this);
    chkEnterOpens =
        Make<QCheckBox>("chkEnterOpens", tr("Enter in the results &opens the entry"), this);
    chkViewersBeside =
        Make<QCheckBox>("chkViewersBeside", tr("Open &viewers beside the window"), this);
    chkListFont = Make<QCheckBox>("chkListFont", tr("Results list &font:"), this);
    cboListFont = Make<QFontComboBox>("cboListFont", this);
    // Only fixed-width fonts are offered for the results list.
    cboListFont->setFontFilters(QFontComboBox::MonospacedFonts);
    spnListFontSize = Make<QSpinBox>("spnListFontSize", this);
    spnListFontSize->setRange(4, 72);
    // The font controls follow the checkbox; showPreferences also sets them directly, since
    // setChecked emits toggled only when the state changes.
    connect(chkListFont, &QCheckBox::toggled, cboListFont, &QWidget::setEnabled);
    connect(chkListFont, &QCheckBox::toggled, spnListFontSize, &QWidget::setEnabled);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttons"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* editor = new QHBoxLayout;
    editor->addWidget(lblEditor);
    editor->addWidget(txtEditor, 1);
    auto* font = new QHBoxLayout;
    font->addWidget(chkListFont);
    font->addWidget(cboListFont, 1);
    font->addWidget(spnListFontSize);
    auto* column = new QVBoxLayout(this);
    column->addLayout(editor);
    column->addWidget(lblEditorHint);
    column->addSpacing(8);
    column->addWidget(chkRestoreLastSearch);
    column->addWidget(chkEnterOpens);
    column->addWidget(chkViewersBeside);
    column->addSpacing(8);
    column->addLayout(font);
    column->addStretch(1);
    column->addWidget(buttons);
    // Starts from default Preferences so that every control has a state before the saved ones are
    // passed in.
    showPreferences({});
}

void TfrmPreferences::showPreferences(const Settings::Preferences& preferences) {
    txtEditor->setText(preferences.editor);
    chkRestoreLastSearch->setChecked(preferences.restoreLastSearch);
    chkEnterOpens->setChecked(preferences.enterOpensEntry);
    chkViewersBeside->setChecked(preferences.viewersBeside);
    // The system's fixed font is what is shown when no font is saved or the saved string cannot be
    // read; in both cases own is false and the checkbox is off.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    const bool own = !preferences.listFont.isEmpty() && font.fromString(preferences.listFont);
    chkListFont->setChecked(own);
    cboListFont->setCurrentFont(font);
    // A font sized in pixels has a pointSize of -1, and the spin box then shows 10.
    spnListFontSize->setValue(font.pointSize() > 0 ? font.pointSize() : 10);
    cboListFont->setEnabled(own);
    spnListFontSize->setEnabled(own);
}

Settings::Preferences TfrmPreferences::chosen() const {
    Settings::Preferences preferences;
    // Spaces around the command are dropped.
    preferences.editor = txtEditor->text().trimmed();
    preferences.restoreLastSearch = chkRestoreLastSearch->isChecked();
    preferences.enterOpensEntry = chkEnterOpens->isChecked();
    preferences.viewersBeside = chkViewersBeside->isChecked();
    // listFont stays empty when the box is off, which showPreferences reads as the system font.
    if (chkListFont->isChecked()) {
        QFont font = cboListFont->currentFont();
        // The spin box's size replaces the size the combo's font carries.
        font.setPointSize(spnListFontSize->value());
        preferences.listFont = font.toString();
    }
    return preferences;
}

} // namespace lineseek::ui
