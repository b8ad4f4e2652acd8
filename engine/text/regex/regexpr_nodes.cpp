// The passes over a finished tree: continuations and the characters a match can begin with.

#include "engine/text/regex/regexpr_tree.h"

#include <atomic>

namespace {

// Sets FCont of every item of an alternative (ownerCont: what follows the owning group) and
// collects the groups.
void LinkBranch(TreBranchNode *br, TRENodeBase *ownerCont, std::vector<TreSubExpr *> &groups);

// Recurses with LinkBranch. A group takes its place in the list before the groups inside it, and
// its own FCont has to be set first, because its branches inherit it.
void LinkNode(TRENodeBase *n, std::vector<TreSubExpr *> &groups)
{
    if (n->FKind == TReNodeKind::SubExpr) {
        auto *g = static_cast<TreSubExpr *>(n);
        groups.push_back(g);
        for (size_t i = 0; i < g->FList.size(); ++i)
            LinkBranch(g->Branch(i), g->FCont, groups);
    } else if (n->FKind == TReNodeKind::ZeroWidth) {
        // With no continuation, the content of a look-around ends at its own last item and never
        // runs on into the pattern after it; its groups are still collected, so they are reset
        // before each match.
        LinkBranch(static_cast<TZeroWidth *>(n)->FBranch.get(), nullptr, groups);
    }
}

void LinkBranch(TreBranchNode *br, TRENodeBase *ownerCont, std::vector<TreSubExpr *> &groups)
{
    for (auto &item : br->FList) {
        // In "((a)b)c" the item a has no FNext and gets b, the continuation of its group, while b
        // gets c. This must be set before LinkNode descends into the item.
        item->FCont = item->FNext ? item->FNext : ownerCont;
        const TReNodeKind k = item->FKind;
        // An item with a minimum of 0 is left out: when it refuses the character, zero repetitions
        // still match, so the refusal does not reject the chain.
        item->FReadsOne = item->FLoopMin >= 1
            && (k == TReNodeKind::CharSeq || k == TReNodeKind::CharSet
                || (k == TReNodeKind::SpecCheck
                    && static_cast<const TSpecCheckNode *>(item.get())->ReadsChar()));
        // Filled even when the minimum is 0, since the matcher tests every repetition below 128
        // against these bits alone.
        if (k == TReNodeKind::CharSeq || k == TReNodeKind::CharSet
            || (k == TReNodeKind::SpecCheck
                && static_cast<const TSpecCheckNode *>(item.get())->ReadsChar()))
            for (int c = 0; c < 128; ++c)
                if (ReTestOne(item.get(), c))
                    item->FOneAscii.Add(char16_t(c));
        LinkNode(item.get(), groups);
    }
}

// Gathers a superset of the possible first characters: adding too many only weakens the filter,
// while missing one would lose matches.
struct TFirstChars
{
    TAsciiSet Ascii;
    bool NonAscii = false;
    bool Any = false;
};

bool BranchFirst(const TreBranchNode *br, TFirstChars &first);

// Adds the characters item n can begin with; true when n can match nothing at all.
bool ItemFirst(const TRENodeBase *n, TFirstChars &first)
{
    // An item that may repeat zero times still adds its characters, but the item after it can then
    // begin the match too.
    bool nullable = n->FLoopMin == 0;
    switch (n->FKind) {
    case TReNodeKind::CharSeq: {
        auto *c = static_cast<const TCharSeqNode *>(n);
        for (char16_t ch = 0; ch < 128; ++ch)
            if (c->Test(ch))
                first.Ascii.Add(ch);
        // Ignoring case, a non-ASCII character can have an ASCII upper case: U+017F becomes S and
        // so matches the pattern character "s".
        if (c->FIgnoreCase || c->FChar >= 128)
            first.NonAscii = true;
        break;
    }
    case TReNodeKind::CharSet: {
        auto *s = static_cast<const TCharSetNode *>(n);
        first.Ascii.Unite(s->FAscii);
        first.NonAscii = true;
        break;
    }
    case TReNodeKind::SpecCheck: {
        auto *s = static_cast<const TSpecCheckNode *>(n);
        if (s->FCheckType == u'z') {
            first.Ascii.Add(10);
            first.Ascii.Add(13);
            first.NonAscii = true;
        } else if (s->ReadsChar()) {
            for (char16_t ch = 0; ch < 128; ++ch)
                if (s->TestChar(ch))
                    first.Ascii.Add(ch);
            first.NonAscii = true;
        } else {
            // Anchors and boundaries read nothing, so the next item decides the first character.
            nullable = true;
        }
        break;
    }
    case TReNodeKind::Ref:
        // The text of a reference is known only while matching, so no filter can be built.
        first.Any = true;
        break;
    case TReNodeKind::ZeroWidth:
        nullable = true;
        break;
    case TReNodeKind::SubExpr: {
        auto *g = static_cast<const TreSubExpr *>(n);
        for (size_t i = 0; i < g->FList.size(); ++i)
            if (BranchFirst(g->Branch(i), first))
                nullable = true;
        break;
    }
    case TReNodeKind::Branch:
        break;
    }
    return nullable;
}

// Stops at the first item that must read something: "a*b" gives a and b, and nothing after b
// counts. An empty branch returns true.
bool BranchFirst(const TreBranchNode *br, TFirstChars &first)
{
    for (const auto &item : br->FList)
        if (!ItemFirst(item.get(), first))
            return false;
    return true;
}

std::atomic<bool> GShortcuts {true};

// Reads one character per repetition and tests it without side effect.
bool ReadsOneKind(const TRENodeBase *n)
{
    return n->FKind == TReNodeKind::CharSeq || n->FKind == TReNodeKind::CharSet
        || (n->FKind == TReNodeKind::SpecCheck
            && static_cast<const TSpecCheckNode *>(n)->ReadsChar());
}

// How continuation C fails at a position holding a character (not the text's end): the
// characters at which it fails at its first test, and the steps that takes. False when C
// could do anything else there.
bool PlainFailure(const TRENodeBase *C, TReLazyRun &Run)
{
    // Such an item fails wherever a character is present, so it takes nothing out of Plain.
    const auto endCheck = [](const TRENodeBase *n) {
        return n->FKind == TReNodeKind::SpecCheck && n->FLoopMin >= 1
            && static_cast<const TSpecCheckNode *>(n)->FCheckType == u'Z';
    };
    for (int c = 0; c < 128; ++c)
        Run.Plain.Add(char16_t(c));
    if (C->FReadsOne) {
        // Refused inline: one step.
        for (int c = 0; c < 128; ++c)
            if (ReTestOne(C, c))
                Run.Plain.Bits[c >> 6] &= ~(uint64_t(1) << (c & 63));
        Run.FailSteps = 1;
        return true;
    }
    if (endCheck(C)) {
        Run.FailSteps = 1;
        return true;
    }
    // A group that may repeat zero times would let the match go on to what follows it, which is
    // not a plain failure.
    if (C->FKind != TReNodeKind::SubExpr || C->FLoopMin < 1)
        return false;
    // A group: one step, then one per branch, each refusing at its first item.
    const auto *g = static_cast<const TreSubExpr *>(C);
    for (size_t i = 0; i < g->FList.size(); ++i) {
        const TRENodeBase *first = g->Branch(i)->First();
        // An empty branch succeeds without reading.
        if (!first)
            return false;
        if (first->FReadsOne) {
            for (int c = 0; c < 128; ++c)
                if (ReTestOne(first, c))
                    Run.Plain.Bits[c >> 6] &= ~(uint64_t(1) << (c & 63));
        } else if (!endCheck(first)) {
            return false;
        }
    }
    // A group of three branches costs 4 steps, the same as Chain's one step and the three refusals
    // in Alternation.
    Run.FailSteps = 1 + int(g->FList.size());
    return true;
}

// The lazy-run shortcut of item n, when its shape fits.
std::unique_ptr<TReLazyRun> MakeLazyRun(const TRENodeBase *n)
{
    // LazyRun does not check a maximum, so a bounded item is refused. FNext is needed because it
    // is the continuation whose failure is worked out below; a last item would also have to update
    // the end of its owner.
    if (!n->FNonGreedy || n->FLoopMax > 0 || !n->FNext)
        return nullptr;
    auto run = std::make_unique<TReLazyRun>();
    if (n->FKind == TReNodeKind::SubExpr) {
        const auto *g = static_cast<const TreSubExpr *>(n);
        if (g->FList.empty() || g->FList.size() > 64)
            return nullptr;
        for (size_t i = 0; i < g->FList.size(); ++i) {
            const TreBranchNode *br = g->Branch(i);
            // One repetition must read exactly one character, since LazyRun advances by one each
            // time: "(?:ab|c)*?" does not fit.
            if (br->FList.size() != 1)
                return nullptr;
            const TRENodeBase *item = br->First();
            if (!ReadsOneKind(item) || item->FLoopMin != 1 || item->FLoopMax != 1)
                return nullptr;
        }
        run->Group = true;
        for (int c = 0; c < 128; ++c) {
            run->Branch[c] = 255;
            for (size_t i = 0; i < g->FList.size(); ++i)
                if (ReTestOne(g->Branch(i)->First(), c)) {
                    // The first branch that takes the character wins, as in Alternation. Its index
                    // is also the number of branches refused before it, which LazyRun adds to the
                    // steps; with at most 64 branches it cannot collide with 255.
                    run->Branch[c] = uint8_t(i);
                    break;
                }
        }
    } else if (ReadsOneKind(n)) {
        for (int c = 0; c < 128; ++c)
            run->Branch[c] = ReTestOne(n, c) ? 0 : 255;
    } else {
        return nullptr;
    }
    // A failed call may leave the run half filled, so it is dropped here.
    if (!PlainFailure(n->FNext, *run))
        return nullptr;
    return run;
}

// The branches of group g that are runs of items each reading one character once.
void MakeReadRuns(TreSubExpr *g)
{
    // A zero sends the matcher down its ordinary path for that branch.
    g->FReadRun.assign(g->FList.size(), 0);
    if (!GShortcuts.load(std::memory_order_relaxed))
        return;
    for (size_t i = 0; i < g->FList.size(); ++i) {
        const TreBranchNode *br = g->Branch(i);
        int n = 0;
        for (const auto &item : br->FList) {
            if (!item->FReadsOne || item->FLoopMin != 1 || item->FLoopMax != 1)
                break;
            ++n;
        }
        // Only a branch that fits from start to end counts: "while" gives 5, but "whil\w+" gives
        // 0, because its last item may repeat.
        if (n > 0 && n == int(br->FList.size()))
            g->FReadRun[i] = n;
    }
}

void MakeLazyRuns(TreBranchNode *br)
{
    for (auto &item : br->FList) {
        // Relies on FReadsOne, which LinkBranch must already have set for the following items.
        item->FLazyRun
            = GShortcuts.load(std::memory_order_relaxed) ? MakeLazyRun(item.get()) : nullptr;
        if (item->FKind == TReNodeKind::SubExpr) {
            auto *g = static_cast<TreSubExpr *>(item.get());
            for (size_t i = 0; i < g->FList.size(); ++i)
                MakeLazyRuns(g->Branch(i));
        } else if (item->FKind == TReNodeKind::ZeroWidth) {
            MakeLazyRuns(static_cast<TZeroWidth *>(item.get())->FBranch.get());
        }
    }
}

} // namespace

// Read only while a tree is being finished, so trees finished earlier keep the lazy and read runs
// they have.
void SetRegExprShortcuts(bool On)
{
    GShortcuts.store(On, std::memory_order_relaxed);
}

// Linking comes first, because the run passes use FReadsOne and the list of groups it fills. The
// root is in that list, so its own alternatives get read runs as well.
void FinishRegExprTree(TreRootNode &Root)
{
    // The last items of the top alternatives inherit this null, which Chain takes as the end of
    // the expression, fully matched.
    Root.FCont = nullptr;
    Root.FAllGroups.clear();
    LinkNode(&Root, Root.FAllGroups);
    for (size_t i = 0; i < Root.FList.size(); ++i)
        MakeLazyRuns(Root.Branch(i));
    for (TreSubExpr *g : Root.FAllGroups)
        MakeReadRuns(g);

    TFirstChars first;
    bool nullable = false;
    for (size_t i = 0; i < Root.FList.size(); ++i)
        if (BranchFirst(Root.Branch(i), first))
            nullable = true;
    // One alternative that can match without reading is enough to drop the filter: "a*|b" can
    // match at any position, while "a*b|c" must begin with a, b or c.
    Root.FAnyFirst = nullable || first.Any;
    Root.FFirst = first.Ascii;
    Root.FFirstNonAscii = first.NonAscii;
}
