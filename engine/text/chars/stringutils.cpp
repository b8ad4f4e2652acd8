/*
 * Changes case, searches and skips white space in a QString, with positions counted from 1 and 0
 * meaning no match. Two kinds of comparison coexist: FindTextFrom, and ReplaceAllText through it,
 * compare with Qt's rules in SameTextAt, while SearchText compares character by character through
 * MatchesAt, using UpperChar to ignore case. The skipping functions move the caller's position
 * forward and report through their result whether the text ran out.
 */
#include "engine/text/chars/stringutils.h"

#include "engine/text/chars/charclasses.h"

void ChangeCase(QString &S, TChangeCase Mode)
{
    if (Mode == ccNone || S.isEmpty())
        return;
    if (Mode == ccTitle) {
        S[0] = UpperChar(S[0]);
        return;
    }
    for (QChar &c : S) {
        switch (Mode) {
        case ccUpper:
            c = UpperChar(c);
            break;
        case ccLower:
            c = LowerChar(c);
            break;
        case ccToggle: {
            const QChar u = UpperChar(c);
            // A character that upper-casing leaves alone is either upper case already or has no
            // case, so it goes through LowerChar.
            c = u != c ? u : LowerChar(c);
            break;
        }
        default:
            break;
        }
    }
}

QString UpperString(const QString &S)
{
    QString r = S;
    ChangeCase(r, ccUpper);
    return r;
}

int PosFrom(const QString &SubStr, const QString &S, int From)
{
    if (SubStr.isEmpty())
        return 0;
    // From is clamped because indexOf counts a negative start from the end; its -1 for no match
    // becomes 0 here.
    return int(S.indexOf(SubStr, qMax(From, 1) - 1, Qt::CaseSensitive)) + 1;
}

bool SameTextAt(const QString &S, const QString &SubStr, bool IgnoreCase, int Index, int Count)
{
    if (Index < 1 || Count < 0)
        return false;
    // An Index past the end gives an empty view, which equals only an empty piece of SubStr.
    const QStringView a = QStringView(S).mid(qMin<qsizetype>(Index - 1, S.size())).left(Count);
    const QStringView b = QStringView(SubStr).left(Count);
    return a.compare(b, IgnoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0;
}

int FindTextFrom(const QString &S, const QString &SubStr, int From, bool IgnoreCase)
{
    const int n = int(SubStr.size());
    if (n == 0)
        return 0;
    // With 5 characters in S and 2 in SubStr the last start is 4; a longer SubStr gives a value
    // below 1 and the loop never runs.
    const int last = int(S.size()) - n + 1;
    for (int p = qMax(From, 1); p <= last; ++p)
        if (SameTextAt(S, SubStr, IgnoreCase, p, n))
            return p;
    return 0;
}

int ReplaceAllText(QString &S, const QString &Old, const QString &New)
{
    int count = 0;
    int p = FindTextFrom(S, Old, 1, false);
    while (p > 0) {
        S.replace(p - 1, Old.size(), New);
        ++count;
        // Resuming behind the inserted text guarantees an end: replacing a by aa in aba gives
        // aabaa and a count of 2.
        p = FindTextFrom(S, Old, p + int(New.size()), false);
    }
    return count;
}

static bool MatchesAt(const QString &S, const QString &SubStr, int P, bool IgnoreCase)
{
    const int n = int(SubStr.size());
    // A backward search may start past the end; positions where SubStr does not fit fail here
    // until one does.
    if (P < 1 || S.size() < P + n - 1)
        return false;
    const QChar *s = S.constData() + P - 1;
    for (int i = 0; i < n; ++i) {
        if (IgnoreCase ? UpperChar(s[i]) != UpperChar(SubStr[i]) : s[i] != SubStr[i])
            return false;
    }
    return true;
}

int SearchText(const QString &S, const QString &SubStr, int Start, bool Backward, bool IgnoreCase)
{
    if (S.isEmpty() || SubStr.isEmpty())
        return 0;
    if (Start < 1)
        Start = 1;
    if (Backward) {
        for (int p = Start; p >= 1; --p)
            if (MatchesAt(S, SubStr, p, IgnoreCase))
                return p;
        return 0;
    }
    // The last start tried is the one whose match ends at the last character.
    const int last = int(S.size() - SubStr.size()) + 1;
    for (int p = Start; p <= last; ++p)
        if (MatchesAt(S, SubStr, p, IgnoreCase))
            return p;
    return 0;
}

void CollapseSpaces(QString &S)
{
    QString r;
    r.reserve(S.size());
    bool inSpace = true; // leading white space is dropped
    for (const QChar c : S) {
        if (IsSpaceChar(c)) {
            if (!inSpace)
                r += u' ';
            inSpace = true;
        } else {
            r += c;
            inSpace = false;
        }
    }
    // A trailing run keeps its one blank, so two spaces at the end become one.
    S = r;
}

bool SkipSpaces(const QString &S, int &Pos)
{
    if (Pos < 1)
        Pos = 1;
    while (Pos <= S.size() && IsSpaceChar(S[Pos - 1]) && !IsLineBreakChar(S[Pos - 1]))
        ++Pos;
    return Pos > S.size();
}

int SkipSpacesCountLines(const QString &S, int &Pos)
{
    if (Pos < 1)
        Pos = 1;
    int lines = 0;
    while (Pos <= S.size() && IsSpaceChar(S[Pos - 1])) {
        // Only LF is counted, so a CR LF pair adds one line and a lone CR none.
        if (S[Pos - 1] == u'\n')
            ++lines;
        ++Pos;
    }
    return Pos > S.size() ? -1 : lines;
}

bool IsBlankString(const QString &S)
{
    for (const QChar c : S)
        if (!IsSpaceChar(c))
            return false;
    return true;
}
