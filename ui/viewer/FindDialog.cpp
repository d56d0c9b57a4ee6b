// The viewer's find box (see FindDialog.h).

#include "ui/viewer/FindDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lineseek::ui {

// The widgets are children of the dialog, so the dialog owns and deletes them. The dialog is
// modeless, so the viewer stays usable while it is open.
FindDialog::FindDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("FindDialog1");
    setWindowTitle(tr("Find"));
    setModal(false);

    auto* label = new QLabel(tr("Find what:"), this);
    txtFindWhat = new QLineEdit(this);
    txtFindWhat->setObjectName("txtFindWhat");
    label->setBuddy(txtFindWhat);
    chkMatchCase = new QCheckBox(tr("Match case"), this);
    chkMatchCase->setObjectName("chkMatchCase");
    chkWholeWord = new QCheckBox(tr("Whole word"), this);
    chkWholeWord->setObjectName("chkWholeWord");
    chkRegex = new QCheckBox(tr("Regular expression"), this);
    chkRegex->setObjectName("chkRegex");
    cmdFindNext = new QPushButton(tr("Find Next"), this);
    cmdFindNext->setObjectName("cmdFindNext");
    // As the default button, Find Next is pressed by Enter in the text field. It starts disabled
    // because the text starts empty.
    cmdFindNext->setDefault(true);
    cmdFindNext->setEnabled(false);
    cmdCancel = new QPushButton(tr("Cancel"), this);
    cmdCancel->setObjectName("cmdCancel");

    // The label and the text fill row 0, the options span row 1 under them, and the buttons take
    // column 2 across both rows.
    auto* grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0);
    grid->addWidget(txtFindWhat, 0, 1);
    auto* options = new QVBoxLayout;
    options->addWidget(chkWholeWord);
    options->addWidget(chkMatchCase);
    options->addWidget(chkRegex);
    options->addStretch();
    grid->addLayout(options, 1, 0, 1, 2);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdFindNext);
    buttons->addWidget(cmdCancel);
    buttons->addStretch();
    grid->addLayout(buttons, 0, 2, 2, 1);
    // SetFixedSize holds the dialog at the layout's size, so the user cannot resize it.
    grid->setSizeConstraint(QLayout::SetFixedSize);
    txtFindWhat->setMinimumWidth(200);

    // As in the classic find box, Find Next waits for something to find.
    connect(txtFindWhat, &QLineEdit::textChanged, this,
            [this](const QString& text) { cmdFindNext->setEnabled(!text.isEmpty()); });
    connect(cmdFindNext, &QPushButton::clicked, this, &FindDialog::find);
    // Cancel only rejects, which hides the modeless box. The text and options stay for the next
    // time it is shown.
    connect(cmdCancel, &QPushButton::clicked, this, &FindDialog::reject);
}

QString FindDialog::findText() const {
    return txtFindWhat->text();
}

bool FindDialog::matchCase() const {
    return chkMatchCase->isChecked();
}

bool FindDialog::wholeWord() const {
    return chkWholeWord->isChecked();
}

bool FindDialog::regex() const {
    return chkRegex->isChecked();
}

void FindDialog::reset() {
    txtFindWhat->clear();
    chkMatchCase->setChecked(false);
    chkWholeWord->setChecked(false);
    chkRegex->setChecked(false);
    txtFindWhat->setFocus();
}

void FindDialog::selectText() {
    txtFindWhat->selectAll();
    txtFindWhat->setFocus();
}

} // namespace lineseek::ui
