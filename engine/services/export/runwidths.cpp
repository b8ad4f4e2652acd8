#include "engine/services/export/runwidths.h"

#include "platform/gui/graphics.h"

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <cmath>
#include <optional>

namespace {

// Characters below this code have an advance slot of their own; pairs of characters below
// PairTable one of a table (the usual texts of a list), others are hashed.
constexpr char16_t CharTable = 0x0590;
constexpr char16_t PairTable = 0x80;
constexpr int Unknown = INT32_MIN;
// A pair the font shapes as one (a ligature) or with other glyphs than its own (contextual
// alternates): runs holding it are measured by the layout.
constexpr int Contextual = INT32_MIN + 1;
constexpr size_t KeptFonts = 16;

// Texts whose widths a pair model gets wrong in a font with ligatures of three letters or
// contextual alternates; a font that measures any of them otherwise is not summed.
const char16_t *const Probes[] = {u"ffi", u"ffl", u"fff", u"ffj", u"->>", u"===", u"!==", u"<=>",
    u"www", u"...", u"::=", u"|||", u"/**", u"AVAWAY", u"To.Ty,Yo", u"l'Tété", u"Ǆǅǆ", u"Ωάλφα",
    u"Жжщ", u"0x1F", u"--", u"__init__"};

int Units(qreal Width)
{
    return int(std::lround(Width * 64));
}

// Whether the layout draws Text with the font's own glyphs for its characters, one each.
bool NominalGlyphs(const QFont &Font, const QString &Text)
{
    QTextLayout layout(Text, Font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.size() != 1)
        return false;
    return runs.first().glyphIndexes() == runs.first().rawFont().glyphIndexesForString(Text);
}

} // namespace

struct TRunWidths::TFontRecord
{
    TFont Key;
    QFont Font;
    QFontMetricsF Metrics;
    QFontMetrics Precise;
    int Height;
    bool Summed = true;
    std::vector<int> Advances;  // 1/64 pixels, Unknown until measured
    std::vector<int> PairFixes; // the same for pairs of characters below PairTable
    QHash<quint32, int> OtherPairs;
    std::vector<quint32> Glyphs; // the font's own glyph of each character; Unknown until asked
    std::optional<QRawFont> Raw;
    int Ascent = 0;

    TFontRecord(const TFont &AKey, const QFont &AFont)
        : Key(AKey),
          Font(AFont),
          Metrics(AFont),
          Precise(AFont),
          Height(Precise.height()),
          Advances(CharTable, Unknown),
          PairFixes(size_t(PairTable) * PairTable, Unknown)
    {}

    // 0: the font has none (the layout would take another font's).
    quint32 Glyph(char16_t C)
    {
        if (Glyphs.empty()) {
            Glyphs.assign(CharTable, quint32(Unknown));
            Raw = QRawFont::fromFont(Font);
            Ascent = Precise.ascent();
        }
        quint32 &g = Glyphs[C];
        if (g == quint32(Unknown)) {
            const QChar c(C);
            int count = 1;
            g = 0;
            if (Raw->isValid() && !Raw->glyphIndexesForChars(&c, 1, &g, &count))
                g = 0;
        }
        return g;
    }

    int Advance(char16_t C)
    {
        int &a = Advances[C];
        if (a == Unknown)
            a = Units(Metrics.horizontalAdvance(QString(QChar(C))));
        return a;
    }

    int PairFix(char16_t A, char16_t B)
    {
        const auto measure = [&] {
            const char16_t chars[2] = {A, B};
            const QString pair = QString::fromUtf16(chars, 2);
            if (!NominalGlyphs(Font, pair))
                return Contextual;
            return Units(Metrics.horizontalAdvance(pair)) - Advance(A) - Advance(B);
        };
        if (A < PairTable && B < PairTable) {
            int &f = PairFixes[size_t(A) * PairTable + B];
            if (f == Unknown)
                f = measure();
            return f;
        }
        const quint32 key = (quint32(A) << 16) | B;
        auto it = OtherPairs.constFind(key);
        if (it == OtherPairs.cend())
            it = OtherPairs.insert(key, measure());
        return *it;
    }

    // The run's width in 1/64 pixels, summed from characters and pairs; Contextual when a
    // pair of it is shaped otherwise.
    int SummedUnits(QStringView Text)
    {
        int units = 0;
        char16_t prev = 0;
        for (qsizetype i = 0; i < Text.size(); ++i) {
            const char16_t c = Text[i].unicode();
            units += Advance(c);
            if (i > 0) {
                const int fix = PairFix(prev, c);
                if (fix == Contextual)
                    return Contextual;
                units += fix;
            }
            prev = c;
        }
        return units;
    }
};

TRunWidths::TRunWidths() = default;

TRunWidths::~TRunWidths() = default;

namespace {

bool SummableChar(char16_t U)
{
    return !(U < 0x20 || (U >= 0x7F && U < 0xA0) || U == 0xAD || U >= CharTable
        || (U >= 0x0300 && U < 0x0370) || (U >= 0x0483 && U < 0x048A));
}

} // namespace

bool TRunWidths::Summable(QStringView Text)
{
    for (const QChar c : Text)
        if (!SummableChar(c.unicode()))
            return false;
    return true;
}

QSize TRunWidths::PreciseExtent(const TFont &Font, const QString &Text)
{
    const QFontMetrics metrics(FontToQFont(Font));
    return {metrics.horizontalAdvance(Text), metrics.height()};
}

std::shared_ptr<TRunWidths::TFontRecord> TRunWidths::Shared(const TFont &Font)
{
    Record(Font);
    return FFonts.front();
}

int TRunWidths::SummedWidth(TFontRecord &Record, QStringView Text)
{
    // Extent's test and sum in one pass over the run.
    if (Text.isEmpty())
        return 0;
    if (!Record.Summed)
        return -1;
    int units = 0;
    char16_t prev = 0;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const char16_t c = Text[i].unicode();
        if ((c < 0x20 || c >= 0x7F) && !SummableChar(c))
            return -1;
        units += Record.Advance(c);
        if (i > 0) {
            const int fix = Record.PairFix(prev, c);
            if (fix == Contextual)
                return -1;
            units += fix;
        }
        prev = c;
    }
    return (units + 32) >> 6;
}

int TRunWidths::Height(const TFontRecord &Record)
{
    return Record.Height;
}

TRunWidths::TFontRecord &TRunWidths::Record(const TFont &Font)
{
    TFont key = Font;
    key.SetColor(clBlack);
    for (size_t i = 0; i < FFonts.size(); ++i)
        if (FFonts[i]->Key == key) {
            if (i > 0)
                std::swap(FFonts[i], FFonts[0]); // most recent first
            return *FFonts[0];
        }
    auto record = std::make_shared<TFontRecord>(key, FontToQFont(key));
    const QFontMetrics &precise = record->Precise;
    for (const char16_t *probe : Probes) {
        const QString text = QString::fromUtf16(probe);
        const int units = record->SummedUnits(text);
        if (units != Contextual && (units + 32) >> 6 != precise.horizontalAdvance(text)) {
            record->Summed = false;
            break;
        }
    }
    FFonts.insert(FFonts.begin(), std::move(record));
    if (FFonts.size() > KeptFonts)
        FFonts.pop_back();
    return *FFonts[0];
}

QSize TRunWidths::Extent(const TFont &Font, const QString &Text)
{
    TFontRecord &record = Record(Font);
    if (Text.isEmpty())
        return {0, record.Height};
    const int units = record.Summed && Summable(Text) ? record.SummedUnits(Text) : Contextual;
    if (units == Contextual)
        return {record.Precise.horizontalAdvance(Text), record.Height};
    // The layout rounds its 1/64 units half up.
    return {(units + 32) >> 6, record.Height};
}

bool TRunWidths::DrawRun(QPainter &Painter, const TFont &Font, QPoint TopLeft, QStringView Text)
{
    if (Text.isEmpty() || (Font.Style() & (fsUnderline | fsStrikeOut)))
        return false;
    TFontRecord &record = Record(Font);
    if (!record.Summed)
        return false;
    QList<quint32> glyphs;
    QList<QPointF> positions;
    glyphs.reserve(Text.size());
    positions.reserve(Text.size());
    int units = 0;
    char16_t prev = 0;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const char16_t c = Text[i].unicode();
        if (!SummableChar(c))
            return false;
        if (i > 0) {
            const int fix = record.PairFix(prev, c);
            if (fix == Contextual)
                return false;
            units += fix;
        }
        const quint32 glyph = record.Glyph(c);
        if (glyph == 0)
            return false;
        glyphs.append(glyph);
        positions.append(QPointF(units / 64.0, 0));
        units += record.Advance(c);
        prev = c;
    }
    QGlyphRun run;
    run.setRawFont(*record.Raw);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    Painter.setPen(ColorToQColor(Font.Color(), Qt::black));
    Painter.drawGlyphRun(QPointF(TopLeft.x(), TopLeft.y() + record.Ascent), run);
    return true;
}
