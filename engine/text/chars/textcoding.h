#pragma once
// How a stored text is read and written: its coding (8-bit code page, UTF-16 either way round,
// UTF-8), its byte-order mark and its line-end format, and the 8-bit conversions behind them.
// Code pages go through the one conversion layer of the platform (platform/core/codepage.h).

#include "platform/core/exception.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

class QIODevice;
struct TDecodedBreaks;

enum TTextCoding {
    tcAnsi = 0,
    tcUnicode = 1,
    tcSwapUnicode = 2,
    tcUTF8 = 3
};

// tfDefault writes breaks as they are; a load with mixed breaks reports it too.
enum TTextFormat {
    tfDefault = 0,
    tfCR_NL = 1,
    tfCR = 2,
    tfNL = 3
};

// A font charset (the code page of 8-bit text when no code page is given): one type for the
// whole program, the one the text form streams by name.
#include "platform/core/colors.h"

// A stream that could not be read or written raises EReadError or EWriteError.

// Byte-order marks. Reading leaves the stream after a mark, or where it was when none.
TTextCoding ReadTextSignature(QIODevice &Stream);
void WriteTextSignature(QIODevice &Stream, TTextCoding Coding);

// Reads from the stream's position to its end. Bytes that are not valid in the coding (an odd
// last byte of UTF-16 included) become U+FFFD; the result says whether that happened.
// A failing stream raises EReadError.
bool ReadStreamText(
    QString &S, QIODevice &Stream, TTextCoding Coding, TFontCharset CharSet, int CodePage);
// ReadStreamText for UTF-8, with the line starts and break kinds of the text read.
bool ReadUtf8StreamText(QString &S, QIODevice &Stream, TDecodedBreaks &Breaks);
// Whether a text of many megabytes being read asks the kernel for huge pages (on by default);
// the load benchmark measures both ways.
void SetTextHugePageAdvice(bool Enabled);
bool TextHugePageAdvice();
// Room a text of Chars characters keeps beyond its end when it is read, and what a text store's
// gap grows by: the first edits of a text just read fit in its buffer instead of moving it
// whole to a larger one.
qint64 TextGapRoom(qint64 Chars);

// Writes S without a mark. The result says whether characters had to be replaced (8-bit
// code pages that lack them, lone surrogates in UTF-8). A failing stream raises EWriteError.
bool WriteStreamText(
    const QString &S, QIODevice &Stream, TTextCoding Coding, TFontCharset CharSet, int CodePage);

void SwapByteOrder(QString &S);

// 8-bit conversions by code page (0 = the system ANSI code page, 65001 = UTF-8). The *CS forms
// take the code page from the charset when CodePage is 0.
QString AnsiToWide(const QByteArray &S, int CodePage, bool *Replaced = nullptr);
QByteArray WideToAnsi(const QString &S, int CodePage, bool *Replaced = nullptr);
QString AnsiToWideCS(
    const QByteArray &S, TFontCharset CharSet, int CodePage, bool *Replaced = nullptr);
QByteArray WideToAnsiCS(
    const QString &S, TFontCharset CharSet, int CodePage, bool *Replaced = nullptr);

int CharsetToCodePage(TFontCharset CharSet);
bool IsMultiByteCodePage(int CodePage);
// 0 single byte, 1 lead byte, 2 trail byte of the byte at 1-based position Pos.
int GetByteType(const QByteArray &S, int Pos, int CodePage);
