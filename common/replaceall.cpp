// The replace-all loop of the common routines, in linear time.
//
// The rule is a loop: find the first occurrence, insert the replacement in front of it, find the
// first occurrence again in the new text, delete it there, and start over. Run as written it is
// quadratic, and endless when the replacement re-forms the text. Everything left
// of the first occurrence is free of it, so the same result comes from one left-to-right pass:
// characters are pushed onto an output buffer (with the matcher state after each one) and,
// whenever the buffer ends with the searched text, the occurrence is taken off and the
// replacement followed by the occurrence are fed again, ahead of the rest of the input; the next
// occurrence the pass meets is the one deleted. Matching is KMP, its state kept per buffer
// character so that taking characters off restores it.

#include "common/strings.h"

#include <cstdint>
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
    size_t budget, QString &result)
{
    const size_t m = matcher.Length();
    // Room for replacements that lengthen the text, so few of them move the buffers.
    const size_t room = size_t(text.size()) + size_t(text.size()) / 4 + 16;
    std::vector<char16_t> out;
    out.reserve(room);
    std::vector<uint32_t> states {0}; // matcher state after each character of `out`
    states.reserve(room);
    std::vector<char16_t> pending; // fed before the rest of the input, last element first
    bool deleting = false;         // the next occurrence met is the one the loop deletes
    const auto *input = reinterpret_cast<const char16_t *>(text.constData());
    const size_t n = size_t(text.size());
    size_t next = 0, fed = 0;
    for (;;) {
        char16_t c;
        if (!pending.empty()) {
            c = pending.back();
            pending.pop_back();
        } else if (next < n) {
            c = input[next++];
        } else {
            break;
        }
        if (++fed > budget)
            return false;
        const size_t state = matcher.Step(states.back(), QChar(c));
        out.push_back(c);
        states.push_back(uint32_t(state));
        if (state != m)
            continue;
        const std::vector<char16_t> occurrence(out.end() - ptrdiff_t(m), out.end());
        out.resize(out.size() - m);
        states.resize(states.size() - m);
        if (deleting || replacement.isEmpty()) {
            // Without a replacement the occurrence met again is the same one: delete it now.
            deleting = false;
            continue;
        }
        pending.insert(pending.end(), occurrence.rbegin(), occurrence.rend());
        for (qsizetype i = replacement.size(); i-- > 0;)
            pending.push_back(replacement.at(i).unicode());
        deleting = true;
    }
    result = QString(reinterpret_cast<const QChar *>(out.data()), qsizetype(out.size()));
    return true;
}

} // namespace

QString RemplacerChaqueOccurrence(
    const QString &texte, const QString &cherche, const QString &remplace, bool sensibleCasse)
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

QString RemplacerTout(
    const QString &texte, const QString &cherche, const QString &remplace, bool sensibleCasse)
{
    if (cherche.isEmpty())
        return texte;
    const TMatcher matcher(cherche, sensibleCasse);
    if (!matcher.Contains(texte))
        return texte;
    if (matcher.Contains(remplace))
        return RemplacerChaqueOccurrence(texte, cherche, remplace, sensibleCasse);
    // A settling rewrite feeds each input character once plus, per replacement, the
    // replacement and the occurrence again; far more than that means it keeps going.
    const size_t budget
        = (size_t(texte.size()) + 16) * (size_t(remplace.size()) + size_t(cherche.size()) + 1) * 4;
    QString out;
    if (Rewrite(texte, matcher, remplace, budget, out))
        return out;
    return RemplacerChaqueOccurrence(texte, cherche, remplace, sensibleCasse);
}

QString SupprimerTexte(const QString &texte, const QString &cherche)
{
    return RemplacerTout(texte, cherche, QString(), true);
}
