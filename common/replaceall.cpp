// The replace-all loop of the common routines, in linear time.
//
// The original loop finds the first occurrence, inserts the replacement in front of it, finds the
// first occurrence again in the new text and deletes it there, and starts over. Everything left
// of the first occurrence is free of it, so the same result comes from one left-to-right pass:
// characters are pushed onto an output buffer (with the matcher state after each one) and,
// whenever the buffer ends with the searched text, the occurrence is taken off and the
// replacement followed by the occurrence are fed again, ahead of the rest of the input; the next
// occurrence the pass meets is the one deleted. Matching is KMP, its state kept per buffer
// character so that taking characters off restores it.

#include "common/strings.h"

#include <vector>

namespace {

QChar FoldAscii(QChar c)
{
    return (c >= u'a' && c <= u'z') ? QChar(c.unicode() - 32) : c;
}

class TMatcher
{
public:
    TMatcher(const QString &pattern, bool caseSensitive) : FCaseSensitive(caseSensitive)
    {
        FPattern.reserve(pattern.size());
        for (const QChar c : pattern)
            FPattern.push_back(Fold(c));
        FFail.assign(FPattern.size(), 0);
        for (size_t i = 1, k = 0; i < FPattern.size(); ++i) {
            while (k > 0 && FPattern[i] != FPattern[k])
                k = FFail[k - 1];
            if (FPattern[i] == FPattern[k])
                ++k;
            FFail[i] = k;
        }
    }

    size_t Length() const { return FPattern.size(); }

    // The state after `c`, from `state` (the length of the pattern prefix matched so far).
    size_t Step(size_t state, QChar c) const
    {
        const QChar f = Fold(c);
        if (state == FPattern.size())
            state = FFail[state - 1];
        while (state > 0 && FPattern[state] != f)
            state = FFail[state - 1];
        return FPattern[state] == f ? state + 1 : 0;
    }

    bool Contains(const QString &text) const
    {
        size_t state = 0;
        for (const QChar c : text) {
            state = Step(state, c);
            if (state == FPattern.size())
                return true;
        }
        return false;
    }

private:
    QChar Fold(QChar c) const { return FCaseSensitive ? c : FoldAscii(c); }

    bool FCaseSensitive;
    std::vector<QChar> FPattern;
    std::vector<size_t> FFail;
};

// Returns false when the rewriting does not settle within `budget` characters fed.
bool Rewrite(const QString &text, const TMatcher &matcher, const QString &replacement,
             size_t budget, QString &out)
{
    const size_t m = matcher.Length();
    out.clear();
    out.reserve(text.size());
    std::vector<size_t> states{0};
    states.reserve(size_t(text.size()) + 1);
    std::vector<QChar> pending; // fed before the rest of the input, last element first
    bool deleting = false;      // the next occurrence met is the one the loop deletes
    qsizetype next = 0;
    size_t fed = 0;
    for (;;) {
        QChar c;
        if (!pending.empty()) {
            c = pending.back();
            pending.pop_back();
        } else if (next < text.size()) {
            c = text.at(next++);
        } else {
            return true;
        }
        if (++fed > budget)
            return false;
        const size_t state = matcher.Step(states.back(), c);
        out.append(c);
        states.push_back(state);
        if (state != m)
            continue;
        const QString occurrence = out.right(qsizetype(m));
        out.chop(qsizetype(m));
        states.resize(states.size() - m);
        if (deleting || replacement.isEmpty()) {
            // Without a replacement the occurrence met again is the same one: delete it now.
            deleting = false;
            continue;
        }
        for (qsizetype i = occurrence.size(); i-- > 0;)
            pending.push_back(occurrence.at(i));
        for (qsizetype i = replacement.size(); i-- > 0;)
            pending.push_back(replacement.at(i));
        deleting = true;
    }
}

} // namespace

QString RemplacerChaqueOccurrence(const QString &texte, const QString &cherche,
                                  const QString &remplace, bool sensibleCasse)
{
    if (cherche.isEmpty())
        return texte;
    const TMatcher matcher(cherche, sensibleCasse);
    const size_t m = matcher.Length();
    QString out;
    out.reserve(texte.size());
    size_t state = 0;
    qsizetype copied = 0; // input copied to `out` up to here
    for (qsizetype i = 0; i < texte.size(); ++i) {
        state = matcher.Step(state, texte.at(i));
        if (state == m) {
            const qsizetype start = i + 1 - qsizetype(m);
            out += QStringView(texte).mid(copied, start - copied);
            out += remplace;
            copied = i + 1;
            state = 0;
        }
    }
    out += QStringView(texte).mid(copied);
    return out;
}

QString RemplacerTout(const QString &texte, const QString &cherche, const QString &remplace,
                      bool sensibleCasse)
{
    if (cherche.isEmpty())
        return texte;
    const TMatcher matcher(cherche, sensibleCasse);
    if (matcher.Contains(remplace))
        return RemplacerChaqueOccurrence(texte, cherche, remplace, sensibleCasse);
    // A settling rewrite feeds each input character once plus, per replacement, the
    // replacement and the occurrence again; far more than that means it keeps going.
    const size_t budget =
        (size_t(texte.size()) + 16) * (size_t(remplace.size()) + size_t(cherche.size()) + 1) * 4;
    QString out;
    if (Rewrite(texte, matcher, remplace, budget, out))
        return out;
    return RemplacerChaqueOccurrence(texte, cherche, remplace, sensibleCasse);
}

QString SupprimerTexte(const QString &texte, const QString &cherche)
{
    return RemplacerTout(texte, cherche, QString(), true);
}
