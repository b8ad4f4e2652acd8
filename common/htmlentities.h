#pragma once
// Plain text to HTML named character references and back (the HTML 4.01 names).

#include <QString>

// Markup characters included; "&" only when it stands between two blanks.
QString TexteVersHTML(const QString &texte);
// The same, except that the double quote, "<" and ">" stay, so markup in the text survives.
QString TexteVersHTMLSaufBalises(const QString &texte);
// Names are case-sensitive; numeric references stay as they are.
QString HTMLVersTexte(const QString &texte);
