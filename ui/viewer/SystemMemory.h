#pragma once

// The machine's physical memory and memory load, read from the system (/proc/meminfo).

#include <QByteArrayView>
#include <QLocale>
#include <QString>
#include <QtGlobal>

namespace lineseek::ui {

// The two figures of the machine that the About box shows.
struct MemoryStatus {
    quint64 totalBytes = 0; // physical memory
    int loadPercent = 0;    // share of physical memory in use, 0 to 100
};

// Reads the figures from /proc/meminfo. When the file cannot be read both figures are 0.
// This is the only place that asks the system; another system supplies its own reading.
MemoryStatus ReadSystemMemory();

// The figures of a /proc/meminfo text: MemTotal, and the load as
// (MemTotal - MemAvailable) / MemTotal, rounded. Kernels without MemAvailable count
// MemFree + Buffers + Cached as available. Fields missing from the text count as 0.
MemoryStatus ParseMeminfo(QByteArrayView meminfo);

// The physical memory as the About box shows it: the size in KB, rounded, grouped as the
// locale groups digits (also where the locale leaves groups out by default), then " KB"
// ("65,536 KB", "65.536 KB"). A size that rounds to 0 KB shows no digit at all (" KB").
QString FormatPhysicalMemory(quint64 totalBytes, const QLocale& locale = QLocale());

// The memory load as the About box shows it: "37 %".
QString FormatMemoryLoad(int percent);

} // namespace lineseek::ui
