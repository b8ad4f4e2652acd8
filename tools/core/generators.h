#pragma once
// Generated text: the documentation comment block of a declaration, a password, a UUID and the
// author's name.

#include <QRandomGenerator>
#include <QString>
#include <QStringList>

// The parts of a declaration line the comment block names.
struct TDeclaration
{
    QString Name;       // the text before the parameter list, trimmed
    QString Tail;       // the text after it, trimmed and cut before its first "{"
    QStringList Params; // each without its leading blanks
};

// Reads the declaration on Line: the parameter list runs from the first StartParameter to the
// CloseParameter that closes it on that line (to the line's end when none does); inside it
// Terminator is read as Separator, and the list is cut at Separator. False when Line holds no
// StartParameter (or it is empty).
bool LireDeclaration(const QString &Line, const QString &StartParameter,
    const QString &CloseParameter, QChar Terminator, QChar Separator, TDeclaration &Result);

// The block's lines from top to bottom, as they follow the comment marker: the name and tail,
// the TODO line, the date, the author, one line per parameter.
QStringList LignesCommentaire(
    const TDeclaration &Declaration, const QString &Date, const QString &Author);

// 8 to 11 characters drawn uniformly from a to z, A to Z and 0 to 9.
QString MotDePasse(QRandomGenerator &Random);

// A new random UUID: 36 upper-case characters, no braces.
QString NouvelUUID();

// The login name of the user: the password database, else USER, else "inconnu".
QString NomAuteur();
