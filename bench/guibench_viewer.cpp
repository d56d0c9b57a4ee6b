// Times the viewer's own path on large files: from "open at line L" (load, show, scroll, caret)
// to the painted line, and the memory the open costs against the file's size.
//
//   guibench_viewer [--folder DIR] [--huge] [--gb] [--keep]
//
// Files are generated in DIR (default: the system's temporary folder) and removed at the end
// unless --keep. The first run writes a 117 MB file of 2,000,000 log lines and opens it at line
// 1,500,000. --huge adds a 2 GiB file (offsets past 2^31) opened at line 30,000,000, and a sparse
// file larger than the viewer's size limit, which must fail at once with a message. --gb opens
// only a 1 GB file of 17,000,000 lines at line 15,000,000, as the process's first open.
// Each open is timed with its file in the page cache (the file is read once before).
// Run it on the release build, under QT_QPA_PLATFORM=offscreen or a real display.

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QStatusBar>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include "ui/viewer/TextView.h"
#include "ui/viewer/VediTesto.h"
#include "ui/window/Forms.h"
#include "ui/window/Main.h"

using namespace lineseek::ui;

namespace {

// A /proc/self/status field in bytes (VmRSS, VmHWM).
std::int64_t statusBytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t length = std::strlen(field);
    while (std::getline(status, line)) {
        if (line.compare(0, length, field) == 0 && line[length] == ':') {
            return std::atoll(line.c_str() + length + 1) * 1024;
        }
    }
    return 0;
}

// CPU time of the process so far (user and system, all threads).
double cpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Makes VmHWM start again from the current resident size.
void resetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

double mb(std::int64_t bytes) {
    return static_cast<double>(bytes) / (1 << 20);
}

// Log-like lines of varying length: "2026-12-15 04:28:40.123 INFO  [worker-17] ..." The text
// of line N starts with "#N " so the bench can check which line is on top.
void writeLogFile(const std::string& path, std::int64_t lines, std::int64_t targetBytes) {
    static const char* const levels[] = {"INFO ", "DEBUG", "WARN ", "ERROR"};
    static const char* const words[] = {"request", "done",    "cache", "miss",  "user",
                                        "session", "timeout", "ok",    "queue", "flush"};
    std::mt19937_64 random(42);
    const std::int64_t average = targetBytes / lines;
    std::string buffer;
    buffer.reserve(std::size_t{8} << 20);
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) {
        std::perror(path.c_str());
        std::exit(1);
    }
    std::int64_t written = 0;
    for (std::int64_t n = 1; n <= lines; ++n) {
        const std::size_t before = buffer.size();
        char head[96];
        const int seconds = static_cast<int>(n % 86400);
        std::snprintf(head, sizeof head, "#%lld 2026-12-15 %02d:%02d:%02d.%03d %s [worker-%02d]",
                      static_cast<long long>(n), seconds / 3600, seconds / 60 % 60, seconds % 60,
                      static_cast<int>(random() % 1000), levels[random() % 4],
                      static_cast<int>(random() % 32));
        buffer += head;
        // Aim each line at the average so the file lands near its target size.
        const std::int64_t remaining = targetBytes - written;
        const std::int64_t want = std::max<std::int64_t>(remaining / (lines - n + 1), average / 2) +
                                  static_cast<std::int64_t>(random() % 21) - 10;
        while (static_cast<std::int64_t>(buffer.size() - before) < want - 1) {
            buffer += ' ';
            buffer += words[random() % 10];
        }
        buffer += '\n';
        written += static_cast<std::int64_t>(buffer.size() - before);
        if (buffer.size() > (std::size_t{8} << 20) - 4096) {
            std::fwrite(buffer.data(), 1, buffer.size(), out);
            buffer.clear();
        }
    }
    std::fwrite(buffer.data(), 1, buffer.size(), out);
    std::fclose(out);
}

std::int64_t fileSize(const std::string& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return error ? -1 : static_cast<std::int64_t>(size);
}

// Reads the file once, so that its open is timed with it in the page cache.
void warm(const std::string& path) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    static char block[1 << 20];
    while (in && std::fread(block, 1, sizeof block, in) == sizeof block) {
    }
    if (in) {
        std::fclose(in);
    }
}

// A file left by an earlier run with --keep is used again when its size is about right.
bool usable(const std::string& path, std::int64_t target) {
    return std::llabs(fileSize(path) - target) < target / 100;
}

// Opens `path` at `line` the way View File does and reports the time to the painted line and
// the memory it took. Returns false when the open failed or the wrong line is on top.
bool openAt(const std::string& path, std::int64_t line) {
    TfrmVediTesto* viewer = frmVediTesto;
    TextView* view = viewer->findChild<TextView*>("txtTesto");
    viewer->hide();
    QApplication::processEvents();
    const std::int64_t size = fileSize(path);
    const std::int64_t rssBefore = statusBytes("VmRSS");
    resetPeak();

    const double cpuBefore = cpuSeconds();
    QElapsedTimer timer;
    timer.start();
    const lineseek::ui::FileToShow file(path, line);
    QString error;
    if (!viewer->LoadFile(file, &error)) {
        std::printf("  open failed after %.3f s: %s\n", timer.nsecsElapsed() / 1e9,
                    qPrintable(error));
        return false;
    }
    const qint64 loaded = timer.nsecsElapsed();
    viewer->show();
    view->viewport()->repaint();
    const qint64 painted = timer.nsecsElapsed();
    const double cpu = cpuSeconds() - cpuBefore;
    QApplication::processEvents();

    const std::int64_t peak = statusBytes("VmHWM");
    const std::int64_t rssAfter = statusBytes("VmRSS");
    const std::int64_t top = view->topLine();
    const std::int64_t start = view->lineStart(top);
    char expected[32];
    const int expectedLength =
        std::snprintf(expected, sizeof expected, "#%lld ", static_cast<long long>(line));
    const bool right = top == line - 1 && start >= 0 && start + expectedLength <= view->size() &&
                       std::memcmp(view->data() + start, expected, expectedLength) == 0;

    std::printf("  file %.1f MB, %lld lines\n", mb(size),
                static_cast<long long>(view->lineCount()));
    std::printf("  load (read + line index)   %7.3f s\n", loaded / 1e9);
    std::printf("  show, scroll, paint        %7.3f s\n", (painted - loaded) / 1e9);
    std::printf("  open at line %lld to painted line: %.3f s (CPU of all threads %.3f s)\n",
                static_cast<long long>(line), painted / 1e9, cpu);
    std::printf("  top line %lld at offset %lld, status \"%s\": %s\n",
                static_cast<long long>(top + 1), static_cast<long long>(start),
                qPrintable(viewer->findChild<QStatusBar*>("StatusBar1")->currentMessage()),
                right ? "right line" : "WRONG LINE");
    std::printf("  memory: peak +%.1f MB (%.2fx the file), held +%.1f MB (%.2fx)\n",
                mb(peak - rssBefore), static_cast<double>(peak - rssBefore) / size,
                mb(rssAfter - rssBefore), static_cast<double>(rssAfter - rssBefore) / size);

    // Moving around once open: to the end and one page back, each to its painted frame.
    timer.restart();
    view->setCaret(view->lineEnd(view->lineCount() - 1));
    view->viewport()->repaint();
    const qint64 toEnd = timer.nsecsElapsed();
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->value() / 2);
    view->viewport()->repaint();
    std::printf("  caret to end and paint %.1f ms; scroll bar to the middle and paint %.1f ms\n",
                toEnd / 1e6, (timer.nsecsElapsed() - toEnd) / 1e6);
    viewer->hide();
    QApplication::processEvents();
    std::printf("  after the viewer closes: held +%.1f MB\n", mb(statusBytes("VmRSS") - rssBefore));
    return right;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    std::string folder = std::filesystem::temp_directory_path().string();
    bool huge = false;
    bool keep = false;
    bool gb = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--folder" && i + 1 < argc) {
            folder = argv[++i];
        } else if (arg == "--huge") {
            huge = true;
        } else if (arg == "--gb") {
            gb = true;
        } else if (arg == "--keep") {
            keep = true;
        } else {
            std::fprintf(stderr, "usage: %s [--folder DIR] [--huge] [--gb] [--keep]\n", argv[0]);
            return 2;
        }
    }
    CreateForms(QByteArray());
    frmVediTesto->resize(900, 700);
    std::printf("viewer size limit now: %.0f MB\n", mb(TextView::sizeLimit()));
    bool ok = true;

    if (gb) {
        const std::string oneGb = folder + "/lineseek-viewer-1gb.log";
        if (!usable(oneGb, 1'000'000'000)) {
            std::printf("writing the 1 GB file...\n");
            std::fflush(stdout);
            writeLogFile(oneGb, 17'000'000, 1'000'000'000);
        }
        warm(oneGb);
        std::printf("1 GB file, open at line 15,000,000 (first open of the process):\n");
        ok = openAt(oneGb, 15'000'000);
        if (!keep) {
            std::filesystem::remove(oneGb);
        }
        DestroyForms();
        std::printf("%s\n", ok ? "all opens as expected" : "SOMETHING WENT WRONG");
        return ok ? 0 : 1;
    }

    const std::string big = folder + "/lineseek-viewer-117mb.log";
    if (!usable(big, 117'000'000)) {
        writeLogFile(big, 2'000'000, 117'000'000);
    }
    warm(big);
    std::printf("117 MB file, open at line 1,500,000 (file in the page cache):\n");
    ok = openAt(big, 1'500'000) && ok;
    std::printf("same file again (replaces the loaded text):\n");
    ok = openAt(big, 1'500'000) && ok;

    // One line of 100 MB (minified JSON and the like): the caret to its end and back.
    {
        const std::string oneLine = folder + "/lineseek-viewer-one-line.json";
        std::string unit = "{\"id\":12345,\"name\":\"caf\xc3\xa9\",\"tags\":[\"a\",\"b\"]},\t";
        std::FILE* out = std::fopen(oneLine.c_str(), "wb");
        for (std::int64_t written = 0; written < 100'000'000; written += unit.size()) {
            std::fwrite(unit.data(), 1, unit.size(), out);
        }
        std::fclose(out);
        std::printf("one line of 100 MB:\n");
        QString error;
        QElapsedTimer timer;
        timer.start();
        ok = frmVediTesto->LoadFile(lineseek::ui::FileToShow(oneLine), &error) && ok;
        frmVediTesto->show();
        TextView* view = frmVediTesto->findChild<TextView*>("txtTesto");
        view->viewport()->repaint();
        std::printf("  open and paint %.3f s\n", timer.nsecsElapsed() / 1e9);
        for (int i = 0; i < 2; ++i) {
            timer.restart();
            view->setCaret(view->lineEnd(0));
            view->viewport()->repaint();
            const qint64 toEnd = timer.nsecsElapsed();
            view->setCaret(view->lineEnd(0) - 1000);
            view->viewport()->repaint();
            const qint64 back = timer.nsecsElapsed() - toEnd;
            timer.restart();
            view->setCaret(0);
            view->viewport()->repaint();
            std::printf(
                "  caret to the end and paint %.1f ms, 1000 bytes back %.1f ms, to the start "
                "%.1f ms%s\n",
                toEnd / 1e6, back / 1e6, timer.nsecsElapsed() / 1e6,
                i == 0 ? " (first time: marks made)" : "");
        }
        std::filesystem::remove(oneLine);
    }

    if (huge) {
        const std::string twoGiB = folder + "/lineseek-viewer-2gib.log";
        const std::int64_t target = std::int64_t{1} << 31;
        const std::int64_t lines = 36'000'000;
        if (!usable(twoGiB, target)) {
            std::printf("writing the 2 GiB file...\n");
            std::fflush(stdout);
            writeLogFile(twoGiB, lines, target);
        }
        std::printf("2 GiB file, open at line 30,000,000:\n");
        ok = openAt(twoGiB, 30'000'000) && ok;

        // A sparse file past the limit costs no disk and must be refused at once.
        const std::string tooLarge = folder + "/lineseek-viewer-too-large.log";
        const int fd = ::open(tooLarge.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::ftruncate(fd, TextView::sizeLimit() + (std::int64_t{1} << 30)) != 0) {
            std::perror(tooLarge.c_str());
            return 1;
        }
        ::close(fd);
        std::printf("sparse file of %.0f MB, past the limit:\n", mb(fileSize(tooLarge)));
        ok = !openAt(tooLarge, 1) && ok;
        std::filesystem::remove(tooLarge);
        if (!keep) {
            std::filesystem::remove(twoGiB);
        }
    }
    if (!keep) {
        std::filesystem::remove(big);
    }
    DestroyForms();
    std::printf("%s\n", ok ? "all opens as expected" : "SOMETHING WENT WRONG");
    return ok ? 0 : 1;
}
