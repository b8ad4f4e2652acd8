/*
 * Failures from event delivery and from direct callers meet in ShowException, which hands the
 * message to the installed reporter, or to a message box when there is none.
 */
#include "platform/gui/application.h"

#include "platform/core/exception.h"

#include <QMessageBox>

GuardedApplication::GuardedApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        ShowException(e);
    }
    // Reached only after a caught exception; the event then counts as not handled.
    return false;
}

static ExceptionReporter &Reporter()
{
    // Built on first use, so it can be set even during static initialisation; it starts empty.
    static ExceptionReporter reporter;
    return reporter;
}

void SetExceptionReporter(ExceptionReporter reporter)
{
    Reporter() = std::move(reporter);
}

void ShowException(const std::exception &error, QWidget *parent)
{
    if (dynamic_cast<const EAbort *>(&error))
        return;
    QString message;
    if (auto *own = dynamic_cast<const Exception *>(&error))
        message = own->Message();
    else
        message = QString::fromUtf8(error.what());
    if (Reporter())
        Reporter()(message, parent);
    else
        QMessageBox::critical(parent, QApplication::applicationName(), message);
}
