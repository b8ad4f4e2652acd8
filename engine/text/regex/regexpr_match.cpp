// Matching a compiled tree at one position.
//
// Every item returns 0 (no match, position unchanged), 1 (the item matched, with its group,
// but what follows the group did not) or 2 (everything up to the end of the expression
// matched). A repetition tries the rest of the expression after each count and keeps the
// largest count (greedy) or the smallest (lazy) after which the rest matched; groups record
// their span in FStart/FEnd as they go. Recursion follows the pattern, never the subject, so
// the stack depth is bounded by the pattern's size.

#include "engine/text/regex/regexpr_tree.h"

namespace {

struct TStepLimitReached
{
};

class TReMatcher
{
public:
    TReMatcher(const TreRootNode &Root, const QString &Subject, bool Back, int64_t StepLimit)
        : Root(Root),
          T(reinterpret_cast<const char16_t *>(Subject.constData())),
          Len(int(Subject.size())),
          Back(Back),
          StepsLeft(StepLimit)
    {}

    int Alternation(TreSubExpr *G, int &pos);
    static void MakeBranchTable(TreSubExpr *G);
    // Each repetition reads exactly one character, tested without side effect.
    static bool ReadsOneEach(const TRENodeBase *n)
    {
        return n->FKind == TReNodeKind::CharSeq || n->FKind == TReNodeKind::CharSet
            || (n->FKind == TReNodeKind::SpecCheck
                && static_cast<const TSpecCheckNode *>(n)->ReadsChar());
    }

private:
    const TreRootNode &Root;
    const char16_t *T; // T[pos - 1] is the character at 1-based pos
    const int Len;
    bool Back;
    int64_t StepsLeft;

    void Step()
    {
        if (--StepsLeft < 0)
            throw TStepLimitReached();
    }

    // The character read by one step: at pos forwards, before pos backwards; -1 when none.
    int Next(int pos) const
    {
        const int i = Back ? pos - 2 : pos - 1;
        return i >= 0 && i < Len ? T[i] : -1;
    }
    void Advance(int &pos) const { pos += Back ? -1 : 1; }
    int At(int pos) const { return pos >= 1 && pos <= Len ? T[pos - 1] : -1; }

    bool WordAt(int pos) const
    {
        const int c = At(pos);
        return c >= 0 && IsWordChar(QChar(char16_t(c)));
    }
    bool WordBoundary(int pos) const
    {
        if (pos <= 1 || pos > Len)
            return true;
        return WordAt(pos) != WordAt(pos - 1);
    }

    bool LineStart(int pos) const
    {
        return pos == 1 || At(pos - 1) == u'\n' || (At(pos - 1) == u'\r' && At(pos) != u'\n');
    }
    bool LineEnd(int pos) const
    {
        return pos > Len || At(pos) == u'\r' || (At(pos) == u'\n' && At(pos - 1) != u'\r');
    }

    void SetEnd(TreSubExpr *g, int v)
    {
        if (Back)
            g->FStart = v;
        else
            g->FEnd = v;
    }

    int Own(TRENodeBase *n, int &pos);
    // Chain, with the first repetition of a one-character item refused inline: the same
    // result and the same step taken, without the call.
    int Rest(TRENodeBase *n, int &pos)
    {
        if (n && n->FReadsOne && !TestOne(n, Next(pos))) {
            Step();
            return 0;
        }
        return Chain(n, pos);
    }
    [[gnu::always_inline]] static bool TestOne(const TRENodeBase *n, int c)
    {
        if (c < 0)
            return false;
        if (c < 128)
            return n->FOneAscii.Has(char16_t(c));
        return ReTestOne(n, c);
    }
    void LazyRun(TRENodeBase *n, int &pos, int &count, int &lastOwn);
    int SpecCheck(const TSpecCheckNode *n, int &pos);
    int Ref(const TRefNode *n, int &pos);
    int Chain(TRENodeBase *n, int &pos);
};

// One repetition of an item's own match.
int TReMatcher::Own(TRENodeBase *n, int &pos)
{
    switch (n->FKind) {
    case TReNodeKind::CharSeq:
    case TReNodeKind::CharSet:
        if (!TestOne(n, Next(pos)))
            return 0;
        Advance(pos);
        return 2;
    case TReNodeKind::SpecCheck:
        return SpecCheck(static_cast<const TSpecCheckNode *>(n), pos);
    case TReNodeKind::Ref:
        return Ref(static_cast<const TRefNode *>(n), pos);
    case TReNodeKind::ZeroWidth: {
        auto *z = static_cast<TZeroWidth *>(n);
        TReMatcher inner(*this);
        inner.Back = z->FIsBack != Back;
        int p = pos;
        const int r = inner.Chain(z->FBranch->First(), p);
        StepsLeft = inner.StepsLeft;
        return (r > 0) != z->FNegative ? 2 : 0;
    }
    case TReNodeKind::SubExpr:
        return Alternation(static_cast<TreSubExpr *>(n), pos);
    case TReNodeKind::Branch:
        break;
    }
    return 0;
}

// The repetitions of a lazy run whose continuation fails at a plain character, taken in one
// loop: each costs the steps the loop below would take (the continuation failing, the step
// of the repetition, the branches refused before the one that reads the character and, in a
// group, the continuation failing again after it), and a group ends with the span of the last
// repetition. Stops short of any character that could do more.
void TReMatcher::LazyRun(TRENodeBase *n, int &pos, int &count, int &lastOwn)
{
    const TReLazyRun &run = *n->FLazyRun;
    const auto plain = [&run](char16_t c) { return c < 128 && run.Plain.Has(c); };
    int p = pos;
    int64_t steps = 0;
    if (run.Group) {
        // The continuation is tried before the character and after it, both within the text.
        while (p < Len) {
            const char16_t c = T[p - 1];
            if (!plain(c) || !plain(T[p]) || run.Branch[c] == 255)
                break;
            steps += 2 * run.FailSteps + 2 + run.Branch[c];
            ++p;
        }
    } else {
        while (p <= Len) {
            const char16_t c = T[p - 1];
            if (!plain(c) || run.Branch[c] == 255)
                break;
            steps += run.FailSteps + 1;
            ++p;
        }
    }
    if (p == pos)
        return;
    StepsLeft -= steps;
    if (StepsLeft < 0)
        throw TStepLimitReached();
    count += p - pos;
    if (run.Group) {
        auto *g = static_cast<TreSubExpr *>(n);
        g->FStart = p - 1;
        g->FEnd = p;
        lastOwn = 1;
    }
    pos = p;
}

int TReMatcher::SpecCheck(const TSpecCheckNode *n, int &pos)
{
    switch (n->FCheckType) {
    case u'A':
        return pos == 1 ? 2 : 0;
    case u'Z':
        return pos > Len ? 2 : 0;
    case u'^':
        return LineStart(pos) ? 2 : 0;
    case u'$':
        return LineEnd(pos) ? 2 : 0;
    case u'b':
        return WordBoundary(pos) ? 2 : 0;
    case u'B':
        return WordBoundary(pos) ? 0 : 2;
    case u'z': {
        const int c = Next(pos);
        if (c < 0 || !IsLineBreakChar(QChar(char16_t(c))))
            return 0;
        Advance(pos);
        if (!Back && c == u'\r' && Next(pos) == u'\n')
            Advance(pos);
        else if (Back && c == u'\n' && Next(pos) == u'\r')
            Advance(pos);
        return 2;
    }
    default:
        if (!TestOne(n, Next(pos)))
            return 0;
        Advance(pos);
        return 2;
    }
}

int TReMatcher::Ref(const TRefNode *n, int &pos)
{
    if (n->FRef >= int(Root.FSubExpr.size()))
        return 0;
    const TreSubExpr *g = Root.FSubExpr[n->FRef];
    if (g->FStart <= 0 || g->FEnd <= 0)
        return 0;
    const int from = qMin(g->FStart, g->FEnd);
    const int len = qAbs(g->FEnd - g->FStart);
    if (len == 0)
        return 0;
    const int at = Back ? pos - len : pos; // 1-based start of the compared text
    if (at < 1 || at + len - 1 > Len)
        return 0;
    for (int k = 0; k < len; ++k) {
        char16_t a = T[from - 1 + k], b = T[at - 1 + k];
        if (n->FIgnoreCase && a < 128 && b < 128) {
            a = ReUpper(a);
            b = ReUpper(b);
        }
        if (a != b)
            return 0;
    }
    pos = Back ? at : at + len;
    return 2;
}

int TReMatcher::Chain(TRENodeBase *n, int &pos)
{
    if (!n)
        return 2;
    Step();
    const int P = pos;
    int lastOwn = 0;
    for (int i = 0; i < n->FLoopMin; ++i) {
        lastOwn = Own(n, pos);
        if (!lastOwn) {
            pos = P;
            return 0;
        }
        if (i >= 1)
            Step();
    }
    TreSubExpr *owner = n->FOwner;
    const bool isLast = owner && !n->FNext;
    const bool isGroup = n->FKind == TReNodeKind::SubExpr;
    // A greedy run of one-character items with nothing after it (an identifier's tail, a
    // comment's ".*"): the longest run wins, one step per character tried, as below.
    if (isLast && !n->FCont && !n->FNonGreedy && ReadsOneEach(n)) {
        int count = n->FLoopMin;
        int64_t steps = 0;
        while (n->FLoopMax <= 0 || count < n->FLoopMax) {
            ++steps;
            if (!TestOne(n, Next(pos)))
                break;
            Advance(pos);
            ++count;
        }
        StepsLeft -= steps;
        if (StepsLeft < 0)
            throw TStepLimitReached();
        SetEnd(owner, pos);
        return 2;
    }
    int count = n->FLoopMin;
    int best = 0, bestEnd = P, bestD = 0;
    for (;;) {
        if (n->FLazyRun && !Back && !(isGroup && lastOwn == 2))
            LazyRun(n, pos, count, lastOwn);
        const int D = pos;
        if (isLast)
            SetEnd(owner, D);
        int rest;
        if (isGroup)
            rest = lastOwn == 2 ? 2 : Rest(n->FCont, pos);
        else if (n->FNext || isLast)
            rest = Rest(n->FCont, pos);
        else
            rest = 2; // the last item of a look-around
        if (rest == 2) {
            best = 2;
            bestEnd = pos;
            bestD = D;
            pos = D;
            if (n->FNonGreedy)
                break;
        } else if (isLast) {
            best = 1;
            bestEnd = D;
        } else if (rest == 1) {
            best = 1;
            bestEnd = D;
            pos = D;
            if (n->FNonGreedy)
                break;
        }
        // Reaching the maximum keeps the best result found so far.
        if (n->FLoopMax > 0 && count >= n->FLoopMax)
            break;
        const int before = pos;
        Step();
        lastOwn = Own(n, pos);
        if (!lastOwn || pos == before)
            break;
        ++count;
    }
    if (best > 0) {
        pos = bestEnd;
        if (isLast && bestD > 0)
            SetEnd(owner, bestD);
    } else {
        pos = P;
        if (isLast)
            SetEnd(owner, 0);
    }
    return best;
}

void TReMatcher::MakeBranchTable(TreSubExpr *G)
{
    G->FBranchByFirst = std::make_unique<uint64_t[]>(128);
    for (int c = 0; c < 128; ++c)
        for (size_t i = 0; i < G->FList.size(); ++i) {
            const TRENodeBase *first = G->Branch(i)->First();
            if (!(first && first->FReadsOne && !TestOne(first, c)))
                G->FBranchByFirst[c] |= uint64_t(1) << i;
        }
}

int TReMatcher::Alternation(TreSubExpr *G, int &pos)
{
    const int P = pos;
    int chosenStart = G->FStart, chosenEnd = G->FEnd;
    int result = 0;
    const size_t count = G->FList.size();
    // Branches whose first item refuses the character are passed over, each still counted as
    // the one step its refusal takes, so the step budget runs out exactly where it did.
    const int c = Next(P);
    const bool byFirst = count >= 4 && count <= 64 && c >= 0 && c < 128;
    uint64_t may = 0;
    if (byFirst) {
        if (!G->FBranchByFirst)
            MakeBranchTable(G);
        may = G->FBranchByFirst[c];
    }
    int64_t refused = 0;
    for (size_t i = 0; i < count; ++i) {
        if (byFirst) {
            if (!((may >> i) & 1)) {
                ++refused;
                continue;
            }
            if (refused) {
                StepsLeft -= refused;
                refused = 0;
                if (StepsLeft < 0)
                    throw TStepLimitReached();
            }
        }
        if (!Back && i < G->FReadRun.size() && G->FReadRun[i] > 0) {
            // A run of one-character items that fails before its end costs one step per item
            // read and one for the item that refused, and changes nothing.
            const int n = G->FReadRun[i];
            const TRENodeBase *item = G->Branch(i)->First();
            int m = 0;
            while (m < n && TestOne(item, Next(P + m))) {
                item = item->FNext;
                ++m;
            }
            if (m < n) {
                StepsLeft -= m + 1;
                if (StepsLeft < 0)
                    throw TStepLimitReached();
                continue;
            }
        }
        if (Back) {
            G->FEnd = P;
            G->FStart = 0;
        } else {
            G->FStart = P;
            G->FEnd = 0;
        }
        const int r = Rest(G->Branch(i)->First(), pos);
        pos = P;
        if (G->FNonGreedy ? r > 0 : r > result) {
            result = r;
            chosenStart = G->FStart;
            chosenEnd = G->FEnd;
            if (G->FNonGreedy || r == 2)
                break;
        }
    }
    if (refused) {
        StepsLeft -= refused;
        if (StepsLeft < 0)
            throw TStepLimitReached();
    }
    G->FStart = chosenStart;
    G->FEnd = chosenEnd;
    if (result > 0) {
        const int to = Back ? G->FStart : G->FEnd;
        if (to > 0)
            pos = to;
    }
    return result;
}

} // namespace

TReMatchResult MatchRegExprTree(
    TreRootNode &Root, const QString &Subject, int &Pos, bool Back, int64_t StepLimit)
{
    for (TreSubExpr *g : Root.FAllGroups) {
        g->FStart = -1;
        g->FEnd = -1;
    }
    TReMatcher matcher(Root, Subject, Back, StepLimit);
    int pos = Pos;
    try {
        if (matcher.Alternation(&Root, pos) <= 0)
            return TReMatchResult::NoMatch;
    } catch (const TStepLimitReached &) {
        for (TreSubExpr *g : Root.FAllGroups) {
            g->FStart = -1;
            g->FEnd = -1;
        }
        return TReMatchResult::StepLimit;
    }
    const int to = Back ? Root.FStart : Root.FEnd;
    if (to <= 0)
        return TReMatchResult::NoMatch;
    Pos = to;
    return TReMatchResult::Match;
}
