// Korvex: the editor's entry point.

#include "platform/gui/application.h"

#include <QMainWindow>

// Opens one empty window of 1024 by 700 titled Korvex and runs the event loop, whose exit code
// becomes the program's.
int main(int argc, char **argv)
{
    GuardedApplication app(argc, argv);
    GuardedApplication::setApplicationName(QStringLiteral("Korvex"));
    GuardedApplication::setApplicationVersion(QStringLiteral(KORVEX_VERSION));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Korvex"));
    window.resize(1024, 700);
    window.show();
    return app.exec();
}
