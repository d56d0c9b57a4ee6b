// The application's guard: an exception that leaves an event handler ends in an error box, and
// the program goes on taking events.

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <new>
#include <stdexcept>

#include "ui/window/Application.h"

using namespace lineseek::ui;

namespace {

// A widget whose key handler fails the way a handler short of memory or of a file would.
class FailingWidget : public QWidget {
public:
    int keys = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        ++keys;
        if (event->key() == Qt::Key_A) {
            throw std::runtime_error("the list could not grow");
        }
        if (event->key() == Qt::Key_B) {
            throw std::bad_alloc();
        }
    }
};

// The failure box once it shows, or null after a second.
QMessageBox* WaitForFailureBox() {
    for (int i = 0; i < 100; ++i) {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("failureBox") && w->isVisible()) {
                return qobject_cast<QMessageBox*>(w);
            }
        }
        QTest::qWait(10);
    }
    return nullptr;
}

} // namespace

class tst_Application : public QObject {
    Q_OBJECT

private slots:
    void handlerFailureShowsABoxAndTheProgramGoesOn_data();
    void handlerFailureShowsABoxAndTheProgramGoesOn();
    void aBurstOfFailuresShowsOneBox();
};

void tst_Application::handlerFailureShowsABoxAndTheProgramGoesOn_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("reason");
    QTest::newRow("exception") << int(Qt::Key_A) << QStringLiteral("the list could not grow");
    QTest::newRow("no memory") << int(Qt::Key_B) << QStringLiteral("memory");
}

void tst_Application::handlerFailureShowsABoxAndTheProgramGoesOn() {
    QFETCH(int, key);
    QFETCH(QString, reason);
    FailingWidget widget;
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QTest::keyClick(&widget, static_cast<Qt::Key>(key));
    QMessageBox* box = WaitForFailureBox();
    QVERIFY(box != nullptr);
    QVERIFY2(box->text().contains(reason, Qt::CaseInsensitive), qPrintable(box->text()));
    box->accept();
    QTRY_VERIFY(WaitForFailureBox() == nullptr);
    // Events still reach the widget.
    const int before = widget.keys;
    QTest::keyClick(&widget, Qt::Key_C);
    QCOMPARE(widget.keys, before + 1);
}

void tst_Application::aBurstOfFailuresShowsOneBox() {
    FailingWidget widget;
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(&widget, Qt::Key_A);
    }
    QMessageBox* box = WaitForFailureBox();
    QVERIFY(box != nullptr);
    int boxes = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        boxes += w->objectName() == QLatin1String("failureBox") && w->isVisible() ? 1 : 0;
    }
    QCOMPARE(boxes, 1);
    box->accept();
}

int main(int argc, char* argv[]) {
    LineseekApplication app(argc, argv);
    tst_Application test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_application.moc"
