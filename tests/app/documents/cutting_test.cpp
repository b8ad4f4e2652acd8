/*
 * Exercises cutting a large file into numbered pieces of a fixed number of lines and joining them
 * again, comparing the bytes on disk. A piece leaves out the break after its last line and the
 * file's byte order mark, yet the rebuild must return every byte. Further tests stop the cut or
 * the rebuild midway, cut again over older pieces, and delete the program's own pieces. The
 * registry ties a window to its cut, and the stem it gives out keeps two originals of one name
 * apart.
 */
#include "app/documents/cutting.h"

#include "platform/core/exception.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>

#include <gtest/gtest.h>

using korvex::test::ReadFileBytes;
using korvex::test::WriteFileBytes;

namespace {

class CuttingTest : public korvex::test::TempDirTest
{
protected:
    QString Pieces() const { return QDir(TempPath()).filePath(QStringLiteral("tmp")); }
    // Matches by prefix, so it also lists a user's file named like a piece; the deletion test
    // relies on that.
    QStringList PieceFiles() const
    {
        return QDir(Pieces()).entryList({QStringLiteral("decoupe_*")}, QDir::Files);
    }
};

// Line n is "l" followed by n, so the content tells which lines a piece holds. FinalBreak decides
// the break after the last line: three lines without it give "l0\nl1\nl2".
QByteArray Lines(int Count, const QByteArray &Break, bool FinalBreak)
{
    QByteArray out;
    for (int i = 0; i < Count; ++i) {
        out += "l" + QByteArray::number(i);
        if (i + 1 < Count || FinalBreak)
            out += Break;
    }
    return out;
}

// Writes no byte order mark, so the cases put it in front themselves. The result becomes a byte
// array on return, before the local encoder goes away.
QByteArray Utf16(const QString &Text, bool BigEndian)
{
    QStringEncoder encoder(BigEndian ? QStringConverter::Utf16BE : QStringConverter::Utf16LE);
    return encoder.encode(Text);
}

// Piece counts and contents, and the rebuild giving back every byte: marks, line-end styles,
// a missing or present final break, a CR LF across the read blocks, empty lines at a piece's
// start.
TEST_F(CuttingTest, PiecesHoldTheLinesAndTheRebuildIsByteExact)
{
    const int block = 1 << 20;
    // The CR is the last byte of the first block and the LF the first byte of the next. Counted as
    // one break, they leave four lines: the a's, b, an empty one and c. At one line per piece, the
    // last piece is number 3.
    QByteArray straddle(block - 1, 'a');
    straddle += "\r\nb\r\n\r\nc";
    struct Case
    {
        const char *Label;
        QByteArray Bytes;
        int PerPiece;
        // Counted from 0: 25001 lines at 10000 each make three pieces, so 2. A final break starts
        // no further line, so 20000 lines give 1, and an empty file still has piece 0.
        int LastPiece;
        QByteArray Piece0; // empty: not checked
    };
    const Case cases[] = {
        {"25001 lines", Lines(25001, "\n", true), 10000, 2, {}},
        {"exactly 20000 lines", Lines(20000, "\r\n", true), 10000, 1, {}},
        {"no final break", Lines(7, "\n", false), 3, 2, "l0\nl1\nl2"},
        {"CR only", Lines(5, "\r", true), 2, 2, "l0\rl1"},
        {"mixed breaks", "a\r\nb\nc\rd\n\n\ne", 2, 3, "a\r\nb"},
        {"UTF-8 mark and accents",
            "\xEF\xBB\xBF"
            "é1\né2\né3",
            2, 1, "é1\né2"},
        {"UTF-16 LE mark", QByteArray("\xFF\xFE") + Utf16(u"x\r\ny\r\nz"_qs, false), 1, 2,
            Utf16(u"x"_qs, false)},
        {"UTF-16 BE mark", QByteArray("\xFE\xFF") + Utf16(u"x\ny\n"_qs, true), 1, 1,
            Utf16(u"x"_qs, true)},
        {"empty", "", 5, 0, {}},
        {"only breaks", "\n\n\n", 2, 1, "\n"},
        {"CR LF across blocks", straddle, 1, 3, {}},
        {"CR at the very end", "a\rb\r", 1, 1, "a"},
    };
    const QString large = TempFile(QStringLiteral("big.log"));
    const QString rebuilt = TempFile(QStringLiteral("rebuilt.log"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Label);
        WriteFileBytes(large, c.Bytes);
        const std::optional<TLargeFileCut> cut = CutLargeFile(large, Pieces(), c.PerPiece);
        ASSERT_TRUE(cut);
        EXPECT_EQ(cut->LastPiece, c.LastPiece);
        EXPECT_FALSE(QFile::exists(cut->PiecePath(c.LastPiece + 1)));
        EXPECT_EQ(QFileInfo(cut->PiecePath(0)).fileName(), QStringLiteral("decoupe_big.log.0"));
        if (!c.Piece0.isEmpty()) {
            EXPECT_EQ(ReadFileBytes(cut->PiecePath(0)), c.Piece0);
        }
        RebuildLargeFile(*cut, rebuilt);
        EXPECT_EQ(ReadFileBytes(rebuilt), c.Bytes);
        // A new cut does not clear older pieces with higher numbers. Left over from a longer case,
        // they would fail the next case's check that no piece follows the last one.
        for (int n = 0; n <= cut->LastPiece; ++n)
            QFile::remove(cut->PiecePath(n));
    }
}

TEST_F(CuttingTest, PieceSizesFollowTheLineCount)
{
    const QString large = TempFile(QStringLiteral("n.txt"));
    WriteFileBytes(large, Lines(20001, "\n", true));
    const std::optional<TLargeFileCut> cut = CutLargeFile(large, Pieces(), 10000);
    ASSERT_TRUE(cut);
    // 10000 lines hold 9999 breaks, because the one after the last line is left out of the piece.
    EXPECT_EQ(ReadFileBytes(cut->PiecePath(0)).count('\n'), 9999);
    EXPECT_TRUE(ReadFileBytes(cut->PiecePath(0)).startsWith("l0\n"));
    EXPECT_TRUE(ReadFileBytes(cut->PiecePath(1)).startsWith("l10000\n"));
    EXPECT_EQ(ReadFileBytes(cut->PiecePath(2)), QByteArray("l20000"));
    EXPECT_EQ(cut->LastPiece, 2);
}

// Stopping leaves no piece, whenever it happens; the folder's other files stay.
TEST_F(CuttingTest, AStoppedCutLeavesNoPiece)
{
    const QString large = TempFile(QStringLiteral("big.log"));
    WriteFileBytes(large, Lines(100, "\n", true));
    QDir().mkpath(Pieces());
    const QString mine = QDir(Pieces()).filePath(QStringLiteral("notes.txt"));
    WriteFileBytes(mine, "user");
    // The callback gets a piece number and stops the cut by returning false. 100 lines at 10 each
    // make ten pieces, so each of these stops comes before the end, and the result is then empty.
    for (const int stopAt : {0, 1, 5}) {
        SCOPED_TRACE(stopAt);
        const std::optional<TLargeFileCut> cut
            = CutLargeFile(large, Pieces(), 10, [&](int piece) { return piece < stopAt; });
        EXPECT_FALSE(cut);
        EXPECT_TRUE(PieceFiles().isEmpty()) << PieceFiles().join(u' ').toStdString();
    }
    EXPECT_EQ(ReadFileBytes(mine), QByteArray("user"));
    EXPECT_THROW(CutLargeFile(TempFile(QStringLiteral("missing.log")), Pieces(), 10), EFOpenError);
}

// Two files of different names: each rebuild takes its own cut's pieces, and only as many as
// that cut made, whatever an earlier, longer cut left.
TEST_F(CuttingTest, ARebuildTakesOnlyItsOwnCutsPieces)
{
    const QString first = TempFile(QStringLiteral("a.log"));
    const QString second = TempFile(QStringLiteral("b.log"));
    WriteFileBytes(first, Lines(30, "\n", false));
    WriteFileBytes(second, Lines(5, "\n", false));
    ASSERT_TRUE(CutLargeFile(first, Pieces(), 2));
    const std::optional<TLargeFileCut> cutB = CutLargeFile(second, Pieces(), 2);
    // The first file shrank and is cut again: its old pieces 3 to 14 are still there.
    WriteFileBytes(first, Lines(5, "\r\n", true));
    const std::optional<TLargeFileCut> cutA = CutLargeFile(first, Pieces(), 2);
    ASSERT_TRUE(cutA && cutB);
    // Five lines make pieces 0 to 2. Piece 14 is still on disk, so the rebuild has to end at
    // LastPiece and not at the last file it could find.
    EXPECT_EQ(cutA->LastPiece, 2);
    EXPECT_TRUE(QFile::exists(PieceFileName(Pieces(), first, 14)));
    const QString out = TempFile(QStringLiteral("out.log"));
    RebuildLargeFile(*cutA, out);
    EXPECT_EQ(ReadFileBytes(out), Lines(5, "\r\n", true));
    RebuildLargeFile(*cutB, out);
    EXPECT_EQ(ReadFileBytes(out), Lines(5, "\n", false));
}

// A rebuild the user stops, or whose progress raises, leaves the large file as it was and no
// file beside it; a rebuild with a progress gives the same bytes as one without.
TEST_F(CuttingTest, AStoppedRebuildLeavesTheLargeFile)
{
    const QString large = TempFile(QStringLiteral("big.log"));
    const QByteArray bytes = Lines(200000, "\n", false);
    WriteFileBytes(large, bytes);
    const std::optional<TLargeFileCut> cut = CutLargeFile(large, Pieces(), 20000);
    ASSERT_TRUE(cut);
    // The target has a folder of its own, so the listing below shows any file that a broken-off
    // rebuild leaves beside it.
    const QString target = TempFile(QStringLiteral("out/rebuilt.log"));
    WriteFileBytes(target, "old");
    // A stopped rebuild raises EAbort, where a stopped cut returns an empty result; an exception
    // from the callback passes through to the caller.
    EXPECT_THROW(RebuildLargeFile(*cut, target, [](int) { return false; }), EAbort);
    EXPECT_THROW(RebuildLargeFile(
                     *cut, target, [](int) -> bool { throw std::runtime_error("window gone"); }),
        std::runtime_error);
    EXPECT_EQ(ReadFileBytes(target), QByteArray("old"));
    EXPECT_EQ(QDir(TempFile(QStringLiteral("out"))).entryList(QDir::Files),
        QStringList {QStringLiteral("rebuilt.log")});
    int turns = 0;
    RebuildLargeFile(*cut, target, [&](int) { return ++turns > 0; });
    EXPECT_GE(turns, 1);
    EXPECT_EQ(ReadFileBytes(target), bytes);
}

// The exit deletes what the program made, never a file of the user's in the same folder.
TEST_F(CuttingTest, OnlyTheProgramsOwnTemporaryFilesAreDeleted)
{
    const QString large = TempFile(QStringLiteral("big.log"));
    WriteFileBytes(large, Lines(10, "\n", false));
    QDir().mkpath(Pieces());
    // The name fits the pattern of a piece, so deleting by pattern would take this file too.
    // DeleteAll goes by the cuts added to it: ten lines at three each make the four files it
    // counts.
    const QString mine = QDir(Pieces()).filePath(QStringLiteral("decoupe_mine.txt.0"));
    WriteFileBytes(mine, "user");
    const std::optional<TLargeFileCut> cut = CutLargeFile(large, Pieces(), 3);
    ASSERT_TRUE(cut);
    TOwnTempFiles own;
    own.Add(*cut);
    EXPECT_EQ(own.DeleteAll(), 4);
    EXPECT_EQ(PieceFiles(), QStringList {QStringLiteral("decoupe_mine.txt.0")});
    EXPECT_EQ(ReadFileBytes(large), Lines(10, "\n", false));
}

// Two large files of one name in different folders, both shown: the second is cut under a stem
// of its own, so the first one's pieces, and its rebuild, stay its own.
TEST_F(CuttingTest, TwoLargeFilesOfOneNameKeepTheirOwnPieces)
{
    const QString first = TempFile(QStringLiteral("a/big.log"));
    const QString second = TempFile(QStringLiteral("b/big.log"));
    WriteFileBytes(first, Lines(30, "\n", false));
    WriteFileBytes(second, Lines(7, "\r\n", true));
    TPieceRegistry registry;
    QObject firstWindow;
    EXPECT_EQ(registry.FreeStem(first, Pieces()), QStringLiteral("big.log"));
    // Asking for a stem reserves nothing; it is taken once Set records the cut for a window. The
    // order is therefore to ask, cut and record before another file asks.
    const std::optional<TLargeFileCut> cutA
        = CutLargeFile(first, Pieces(), 4, {}, registry.FreeStem(first, Pieces()));
    ASSERT_TRUE(cutA);
    registry.Set(&firstWindow, *cutA);
    EXPECT_EQ(registry.FreeStem(first, Pieces()), QStringLiteral("big.log"))
        << "the same file cut again takes its own names";
    {
        // This window lives until the end of the inner block. Its destruction frees the stem
        // without a call to Forget, which the last check depends on.
        QObject secondWindow;
        const QString stem = registry.FreeStem(second, Pieces());
        EXPECT_EQ(stem, QStringLiteral("big.log~2"));
        const std::optional<TLargeFileCut> cutB = CutLargeFile(second, Pieces(), 4, {}, stem);
        ASSERT_TRUE(cutB);
        registry.Set(&secondWindow, *cutB);
        EXPECT_EQ(
            cutB->PiecePath(0), QDir(Pieces()).filePath(QStringLiteral("decoupe_big.log~2.0")));
        EXPECT_EQ(registry.FreeStem(TempFile(QStringLiteral("c/big.log")), Pieces()),
            QStringLiteral("big.log~3"));
        RebuildLargeFile(*cutA, first);
        RebuildLargeFile(*cutB, second);
        EXPECT_EQ(ReadFileBytes(first), Lines(30, "\n", false));
        EXPECT_EQ(ReadFileBytes(second), Lines(7, "\r\n", true));
    }
    EXPECT_EQ(registry.FreeStem(TempFile(QStringLiteral("c/big.log")), Pieces()),
        QStringLiteral("big.log~2"))
        << "a closed window's names are free again";
}

TEST(PieceRegistryTest, RemembersTheOriginalForTheSession)
{
    TPieceRegistry registry;
    QObject window;
    QObject other;
    TLargeFileCut cut;
    cut.Original = QStringLiteral("/logs/big.log");
    registry.Set(&window, cut);
    // A window with a recorded cut answers with the original's path instead of the piece path
    // passed in; a window without one gets the passed path back.
    EXPECT_EQ(registry.SessionPath(&window, QStringLiteral("/tmp/decoupe_big.log.3")),
        QStringLiteral("/logs/big.log"));
    EXPECT_EQ(registry.SessionPath(&other, QStringLiteral("/x.txt")), QStringLiteral("/x.txt"));
    registry.Forget(&window);
    EXPECT_EQ(registry.Find(&window), nullptr);
}

} // namespace
