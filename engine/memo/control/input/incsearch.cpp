#include "engine/memo/input/incsearch.h"

#include "engine/memo/control/syntaxmemo.h"
#include "engine/text/store/memostrings.h"

#include <algorithm>

int IncSearchStartPos(int FromPos, int CaretOffset, int TextLength)
{
    if (FromPos == -1)
        return CaretOffset;
    // An empty text has no last character: its only offset is 0.
    return std::max(0, std::min(FromPos, TextLength - 1));
}

int IncSearchFind(
    const TSyntMemoStrings &Text, const QString &Str, int StartPos, bool Backward, bool IgnoreCase)
{
    if (Str.isEmpty() || Text.TextLength() == 0)
        return -1;
    const int flags = (IgnoreCase ? 0 : 1) | (Backward ? 4 : 0);
    // The store's search takes 1-based bounds: forwards the first start tried, backwards the
    // end of the last match tried.
    int from = Backward ? 1 : std::max(StartPos, 0) + 1;
    int to = Backward ? std::max(StartPos, 0) + int(Str.size()) : 0;
    if (!Text.Find(from, to, Str, flags))
        return -1;
    return from - 1;
}

void TCustomSyntaxMemo::IncSearchStart(int FromPos)
{
    if (!hasFocus())
        setFocus(Qt::OtherFocusReason);
    FIncSearch = true;
    FIncSearchStr.clear();
    FIncSearchPos = IncSearchStartPos(FromPos, CaretStrPos(), TextLength());
    if (OnIncSearchChange)
        OnIncSearchChange(this, isStart);
}

void TCustomSyntaxMemo::IncSearchStop()
{
    if (!FIncSearch)
        return;
    FIncSearch = false;
    if (OnIncSearchChange)
        OnIncSearchChange(this, isStop);
}

void TCustomSyntaxMemo::SetIncSearchStr(const QString &Value)
{
    if (!FIncSearch)
        return;
    if (Value.isEmpty()) {
        // Nothing left to find: back to where the search started, so Backspace can undo the
        // first character too.
        if (FIncSearchStr.isEmpty())
            return;
        FIncSearchStr.clear();
        ResetSearchMarks();
        SetCaretStrPos(FIncSearchPos);
        if (OnIncSearchChange)
            OnIncSearchChange(this, isStrChange);
        return;
    }
    const int at
        = IncSearchFind(*Lines(), Value, FIncSearchPos, FIncSearchBack, FIncSearchIgnoreCase);
    if (at < 0)
        return; // the string stays as it was: an unmatched character is dropped
    FIncSearchStr = Value;
    const int len = int(Value.size());
    SetCaretStrPos(FIncSearchBack ? at : at + len);
    SetSearchMark(at, len, false);
    if (OnIncSearchChange)
        OnIncSearchChange(this, isStrChange);
}

void TCustomSyntaxMemo::SetIncSearchBack(bool Value)
{
    if (FIncSearchBack == Value)
        return;
    FIncSearchBack = Value;
    IncSearchStop();
}

void TCustomSyntaxMemo::SetIncSearchIgnoreCase(bool Value)
{
    if (FIncSearchIgnoreCase == Value)
        return;
    FIncSearchIgnoreCase = Value;
    IncSearchStop();
}
