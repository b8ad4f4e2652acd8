#pragma once
// Conversions between UTF-16 and the Windows code pages that documents and settings use, by
// code-page number. The "system" code pages are fixed so that a document reads the same on
// every machine: ANSI is Windows-1252 and OEM is 850. Every conversion reports whether it had
// to replace characters (U+FFFD when decoding, "?" when encoding), so a caller can warn.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <memory>

constexpr int CP_ACP = 0;   // the system ANSI code page
constexpr int CP_OEMCP = 1; // the system OEM code page
constexpr int CP_UTF7 = 65000;
constexpr int CP_UTF8 = 65001;

int SystemAnsiCodePage(); // 1252
int SystemOemCodePage();  // 850

// CP_ACP and CP_OEMCP become the system code pages; other numbers stay.
int ResolveCodePage(int codePage);

// True when the code page is known to the conversion layer.
bool IsCodePageSupported(int codePage);

// The largest number of bytes one character takes (1 for the single-byte code pages).
int CodePageMaxCharSize(int codePage);
// True when the byte starts a two-byte character of a double-byte code page.
bool IsDBCSLeadByteEx(int codePage, unsigned char byte);

// Whole-buffer conversions. An unknown code page raises EConvertError.
QString CodePageToUnicode(QByteArrayView bytes, int codePage, bool *replaced = nullptr);
QByteArray UnicodeToCodePage(QStringView text, int codePage, bool *replaced = nullptr);

// Decodes a byte stream piece by piece: a character cut between two pieces is completed by the
// next one. Finish() turns a character left incomplete at the end into U+FFFD.
class TCodePageDecoder
{
public:
    explicit TCodePageDecoder(int codePage);
    ~TCodePageDecoder();
    TCodePageDecoder(const TCodePageDecoder &) = delete;
    TCodePageDecoder &operator=(const TCodePageDecoder &) = delete;

    // Appends the characters of the piece to Out.
    void Decode(QByteArrayView piece, QString &out);
    void Finish(QString &out);
    bool Replaced() const;

    class Impl;

private:
    std::unique_ptr<Impl> FImpl;
};
