#pragma once
// Whole-file writes that replace the target only when every byte reached the disk. QSaveFile
// alone is not enough on Qt 6.4: a buffered write that fails at flush (disk full, "File too
// large") can still commit a short file over the old one, so the flush and the error state are
// checked before the commit.

#include <QByteArrayView>
#include <QIODevice>
#include <QString>

#include <functional>

// Opens a temporary beside `path`, lets `write` fill it (returning false gives up), then renames
// it over the target. On any failure the target is left as it was, the temporary is removed,
// `error` (when given) says why, and the answer is false.
bool SaveFileSafely(
    const QString &path, const std::function<bool(QIODevice &)> &write, QString *error = nullptr);

// The common case: the whole content is at hand.
bool SaveBytesSafely(const QString &path, QByteArrayView bytes, QString *error = nullptr);
