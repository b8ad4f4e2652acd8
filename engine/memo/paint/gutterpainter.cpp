// The gutter of one line: its bands with their colours and gradients, the line number, the
// images of the gutter objects packed into their bands, the fold line and the fold button.

#include "engine/memo/paint/gutterpainter.h"

#include "engine/memo/layout/collapsedranges.h"
#include "engine/memo/layout/lineinfo.h"
#include "engine/memo/settings/bookmarks.h"
#include "engine/memo/settings/gutter.h"
#include "engine/memo/settings/imagelistcomponent.h"
#include "engine/memo/settings/margins.h"
#include "engine/memo/settings/userranges.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/syntax/clientanalyzer.h"
#include "platform/gui/canvas.h"
#include "platform/gui/graphics.h"

#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <algorithm>

namespace {

// The object's own image list wins over the gutter's. The result is null when neither is set, so a
// caller tests it or asks HasImage first.
const TImageList *ImagesOf(const TCustomGutterObject *Obj, const TGutter &Gutter)
{
    const TCustomImageList *list = Obj->ImageList() ? Obj->ImageList() : Gutter.Images();
    return list ? &list->Images() : nullptr;
}

// The index is checked against the list ImagesOf picks. CollectObjects and PaintLine dereference
// that list without a test of their own once this has returned true.
bool HasImage(const TCustomGutterObject *Obj, const TGutter &Gutter)
{
    const TImageList *list = ImagesOf(Obj, Gutter);
    return list && Obj->ImageIndex() >= 0 && Obj->ImageIndex() < list->Count();
}

// The image starts out transparent, so what the list leaves undrawn lets the bands show through.
// The painter ends before the conversion, as nothing may still be painting on the image then.
QPixmap ImagePixmap(const TImageList &List, int Index)
{
    QImage image(List.Width(), List.Height(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    List.Draw(&painter, 0, 0, Index);
    painter.end();
    return QPixmap::fromImage(image);
}

// Cell Index of the fold-button strip, the colour of its bottom-left pixel made transparent.
QPixmap ButtonCell(const QImage &Strip, int Index, int CellWidth)
{
    // Index 1 with a CellWidth of 9 copies the columns 9 to 17. The conversion gives 32-bit pixels
    // with plain alpha, which the cast of the scan lines to QRgb below relies on.
    QImage cell = Strip.copy(Index * CellWidth, 0, CellWidth, Strip.height())
                      .convertToFormat(QImage::Format_ARGB32);
    // The key is read from the whole strip, so the cells share one transparent colour. The
    // comparison leaves the alpha byte out, and a match becomes 0, fully transparent.
    const QRgb key = Strip.pixel(0, Strip.height() - 1);
    for (int y = 0; y < cell.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(cell.scanLine(y));
        for (int x = 0; x < cell.width(); ++x)
            if ((row[x] & 0xFFFFFF) == (key & 0xFFFFFF))
                row[x] = 0;
    }
    return QPixmap::fromImage(cell);
}

} // namespace

TGutterPainter::TGutterPainter(IGutterPaintHost &Host) : H(Host) {}

TGutterPainter::~TGutterPainter()
{
    // The painter has to end while the pixmap it paints on still exists.
    EndBuffer();
}

// The canvas draws through the painter, so it goes first. FBuffer stays, and PaintLine opens a new
// painter on it if the next line has the same size.
void TGutterPainter::EndBuffer()
{
    FBufferCanvas.reset();
    if (FBufferPainter)
        FBufferPainter->end();
    FBufferPainter.reset();
}

// Fills the list in a fixed order: the line-break object, the gutter's own objects, the bookmarks,
// then what the hook adds. That order decides the places in a shared band and which object
// CollectObjectAt finds first. Bounds come in a second pass, because packing an object needs those
// listed after it.
void TGutterPainter::CollectObjects(int Line)
{
    ClearObjects();
    TLineInfo &info = H.LineInfo(Line);
    TGutterObjects *objects = H.Gutter().Objects();
    const int breakObj = H.Gutter().LineBreakObj();
    // Only a line laid out in several rows gets the line-break object. Its sub-line of -2 is the
    // mark by which PaintLine repeats it on the rows after the first.
    if (info.LineCount() > 1 && breakObj >= 0 && breakObj < objects->Count()) {
        objects->Items(breakObj)->SetSubLine(-2);
        FLineInfos.push_back(objects->Items(breakObj));
    }
    for (int i = 0; i < objects->Count(); ++i)
        if (objects->Items(i)->CheckLine(Line))
            FLineInfos.push_back(objects->Items(i));
    TBookmarks &bookmarks = H.Bookmarks();
    for (int i = 0; i < bookmarks.Count(); ++i)
        if (bookmarks.Items(i)->Line() == Line)
            FLineInfos.push_back(bookmarks.Items(i));
    // The hook receives the list itself, with the other objects already in it.
    H.GutterImages(Line, FLineInfos);

    int top = 0, bottom = 0;
    H.LineTop(Line, top, bottom);
    for (size_t i = 0; i < FLineInfos.size(); ++i) {
        TCustomGutterObject *obj = FLineInfos[i];
        if (!HasImage(obj, H.Gutter())) {
            // Objects of the gutter and bookmarks outlive this line, so bounds left from another
            // one are emptied. Otherwise a hit test could still find them there.
            obj->SetBounds(QRect());
            continue;
        }
        const TImageList &list = *ImagesOf(obj, H.Gutter());
        const int left = H.Gutter().GetBandBound(obj->Band()).first;
        int x = left + obj->Margin();
        // A margin of -1 asks for packing; any other value is a plain distance from the band's
        // left edge.
        if (obj->Margin() == -1) {
            // Objects sharing a band sit side by side, the first listed rightmost.
            x = left + 1;
            // With a band starting at 20 and two images 16 wide, the first lands at 21 + 16 + 1 =
            // 38 and the second at 21.
            for (size_t j = i + 1; j < FLineInfos.size(); ++j) {
                const TCustomGutterObject *later = FLineInfos[j];
                // Only objects on the same row push each other aside. The repeated line-break
                // image also gives way to later objects on a continuation row.
                const bool sameRow = later->SubLine() == obj->SubLine()
                    || (obj->SubLine() == -2 && later->SubLine() > 0);
                if (later->Band() == obj->Band() && later->Margin() == -1 && sameRow) {
                    const TImageList *laterList = ImagesOf(later, H.Gutter());
                    x += (laterList ? laterList->Width() : 0) + 1;
                }
            }
        }
        int spanTop = top;
        int spanBottom = bottom;
        if (obj->SubLine() >= 0 && obj->SubLine() < info.LineCount()) {
            for (int sub = 0; sub < obj->SubLine(); ++sub)
                spanTop += info.Heights(sub);
            spanBottom = spanTop + info.Heights(obj->SubLine());
        }
        obj->SetBounds(
            QRect(x, (spanTop + spanBottom - list.Height()) / 2, list.Width(), list.Height()));
    }
}

// An object is taken as handed over by the hook when it has no collection and is not a bookmark.
// The hook may list one object twice, so each is gathered once and deleted once.
void TGutterPainter::ClearObjects()
{
    std::vector<TCustomGutterObject *> owned;
    for (TCustomGutterObject *obj : FLineInfos)
        if (!obj->Collection() && !qobject_cast<TBookmark *>(obj)
            && std::find(owned.begin(), owned.end(), obj) == owned.end())
            owned.push_back(obj);
    // The list is emptied before the deletes, so it holds no dangling pointer while destructors
    // run.
    FLineInfos.clear();
    for (TCustomGutterObject *obj : owned)
        delete obj;
}

// Walks the bands from left to right with x as the running edge, cuts them off at the gutter's
// width and fills what remains with the gutter's colour. Line may be -1 or past the last line: the
// line state is then not asked for.
void TGutterPainter::PaintBands(int Line, int Top, int Bottom, TCanvas &Canvas)
{
    // A default pen drops the width and style of the fold-line pen, which a canvas kept from the
    // line before may still carry.
    TPen pen;
    Canvas.SetPen(pen);
    Canvas.SetBrushStyle(TBrush::bsSolid);
    const int gutterWidth = H.Gutter().Width();
    int x = 0;
    for (int i = 0; i < H.Gutter().Bands()->Count(); ++i) {
        const TGutterBand *band = H.Gutter().Bands()->Items(i);
        if (band->Width() <= 0)
            continue;
        if (x >= gutterWidth)
            return;
        // A band that reaches past the gutter is cut: x 40, width 20 and a gutter of 50 give a
        // right edge of 50.
        const int right = std::min(x + band->Width(), gutterWidth);
        // The colour is settled in steps, a later one overriding the earlier: the band's own or
        // the gutter's, the hook's change, then the line state if its colour is not clNone.
        TColor color = band->Color() == clNone ? H.Gutter().Color() : band->Color();
        H.BandColor(i, Line, color);
        if (i == H.LineStateDisplay().Band() && Line >= 0 && Line < H.Lines()->Count()) {
            TColor state = clNone;
            switch (H.Lines()->GetLineState(Line)) {
            case lsNormal:
                state = H.LineStateDisplay().UnchangedColor();
                break;
            case lsModified:
                state = H.LineStateDisplay().ModifiedColor();
                break;
            case lsNew:
                state = H.LineStateDisplay().NewColor();
                break;
            case lsSaved:
                state = H.LineStateDisplay().SavedColor();
                break;
            }
            if (state != clNone)
                color = state;
        }
        if (band->Gradient()) {
            // Column by column, so every canvas gets the same exact pixels.
            const std::vector<QRgb> strip = GradientStrip(color, band->GradientRight(), right - x);
            for (int c = 0; c < int(strip.size()); ++c) {
                Canvas.SetBrushColor(QColorToColor(QColor::fromRgb(strip[size_t(c)])));
                Canvas.FillRect(QRect(x + c, Top, 1, Bottom - Top));
            }
        } else {
            Canvas.SetBrushColor(color);
            Canvas.FillRect(QRect(x, Top, right - x, Bottom - Top));
        }
        // The gradient leaves the brush at its last column's colour; from here on both branches
        // hold the band's colour.
        Canvas.SetBrushColor(color);
        if (band->LeftBound() != clNone) {
            Canvas.SetPenColor(band->LeftBound());
            Canvas.MoveTo(x, Top);
            Canvas.LineTo(x, Bottom);
        }
        if (band->RightBound() != clNone) {
            Canvas.SetPenColor(band->RightBound());
            // The right edge is exclusive, so the bound is drawn on the last column inside the
            // band.
            Canvas.MoveTo(right - 1, Top);
            Canvas.LineTo(right - 1, Bottom);
        }
        x += band->Width();
    }
    if (x < gutterWidth) {
        Canvas.SetBrushColor(H.Gutter().Color());
        Canvas.FillRect(QRect(x, Top, gutterWidth - x, Bottom - Top));
    }
}

// Width and height must be positive, because PaintLine makes a pixmap of that size and a painter
// cannot open on an empty one.
bool TGutterPainter::Buffered(const TCanvas &Canvas, int Top, int Bottom) const
{
    // The buffer needs a painting canvas; a recording canvas is drawn on directly.
    return H.Gutter().DoubleBufered() && H.Gutter().Buffer() && Canvas.Painter()
        && H.Gutter().Width() > 0 && Bottom > Top;
}

// CollectObjects must have run for this line, as the images and the covered number are taken from
// its list. The drawing order counts: bands lie below the number, the number below the images, and
// the fold line and button come on top.
void TGutterPainter::PaintLine(TCanvas &Canvas, int Top, int Bottom, int Line, int FoldState)
{
    const bool buffered = Buffered(Canvas, Top, Bottom);
    int dy = 0;
    if (buffered) {
        const QSize size(H.Gutter().Width(), Bottom - Top);
        // A missing painter alone, as after EndBuffer, is reopened on the same pixmap. A new size
        // ends the painter first, then replaces the pixmap.
        if (!FBuffer || FBuffer->size() != size || !FBufferPainter) {
            EndBuffer();
            if (!FBuffer || FBuffer->size() != size)
                FBuffer = std::make_unique<QPixmap>(size);
            FBufferPainter = std::make_unique<QPainter>(FBuffer.get());
            FBufferCanvas = std::make_unique<TCanvas>(FBufferPainter.get());
        }
        dy = Top;
    }
    TCanvas &c = buffered ? *FBufferCanvas : Canvas;
    // In the buffer the line starts at 0: Top 300 and Bottom 316 become 0 and 16. Object bounds
    // stay in client coordinates, so dy is subtracted wherever they are drawn.
    const int top = Top - dy;
    const int bottom = Bottom - dy;

    PaintBands(Line, top, bottom, c);
    // A clear brush keeps the number from painting a box over the bands.
    c.SetBrushStyle(TBrush::bsClear);

    const QString number = H.LineNumbers().Visible() ? H.LineNumberString(Line) : QString();
    if (!number.isEmpty()) {
        // The number sits on the line's first row; a fold button or an image in its band on
        // that row takes its place.
        int rowTop = top;
        int rowBottom = bottom;
        if (Line >= 0 && Line < H.Lines()->Count()) {
            const TLineInfo &info = H.LineInfo(Line);
            if (info.LineCount() > 1) {
                // The first row is found by measuring up from the bottom by the line's full
                // height. With a bottom of 48, a height of 48 and a first row of 16, the number is
                // placed between 0 and 16.
                rowTop = bottom - info.Height();
                rowBottom = rowTop + info.Heights(0);
            }
        }
        TFont font = H.LineNumbers().Font();
        c.SetFont(font);
        const QSize size = c.TextExtent(number);
        const auto [left, right] = H.Gutter().GetBandBound(H.LineNumbers().Band());
        // Centred unless an alignment below replaces it. For a band from 10 to 40, a number 12
        // wide and a margin of 2, x is 19 centred, 12 left and 26 right.
        int x = (left + right - size.width()) / 2;
        if (H.LineNumbers().Alignment() == TLineNumbers::taLeftJustify)
            x = left + H.LineNumbers().Margin();
        else if (H.LineNumbers().Alignment() == TLineNumbers::taRightJustify)
            x = right - H.LineNumbers().Margin() - size.width();
        int y = (rowTop + rowBottom - size.height()) / 2;
        if (H.LineNumbers().VertAlignment() == TLineNumbers::vaTop)
            y = rowTop;
        else if (H.LineNumbers().VertAlignment() == TLineNumbers::vaBottom)
            y = rowBottom - size.height();
        // The spot is turned back into client coordinates to match the object bounds and the
        // button rectangle for Top and Bottom. It spans the whole band, so an image beside the
        // digits covers the number too.
        const QRect spot(left, rowTop + dy, right - left, rowBottom - rowTop);
        // A fold state of 0 or more means that a button will be drawn. The repeated line-break
        // image is left out of the test, since it stands on the later rows.
        bool covered = FoldState >= 0 && H.Gutter().ExpBtnRect(Top, Bottom).intersects(spot);
        for (const TCustomGutterObject *obj : FLineInfos)
            covered = covered
                || (HasImage(obj, H.Gutter()) && obj->SubLine() != -2
                    && obj->Bounds().intersects(spot));
        // A covered number is drawn in the under colour, or left out when that is clNone.
        if (covered && H.LineNumbers().UnderColor() != clNone) {
            font.SetColor(H.LineNumbers().UnderColor());
            c.SetFont(font);
        }
        if (!covered || H.LineNumbers().UnderColor() != clNone)
            c.TextOut(x, y, number);
    }

    for (const TCustomGutterObject *obj : FLineInfos) {
        if (!HasImage(obj, H.Gutter()) || obj->Bounds().isEmpty())
            continue;
        const TImageList &list = *ImagesOf(obj, H.Gutter());
        const QPixmap image = ImagePixmap(list, obj->ImageIndex());
        // The line-break image keeps its x but is centred anew in each row after the first, by
        // that row's own height.
        if (obj->SubLine() == -2) {
            const TLineInfo &info = H.LineInfo(Line);
            int y = Top + info.Heights(0);
            for (int sub = 1; sub < info.LineCount(); ++sub) {
                const int h = info.Heights(sub);
                c.Draw(obj->Bounds().x(), y + (h - list.Height()) / 2 - dy, image);
                y += h;
            }
        } else {
            c.Draw(obj->Bounds().x(), obj->Bounds().y() - dy, image);
        }
    }

    const QRect button = H.Gutter().ExpBtnRect(top, bottom);
    if (FoldState >= -2 && H.Gutter().ShowCollapseLine()) {
        c.SetPen(H.Gutter().CollapsePen());
        const int x = button.x() + button.width() / 2;
        // The fold line starts at half height when no fold reaches in from the line above. A fold
        // nested in another one continues the line from the top.
        const bool opens = FoldState >= 0 && (Line == 0 || LineFoldState(Line - 1) == -3);
        c.MoveTo(x, opens ? (top + bottom) / 2 : top);
        c.LineTo(x, bottom);
        // The last line of a fold gets a short foot to the right, raised by the pen's width so
        // that it stays within the row.
        if (FoldState == -1) {
            const int y = bottom - std::max(H.Gutter().CollapsePen().Width(), 1);
            c.MoveTo(x, y);
            c.LineTo(button.x() + button.width(), y);
        }
    }
    // The fold state is also the cell index in the strip: 0 for an open fold, 1 for a folded one.
    // Without a strip a text sign stands in.
    if (FoldState >= 0) {
        const QImage &strip = H.Gutter().ExpandButtons();
        if (strip.isNull()) {
            c.SetFont(H.Font());
            c.SetBrushStyle(TBrush::bsClear);
            c.TextOut(
                button.x(), button.y(), FoldState == 0 ? QStringLiteral("-") : QStringLiteral("+"));
        } else {
            // The cut cell is kept between lines and cut again when the strip, the state or the
            // button width differs. The cache key of a QImage changes with its contents, so an
            // edited strip is noticed.
            if (!FButtonCell || FButtonCell->Strip != strip.cacheKey()
                || FButtonCell->Index != FoldState || FButtonCell->Width != button.width())
                FButtonCell = TButtonCell {strip.cacheKey(), FoldState, button.width(),
                    ButtonCell(strip, FoldState, button.width())};
            c.Draw(button.x(), button.y(), FButtonCell->Cell);
        }
    }

    if (buffered) {
        // The painter stays on the buffer for the next line: the buffer is read as it is.
        Canvas.Draw(0, Top, *FBuffer);
    } else {
        // Only a canvas drawn on directly needs its solid brush back here; on the buffer
        // PaintBands sets it for the next line.
        c.SetBrushStyle(TBrush::bsSolid);
    }
}

// The first object in list order that contains P wins where several overlap. The pointer is good
// only until ClearObjects, which may delete the object.
TCustomGutterObject *TGutterPainter::CollectObjectAt(const QPoint &P)
{
    if (P.y() < H.TextTop())
        return nullptr;
    // LineAt writes to its argument, so it gets a copy.
    int y = P.y();
    const int line = H.LineAt(y);
    if (line < 0 || line >= H.Lines()->RealCount())
        return nullptr;
    CollectObjects(line);
    for (TCustomGutterObject *obj : FLineInfos)
        if (obj->Bounds().contains(P))
            return obj;
    return nullptr;
}

QMenu *TGutterPainter::PopupAt(const QPoint &P)
{
    // The menu is fetched before ClearObjects, as the object may be deleted there. An object
    // without a menu falls back to the gutter's.
    const TCustomGutterObject *obj = CollectObjectAt(P);
    QMenu *menu = obj && obj->PopupMenu() ? obj->PopupMenu() : H.Gutter().PopupMenu();
    ClearObjects();
    return menu;
}

Qt::CursorShape TGutterPainter::CursorAt(const QPoint &P)
{
    const TCustomGutterObject *obj = CollectObjectAt(P);
    // The cursor is copied out of the object before ClearObjects can delete it.
    TGutterCursor shape = obj ? obj->Cursor() : crGutterDefault;
    ClearObjects();
    if (shape.IsDefault()) {
        const int band = H.Gutter().BandAt(P.x());
        if (band >= 0)
            shape = H.Gutter().Bands()->Items(band)->Cursor();
    }
    return shape.ShapeOr(H.Gutter().Cursor());
}

// A collapsed line answers 1 before the lexer is asked. Otherwise the larger state wins: -2 from
// the lexer and 0 from a user range give 0, so the start of a fold shows inside another fold.
int TGutterPainter::LineFoldState(int Line) const
{
    if (H.Destroying() || Line < 0 || Line >= H.Lines()->Count() || H.FoldingDisabled())
        return -3;
    if (H.Collapsed().GetCollapsed(Line))
        return 1;
    const TClientSyntAnalyzer *anal = H.SyntObj();
    const int fromLexer = anal ? anal->GetLineState(Line) : -3;
    return std::max(fromLexer, H.UserRanges().GetLineState(Line));
}
