// The editor as its settings objects' host: their change notices and what they ask of it.

#include "engine/memo/control/syntaxmemo.h"

#include "engine/memo/paint/hintwindow.h"
#include "engine/memo/settings/hintprops.h"

// The two constants live in separate headers, so a change to just one of them stops the build
// here.
static_assert(THintProps::DefaultColor == TSyntHintWindow::DefaultColor,
    "hint settings without an editor show the hint window's own colour");

// The flags are independent, and one notice may carry several. Line heights are reset first and
// the margin recomputed next, so that the layout update works from fresh values; the repaint comes
// last. FromLine matters to the height reset alone.
void TCustomSyntaxMemo::SettingsChanged(TMemoChanges What, int FromLine)
{
    if (What.testFlag(TMemoChange::LineLayouts))
        ResetLineHeights(true, FromLine);
    if (What.testFlag(TMemoChange::Margin))
        UpdateMargin();
    if (What.testFlag(TMemoChange::Layout))
        UpdateEditor();
    if (What.testFlag(TMemoChange::Repaint))
        Invalidate();
}

void TCustomSyntaxMemo::RepaintRect(const QRect &Rect)
{
    InvalidateRect(Rect);
}

void TCustomSyntaxMemo::ObserveComponent(TComponent *Component)
{
    Observe(Component);
}

const TSyntMemoStrings *TCustomSyntaxMemo::EditorText() const
{
    return Lines();
}

TGutter *TCustomSyntaxMemo::EditorGutter() const
{
    return Gutter();
}

TSyntStyles *TCustomSyntaxMemo::EditorUserStyles() const
{
    return UserStyles();
}

TSyntAnalyzer *TCustomSyntaxMemo::EditorLexer() const
{
    return SyntaxAnalyzer();
}

void TCustomSyntaxMemo::ApplyRangeStyle(TCanvas &Canvas, const TSyntaxFormat *Style)
{
    ApplyStyle(Canvas, Style);
}

void TCustomSyntaxMemo::AnimateCustom(const QPoint &Pt, int Size)
{
    DoAnimate(Pt, Size);
}

bool TCustomSyntaxMemo::AllowDeleteBookmark(TBookmark *Bookmark)
{
    // Starts as true, so without a handler the bookmark may go. A handler refuses by setting the
    // reference to false.
    bool Allow = true;
    if (OnDeleteBookmark)
        OnDeleteBookmark(this, Bookmark, Allow);
    return Allow;
}

// An empty result means there is no hint window to ask, which lets the caller tell that apart from
// a real font. HintColor answers in the same way.
std::optional<TFont> TCustomSyntaxMemo::HintFont() const
{
    if (const TSyntHintWindow *w = HintWindow())
        return w->HintFont();
    return std::nullopt;
}

// Without a hint window the value is dropped here, not kept for later; the colour and line setters
// below behave alike.
void TCustomSyntaxMemo::SetHintFont(const TFont &Value)
{
    if (TSyntHintWindow *w = HintWindow())
        w->SetHintFont(Value);
}

std::optional<TColor> TCustomSyntaxMemo::HintColor() const
{
    if (const TSyntHintWindow *w = HintWindow())
        return w->Color();
    return std::nullopt;
}

void TCustomSyntaxMemo::SetHintColor(TColor Value)
{
    if (TSyntHintWindow *w = HintWindow())
        w->SetColor(Value);
}

void TCustomSyntaxMemo::SetHintLines(int StartLine, int EndLine)
{
    if (TSyntHintWindow *w = HintWindow())
        w->SetLines(StartLine, EndLine);
}
