/*
 * Turns the multi-line editor into a dialog input field by switching off its gutter, ruler, scroll
 * bars and margins and tying its height to its font. Font, border and 3D changes all end in
 * AdjustHeight, which fixes the height only with auto-size on and a single border. UpdateEditor
 * also catches font changes that bypass this class's SetFont, by comparing with the font last
 * used.
 */
#include "engine/services/fields/syntaxedit.h"

#include "engine/memo/settings/caret.h"
#include "engine/memo/settings/gutter.h"
#include "engine/memo/settings/margins.h"
#include "platform/gui/canvas.h"
#include "platform/gui/graphics.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontInfo>
#include <QFontMetrics>

TCustomSyntaxEdit::TCustomSyntaxEdit(QWidget *Parent) : TCustomSyntaxMemo(Parent)
{
    SetMultiLine(false);
    Gutter()->SetVisible(false);
    SetScrollBars(ssNone);
    SetTabMode(tmDialog);
    SetRightMargin(0);
    TextMargins()->Clear();
    HorzRuler()->SetVisible(false);
    resize(121, 25);
    setFocusPolicy(Qt::StrongFocus);
    // The application's font, as the other fields of a dialog use.
    const QFont appFont = QApplication::font();
    TFont font = Font();
    font.SetName(appFont.family());
    // QFontInfo gives the pixel size actually in use; QFont's own pixelSize is -1 for a font set
    // in points.
    font.SetHeight(-QFontInfo(appFont).pixelSize());
    TCustomSyntaxMemo::SetFont(font);
    SetOptions(Options() | soKeepCaretInText);
    Caret()->Insert()->SetWidth(-1);
    AdjustHeight();
}

TCustomSyntaxEdit::~TCustomSyntaxEdit() = default;

void TCustomSyntaxEdit::SetAutoSize(bool Value)
{
    if (FAutoSize == Value)
        return;
    FAutoSize = Value;
    if (!FAutoSize) {
        // A fixed height is a minimum and a maximum at once, so both have to be lifted before the
        // field can be resized vertically again.
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
    }
    AdjustHeight();
}

void TCustomSyntaxEdit::SetFont(const TFont &Value)
{
    TCustomSyntaxMemo::SetFont(Value);
    AdjustHeight();
}

void TCustomSyntaxEdit::SetText(const QString &Value)
{
    QString text = Value;
    // The lines are joined with nothing between them: "ab", CR LF, "cd" becomes "abcd".
    text.remove(QStringLiteral("\r\n"));
    TCustomSyntaxMemo::SetText(text);
}

void TCustomSyntaxEdit::SetBorderStyle(TBorderStyle Value)
{
    TCustomSyntaxMemo::SetBorderStyle(Value);
    AdjustHeight();
}

void TCustomSyntaxEdit::SetCtl3D(bool Value)
{
    TCustomSyntaxMemo::SetCtl3D(Value);
    AdjustHeight();
}

int TCustomSyntaxEdit::AutoHeight() const
{
    // A border is one pixel here; the sunken look takes eight of them, the flat one six.
    const int charHeight = QFontMetrics(FontToQFont(Font())).height();
    // With a character height of 16 this gives 24 in the sunken look and 22 in the flat one.
    return charHeight + (Ctl3D() ? 8 : 6);
}

void TCustomSyntaxEdit::AdjustHeight()
{
    // The font is recorded even when the height is left alone, so UpdateEditor does not take the
    // same font for a new one at each notice.
    FHeightFont = Font();
    if (!FAutoSize || BorderStyle() != bsSingle)
        return;
    setFixedHeight(AutoHeight());
}

void TCustomSyntaxEdit::UpdateEditor()
{
    TCustomSyntaxMemo::UpdateEditor();
    if (!(Font() == FHeightFont))
        AdjustHeight();
}

QRect TCustomSyntaxEdit::GetMarginRect() const
{
    QRect r = TCustomSyntaxMemo::GetMarginRect();
    r.setTop(r.top() + 1);
    return r;
}

void TCustomSyntaxEdit::PaintToCanvas(TCanvas &Canvas)
{
    // The pixel row above the text belongs to no line: it takes the control's colour.
    const int left = Margin().left() - TextMargin();
    const QRect row(left, Margin().top() - 1, viewport()->width() - left - Margin().right(), 1);
    // The editor paints first and the row is filled over it afterwards; the clip is reset so that
    // it cannot cut the row off.
    TCustomSyntaxMemo::PaintToCanvas(Canvas);
    if (row.width() > 0 && row.top() >= 0) {
        Canvas.ResetClip();
        Canvas.SetBrushStyle(TBrush::bsSolid);
        Canvas.SetBrushColor(Color());
        Canvas.FillRect(row);
    }
}

void TCustomSyntaxEdit::focusInEvent(QFocusEvent *Event)
{
    // The base class goes first, so its focus handling cannot undo the selection made below.
    TCustomSyntaxMemo::focusInEvent(Event);
    // A click places the caret instead.
    const bool byMouse = Event->reason() == Qt::MouseFocusReason
        || (QApplication::mouseButtons() & Qt::LeftButton);
    if (FAutoSelect && !byMouse)
        SelectAll();
}

void TCustomSyntaxEdit::showEvent(QShowEvent *Event)
{
    TCustomSyntaxMemo::showEvent(Event);
    AdjustHeight();
}
