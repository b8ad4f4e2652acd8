// Searching the text store: plain text here; regular expressions come in through
// CreateRegExprFinder.
#include "engine/text/memostrings.h"

#include "engine/text/textfinder.h"

namespace engine {

namespace {

// Word characters for the whole-word test: letters, digits, $, _ and a few accent marks.
bool IsWordCharLocal(QChar c)
{
    const char16_t u = c.unicode();
    return c.isLetterOrNumber() || u == u'$' || u == u'_' || u == 0x00B4 || u == 0x02B9
        || u == 0x02CA || u == 0x0301 || u == 0x0384;
}

// Whole-word test of a match at 0-based Start of Length characters.
bool IsWholeWord(const QString &Text, int Start, int Length)
{
    // An empty match has no first or last character to test, and at the text's end the reads below
    // would be out of range.
    if (Length <= 0)
        return true;
    // A side fails only when the characters on both sides of the edge are word characters. "foo"
    // in "foobar" fails at its end, while "(x" in "f(x)" passes at its start because "(" is not
    // one.
    if (Start > 0 && IsWordCharLocal(Text.at(Start - 1)) && IsWordCharLocal(Text.at(Start)))
        return false;
    const int after = Start + Length;
    if (after < Text.size() && IsWordCharLocal(Text.at(after))
        && IsWordCharLocal(Text.at(after - 1)))
        return false;
    return true;
}

} // namespace

std::unique_ptr<TTextFinder> CreateRegExprFinder(const QString &Expression)
{
    Q_UNUSED(Expression);
    throw Exception(QStringLiteral("Regular expressions are not available"));
}

bool TSyntMemoStrings::MatchAtPos(int StrtPos, const QString &FindText, bool CaseSensitive) const
{
    // StrtPos is 1-based. Near the text's end the slice comes out shorter than FindText and so
    // compares unequal.
    return QStringView(FText)
               .mid(StrtPos - 1, FindText.size())
               .compare(FindText, CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive)
        == 0;
}

// Positions are 1-based. On entry EndPos is the last character that may belong to a plain match;
// on success it is the position just after the match. Flags: 1 case-sensitive, 2 whole words, 4
// backward, 8 expression. Out-of-range bounds are clamped in place, so they may change even when
// nothing is found.
bool TSyntMemoStrings::Find(int &StrtPos, int &EndPos, const QString &FindText, int Flags) const
{
    const int len = TextLength();
    if (EndPos < 1 || EndPos > len)
        EndPos = len;
    if (StrtPos < 1)
        StrtPos = 1;
    if (StrtPos > len)
        return false;
    const bool wholeWords = Flags & 2;
    const bool backward = Flags & 4;

    if (Flags & 8) {
        // Anchored matching at each tried position, as the expression engine offers it.
        const std::unique_ptr<TTextFinder> finder = CreateRegExprFinder(FindText);
        // An empty match is refused at the position where the search begins and accepted at later
        // ones.
        const auto tryAt = [&](int pos, bool zeroOk) {
            const int n = finder->MatchLength(FText, pos);
            if (n < 0 || (n == 0 && !zeroOk) || (wholeWords && !IsWholeWord(FText, pos - 1, n)))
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
            for (int pos = StrtPos; pos <= EndPos; ++pos)
                if (tryAt(pos, pos > StrtPos))
                    return true;
        }
        return false;
    }

    const int length = int(FindText.size());
    if (length == 0 || EndPos - StrtPos + 1 < length)
        return false;
    const int first = StrtPos - 1; // 0-based bounds of the starts tried
    // The last start from which the whole text still fits: with EndPos 10 and length 3 it is 7,
    // covering indexes 7 to 9.
    const int last = EndPos - length;
    const Qt::CaseSensitivity cs = (Flags & 1) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // Cutting the view at EndPos keeps matches inside the range. The whole-word test below still
    // reads the full text, so a word running on past EndPos is noticed.
    const QStringView text = QStringView(FText).first(EndPos);
    int at = backward ? last : first;
    while (at >= first && at <= last) {
        at = backward ? int(text.lastIndexOf(FindText, at, cs))
                      : int(text.indexOf(FindText, at, cs));
        if (at < first || at > last || at < 0)
            return false;
        if (!wholeWords || IsWholeWord(FText, at, length)) {
            StrtPos = at + 1;
            EndPos = at + 1 + length;
            return true;
        }
        // Moves one character, not one match length, so that a candidate overlapping the rejected
        // one is also tried.
        at += backward ? -1 : 1;
    }
    return false;
}

} // namespace engine
