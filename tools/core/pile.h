#pragma once
// Token stacks of the expression evaluator: the token list, its postfix form, the operator
// stack and the result stack are all TPile, levels copied in and out by value.

#include <QString>
#include <vector>

// What a token is. Values carry a number, names a constant to look up.
enum TTypePile {
    TypeNull,
    TypeValue,
    TypeOperator,
    TypeFunction,
    TypeSystem,
    TypeParentG,   // opening parenthesis (any of the three shapes)
    TypeParentD,   // closing parenthesis
    TypeSeparator, // ";" between function arguments
    TypeConstante
};

// Operators and functions, in table order.
enum TOpType {
    OpNull,
    OpExposant,
    OpMult,
    OpDiv,
    OpPlus,
    OpSous,
    OpMod,
    OpNeg,
    OpCos,
    OpSin,
    OpTan,
    OpLog,
    OpLn,
    OpASin,
    OpACos,
    OpATan,
    OpExponen,
    OpSqrt,
    OpSqr,
    OpLogN,
    OpInt,
    OpFrac,
    OpAbs,
    OpCeil,
    OpFloor,
    OpLdexp,
    OpLnXP1,
    OpMax,
    OpMin,
    OpRoundTo,
    OpSign,
    OpSomme
};

// One token.
struct TNiveau
{
    double val = 0;
    TOpType Op = OpNull;
    TTypePile Typ = TypeNull;
    QString ConstName;
};

class TPile
{
public:
    TPile() = default;

    int Count() const { return Fcount; }
    // The level at `index`; a null level outside the stack.
    TNiveau GetNiveau(int index) const;
    void SetNiveau(int index, const TNiveau &niveau);

    // Appends; returns the new level's index.
    int Add(const TNiveau &niveau);
    // Inserts at `index` clamped to 0..Count; the levels from there move up.
    void Insert(int index, const TNiveau &niveau);
    // Removes the level at `index` (past the last: the last); the levels above move down.
    void Delete(int index);
    int Push(const TNiveau &niveau) { return Add(niveau); }
    // Removes and returns the last level; a null level when the stack is empty.
    TNiveau Pop();
    TNiveau top() const;
    void clear();

    void AddPile(const TPile &other);
    void InsertPile(int index, const TPile &other);
    void invert();

private:
    int Fcount = 0;
    std::vector<TNiveau> list;
};
