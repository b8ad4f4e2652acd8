// The search plan of an expression and the scans it runs: what lets a search skip the
// positions at which a match cannot begin, instead of trying them one by one.

#include "engine/text/regex/regexpr_tree.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

bool ReadItemChars(const TRENodeBase *n, TReCharSet &Set)
{
    Set = TReCharSet();
    switch (n->FKind) {
    case TReNodeKind::CharSeq: {
        auto *c = static_cast<const TCharSeqNode *>(n);
        for (char16_t ch = 0; ch < 128; ++ch)
            if (c->Test(ch))
                Set.Ascii.Add(ch);
        // Upper-casing can bring a non-ASCII letter onto an ASCII one (U+0131 to "I").
        Set.NonAscii = c->FIgnoreCase || c->FChar >= 128;
        return true;
    }
    case TReNodeKind::CharSet: {
        auto *s = static_cast<const TCharSetNode *>(n);
        Set.Ascii = s->FAscii;
        Set.NonAscii = s->FInvert || s->FIgnoreCase;
        for (const QChar c : s->FCharArray)
            Set.NonAscii = Set.NonAscii || c.unicode() >= 128;
        for (qsizetype i = 1; i < s->FCharRanges.size(); i += 2)
            Set.NonAscii = Set.NonAscii || s->FCharRanges[i].unicode() >= 128;
        for (const QChar c : s->FCharSets)
            Set.NonAscii = Set.NonAscii || (c != u'c' && c != u'k' && c != u'g');
        return true;
    }
    case TReNodeKind::SpecCheck: {
        auto *s = static_cast<const TSpecCheckNode *>(n);
        if (s->FCheckType == u'z') {
            Set.Ascii.Add(10);
            Set.Ascii.Add(13);
            Set.NonAscii = true;
            return true;
        }
        if (!s->ReadsChar())
            return false;
        for (char16_t ch = 0; ch < 128; ++ch)
            if (s->TestChar(ch))
                Set.Ascii.Add(ch);
        // Only the ASCII classes (\w \d \l without r) never take a wider character.
        Set.NonAscii = s->FCheckType != u'c' && s->FCheckType != u'k' && s->FCheckType != u'g';
        return true;
    }
    default:
        return false;
    }
}

void TReScanner::Init(const TReCharSet &Set, bool Outside)
{
    FSet = Set;
    FOutside = Outside;
    FRangeCount = 0;
    for (int c = 0; c < 128;) {
        if (!Set.Ascii.Has(char16_t(c))) {
            ++c;
            continue;
        }
        int end = c;
        while (end + 1 < 128 && Set.Ascii.Has(char16_t(end + 1)))
            ++end;
        if (FRangeCount == int(std::size(FLow))) {
            FRangeCount = -1;
            return;
        }
        FLow[FRangeCount] = char16_t(c);
        FSpan[FRangeCount] = char16_t(end - c);
        ++FRangeCount;
        c = end + 1;
    }
}

int TReScanner::Next(const char16_t *T, int From, int To) const
{
    int i = From;
#if defined(__SSE2__)
    // A short span costs less one character at a time than setting up the vectors.
    if (FRangeCount >= 0 && To - From >= 24) {
        __m128i low[std::size(FLow)], span[std::size(FLow)];
        for (int r = 0; r < FRangeCount; ++r) {
            low[r] = _mm_set1_epi16(short(FLow[r]));
            span[r] = _mm_set1_epi16(short(FSpan[r]));
        }
        const __m128i zero = _mm_setzero_si128();
        const __m128i ascii = _mm_set1_epi16(127);
        for (; i + 8 <= To; i += 8) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(T + i));
            // In a range when (c - low) as unsigned does not exceed the span.
            __m128i in = zero;
            for (int r = 0; r < FRangeCount; ++r)
                in = _mm_or_si128(
                    in, _mm_cmpeq_epi16(_mm_subs_epu16(_mm_sub_epi16(v, low[r]), span[r]), zero));
            if (FSet.NonAscii)
                in = _mm_or_si128(in,
                    _mm_andnot_si128(_mm_cmpeq_epi16(_mm_subs_epu16(v, ascii), zero),
                        _mm_cmpeq_epi16(zero, zero)));
            unsigned mask = unsigned(_mm_movemask_epi8(in));
            if (FOutside)
                mask ^= 0xFFFFu;
            if (mask != 0)
                return i + __builtin_ctz(mask) / 2;
        }
    }
#endif
    for (; i < To; ++i)
        if (Has(T[i]))
            return i;
    return To;
}

namespace {

// A rough share of each ASCII character in text, so that the rarest required character is the
// one searched for. Only the order matters.
double CharWeight(char16_t c)
{
    static const double kLetters[26] = {8.2, 1.5, 2.8, 4.3, 12.7, 2.2, 2.0, 6.1, 7.0, 0.2, 0.8, 4.0,
        2.4, 6.7, 7.5, 1.9, 0.1, 6.0, 6.3, 9.1, 2.8, 1.0, 2.4, 0.2, 2.0, 0.1};
    if (c >= u'a' && c <= u'z')
        return kLetters[c - u'a'];
    if (c >= u'A' && c <= u'Z')
        return kLetters[c - u'A'] / 10;
    if (c == u' ')
        return 15;
    if (c == u'\t' || c == u'\r' || c == u'\n')
        return 3;
    if (c >= u'0' && c <= u'9')
        return 0.5;
    if (c > u' ' && c < 127)
        return 0.3;
    return 0.05;
}

double SetWeight(const TReCharSet &Set)
{
    double w = Set.NonAscii ? 2 : 0;
    for (char16_t c = 0; c < 128; ++c)
        if (Set.Ascii.Has(c))
            w += CharWeight(c);
    return w;
}

bool BranchRequired(const TreBranchNode *br, TReCharSet &Set);

// A set of which every match of a group consumes a character: the union over its branches.
bool GroupRequired(const TreSubExpr *g, TReCharSet &Set)
{
    Set = TReCharSet();
    if (g->FList.empty())
        return false;
    for (size_t i = 0; i < g->FList.size(); ++i) {
        TReCharSet one;
        if (!BranchRequired(g->Branch(i), one))
            return false;
        Set.Unite(one);
    }
    return true;
}

// The rarest set among the items every match of the branch must consume.
bool BranchRequired(const TreBranchNode *br, TReCharSet &Set)
{
    bool found = false;
    double best = 0;
    for (const auto &item : br->FList) {
        if (item->FLoopMin < 1)
            continue;
        TReCharSet one;
        const bool has = item->FKind == TReNodeKind::SubExpr
            ? GroupRequired(static_cast<const TreSubExpr *>(item.get()), one)
            : ReadItemChars(item.get(), one);
        if (!has)
            continue;
        const double w = SetWeight(one);
        if (!found || w < best) {
            found = true;
            best = w;
            Set = one;
        }
    }
    return found;
}

// Every character a match can consume; false when that cannot be told (back-references).
// Look-arounds consume nothing and are left out.
bool Alphabet(const TRENodeBase *n, TReCharSet &Set)
{
    switch (n->FKind) {
    case TReNodeKind::Ref:
        return false;
    case TReNodeKind::ZeroWidth:
        return true;
    case TReNodeKind::SubExpr: {
        auto *g = static_cast<const TreSubExpr *>(n);
        for (size_t i = 0; i < g->FList.size(); ++i)
            for (const auto &item : g->Branch(i)->FList)
                if (!Alphabet(item.get(), Set))
                    return false;
        return true;
    }
    default: {
        TReCharSet one;
        if (ReadItemChars(n, one))
            Set.Unite(one);
        return true;
    }
    }
}

} // namespace

std::unique_ptr<TReSearchPlan> MakeSearchPlan(const TreRootNode &Root)
{
    auto plan = std::make_unique<TReSearchPlan>();
    plan->AnyFirst = Root.FAnyFirst || Root.FList.empty();
    if (plan->AnyFirst)
        return plan;
    TReCharSet first;
    first.Ascii = Root.FFirst;
    first.NonAscii = Root.FFirstNonAscii;
    plan->First.Init(first, false);

    if (Root.FList.size() == 1)
        for (const auto &item : Root.Branch(0)->FList) {
            if (item->FKind != TReNodeKind::CharSeq || item->FLoopMin != 1 || item->FLoopMax != 1)
                break;
            plan->Prefix.push_back(static_cast<const TCharSeqNode *>(item.get()));
        }

    TReCharSet required;
    // A set met nearly everywhere costs more to look for than it saves.
    if (GroupRequired(&Root, required) && SetWeight(required) < 20) {
        plan->UseRequired = true;
        plan->Required.Init(required, false);
        TReCharSet alphabet;
        if (Alphabet(&Root, alphabet)) {
            bool everything = alphabet.NonAscii;
            for (char16_t c = 0; everything && c < 128; ++c)
                everything = alphabet.Ascii.Has(c);
            plan->UseAlphabet = !everything;
            plan->Alphabet = alphabet;
        }
    }
    return plan;
}
