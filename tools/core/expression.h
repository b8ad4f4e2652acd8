#pragma once
// The expression evaluator's engine: an arithmetic expression typed by the user is turned into
// tokens, checked and completed (implicit products, unary minus, argument counts), put in
// postfix order, then computed in 64-bit floating point.
//
// Errors go through one code, CodeErreur (0: none), set by both phases; MessageErreur gives its
// French text. A floating-point overflow (or a pole such as 0 ^ -1) raises EOverflow or
// EZeroDivide instead: those are not the user's syntax, and reach the error report.

#include "platform/core/exception.h"
#include "tools/core/operators.h"
#include "tools/core/pile.h"

#include <QString>
#include <memory>

// Floating-point failures that no caller handles: they reach the application's error report.
KORVEX_EXCEPTION(EMathError, Exception);
KORVEX_EXCEPTION(EOverflow, EMathError);   // "Floating point overflow"
KORVEX_EXCEPTION(EZeroDivide, EMathError); // "Floating point division by zero"

// The error code of the last DefineExpression or Eval; 0 when it went well.
extern int CodeErreur;

// The French message of an error code; empty for 0 or an unknown code.
QString MessageErreur(int code);

class TExpression
{
public:
    TExpression();
    ~TExpression();
    TExpression(const TExpression &) = delete;
    TExpression &operator=(const TExpression &) = delete;

    // Tokens, checks and postfix order for `expr`. True when CodeErreur is still 0; an empty
    // text defines nothing and succeeds.
    bool DefineExpression(const QString &expr);
    // The value of the defined expression; 0 with nothing defined or on an error (see
    // CodeErreur). Raises EOverflow or EZeroDivide for a result beyond the floating range.
    double Eval();
    // The bottom of the result stack; 0 when it is empty.
    double Resultat() const;

    // The token list after DefineExpression: the postfix list.
    const TPile &Expression() const { return *FExpression; }

private:
    void Tokenize(const QString &expr);
    bool CheckSyntax();
    void ToPostfix();
    void EvalPostfix();
    void Appliquer(TOpType op);
    void CompterArguments();

    std::unique_ptr<TPile> Fresultat;
    std::unique_ptr<TPile> FExpression;
    std::unique_ptr<TConstante> constantes;
};
