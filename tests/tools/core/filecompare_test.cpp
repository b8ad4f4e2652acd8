/*
 * Tests a file comparison from loading to reporting. LoadCompareFile decodes bytes into lines and
 * remembers the coding and line ends, which EncodeLikeFile needs to write the same bytes back.
 * CompareLines fills two panes of equal length with one change kind per row, plus counts and a
 * report, and the stepping functions move through such kinds. A randomised test checks the result
 * against the external cmp program, which must be installed.
 */
#include "tools/core/filecompare.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <random>

namespace {

// Opens without the Text flag, so line ends reach the disk as given. The file is closed when f
// goes out of scope, before the caller opens the path.
QString WriteFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

// Runs a comparison that must complete. Setting casse or blancs to true means that case or blanks
// are ignored.
TCompareResult Compare(
    const QStringList &a, const QStringList &b, bool casse = false, bool blancs = false)
{
    TDiff diff;
    TCompareResult r;
    EXPECT_TRUE(CompareLines(diff, a, b, casse, blancs, u"L1"_qs, u"L2"_qs, r));
    return r;
}

// The pane's lines without the fillers opposite a change on the other side.
QStringList WithoutFillers(
    const QStringList &pane, const std::vector<TChangeKind> &kinds, TChangeKind filler)
{
    // Both arguments are indexed together, so kinds must cover the whole pane. The callers drop
    // ckAdd rows from the left pane and ckDelete rows from the right one.
    QStringList out;
    for (qsizetype i = 0; i < pane.size(); ++i)
        if (kinds[size_t(i)] != filler)
            out.append(pane[i]);
    return out;
}

} // namespace

TEST(LoadCompareFile, ReadsAsDocumentsAre)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        TCompareCoding coding;
        QStringList lines;
        QString lineEnd;
        bool finalBreak;
    };
    // The UTF-16 case passes its length, 6, because its bytes contain zeros that would end a plain
    // C string, and splits the literal because an A directly after the FE would be read as part of
    // the hex escape. Text without any break reports \n, and plain ASCII counts as UTF-8.
    const Case cases[] = {
        {"utf8 no mark", "d\xC3\xA9j\xC3\xA0\r\nb\r\n", TCompareCoding::Utf8, {u"déjà"_qs, u"b"_qs},
            u"\r\n"_qs, true},
        {"ansi", "d\xE9j\xE0\nb", TCompareCoding::Ansi, {u"déjà"_qs, u"b"_qs}, u"\n"_qs, false},
        {"utf8 mark", "\xEF\xBB\xBF\xC5\x81\rx", TCompareCoding::Utf8Bom, {u"Ł"_qs, u"x"_qs},
            u"\r"_qs, false},
        {"utf16 le",
            QByteArray("\xFF\xFE"
                       "A\0\n\0",
                6),
            TCompareCoding::Utf16LE, {u"A"_qs}, u"\n"_qs, true},
        {"ascii only", "abc", TCompareCoding::Utf8, {u"abc"_qs}, u"\n"_qs, false},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TCompareFile f;
        ASSERT_TRUE(LoadCompareFile(WriteFile(dir, u"f.txt"_qs, c.bytes), f));
        EXPECT_EQ(f.Coding, c.coding);
        EXPECT_EQ(f.Lines, c.lines);
        EXPECT_EQ(f.LineEnd, c.lineEnd);
        EXPECT_EQ(f.FinalBreak, c.finalBreak);
        // Saved like itself, the file gets its own bytes back.
        EXPECT_EQ(EncodeLikeFile(f.Lines, f), c.bytes);
    }
    // A missing path and a directory must both fail and leave the lines already in the target as
    // they were.
    TCompareFile untouched;
    untouched.Lines = {u"kept"_qs};
    EXPECT_FALSE(LoadCompareFile(dir.filePath(u"missing"_qs), untouched));
    EXPECT_FALSE(LoadCompareFile(dir.path(), untouched));
    EXPECT_EQ(untouched.Lines, QStringList {u"kept"_qs});
}

TEST(EncodeLikeFile, AnsiThatCannotHoldATextBecomesMarkedUtf8)
{
    TCompareFile like;
    like.Coding = TCompareCoding::Ansi;
    like.LineEnd = u"\r\n"_qs;
    EXPECT_EQ(EncodeLikeFile({u"é"_qs, u"b"_qs}, like), QByteArray("\xE9\r\nb"));
    EXPECT_EQ(EncodeLikeFile({u"Ł"_qs}, like), QByteArray("\xEF\xBB\xBF\xC5\x81"));
}

TEST(CompareLines, Cases)
{
    struct Case
    {
        const char *name;
        QStringList a, b;
        bool casse, blancs;
        TDiffStats stats; // matches, adds, deletes, modifies
        QStringList reportTail;
    };
    // A is U+0041 and Ł is U+0141, so their low bytes and hashes agree and only the comparison of
    // the texts makes the pair a modify. The report shows a changed line as a # pair, and a line
    // found on one side only as a single + line naming that side.
    const Case cases[] = {
        {"identical", {u"a"_qs, u"b"_qs}, {u"a"_qs, u"b"_qs}, false, false, {2, 0, 0, 0}, {}},
        {"one more line at the end of file 2", {u"a"_qs}, {u"a"_qs, u"b"_qs}, false, false,
            {1, 1, 0, 0}, {u"+Fichier2:b"_qs}},
        {"a line deleted", {u"a"_qs, u"x"_qs, u"b"_qs}, {u"a"_qs, u"b"_qs}, false, false,
            {2, 0, 1, 0}, {u"+Fichier1:x"_qs}},
        {"a line changed", {u"a"_qs, u"x"_qs, u"b"_qs}, {u"a"_qs, u"y"_qs, u"b"_qs}, false, false,
            {2, 0, 0, 1}, {u"#Fichier1:x"_qs, u"#Fichier2:y"_qs}},
        {"blanks only, ignored", {u"a b\tc"_qs}, {u"abc"_qs}, false, true, {1, 0, 0, 0}, {}},
        {"blanks only, not ignored", {u"a b"_qs}, {u"ab"_qs}, false, false, {0, 0, 0, 1},
            {u"#Fichier1:a b"_qs, u"#Fichier2:ab"_qs}},
        {"case only, ignored", {u"Été"_qs}, {u"été"_qs}, true, false, {1, 0, 0, 0}, {}},
        {"case and blanks, both ignored", {u"A B"_qs}, {u"ab"_qs}, true, true, {1, 0, 0, 0}, {}},
        // The hash keeps only the low byte of each code unit: the text check catches the rest.
        {"high byte only", {u"x"_qs, u"A"_qs, u"y"_qs}, {u"x"_qs, u"Ł"_qs, u"y"_qs}, false, false,
            {2, 0, 0, 1}, {u"#Fichier1:A"_qs, u"#Fichier2:Ł"_qs}},
        {"high byte only, blanks ignored", {u"A "_qs}, {u"Ł"_qs}, false, true, {0, 0, 0, 1},
            {u"#Fichier1:A "_qs, u"#Fichier2:Ł"_qs}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TCompareResult r = Compare(c.a, c.b, c.casse, c.blancs);
        EXPECT_EQ(r.Stats, c.stats);
        EXPECT_EQ(r.Report, CompareReportHeader(u"L1"_qs, u"L2"_qs) + c.reportTail);
        EXPECT_EQ(r.Left.size(), qsizetype(r.Kinds.size()));
        EXPECT_EQ(r.Right.size(), qsizetype(r.Kinds.size()));
        EXPECT_EQ(r.Adds.size(), size_t(c.stats.adds));
        EXPECT_EQ(r.Deletes.size(), size_t(c.stats.deletes));
        EXPECT_EQ(r.Modifs.size(), size_t(c.stats.modifies));
        // Ignoring case or blanks affects only the matching: the panes still have to give back the
        // original lines.
        EXPECT_EQ(WithoutFillers(r.Left, r.Kinds, ckAdd), c.a);
        EXPECT_EQ(WithoutFillers(r.Right, r.Kinds, ckDelete), c.b);
    }
}

TEST(CompareLines, ExtraLineLeavesAFillerOnTheLeft)
{
    const TCompareResult r = Compare({u"a"_qs}, {u"a"_qs, u"b"_qs});
    EXPECT_EQ(r.Left, (QStringList {u"a"_qs, QString()}));
    EXPECT_EQ(r.Right, (QStringList {u"a"_qs, u"b"_qs}));
    // Indexes are pane rows counted from 0.
    EXPECT_EQ(r.Adds, std::vector<int> {1});
}

TEST(CompareLines, CancelledRunGivesOnlyTheHeader)
{
    QStringList a, b;
    // The lists have only 2857 of their 20000 values in common. The test needs at least one
    // progress call during the run, since Cancel is called from there.
    for (int i = 0; i < 20000; ++i) {
        a.append(QString::number(i));
        b.append(QString::number(i * 7 + 1));
    }
    TDiff diff;
    diff.OnProgress = [](TDiff *d) { d->Cancel(); };
    TCompareResult r;
    EXPECT_FALSE(CompareLines(diff, a, b, false, false, u"L1"_qs, u"L2"_qs, r));
    EXPECT_EQ(r.Report, CompareReportHeader(u"L1"_qs, u"L2"_qs));
    EXPECT_TRUE(r.Kinds.empty());
}

TEST(CompareChars, MarksTheChangedCharacters)
{
    const TCharMarks m = CompareChars(u"abcd"_qs, u"abxd"_qs);
    EXPECT_EQ(m.Left, std::vector<int> {2});
    EXPECT_EQ(m.Right, std::vector<int> {2});
    // The a inserted at index 0 on the right has no partner on the left, which gets -1, so the two
    // lists stay equally long.
    const TCharMarks add = CompareChars(u"bc"_qs, u"abc"_qs);
    EXPECT_EQ(add.Left, std::vector<int> {-1});
    EXPECT_EQ(add.Right, std::vector<int> {0});
    EXPECT_TRUE(CompareChars(u"same"_qs, u"same"_qs).Left.empty());
}

TEST(EncodeReport, Windows1252WhenItFitsElseMarkedUtf8)
{
    EXPECT_EQ(EncodeReport({u"a"_qs, u"é"_qs}), QByteArray("a\r\n\xE9\r\n"));
    // Windows-1252 has the € but not the Ł, so one character switches the whole report and the €
    // takes three bytes.
    EXPECT_EQ(EncodeReport({u"€Ł"_qs}), QByteArray("\xEF\xBB\xBF\xE2\x82\xAC\xC5\x81\r\n"));
}

TEST(CompareOptionsText, Parts)
{
    EXPECT_EQ(CompareOptionsText(false, false), QString());
    EXPECT_EQ(CompareOptionsText(true, false), u"  (Casse ignorée)"_qs);
    EXPECT_EQ(CompareOptionsText(false, true), u"  (Blancs ignorés)"_qs);
    EXPECT_EQ(CompareOptionsText(true, true), u"  (Casse ignorée, Blancs ignorés)"_qs);
}

// The comparison reports a difference exactly when cmp does, over generated UTF-8 pairs with
// the same line ends, and each side without its fillers is its file.
TEST(CompareLines, AgreesWithCmp)
{
    QTemporaryDir dir;
    std::mt19937 rng(85);
    // The pool holds texts that differ only by case or a blank, and A with Ł, which hash alike.
    const QStringList pool = {u"alpha"_qs, u"Alpha"_qs, u"al pha"_qs, u"A"_qs, u"Ł"_qs, u"été"_qs,
        u"\tx"_qs, u"x"_qs, QString(), u"ĀB"_qs, u"AB"_qs};
    auto pick = [&] { return pool[int(rng() % pool.size())]; };
    for (int round = 0; round < 200; ++round) {
        QStringList a;
        const int n = 1 + int(rng() % 8);
        for (int i = 0; i < n; ++i)
            a.append(pick());
        QStringList b = a;
        const int edits = int(rng() % 3);
        for (int e = 0; e < edits; ++e) {
            const int op = int(rng() % 3);
            // The position may equal the size, which is valid only for an insertion; the other
            // branches check for it and then make no edit. A lone line is replaced, not removed,
            // so b never becomes empty.
            const int at = int(rng() % (b.size() + 1));
            if (op == 0)
                b.insert(at, pick());
            else if (op == 1 && b.size() > 1 && at < b.size())
                b.removeAt(at);
            else if (at < b.size())
                b[at] = pick();
        }
        // Both files end each line with \n because cmp looks at bytes: a difference in line ends
        // alone would count for cmp but leave the lines equal.
        const QString p1 = WriteFile(dir, u"a.txt"_qs, (a.join(u'\n') + u'\n').toUtf8());
        const QString p2 = WriteFile(dir, u"b.txt"_qs, (b.join(u'\n') + u'\n').toUtf8());
        TCompareFile f1, f2;
        ASSERT_TRUE(LoadCompareFile(p1, f1));
        ASSERT_TRUE(LoadCompareFile(p2, f2));
        QProcess cmp;
        cmp.start(u"cmp"_qs, {u"-s"_qs, p1, p2});
        ASSERT_TRUE(cmp.waitForFinished());
        // With -s cmp prints nothing and answers by its exit code, 0 for equal files and 1 for
        // different ones.
        const bool cmpDiffers = cmp.exitCode() == 1;
        // Case and blanks must count here, otherwise alpha and Alpha would match while cmp reports
        // a difference.
        const TCompareResult r = Compare(f1.Lines, f2.Lines);
        const TDiffStats &s = r.Stats;
        SCOPED_TRACE((a.join(u'|') + u" / "_qs + b.join(u'|')).toStdString());
        EXPECT_EQ(s.adds + s.deletes + s.modifies > 0, cmpDiffers);
        EXPECT_EQ(WithoutFillers(r.Left, r.Kinds, ckAdd), f1.Lines);
        EXPECT_EQ(WithoutFillers(r.Right, r.Kinds, ckDelete), f2.Lines);
    }
}

TEST(CompareStepping, NextPreviousAndBlocks)
{
    // Lines: 0 modify, 1 none, 2 none, 3 add, 4 add, 5 none, 6 delete; line 7 is the pane's
    // empty last line.
    const std::vector<TChangeKind> k = {ckModify, ckNone, ckNone, ckAdd, ckAdd, ckNone, ckDelete};
    struct Case
    {
        int from, next, previous, blockEnd;
    };
    // The next difference is the first line of the following run, so 3 leads to 6 and skips 4, but
    // the previous one is the last line of the run before, so 6 leads back to 4. The block end is
    // exclusive: 3 gives 5, and 6 gives 7, the number of kinds.
    const Case cases[] = {
        {0, 3, -1, 1}, // nothing before the difference on line 0
        {1, 3, -1, 3},
        {3, 6, -1, 5}, // back over the add run and the matches reaches line 0: nothing
        {4, 6, -1, 5}, {5, 6, 4, 6}, {6, -1, 4, 7},
        {7, -1, 6, -1}, // the last line: no next, no block
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from);
        EXPECT_EQ(NextDifference(k, c.from), c.next);
        EXPECT_EQ(PreviousDifference(k, c.from), c.previous);
        EXPECT_EQ(BlockEnd(k, c.from), c.blockEnd);
    }
}
