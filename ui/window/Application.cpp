// The window program's application object: every event handler runs inside a guard that turns
// an escaping exception into an error box.

#include "ui/window/Application.h"

#include <QMessageBox>
#include <QTimer>

#include <cerrno>
#include <exception>
#include <new>

#include "search/read/ByteSource.h"

namespace lineseek::ui {

LineseekApplication::LineseekApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool LineseekApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc&) {
        reportFailure(QString::fromStdString(lineseek::SystemReason(ENOMEM)));
    } catch (const std::exception& e) {
        reportFailure(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        reportFailure(tr("unknown error"));
    }
    return false;
}

void LineseekApplication::reportFailure(const QString& reason) {
    lastFailure_ = reason;
    // The box is shown after the failing delivery has unwound, and once for a burst: a paint
    // that fails fails again at every paint, and a box per failure would never end.
    if (boxPending_) {
        return;
    }
    boxPending_ = true;
    QTimer::singleShot(0, this, [this] {
        auto* box =
            new QMessageBox(QMessageBox::Critical, tr("Lineseek"),
                            tr("The last action could not be completed: %1.").arg(lastFailure_),
                            QMessageBox::Ok, activeWindow());
        box->setObjectName(QStringLiteral("failureBox"));
        box->setAttribute(Qt::WA_DeleteOnClose);
        connect(box, &QMessageBox::finished, this, [this] { boxPending_ = false; });
        box->open();
    });
}

} // namespace lineseek::ui
