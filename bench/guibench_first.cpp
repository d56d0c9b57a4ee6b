// Time to the first result in the window: the main form searches a tree whose first file
// holds the text (Search pressed as a user does), and the clock runs from the press to the
// first entry in the results list, and to the first paint of the list after it. The search
// finds its first hit within a millisecond or two of starting, so these times bound the time
// from the hit to the entry shown. Best and median of RUNS searches, each run to its end.
//
//   guibench_first [TREE] [TEXT] [RUNS]   (run it on a display, or with -platform offscreen)
//
// TREE defaults to the linux-6.1 tree under /work/corpus (the text "GNU" is in its first file),
// TEXT to "GNU", RUNS to 9.

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "ui/results/HListBox.h"
#include "ui/window/Forms.h"
#include "ui/window/Main.h"

using namespace lineseek::ui;

namespace {

// Notes the time of the first paint of a widget after it is armed.
class PaintWatch : public QObject {
public:
    PaintWatch(QElapsedTimer& clock) : clock_(clock) {}
    bool armed = false;
    qint64 paintedAt = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (armed && paintedAt < 0 && event->type() == QEvent::Paint) {
            paintedAt = clock_.nsecsElapsed();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QElapsedTimer& clock_;
};

double Millis(qint64 ns) {
    return static_cast<double>(ns) / 1e6;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    const QString tree =
        args.size() > 1 ? args[1] : QStringLiteral("/work/corpus/linux-source-6.1");
    const QString text = args.size() > 2 ? args[2] : QStringLiteral("GNU");
    const int runs = args.size() > 3 ? std::max(1, args[3].toInt()) : 9;

    CreateForms(QByteArray());
    frmMain->show();
    frmMain->activateWindow();
    if (!QTest::qWaitForWindowExposed(frmMain)) {
        std::fprintf(stderr, "guibench_first: the window was not shown\n");
        return 2;
    }
    auto* txtDirectory = frmMain->findChild<QLineEdit*>(QStringLiteral("txtDirectory"));
    auto* txtTesto = frmMain->findChild<QLineEdit*>(QStringLiteral("txtTesto"));
    auto* txtFiles = frmMain->findChild<QLineEdit*>(QStringLiteral("txtFiles"));
    auto* chkSubDirs = frmMain->findChild<QCheckBox*>(QStringLiteral("chkSubDirs"));
    auto* chkUpLow = frmMain->findChild<QCheckBox*>(QStringLiteral("chkUpLow"));
    auto* cmdCerca = frmMain->findChild<QPushButton*>(QStringLiteral("cmdCerca"));
    auto* lbRighe = frmMain->findChild<THListBox*>(QStringLiteral("lbRighe"));
    if (!txtDirectory || !txtTesto || !txtFiles || !chkSubDirs || !chkUpLow || !cmdCerca ||
        !lbRighe) {
        std::fprintf(stderr, "guibench_first: a control of the main form is missing\n");
        return 2;
    }
    txtDirectory->setText(tree);
    txtTesto->setText(text);
    txtFiles->setText(QStringLiteral("*"));
    chkSubDirs->setChecked(true);
    chkUpLow->setChecked(true);

    QElapsedTimer clock;
    PaintWatch paints(clock);
    lbRighe->viewport()->installEventFilter(&paints);
    qint64 firstEntryAt = -1;
    QObject::connect(lbRighe->model(), &QAbstractItemModel::rowsInserted, &paints, [&] {
        if (firstEntryAt < 0) {
            firstEntryAt = clock.nsecsElapsed();
            paints.armed = true;
        }
    });

    std::vector<double> entries;
    std::vector<double> painted;
    std::vector<double> ends;
    for (int run = 0; run <= runs; ++run) { // run 0 warms the page cache
        QSignalSpy finished(frmMain, &TfrmMain::searchFinished);
        firstEntryAt = -1;
        paints.armed = false;
        paints.paintedAt = -1;
        clock.start();
        QTest::mouseClick(cmdCerca, Qt::LeftButton);
        if (!finished.wait(120000)) {
            std::fprintf(stderr, "guibench_first: the search did not end in 2 minutes\n");
            return 2;
        }
        const qint64 end = clock.nsecsElapsed();
        if (firstEntryAt < 0) {
            std::fprintf(stderr, "guibench_first: nothing found\n");
            return 2;
        }
        if (run > 0) {
            entries.push_back(Millis(firstEntryAt));
            painted.push_back(paints.paintedAt >= 0 ? Millis(paints.paintedAt) : Millis(end));
            ends.push_back(Millis(end));
        }
    }
    auto report = [](const char* what, std::vector<double> ms) {
        std::sort(ms.begin(), ms.end());
        std::printf("%-34s%10.1f%10.1f\n", what, ms.front(), ms[ms.size() / 2]);
    };
    std::printf("tree: %s, text: %s, %d runs\n\n", qPrintable(tree), qPrintable(text), runs);
    std::printf("%-34s%10s%10s\n", "from pressing Search to", "best ms", "median");
    report("the first entry in the list", entries);
    report("the list painted with it", painted);
    report("the end of the search", ends);
    std::printf("\nGoal: the first entry shown within 50 ms of the hit.\n");
    DestroyForms();
    return 0;
}
