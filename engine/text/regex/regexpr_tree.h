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
