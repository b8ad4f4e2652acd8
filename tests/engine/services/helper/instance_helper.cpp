// Runs one single-instance component the way the program does, for tests with two processes.
// Usage: korvex_instance_helper active|inactive [parameters...]
// Prints "started" and its socket ("-" for none) once it runs on its own (where the program
// would show its window), then
// "received:<text>" for every hand-over it accepts. A start that hands over ends with exit
// code 0 before printing anything.

#include "engine/services/singleinstance.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStringList args = QApplication::arguments();
    const bool active = args.value(1) != QLatin1String("inactive");
    args.removeAt(1); // the mode is not one of the program's parameters

    QTextStream out(stdout);
    TecSingleInstance instance;
    instance.SetName(QStringLiteral("ecSingleInstance1"));
    instance.SetArguments(args);
    instance.SetActive(active);
    instance.AcceptInstInfo
        = [&out](QObject *, const QString &S, bool &) { out << "received:" << S << Qt::endl; };
    instance.Loaded();
    const QString server = instance.ServerPath();
    out << "started " << (server.isEmpty() ? QStringLiteral("-") : server) << Qt::endl;
    return app.exec();
}
