// The About box (see About.h).

#include "ui/dialogs/About.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

namespace lineseek::ui {

namespace {

QLabel* NewLabel(QWidget* parent, const char* name, const QString& text = {}) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

} // namespace

TfrmAbout::TfrmAbout(QWidget* parent) : QDialog(parent) {
    setObjectName("frmAbout");
    setWindowTitle(tr("About Lineseek"));
    const QIcon icon(QStringLiteral(":/icons/lineseek.svg"));
    setWindowIcon(icon);

    Image1 = NewLabel(this, "Image1");
    Image1->setPixmap(icon.pixmap(32, 32));
    Image1->setFixedSize(32, 32);
    // The project's version, as lineseek-cli --version and the package tell it.
    Label1 =
        NewLabel(this, "Label1", tr("Lineseek32 Version %1").arg(QStringLiteral(LINESEEK_VERSION)));
    Label2 = NewLabel(this, "Label2", tr("Written by the Lineseek developers"));
    Label3 = NewLabel(this, "Label3", tr("(see the project's README)"));
    lbLicense =
        NewLabel(this, "lbLicense", QStringLiteral(LINESEEK_COPYRIGHT ". " LINESEEK_LICENSE "."));
    Button1 = new QPushButton(tr("OK"), this);
    Button1->setObjectName("Button1");
    Button1->setDefault(true);
    Button1->setAutoDefault(true);
    Label4 = NewLabel(this, "Label4", tr("Phisical memory:"));
    Label5 = NewLabel(this, "Label5", tr("Memory in use:"));
    lbMemoriaFisica = NewLabel(this, "lbMemoriaFisica");
    lbMemoriaInUso = NewLabel(this, "lbMemoriaInUso");
    Bevel1 = new QFrame(this);
    Bevel1->setObjectName("Bevel1");
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);

    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);

    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(Label1);
    titles->addWidget(Label2);
    titles->addWidget(Label3);
    titles->addWidget(lbLicense);
    auto* header = new QHBoxLayout;
    header->setSpacing(24);
    header->addWidget(Image1, 0, Qt::AlignTop);
    header->addLayout(titles, 1);

    auto* figures = new QGridLayout;
    figures->setHorizontalSpacing(12);
    figures->setVerticalSpacing(2);
    figures->addWidget(Label4, 0, 0);
    figures->addWidget(lbMemoriaFisica, 0, 1);
    figures->addWidget(Label5, 1, 0);
    figures->addWidget(lbMemoriaInUso, 1, 1);
    figures->setColumnStretch(1, 1);

    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(Button1);
    buttonRow->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->addLayout(header);
    layout->addSpacing(8);
    layout->addWidget(Bevel1);
    layout->addSpacing(8);
    layout->addLayout(figures);
    layout->addStretch();
    layout->addLayout(buttonRow);

    // Room for the widest figure the box can show, so that the fixed size holds it.
    lbMemoriaFisica->setMinimumWidth(
        lbMemoriaFisica->fontMetrics().horizontalAdvance(QStringLiteral("999,999,999,999 KB")));
    setFixedSize(QSize(252, 195).expandedTo(sizeHint()));
}

void TfrmAbout::setMemorySource(MemorySource source) {
    memorySource_ = std::move(source);
}

void TfrmAbout::FormShow() {
    const MemoryStatus status = memorySource_();
    lbMemoriaFisica->setText(FormatPhysicalMemory(status.totalBytes));
    lbMemoriaInUso->setText(FormatMemoryLoad(status.loadPercent));
}

void TfrmAbout::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) {
        FormShow();
        // Centred on the screen, not over the main window. Moving here, before the window
        // is mapped, also keeps QDialog from placing it over its parent next time.
        if (QScreen* where = screen())
            move(where->availableGeometry().center() - rect().center());
    }
    QDialog::showEvent(event);
}

void TfrmAbout::keyPressEvent(QKeyEvent* event) {
    // OK is the cancel button as well: Esc closes the box the way OK does.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        Button1->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace lineseek::ui
