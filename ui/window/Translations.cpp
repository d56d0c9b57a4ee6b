// Choosing the window's language from the locale, and loading its translations (see
// Translations.h).

#include "ui/window/Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QStringList>
#include <QTranslator>

namespace lineseek::ui {

namespace {

// "de_DE.UTF-8@euro" -> "de_DE".
QString WithoutCodesetAndModifier(const QString& locale) {
    qsizetype end = locale.size();
    // The cut falls at whichever of '.' and '@' comes first. For "de_DE.UTF-8@euro", '.' is at 5
    // and '@' at 11, so end becomes 5. A name with neither mark keeps its whole length.
    for (const QChar mark : {QLatin1Char('.'), QLatin1Char('@')}) {
        const qsizetype at = locale.indexOf(mark);
        if (at >= 0 && at < end) {
            end = at;
        }
    }
    return locale.left(end);
}

} // namespace

QString ChooseLanguage(const std::function<QString(const char*)>& environment,
                       const std::function<bool(const QString&)>& shipped) {
    QString messages;
    // The first non-empty value wins, so a variable that is set but empty is skipped just like an
    // unset one.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        messages = environment(variable);
        if (!messages.isEmpty()) {
            break;
        }
    }
    const QString base = WithoutCodesetAndModifier(messages);
    // With no locale, or with C or POSIX, LANGUAGE is never read and the result is English.
    if (base.isEmpty() || base == QLatin1String("C") || base == QLatin1String("POSIX")) {
        return {};
    }
    const QString languages = environment("LANGUAGE");
    // Without LANGUAGE, the single entry is the full messages locale, codeset and all; each entry
    // is stripped in the loop below.
    const QStringList wanted = languages.isEmpty()
                                   ? QStringList{messages}
                                   : languages.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString& entry : wanted) {
        const QString name = WithoutCodesetAndModifier(entry);
        const QString language = name.section(QLatin1Char('_'), 0, 0);
        // English ends the search even when a later entry is shipped: "en_GB:de" yields English.
        if (language == QLatin1String("en")) {
            return {};
        }
        // The full name is tried before the bare language: "pt_BR" is looked for as "pt_BR", then
        // as "pt".
        for (const QString& candidate : {name, language}) {
            if (!candidate.isEmpty() && shipped(candidate)) {
                return candidate;
            }
        }
    }
    return {};
}

QString TranslationsFolder() {
    const QString beside = QDir(QCoreApplication::applicationDirPath())
                               .filePath(QStringLiteral(LINESEEK_TRANSLATIONS_RELATIVE));
    if (QFile::exists(beside)) {
        // cleanPath folds the relative path's ".." parts into a plain folder name.
        return QDir::cleanPath(beside);
    }
    return QStringLiteral(LINESEEK_TRANSLATIONS_INSTALLED);
}

QString InstallTranslations(QCoreApplication& app, const QString& folder) {
    QString language = ChooseLanguage(
        [](const char* variable) { return qEnvironmentVariable(variable); },
        [&folder](const QString& name) {
            return QFile::exists(QDir(folder).filePath(QStringLiteral("lineseek_%1.qm").arg(name)));
        });
    if (language.isEmpty()) {
        return {};
    }
    // Qt's first, so that the program's own texts win where both translate one.
    auto* qt = new QTranslator(&app);
    if (qt->load(QStringLiteral("qtbase_") + language,
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qt);
    } else {
        // A missing Qt translation is no failure; the program's own is still loaded.
        delete qt;
    }
    auto* own = new QTranslator(&app);
    // When the program's own translation does not load, the function returns empty, reporting
    // English.
    if (!own->load(QStringLiteral("lineseek_") + language, folder)) {
        delete own;
        return {};
    }
    QCoreApplication::installTranslator(own);
    return language;
}

} // namespace lineseek::ui
