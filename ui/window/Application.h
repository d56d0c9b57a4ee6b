#pragma once

// The window program's application object: Qt's, with one guard added. An exception that
// leaves an event handler (memory for a list or a view that could not be had, a failure a
// handler did not expect) must not end the program and take the user's results with it: it
// is caught where Qt delivers the event and shown in an error box, and the program goes on.

#include <QApplication>
#include <QString>

namespace lineseek::ui {

class LineseekApplication : public QApplication {
    Q_OBJECT

public:
    LineseekApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

private:
    void reportFailure(const QString& reason);

    QString lastFailure_;
    bool boxPending_ = false;
};

} // namespace lineseek::ui
