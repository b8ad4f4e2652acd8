// TecRegExpr: its modifiers, the lazy compile, and the readers of the last match.

#include "engine/text/regex/regexpr.h"

#include "platform/core/runtime.h"

#include "engine/text/regex/regexpr_tree.h"

#include <atomic>

namespace {
// The letters in the order ModifierStr writes them.
constexpr struct
{
    char16_t Letter;
    uint16_t Bit;
} kModifierLetters[] = {{u'i', MaskModI}, {u'r', MaskModR}, {u's', MaskModS}, {u'g', MaskModG},
    {u'm', MaskModM}, {u'x', MaskModX}};
} // namespace

QString ModifiersToStr(uint16_t Modifiers)
{
    // With every bit but MaskModS set, the result is "(?irgmx-s)"; with all bits set the "-" part
    // is left out.
    QString on, off;
    for (const auto &m : kModifierLetters)
        ((Modifiers & m.Bit) ? on : off) += QChar(m.Letter);
    return QStringLiteral("(?") + on + (off.isEmpty() ? QString() : u'-' + off) + u')';
}

void ParseModifiers(const QString &List, uint16_t &Modifiers, uint16_t Static)
{
    // A "-" holds for the rest of the list, so "i-sm" sets one modifier and clears two. A second
    // "-" changes nothing.
    bool clear = false;
    for (const QChar ch : List) {
        if (ch == u'-') {
            clear = true;
            continue;
        }
        uint16_t bit = 0;
        for (const auto &m : kModifierLetters)
            if (ch.toLower() == QChar(m.Letter))
                bit = m.Bit;
        if (!bit)
            throw Exception(QStringLiteral("Unexpected modifier"));
        // Bits in Static are fixed: their letters are accepted but have no effect.
        if (Static & bit)
            continue;
        Modifiers = clear ? uint16_t(Modifiers & ~bit) : uint16_t(Modifiers | bit);
    }
}

TecRegExpr::TecRegExpr() : FModifiers(MaskModI | MaskModR | MaskModG | MaskModM | MaskModX) {}

TecRegExpr::~TecRegExpr() = default;

void TecRegExpr::Assign(const TecRegExpr &Source)
{
    if (&Source == this)
        return;
    FCodePage = Source.FCodePage;
    FExpression = Source.FExpression;
    FModifiers = Source.FModifiers;
    // The compiled tree is not shared; this object builds its own at the next match.
    DiscardTree();
}

namespace {

// One counter for all objects, raised whenever a set of possible first characters appears or goes
// away. Relaxed order is enough because only the number itself is read and no other data is
// published through it.
std::atomic<uint64_t> GFirstCharsStamp {0};

} // namespace

uint64_t TecRegExpr::FirstCharsStamp()
{
    return GFirstCharsStamp.load(std::memory_order_relaxed);
}

void TecRegExpr::DiscardTree()
{
    // Must come before FAnyFirst is reset below, since a false value is what shows that a set was
    // in force.
    if (!FAnyFirst)
        GFirstCharsStamp.fetch_add(1, std::memory_order_relaxed);
    FProgRoot.reset();
    // The plan was made from the tree, and the match readers take their positions from it, so the
    // plan and FMatchOK go together with the tree.
    FSearchPlan.reset();
    FAnyFirst = true;
    FUnicodeCompiled = false;
    FCompileFailed = false;
    FMatchOK = false;
}

void TecRegExpr::SetExpression(const QString &Value)
{
    // With a tree at hand the same expression keeps the tree and the last match. Without one the
    // call goes on, which also clears FCompileFailed and allows a new attempt.
    if (Value == FExpression && FProgRoot)
        return;
    FExpression = Value;
    DiscardTree();
}

QString TecRegExpr::ModifierStr() const
{
    return ModifiersToStr(FModifiers);
}

void TecRegExpr::SetModifierStr(const QString &Value)
{
    if (Value.size() > 2 && Value.startsWith(QStringLiteral("(?"))) {
        // Drops the leading "(?" and the last character: from "(?i-s)" the parser gets "i-s".
        // Strings without that opening are ignored.
        ParseModifiers(Value.mid(2, Value.size() - 3), FModifiers, FModifiersStatic);
        DiscardTree();
    }
}

void TecRegExpr::SetCodePage(uint32_t Value)
{
    FCodePage = Value;
    DiscardTree();
}

void TecRegExpr::SetModifierMask(uint16_t Value)
{
    FModifiers = Value;
    // The modifiers are an input of the compile, so a tree built with the old ones cannot be kept.
    DiscardTree();
}

void TecRegExpr::SetModifierBit(uint16_t Bit, bool Value)
{
    FModifiers = Value ? uint16_t(FModifiers | Bit) : uint16_t(FModifiers & ~Bit);
    DiscardTree();
}

void TecRegExpr::Compile(const QString &AExpression)
{
    // If the compile below throws, the object is left without a tree and with FAnyFirst true, so
    // Match cannot reject by a stale set.
    DiscardTree();
    FProgRoot = CompileRegExprTree(this, AExpression, FModifiers, FModifiersStatic);
    FUnicodeCompiled = true;
    FAnyFirst = FProgRoot->FAnyFirst || FProgRoot->FList.empty();
    // Copies of the root's first-character set, so that the quick rejection in Match needs only
    // this object's own fields.
    FFirstNonAscii = FProgRoot->FFirstNonAscii;
    FFirstBits[0] = FProgRoot->FFirst.Bits[0];
    FFirstBits[1] = FProgRoot->FFirst.Bits[1];
    if (!FAnyFirst)
        GFirstCharsStamp.fetch_add(1, std::memory_order_relaxed);
}

bool TecRegExpr::Compile(bool AsUnicode)
{
    Q_UNUSED(AsUnicode); // no 8-bit tree: every text here is UTF-16
    // A failure is remembered until the next DiscardTree, so a bad expression is not parsed again
    // on every match attempt. Only ERegExprError is turned into a false result; other exceptions
    // pass through.
    if (!FProgRoot && !FCompileFailed) {
        try {
            Compile(FExpression);
        } catch (const ERegExprError &) {
            FCompileFailed = true;
        }
    }
    return FProgRoot && !FProgRoot->FList.empty();
}

// Matches only at aPos, which is 1-based; on success aPos becomes the position where the match
// ended, otherwise it is unchanged.
bool TecRegExpr::Match(const QString &InputString, int &aPos, bool Back)
{
    FStepLimitExceeded = false;
    FMatchOK = false;
    const int pos = qMax(aPos, 1);
    if (!FAnyFirst) {
        // The quick rejection, before anything else: the first character read cannot begin
        // a match (FAnyFirst is false only while a compiled tree is there).
        const qsizetype i = Back ? pos - 2 : pos - 1;
        // A first character is required here, so a position with none to read cannot match. Going
        // backward, the character read is the one before pos.
        if (i < 0 || i >= InputString.size())
            return false;
        const char16_t c = InputString[i].unicode();
        // The ASCII set is two 64-bit words: "A" is 65, so word 1, bit 1. All other characters
        // share the one flag FFirstNonAscii.
        if (c < 128 ? !((FFirstBits[c >> 6] >> (c & 63)) & 1) : !FFirstNonAscii)
            return false;
    }
    if (!Compile(true))
        return false;
    // The position just after the last character is allowed, since an empty match may lie there.
    if (pos > InputString.size() + 1)
        return false;
    int end = pos;
    switch (MatchRegExprTree(*FProgRoot, InputString, end, Back, FStepLimit)) {
    case TReMatchResult::Match:
        FMatchOK = true;
        aPos = end;
        return true;
    case TReMatchResult::StepLimit:
        // Tells a search that was cut off from one that found no match; both return false.
        FStepLimitExceeded = true;
        return false;
    case TReMatchResult::NoMatch:
        break;
    }
    return false;
}

// Returns the leftmost match that could be established, with aPos at its start and aEnd just after
// it. LastPos limits where a match may start, not where it may end; out of range it means the end
// of the text.
bool TecRegExpr::Find(const QString &InputString, int &aPos, int &aEnd, int LastPos)
{
    FStepLimitExceeded = false;
    FMatchOK = false;
    if (!Compile(true))
        return false;
    if (!FSearchPlan)
        FSearchPlan = MakeSearchPlan(*FProgRoot);
    const TReSearchPlan &plan = *FSearchPlan;
    const auto *t = reinterpret_cast<const char16_t *>(InputString.constData());
    const int len = int(InputString.size());
    const int last = LastPos < 1 || LastPos > len + 1 ? len + 1 : LastPos;
    bool gaveUp = false;
    // Matches at 1-based pos with the whole budget; true when it matched.
    const auto tryAt = [&](int pos) {
        int end = pos;
        switch (MatchRegExprTree(*FProgRoot, InputString, end, false, FStepLimit)) {
        case TReMatchResult::Match:
            FMatchOK = true;
            // An earlier start ran out of steps, so it remains open whether a match begins before
            // this one. The flag is therefore set even on success.
            FStepLimitExceeded = gaveUp;
            aPos = pos;
            aEnd = end;
            return true;
        case TReMatchResult::StepLimit:
            gaveUp = true;
            break;
        case TReMatchResult::NoMatch:
            break;
        }
        return false;
    };

    // Nothing is known about the first character, so every start is tried, including the one at
    // the text's end.
    if (plan.AnyFirst) {
        for (int pos = qMax(aPos, 1); pos <= last; ++pos)
            if (tryAt(pos))
                return true;
        FStepLimitExceeded = gaveUp;
        return false;
    }
    // 0-based from here: i is the next index that may begin a match, stop the first that may
    // not (a match cannot begin at the text's end).
    const int stop = qMin(last, len);
    const size_t prefix = plan.Prefix.size();
    const TReCharSet &alphabet = plan.Alphabet;
    int i = qMax(aPos, 1) - 1;
    while (i < stop) {
        int from = i, window = stop; // candidates lie in [from, window)
        if (plan.UseRequired) {
            // Each match needs one of the required characters at or after its start. If none is
            // left, no later start can match either and the search ends.
            const int required = plan.Required.Next(t, i, len);
            if (required >= len)
                break;
            // Starts beyond this required character need another one, so they wait for the next
            // round.
            window = qMin(window, required + 1);
            if (plan.UseAlphabet) {
                // A match that reaches the required character holds no character outside the
                // alphabet before it.
                from = required;
                while (from > i) {
                    const char16_t c = t[from - 1];
                    if (c < 128 ? !alphabet.Ascii.Has(c) : !alphabet.NonAscii)
                        break;
                    --from;
                }
            }
        }
        for (;;) {
            const int c = plan.First.Next(t, from, window);
            if (c >= window)
                break;
            // Advanced before the prefix test, because the continue statements below rely on it to
            // move on.
            from = c + 1;
            if (prefix > 1) {
                if (c + int(prefix) > len)
                    continue;
                // Index 0 of the prefix was covered by plan.First, so comparison starts at 1.
                size_t k = 1;
                while (k < prefix && plan.Prefix[k]->Test(t[c + int(k)]))
                    ++k;
                if (k < prefix)
                    continue;
            }
            if (tryAt(c + 1))
                return true;
        }
        // All starts below window are done. The window ends at least one past i, so each round
        // makes progress.
        i = window;
    }
    FStepLimitExceeded = gaveUp;
    return false;
}

// Gives 0 both for a failed and for an empty match; FMatchOK holds the difference. The absolute
// value covers backward matches, which end before they start.
int TecRegExpr::MatchLength(const QString &InputString, int aPos, bool Back)
{
    int pos = qMax(aPos, 1);
    const int start = pos;
    if (!Match(InputString, pos, Back))
        return 0;
    return qAbs(pos - start);
}

int TecRegExpr::GetMatchPos(int Idx) const
{
    // Positions live in the tree and are valid only for the last successful match, hence the
    // FMatchOK test here and in the other readers.
    if (!FMatchOK || !FProgRoot || Idx < 0 || Idx >= int(FProgRoot->FSubExpr.size()))
        return -1;
    return FProgRoot->FSubExpr[Idx]->FStart;
}

int TecRegExpr::GetMatchLen(int Idx) const
{
    if (!FMatchOK || !FProgRoot || Idx < 0 || Idx >= int(FProgRoot->FSubExpr.size()))
        return -1;
    const TreSubExpr *g = FProgRoot->FSubExpr[Idx];
    // Positions are 1-based, so 0 or less marks a group that took no part in the match.
    if (g->FStart <= 0 || g->FEnd <= 0)
        return -1;
    return g->FEnd - g->FStart;
}

QString TecRegExpr::GetMatch(const QString &InputString, int SubIdx) const
{
    const int len = GetMatchLen(SubIdx);
    // Covers both an unset group (-1) and an empty one (0). InputString must be the text that was
    // matched, since only positions are stored.
    if (len <= 0)
        return QString();
    return InputString.mid(GetMatchPos(SubIdx) - 1, len);
}

int TecRegExpr::SubExprMatchCount() const
{
    if (!FMatchOK || !FProgRoot || FProgRoot->FSubExpr.size() <= 1)
        return -1;
    int n = 0;
    for (const TreSubExpr *g : FProgRoot->FSubExpr)
        if (g->FStart > 0 && g->FEnd > 0)
            ++n;
    // Counts the entries that are set, less one: with three entries of which two are set, the
    // result is 1. It is not the highest index that matched.
    return n - 1;
}

namespace {

// A "\x" escape of a template at i (the index of "x"): the character and the index after it,
// or -1 when it is not a valid escape.
int TemplateHex(const QString &t, qsizetype i, qsizetype &after)
{
    int64_t v = 0;
    if (i + 1 < t.size() && t[i + 1] == u'{') {
        const qsizetype close = t.indexOf(u'}', i + 2);
        if (close < 0)
            return -1;
        const QString digits = t.mid(i + 2, close - i - 2).trimmed();
        // At most four digits, so the value fits one UTF-16 unit. Blanks inside the braces are
        // trimmed: "x{ 41 }" gives 65.
        if (digits.isEmpty() || digits.size() > 4)
            return -1;
        for (const QChar d : digits) {
            if (HexDigitValue(d) < 0)
                return -1;
            v = v * 16 + HexDigitValue(d);
        }
        after = close + 1;
    } else {
        qsizetype k = i + 1;
        // Takes up to two digits. One is enough only at the template's end: "x4" there gives 4,
        // but "x4g" is refused.
        for (; k < t.size() && k < i + 3; ++k) {
            if (HexDigitValue(t[k]) < 0)
                return -1;
            v = v * 16 + HexDigitValue(t[k]);
        }
        if (k == i + 1)
            return -1;
        after = k;
    }
    // Zero is refused as well, so callers can take any negative result as invalid.
    return v > 0 ? int(v) : -1;
}
} // namespace

// Expands a replacement template against the last match. An unset group inserts nothing.
QString TecRegExpr::Substitute(const QString &InputString, const QString &ATemplate) const
{
    QString r;
    r.reserve(ATemplate.size());
    for (qsizetype i = 0; i < ATemplate.size(); ++i) {
        const QChar c = ATemplate[i];
        // A backslash at the very end has nothing to escape and is copied as it is.
        if (c != u'\\' || i + 1 >= ATemplate.size()) {
            r += c;
            continue;
        }
        const QChar e = ATemplate[++i];
        // Only one digit is read, so "\12" is group 1 followed by the character "2".
        if (IsDigitChar(e) && e.digitValue() >= 0) {
            r += GetMatch(InputString, e.digitValue());
            continue;
        }
        switch (e.unicode()) {
        case u'a':
            r += QChar(7);
            break;
        case u'e':
            r += QChar(27);
            break;
        case u'f':
            r += QChar(12);
            break;
        case u'n':
            r += QChar(10);
            break;
        case u'r':
            r += QChar(13);
            break;
        case u't':
            r += QChar(9);
            break;
        case u'x': {
            qsizetype after = i + 1;
            const int v = TemplateHex(ATemplate, i, after);
            if (v < 0) {
                r += e; // not a valid escape: the "x" itself
            } else {
                r += QChar(char16_t(v));
                // The loop's own increment then lands on the first character after the escape.
                i = after - 1;
            }
            break;
        }
        default:
            // Any other escaped character stands for itself, which is how a doubled backslash
            // yields a single one.
            r += e;
            break;
        }
    }
    return r;
}
