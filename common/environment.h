#pragma once
// Environment variables and their expansion in a command line. There is no user or system
// environment store on this platform besides the process's own: those two lists are empty and
// every look-up falls through to the variables given to started programs (childvariables.h),
// then to the process environment.

#include <QString>
#include <QStringList>

// Every name between two "%" replaced by its value, left to right; an undefined name expands to
// nothing and a last unpaired "%" takes the rest of the text as a name. Values holding
// references are expanded by further passes; a variable that refers to itself (directly or not)
// stops the expansion after a bounded number of passes, leaving the rest as it stands.
QString DevelopperVariables(const QString &texte);
// Empty when the variable is defined nowhere.
QString ValeurVariable(const QString &nom);
// Fill `liste` with "name=value" lines of the user's and the system's stored environment.
void LireEnvUtilisateur(QStringList &liste);
void LireEnvSysteme(QStringList &liste);
QString LireEnvProcessus(const QString &nom);

// The passes DevelopperVariables makes at most.
constexpr int MaxPassesDevelopperVariables = 16;
