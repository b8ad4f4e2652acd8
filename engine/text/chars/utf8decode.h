#pragma once
// Decoding a whole UTF-8 text to UTF-16 in one pass, with its line starts. Stretches of ASCII
// are widened sixteen bytes at a time and well-formed sequences are decoded inline; anything
// else is handed to the code-page decoder, so invalid bytes become exactly the U+FFFD it
// gives them.

#include <QtGlobal>

#include <vector>

// What the decoding met of line breaks: the start of every line of the decoded text, split at
// CR, LF and CR LF as the text store splits it (none for an empty text), and the kinds of
// break that end its lines.
struct TDecodedBreaks
{
    std::vector<int> Starts;
    bool CR = false;
    bool LF = false;
    bool CRLF = false;
    // A line ends in a break of the wider set (U+0085, U+2028, U+2029), alone or before its
    // CR or LF.
    bool Other = false;
};

// The same decoding fed piece by piece into one output. A piece ends where the text ends or
// after an ASCII byte other than CR: from there on every decoding agrees.
class TUtf8TextDecoder
{
public:
    // Out has room for as many characters as there are bytes; Breaks, when given, is filled
    // afresh. Size: the bytes of the whole text, when known.
    TUtf8TextDecoder(char16_t *Out, TDecodedBreaks *Breaks, qsizetype Size = 0);
    void Decode(const char *In, qsizetype Size);
    qsizetype Written() const { return FO; }
    // The number of characters written.
    qsizetype Finish();
    bool Replaced() const { return FReplaced; }

private:
    void Break(unsigned char C, qsizetype I, qsizetype O);
    void NonAscii();
    void Invalid();

    const unsigned char *FIn = nullptr;
    qsizetype FSize = 0;
    char16_t *FOut;
    TDecodedBreaks *FBreaks;
    qsizetype FI = 0;
    qsizetype FO = 0;
    bool FReplaced = false;
};

// Decodes Size bytes at In into Out and returns the number of characters written, at most
// Size. Replaced tells whether invalid bytes became U+FFFD; an incomplete sequence at the end
// becomes one U+FFFD. Out may share its buffer with In when the bytes fill the upper half of
// a buffer of 2 * Size bytes whose start is Out. Breaks, when given, is filled afresh.
qsizetype DecodeUtf8Text(
    const char *In, qsizetype Size, char16_t *Out, bool &Replaced, TDecodedBreaks *Breaks);
