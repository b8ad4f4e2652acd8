#include "platform/core/savefile.h"

#include <QSaveFile>

bool SaveFileSafely(
    const QString &path, const std::function<bool(QIODevice &)> &write, QString *error)
{
    QSaveFile file(path);
    const auto fail = [&](const QString &why) {
        file.cancelWriting();
        if (error)
            *error = why;
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    if (!write(file))
        return fail(file.error() != QFileDevice::NoError ? file.errorString()
                                                         : QStringLiteral("Write cancelled"));
    // The buffered tail reaches the disk here; a failure at this point must not be committed.
    if (!file.flush() || file.error() != QFileDevice::NoError)
        return fail(file.errorString());
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

bool SaveBytesSafely(const QString &path, QByteArrayView bytes, QString *error)
{
    return SaveFileSafely(
        path,
        [bytes](
            QIODevice &device) { return device.write(bytes.data(), bytes.size()) == bytes.size(); },
        error);
}
