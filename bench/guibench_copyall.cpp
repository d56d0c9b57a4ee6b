// Times Copy all results on a list of many entries: the time until the text is on the
// clipboard (or refused), the longest stall of the event loop meanwhile (a 5 ms timer watches
// the gaps), and the size of the text.
//
//   guibench_copyall [ENTRIES] [LINE_BYTES]    (default 10,000,000 entries, 12-byte lines)
//
// Entries come as files of 20 matches each; a line is LINE_BYTES printable bytes. The list
// is filled directly, not through a search. Run it on a display or with -platform offscreen.

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QMimeData>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ui/results/HListBox.h"
#include "ui/results/ResultActions.h"
#include "ui/results/ResultsFeed.h"
#include "ui/results/ResultsModel.h"

using namespace lineseek::ui;

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const long long total = argc > 1 ? std::atoll(argv[1]) : 10000000;
    const std::size_t lineBytes = argc > 2 ? static_cast<std::size_t>(std::atoll(argv[2])) : 12;

    QWidget window;
    auto* list = new THListBox(&window);
    list->resize(900, 600);
    window.resize(900, 600);
    window.show();

    std::string line(lineBytes, 'x');
    for (std::size_t i = 0; i < line.size(); i += 7) {
        line[i] = static_cast<char>('a' + i % 26);
    }
    long long added = 0;
    long long file = 0;
    while (added < total) {
        EntryBatch batch;
        while (batch.size() < 100000 && added < total) {
            batch.addFile("/src/tree/folder" + std::to_string(file / 100) + "/file" +
                          std::to_string(file) + ".c");
            ++added;
            for (int m = 0; m < 20 && added < total; ++m, ++added) {
                batch.addMatch(m * 7 + 1, line, false);
            }
            ++file;
        }
        list->resultsModel()->append(batch);
    }

    // The list lays itself out and paints before the clock starts.
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
    }

    ResultActions actions(list, &window);
    // A refusal shows a message box; it is closed at once, the time taken being what counts.
    QTimer closeBoxes;
    QObject::connect(&closeBoxes, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            box->accept();
        }
    });
    closeBoxes.start(5);

    QElapsedTimer pulseClock;
    qint64 lastPulse = 0;
    qint64 longestGap = 0;
    qint64 longestAt = 0;
    QTimer pulse;
    pulse.setTimerType(Qt::PreciseTimer);
    pulse.setInterval(5);
    QObject::connect(&pulse, &QTimer::timeout, [&] {
        const qint64 now = pulseClock.nsecsElapsed();
        if (now - lastPulse > longestGap) {
            longestGap = now - lastPulse;
            longestAt = lastPulse;
        }
        lastPulse = now;
    });

    QElapsedTimer clock;
    bool copied = false;
    double seconds = 0;
    QObject::connect(&actions, &ResultActions::copyAllFinished, [&](bool done) {
        seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        copied = done;
        pulse.stop();
        QTimer::singleShot(50, &app, &QApplication::quit);
    });
    QTimer::singleShot(0, [&] {
        pulseClock.start();
        pulse.start();
        clock.start();
        actions.copyAll();
    });
    QApplication::exec();

    const QByteArray text =
        copied ? QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("text/plain"))
               : QByteArray();
    std::printf("entries:                   %zu\n", list->count());
    std::printf("result:                    %s\n", copied ? "copied" : "refused");
    std::printf("text on the clipboard:     %.1f MB\n", static_cast<double>(text.size()) / 1e6);
    std::printf("time until done:           %.3f s\n", seconds);
    std::printf("longest event-loop stall:  %.1f ms (from %.3f s)\n",
                static_cast<double>(longestGap) / 1e6, static_cast<double>(longestAt) / 1e9);
    return 0;
}
