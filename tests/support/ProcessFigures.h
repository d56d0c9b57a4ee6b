#pragma once

// Figures of the running process, read from /proc: memory and bytes read. Tests use them for
// generous bounds, benchmarks for their reports.

#include <cstdint>
#include <fstream>
#include <string>

namespace testsupport {

// A field of /proc/self/status in kB ("RssAnon", "VmHWM", "VmRSS"); -1 when missing.
inline long StatusKb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(in, line)) {
        if (line.compare(0, key.size(), key) == 0) {
            return std::stol(line.substr(key.size()));
        }
    }
    return -1;
}

// Makes VmHWM start again from the current resident size, so that it then gives the peak of
// what follows.
inline void ResetPeakMemory() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Bytes this process has read through read() so far (/proc/self/io rchar).
inline std::int64_t BytesRead() {
    std::ifstream in("/proc/self/io");
    std::string key;
    std::int64_t value = 0;
    while (in >> key >> value) {
        if (key == "rchar:") {
            return value;
        }
    }
    return -1;
}

} // namespace testsupport
