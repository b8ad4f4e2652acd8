/*
 * Converts text between UTF-8 bytes and UTF-16 units, changes letter case in place and finds line
 * breaks, all over raw arrays. Each function works on the caller's memory, allocates nothing and
 * keeps no state between calls, so the caller must size the output beforehand. Two routes lead
 * from bytes to units and back: a real decoding, undone by the encoder, and a widening that gives
 * each byte its own unit, undone by the narrowing. Both ways in apply the same strict UTF-8 checks
 * and answer -1 for malformed input. Where SSE2 exists, blocks of 8 or 16 are handled at once and
 * the plain loops take the rest; without it the plain loops do everything.
 */
#include "console/unicode.h"

#include <QChar>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

#if defined(__SSE2__)
// Mask of the 16-bit lanes of v that are below 0x80.
inline int LanesAscii(__m128i v)
{
    // A unit below 0x80 has none of the 0xFF80 bits, so its lane compares equal to zero. The byte
    // mask then holds two bits per lane, and 0xFFFF means all eight are ASCII.
    const __m128i haut = _mm_and_si128(v, _mm_set1_epi16(short(0xFF80)));
    return _mm_movemask_epi8(_mm_cmpeq_epi16(haut, _mm_setzero_si128()));
}
#endif

// Maps one code point to one code point, so a letter whose full uppercase is several characters,
// such as ß, does not lengthen the text.
template <bool Majuscule> char32_t Convertir(char32_t u)
{
    return Majuscule ? QChar::toUpper(u) : QChar::toLower(u);
}

template <bool Majuscule> bool Casse(char16_t *p, qsizetype n)
{
    // Gathers the XOR of old and new units: it stays 0 only if every unit written equals the one
    // it replaced.
    char16_t differences = 0;
    qsizetype i = 0;
    while (i < n) {
#if defined(__SSE2__)
        if (n - i >= 8) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
            if (LanesAscii(v) == 0xFFFF) {
                // The comparisons are strict, so the bounds lie one outside the range: 0x60 and
                // 0x7B for a to z. They are also signed, which is harmless here because every lane
                // is known to be below 0x80.
                const __m128i bas = _mm_set1_epi16(short(Majuscule ? u'a' - 1 : u'A' - 1));
                const __m128i haut = _mm_set1_epi16(short(Majuscule ? u'z' + 1 : u'Z' + 1));
                const __m128i lettres
                    = _mm_and_si128(_mm_cmpgt_epi16(v, bas), _mm_cmplt_epi16(v, haut));
                if (_mm_movemask_epi8(lettres) != 0) {
                    // ASCII cases differ only in bit 0x20, flipped in the letter lanes alone: 0x61
                    // becomes 0x41, while a digit is XORed with 0.
                    v = _mm_xor_si128(v, _mm_and_si128(lettres, _mm_set1_epi16(0x20)));
                    _mm_storeu_si128(reinterpret_cast<__m128i *>(p + i), v);
                    differences = 1;
                }
                i += 8;
                continue;
            }
        }
#endif
        // A block holding any other unit advances by one character here, then the loop tries a
        // block again from the new position.
        const char16_t c = p[i];
        if (c < 0x80) {
            if (Majuscule ? (c >= u'a' && c <= u'z') : (c >= u'A' && c <= u'Z')) {
                p[i] = c ^ 0x20;
                differences = 1;
            }
            ++i;
            continue;
        }
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 < n && QChar::isLowSurrogate(p[i + 1])) {
                const char32_t v = Convertir<Majuscule>(QChar::surrogateToUcs4(c, p[i + 1]));
                // The pair is replaced only by another pair, since a result of one unit would
                // change the length.
                if (QChar::requiresSurrogates(v)) {
                    differences
                        |= (p[i] ^ QChar::highSurrogate(v)) | (p[i + 1] ^ QChar::lowSurrogate(v));
                    p[i] = QChar::highSurrogate(v);
                    p[i + 1] = QChar::lowSurrogate(v);
                }
                // A complete pair advances by two units, with the step below; a lone high
                // surrogate advances by one and stays as it was.
                ++i;
            }
            ++i;
            continue;
        }
        const char32_t v = Convertir<Majuscule>(c);
        // Only a result that fits the single unit is stored. A lone low surrogate also ends up
        // here and is left alone.
        if (!QChar::requiresSurrogates(v) && !QChar::isSurrogate(v)) {
            differences |= c ^ char16_t(v);
            p[i] = char16_t(v);
        }
        ++i;
    }
    return differences != 0;
}

} // namespace

// Returns the number of units written, or -1 at the first malformed sequence, when `out` may
// already hold the start of the text. `out` needs room for n units, even if the result is shorter,
// because the block stores rely on it.
qsizetype DecoderUtf8(const char *in, qsizetype n, char16_t *out)
{
    const auto *p = reinterpret_cast<const uchar *>(in);
    const uchar *const fin = p + n;
    char16_t *o = out;
    while (p < fin) {
#if defined(__SSE2__)
        // Sixteen bytes are widened at once, and the ASCII run before the first other byte is
        // kept: text with a few accented letters per word stays on this path. The output has
        // room, since it never holds more units than bytes were read.
        if (fin - p >= 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            const __m128i zero = _mm_setzero_si128();
            _mm_storeu_si128(reinterpret_cast<__m128i *>(o), _mm_unpacklo_epi8(v, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(o + 8), _mm_unpackhi_epi8(v, zero));
            // The mask has one bit per byte of 0x80 or more, so its lowest set bit is the length
            // of the ASCII run. With é after three letters, both pointers advance by 3, and the
            // units stored beyond are overwritten by what follows.
            const int autres = _mm_movemask_epi8(v);
            const int ascii = autres == 0 ? 16 : __builtin_ctz(unsigned(autres));
            p += ascii;
            o += ascii;
            if (ascii == 16)
                continue;
        }
#endif
        const uchar c = *p;
        if (c < 0x80) {
            *o++ = c;
            ++p;
            continue;
        }
        const auto suite = [&](qsizetype k) { return (p[k] & 0xC0) == 0x80; };
        if (c < 0xC2)
            return -1; // a continuation byte, or an overlong two-byte form
        if (c < 0xE0) {
            // The remaining length is tested before any continuation byte is read, so a sequence
            // cut off by the end fails without reading past it. C3 A9 gives (3 << 6) | 0x29, which
            // is 0xE9.
            if (fin - p < 2 || !suite(1))
                return -1;
            *o++ = char16_t(((c & 0x1F) << 6) | (p[1] & 0x3F));
            p += 2;
        } else if (c < 0xF0) {
            if (fin - p < 3 || !suite(1) || !suite(2))
                return -1;
            const char32_t u = ((c & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F);
            // Refuses values that fit a shorter form (E0 80 80) and surrogates encoded as three
            // bytes (ED A0 80).
            if (u < 0x800 || QChar::isSurrogate(u))
                return -1;
            *o++ = char16_t(u);
            p += 3;
        } else if (c < 0xF5) {
            if (fin - p < 4 || !suite(1) || !suite(2) || !suite(3))
                return -1;
            const char32_t u
                = ((c & 0x07) << 18) | ((p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F);
            // Refuses overlong forms (F0 80 80 80) and values past the last code point (F4 90 80
            // 80).
            if (u < 0x10000 || u > 0x10FFFF)
                return -1;
            *o++ = QChar::highSurrogate(u);
            *o++ = QChar::lowSurrogate(u);
            p += 4;
        } else {
            return -1;
        }
    }
    return o - out;
}

// Checks the bytes as DecoderUtf8 does but stores each one unchanged in its own unit, so unit k
// always comes from byte k and success returns n itself.
qsizetype ElargirUtf8(const char *in, qsizetype n, char16_t *out)
{
    const auto *debut = reinterpret_cast<const uchar *>(in);
    const uchar *p = debut;
    const uchar *const fin = p + n;
    while (p < fin) {
#if defined(__SSE2__)
        if (fin - p >= 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            const __m128i zero = _mm_setzero_si128();
            char16_t *o = out + (p - debut);
            _mm_storeu_si128(reinterpret_cast<__m128i *>(o), _mm_unpacklo_epi8(v, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(o + 8), _mm_unpackhi_epi8(v, zero));
            const int autres = _mm_movemask_epi8(v);
            if (autres == 0) {
                p += 16;
                continue;
            }
            // The ASCII run is already stored; p now stands on a byte of 0x80 or more, which the
            // checks below examine.
            p += __builtin_ctz(unsigned(autres));
        }
#endif
        const uchar c = *p;
        qsizetype longueur = 1;
        if (c >= 0x80) {
            const auto suite = [&](qsizetype k) { return (p[k] & 0xC0) == 0x80; };
            if (c < 0xC2)
                return -1;
            if (c < 0xE0) {
                if (fin - p < 2 || !suite(1))
                    return -1;
                longueur = 2;
            } else if (c < 0xF0) {
                if (fin - p < 3 || !suite(1) || !suite(2))
                    return -1;
                const char32_t u = ((c & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F);
                if (u < 0x800 || QChar::isSurrogate(u))
                    return -1;
                longueur = 3;
            } else if (c < 0xF5) {
                if (fin - p < 4 || !suite(1) || !suite(2) || !suite(3))
                    return -1;
                const char32_t u = ((c & 0x07) << 18) | ((p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6)
                    | (p[3] & 0x3F);
                if (u < 0x10000 || u > 0x10FFFF)
                    return -1;
                longueur = 4;
            } else {
                return -1;
            }
        }
        // Reached only once the whole sequence has passed, so its bytes are copied without being
        // combined: é gives the two units 0xC3 and 0xA9.
        for (qsizetype k = 0; k < longueur; ++k)
            out[p - debut + k] = p[k];
        p += longueur;
    }
    return n;
}

// Undoes ElargirUtf8 and returns the end of the output. Units must be at most 0xFF: beyond that
// the packed store saturates while the plain loop keeps the low byte.
char *RetrecirOctets(const char16_t *in, qsizetype n, char *out)
{
    qsizetype i = 0;
#if defined(__SSE2__)
    for (; n - i >= 16; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + i + 8));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), _mm_packus_epi16(a, b));
    }
#endif
    for (; i < n; ++i)
        out[i] = char(in[i]);
    return out + n;
}

// Returns the end of the output, which needs room for 3 bytes per unit: a single unit gives at
// most 3, and a surrogate pair gives 4 for its two.
char *EncoderUtf8(const char16_t *in, qsizetype n, char *out)
{
    auto *o = reinterpret_cast<uchar *>(out);
    qsizetype i = 0;
    while (i < n) {
#if defined(__SSE2__)
        // The same for the way back: eight units packed at once, the ASCII run before the
        // first other unit kept (at least 3 bytes per unit left means room for 8).
        if (n - i >= 16) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + i + 8));
            if ((LanesAscii(a) & LanesAscii(b)) == 0xFFFF) {
                _mm_storeu_si128(reinterpret_cast<__m128i *>(o), _mm_packus_epi16(a, b));
                o += 16;
                i += 16;
                continue;
            }
        }
        if (n - i >= 8) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + i));
            _mm_storel_epi64(reinterpret_cast<__m128i *>(o), _mm_packus_epi16(v, v));
            const int masque = LanesAscii(v);
            // LanesAscii gives two bits per unit, hence the halving: if the fourth unit is the
            // first above 0x7F, the lowest clear bit is 6 and the run is 3.
            const int ascii = masque == 0xFFFF ? 8 : __builtin_ctz(unsigned(~masque)) / 2;
            o += ascii;
            i += ascii;
            if (ascii == 8)
                continue;
        }
#endif
        // The index moves on at once, so in the surrogate test below in[i] is already the
        // following unit.
        const char16_t c = in[i++];
        if (c < 0x80) {
            *o++ = uchar(c);
        } else if (c < 0x800) {
            *o++ = uchar(0xC0 | (c >> 6));
            *o++ = uchar(0x80 | (c & 0x3F));
        } else if (QChar::isHighSurrogate(c) && i < n && QChar::isLowSurrogate(in[i])) {
            const char32_t u = QChar::surrogateToUcs4(c, in[i++]);
            *o++ = uchar(0xF0 | (u >> 18));
            *o++ = uchar(0x80 | ((u >> 12) & 0x3F));
            *o++ = uchar(0x80 | ((u >> 6) & 0x3F));
            *o++ = uchar(0x80 | (u & 0x3F));
        } else {
            // A surrogate without its partner has no UTF-8 form and is written as U+FFFD, so that
            // unit does not survive a round trip.
            const char16_t u = QChar::isSurrogate(c) ? char16_t(0xFFFD) : c;
            *o++ = uchar(0xE0 | (u >> 12));
            *o++ = uchar(0x80 | ((u >> 6) & 0x3F));
            *o++ = uchar(0x80 | (u & 0x3F));
        }
    }
    return reinterpret_cast<char *>(o);
}

// Returns the index of the first CR or LF at or after i, or n when there is none.
qsizetype ChercherSaut(const char16_t *p, qsizetype i, qsizetype n)
{
#if defined(__SSE2__)
    // Tabs are common in text: only CR and LF themselves stop the scan, and the first one is
    // read off the mask.
    const __m128i lf = _mm_set1_epi16(u'\n'), cr = _mm_set1_epi16(u'\r');
    while (n - i >= 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i + 8));
        // The signed pack is needed here: a matching lane is 0xFFFF, that is -1, which it keeps as
        // 0xFF, whereas the unsigned one would clamp it to 0. Each unit thus has one mask bit,
        // whose position is the offset as it stands.
        const __m128i sauts
            = _mm_packs_epi16(_mm_or_si128(_mm_cmpeq_epi16(a, lf), _mm_cmpeq_epi16(a, cr)),
                _mm_or_si128(_mm_cmpeq_epi16(b, lf), _mm_cmpeq_epi16(b, cr)));
        const int masque = _mm_movemask_epi8(sauts);
        if (masque != 0)
            return i + __builtin_ctz(unsigned(masque));
        i += 16;
    }
    while (n - i >= 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        // Without packing, each unit has two mask bits: a break in the fourth unit sets bits 6 and
        // 7, and 6 / 2 gives offset 3.
        const int masque
            = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(v, lf), _mm_cmpeq_epi16(v, cr)));
        if (masque != 0)
            return i + __builtin_ctz(unsigned(masque)) / 2;
        i += 8;
    }
#endif
    for (; i < n; ++i)
        if (p[i] == u'\n' || p[i] == u'\r')
            return i;
    return n;
}

// The direction is chosen once, outside the loop. Returns whether any unit changed.
bool ChangerCasse(char16_t *p, qsizetype n, bool majuscule)
{
    return majuscule ? Casse<true>(p, n) : Casse<false>(p, n);
}
