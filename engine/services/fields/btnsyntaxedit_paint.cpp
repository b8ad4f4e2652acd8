// Drawing the buttons of the button edit. Every look goes through the widget's QStyle (the
// desktop's classic and themed looks are both styles here): bevels, arrows, radio and check
// indicators; the three dots, pictures and captions are ours.

#include "engine/memo/settings/imagelistcomponent.h"
#include "engine/services/fields/btnsyntaxedit.h"
#include "platform/gui/canvas.h"
#include "platform/gui/graphics.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace {

// The picture of a button in its state: an offset from the first picture for disabled,
// pushed, checked and hot, when the button holds pictures for them.
int PictureOffset(const TButtonProps &Btn, bool Pushed, bool Hot, bool Enabled)
{
    // The tests run by priority: disabled, pushed, checked, hot. A pushed and checked button with
    // six pictures therefore gives 2. The answer may lie past the button's pictures, such as 1 for
    // a disabled button with a single one; DrawGlyphAndCaption checks it against ImageCount.
    const int n = Btn.ImageCount();
    if (!Enabled)
        return 1;
    if (Pushed && n > 1)
        return 2;
    if (Btn.Checked() && n >= 3)
        return 3;
    if (Hot && n > 3)
        return Btn.Checked() && n > 5 ? 5 : 4;
    return 0;
}

void DrawDots(QPainter &Painter, const QRect &R, bool Pushed, bool Enabled)
{
    // Narrower buttons get no dots at all.
    if (R.width() < 9)
        return;
    // The step is the distance between the left edges of two dots, at most 5. A width of 19 gives
    // step 5 and dots at 3, 8 and 13 from the left; a width of 9 gives step 3 and dots at 0, 3 and
    // 6.
    const int step = std::min((R.width() - 6) / 2, 3) + 2;
    int x = R.left() + (R.width() - (2 * step + 2)) / 2;
    int y = R.top() + (R.height() - 2) / 2;
    if (Pushed) {
        ++x;
        ++y;
    }
    for (int i = 0; i < 3; ++i) {
        const int left = x + i * step;
        // The white copy, one pixel down and right, goes first so that the grey dot covers their
        // common pixel and the pair looks engraved.
        if (!Enabled)
            Painter.fillRect(left + 1, y + 1, 2, 2, Qt::white);
        Painter.fillRect(left, y, 2, 2, Enabled ? Qt::black : Qt::gray);
    }
}

} // namespace

void TCustomBtnSyntaxEdit::PaintToCanvas(TCanvas &Canvas)
{
    TCustomSyntaxEdit::PaintToCanvas(Canvas);
    // The buttons lie in the margins, outside the text, so a clip left from painting the text must
    // not cut them.
    Canvas.ResetClip();
    for (int i = 0; i < FButtons->Count(); ++i)
        DrawButton(Canvas, i, i == FTrackBtn && i == FHotBtn, i == FHotBtn);
}

void TCustomBtnSyntaxEdit::DrawGlyphAndCaption(
    QPainter &Painter, const TButtonProps &Btn, const QRect &R, bool Pushed, bool Hot, bool Enabled)
{
    const TImageList *list = nullptr;
    int index = 0;
    // The shared image list wins only with an index of 0 or more; otherwise the pictures cut from
    // the glyph are used, starting at 0.
    if (Btn.GlyphImages() && Btn.ImageIndex() >= 0) {
        list = &Btn.GlyphImages()->Images();
        index = Btn.ImageIndex();
    } else if (Btn.IntGlyphs().Count() > 0) {
        list = &Btn.IntGlyphs();
    }
    int picture = -1;
    QSize pictureSize;
    if (list) {
        // With ImageIndex 4, ImageCount 3 and a pushed button the offset is 2, so picture 6 is
        // drawn if the list holds it and picture 4 if not. The ImageCount test keeps the button
        // from showing a neighbour's pictures in a shared list.
        const int offset = PictureOffset(Btn, Pushed, Hot, Enabled);
        // A state without its own picture shows the first one (greyed when disabled).
        picture
            = index + offset < list->Count() && offset < Btn.ImageCount() ? index + offset : index;
        pictureSize = QSize(list->Width(), list->Height());
    }
    const QFont font = FontToQFont(Font());
    const QFontMetrics metrics(font);
    const int captionWidth = Btn.Caption().isEmpty() ? 0 : metrics.horizontalAdvance(Btn.Caption());
    const int gap = captionWidth > 0 && picture >= 0 ? 4 : 0;
    // Picture, gap and caption are centred as one block: 16 + 4 + 30 makes 50, which starts 25
    // pixels in when R is 100 wide. The gap counts only when both parts are there.
    const int total = (picture >= 0 ? pictureSize.width() : 0) + gap + captionWidth;
    int x = R.left() + (R.width() - total) / 2;
    const int shift = Pushed ? 1 : 0;
    if (picture >= 0) {
        // A picture drawn for the disabled state keeps its colours; only the first picture
        // standing in for it is greyed.
        const bool greyed = !Enabled && picture == index;
        list->Draw(&Painter, x + shift, R.top() + (R.height() - pictureSize.height()) / 2 + shift,
            picture, !greyed);
        x += pictureSize.width() + gap;
    }
    if (captionWidth > 0) {
        Painter.setFont(font);
        Painter.setPen(
            palette().color(Enabled ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        const QRect text(x + shift, R.top() + shift, captionWidth, R.height());
        Painter.drawText(
            text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, Btn.Caption());
    }
}

void TCustomBtnSyntaxEdit::DrawButton(TCanvas &Canvas, int Index, bool Pushed, bool Hot)
{
    TButtonProps *b = VisibleButton(Index);
    QPainter *painter = Canvas.Painter();
    // Hidden buttons and indexes out of range arrive as null, and buttons without a layout have
    // empty bounds.
    if (!b || !painter || b->Bounds().isEmpty())
        return;
    // Disabling the edit disables its buttons too. Pushed and hot are dropped as well, for the
    // drawing and for OnPaint.
    const bool enabled = b->Enabled() && isEnabled();
    if (!enabled)
        Pushed = Hot = false;
    const QRect r = b->Bounds();
    const QColor face = palette().color(QPalette::Button);
    const QColor control = ColorToQColor(Color(), palette().color(QPalette::Base));
    QStyle *style = this->style();

    painter->save();
    // Wide captions and pictures are cut at the button's edge and cannot run into the text or a
    // neighbour.
    painter->setClipRect(r);
    switch (b->GlyphKind()) {
    case TButtonProps::bgStaticImage:
        painter->fillRect(r, face);
        painter->setPen(palette().color(QPalette::Dark));
        // With a one-pixel pen drawRect covers one pixel more than the rectangle's width and
        // height, so the rectangle is shrunk to keep the border inside the clip.
        painter->drawRect(r.adjusted(0, 0, -1, -1));
        DrawGlyphAndCaption(*painter, *b, r, Pushed, Hot, enabled);
        break;
    case TButtonProps::bgCustomImages:
        painter->fillRect(r, control);
        DrawGlyphAndCaption(*painter, *b, r, Pushed, Hot, enabled);
        break;
    case TButtonProps::bgRadioButton:
    case TButtonProps::bgCheckBox: {
        painter->fillRect(r, control);
        const bool radio = b->GlyphKind() == TButtonProps::bgRadioButton;
        QStyleOptionButton opt;
        opt.initFrom(this);
        // The style decides the size of the indicator, which is then centred in the button instead
        // of being stretched over it.
        const int w = style->pixelMetric(
            radio ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth, &opt, this);
        const int h = style->pixelMetric(
            radio ? QStyle::PM_ExclusiveIndicatorHeight : QStyle::PM_IndicatorHeight, &opt, this);
        opt.rect = QRect(r.left() + (r.width() - w) / 2, r.top() + (r.height() - h) / 2, w, h);
        opt.state = QStyle::State_None;
        if (enabled)
            opt.state |= QStyle::State_Enabled;
        if (Pushed)
            opt.state |= QStyle::State_Sunken;
        if (Hot)
            opt.state |= QStyle::State_MouseOver;
        opt.state |= b->Checked() ? QStyle::State_On : QStyle::State_Off;
        style->drawPrimitive(radio ? QStyle::PE_IndicatorRadioButton : QStyle::PE_IndicatorCheckBox,
            &opt, painter, this);
        break;
    }
    default: {
        painter->fillRect(r, control);
        // A checked button stays sunken after the mouse lets go.
        const bool down = Pushed || b->Checked();
        QStyleOptionButton opt;
        opt.initFrom(this);
        opt.rect = r;
        opt.state = QStyle::State_None;
        if (enabled)
            opt.state |= QStyle::State_Enabled;
        opt.state |= down ? QStyle::State_Sunken : QStyle::State_Raised;
        if (down)
            opt.state |= QStyle::State_On;
        if (Hot)
            opt.state |= QStyle::State_MouseOver;
        if (b->Flat()) {
            opt.state |= QStyle::State_AutoRaise;
            // A flat button shows its bevel only while down or under the mouse; at rest it is a
            // plain area in the face colour.
            if (down || Hot)
                style->drawPrimitive(QStyle::PE_PanelButtonTool, &opt, painter, this);
            else
                painter->fillRect(r, face);
        } else {
            style->drawPrimitive(QStyle::PE_PanelButtonCommand, &opt, painter, this);
        }
        // Two pixels on each side keep pictures and captions off the bevel.
        const QRect content = r.adjusted(2, 2, -2, -2);
        switch (b->GlyphKind()) {
        case TButtonProps::bgScrollUp:
        case TButtonProps::bgScrollDown: {
            // The arrow takes over the state and palette prepared above, so it follows the enabled
            // and sunken look of its button.
            QStyleOption arrow(opt);
            // The style's arrows keep their own margin inside the rectangle they get: the
            // smaller inner side, made even, centred.
            const QRect inner = r.adjusted(1, 1, -1, -1);
            // A 19 by 11 spin button has an inner area of 17 by 9; the side goes from 9 to 8 and
            // the arrow starts 4 pixels in from the inner left edge.
            int side = std::min(inner.width(), inner.height());
            side -= side % 2;
            arrow.rect = QRect(inner.left() + (inner.width() - side) / 2,
                inner.top() + (inner.height() - side) / 2, side, side);
            // Only a real press moves the arrow; a checked button is sunken with its arrow in
            // place.
            if (Pushed)
                arrow.rect.translate(1, 1);
            style->drawPrimitive(b->GlyphKind() == TButtonProps::bgScrollUp
                    ? QStyle::PE_IndicatorArrowUp
                    : QStyle::PE_IndicatorArrowDown,
                &arrow, painter, this);
            break;
        }
        case TButtonProps::bgEllipsis:
            DrawDots(*painter, r, Pushed, enabled);
            break;
        default:
            DrawGlyphAndCaption(*painter, *b, content, Pushed, Hot, enabled);
            break;
        }
        break;
    }
    }
    // The clip, pen and font set for this button end here, before OnPaint runs and before the next
    // button is drawn.
    painter->restore();
    if (b->OnPaint)
        b->OnPaint(b, r, Pushed, Hot);
}
