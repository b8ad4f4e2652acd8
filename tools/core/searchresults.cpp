/*
 * Turns search hits and search options into the strings of the results panel, and reads those
 * strings back. TSearchHitList stores hits compactly and builds a node through NodeTextOf on
 * demand; ParseHitNode undoes this, locating the place with FindPlace and then unescaping the name
 * and the line. Headers make the same round trip: OptionLabels feeds SearchHeaderText,
 * ParseSearchHeader recovers the search, and RefreshedHeaderText puts in a new count. Writer and
 * reader agree only through the separators, tags and labels, so a change to one of these must be
 * made on both sides.
 */
#include "tools/core/searchresults.h"

#include "platform/core/runtime.h"

#include <QHash>
#include <QUrl>

#include <algorithm>

namespace {

// Stops before the colour, so ParseHitNode finds the highlight whatever its colour.
const QString kFontOpen = QStringLiteral("<font bgcolor=");
const QString kFontClose = QStringLiteral("</font>");
const QString kDuplicates = QStringLiteral("Lignes en doublon (");
// What separates a node's place from its line: "]: " for a hit, "] :" and a tab for a
// duplicate line.
const QString kHitSep = QStringLiteral("]: ");
const QString kDupSep = QStringLiteral("] :\t");

int FieldValue(QStringView Field)
{
    bool ok = false;
    // A field that is not a number does not make the node invalid; it reads 0, and HitLineNumbers
    // later drops a line of 0.
    const int value = Field.toInt(&ok);
    return ok ? value : 0;
}

void AppendEscaped(QString &Out, QStringView Text)
{
    // One pass over the source, so the "&" of an entity just written is not escaped again.
    for (const QChar c : Text) {
        switch (c.unicode()) {
        case u'&':
            Out += QLatin1String("&amp;");
            break;
        case u'<':
            Out += QLatin1String("&lt;");
            break;
        case u'>':
            Out += QLatin1String("&gt;");
            break;
        case u'"':
            Out += QLatin1String("&quot;");
            break;
        default:
            Out += c;
        }
    }
}

// Where the place "[l,c,n]" of a node begins and where its separator ends; -1 when none. The
// first separator preceded by three comma-separated fields wins, so the document's name may
// hold "[" and the line's text anything.
struct TPlace
{
    int Open = -1;  // index of "["
    int Close = -1; // index of "]"
    int TextStart = -1;
};

TPlace FindPlace(QStringView Node)
{
    TPlace place;
    int from = 0;
    for (;;) {
        const int hit = Node.indexOf(kHitSep, from);
        const int dup = Node.indexOf(kDupSep, from);
        int close = hit;
        int sepLen = kHitSep.size();
        // Takes whichever separator comes first; the duplicate form also serves when no hit form
        // is left.
        if (close < 0 || (dup >= 0 && dup < close)) {
            close = dup;
            sepLen = kDupSep.size();
        }
        if (close < 0)
            return place;
        // The nearest "[" must enclose exactly two commas. In "a[1]: b[12,5,3]: x" the first
        // separator follows "[1", which has none, so the search resumes after that "]" and finds
        // "[12,5,3".
        const int open = int(Node.first(close).lastIndexOf(u'['));
        if (open >= 0 && Node.sliced(open, close - open).count(u',') == 2) {
            place.Open = open;
            place.Close = close;
            place.TextStart = close + sepLen;
            return place;
        }
        from = close + 1;
    }
}

} // namespace

TSearchHit MakeHit(const QString &Document, int Line, int Column, int Length, QStringView LineText)
{
    TSearchHit hit {Document, Line, Column, Length, LineText.toString()};
    // One character for one, so Column and Length still point at the same text.
    hit.Text.replace(QChar(0), u' ');
    return hit;
}

QString HitLine(const TSearchHit &Hit)
{
    QString text = Hit.Text;
    // Done here too, since a TSearchHit can be filled without MakeHit.
    text.replace(QChar(0), u' ');
    return Hit.Document + u'[' + QString::number(Hit.Line) + u',' + QString::number(Hit.Column)
        + u',' + QString::number(Hit.Length) + kHitSep + text;
}

QString HitColourHtml(uint32_t Colour)
{
    // Red is the low byte: 0x0000A5FF gives ff, a5, 00 and so "#ffa500".
    const uint32_t r = Colour & 0xFF, g = (Colour >> 8) & 0xFF, b = (Colour >> 16) & 0xFF;
    return (u'#' + IntToHex(r, 2) + IntToHex(g, 2) + IntToHex(b, 2)).toLower();
}

QString HighlightTag(const QString &ColourHtml)
{
    return kFontOpen + u'"' + ColourHtml + QStringLiteral("\" color=\"#000000\">");
}

QString EscapeNodeText(QStringView Text)
{
    QString out;
    out.reserve(Text.size() + 16);
    AppendEscaped(out, Text);
    return out;
}

QString UnescapeNodeText(QStringView Text)
{
    if (!Text.contains(u'&'))
        return Text.toString();
    static const struct
    {
        QLatin1String Entity;
        QChar Char;
    } kEntities[] = {{QLatin1String("&amp;"), u'&'}, {QLatin1String("&lt;"), u'<'},
        {QLatin1String("&gt;"), u'>'}, {QLatin1String("&quot;"), u'"'}};
    QString out;
    out.reserve(Text.size());
    // What is written to out is never read again, so "&amp;lt;" becomes "&lt;" and not "<". An "&"
    // that starts none of the four entities is copied as it is.
    for (int i = 0; i < Text.size();) {
        bool replaced = false;
        if (Text[i] == u'&')
            for (const auto &e : kEntities)
                if (Text.sliced(i).startsWith(e.Entity)) {
                    out += e.Char;
                    i += int(e.Entity.size());
                    replaced = true;
                    break;
                }
        if (!replaced)
            out += Text[i++];
    }
    return out;
}

namespace {

// The node text of a hit, the line's NUL shown as blanks.
QString NodeTextOf(QStringView Document, int Line, int Column, int Length, QStringView Text,
    const QString &ColourHtml)
{
    // Column counts from 1, the slices from 0. Both values are held inside the line: column 5 and
    // length 10 in a line of 8 characters highlight the last 4. The place still shows the numbers
    // as given.
    const int start = std::clamp(Column - 1, 0, int(Text.size()));
    const int length = std::clamp(Length, 0, int(Text.size()) - start);
    QString node;
    node.reserve(Document.size() + Text.size() + 80);
    AppendEscaped(node, Document);
    node += u'[' + QString::number(Line) + u',' + QString::number(Column) + u','
        + QString::number(Length) + kHitSep;
    const qsizetype textStart = node.size();
    // The three pieces are escaped apart from each other so that the highlight's own tags stay
    // tags, while a "<" of the line cannot pass for one.
    AppendEscaped(node, Text.first(start));
    node += HighlightTag(ColourHtml);
    AppendEscaped(node, Text.sliced(start, length));
    node += kFontClose;
    AppendEscaped(node, Text.sliced(start + length));
    // The escapes hold no NUL, so the line's are the only ones after the place.
    for (qsizetype i = textStart; i < node.size(); ++i)
        if (node[i].isNull())
            node[i] = u' ';
    return node;
}

} // namespace

QString HitNodeText(const TSearchHit &Hit, const QString &ColourHtml)
{
    return NodeTextOf(Hit.Document, Hit.Line, Hit.Column, Hit.Length, Hit.Text, ColourHtml);
}

void TSearchHitList::Add(
    const QString &Document, int Line, int Column, int Length, QStringView LineText)
{
    // Tries the last hit's document first, which spares the search through FDocuments while hits
    // of one document follow each other.
    int document = FHits.isEmpty() ? -1 : FHits.last().Document;
    if (document < 0 || FDocuments[document] != Document) {
        document = int(FDocuments.indexOf(Document));
        if (document < 0) {
            document = int(FDocuments.size());
            FDocuments.append(Document);
        }
    }
    // FTexts.size() is read before the append below, so it is where this line's text will start.
    // An offset stays right when the buffer grows and moves.
    THit hit {document, Line, Column, Length, int(LineText.size()), FTexts.size()};
    // Only the last hit is compared. Hits of one line share its text when added in a row; coming
    // back to a line later stores the text again.
    if (!FHits.isEmpty() && FHits.last().Document == document && FHits.last().Line == Line) {
        hit.TextStart = FHits.last().TextStart;
        hit.TextLength = FHits.last().TextLength;
    } else {
        FTexts.append(LineText);
    }
    FHits.append(hit);
}

void TSearchHitList::Clear()
{
    FDocuments.clear();
    FTexts.clear();
    FHits.clear();
}

// The document's name stays as well: hits refer to FDocuments by index, and removing a name would
// shift those after it.
void TSearchHitList::RemoveAt(int Index)
{
    // The line's text stays in the buffer: another hit may share it.
    FHits.removeAt(Index);
}

QStringView TSearchHitList::LineText(int Index) const
{
    const THit &hit = FHits[Index];
    // A view into FTexts, to be used before the next Add or Clear changes the buffer.
    return QStringView(FTexts).sliced(hit.TextStart, hit.TextLength);
}

TSearchHit TSearchHitList::At(int Index) const
{
    return MakeHit(Document(Index), Line(Index), Column(Index), Length(Index), LineText(Index));
}

QString TSearchHitList::NodeText(int Index, const QString &ColourHtml) const
{
    return NodeTextOf(
        Document(Index), Line(Index), Column(Index), Length(Index), LineText(Index), ColourHtml);
}

THitNode ParseHitNode(QStringView Node)
{
    THitNode result;
    const TPlace place = FindPlace(Node);
    if (place.Open < 0)
        return result;
    result.Valid = true;
    result.Document = UnescapeNodeText(Node.first(place.Open));
    // FindPlace has made sure of two commas, so c1 and c2 are both found. For "12,5,3" they are 2
    // and 4, which gives 12, 5 and 3.
    const QStringView fields = Node.sliced(place.Open + 1, place.Close - place.Open - 1);
    const int c1 = int(fields.indexOf(u','));
    const int c2 = int(fields.indexOf(u',', c1 + 1));
    result.Line = FieldValue(fields.first(c1));
    result.Column = FieldValue(fields.sliced(c1 + 1, c2 - c1 - 1));
    result.Length = FieldValue(fields.sliced(c2 + 1));
    QStringView text = Node.sliced(place.TextStart);
    const int open = int(text.indexOf(kFontOpen));
    if (open < 0) {
        result.Text = UnescapeNodeText(text);
        return result;
    }
    // A highlight without its ">" or its closing tag is taken as plain text: the whole rest
    // becomes Text and Found stays empty.
    const int tagEnd = int(text.indexOf(u'>', open));
    const int close = tagEnd < 0 ? -1 : int(text.indexOf(kFontClose, tagEnd));
    if (close < 0) {
        result.Text = UnescapeNodeText(text);
        return result;
    }
    const QStringView found = text.sliced(tagEnd + 1, close - tagEnd - 1);
    result.Found = UnescapeNodeText(found);
    // Text is the full line without the tags: "ab", a highlighted "cd" and "e" give Found "cd" and
    // Text "abcde".
    result.Text = UnescapeNodeText(text.first(open)) + result.Found
        + UnescapeNodeText(text.sliced(close + kFontClose.size()));
    return result;
}

QString OptionLabels(int Flags, int Tokens, bool Scope)
{
    using namespace searchlabel;
    QString labels;
    if (Flags & kRegularExpr)
        labels += QLatin1String("[RegExp]");
    if (Flags & kWholeWord)
        labels += QLatin1String("[MotEntier]");
    if (Flags & kCaseSensitive)
        labels += QLatin1String("[Casse]");
    // kTokensAll and unknown values add no label, and ParseSearchHeader reads a missing label back
    // as 0.
    if (Scope)
        switch (Tokens) {
        case kTokensCmt:
            labels += QLatin1String("[cmt]");
            break;
        case kTokensStr:
            labels += QLatin1String("[str]");
            break;
        case kTokensCmtStr:
            labels += QLatin1String("[cmtstr]");
            break;
        case kTokensExceptCmtStr:
            labels += QLatin1String("[exceptcmtstr]");
            break;
        default:
            break;
        }
    return labels;
}

QString SearchHeaderText(
    const QString &Word, const QString &Searched, int Count, const QString &Labels)
{
    // Only Searched is escaped; Word and Labels go in as they are. Its own quotes become &quot;,
    // so the two plain quotes around it mark its ends for ParseSearchHeader.
    return QStringLiteral("<b>") + Word + QStringLiteral(" \"") + EscapeNodeText(Searched)
        + QStringLiteral("\" (") + QString::number(Count) + QStringLiteral(") </b>") + Labels;
}

namespace {

// The labels after a header's count: a header as made ends its count with ") </b>", one
// rewritten by a refresh with ")".
QString HeaderLabels(QStringView Header)
{
    // The labels hold no parenthesis, so the last ")" closes the count even when the searched text
    // is "f(x)".
    const int close = int(Header.lastIndexOf(u')'));
    if (close < 0)
        return {};
    QStringView rest = Header.sliced(close + 1);
    if (rest.startsWith(QLatin1String(" </b>")))
        rest = rest.sliced(5);
    return rest.toString();
}

} // namespace

THeaderSearch ParseSearchHeader(QStringView Header)
{
    using namespace searchlabel;
    THeaderSearch search;
    const int firstClose = int(Header.indexOf(u')'));
    // Same test as IsDuplicatesHeader; the two must stay alike.
    search.Duplicates = (firstClose < 0 ? Header : Header.first(firstClose)).contains(kDuplicates);
    search.Labels = HeaderLabels(Header);
    const QString &labels = search.Labels;
    if (labels.contains(QLatin1String("[RegExp]")))
        search.Flags = kRegularExpr;
    if (labels.contains(QLatin1String("[MotEntier]")))
        search.Flags |= kWholeWord;
    if (labels.contains(QLatin1String("[Casse]")))
        search.Flags |= kCaseSensitive;
    // The brackets are part of each label looked for, so "[cmt]" does not match inside "[cmtstr]",
    // nor "[cmtstr]" inside "[exceptcmtstr]".
    if (labels.contains(QLatin1String("[cmt]")))
        search.Tokens = kTokensCmt;
    if (labels.contains(QLatin1String("[str]")))
        search.Tokens = kTokensStr;
    if (labels.contains(QLatin1String("[cmtstr]")))
        search.Tokens = kTokensCmtStr;
    if (labels.contains(QLatin1String("[exceptcmtstr]")))
        search.Tokens = kTokensExceptCmtStr;
    const int q1 = int(Header.indexOf(u'"'));
    const int q2 = q1 < 0 ? -1 : int(Header.indexOf(u'"', q1 + 1));
    // An empty search has its quotes side by side and gives an empty text, as does a header
    // without two quotes.
    if (q2 > q1)
        search.Searched = UnescapeNodeText(Header.sliced(q1 + 1, q2 - q1 - 1));
    return search;
}

QString RefreshedHeaderText(QStringView Header, int Count)
{
    const QString labels = HeaderLabels(Header);
    const int open = int(Header.lastIndexOf(u'('));
    const QStringView head = open < 0 ? Header : Header.first(open);
    // The " </b>" after the count is dropped: <b>W "x" (3) </b>[Casse] refreshed to 5 reads <b>W
    // "x" (5)[Casse]. Without labels a "[" is added, and the next refresh takes it for the labels,
    // so it does not pile up.
    return head.toString() + u'(' + QString::number(Count) + u')'
        + (labels.isEmpty() ? QStringLiteral("[") : labels);
}

QString PlainNodeText(QStringView Node, const QString &ColourHtml)
{
    QString text = Node.toString();
    text.remove(QStringLiteral("<b>"));
    text.remove(QStringLiteral("</b>"));
    text.remove(kFontClose);
    // Removes only the exact tag, so ColourHtml must be the colour the node was made with; a tag
    // in another colour stays in the text.
    text.remove(HighlightTag(ColourHtml));
    int first = 0, last = int(text.size());
    while (first < last && (text[first] == u' ' || text[first] == u'\t'))
        ++first;
    while (last > first && (text[last - 1] == u' ' || text[last - 1] == u'\t'))
        --last;
    return text.mid(first, last - first);
}

QString DuplicatesHeaderText(int Count)
{
    // A negative Count leaves the parentheses empty.
    return kDuplicates + (Count < 0 ? QString() : QString::number(Count)) + u')';
}

bool IsDuplicatesHeader(QStringView Header)
{
    const int firstClose = int(Header.indexOf(u')'));
    return (firstClose < 0 ? Header : Header.first(firstClose)).contains(kDuplicates);
}

QStringList DuplicateNodes(const QStringList &Lines)
{
    // Equal lines grouped by their exact text; only the groups with a copy are sorted, so a
    // text with few duplicates costs one pass.
    QHash<QString, QList<int>> groups;
    groups.reserve(Lines.size());
    for (int i = 0; i < Lines.size(); ++i) {
        const QString &line = Lines[i];
        bool blank = true;
        for (const QChar c : line)
            if (c.unicode() > 32) {
                blank = false;
                break;
            }
        // Numbers are appended in rising order, so the first of each group is the original line
        // and the rest are its copies.
        if (!blank)
            groups[line].append(i + 1);
    }
    QStringList texts;
    for (auto it = groups.cbegin(); it != groups.cend(); ++it)
        if (it.value().size() > 1)
            texts.append(it.key());
    // A hash has no order of its own, hence the sort. "Abc" and "abc" are separate groups that
    // compare equal without case; the exact comparison then settles their order.
    std::sort(texts.begin(), texts.end(), [](const QString &a, const QString &b) {
        const int order = AnsiCompareText(a, b);
        return order != 0 ? order < 0 : a < b;
    });
    QStringList nodes;
    for (const QString &text : texts) {
        const QList<int> &lines = groups[text];
        const QString shown = QStringLiteral(",0,0] :\t") + EscapeNodeText(text);
        for (int k = 1; k < lines.size(); ++k)
            nodes.append(u'[' + QString::number(lines[k]) + shown);
    }
    return nodes;
}

QList<int> HitLineNumbers(const QStringList &Nodes)
{
    QList<int> lines;
    for (const QString &node : Nodes) {
        const THitNode hit = ParseHitNode(node);
        if (hit.Valid && hit.Line > 0)
            lines.append(hit.Line);
    }
    // std::unique drops only neighbouring equals, so the sort must come first: 5, 3, 5 becomes 3,
    // 5.
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    return lines;
}

QString InternetSearchAddress(const QString &Engine, const QString &Words)
{
    QString address = Engine;
    // Encoding keeps the words from changing the address's structure: "a&b" goes in as "a%26b".
    // The result is plain ASCII, so fromLatin1 loses nothing.
    address.replace(QStringLiteral("$1"), QString::fromLatin1(QUrl::toPercentEncoding(Words)));
    // Checked after the replacement, so the test covers the finished address; strict mode rejects
    // malformed input where the default mode would try to mend it.
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    return address;
}
