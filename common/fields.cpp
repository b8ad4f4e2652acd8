/*
 * Cuts a text into numbered fields and puts ranges of them back together. Counting and
 * single-field extraction walk the text with indexOf and build no list; the other functions split
 * the whole text through Fields first. Both ways cut at what CutSeparator gives, so they agree on
 * field numbers.
 */
#include "common/fields.h"

#include <QStringList>

static QString CutSeparator(const QString &separateur)
{
    return separateur.isEmpty() ? QStringLiteral(" ") : separateur;
}

// Every field of a non-empty text; an empty text has none.
static QStringList Fields(const QString &texte, const QString &separateur)
{
    if (texte.isEmpty())
        return {};
    return texte.split(CutSeparator(separateur), Qt::KeepEmptyParts, Qt::CaseSensitive);
}

static bool HasNonBlank(const QString &s)
{
    for (const QChar c : s) {
        // Control characters and tabs count as blank too; a no-break space (160) does not.
        if (c.unicode() > 32)
            return true;
    }
    return false;
}

QString ExtraireChamp(const QString &texte, int n, const QString &separateur)
{
    if (n < 1)
        return QString();
    const QString sep = CutSeparator(separateur);
    qsizetype start = 0;
    for (int i = 1; i < n; ++i) {
        const qsizetype p = texte.indexOf(sep, start);
        if (p < 0)
            return QString();
        start = p + sep.size();
    }
    const qsizetype p = texte.indexOf(sep, start);
    // A length of -1 takes the rest, for the last field. "a;b;c" with n = 2 has start 2 and p 3,
    // giving "b".
    return texte.mid(start, p < 0 ? -1 : p - start);
}

int NbChamps(const QString &texte, const QString &separateur)
{
    if (texte.isEmpty())
        return 0;
    const QString sep = CutSeparator(separateur);
    int count = 1;
    for (qsizetype p = texte.indexOf(sep); p >= 0; p = texte.indexOf(sep, p + sep.size()))
        ++count;
    return count;
}

QString ChampsDepuis(const QString &texte, int n, const QString &separateur)
{
    const QString sep = CutSeparator(separateur);
    const QStringList fields = Fields(texte, sep);
    QString result;
    // With n = -1 on "a;b", k runs over -1, 0, 1, 2 and the result is ";;a;b".
    for (qint64 k = n; k <= fields.size(); ++k) {
        if (k != n)
            result += sep;
        if (k >= 1)
            result += fields.at(k - 1);
    }
    return result;
}

QString ChampsJusqua(const QString &texte, int n, const QString &separateur)
{
    const QStringList fields = Fields(texte, separateur);
    QString result;
    bool joining = false;
    for (qint64 i = 1; i <= n; ++i) {
        // " ;a;b" up to field 3 gives " a;b". Once joining is set, missing fields still add
        // separators: "a" up to 3 gives "a;;".
        if (joining)
            result += separateur;
        if (i <= fields.size()) {
            const QString &field = fields.at(i - 1);
            result += field;
            joining = joining || HasNonBlank(field);
        }
    }
    return result;
}

QString DernierChamp(const QString &texte, const QString &separateur)
{
    const QStringList fields = Fields(texte, separateur);
    return fields.isEmpty() ? QString() : fields.last();
}

QString ChangerSeparateur(const QString &texte, const QString &ancien, const QString &nouveau)
{
    return Fields(texte, ancien).join(nouveau);
}
