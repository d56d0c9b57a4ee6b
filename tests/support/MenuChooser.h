#pragma once

// Choosing from a popup menu as a user does: the menu is opened by a real click or key, and an
// item is clicked in it with the mouse.

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <functional>

namespace testsupport {

// Runs `open` (a right click through the window, the Menu key, ...), which is to show the popup
// menu named `menu`, and clicks its item named `action` there, or closes it with Esc when that
// item is missing or disabled (an empty `action` only looks). `enabled`, when given, gets the
// names of the items the menu offered enabled, in their order. Fails the calling test when no
// menu shows within 5 seconds, when another menu shows (it is closed untouched), or when the menu
// stays open.
inline void ChooseFromMenu(const std::function<void()>& open, const QString& menu,
                           const QString& action, QStringList* enabled = nullptr) {
    QStringList offered;
    QString shown;
    bool found = false;
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, &look, [&] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (popup == nullptr || !popup->isVisible() || found) {
            return;
        }
        found = true;
        shown = popup->objectName();
        QAction* chosen = nullptr;
        for (QAction* item : popup->actions()) {
            if (!item->isSeparator() && item->isEnabled()) {
                offered << item->objectName();
            }
            if (item->objectName() == action) {
                chosen = item;
            }
        }
        if (shown == menu && chosen != nullptr && chosen->isEnabled()) {
            QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(chosen).center());
        } else {
            QTest::keyClick(popup, Qt::Key_Escape);
        }
    });
    look.start();
    open();
    QTRY_VERIFY2_WITH_TIMEOUT(
        found, qPrintable(QStringLiteral("no menu showed, %1 expected").arg(menu)), 5000);
    QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
    QVERIFY2(shown == menu,
             qPrintable(QStringLiteral("menu %1 showed, %2 expected").arg(shown, menu)));
    if (enabled != nullptr) {
        *enabled = offered;
    }
}

} // namespace testsupport
