#pragma once
// The tests that choose how an opened file is decoded: byte-order marks, UTF-8 without mark
// (judged on the first 32 KB only), UTF-16 without mark and an XML prolog declaring UTF-8.
// A file judged UTF-8 here may still hold invalid bytes further on: decode it with
// DecodeUtf8Checked (platform/core/textfile.h), which says so, rather than re-encoding what the
// replacement characters stand for.

#include <QByteArrayView>
#include <QIODevice>
#include <QString>

// The UTF-8 test: walks the bytes up to the first zero byte (or the end). True only when a
// multi-byte sequence was seen and, unless `acceptCut`, none is cut by the end. Pure ASCII is
// not UTF-8; overlong forms and the lead bytes F8..FF pass when enough continuation bytes follow.
bool IsValidUtf8(QByteArrayView buffer, bool acceptCut);

// Size of the beginning of a file ContentIsUtf8 reads, in KB (32 by default, used clamped to
// 1..10240).
int Utf8TestSizeKB();
void SetUtf8TestSizeKB(int sizeKB);

// The same tests on the file's first bytes read once (Head must hold HeadSize() bytes, or the
// whole file when it is shorter).
qint64 HeadSize();
bool HasUtf16Bom(QByteArrayView head);
bool LooksUtf16NoBom(QByteArrayView head, bool &bigEndian);
bool HasUtf8Bom(QByteArrayView head);
bool ContentIsUtf8(QByteArrayView head);
// An XML prolog in the first 100 bytes declaring UTF-8, with no UTF-8 mark.
bool IsXmlUtf8NoBom(QByteArrayView head);

// Tests on an open file; each starts from the beginning of the file.
bool HasUtf16Bom(QIODevice &file);
bool LooksUtf16NoBom(QIODevice &file, bool &bigEndian);
bool HasUtf8Bom(QIODevice &file);
bool ContentIsUtf8(QIODevice &file);

// Tests on a path: false when the file cannot be opened.
bool IsXmlUtf8NoBom(const QString &path);
bool IsUtf8NoBom(const QString &path);
bool IsUtf16NoBom(const QString &path, bool &bigEndian);
bool HasBom(const QString &path);

// True when an XML prolog declares encoding="UTF-8" (double quotes, any case).
bool XmlPrologSaysUtf8(const QString &text);
