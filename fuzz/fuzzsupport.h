#pragma once
// What the fuzz targets share: the application object some readers need, made once and only
// when the program has none (the corpus replay test brings its own), and silent answers to
// the questions a loader would otherwise ask in a dialog.

#include <QApplication>
#include <QByteArray>
#include <cstddef>
#include <cstdint>

inline void EnsureFuzzApplication()
{
    if (QCoreApplication::instance())
        return;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char arg0[] = "fuzz";
    static char *argv[] = {arg0, nullptr};
    new QApplication(argc, argv);
}

inline QByteArray FuzzBytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}
