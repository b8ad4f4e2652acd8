/*
 * Turns lists of places in the text into extra carets, and turns extra carets into numbers written
 * in the text. The functions that place carets switch the editor to static drawing, add the carets
 * inside one update bracket, and end with FinishSeries, which sorts them and restores blinking.
 * Numbering goes the other way: it copies the caret positions, drops the carets, builds the new
 * text of the whole span in one string and replaces it once.
 */
#include "tools/select/caretwork.h"

#include "engine/memo/multicaret/multicaretmemo.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/store/rangelist.h"
#include "engine/text/support/waitcursor.h"
#include "tools/core/selectrules.h"

#include <algorithm>
#include <vector>

namespace {

// Opens a series of carets in place of the ones there are: the caret stays at the first.
void StartSeries(TSyntaxMemo &Memo)
{
    Memo.RemoveCarets(true);
    Memo.DoInitBaseEditor();
    Memo.SetStaticDraw();
}

// Shows the carets of a series: sorted, duplicates merged, a lone one made the normal caret.
void FinishSeries(TSyntaxMemo &Memo)
{
    Memo.SortCarets();
    Memo.DoUpdateCarets();
    // Tested after the merge, because two marks at one offset add two carets but leave a single
    // one.
    if (Memo.CaretsCount() == 1)
        Memo.RemoveCarets(true);
    Memo.InvalidateGutter();
    Memo.SetBlinkingDraw();
}

// Index zero-padded to Width digits, appended to Out.
void AppendIndex(QString &Out, int Index, int Width)
{
    // Sixteen places are enough, as a 32-bit value has at most ten digits.
    char16_t digits[16];
    int n = 0;
    // Digits come out lowest first and are appended backwards; the n == 0 test makes zero yield
    // one digit. Index 7 with width 3 stores "7", then two zeros go out first, giving "007". A
    // negative index is written as 0.
    for (unsigned value = unsigned(std::max(Index, 0)); value > 0 || n == 0; value /= 10)
        digits[n++] = char16_t(u'0' + value % 10);
    for (int i = n; i < Width && i < 16; ++i)
        Out += u'0';
    while (n > 0)
        Out += QChar(digits[--n]);
}

} // namespace

bool CaretsAtMarks(TSyntaxMemo &Memo, const QList<int> &Marks)
{
    Memo.ResetSelection();
    if (Marks.isEmpty() || !Memo.CanAddCarets())
        return false;
    StartSeries(Memo);
    {
        TCustomSyntaxMemo::TUpdateBracket bracket(Memo);
        const int length = Memo.TextLength();
        // A mark can lie past the end of the text, so each offset is limited to the text's length
        // before it becomes a caret position.
        for (int mark : Marks)
            Memo.DoAddCaretInt(Memo.StrPosToCaretPos(ClampOffset(mark, length)), 0);
    }
    FinishSeries(Memo);
    return true;
}

bool CaretsAtSearchMarks(TSyntaxMemo &Memo, bool AtStart)
{
    Memo.ResetSelection();
    const TRangeList<> *marks = Memo.SearchMarks();
    if (!marks || marks->Count() == 0 || !Memo.CanAddCarets())
        return false;
    // Copied first: moving the caret may change the editor's lists.
    std::vector<std::pair<int, int>> ranges;
    ranges.reserve(size_t(marks->Count()));
    for (int i = 0; i < marks->Count(); ++i)
        ranges.emplace_back(marks->Items(i).StartPos(), marks->Items(i).EndPos());
    StartSeries(Memo);
    {
        TCustomSyntaxMemo::TUpdateBracket bracket(Memo);
        for (size_t i = ranges.size(); i-- > 0;)
            Memo.DoAddCaretInt(
                Memo.StrPosToCaretPos(AtStart ? ranges[i].first : ranges[i].second), 0);
        // The start is used even when the carets went to the ends. front() exists because an empty
        // mark list returned earlier.
        Memo.SetCaretStrPos(ranges.front().first);
    }
    FinishSeries(Memo);
    return true;
}

void CaretsEveryNthLine(TSyntaxMemo &Memo, int N)
{
    if (!Memo.CanAddCarets())
        return;
    N = std::max(N, 1);
    // StartSeries is not used here since it would remove the carets that must stay; only its two
    // other steps are repeated.
    Memo.DoInitBaseEditor();
    Memo.SetStaticDraw();
    {
        TCustomSyntaxMemo::TUpdateBracket bracket(Memo);
        if (Memo.CaretsCount() == 0) {
            // The normal caret becomes the first caret, with its selection when it ends one.
            int selection = 0;
            const int caret = Memo.CaretStrPos();
            // The sign tells which end the caret is on: for a selection of 4 from offset 10, a
            // caret at 10 gives 4 and one at 14 gives -4. Anywhere else it stays 0 and the
            // selection is not taken over.
            if (Memo.SelLength() > 0) {
                if (caret == Memo.SelStart())
                    selection = Memo.SelLength();
                else if (caret == Memo.SelStart() + Memo.SelLength())
                    selection = -Memo.SelLength();
            }
            Memo.DoAddCaretInt(Memo.CaretPos(), selection);
        }
        const int count = Memo.Lines()->Count();
        // With N = 3 and 10 lines, carets go on rows 0, 3, 6 and 9. One that falls on an existing
        // caret is merged by FinishSeries.
        for (int line = 0; line < count; line += N)
            Memo.DoAddCaretInt(QPoint(0, line), 0);
    }
    FinishSeries(Memo);
}

bool NumberCarets(TSyntaxMemo &Memo)
{
    const int count = Memo.CaretsCount();
    if (count < 2)
        return false;
    TWaitCursor hourglass;
    // Numbers must follow the text's order, and the code below takes the first and last caret as
    // the ends of the block. The positions are copied out before RemoveCarets discards them.
    Memo.SortCarets();
    std::vector<QPoint> carets(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        carets[size_t(i)] = Memo.GetCaret(i);
    const int width = CaretIndexWidth(count);
    Memo.RemoveCarets(true);

    // The lines from the first caret's to the last one's, rewritten as one replacement.
    const TSyntMemoStrings &lines = *Memo.Lines();
    const QString &text = lines.Text();
    const int firstLine = carets.front().y();
    const int lastLine = carets.back().y();
    // LineIndex counts from 1 while the string view counts from 0, hence the subtraction here and
    // in the loop.
    const int blockStart = lines.LineIndex(firstLine) - 1;
    const int blockEnd = lines.LineIndex(lastLine) - 1 + lines.LineLength(lastLine);
    QString block;
    block.reserve(qsizetype(blockEnd - blockStart) + qsizetype(count) * (width + 1));
    int copied = blockStart;
    std::vector<TCaretIndex> onLine;
    for (size_t i = 0; i < carets.size();) {
        const int line = carets[i].y();
        onLine.clear();
        for (; i < carets.size() && carets[i].y() == line; ++i)
            onLine.push_back({carets[i].x(), int(i) + 1});
        const int start = lines.LineIndex(line) - 1;
        const int length = lines.LineLength(line);
        // Copies what lies between the previous caret line and this one, line breaks and caretless
        // lines included. For the first line it is empty, as copied equals start.
        block += QStringView(text).mid(copied, start - copied);
        if (onLine.size() == 1) {
            // The common case, one caret on the line: no line string of its own.
            const int column = std::clamp(onLine.front().Column, 0, length);
            block += QStringView(text).mid(start, column);
            AppendIndex(block, onLine.front().Index, width);
            block += QStringView(text).mid(start + column, length - column);
        } else {
            block += NumberedLine(QStringView(text).mid(start, length), onLine, width);
        }
        copied = start + length;
    }
    const QPoint first = carets.front();
    TCustomSyntaxMemo::TUpdateBracket bracket(Memo);
    const bool changed = Memo.ReplaceText(blockStart, blockEnd - blockStart, block);
    Memo.ResetSelection();
    // The first number goes in at this position, so nothing before it has moved and the saved
    // point still fits. It is restored even when the replacement was refused.
    Memo.SetCaretPos(first);
    return changed;
}
