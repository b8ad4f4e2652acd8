/*
 * Works out the lines a tool acts on and writes its result back as the smallest single
 * replacement. RewriteLines is the full path: it locates the block, lets the callback compute the
 * new text, hands both texts to ReplaceDifference and restores the caret. RemplacerLigne does the
 * same for one line.
 */
#include "tools/lines/lineframe.h"

#include "engine/memo/control/syntaxmemo.h"
#include "engine/text/store/memostrings.h"

#include <algorithm>

void BornesLignes(const TCustomSyntaxMemo &Memo, int &First, int &Last)
{
    const int count = Memo.Lines()->Count();
    if (Memo.SelLength() > 0) {
        First = Memo.StrPosToCaretPos(Memo.SelStart()).y();
        const QPoint end = Memo.StrPosToCaretPos(Memo.SelStart() + Memo.SelLength());
        Last = end.x() == 0 && end.y() > First ? end.y() - 1 : end.y();
        Last = std::min(Last, count - 1);
    } else {
        First = 0;
        Last = count - 1;
    }
}

QPoint CaretLineColumn(const TCustomSyntaxMemo &Memo)
{
    return Memo.CaretPos();
}

void PutCaretBack(TCustomSyntaxMemo &Memo, QPoint LineColumn)
{
    const TSyntMemoStrings *lines = Memo.Lines();
    // Without lines Count() - 1 is -1; the max keeps the upper bound at 0, as std::clamp needs
    // bounds in order.
    const int line = std::clamp(LineColumn.y(), 0, std::max(lines->Count() - 1, 0));
    const int column = std::clamp(LineColumn.x(), 0, lines->LineLength(line));
    Memo.ResetSelection();
    Memo.SetCaretPos(QPoint(column, line));
}

void RemplacerLigne(TCustomSyntaxMemo &Memo, int Line, const QString &Text)
{
    TSyntMemoStrings *lines = Memo.Lines();
    if (Line < 0 || Line >= lines->Count())
        return;
    // LineIndex and SubString count from 1, ReplaceText from 0.
    const int start = lines->LineIndex(Line) - 1;
    const int length = lines->LineLength(Line);
    const QString old = lines->SubString(start + 1, length);
    if (old == Text)
        return;
    const QPoint caret = CaretLineColumn(Memo);
    ReplaceDifference(Memo, start, old, Text);
    PutCaretBack(Memo, caret);
}

namespace {

bool IsFirstHalf(QChar c)
{
    return c.isHighSurrogate() || c == u'\r';
}

} // namespace

bool ReplaceDifference(TCustomSyntaxMemo &Memo, int Pos, QStringView OldText, QString NewText)
{
    qsizetype prefix = 0;
    const qsizetype shorter = std::min(OldText.size(), NewText.size());
    while (prefix < shorter && OldText[prefix] == NewText[prefix])
        ++prefix;
    if (prefix == OldText.size() && prefix == NewText.size())
        return false;
    // A pair (surrogates, CR LF) is not cut apart by the edit's edges.
    if (prefix > 0 && IsFirstHalf(OldText[prefix - 1]))
        --prefix;
    qsizetype suffix = 0;
    // The bound stops the suffix from overlapping the prefix: "aa" to "a" has prefix 1 and suffix
    // 0, so one character is removed.
    while (suffix < shorter - prefix
        && OldText[OldText.size() - 1 - suffix] == NewText[NewText.size() - 1 - suffix])
        ++suffix;
    if (suffix > 0) {
        const QChar first = OldText[OldText.size() - suffix];
        if (first.isLowSurrogate() || first == u'\n')
            --suffix;
    }
    // "abcd" to "abXd": prefix 2, suffix 1, so one character is replaced by "X". OldText may be a
    // view of the memo's own text and must not be read after the replacement.
    const int count = int(OldText.size() - prefix - suffix);
    // Cut in place: a whole text's result is not copied once more.
    NewText.truncate(NewText.size() - suffix);
    NewText.remove(0, prefix);
    return Memo.ReplaceText(Pos + int(prefix), count, NewText);
}

void LineBlock(const TCustomSyntaxMemo &Memo, int First, int Last, int &Pos, int &Length)
{
    const TSyntMemoStrings *lines = Memo.Lines();
    Pos = lines->LineIndex(First) - 1;
    // The last line has no successor, so its block ends with the text.
    const int end
        = Last + 1 < lines->Count() ? lines->LineIndex(Last + 1) - 1 : lines->TextLength();
    Length = std::max(end - Pos, 0);
}

bool RewriteLines(TCustomSyntaxMemo &Memo, int First, int Last,
    const std::function<QString(QStringView Block)> &Rewrite)
{
    if (Last < First)
        return false;
    int pos = 0, length = 0;
    LineBlock(Memo, First, Last, pos, length);
    const QPoint caret = CaretLineColumn(Memo);
    // Read in place: the text does not change before the replacement.
    const QString &text = Memo.Lines()->Text();
    const QStringView old = QStringView(text).sliced(pos, length);
    QString result = Rewrite(old);
    bool changed = false;
    {
        TCustomSyntaxMemo::TUpdateBracket bracket(Memo);
        changed = ReplaceDifference(Memo, pos, old, std::move(result));
        if (changed)
            PutCaretBack(Memo, caret);
    }
    return changed;
}

// Host is kept by reference and must outlive this object.
TLineWork::TLineWork(const TLineToolHost &Host, int Lines) : FHost(Host), FLines(Lines)
{
    if (FHost.Progress && FLines > 0)
        FHost.Progress(0, FLines);
}

TLineWork::~TLineWork()
{
    if (FHost.Progress && FLines > 0)
        FHost.Progress(0, 0);
}

void TLineWork::Step(int Done)
{
    if (FHost.Progress && FLines > 0)
        FHost.Progress(std::min(Done, FLines), FLines);
}
