// Feeds 1,000,000 result entries through the path a search in the window takes: a search
// thread reporting into ResultsFeed, batches announced and taken by the list's model on the
// window's progress timer, THListBox widening as rows come in. Reports the time until every
// entry is in the list, the longest stall of the event loop meanwhile (a 5 ms timer watches
// the gaps), and the memory per entry. The rows painted show the hits of TEXT (default "e", about
// one a line; "" shows none).
//
//   guibench_list [ENTRIES [TEXT]]      (run it on a display, or with -platform offscreen)

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>

#include "ui/results/HListBox.h"
#include "ui/results/Highlight.h"
#include "ui/results/ResultsFeed.h"
#include "ui/results/ResultsModel.h"

using namespace lineseek::ui;

namespace {

// Resident memory of this process, in bytes.
long long ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    long long pages = 0;
    long long resident = 0;
    statm >> pages >> resident;
    return resident * ::sysconf(_SC_PAGESIZE);
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const long long total = argc > 1 ? std::atoll(argv[1]) : 1000000;
    const std::string text = argc > 2 ? argv[2] : "e";
    constexpr int kMatchesPerFile = 20;

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* progressLabel = new QLabel(QStringLiteral("Files scanned: 0"), &window);
    auto* list = new THListBox(&window);
    layout->addWidget(progressLabel);
    layout->addWidget(list, 1);
    window.resize(900, 600);
    window.show();
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
    }

    // The lines, made before the clock starts: 60 to 120 printable bytes each, with a tab
    // now and then.
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> lengthOf(60, 120);
    std::uniform_int_distribution<int> byteOf(32, 126);
    std::vector<std::string> lines(4096);
    long long lineBytesSum = 0;
    for (std::string& line : lines) {
        line.resize(static_cast<std::size_t>(lengthOf(random)));
        for (char& c : line) {
            c = static_cast<char>(byteOf(random));
        }
        if (line.size() > 70) {
            line[8] = '\t';
        }
    }

    ::malloc_trim(0);
    const long long residentBefore = ResidentBytes();

    ResultsFeed feed;
    list->resultsModel()->beginRun(std::make_shared<const lineseek::Query>(text, false, false));
    list->resultsModel()->follow(feed);
    QTimer progressTimer;
    progressTimer.setInterval(75);
    QObject::connect(&progressTimer, &QTimer::timeout, list, [&] {
        list->resultsModel()->drain(feed);
        const ResultsFeed::Progress progress = feed.progress();
        progressLabel->setText(QStringLiteral("Files scanned: %1").arg(progress.filesScanned));
    });

    // The event loop's pulse: a 5 ms timer whose longest gap is the longest stall.
    QElapsedTimer pulseClock;
    qint64 lastPulse = 0;
    qint64 longestGap = 0;
    QTimer pulse;
    pulse.setTimerType(Qt::PreciseTimer);
    pulse.setInterval(5);
    QObject::connect(&pulse, &QTimer::timeout, [&] {
        const qint64 now = pulseClock.nsecsElapsed();
        longestGap = std::max(longestGap, now - lastPulse);
        lastPulse = now;
    });

    std::atomic<bool> producerDone{false};
    QElapsedTimer clock;
    long long produced = 0;
    long long bytesProduced = 0;
    std::thread producer;

    QTimer::singleShot(0, [&] {
        clock.start();
        pulseClock.start();
        lastPulse = 0;
        pulse.start();
        progressTimer.start();
        producer = std::thread([&] {
            long long file = 0;
            std::size_t next = 0;
            while (produced < total) {
                const std::string path = "/src/tree/folder" + std::to_string(file / 100) + "/file" +
                                         std::to_string(file) + ".c";
                feed.fileReading(path);
                feed.fileScanning(path);
                feed.fileEntry(path);
                ++produced;
                bytesProduced += static_cast<long long>(path.size());
                for (int m = 0; m < kMatchesPerFile && produced < total; ++m) {
                    const std::string& line = lines[next++ % lines.size()];
                    feed.matchEntry(m * 7 + 1, line, false);
                    ++produced;
                    bytesProduced += static_cast<long long>(line.size());
                }
                ++file;
                feed.countersChanged(file, file);
            }
            producerDone = true;
        });
    });

    // The end of the run as the window handles it: once the search thread is done, what is
    // left in the feed is taken at once.
    QTimer finishCheck;
    finishCheck.setInterval(1);
    QObject::connect(&finishCheck, &QTimer::timeout, [&] {
        if (producerDone && static_cast<long long>(list->count()) < total) {
            list->resultsModel()->takeFrom(feed);
        }
        if (static_cast<long long>(list->count()) >= total) {
            finishCheck.stop();
            pulse.stop();
            progressTimer.stop();
            QApplication::quit();
        }
    });
    finishCheck.start();

    QApplication::exec();
    const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    producer.join();
    lineBytesSum = bytesProduced;

    // Let the view lay out and paint what it holds, then measure.
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
    }
    const long long residentAfter = ResidentBytes();
    ::malloc_trim(0);
    const long long residentTrimmed = ResidentBytes();

    const auto entries = static_cast<double>(list->count());
    const double meanBytes = static_cast<double>(lineBytesSum) / entries;
    std::printf("entries in the list:        %zu\n", list->count());
    std::printf("time until all listed:      %.3f s (%.0f entries/s)\n", seconds,
                entries / seconds);
    std::printf("longest event-loop stall:   %.1f ms\n", static_cast<double>(longestGap) / 1e6);
    std::printf("mean entry bytes:           %.1f\n", meanBytes);
    std::printf("store (memoryBytes)/entry:  %.1f bytes\n",
                static_cast<double>(list->entries().memoryBytes()) / entries);
    std::printf("RSS delta/entry:            %.1f bytes (after malloc_trim: %.1f)\n",
                static_cast<double>(residentAfter - residentBefore) / entries,
                static_cast<double>(residentTrimmed - residentBefore) / entries);
    std::printf("goal per entry (2x+32):     %.1f bytes\n", 2 * meanBytes + 32);

    // One paint of a screenful of rows deep in the list, with their hits.
    list->scrollTo(list->model()->index(static_cast<int>(list->count() / 2), 0),
                   QAbstractItemView::PositionAtTop);
    constexpr int kPaints = 50;
    QElapsedTimer paintClock;
    paintClock.start();
    for (int i = 0; i < kPaints; ++i) {
        (void)list->viewport()->grab();
    }
    std::printf("paint of a screenful:       %.2f ms\n",
                static_cast<double>(paintClock.nsecsElapsed()) / 1e6 / kPaints);
    return 0;
}
