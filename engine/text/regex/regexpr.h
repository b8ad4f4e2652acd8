#pragma once
// The editor's own regular-expression engine. A TecRegExpr matches at a given position only
// (anchored there, forwards or backwards) on UTF-16 text; callers that search move the
// position themselves. The pattern is compiled once into a node tree and reused for every
// position until the pattern or a modifier changes.
//
// Not thread-safe: captures live in the tree. One object per thread that matches.

#include "platform/core/exception.h"

#include <QString>
#include <cstdint>
#include <memory>

class TreRootNode;
struct TReSearchPlan;

// A syntax error of a pattern; Pos is the 0-based pattern index where reading stopped.
class ERegExprError : public Exception
{
public:
    ERegExprError(const QString &Message, int Pos) : Exception(Message), FPos(Pos) {}
    int Pos() const { return FPos; }
    const char *ClassName() const override { return "ERegExprError"; }

private:
    int FPos;
};

// The modifier bits, letters as in a pattern's modifier group.
enum : uint16_t {
    MaskModI = 1,  // i: compare letters without case
    MaskModR = 2,  // r: \w \d \l use the locale classes, else the ASCII ones
    MaskModS = 4,  // s: "." matches line breaks too
    MaskModG = 8,  // g: quantifiers greedy unless followed by "?"
    MaskModM = 16, // m: ^ and $ at line starts and ends
    MaskModX = 32, // x: blanks and # comments in the pattern are ignored
};

class TecRegExpr
{
public:
    TecRegExpr();
    ~TecRegExpr();
    TecRegExpr(const TecRegExpr &) = delete;
    TecRegExpr &operator=(const TecRegExpr &) = delete;

    // Code page, expression and modifier bits (not the static bits).
    void Assign(const TecRegExpr &Source);

    const QString &Expression() const { return FExpression; }
    void SetExpression(const QString &Value);

    // "(?irgmx-s)" for the defaults.
    QString ModifierStr() const;
    void SetModifierStr(const QString &Value);
    // The bits as a plain field: keeps a tree already built (used while streaming).
    uint16_t ModifierFlags() const { return FModifiers; }
    void SetModifierFlags(uint16_t Value) { FModifiers = Value; }
    uint16_t ModifiersStatic() const { return FModifiersStatic; }
    void SetModifiersStatic(uint16_t Value) { FModifiersStatic = Value; }
    uint32_t CodePage() const { return FCodePage; }
    void SetCodePage(uint32_t Value);

    uint16_t ModifierMask() const { return FModifiers; }
    void SetModifierMask(uint16_t Value);
    bool ModifierI() const { return FModifiers & MaskModI; }
    bool ModifierR() const { return FModifiers & MaskModR; }
    bool ModifierS() const { return FModifiers & MaskModS; }
    bool ModifierG() const { return FModifiers & MaskModG; }
    bool ModifierM() const { return FModifiers & MaskModM; }
    bool ModifierX() const { return FModifiers & MaskModX; }
    void SetModifierI(bool Value) { SetModifierBit(MaskModI, Value); }
    void SetModifierR(bool Value) { SetModifierBit(MaskModR, Value); }
    void SetModifierS(bool Value) { SetModifierBit(MaskModS, Value); }
    void SetModifierG(bool Value) { SetModifierBit(MaskModG, Value); }
    void SetModifierM(bool Value) { SetModifierBit(MaskModM, Value); }
    void SetModifierX(bool Value) { SetModifierBit(MaskModX, Value); }

    // Compiles a pattern into the tree; raises ERegExprError on a syntax error, leaving no tree.
    void Compile(const QString &AExpression);
    // The lazy compile of every match: builds the tree from Expression when there is none;
    // syntax errors are swallowed. True when a usable tree exists. There is no 8-bit tree:
    // AsUnicode is accepted for the callers' sake and changes nothing.
    bool Compile(bool AsUnicode = true);
    // The pattern does not compile, or compiles to nothing.
    bool IsInvalid() { return !Compile(false); }

    // Matches at 1-based aPos (below 1 means 1): forwards, aPos becomes the position after the
    // match; backwards, the position of the first matched character. Unchanged on failure.
    bool Match(const QString &InputString, int &aPos, bool Back = false);
    int MatchLength(const QString &InputString, int aPos, bool Back = false);
    // Searches forwards for the first 1-based position from aPos (below 1 means 1) to LastPos
    // (below 1 or past the text: the text's end + 1) at which Match succeeds. On success aPos is
    // that position, aEnd the position after the match, and the match data are Match's there.
    // Each position tried has the whole step budget; StepLimitExceeded tells whether one of
    // them gave up. Unchanged on failure.
    bool Find(const QString &InputString, int &aPos, int &aEnd, int LastPos = 0);

    int GetMatchPos(int Idx) const;
    int GetMatchLen(int Idx) const;
    int MatchPos(int Idx) const { return GetMatchPos(Idx); }
    int MatchLen(int Idx) const { return GetMatchLen(Idx); }
    QString GetMatch(const QString &InputString, int SubIdx) const;
    int SubExprMatchCount() const;
    // Template: \0..\9 the groups, \a \e \f \n \r \t \xHH \x{...} those characters, "\" before
    // anything else that character.
    QString Substitute(const QString &InputString, const QString &ATemplate) const;

    // Patterns come from users and lexer files: a match that takes more steps than this gives
    // up and fails; StepLimitExceeded tells such a failure from a plain "no match".
    static constexpr int64_t kDefaultStepLimit = 20'000'000;

    // False when the character at aPos (1-based) cannot begin a forward match: a cheap test
    // for callers that try many expressions at one place. True until the expression compiles.
    bool MayMatchAt(const QString &InputString, int aPos) const
    {
        if (FAnyFirst)
            return true;
        const qsizetype i = aPos - 1;
        if (i < 0 || i >= InputString.size())
            return false;
        const char16_t c = InputString[i].unicode();
        return c < 128 ? (FFirstBits[c >> 6] >> (c & 63)) & 1 : FFirstNonAscii;
    }
    // The characters a match can begin with, as MayMatchAt tests them; False when any can.
    bool FirstChars(uint64_t (&Bits)[2], bool &NonAscii) const
    {
        Bits[0] = FFirstBits[0];
        Bits[1] = FFirstBits[1];
        NonAscii = FFirstNonAscii;
        return !FAnyFirst;
    }
    // Changes whenever the first characters of some expression may have widened or narrowed,
    // so tables made from FirstChars know when to be made again.
    static uint64_t FirstCharsStamp();
    void SetStepLimit(int64_t Value) { FStepLimit = Value; }
    int64_t StepLimit() const { return FStepLimit; }
    bool StepLimitExceeded() const { return FStepLimitExceeded; }

private:
    void SetModifierBit(uint16_t Bit, bool Value);
    void DiscardTree();

    std::unique_ptr<TreRootNode> FProgRoot;
    std::unique_ptr<TReSearchPlan> FSearchPlan; // made by the first Find
    uint16_t FModifiers;
    bool FMatchOK = false;
    uint32_t FCodePage = 0;
    QString FExpression;
    bool FUnicodeCompiled = false;
    bool FCompileFailed = false; // Expression did not compile: not tried again until it changes
    uint16_t FModifiersStatic = 0;
    int64_t FStepLimit = kDefaultStepLimit;
    bool FStepLimitExceeded = false;
    // The compiled tree's first-character filter, kept here so that MayMatchAt reads no node.
    bool FAnyFirst = true;
    bool FFirstNonAscii = true;
    uint64_t FFirstBits[2] = {0, 0};
};

// "(?" + set letters + "-" + clear letters + ")", letters in the order i r s g m x.
QString ModifiersToStr(uint16_t Modifiers);
// Applies a modifier list (letters set bits, after "-" clear them) to Modifiers, leaving the
// bits of Static alone; raises "Unexpected modifier" on any other character.
void ParseModifiers(const QString &List, uint16_t &Modifiers, uint16_t Static);
