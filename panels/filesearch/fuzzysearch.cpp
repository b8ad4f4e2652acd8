#include "panels/filesearch/fuzzysearch.h"

#include "engine/services/spelling/dictionary.h"

#include <QCollator>
#include <QSet>
#include <QStringView>

#include <algorithm>

namespace {

QString AsciiLower(QStringView Text)
{
    QString lower = Text.toString();
    for (QChar &c : lower)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    return lower;
}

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
    QSet<QStringView> seen;
    const QString query = MatchCase ? Query : AsciiLower(Query);
    const qsizetype n = Text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i <= n; ++i) {
        if (i < n && !Text[i].isSpace())
            continue;
        const QStringView word = QStringView(Text).mid(start, i - start);
        start = i + 1;
        if (word.isEmpty() || seen.contains(word))
            continue;
        seen.insert(word);
        // Cheap bound first: the distance is at least the difference of the lengths.
        if (std::abs(word.size() - query.size()) >= std::min(word.size(), query.size()))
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
