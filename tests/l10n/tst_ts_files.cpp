// The .ts files as a translator leaves them: every translation keeps the placeholders of its
// source (%1, %2, %n) and its mnemonic (one '&' where the source has one, none where it has
// none), and a plural has every form its language needs, each with the number.
//   TS_FILES  the .ts files, separated by ';'

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// One <message> as read from a .ts file. Its context is the text of the last <name> element seen
// before it, and plural comes from its numerus="yes" attribute.
struct Message {
    QString context;
    QString source;
    QStringList translations; // one, or a plural's forms
    bool plural = false;
};

// Returns an empty list both when the file cannot be opened and when the XML has an error, so the
// caller's one emptiness check covers both. The language is written only when a <TS> element is
// met; otherwise it keeps the caller's value.
QList<Message> ReadMessages(const QString& path, QString* language) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QList<Message> messages;
    QXmlStreamReader xml(&file);
    QString context;
    Message message;
    while (!xml.atEnd()) {
        xml.readNext();
        // A plural message is stored at the end tag of its <translation>, after every
        // <numerusform> inside it has been collected. This check sits before the start-element
        // filter because an end tag is never a start element.
        if (xml.isEndElement() && xml.name() == QLatin1String("translation") && message.plural) {
            messages << message;
        }
        if (!xml.isStartElement()) {
            continue;
        }
        const auto name = xml.name();
        if (name == QLatin1String("TS")) {
            *language = xml.attributes().value(QLatin1String("language")).toString();
        } else if (name == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (name == QLatin1String("message")) {
            // Each <message> starts a fresh record, so the forms of one message never carry into
            // the next.
            message =
                Message{context,
                        {},
                        {},
                        xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes")};
        } else if (name == QLatin1String("source")) {
            message.source = xml.readElementText();
        } else if (name == QLatin1String("translation") && !message.plural) {
            // Stored at once: readElementText reads through the end tag, so the end-tag check
            // above never sees a non-plural translation.
            message.translations << xml.readElementText();
            messages << message;
        } else if (name == QLatin1String("numerusform")) {
            message.translations << xml.readElementText();
        }
    }
    // Anything read before an XML error is dropped, so a malformed file fails as "no messages
    // read".
    return xml.hasError() ? QList<Message>{} : messages;
}

QSet<QString> Placeholders(const QString& text) {
    // Placeholders are compared as sets, so order and repeats do not matter: "%2 of %1" and "%1 %2
    // %1" both give {%1, %2}. %L1 and %1 count as different.
    static const QRegularExpression placeholder(QStringLiteral("%(n|L?[1-9])"));
    QSet<QString> found;
    for (const QRegularExpressionMatch& match : placeholder.globalMatch(text)) {
        found.insert(match.captured());
    }
    return found;
}

// How many mnemonics a text has: its single '&' ("&&" is an ampersand).
int Mnemonics(const QString& text) {
    // For example, "Save && &Close" has three '&' and one "&&", so 3 - 2 = 1 mnemonic. "&File"
    // gives 1 and "A && B" gives 0.
    return int(text.count(QLatin1Char('&'))) - 2 * int(text.count(QStringLiteral("&&")));
}

// How many plural forms a language has.
int PluralForms(const QString& language) {
    // Codes are compared whole. Only "ru" gets three forms, any code starting with "zh" and
    // exactly "ja" get one, and every other code gets two.
    if (language == QLatin1String("ru")) {
        return 3;
    }
    if (language.startsWith(QLatin1String("zh")) || language == QLatin1String("ja")) {
        return 1;
    }
    return 2;
}

} // namespace

class TestTsFiles : public QObject {
    Q_OBJECT

private slots:
    void translationsKeepTheirSource_data();
    void translationsKeepTheirSource();
};

// One row per path in TS_FILES, named by the file's base name. Empty pieces from a doubled or
// trailing ';' are skipped.
void TestTsFiles::translationsKeepTheirSource_data() {
    QTest::addColumn<QString>("path");
    const QStringList paths =
        qEnvironmentVariable("TS_FILES").split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& path : paths) {
        QTest::newRow(qPrintable(QFileInfo(path).fileName())) << path;
    }
    // With no file given, the single row has an empty path, which cannot be opened. The run then
    // fails on "no messages read" instead of passing with no rows.
    if (paths.isEmpty()) {
        QTest::newRow("no file given") << QString();
    }
}

void TestTsFiles::translationsKeepTheirSource() {
    QFETCH(QString, path);
    QString language;
    const QList<Message> messages = ReadMessages(path, &language);
    QVERIFY2(!messages.isEmpty(), qPrintable(path + QStringLiteral(": no messages read")));
    // Every problem is gathered first and reported together, so one run lists all of a file's
    // problems, not only the first.
    QStringList faults;
    for (const Message& message : messages) {
        const QString where = message.context + QStringLiteral(" \"") + message.source + u'"';
        // For example, a "ru" file whose plural has two <numerusform> elements gives ": 2 plural
        // forms".
        if (message.plural && message.translations.size() != PluralForms(language)) {
            faults << where + QStringLiteral(": %1 plural forms").arg(message.translations.size());
        }
        for (const QString& translation : message.translations) {
            // An empty form is reported once, and its placeholders and mnemonic are not checked,
            // since an empty text would always differ.
            if (translation.isEmpty()) {
                faults << where + QStringLiteral(": not translated");
                continue;
            }
            // Each plural form is held against the single source, so every form must carry %n when
            // the source does.
            if (Placeholders(translation) != Placeholders(message.source)) {
                faults << where + QStringLiteral(": placeholders differ in \"") + translation +
                              u'"';
            }
            if (Mnemonics(translation) != Mnemonics(message.source)) {
                faults << where + QStringLiteral(": mnemonic differs in \"") + translation + u'"';
            }
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

QTEST_GUILESS_MAIN(TestTsFiles)
#include "tst_ts_files.moc"
