// Korvex: the editor's entry point. A later start hands its command line to the running
// instance and ends before it shows anything; otherwise the main window, assembled with the
// families above it, runs the program.

#include "app/frame/commandicons.h"
#include "app/mainwindow/mainform.h"
#include "app/startup/commandline.h"
#include "app/startup/editorservices.h"
#include "engine/services/singleinstance.h"
#include "platform/gui/application.h"
#include "program/assembly.h"

#include <QDir>

int main(int argc, char **argv)
{
    // The HTML preview's web engine, loaded later, shares the window's graphics contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    GuardedApplication app(argc, argv);
    GuardedApplication::setApplicationName(QStringLiteral("Korvex"));
    GuardedApplication::setApplicationVersion(QStringLiteral(KORVEX_VERSION));
    InstallProgramIcon(); // every window and the tray, never Qt's logo

    RegisterEditorServices();

    const QStringList params = GuardedApplication::arguments().mid(1);
    TecSingleInstance singleInstance;
    singleInstance.SetName(QStringLiteral("ecSingleInstance1"));
    singleInstance.SetActive(!IsIndependentInstance(params));
    // Every parameter, in order: the running instance opens them all.
    singleInstance.GetInstInfo = [&params](QObject *, QString &text) {
        text = HandOverCommandLine(params, QDir::currentPath());
    };
    singleInstance.Loaded();

    TMainForm form(params, &singleInstance, nullptr, InstallFamilies);
    form.show();
    return GuardedApplication::exec();
}
