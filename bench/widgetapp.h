#pragma once
// The widget application the editor control's benchmarks need, made once per process.

#include <QApplication>

namespace benchwidgets {

inline bool EnsureWidgets()
{
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "korvex_bench";
        static char *argv[] = {name, nullptr};
        // Kept to the end of the process: destroying it among the static destructors crashes.
        static QApplication *app = new QApplication(argc, argv);
        Q_UNUSED(app);
    }
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

} // namespace benchwidgets
