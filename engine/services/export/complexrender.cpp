/*
 * Lays out and paints list items whose text carries backslash tags for images, styles, columns and
 * custom parts. ParseItemInto splits an item into elements and AddElem measures each with the font
 * in force at that point. Measure reduces the elements to a height, a width and per-column sums,
 * from which UpdateColumns makes the column widths that DrawItem places text by. The caches go by
 * item index, while sizes and drawing are asked for by visible position and translated by
 * MapIndex, so a new filter needs no new measuring. Setters that affect the layout drop the
 * caches, which fill again on demand.
 */
#include "engine/services/export/complexrender.h"

#include "engine/text/styles/styles.h"
#include "engine/text/support/canvastext.h"
#include "platform/gui/canvas.h"

#include <QPaintEngine>
#include <QPainter>
#include <algorithm>
#include <typeinfo>

TComplexRender::TComplexRender() = default;

TComplexRender::~TComplexRender() = default;

void TComplexRender::DiscardParses()
{
    FColumnsMap.reset();
    FParsedItems.reset();
    // The measures hold offsets into FColumnSums, so the two must be cleared together.
    FMeasures.clear();
    FColumnSums.clear();
    FColumnsValid = false;
}

void TComplexRender::SetFont(const TFont *Font)
{
    // Only the pointer is kept: the font must live as long as it is set here, and a change made to
    // it in place does not drop the measures taken with it.
    FFont = Font;
    DiscardParses();
}

void TComplexRender::SetImages(const QList<QPixmap> *Images)
{
    FImages = Images;
    DiscardParses();
}

void TComplexRender::SetStyles(TStylesCollection *Styles)
{
    FStyles = Styles;
    DiscardParses();
}

void TComplexRender::SetColumnSpace(int Value)
{
    FColumnSpace = Value;
    DiscardParses();
}

void TComplexRender::SetFormatted(bool Value)
{
    FFormatted = Value;
    DiscardParses();
}

void TComplexRender::SetItems(const QStringList &Items)
{
    FItems = Items;
    DiscardParses();
}

void TComplexRender::SetWithColumns(bool Value)
{
    FWithColumns = Value;
    // Without this, switching columns off and on again under the same index map would let
    // UpdateColumns accept the emptied FColumns as current.
    FColumnsMap.reset();
    FColumnsValid = false;
    if (Value)
        ParseItems();
    else
        FColumns.clear();
}

TFont TComplexRender::BaseFont() const
{
    return FFont ? *FFont : TFont();
}

QSize TComplexRender::ImageSize() const
{
    // The images of one list share a size.
    return FImages && !FImages->isEmpty() ? FImages->first().size() : QSize();
}

int TComplexRender::VisibleCount() const
{
    return FIndexMap ? int(FIndexMap->size()) : int(FItems.size());
}

int TComplexRender::MapIndex(int Index) const
{
    // Index must lie between 0 and VisibleCount() - 1. With a map of {4, 7}, visible position 1 is
    // item 7; without a map the position is the item.
    return FIndexMap ? FIndexMap->at(Index) : Index;
}

void TComplexRender::AddIndex(int Idx)
{
    // The first call turns "no map, every item visible" into a map that shows this item alone.
    if (!FIndexMap)
        FIndexMap.emplace();
    FIndexMap->append(Idx);
    FColumnsValid = false;
}

void TComplexRender::ClearIndex()
{
    // An empty map hides every item; ReleaseIndex, which removes the map, shows them all.
    FIndexMap.emplace();
    FColumnsValid = false;
}

void TComplexRender::SetIndexMap(const std::optional<QList<int>> &Map)
{
    FIndexMap = Map;
    FColumnsValid = false;
}

void TComplexRender::ReleaseIndex()
{
    if (FIndexMap)
        FColumnsValid = false;
    FIndexMap.reset();
}

void TComplexRender::AddElem(TLineRec &Line, TElemRec Elem)
{
    // Needs a canvas, which ParseItemInto has checked. An image of 16 by 16 gives a width of 18
    // and a line height of at least 17; a text 30 wide in the same element brings the width to 49.
    // DrawItem advances by the same extras, so a change here must be made there and in
    // QuickMeasure too.
    Elem.FWidth = 0;
    if (Elem.FImageIdx >= 0) {
        const QSize size = ImageSize();
        Elem.FWidth = size.width() + 2;
        Line.FHeight = std::max(Line.FHeight, size.height() + 1);
    }
    // The style is applied before the text is measured and stays on the canvas for the elements
    // that follow. Style 0 is the base font and style n is item n - 1 of the collection; an index
    // outside that range leaves the font as it was.
    if (FStyles && Elem.FStyleIdx >= 0 && Elem.FStyleIdx <= FStyles->Count()) {
        FCanvas->SetFont(BaseFont());
        if (Elem.FStyleIdx > 0)
            FStyles->Items(Elem.FStyleIdx - 1)->ApplyTo(*FCanvas, true);
    }
    if (!Elem.FText.isEmpty()) {
        const QSize size = RunExtent(Elem.FText);
        Elem.FTextWidth = size.width();
        Elem.FWidth += size.width() + 1;
        Line.FHeight = std::max(Line.FHeight, size.height());
    }
    Line.FElems.push_back(std::move(Elem));
}

void TComplexRender::SetCanvas(TCanvas *Canvas)
{
    FCanvas = Canvas;
    if (FCanvas)
        FCanvas->SetCharacterGrid(false);
}

QSize TComplexRender::RunExtent(const QString &Text)
{
    // A plain canvas without a device measures with the font's metrics: the same widths come
    // from the summed advances without shaping every run. Other canvases measure themselves.
    if (!FCanvas->Painter() && typeid(*FCanvas) == typeid(TCanvas))
        return FRunWidths.Extent(FCanvas->Font(), Text);
    return CanvasTextExtent(*FCanvas, Text);
}

bool TComplexRender::DrawRun(TCanvas &Canvas, int X, int Y, const QString &Text)
{
    // A plain canvas painting a widget with the raster engine, as the summed widths measure:
    // the run is not shaped, its glyphs are placed at the advances that measured it.
    QPainter *painter = Canvas.Painter();
    // These checks come before the painter is touched, so a refusal here leaves it unchanged and
    // the caller draws with CanvasTextOut. The exact type is compared because a derived canvas may
    // draw text in its own way.
    if (!painter || typeid(Canvas) != typeid(TCanvas) || !painter->paintEngine()
        || painter->paintEngine()->type() != QPaintEngine::Raster
        || painter->transform().type() > QTransform::TxTranslate
        || painter->layoutDirection() == Qt::RightToLeft || !painter->device()
        || painter->device()->devType() != QInternal::Widget)
        return false;
    const TBrush &brush = Canvas.Brush();
    if (brush.Style() != TBrush::bsClear && brush.Color() != clNone)
        return false; // the canvas fills the run's background
    // As the canvas draws its text: a plain copy, within the canvas's clip.
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (Canvas.HasClip())
        painter->setClipRect(Canvas.ClipRect());
    else
        painter->setClipping(false);
    return FRunWidths.DrawRun(*painter, Canvas.Font(), QPoint(X, Y), Text);
}

std::unique_ptr<TLineRec> TComplexRender::ParseItem(int ItemIndex)
{
    auto line = std::make_unique<TLineRec>();
    ParseItemInto(ItemIndex, *line);
    return line;
}

void TComplexRender::ParseItemInto(int ItemIndex, TLineRec &Line)
{
    // The record may be reused from another item, so it is emptied even when there is no canvas to
    // measure with.
    Line.FElems.clear();
    Line.FHeight = 0;
    if (!FCanvas)
        return;
    TLineRec *const line = &Line;
    FCanvas->SetFont(BaseFont());
    const QString s = FItems.value(ItemIndex);
    QString run;
    // Counted for each X tag, with or without a handler, so a handler sees the tags of one item
    // numbered from 0 in text order.
    int customTags = 0;
    const auto flushRun = [&] {
        if (!run.isEmpty()) {
            TElemRec elem;
            elem.FText = run;
            AddElem(*line, std::move(elem));
            run.clear();
        }
    };
    // With styles set, "Name\S2\ab\T\c" becomes five elements: the text "Name", style 2, the text
    // "ab", a column start and the text "c".
    qsizetype i = 0;
    while (i < s.size()) {
        // Plain text up to the next backslash joins the run in one piece.
        const qsizetype slash = s.indexOf(u'\\', i);
        if (slash != i) {
            run += QStringView(s).mid(i, slash < 0 ? s.size() - i : slash - i);
            if (slash < 0)
                break;
            i = slash;
        }
        // A doubled backslash stands for one and does not end the run, so the text on both sides
        // is measured and drawn as a single element.
        if (i + 1 < s.size() && s.at(i + 1) == u'\\') {
            run += u'\\';
            i += 2;
            continue;
        }
        // The text before a tag becomes an element first, because it must be measured before the
        // tag can change the font.
        flushRun();
        const qsizetype close = s.indexOf(u'\\', i + 1);
        if (close < 0)
            return; // an open tag ends the item; what follows is dropped
        const QStringView tag = QStringView(s).mid(i + 1, close - i - 1);
        i = close + 1;
        if (tag.isEmpty())
            continue;
        const QChar kind = tag.at(0).toUpper();
        bool ok = false;
        if (kind == u'I' && FImages) {
            const int index = tag.mid(1).toInt(&ok);
            if (ok) {
                TElemRec elem;
                elem.FImageIdx = index;
                AddElem(*line, std::move(elem));
            }
        } else if (kind == u'S' && FStyles) {
            const int index = tag.mid(1).toInt(&ok);
            if (ok) {
                TElemRec elem;
                elem.FStyleIdx = index;
                AddElem(*line, std::move(elem));
            }
        } else if (kind == u'T') {
            TElemRec elem;
            // A bare T, or any ending other than a single C or R, starts a left-aligned column.
            elem.FColumn = TColumnStart::scLeft;
            if (tag.size() == 2 && tag.at(1).toUpper() == u'C')
                elem.FColumn = TColumnStart::scCenter;
            else if (tag.size() == 2 && tag.at(1).toUpper() == u'R')
                elem.FColumn = TColumnStart::scRight;
            AddElem(*line, std::move(elem));
        } else if (kind == u'X') {
            const int tagIndex = customTags++;
            if (OnGetCustomElem) {
                TElemRec elem;
                elem.FIsCustom = true;
                OnGetCustomElem(ItemIndex, tagIndex, elem.FImageIdx, elem.FStyleIdx, elem.FText);
                AddElem(*line, std::move(elem));
            }
        }
    }
    flushRun();
    // An empty item, or one with only style and column tags, still gets a line's height, taken in
    // the font last set.
    if (line->FHeight == 0)
        line->FHeight = FCanvas->TextHeight(QStringLiteral("W"));
}

TLineRec &TComplexRender::Parsed(int ItemIndex)
{
    // Needs FParsedItems, which EnsureParses creates. The full parse stays in its slot until
    // DiscardParses, so repeated drawing does not parse again.
    auto &slot = (*FParsedItems)[size_t(ItemIndex)];
    if (!slot)
        slot = ParseItem(ItemIndex);
    return *slot;
}

void TComplexRender::EnsureParses()
{
    if (!FParsedItems) {
        // The slots start empty and are filled item by item. With columns all items are measured
        // now, since a column's width depends on more than the item being asked about.
        FParsedItems.emplace(size_t(FItems.size()));
        if (FWithColumns)
            ParseItems();
    }
}

const TLineRec &TComplexRender::ParsedLine(int ItemIndex)
{
    EnsureParses();
    return Parsed(ItemIndex);
}

const TComplexRender::TItemMeasure &TComplexRender::Measure(int ItemIndex)
{
    if (FMeasures.empty())
        FMeasures.resize(size_t(FItems.size()));
    TItemMeasure &m = FMeasures[size_t(ItemIndex)];
    // A height of zero or more marks an item already measured; this keeps a second pass by
    // ParseItems cheap.
    if (m.Height >= 0)
        return m;
    if (FQuick && !(*FParsedItems)[size_t(ItemIndex)] && QuickMeasure(ItemIndex, m))
        return m;
    // An item is measured from a parse into a reused record; only items with custom elements
    // keep theirs, so that their handler is asked once.
    const TLineRec *line = nullptr;
    if (auto &slot = (*FParsedItems)[size_t(ItemIndex)]) {
        line = slot.get();
    } else {
        ParseItemInto(ItemIndex, FScratch);
        line = &FScratch;
        if (std::any_of(FScratch.FElems.cbegin(), FScratch.FElems.cend(),
                [](const TElemRec &E) { return E.FIsCustom; })) {
            slot = std::make_unique<TLineRec>(FScratch);
            line = slot.get();
        }
    }
    m.Height = line->FHeight;
    m.Width = 0;
    m.FirstSum = int(FColumnSums.size());
    // Take a text of width 11, a column start, a text of width 6 and a column space of 5: the
    // width is 11 + 5 + 6 = 22 and the sums stored are 11 and 6. A column start that opens the
    // item closes no column, and a last sum of zero is not stored.
    int sum = 0;
    for (size_t e = 0; e < line->FElems.size(); ++e) {
        const TElemRec &elem = line->FElems[e];
        m.Width += elem.FColumn != TColumnStart::scNone ? FColumnSpace : elem.FWidth;
        if (elem.FColumn != TColumnStart::scNone && e > 0) {
            FColumnSums.push_back(sum);
            sum = 0;
        } else {
            sum += elem.FWidth;
        }
    }
    if (sum != 0)
        FColumnSums.push_back(sum);
    m.SumCount = int(FColumnSums.size()) - m.FirstSum;
    return m;
}

TRunWidths::TFontRecord &TComplexRender::StyleFont(int Style)
{
    // Style must be 0 or an index the collection has; QuickMeasure checks that first. The record
    // is kept for one ParseItems pass, so each style is applied to the canvas once and not once
    // per item.
    if (size_t(Style) >= FStyleFonts.size())
        FStyleFonts.resize(size_t(Style) + 1);
    auto &font = FStyleFonts[size_t(Style)];
    if (!font) {
        // As the parse sets it: the base font, then the style over it.
        FCanvas->SetFont(BaseFont());
        if (Style > 0)
            FStyles->Items(Style - 1)->ApplyTo(*FCanvas, true);
        font = FRunWidths.Shared(FCanvas->Font());
        FCanvas->SetFont(BaseFont());
    }
    return *font;
}

bool TComplexRender::QuickMeasure(int ItemIndex, TItemMeasure &M)
{
    // The figures ParseItemInto, AddElem and Measure make, element by element.
    const QString &s = FItems.at(ItemIndex);
    TRunWidths::TFontRecord *font = &StyleFont(0);
    int height = 0, width = 0, sum = 0, elems = 0;
    const qsizetype firstSum = qsizetype(FColumnSums.size());
    const auto fail = [&] {
        // Sums already pushed for this item are cut off again, since the full parse that follows
        // pushes its own from the same place.
        FColumnSums.resize(size_t(firstSum));
        return false;
    };
    const auto add = [&](int ElemWidth, bool Column) {
        width += Column ? FColumnSpace : ElemWidth;
        if (Column && elems > 0) {
            FColumnSums.push_back(sum);
            sum = 0;
        } else {
            sum += ElemWidth;
        }
        // Elements of no width count too, as Measure tests the element's position and not its
        // width.
        ++elems;
    };
    const QChar *const chars = s.constData();
    const auto nextSlash = [&](qsizetype From) {
        while (From < s.size() && chars[From] != u'\\')
            ++From;
        return From;
    };
    qsizetype i = 0;
    while (i < s.size()) {
        const qsizetype slash = nextSlash(i);
        if (slash > i) {
            const int w = TRunWidths::SummedWidth(*font, QStringView(s).mid(i, slash - i));
            // A negative width means the run cannot be summed, so the item goes to the full parse.
            if (w < 0)
                return fail();
            add(w + 1, false);
            height = std::max(height, TRunWidths::Height(*font));
            if (slash == s.size())
                break;
        }
        // An escaped backslash joins the text around it into one run; measured in pieces here, it
        // would get the extra pixel more than once.
        if (slash + 1 < s.size() && s.at(slash + 1) == u'\\')
            return fail();
        const qsizetype close = nextSlash(slash + 1);
        if (close == s.size())
            return fail();
        const QStringView tag = QStringView(s).mid(slash + 1, close - slash - 1);
        i = close + 1;
        const QChar kind = tag.at(0).toUpper();
        bool ok = false;
        if (kind == u'I' && FImages) {
            const int index = tag.mid(1).toInt(&ok);
            if (ok) {
                int w = 0;
                if (index >= 0) {
                    const QSize size = ImageSize();
                    w = size.width() + 2;
                    height = std::max(height, size.height() + 1);
                }
                add(w, false);
            }
        } else if (kind == u'S' && FStyles) {
            const int index = tag.mid(1).toInt(&ok);
            if (ok) {
                if (index >= 0 && index <= FStyles->Count())
                    font = &StyleFont(index);
                add(0, false);
            }
        } else if (kind == u'T') {
            add(0, true);
        } else if (kind == u'X' && OnGetCustomElem) {
            return fail();
        }
    }
    // Nothing gave a height, so the full parse supplies that of a "W".
    if (height == 0)
        return fail();
    if (sum != 0)
        FColumnSums.push_back(sum);
    M.Height = height;
    M.Width = width;
    M.FirstSum = int(firstSum);
    M.SumCount = int(FColumnSums.size() - size_t(firstSum));
    return true;
}

void TComplexRender::ParseItems()
{
    if (!FFormatted)
        return;
    // Measure looks into these slots, so they must exist before the loop.
    if (!FParsedItems)
        FParsedItems.emplace(size_t(FItems.size()));
    // A plain canvas measures with summed run widths (see RunExtent): those need no parse.
    FQuick = FCanvas && !FCanvas->Painter() && typeid(*FCanvas) == typeid(TCanvas);
    // Fonts are collected afresh for each pass, because a style may have been altered since the
    // last one.
    FStyleFonts.clear();
    for (int i = 0; i < FItems.size(); ++i)
        Measure(i);
    FQuick = false;
    FStyleFonts.clear();
    if (FWithColumns)
        UpdateColumns();
}

void TComplexRender::UpdateColumns()
{
    // Copies of a QList share one buffer until one of them is changed, so the same address and
    // size mean the map is the one the columns were made for. FColumnsMap itself holds a copy, so
    // adding to FIndexMap moves that to a new buffer and is noticed.
    if (FIndexMap && FColumnsMap && FColumnsMap->constData() == FIndexMap->constData()
        && FColumnsMap->size() == FIndexMap->size() && FParsedItems) {
        FColumnsValid = true;
        return;
    }
    FColumnsMap.reset();
    FColumns.clear();
    if (!FParsedItems)
        return;
    // Only visible items count, so filtering can change the columns although no item is measured
    // again.
    for (int v = 0; v < VisibleCount(); ++v) {
        const TItemMeasure &m = Measure(MapIndex(v));
        for (int c = 0; c < m.SumCount; ++c) {
            const int sum = FColumnSums[size_t(m.FirstSum + c)];
            if (size_t(c) >= FColumns.size())
                FColumns.push_back(sum + FColumnSpace);
            else if (FColumns[size_t(c)] < sum)
                FColumns[size_t(c)] = sum + FColumnSpace;
        }
    }
    FColumnsValid = true;
    FColumnsMap = FIndexMap;
}

int TComplexRender::ItemHeight(int Index)
{
    if (Index >= VisibleCount())
        return 15;
    if (FFormatted) {
        EnsureParses();
        return Measure(MapIndex(Index)).Height;
    }
    // Without formatting every item has the same height, whatever its text.
    return FCanvas ? FCanvas->TextHeight(QStringLiteral("W")) : 0;
}

int TComplexRender::ItemWidth(int Index)
{
    if (Index >= VisibleCount())
        return 0;
    if (FFormatted) {
        EnsureParses();
        return Measure(MapIndex(Index)).Width;
    }
    return FCanvas ? FCanvas->TextWidth(FItems.value(MapIndex(Index))) : 0;
}

int TComplexRender::Width()
{
    int width = 0;
    if (FWithColumns) {
        // After a change of the index map this mostly repeats UpdateColumns, as items measured
        // before return at once.
        if (!FColumnsValid)
            ParseItems();
        for (int w : FColumns)
            width += w;
        return width;
    }
    for (int i = 0; i < VisibleCount(); ++i)
        width = std::max(width, ItemWidth(i));
    return width;
}

int TComplexRender::Height()
{
    int height = 0;
    for (int i = 0; i < VisibleCount(); ++i)
        height += ItemHeight(i);
    return height;
}

int TComplexRender::MaxItemHeight()
{
    int height = 0;
    for (int i = 0; i < VisibleCount(); ++i)
        height = std::max(height, ItemHeight(i));
    return height;
}

int TComplexRender::CustomTagCount(int Index)
{
    if (Index >= VisibleCount() || !FFormatted)
        return 0;
    // Tags for which no handler was set made no element and are not counted.
    int count = 0;
    for (const TElemRec &elem : ParsedLine(MapIndex(Index)).FElems)
        count += elem.FIsCustom ? 1 : 0;
    return count;
}

void TComplexRender::DrawItem(int Index, const QRect &Rect, bool FixedColors)
{
    if (Index >= VisibleCount() || !FCanvas)
        return;
    TCanvas &canvas = *FCanvas;
    // Both colours are read before the parse below, which applies fonts and styles to this same
    // canvas. With FixedColors they win over whatever a style sets.
    const TColor fontColor = canvas.Font().Color();
    const TColor brushColor = canvas.Brush().Color();
    // An item not parsed yet is parsed first: parsing sets the fonts it measures with, and
    // the drawing below must start from the base font.
    const TLineRec *line = FFormatted ? &ParsedLine(MapIndex(Index)) : nullptr;
    canvas.SetBrushColor(brushColor);
    int x = Rect.left();
    std::optional<int> nextEdge;
    size_t columnCounter = 1;
    canvas.SetFont(BaseFont());
    if (FixedColors)
        canvas.SetFontColor(fontColor);
    if (FFormatted) {
        const std::vector<TElemRec> &elems = line->FElems;
        for (size_t e = 0; e < elems.size(); ++e) {
            const TElemRec &elem = elems[e];
            if (elem.FColumn != TColumnStart::scNone) {
                // The width of this column's content: everything up to the next column start.
                int w = 0;
                for (size_t f = e + 1; f < elems.size() && elems[f].FColumn == TColumnStart::scNone;
                     ++f)
                    w += elems[f].FWidth;
                // The counter starts at 1 because FColumns[0] is the stretch before the first
                // column start. Where no width is known the column is as wide as its content plus
                // the space, which makes the centre and right shifts zero.
                const int c
                    = columnCounter < FColumns.size() ? FColumns[columnCounter] : w + FColumnSpace;
                if (!nextEdge)
                    nextEdge = FColumns.empty() ? x + FColumnSpace : Rect.left() + FColumns[0];
                x = *nextEdge;
                nextEdge = x + c;
                ++columnCounter;
                // With a column of 25, content of 6 and a space of 5, centring moves x by (25 - 6
                // - 5) / 2 = 7 and right alignment by 14. nextEdge was set before the shift, so
                // the next column does not move with it.
                if (elem.FColumn == TColumnStart::scCenter)
                    x += (c - w - FColumnSpace) / 2;
                else if (elem.FColumn == TColumnStart::scRight)
                    x += c - w - FColumnSpace;
            } else if (elem.FImageIdx != -1) {
                if (FImages && elem.FImageIdx >= 0 && elem.FImageIdx < FImages->size())
                    canvas.Draw(x + 1, Rect.top() + 1, FImages->at(elem.FImageIdx));
                // An index past the end of the list draws nothing but still takes an image's
                // width, as AddElem counted it.
                x += ImageSize().width() + 2;
            }
            if (FStyles && elem.FStyleIdx >= 0 && elem.FStyleIdx <= FStyles->Count()) {
                canvas.SetFont(BaseFont());
                if (elem.FStyleIdx > 0)
                    FStyles->Items(elem.FStyleIdx - 1)->ApplyTo(canvas, true);
                if (FixedColors) {
                    canvas.SetFontColor(fontColor);
                    canvas.SetBrushColor(brushColor);
                }
            }
            if (!elem.FText.isEmpty()) {
                // The advance measured by the parse: the text is not measured again to draw it.
                if (!DrawRun(canvas, x, Rect.top(), elem.FText))
                    CanvasTextOut(canvas, x, Rect.top(), elem.FText);
                x += elem.FTextWidth + 1;
            }
        }
    } else {
        CanvasTextOut(canvas, Rect.left(), Rect.top(), FItems.value(MapIndex(Index)));
    }
    // The brush colour is put back but the font is the base font, so a caller using FixedColors
    // must set its font colour again before each item.
    canvas.SetFont(BaseFont());
    canvas.SetBrushColor(brushColor);
}
