#include "engine/services/popups/collatedorder.h"

#include <QStringView>
#include <algorithm>
#include <numeric>
#include <utility>

namespace {

// The case-folded texts, one after the other in one buffer (comparing them walks memory in
// order rather than chasing one allocation per text).
struct TFolded
{
    QString Buffer;
    std::vector<qsizetype> Starts; // Starts[i] .. Starts[i + 1]: text i
    bool Unusual = false;          // a NUL or a surrogate in some text

    QStringView At(int I) const
    {
        return QStringView(Buffer).mid(
            Starts[size_t(I)], Starts[size_t(I) + 1] - Starts[size_t(I)]);
    }
};

TFolded Fold(const QStringList &Keys)
{
    TFolded f;
    qsizetype total = 0;
    for (const QString &k : Keys)
        total += k.size();
    f.Buffer.reserve(total + total / 8);
    f.Starts.reserve(Keys.size() + 1);
    for (const QString &k : Keys) {
        f.Starts.push_back(f.Buffer.size());
        bool ascii = true;
        for (const QChar c : k)
            if (c.unicode() >= 0x80) {
                ascii = false;
                break;
            }
        if (!ascii) {
            f.Buffer += k.toCaseFolded();
            continue;
        }
        // ASCII folds to ASCII, letter for letter: no copy of the text is made.
        const qsizetype at = f.Buffer.size();
        f.Buffer.resize(at + k.size());
        QChar *out = f.Buffer.data() + at;
        for (qsizetype i = 0; i < k.size(); ++i) {
            const char16_t u = k.at(i).unicode();
            out[i] = QChar(u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u);
        }
    }
    f.Starts.push_back(f.Buffer.size());
    for (const QChar c : std::as_const(f.Buffer))
        if (c.unicode() == 0 || c.isSurrogate()) {
            f.Unusual = true;
            break;
        }
    return f;
}

} // namespace

std::vector<int> CaselessCollatedOrder(const QStringList &Keys, const QCollator &Collator)
{
    const TFolded folded = Fold(Keys);
    const int n = int(Keys.size());
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    // Sort keys are what decides; a comparison agrees with them except where a text is empty
    // (a text of ignorable characters only has an empty key, yet compares after the empty
    // text), holds a NUL (some back ends end a key there) or a surrogate (code units and code
    // points order apart).
    const auto keyOrder = [&](int A, int B) {
        return Collator.sortKey(folded.At(A).toString())
            .compare(Collator.sortKey(folded.At(B).toString()));
    };
    bool agrees = !folded.Unusual;
    if (agrees) {
        // The first four code units packed into one number decide most comparisons without
        // reading the texts; the position breaks ties, so the sort is stable.
        struct TEntry
        {
            quint64 Prefix;
            int Index;
        };
        std::vector<TEntry> entries(order.size());
        for (int i = 0; i < n; ++i) {
            const QStringView v = folded.At(i);
            quint64 prefix = 0;
            for (qsizetype c = 0; c < 4; ++c)
                prefix = (prefix << 16) | (c < v.size() ? v[c].unicode() : 0);
            entries[size_t(i)] = {prefix, i};
        }
        std::sort(entries.begin(), entries.end(), [&](const TEntry &A, const TEntry &B) {
            if (A.Prefix != B.Prefix)
                return A.Prefix < B.Prefix;
            const QStringView a = folded.At(A.Index);
            const QStringView b = folded.At(B.Index);
            if (a.size() > 4 && b.size() > 4) {
                const int c = a.mid(4).compare(b.mid(4));
                if (c != 0)
                    return c < 0;
            } else if (a.size() != b.size()) {
                return a.size() < b.size();
            }
            return A.Index < B.Index;
        });
        for (int i = 0; i < n; ++i)
            order[size_t(i)] = entries[size_t(i)].Index;
        // The code-unit order is the collation order when each adjacent pair is in order, and
        // pairs the collator holds equal keep their first order.
        for (int i = 1; agrees && i < n; ++i) {
            const int a = order[size_t(i - 1)];
            const int b = order[size_t(i)];
            const QStringView va = folded.At(a);
            const QStringView vb = folded.At(b);
            const int c = va.isEmpty() || vb.isEmpty() ? keyOrder(a, b) : Collator.compare(va, vb);
            agrees = c < 0 || (c == 0 && a < b);
        }
    }
    if (agrees)
        return order;
    std::vector<QCollatorSortKey> sortKeys;
    sortKeys.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        sortKeys.push_back(Collator.sortKey(folded.At(i).toString()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
        [&](int A, int B) { return sortKeys[size_t(A)].compare(sortKeys[size_t(B)]) < 0; });
    return order;
}
