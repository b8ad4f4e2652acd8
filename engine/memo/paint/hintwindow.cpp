/*
 * Shows a tool-tip in one of two modes: word-wrapped text, or a preview of lines that the owner
 * lays out and draws. The existence of FLineInfos is the mode: SetLines creates the list and
 * ResetLines drops it. CalcHintRect comes before showing, since it fills the line records and the
 * wrap width that PaintTo reads. Its size then goes into the rectangle given to ActivateHint. A
 * preview that was not measured has no records and paints no lines.
 */
#include "engine/memo/paint/hintwindow.h"

#include "engine/memo/layout/lineinfo.h"
#include "engine/text/store/memostrings.h"
#include "platform/gui/canvas.h"
#include "platform/gui/graphics.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

namespace {

// Taken off the allowed width before wrapping and added back to the result: a MaxWidth of 300
// wraps at 294 and gives a window of at most 300.
constexpr int HintPadding = 6;

} // namespace

TSyntHintWindow::TSyntHintWindow(IHintPreviewHost *Owner)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint), FOwner(Owner)
{
    // Showing the hint must not take the focus from the editor.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Qt then skips erasing the background, which holds because PaintTo fills the whole window
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    FFont.SetName(QApplication::font().family());
    FFont.SetColor(clInfoText);
}

// Defined here because the header only declares TLineInfo, and deleting the records needs the
// complete type.
TSyntHintWindow::~TSyntHintWindow() = default;

void TSyntHintWindow::SetHintFont(const TFont &Value)
{
    FFont = Value;
    update();
}

void TSyntHintWindow::SetColor(TColor Value)
{
    FColor = Value;
    update();
}

void TSyntHintWindow::SetCaption(const QString &Value)
{
    FCaption = Value;
    update();
}

void TSyntHintWindow::SetLines(int First, int Last)
{
    FFirstLine = First;
    FLastLine = Last;
    if (FLineInfos)
        FLineInfos->clear();
    else
        FLineInfos = std::make_unique<std::vector<std::unique_ptr<TLineInfo>>>();
}

void TSyntHintWindow::ResetLines()
{
    FLineInfos.reset();
}

QStringList TSyntHintWindow::WrapText(const QString &Text, int Width) const
{
    const QFont font = FontToQFont(FFont);
    QStringList lines;
    QString text = Text;
    // The pair is replaced first; otherwise it would count as two breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    for (QString paragraph : text.split(u'\n')) {
        paragraph.replace(u'\t', QStringLiteral("        "));
        // An empty paragraph is added by hand, so blank lines keep their height.
        if (paragraph.isEmpty()) {
            lines << QString();
            continue;
        }
        QTextLayout layout(paragraph, font);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(std::max(Width, 1));
            lines << paragraph.mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
    }
    return lines;
}

QRect TSyntHintWindow::CalcHintRect(int MaxWidth, const QString &AHint)
{
    // Without an owner a width of 0 or less stays, and the text is wrapped at the minimum of 1
    // pixel.
    if (MaxWidth <= 0 && FOwner)
        MaxWidth = FOwner->PreviewTextWidth();
    const int usable = std::max(MaxWidth - HintPadding, 1);
    int right = usable;
    int bottom = 0;
    FCaption = AHint;
    if (PreviewMode() && FOwner) {
        FOwner->BeginPreview();
        FLineInfos->clear();
        right = 0;
        TCanvas canvas;
        const int count = FOwner->PreviewLineCount();
        // The last line is included, and the loop also stops at the end of the text.
        for (int line = std::max(FFirstLine, 0); line <= FLastLine && line < count; ++line) {
            auto info = std::make_unique<TLineInfo>();
            FOwner->LayoutLineOn(canvas, line, *info, usable);
            right = std::max(right, std::min(info->Width(), usable));
            // Only the first row of a wrapped line counts, as in PaintTo.
            bottom += info->Heights(0);
            FLineInfos->push_back(std::move(info));
        }
    } else {
        const QFontMetrics metrics(FontToQFont(FFont));
        const QStringList lines = WrapText(AHint, usable);
        int widest = 0;
        for (const QString &line : lines)
            widest = std::max(widest, metrics.horizontalAdvance(line));
        // Two lines of height 15, the wider 120, give a window of 126 by 30.
        right = std::min(widest, usable);
        bottom = int(lines.size()) * metrics.height();
        FTextWidth = usable;
    }
    return QRect(0, 0, right + HintPadding, bottom);
}

void TSyntHintWindow::ActivateHint(const QRect &Rect, const QString &AHint)
{
    FCaption = AHint;
    setGeometry(Rect);
    show();
    update();
}

void TSyntHintWindow::PaintTo(TCanvas &Canvas)
{
    const QRect all(0, 0, width(), height());
    Canvas.ResetClip();
    Canvas.SetBrushStyle(TBrush::bsSolid);
    Canvas.SetBrushColor(FColor);
    Canvas.FillRect(all);
    // One pixel on each side is left for the frame.
    QRect client = all.adjusted(1, 1, -1, -1);
    if (PreviewMode() && FOwner) {
        int y = client.top();
        for (int i = 0; i < PreviewLineCount(); ++i) {
            const int h = (*FLineInfos)[size_t(i)]->Heights(0);
            FOwner->DrawLineOn(Canvas, FFirstLine + i, QRect(client.left(), y, client.width(), h));
            y += h;
        }
    } else {
        Canvas.SetFont(FFont);
        Canvas.SetBrushStyle(TBrush::bsClear);
        const int lineHeight = QFontMetrics(FontToQFont(FFont)).height();
        // The client width serves only when no text has been measured.
        const int width = FTextWidth > 0 ? FTextWidth : std::max(client.width() - HintPadding, 1);
        int y = client.top();
        // The clip ends with this block, so the frame below can reach the window's edge.
        TCanvasClipSaver clip(Canvas);
        Canvas.SetClipRect(client);
        for (const QString &line : WrapText(FCaption, width)) {
            Canvas.TextOut(client.left() + 1, y, line);
            y += lineHeight;
        }
    }
    // A thin black frame round the whole window.
    Canvas.SetBrushStyle(TBrush::bsSolid);
    Canvas.SetBrushColor(clBlack);
    Canvas.FrameRect(all);
}

void TSyntHintWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    TCanvas canvas(&painter);
    PaintTo(canvas);
}
