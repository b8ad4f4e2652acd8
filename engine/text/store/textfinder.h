#pragma once
// What the text store's Find asks of a regular expression: the length of an anchored match,
// and the next position where one begins.

#include <QString>

#include <memory>

class TTextFinder
{
public:
    virtual ~TTextFinder() = default;
    // Length of the match that starts at 1-based Pos of Text, or -1 when none does.
    virtual int MatchLength(const QString &Text, int Pos) = 0;
    // The first 1-based position from Pos to Last at which a match begins: Pos becomes it and
    // the result is the match's length; -1 when there is none.
    virtual int Search(const QString &Text, int &Pos, int Last) = 0;
};

// Compiles an expression with the default modifiers, case-sensitive or not, with the x modifier
// cleared so that blanks in a searched text count. Raises ERegExprError on a bad expression.
std::unique_ptr<TTextFinder> CreateRegExprFinder(const QString &Expression, bool CaseSensitive);
