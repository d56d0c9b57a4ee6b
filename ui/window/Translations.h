#pragma once

// Which language the window speaks, and loading the translations that make it speak it: the
// program's own and Qt's (for the texts of Qt's dialogs and boxes), chosen by the locale.

#include <QString>
#include <functional>

class QCoreApplication;

namespace lineseek::ui {

// The language whose translation the window takes, as the name of the translation ("de",
// "pt_BR", "zh_CN"), or empty for English. The locale's variables are read as gettext reads
// them: the messages' locale is the first set of LC_ALL, LC_MESSAGES and LANG; when it is C or
// POSIX (or none is set) the program speaks English whatever LANGUAGE says; otherwise LANGUAGE,
// a list separated by ':', names the languages in the order wanted, else the messages' locale
// names the one. Each name is taken without its codeset and modifier ("de_DE.UTF-8@euro" is
// "de_DE") and looked for as it is, then as its language alone ("de"); the first found is
// taken, and English ("en", "en_GB") stops the search.
//   environment  the value of a variable, empty when unset
//   shipped      whether a translation of that name is there
QString ChooseLanguage(const std::function<QString(const char*)>& environment,
                       const std::function<bool(const QString&)>& shipped);

// Where the program's translations are: share/lineseek/translations beside the program's bin
// folder, as in the installed tree and in the build tree; else the folder it was built to be
// installed in.
QString TranslationsFolder();

// Installs in `app` the translation of the language chosen by the process's locale (from
// `folder`, lineseek_NAME.qm) and Qt's own for the same language, when Qt's translations are
// installed. Returns the language, empty for English. Call it before the forms are made.
QString InstallTranslations(QCoreApplication& app, const QString& folder = TranslationsFolder());

} // namespace lineseek::ui
