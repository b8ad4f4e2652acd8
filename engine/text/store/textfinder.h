#pragma once
// What the text store's Find asks of a regular expression: the length of an anchored match.

#include <QString>

#include <memory>

class TTextFinder
{
public:
    virtual ~TTextFinder() = default;
    // Length of the match that starts at 1-based Pos of Text, or -1 when none does.
    virtual int MatchLength(const QString &Text, int Pos) = 0;
};

// Compiles an expression with the default modifiers, case-sensitive or not, with the x modifier
// cleared so that blanks in a searched text count. Raises ERegExprError on a bad expression.
std::unique_ptr<TTextFinder> CreateRegExprFinder(const QString &Expression, bool CaseSensitive);
