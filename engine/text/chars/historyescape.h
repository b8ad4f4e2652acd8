#pragma once
// The reversible escaping that keeps search histories in a settings file: control characters,
// "#" and "$" become "#HH", characters above U+00FF become "$HHHH", the rest one byte each.

#include <QByteArray>
#include <QString>

// An 8-bit string (Windows-1252 bytes for U+0020..U+00FF).
QByteArray EscapeHistoryText(const QString &S);

// The reverse. The bytes are read as Windows-1252 first; a "#" or "$" without its hexadecimal
// digits (a hand-edited settings file) stays as it is.
QString UnescapeHistoryText(const QByteArray &S);
