/*
 * Shifts letters by a repeating key: vigenere pairs each character with a key character by index,
 * and vigenereLettre computes the shift. The key comes from a setting, or from the built-in
 * default when that is empty.
 */
#include "tools/core/cipher.h"

#include "platform/core/inifile.h"
#include "platform/core/paths.h"

#include <QDir>

namespace {

int UpperAscii(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? c - 32 : c;
}

int Mod26(int v)
{
    const int r = v % 26;
    return r < 0 ? r + 26 : r;
}

} // namespace

QChar vigenereLettre(QChar c, QChar k, TModeChiffre mode)
{
    const int s = UpperAscii(c.unicode());
    const int d = UpperAscii(k.unicode());
    if (s < 'A' || s > 'Z')
        return c;
    // 130 is twice the code of "A". Enciphering "C" with "B" gives 67 + 66 - 130 = 3, then 4, so
    // "D"; deciphering gives 68 - 66 + 26 = 28, then 2 + 1 = 3, so "C".
    const int e = mode == TModeChiffre::Chiffrer ? Mod26(s + d - 130) + 1 : Mod26(s - d + 26) + 1;
    return QChar(c.unicode() < 96 ? 64 + e : 96 + e);
}

QString vigenere(const QString &texte, const QString &cle, TModeChiffre mode)
{
    Q_ASSERT(!cle.isEmpty());
    if (cle.isEmpty())
        return texte;
    QString result = texte;
    // The index counts unchanged characters too, so a space uses up a key character.
    for (qsizetype i = 0; i < result.size(); ++i)
        result[i] = vigenereLettre(result[i], cle[i % cle.size()], mode);
    return result;
}

QString CleTexteParDefaut()
{
    return QStringLiteral("KorvexCleDeChiffreTxt");
}

QString CleTexte()
{
    TIniFile ini(QDir(ConfigDir()).filePath(QStringLiteral("korvex.ini")));
    const QString cle
        = ini.ReadString(QStringLiteral("Chiffrement"), QStringLiteral("cleTexte"), QString());
    return cle.isEmpty() ? CleTexteParDefaut() : cle;
}
