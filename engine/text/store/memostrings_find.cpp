// Searching the text store: plain text here; regular expressions come in through
// CreateRegExprFinder.
#include "engine/text/store/memostrings.h"

#include "engine/text/chars/charclasses.h"
#include "engine/text/regex/regexpr.h"
#include "engine/text/store/textfinder.h"

namespace {

// Whole-word test of a match at 0-based Start of Length characters.
bool IsWholeWord(const QString &Text, int Start, int Length)
{
    // An empty match has no characters to test at its ends, so it passes.
    if (Length <= 0)
        return true;
    // An end fails only when word characters stand on both sides of it, so a match that begins or
    // ends with punctuation passes at that end: "+b" passes in "a+b", while "b" fails in "ab".
    if (Start > 0 && IsWordChar(Text.at(Start - 1)) && IsWordChar(Text.at(Start)))
        return false;
    const int after = Start + Length;
    if (after < Text.size() && IsWordChar(Text.at(after)) && IsWordChar(Text.at(after - 1)))
        return false;
    return true;
}

} // namespace

namespace {

// Compiles once in the constructor, so one object can serve many searches. Both methods answer the
// match length, with -1 for no match, since 0 is a valid empty match.
class TRegExprFinder : public TTextFinder
{
public:
    TRegExprFinder(const QString &Expression, bool CaseSensitive)
    {
        FRegExpr.SetModifierI(!CaseSensitive);
        FRegExpr.SetModifierX(false);
        FRegExpr.Compile(Expression);
    }

    int MatchLength(const QString &Text, int Pos) override
    {
        int end = Pos;
        if (!FRegExpr.Match(Text, end))
            return -1;
        return end - Pos;
    }

    // Pos is passed on by reference: on success it holds where the match begins, and the length is
    // counted from there.
    int Search(const QString &Text, int &Pos, int Last) override
    {
        int end = 0;
        if (!FRegExpr.Find(Text, Pos, end, Last))
            return -1;
        return end - Pos;
    }

private:
    TecRegExpr FRegExpr;
};

} // namespace

std::unique_ptr<TTextFinder> CreateRegExprFinder(const QString &Expression, bool CaseSensitive)
{
    return std::make_unique<TRegExprFinder>(Expression, CaseSensitive);
}

bool TSyntMemoStrings::MatchAtPos(int StrtPos, const QString &FindText, bool CaseSensitive) const
{
    // Compares a copy read across the gap, so testing one position doesn't close it. The copy
    // lives until the end of the full expression, which keeps the view valid.
    return QStringView(Mid(StrtPos - 1, int(FindText.size())))
               .compare(FindText, CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive)
        == 0;
}

// On entry StrtPos and EndPos bound the range, both inclusive; on success EndPos is one past the
// match. Finding "ab" in "xaby" gives 2 and 4.
bool TSyntMemoStrings::Find(int &StrtPos, int &EndPos, const QString &FindText, int Flags) const
{
    const int len = TextLength();
    if (EndPos < 1 || EndPos > len)
        EndPos = len;
    if (StrtPos < 1)
        StrtPos = 1;
    // Also catches an empty text, where StrtPos is at least 1 and the length 0.
    if (StrtPos > len)
        return false;
    const bool wholeWords = Flags & 2;
    const bool backward = Flags & 4;
    const QString &all = Text(); // one string for the whole search

    if (Flags & 8) {
        // Backwards: anchored matching at each tried position.
        const bool caseSensitive = Flags & 1;
        if (!FFinder || FFinderExpression != FindText || FFinderCase != caseSensitive) {
            // Dropped before compiling: if that raises, no old finder remains under the old key,
            // and the next call compiles again.
            FFinder.reset();
            FFinder = CreateRegExprFinder(FindText, caseSensitive);
            FFinderExpression = FindText;
            FFinderCase = caseSensitive;
        }
        TTextFinder *finder = FFinder.get();
        const auto tryAt = [&](int pos, bool zeroOk) {
            const int n = finder->MatchLength(all, pos);
            if (n < 0 || (n == 0 && !zeroOk) || (wholeWords && !IsWholeWord(all, pos - 1, n)))
                return false;
            StrtPos = pos;
            EndPos = pos + n;
            return true;
        };
        if (backward) {
            for (int pos = EndPos; pos >= StrtPos; --pos)
                if (tryAt(pos, pos < EndPos))
                    return true;
        } else {
            for (int pos = StrtPos; pos <= EndPos; ++pos) {
                // The search skips the positions where no match begins.
                const int n = finder->Search(all, pos, EndPos);
                if (n < 0)
                    return false;
                // An empty match at the starting position is refused, so a repeated search can't
                // stay where it is; further on it is accepted.
                if ((n > 0 || pos > StrtPos) && (!wholeWords || IsWholeWord(all, pos - 1, n))) {
                    StrtPos = pos;
                    EndPos = pos + n;
                    return true;
                }
            }
        }
        return false;
    }

    const int length = int(FindText.size());
    if (length == 0 || EndPos - StrtPos + 1 < length)
        return false;
    const int first = StrtPos - 1; // 0-based bounds of the starts tried
    // With StrtPos 3, EndPos 10 and length 4, starts run from offset 2 to 6; the last covers
    // positions 7 to 10.
    const int last = EndPos - length;
    const Qt::CaseSensitivity cs = (Flags & 1) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // The view ends at EndPos, but the whole-word test reads the full text, so a character just
    // outside the range still counts.
    const QStringView text = QStringView(all).first(EndPos);
    int at = backward ? last : first;
    // Keeps a negative offset from lastIndexOf, which would count it from the end.
    while (at >= first && at <= last) {
        at = backward ? int(text.lastIndexOf(FindText, at, cs))
                      : int(text.indexOf(FindText, at, cs));
        if (at < first || at > last || at < 0)
            return false;
        if (!wholeWords || IsWholeWord(all, at, length)) {
            StrtPos = at + 1;
            EndPos = at + 1 + length;
            return true;
        }
        // One step, not a whole length, so overlapping candidates are tried too.
        at += backward ? -1 : 1;
    }
    return false;
}
