// The window's memory and responsiveness on the hard cases, through the real main window
// (search button, worker thread, results list):
//   - a 2 GB file that is one line holding the text: peak anonymous memory of the process;
//   - a 4 GB sparse file of zeros: peak anonymous memory;
//   - Stop pressed inside a 2 GB file: time until the run has ended (several tries);
//   - 10,000,000 matching lines: time, the longest stall of the event loop while they arrive
//     (a 5 ms timer watches the gaps), memory per entry, and Stop in the middle of them.
// The files are made sparse (or, for the lines, written) in a temporary folder and removed.
//
//   guibench_reliability [FOLDER]   (on a display, or with -platform offscreen)

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "support/ProcessFigures.h"
#include "ui/results/HListBox.h"
#include "ui/window/Forms.h"
#include "ui/window/Main.h"

using namespace lineseek::ui;

namespace {

using testsupport::BytesRead;
using testsupport::StatusKb;

// Samples RssAnon every millisecond on its own thread and keeps the largest.
class AnonPeak {
public:
    AnonPeak() : base_(StatusKb("RssAnon")), peak_(base_) {
        thread_ = std::thread([this] {
            while (!done_) {
                peak_ = std::max(peak_.load(), StatusKb("RssAnon"));
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    ~AnonPeak() { stop(); }
    void stop() {
        if (thread_.joinable()) {
            done_ = true;
            thread_.join();
        }
    }
    long base() const { return base_; }
    long peak() const { return peak_; }

private:
    long base_;
    std::atomic<long> peak_;
    std::atomic<bool> done_{false};
    std::thread thread_;
};

// The longest gap between ticks of a 5 ms timer while it runs.
class StallWatch : public QObject {
public:
    StallWatch() {
        clock_.start();
        connect(&timer_, &QTimer::timeout, this, [this] {
            const qint64 now = clock_.nsecsElapsed();
            worst_ = std::max(worst_, now - last_);
            last_ = now;
        });
        timer_.start(5);
        last_ = clock_.nsecsElapsed();
    }
    double worstMs() const { return static_cast<double>(worst_) / 1e6; }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 worst_ = 0;
};

bool Sparse(const std::string& path, std::int64_t size, std::int64_t at, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    bool ok = fd >= 0 && ::ftruncate(fd, size) == 0;
    if (ok && !bytes.empty()) {
        ok = ::pwrite(fd, bytes.data(), bytes.size(), at) == static_cast<ssize_t>(bytes.size());
    }
    if (fd >= 0) {
        ::close(fd);
    }
    return ok;
}

struct Window {
    QLineEdit* folder;
    QLineEdit* text;
    QPushButton* search;
    THListBox* list;
};

Window Controls() {
    Window w{frmMain->findChild<QLineEdit*>(QStringLiteral("txtDirectory")),
             frmMain->findChild<QLineEdit*>(QStringLiteral("txtTesto")),
             frmMain->findChild<QPushButton*>(QStringLiteral("cmdCerca")),
             frmMain->findChild<THListBox*>(QStringLiteral("lbRighe"))};
    frmMain->findChild<QLineEdit*>(QStringLiteral("txtFiles"))->setText(QStringLiteral("*"));
    frmMain->findChild<QCheckBox*>(QStringLiteral("chkUpLow"))->setChecked(true);
    return w;
}

// Counts the window's searchFinished signals.
class FinishCount : public QObject {
public:
    FinishCount() {
        connect(frmMain, &TfrmMain::searchFinished, this, [this] { ++count_; });
    }
    int count() const { return count_; }

private:
    int count_ = 0;
};

// Runs the event loop until `done` holds or `seconds` pass.
template <typename Done> bool Until(Done done, int seconds) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > seconds * 1000) {
            return false;
        }
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// A full search of `folder` for `text` in the window; the peak of anonymous memory above where
// it started, in MB.
double SearchPeakMb(const Window& w, const std::string& folder, const char* text) {
    w.folder->setText(QString::fromStdString(folder));
    w.text->setText(QString::fromLatin1(text));
    AnonPeak peak;
    FinishCount finished;
    w.search->click();
    Until([&] { return finished.count() > 0; }, 600);
    peak.stop();
    return static_cast<double>(peak.peak() - peak.base()) / 1024.0;
}

// Presses Stop once `afterBytes` more bytes have been read, and returns the milliseconds until
// the window says the run has ended.
double StopLatencyMs(const Window& w, const std::string& folder, const char* text,
                     std::int64_t afterBytes) {
    w.folder->setText(QString::fromStdString(folder));
    w.text->setText(QString::fromLatin1(text));
    FinishCount finished;
    const std::int64_t start = BytesRead();
    w.search->click();
    Until([&] { return BytesRead() - start > afterBytes || finished.count() > 0; }, 600);
    QElapsedTimer clock;
    clock.start();
    w.search->click();
    Until([&] { return finished.count() > 0; }, 600);
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    namespace fs = std::filesystem;
    const fs::path base = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
    const fs::path dir = base / ("lineseek-reliability-" + std::to_string(::getpid()));
    fs::create_directories(dir / "line");
    fs::create_directories(dir / "sparse");
    fs::create_directories(dir / "stop");
    fs::create_directories(dir / "many");
    const std::int64_t gb = std::int64_t{1} << 30;

    CreateForms(QByteArray());
    frmMain->show();
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
    }
    const Window w = Controls();
    std::printf("start: RssAnon %.1f MB\n", StatusKb("RssAnon") / 1024.0);

    Sparse((dir / "line/big").string(), 2 * gb, gb, "needle");
    const double linePeak = SearchPeakMb(w, (dir / "line").string(), "needle");
    std::printf("2 GB one-line file, text in the middle: peak anonymous memory +%.1f MB "
                "(entry: %zu bytes kept)\n",
                linePeak, w.list->count() > 1 ? w.list->entries().bytes(1).size() : std::size_t{0});

    Sparse((dir / "sparse/zeros").string(), 4 * gb, 4 * gb - 8, "\nneedle\n");
    const double sparsePeak = SearchPeakMb(w, (dir / "sparse").string(), "needle");
    std::printf("4 GB sparse file of zeros: peak anonymous memory +%.1f MB (entries: %zu)\n",
                sparsePeak, w.list->count());

    Sparse((dir / "stop/big").string(), 2 * gb, 0, "");
    std::vector<double> stops;
    for (int i = 0; i < 7; ++i) {
        stops.push_back(StopLatencyMs(w, (dir / "stop").string(), "needle", 64 << 20));
    }
    std::sort(stops.begin(), stops.end());
    std::printf("Stop inside a 2 GB file: run ended after median %.2f ms, worst %.2f ms (%zu "
                "tries)\n",
                stops[stops.size() / 2], stops.back(), stops.size());
    fs::remove_all(dir / "line");
    fs::remove_all(dir / "sparse");
    fs::remove_all(dir / "stop");

    constexpr int kLines = 10'000'000;
    {
        std::string lines;
        lines.reserve(std::size_t{kLines} * 4);
        for (int i = 0; i < kLines; ++i) {
            lines += "hit\n";
        }
        std::ofstream(dir / "many/lines", std::ios::binary) << lines;
    }
    {
        w.folder->setText(QString::fromStdString((dir / "many").string()));
        w.text->setText(QStringLiteral("hit"));
        StallWatch stalls;
        AnonPeak peak;
        FinishCount finished;
        QElapsedTimer clock;
        clock.start();
        w.search->click();
        Until([&] { return finished.count() > 0; }, 600);
        const double seconds = static_cast<double>(clock.elapsed()) / 1000.0;
        peak.stop();
        const std::size_t count = w.list->count();
        const long after = StatusKb("RssAnon");
        std::printf(
            "10,000,000 matching lines (4 bytes each): %zu entries in %.2f s; longest "
            "event-loop stall %.1f ms; list %.1f bytes/entry (model), process +%.1f "
            "bytes/entry at the end, peak +%.1f bytes/entry (limit 2x3+32 = 38)\n",
            count, seconds, stalls.worstMs(),
            static_cast<double>(w.list->entries().memoryBytes()) / static_cast<double>(count),
            static_cast<double>(after - peak.base()) * 1024.0 / static_cast<double>(count),
            static_cast<double>(peak.peak() - peak.base()) * 1024.0 / static_cast<double>(count));
    }
    // Stop with few and with many entries in the list: the time must not grow with the list.
    for (const std::size_t listed : {std::size_t{2'000'000}, std::size_t{9'000'000}}) {
        std::vector<double> stops10m;
        for (int i = 0; i < 5; ++i) {
            w.folder->setText(QString::fromStdString((dir / "many").string()));
            w.text->setText(QStringLiteral("hit"));
            FinishCount finished;
            w.search->click();
            Until([&] { return w.list->count() > listed || finished.count() > 0; }, 600);
            QElapsedTimer clock;
            clock.start();
            w.search->click();
            Until([&] { return finished.count() > 0; }, 600);
            stops10m.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        }
        std::sort(stops10m.begin(), stops10m.end());
        std::printf("Stop among 10,000,000 matching lines, %zu listed: run ended after median "
                    "%.2f ms, worst %.2f ms\n",
                    listed, stops10m[stops10m.size() / 2], stops10m.back());
    }
    fs::remove_all(dir);
    DestroyForms();
    return 0;
}
