#pragma once
// The letter cipher shared by Korvex and Korvexc: a Vigenère table on the 26 letters, case
// kept, every other character unchanged.

#include <QString>

enum class TModeChiffre {
    Dechiffrer = 0,
    Chiffrer = 1
};

// One step: text character c through key character k.
QChar vigenereLettre(QChar c, QChar k, TModeChiffre mode);

// Each character of the text through the key character at the same position modulo the key
// length. The key must not be empty.
QString vigenere(const QString &texte, const QString &cle, TModeChiffre mode);

// The built-in default of the text key used by the encipher and decipher commands.
QString CleTexteParDefaut();

// The text key in force: the setting [Chiffrement] cleTexte of korvex.ini in the user's
// configuration folder, or the built-in default. Both programs read the same setting.
QString CleTexte();
