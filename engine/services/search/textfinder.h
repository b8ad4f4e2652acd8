#pragma once
// The search engine of the editor's find and replace: finds one occurrence of a text or a
// regular expression inside a string, forwards or backwards, optionally as a whole word and
// optionally only inside (or outside) the comments and strings of the editor's analysis. It
// knows nothing of dialogs; the find and replace components drive it over an editor's text.
//
// Positions are 1-based character indexes (UTF-16 code units). A stretch names its first and
// last index, both included; a hit is reported as its first index and the index just after
// it. Editors speak 0-based offsets: their callers convert.

#include "platform/core/component.h"

#include <QFlags>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class TecRegExpr;
class TCustomSyntaxMemo;

namespace searchoptions {
Q_NAMESPACE

// Every editor search speaks these options. Code passes them as numbers and form files
// store them by name, so neither order nor values may change.
enum TSearchOption : uint16_t {
    ftCaseSensitive = 1,
    ftWholeWordOnly = 2,
    ftBackward = 4,              // dialogs: towards the start of the text
    ftSelectedText = 8,          // dialogs: the selection instead of the whole text
    ftEntireScope = 16,          // dialogs: from the scope's start (end) instead of the caret
    ftRegularExpr = 32,          // the search text is an expression of TecRegExpr
    ftPromtOnReplace = 64,       // the replace dialog asks before each replacement
    ftReplaceTemplate = 128,     // with ftRegularExpr: the replace text is a template
    ftMarquerLg = 256,           // the main window marks the lines of the hits
    ftTousFichiersOuverts = 512, // the main window repeats the search in every open document
};
Q_DECLARE_FLAGS(TSearchOptions, TSearchOption)
Q_FLAG_NS(TSearchOptions)

// The token filter; stored in one byte, in this order.
enum TSearchTokens : uint8_t {
    tokensAll,          // no filter
    tokensCmt,          // only inside comments
    tokensStr,          // only inside strings
    tokensCmtStr,       // inside comments or strings
    tokensExceptCmtStr, // neither in comments nor in strings
    tokensExceptCmt,    // not in comments
    tokensExceptStr,    // not in strings
};
Q_ENUM_NS(TSearchTokens)

} // namespace searchoptions

Q_DECLARE_OPERATORS_FOR_FLAGS(searchoptions::TSearchOptions)

using searchoptions::TSearchOption;
using searchoptions::TSearchOptions;
using searchoptions::TSearchTokens;
using enum searchoptions::TSearchOption;
using enum searchoptions::TSearchTokens;

// One stretch of a text to search, in Find's convention (1-based, both ends included).
struct TSearchRange
{
    int RangeStart = 0;
    int RangeEnd = 0;
};

// Search histories keep at most this many entries.
constexpr int kSearchHistoryMax = 50;

class TTextFinder : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(searchoptions::TSearchOptions Flags READ Flags WRITE SetFlags)
    Q_PROPERTY(searchoptions::TSearchTokens Tokens READ Tokens WRITE SetTokens)
    Q_PROPERTY(QString FindText READ FindText WRITE SetFindText)

public:
    Q_INVOKABLE explicit TTextFinder(TComponent *AOwner = nullptr);
    ~TTextFinder() override;

    TSearchOptions Flags() const { return FFlags; }
    void SetFlags(TSearchOptions Value) { FFlags = Value; }
    TSearchTokens Tokens() const { return FTokens; }
    void SetTokens(TSearchTokens Value) { FTokens = Value; }
    const QString &FindText() const { return FFindText; }
    void SetFindText(const QString &Value) { FFindText = Value; }

    // Finds the first hit inside the stretch StrtPos..EndPos (forwards, or from its end with
    // ToBack). On success StrtPos and EndPos are the hit's first index and the index after it.
    // The stretch is only ever narrowed to the text, never widened: an empty stretch (start
    // past its end, end below 1) and an empty text have no hit. A plain hit lies inside the
    // stretch; a regular-expression hit begins inside it and may run on. With ed, Tokens
    // filters hits by the comment and string tokens of its analysis. Acts on ftCaseSensitive,
    // ftWholeWordOnly and ftRegularExpr only.
    bool Find(const QString &Text, int &StrtPos, int &EndPos, bool ToBack, int CodePage = 0,
        TCustomSyntaxMemo *ed = nullptr, TSearchTokens Tokens = tokensAll);

    // Whether the hit StartPos..EndPos (hit convention) satisfies the token filter in Ed.
    static bool IsPositionMatchesTokens(
        TCustomSyntaxMemo *Ed, int StartPos, int EndPos, TSearchTokens OptTokens);
    // The stretch lies inside one token whose style is named "comment" (IsCmt) or "string"
    // (IsStr), ignoring case.
    static void EditorGetTokenType(
        TCustomSyntaxMemo *Ed, int StartPos, int EndPos, bool &IsCmt, bool &IsStr);
    // The display name of the style of the token that holds the whole stretch, or empty.
    static QString EditorGetTokenName(TCustomSyntaxMemo *Ed, int StartPos, int EndPos);

    // Puts S at the top of a history: an entry equal to it ignoring case goes first, and the
    // list keeps its kSearchHistoryMax newest entries.
    static void AddToHistory(const QString &S, QStringList &List);

    // The empty-match memory: the position of the last hit, which keeps a repeated search from
    // stopping again on the same empty match. Callers forget it when the text they search
    // changes or a new search begins.
    int LastSearchPos() const { return FLastSearchPos; }
    void ResetLastSearchPos() { FLastSearchPos = 0; }

    // The expression object of the last regular-expression search (its groups serve the
    // replacement templates); nil before the first one.
    TecRegExpr *RegExpr() const { return FRegExpr.get(); }

private:
    // Prepares FRegExpr for this search: the user's expression, the case option as i, no x.
    void PrepareRegExpr(int CodePage);
    bool IsMatchAt(const QString &Text, int Pos, int &Len);
    bool PassesWholeWord(const QString &Text, int Pos, int Len) const;
    // The next plain or expression candidate at or after Pos (forwards) or at or before Pos
    // (backwards) within First..Last; 0 when none. Only a quick filter: IsMatchAt decides.
    int NextCandidate(const QString &Text, int Pos, int First, int Last, bool ToBack) const;

    TSearchOptions FFlags;
    TSearchTokens FTokens = tokensAll;
    QString FFindText;
    std::unique_ptr<TecRegExpr> FRegExpr;
    int FLastSearchPos = 0;
};
