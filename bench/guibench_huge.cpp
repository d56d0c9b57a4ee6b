// A search with a huge result set, in the window beside lineseek-cli: by default `e` in `*.c`
// over the linux-6.1 tree with subfolders, case off, about 13.7 million entries. Each round
// runs lineseek-cli (its output into a temporary file) and then the window, each in a fresh
// process, in turn, so that load from elsewhere on the machine hits both alike. For each: the
// wall time, the CPU time of all its threads and the peak resident memory; for the window also
// the memory per entry and, once the list is full, what pressing Search again costs the
// window's own thread (clearing the list before the new run starts): the time the press takes
// and the longest stall of the event loop in the half second after it.
//
//   guibench_huge [TREE] [TEXT] [MASK] [ROUNDS]   (on a display, or with -platform offscreen)
//
// Goals: the window's time at most 1.15x the CLI's; clearing the list under 50 ms.
// LINESEEK_CLI names the lineseek-cli to run (default: the one built beside this program).

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

#include "support/ProcessFigures.h"
#include "ui/results/HListBox.h"
#include "ui/window/Forms.h"
#include "ui/window/Main.h"

using namespace lineseek::ui;

extern char** environ;

namespace {

using testsupport::StatusKb;

double Seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

// One run of a child process: wall seconds, CPU seconds (user + system), peak resident MB,
// and what it wrote to `reportPath` (the window child's figures).
struct Run {
    double wall = 0;
    double cpu = 0;
    double peakMb = 0;
    std::string report;
};

Run Spawn(const std::vector<std::string>& args, const std::string& outPath) {
    std::vector<char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    QElapsedTimer clock;
    clock.start();
    pid_t pid = 0;
    Run run;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::perror(argv[0]);
        std::exit(2);
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    run.wall = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    run.cpu = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
    run.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return run;
}

// CPU time of the calling thread in milliseconds.
double ThreadCpuMs() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Runs the event loop (waiting, as the program's own loop does) until `done` holds; it is
// checked whenever `signal` of `sender` is emitted and every `pollMs`.
template <typename Sender, typename Signal, typename Done>
void Until(Sender* sender, Signal signal, Done done, int pollMs = 50) {
    QEventLoop loop;
    QObject::connect(sender, signal, &loop, [&] {
        if (done()) {
            loop.quit();
        }
    });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) {
            loop.quit();
        }
    });
    poll.start(pollMs);
    if (!done()) {
        loop.exec();
    }
}

// The window's side, in its own process: one search to its end, then Search pressed again over
// the full list. Prints "entries seconds residentBeforeKb residentEndKb peakKb pressMs
// stallMs"; the peak is the search's, before Search is pressed again.
int WindowRun(int argc, char* argv[], const char* tree, const char* text, const char* mask) {
    QApplication app(argc, argv);
    CreateForms(QByteArray());
    frmMain->show();
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
    }
    auto* folder = frmMain->findChild<QLineEdit*>(QStringLiteral("txtDirectory"));
    auto* find = frmMain->findChild<QLineEdit*>(QStringLiteral("txtTesto"));
    auto* files = frmMain->findChild<QLineEdit*>(QStringLiteral("txtFiles"));
    auto* search = frmMain->findChild<QPushButton*>(QStringLiteral("cmdCerca"));
    auto* list = frmMain->findChild<THListBox*>(QStringLiteral("lbRighe"));
    frmMain->findChild<QCheckBox*>(QStringLiteral("chkSubDirs"))->setChecked(true);
    frmMain->findChild<QCheckBox*>(QStringLiteral("chkUpLow"))->setChecked(false);
    folder->setText(QString::fromLocal8Bit(tree));
    find->setText(QString::fromLocal8Bit(text));
    files->setText(QString::fromLocal8Bit(mask));
    int finished = 0;
    QObject::connect(frmMain, &TfrmMain::searchFinished, [&] { ++finished; });

    const long before = StatusKb("VmRSS");
    QElapsedTimer clock;
    clock.start();
    search->click();
    Until(frmMain, &TfrmMain::searchFinished, [&] { return finished > 0; });
    const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    const std::size_t entries = list->count();
    const long end = StatusKb("VmRSS");
    const long peak = StatusKb("VmHWM");

    // Search again over the full list: the press, then the event loop's pulse for half a
    // second.
    QElapsedTimer pulseClock;
    qint64 last = 0;
    qint64 worst = 0;
    QTimer pulse;
    pulse.setTimerType(Qt::PreciseTimer);
    QObject::connect(&pulse, &QTimer::timeout, [&] {
        const qint64 now = pulseClock.nsecsElapsed();
        worst = std::max(worst, now - last);
        last = now;
    });
    pulse.start(5);
    QApplication::processEvents();
    const double threadBefore = ThreadCpuMs();
    pulseClock.start();
    search->click();
    const double pressMs = static_cast<double>(pulseClock.nsecsElapsed()) / 1e6;
    const double pressCpuMs = ThreadCpuMs() - threadBefore;
    last = 0;
    worst = 0;
    pulseClock.restart();
    Until(
        frmMain, &TfrmMain::searchFinished, [&] { return pulseClock.elapsed() > 500; }, 10);
    pulse.stop();
    search->click(); // Stop
    Until(frmMain, &TfrmMain::searchFinished, [&] { return finished > 1; });
    std::printf("%zu %.3f %ld %ld %ld %.2f %.2f %.2f\n", entries, seconds, before, end, peak,
                pressMs, static_cast<double>(worst) / 1e6, pressCpuMs);
    std::fflush(stdout);
    DestroyForms();
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc > 1 && std::strcmp(argv[1], "--window") == 0 && argc >= 5) {
        return WindowRun(argc, argv, argv[2], argv[3], argv[4]);
    }
    const std::string tree = argc > 1 ? argv[1] : "/work/corpus/linux-source-6.1";
    const std::string text = argc > 2 ? argv[2] : "e";
    const std::string mask = argc > 3 ? argv[3] : "*.c";
    const int rounds = argc > 4 ? std::max(1, std::atoi(argv[4])) : 3;
    namespace fs = std::filesystem;
    const fs::path self = fs::canonical("/proc/self/exe");
    const char* cliEnv = std::getenv("LINESEEK_CLI");
    const std::string cli =
        cliEnv ? cliEnv : (self.parent_path().parent_path() / "cli/lineseek-cli").string();
    const std::string out = (fs::temp_directory_path() / "lineseek-huge-out").string();

    std::printf("tree %s, text '%s', mask '%s', subfolders, case off; %d rounds\n", tree.c_str(),
                text.c_str(), mask.c_str(), rounds);
    std::printf("%-6s %9s %9s %9s %10s %9s %9s %9s %11s %9s %9s %9s\n", "round", "cli s", "win s",
                "win/cli", "cli cpu s", "win cpu", "cpu ratio", "cli MB", "win MB", "B/entry",
                "press ms", "press cpu");
    std::vector<double> wallRatios;
    std::vector<double> cpuRatios;
    for (int round = 1; round <= rounds; ++round) {
        const Run c = Spawn({cli, "-s", tree, text, mask}, out);
        const Run w =
            Spawn({self.string(), "--window", tree, text, mask, "-platform", "offscreen"}, out);
        std::FILE* in = std::fopen(out.c_str(), "r");
        unsigned long long entries = 0;
        double seconds = 0;
        long before = 0;
        long end = 0;
        long peak = 0;
        double pressMs = 0;
        double stallMs = 0;
        double pressCpuMs = 0;
        const int got = in ? std::fscanf(in, "%llu %lf %ld %ld %ld %lf %lf %lf", &entries, &seconds,
                                         &before, &end, &peak, &pressMs, &stallMs, &pressCpuMs)
                           : 0;
        if (in) {
            std::fclose(in);
        }
        if (got != 8 || entries == 0) {
            std::fprintf(stderr, "the window run reported nothing\n");
            return 2;
        }
        const double perEntry =
            static_cast<double>(peak - before) * 1024.0 / static_cast<double>(entries);
        wallRatios.push_back(seconds / c.wall);
        cpuRatios.push_back(w.cpu / c.cpu);
        std::printf("%-6d %9.2f %9.2f %9.2f %10.2f %9.2f %9.2f %9.0f %11.0f %9.1f %9.1f %9.1f\n",
                    round, c.wall, seconds, seconds / c.wall, c.cpu, w.cpu, w.cpu / c.cpu, c.peakMb,
                    static_cast<double>(peak) / 1024.0, perEntry, std::max(pressMs, stallMs),
                    pressCpuMs);
        if (round == 1) {
            std::printf("       (%llu entries; window resident %.0f MB before the search, %.0f MB "
                        "at its end)\n",
                        entries, static_cast<double>(before) / 1024.0,
                        static_cast<double>(end) / 1024.0);
        }
        std::fflush(stdout);
    }
    std::sort(wallRatios.begin(), wallRatios.end());
    std::sort(cpuRatios.begin(), cpuRatios.end());
    std::printf("median window/cli: wall %.2f, cpu %.2f (goal: wall at most 1.15)\n",
                wallRatios[wallRatios.size() / 2], cpuRatios[cpuRatios.size() / 2]);
    std::printf(
        "win s: from pressing Search to the end of the search; win cpu: the whole "
        "process; win MB: its peak resident during the search; B/entry: peak resident "
        "above the start, per entry; press ms: the\n"
        "longest the window's thread is held when Search is pressed over the full list "
        "(goal under 50);\npress cpu: the CPU time the press takes on the window's thread, in ms "
        "(what the load of the machine does not stretch)\n");
    std::filesystem::remove(out);
    return 0;
}
