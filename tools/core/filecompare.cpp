/*
 * Compares two texts line by line and prepares what a two-pane view and a report need.
 * LoadCompareFile decodes a file and remembers its coding and line ends, which EncodeLikeFile uses
 * to write lines back in the same form. CompareLines hashes the lines, lets a TDiff pair them,
 * then checks the matched pairs by their text and fills kinds, panes and report. The stepping
 * functions work on the resulting kinds alone, and CompareChars looks inside a single modified
 * line.
 */
#include "tools/core/filecompare.h"

#include "platform/core/codepage.h"
#include "platform/core/runtime.h"
#include "platform/core/textfile.h"
#include "platform/core/uitext.h"
#include "tools/core/hashline.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

// Blanks are dropped everywhere in the line, not only at its ends, so "a b" and "ab" become equal.
QString Normalised(const QString &s, bool ignoreCase, bool ignoreBlanks)
{
    QString line = s;
    if (ignoreBlanks)
        line.removeIf([](QChar c) { return c == u'\t' || c == u' '; });
    if (ignoreCase)
        line = AnsiLowerCase(line);
    return line;
}

QString Decode(const QByteArray &bytes, TCompareCoding &coding)
{
    // A mark settles the coding at once; its 3 or 2 bytes are cut off so that they do not become a
    // character of the first line.
    switch (DetectBom(bytes)) {
    case TTextBomKind::Utf8:
        coding = TCompareCoding::Utf8Bom;
        return QStringDecoder(QStringDecoder::Utf8).decode(bytes.mid(3));
    case TTextBomKind::Utf16LE:
        coding = TCompareCoding::Utf16LE;
        return QStringDecoder(QStringDecoder::Utf16LE).decode(bytes.mid(2));
    case TTextBomKind::Utf16BE:
        coding = TCompareCoding::Utf16BE;
        return QStringDecoder(QStringDecoder::Utf16BE).decode(bytes.mid(2));
    case TTextBomKind::None:
        break;
    }
    QString text;
    // UTF-8 is tried before the ANSI page because its strict form lets a wrong guess be refused. A
    // plain ASCII file is valid UTF-8 and is therefore reported as Utf8.
    if (DecodeUtf8Checked(bytes, text)) {
        coding = TCompareCoding::Utf8;
        return text;
    }
    coding = TCompareCoding::Ansi;
    return CodePageToUnicode(bytes, SystemAnsiCodePage());
}

// A file with mixed line ends is written back with its first kind throughout. A CR is looked at
// together with its successor, to tell CR LF from CR alone.
QString FirstLineEnd(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n')
            return u"\n"_qs;
        if (text[i] == u'\r')
            return i + 1 < text.size() && text[i + 1] == u'\n' ? u"\r\n"_qs : u"\r"_qs;
    }
    return u"\n"_qs;
}

QByteArray Utf8WithMark(const QString &text)
{
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

} // namespace

bool LoadCompareFile(const QString &path, TCompareFile &file)
{
    if (!QFileInfo(path).isFile())
        return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    TCompareFile loaded;
    const QString text = Decode(bytes, loaded.Coding);
    loaded.Lines = SplitLines(text);
    loaded.LineEnd = FirstLineEnd(text);
    // EncodeLikeFile needs this to add the line end that join does not put after the last line.
    loaded.FinalBreak = text.endsWith(u'\n') || text.endsWith(u'\r');
    file = std::move(loaded);
    return true;
}

QByteArray EncodeLikeFile(const QStringList &lines, const TCompareFile &like)
{
    // "a" and "b" with CR LF give "a\r\nb", and FinalBreak adds the closing end. An empty list
    // stays empty, without a lone line end.
    QString text = lines.join(like.LineEnd);
    if (like.FinalBreak && !lines.isEmpty())
        text += like.LineEnd;
    switch (like.Coding) {
    case TCompareCoding::Ansi: {
        bool replaced = false;
        QByteArray bytes = UnicodeToCodePage(text, SystemAnsiCodePage(), &replaced);
        return replaced ? Utf8WithMark(text) : bytes;
    }
    case TCompareCoding::Utf8:
        return text.toUtf8();
    case TCompareCoding::Utf8Bom:
        return Utf8WithMark(text);
    case TCompareCoding::Utf16LE:
        // The encoder writes no mark by default, so the mark is put in front by hand, in the byte
        // order of the coding.
        return QByteArray("\xFF\xFE", 2) + QStringEncoder(QStringEncoder::Utf16LE).encode(text);
    case TCompareCoding::Utf16BE:
        return QByteArray("\xFE\xFF", 2) + QStringEncoder(QStringEncoder::Utf16BE).encode(text);
    }
    return text.toUtf8();
}

bool SameLine(const QString &a, const QString &b, bool ignoreCase, bool ignoreBlanks)
{
    // Without options the texts are compared as they are, which spares two normalised copies.
    if (!ignoreCase && !ignoreBlanks)
        return a == b;
    return Normalised(a, ignoreCase, ignoreBlanks) == Normalised(b, ignoreCase, ignoreBlanks);
}

QStringList CompareReportHeader(const QString &label1, const QString &label2)
{
    const QString stars(80, u'*');
    return {stars, u"*  "_qs + label1, u"*  "_qs + label2, stars};
}

bool CompareLines(TDiff &diff, const QStringList &lines1, const QStringList &lines2,
    bool ignoreCase, bool ignoreBlanks, const QString &label1, const QString &label2,
    TCompareResult &result)
{
    // Clears what an earlier run left and puts the header in first, so that an early return
    // carries no stale records.
    result = TCompareResult();
    result.Report = CompareReportHeader(label1, label2);
    std::vector<int> hash1, hash2;
    hash1.reserve(size_t(lines1.size()));
    hash2.reserve(size_t(lines2.size()));
    // Both sides are hashed with the same options as the later SameLine check; otherwise lines
    // meant to be equal might not be paired.
    for (const QString &s : lines1)
        hash1.push_back(int(HashLine(s, ignoreCase, ignoreBlanks)));
    for (const QString &s : lines2)
        hash2.push_back(int(HashLine(s, ignoreCase, ignoreBlanks)));
    if (!diff.Execute(hash1.data(), hash2.data(), int(hash1.size()), int(hash2.size())))
        return false;

    const int n = diff.Count();
    result.Kinds.reserve(size_t(n));
    result.Left.reserve(n);
    result.Right.reserve(n);
    for (int i = 0; i < n; ++i) {
        const TCompareRec rec = diff.GetCompare(i);
        TChangeKind kind = rec.Kind;
        // Only the engine's matches need this check, and it has to come before the switch so that
        // lists, counts and report follow the corrected kind.
        if (kind == ckNone
            && !SameLine(lines1[rec.oldIndex1], lines2[rec.oldIndex2], ignoreCase, ignoreBlanks))
            kind = ckModify;
        result.Kinds.push_back(kind);
        // Each case appends one line to Left and one to Right, which keeps both panes level with
        // Kinds. In the report a match adds nothing, an addition or deletion one line, a
        // modification two. One match, one addition and one modification thus give three pane
        // lines and, with the four header lines, seven report lines.
        switch (kind) {
        case ckAdd:
            result.Adds.push_back(i);
            ++result.Stats.adds;
            result.Left.append(QString());
            result.Right.append(lines2[rec.oldIndex2]);
            result.Report.append(u"+Fichier2:"_qs + lines2[rec.oldIndex2]);
            break;
        case ckDelete:
            result.Deletes.push_back(i);
            ++result.Stats.deletes;
            result.Left.append(lines1[rec.oldIndex1]);
            result.Right.append(QString());
            result.Report.append(u"+Fichier1:"_qs + lines1[rec.oldIndex1]);
            break;
        case ckModify:
            result.Modifs.push_back(i);
            ++result.Stats.modifies;
            result.Left.append(lines1[rec.oldIndex1]);
            result.Right.append(lines2[rec.oldIndex2]);
            result.Report.append(u"#Fichier1:"_qs + lines1[rec.oldIndex1]);
            result.Report.append(u"#Fichier2:"_qs + lines2[rec.oldIndex2]);
            break;
        case ckNone:
            ++result.Stats.matches;
            result.Left.append(lines1[rec.oldIndex1]);
            result.Right.append(lines2[rec.oldIndex2]);
            break;
        }
    }
    return true;
}

TCharMarks CompareChars(const QString &left, const QString &right)
{
    TCharMarks marks;
    // A separate engine leaves the caller's line comparison undisturbed. The strings go in
    // unchanged: the case and blank options play no part here.
    TDiff diff2;
    if (!diff2.Execute(left, right))
        return marks;
    for (int i = 0; i < diff2.Count(); ++i) {
        const TCompareRec rec = diff2.GetCompare(i);
        if (rec.Kind == ckNone)
            continue;
        // Both offsets are stored for each change, so Left and Right keep the same length and
        // equal positions belong together.
        marks.Left.push_back(rec.oldIndex1);
        marks.Right.push_back(rec.oldIndex2);
    }
    return marks;
}

QByteArray EncodeReport(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + u"\r\n"_qs;
    // The page is fixed at 1252 rather than the system's, so the choice of coding does not depend
    // on the machine. A single character that does not fit moves the whole text to UTF-8.
    bool replaced = false;
    QByteArray bytes = UnicodeToCodePage(text, 1252, &replaced);
    return replaced ? Utf8WithMark(text) : bytes;
}

QString CompareOptionsText(bool ignoreCase, bool ignoreBlanks)
{
    QStringList parts;
    if (ignoreCase)
        parts.append(UiText(u"Libelles"_qs, u"casseIgnoree"_qs, u"Casse ignorée"_qs));
    if (ignoreBlanks)
        parts.append(UiText(u"Libelles"_qs, u"blancsIgnores"_qs, u"Blancs ignorés"_qs));
    if (parts.isEmpty())
        return QString();
    return u"  ("_qs + parts.join(u", "_qs) + u")"_qs;
}

namespace {

// An index outside the records reads as a match, which is how the empty pane line past the last
// record gets a kind.
TChangeKind KindAt(const std::vector<TChangeKind> &kinds, int i)
{
    return i >= 0 && i < int(kinds.size()) ? kinds[size_t(i)] : ckNone;
}

} // namespace

int NextDifference(const std::vector<TChangeKind> &kinds, int c)
{
    const int last = int(kinds.size()); // the pane's last line
    if (c < 0 || c >= last)
        return -1;
    // With kinds none, add, add, none, modify and c = 1, the first loop stops at 3 and the second
    // at 4, the answer. When c is itself on a match, the first loop crosses the matches and the
    // second has nothing to do.
    const TChangeKind kind = KindAt(kinds, c);
    int i = c;
    while (i < last && KindAt(kinds, i) == kind)
        ++i;
    // A block of another kind right after c's run is itself the next difference, so only matches
    // are skipped.
    if (KindAt(kinds, i) == ckNone)
        while (i < last && KindAt(kinds, i) == ckNone)
            ++i;
    return i < last ? i : -1;
}

int PreviousDifference(const std::vector<TChangeKind> &kinds, int c)
{
    // c may equal the number of records, the pane's empty last line, so that stepping back can
    // start from the very end.
    if (c <= 0 || c > int(kinds.size()))
        return -1;
    const TChangeKind kind = KindAt(kinds, c);
    // Kinds none, modify, modify, none, add with c = 4 give 3 after the first loop and 2 after the
    // second, the last line of the modified block. Both loops stop at 0, which is answered as -1.
    int i = c;
    while (i > 0 && KindAt(kinds, i) == kind)
        --i;
    if (KindAt(kinds, i) == ckNone)
        while (i > 0 && KindAt(kinds, i) == ckNone)
            --i;
    return i > 0 ? i : -1;
}

int BlockEnd(const std::vector<TChangeKind> &kinds, int p)
{
    const int last = int(kinds.size());
    if (p < 0 || p >= last)
        return -1;
    // The scan starts at p and does not look back: kinds add, add, none give 2 for p = 0 and for p
    // = 1. A block reaching the last record gives the number of records.
    const TChangeKind kind = KindAt(kinds, p);
    int i = p;
    while (i < last && KindAt(kinds, i) == kind)
        ++i;
    return i;
}
