/*
 * Small text helpers that keep no state and leave their arguments unchanged; CopierTexte counts
 * positions from 1, ComparerLignes from 0.
 */
#include "common/strings.h"

#include "platform/core/runtime.h"
#include "platform/core/textfile.h"

int NbOccurrences(const QString &texte, const QString &cherche)
{
    if (cherche.isEmpty())
        return 0;
    int count = 0;
    // Moving on by the whole length counts without overlap: "aaaa" holds "aa" twice.
    for (qsizetype p = texte.indexOf(cherche); p >= 0;
         p = texte.indexOf(cherche, p + cherche.size()))
        ++count;
    return count;
}

QString SupprimerBlancsFinLignes(const QString &texte)
{
    QString out;
    out.reserve(texte.size() + 2);
    for (const QString &line : SplitLines(texte)) {
        out += TrimRight(line);
        // Every line ends in CR LF, whatever line ending it had before.
        out += QStringLiteral("\r\n");
    }
    return out;
}

QString SansAccents(const QString &texte)
{
    QString out = texte;
    for (QChar &c : out) {
        // One character replaces one, so the length never changes. Capitals and letters not
        // listed, such as "ç", stay.
        switch (c.unicode()) {
        case 0xE9:
        case 0xE8:
        case 0xEA:
        case 0xEB:
            c = u'e';
            break;
        case 0xE0:
        case 0xE2:
        case 0xE4:
            c = u'a';
            break;
        case 0xF9:
        case 0xFB:
        case 0xFC:
            c = u'u';
            break;
        case 0xEE:
        case 0xEF:
            c = u'i';
            break;
        case 0xF4:
        case 0xF6:
            c = u'o';
            break;
        case 0xFF:
            c = u'y';
            break;
        default:
            break;
        }
    }
    return out;
}

QString CopierTexte(const QString &texte, int debut, int longueur)
{
    if (debut < 1)
        debut = 1;
    if (longueur < 0 || debut > texte.size())
        return QString();
    // A longueur of 0 means the rest of the text: from "abcdef", debut 3 gives "cd" with longueur
    // 2 and "cdef" with 0.
    return texte.mid(debut - 1, longueur == 0 ? -1 : longueur);
}

bool EstChiffre(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool EstNumerique(const QString &texte)
{
    // An empty text never enters the loop and so counts as numeric.
    for (const QChar c : texte) {
        if (!EstChiffre(c))
            return false;
    }
    return true;
}

QString CouleurVersHTML(uint32_t couleur)
{
    // Red is the low byte: 0x332211 gives "#112233". The top eight bits are ignored.
    const uint32_t r = couleur & 0xFF, g = (couleur >> 8) & 0xFF, b = (couleur >> 16) & 0xFF;
    return u'#' + IntToHex(r, 2) + IntToHex(g, 2) + IntToHex(b, 2);
}

int ComparerLignes(const QStringList &liste, int index1, int index2)
{
    return QString::compare(liste.at(index1), liste.at(index2), Qt::CaseSensitive);
}
