#pragma once
// The evaluator's operator and function tables, and its table of named constants.

#include "tools/core/pile.h"

#include <QString>
#include <QStringList>
#include <vector>

// Operands an operator takes when it is "any number" (the sum function).
constexpr int OperandesVariables = 255;

struct TOperateurInfo
{
    int Priorite;  // higher binds tighter; functions 0
    int Operandes; // OperandesVariables: any number
};

// The row of `op` in the operator table.
const TOperateurInfo &InfoOperateur(TOpType op);

// The operator or function named `nom` (exact lower-case name, operator signs included);
// OpNull for an unknown name.
TOpType OperateurParNom(const QString &nom);

// Named constants: lower-case names and their values, in parallel. A new table holds "pi" only.
class TConstante
{
public:
    TConstante();

    int Count() const { return fcount; }
    void clear();
    // The index of `nom`, compared in lower case; -1 when absent.
    int GetIndex(const QString &nom) const;
    // False (and `valeur` untouched) when absent.
    bool GetValue(const QString &nom, double &valeur) const;
    // Adds a lower-cased name; an existing name keeps its value and its index is returned.
    int Add(const QString &nom, double valeur);
    // Sets the value, adding the name when absent.
    void SetValue(const QString &nom, double valeur);
    // Removes a name; the others keep their order.
    void Del(const QString &nom);
    // By index; empty or 0 outside the table.
    QString GetNames(int index) const;
    double GetValues(int index) const;

private:
    int fcount = 0;
    QStringList names;
    std::vector<double> values;
};
