#pragma once
// The editor-state side file kept beside a text: its name, its sections and keys, and the
// checks that make it safe to read. It is outside input: every number is read as optional and
// checked by the caller against the text it is applied to.

#include "engine/memo/settings/editorstatelimits.h"

#include <QString>
#include <QtGlobal>
#include <optional>

class TCustomIniFile;

namespace EditorStateKeys {
inline const QString Editor = QStringLiteral("Editor");
inline const QString Markers = QStringLiteral("Markers");
inline const QString Bookmarks = QStringLiteral("Bookmarks");
inline const QString UserRanges = QStringLiteral("USER_RANGES");
// The name of the text file that wrote the side file (several texts may share one side file:
// "main.c" and "main.h" both have "main.esi").
inline const QString FileName = QStringLiteral("FileName");
} // namespace EditorStateKeys

// The text's name with its extension replaced by ".esi" (appended when it has none); empty for
// a text that is itself an ".esi" file, which has no side file.
QString EditorStateFileName(const QString &TextFileName);

// A decimal integer, or nothing when the key is missing or holds something else.
std::optional<int> ReadStateInt(TCustomIniFile &Ini, const QString &Section, const QString &Key);
// 0 is false, any other integer true; nothing when missing or not a number.
std::optional<bool> ReadStateBool(TCustomIniFile &Ini, const QString &Section, const QString &Key);

// Whether the side file was written for the text named OwnerName: true when it names no owner
// (written before owners were recorded) or when no owner is asked for.
bool StateBelongsTo(TCustomIniFile &Ini, const QString &OwnerName);
