#pragma once
// What the opening of documents remembers between two openings: the untitled documents'
// name and count, the line the next opening goes to, where the next window is placed, and the
// answers "yes to all" and "no to all" of the closing questions (reset by each opening).

#include <QString>

struct TOpeningState
{
    QString Fsanstitre = QStringLiteral("Sans titre");
    int nbSansTitre = 0;
    // The line of the command line's "-l:" that the next opening goes to; empty: none.
    QString paramAllerALg;
    bool FquitterYestoAll = false;
    bool FquitterNotoAll = false;
    // The next window's place when it is not maximised; posFenTop -1053: the area chooses.
    int posFenTop = -1053, posFenLeft = 0, posFenWidth = 0, posFenHeight = 0;

    // The name of the next untitled document ("Sans titre 3"), counted.
    QString NextUntitledName() { return Fsanstitre + u' ' + QString::number(++nbSansTitre); }
};
