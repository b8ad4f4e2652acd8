#include "engine/text/chars/utf8decode.h"

#include "platform/core/codepage.h"
#include "platform/core/exception.h"

#include <QString>

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool IsContinuation(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

bool IsWideBreak(char16_t c)
{
    return c == 0x85 || c == 0x2028 || c == 0x2029;
}

} // namespace

TUtf8TextDecoder::TUtf8TextDecoder(char16_t *Out, TDecodedBreaks *Breaks, qsizetype Size)
    : FOut(Out), FBreaks(Breaks)
{
    if (FBreaks) {
        *FBreaks = TDecodedBreaks();
        FBreaks->Starts.reserve(size_t(Size / 40 + 1));
    }
}

void TUtf8TextDecoder::Decode(const char *In, qsizetype Size)
{
    FIn = reinterpret_cast<const unsigned char *>(In);
    FSize = Size;
    FI = 0;
    if (FBreaks && FO == 0 && Size > 0)
        FBreaks->Starts.push_back(0);
#if defined(__SSE2__)
    // Sixteen bytes are widened and stored whole before their first non-ASCII byte is
    // looked at; stopping 32 bytes before the end keeps those stores below the bytes not
    // yet read when both share one buffer.
    const __m128i zero = _mm_setzero_si128();
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    while (FI + 32 <= FSize) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(FIn + FI));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(FOut + FO), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(FOut + FO + 8), _mm_unpackhi_epi8(v, zero));
        const unsigned high = unsigned(_mm_movemask_epi8(v));
        const unsigned ascii = high ? unsigned(__builtin_ctz(high)) : 16;
        if (FBreaks) {
            unsigned breaks = unsigned(
                _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf))));
            breaks &= (1u << ascii) - 1;
            while (breaks) {
                const unsigned k = unsigned(__builtin_ctz(breaks));
                Break(FIn[FI + k], FI + k, FO + k);
                breaks &= breaks - 1;
            }
        }
        FI += ascii;
        FO += ascii;
        while (FI < FSize && FIn[FI] >= 0x80)
            NonAscii();
    }
#endif
    while (FI < FSize) {
        const unsigned char b = FIn[FI];
        if (b >= 0x80) {
            NonAscii();
            continue;
        }
        FOut[FO] = b;
        if (FBreaks && (b == '\r' || b == '\n'))
            Break(b, FI, FO);
        ++FI;
        ++FO;
    }
}

qsizetype TUtf8TextDecoder::Finish()
{
    if (FBreaks && FO > 0 && IsWideBreak(FOut[FO - 1]))
        FBreaks->Other = true;
    return FO;
}

// The CR or LF byte C at I became the character at O. Only bytes after I are read again:
// the ones before may lie under the characters written.
void TUtf8TextDecoder::Break(unsigned char C, qsizetype I, qsizetype O)
{
    TDecodedBreaks &b = *FBreaks;
    qsizetype from = O; // where the break begins
    if (C == '\n') {
        if (O > 0 && FOut[O - 1] == u'\r') {
            --from;
            b.CRLF = true;
        } else {
            b.LF = true;
        }
    } else {
        if (I + 1 < FSize && FIn[I + 1] == '\n')
            return; // the LF ends this line
        b.CR = true;
    }
    if (from > 0 && IsWideBreak(FOut[from - 1]))
        b.Other = true;
    b.Starts.push_back(int(O + 1));
}

// The well-formed sequence at FI, or the stretch of bytes up to and with the next ASCII
// byte through the code-page decoder.
void TUtf8TextDecoder::NonAscii()
{
    const unsigned char *p = FIn + FI;
    const qsizetype left = FSize - FI;
    const unsigned b = p[0];
    if (b >= 0xC2 && b <= 0xDF) {
        if (left >= 2 && IsContinuation(p[1])) {
            FOut[FO++] = char16_t(((b & 0x1F) << 6) | (p[1] & 0x3F));
            FI += 2;
            return;
        }
    } else if (b >= 0xE0 && b <= 0xEF) {
        const unsigned lo = b == 0xE0 ? 0xA0 : 0x80;
        const unsigned hi = b == 0xED ? 0x9F : 0xBF;
        if (left >= 3 && p[1] >= lo && p[1] <= hi && IsContinuation(p[2])) {
            FOut[FO++] = char16_t(((b & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
            FI += 3;
            return;
        }
    } else if (b >= 0xF0 && b <= 0xF4) {
        const unsigned lo = b == 0xF0 ? 0x90 : 0x80;
        const unsigned hi = b == 0xF4 ? 0x8F : 0xBF;
        if (left >= 4 && p[1] >= lo && p[1] <= hi && IsContinuation(p[2]) && IsContinuation(p[3])) {
            const char32_t c
                = ((b & 0x07) << 18) | ((p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F);
            FOut[FO++] = char16_t(0xD7C0 + (c >> 10));
            FOut[FO++] = char16_t(0xDC00 | (c & 0x3FF));
            FI += 4;
            return;
        }
    }
    Invalid();
}

// An ASCII byte always decodes to itself from a clean state, so decoding up to one gives
// what decoding the whole text would have given there.
void TUtf8TextDecoder::Invalid()
{
    qsizetype end = FI + 1;
    while (end < FSize && FIn[end] >= 0x80)
        ++end;
    const bool ascii = end < FSize;
    if (ascii)
        ++end;
    const unsigned char last = FIn[end - 1];
    TCodePageDecoder decoder(CP_UTF8);
    QString part;
    decoder.Decode(QByteArrayView(FIn + FI, end - FI), part);
    decoder.Finish(part);
    FReplaced |= decoder.Replaced();
    if (part.size() > end - FI)
        throw EConvertError(QStringLiteral("UTF-8 decoding overran its buffer"));
    std::memcpy(FOut + FO, part.constData(), size_t(part.size()) * 2);
    FO += part.size();
    FI = end;
    if (FBreaks && ascii && (last == '\r' || last == '\n'))
        Break(last, end - 1, FO - 1);
}

qsizetype DecodeUtf8Text(
    const char *In, qsizetype Size, char16_t *Out, bool &Replaced, TDecodedBreaks *Breaks)
{
    TUtf8TextDecoder decoder(Out, Breaks, Size);
    decoder.Decode(In, Size);
    Replaced = decoder.Replaced();
    return decoder.Finish();
}
