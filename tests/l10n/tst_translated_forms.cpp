// The window in one language, as the user's locale chooses it at start-up: run once per
// shipped language with LANG set (and once with a language that is not shipped, for English),
// it makes the forms in English first and then again after the program's start-up has loaded
// the translations, and checks that every text of the main window, the viewer, its find box,
// the folder chooser, the About box, the preferences and the context menus is translated, that none
// is cut or overlaps another at the forms' default sizes, and that no two mnemonics of one window
// or menu share a letter.
//   TEST_LANGUAGE  the language the locale should choose ("de", "pt_BR"), empty for English

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <functional>

#include "support/TempTree.h"
#include "ui/dialogs/About.h"
#include "ui/dialogs/CercaCartella.h"
#include "ui/dialogs/Preferences.h"
#include "ui/results/HListBox.h"
#include "ui/viewer/FindDialog.h"
#include "ui/viewer/VediTesto.h"
#include "ui/window/Forms.h"
#include "ui/window/Main.h"
#include "ui/window/Translations.h"

using namespace lineseek::ui;

namespace {

// What the Search button says in each language: proof that the locale chose the right one.
const QMap<QString, QString> kSearchButton = {
    {QString(), QStringLiteral("Search")},
    {QStringLiteral("de"), QStringLiteral("Suchen")},
    {QStringLiteral("fr"), QStringLiteral("Rechercher")},
    {QStringLiteral("es"), QStringLiteral("Buscar")},
    {QStringLiteral("it"), QStringLiteral("Cerca")},
    {QStringLiteral("pt_BR"), QStringLiteral("Pesquisar")},
    {QStringLiteral("zh_CN"), QStringLiteral("搜索")},
    {QStringLiteral("ja"), QStringLiteral("検索")},
    {QStringLiteral("ru"), QStringLiteral("Найти")}};

// Texts a language rightly writes as English does.
QStringList SameAsEnglish(const QString& language) {
    QStringList same = {QStringLiteral("OK"), QStringLiteral("Lineseek")};
    if (language == QLatin1String("de")) {
        same << QStringLiteral("Lineseek32 Version " LINESEEK_VERSION);
    } else if (language == QLatin1String("fr")) {
        same << QStringLiteral("Options");
    }
    return same;
}

// Widgets that show data, not the program's texts.
const QStringList kDataWidgets = {QStringLiteral("lbLicense"), QStringLiteral("lbMemoriaFisica"),
                                  QStringLiteral("lbMemoriaInUso"), QStringLiteral("lblCurFile")};

// One text a user reads: where it is and what it says.
struct Shown {
    QWidget* widget;
    QString text;
};

// A name for a widget that is the same each time the forms are made: its object name, or its
// class and place among its parent's children, after its parent's name.
QString Key(const QObject* object) {
    QString own = object->objectName();
    if (own.isEmpty()) {
        own = QString::fromLatin1(object->metaObject()->className());
        if (object->parent() != nullptr) {
            own +=
                QLatin1Char('#') +
                QString::number(object->parent()->children().indexOf(const_cast<QObject*>(object)));
        }
    }
    return object->parent() != nullptr ? Key(object->parent()) + QLatin1Char('/') + own : own;
}

// Every text of a window: its title, labels, buttons (a tool button's tip, as it shows no text),
// check boxes and group boxes, by their keys.
QMap<QString, Shown> Texts(QWidget* window) {
    QMap<QString, Shown> texts;
    texts.insert(Key(window) + QStringLiteral("/title"), {window, window->windowTitle()});
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (widget->window() != window) {
            continue; // another window (the find box is the viewer's child)
        }
        QString text;
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            text = label->text();
        } else if (auto* tool = qobject_cast<QToolButton*>(widget)) {
            text = tool->toolTip();
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            text = button->text();
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            text = group->title();
        } else {
            continue;
        }
        texts.insert(Key(widget), {widget, text});
    }
    return texts;
}

// The letter after a single '&', lower-cased; none when the text has no mnemonic.
QChar Mnemonic(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            if (text[i + 1] != QLatin1Char('&')) {
                return text[i + 1].toLower();
            }
            ++i;
        }
    }
    return {};
}

QString WithoutMnemonic(QString text) {
    const QChar letter = Mnemonic(text);
    if (!letter.isNull()) {
        // "Suchen (&S)" shows "Suchen (S)": only the '&' goes.
        text.remove(text.indexOf(QLatin1Char('&')), 1);
    }
    return text.replace(QStringLiteral("&&"), QStringLiteral("&"));
}

// The texts of the popup menu that `open` shows: read, then the menu is closed with Esc.
QStringList MenuTexts(const std::function<void()>& open) {
    QStringList texts;
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, &look, [&] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (popup == nullptr || !popup->isVisible() || !texts.isEmpty()) {
            return;
        }
        for (const QAction* action : popup->actions()) {
            if (!action->isSeparator()) {
                texts << action->text();
            }
        }
        QTest::keyClick(popup, Qt::Key_Escape);
    });
    look.start();
    open();
    [&] { QTRY_VERIFY_WITH_TIMEOUT(!texts.isEmpty(), 5000); }();
    return texts;
}

// Mnemonics of `texts` that more than one text has.
QStringList SharedMnemonics(const QStringList& texts) {
    QMap<QChar, QStringList> byLetter;
    for (const QString& text : texts) {
        const QChar letter = Mnemonic(text);
        if (!letter.isNull()) {
            byLetter[letter] << text;
        }
    }
    QStringList shared;
    for (auto it = byLetter.cbegin(); it != byLetter.cend(); ++it) {
        if (it.value().size() > 1) {
            shared << it.value().join(QStringLiteral(" / "));
        }
    }
    return shared;
}

} // namespace

class TestTranslatedForms : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void localeChoosesTheLanguage();
    void everyTextTranslated();
    void nothingCutOrOverlapping();
    void mnemonicsOnePerLetter();
    void pluralForms();

private:
    // Makes the forms as start-up does and shows each at its default size, with a file in the
    // viewer and the find box open.
    void showForms();
    QList<QWidget*> windows() const;

    QString language_;
    QString chosen_;
    TempTree tree_;
    QMap<QString, QString> english_;
    QMap<QString, int> englishBoxWidths_;
};

void TestTranslatedForms::initTestCase() {
    language_ = qEnvironmentVariable("TEST_LANGUAGE");
    tree_.write("notes.txt", "first line\nsecond line\n");
    // English first: the forms before any translation is loaded.
    showForms();
    for (QWidget* window : windows()) {
        for (auto [key, shown] : Texts(window).asKeyValueRange()) {
            english_.insert(key, shown.text);
        }
    }
    for (QLineEdit* box : frmMain->findChildren<QLineEdit*>()) {
        if (box->window() != frmMain) {
            continue; // a dialog's
        }
        englishBoxWidths_.insert(box->objectName(), box->width());
    }
    DestroyForms();
    // Then as the program starts: the translations, then the forms.
    chosen_ = InstallTranslations(*qApp);
    showForms();
}

void TestTranslatedForms::cleanupTestCase() {
    DestroyForms();
}

void TestTranslatedForms::showForms() {
    CreateForms(QByteArray::fromStdString(tree_.path()));
    frmMain->show();
    QVERIFY(QTest::qWaitForWindowExposed(frmMain));
    FileToShow file;
    file.path = tree_.at("notes.txt");
    QString error;
    QVERIFY2(frmVediTesto->LoadFile(file, &error), qPrintable(error));
    frmVediTesto->show();
    QVERIFY(QTest::qWaitForWindowExposed(frmVediTesto));
    frmVediTesto->cmdFind->click();
    QVERIFY(QTest::qWaitForWindowExposed(frmVediTesto->FindDialog1));
    frmCercaCartella->show();
    QVERIFY(QTest::qWaitForWindowExposed(frmCercaCartella));
    frmAbout->show();
    QVERIFY(QTest::qWaitForWindowExposed(frmAbout));
    frmMain->frmPreferences->show();
    QVERIFY(QTest::qWaitForWindowExposed(frmMain->frmPreferences));
}

QList<QWidget*> TestTranslatedForms::windows() const {
    return {frmMain,          frmVediTesto, frmVediTesto->FindDialog1,
            frmCercaCartella, frmAbout,     frmMain->frmPreferences};
}

void TestTranslatedForms::localeChoosesTheLanguage() {
    QCOMPARE(chosen_, language_);
    QVERIFY2(kSearchButton.contains(language_), qPrintable(language_));
    const QString search = WithoutMnemonic(frmMain->cmdCerca->text());
    QVERIFY2(search.startsWith(kSearchButton.value(language_)), qPrintable(search));
    // Qt's own texts (the boxes' buttons, the text boxes' menus) speak the same language.
    const QString cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
    QCOMPARE(cancel == QLatin1String("Cancel"), language_.isEmpty());
}

void TestTranslatedForms::everyTextTranslated() {
    if (language_.isEmpty()) {
        QSKIP("English: nothing to translate");
    }
    const QStringList same = SameAsEnglish(language_);
    QStringList untranslated;
    for (QWidget* window : windows()) {
        for (auto [key, shown] : Texts(window).asKeyValueRange()) {
            const QString english = english_.value(key);
            if (shown.text == english && !english.isEmpty() && !same.contains(english) &&
                !kDataWidgets.contains(shown.widget->objectName()) &&
                shown.widget != frmVediTesto) {
                untranslated << key + QStringLiteral(": ") + english;
            }
        }
    }
    QVERIFY2(untranslated.isEmpty(), qPrintable(untranslated.join(QLatin1Char('\n'))));
}

void TestTranslatedForms::nothingCutOrOverlapping() {
    QStringList faults;
    // The main window keeps the size it starts with: its texts fit without widening it.
    if (frmMain->size() != QSize(612, 640)) {
        faults << QStringLiteral("the main window grew to %1x%2")
                      .arg(frmMain->width())
                      .arg(frmMain->height());
    }
    for (QWidget* window : windows()) {
        for (auto [key, shown] : Texts(window).asKeyValueRange()) {
            QWidget* widget = shown.widget;
            if (widget == window || !widget->isVisible() || shown.text.isEmpty() ||
                qobject_cast<QToolButton*>(widget) != nullptr) {
                continue;
            }
            const QFontMetrics metrics(widget->font());
            int room = widget->width();
            int needed = widget->sizeHint().width();
            if (auto* label = qobject_cast<QLabel*>(widget)) {
                if (label->textFormat() == Qt::RichText || !label->pixmap().isNull()) {
                    continue;
                }
                room = label->contentsRect().width();
                needed = metrics.horizontalAdvance(WithoutMnemonic(shown.text));
            } else if (qobject_cast<QGroupBox*>(widget) != nullptr) {
                needed = metrics.horizontalAdvance(shown.text);
            }
            if (needed > room || widget->height() < metrics.height()) {
                faults << QStringLiteral("%1 \"%2\": %3 pixels wide, needs %4")
                              .arg(key, shown.text)
                              .arg(room)
                              .arg(needed);
            }
        }
        // Siblings that show text or take it do not lie over one another.
        QList<QWidget*> shown;
        for (QWidget* widget : window->findChildren<QWidget*>()) {
            if (widget->window() == window && widget->isVisible() &&
                (qobject_cast<QLabel*>(widget) || qobject_cast<QAbstractButton*>(widget) ||
                 qobject_cast<QLineEdit*>(widget) || qobject_cast<QGroupBox*>(widget))) {
                shown << widget;
            }
        }
        for (qsizetype i = 0; i < shown.size(); ++i) {
            for (qsizetype j = i + 1; j < shown.size(); ++j) {
                if (shown[i]->parentWidget() == shown[j]->parentWidget() &&
                    shown[i]->geometry().intersects(shown[j]->geometry())) {
                    faults << QStringLiteral("%1 overlaps %2").arg(Key(shown[i]), Key(shown[j]));
                }
            }
        }
    }
    // The boxes keep most of their room: long labels and buttons do not squeeze them.
    for (QLineEdit* box : frmMain->findChildren<QLineEdit*>()) {
        if (box->window() != frmMain) {
            continue;
        }
        const int english = englishBoxWidths_.value(box->objectName());
        if (box->width() * 4 < english * 3) {
            faults << QStringLiteral("%1 is %2 pixels wide, %3 in English")
                          .arg(box->objectName())
                          .arg(box->width())
                          .arg(english);
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestTranslatedForms::mnemonicsOnePerLetter() {
    QStringList faults;
    for (QWidget* window : windows()) {
        QStringList texts;
        for (const Shown& shown : Texts(window)) {
            texts << shown.text;
        }
        for (const QString& shared : SharedMnemonics(texts)) {
            faults << Key(window) + QStringLiteral(": ") + shared;
        }
    }
    // The menus: the results list's (Menu key) and a box's (its own items and the history's).
    frmMain->activateWindow();
    frmMain->lbRighe->setFocus();
    const QStringList listMenu = MenuTexts([] { QTest::keyClick(frmMain->lbRighe, Qt::Key_Menu); });
    const QStringList boxMenu = MenuTexts([] {
        QLineEdit* box = frmMain->txtTesto;
        QContextMenuEvent event(QContextMenuEvent::Mouse, box->rect().center(),
                                box->mapToGlobal(box->rect().center()));
        QApplication::sendEvent(box, &event);
    });
    for (const QStringList& menu : {listMenu, boxMenu}) {
        for (const QString& shared : SharedMnemonics(menu)) {
            faults << QStringLiteral("menu: ") + shared;
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    // Every item of the menus is translated too (the box's own items are Qt's).
    if (!language_.isEmpty()) {
        const QStringList english = {QStringLiteral("&View File"),
                                     QStringLiteral("Clear &history")};
        for (const QString& text : english) {
            QVERIFY2(!listMenu.contains(text) && !boxMenu.contains(text), qPrintable(text));
        }
        QVERIFY2(!boxMenu.contains(QStringLiteral("&Copy")), qPrintable(boxMenu.join(u',')));
    }
}

void TestTranslatedForms::pluralForms() {
    // A count of entries in the language's forms: Russian has three (1, 21: one; 2-4: few;
    // 5-20: many), the others of Europe two, Chinese and Japanese one.
    const auto text = [](int n) {
        return QCoreApplication::translate(
            "lineseek::ui::ResultActions",
            "The results are too large to copy: %n entries hold more than %1 of text, the most "
            "the clipboard is given",
            nullptr, n);
    };
    QSet<QString> forms;
    for (const int n : {1, 2, 5, 21}) {
        QString form = text(n).arg(QStringLiteral("X"));
        QVERIFY2(form.contains(QString::number(n)), qPrintable(form));
        forms.insert(form.replace(QString::number(n), QStringLiteral("N")));
    }
    const bool oneForm = language_.isEmpty() || language_ == QLatin1String("zh_CN") ||
                         language_ == QLatin1String("ja");
    const qsizetype expected = language_ == QLatin1String("ru") ? 3 : oneForm ? 1 : 2;
    QCOMPARE(forms.size(), expected);
}

QTEST_MAIN(TestTranslatedForms)
#include "tst_translated_forms.moc"
