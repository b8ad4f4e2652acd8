/*
 * Evaluates arithmetic expressions typed as text, in two stages. DefineExpression cuts the text
 * into tokens, checks and completes them (implied products, negations, argument counts of sums)
 * and reorders them into postfix, all in FExpression. Eval then runs that list over the value
 * stack Fresultat and can be repeated without defining again. Errors travel through the global
 * CodeErreur, which both stages reset on entry and test between steps; two arithmetic failures
 * leave Eval as exceptions instead.
 */
#include "tools/core/expression.h"

#include "platform/core/exception.h"
#include "platform/core/runtime.h"

#include <QHash>
#include <cmath>
#include <cstdlib>

// Shared by all TExpression objects: read it before another expression is defined or evaluated,
// since either call resets it.
int CodeErreur = 0;

QString MessageErreur(int code)
{
    static const QHash<int, QString> messages = {
        {1, QStringLiteral("Caractère inconnu")},
        {2, QStringLiteral("Un signe - ou + ne peut pas précéder un autre opérateur (* / ^ ou %)")},
        {3,
            QStringLiteral(
                "L'opérateur E doit suivre un nombre ou une expression entre parenthèses")},
        {4, QStringLiteral("Fonction ou constante inconnue")},
        {5, QStringLiteral("Format de nombre incorrect")},
        {6, QStringLiteral("Nombre différent de parenthèses ouvrantes et fermantes")},
        {7, QStringLiteral("Deux signes / * ^ ou % ne peuvents se suivrent")},
        {8, QStringLiteral("Symbole non permis en fin ou en début")},
        {9, QStringLiteral("Une fonction doit être suivie d'une expression entre parenthèses")},
        {10, QStringLiteral("Pas assez de paramètres")},
        {11, QStringLiteral("Opérateur ou Séparateur suivi d'une parenthèse fermante")},
        {12,
            QStringLiteral("Séparateur non suivi d'un nombre, d'une fonction ou d'une expression "
                           "ente parenthèses")},
        {13, QStringLiteral("Symbole interdit en début d'expression")},
        {100, QStringLiteral("Division par zéro")},
        {101, QStringLiteral("exposant franctionnaire négatif")},
        {102, QStringLiteral("Argument invalide function Logn")},
        {103, QStringLiteral("Valeur en dehors du domaine de définition")},
        {104, QStringLiteral("Op invalide")},
    };
    // A code without an entry, 0 included, gives a null string.
    return messages.value(code);
}

namespace {

TNiveau Jeton(TTypePile typ, TOpType op = OpNull, double val = 0)
{
    TNiveau n;
    n.Typ = typ;
    n.Op = op;
    n.val = val;
    return n;
}

bool Erreur(int code)
{
    // Returns false so that a check can set the code and fail in one statement.
    CodeErreur = code;
    return false;
}

bool EstOperande(TTypePile typ)
{
    // Tokens that can end an operand. When a value, function or opening parenthesis follows one of
    // them, CheckSyntax inserts a multiplication.
    return typ == TypeValue || typ == TypeConstante || typ == TypeParentD;
}

bool EstChiffre(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool EstLettre(QChar c)
{
    // Plain a to z only: Tokenize has already lowered the case, and an accented letter ends as
    // error 1.
    return c >= u'a' && c <= u'z';
}

// A run of digits with at most one decimal comma and at least one digit.
bool ConvertirNombre(const QString &run, double &valeur)
{
    int virgules = 0, chiffres = 0;
    for (QChar c : run) {
        if (c == u',')
            ++virgules;
        else
            ++chiffres;
    }
    // "1,5" passes, "1,2,3" has two commas and "," has no digit.
    if (virgules > 1 || chiffres == 0)
        return false;
    const QByteArray texte = QString(run).replace(u',', u'.').toLatin1();
    valeur = std::strtod(texte.constData(), nullptr);
    // A run of digits too long for a double converts to infinity and is refused here.
    return std::isfinite(valeur);
}

// Rounds halves to even, as the program's rounding does; false beyond the 64-bit range, where
// the rounding itself is an invalid operation.
bool Arrondir(double x, double &r)
{
    // Written as a negated "less than" so that NaN, for which every comparison is false, is
    // refused too.
    if (!(std::fabs(x) < 9.2233720368547758e18))
        return false;
    // In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    r = std::nearbyint(x);
    return true;
}

} // namespace

TExpression::TExpression()
    : Fresultat(std::make_unique<TPile>()),
      FExpression(std::make_unique<TPile>()),
      constantes(std::make_unique<TConstante>())
{}

TExpression::~TExpression() = default;

bool TExpression::DefineExpression(const QString &expr)
{
    CodeErreur = 0;
    Fresultat->clear();
    FExpression->clear();
    if (expr.isEmpty())
        return true;
    Tokenize(expr);
    // Each step runs only if the one before left no error, because ToPostfix relies on the token
    // order CheckSyntax has established.
    if (CodeErreur == 0 && CheckSyntax())
        ToPostfix();
    // A half-built list is no expression: Eval then has nothing to compute.
    if (CodeErreur != 0)
        FExpression->clear();
    return CodeErreur == 0;
}

double TExpression::Eval()
{
    // Clears the code of a failed definition as well: Eval then finds an empty list and returns 0
    // with no error, so the result of DefineExpression must be tested first.
    CodeErreur = 0;
    if (FExpression->Count() == 0)
        return 0;
    EvalPostfix();
    return CodeErreur == 0 ? Resultat() : 0;
}

double TExpression::Resultat() const
{
    return Fresultat->Count() == 0 ? 0 : Fresultat->GetNiveau(0).val;
}

void TExpression::Tokenize(const QString &expr)
{
    // A working copy, because folding signs rewrites the next character.
    QString s = AnsiLowerCase(expr);
    const int n = int(s.size());
    TPile &e = *FExpression;
    int i = 0;
    while (i < n) {
        const QChar c = s.at(i);
        if (c == u' ') {
            ++i;
        } else if (c == u'%' || c == u'*' || c == u'/' || c == u'^') {
            e.Add(Jeton(TypeOperator, OperateurParNom(QString(c))));
            ++i;
        } else if (c == u'(' || c == u'[' || c == u'{') {
            e.Add(Jeton(TypeParentG));
            ++i;
        } else if (c == u')' || c == u']' || c == u'}') {
            e.Add(Jeton(TypeParentD));
            ++i;
        } else if (c == u';') {
            e.Add(Jeton(TypeSeparator));
            ++i;
        } else if (c == u'+' || c == u'-') {
            const QChar suivant = i + 1 < n ? s.at(i + 1) : QChar();
            // Only adjacent signs fold: "--" becomes "+" and "-+" becomes "-". Signs parted by a
            // space stay two tokens, and CheckSyntax turns the second minus into a negation.
            if (suivant == u'+' || suivant == u'-') {
                // Two signs in a row fold into one, carried by the second.
                if (c == u'-')
                    s[i + 1] = suivant == u'+' ? u'-' : u'+';
            } else {
                e.Add(Jeton(TypeOperator, c == u'+' ? OpPlus : OpSous));
            }
            ++i;
        } else if (EstChiffre(c) || c == u'.') {
            int j = i;
            // Point and comma are both taken as the decimal mark, so "1.5,2" counts two marks and
            // gives error 5. A number may start with a point but not with a comma, which gives
            // error 1.
            while (j < n && (EstChiffre(s.at(j)) || s.at(j) == u',' || s.at(j) == u'.'))
                ++j;
            double valeur = 0;
            if (!ConvertirNombre(s.mid(i, j - i).replace(u'.', u','), valeur)) {
                CodeErreur = 5;
                return;
            }
            e.Add(Jeton(TypeValue, OpNull, valeur));
            i = j;
        } else if (EstLettre(c)) {
            int j = i + 1;
            while (j < n && (EstLettre(s.at(j)) || EstChiffre(s.at(j)) || s.at(j) == u'_'))
                ++j;
            const QString nom = s.mid(i, j - i);
            // A name of "e" alone or "e" followed by a digit is this marker, so no constant can be
            // called that. Only the "e" is consumed and the digits are read next as a number. With
            // nothing before it, as in "e3", the leading multiplication makes CheckSyntax report
            // error 8.
            if (nom == u"e" || (nom.at(0) == u'e' && EstChiffre(nom.at(1)))) {
                // The exponent marker: "2e3" reads as 2 * 10 ^ 3.
                e.Add(Jeton(TypeOperator, OpMult));
                e.Add(Jeton(TypeValue, OpNull, 10));
                e.Add(Jeton(TypeOperator, OpExposant));
                ++i;
                continue;
            }
            const TOpType op = OperateurParNom(nom);
            if (op != OpNull) {
                e.Add(Jeton(TypeFunction, op));
            } else {
                // An unknown name is not an error yet. It is looked up at each Eval, which reports
                // code 4 if it has no value.
                TNiveau constante = Jeton(TypeConstante);
                constante.ConstName = nom;
                e.Add(constante);
            }
            i = j;
        } else {
            CodeErreur = 1;
            return;
        }
    }
}

bool TExpression::CheckSyntax()
{
    TPile &e = *FExpression;
    // Text made only of spaces is accepted like an empty one, and Eval gives 0.
    if (e.Count() == 0)
        return true;
    int profondeur = 0;
    for (int i = 0; i < e.Count(); ++i) {
        const TTypePile typ = e.GetNiveau(i).Typ;
        // Compares totals only, and the three bracket shapes count alike. An order such as
        // "(1))(2" passes here and is caught by ToPostfix.
        profondeur += typ == TypeParentG ? 1 : typ == TypeParentD ? -1 : 0;
    }
    if (profondeur != 0)
        return Erreur(6);

    while (e.Count() > 0) {
        TNiveau t = e.GetNiveau(0);
        if (t.Typ == TypeOperator) {
            // A leading plus is dropped and the next token becomes the first, so it is examined in
            // turn; a leading minus becomes a negation. Other operators cannot open an expression.
            if (t.Op == OpPlus) {
                e.Delete(0);
                continue;
            }
            if (t.Op != OpSous)
                return Erreur(8);
            t.Op = OpNeg;
            e.SetNiveau(0, t);
        } else if (t.Typ == TypeParentD || t.Typ == TypeSeparator) {
            return Erreur(13);
        }
        break;
    }
    // Nothing but plus signs: the last of them ended the expression.
    if (e.Count() == 0)
        return Erreur(8);

    int i = 1;
    while (i < e.Count()) {
        // The previous token has already been checked and perhaps changed, so each pair is judged
        // on its final form.
        const TTypePile p = e.GetNiveau(i - 1).Typ;
        TNiveau t = e.GetNiveau(i);
        switch (t.Typ) {
        case TypeValue:
        case TypeConstante:
            if (p == TypeFunction)
                return Erreur(9);
            // "2(3)" becomes 2 * (3), and "2 3" becomes 2 * 3. The insertion moves the current
            // token up one place; i++ follows it, so the step at the end of the loop goes past it
            // and not back onto it.
            if (EstOperande(p))
                e.Insert(i++, Jeton(TypeOperator, OpMult));
            break;
        case TypeOperator:
            if (p == TypeFunction)
                return Erreur(9);
            if (p == TypeOperator || p == TypeParentG || p == TypeSeparator) {
                if (t.Op == OpPlus) {
                    // The next token slides into place i, so it is checked against the same
                    // previous token without advancing.
                    e.Delete(i);
                    continue;
                }
                if (t.Op != OpSous)
                    return Erreur(8);
                t.Op = OpNeg;
                e.SetNiveau(i, t);
            }
            break;
        case TypeFunction:
        case TypeParentG:
            if (EstOperande(p))
                e.Insert(i++, Jeton(TypeOperator, OpMult));
            break;
        case TypeParentD:
            // An empty pair of parentheses is let through: a sum accepts it, while a function
            // lacking its operand gets error 10 at evaluation.
            if (p == TypeOperator || p == TypeSeparator)
                return Erreur(11);
            if (p == TypeFunction)
                return Erreur(9);
            break;
        case TypeSeparator:
            if (p == TypeOperator || p == TypeParentG || p == TypeSeparator)
                return Erreur(12);
            if (p == TypeFunction)
                return Erreur(9);
            break;
        default:
            break;
        }
        ++i;
    }

    // The loop judges a token by the one before it, so what may not end the expression is tested
    // separately.
    switch (e.top().Typ) {
    case TypeOperator:
        return Erreur(8);
    case TypeFunction:
        return Erreur(9);
    case TypeParentG:
        return Erreur(6);
    case TypeSeparator:
        return Erreur(12);
    default:
        break;
    }
    // Must come after the loop above: for an empty sum it puts a separator right after the opening
    // parenthesis, which the loop would refuse with error 12.
    CompterArguments();
    return CodeErreur == 0;
}

// Gives every sum its argument count, as a last argument before its closing parenthesis.
void TExpression::CompterArguments()
{
    TPile &e = *FExpression;
    for (int i = 0; i < e.Count(); ++i) {
        const TNiveau t = e.GetNiveau(i);
        if (t.Typ != TypeFunction || t.Op != OpSomme)
            continue;
        // Its list must follow at once: another function there would take the parentheses.
        if (e.GetNiveau(i + 1).Typ != TypeParentG) {
            CodeErreur = 9;
            return;
        }
        // An empty list counts no argument, and sums to 0.
        int nombre = e.GetNiveau(i + 2).Typ == TypeParentD ? 0 : 1;
        // Only separators at depth 1 belong to this sum. With 1, a two-argument maximum and 5 as
        // its list, the separator inside the maximum sits at depth 2 and the count is 3. A sum
        // nested in the list is reached later by the outer loop and gets its own count.
        int profondeur = 1;
        int j = i + 2;
        for (; j < e.Count(); ++j) {
            const TTypePile typ = e.GetNiveau(j).Typ;
            if (typ == TypeParentG)
                ++profondeur;
            else if (typ == TypeParentD && --profondeur == 0)
                break;
            else if (typ == TypeSeparator && profondeur == 1)
                ++nombre;
        }
        // Both go before the closing parenthesis, so the count is the last value pushed and the
        // first one Appliquer pops: a sum of 4 and 5 is evaluated as 4 5 2 sum.
        e.Insert(j, Jeton(TypeSeparator));
        e.Insert(j + 1, Jeton(TypeValue, OpNull, nombre));
    }
}

void TExpression::ToPostfix()
{
    TPile sortie, pile;
    const TPile &e = *FExpression;
    for (int i = 0; i < e.Count(); ++i) {
        const TNiveau t = e.GetNiveau(i);
        switch (t.Typ) {
        case TypeValue:
        case TypeConstante:
            sortie.Add(t);
            break;
        case TypeOperator: {
            // Operators of equal priority are sent out too, which groups them from the left:
            // "1-2-3" becomes 1 2 - 3 -, that is (1 - 2) - 3. A function or parenthesis on the
            // stack stops the unloading.
            const int priorite = InfoOperateur(t.Op).Priorite;
            while (pile.Count() > 0 && pile.top().Typ == TypeOperator
                && InfoOperateur(pile.top().Op).Priorite >= priorite)
                sortie.Add(pile.Pop());
            pile.Push(t);
            break;
        }
        case TypeFunction:
        case TypeParentG:
            pile.Push(t);
            break;
        case TypeParentD:
        case TypeSeparator:
            // Finishes the argument or group just read. A separator leaves the opening parenthesis
            // in place for the next argument; a closing one removes it below.
            while (pile.Count() > 0 && pile.top().Typ != TypeParentG)
                sortie.Add(pile.Pop());
            // A closing parenthesis or a separator with no open parenthesis around it. FExpression
            // still holds the tokens in reading order at this point, and DefineExpression clears
            // it because of the code.
            if (pile.Count() == 0) {
                CodeErreur = 6;
                return;
            }
            if (t.Typ == TypeParentD) {
                pile.Pop();
                // A function just before the parenthesis goes out now, after all its arguments.
                if (pile.top().Typ == TypeFunction)
                    sortie.Add(pile.Pop());
            }
            break;
        default:
            break;
        }
    }
    while (pile.Count() > 0) {
        const TNiveau t = pile.Pop();
        if (t.Typ != TypeParentG)
            sortie.Add(t);
    }
    *FExpression = sortie;
}

void TExpression::EvalPostfix()
{
    Fresultat->clear();
    const TPile &e = *FExpression;
    // Stops at the first error, so the code reported is that of the earliest failing token in
    // postfix order.
    for (int i = 0; i < e.Count() && CodeErreur == 0; ++i) {
        const TNiveau t = e.GetNiveau(i);
        switch (t.Typ) {
        case TypeValue:
            Fresultat->Push(t);
            break;
        case TypeConstante: {
            double valeur = 0;
            if (!constantes->GetValue(t.ConstName, valeur))
                CodeErreur = 4;
            else
                Fresultat->Push(Jeton(TypeValue, OpNull, valeur));
            break;
        }
        case TypeOperator:
        case TypeFunction:
            Appliquer(t.Op);
            break;
        default:
            break;
        }
    }
}

// Pops the operands of `op` and pushes its result, or sets the error code.
void TExpression::Appliquer(TOpType op)
{
    // A sum has no fixed number of operands: only its count is required here, and the values are
    // popped in its own case.
    int operandes = InfoOperateur(op).Operandes;
    if (operandes == OperandesVariables)
        operandes = 1;
    if (Fresultat->Count() < operandes) {
        CodeErreur = 10;
        return;
    }
    // The last operand comes off first: 7 - 2 is stored as 7 2 -, giving b = 2 and a = 7.
    // Functions of one operand use b.
    const double b = Fresultat->Pop().val;
    const double a = operandes >= 2 ? Fresultat->Pop().val : 0;
    double r = 0;
    switch (op) {
    case OpExposant:
        // A negative base has a real power only for a whole exponent.
        if (a < 0 && b != std::trunc(b)) {
            CodeErreur = 101;
            return;
        }
        // Thrown instead of setting a code, unlike a division by zero, which sets 100. Callers of
        // Eval must therefore handle exceptions as well as CodeErreur.
        if (a == 0 && b < 0)
            throw EZeroDivide(QStringLiteral("Floating point division by zero"));
        r = std::pow(a, b);
        break;
    case OpMult:
        r = a * b;
        break;
    case OpDiv:
        if (b == 0) {
            CodeErreur = 100;
            return;
        }
        r = a / b;
        break;
    case OpPlus:
        r = a + b;
        break;
    case OpSous:
        r = a - b;
        break;
    case OpNeg:
        r = -b;
        break;
    case OpMod:
        if (b <= 0) {
            CodeErreur = 100;
            return;
        }
        // fmod takes the sign of a, so a negative remainder is moved up into 0 to b: for -7 and 3
        // it gives -1, then 2.
        r = std::fmod(a, b);
        if (r < 0)
            r += b;
        // A tiny negative remainder rounds up to b itself; the largest value below b is nearest.
        if (r >= b)
            r = std::nextafter(b, 0.0);
        break;
    case OpCos:
        r = std::cos(b);
        break;
    case OpSin:
        r = std::sin(b);
        break;
    case OpTan:
        r = std::tan(b);
        break;
    case OpATan:
        r = std::atan(b);
        break;
    case OpASin:
    case OpACos:
        if (b < -1 || b > 1) {
            CodeErreur = 103;
            return;
        }
        r = op == OpASin ? std::asin(b) : std::acos(b);
        break;
    case OpLog:
    case OpLn:
    case OpSqrt:
        if (b <= 0) {
            CodeErreur = 103;
            return;
        }
        r = op == OpLog ? std::log10(b) : op == OpLn ? std::log(b) : std::sqrt(b);
        break;
    case OpExponen:
        r = std::exp(b);
        break;
    case OpSqr:
        r = b * b;
        break;
    case OpLogN:
        // The first operand is the base: 2 and 8 give 3. A base of 1 has a zero logarithm and
        // would divide by it.
        if (a <= 0 || b <= 0 || a == 1) {
            CodeErreur = 102;
            return;
        }
        r = std::log(b) / std::log(a);
        break;
    case OpInt:
        // Cuts towards zero, so -2.75 gives -2, and the fractional part below keeps the sign:
        // -0.75.
        r = std::trunc(b);
        break;
    case OpFrac:
        r = b - std::trunc(b);
        break;
    case OpAbs:
        r = std::fabs(b);
        break;
    // Kept as floating values beyond the 32-bit range rather than wrapped.
    case OpCeil:
        r = std::ceil(b);
        break;
    case OpFloor:
        r = std::floor(b);
        break;
    case OpSign:
        r = b > 0 ? 1 : b < 0 ? -1 : 0;
        break;
    case OpLdexp: {
        double n = 0;
        // ldexp takes an int exponent, so b is rounded and must fit before the cast. With a = 3
        // and b = 2.5, n is 2 and the result 12.
        if (!Arrondir(b, n) || std::fabs(n) > 2147483647.0) {
            CodeErreur = 104;
            return;
        }
        r = std::ldexp(a, int(n));
        break;
    }
    case OpLnXP1:
        if (b <= -1) {
            CodeErreur = 103;
            return;
        }
        // log1p keeps its precision for b near 0, where forming 1 + b first would lose digits.
        r = std::log1p(b);
        break;
    case OpMax:
        r = std::max(a, b);
        break;
    case OpMin:
        r = std::min(a, b);
        break;
    case OpRoundTo: {
        double d = 0, q = 0;
        // b is the power of ten to round to: 1234.567 with -2 gives 123456.7, rounded to 123457,
        // then 1234.57; with 2 it gives 1200. The division by the power of ten can overflow or
        // give NaN, and Arrondir refuses both.
        if (!Arrondir(b, d) || !Arrondir(a / std::pow(10.0, d), q)) {
            CodeErreur = 104;
            return;
        }
        r = q * std::pow(10.0, d);
        break;
    }
    case OpSomme: {
        const double nombre = b;
        // b is the count added by CompterArguments; that many values are taken off the stack, and
        // a count of 0 leaves r at 0.
        for (double k = 0; k < nombre && Fresultat->Count() > 0; ++k)
            r += Fresultat->Pop().val;
        break;
    }
    default:
        return;
    }
    // Catches what the separate cases let through, such as 0 times infinity when rounding to a
    // huge power of ten.
    if (std::isnan(r)) {
        CodeErreur = 104;
        return;
    }
    // With this test and the one for NaN, only finite results are pushed for the operations that
    // follow.
    if (std::isinf(r))
        throw EOverflow(QStringLiteral("Floating point overflow"));
    Fresultat->Push(Jeton(TypeValue, OpNull, r));
}
