/*
 * Tests an arithmetic evaluator that works in two phases: DefineExpression accepts or rejects a
 * text, then Eval computes its value. Both leave a code in the shared CodeErreur, so it has to be
 * read after one call and before the next. Tables of texts check values and codes through one
 * helper; further tests cover messages, exceptions, reuse of one object, and the stack and
 * constant table.
 */
#include "tools/core/expression.h"

#include "platform/core/exception.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double Pi = 3.141592653589793;

struct Outcome
{
    bool defined;
    int code;
    double value;
};

// Runs both phases on a new TExpression. A rejected text keeps the code of its definition and the
// value 0; an accepted one gets the code that Eval leaves.
Outcome Evaluate(const QString &text)
{
    TExpression expression;
    // Members of a braced initializer are evaluated from left to right, so CodeErreur is read
    // after DefineExpression has set it.
    Outcome out {expression.DefineExpression(text), CodeErreur, 0};
    // Eval is skipped after a rejection, because it would reset CodeErreur to 0 and hide the
    // syntax error.
    if (out.defined) {
        out.value = expression.Eval();
        out.code = CodeErreur;
    }
    return out;
}

} // namespace

TEST(Expression, ValuesOfOperatorsFunctionsAndConstants)
{
    // Operands side by side multiply, so 2pi and 2 3 are products. Operators of equal rank run
    // left to right: 7%4*2 is 3*2, giving 6. With a negative left operand, -1 % 3 gives 2, where
    // the % of C++ gives -1. The second argument of roundto is a power of ten: -2 keeps two
    // decimals, 2 rounds to hundreds.
    const struct
    {
        const char16_t *text;
        double value;
    } cases[] = {
        {u"", 0},
        {u"   ", 0},
        {u"1+2*3", 7},
        {u"(1+2)*3", 9},
        {u"[1+2]*{3}", 9},
        {u"10-4-3", 3},
        {u"8/2/2", 2},
        {u"7/2", 3.5},
        {u"2*3^2", 18},
        {u"7%4*2", 6},
        {u"2^3^2", 64}, // left to right
        {u"-2^2", 4},   // negation binds tighter than ^
        {u"2^-2", 0.25},
        {u"2*-3", -6},
        {u"3--2", 5}, // two signs fold into one
        {u"--3", 3},
        {u"+-3", -3},
        {u"-+3", -3},
        {u"+3", 3},
        {u"2e3", 2000},
        {u"2e-3", 0.002},
        {u"1.5", 1.5},
        {u"1,5", 1.5},
        {u".5", 0.5},
        {u"2pi", 2 * Pi},
        {u"PI", Pi},
        {u"2(3)", 6},
        {u"(2)(3)", 6},
        {u"2 3", 6},
        {u"5 % 3", 2},
        {u"-1 % 3", 2},
        {u"Cos(0)", 1},
        {u"sin(0)", 0},
        {u"tan(pi/4)", std::tan(Pi / 4)},
        {u"log(1000)", 3},
        {u"ln(exp(2))", 2},
        {u"asin(1)", Pi / 2},
        {u"arcsin(0)", 0},
        {u"acos(1)", 0},
        {u"arccos(0)", Pi / 2},
        {u"atan(1)", Pi / 4},
        {u"arctan(0)", 0},
        {u"sqrt(16)", 4},
        {u"sqr(-3)", 9},
        {u"logn(2;8)", 3},
        {u"int(-2.7)", -2},
        {u"frac(-2.5)", -0.5},
        {u"abs(-3)", 3},
        {u"ceil(1.2)", 2},
        {u"floor(-1.2)", -2},
        {u"ceil(1e10+0.5)", 1e10 + 1}, // beyond 32 bits: not wrapped
        {u"ldexp(3;2)", 12},
        {u"ldexp(1;2.5)", 4}, // the exponent rounds half to even
        {u"lnxp1(0)", 0},
        {u"max(2;5)", 5},
        {u"min(2;5)", 2},
        {u"roundto(1234.5678;-2)", 1234.57},
        {u"roundto(1250;2)", 1200}, // half to even
        {u"roundto(2.5;0)", 2},
        {u"sign(-4)", -1},
        {u"sign(0)", 0},
        {u"sign(0.1)", 1},
        {u"neg(5)", -5},
        {u"somme(1;2;3)", 6},
        {u"somme(1;somme(2;3);4)", 10},
        {u"somme(2)", 2},
        {u"somme()", 0},
        {u"(1;2)", 1}, // the bottom of the result stack
        {u"max(1;2)+min(3;4)*2", 8},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        const Outcome out = Evaluate(text);
        EXPECT_TRUE(out.defined);
        EXPECT_EQ(out.code, 0);
        // The tolerance is 1e-9 up to magnitude 1 and grows with the value beyond it, for example
        // 2e-6 for 2000.
        EXPECT_NEAR(out.value, c.value, 1e-9 * std::max(1.0, std::fabs(c.value)));
    }
}

TEST(Expression, ErrorCodesOfBothPhases)
{
    // Codes 4 and 10 come with an accepted definition: an unknown name or a missing argument shows
    // up only in Eval, like the codes from 100 up. Bracket order matters as well as count, so
    // 1)+(2 gives 6. A comma is a decimal mark, which makes "2," a valid number.
    const struct
    {
        const char16_t *text;
        int code;
        bool defined; // false: a syntax error of DefineExpression
    } cases[] = {
        {u"2 & 3", 1, false},
        {u"2\t3", 1, false},
        {u"é", 1, false},
        {u"2,", 0, true},
        {u"x", 4, true},
        {u"2*x+1", 4, true},
        {u"1.2.3", 5, false},
        {u"1,2.3", 5, false},
        {u".", 5, false},
        {u"(1", 6, false},
        {u"1)", 6, false},
        {u"1)+(2", 6, false},
        {u"*2", 8, false},
        {u"1+", 8, false},
        {u"2*/3", 8, false},
        {u"(*2)", 8, false},
        {u"+", 8, false},
        {u"e", 8, false},
        {u"sin 3", 9, false},
        {u"sin", 9, false},
        {u"sin+1", 9, false},
        {u"cos;1", 9, false},
        {u"somme sqrt(4)", 9, false},
        {u"max(1)", 10, true},
        {u"neg()", 10, true},
        {u"(1+)", 11, false},
        {u"max(1;)", 11, false},
        {u"max(1;;2)", 12, false},
        {u"max(;1)", 12, false},
        {u"1;", 12, false},
        {u")1(", 13, false},
        {u";1", 13, false},
        {u"1/0", 100, true},
        {u"5 % 0", 100, true},
        {u"5 % -3", 100, true},
        {u"(-8)^(1/3)", 101, true},
        {u"logn(1;5)", 102, true},
        {u"logn(0;5)", 102, true},
        {u"logn(2;0)", 102, true},
        {u"sqrt(0)", 103, true},
        {u"ln(0)", 103, true},
        {u"log(-1)", 103, true},
        {u"asin(2)", 103, true},
        {u"acos(-1.5)", 103, true},
        {u"lnxp1(-1)", 103, true},
        {u"ldexp(1;1e300)", 104, true},
        {u"roundto(1;400)", 104, true},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        const Outcome out = Evaluate(text);
        EXPECT_EQ(out.code, c.code);
        EXPECT_EQ(out.defined, c.defined);
        // A failure must come with the value 0, either untouched from Evaluate or returned by
        // Eval.
        if (c.code != 0) {
            EXPECT_EQ(out.value, 0);
        }
    }
}

TEST(Expression, MessagesOfTheCodes)
{
    EXPECT_EQ(MessageErreur(1), u"Caractère inconnu"_qs);
    EXPECT_EQ(MessageErreur(4), u"Fonction ou constante inconnue"_qs);
    EXPECT_EQ(MessageErreur(10), u"Pas assez de paramètres"_qs);
    EXPECT_EQ(MessageErreur(100), u"Division par zéro"_qs);
    EXPECT_EQ(MessageErreur(102), u"Argument invalide function Logn"_qs);
    EXPECT_EQ(MessageErreur(103), u"Valeur en dehors du domaine de définition"_qs);
    for (int code : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 100, 101, 102, 103, 104})
        EXPECT_FALSE(MessageErreur(code).isEmpty()) << code;
    EXPECT_TRUE(MessageErreur(0).isEmpty());
    EXPECT_TRUE(MessageErreur(14).isEmpty());
}

TEST(Expression, OverflowReachesTheCaller)
{
    // Overflow is thrown, not turned into a code. In 1e308*10 and sqr(1e200) the operands fit in a
    // double and only the result exceeds its limit of about 1.8e308.
    for (const char16_t *text : {u"10^400", u"exp(1000)", u"1e308*10", u"sqr(1e200)"}) {
        TExpression expression;
        ASSERT_TRUE(expression.DefineExpression(QString::fromUtf16(text)));
        EXPECT_THROW(expression.Eval(), EOverflow) << QString::fromUtf16(text).toStdString();
    }
    TExpression pole;
    ASSERT_TRUE(pole.DefineExpression(u"0^-1"_qs));
    EXPECT_THROW(pole.Eval(), EZeroDivide);
}

TEST(Expression, NewDefinitionStartsOver)
{
    TExpression expression;
    ASSERT_TRUE(expression.DefineExpression(u"2+3"_qs));
    EXPECT_EQ(expression.Eval(), 5);
    EXPECT_EQ(expression.Resultat(), 5);
    EXPECT_FALSE(expression.DefineExpression(u"2+"_qs));
    EXPECT_EQ(CodeErreur, 8);
    // Nothing of the earlier 5 remains: Eval returns 0 and also clears code 8. The code of a
    // failed definition must therefore be read before Eval is called.
    EXPECT_EQ(expression.Eval(), 0);
    EXPECT_EQ(CodeErreur, 0);
    ASSERT_TRUE(expression.DefineExpression(u"1/0"_qs));
    EXPECT_EQ(expression.Eval(), 0);
    EXPECT_EQ(CodeErreur, 100);
}

TEST(Pile, LevelsMoveAsIndexesSay)
{
    auto value = [](double v) {
        TNiveau n;
        n.Typ = TypeValue;
        n.val = v;
        return n;
    };
    auto values = [](const TPile &p) {
        std::vector<double> out;
        for (int i = 0; i < p.Count(); ++i)
            out.push_back(p.GetNiveau(i).val);
        return out;
    };
    TPile pile;
    EXPECT_EQ(pile.Add(value(1)), 0);
    EXPECT_EQ(pile.Push(value(2)), 1);
    pile.Insert(-5, value(0)); // clamped to the front
    pile.Insert(99, value(3)); // clamped to the end
    EXPECT_EQ(values(pile), (std::vector<double> {0, 1, 2, 3}));
    pile.Delete(99); // past the last: the last
    EXPECT_EQ(values(pile), (std::vector<double> {0, 1, 2}));
    EXPECT_EQ(pile.top().val, 2);
    EXPECT_EQ(pile.Pop().val, 2);
    // Inserting a pile into itself uses its content as it was: {0, 1} put into {0, 1} at index 1
    // gives {0, 0, 1, 1}.
    pile.InsertPile(1, pile);
    EXPECT_EQ(values(pile), (std::vector<double> {0, 0, 1, 1}));
    pile.AddPile(pile);
    pile.invert();
    EXPECT_EQ(values(pile), (std::vector<double> {1, 1, 0, 0, 1, 1, 0, 0}));
    pile.clear();
    EXPECT_EQ(pile.Count(), 0);
    // An empty pile answers with a level of TypeNull, which a caller can tell from a stored value
    // 0.
    EXPECT_EQ(pile.Pop().Typ, TypeNull);
    EXPECT_EQ(pile.GetNiveau(0).Typ, TypeNull);
}

TEST(Constante, TableStartsWithPiAndKeepsOrder)
{
    TConstante table;
    double v = 0;
    ASSERT_EQ(table.Count(), 1);
    EXPECT_TRUE(table.GetValue(u"PI"_qs, v));
    EXPECT_EQ(v, 3.141592653589793);
    EXPECT_EQ(table.Add(u"Tau"_qs, 6.28), 1);
    EXPECT_EQ(table.Add(u"tau"_qs, 1), 1); // an existing name keeps its value
    EXPECT_EQ(table.GetValues(1), 6.28);
    // The new name g is added at index 2, while TAU finds Tau at index 1 and makes no second
    // entry, since names match without regard to case. Deleting tau then moves g down to 1.
    table.SetValue(u"g"_qs, 9.81);
    table.SetValue(u"TAU"_qs, 6.2832);
    table.Del(u"tau"_qs);
    EXPECT_EQ(table.GetNames(1), u"g"_qs);
    EXPECT_EQ(table.GetIndex(u"tau"_qs), -1);
    EXPECT_FALSE(table.GetValue(u"tau"_qs, v));
    EXPECT_EQ(table.GetNames(5), QString());
    EXPECT_EQ(table.GetValues(-1), 0);
    table.clear();
    EXPECT_EQ(table.Count(), 1);
}
