#include "ui/SystemMemory.h"

#include <QFile>

namespace {

// The value of one "Name:   1234 kB" line, in bytes; 0 when the field is absent.
quint64 MeminfoField(QByteArrayView meminfo, QByteArrayView name) {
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
        return ok ? value * unit : 0;
    }
    return 0;
}

} // namespace

MemoryStatus ParseMeminfo(QByteArrayView meminfo) {
    MemoryStatus status;
    status.totalBytes = MeminfoField(meminfo, "MemTotal");
    if (status.totalBytes == 0)
        return status;
    quint64 available = MeminfoField(meminfo, "MemAvailable");
    if (available == 0)
        available = MeminfoField(meminfo, "MemFree") + MeminfoField(meminfo, "Buffers") +
                    MeminfoField(meminfo, "Cached");
    available = qMin(available, status.totalBytes);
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
    QString text;
    if (kilobytes > 0) {
        const QString digits = QString::number(kilobytes);
        const QString separator = locale.groupSeparator();
        for (qsizetype i = 0; i < digits.size(); ++i) {
            if (i > 0 && (digits.size() - i) % 3 == 0)
                text += separator;
            text += digits[i];
        }
    }
    return text + QStringLiteral(" KB");
}

QString FormatMemoryLoad(int percent) {
    return QString::number(percent) + QStringLiteral(" %");
}
