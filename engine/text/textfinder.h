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

// Compiles an expression with the default modifiers. Until the expression engine exists this
// raises; it is the one place that engine plugs into the text store's search.
std::unique_ptr<TTextFinder> CreateRegExprFinder(const QString &Expression);

