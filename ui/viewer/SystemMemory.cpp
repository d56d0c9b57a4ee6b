// The machine's memory figures (see SystemMemory.h).

#include "ui/viewer/SystemMemory.h"

#include <QFile>

#include <optional>

namespace lineseek::ui {

namespace {

// The value of one "Name:   1234 kB" line, in bytes.
std::optional<quint64> MeminfoField(QByteArrayView meminfo, QByteArrayView name) {
    qsizetype pos = 0;
    while (pos < meminfo.size()) {
        qsizetype end = meminfo.indexOf('\n', pos);
        if (end < 0)
            end = meminfo.size();
        const QByteArrayView line = meminfo.sliced(pos, end - pos);
        pos = end + 1;
        if (line.size() <= name.size() || !line.startsWith(name) || line[name.size()] != ':')
            continue;
        QByteArrayView rest = line.sliced(name.size() + 1).trimmed();
        quint64 unit = 1;
        if (rest.endsWith("kB")) {
            unit = 1024;
            rest = rest.chopped(2).trimmed();
        }
        bool ok = false;
        const quint64 value = rest.toULongLong(&ok);
        if (ok)
            return value * unit;
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

MemoryStatus ParseMeminfo(QByteArrayView meminfo) {
    MemoryStatus status;
    status.totalBytes = MeminfoField(meminfo, "MemTotal").value_or(0);
    if (status.totalBytes == 0)
        return status;
    const std::optional<quint64> reported = MeminfoField(meminfo, "MemAvailable");
    const quint64 available =
        qMin(status.totalBytes, reported ? *reported
                                         : MeminfoField(meminfo, "MemFree").value_or(0) +
                                               MeminfoField(meminfo, "Buffers").value_or(0) +
                                               MeminfoField(meminfo, "Cached").value_or(0));
    const quint64 used = status.totalBytes - available;
    // Rounded to the nearest whole percent, halves up; done in whole numbers so that no
    // size loses precision.
    status.loadPercent = int((used * 200 / status.totalBytes + 1) / 2);
    return status;
}

MemoryStatus ReadSystemMemory() {
    QFile file(QStringLiteral("/proc/meminfo"));
    // /proc files report a size of 0, so read to the end rather than by size.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return ParseMeminfo(file.readAll());
}

QString FormatPhysicalMemory(quint64 totalBytes, const QLocale& locale) {
    const quint64 kilobytes = totalBytes / 1024 + (totalBytes % 1024 >= 512 ? 1 : 0);
    if (kilobytes == 0)
        return QStringLiteral(" KB");
    // The figure is grouped in every locale, also in those (C) that leave groups out of
    // numbers by default.
    QLocale grouped = locale;
    grouped.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return grouped.toString(kilobytes) + QStringLiteral(" KB");
}

QString FormatMemoryLoad(int percent) {
    return QString::number(percent) + QStringLiteral(" %");
}

} // namespace lineseek::ui
