#pragma once
// The compiled tree of a TecRegExpr: one node per pattern item, linked within an alternative by
// FNext, owned by the list of its alternative. The single-character tests live here, inline,
// because the matcher calls them for every character it reads.

#include "engine/text/chars/charclasses.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class TreSubExpr;
class TreBranchNode;

enum class TReNodeKind : uint8_t {
    CharSeq,
    CharSet,
    SpecCheck,
    Ref,
    ZeroWidth,
    Branch,
    SubExpr
};

// An ASCII bit set, for the sets and for the first characters of an expression.
struct TAsciiSet
{
    uint64_t Bits[2] = {0, 0};
    void Add(char16_t c) { Bits[c >> 6] |= uint64_t(1) << (c & 63); }
    bool Has(char16_t c) const { return (Bits[c >> 6] >> (c & 63)) & 1; }
    void Unite(const TAsciiSet &o)
    {
        Bits[0] |= o.Bits[0];
        Bits[1] |= o.Bits[1];
    }
};

// A lazy repetition of one-character items (or of a group of one-character branches) whose
// continuation fails at once on most characters, as a comment's body up to its end: the
// matcher takes such repetitions in one loop, counting the steps each would have taken.
struct TReLazyRun
{
    bool Group = false;
    int FailSteps = 0; // the steps of the continuation failing at a plain character
    TAsciiSet Plain;   // the ASCII characters at which the continuation fails so
    // The branch (group) that takes each ASCII character, or 0 when the item takes it; 255 when
    // none does.
    uint8_t Branch[128] = {};
};

class TRENodeBase
{
public:
    explicit TRENodeBase(TReNodeKind Kind, TreSubExpr *AOwner) : FKind(Kind), FOwner(AOwner) {}
    virtual ~TRENodeBase() = default;
    TRENodeBase(const TRENodeBase &) = delete;
    TRENodeBase &operator=(const TRENodeBase &) = delete;

    const TReNodeKind FKind;
    int FLoopMin = 1;
    int FLoopMax = 1; // 0 or -1: no maximum
    bool FNonGreedy = false;
    TRENodeBase *FNext = nullptr;
    TreSubExpr *FOwner; // none at the top of a look-around
    // What follows this item when it has matched: FNext, else the continuation of the
    // owning group, none at the end of the expression. Filled in after compiling.
    TRENodeBase *FCont = nullptr;
    // Reads exactly one character per repetition, at least once, and tests it without side
    // effect (a character, a set, a class, "."): the matcher can reject it inline.
    bool FReadsOne = false;
    // For an item that reads one character (whatever its repetitions): the ASCII characters
    // it takes, so the matcher tests them by one bit.
    TAsciiSet FOneAscii;
    std::unique_ptr<TReLazyRun> FLazyRun; // made after compiling where the shape fits
};

// Upper case of one UTF-16 unit, ASCII without a table look-up.
inline char16_t ReUpper(char16_t c)
{
    if (c < 128)
        return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
    return QChar(c).toUpper().unicode();
}

// The class letters of \w \d ... : lower case the class, upper case its complement.
inline bool ReClassMatch(char16_t Letter, char16_t c)
{
    switch (Letter) {
    case u'c':
        return IsAsciiIdentChar(c);
    case u'C':
        return !IsAsciiIdentChar(c);
    case u'd':
        return IsDigitChar(c);
    case u'D':
        return !IsDigitChar(c);
    case u'g':
        return IsAsciiLetter(c);
    case u'G':
        return !IsAsciiLetter(c);
    case u'h':
        return IsHexDigitChar(c);
    case u'H':
        return !IsHexDigitChar(c);
    case u'k':
        return IsAsciiDigit(c);
    case u'K':
        return !IsAsciiDigit(c);
    case u'l':
        return IsAlphaChar(c);
    case u'L':
        return !IsAlphaChar(c);
    case u's':
        return IsSpaceChar(c);
    case u'S':
        return !IsSpaceChar(c);
    case u'w':
        return IsWordChar(c);
    case u'W':
        return !IsWordChar(c);
    default:
        return false;
    }
}

class TCharSeqNode : public TRENodeBase
{
public:
    TCharSeqNode(TreSubExpr *AOwner, char16_t C, bool IgnoreCase)
        : TRENodeBase(TReNodeKind::CharSeq, AOwner),
          FIgnoreCase(IgnoreCase),
          FChar(IgnoreCase ? ReUpper(C) : C)
    {}
    bool Test(char16_t c) const { return (FIgnoreCase ? ReUpper(c) : c) == FChar; }

    bool FIgnoreCase;
    char16_t FChar; // upper-cased when ignoring case
};

class TCharSetNode : public TRENodeBase
{
public:
    TCharSetNode(TreSubExpr *AOwner, bool IgnoreCase)
        : TRENodeBase(TReNodeKind::CharSet, AOwner), FIgnoreCase(IgnoreCase)
    {}
    // Called once the set is read: the answers for ASCII are kept in a bit set.
    void Prepare();
    bool TestSlow(char16_t c) const;
    bool Test(char16_t c) const { return c < 128 ? FAscii.Has(c) : TestSlow(c); }

    bool FIgnoreCase;
    bool FInvert = false;
    QString FCharRanges; // pairs low, high
    QString FCharSets;   // class letters
    QString FCharArray;  // single characters
    TAsciiSet FAscii;
};

class TSpecCheckNode : public TRENodeBase
{
public:
    TSpecCheckNode(TreSubExpr *AOwner, char16_t CheckType)
        : TRENodeBase(TReNodeKind::SpecCheck, AOwner), FCheckType(CheckType)
    {}
    // True for the checks that read one character: ".", ":" and the class letters; false for
    // the anchors and boundaries (^ $ A Z b B) and for a line break (z).
    bool ReadsChar() const
    {
        switch (FCheckType) {
        case u'^':
        case u'$':
        case u'A':
        case u'Z':
        case u'b':
        case u'B':
        case u'z':
            return false;
        default:
            return true;
        }
    }
    // The one-character test of the checks that read a character.
    bool TestChar(char16_t c) const
    {
        if (c == 0)
            return false;
        if (FCheckType == u'.')
            return true;
        if (FCheckType == u':')
            return !IsLineBreakChar(c);
        return ReClassMatch(FCheckType, c);
    }

    char16_t FCheckType;
};

class TRefNode : public TRENodeBase
{
public:
    TRefNode(TreSubExpr *AOwner, int Ref, bool IgnoreCase)
        : TRENodeBase(TReNodeKind::Ref, AOwner), FRef(Ref), FIgnoreCase(IgnoreCase)
    {}
    int FRef;
    bool FIgnoreCase;
};

// One repetition's test of an item that reads one character (FReadsOne); c < 0: no character.
inline bool ReTestOne(const TRENodeBase *n, int c)
{
    if (c < 0)
        return false;
    switch (n->FKind) {
    case TReNodeKind::CharSeq:
        return static_cast<const TCharSeqNode *>(n)->Test(char16_t(c));
    case TReNodeKind::CharSet:
        return static_cast<const TCharSetNode *>(n)->Test(char16_t(c));
    default:
        return static_cast<const TSpecCheckNode *>(n)->TestChar(char16_t(c));
    }
}

class TreListNodeBase : public TRENodeBase
{
public:
    using TRENodeBase::TRENodeBase;
    virtual void Clear() { FList.clear(); }
    std::vector<std::unique_ptr<TRENodeBase>> FList;
};

// One alternative: its items in order, linked by FNext.
class TreBranchNode : public TreListNodeBase
{
public:
    explicit TreBranchNode(TreSubExpr *AOwner) : TreListNodeBase(TReNodeKind::Branch, AOwner) {}
    TRENodeBase *First() const { return FList.empty() ? nullptr : FList.front().get(); }
};

class TZeroWidth : public TRENodeBase
{
public:
    TZeroWidth(TreSubExpr *AOwner, bool IsBack, bool Negative)
        : TRENodeBase(TReNodeKind::ZeroWidth, AOwner), FIsBack(IsBack), FNegative(Negative)
    {}
    bool FIsBack;
    bool FNegative;
    std::unique_ptr<TreBranchNode> FBranch;
};

// A group: its alternatives (TreBranchNode) in FList, and the span of its last capture.
class TreSubExpr : public TreListNodeBase
{
public:
    explicit TreSubExpr(TreSubExpr *AOwner) : TreListNodeBase(TReNodeKind::SubExpr, AOwner) {}
    TreBranchNode *Branch(size_t i) const { return static_cast<TreBranchNode *>(FList[i].get()); }

    int FStart = -1; // 1-based; -1 unset
    int FEnd = -1;
    // For a group of a few to 64 branches, made at its first match: by ASCII character, the
    // branches whose first item does not refuse that character (bit i: branch i).
    std::unique_ptr<uint64_t[]> FBranchByFirst;
    // By branch: the number of its items when each reads one character exactly once (a word of
    // a keyword list), else 0. The matcher reads such a branch in one loop until it fails.
    std::vector<int> FReadRun;
};

class TecRegExpr;

// The whole expression, group 0.
class TreRootNode : public TreSubExpr
{
public:
    explicit TreRootNode(TecRegExpr *AOwner) : TreSubExpr(nullptr), FRegExpr(AOwner) {}

    std::vector<TreSubExpr *> FSubExpr;   // every numbered group; entry 0 is the root itself
    std::vector<TreSubExpr *> FAllGroups; // numbered or not (groups inside look-arounds)
    TecRegExpr *FRegExpr;

    // Quick rejection: a match must begin (forwards) or end (backwards) with a character of
    // FFirst, or a non-ASCII one when FFirstNonAscii; no filter when FAnyFirst.
    bool FAnyFirst = true;
    bool FFirstNonAscii = true;
    TAsciiSet FFirst;
};
