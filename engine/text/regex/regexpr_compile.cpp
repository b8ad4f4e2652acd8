// Reading a pattern into the node tree.

#include "engine/text/regex/regexpr.h"

#include "engine/text/regex/regexpr_nodes.h"
#include "engine/text/regex/regexpr_tree.h"
#include "platform/core/runtime.h"

#include <climits>

namespace {

const QString kUnexpectedEnd = QStringLiteral("Unexpected end of expression");
const QString kInvalidHex = QStringLiteral("Invalid HEX char");

// Groups nest by recursion; a pattern deeper than this is refused rather than left to
// overflow the stack.
constexpr int kMaxNesting = 400;

// \w \d \l follow the locale classes with r, the ASCII ones without.
char16_t MapClassLetter(char16_t c, uint16_t mods)
{
    // With r the letter stays as written. Without it \w turns into class c, \d into k and \l into
    // g, and the capitals likewise; letters such as s and h pass through unchanged in both cases.
    if (mods & MaskModR)
        return c;
    switch (c) {
    case u'w':
        return u'c';
    case u'W':
        return u'C';
    case u'd':
        return u'k';
    case u'D':
        return u'K';
    case u'l':
        return u'g';
    case u'L':
        return u'G';
    default:
        return c;
    }
}

// The list includes c, g and k, the letters MapClassLetter produces, so a pattern can name those
// classes directly whatever r says. b, A and Z are absent: CompileEscape handles them itself, and
// inside a set [\b] is simply the letter b.
bool IsClassLetter(char16_t c)
{
    switch (c) {
    case u'w':
    case u'W':
    case u'd':
    case u'D':
    case u'l':
    case u'L':
    case u's':
    case u'S':
    case u'c':
    case u'C':
    case u'g':
    case u'G':
    case u'h':
    case u'H':
    case u'k':
    case u'K':
        return true;
    default:
        return false;
    }
}

// A recursive-descent reader: CompileAlternatives reads a group, CompileBranch one alternative,
// the other methods single items, and they all advance the one shared Pos. S is a reference, so
// the pattern must outlive the compiler. The unique_ptr lists own the nodes; FNext and
// Root->FSubExpr only point at them.
class TReCompiler
{
public:
    TReCompiler(const QString &Pattern, uint16_t Static, TreRootNode *Root)
        : S(Pattern), Len(int(Pattern.size())), Static(Static), Root(Root)
    {}

    void CompileRoot(uint16_t mods)
    {
        // The root takes index 0, the whole match, so the first numbered "(" gets index 1, the
        // number \1 refers to.
        Root->FSubExpr.push_back(Root);
        CompileAlternatives(Root, mods, true);
    }

private:
    const QString &S;
    int Pos = 0;
    const int Len;
    const uint16_t Static;
    TreRootNode *Root;
    int Depth = 0;
    // Set while the inside of a look-around is read: groups there stay unnumbered, and back
    // references and modifier groups are refused.
    bool InLookaround = false;

    bool AtEnd() const { return Pos >= Len; }

    // The error carries Pos as it stands at the throw, so a caller that wants another index
    // reported moves Pos first.
    [[noreturn]] void Error(const QString &message) const { throw ERegExprError(message, Pos); }

    // x mode: blanks and "#" comments up to the end of the line are not part of the pattern.
    void SkipX(uint16_t mods)
    {
        if (!(mods & MaskModX))
            return;
        while (Pos < Len) {
            if (IsSpaceChar(S[Pos])) {
                ++Pos;
            } else if (S[Pos] == u'#') {
                // The comment ends before the line break; the outer loop looks at that character
                // next.
                while (Pos < Len && S[Pos] != u'\n' && S[Pos] != u'\r')
                    ++Pos;
            } else {
                break;
            }
        }
    }

    void CompileAlternatives(TreSubExpr *G, uint16_t mods, bool isRoot)
    {
        if (++Depth > kMaxNesting)
            Error(QStringLiteral("Expression is nested too deeply"));
        for (;;) {
            // Each alternative gets its own copy of mods, so a modifier group holds up to the next
            // "|" or the end of the group: in (?i)a|b only a ignores case.
            std::unique_ptr<TreBranchNode> br = CompileBranch(G, mods);
            // Empty alternatives are not stored: a||b gives two branches, and an empty pattern
            // leaves the root with none.
            if (!br->FList.empty())
                G->FList.push_back(std::move(br));
            if (AtEnd()) {
                if (!isRoot)
                    Error(QStringLiteral("Do not closed sub expression"));
                break;
            }
            if (S[Pos] == u'|') {
                ++Pos;
                continue;
            }
            if (!isRoot) // the root stops at an unmatched ")" and ignores the rest
                ++Pos;
            break;
        }
        --Depth;
    }

    // Reads items up to "|", ")" or the end and leaves that character for the caller to judge.
    // mods is a local copy that CompileSpecialGroup may change for the items that follow,
    // including groups nested in them.
    std::unique_ptr<TreBranchNode> CompileBranch(TreSubExpr *owner, uint16_t mods)
    {
        auto br = std::make_unique<TreBranchNode>(owner);
        TRENodeBase *prev = nullptr;
        for (;;) {
            SkipX(mods);
            if (AtEnd() || S[Pos] == u')' || S[Pos] == u'|')
                break;
            // Pos now stands after the character, which is what CompileSet, CompileEscape and the
            // group branch expect.
            const char16_t c = S[Pos++].unicode();
            std::unique_ptr<TRENodeBase> node;
            bool quantifiable = true;
            switch (c) {
            case u'(':
                if (Pos < Len && S[Pos] == u'?') {
                    ++Pos;
                    quantifiable = false;
                    node = CompileSpecialGroup(owner, mods);
                } else {
                    auto g = std::make_unique<TreSubExpr>(owner);
                    // The group is registered before its contents are read, so numbers follow the
                    // opening parentheses: in ((a)b) the outer group is 1 and the inner one 2.
                    // Groups in a look-around must stay out, because a syntax error there destroys
                    // their nodes and would leave dangling pointers in FSubExpr.
                    if (!InLookaround)
                        Root->FSubExpr.push_back(g.get());
                    CompileAlternatives(g.get(), mods, false);
                    node = std::move(g);
                }
                break;
            case u'[':
                node = CompileSet(owner, mods);
                break;
            case u'.':
                node = std::make_unique<TSpecCheckNode>(owner, (mods & MaskModS) ? u'.' : u':');
                break;
            case u'^':
                // Without m, "^" gets the same check as \A, and "$" below the same check as \Z.
                node = std::make_unique<TSpecCheckNode>(owner, (mods & MaskModM) ? u'^' : u'A');
                quantifiable = false;
                break;
            case u'$':
                node = std::make_unique<TSpecCheckNode>(owner, (mods & MaskModM) ? u'$' : u'Z');
                quantifiable = false;
                break;
            case u'\\':
                node = CompileEscape(owner, mods);
                break;
            default:
                // Quantifier characters with nothing to repeat arrive here as literals: ^* looks
                // for a "*" at the start, and in a** the second "*" is an ordinary character.
                node = std::make_unique<TCharSeqNode>(owner, c, mods & MaskModI);
                break;
            }
            if (!node)
                continue; // a comment, a modifier group or a look-around left out
            if (quantifiable)
                ReadQuantifier(*node, mods);
            // FNext chains the items in reading order. The raw pointers stay valid while FList
            // grows, since the nodes themselves do not move.
            if (prev)
                prev->FNext = node.get();
            prev = node.get();
            br->FList.push_back(std::move(node));
        }
        return br;
    }

    // After "(?": a look-around, a comment or a modifier group (which changes `mods`).
    std::unique_ptr<TRENodeBase> CompileSpecialGroup(TreSubExpr *owner, uint16_t &mods)
    {
        if (AtEnd())
            Error(kUnexpectedEnd);
        const char16_t c = S[Pos].unicode();
        if (c == u'=' || c == u'!') {
            ++Pos;
            return CompileLookaround(owner, false, c == u'!', mods);
        }
        if (c == u'<') {
            ++Pos;
            if (AtEnd())
                Error(kUnexpectedEnd);
            const char16_t d = S[Pos++].unicode();
            if (d != u'=' && d != u'!')
                Error(QStringLiteral("Invalid zero-width expression"));
            return CompileLookaround(owner, true, d == u'!', mods);
        }
        if (c == u'#') {
            // The comment ends at the first ")", so it cannot contain one; if there is none, it
            // runs to the end of the pattern without an error.
            while (Pos < Len && S[Pos] != u')')
                ++Pos;
            if (Pos < Len)
                ++Pos;
            return nullptr;
        }
        // Everything up to ")" is taken as a modifier list, so (?:a) is not a plain group:
        // ParseModifiers rejects the ":".
        const int close = int(S.indexOf(u')', Pos));
        if (close < 0) {
            Pos = Len;
            Error(kUnexpectedEnd);
        }
        if (InLookaround)
            Error(QStringLiteral("Modifiers are not allowed in a look-around"));
        try {
            ParseModifiers(S.mid(Pos, close - Pos), mods, Static);
        } catch (const Exception &e) {
            // Raised again as ERegExprError to give it a position, here the first character after
            // "(?".
            Error(e.Message());
        }
        Pos = close + 1;
        return nullptr;
    }

    // A look-around is one standalone alternative without owner (its groups get no number).
    // A syntax error inside it drops it, and reading goes on where the error arose.
    std::unique_ptr<TRENodeBase> CompileLookaround(
        TreSubExpr *owner, bool back, bool negative, uint16_t mods)
    {
        auto node = std::make_unique<TZeroWidth>(owner, back, negative);
        const bool saved = InLookaround;
        InLookaround = true;
        try {
            // The branch also stops at "|", which the check for ")" below then refuses, so
            // alternatives directly inside a look-around are a syntax error.
            node->FBranch = CompileBranch(nullptr, mods);
            if (AtEnd())
                Error(kUnexpectedEnd);
            if (S[Pos] != u')')
                Error(QStringLiteral("Do not closed sub expression"));
            ++Pos;
        } catch (const ERegExprError &e) {
            // The saved value is restored instead of false, because this look-around may itself
            // lie inside another one.
            InLookaround = saved;
            Pos = e.Pos();
            return nullptr;
        }
        InLookaround = saved;
        if (back) {
            // Matched leftwards, the reversed items read the text in written order.
            auto &list = node->FBranch->FList;
            std::reverse(list.begin(), list.end());
            // The links made by CompileBranch still follow the written order and must be rebuilt:
            // for (?<=ab) the list is now b, a, so b points to a and a to null.
            for (size_t i = 0; i < list.size(); ++i)
                list[i]->FNext = i + 1 < list.size() ? list[i + 1].get() : nullptr;
        }
        return node;
    }

    std::unique_ptr<TRENodeBase> CompileEscape(TreSubExpr *owner, uint16_t mods)
    {
        const bool ic = mods & MaskModI;
        // A backslash that ends the pattern stands for itself.
        if (AtEnd())
            return std::make_unique<TCharSeqNode>(owner, u'\\', ic);
        const char16_t c = S[Pos++].unicode();
        if (IsClassLetter(c))
            return std::make_unique<TSpecCheckNode>(owner, MapClassLetter(c, mods));
        switch (c) {
        case u'A':
        case u'Z':
        case u'b':
        case u'B':
        case u'z':
            return std::make_unique<TSpecCheckNode>(owner, c);
        default:
            break;
        }
        // One digit only: \10 is group 1 followed by the character 0. A group counts as soon as
        // its "(" is read, so (a\1) is accepted while \1(a) is an error.
        if (c >= u'1' && c <= u'9') {
            const int ref = c - u'0';
            if (InLookaround || ref >= int(Root->FSubExpr.size()))
                Error(QStringLiteral("Invalid reference"));
            return std::make_unique<TRefNode>(owner, ref, ic);
        }
        return std::make_unique<TCharSeqNode>(owner, CharEscape(c), ic);
    }

    // The character of an escape that stands for one character (\n, \x41, ...) or the escaped
    // character itself. Pos is after `c`.
    char16_t CharEscape(char16_t c)
    {
        switch (c) {
        case u'a':
            return 7;
        case u'e':
            return 27;
        case u'f':
            return 12;
        case u'n':
            return 10;
        case u'r':
            return 13;
        case u't':
            return 9;
        case u'x':
            return ReadHex();
        default:
            return c;
        }
    }

    // After "\x": two hexadecimal digits, or a number between braces.
    char16_t ReadHex()
    {
        if (AtEnd())
            Error(QStringLiteral("Invalid escape char"));
        int64_t value = 0;
        if (S[Pos] == u'{') {
            const int close = int(S.indexOf(u'}', Pos));
            if (close < 0) {
                Pos = Len;
                Error(kUnexpectedEnd);
            }
            // Blanks just inside the braces are dropped, so \x{ 41 } is the letter A. The limit of
            // eight digits keeps value far inside int64_t.
            const QString digits = S.mid(Pos + 1, close - Pos - 1).trimmed();
            Pos = close + 1;
            if (digits.isEmpty() || digits.size() > 8)
                Error(kInvalidHex);
            for (const QChar d : digits) {
                if (HexDigitValue(d) < 0)
                    Error(kInvalidHex);
                value = value * 16 + HexDigitValue(d);
            }
        } else {
            // The pattern may end after one digit, which then counts alone; any other character in
            // place of a digit is an error.
            for (int k = 0; k < 2 && Pos < Len; ++k) {
                const int d = HexDigitValue(S[Pos++]);
                if (d < 0)
                    Error(kInvalidHex);
                value = value * 16 + d;
            }
        }
        // The result must fit one UTF-16 unit, and the character 0 is refused.
        if (value == 0 || value > 0xFFFF)
            Error(kInvalidHex);
        return char16_t(value);
    }

    std::unique_ptr<TRENodeBase> CompileSet(TreSubExpr *owner, uint16_t mods)
    {
        const bool ic = mods & MaskModI;
        auto set = std::make_unique<TCharSetNode>(owner, ic);
        // With i, members are stored in the case that TestSlow converts the tested character to;
        // [k] is stored as K, and a k in the text is tested as K.
        auto stored = [ic](char16_t ch) { return ic ? ReUpper(ch) : ch; };
        SkipX(mods);
        if (Pos < Len && S[Pos] == u'^') {
            set->FInvert = true;
            ++Pos;
        }
        bool first = true;
        bool afterRangeOrClass = false;
        for (;;) {
            SkipX(mods);
            if (AtEnd())
                Error(kUnexpectedEnd);
            char16_t c = S[Pos++].unicode();
            // A "]" in first place, also after "^", is a member: []a] holds "]" and "a".
            if (c == u']' && !first)
                break;
            first = false;
            // A range or class cannot begin another range, so the "-" after it is literal: [a-c-f]
            // holds a to c, "-" and "f".
            if (c == u'-' && afterRangeOrClass) {
                set->FCharArray += QChar(u'-');
                afterRangeOrClass = false;
                continue;
            }
            if (c == u'\\') {
                if (AtEnd())
                    Error(kUnexpectedEnd);
                const char16_t e = S[Pos++].unicode();
                if (IsClassLetter(e)) {
                    set->FCharSets += QChar(MapClassLetter(e, mods));
                    afterRangeOrClass = true;
                    continue;
                }
                c = CharEscape(e);
            }
            afterRangeOrClass = false;
            SkipX(mods);
            // A "-" directly before "]" is no range, so [a-] holds both characters.
            if (Pos + 1 < Len && S[Pos] == u'-' && S[Pos + 1] != u']') {
                const int save = Pos;
                ++Pos;
                SkipX(mods);
                if (AtEnd())
                    Error(kUnexpectedEnd);
                char16_t high = S[Pos].unicode();
                bool isRange = true;
                if (high == u']') {
                    isRange = false; // "a- ]" with blanks ignored: the "-" is literal
                } else if (high == u'\\') {
                    if (Pos + 1 >= Len)
                        Error(kUnexpectedEnd);
                    // A class cannot end a range: [a-\d] holds "a", "-" and the digits.
                    if (IsClassLetter(S[Pos + 1].unicode()))
                        isRange = false;
                    else {
                        // CharEscape needs Pos after the escaped letter, since \x reads its digits
                        // from there.
                        Pos += 2;
                        high = CharEscape(S[Pos - 1].unicode());
                    }
                } else {
                    ++Pos;
                }
                if (isRange) {
                    if (high < c)
                        Error(QStringLiteral("Invalid set range"));
                    set->FCharRanges += QChar(stored(c));
                    set->FCharRanges += QChar(stored(high));
                    afterRangeOrClass = true;
                    continue;
                }
                // Back to the "-", so that the next round reads it as a literal member.
                Pos = save;
            }
            set->FCharArray += QChar(stored(c));
        }
        set->Prepare();
        return set;
    }

    // Stops growing at INT_MAX instead of overflowing, while still consuming all digits. It
    // returns 0 when there are none, so callers check AtDigit first.
    static int ReadNumber(const QString &s, int &pos)
    {
        int64_t v = 0;
        while (pos < s.size() && s[pos] >= u'0' && s[pos] <= u'9') {
            v = qMin<int64_t>(v * 10 + (s[pos].unicode() - u'0'), INT_MAX);
            ++pos;
        }
        return int(v);
    }

    bool AtDigit() const { return Pos < Len && S[Pos] >= u'0' && S[Pos] <= u'9'; }

    // Leaves the node's loop fields untouched when no quantifier follows. A maximum of -1 means no
    // upper limit: {3} gives 3 and 3, {2,} gives 2 and -1, {2,5} gives 2 and 5.
    void ReadQuantifier(TRENodeBase &node, uint16_t mods)
    {
        SkipX(mods);
        if (AtEnd())
            return;
        int lo, hi;
        switch (S[Pos].unicode()) {
        case u'*':
            lo = 0;
            hi = -1;
            ++Pos;
            break;
        case u'+':
            lo = 1;
            hi = -1;
            ++Pos;
            break;
        case u'?':
            lo = 0;
            hi = 1;
            ++Pos;
            break;
        case u'{':
            ++Pos;
            SkipX(mods);
            if (!AtDigit())
                Error(QStringLiteral("Number is expected"));
            lo = ReadNumber(S, Pos);
            SkipX(mods);
            if (AtEnd() || (S[Pos] != u',' && S[Pos] != u'}'))
                Error(QStringLiteral("Invalid loop specifier"));
            if (S[Pos++] == u'}') {
                hi = lo;
                break;
            }
            SkipX(mods);
            if (Pos < Len && S[Pos] == u'}') {
                ++Pos;
                hi = -1;
                break;
            }
            if (!AtDigit())
                Error(QStringLiteral("Number is expected"));
            hi = ReadNumber(S, Pos);
            SkipX(mods);
            if (AtEnd() || S[Pos] != u'}')
                Error(QStringLiteral("There is no closing \"}\""));
            ++Pos;
            if (hi < lo)
                Error(QStringLiteral("Loop minimum must be less then loop maximum"));
            break;
        default:
            return;
        }
        node.FLoopMin = lo;
        node.FLoopMax = hi;
        SkipX(mods);
        // A "?" here makes the loop non-greedy whatever g says; without it g decides, so with g
        // cleared a plain a* is non-greedy as well.
        if (Pos < Len && S[Pos] == u'?') {
            ++Pos;
            node.FNonGreedy = true;
        } else {
            node.FNonGreedy = !(mods & MaskModG);
        }
    }
};

} // namespace

// Stores the answers of TestSlow for the 128 ASCII characters, inversion and case included. It
// must run after the last change to the set, or FAscii no longer agrees with the members.
void TCharSetNode::Prepare()
{
    FAscii = TAsciiSet();
    for (char16_t c = 0; c < 128; ++c)
        if (TestSlow(c))
            FAscii.Add(c);
}

bool TCharSetNode::TestSlow(char16_t c) const
{
    const char16_t u = FIgnoreCase ? ReUpper(c) : c;
    bool in = FCharArray.contains(QChar(u));
    // FCharRanges holds pairs, low then high: a-cx-z is stored as the four characters a, c, x, z.
    for (qsizetype i = 0; !in && i + 1 < FCharRanges.size(); i += 2)
        in = u >= FCharRanges[i].unicode() && u <= FCharRanges[i + 1].unicode();
    for (qsizetype i = 0; !in && i < FCharSets.size(); ++i)
        in = ReClassMatch(FCharSets[i].unicode(), u);
    // Inversion comes last, over the combined result: for [^a-c] and b the range matches, so the
    // answer is false.
    return in != FInvert;
}

std::unique_ptr<TreRootNode> CompileRegExprTree(
    TecRegExpr *Owner, const QString &Pattern, uint16_t Modifiers, uint16_t Static)
{
    // The tree belongs to this unique_ptr while it is built, so a syntax error frees the partial
    // tree on its way to the caller.
    auto root = std::make_unique<TreRootNode>(Owner);
    TReCompiler compiler(Pattern, Static, root.get());
    compiler.CompileRoot(Modifiers);
    FinishRegExprTree(*root);
    return root;
}
