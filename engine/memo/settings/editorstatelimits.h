#pragma once
// Bounds on what an editor-state side file may ask for (editing/editorstate.h): a larger file is
// not read, and only the newest markers and the first user ranges up to these counts are
// restored. Apart so that the user ranges, which load that file's section, need nothing above
// the settings.

#include <QtGlobal>

namespace EditorStateLimits {
constexpr qint64 MaxFileBytes = 64 * 1024 * 1024;
constexpr int MaxMarkers = 100000;
constexpr int MaxUserRanges = 100000;
} // namespace EditorStateLimits
