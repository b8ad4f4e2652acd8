#pragma once
// The GUI application object: the one place where an exception escaping an event handler is
// caught, so that none crosses the event loop. The user sees its message; EAbort stays silent.

#include <QApplication>
#include <QString>
#include <exception>
#include <functional>

class QWidget;

class GuardedApplication : public QApplication
{
public:
    GuardedApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};

// Shows the message of a failure in a modal dialog; nothing for EAbort.
void ShowException(const std::exception &error, QWidget *parent = nullptr);

// Replaces the dialog (tests record the message instead); an empty function restores it.
using ExceptionReporter = std::function<void(const QString &message, QWidget *parent)>;
void SetExceptionReporter(ExceptionReporter reporter);

// Runs `action`, reporting any failure through ShowException. Returns false when it failed.
template <typename F> bool Guarded(F &&action, QWidget *parent = nullptr)
{
    try {
        action();
        return true;
    } catch (const std::exception &e) {
        ShowException(e, parent);
    }
    return false;
}
