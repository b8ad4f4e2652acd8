#pragma once
// Variables set for the programs Korvex starts, never in Korvex's own environment: a project's
// environment file adds to them when the project is loaded. Every child start takes them on top
// of the process's environment, and the expansion of "%NAME%" reads them before it.

#include <QList>
#include <QPair>
#include <QProcessEnvironment>
#include <QString>

// Adds or replaces one variable; an empty name, or one holding "=" or a NUL, is ignored.
void DefinirVariableEnfant(const QString &nom, const QString &valeur);
// Reads "name=value" lines (the value is the whole rest of the line, "=" signs included) and
// adds or replaces each; a line without "=" or without a name is ignored. Nothing is removed.
// False when the file cannot be read (nothing changes then).
bool ChargerVariablesEnfants(const QString &fichier);
// The value given to children; false when none was set (the process's own may still exist).
bool VariableEnfant(const QString &nom, QString &valeur);
// Every variable set, in the order first set.
QList<QPair<QString, QString>> VariablesEnfants();
// Forgets them all (tests).
void ViderVariablesEnfants();
// The process's environment with the children's variables put over it.
QProcessEnvironment EnvironnementEnfant();
