// Word-wise caret movement and a group of the control's property accessors. Word movement uses
// four fixed classes of characters (blank, line break, punctuation, word) and never asks the
// word-character test, so word-left and word-right stop at the same places whatever a lexer or
// OnCheckChar calls a word.

#include "engine/memo/control/syntaxmemo.h"

#include "engine/memo/settings/gutter.h"
#include "engine/memo/settings/margins.h"
#include "engine/text/store/memostrings.h"

#include <algorithm>

namespace {

// Everything the tests in WordClass do not name ends as wcWord, so letters and digits of any
// script, control characters other than tab, CR and LF, and the no-break space all join words.
enum TWordClass {
    wcBlank,
    wcBreak,
    wcPunct,
    wcWord
};

TWordClass WordClass(QChar C)
{
    const char16_t c = C.unicode();
    if (c == u' ' || c == u'\t')
        return wcBlank;
    if (c == u'\n' || c == u'\r')
        return wcBreak;
    // The ranges leave out 0x40 and 0x5F, so '@' and '_' count as word characters and foo_bar is
    // crossed in one jump.
    if ((c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x3F) || (c >= 0x5B && c <= 0x5E)
        || c == 0x60 || (c >= 0x7B && c <= 0x7F))
        return wcPunct;
    switch (c) {
    case 0x00A6:
    case 0x00AB:
    case 0x00AD:
    case 0x00B1:
    case 0x00BB:
    case 0x2013:
    case 0x2014:
    case 0x2018:
    case 0x2019:
    case 0x201A:
    case 0x201C:
    case 0x201D:
    case 0x201E:
    case 0x2026:
    case 0x2039:
    case 0x203A:
        return wcPunct;
    default:
        return wcWord;
    }
}

// The class of the character at offset P; the end of the text counts as a word character.
TWordClass ClassAt(const TSyntMemoStrings &Text, int P)
{
    // P is 0-based while GetChar counts from 1, hence the + 1. The range test comes first, so
    // callers may pass the text length itself.
    return P >= 0 && P < Text.TextLength() ? WordClass(Text.GetChar(P + 1)) : wcWord;
}

// Walks back while the character before P has the class of the one at P. In "ab cd", P = 4 gives
// 3.
int RunStart(const TSyntMemoStrings &Text, int P)
{
    const TWordClass c = ClassAt(Text, P);
    while (P > 0 && ClassAt(Text, P - 1) == c)
        --P;
    return P;
}

int RunEnd(const TSyntMemoStrings &Text, int P)
{
    const int len = Text.TextLength();
    const TWordClass c = ClassAt(Text, P);
    // The length test is what ends a word run at the end of the text: ClassAt keeps answering
    // wcWord there.
    while (P < len && ClassAt(Text, P) == c)
        ++P;
    return P;
}

} // namespace

// --- word movement ------------------------------------------------------------------------------

int TCustomSyntaxMemo::DoWordJumpPos(int position, bool Anext) const
{
    const TSyntMemoStrings &text = *Lines();
    const int len = text.TextLength();
    int p = std::clamp(position, 0, len);
    if (Anext) {
        // Forward leaves the current run and then the blanks behind it: in "foo  bar" offset 0
        // goes to 3, then to 5. Line breaks are not blanks, so a jump from the last word of a line
        // stops at the line end; the next one crosses the break, and any empty lines, as one run.
        if (p < len) {
            p = RunEnd(text, p);
            if (p < len && ClassAt(text, p) == wcBlank)
                p = RunEnd(text, p);
        }
        return p;
    }
    // Inside a run the jump goes to its start only, even in a run of blanks. At the end of the
    // text ClassAt answers wcWord, so a caret behind a final word also lands on that word's start.
    if (p > 0 && ClassAt(text, p - 1) == ClassAt(text, p))
        return RunStart(text, p);
    // At the first character of a run the jump takes the run before it and, when that is blank,
    // one run more: in "foo  bar" offset 5 goes to 3, then to 0. Leading blanks end at 0.
    if (p > 0) {
        p = RunStart(text, p - 1);
        if (p > 0 && ClassAt(text, p) == wcBlank)
            p = RunStart(text, p - 1);
    }
    return p;
}

void TCustomSyntaxMemo::WordJump(bool Anext)
{
    SetCaretStrPos(DoWordJumpPos(CaretStrPos(), Anext));
}

// --- text properties ----------------------------------------------------------------------------

QString TCustomSyntaxMemo::Text() const
{
    return Lines()->GetTextStr();
}

void TCustomSyntaxMemo::SetText(const QString &Value)
{
    Lines()->SetTextStr(Value);
}

void TCustomSyntaxMemo::SetSelRect(const QRect &Value)
{
    // The corners are sorted on each axis, so a block given from (7,4) to (2,1) is stored as (2,1)
    // to (7,4).
    const QRect block(
        QPoint(std::min(Value.left(), Value.right()), std::min(Value.top(), Value.bottom())),
        QPoint(std::max(Value.left(), Value.right()), std::max(Value.top(), Value.bottom())));
    // Entering column mode may set a block of its own; the given one wins.
    SetSelectMode(msColumn);
    FBlock = block;
    Invalidate();
    DoSelectionChanged();
}

void TCustomSyntaxMemo::SetCurrentLine(int Value)
{
    // A line outside the text is ignored, not clamped; a valid one keeps the caret's column.
    if (Value >= 0 && Value < Lines()->Count())
        SetCaretPos(QPoint(FCaretPos.x(), Value));
}

void TCustomSyntaxMemo::SetSelectModeDefault(TSyntSelectionMode Value)
{
    // ExecNavigation hands this field to SetSelectMode for the 1xx commands, so msNone is stored
    // as msNormal.
    FSelectModeDefault = Value == msNone ? msNormal : Value;
    DoSelectionChanged();
}

void TCustomSyntaxMemo::SetMultiLine(bool Value)
{
    if (FMultiLine == Value)
        return;
    FMultiLine = Value;
    // The bracket lives until the return, so the scroll and the caret move both fall inside it.
    TUpdateBracket bracket(*this);
    SetTopLine(0);
    SetCaretPos(QPoint(FCaretPos.x(), 0));
}

// --- owned settings objects ---------------------------------------------------------------------

void TCustomSyntaxMemo::SetLineStateDisplay(const TLineStateDisplay *Value)
{
    // The control keeps its own object and copies from Value, which stays the caller's. Null and
    // the control's own object change nothing.
    if (Value && Value != FLineStateDisplay.get())
        FLineStateDisplay->Assign(Value);
}

void TCustomSyntaxMemo::SetHorzRuler(const TecHorzRuler *Value)
{
    if (Value && Value != FHorzRuler.get())
        FHorzRuler->Assign(Value);
}

void TCustomSyntaxMemo::SetTextMargins(const TecTextMargins *Value)
{
    if (!Value || Value == FTextMargins.get())
        return;
    FTextMargins->Assign(*Value);
    // These three are set one by one after Assign, so they match Value whatever Assign itself
    // carries over.
    FTextMargins->SetAbsolutePos(Value->AbsolutePos());
    FTextMargins->SetAllowDrag(Value->AllowDrag());
    FTextMargins->SetDragWithCtrl(Value->DragWithCtrl());
}

void TCustomSyntaxMemo::SetBackGround(const TecBackGround *Value)
{
    if (!Value || Value == FBackGround.get())
        return;
    FBackGround->Assign(Value);
    Invalidate();
}
