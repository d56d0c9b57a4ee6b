#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QTest>
#include <QTimer>

// What a message box said.
struct SeenBox {
    QMessageBox::Icon icon;
    QString title;
    QString text;
    QString details;
    QMessageBox::StandardButtons buttons;
};

// Answers every message box the windows show (they are modal and would stop the test) and
// keeps what they said.
class BoxCatcher : public QObject {
public:
    BoxCatcher() {
        connect(&timer_, &QTimer::timeout, this, &BoxCatcher::look);
        timer_.start(10);
    }
    QList<SeenBox> seen;

private:
    void look() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) {
            return;
        }
        seen.append({box->icon(), box->windowTitle(), box->text(), box->detailedText(),
                     box->standardButtons()});
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        if (ok != nullptr) {
            QTest::mouseClick(ok, Qt::LeftButton);
        } else {
            box->reject();
        }
    }
    QTimer timer_;
};
