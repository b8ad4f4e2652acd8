#include "panels/filesearch/fuzzysearch.h"

#include "engine/services/spelling/dictionary.h"

#include <QCollator>
#include <QStringView>

#include <algorithm>
#include <vector>

namespace {

QString AsciiLower(QStringView Text)
{
    QString lower = Text.toString();
    for (QChar &c : lower)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    return lower;
}

// The distinct words met so far: open addressing over a copy of each word in one buffer, so a
// look-up reads two small arrays instead of the whole text.
class TWordSet
{
public:
    TWordSet() : FSlots(1 << 12) {}

    // False when the word was there already.
    bool Insert(QStringView Word)
    {
        const uint32_t hash = Hash(Word);
        size_t mask = FSlots.size() - 1;
        for (size_t at = hash & mask;; at = (at + 1) & mask) {
            TSlot &slot = FSlots[at];
            if (slot.Length == 0) {
                slot = {hash, uint32_t(FWords.size()), uint32_t(Word.size())};
                FWords.append(Word);
                if (++FCount * 2 > FSlots.size())
                    Grow();
                return true;
            }
            if (slot.Hash == hash && slot.Length == uint32_t(Word.size())
                && QStringView(FWords).mid(slot.Offset, slot.Length) == Word)
                return false;
        }
    }

private:
    struct TSlot
    {
        uint32_t Hash = 0, Offset = 0, Length = 0; // Length 0: free
    };

    static uint32_t Hash(QStringView Word)
    {
        uint64_t h = 1469598103934665603ull;
        for (const QChar c : Word)
            h = (h ^ c.unicode()) * 1099511628211ull;
        return uint32_t(h ^ (h >> 32));
    }

    void Grow()
    {
        std::vector<TSlot> old(FSlots.size() * 2);
        old.swap(FSlots);
        const size_t mask = FSlots.size() - 1;
        for (const TSlot &slot : old) {
            if (slot.Length == 0)
                continue;
            size_t at = slot.Hash & mask;
            while (FSlots[at].Length != 0)
                at = (at + 1) & mask;
            FSlots[at] = slot;
        }
    }

    std::vector<TSlot> FSlots;
    QString FWords;
    size_t FCount = 0;
};

} // namespace

int DistanceLevenshtein(const QString &A, const QString &B)
{
    return EditDistance(A, B);
}

QString DecouperEnMots(const QString &Text)
{
    QString words;
    words.reserve(Text.size() + Text.size() / 4);
    for (const QChar c : Text) {
        if (c.isSpace())
            words += QStringLiteral("\r\n");
        else
            words += c;
    }
    return words;
}

QList<TFuzzyWord> FuzzyWords(const QString &Text, const QString &Query, bool MatchCase)
{
    QList<TFuzzyWord> kept;
    if (Query.isEmpty())
        return kept;
    // Duplicates go by the exact word, before any ordering: "chat" and "Chat" are two words.
    TWordSet seen;
    const QString query = MatchCase ? Query : AsciiLower(Query);
    const qsizetype n = Text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i <= n; ++i) {
        if (i < n && !Text[i].isSpace())
            continue;
        const QStringView word = QStringView(Text).mid(start, i - start);
        start = i + 1;
        // The distance is at least the difference of the lengths: a word too short or too long
        // is never kept, whether seen before or not.
        if (word.isEmpty()
            || std::abs(word.size() - query.size()) >= std::min(word.size(), query.size())
            || !seen.Insert(word))
            continue;
        const int distance
            = DistanceLevenshtein(query, MatchCase ? word.toString() : AsciiLower(word));
        if (distance < word.size() && distance < query.size()) {
            const QString w = word.toString();
            const qsizetype colon = w.indexOf(u':');
            kept.append({w, distance, colon < 0 ? w : w.left(colon),
                QStringLiteral("%1").arg(distance, 7, 10, QLatin1Char('0'))});
        }
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(kept.begin(), kept.end(), [&](const TFuzzyWord &A, const TFuzzyWord &B) {
        if (A.Distance != B.Distance)
            return A.Distance < B.Distance;
        const int order = collator.compare(A.Word, B.Word);
        return order != 0 ? order < 0 : A.Word < B.Word;
    });
    return kept;
}
