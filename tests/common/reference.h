#pragma once
// The replace and remove loops exactly as the common routines first wrote them (search from the
// start after every change), to check the linear forms against on random inputs.

#include <QString>
#include <gtest/gtest.h>
#include <random>

namespace reference {

inline QString AsciiUpper(const QString &s)
{
    QString r = s;
    for (QChar &c : r) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    }
    return r;
}

inline qsizetype Pos(const QString &sub, const QString &s, bool caseSensitive)
{
    return caseSensitive ? s.indexOf(sub) : AsciiUpper(s).indexOf(AsciiUpper(sub));
}

// False when the loop had not ended after `cap` rounds.
inline bool RemplacerTout(
    QString &text, const QString &search, const QString &repl, bool caseSensitive, int cap = 5000)
{
    if (search.isEmpty())
        return true;
    qsizetype p;
    while ((p = Pos(search, text, caseSensitive)) >= 0) {
        if (--cap < 0)
            return false;
        text.insert(p, repl);
        p = Pos(search, text, caseSensitive);
        text.remove(p, search.size());
    }
    return true;
}

inline QString SupprimerTexte(QString text, const QString &search)
{
    qsizetype p;
    while (!search.isEmpty() && (p = text.indexOf(search)) >= 0)
        text.remove(p, search.size());
    return text;
}

// A seeded generator; KORVEX_SEED replays a failing run.
inline std::mt19937 SeededRandom(unsigned &seed)
{
    seed = qEnvironmentVariableIsSet("KORVEX_SEED") ? qEnvironmentVariableIntValue("KORVEX_SEED")
                                                    : std::random_device {}();
    std::printf("random seed %u (KORVEX_SEED replays it)\n", seed);
    return std::mt19937(seed);
}

inline QString RandomText(std::mt19937 &rng, const QString &alphabet, int maxLength)
{
    const int n = std::uniform_int_distribution<int>(0, maxLength)(rng);
    QString s;
    for (int i = 0; i < n; ++i)
        s += alphabet.at(std::uniform_int_distribution<int>(0, int(alphabet.size()) - 1)(rng));
    return s;
}

} // namespace reference
