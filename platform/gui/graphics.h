#pragma once
// Converting the stored colour and font values into what Qt draws with. System colours come
// from the application palette, clNone/clDefault from the caller's fallback.

#include "platform/core/graphicvalues.h"

#include <QColor>
#include <QFont>

// System colours through the application palette; clNone and clDefault give Fallback.
QColor ColorToQColor(TColor Color, const QColor &Fallback = QColor());
// 0x00BBGGRR of an opaque Qt colour.
TColor QColorToColor(const QColor &Color);
// Font height is read at 96 pixels per inch: a negative height is the pixel size.
QFont FontToQFont(const TFont &Font);
