#pragma once
// The JSON layout: one value re-indented, every token kept as written (member order, duplicate
// names, numbers, string escapes). One member or element per line, four blanks per level,
// ": " after a name, "[]" and "{}" when empty.

#include <QString>
#include <QStringView>

// Where the text stops being JSON, counted from 1 (lines end at CR LF, CR or LF).
struct TJsonError
{
    int Line = 0;
    int Column = 0;
};

// Lays out Text, lines joined by Break, without a final break. False, with Result untouched
// and Error set, when Text is not exactly one JSON value (blanks around it allowed).
bool FormaterJSON(QStringView Text, QString &Result, TJsonError &Error,
    const QString &Break = QStringLiteral("\n"));
