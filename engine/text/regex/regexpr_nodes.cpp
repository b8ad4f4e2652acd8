// The passes over a finished tree: continuations and the characters a match can begin with.

#include "engine/text/regex/regexpr_tree.h"

namespace {

// Sets FCont of every item of an alternative (ownerCont: what follows the owning group) and
// collects the groups.
void LinkBranch(TreBranchNode *br, TRENodeBase *ownerCont, std::vector<TreSubExpr *> &groups);

void LinkNode(TRENodeBase *n, std::vector<TreSubExpr *> &groups)
{
    if (n->FKind == TReNodeKind::SubExpr) {
        auto *g = static_cast<TreSubExpr *>(n);
        groups.push_back(g);
        for (size_t i = 0; i < g->FList.size(); ++i)
            LinkBranch(g->Branch(i), g->FCont, groups);
    } else if (n->FKind == TReNodeKind::ZeroWidth) {
        LinkBranch(static_cast<TZeroWidth *>(n)->FBranch.get(), nullptr, groups);
    }
}

void LinkBranch(TreBranchNode *br, TRENodeBase *ownerCont, std::vector<TreSubExpr *> &groups)
{
    for (auto &item : br->FList) {
        item->FCont = item->FNext ? item->FNext : ownerCont;
        const TReNodeKind k = item->FKind;
        item->FReadsOne = item->FLoopMin >= 1
            && (k == TReNodeKind::CharSeq || k == TReNodeKind::CharSet
                || (k == TReNodeKind::SpecCheck
                    && static_cast<const TSpecCheckNode *>(item.get())->ReadsChar()));
        LinkNode(item.get(), groups);
    }
}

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
    bool nullable = n->FLoopMin == 0;
    switch (n->FKind) {
    case TReNodeKind::CharSeq: {
        auto *c = static_cast<const TCharSeqNode *>(n);
        for (char16_t ch = 0; ch < 128; ++ch)
            if (c->Test(ch))
                first.Ascii.Add(ch);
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
            nullable = true;
        }
        break;
    }
    case TReNodeKind::Ref:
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

bool BranchFirst(const TreBranchNode *br, TFirstChars &first)
{
    for (const auto &item : br->FList)
        if (!ItemFirst(item.get(), first))
            return false;
    return true;
}

} // namespace

void FinishRegExprTree(TreRootNode &Root)
{
    Root.FCont = nullptr;
    Root.FAllGroups.clear();
    LinkNode(&Root, Root.FAllGroups);

    TFirstChars first;
    bool nullable = false;
    for (size_t i = 0; i < Root.FList.size(); ++i)
        if (BranchFirst(Root.Branch(i), first))
            nullable = true;
    Root.FAnyFirst = nullable || first.Any;
    Root.FFirst = first.Ascii;
    Root.FFirstNonAscii = first.NonAscii;
}
