/*
 * Checks that CaselessCollatedOrder orders texts exactly as a plain reference does, for one
 * collator in several default locales. ByKeys builds the reference from case-folded sort keys and
 * a stable sort, both orders are turned into joined text, and the two strings are compared.
 * Hand-picked lists cover chosen edge cases, and seeded random words add longer lists that are the
 * same on each run.
 */
#include "engine/services/popups/collatedorder.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QRandomGenerator>
#include <algorithm>
#include <numeric>

namespace {

// The plain way: one collation sort key per case-folded text, a stable sort by the keys.
std::vector<int> ByKeys(const QStringList &Keys, const QCollator &Collator)
{
    std::vector<QCollatorSortKey> keys;
    for (const QString &k : Keys)
        keys.push_back(Collator.sortKey(k.toCaseFolded()));
    std::vector<int> order(Keys.size());
    std::iota(order.begin(), order.end(), 0);
    // Stability decides the ties: {"b", "", "a", "", "B"} gives 1, 3, 2, 0, 4, with "b" before "B"
    // because it came first.
    std::stable_sort(order.begin(), order.end(),
        [&](int A, int B) { return keys[size_t(A)].compare(keys[size_t(B)]) < 0; });
    return order;
}

// Comparing texts instead of indexes lets two identical texts trade places, but still shows a swap
// of "print" and "PRINT".
QString Joined(const QStringList &Keys, const std::vector<int> &Order)
{
    QStringList s;
    for (int i : Order)
        s << Keys[i];
    return s.join(u'|');
}

// Words of letters from Alphabet, seeded; some repeated with another case.
QStringList RandomWords(quint32 Seed, const QString &Alphabet, int Count)
{
    QRandomGenerator rng(Seed);
    QStringList words;
    for (int i = 0; i < Count; ++i) {
        // About one word in eight is an upper-case copy of an earlier one, which makes ties under
        // folding.
        if (!words.empty() && rng.bounded(8) == 0) {
            words.push_back(words[qsizetype(rng.bounded(quint32(words.size())))].toUpper());
            continue;
        }
        QString w;
        // Lengths run from 0 to 8, so empty words occur too.
        const int len = int(rng.bounded(9));
        for (int c = 0; c < len; ++c)
            w += Alphabet.at(int(rng.bounded(quint32(Alphabet.size()))));
        words.push_back(w);
    }
    return words;
}

TEST(CollatedOrder, EqualsTheStableSortBySortKeysInEachLocale)
{
    const struct
    {
        const char *Label;
        QStringList Keys;
    } lists[] = {
        {"words and their cases", {"printf", "Print", "print", "PRINT", "private", "pr", "p"}},
        {"empty texts", {"b", "", "a", "", "B"}},
        {"digits, punctuation", {"a_b", "a-b", "a.b", "ab", "a1", "a_", "_a", "-a", "1a", "A_B"}},
        {"accents",
            {"\u00e9t\u00e9", "ete", "\u00c9tage", "etage", "\u00e9tage", "cote", "c\u00f4te",
                "cot\u00e9", "c\u00f4t\u00e9", "zoo"}},
        {"folding beyond ASCII",
            {"Stra\u00dfe", "strasse", "STRASSE", "\u03a3\u03b1", "\u03c3\u03b1"}},
        {"ignorable, NUL, surrogates",
            {"a\u200bb", "ab", "\u200b", "", "x", QString(QChar(0)) + u"a"_qs, u"a"_qs + QChar(0),
                "\U0001F600", "\uE000", "\uFFFD"}},
    };
    const QLocale saved;
    for (const char *locale : {"C", "fr_FR", "en_US", "da_DK"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        // Built after setDefault, since a default-constructed collator takes its locale from
        // there.
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        const auto check = [&](const char *Label, const QStringList &Keys) {
            SCOPED_TRACE(std::string(locale) + ": " + Label);
            EXPECT_EQ(Joined(Keys, CaselessCollatedOrder(Keys, collator)).toStdString(),
                Joined(Keys, ByKeys(Keys, collator)).toStdString());
        };
        for (const auto &l : lists)
            check(l.Label, l.Keys);
        check("ASCII words", RandomWords(7, u"abcdeABCDE_-.019 "_qs, 400));
        check(
            "words with accents", RandomWords(11, u"aeAE\u00e9\u00e8\u00c9\u00e6\u00e5oO"_qs, 400));
        check("Danish double a", RandomWords(13, u"aAbz\u00e5"_qs, 300));
    }
    // The default locale is process-wide; EXPECT_EQ does not return early, so a mismatch still
    // reaches this line.
    QLocale::setDefault(saved);
}

} // namespace
