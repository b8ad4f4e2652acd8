// Words, case changes, indentation and trailing blanks of the editor control. Every change goes
// through the change routines inside one update bracket, so one undo takes back each operation.
#include "engine/memo/control/syntaxmemo.h"

#include "engine/memo/editing/blankchars.h"
#include "engine/memo/settings/tablist.h"
#include "engine/text/chars/charclasses.h"
#include "engine/text/store/memostrings.h"
#include "platform/core/runtime.h"

#include <algorithm>

namespace {

// Operators and separators: a double-click on one selects the whole run of them.
bool IsPunctuationRunChar(QChar C)
{
    static const QString run = QStringLiteral("-+!@#%^&*=/\\|^&.,:;?~");
    return run.contains(C);
}

// QChar holds one UTF-16 unit, so only values below 0x10000 can go to IsAlphaChar; anything above
// is classified by Qt's own test.
bool IsLetter(char32_t C)
{
    return C < 0x10000 ? IsAlphaChar(QChar(char16_t(C))) : QChar::isLetter(C);
}

// Maps every character through Map, surrogate pairs as one; a mapping that would change the
// length keeps the character, so offsets after it stay valid.
template <typename F> QString MapChars(const QString &S, F Map)
{
    // Working on a copy means that a character whose mapping is refused below simply stays as it
    // was.
    QString out = S;
    for (int i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        if (c.isHighSurrogate() && i + 1 < out.size() && out.at(i + 1).isLowSurrogate()) {
            // Map also gets the index of the first unit, which the title case in ChangeCase uses
            // to look at the character before it.
            const char32_t mapped = Map(QChar::surrogateToUcs4(c, out.at(i + 1)), i);
            if (QChar::requiresSurrogates(mapped)) {
                out[i] = QChar::highSurrogate(mapped);
                out[i + 1] = QChar::lowSurrogate(mapped);
            }
            // Steps over the low half, which has been handled with its high half; otherwise it
            // would be mapped again as a character of its own.
            ++i;
        } else {
            const char32_t mapped = Map(c.unicode(), i);
            if (!QChar::requiresSurrogates(mapped))
                out[i] = QChar(char16_t(mapped));
        }
    }
    return out;
}

} // namespace

// The built-in test gives the default answer and OnCheckChar may overturn it, so word ranges,
// PrevWord and NextWord all follow the handler. It is asked for one UTF-16 unit at a time.
bool TCustomSyntaxMemo::IsWordChar(ushort C) const
{
    bool result = ::IsWordChar(QChar(C));
    if (OnCheckChar)
        OnCheckChar(const_cast<TCustomSyntaxMemo *>(this), C, result);
    return result;
}

// --- words --------------------------------------------------------------------------------------

void TCustomSyntaxMemo::WordRangeAtPos(QPoint Pos, int &wStart, int &wEnd) const
{
    const TSyntMemoStrings *lines = Lines();
    // With no lines the outputs are left untouched, so callers must give wStart and wEnd a value
    // first, as WordAtPos and SelectWord do.
    if (lines->Count() == 0)
        return;
    // A line number outside the text reads as an empty line, which ends in an empty range at
    // column 0.
    const QString s = Pos.y() >= 0 && Pos.y() < lines->Count() ? lines->Get(Pos.y()) : QString();
    const int len = int(s.size());
    // Columns are 0-based here: b is the character at the caret, or the last one.
    const int b = std::clamp(Pos.x(), -1, len - 1);
    int first = 0, last = 0; // the range [first, last)
    if (b >= 0 && IsPunctuationRunChar(s.at(b))) {
        first = b;
        while (first > 0 && IsPunctuationRunChar(s.at(first - 1)))
            --first;
        last = b + 1;
        while (last < len && IsPunctuationRunChar(s.at(last)))
            ++last;
    } else if (b >= 0) {
        // The word that ends at the caret counts too.
        first = b;
        // The character at b need not be a word character itself. In "foo bar" with the caret at
        // 3, b is the blank, yet the walk goes back to 0 and the word found is "foo".
        while (first > 0 && IsWordChar(s.at(first - 1).unicode()))
            --first;
        // The end is searched from the start of the word, not from b, so a b that is no word
        // character stays outside. If nothing precedes it either, first equals last and the range
        // is empty.
        last = first;
        while (last < len && IsWordChar(s.at(last).unicode()))
            ++last;
        const int length = last - first;
        // In "#ff8800" with the caret on a digit, the word is 1 to 7, so its length is 6 and first
        // moves back to 0 to take in the '#'. A caret on the '#' itself never gets here, as the
        // punctuation branch takes it.
        if (length > 0 && first > 0 && s.at(first - 1) == QLatin1Char('#')
            && HexDigitValue(s.at(first)) >= 0 && (length == 3 || length == 6))
            --first; // a colour code
    }
    const int y = std::max(Pos.y(), 0);
    wStart = CaretPosToStrPos(QPoint(first, y));
    wEnd = CaretPosToStrPos(QPoint(last, y));
}

// The range is in 0-based offsets while SubString counts from 1, hence the + 1. Starting both ends
// at 0 makes a text without lines give an empty string.
QString TCustomSyntaxMemo::WordAtPos(QPoint p) const
{
    int start = 0, end = 0;
    WordRangeAtPos(p, start, end);
    return Lines()->SubString(start + 1, end - start);
}

// A run of blanks under the caret is tried first, because WordRangeAtPos would otherwise pick the
// word that ends there. After that comes the word or punctuation run, and with neither the caret
// moves on without a selection.
void TCustomSyntaxMemo::SelectWord()
{
    const TSyntMemoStrings *lines = Lines();
    const int length = lines->TextLength();
    const int p = CaretStrPos();
    if (p >= 0 && p < length && IsBlankChar(lines->GetChar(p + 1))) {
        int first = p, last = p + 1;
        // GetChar counts from 1, so GetChar(first) is the character just before offset first, and
        // GetChar(last + 1) below is the one at offset last.
        while (first > 0 && IsBlankChar(lines->GetChar(first)))
            --first;
        while (last < length && IsBlankChar(lines->GetChar(last + 1)))
            ++last;
        SetSelection(first, last - first);
        return;
    }
    // Both ends start at the caret, so a text without lines yields an empty range there.
    int start = p, end = p;
    WordRangeAtPos(FCaretPos, start, end);
    if (start == end) {
        // The step past the empty range is capped at the text length, so at the end of the text
        // the caret stays put.
        SetCaretStrPos(std::min(end + 1, length));
        SetSelectionRange(CaretStrPos(), 0, true);
    } else {
        SetSelection(start, end - start);
    }
}

// Walks left over non-word characters, then to the start of the word met: in "ab cd", column 5
// gives 3 and column 3 gives 0. When no word lies to the left, the result is the end of the line
// above, without searching that line; on the first line it is the origin.
QPoint TCustomSyntaxMemo::PrevWord(QPoint pt) const
{
    const TSyntMemoStrings *lines = Lines();
    const int n = lines->Count();
    if (n == 0 || pt.y() < 0)
        return QPoint(0, 0);
    if (pt.y() >= n)
        return QPoint(LineLength(n - 1), n - 1);
    const QString s = lines->Get(pt.y());
    bool inWord = false;
    for (int i = std::min(pt.x(), int(s.size())) - 1; i >= 0; --i) {
        if (IsWordChar(s.at(i).unicode()))
            inWord = true;
        else if (inWord)
            return QPoint(i + 1, pt.y());
    }
    if (inWord)
        return QPoint(0, pt.y());
    return pt.y() > 0 ? QPoint(LineLength(pt.y() - 1), pt.y() - 1) : QPoint(0, 0);
}

// Skips the rest of the current word and then the gap: in "ab  cd", column 1 gives 4. If no word
// follows, the result is the end of that line, and only a call from there goes on to the next
// line.
QPoint TCustomSyntaxMemo::NextWord(QPoint pt) const
{
    const TSyntMemoStrings *lines = Lines();
    const int n = lines->Count();
    if (n == 0 || pt.y() < 0)
        return QPoint(0, 0);
    if (pt.y() >= n)
        return QPoint(LineLength(n - 1), n - 1);
    int y = pt.y();
    QString s = lines->Get(y);
    int i = std::max(pt.x(), 0);
    if (i >= s.size()) {
        // On the last line there is nowhere further to go, so the position comes back unchanged,
        // even when it lies past the end of the line.
        if (y == n - 1)
            return pt;
        s = lines->Get(++y);
        i = 0;
    } else {
        while (i < s.size() && IsWordChar(s.at(i).unicode()))
            ++i;
    }
    while (i < s.size() && !IsWordChar(s.at(i).unicode()))
        ++i;
    return QPoint(i, y);
}

// --- case ---------------------------------------------------------------------------------------

bool TCustomSyntaxMemo::ChangeCase(int Pos, int Count, TChangeCase Oper)
{
    const int length = TextLength();
    // Pos is clamped before Count, whose upper limit depends on it. A range wholly outside the
    // text shrinks to nothing and reports no change.
    Pos = std::clamp(Pos, 0, length);
    Count = std::clamp(Count, 0, length - Pos);
    if (Count == 0 || Oper == ccNone)
        return false;
    const QString old = Lines()->SubString(Pos + 1, Count);
    QString t;
    switch (Oper) {
    case ccUpper:
        t = MapChars(old, [](char32_t c, int) { return QChar::toUpper(c); });
        break;
    case ccLower:
        t = MapChars(old, [](char32_t c, int) { return QChar::toLower(c); });
        break;
    case ccToggle:
        t = MapChars(old, [](char32_t c, int) {
            // A character with a different upper case is taken as lower case and raised; any other
            // is lowered. So 'a' becomes 'A', 'A' becomes 'a', and a digit stays.
            const char32_t upper = QChar::toUpper(c);
            return upper != c ? upper : QChar::toLower(c);
        });
        break;
    case ccTitle:
        t = MapChars(old, [&old](char32_t c, int i) {
            if (!IsLetter(c))
                return c;
            // Looks at the old text, whose indexes match those of MapChars. "heLLo wORLD" becomes
            // "Hello World". The start of the range counts as a word start even when it lies
            // inside a word.
            const bool wordStart = i == 0 || !IsLetter(old.at(i - 1).unicode());
            return wordStart ? QChar::toUpper(c) : QChar::toLower(c);
        });
        break;
    case ccNone:
        break;
    }
    // A refused replacement (read-only text) is no change.
    return t != old && ReplaceText(Pos, Count, t);
}

void TCustomSyntaxMemo::SelChangeCase(TChangeCase Oper)
{
    // A case change keeps every length, so the selection is given back as it was: the text
    // change would otherwise drop it.
    const int selStart = FSelStart, selLength = FSelLength;
    const QRect block = FBlock;
    const TSyntSelectionMode mode = FSelectMode;
    if (FSelectMode == msColumn && HaveSelection()) {
        {
            TUpdateBracket bracket(*this);
            for (int y = block.top(); y <= block.bottom(); ++y) {
                // The block is held in visual columns, so each line converts both edges to its own
                // character positions; tabs can make them differ from line to line.
                const int left = LogToLinesPos(QPoint(block.left(), y)).x();
                const int right
                    = std::min(LogToLinesPos(QPoint(block.right(), y)).x(), LineLength(y));
                // Since right was cut to the line length, a line that ends before the block is
                // skipped and no line break is ever included.
                if (right > left)
                    ChangeCase(CaretPosToStrPos(QPoint(left, y)), right - left, Oper);
            }
        }
        // Compared only after the bracket has closed. The fields are set directly, so the repaint
        // and the selection notice have to be requested here.
        if (FBlock != block || FSelectMode != mode) {
            FSelectMode = mode;
            FBlock = block;
            Invalidate();
            DoSelectionChanged();
        }
    } else if (FSelLength > 0) {
        if (ChangeCase(FSelStart, FSelLength, Oper) && FSelLength != selLength)
            SetSelection(selStart, selLength, true);
    } else {
        // Without a selection the character at the caret changes; at the end of the text
        // ChangeCase clamps the count to 0 and does nothing.
        ChangeCase(CaretStrPos(), 1, Oper);
    }
}

// --- indentation --------------------------------------------------------------------------------

QString TCustomSyntaxMemo::GetIndentString(int Len, bool OnlySpaces) const
{
    if (Len <= 0)
        return QString();
    // Tabs are used only if soOptimalFill is set, the caller accepts them and the tab mode is not
    // tmSpaces.
    if (!FOptions.testFlag(soOptimalFill) || OnlySpaces || FTabMode == tmSpaces)
        return QString(Len, QLatin1Char(' '));
    QString s;
    int col = 0;
    for (;;) {
        const int next = FTabList->NextTab(col, false);
        // A stop beyond Len would overshoot, and one that does not advance would loop forever.
        // With stops at 4, 8 and 12 and a Len of 10, the result is two tabs and two spaces.
        if (next > Len || next <= col)
            break;
        s += QLatin1Char('\t');
        col = next;
    }
    return s + QString(Len - col, QLatin1Char(' '));
}

// An empty or all-blank line gives -1, which keeps it apart from a line whose text starts at
// column 0. Otherwise the count of leading blanks is converted to a visual column.
int TCustomSyntaxMemo::StringIndent(const QString &S) const
{
    int n = 0;
    while (n < S.size() && IsBlankChar(S.at(n)))
        ++n;
    return n == S.size() ? -1 : LinesPosToLogX(S, n);
}

// The result is a 0-based index, and a string with nothing but spaces gives 0, just like one that
// starts with a letter.
int TCustomSyntaxMemo::FirstLetter(const QString &s)
{
    for (int i = 0; i < s.size(); ++i)
        if (!IsSpaceChar(s.at(i)))
            return i;
    return 0;
}

// Gives the position after the last non-space character, so "  ab " yields 4, where FirstLetter
// yields 2.
int TCustomSyntaxMemo::LastLetter(const QString &s)
{
    for (int i = int(s.size()) - 1; i >= 0; --i)
        if (!IsSpaceChar(s.at(i)))
            return i + 1;
    return 0;
}

int TCustomSyntaxMemo::GetSelectedLines(int &FirstLine, int &LastLine) const
{
    if (FSelectMode == msColumn && HaveSelection()) {
        FirstLine = FBlock.top();
        LastLine = FBlock.bottom();
    } else if (FSelLength > 0) {
        FirstLine = StrPosToCaretPos(FSelStart).y();
        const QPoint end = StrPosToCaretPos(FSelStart + FSelLength);
        LastLine = end.x() == 0 && end.y() != 0 ? end.y() - 1 : end.y();
    } else {
        FirstLine = LastLine = FCaretPos.y();
    }
    LastLine = std::max(LastLine, FirstLine);
    return LastLine - FirstLine + 1;
}

void TCustomSyntaxMemo::IndentLines(int sl, int el, int Count, int XPos, bool BreakAlign)
{
    const TSyntMemoStrings *lines = Lines();
    const int n = lines->Count();
    // A range that is partly outside the text is refused as a whole, not cut to fit.
    if (sl < 0 || sl >= n || el < 0 || el >= n || Count == 0)
        return;
    // Per line: where the part worked on starts (P), its indentation in characters and as the
    // amount that Count applies to. A line with nothing at or after P is left alone, so empty
    // lines neither gain blanks nor hold back an unindent.
    struct TPart
    {
        int Line, P, Chars, Indent;
        QString Old;
    };
    std::vector<TPart> parts;
    for (int y = sl; y <= el; ++y) {
        const QString s = lines->Get(y);
        // XPos is a visual column, so the character where the part begins is worked out for each
        // line. An XPos of 0 means the whole line is indented.
        const int p = XPos > 0 ? LogToLinesPos(QPoint(XPos, y)).x() : 0;
        if (s.size() <= p)
            continue;
        const int chars = FirstLetter(s.mid(p));
        parts.push_back(
            {y, p, chars, XPos > 0 ? chars : LinesPosToLogX(s, chars), s.mid(p, chars)});
    }
    if (Count < 0 && !BreakAlign) {
        // Count shrinks to the smallest indentation found, so all lines move by the same amount
        // and stay aligned: -4 with indentations of 6 and 2 becomes -2. With BreakAlign each line
        // instead gives up what it has, down to 0.
        for (const TPart &part : parts)
            if (part.Indent < -Count)
                Count = -part.Indent;
        if (Count == 0)
            return;
    }
    if (parts.empty())
        return;

    const bool column = FSelectMode == msColumn && HaveSelection();
    const QRect block = FBlock;
    // The caret and both selection ends are kept as line and column, since offsets would shift
    // with every change to a line above them.
    QPoint marks[3]
        = {FCaretPos, StrPosToCaretPos(FSelStart), StrPosToCaretPos(FSelStart + FSelLength)};
    {
        TUpdateBracket bracket(*this);
        for (const TPart &part : parts) {
            // Past a column, only spaces are inserted, which matches Indent being a count of
            // characters there.
            const QString indent = GetIndentString(std::max(0, Count + part.Indent), XPos > 0);
            if (indent == part.Old)
                continue; // no record for a line that keeps its indentation
            // The offset is computed anew for each line, so it takes in the length changes already
            // made above.
            ReplaceText(CaretPosToStrPos(QPoint(part.P, part.Line)), part.Chars, indent);
            if (column)
                continue;
            // Marks on this line move with its text: if 4 characters of indentation become 2, a
            // mark at column 5 goes to 3. One inside the removed part stops at 0.
            const int delta = int(indent.size()) - part.Chars;
            for (QPoint &m : marks)
                if (m.y() == part.Line)
                    m.setX(std::max(0, m.x() + delta));
        }
    }
    SetCaretPos(marks[0]);
    if (column) {
        FBlock = block;
        Invalidate();
        DoSelectionChanged();
    } else {
        const int start = CaretPosToStrPos(marks[1]);
        SetSelection(start, CaretPosToStrPos(marks[2]) - start, true);
    }
}

void TCustomSyntaxMemo::ShiftSelection(int Count, bool BreakAlign)
{
    if (ReadOnly())
        return;
    int first = 0, last = 0;
    GetSelectedLines(first, last);
    // For a column block only the text from its left edge on is shifted; otherwise whole lines
    // are.
    const int xPos = FSelectMode == msColumn && HaveSelection() ? FBlock.left() : 0;
    IndentLines(first, last, Count, xPos, BreakAlign);
}

// --- trailing blanks ----------------------------------------------------------------------------

void TCustomSyntaxMemo::RemoveTrailingBlanks(bool WithUndo)
{
    TSyntMemoStrings *lines = Lines();
    if (ReadOnly() || lines->TextLength() == 0)
        return;
    {
        TUpdateBracket bracket(*this);
        // Going from the last line up, a deletion never moves the lines still to be visited.
        for (int y = lines->Count() - 1; y >= 0; --y) {
            const QString s = lines->Get(y);
            int first = int(s.size());
            while (first > 0 && IsBlankChar(s.at(first - 1)))
                --first;
            const int count = int(s.size()) - first;
            if (count == 0)
                continue;
            const int offset = CaretPosToStrPos(QPoint(first, y));
            DoDeleteText(offset, count, WithUndo ? euCaretAfter : euNone);
        }
    }
    // Deletions without undo records leave the older records describing a text that no longer
    // exists, so the history is dropped. This happens even if no blanks were found.
    if (!WithUndo)
        lines->ClearUndo();
}
