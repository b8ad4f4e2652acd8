#include "console/tri.h"

#include "console/parallele.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>

namespace {

// A line and four of its units, the first in the high bits, 0 past its end. Trivial, so an
// array of keys is filled without being cleared first.
struct TCle
{
    uint64_t Prefixe;
    qsizetype Debut;
    qsizetype Longueur;
};

// The same for a text of fewer than 2^32 units, in 16 bytes: the size of a line's span, so the
// keys are made in the spans' own memory.
struct TCleCourte
{
    uint64_t Prefixe;
    uint32_t Debut;
    uint32_t Longueur;
};
static_assert(sizeof(TCleCourte) == sizeof(TLigne) && alignof(TCleCourte) <= alignof(TLigne));
static_assert(std::is_trivially_copyable_v<TLigne> && std::is_trivially_destructible_v<TLigne>);

constexpr qsizetype kUnites = 4;          // units in a key
constexpr qsizetype kPetit = 24;          // ranges sorted by whole comparisons
constexpr qsizetype kParallele = 1 << 15; // lines from which the sort shares out its work

uint64_t Prefixe(const char16_t *p, qsizetype debut, qsizetype longueur, qsizetype profondeur)
{
    const qsizetype reste = longueur - profondeur;
    const char16_t *q = p + debut + profondeur;
    if (reste >= kUnites)
        return (uint64_t(q[0]) << 48) | (uint64_t(q[1]) << 32) | (uint64_t(q[2]) << 16) | q[3];
    uint64_t x = 0;
    for (qsizetype k = 0; k < kUnites; ++k)
        x = (x << 16) | (k < reste ? q[k] : 0u);
    return x;
}

template <class C> void ChargerCles(const char16_t *p, C *debut, C *fin, qsizetype profondeur)
{
    for (C *c = debut; c != fin; ++c)
        c->Prefixe = Prefixe(p, c->Debut, c->Longueur, profondeur);
}

// Ordinal order of two lines whose first `profondeur` units are equal and whose keys hold the
// next ones. Equal keys mean equal units up to the shorter length (the padding is 0): the rest
// of the comparison starts after them.
template <class C> bool Avant(const char16_t *p, const C &a, const C &b, qsizetype profondeur)
{
    if (a.Prefixe != b.Prefixe)
        return a.Prefixe < b.Prefixe;
    const qsizetype commun = std::min<qsizetype>(a.Longueur, b.Longueur);
    const char16_t *x = p + a.Debut, *y = p + b.Debut;
    for (qsizetype k = std::min(profondeur + kUnites, commun); k < commun; ++k)
        if (x[k] != y[k])
            return x[k] < y[k];
    return a.Longueur < b.Longueur;
}

// Sorts a range whose lines share their first `profondeur` units, with the keys holding the next
// four. The keys alone order the range; each run of equal keys then takes its next four units
// and is ordered again, so a comparison reads the text only in small ranges. Ranges wait on a
// stack, since lines sharing long beginnings would nest deeply.
template <class C> void TrierPlage(const char16_t *p, C *debut, C *fin, qsizetype profondeur)
{
    struct TPlage
    {
        C *Debut;
        C *Fin;
        qsizetype Profondeur;
    };
    std::vector<TPlage> pile {{debut, fin, profondeur}};
    while (!pile.empty()) {
        const TPlage r = pile.back();
        pile.pop_back();
        const qsizetype d = r.Profondeur;
        if (r.Fin - r.Debut <= kPetit) {
            std::sort(r.Debut, r.Fin, [p, d](const C &a, const C &b) { return Avant(p, a, b, d); });
            continue;
        }
        const uint64_t premier = r.Debut->Prefixe;
        if (std::any_of(r.Debut + 1, r.Fin, [premier](const C &c) { return c.Prefixe != premier; }))
            std::sort(r.Debut, r.Fin, [](const C &a, const C &b) { return a.Prefixe < b.Prefixe; });
        for (C *a = r.Debut; a != r.Fin;) {
            C *b = a + 1;
            while (b != r.Fin && b->Prefixe == a->Prefixe)
                ++b;
            if (b - a > 1) {
                // Lines that end within these units come first, the shorter first: equal keys
                // and lengths mean identical lines.
                C *suite = std::partition(
                    a, b, [d](const C &c) { return qsizetype(c.Longueur) <= d + kUnites; });
                std::sort(a, suite, [](const C &x, const C &y) { return x.Longueur < y.Longueur; });
                if (b - suite > 1) {
                    ChargerCles(p, suite, b, d + kUnites);
                    pile.push_back({suite, b, d + kUnites});
                }
            }
            a = b;
        }
    }
}

// A large text is cut into buckets by lines drawn from it at regular steps, so that every line
// of a bucket sorts before every line of the next; the threads then sort whole buckets. Only the
// cut reads lines across the whole text, and it is shared out too; the lines move between
// buckets in place, each once.
template <class C> void TrierEnParallele(const char16_t *p, C *cles, qsizetype n, unsigned fils)
{
    const unsigned seaux = fils * 4;
    const qsizetype taille = qsizetype(seaux) * 32;
    std::vector<C> echantillon;
    echantillon.reserve(size_t(taille));
    for (qsizetype j = 0; j < taille; ++j)
        echantillon.push_back(cles[(j * n) / taille + (n / taille) / 2]);
    const auto avant = [p](const C &a, const C &b) { return Avant(p, a, b, 0); };
    std::sort(echantillon.begin(), echantillon.end(), avant);
    std::vector<C> bornes;
    for (unsigned s = 1; s < seaux; ++s)
        bornes.push_back(echantillon[size_t(s * taille / seaux)]);

    // The bucket of a line: how many bounds are not after it.
    const auto seauDe = std::make_unique_for_overwrite<uint8_t[]>(size_t(n));
    std::vector<qsizetype> comptes(size_t(fils) * seaux, 0);
    EnParallele(fils, [&](unsigned k) {
        qsizetype *compte = comptes.data() + size_t(k) * seaux;
        for (qsizetype i = Borne(n, k, fils), fin = Borne(n, k + 1, fils); i < fin; ++i) {
            const auto s = uint8_t(
                std::upper_bound(bornes.begin(), bornes.end(), cles[i], avant) - bornes.begin());
            seauDe[size_t(i)] = s;
            ++compte[s];
        }
    });
    std::vector<qsizetype> debut(seaux + 1, 0), suivant(seaux);
    for (unsigned s = 0; s < seaux; ++s) {
        qsizetype total = 0;
        for (unsigned k = 0; k < fils; ++k)
            total += comptes[size_t(k) * seaux + s];
        debut[s + 1] = debut[s] + total;
        suivant[s] = debut[s];
    }
    // Each exchange puts one line into its bucket for good.
    for (unsigned s = 0; s < seaux; ++s) {
        while (suivant[s] < debut[s + 1]) {
            const qsizetype i = suivant[s];
            const uint8_t b = seauDe[size_t(i)];
            if (b == s) {
                ++suivant[s];
                continue;
            }
            const qsizetype j = suivant[b]++;
            std::swap(cles[i], cles[j]);
            std::swap(seauDe[size_t(i)], seauDe[size_t(j)]);
        }
    }

    // The largest buckets first, so that no thread is left with a big one at the end.
    std::vector<unsigned> ordre(seaux);
    for (unsigned s = 0; s < seaux; ++s)
        ordre[s] = s;
    std::sort(ordre.begin(), ordre.end(),
        [&](unsigned a, unsigned b) { return debut[a + 1] - debut[a] > debut[b + 1] - debut[b]; });
    std::atomic<unsigned> prochain {0};
    EnParallele(fils, [&](unsigned) {
        for (unsigned i = prochain++; i < seaux; i = prochain++) {
            const unsigned s = ordre[i];
            TrierPlage(p, cles + debut[s], cles + debut[s + 1], 0);
        }
    });
}

template <class C> void Trier(const char16_t *p, C *cles, qsizetype n, unsigned fils)
{
    if (fils > 1)
        TrierEnParallele(p, cles, n, fils);
    else
        TrierPlage(p, cles, cles + n, 0);
}

// A text of fewer than 2^32 units is sorted in its spans' own memory: each span becomes its key
// in place, the keys are sorted, and each becomes a span again, so no array of its own is
// added beside the spans.
void TrierSurPlace(const char16_t *p, std::vector<TLigne> &lignes, bool descendant)
{
    const qsizetype n = qsizetype(lignes.size());
    TLigne *const l = lignes.data();
    const unsigned fils = n < kParallele ? 1 : FilsDisponibles();
    EnParallele(fils, [&](unsigned k) {
        for (qsizetype i = Borne(n, k, fils), fin = Borne(n, k + 1, fils); i < fin; ++i) {
            const TLigne ligne = l[i];
            ::new (static_cast<void *>(l + i))
                TCleCourte {Prefixe(p, ligne.Debut, ligne.Longueur, 0), uint32_t(ligne.Debut),
                    uint32_t(ligne.Longueur)};
        }
    });
    auto *const cles = std::launder(reinterpret_cast<TCleCourte *>(l));
    const auto enLignes = [&] {
        // Lines that compare equal are identical, so the reverse of the ascending order is the
        // descending one.
        if (descendant)
            std::reverse(cles, cles + n);
        for (qsizetype i = 0; i < n; ++i) {
            const TCleCourte c = cles[i];
            ::new (static_cast<void *>(l + i)) TLigne {qsizetype(c.Debut), qsizetype(c.Longueur)};
        }
    };
    try {
        Trier(p, cles, n, fils);
    } catch (...) {
        enLignes(); // spans again, in some order
        throw;
    }
    enLignes();
}

} // namespace

bool TrierLignes(TTexteLignes &t, bool descendant, qsizetype clesCourtes)
{
    const auto *p = reinterpret_cast<const char16_t *>(t.Tampon.constData());
    const auto vue
        = [&t](const TLigne &l) { return QStringView(t.Tampon).sliced(l.Debut, l.Longueur); };
    // Lines already in order are the text the sort would give.
    if (std::is_sorted(t.Lignes.begin(), t.Lignes.end(), [&](const TLigne &a, const TLigne &b) {
            const int c = vue(a).compare(vue(b));
            return descendant ? c > 0 : c < 0;
        }))
        return false;
    if (t.Tampon.size() <= std::min(clesCourtes, qsizetype(UINT32_MAX))) {
        TrierSurPlace(p, t.Lignes, descendant);
        return true;
    }
    const qsizetype n = t.Nombre();
    const unsigned fils = n < kParallele ? 1 : FilsDisponibles();
    const auto cles = std::make_unique_for_overwrite<TCle[]>(size_t(n));
    DemanderGrandesPages(cles.get(), size_t(n) * sizeof(TCle));
    EnParallele(fils, [&](unsigned k) {
        for (qsizetype i = Borne(n, k, fils), fin = Borne(n, k + 1, fils); i < fin; ++i) {
            const TLigne &l = t.Lignes[size_t(i)];
            cles[size_t(i)] = {Prefixe(p, l.Debut, l.Longueur, 0), l.Debut, l.Longueur};
        }
    });
    Trier(p, cles.get(), n, fils);
    for (qsizetype i = 0; i < n; ++i) {
        const TCle &c = cles[size_t(descendant ? n - 1 - i : i)];
        t.Lignes[size_t(i)] = {c.Debut, c.Longueur};
    }
    return true;
}
