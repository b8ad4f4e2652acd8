#pragma once
// Small string services of the engine: case changes, searches by 1-based position (as the
// callers count) and the blank-skipping helpers of the token-text extraction.

#include <QObject>
#include <QString>
#include <QStringList>

// Held by a gadget so that the style property of this type streams by member name.
class TChangeCaseType
{
    Q_GADGET

public:
    enum TChangeCase {
        ccNone = 0,
        ccUpper = 1,
        ccLower = 2,
        ccToggle = 3,
        ccTitle = 4
    };
    Q_ENUM(TChangeCase)
};
using TChangeCase = TChangeCaseType::TChangeCase;
using enum TChangeCaseType::TChangeCase;

// A plain string list of the engine; it adds nothing to QStringList.
class TzStringList : public QStringList
{
public:
    using QStringList::QStringList;
};

// ccToggle flips every letter; ccTitle upper-cases the first character only. The length of S
// never changes.
void ChangeCase(QString &S, TChangeCase Mode);
QString UpperString(const QString &S);

// 1-based position of SubStr in S at or after From, exact comparison; 0 when none or when
// SubStr is empty.
int PosFrom(const QString &SubStr, const QString &S, int From);

// Count characters of S at 1-based Index equal Count characters of SubStr (the shorter side
// when either runs out, so a run past the end of S never equals a longer SubStr).
bool SameTextAt(const QString &S, const QString &SubStr, bool IgnoreCase, int Index, int Count);

// First 1-based position >= From where SubStr occurs; 0 when none or SubStr is empty.
int FindTextFrom(const QString &S, const QString &SubStr, int From, bool IgnoreCase);

// Replaces every occurrence of Old (case-sensitive); never searches inside an inserted New.
// Returns the count. An empty Old replaces nothing.
int ReplaceAllText(QString &S, const QString &Old, const QString &New);

// The editor's incremental search: the first position from Start (1-based; below 1 means 1)
// going forwards or backwards where SubStr matches whole; 0 when none.
int SearchText(const QString &S, const QString &SubStr, int Start, bool Backward, bool IgnoreCase);

// Drops leading white space and turns every later run of it into one blank.
void CollapseSpaces(QString &S);

// Advances the 1-based Pos over blanks that are not line breaks; true when Pos passed the end.
bool SkipSpaces(const QString &S, int &Pos);
// Advances over all white space; the number of LF passed, or -1 when Pos passed the end.
int SkipSpacesCountLines(const QString &S, int &Pos);
// Every character is white space (an empty string is blank).
bool IsBlankString(const QString &S);
