// Line operations of the editor control: comments, sorting, moving and duplicating lines,
// aligning tokens and separators, breaking a line with automatic closing of open blocks, the
// tab conversions and the automatic case formatting. Each operation changes the text through
// the change routines inside one update bracket, so one undo takes it back whole; lines that
// gain a line break get the text's own.
#include "engine/memo/control/syntaxmemo.h"

#include "engine/memo/editing/blankchars.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/styles/styles.h"
#include "engine/text/syntax/clientanalyzer.h"
#include "engine/text/syntax/lexer.h"
#include "engine/text/syntax/lexerrules.h"
#include "engine/text/syntax/subanalyzer.h"

#include <QCollator>
#include <algorithm>
#include <numeric>

namespace {

// Style sources that make a run read-only for deleting (the edit file's mask).
constexpr int DeleteStyleMask = 55;

// Offset of a line's first character; the text end past the last line.
int LineStartOf(const TSyntMemoStrings *Lines, int Line)
{
    return Line < Lines->Count() ? Lines->LineIndex(Line) - 1 : Lines->TextLength();
}

// Offset just after a line's line break (the text end for a last line without one).
int LineEndOf(const TSyntMemoStrings *Lines, int Line)
{
    return LineStartOf(Lines, Line) + Lines->LineSpace(Line);
}

bool HasLineBreak(const TSyntMemoStrings *Lines, int Line)
{
    return Lines->LineSpace(Line) > Lines->LineLength(Line);
}

// Every CR LF, CR or LF of S becomes Break.
QString WithBreak(const QString &S, const QString &Break)
{
    QString out;
    out.reserve(S.size());
    for (int i = 0; i < S.size(); ++i) {
        const QChar c = S.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            out += Break;
            if (c == QLatin1Char('\r') && i + 1 < S.size() && S.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

QString TCustomSyntaxMemo::TextLineBreak() const
{
    switch (Lines()->TextFormat) {
    case tfCR:
        return QStringLiteral("\r");
    case tfNL:
        return QStringLiteral("\n");
    default:
        return QStringLiteral("\r\n");
    }
}

void TCustomSyntaxMemo::RestoreSelection(
    TSyntSelectionMode Mode, int Start, int Length, const QRect &Block)
{
    FSelectMode = Mode;
    if (Mode == msColumn) {
        FSelLength = 0;
        FBlock = Block;
        Invalidate();
        DoSelectionChanged();
        return;
    }
    SetSelectionRange(Start, Length, true);
}

// --- comments -----------------------------------------------------------------------------------

void TCustomSyntaxMemo::LineComments(bool CommentLines, int FirstLine, int LastLine)
{
    TClientSyntAnalyzer *anal = SyntObj();
    if (!anal)
        return;
    // A sub-lexer's own marker inside its range.
    const int caret = CaretStrPos();
    anal->AppendToPos(caret);
    const TSyntAnalyzer *lexer = anal->AnalyzerAtPos(caret);
    const QString marker = lexer ? lexer->LineComment() : QString();
    if (marker.isEmpty())
        return;
    TSyntMemoStrings *lines = Lines();
    if (FirstLine == -1)
        GetSelectedLines(FirstLine, LastLine);
    else if (LastLine == -1)
        LastLine = lines->RealCount() - 1;
    FirstLine = std::max(FirstLine, 0);
    LastLine = std::min(LastLine, lines->Count() - 1);
    if (LastLine < FirstLine)
        return;
    const QPoint caretPos = FCaretPos;
    {
        TUpdateBracket bracket(*this);
        ResetSelection();
        for (int y = LastLine; y >= FirstLine; --y) {
            const int start = LineStartOf(lines, y);
            if (CommentLines) {
                ReplaceText(start, 0, marker);
                continue;
            }
            // Only a marker that opens the line is one to remove: elsewhere it may be a
            // trailing comment or part of a string.
            const QString s = lines->Get(y);
            int first = 0;
            while (first < s.size() && IsBlankChar(s.at(first)))
                ++first;
            if (QStringView(s).mid(first).startsWith(marker))
                ReplaceText(start + first, int(marker.size()), QString());
        }
    }
    SetCaretPos(caretPos);
}

// --- sorting ------------------------------------------------------------------------------------

void TCustomSyntaxMemo::SortLines(
    bool Ascending, bool CaseSensitive, int FromLine, int ToLine, int LogXPos)
{
    TSyntMemoStrings *lines = Lines();
    // The empty line after a final line break is no line to sort.
    const int n = lines->RealCount();
    if (ToLine == -1)
        ToLine = n - 1;
    ToLine = std::min(ToLine, n - 1);
    if (n < 2 || FromLine < 0 || FromLine >= n || ToLine < FromLine + 2)
        return;

    // Keys are collated once, so the sort compares bytes.
    QCollator collator;
    collator.setCaseSensitivity(CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
    const int count = ToLine - FromLine + 1;
    std::vector<QCollatorSortKey> keys;
    keys.reserve(size_t(count));
    for (int y = FromLine; y <= ToLine; ++y) {
        QString key = lines->Get(y);
        if (LogXPos > 0) {
            const int index = LogToLinesPos(QPoint(LogXPos, y)).x();
            key = index < key.size() ? key.mid(index) : QString();
        }
        // The C locale's collation ignores the case setting, so fold the key for it.
        keys.push_back(collator.sortKey(CaseSensitive ? key : key.toCaseFolded()));
    }
    std::vector<int> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&keys, Ascending](int A, int B) {
        const int c = keys[size_t(A)].compare(keys[size_t(B)]);
        return Ascending ? c < 0 : c > 0;
    });

    const int blockStart = LineStartOf(lines, FromLine);
    const int blockEnd = LineEndOf(lines, ToLine);
    const QString brk = TextLineBreak();
    QString block;
    block.reserve(blockEnd - blockStart + brk.size());
    for (int i : order) {
        const int y = FromLine + i;
        block += lines->SubString(LineStartOf(lines, y) + 1, lines->LineSpace(y));
        if (!HasLineBreak(lines, y))
            block += brk;
    }
    TUpdateBracket bracket(*this);
    ResetSelection();
    SetCaretPos(QPoint(0, FromLine));
    // Lines already in order leave no undo step.
    if (QStringView(lines->Text()).mid(blockStart, blockEnd - blockStart) != block)
        ReplaceText(blockStart, blockEnd - blockStart, block);
}

void TCustomSyntaxMemo::SortSelection(bool Ascending, bool CaseSensitive)
{
    int first = 0, last = 0;
    GetSelectedLines(first, last);
    if (std::min(last, Lines()->RealCount() - 1) < first + 2)
        return; // nothing sorts, and the selection stays as it is
    const TSyntSelectionMode mode = FSelectMode;
    const bool column = mode == msColumn && HaveSelection();
    const QRect block = FBlock;
    TUpdateBracket bracket(*this);
    SortLines(Ascending, CaseSensitive, first, last, column ? block.left() : 0);
    if (column) {
        RestoreSelection(msColumn, 0, 0, block);
        return;
    }
    const TSyntMemoStrings *lines = Lines();
    const int start = LineStartOf(lines, first);
    const int end = LineStartOf(lines, last + 1);
    RestoreSelection(mode == msNone ? msNormal : mode, start, end - start, block);
}

bool TCustomSyntaxMemo::CanSortSelection()
{
    if (ReadOnly() || !HaveSelection())
        return false;
    int first = 0, last = 0;
    GetSelectedLines(first, last);
    const TSyntMemoStrings *lines = Lines();
    last = std::min(last, lines->RealCount() - 1);
    if (first < 0 || last < first + 2)
        return false;
    const int start = LineStartOf(lines, first);
    return CanDeleteText(start, LineEndOf(lines, last) - start);
}

// --- moving and duplicating lines ---------------------------------------------------------------

bool TCustomSyntaxMemo::CanMoveSelLines(bool MoveUp)
{
    int first = 0, last = 0;
    GetSelectedLines(first, last);
    const TSyntMemoStrings *lines = Lines();
    const int neighbour = MoveUp ? first - 1 : last + 1;
    // The empty line after a final line break is not one to change place with.
    if (neighbour < 0 || neighbour >= lines->RealCount())
        return false;
    return CanDeleteText(LineStartOf(lines, neighbour), lines->LineSpace(neighbour));
}

void TCustomSyntaxMemo::MoveSelLines(bool MoveUp)
{
    if (!CanMoveSelLines(MoveUp))
        return;
    int first = 0, last = 0;
    GetSelectedLines(first, last);
    TSyntMemoStrings *lines = Lines();
    const int n = lines->Count();
    const int neighbour = MoveUp ? first - 1 : last + 1;
    const int from = LineStartOf(lines, neighbour);
    const int length = lines->LineSpace(neighbour);
    QString text = lines->SubString(from + 1, length);
    // The neighbour leaves its place whole; its new one is after the block (up) or before
    // it (down), so the block itself shifts by the neighbour's length.
    int to = 0;
    if (MoveUp) {
        to = LineStartOf(lines, last + 1) - length;
        if (last == n - 1 && !HasLineBreak(lines, last))
            text.prepend(TextLineBreak());
    } else {
        to = LineStartOf(lines, first);
        if (!HasLineBreak(lines, neighbour))
            text += TextLineBreak();
    }
    const TSyntSelectionMode mode = FSelectMode;
    const bool selected = HaveSelection();
    QRect block = FBlock;
    int selStart = FSelStart;
    const int selLength = FSelLength;
    QPoint caret = FCaretPos;
    {
        TUpdateBracket bracket(*this);
        if (!ReplaceText(from, length, QString()))
            return;
        ReplaceText(to, 0, text);
        const int shift = MoveUp ? -length : int(text.size());
        const int step = MoveUp ? -1 : 1;
        block.translate(0, step);
        selStart += shift;
        caret.ry() += step;
        SetCaretPos(caret);
    }
    if (selected)
        RestoreSelection(mode, selStart, selLength, block);
}

void TCustomSyntaxMemo::DuplicateLine(int Line)
{
    TSyntMemoStrings *lines = Lines();
    if (Line < 0 || Line >= lines->Count())
        return;
    const int start = LineStartOf(lines, Line);
    QString copy = lines->SubString(start + 1, lines->LineSpace(Line));
    if (!HasLineBreak(lines, Line))
        copy += TextLineBreak();
    TUpdateBracket bracket(*this);
    ReplaceText(start, 0, copy);
}

// --- the caret in the text ----------------------------------------------------------------------

bool TCustomSyntaxMemo::CaretInText(QPoint Pos) const
{
    return Pos.y() >= 0 && Pos.y() < Lines()->Count() && Pos.x() >= 0
        && Pos.x() <= LineLength(Pos.y());
}

// --- breaking a line ----------------------------------------------------------------------------

namespace {

// The lexer has a block rule that closes itself on a line break.
bool HasAutoClose(TSyntAnalyzer *Lexer)
{
    if (!Lexer)
        return false;
    const TBlockRuleCollection *rules = Lexer->BlockRules();
    for (int i = 0; i < rules->Count(); ++i)
        if (rules->Items(i)->AutoCloseMode() != TTagBlockCondition::acmDisabled
            && !rules->Items(i)->AutoCloseText().isEmpty())
            return true;
    return false;
}

// Offset where a range's opening token starts.
int RangeStartOf(const TClientSyntAnalyzer *Anal, const TTextRange *Range)
{
    const int idx = Range->StartIdx();
    return idx >= 0 && idx < Anal->TagCount() ? Anal->Tags(idx).StartPos() : Range->StartPos();
}

// Index of Range in the analysis's range list (sorted by start offset); -1 when absent.
int RangeIndexOf(const TClientSyntAnalyzer *Anal, const TTextRange *Range)
{
    int lo = 0, hi = Anal->RangeCount();
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (Anal->Ranges(mid)->StartPos() < Range->StartPos())
            lo = mid + 1;
        else
            hi = mid;
    }
    for (int i = lo; i < Anal->RangeCount() && Anal->Ranges(i)->StartPos() == Range->StartPos();
         ++i)
        if (Anal->Ranges(i) == Range)
            return i;
    return -1;
}

} // namespace

QString TCustomSyntaxMemo::CollectAutoClose(int Pos, const QString &Break, int &MaxIndent)
{
    TClientSyntAnalyzer *anal = SyntObj();
    QString result;
    bool completed = false;
    for (int i = anal->OpenCount() - 1; i >= 0; --i) {
        const TTextRange *range = anal->Opened(i);
        const TTagBlockCondition *rule = range->Rule();
        if (range->IsClosed() || !rule || rule->AutoCloseMode() == TTagBlockCondition::acmDisabled
            || rule->AutoCloseText().isEmpty() || RangeStartOf(anal, range) >= Pos)
            continue;
        if (!completed && !anal->IsFinished()) {
            // Blocks closed further down are known only to a complete analysis; once.
            completed = true;
            anal->CompleteAnalysis();
            i = std::min(i, anal->OpenCount() - 1) + 1;
            continue;
        }
        const TTextRange *target = range;
        if (rule->AutoCloseMode() == TTagBlockCondition::acmCloseNearest) {
            const int from = RangeIndexOf(anal, range);
            for (int k = from < 0 ? anal->RangeCount() : from + 1; k < anal->RangeCount(); ++k) {
                const TTextRange *next = anal->Ranges(k);
                if (RangeStartOf(anal, next) >= Pos)
                    break;
                const TTagBlockCondition *chosen = target->Rule();
                const TTagBlockCondition *other = next->Rule();
                if (other == chosen
                    || (other && chosen->BlockEndCond()
                        && other->BlockEndCond() == chosen->BlockEndCond()))
                    target = next;
            }
        }
        const int line = StrPosToCaretPos(RangeStartOf(anal, target)).y();
        const int indent = std::max(StringIndent(Lines()->Get(line)), 0);
        MaxIndent = std::max(MaxIndent, indent);
        result += Break
            + WithBreak(anal->GetAutoCloseText(target, GetIndentString(indent, false)), Break);
        if (!FOptionsEx.testFlag(soMultiAutoClose))
            break;
    }
    return result;
}

void TCustomSyntaxMemo::InsertNewLine(int Indent, bool DoNotMoveCaret, bool SoftBreak)
{
    if (!FMultiLine)
        return;
    TSyntMemoStrings *lines = Lines();
    QString brk = TextLineBreak();
    if (lines->TextFormat != tfCR && lines->TextFormat != tfNL && SoftBreak)
        brk = QStringLiteral("\n");

    const int pos = CaretStrPos();
    TClientSyntAnalyzer *anal = SyntObj();
    QString closing;
    int maxIndent = 0;
    if (!HaveSelection() && anal && !FOptionsEx.testFlag(soDisableAutoClose)) {
        // A block just typed is in the open list only once its rules ran: with rules that
        // close blocks, the analysis is completed first (what a qualifying block would do).
        if (!anal->IsFinished()
            && (HasAutoClose(anal->Owner()) || HasAutoClose(anal->AnalyzerAtPos(pos))))
            anal->CompleteAnalysis();
        const int token = anal->TokenAtPos(pos);
        if (token < 0 || anal->Tags(token).EndPos() == pos)
            closing = CollectAutoClose(pos, brk, maxIndent);
    }

    const QPoint caret = FCaretPos;
    if (closing.isEmpty()) {
        TUpdateBracket bracket(*this);
        InsertText(brk + GetIndentString(Indent, false));
        if (DoNotMoveCaret)
            SetCaretPos(caret);
        return;
    }
    const QString indent = GetIndentString(maxIndent + FBlockIndent, false);
    const QString fill = VirtualPadding(FCaretPos);
    const QString text = fill + brk + indent + closing;
    const int at = InsertionPoint(pos);
    TUpdateBracket bracket(*this);
    if (ReplaceText(pos, 0, text) && !DoNotMoveCaret)
        SetCaretStrPos(at + int(fill.size() + brk.size() + indent.size()));
}

// --- aligning -----------------------------------------------------------------------------------

void TCustomSyntaxMemo::AlignTokens(int FromLine, int ToLine)
{
    TClientSyntAnalyzer *anal = SyntObj();
    TSyntMemoStrings *lines = Lines();
    if (!anal || ReadOnly() || lines->Count() == 0)
        return;
    FromLine = std::max(FromLine, 0);
    ToLine = std::min(ToLine, lines->Count() - 1);
    if (FromLine >= ToLine)
        return;
    anal->AppendToPos(LineEndOf(lines, ToLine));

    // A cell is a token with what follows it up to the next token, blanks at its end left
    // out: characters no rule matched stay with the token before, so only blanks move. Text
    // before the first token of a line opens its first cell.
    std::vector<std::vector<QString>> cells(size_t(ToLine - FromLine + 1));
    std::vector<int> widths;
    int indent = -1;
    for (int y = FromLine; y <= ToLine; ++y) {
        const int lineStart = LineStartOf(lines, y);
        const QString s = lines->Get(y);
        const int len = int(s.size());
        int t = anal->NextTokenAt(lineStart);
        if (t >= 0 && anal->Tags(t).StartPos() < lineStart)
            return; // a token from an earlier line (an open comment): nothing to align
        std::vector<std::pair<int, int>> tokens; // start and end in the line
        for (; t >= 0 && t < anal->TagCount() && anal->Tags(t).StartPos() < lineStart + len; ++t)
            tokens.emplace_back(anal->Tags(t).StartPos() - lineStart,
                std::min(anal->Tags(t).EndPos() - lineStart, len));
        if (tokens.empty())
            continue;
        int first = 0;
        while (first < tokens.front().first && IsBlankChar(s.at(first)))
            ++first;
        if (indent < 0)
            indent = first;
        std::vector<QString> &row = cells[size_t(y - FromLine)];
        for (size_t k = 0; k < tokens.size(); ++k) {
            const int from = k == 0 ? first : tokens[k].first;
            const int tokenEnd = std::max(tokens[k].second, from);
            int end = k + 1 < tokens.size() ? tokens[k + 1].first : len;
            while (end > tokenEnd && IsBlankChar(s.at(end - 1)))
                --end;
            row.push_back(s.mid(from, end - from));
            if (widths.size() <= k)
                widths.push_back(0);
            widths[k] = std::max(widths[k], int(row.back().size()));
        }
    }
    if (indent < 0)
        return;

    const QString brk = TextLineBreak();
    const QString indentStr = GetIndentString(indent, false);
    QString block;
    for (int y = FromLine; y <= ToLine; ++y) {
        const std::vector<QString> &row = cells[size_t(y - FromLine)];
        block += indentStr;
        if (row.empty()) {
            // Text without tokens keeps its characters; a blank line gets the indentation.
            const QString s = lines->Get(y);
            int first = 0;
            while (first < s.size() && IsBlankChar(s.at(first)))
                ++first;
            block += s.mid(first);
        }
        for (size_t k = 0; k < row.size(); ++k) {
            block += row[k];
            // No blanks after a line's last cell: they would only trail.
            if (k + 1 < row.size())
                block += QString(widths[k] - int(row[k].size()) + 1, QLatin1Char(' '));
        }
        if (HasLineBreak(lines, y))
            block += brk;
    }
    const int start = LineStartOf(lines, FromLine);
    const int length = LineEndOf(lines, ToLine) - start;
    if (lines->SubString(start + 1, length) == block)
        return;
    TUpdateBracket bracket(*this);
    ReplaceText(start, length, block);
}

void TCustomSyntaxMemo::AlignTokensSel()
{
    int first = 0, last = 0;
    if (!ReadOnly() && GetSelectedLines(first, last) >= 2)
        AlignTokens(first, last);
}

void TCustomSyntaxMemo::AlignLines(
    const QStringList &Tokens, bool ByFirst, int FromLine, int ToLine)
{
    TSyntMemoStrings *lines = Lines();
    FromLine = std::max(FromLine, 0);
    ToLine = std::min(ToLine, lines->Count() - 1);
    if (FromLine > ToLine)
        return;
    // Per line the 0-based index of the alignment point (-1: none) and its logical column.
    std::vector<std::pair<int, int>> points;
    int target = 0;
    for (int y = FromLine; y <= ToLine; ++y) {
        const QString s = lines->Get(y);
        int point = -1;
        for (const QString &token : Tokens)
            if (!token.isEmpty())
                point = std::max(point, int(s.indexOf(token)));
        const int column = point >= 0 ? LinesPosToLogX(s, point) : 0;
        points.emplace_back(point, column);
        if (y == FromLine || !ByFirst)
            target = std::max(target, column);
    }
    if (target == 0)
        return;
    TUpdateBracket bracket(*this);
    for (int y = ToLine; y >= FromLine; --y) {
        const auto [point, column] = points[size_t(y - FromLine)];
        if (point >= 0 && column < target)
            ReplaceText(
                LineStartOf(lines, y) + point, 0, QString(target - column, QLatin1Char(' ')));
    }
}

void TCustomSyntaxMemo::AlignSelectedLines(const QString &Tokens, bool ByFirst)
{
    QStringList separators = WithBreak(Tokens, QStringLiteral("\n")).split(QLatin1Char('\n'));
    separators.removeAll(QString());
    int first = 0, last = 0;
    if (GetSelectedLines(first, last) >= 2)
        AlignLines(separators, ByFirst, first, last);
}

// --- tabs and spaces ----------------------------------------------------------------------------

int TCustomSyntaxMemo::RewriteChars(int From, int To, TCharRewrite Kind)
{
    TSyntMemoStrings *lines = Lines();
    From = std::clamp(From, 0, lines->TextLength());
    To = std::clamp(To, From, lines->TextLength());
    if (From >= To || ReadOnly())
        return 0;
    const QChar target = Kind == crSpacesToTabs ? QLatin1Char(' ') : QLatin1Char('\t');
    {
        // Only the span from the first to the last character to replace is looked at. The
        // text is read in place: a copy of a large text costs more than the conversion.
        const QStringView span = QStringView(lines->Text()).mid(From, To - From);
        const qsizetype first = span.indexOf(target);
        if (first < 0)
            return 0;
        To = From + int(span.lastIndexOf(target)) + 1;
        From += int(first);
    }
    // Read-only runs keep their characters.
    std::vector<std::pair<int, int>> runs;
    for (int run = From; run < To;) {
        TStyleEntries list;
        int next = GetStyleList(run, list, DeleteStyleMask, false);
        next = next <= run ? To : std::min(next, To);
        if (!IsReadOnlyStyle(list)) {
            if (!runs.empty() && runs.back().second == run)
                runs.back().second = next;
            else
                runs.emplace_back(run, next);
        }
        run = next;
    }

    const bool columns = Kind == crTabsToStops || Kind == crTabsToStopsOrNone;
    int result = 0;
    TUpdateBracket bracket(*this);
    // From the last run back, so the offsets of the runs still to do stay where they were.
    for (auto it = runs.rbegin(); it != runs.rend(); ++it) {
        int a = it->first;
        // Deleting the run must not bring a CR before it next to an LF after it: the store
        // would then insert the new text after the LF. The CRs go out and in again.
        if (it->second < lines->TextLength() && lines->GetChar(it->second + 1) == QLatin1Char('\n'))
            while (a > 0 && lines->GetChar(a) == QLatin1Char('\r'))
                --a;
        // Valid until the next change, which comes after the new text is built.
        const QStringView text = QStringView(lines->Text()).mid(a, it->second - a);
        int count = 0;
        QString out;
        if (!columns) {
            // Same length: the characters change in a copy.
            const QChar replacement = Kind == crSpacesToTabs ? QLatin1Char('\t') : QLatin1Char(' ');
            out = text.toString();
            for (QChar &c : out)
                if (c == target) {
                    c = replacement;
                    ++count;
                }
        } else {
            out.reserve(text.size() + text.size() / 4);
            // Logical columns of the text as it is: later tabs are measured before earlier
            // ones change, as a replacement from the end would see them.
            int y = StrPosToCaretPos(a).y();
            int nextLine = LineEndOf(lines, y);
            int col = LinesPosToLogX(lines->Get(y), a - LineStartOf(lines, y));
            const QChar *chars = text.constData();
            for (int i = 0; i < text.size(); ++i) {
                const int offset = a + i;
                while (offset >= nextLine && y + 1 < lines->Count()) {
                    ++y;
                    nextLine = LineEndOf(lines, y);
                    col = 0;
                }
                const QChar c = chars[i];
                if (c != target) {
                    out += c;
                    ++col;
                    continue;
                }
                ++count;
                const int next = NextTabPos(col, offset + 1);
                const int spaces = std::max(next - col, Kind == crTabsToStops ? 1 : 0);
                out.resize(out.size() + spaces, QLatin1Char(' '));
                col = next;
            }
        }
        if (ReplaceText(a, int(text.size()), out))
            result += count;
    }
    return result;
}

int TCustomSyntaxMemo::UnTabText(int FromPos, int ToPos)
{
    FromPos = std::max(FromPos, 1);
    if (ToPos < FromPos)
        ToPos = TextLength();
    return RewriteChars(FromPos - 1, ToPos, crTabsToStops);
}

int TCustomSyntaxMemo::UnTabTextYrk(int FromPos, int ToPos)
{
    FromPos = std::max(FromPos, 1);
    if (ToPos < FromPos)
        ToPos = TextLength();
    return RewriteChars(FromPos - 1, ToPos, crTabsToOneSpace);
}

int TCustomSyntaxMemo::SpacesToTabYrk(int FromPos, int ToPos)
{
    FromPos = std::max(FromPos, 1);
    if (ToPos < FromPos)
        ToPos = TextLength();
    return RewriteChars(FromPos - 1, ToPos, crSpacesToTabs);
}

// --- automatic case formatting ------------------------------------------------------------------

bool TCustomSyntaxMemo::ApplyAutoFormat()
{
    TClientSyntAnalyzer *anal = SyntObj();
    if (!FOptionsEx.testFlag(soAutoFormat) || !anal)
        return false;
    struct TEntry
    {
        int Start, End;
        TChangeCase Case;
    };
    std::vector<TEntry> entries;
    const auto caseOf
        = [](const TSyntaxFormat *Style) { return Style ? Style->ChangeCase() : ccNone; };
    const int tokens = anal->TagCount();
    for (int i = 0; i < tokens; ++i) {
        const TSyntToken &t = anal->Tags(i);
        if (const TChangeCase cc = caseOf(t.Style()); cc != ccNone)
            entries.push_back({t.StartPos(), t.EndPos(), cc});
    }
    for (int i = 0; i < anal->RangeCount(); ++i) {
        const TTextRange *r = anal->Ranges(i);
        if (!r->IsClosed() || !r->Rule() || r->StartIdx() < 0 || r->EndIdx() >= tokens)
            continue;
        if (const TChangeCase cc = caseOf(r->Rule()->Style()); cc != ccNone)
            entries.push_back(
                {anal->Tags(r->StartIdx()).StartPos(), anal->Tags(r->EndIdx()).EndPos(), cc});
    }
    for (int i = 0; i < anal->SubLexerRangeCount(); ++i) {
        const TSubLexerRange *r = anal->SubLexerRanges(i);
        if (!r->Rule())
            continue;
        if (const TChangeCase cc = caseOf(r->Rule()->Style()); cc != ccNone)
            entries.push_back({r->StartPos(), r->IsOpen() ? TextLength() : r->EndPos(), cc});
    }
    std::stable_sort(entries.begin(), entries.end(),
        [](const TEntry &A, const TEntry &B) { return A.Start < B.Start; });
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (ChangeCase(it->Start, it->End - it->Start, it->Case))
            return true;
    return false;
}
