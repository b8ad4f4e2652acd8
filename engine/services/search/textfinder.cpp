#include "engine/services/search/textfinder.h"

#include "engine/memo/control/syntaxmemo.h"
#include "engine/text/chars/charclasses.h"
#include "engine/text/chars/stringutils.h"
#include "engine/text/regex/regexpr.h"
#include "engine/text/styles/styles.h"
#include "engine/text/syntax/clientanalyzer.h"

#include <QStringView>

TTextFinder::TTextFinder(TComponent *AOwner) : TComponent(AOwner) {}

TTextFinder::~TTextFinder() = default;

void TTextFinder::PrepareRegExpr(int CodePage)
{
    if (!FRegExpr)
        FRegExpr = std::make_unique<TecRegExpr>();
    // Each setter below drops the compiled tree, so only what differs is set.
    if (FRegExpr->CodePage() != uint32_t(CodePage))
        FRegExpr->SetCodePage(uint32_t(CodePage));
    FRegExpr->SetExpression(FFindText);
    // A user's search text is read literally: blanks and "#" are part of it (no x), and the
    // case option alone decides i. The engine's other defaults (r, g, m) stay.
    const uint16_t mods = FRegExpr->ModifierMask();
    uint16_t wanted = mods & uint16_t(~(MaskModI | MaskModX));
    if (!FFlags.testFlag(ftCaseSensitive))
        wanted |= MaskModI;
    if (wanted != mods)
        FRegExpr->SetModifierMask(wanted);
}

bool TTextFinder::PassesWholeWord(const QString &Text, int Pos, int Len) const
{
    const int n = int(Text.size());
    // Each side is judged by the two characters that straddle it.
    const auto wordAt = [&](int Index) { // 1-based; outside the text is no word character
        return Index >= 1 && Index <= n && IsWordChar(Text[Index - 1]);
    };
    if (Pos > 1 && wordAt(Pos - 1) && wordAt(Pos))
        return false;
    const int e = Pos + Len;
    if (e > n)
        return true;
    return !(wordAt(e) && wordAt(e - 1));
}

bool TTextFinder::IsMatchAt(const QString &Text, int Pos, int &Len)
{
    if (FFlags.testFlag(ftRegularExpr)) {
        int end = Pos;
        if (!FRegExpr->Match(Text, end))
            return false;
        Len = end - Pos;
    } else {
        if (Pos > Text.size())
            return false;
        const int l = int(FFindText.size());
        if (!SameTextAt(Text, FFindText, !FFlags.testFlag(ftCaseSensitive), Pos, l))
            return false;
        Len = l;
    }
    return !FFlags.testFlag(ftWholeWordOnly) || PassesWholeWord(Text, Pos, Len);
}

int TTextFinder::NextCandidate(const QString &Text, int Pos, int First, int Last, bool ToBack) const
{
    if (Pos < First || Pos > Last)
        return 0;
    if (FFlags.testFlag(ftRegularExpr)) {
        if (ToBack)
            return Pos; // the expression's own first-character test rejects quickly
        // Forwards the engine's own scan (literal prefixes, required characters) skips ahead.
        int at = Pos;
        int end = 0;
        return FRegExpr->Find(Text, at, end, Last) && at <= Last ? at : 0;
    }
    if (FFindText.isEmpty())
        return Pos;
    // Plain text: jump to the next place where the text occurs at all.
    const Qt::CaseSensitivity cs
        = FFlags.testFlag(ftCaseSensitive) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const QStringView text(Text);
    const qsizetype i
        = ToBack ? text.lastIndexOf(FFindText, Pos - 1, cs) : text.indexOf(FFindText, Pos - 1, cs);
    if (i < 0)
        return 0;
    const int p = int(i) + 1;
    return p >= First && p <= Last ? p : 0;
}

bool TTextFinder::Find(const QString &Text, int &StrtPos, int &EndPos, bool ToBack, int CodePage,
    TCustomSyntaxMemo *ed, TSearchTokens Tokens)
{
    const int n = int(Text.size());
    if (n == 0) {
        StrtPos = 1;
        EndPos = 1;
        return false;
    }
    // The stretch is narrowed to the text, never widened: an empty one has no hit, so a loop
    // that moves its start past its end always ends.
    if (EndPos > n)
        EndPos = n;
    if (StrtPos < 1)
        StrtPos = 1;
    if (EndPos < 1 || StrtPos > EndPos)
        return false;

    // The last index at which a hit may begin.
    int last = EndPos;
    if (FFlags.testFlag(ftRegularExpr)) {
        PrepareRegExpr(CodePage);
    } else {
        const int l = int(FFindText.size());
        if (EndPos - StrtPos + 1 < l)
            return false;
        if (l > 1)
            last -= l - 1;
    }

    const auto isHit = [&](int P, int Len) {
        // An empty match on the last hit's own position is stepped over, so that a repeated
        // search moves on instead of finding it again and again.
        const bool fresh = ToBack ? (Len > 0 || P < last || FLastSearchPos != last)
                                  : (Len > 0 || P > StrtPos || StrtPos != FLastSearchPos);
        return fresh && (!ed || IsPositionMatchesTokens(ed, P, P + Len, Tokens));
    };

    int len = 0;
    int p = NextCandidate(Text, ToBack ? last : StrtPos, StrtPos, last, ToBack);
    while (p != 0) {
        if (IsMatchAt(Text, p, len) && isHit(p, len)) {
            StrtPos = p;
            EndPos = p + len;
            FLastSearchPos = ToBack ? EndPos : StrtPos;
            return true;
        }
        p = NextCandidate(Text, ToBack ? p - 1 : p + 1, StrtPos, last, ToBack);
    }
    return false;
}

bool TTextFinder::IsPositionMatchesTokens(
    TCustomSyntaxMemo *Ed, int StartPos, int EndPos, TSearchTokens OptTokens)
{
    if (OptTokens == tokensAll)
        return true;
    bool isCmt = false;
    bool isStr = false;
    EditorGetTokenType(Ed, StartPos, EndPos, isCmt, isStr);
    switch (OptTokens) {
    case tokensAll:
        return true;
    case tokensCmt:
        return isCmt;
    case tokensStr:
        return isStr;
    case tokensCmtStr:
        return isCmt || isStr;
    case tokensExceptCmtStr:
        return !isCmt && !isStr;
    case tokensExceptCmt:
        return !isCmt;
    case tokensExceptStr:
        return !isStr;
    }
    return true;
}

void TTextFinder::EditorGetTokenType(
    TCustomSyntaxMemo *Ed, int StartPos, int EndPos, bool &IsCmt, bool &IsStr)
{
    const QString name = EditorGetTokenName(Ed, StartPos, EndPos);
    // Only a style named exactly so counts; "Line comment" is neither. The lexers shipped with
    // the program name their styles in French: "Commentaire" and "Chaine" count the same.
    IsCmt = name.compare(u"comment", Qt::CaseInsensitive) == 0
        || name.compare(u"commentaire", Qt::CaseInsensitive) == 0;
    IsStr = name.compare(u"string", Qt::CaseInsensitive) == 0
        || name.compare(u"chaine", Qt::CaseInsensitive) == 0;
}

QString TTextFinder::EditorGetTokenName(TCustomSyntaxMemo *Ed, int StartPos, int EndPos)
{
    TClientSyntAnalyzer *analysis = Ed ? Ed->SyntObj() : nullptr;
    if (!analysis)
        return {};
    const int index = analysis->TokenAtPos(StartPos - 1);
    if (index < 0 || index >= analysis->TagCount())
        return {};
    const TSyntToken &token = analysis->Tags(index);
    const TSyntaxFormat *style = token.Style();
    // A hit that crosses a token's edge is in none.
    if (!style || token.StartPos() > StartPos - 1 || token.EndPos() < EndPos - 1)
        return {};
    return style->DisplayName();
}

void TTextFinder::AddToHistory(const QString &S, QStringList &List)
{
    for (qsizetype i = 0; i < List.size(); ++i)
        if (List[i].compare(S, Qt::CaseInsensitive) == 0) {
            List.removeAt(i);
            break;
        }
    List.insert(0, S);
    while (List.size() > kSearchHistoryMax)
        List.removeLast();
}
