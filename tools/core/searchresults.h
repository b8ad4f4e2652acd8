#pragma once
// The search results as the results panel keeps them, without widgets: the hit line a search
// leaves for each hit, the node texts the panel shows (a small HTML subset: <b>, one highlight
// <font bgcolor=… color=…>, and the entities &amp; &lt; &gt; &quot;), reading them back, the
// plain text of a list of nodes, and the duplicate-lines search.
//
// Node texts escape every "&", "<", ">" and double quote of the document's name and text, so
// reading a node back gives the document's text exactly, whatever it holds. Lines, columns and
// lengths are counted in characters of the document's text, from 1.

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <functional>

// The search options a header records (the values of the editor's find options).
namespace searchlabel {
constexpr int kCaseSensitive = 1;
constexpr int kWholeWord = 2;
constexpr int kRegularExpr = 32;
// The token filters a single-document header names (the editor's order).
constexpr int kTokensAll = 0;
constexpr int kTokensCmt = 1;
constexpr int kTokensStr = 2;
constexpr int kTokensCmtStr = 3;
constexpr int kTokensExceptCmtStr = 4;
} // namespace searchlabel

// One hit of a search.
struct TSearchHit
{
    QString Document; // the document's path (or a large file's piece)
    int Line = 0;     // from 1
    int Column = 0;   // from 1
    int Length = 0;   // in characters
    QString Text;     // the hit's whole line, NUL shown as a blank
};

// A node read back: the hit's place and texts, unescaped.
struct THitNode
{
    bool Valid = false;                   // the node holds "[line,column,length]"
    QString Document;                     // empty for a duplicate-lines node
    int Line = 0, Column = 0, Length = 0; // a field that is not a number reads 0
    QString Text;                         // the line's text
    QString Found;                        // the highlighted text; empty without a highlight
};

// The hits of one search as the results panel keeps them: each document's name once, the texts
// of the hit lines in one buffer (a line holding several hits once), a hit as five numbers. A
// hit's node text is made only when asked for, so a search of many hits holds no string a hit.
class TSearchHitList
{
public:
    // A hit on Line of Document; LineText is the line's whole text. A hit on the line of the
    // hit before it, in the same document, shares that line's text.
    void Add(const QString &Document, int Line, int Column, int Length, QStringView LineText);
    int Count() const { return int(FHits.size()); }
    bool IsEmpty() const { return FHits.isEmpty(); }
    void Clear();
    void RemoveAt(int Index);

    const QString &Document(int Index) const { return FDocuments[FHits[Index].Document]; }
    int Line(int Index) const { return FHits[Index].Line; }
    int Column(int Index) const { return FHits[Index].Column; }
    int Length(int Index) const { return FHits[Index].Length; }
    // The line's text as found (a NUL stays a NUL).
    QStringView LineText(int Index) const;
    TSearchHit At(int Index) const;
    // HitNodeText of the hit.
    QString NodeText(int Index, const QString &ColourHtml) const;

private:
    struct THit
    {
        int Document;
        int Line, Column, Length;
        int TextLength;
        qsizetype TextStart;
    };
    QStringList FDocuments;
    QString FTexts;
    QList<THit> FHits;
};

// The document's name, "[", line, ",", column, ",", length, "]: " and the line's text with
// each NUL as a blank.
QString HitLine(const TSearchHit &Hit);
TSearchHit MakeHit(const QString &Document, int Line, int Column, int Length, QStringView LineText);

// A colour 00BBGGRR as "#" and six lower-case hexadecimal digits, red, green, blue.
QString HitColourHtml(uint32_t Colour);
// The opening tag of the highlight in that colour.
QString HighlightTag(const QString &ColourHtml);

QString EscapeNodeText(QStringView Text);
QString UnescapeNodeText(QStringView Text);

// The node text of a hit: the escaped name and place, the escaped line with the hit's
// characters inside the highlight.
QString HitNodeText(const TSearchHit &Hit, const QString &ColourHtml);
// A hit node, a hit line or a duplicate-lines node read back.
THitNode ParseHitNode(QStringView Node);

// The labels of a search's options: "[RegExp]", "[MotEntier]", "[Casse]", then the token
// filter's label when Scope ("[cmt]", "[str]", "[cmtstr]", "[exceptcmtstr]").
QString OptionLabels(int Flags, int Tokens, bool Scope);
// "<b>Word "searched" (count) </b>labels", the searched text escaped.
QString SearchHeaderText(
    const QString &Word, const QString &Searched, int Count, const QString &Labels);

// What refreshing a header searches again.
struct THeaderSearch
{
    QString Searched;        // unescaped
    int Flags = 0;           // searchlabel::k*
    int Tokens = 0;          // searchlabel::kTokens*
    QString Labels;          // the header's labels as they stand
    bool Duplicates = false; // a duplicate-lines header
};
THeaderSearch ParseSearchHeader(QStringView Header);
// The header once refreshed to Count hits: its text up to the count, the new count, ")" and
// its labels ("[" when it had none).
QString RefreshedHeaderText(QStringView Header, int Count);

// A node as plain text: the tags of the subset removed, blanks and tabs trimmed at both ends;
// the entities stay.
QString PlainNodeText(QStringView Node, const QString &ColourHtml);

// The duplicate-lines search: the header, and every line equal to an earlier one (exactly, and
// not blank) as "[line,0,0] :", a tab and the escaped text, listed by the locale's case-blind
// order of their texts, then the exact text, then the line.
QString DuplicatesHeaderText(int Count);
bool IsDuplicatesHeader(QStringView Header);
QStringList DuplicateNodes(const QStringList &Lines);

// The line numbers of the hits of Nodes, each once, ascending (nodes that are no hit are
// skipped).
QList<int> HitLineNumbers(const QStringList &Nodes);

// The internet search's address: every "$1" of Engine replaced by the words URL-encoded.
// Empty when the result is not an http or https address.
QString InternetSearchAddress(const QString &Engine, const QString &Words);
