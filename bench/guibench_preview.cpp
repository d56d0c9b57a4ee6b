// Times the preview pane on deep hits: from "show this entry" to the pane painted, for a hit
// near the end of a 1 GB file and for the last line of the largest file of a source tree.
//
//   guibench_preview [--folder DIR] [--tree TREE]
//
// The 1 GB file is sparse (zeros, then a few lines at its end) and made in DIR (default: the
// system's temporary folder), removed at the end. TREE defaults to
// /work/corpus/linux-source-6.1 when it exists. Each preview is timed five times with the file
// in the page cache; the median and the worst are printed. Run it on the release build under
// QT_QPA_PLATFORM=offscreen or a real display.

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "ui/viewer/FileToShow.h"
#include "ui/viewer/PreviewPane.h"
#include "ui/viewer/TextView.h"

using namespace lineseek::ui;

namespace {

// Shows the entry five times; prints the median and the worst time to the painted pane.
bool TimePreview(PreviewPane& pane, const std::string& label, const std::string& path,
                 std::int64_t line, std::int64_t offset, const std::string& found) {
    std::vector<double> ms;
    for (int i = 0; i < 5; ++i) {
        pane.clearEntry();
        QApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        pane.showEntry(lineseek::ui::FileToShow(path, line), offset, found);
        pane.text()->viewport()->repaint();
        ms.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        if (!pane.message().isEmpty()) {
            std::printf("%s: %s\n", label.c_str(), qPrintable(pane.message()));
            return false;
        }
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%-44s median %7.2f ms, worst %7.2f ms (line %lld, offset %lld)\n", label.c_str(),
                ms[2], ms.back(), static_cast<long long>(line), static_cast<long long>(offset));
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::string folder = std::filesystem::temp_directory_path();
    std::string treePath = "/work/corpus/linux-source-6.1";
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--folder") == 0) {
            folder = argv[++i];
        } else if (std::strcmp(argv[i], "--tree") == 0) {
            treePath = argv[++i];
        }
    }
    PreviewPane pane;
    pane.resize(900, 300);
    pane.show();
    bool ok = true;

    // 1 GB: zeros (one long line), then lines, the hit among them.
    {
        const std::string path = folder + "/lineseek-preview-1g.txt";
        const std::int64_t size = std::int64_t{1} << 30;
        const std::string tail = "\nline 2\nline 3\nline 4 needle\nline 5\nline 6\n";
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::ftruncate(fd, size - static_cast<std::int64_t>(tail.size())) != 0 ||
            ::pwrite(fd, tail.data(), tail.size(), size - static_cast<std::int64_t>(tail.size())) !=
                static_cast<ssize_t>(tail.size())) {
            std::printf("cannot write %s\n", path.c_str());
            return 1;
        }
        ::close(fd);
        const std::int64_t offset = size - static_cast<std::int64_t>(tail.size()) +
                                    static_cast<std::int64_t>(tail.find("line 4 needle"));
        ok = TimePreview(pane, "1 GB file, hit 60 bytes before its end", path, 4, offset,
                         "line 4 needle") &&
             ok;
        std::filesystem::remove(path);
    }

    // The largest file of the tree, its last line holding "the".
    if (std::filesystem::is_directory(treePath)) {
        std::string largest;
        std::uintmax_t largestSize = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(
                 treePath, std::filesystem::directory_options::skip_permission_denied)) {
            if (entry.is_regular_file() && !entry.is_symlink() && entry.file_size() > largestSize) {
                largestSize = entry.file_size();
                largest = entry.path();
            }
        }
        std::ifstream in(largest, std::ios::binary);
        std::string line;
        std::int64_t number = 0;
        std::int64_t at = 0;
        std::int64_t hitLine = 0;
        std::int64_t hitOffset = -1;
        std::string hitText;
        while (std::getline(in, line)) {
            ++number;
            if (line.find("the") != std::string::npos) {
                hitLine = number;
                hitOffset = at;
                hitText = line.substr(0, 4096);
            }
            at += static_cast<std::int64_t>(line.size()) + 1;
        }
        if (hitOffset >= 0) {
            ok = TimePreview(pane,
                             "tree's largest file (" + std::to_string(largestSize >> 20) +
                                 " MB), last hit",
                             largest, hitLine, hitOffset, hitText) &&
                 ok;
        }
    }
    return ok ? 0 : 1;
}
