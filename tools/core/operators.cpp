/*
 * Holds the fixed operator data of the expression evaluator and a small table of named constants.
 * A spelling goes through OperateurParNom to its enum value, and InfoOperateur turns that value
 * into a priority and an operand count. TConstante keeps names and values in two parallel
 * containers with a separate count. Its Add, SetValue and Del all look the name up with GetIndex
 * first, so a name is held once whatever letter case the caller uses.
 */
#include "tools/core/operators.h"

#include "platform/core/runtime.h"

#include <QHash>
#include <array>

namespace {

// Indexed by the value of TOpType, so the rows must stay in the enum's order and OpSomme must stay
// its last member. A row left out at the end would compile and read as {0, 0}. With these
// priorities, "*" (2) binds tighter than "+" (1) and "neg" (4) tighter than "^" (3).
constexpr std::array<TOperateurInfo, OpSomme + 1> Operateurs = {{
    {0, 0},                  // OpNull
    {3, 2},                  // OpExposant
    {2, 2},                  // OpMult
    {2, 2},                  // OpDiv
    {1, 2},                  // OpPlus
    {1, 2},                  // OpSous
    {2, 2},                  // OpMod
    {4, 1},                  // OpNeg
    {0, 1},                  // OpCos
    {0, 1},                  // OpSin
    {0, 1},                  // OpTan
    {0, 1},                  // OpLog
    {0, 1},                  // OpLn
    {0, 1},                  // OpASin
    {0, 1},                  // OpACos
    {0, 1},                  // OpATan
    {0, 1},                  // OpExponen
    {0, 1},                  // OpSqrt
    {0, 1},                  // OpSqr
    {0, 2},                  // OpLogN
    {0, 1},                  // OpInt
    {0, 1},                  // OpFrac
    {0, 1},                  // OpAbs
    {0, 1},                  // OpCeil
    {0, 1},                  // OpFloor
    {0, 2},                  // OpLdexp
    {0, 1},                  // OpLnXP1
    {0, 2},                  // OpMax
    {0, 2},                  // OpMin
    {0, 2},                  // OpRoundTo
    {0, 1},                  // OpSign
    {0, OperandesVariables}, // OpSomme
}};

const QHash<QString, TOpType> &Noms()
{
    // Built on the first call, then shared. Two spellings may lead to one operator, as "arcsin"
    // and "asin" do. "-" gives the two-operand OpSous; the one-operand OpNeg has a name of its
    // own, "neg".
    static const QHash<QString, TOpType> noms = {
        {QStringLiteral("neg"), OpNeg},
        {QStringLiteral("^"), OpExposant},
        {QStringLiteral("*"), OpMult},
        {QStringLiteral("/"), OpDiv},
        {QStringLiteral("+"), OpPlus},
        {QStringLiteral("-"), OpSous},
        {QStringLiteral("%"), OpMod},
        {QStringLiteral("cos"), OpCos},
        {QStringLiteral("sin"), OpSin},
        {QStringLiteral("tan"), OpTan},
        {QStringLiteral("log"), OpLog},
        {QStringLiteral("ln"), OpLn},
        {QStringLiteral("arcsin"), OpASin},
        {QStringLiteral("asin"), OpASin},
        {QStringLiteral("arccos"), OpACos},
        {QStringLiteral("acos"), OpACos},
        {QStringLiteral("arctan"), OpATan},
        {QStringLiteral("atan"), OpATan},
        {QStringLiteral("exp"), OpExponen},
        {QStringLiteral("sqrt"), OpSqrt},
        {QStringLiteral("sqr"), OpSqr},
        {QStringLiteral("logn"), OpLogN},
        {QStringLiteral("int"), OpInt},
        {QStringLiteral("frac"), OpFrac},
        {QStringLiteral("abs"), OpAbs},
        {QStringLiteral("ceil"), OpCeil},
        {QStringLiteral("floor"), OpFloor},
        {QStringLiteral("ldexp"), OpLdexp},
        {QStringLiteral("lnxp1"), OpLnXP1},
        {QStringLiteral("max"), OpMax},
        {QStringLiteral("min"), OpMin},
        {QStringLiteral("roundto"), OpRoundTo},
        {QStringLiteral("sign"), OpSign},
        {QStringLiteral("somme"), OpSomme},
    };
    return noms;
}

} // namespace

const TOperateurInfo &InfoOperateur(TOpType op)
{
    return Operateurs[size_t(op)];
}

TOpType OperateurParNom(const QString &nom)
{
    return Noms().value(nom, OpNull);
}

TConstante::TConstante()
{
    clear();
}

void TConstante::clear()
{
    names = {QStringLiteral("pi")};
    values = {3.141592653589793};
    // Must equal the size of both containers: the index checks use it, and Add returns it as the
    // next index.
    fcount = 1;
}

int TConstante::GetIndex(const QString &nom) const
{
    // Stored names are already lower case, so only the argument is folded: "PI" finds "pi".
    return int(names.indexOf(AnsiLowerCase(nom)));
}

bool TConstante::GetValue(const QString &nom, double &valeur) const
{
    const int i = GetIndex(nom);
    if (i < 0)
        return false;
    valeur = values[size_t(i)];
    return true;
}

int TConstante::Add(const QString &nom, double valeur)
{
    const int i = GetIndex(nom);
    if (i >= 0)
        return i;
    names.append(AnsiLowerCase(nom));
    values.push_back(valeur);
    // The old count is the new entry's index: the first name added to a fresh table gets 1, after
    // "pi" at 0.
    return fcount++;
}

void TConstante::SetValue(const QString &nom, double valeur)
{
    const int i = GetIndex(nom);
    if (i < 0)
        Add(nom, valeur);
    else
        values[size_t(i)] = valeur;
}

// "pi" has no protection here: it can be removed or given another value, and clear() brings it
// back.
void TConstante::Del(const QString &nom)
{
    const int i = GetIndex(nom);
    if (i < 0)
        return;
    names.removeAt(i);
    // The same position must go from both containers, or each later name would read its
    // neighbour's value.
    values.erase(values.begin() + i);
    --fcount;
}

QString TConstante::GetNames(int index) const
{
    return index >= 0 && index < fcount ? names.at(index) : QString();
}

double TConstante::GetValues(int index) const
{
    return index >= 0 && index < fcount ? values[size_t(index)] : 0;
}
