// Range text formats and the four range texts built from them.

#include "engine/text/syntax/rangeformat.h"

#include "engine/text/store/memostrings.h"
#include "engine/text/syntax/clientanalyzer.h"
#include "engine/text/syntax/lexer.h"

namespace {

// Builds the name, group, collapsed text and closing text of a block range from format strings.
// Format walks a string from right to left and hands each "%" to Parse, which fills a TDirective
// with token indexes; Expand then turns those indexes into text taken from the analysis. The
// analyzer methods at the end pick the format from the range's rule and read the range directly,
// so their callers must pass a range that is not null.
constexpr int OutOfRange = 1000000000;
constexpr int NoCount = 1000000000;

const TTagBlockCondition *EndRule(const TTextRange *Range)
{
    return Range->Rule() ? Range->Rule()->BlockEndCond() : nullptr;
}

int StartOffset(const TTextRange *Range)
{
    return Range->StartIdx() + (Range->Rule() ? Range->Rule()->BlockOffset() : 0);
}

// The range's last token index; False when its rule has no end rule.
bool EndBound(const TTextRange *Range, int &Bound)
{
    const TTagBlockCondition *end = EndRule(Range);
    if (!end)
        return false;
    Bound = Range->EndIdx() + end->BlockOffset();
    return true;
}

} // namespace

// Filled by Parse, read by Expand. Start and RunEnd may lie outside the tokens; RunEnd and Count
// matter only when Run is set.
struct TRangeFormatter::TDirective
{
    int End = 0; // 0-based index just after the directive
    int Start = 0;
    QChar Mode;
    bool Run = false;
    int RunEnd = 0;
    int Count = NoCount;
};

bool TRangeFormatter::ValidToken(int Index) const
{
    return Index >= 0 && Index < FAnalysis.TagCount();
}

QString TRangeFormatter::TokenText(int Index) const
{
    return FAnalysis.GetTokenStr(Index);
}

// The lambdas below share p and move it along S. D.End is set only on success, so after any other
// result D is half filled and must be dropped, as Format does.
TRangeFormatter::TParse TRangeFormatter::Parse(
    const QString &S, int At, const TTextRange *Range, TDirective &D) const
{
    const int length = int(S.size());
    int p = At + 1;
    // Past the end this gives a null character, which is no directive letter and no digit, so most
    // tests on p need no length check. Upper-casing makes the directive letters case-insensitive.
    const auto ch = [&](int i) { return i < length ? S[i].toUpper() : QChar(); };

    // Climbing: each "P" takes the parent range.
    const auto climb = [&](const TTextRange *&R) {
        while (ch(p) == u'P') {
            R = R->Parent();
            // A trailing "P" never advances: it climbs until it falls off the top.
            if (!R || p == length - 1)
                return false;
            ++p;
        }
        return true;
    };
    // Anchor "S" (forward) or "E" (backward); False when neither stands at p.
    const auto anchor = [&](const TTextRange *R, int &Index, bool &Backward) {
        if (ch(p) == u'S') {
            Index = StartOffset(R);
            Backward = false;
        } else if (ch(p) == u'E') {
            int bound;
            // A range that is still open has no end token; the huge index makes a backward search
            // fail at its first step instead of counting down.
            Index = R->IsClosed() && EndBound(R, bound) ? bound : OutOfRange;
            Backward = true;
        } else {
            return false;
        }
        ++p;
        return true;
    };
    // "[text]" then the search within R; NotDirective, Failure or Directive (seek done) and
    // an empty answer when no "[" stands there.
    const auto seek = [&](const TTextRange *R, int &Index, bool Backward, bool &Sought) -> TParse {
        Sought = false;
        if (ch(p) != u'[' || p >= length - 1)
            return TParse::Directive;
        QString target;
        int q = p + 1;
        for (; q < length && S[q] != u']'; ++q) {
            // A backslash takes the next character literally, so [\]] searches for a closing
            // bracket.
            if (S[q] == u'\\' && ++q >= length)
                return TParse::NotDirective;
            target += S[q];
        }
        if (q >= length)
            return TParse::NotDirective;
        while (!target.isEmpty() && target.front().unicode() < 0x20)
            target.remove(0, 1);
        while (!target.isEmpty() && target.back().unicode() < 0x20)
            target.chop(1);
        if (target.isEmpty())
            return TParse::NotDirective;
        p = q + 1;
        Sought = true;
        if (Backward) {
            const int low = StartOffset(R);
            // Index is the caller's variable, moved in place. Without a match the loop ends one
            // below low, and parsing goes on from that index.
            for (; Index >= low; --Index) {
                if (!ValidToken(Index))
                    return TParse::Failure;
                if (TokenText(Index) == target)
                    break;
            }
        } else {
            int bound;
            // The end rule supplies the limit of a forward search, so a range without one fails
            // here whatever its tokens are.
            if (!EndBound(R, bound))
                return TParse::Failure;
            for (; Index <= bound; ++Index) {
                if (!ValidToken(Index))
                    return TParse::Failure;
                if (TokenText(Index) == target)
                    break;
            }
        }
        return TParse::Directive;
    };
    // A signed number: Directive with a value, NotDirective when nothing stands there (and it
    // is required), Failure for a sign without digits.
    const auto offset = [&](bool Required, int &Value) -> TParse {
        Value = 0;
        int sign = 1;
        bool hadSign = false;
        if (ch(p) == u'+' || ch(p) == u'-') {
            sign = ch(p) == u'-' ? -1 : 1;
            hadSign = true;
            ++p;
        }
        if (!ch(p).isDigit()) {
            if (hadSign)
                return TParse::Failure;
            return Required ? TParse::NotDirective : TParse::Directive;
        }
        qint64 n = 0;
        while (ch(p).isDigit()) {
            // Clamping at each digit keeps long numbers from overflowing and leaves room for the
            // later subtraction: 1000000000 + 1000000000 still fits in an int.
            n = std::min<qint64>(n * 10 + ch(p).digitValue(), OutOfRange);
            ++p;
        }
        Value = sign * int(n);
        return TParse::Directive;
    };

    if (ch(p) == u':') {
        const int close = int(S.indexOf(u':', p + 1));
        if (close < 0)
            return TParse::NotDirective;
        p = close + 1;
    }
    const TTextRange *range = Range;
    if (!climb(range))
        return TParse::Failure;
    bool backward;
    if (!anchor(range, D.Start, backward))
        return TParse::NotDirective;
    if (ch(p) == u'L' || ch(p) == u'Z')
        D.Mode = ch(p++);
    bool sought = false;
    if (D.Mode.isNull())
        if (const TParse r = seek(range, D.Start, backward, sought); r != TParse::Directive)
            return r;
    int n;
    // A search already picks a token, so the offset after it is optional. Without a search it is
    // required: %S alone stays plain text, while %S0 is the start token.
    if (const TParse r = offset(!sought, n); r != TParse::Directive)
        return r;
    // Offsets count backwards: from a start of 10, %S-2 gives 12; from an end of 20, %E2 gives 18.
    D.Start -= n;

    if (ch(p) == u'~') {
        D.Run = true;
        // A digit here is a count, so the run goes to the range's end. p stays on the tilde for
        // the count test further down: %S0~3 shows at most three tokens.
        if (ch(p + 1).isDigit()) {
            if (!EndBound(range, D.RunEnd))
                return TParse::Failure;
        } else {
            if (!D.Mode.isNull())
                return TParse::NotDirective;
            ++p;
            // Serves an end given as a bare search: %S0~[x] looks forward from the run's own
            // start, which is itself the first candidate.
            D.RunEnd = D.Start;
            bool endBackward = false;
            if (ch(p) != u'[') {
                const TTextRange *endRange = range;
                if (!climb(endRange))
                    return TParse::Failure;
                if (!anchor(endRange, D.RunEnd, endBackward))
                    return TParse::NotDirective;
            }
            bool endSought = false;
            if (const TParse r = seek(range, D.RunEnd, endBackward, endSought);
                r != TParse::Directive)
                return r;
            if (const TParse r = offset(!endSought, n); r != TParse::Directive)
                return r;
            D.RunEnd -= n;
        }
    }
    if (ch(p) == u'~' && ch(p + 1).isDigit()) {
        ++p;
        if (const TParse r = offset(true, D.Count); r != TParse::Directive)
            return r;
    }
    D.End = p;
    return TParse::Directive;
}

QString TRangeFormatter::Expand(const TDirective &D) const
{
    // An index outside the tokens empties just this directive; the text around it stays, unlike
    // after a Failure from Parse.
    if (!ValidToken(D.Start))
        return {};
    if (D.Run) {
        if (!ValidToken(D.RunEnd))
            return {};
        const int first = std::min(D.Start, D.RunEnd);
        const int last = std::max(D.Start, D.RunEnd);
        QString out;
        int shown = 0;
        for (int i = first; i <= last; ++i) {
            // Tested before the next token is added, so the dots appear only when something is
            // left out: with a count of 2, tokens a b c give "a b ...", but a b give "a b".
            if (shown == D.Count) {
                out += QStringLiteral(" ...");
                break;
            }
            if (shown > 0)
                out += u' ';
            out += TokenText(i);
            ++shown;
        }
        return out;
    }
    const TSyntToken &token = FAnalysis.Tags(D.Start);
    if (D.Mode.isNull())
        return TokenText(D.Start);
    const TSyntMemoStrings *text = FAnalysis.TextSource();
    if (D.Mode == u'L') {
        const int lineStart = text->LineIndex(text->StrToCaret(token.StartPos()).y()) - 1;
        return text->Text().mid(lineStart, token.EndPos() - lineStart);
    }
    // Goes by the token's last character, so a token over several lines runs to the end of its
    // last line; max keeps an empty token at its own start.
    const int line = text->StrToCaret(std::max(token.StartPos(), token.EndPos() - 1)).y();
    const int lineEnd = text->LineIndex(line) - 1 + text->LineLength(line);
    // A negative length would make mid take the whole rest of the text, hence the floor of 0.
    return text->Text().mid(token.StartPos(), std::max(0, lineEnd - token.StartPos()));
}

QString TRangeFormatter::Format(const QString &FmtStr, const TTextRange *Range) const
{
    if (!Range)
        return {};
    QString result = FmtStr;
    // Leftwards, so an expansion is never scanned for directives again.
    for (int i = int(result.size()) - 2; i >= 0; --i) {
        if (result[i] != u'%')
            continue;
        TDirective d;
        const TParse parsed = Parse(result, i, Range, d);
        if (parsed == TParse::Failure)
            return {};
        if (parsed == TParse::NotDirective)
            continue;
        // The length changes only from i rightwards, so the positions still to visit stay valid.
        result.replace(i, d.End - i, Expand(d));
    }
    return result;
}

// --- the analyzer's range texts -------------------------------------------------------------

QString TClientSyntAnalyzer::RangeFormat(const QString &FmtStr, const TTextRange *Range) const
{
    return TRangeFormatter(*this).Format(FmtStr, Range);
}

QString TClientSyntAnalyzer::GetRangeName(const TTextRange *Range) const
{
    QString name;
    if (Range->Rule() && !Range->Rule()->NameFmt().isEmpty())
        name = RangeFormat(Range->Rule()->NameFmt(), Range);
    // Also reached when the format failed or expanded to nothing; the range's identifier token
    // then serves as the name.
    if (name.isEmpty() && Range->IdentIdx() >= 0 && Range->IdentIdx() < TagCount())
        name = GetTokenStr(Range->IdentIdx());
    return name;
}

QString TClientSyntAnalyzer::GetRangeGroup(const TTextRange *Range) const
{
    return Range->Rule() ? RangeFormat(Range->Rule()->GroupFmt(), Range) : QString();
}

QString TClientSyntAnalyzer::GetCollapsedText(const TTextRange *Range) const
{
    return Range->Rule() ? RangeFormat(Range->Rule()->CollapseFmt(), Range) : QString();
}

QString TClientSyntAnalyzer::GetAutoCloseText(const TTextRange *Range, const QString &Indent) const
{
    if (!Range->Rule())
        return {};
    const QString text = RangeFormat(Range->Rule()->AutoCloseText(), Range);
    // Lines as a string list reads them: a final line break makes no empty last line.
    QStringList lines;
    int start = 0;
    const int length = int(text.size());
    for (int i = 0; i < length; ++i) {
        if (text[i] != u'\r' && text[i] != u'\n')
            continue;
        lines << text.mid(start, i - start);
        if (text[i] == u'\r' && i + 1 < length && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < length)
        lines << text.mid(start);
    QString out;
    for (const QString &line : lines)
        out += Indent + line + QStringLiteral("\r\n");
    // Drops the break after the last line: lines a and b come out as two indented lines with one
    // CR LF between them.
    if (out.size() > 2)
        out.chop(2);
    return out;
}
