// Which language the locale's variables choose for the window, among the translations shipped,
// by gettext's rules: LC_ALL over LC_MESSAGES over LANG; LANGUAGE's list first unless the
// locale is C; a country-less fallback; English where nothing shipped matches.

#include <QMap>
#include <QtTest>

#include "ui/window/Translations.h"

using lineseek::ui::ChooseLanguage;

class TestLanguages : public QObject {
    Q_OBJECT

private slots:
    void chooses_data();
    void chooses();
};

void TestLanguages::chooses_data() {
    QTest::addColumn<QString>("variables"); // NAME=value, separated by blanks
    QTest::addColumn<QString>("expected");  // empty: English

    QTest::newRow("LANG alone") << "LANG=de_DE.UTF-8"
                                << "de";
    QTest::newRow("a language by itself") << "LANG=fr"
                                          << "fr";
    QTest::newRow("codeset and modifier dropped") << "LANG=de_DE.ISO-8859-15@euro"
                                                  << "de";
    QTest::newRow("the country's own translation") << "LANG=pt_BR.UTF-8"
                                                   << "pt_BR";
    QTest::newRow("another country of a shipped language") << "LANG=de_AT.UTF-8"
                                                           << "de";
    QTest::newRow("no fallback across countries") << "LANG=pt_PT.UTF-8"
                                                  << "";
    QTest::newRow("Traditional Chinese is not Simplified") << "LANG=zh_TW.UTF-8"
                                                           << "";
    QTest::newRow("a language not shipped") << "LANG=sv_SE.UTF-8"
                                            << "";
    QTest::newRow("nothing set") << ""
                                 << "";
    QTest::newRow("LC_MESSAGES over LANG") << "LANG=de_DE.UTF-8 LC_MESSAGES=it_IT.UTF-8"
                                           << "it";
    QTest::newRow("LC_ALL over LC_MESSAGES")
        << "LANG=de_DE.UTF-8 LC_MESSAGES=it_IT.UTF-8 LC_ALL=ru_RU.UTF-8"
        << "ru";
    QTest::newRow("LANGUAGE over the locale") << "LANG=de_DE.UTF-8 LANGUAGE=ja"
                                              << "ja";
    QTest::newRow("LANGUAGE's first shipped entry") << "LANG=de_DE.UTF-8 LANGUAGE=sv:es:fr"
                                                    << "es";
    QTest::newRow("LANGUAGE with nothing shipped") << "LANG=de_DE.UTF-8 LANGUAGE=sv:nb"
                                                   << "";
    QTest::newRow("English first in LANGUAGE") << "LANG=de_DE.UTF-8 LANGUAGE=en_GB:de"
                                               << "";
    QTest::newRow("LANGUAGE ignored under C") << "LC_ALL=C LANG=de_DE.UTF-8 LANGUAGE=de"
                                              << "";
    QTest::newRow("LANGUAGE ignored under C.UTF-8") << "LANG=C.UTF-8 LANGUAGE=fr"
                                                    << "";
    QTest::newRow("LANGUAGE ignored under POSIX") << "LC_MESSAGES=POSIX LANGUAGE=fr"
                                                  << "";
    QTest::newRow("LANGUAGE needs a locale") << "LANGUAGE=fr"
                                             << "";
}

void TestLanguages::chooses() {
    QFETCH(QString, variables);
    QFETCH(QString, expected);
    QMap<QString, QString> environment;
    for (const QString& pair : variables.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        environment.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
    }
    const QStringList shipped = {QStringLiteral("de"),    QStringLiteral("fr"),
                                 QStringLiteral("es"),    QStringLiteral("it"),
                                 QStringLiteral("pt_BR"), QStringLiteral("zh_CN"),
                                 QStringLiteral("ja"),    QStringLiteral("ru")};
    const QString chosen = ChooseLanguage(
        [&](const char* name) { return environment.value(QString::fromLatin1(name)); },
        [&](const QString& name) { return shipped.contains(name); });
    QCOMPARE(chosen, expected);
}

QTEST_GUILESS_MAIN(TestLanguages)
#include "tst_languages.moc"
