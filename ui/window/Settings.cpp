// What the window keeps between runs of the program (see Settings.h).

#include "ui/window/Settings.h"

#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QStringDecoder>

#include <cstdio>

namespace lineseek::ui {

namespace {

constexpr char kHistoryGroup[] = "history";
constexpr char kWindowSize[] = "window/size";
constexpr char kSplitter[] = "preview/splitter";
constexpr char kPreviewShown[] = "preview/shown";

QStringList Capped(QStringList texts) {
    texts.removeAll(QString());
    if (texts.size() > Settings::kHistoryLimit) {
        texts.resize(Settings::kHistoryLimit);
    }
    return texts;
}

} // namespace

Settings::Settings(QObject* parent) : QObject(parent) {
    if (qEnvironmentVariable("LINESEEK_NO_HISTORY") == QLatin1String("1")) {
        return;
    }
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (folder.isEmpty()) {
        return;
    }
    path_ = folder + QStringLiteral("/lineseek/lineseek.conf");
    load();
}

void Settings::load() {
    // The file is text (UTF-8) as it is written; anything else is damage that the lenient
    // reader below would take for odd keys.
    {
        QFile raw(path_);
        if (!raw.exists()) {
            return;
        }
        if (!raw.open(QIODevice::ReadOnly)) {
            complain("cannot be read; starting with no history");
            return;
        }
        const QByteArray bytes = raw.readAll();
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString text = utf8(bytes);
        if (utf8.hasError() || bytes.contains('\0')) {
            complain("is damaged; starting with no history");
            return;
        }
    }
    QSettings file(path_, QSettings::IniFormat);
    if (file.status() == QSettings::AccessError) {
        complain("cannot be read; starting with no history");
        return;
    }
    if (file.status() == QSettings::FormatError) {
        complain("is damaged; starting with no history");
        return;
    }
    // Each value must be of its kind; one that is not is left out.
    file.beginGroup(QLatin1String(kHistoryGroup));
    for (const QString& box : file.childKeys()) {
        const QVariant value = file.value(box);
        if (value.typeId() == QMetaType::QStringList || value.typeId() == QMetaType::QString) {
            const QStringList texts = Capped(value.toStringList());
            if (!texts.isEmpty()) {
                histories_.insert(box, texts);
            }
        }
    }
    file.endGroup();
    const QVariant size = file.value(QLatin1String(kWindowSize));
    if (size.typeId() == QMetaType::QSize && size.toSize().isValid()) {
        windowSize_ = size.toSize();
    }
    const QVariant splitter = file.value(QLatin1String(kSplitter));
    if (splitter.typeId() == QMetaType::QByteArray) {
        splitterState_ = splitter.toByteArray();
    }
    const QVariant shown = file.value(QLatin1String(kPreviewShown));
    previewShown_ = shown.toString() == QLatin1String("true");
}

void Settings::save() {
    if (path_.isEmpty()) {
        return;
    }
    // Written whole: what the file held before is replaced (a damaged file included).
    QSettings file(path_, QSettings::IniFormat);
    file.clear();
    file.beginGroup(QLatin1String(kHistoryGroup));
    for (auto it = histories_.cbegin(); it != histories_.cend(); ++it) {
        file.setValue(it.key(), it.value());
    }
    file.endGroup();
    if (windowSize_.isValid()) {
        file.setValue(QLatin1String(kWindowSize), windowSize_);
    }
    if (!splitterState_.isEmpty()) {
        file.setValue(QLatin1String(kSplitter), splitterState_);
    }
    if (previewShown_) {
        file.setValue(QLatin1String(kPreviewShown), true);
    }
    file.sync();
    if (file.status() == QSettings::AccessError) {
        complain("cannot be written; the history is kept until the program ends");
    }
}

void Settings::complain(const char* what) {
    if (complained_) {
        return;
    }
    complained_ = true;
    std::fprintf(stderr, "lineseek: %s %s\n", path_.toLocal8Bit().constData(), what);
}

QStringList Settings::history(const QString& box) const {
    return histories_.value(box);
}

void Settings::setHistory(const QString& box, const QStringList& texts) {
    const QStringList kept = Capped(texts);
    if (histories_.value(box) == kept) {
        return;
    }
    if (kept.isEmpty()) {
        histories_.remove(box);
    } else {
        histories_.insert(box, kept);
    }
    save();
}

void Settings::clearHistory() {
    histories_.clear();
    save();
    emit historyCleared();
}

void Settings::setWindowSize(const QSize& size) {
    if (size == windowSize_ || !size.isValid()) {
        return;
    }
    windowSize_ = size;
    save();
}

void Settings::setSplitterState(const QByteArray& state) {
    if (state == splitterState_) {
        return;
    }
    splitterState_ = state;
    save();
}

void Settings::setPreviewShown(bool shown) {
    if (shown == previewShown_) {
        return;
    }
    previewShown_ = shown;
    save();
}

} // namespace lineseek::ui
