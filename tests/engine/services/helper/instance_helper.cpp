// Runs one single-instance component the way the program does, for tests with two processes.
// Usage: korvex_instance_helper active|inactive|list [parameters...]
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
    // "list": every parameter handed over, separated by U+0000, as the program does.
    const bool list = args.value(1) == QLatin1String("list");
    args.removeAt(1); // the mode is not one of the program's parameters

    QTextStream out(stdout);
    TecSingleInstance instance;
    instance.SetName(QStringLiteral("ecSingleInstance1"));
    instance.SetArguments(args);
    instance.SetActive(active);
    if (list)
        instance.GetInstInfo = [args](QObject *, QString &S) { S = args.mid(1).join(QChar(0)); };
    // A list's separators print as "|".
    instance.AcceptInstInfo = [&out](QObject *, const QString &S, bool &) {
        out << "received:" << QString(S).replace(QChar(0), u'|') << Qt::endl;
    };
    instance.Loaded();
    const QString server = instance.ServerPath();
    out << "started " << (server.isEmpty() ? QStringLiteral("-") : server) << Qt::endl;
    return app.exec();
}
