#pragma once
// What the parts of TecRegExpr share inside the engine: building a tree and matching it.

#include "engine/text/regex/regexpr_nodes.h"

#include <QString>
#include <memory>

class TecRegExpr;

// Reads Pattern into a tree; raises ERegExprError.
std::unique_ptr<TreRootNode> CompileRegExprTree(
    TecRegExpr *Owner, const QString &Pattern, uint16_t Modifiers, uint16_t Static);

// After compiling: the continuations, the list of every group and the first characters.
void FinishRegExprTree(TreRootNode &Root);

// Trees compiled while this is off take no lazy-run shortcut: tests compare both ways.
void SetRegExprShortcuts(bool On);

// The outcome of matching the root at a 1-based position.
enum class TReMatchResult {
    NoMatch,
    Match,
    StepLimit
};

// Resets every capture and matches the root at Pos; on a match Pos becomes the end (forwards)
// or the start (backwards). At most StepLimit steps.
TReMatchResult MatchRegExprTree(
    TreRootNode &Root, const QString &Subject, int &Pos, bool Back, int64_t StepLimit);

// The characters one item reads: ASCII ones by bit, all non-ASCII ones at once.
struct TReCharSet
{
    TAsciiSet Ascii;
    bool NonAscii = false;
    void Unite(const TReCharSet &o)
    {
        Ascii.Unite(o.Ascii);
        NonAscii = NonAscii || o.NonAscii;
    }
};

// The set of characters one repetition of a reading item (a character, a set, a class, ".",
// a line break) can consume; false for any other item.
bool ReadItemChars(const TRENodeBase *n, TReCharSet &Set);

// Finds the next character of a set (or outside it) eight code units at a time when the set
// is a few ASCII ranges, one at a time otherwise.
class TReScanner
{
public:
    void Init(const TReCharSet &Set, bool Outside);
    // The first index in [From, To) whose character is in the set (outside it when so made),
    // or To.
    int Next(const char16_t *T, int From, int To) const;

private:
    bool Has(char16_t c) const { return (c < 128 ? FSet.Ascii.Has(c) : FSet.NonAscii) != FOutside; }

    TReCharSet FSet;
    bool FOutside = false;
    int FRangeCount = -1; // -1: too many ranges, scanned one character at a time
    char16_t FLow[6] = {};
    char16_t FSpan[6] = {};
};

// How a search skips positions at which no match can begin: a match begins with a character
// of First and with the Prefix items; it consumes a character of Required; and it lies within
// one stretch of characters of the Alphabet, the characters the expression can consume. So
// the starts worth trying before the next required character lie between it and the last
// character before it outside the alphabet. Every skipped position is one where matching
// would fail.
struct TReSearchPlan
{
    bool AnyFirst = true;
    TReScanner First;
    std::vector<const TCharSeqNode *> Prefix;
    bool UseRequired = false;
    TReScanner Required;
    bool UseAlphabet = false;
    TReCharSet Alphabet;
};

std::unique_ptr<TReSearchPlan> MakeSearchPlan(const TreRootNode &Root);
