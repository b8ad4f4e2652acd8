#pragma once
// The hot loops of Korvexc's files, over raw UTF-16 units: strict UTF-8 decoding and encoding,
// the search for line breaks and ASCII-fast case mapping. Runs of ASCII go eight or sixteen
// at a time.

#include <QtGlobal>

// Strict UTF-8 (no overlong form, no surrogate, nothing above U+10FFFF) into `out`, which holds
// at least `n` units. Returns the number of units written, or -1 at the first invalid sequence
// (a sequence cut by the end of the input included).
qsizetype DecoderUtf8(const char *in, qsizetype n, char16_t *out);

// Checks strict UTF-8 as DecoderUtf8 does and widens each byte to one unit of `out`, which holds
// at least `n` units: the text as bytes, for work that reads and changes only ASCII characters.
// Returns `n`, or -1 when the bytes are not valid UTF-8.
qsizetype ElargirUtf8(const char *in, qsizetype n, char16_t *out);

// The way back: each unit, below 256, to one byte. Returns the end of what was written.
char *RetrecirOctets(const char16_t *in, qsizetype n, char *out);

// UTF-16 to UTF-8 into `out`, which holds at least 3 bytes per unit; a lone surrogate becomes
// U+FFFD. Returns the end of what was written.
char *EncoderUtf8(const char16_t *in, qsizetype n, char *out);

// The first CR or LF from `i`, or `n`.
qsizetype ChercherSaut(const char16_t *p, qsizetype i, qsizetype n);

// Simple (one-to-one) case mapping of every character, in place: no length changes, and a
// letter without a one-character counterpart (ß) stays. Returns true when a unit changed.
bool ChangerCasse(char16_t *p, qsizetype n, bool majuscule);
