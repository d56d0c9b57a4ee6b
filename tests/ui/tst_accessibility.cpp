// What a screen reader, a dark desktop theme and a foreign locale meet: the viewer's icon-only
// buttons and the About box's memory figure.

#include <QAccessible>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "support/TempTree.h"
#include "ui/dialogs/About.h"
#include "ui/viewer/VediTesto.h"
#include "ui/window/Forms.h"

using namespace lineseek::ui;

namespace {

// Relative luminance of a colour (sRGB), 0 for black to 1 for white.
double Luminance(QColor c) {
    const auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// Where a picture shows on a background: the bounding box of its pixels that stand out from
// the background (a contrast ratio of at least 1.6 after blending), and the box of all its
// drawn pixels.
struct Extent {
    QRect drawn;
    QRect visible;
};

Extent ExtentOn(const QImage& picture, QColor background) {
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    const double backLum = Luminance(background);
    Extent extent;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alphaF() < 0.5) {
                continue;
            }
            extent.drawn |= QRect(x, y, 1, 1);
            const double a = c.alphaF();
            const QColor blended = QColor::fromRgbF(c.redF() * a + background.redF() * (1 - a),
                                                    c.greenF() * a + background.greenF() * (1 - a),
                                                    c.blueF() * a + background.blueF() * (1 - a));
            const double lum = Luminance(blended);
            const double ratio = (std::max(lum, backLum) + 0.05) / (std::min(lum, backLum) + 0.05);
            if (ratio >= 1.6) {
                extent.visible |= QRect(x, y, 1, 1);
            }
        }
    }
    return extent;
}

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT

private:
    TempTree tree;

    // A viewer built while the icon theme `theme` (from the test's icon folder) is the
    // desktop's.
    std::unique_ptr<TfrmVediTesto> viewerUnderTheme(const QString& theme) {
        QIcon::setThemeSearchPaths({QString::fromStdString(tree.at("icons"))});
        QIcon::setThemeName(theme);
        return std::make_unique<TfrmVediTesto>();
    }

private slots:
    void initTestCase() {
        CreateForms(QByteArray());
        const std::string index = "[Icon Theme]\nName=Test\nDirectories=scalable/actions\n\n"
                                  "[scalable/actions]\nSize=16\nMinSize=8\nMaxSize=256\n"
                                  "Type=Scalable\n";
        const std::string picture =
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\">"
            "<rect width=\"16\" height=\"16\" fill=\"#808080\"/></svg>";
        tree.write("icons/withboth/index.theme", index);
        tree.write("icons/withboth/scalable/actions/edit-copy.svg", picture);
        tree.write("icons/withboth/scalable/actions/edit-find.svg", picture);
        tree.write("icons/without/index.theme", index);
        tree.mkdir("icons/without/scalable/actions");
    }
    void cleanupTestCase() { DestroyForms(); }

    // A screen reader says what each icon-only button does.
    void iconButtonsHaveAccessibleNames() {
        for (const auto& [name, said] : {std::pair{"cmdCopy", "Copy"}, {"cmdFind", "Find"}}) {
            auto* button = frmVediTesto->findChild<QToolButton*>(name);
            QVERIFY(button);
            QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(button);
            QVERIFY(reader);
            QCOMPARE(reader->text(QAccessible::Name), QString(said));
            QCOMPARE(button->toolTip(), QString(said));
        }
    }

    // The desktop's icon theme draws the buttons when it has the icons.
    void iconsComeFromTheTheme() {
        const auto viewer = viewerUnderTheme("withboth");
        QCOMPARE(viewer->findChild<QToolButton*>("cmdCopy")->icon().name(), QString("edit-copy"));
        QCOMPARE(viewer->findChild<QToolButton*>("cmdFind")->icon().name(), QString("edit-find"));
    }

    // Without them, the pictures compiled in are drawn, and every part of them shows on a
    // dark panel as on a light one.
    void builtInIconsShowOnDarkAndLightPanels_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QColor>("panel");
        for (const char* button : {"cmdCopy", "cmdFind"}) {
            QTest::addRow("%s on dark", button) << QString(button) << QColor(0x2a, 0x2a, 0x2a);
            QTest::addRow("%s on black", button) << QString(button) << QColor(Qt::black);
            QTest::addRow("%s on light", button) << QString(button) << QColor(0xef, 0xef, 0xef);
        }
    }
    void builtInIconsShowOnDarkAndLightPanels() {
        QFETCH(QString, button);
        QFETCH(QColor, panel);
        const auto viewer = viewerUnderTheme("without");
        const QIcon icon = viewer->findChild<QToolButton*>(button)->icon();
        QCOMPARE(icon.name(), QString()); // not from the theme
        const QImage picture = icon.pixmap(QSize(32, 32)).toImage();
        const Extent extent = ExtentOn(picture, panel);
        QVERIFY(extent.drawn.width() >= 20 && extent.drawn.height() >= 20);
        // Nothing that is drawn vanishes into the panel: what stands out spans the picture
        // to within a pixel on every side.
        const QMargins lost(extent.visible.left() - extent.drawn.left(),
                            extent.visible.top() - extent.drawn.top(),
                            extent.drawn.right() - extent.visible.right(),
                            extent.drawn.bottom() - extent.visible.bottom());
        QVERIFY2(lost.left() <= 1 && lost.top() <= 1 && lost.right() <= 1 && lost.bottom() <= 1,
                 qPrintable(QStringLiteral("drawn %1,%2 %3x%4, visible %5,%6 %7x%8")
                                .arg(extent.drawn.x())
                                .arg(extent.drawn.y())
                                .arg(extent.drawn.width())
                                .arg(extent.drawn.height())
                                .arg(extent.visible.x())
                                .arg(extent.visible.y())
                                .arg(extent.visible.width())
                                .arg(extent.visible.height())));
    }

    // The About box groups the memory figure as the user's locale does.
    void aboutBoxGroupsDigitsByTheLocale_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates)
                                 << "^\\d{1,3}(,\\d{3})+ KB$";
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany)
                                << "^\\d{1,3}(\\.\\d{3})+ KB$";
        QTest::newRow("French") << QLocale(QLocale::French, QLocale::France)
                                << "^\\d{1,3}([\\x{202f}\\x{a0}]\\d{3})+ KB$";
    }
    void aboutBoxGroupsDigitsByTheLocale() {
        QFETCH(QLocale, locale);
        QFETCH(QString, pattern);
        const QLocale saved;
        QLocale::setDefault(locale);
        frmAbout->show();
        const QString shown = frmAbout->findChild<QLabel*>("lbMemoriaFisica")->text();
        frmAbout->hide();
        QLocale::setDefault(saved);
        QVERIFY2(QRegularExpression(pattern).match(shown).hasMatch(), qPrintable(shown));
    }
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
