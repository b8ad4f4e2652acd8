// Find and replace in files without widgets, on trees the tests build: the four modes, the walk's
// order and what it skips, the codings read and written back byte for byte.

#include "panels/filesearch/filecoding.h"
#include "panels/filesearch/filesearch.h"

#include "platform/core/savefile.h"
#include "platform/core/textfile.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using korvex::test::ReadFileBytes;
using korvex::test::WriteFileBytes;

// Builds small trees in a temporary folder, runs RunFileSearch over them and compares the listed
// lines, the report and the bytes left on disk. Files are made with Put, a request is started by
// Find, and Run fills in Root when the request names no folder, turns each hit into text and hands
// back the report. Prefixed gives relative expectations the full path that the hits carry. Tests
// that watch the phases or limit the file size call RunFileSearch directly and set Folder
// themselves. The last tests exercise decoding, encoding and UTF-8 checking on byte strings alone,
// with no walk.
class FileSearchTest : public korvex::test::TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        Root = TempPath() + QStringLiteral("/arbre");
        QDir().mkpath(Root);
    }
    QString Put(const QString &Relative, const QByteArray &Bytes)
    {
        const QString path = Root + u'/' + Relative;
        // The parent folders are made first, so a name such as sub/deep/c.txt can be given in one
        // call. Writing a file does not create its folders.
        QDir().mkpath(QFileInfo(path).absolutePath());
        WriteFileBytes(path, Bytes);
        return path;
    }
    // The shown lines of a run, and its report.
    QStringList Run(TFileSearchRequest Request, TFileSearchReport *Report = nullptr,
        const std::function<void(int)> &Progress = {}, const std::atomic_bool *Abort = nullptr)
    {
        // The request is taken by value, so the folder filled in here does not reach the caller's
        // copy and the same request can be run again.
        if (Request.Folder.isEmpty())
            Request.Folder = Root;
        QStringList lines;
        TFileSearchSink sink;
        sink.Hit = [&](const TFileSearchHit &Hit) { lines << FileSearchHitText(Hit); };
        // Progress is an empty function in most tests, and Phase is never set here, so the search
        // has to accept callbacks that were not given.
        sink.Progress = Progress;
        const TFileSearchReport report = RunFileSearch(Request, sink, Abort);
        if (Report)
            *Report = report;
        return lines;
    }
    // Fields not set here keep the defaults of TFileSearchRequest, and the expected lists depend
    // on them: sub-folders are walked and ASCII case is ignored unless a test changes that.
    static TFileSearchRequest Find(const QString &Text, const QString &Mask = QStringLiteral("*"))
    {
        TFileSearchRequest r;
        r.Text = Text;
        r.Mask = Mask;
        return r;
    }
    QStringList Prefixed(const QStringList &Lines) const
    {
        QStringList out;
        for (const QString &line : Lines)
            out << Root + u'/' + line;
        return out;
    }
    // A small tree: a word on line 3 of a.txt, the same word in a sub-folder, a hidden folder
    // that is not walked, a file without it and an empty file.
    void Tree()
    {
        Put(QStringLiteral("a.txt"), "un\ndeux\nmot trois\n");
        Put(QStringLiteral("sub/b.TXT"), "Mot\r\n");
        Put(QStringLiteral(".cache/c.txt"), "mot\n");
        Put(QStringLiteral("d.log"), "rien\n");
        Put(QStringLiteral("empty.txt"), "");
    }

    QString Root;
};

// The cases fix the order of precedence. A blank text wins over a replacement and gives a listing;
// a replacement that is not blank wins over NotContaining; and RegExp cancels NotContaining, which
// leaves a plain Find.
TEST_F(FileSearchTest, TheModeFollowsTheTexts)
{
    struct TCase
    {
        const char *Label, *Text, *Replacement;
        bool NotContaining, RegExp;
        TFileSearchMode Mode;
    } cases[] = {
        {"blank text lists", "  ", "x", false, false, TFileSearchMode::ListFiles},
        {"text finds", "mot", "", false, false, TFileSearchMode::Find},
        {"blank replacement finds", "mot", "  ", false, false, TFileSearchMode::Find},
        {"replacement replaces", "mot", "x", true, false, TFileSearchMode::Replace},
        {"not containing", "mot", "", true, false, TFileSearchMode::NotContaining},
        {"an expression is never 'not containing'", "m.t", "", true, true, TFileSearchMode::Find},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Label);
        TFileSearchRequest r;
        r.Text = QString::fromUtf8(c.Text);
        r.Replacement = QString::fromUtf8(c.Replacement);
        r.NotContaining = c.NotContaining;
        r.RegExp = c.RegExp;
        EXPECT_EQ(FileSearchModeOf(r), c.Mode);
    }
}

// A mask has to cover the whole name, so *.txt refuses a.txt.bak and a?c refuses ac. An empty mask
// matches, and *.* also takes Makefile, which has no dot. Case is folded beyond ASCII here (é*
// takes École), unlike the text search, which folds ASCII letters only.
TEST_F(FileSearchTest, MasksMatchWithoutCase)
{
    struct TCase
    {
        const char *Mask, *Name;
        bool Matches;
    } cases[] = {
        {"", "a.txt", true},
        {"*", ".hidden", true},
        {"*.*", "Makefile", true},
        {"*.txt", "B.TXT", true},
        {"*.txt", "a.txt.bak", false},
        {"a?c", "abc", true},
        {"a?c", "ac", false},
        {"*st*ng*", "qstring.h", true},
        {"*.h", "qstring.hpp", false},
        {"é*", "École", true},
        {"é*", "étude", true},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(FileMaskMatches(QString::fromUtf8(c.Mask), QString::fromUtf8(c.Name)), c.Matches)
            << c.Mask << " " << c.Name;
}

TEST_F(FileSearchTest, TheFourModesOnATree)
{
    Tree();
    struct TCase
    {
        const char *Label;
        TFileSearchRequest Request;
        QStringList Expected;
    };
    TFileSearchRequest plain = Find(QStringLiteral("mot"));
    TFileSearchRequest flat = plain;
    flat.SubFolders = false;
    TFileSearchRequest cased = plain;
    cased.MatchCase = true;
    // With case ignored, the expression takes both "Mot" and "mot trois"; the anchor and the word
    // boundary apply to the line, not to the whole file.
    TFileSearchRequest regexp = Find(QStringLiteral("^m.t\\b"));
    regexp.RegExp = true;
    TFileSearchRequest masked = Find(QStringLiteral("mot"), QStringLiteral("*.TXT"));
    TFileSearchRequest notContaining = plain;
    notContaining.NotContaining = true;
    TFileSearchRequest list = Find(QString(), QStringLiteral("*.txt"));
    // An empty mask is not the same as "*.txt" with more matches: folders become entries of the
    // list too, so .cache appears by name although its c.txt is never reached.
    TFileSearchRequest all = Find(QString(), QString());
    const TCase cases[] = {
        {"plain, sub-folder first", plain, {"sub/b.TXT(1): Mot", "a.txt(3): mot trois"}},
        {"without sub-folders", flat, {"a.txt(3): mot trois"}},
        {"case respected", cased, {"a.txt(3): mot trois"}},
        {"expression", regexp, {"sub/b.TXT(1): Mot", "a.txt(3): mot trois"}},
        {"mask without case", masked, {"sub/b.TXT(1): Mot", "a.txt(3): mot trois"}},
        {"not containing, the empty file too", notContaining, {"d.log", "empty.txt"}},
        {"list by mask", list, {"sub/b.TXT", "a.txt", "empty.txt"}},
        {"blank mask lists every entry", all,
            {"sub/b.TXT", ".cache", "a.txt", "d.log", "empty.txt", "sub"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Label);
        // Order is part of the expectation. The content of sub-folders comes before the entries of
        // the folder that holds them, so sub/b.TXT precedes a.txt, and the folder's own entries
        // then follow by name.
        EXPECT_EQ(Run(c.Request), Prefixed(c.Expected));
    }
}

TEST_F(FileSearchTest, AFolderEndingWithASlashIsNotDoubled)
{
    Put(QStringLiteral("a.txt"), "mot\n");
    TFileSearchRequest r = Find(QStringLiteral("mot"));
    // The slash is already there, so simply joining folder, slash and name would list "//a.txt".
    r.Folder = Root + u'/';
    EXPECT_EQ(Run(r), QStringList {Root + QStringLiteral("/a.txt(1): mot")});
}

TEST_F(FileSearchTest, LinesAreCountedAcrossEveryLineEnd)
{
    // CR LF, a lone CR and a lone LF each end one line; a line with two hits is listed once.
    Put(QStringLiteral("a.txt"), "x\r\ny\rmot\nz mot mot\r\n\r\nmot");
    for (const bool regexp : {false, true}) {
        SCOPED_TRACE(regexp ? "expression" : "plain");
        TFileSearchRequest r = Find(QStringLiteral("mot"));
        r.RegExp = regexp;
        // Traced by line: "x" ends with CR LF (1), "y" with a lone CR (2), "mot" with LF (3), "z
        // mot mot" with CR LF (4), an empty line (5), then "mot" without a line end (6). Counting
        // CR LF as two ends, or ignoring the lone CR, would shift these numbers.
        EXPECT_EQ(Run(r), Prefixed({"a.txt(3): mot", "a.txt(4): z mot mot", "a.txt(6): mot"}));
    }
}

TEST_F(FileSearchTest, AnExpressionMatchesEachLineAlone)
{
    struct TCase
    {
        const char *Label;
        QByteArray Bytes;
        const char *Pattern;
        QStringList Expected;
    } cases[] = {
        {"a blank run does not reach the next line", "struct\ntimeval x\nstruct  timespec\n",
            "stru?ct\\s+time\\w+", {"a.txt(3): struct  timespec"}},
        {"the same line matches further on", "struct\r\nx struct time1\n", "struct\\s+time",
            {"a.txt(2): x struct time1"}},
        {"empty lines, not the end after the last line end", "a\n\nb\n", "^$", {"a.txt(2): "}},
        {"anchors at each line", "xa\r\nax\n", "^a", {"a.txt(2): ax"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Label);
        // Each case overwrites the same a.txt, so nothing from the previous case can add a hit.
        Put(QStringLiteral("a.txt"), c.Bytes);
        TFileSearchRequest r = Find(QString::fromUtf8(c.Pattern));
        r.RegExp = true;
        EXPECT_EQ(Run(r), Prefixed(c.Expected));
    }
}

TEST_F(FileSearchTest, EveryCodingIsReadByTheProgramsRule)
{
    // The UTF-16 samples pass their length because they hold NUL bytes, which would otherwise cut
    // them short. The big-endian one is a 2-byte mark and seven 2-byte units, 16 bytes in all. A
    // length that is too small would silently drop the end of the sample.
    struct TCase
    {
        const char *Label;
        QByteArray Bytes;
        const char *Text;
        const char *Expected;
    } cases[] = {
        {"UTF-8 with accents, ASCII text", "un\ncafé mot\n", "mot", "a.txt(2): café mot"},
        {"UTF-8, accented text", "un\nCAFÉ\ncafé\n", "café", "a.txt(3): café"},
        {"UTF-8 with a mark", "\xEF\xBB\xBFmot é\n", "mot", "a.txt(1): mot é"},
        {"UTF-16 BE with a mark", QByteArray("\xFE\xFF\0u\0n\0\n\0m\0o\0t\0\xE9", 16), "mot",
            "a.txt(2): mot\u00E9"},
        {"UTF-16 LE with a mark", QByteArray("\xFF\xFEm\0o\0t\0", 8), "MOT", "a.txt(1): mot"},
        {"Windows-1252", "caf\xE9 mot\n", "mot", "a.txt(1): café mot"},
        {"Windows-1252, accented text", "x\ncaf\xE9\n", "café", "a.txt(2): café"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Label);
        Put(QStringLiteral("a.txt"), c.Bytes);
        // The expected text is compared after decoding, so a mark must not show up in the line,
        // and the byte E9 must come out as é when the file is not valid UTF-8.
        EXPECT_EQ(Run(Find(QString::fromUtf8(c.Text))), Prefixed({QString::fromUtf8(c.Expected)}));
    }
}

TEST_F(FileSearchTest, CaseIsIgnoredForAsciiLettersOnly)
{
    Put(QStringLiteral("a.txt"), "ÉTÉ\nété\nEte\n");
    EXPECT_EQ(Run(Find(QStringLiteral("été"))), Prefixed({"a.txt(2): été"}));
    EXPECT_EQ(Run(Find(QStringLiteral("ete"))), Prefixed({"a.txt(3): Ete"}));
}

// Each case compares the whole file, so the mark, the line ends and unrelated bytes have to
// survive. In the big-endian case 12 bytes become 8: the three units of "mot" shrink to the single
// unit 00 E9. In the Windows-1252 cases the replacement's é is written as the one byte E9, and 81,
// which that page does not assign, comes back as it was.
TEST_F(FileSearchTest, ReplaceRewritesByteForByteOutsideTheReplacedSpans)
{
    struct TCase
    {
        const char *Label;
        QByteArray Before;
        const char *What, *With;
        bool MatchCase;
        QByteArray After;
    } cases[] = {
        {"LF", "a mot\nb\n", "mot", "MOTS", false, "a MOTS\nb\n"},
        {"CR LF", "mot\r\nx\r\n", "mot", "mots", false, "mots\r\nx\r\n"},
        {"no final line end", "x\nmot", "mot", "mots", false, "x\nmots"},
        {"lone CR kept", "mot\rmot\r", "mot", "m", false, "m\rm\r"},
        {"without case", "Mot mOT MOT", "mot", "x", false, "x x x"},
        {"with case", "Mot mot", "mot", "x", true, "Mot x"},
        {"UTF-8 mark",
            "\xEF\xBB\xBF"
            "é mot\r\n",
            "mot", "môt", false,
            "\xEF\xBB\xBF"
            "é môt\r\n"},
        {"UTF-16 BE", QByteArray("\xFE\xFF\0m\0o\0t\0\r\0\n", 12), "mot", "é", false,
            QByteArray("\xFE\xFF\0\xE9\0\r\0\n", 8)},
        {"UTF-16 LE", QByteArray("\xFF\xFEm\0o\0t\0\n\0", 10), "mot", "ab", false,
            QByteArray("\xFF\xFE"
                       "a\0b\0\n\0",
                8)},
        {"Windows-1252", "caf\xE9 mot\x80\n", "mot", "moté", false, "caf\xE9 mot\xE9\x80\n"},
        {"Windows-1252, a byte the page leaves out", "\x81 mot", "mot", "x", false, "\x81 x"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Label);
        const QString path = Put(QStringLiteral("a.txt"), c.Before);
        TFileSearchRequest r = Find(QString::fromUtf8(c.What));
        r.Replacement = QString::fromUtf8(c.With);
        r.MatchCase = c.MatchCase;
        TFileSearchReport report;
        // In replace mode a hit is the file's path without line number or text, and it is given
        // once even when several spans change, as in "Mot mOT MOT".
        EXPECT_EQ(Run(r, &report), Prefixed({"a.txt"}));
        EXPECT_EQ(report.Rewritten, 1);
        EXPECT_EQ(ReadFileBytes(path), c.After);
        // The folder may hold nothing but a.txt afterwards, so a temporary file used for writing
        // must be gone.
        EXPECT_EQ(korvex::test::FolderEntries(Root), QStringList {QStringLiteral("a.txt")});
    }
}

// The replacement contains the searched text, so treating a file twice would turn "mots" into
// "motss". The exact contents checked below would show it.
TEST_F(FileSearchTest, ALongerTextHoldingTheTextRewritesEachFileOnce)
{
    const QString a = Put(QStringLiteral("a.txt"), "mot\n");
    const QString b = Put(QStringLiteral("sub/b.txt"), "mot\n");
    const QString c = Put(QStringLiteral("sub/deep/c.txt"), "un mot\n");
    TFileSearchRequest r = Find(QStringLiteral("mot"));
    r.Replacement = QStringLiteral("mots");
    TFileSearchReport report;
    std::vector<TFileSearchPhase> phases;
    QStringList lines;
    TFileSearchSink sink;
    sink.Hit = [&](const TFileSearchHit &Hit) { lines << FileSearchHitText(Hit); };
    // Run does not forward phases, so this test fills its own sink and also has to set the folder
    // that Run would have supplied.
    sink.Phase = [&](TFileSearchPhase Phase) { phases.push_back(Phase); };
    r.Folder = Root;
    report = RunFileSearch(r, sink);
    // Depth comes first at every level: sub/deep is finished before sub, and sub before the root.
    EXPECT_EQ(lines, Prefixed({"sub/deep/c.txt", "sub/b.txt", "a.txt"}));
    EXPECT_EQ(report.Rewritten, 3);
    EXPECT_EQ(ReadFileBytes(a), "mots\n");
    EXPECT_EQ(ReadFileBytes(b), "mots\n");
    EXPECT_EQ(ReadFileBytes(c), "un mots\n");
    ASSERT_FALSE(phases.empty());
    // An Impact phase is announced before the first Rewriting, and Rewriting is then reported once
    // for each of the three files.
    EXPECT_EQ(phases.front(), TFileSearchPhase::Impact);
    EXPECT_EQ(std::count(phases.begin(), phases.end(), TFileSearchPhase::Rewriting), 3);
}

TEST_F(FileSearchTest, ReplaceKeepsPermissionsAndWritesThroughALink)
{
    const QString target = Put(QStringLiteral("real/t.txt"), "mot\n");
    ASSERT_EQ(chmod(QFile::encodeName(target).constData(), 0640), 0);
    ASSERT_TRUE(QFile::link(target, Root + QStringLiteral("/lien.txt")));
    TFileSearchRequest r = Find(QStringLiteral("mot"));
    r.Replacement = QStringLiteral("x");
    // Without this the walk would also enter real/ and list t.txt under its own name. Here the
    // target is reached through the link alone.
    r.SubFolders = false;
    EXPECT_EQ(Run(r), Prefixed({"lien.txt"}));
    // A writer that renames a new file over the given path would turn the link into a plain file
    // and leave the target unchanged. The new content must land in the target, with the link still
    // in place.
    EXPECT_TRUE(QFileInfo(Root + QStringLiteral("/lien.txt")).isSymLink());
    EXPECT_EQ(ReadFileBytes(target), "x\n");
    struct stat st;
    ASSERT_EQ(stat(QFile::encodeName(target).constData(), &st), 0);
    // st_mode also carries the file type, so the mask keeps just the permission bits for the
    // comparison.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// A file is refused when decoding and encoding it again would not give the same bytes, such as a
// UTF-16 sample of 9 bytes: 2 for the mark, 6 for "mot" and one left over. The last case decodes
// well, but its byte E9 makes the file Windows-1252, a page that has no ✓. The original bytes must
// remain in every case.
TEST_F(FileSearchTest, AFileThatWouldNotComeBackIsLeftAndCounted)
{
    struct TCase
    {
        const char *Label;
        QByteArray Bytes;
        const char *With;
        TRewriteRefusal Why;
    } cases[] = {
        {"NUL without a UTF-16 mark", QByteArray("mot\0x", 5), "x", TRewriteRefusal::NotRoundTrip},
        {"invalid UTF-8 under its mark", "\xEF\xBB\xBFmot \xFF", "x",
            TRewriteRefusal::NotRoundTrip},
        {"odd byte under a UTF-16 mark", QByteArray("\xFF\xFEm\0o\0t\0!", 9), "x",
            TRewriteRefusal::NotRoundTrip},
        {"replacement outside Windows-1252", "caf\xE9 mot", "✓", TRewriteRefusal::NotEncodable},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Label);
        const QString path = Put(QStringLiteral("a.txt"), c.Bytes);
        TFileSearchRequest r = Find(QStringLiteral("mot"));
        r.Replacement = QString::fromUtf8(c.With);
        TFileSearchReport report;
        Run(r, &report);
        EXPECT_EQ(report.Rewritten, 0);
        // This has to be an ASSERT, since first() on an empty list is not allowed and the checks
        // below rely on it.
        ASSERT_EQ(report.NotRewritten.size(), 1);
        EXPECT_EQ(report.NotRewritten.first().Why, c.Why);
        EXPECT_TRUE(NotRewrittenText(report.NotRewritten.first())
                        .startsWith(Root + QStringLiteral("/a.txt : ")));
        EXPECT_EQ(ReadFileBytes(path), c.Bytes);
    }
}

TEST_F(FileSearchTest, AFullDiskKeepsTheOldFileAndSaysSo)
{
    // With "mot\n" in front the file is 8196 bytes and its replacement 8197, both well over the
    // 1024-byte limit, so the write has to fail partway.
    QByteArray big(8192, 'x');
    big.prepend("mot\n");
    const QString path = Put(QStringLiteral("a.txt"), big);
    TFileSearchRequest r = Find(QStringLiteral("mot"));
    r.Replacement = QStringLiteral("mots");
    r.Folder = Root;
    // The lambda returns true only if the run claims one rewritten file and no refusal. Failed
    // therefore means that the search itself admitted the failure.
    const auto result = korvex::test::SaveWithFileSizeLimit(1024, [&] {
        const TFileSearchReport report = RunFileSearch(r, {});
        return report.NotRewritten.isEmpty() && report.Rewritten == 1;
    });
    EXPECT_EQ(result, korvex::test::TLimitedSave::Failed) << korvex::test::ToString(result);
    EXPECT_EQ(ReadFileBytes(path), big);
    // What was written before the limit struck must have been removed as well.
    EXPECT_EQ(korvex::test::FolderEntries(Root), QStringList {QStringLiteral("a.txt")});

    // The report names the file and the writer's reason.
    TFileSearchReport report;
    {
        // The limit lasts as long as this object, so the inner braces lift it before the checks.
        // The report is declared outside in order to outlive them.
        const TSaveSpaceLimit full(1024);
        report = RunFileSearch(r, {});
    }
    EXPECT_EQ(report.Rewritten, 0);
    ASSERT_EQ(report.NotRewritten.size(), 1);
    EXPECT_EQ(report.NotRewritten[0].Why, TRewriteRefusal::WriteFailed);
    EXPECT_FALSE(report.NotRewritten[0].Error.isEmpty());
    EXPECT_EQ(ReadFileBytes(path), big);
}

TEST_F(FileSearchTest, WhatCannotBeReadIsSkippedAndTheWalkGoesOn)
{
    Put(QStringLiteral("a.txt"), "mot\n");
    Put(QStringLiteral("real/r.txt"), "mot\n");
    Put(QStringLiteral("z.txt"), "mot\n");
    const QByteArray root = QFile::encodeName(Root);
    // Opening a FIFO for reading normally blocks until a writer appears, so the walk would hang
    // here if it opened the entry like an ordinary file.
    ASSERT_EQ(mkfifo(root + "/fifo", 0600), 0);
    ASSERT_EQ(symlink("nowhere", root + "/dangling"), 0);
    // This link names itself, so resolving it fails instead of reaching a file.
    ASSERT_EQ(symlink("loop", root + "/loop"), 0);
    // A link to a folder is not followed: the file under it is found once.
    ASSERT_EQ(symlink("real", root + "/folderlink"), 0);
    TFileSearchReport report;
    EXPECT_EQ(Run(Find(QStringLiteral("mot")), &report),
        Prefixed({"real/r.txt(1): mot", "a.txt(1): mot", "z.txt(1): mot"}));
    // The three are the FIFO, the dangling link and the link to itself. The link to a folder is
    // passed over without being counted.
    EXPECT_EQ(report.Unreadable, 3);
    EXPECT_FALSE(report.Stopped);
}

TEST_F(FileSearchTest, AFileVanishingDuringTheWalkIsCounted)
{
    Put(QStringLiteral("a.txt"), "mot\n");
    const QString b = Put(QStringLiteral("b.txt"), "mot\n");
    Put(QStringLiteral("c.txt"), "mot\n");
    TFileSearchReport report;
    const QStringList lines = Run(Find(QStringLiteral("mot")), &report, [&](int Treated) {
        // Progress receives the number of files treated so far. At 1, a.txt is done and b.txt is
        // removed before its turn. It is still counted as unreadable, so its name was already
        // known when it vanished.
        if (Treated == 1)
            QFile::remove(b);
    });
    EXPECT_EQ(lines, Prefixed({"a.txt(1): mot", "c.txt(1): mot"}));
    EXPECT_EQ(report.Unreadable, 1);
}

TEST_F(FileSearchTest, StopIsSeenBetweenFiles)
{
    Put(QStringLiteral("a.txt"), "mot\n");
    Put(QStringLiteral("b.txt"), "mot\n");
    Put(QStringLiteral("sub/c.txt"), "mot\n");
    std::atomic_bool abort {false};
    TFileSearchReport report;
    // The first progress call raises the flag, which comes after sub/c.txt because sub-folders go
    // first. The hit already found is kept, and neither a.txt nor b.txt is listed.
    const QStringList lines = Run(
        Find(QStringLiteral("mot")), &report, [&](int) { abort = true; }, &abort);
    EXPECT_EQ(lines, Prefixed({"sub/c.txt(1): mot"}));
    EXPECT_TRUE(report.Stopped);
}

TEST_F(FileSearchTest, ExpressionsFailOrGiveUpWithoutEndingTheWalk)
{
    // Forty letters followed by b make ^(a+)+$ fail only after trying the ways of splitting the
    // run into groups, 2 to the power 39 of them, so the engine gives up at its limit. The three
    // letters of b.txt match at once.
    Put(QStringLiteral("a.txt"), QByteArray(40, 'a') + "b\n");
    Put(QStringLiteral("b.txt"), "aaa\n");
    TFileSearchRequest bad = Find(QStringLiteral("(unclosed"));
    bad.RegExp = true;
    TFileSearchReport report;
    EXPECT_TRUE(Run(bad, &report).isEmpty());
    EXPECT_FALSE(report.Error.isEmpty());

    // Catastrophic back-tracking reaches the match limit in a.txt only.
    TFileSearchRequest costly = Find(QStringLiteral("^(a+)+$"));
    costly.RegExp = true;
    EXPECT_EQ(Run(costly, &report), Prefixed({"b.txt(1): aaa"}));
    EXPECT_EQ(report.LimitReached, 1);
    // Run replaces the whole report, so the error of the unclosed expression does not linger.
    // Reaching the limit is counted per file and is not an error of the run.
    EXPECT_TRUE(report.Error.isEmpty());
}

TEST_F(FileSearchTest, CodingsComeBackByteForByte)
{
    QByteArray every1252;
    // Zero is left out because a NUL without a UTF-16 mark makes a file fail the round trip. The
    // counter is an int, since a char could not reach 256 and the loop would not end.
    for (int b = 1; b < 256; ++b)
        every1252 += char(b);
    // The two UTF-16 samples hold a high surrogate without its partner, D800, in each byte order.
    // A decoder that put a replacement character there would lose the original bytes.
    const QByteArray cases[] = {every1252, "plain\r\n", "\xEF\xBB\xBF\xC3\xA9",
        QByteArray("\xFE\xFF\xD8\x00\0a", 6), QByteArray("\xFF\xFE\x00\xD8", 4)};
    for (const QByteArray &bytes : cases) {
        const TDecodedFile file = DecodeFileBytes(bytes);
        ASSERT_TRUE(file.RoundTrips) << bytes.toHex().constData();
        QByteArray back;
        ASSERT_TRUE(EncodeFileText(file.Text, file.Coding, back));
        EXPECT_EQ(back, bytes) << bytes.toHex().constData();
    }
    // The series has 80 straight after 7F, a continuation byte with no lead byte, so it is not
    // valid UTF-8 and falls to Windows-1252.
    EXPECT_EQ(DecodeFileBytes(every1252).Coding, TFileCoding::Windows1252);
}

} // namespace

namespace {

// The two functions are compared with each other, not with a fixed answer, so they must change
// together. The samples sit where UTF-8 decoders tend to differ: an overlong form (C0 80), a
// surrogate (ED A0 80), a value above U+10FFFF (F4 90 80 80), a sequence cut short at the end, a
// lone continuation byte and a five-byte form.
TEST(FileCodingTest, Utf8ValidityAgreesWithTheDecoder)
{
    const QByteArray cases[] = {"", "plain ascii text, longer than eight bytes", "caf\xC3\xA9",
        "caf\xE9", "\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xF0\x9F\x98\x80",
        "abcdefgh\xE2\x82", "\xE2\x82\xAC trailing", "\x80", "\xF8\x88\x80\x80\x80"};
    for (const QByteArray &bytes : cases) {
        QString text;
        EXPECT_EQ(IsValidUtf8(bytes.constData(), bytes.size()), DecodeUtf8Checked(bytes, text))
            << bytes.toHex().constData();
    }
}

} // namespace
