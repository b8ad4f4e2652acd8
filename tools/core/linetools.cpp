/*
 * Cuts text into lines and rewrites them, and also purges, joins or reverses text as a whole. The
 * block functions go through ForEachLine, which hands over each line and its break as views into
 * the input, and append to a new string, so the breaks they keep survive even when mixed.
 * LengthenLines and WrapEachLine instead cut to a list with CutLines and rebuild with JoinLines,
 * which puts one given break between all lines. BlankRule makes the per-line transforms that
 * TransformLines can apply to a block and BlanksOfLine to a single line.
 */
#include "tools/core/linetools.h"

#include "common/strings.h"

namespace {

// Calls Visit(line, its break) for every line of Block, the break empty for a last line
// without one.
template <class F> void ForEachLine(QStringView Block, F &&Visit)
{
    // The views passed to Visit are valid only as long as the text behind Block. "a\nb\n" gives
    // two visits, not three, and an empty block none.
    const QChar *data = Block.data();
    const qsizetype size = Block.size();
    qsizetype start = 0;
    while (start < size) {
        qsizetype end = start;
        while (end < size) {
            const char16_t c = data[end].unicode();
            if (c <= u'\r' && (c == u'\r' || c == u'\n'))
                break;
            ++end;
        }
        qsizetype next = end;
        if (next < size)
            next += data[next] == u'\r' && next + 1 < size && data[next + 1] == u'\n' ? 2 : 1;
        Visit(Block.sliced(start, end - start), Block.sliced(end, next - end));
        start = next;
    }
}

// A block that did not end with a break does not gain one when its last line went.
void KeepFinalBreakState(QString &Out, QStringView Block)
{
    // Needed for "a\n  " once its blank last line is dropped: "a\n" is left and loses its break.
    // When Block did end with a break, each kept line brought its own.
    if (FinalBreakLength(Block) == 0)
        Out.chop(FinalBreakLength(Out));
}

class TProgressCounter
{
public:
    explicit TProgressCounter(const TLineProgress &Progress) : FProgress(Progress) {}
    void Step()
    {
        if (++FDone % kLineProgressStep == 0 && FProgress)
            FProgress(FDone);
    }

private:
    const TLineProgress &FProgress;
    int FDone = 0;
};

void ReplaceUntilGone(QString &Text, QStringView Pattern, QStringView Replacement)
{
    // Ends only if Replacement does not contain Pattern. One pass may not be enough: four blanks
    // become two, then one.
    while (Text.contains(Pattern))
        Text.replace(Pattern.toString(), Replacement.toString());
}

} // namespace

bool IsBlankLine(QStringView Line)
{
    for (QChar c : Line)
        if (!IsBlankChar(c))
            return false;
    return true;
}

QStringList CutLines(QStringView Text)
{
    QStringList lines;
    // The breaks are dropped, so "a" and "a\n" give the same list; callers that rebuild the text
    // ask FinalBreakLength about the last one.
    ForEachLine(Text, [&lines](QStringView line, QStringView) { lines.append(line.toString()); });
    return lines;
}

QString JoinLines(const QStringList &Lines, const QString &Break, bool FinalBreak)
{
    QString out;
    qsizetype size = 0;
    for (const QString &line : Lines)
        size += line.size() + Break.size();
    out.reserve(size);
    for (qsizetype i = 0; i < Lines.size(); ++i) {
        out += Lines[i];
        if (i + 1 < Lines.size() || FinalBreak)
            out += Break;
    }
    return out;
}

int FinalBreakLength(QStringView Text)
{
    // Tested first, because CR LF also ends in LF and would count as 1.
    if (Text.endsWith(u"\r\n"))
        return 2;
    return Text.endsWith(u'\r') || Text.endsWith(u'\n') ? 1 : 0;
}

QString TransformLines(
    QStringView Block, const TLineTransform &Transform, const TLineProgress &Progress)
{
    QString out;
    out.reserve(Block.size());
    TProgressCounter counter(Progress);
    ForEachLine(Block, [&](QStringView line, QStringView lineBreak) {
        // Transform must only append, since out already holds the lines before.
        Transform(line, out);
        out += lineBreak;
        counter.Step();
    });
    return out;
}

TLineTransform BlankRule(int Code, const QString &TabRun)
{
    switch (Code) {
    case 0:
        return [](QStringView line, QString &out) {
            qsizetype i = 0;
            while (i < line.size() && IsBlankChar(line[i]))
                ++i;
            out += line.sliced(i);
        };
    case 1:
        return [](QStringView line, QString &out) {
            qsizetype n = line.size();
            while (n > 0 && IsBlankChar(line[n - 1]))
                --n;
            out += line.first(n);
        };
    case 2:
        return [](QStringView line, QString &out) {
            for (QChar c : line)
                if (c != u' ')
                    out += c;
        };
    case 3:
        return [](QStringView line, QString &out) {
            // Lines without blanks or tabs are copied directly. A lone tab, as in "a\tb", is in no
            // pair below and stays a tab.
            if (!line.contains(u' ') && !line.contains(u'\t')) {
                out += line;
                return;
            }
            QString s = line.toString();
            ReplaceUntilGone(s, u"  ", u" ");
            ReplaceUntilGone(s, u"\t\t", u" ");
            ReplaceUntilGone(s, u"\t ", u" ");
            ReplaceUntilGone(s, u" \t", u" ");
            out += s;
        };
    case 4:
        // TabRun is captured by copy because the rule outlives this call. Each tab becomes the
        // whole run, whatever its column.
        return [TabRun](QStringView line, QString &out) {
            for (QChar c : line) {
                if (c == u'\t')
                    out += TabRun;
                else
                    out += c;
            }
        };
    case 5:
        return [TabRun](QStringView line, QString &out) {
            // An empty search text would match between all characters, so it is ruled out first.
            if (TabRun.isEmpty() || !line.contains(TabRun)) {
                out += line;
                return;
            }
            out += line.toString().replace(TabRun, QStringLiteral("\t"));
        };
    default:
        throw EUnknownLineCommand(QStringLiteral("Commande inconnue"));
    }
}

QString BlanksOfLine(QStringView Line, int Code, const QString &TabRun)
{
    QString out;
    BlankRule(Code, TabRun)(Line, out);
    return out;
}

QString RemoveBlankLines(QStringView Block, const TLineProgress &Progress)
{
    QString out;
    out.reserve(Block.size());
    TProgressCounter counter(Progress);
    ForEachLine(Block, [&](QStringView line, QStringView lineBreak) {
        if (!IsBlankLine(line)) {
            out += line;
            out += lineBreak;
        }
        counter.Step();
    });
    KeepFinalBreakState(out, Block);
    return out;
}

QString RemoveRedundantBlankLines(
    QStringView Block, bool PreviousBlank, const TLineProgress &Progress)
{
    QString out;
    out.reserve(Block.size());
    TProgressCounter counter(Progress);
    // Lets the block continue from the line before it: with PreviousBlank set, "\n\na" becomes
    // "a".
    bool previous = PreviousBlank;
    ForEachLine(Block, [&](QStringView line, QStringView lineBreak) {
        const bool blank = IsBlankLine(line);
        if (!(blank && previous)) {
            out += line;
            out += lineBreak;
        }
        // Set for dropped lines too, so only the first blank line of a run stays.
        previous = blank;
        counter.Step();
    });
    KeepFinalBreakState(out, Block);
    return out;
}

QString AddEmptyLines(QStringView Block, const QString &Break, const TLineProgress &Progress)
{
    QString out;
    out.reserve(Block.size() * 2);
    TProgressCounter counter(Progress);
    bool first = true;
    ForEachLine(Block, [&](QStringView line, QStringView lineBreak) {
        // The empty line goes in front of each line but the first, so "a\nb" with Break "\n"
        // becomes "a\n\nb" and nothing is added after the last line.
        if (!first)
            out += Break;
        first = false;
        out += line;
        out += lineBreak;
        counter.Step();
    });
    return out;
}

QString RemoveAdjacentDuplicates(QStringView Block, const TLineProgress &Progress)
{
    QString out;
    out.reserve(Block.size());
    TProgressCounter counter(Progress);
    bool first = true;
    QStringView previous;
    ForEachLine(Block, [&](QStringView line, QStringView lineBreak) {
        // Without first, an empty first line would equal the unset previous and be lost. The
        // breaks are not compared.
        if (first || line != previous) {
            out += line;
            out += lineBreak;
        }
        first = false;
        previous = line;
        counter.Step();
    });
    KeepFinalBreakState(out, Block);
    return out;
}

QString LengthenLines(QStringView Text, const QString &Break)
{
    QStringList lines = CutLines(Text);
    qsizetype longest = 0;
    for (const QString &line : lines)
        longest = std::max(longest, line.size());
    for (QString &line : lines)
        if (line.size() < longest)
            line += QString(longest - line.size(), u' ');
    return JoinLines(lines, Break, FinalBreakLength(Text) > 0);
}

QString PurgeText(const QString &Text, const QString &What, int &Removed)
{
    Removed = 0;
    // Also keeps the division below from a zero length.
    if (What.isEmpty())
        return Text;
    QString result = SupprimerTexte(Text, What);
    // Every removal takes exactly the searched text away.
    Removed = int((Text.size() - result.size()) / What.size());
    return result;
}

QString ReverseText(QStringView Text)
{
    QString out;
    out.reserve(Text.size());
    for (qsizetype i = Text.size() - 1; i >= 0; --i) {
        // A surrogate pair is written in its own order and i moves back twice; swapping its halves
        // would break the character.
        if (i > 0 && Text[i].isLowSurrogate() && Text[i - 1].isHighSurrogate()) {
            out += Text[i - 1];
            out += Text[i];
            --i;
        } else {
            out += Text[i];
        }
    }
    return out;
}

QString JoinSelectedLines(const QString &Text, const QString &Separator)
{
    QString out = Text;
    // Has to come first, or CR LF would give two separators. A final break becomes a separator
    // too.
    out.replace(QStringLiteral("\r\n"), Separator);
    out.replace(u'\r', Separator);
    out.replace(u'\n', Separator);
    return out;
}

QString WrapEachLine(
    QStringView Text, const QString &Opening, const QString &Closing, const QString &Break)
{
    QStringList lines = CutLines(Text);
    // Empty lines are wrapped as well, while an empty text has no lines and stays empty.
    for (QString &line : lines)
        line = Opening + line + Closing;
    return JoinLines(lines, Break, FinalBreakLength(Text) > 0);
}
