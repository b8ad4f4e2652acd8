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

#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringView>
#include <memory>
#include <vector>

class QPainter;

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
    static bool Summable(QStringView Text);

    struct TFontRecord;
    // A font's record, kept alive for the holder while the cache moves on; for measuring many
    // runs in a few fonts without looking the font up for each.
    std::shared_ptr<TFontRecord> Shared(const TFont &Font);
    // The width Extent gives for Text in Record's font where it is summed, else -1 (the caller
    // asks Extent).
    static int SummedWidth(TFontRecord &Record, QStringView Text);
    static int Height(const TFontRecord &Record);
    // Draws Text with its top-left corner at TopLeft in Font and its colour, from the font's
    // glyphs at the summed advances, without shaping it; false (nothing drawn) where the run is
    // not summed or the font lacks one of its glyphs. For painters on the screen only.
    bool DrawRun(QPainter &Painter, const TFont &Font, QPoint TopLeft, QStringView Text);

private:
    TFontRecord &Record(const TFont &Font);

    std::vector<std::shared_ptr<TFontRecord>> FFonts;
};
