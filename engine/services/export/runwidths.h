#pragma once
// Widths of short text runs without shaping each run: the advances of single characters and the
// corrections of adjacent pairs (kerning, two-letter ligatures) are measured once per font by
// the font's own text layout and summed in its 1/64-pixel units, then rounded as the layout
// rounds. This equals the layout's own width wherever the font's shaping acts on adjacent pairs
// only (kerning). Runs holding a pair the font draws with other glyphs than its characters' own
// (ligatures, contextual alternates) or characters shaped in context (combining marks,
// right-to-left and complex scripts, controls, surrogates), and every run of a font whose probe
// texts measure otherwise, are measured by the layout itself. Measures are those of a canvas
// without a device (the screen's resolution).

#include "platform/core/graphicvalues.h"

#include <QSize>
#include <QString>
#include <memory>
#include <vector>

class TRunWidths
{
public:
    TRunWidths();
    ~TRunWidths();
    TRunWidths(const TRunWidths &) = delete;
    TRunWidths &operator=(const TRunWidths &) = delete;

    // The run's size in Font (its colour ignored): the width and the font's line height.
    QSize Extent(const TFont &Font, const QString &Text);
    // The layout's own measure, for comparison.
    static QSize PreciseExtent(const TFont &Font, const QString &Text);
    // Whether Text can be summed from pairs in any font that passes the probe.
    static bool Summable(const QString &Text);

    struct TFontRecord;

private:
    TFontRecord &Record(const TFont &Font);

    std::vector<std::unique_ptr<TFontRecord>> FFonts;
};
