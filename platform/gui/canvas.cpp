#include "platform/gui/canvas.h"

#include "platform/gui/graphics.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QHash>
#include <QMetaEnum>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <QTextLayout>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <vector>

// Text shaped once, drawn again from its glyphs: the runs in visual order with their positions
// relative to the baseline at X 0.
using TShapedText = QList<QGlyphRun>;

// A font as drawn on devices of one resolution: its Qt font and metrics, and the texts drawn in
// it lately, shaped. Shared by every canvas of the thread, so a paint does not make them again.
struct TCanvasFont
{
    TFont Key; // its colour left out
    int Dpi;   // -1: no device
    QFont Font;
    QFontMetrics Metrics;
    int Ascent;
    int Height;
    int AsciiWidths[128];                // -1 until measured
    QHash<QString, int> Widths;          // on the character grid
    QHash<QString, TShapedText> Shaped;  // on the character grid
    QHash<QString, int> LaidOutWidths;   // as the system lays them out
    QHash<QString, TShapedText> LaidOut; // as the system lays them out
    // Each character of grid text shaped alone, at X 0.
    QHash<char16_t, TShapedText> CharShaped;
};

namespace {

// Fonts kept, and texts kept per font before they are let go (all at once: simple and rare).
constexpr size_t KeptFonts = 16;
constexpr qsizetype KeptTexts = 2048;

std::vector<std::shared_ptr<TCanvasFont>> &FontRecords()
{
    thread_local std::vector<std::shared_ptr<TCanvasFont>> records;
    return records;
}

std::shared_ptr<TCanvasFont> FontRecord(const TFont &Key, QPaintDevice *Device, int Dpi)
{
    auto &records = FontRecords();
    // Qt fonts must go before the application's font cache does, and be found again when the
    // fonts of the system change.
    static bool watched = false;
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (app && QThread::currentThread() == app->thread() && !watched) {
        watched = true;
        qAddPostRoutine([] { FontRecords().clear(); });
        QObject::connect(
            app, &QGuiApplication::fontDatabaseChanged, app, [] { FontRecords().clear(); });
    }
    const int dpi = Dpi;
    for (size_t i = 0; i < records.size(); ++i)
        if (records[i]->Dpi == dpi && records[i]->Key == Key) {
            if (i > 0)
                std::swap(records[i], records[0]); // most recent first
            return records[0];
        }
    const QFont base = FontToQFont(Key);
    const QFont font = Device ? QFont(base, Device) : base;
    const QFontMetrics metrics(font);
    auto record = std::make_shared<TCanvasFont>(TCanvasFont {
        Key, dpi, font, metrics, metrics.ascent(), metrics.height(), {}, {}, {}, {}, {}, {}});
    std::fill(std::begin(record->AsciiWidths), std::end(record->AsciiWidths), -1);
    records.insert(records.begin(), std::move(record));
    if (records.size() > KeptFonts)
        records.pop_back();
    return records[0];
}

// Text laid on the character grid: every character advances by its own advance measured alone,
// rounded to a pixel, so that a text is exactly as wide as its pieces and its k-th glyph stands
// where the measure of its first k characters ends. The editor measures lines by adding up
// characters and tokens, places the caret and hit tests that way, and draws tokens one by one:
// with the system's fractional advances a long token would end short of its measure. Left-to-right
// scripts only, no control, format or combining characters (those the system lays out).
bool GridText(const QString &Text)
{
    for (QChar c : Text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7F && u < 0xA0) || u == 0xAD || u >= 0x0590 || c.isMark())
            return false;
    }
    return !Text.isEmpty();
}

// Text the system lays out that the glyph path draws as the system's text drawing would:
// left-to-right scripts only, no control or format characters (those the system lays out
// apart), on a raster device without scaling, in a font without lines through or under it
// (high-resolution screens place those apart).
bool PlainText(QPainter &Painter, const TFont &Font, const QString &Text)
{
    if (Font.Style() & (fsUnderline | fsStrikeOut))
        return false;
    if (Painter.layoutDirection() == Qt::RightToLeft || !Painter.paintEngine()
        || Painter.paintEngine()->type() != QPaintEngine::Raster
        || Painter.transform().type() > QTransform::TxTranslate)
        return false;
    for (QChar c : Text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7F && u < 0xA0) || u == 0xAD || u >= 0x0590)
            return false;
    }
    return !Text.isEmpty();
}

// Grid text is drawn from its glyphs unless the painter lays text out right to left.
bool DrawnFromGlyphs(QPainter &Painter, const QString &Text)
{
    return Painter.layoutDirection() != Qt::RightToLeft && GridText(Text);
}

int CharAdvance(TCanvasFont &Record, QChar Ch)
{
    const char16_t u = Ch.unicode();
    if (u < 128) {
        int &w = Record.AsciiWidths[u];
        if (w < 0)
            w = Record.Metrics.horizontalAdvance(QString(Ch));
        return w;
    }
    const QString key(Ch);
    auto it = Record.Widths.constFind(key);
    if (it == Record.Widths.cend()) {
        if (Record.Widths.size() >= KeptTexts)
            Record.Widths.clear();
        it = Record.Widths.insert(key, Record.Metrics.horizontalAdvance(key));
    }
    return *it;
}

// Text shaped by the system, its runs moved to the baseline.
TShapedText ShapedBySystem(const QFont &Font, const QString &Text)
{
    QTextLayout layout(Text, Font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(Qt::LeftToRight);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    TShapedText runs = line.isValid() ? line.glyphRuns() : TShapedText();
    const qreal ascent = line.isValid() ? line.ascent() : 0;
    for (QGlyphRun &run : runs) {
        QList<QPointF> positions = run.positions();
        for (QPointF &p : positions)
            p.ry() -= ascent;
        run.setPositions(positions);
    }
    return runs;
}

// Text as the system lays it out, kept.
const TShapedText &LaidOut(TCanvasFont &Record, const QString &Text)
{
    auto it = Record.LaidOut.constFind(Text);
    if (it != Record.LaidOut.cend())
        return *it;
    if (Record.LaidOut.size() >= KeptTexts)
        Record.LaidOut.clear();
    return *Record.LaidOut.insert(Text, ShapedBySystem(Record.Font, Text));
}

// Grid text as glyph runs: each character's glyphs (its own or a fallback font's) shaped alone,
// set at the sum of the advances before it; one run per font.
const TShapedText &Shaped(TCanvasFont &Record, const QString &Text)
{
    auto it = Record.Shaped.constFind(Text);
    if (it != Record.Shaped.cend())
        return *it;
    if (Record.Shaped.size() >= KeptTexts)
        Record.Shaped.clear();
    TShapedText runs;
    std::vector<QList<quint32>> indexes;
    std::vector<QList<QPointF>> positions;
    int x = 0;
    for (QChar c : Text) {
        auto shaped = Record.CharShaped.constFind(c.unicode());
        if (shaped == Record.CharShaped.cend()) {
            if (Record.CharShaped.size() >= KeptTexts)
                Record.CharShaped.clear();
            shaped = Record.CharShaped.insert(c.unicode(), ShapedBySystem(Record.Font, QString(c)));
        }
        for (const QGlyphRun &run : *shaped) {
            size_t k = 0;
            while (k < size_t(runs.size()) && !(runs[k].rawFont() == run.rawFont()))
                ++k;
            if (k == size_t(runs.size())) {
                QGlyphRun added = run;
                added.setGlyphIndexes({});
                added.setPositions({});
                added.setBoundingRect(QRectF());
                // The canvas draws the lines itself, across the whole text.
                added.setUnderline(false);
                added.setStrikeOut(false);
                added.setOverline(false);
                runs << added;
                indexes.emplace_back();
                positions.emplace_back();
            }
            indexes[k] << run.glyphIndexes();
            for (QPointF p : run.positions())
                positions[k] << QPointF(p.x() + x, p.y());
        }
        x += CharAdvance(Record, c);
    }
    for (qsizetype k = 0; k < runs.size(); ++k) {
        runs[k].setGlyphIndexes(indexes[size_t(k)]);
        runs[k].setPositions(positions[size_t(k)]);
    }
    return *Record.Shaped.insert(Text, std::move(runs));
}

} // namespace

// The canvas's way to its font record; Dirty: the font was set since the record was found.
struct TCanvas::TQtFont
{
    std::shared_ptr<TCanvasFont> Record;
    QPaintDevice *Device;
    int Dpi; // -1: no device
    bool Dirty;
};

TCanvas::TCanvas(QPainter *Painter) : FPainter(Painter) {}

TCanvas::~TCanvas() = default;

void TCanvas::SetPainter(QPainter *Painter)
{
    FPainter = Painter;
    FQtFont.reset();
    FPenColor = {};
    FBrushColor = {};
    FTextColor = {};
}

void TCanvas::FontSet()
{
    // The font record is looked up when it is next needed: painters that set the same font
    // again for every piece of text do not look it up again.
    if (FQtFont)
        FQtFont->Dirty = true;
    FontChanged();
}

TCanvas::TQtFont &TCanvas::DeviceFont()
{
    QPaintDevice *device = FPainter ? FPainter->device() : nullptr;
    if (!FQtFont || FQtFont->Device != device)
        FQtFont.reset(new TQtFont {nullptr, device, device ? device->logicalDpiY() : -1, true});
    return *FQtFont;
}

int TCanvas::DeviceDpi()
{
    return DeviceFont().Dpi;
}

const TCanvas::TQtFont &TCanvas::QtFont()
{
    TQtFont &f = DeviceFont();
    if (f.Dirty) {
        TFont key = FFont;
        key.SetColor(clBlack);
        if (!f.Record || !(f.Record->Key == key))
            f.Record = FontRecord(key, f.Device, f.Dpi);
        f.Dirty = false;
    }
    return f;
}

void TCanvas::SetFont(const TFont &Value)
{
    FFont = Value;
    FontSet();
}

void TCanvas::SetFontColor(TColor Value)
{
    FFont.SetColor(Value);
    FontChanged(); // the colour is not part of the Qt font
}

void TCanvas::SetFontStyle(TFontStyles Value)
{
    FFont.SetStyle(Value);
    FontSet();
}

void TCanvas::SetFontName(const QString &Value)
{
    FFont.SetName(Value);
    FontSet();
}

void TCanvas::SetFontSize(int Value)
{
    FFont.SetSize(Value);
    FontSet();
}

void TCanvas::SetFontCharset(TFontCharset Value)
{
    FFont.SetCharset(Value);
    FontSet();
}

void TCanvas::SetPen(const TPen &Value)
{
    FPen = Value;
    PenChanged();
}

void TCanvas::SetPenColor(TColor Value)
{
    FPen.SetColor(Value);
    PenChanged();
}

void TCanvas::SetPenStyle(TPen::TPenStyle Value)
{
    FPen.SetStyle(Value);
    PenChanged();
}

void TCanvas::SetPenWidth(int Value)
{
    FPen.SetWidth(Value);
    PenChanged();
}

void TCanvas::SetPenMode(TPen::TPenMode Value)
{
    FPen.SetMode(Value);
    PenChanged();
}

void TCanvas::SetBrush(const TBrush &Value)
{
    FBrush = Value;
    BrushChanged();
}

void TCanvas::SetBrushColor(TColor Value)
{
    FBrush.SetColor(Value);
    BrushChanged();
}

void TCanvas::SetBrushStyle(TBrush::TBrushStyle Value)
{
    FBrush.SetStyle(Value);
    BrushChanged();
}

void TCanvas::SetClipRect(const QRect &Rect)
{
    FHasClip = true;
    FClipRect = Rect.normalized();
    ClipChanged();
}

void TCanvas::IntersectClipRect(const QRect &Rect)
{
    SetClipRect(FHasClip ? FClipRect.intersected(Rect.normalized()) : Rect);
}

void TCanvas::ResetClip()
{
    FHasClip = false;
    FClipRect = QRect();
    ClipChanged();
}

namespace {

Qt::PenStyle QtPenStyle(TPen::TPenStyle Style)
{
    switch (Style) {
    case TPen::psDash:
        return Qt::DashLine;
    case TPen::psDot:
    case TPen::psAlternate:
        return Qt::DotLine;
    case TPen::psDashDot:
        return Qt::DashDotLine;
    case TPen::psDashDotDot:
        return Qt::DashDotDotLine;
    case TPen::psClear:
        return Qt::NoPen;
    default:
        return Qt::SolidLine;
    }
}

Qt::BrushStyle QtBrushStyle(TBrush::TBrushStyle Style)
{
    switch (Style) {
    case TBrush::bsClear:
        return Qt::NoBrush;
    case TBrush::bsHorizontal:
        return Qt::HorPattern;
    case TBrush::bsVertical:
        return Qt::VerPattern;
    case TBrush::bsFDiagonal:
        return Qt::FDiagPattern;
    case TBrush::bsBDiagonal:
        return Qt::BDiagPattern;
    case TBrush::bsCross:
        return Qt::CrossPattern;
    case TBrush::bsDiagCross:
        return Qt::DiagCrossPattern;
    default:
        return Qt::SolidPattern;
    }
}

// Raster operations exist only on raster devices; other devices draw in copy mode.
QPainter::CompositionMode QtPenMode(TPen::TPenMode Mode)
{
    switch (Mode) {
    case TPen::pmXor:
    case TPen::pmNotXor:
        return QPainter::RasterOp_SourceXorDestination;
    case TPen::pmNot:
        return QPainter::RasterOp_NotDestination;
    case TPen::pmMask:
        return QPainter::RasterOp_SourceAndDestination;
    case TPen::pmMerge:
        return QPainter::RasterOp_SourceOrDestination;
    default:
        return QPainter::CompositionMode_SourceOver;
    }
}

bool IsClearBrush(const TBrush &Brush)
{
    return Brush.Style() == TBrush::bsClear || Brush.Color() == clNone;
}

} // namespace

bool TCanvas::Prepare(bool WithPen, bool WithBrush)
{
    if (!FPainter)
        return false;
    // Calls that use neither (text, frames, pixels) draw with colours of their own.
    if (WithPen || WithBrush) {
        if (WithPen && FPen.Style() != TPen::psClear && FPen.Color() != clNone) {
            QPen pen(ColorToQColor(FPen.Color(), Qt::black));
            pen.setStyle(QtPenStyle(FPen.Style()));
            pen.setWidth(FPen.Width() <= 1 ? 0 : FPen.Width());
            pen.setCapStyle(Qt::FlatCap);
            FPainter->setPen(pen);
        } else {
            FPainter->setPen(Qt::NoPen);
        }
        if (WithBrush && !IsClearBrush(FBrush))
            FPainter->setBrush(
                QBrush(ColorToQColor(FBrush.Color(), Qt::white), QtBrushStyle(FBrush.Style())));
        else
            FPainter->setBrush(Qt::NoBrush);
    }
    if (FPainter->paintEngine() && FPainter->paintEngine()->type() == QPaintEngine::Raster)
        // The pen mode acts on what the pen draws; fills and text are plain copies.
        FPainter->setCompositionMode(
            WithPen ? QtPenMode(FPen.Mode()) : QPainter::CompositionMode_SourceOver);
    ApplyClip(FHasClip, FClipRect);
    return true;
}

void TCanvas::ApplyClip(bool HasClip, const QRect &Rect)
{
    if (!HasClip) {
        FPainter->setClipping(false); // free when there is none
        return;
    }
    // The raster engine builds a new clip each time one is set, which painters that set the
    // same clip for every run of a line would pay per run. The painter's own bounds tell when
    // its user changed the clip behind the canvas's back.
    if (FPainter->hasClipping() && FAppliedClip == Rect
        && FPainter->clipBoundingRect() == QRectF(Rect))
        return;
    FPainter->setClipRect(Rect);
    FAppliedClip = Rect;
}

const QColor &TCanvas::CachedColor(TColorCache &Cache, TColor Color, Qt::GlobalColor Fallback)
{
    // System colours are kept too (a palette is not free to read): they follow a change of
    // palette from the next painter on.
    if (Color != Cache.Key || Color == clNone || Color == clDefault) {
        Cache.Value = ColorToQColor(Color, Fallback);
        Cache.Key = Color;
    }
    return Cache.Value;
}

void TCanvas::FillRect(const QRect &Rect)
{
    if (IsClearBrush(FBrush) || !Prepare(false, false))
        return;
    const QColor &colour = CachedColor(FBrushColor, FBrush.Color(), Qt::white);
    if (FBrush.Style() == TBrush::bsSolid)
        FPainter->fillRect(Rect, colour); // a plain colour fill needs no brush set up
    else
        FPainter->fillRect(Rect, QBrush(colour, QtBrushStyle(FBrush.Style())));
}

void TCanvas::FrameRect(const QRect &Rect)
{
    if (!Prepare(false, false) || FBrush.Color() == clNone)
        return;
    const QColor c = ColorToQColor(FBrush.Color(), Qt::white);
    const QRect r = Rect.normalized();
    FPainter->fillRect(QRect(r.left(), r.top(), r.width(), 1), c);
    FPainter->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), c);
    FPainter->fillRect(QRect(r.left(), r.top(), 1, r.height()), c);
    FPainter->fillRect(QRect(r.right(), r.top(), 1, r.height()), c);
}

void TCanvas::Rectangle(const QRect &Rect)
{
    if (!Prepare(true, true))
        return;
    const QRect r = Rect.normalized();
    if (!IsClearBrush(FBrush))
        FPainter->fillRect(r, FPainter->brush());
    FPainter->setBrush(Qt::NoBrush);
    FPainter->drawRect(r.adjusted(0, 0, -1, -1));
}

void TCanvas::Ellipse(const QRect &Rect)
{
    if (!Prepare(true, true))
        return;
    FPainter->drawEllipse(Rect.normalized().adjusted(0, 0, -1, -1));
}

void TCanvas::LineTo(int X, int Y)
{
    const QPoint from = FPenPos;
    FPenPos = QPoint(X, Y);
    if (StraightLine(from, QPoint(X, Y)))
        return;
    if (!Prepare(true, false))
        return;
    // A flat cap leaves the end point out, as joined lines expect.
    FPainter->drawLine(from, QPoint(X, Y));
}

bool TCanvas::StraightLine(QPoint From, QPoint To)
{
    // A thin solid line across or down on a raster device is a row or column of pixels: filled
    // as a rectangle it needs no pen, which the raster engine prepares again at each change
    // between text and lines.
    if (!FPainter || (From.x() == To.x()) == (From.y() == To.y()) || FPen.Style() != TPen::psSolid
        || FPen.Width() > 1 || FPen.Mode() != TPen::pmCopy || FPen.Color() == clNone
        || FPainter->testRenderHint(QPainter::Antialiasing) || !FPainter->paintEngine()
        || FPainter->paintEngine()->type() != QPaintEngine::Raster)
        return false;
    const QTransform &t = FPainter->transform();
    if (t.type() > QTransform::TxTranslate || t.dx() != std::floor(t.dx())
        || t.dy() != std::floor(t.dy()))
        return false;
    if (!Prepare(false, false))
        return true;
    // As the system draws it: from the lesser end, the greater one left out.
    const QRect r = From.x() == To.x()
        ? QRect(To.x(), std::min(From.y(), To.y()), 1, std::abs(To.y() - From.y()))
        : QRect(std::min(From.x(), To.x()), To.y(), std::abs(To.x() - From.x()), 1);
    FPainter->fillRect(r, CachedColor(FPenColor, FPen.Color(), Qt::black));
    return true;
}

void TCanvas::Polyline(const QVector<QPoint> &Points)
{
    if (Points.size() < 2 || !Prepare(true, false))
        return;
    FPainter->drawPolyline(Points.constData(), int(Points.size()));
}

void TCanvas::Polygon(const QVector<QPoint> &Points)
{
    if (Points.size() < 2 || !Prepare(true, true))
        return;
    FPainter->drawPolygon(Points.constData(), int(Points.size()));
}

void TCanvas::SetPixel(int X, int Y, TColor Color)
{
    if (!Prepare(false, false) || Color == clNone)
        return;
    FPainter->fillRect(QRect(X, Y, 1, 1), ColorToQColor(Color));
}

void TCanvas::Draw(int X, int Y, const QPixmap &Pixmap)
{
    if (!Prepare(false, false))
        return;
    FPainter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    FPainter->drawPixmap(X, Y, Pixmap);
}

void TCanvas::InvertRect(const QRect &Rect)
{
    if (!Prepare(false, false))
        return;
    // Raster devices invert exactly (XOR with white); others take the difference with white.
    const bool raster
        = FPainter->paintEngine() && FPainter->paintEngine()->type() == QPaintEngine::Raster;
    FPainter->setCompositionMode(
        raster ? QPainter::RasterOp_SourceXorDestination : QPainter::CompositionMode_Difference);
    FPainter->fillRect(Rect.normalized(), Qt::white);
    FPainter->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void TCanvas::TextOut(int X, int Y, const QString &Text)
{
    TextRect(QRect(), X, Y, Text);
}

void TCanvas::TextRect(const QRect &Rect, int X, int Y, const QString &Text)
{
    if (!Prepare(false, false))
        return;
    TCanvasFont &font = *QtFont().Record;
    const QRect r = Rect.normalized();
    if (!Rect.isNull())
        ApplyClip(true, FHasClip ? r.intersected(FClipRect) : r);
    if (!IsClearBrush(FBrush)) {
        const QColor &bg = CachedColor(FBrushColor, FBrush.Color(), Qt::white);
        FPainter->fillRect(
            Rect.isNull() ? QRect(X, Y, TextExtent(Text).width(), font.Height) : r, bg);
    }
    const QColor &fg = CachedColor(FTextColor, FFont.Color(), Qt::black);
    if (FTextPen.color() != fg)
        FTextPen.setColor(fg);
    FPainter->setPen(FTextPen); // the same pen is not set again
    // Shaped once, then drawn from the glyphs without laying out again.
    const QPointF baseline(X, Y + font.Ascent);
    if (FCharacterGrid && DrawnFromGlyphs(*FPainter, Text)) {
        for (const QGlyphRun &run : Shaped(font, Text))
            FPainter->drawGlyphRun(baseline, run);
        if (FFont.Style() & (fsUnderline | fsStrikeOut))
            DrawTextLines(font, baseline, TextExtent(Text).width(), fg);
    } else if (!FCharacterGrid && PlainText(*FPainter, FFont, Text)) {
        for (const QGlyphRun &run : LaidOut(font, Text))
            FPainter->drawGlyphRun(baseline, run);
    } else if (!Text.isEmpty()) {
        if (!(FPainter->font() == font.Font)) // setting a font makes a new one for the device
            FPainter->setFont(font.Font);
        FPainter->drawText(X, Y + font.Ascent, Text);
    }
    // The painter keeps the canvas's clip between calls (cheaper than a save and restore, which
    // matters to painters that draw a character at a time).
    if (!Rect.isNull())
        ApplyClip(FHasClip, FClipRect);
}

void TCanvas::DrawTextLines(TCanvasFont &Font, QPointF Baseline, int Width, const QColor &Color)
{
    // Unbroken under the whole text, where and as thick as the system draws its own.
    const QFontMetricsF metrics(Font.Font);
    QPen pen(Color, metrics.lineWidth(), Qt::SolidLine, Qt::FlatCap);
    FPainter->setPen(pen);
    const qreal left = std::floor(Baseline.x()), right = std::floor(Baseline.x() + Width);
    if (FFont.Style() & fsStrikeOut) {
        const qreal y = Baseline.y() - metrics.ascent() / 3;
        FPainter->drawLine(QLineF(left, y, right, y));
    }
    if (FFont.Style() & fsUnderline) {
        // Below the glyphs, within the descent.
        const qreal offset = metrics.underlinePos();
        qreal adjusted = std::ceil(offset) + 0.5;
        if (offset <= metrics.descent())
            adjusted = std::min(adjusted, metrics.descent() - 0.5);
        FPainter->drawLine(QLineF(left, Baseline.y() + adjusted, right, Baseline.y() + adjusted));
    }
    FPainter->setPen(FTextPen);
}

QSize TCanvas::TextExtent(const QString &Text)
{
    // Measures are kept with the font: walks over text ask for the same pieces again and again.
    TCanvasFont &font = *QtFont().Record;
    if (Text.size() == 1)
        return {CharAdvance(font, Text.at(0)), font.Height};
    const bool grid = FCharacterGrid && GridText(Text);
    QHash<QString, int> &kept = grid ? font.Widths : font.LaidOutWidths;
    auto it = kept.constFind(Text);
    if (it == kept.cend()) {
        int width = 0;
        if (grid)
            for (QChar c : Text)
                width += CharAdvance(font, c);
        else
            width = font.Metrics.horizontalAdvance(Text);
        if (kept.size() >= KeptTexts)
            kept.clear();
        it = kept.insert(Text, width);
    }
    return {*it, font.Height};
}

// ---- recording canvas

QString RectText(const QRect &Rect)
{
    return QStringLiteral("%1,%2,%3,%4")
        .arg(Rect.left())
        .arg(Rect.top())
        .arg(Rect.left() + Rect.width())
        .arg(Rect.top() + Rect.height());
}

namespace {

template <typename E> QString EnumText(E Value)
{
    const char *key = QMetaEnum::fromType<E>().valueToKey(int(Value));
    return key ? QString::fromLatin1(key) : QString::number(int(Value));
}

QString StyleText(TFontStyles Style)
{
    QStringList members;
    if (Style & fsBold)
        members << QStringLiteral("fsBold");
    if (Style & fsItalic)
        members << QStringLiteral("fsItalic");
    if (Style & fsUnderline)
        members << QStringLiteral("fsUnderline");
    if (Style & fsStrikeOut)
        members << QStringLiteral("fsStrikeOut");
    return u'[' + members.join(QStringLiteral(", ")) + u']';
}

QString CharsetText(TFontCharset Charset)
{
    QString ident;
    return CharsetToIdent(Charset, ident) ? ident : QString::number(int(Charset));
}

QString PointsText(const QVector<QPoint> &Points)
{
    QStringList parts;
    for (const QPoint &p : Points)
        parts << QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
    return parts.join(u' ');
}

} // namespace

TRecordingCanvas::TRecordingCanvas()
    : TCanvas(nullptr), FSeenFont(Font()), FSeenPen(Pen()), FSeenBrush(Brush())
{}

QStringList TRecordingCanvas::TakeLog()
{
    return std::exchange(FLog, {});
}

void TRecordingCanvas::FontChanged()
{
    const TFont &f = Font();
    if (f.Name() != FSeenFont.Name())
        Add(QStringLiteral("Font.Name = '%1'").arg(f.Name()));
    if (f.Charset() != FSeenFont.Charset())
        Add(QStringLiteral("Font.Charset = %1").arg(CharsetText(f.Charset())));
    if (f.Height() != FSeenFont.Height())
        Add(QStringLiteral("Font.Size = %1").arg(f.Size()));
    if (f.Color() != FSeenFont.Color())
        Add(QStringLiteral("Font.Color = %1").arg(ColorToString(f.Color())));
    if (f.Style() != FSeenFont.Style())
        Add(QStringLiteral("Font.Style = %1").arg(StyleText(f.Style())));
    FSeenFont = f;
}

void TRecordingCanvas::PenChanged()
{
    const TPen &p = Pen();
    if (p.Color() != FSeenPen.Color())
        Add(QStringLiteral("Pen.Color = %1").arg(ColorToString(p.Color())));
    if (p.Style() != FSeenPen.Style())
        Add(QStringLiteral("Pen.Style = %1").arg(EnumText(p.Style())));
    if (p.Width() != FSeenPen.Width())
        Add(QStringLiteral("Pen.Width = %1").arg(p.Width()));
    if (p.Mode() != FSeenPen.Mode())
        Add(QStringLiteral("Pen.Mode = %1").arg(EnumText(p.Mode())));
    FSeenPen = p;
}

void TRecordingCanvas::BrushChanged()
{
    const TBrush &b = Brush();
    if (b.Color() != FSeenBrush.Color())
        Add(QStringLiteral("Brush.Color = %1").arg(ColorToString(b.Color())));
    if (b.Style() != FSeenBrush.Style())
        Add(QStringLiteral("Brush.Style = %1").arg(EnumText(b.Style())));
    FSeenBrush = b;
}

void TRecordingCanvas::ClipChanged()
{
    Add(HasClip() ? QStringLiteral("Clip = %1").arg(RectText(ClipRect()))
                  : QStringLiteral("Clip = none"));
}

void TRecordingCanvas::FillRect(const QRect &Rect)
{
    Add(QStringLiteral("FillRect %1").arg(RectText(Rect)));
}

void TRecordingCanvas::FrameRect(const QRect &Rect)
{
    Add(QStringLiteral("FrameRect %1").arg(RectText(Rect)));
}

void TRecordingCanvas::Rectangle(const QRect &Rect)
{
    Add(QStringLiteral("Rectangle %1").arg(RectText(Rect)));
}

void TRecordingCanvas::Ellipse(const QRect &Rect)
{
    Add(QStringLiteral("Ellipse %1").arg(RectText(Rect)));
}

void TRecordingCanvas::MoveTo(int X, int Y)
{
    Add(QStringLiteral("MoveTo %1,%2").arg(X).arg(Y));
    SetPenPos(QPoint(X, Y));
}

void TRecordingCanvas::LineTo(int X, int Y)
{
    Add(QStringLiteral("LineTo %1,%2").arg(X).arg(Y));
    SetPenPos(QPoint(X, Y));
}

void TRecordingCanvas::Polyline(const QVector<QPoint> &Points)
{
    Add(QStringLiteral("Polyline %1").arg(PointsText(Points)));
}

void TRecordingCanvas::Polygon(const QVector<QPoint> &Points)
{
    Add(QStringLiteral("Polygon %1").arg(PointsText(Points)));
}

void TRecordingCanvas::SetPixel(int X, int Y, TColor Color)
{
    Add(QStringLiteral("SetPixel %1,%2 %3").arg(X).arg(Y).arg(ColorToString(Color)));
}

void TRecordingCanvas::Draw(int X, int Y, const QPixmap &Pixmap)
{
    Add(QStringLiteral("Draw %1,%2 %3x%4").arg(X).arg(Y).arg(Pixmap.width()).arg(Pixmap.height()));
}

void TRecordingCanvas::InvertRect(const QRect &Rect)
{
    Add(QStringLiteral("InvertRect %1").arg(RectText(Rect)));
}

void TRecordingCanvas::TextOut(int X, int Y, const QString &Text)
{
    Add(QStringLiteral("TextOut %1,%2 '%3'").arg(X).arg(Y).arg(Text));
}

void TRecordingCanvas::TextRect(const QRect &Rect, int X, int Y, const QString &Text)
{
    Add(QStringLiteral("TextRect %1 %2,%3 '%4'").arg(RectText(Rect)).arg(X).arg(Y).arg(Text));
}

QSize TRecordingCanvas::TextExtent(const QString &Text)
{
    return QSize(CharWidth * int(Text.size()), LineHeight);
}
