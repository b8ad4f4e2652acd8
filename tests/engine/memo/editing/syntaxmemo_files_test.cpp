/*
 * Checks that the caret, selection, scroll position, markers, bookmarks and user ranges of a memo
 * come back through the .esi side file, and that a foreign, stale or absurd side file puts none of
 * them outside the text. The side-file tests write a text and its side file into a temporary
 * folder, load one of them into an editor and compare the state as one string or against bounds.
 * The side file is found from the name of the text, so both must share folder and base name, and
 * the save-state options must be set before a load or save. Other tests cover the text file
 * itself: failed saves, trailing blanks and undecodable bytes.
 */
#include "engine/memo/editing/editorstate.h"
#include "engine/memo/settings/bookmarks.h"
#include "engine/memo/settings/nonprinted.h"
#include "engine/text/store/memostrings.h"
#include "platform/core/exception.h"
#include "platform/core/inifile.h"
#include "tests/engine/memo/layout/memoview.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <QFile>
#include <limits>
#include <random>

namespace {

using M = TCustomSyntaxMemo;
using korvex::test::ReadFileBytes;
using korvex::test::WriteFileBytes;

// Sets the eleven lowest option bits, so that one constant turns on the saving and restoring of
// all the state that StateOf lists.
constexpr auto AllState = M::TSaveStateOptions::fromInt(0x7FF);

QString Text(M &Memo)
{
    return Memo.Lines()->GetTextStr();
}

// The state a side file restores, as one comparable text.
QString StateOf(M &m)
{
    // Two states are equal only when each part listed here is equal. Markers and ranges go in by
    // index, so a change in their order counts as a difference too.
    QStringList parts;
    parts << QStringLiteral("caret %1,%2").arg(m.CaretPos().x()).arg(m.CaretPos().y());
    parts << QStringLiteral("mode %1").arg(int(m.SelectMode()));
    // A column block is described by its corners and a stream selection by start and length. The
    // mode written just before keeps the two forms apart.
    if (m.SelectMode() == M::msColumn) {
        const QRect b = m.SelRect();
        parts << QStringLiteral("block %1,%2,%3,%4")
                     .arg(b.left())
                     .arg(b.top())
                     .arg(b.right())
                     .arg(b.bottom());
    } else {
        parts << QStringLiteral("sel %1+%2").arg(m.SelStart()).arg(m.SelLength());
    }
    parts << QStringLiteral("wrap %1 shown %2 nofold %3")
                 .arg(m.WordWrap())
                 .arg(m.NonPrinted()->Visible())
                 .arg(m.DisableFolding());
    parts << QStringLiteral("top %1").arg(m.TopLine());
    for (int i = 0; i < m.MarkerCount(); ++i)
        parts << QStringLiteral("marker ") + m.Markers(i)->AsString();
    // An unset bookmark gives -1 and adds no line, so one restored by mistake shows up as an extra
    // line.
    for (int i = 0; i <= 9; ++i)
        if (m.GetBookmark(i) >= 0)
            parts << QStringLiteral("bookmark %1 at %2").arg(i).arg(m.GetBookmark(i));
    for (int i = 0; i < m.UserRanges()->Count(); ++i)
        parts << QStringLiteral("range ") + m.UserRanges()->Items(i)->AsString();
    return parts.join(QLatin1Char('\n'));
}

QString Lines(int Count)
{
    QStringList lines;
    for (int i = 0; i < Count; ++i)
        lines << QStringLiteral("line %1 of the text").arg(i);
    return lines.join(QStringLiteral("\r\n"));
}

// A loaded editor keeps nothing outside its text.
void ExpectInsideText(M &m)
{
    const int length = m.TextLength();
    const int lines = m.Lines()->Count();
    EXPECT_GE(m.CaretPos().y(), 0);
    EXPECT_LT(m.CaretPos().y(), std::max(lines, 1));
    EXPECT_LE(m.CaretPos().x(), m.LineLength(m.CaretPos().y()));
    EXPECT_GE(m.SelStart(), 0);
    EXPECT_LE(m.SelStart() + m.SelLength(), length);
    EXPECT_LT(m.SelRect().bottom(), std::max(lines, 1));
    EXPECT_LE(m.TopLine(), std::max(lines - 1, 0));
    for (int i = 0; i < m.MarkerCount(); ++i) {
        EXPECT_LE(m.Markers(i)->Position(), length);
        EXPECT_LT(m.Markers(i)->CaretPos().y(), std::max(lines, 1));
    }
    // Unset bookmarks are -1 and pass; the check is for those beyond the end of the text.
    for (int i = 0; i <= 9; ++i)
        EXPECT_LE(m.GetBookmark(i), length);
    for (int i = 0; i < m.UserRanges()->Count(); ++i) {
        const TUserRange *r = m.UserRanges()->Items(i);
        EXPECT_GE(r->StartPos(), 0);
        // A range cut to the text must keep at least one character. One that would become empty
        // has to be dropped instead.
        EXPECT_LT(r->StartPos(), r->EndPos());
        EXPECT_LE(r->EndPos(), length);
    }
}

class MemoFiles : public korvex::test::TempDirTest
{
protected:
    // An editor that saves and restores everything.
    static void Prepare(M &m)
    {
        // A side file can restore a column block only with this option on; without it the mode
        // comes back as msNone. It has to be set before the load.
        m.SetOptions(m.Options() | M::soEnableBlockSel);
        m.SetSaveState(AllState);
    }
};

TEST(EditorState, SideFileName)
{
    // An empty Side means no side file: a text that itself ends in .esi, in capitals or not, would
    // be its own. Otherwise the last extension is replaced, or .esi is added when there is none. A
    // dot in a folder name (/d.x/y) or at the start of the name (.hidden) begins no extension, and
    // a.tar.gz loses only .gz.
    const struct
    {
        const char *Text;
        const char *Side;
    } cases[] = {
        {"/d/notes.txt", "/d/notes.esi"},
        {"/d/state.esi", ""},
        {"/d/Notes.ESI", ""},
        {"/d/noext", "/d/noext.esi"},
        {"/d.x/y", "/d.x/y.esi"},
        {"/d/.hidden", "/d/.hidden.esi"},
        {"/d/a.tar.gz", "/d/a.tar.esi"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(EditorStateFileName(QString::fromLatin1(c.Text)), QString::fromLatin1(c.Side))
            << c.Text;
}

TEST_F(MemoFiles, EverySectionRoundTrips)
{
    const QString path = TempFile(QStringLiteral("notes.txt"));
    for (const bool column : {false, true}) {
        SCOPED_TRACE(column ? "column block" : "stream selection");
        QString saved;
        {
            TMemoView v(Lines(40));
            M &m = v.Memo;
            Prepare(m);
            // The quotes in this style name and the missing name of the next range check that a
            // stored row can be split into the same fields again.
            m.UserRanges()->AddRange(5, 30, true, QStringLiteral("a \"quoted\" style"), 2);
            m.UserRanges()->AddRange(50, 60, false, QString(), 1);
            m.CreateMarker(QPoint(3, 2));
            m.CreateMarker(QPoint(7, 12));
            m.SetBookmark(0, 25);
            m.SetBookmark(3, 100);
            m.SetWordWrap(true);
            m.NonPrinted()->SetVisible(true);
            m.SetDisableFolding(true);
            m.SetTopLine(4);
            if (column) {
                m.SetSelectMode(M::msColumn);
                m.SetCaretPos(QPoint(2, 5));
                // With shift held, the caret move stretches the block from the place the caret
                // had, so its corners are (2,5) and (6,8). Shift must be let go again, or later
                // caret moves would go on selecting.
                m.SetShiftDown(true);
                m.SetCaretPos(QPoint(6, 8));
                m.SetShiftDown(false);
            } else {
                m.SetCaretPos(QPoint(4, 6));
                m.SetSelection(40, 17, true);
            }
            // These lines have no trailing blanks for the save to cut, so the positions noted here
            // still fit the text that is written.
            saved = StateOf(m);
            m.SaveToFile(path);
        }
        // The braces matter: TMemoView v(QString()) would declare a function. The first editor is
        // already destroyed, so whatever the new one restores has to come from the files.
        TMemoView v {QString()};
        Prepare(v.Memo);
        v.Memo.LoadFromFile(path);
        EXPECT_EQ(Text(v.Memo), Lines(40));
        EXPECT_EQ(StateOf(v.Memo), saved);
        // The side file names its text without the folder. A later load compares this name to tell
        // whose state it holds.
        TMemIniFile ini(TempFile(QStringLiteral("notes.esi")));
        EXPECT_EQ(ini.ReadString(EditorStateKeys::Editor, EditorStateKeys::FileName, QString()),
            QStringLiteral("notes.txt"));
    }
}

TEST_F(MemoFiles, ASideFileOfAnotherTextIsIgnoredAndTakenOver)
{
    const QString c = TempFile(QStringLiteral("main.c"));
    const QString h = TempFile(QStringLiteral("main.h"));
    // main.c and main.h both lead to main.esi. Writing main.h straight to disk leaves the shared
    // side file to main.c.
    WriteFileBytes(h, Lines(20).toUtf8());
    {
        TMemoView v(Lines(30));
        Prepare(v.Memo);
        v.Memo.SetCaretPos(QPoint(5, 25));
        // main.h has 10 * 20 + 10 * 21 - 2 = 408 characters, so a bookmark at 300 would fit into
        // it. That it comes back unset shows that the owner's name decides, and not the bounds
        // alone.
        v.Memo.SetBookmark(1, 300);
        v.Memo.CreateMarker(QPoint(1, 28));
        v.Memo.SaveToFile(c);
    }
    TMemoView v {QString()};
    Prepare(v.Memo);
    v.Memo.LoadFromFile(h);
    EXPECT_EQ(v.Memo.CaretPos(), QPoint(0, 0));
    EXPECT_EQ(v.Memo.GetBookmark(1), -1);
    EXPECT_EQ(v.Memo.MarkerCount(), 0);

    // Saving main.h with only its caret leaves nothing of main.c in the shared file.
    v.Memo.SetSaveState(M::ssoAutoSave | M::ssoCaretPos);
    v.Memo.SaveToFile(h);
    TMemIniFile ini(TempFile(QStringLiteral("main.esi")));
    EXPECT_FALSE(ini.SectionExists(EditorStateKeys::Markers));
    EXPECT_FALSE(ini.SectionExists(EditorStateKeys::Bookmarks));
    EXPECT_EQ(ini.ReadString(EditorStateKeys::Editor, EditorStateKeys::FileName, QString()),
        QStringLiteral("main.h"));
}

TEST_F(MemoFiles, AStaleSideFileRestoresOnlyWhatLiesInTheText)
{
    const QString path = TempFile(QStringLiteral("short.txt"));
    WriteFileBytes(path, "abc def\r\nghi jkl\r\n");
    WriteFileBytes(TempFile(QStringLiteral("short.esi")),
        "[Editor]\r\nCaretPosX=900\r\nCaretPosY=1\r\nSelectMode=1\r\nSelStart=4\r\n"
        "SelLength=500\r\nTopLine=77\r\nScrollPosX=-5\r\n"
        "[Markers]\r\n0=2;1;0;0;0\r\n1=500;1;0;0;0\r\n5=3;0;0;0;0\r\n2=x;y\r\n"
        "[Bookmarks]\r\nBookmark1=3\r\nBookmark2=999\r\nBookmark4=-7\r\nBookmark5=abc\r\n"
        "[USER_RANGES]\r\n0=1;4;0;\"\";0;0\r\n1=400;500;0;\"\";0;0\r\n2=12;99;0;\"\";0;0\r\n");
    TMemoView v {QString()};
    Prepare(v.Memo);
    v.Memo.LoadFromFile(path);
    ExpectInsideText(v.Memo);
    EXPECT_EQ(v.Memo.CaretPos(), QPoint(7, 1)) << "the column stays in its line";
    EXPECT_EQ(v.Memo.SelStart(), 4);
    EXPECT_EQ(v.Memo.SelLength(), 14);
    ASSERT_EQ(v.Memo.MarkerCount(), 1) << "keys are taken by number; bad and outside ones drop";
    EXPECT_EQ(v.Memo.Markers(0)->Position(), 2);
    EXPECT_EQ(v.Memo.GetBookmark(1), 3);
    EXPECT_EQ(v.Memo.GetBookmark(2), -1);
    EXPECT_EQ(v.Memo.GetBookmark(4), -1);
    ASSERT_EQ(v.Memo.UserRanges()->Count(), 2);
    EXPECT_EQ(v.Memo.UserRanges()->Items(1)->EndPos(), 18);
}

TEST_F(MemoFiles, ReadingFollowsTheEditorsOwnRules)
{
    const QString side = TempFile(QStringLiteral("rules.esi"));
    WriteFileBytes(side,
        "[Editor]\r\nSelectMode=2\r\nSelRect_Left=1\r\nSelRect_Top=0\r\nSelRect_Right=3\r\n"
        "SelRect_Bottom=1\r\nSelStart=2\r\nSelLength=3\r\nScrollPosY=1\r\n"
        "[Bookmarks]\r\nBookmark3=-1\r\n");
    // Prepare is not called here, since it would turn on soEnableBlockSel, whose absence is being
    // tested.
    TMemoView v(Lines(30), 40, 5);
    M &m = v.Memo;
    m.SetSaveState(AllState);
    m.SetOptions(m.Options() & ~M::TSyntaxMemoOptions(M::soEnableBlockSel));
    // Gives the -1 in the side file something to clear; with bookmark 3 unset from the start the
    // check would prove nothing.
    m.SetBookmark(3, 10);
    m.LoadStateFromFile(side);
    EXPECT_EQ(m.SelectMode(), M::msNone) << "no column block without soEnableBlockSel";
    // The refused column mode does not take the stream selection stored beside it along.
    EXPECT_EQ(m.SelStart(), 2);
    EXPECT_EQ(m.SelLength(), 3);
    EXPECT_EQ(m.GetBookmark(3), -1);
    EXPECT_EQ(m.TopLine(), 0) << "the visual scroll position counts only with word wrap";

    m.SetBookmark(3, 10);
    m.LoadStateFromFile(side, QStringLiteral("another.txt"));
    EXPECT_EQ(m.GetBookmark(3), -1) << "a side file naming no owner is read";
    WriteFileBytes(side, "[Editor]\r\nFileName=rules.txt\r\n[Bookmarks]\r\nBookmark3=5\r\n");
    // One capital makes this another text's file, so bookmark 3 keeps the -1 it had. With the
    // exact name the same file gives 5.
    m.LoadStateFromFile(side, QStringLiteral("Rules.txt"));
    EXPECT_EQ(m.GetBookmark(3), -1) << "names compare exactly";
    m.LoadStateFromFile(side, QStringLiteral("rules.txt"));
    EXPECT_EQ(m.GetBookmark(3), 5);
}

// Side files made of the known keys with random values, many of them garbage or huge.
TEST_F(MemoFiles, RandomSideFilesNeverRestoreAnythingOutsideTheText)
{
    const char *editorKeys[] = {"CaretPosX", "CaretPosY", "SelectMode", "SelRect_Left",
        "SelRect_Top", "SelRect_Right", "SelRect_Bottom", "SelStart", "SelLength", "WordWrap",
        "NonPrinted", "TopLine", "ScrollPosY", "ScrollPosX", "DisableFolding"};
    const uint32_t seed = 20261216;
    std::mt19937 random(seed);
    // Two draws in six give 0 to 79, which falls both inside and beyond the 28 characters of the
    // text. The others give any int, a number from -999 to 0, a word or an empty value, so a
    // single file can mix usable and useless entries.
    const auto number = [&random]() -> QString {
        switch (random() % 6) {
        case 0:
            return QString::number(int(random()));
        case 1:
            return QString::number(-int(random() % 1000));
        case 2:
            return QStringLiteral("zz");
        case 3:
            return QString();
        default:
            return QString::number(random() % 80);
        }
    };
    const QString text = QStringLiteral("short\r\ntext\tof\r\nfour lines\r\n");
    const QString path = TempFile(QStringLiteral("fuzz.txt"));
    WriteFileBytes(path, text.toUtf8());
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(testing::Message() << "seed " << seed << ", round " << round);
        QString ini = QStringLiteral("[Editor]\r\n");
        // A key is left out one time in four, so missing entries are covered along with bad ones.
        for (const char *key : editorKeys)
            if (random() % 4 != 0)
                ini += QString::fromLatin1(key) + QLatin1Char('=') + number()
                    + QStringLiteral("\r\n");
        ini += QStringLiteral("[Markers]\r\n");
        // The bound is drawn again before each pass: row 0 is written three times in four, row 1
        // then half the time and row 2 one time in four. That gives none to three rows, numbered
        // from 0 without a gap.
        for (int i = 0; i < int(random() % 4); ++i)
            ini += QStringLiteral("%1=%2;%3;%4;%5;%6\r\n")
                       .arg(i)
                       .arg(number(), number(), number(), number(), number());
        ini += QStringLiteral("[Bookmarks]\r\n");
        for (int i = 0; i <= 9; ++i)
            ini += QStringLiteral("Bookmark%1=%2\r\n").arg(i).arg(number());
        ini += QStringLiteral("[USER_RANGES]\r\n");
        for (int i = 0; i < int(random() % 4); ++i)
            ini += QStringLiteral("%1=%2;%3;%4;\"s\";%5;%6\r\n")
                       .arg(i)
                       .arg(number(), number(), number(), number(), number());
        WriteFileBytes(TempFile(QStringLiteral("fuzz.esi")), ini.toUtf8());

        TMemoView v {QString()};
        Prepare(v.Memo);
        // A virtual caret may stand past the end of a line, but ExpectInsideText makes no
        // exception for it: a loaded caret has to lie within its line in both modes.
        if (random() % 2)
            v.Memo.SetOptionsEx(v.Memo.OptionsEx() | M::soVirtualCaretPos);
        v.Memo.LoadFromFile(path);
        ExpectInsideText(v.Memo);
        // A failed EXPECT does not end the test, so the loop is left here. The message carries the
        // whole side file, enough to replay the case without the generator.
        if (HasFailure())
            FAIL() << ini.toStdString();
    }
}

TEST_F(MemoFiles, AFailedLoadOrSaveChangesNothing)
{
    TMemoView v(QStringLiteral("kept  \r\ntext"));
    M &m = v.Memo;
    m.SetCaretPos(QPoint(2, 1));
    m.InsertText(QStringLiteral("x"));
    const QString text = Text(m);
    const size_t undo = m.Lines()->UndoList().size();
    ASSERT_TRUE(m.Modified());

    EXPECT_THROW(m.LoadFromFile(TempFile(QStringLiteral("missing.txt"))), EInOutError);
    // A plain file standing where the path needs a folder makes the save fail, and its own content
    // must survive that.
    const QString notAFolder = TempFile(QStringLiteral("file"));
    WriteFileBytes(notAFolder, "old");
    EXPECT_THROW(m.SaveToFile(notAFolder + QStringLiteral("/x.txt")), EInOutError);
    EXPECT_THROW(
        m.SaveToFile(TempFile(QStringLiteral("no/such")) + QStringLiteral("/x.txt")), EInOutError);

    // A save that succeeds cuts the two blanks after "kept". They may go only after the file has
    // been written.
    EXPECT_EQ(Text(m), text) << "trailing blanks stay in a text that was not saved";
    EXPECT_EQ(m.Lines()->UndoList().size(), undo);
    EXPECT_TRUE(m.Modified());
    EXPECT_EQ(m.CaretPos(), QPoint(3, 1));
    EXPECT_EQ(ReadFileBytes(notAFolder), QByteArray("old"));
}

TEST_F(MemoFiles, ASaveCutShortLeavesTheFileAndTheText)
{
    const QString path = TempFile(QStringLiteral("out/full.txt"));
    const QByteArray old = "old content\r\n";
    WriteFileBytes(path, old);
    // Over a thousand bytes against a limit of 64, so the write cannot finish. The three blanks at
    // the end are what a successful save would remove.
    TMemoView v(Lines(50) + QStringLiteral("   "));
    M &m = v.Memo;
    const QString text = Text(m);
    const korvex::test::TLimitedSave result = korvex::test::SaveWithFileSizeLimit(64, [&] {
        try {
            m.SaveToFile(path);
            return true;
        } catch (const Exception &) {
            // Aborting ends the process, so a changed text cannot be reported as an ordinary
            // failed save.
            if (Text(m) != text)
                std::abort(); // the failed save changed the text
            throw;
        }
    });
    EXPECT_EQ(result, korvex::test::TLimitedSave::Failed) << korvex::test::ToString(result);
    EXPECT_EQ(ReadFileBytes(path), old);
    // The old file must be the only entry: nothing partly written may stay beside it.
    EXPECT_EQ(
        korvex::test::FolderEntries(TempFile(QStringLiteral("out"))), QStringList {"full.txt"});
}

TEST_F(MemoFiles, ASaveDropsTrailingBlanksFromFileAndTextAfterwards)
{
    const QString path = TempFile(QStringLiteral("blanks.txt"));
    for (const bool undoAfterSave : {false, true}) {
        SCOPED_TRACE(undoAfterSave ? "undoable" : "history cleared");
        TMemoView v(QStringLiteral("a  \r\nb\t\r\nc"));
        M &m = v.Memo;
        m.Lines()->TextFormat = tfCR_NL;
        // Without this option a save clears the history, so the two runs differ in CanUndo.
        if (undoAfterSave)
            m.SetOptions(m.Options() | M::soUndoAfterSave);
        m.SetCaretStrPos(0);
        m.InsertText(QStringLiteral("z"));
        m.SaveToFile(path);
        EXPECT_EQ(ReadFileBytes(path), QByteArray("za\r\nb\r\nc"));
        EXPECT_EQ(Text(m), QStringLiteral("za\r\nb\r\nc"));
        EXPECT_FALSE(m.Modified());
        EXPECT_EQ(m.CanUndo(), undoAfterSave);
        if (undoAfterSave) {
            // One undo takes back the cutting of the blanks and no more: they return, and the z
            // typed before the save stays.
            m.Undo();
            EXPECT_EQ(Text(m), QStringLiteral("za  \r\nb\t\r\nc"));
        }
    }
    TMemoView v(QStringLiteral("kept  "));
    v.Memo.SetOptions(v.Memo.Options() | M::soKeepTrailingBlanks);
    v.Memo.SaveToFile(path);
    EXPECT_EQ(ReadFileBytes(path), QByteArray("kept  "));
}

// Values at the ends of the int range, where any sum made of them would overflow: every one is
// clamped to the text before the editor computes with it, markers too when they are collected.
TEST_F(MemoFiles, ExtremeValuesAreBoundedBeforeAnyArithmetic)
{
    const QString path = TempFile(QStringLiteral("extreme.txt"));
    WriteFileBytes(path, "abc def\r\n\tghi jkl\r\nlast");
    const char *big = "2147483647";
    const char *small = "-2147483648";
    for (const char *value : {big, small}) {
        SCOPED_TRACE(value);
        const QByteArray n(value);
        QByteArray ini = "[Editor]\r\n";
        for (const char *key :
            {"CaretPosX", "CaretPosY", "SelRect_Left", "SelRect_Top", "SelRect_Right",
                "SelRect_Bottom", "TopLine", "ScrollPosX", "ScrollPosY", "SelStart", "SelLength"})
            ini += QByteArray(key) + '=' + n + "\r\n";
        ini += "SelectMode=2\r\nWordWrap=1\r\n[Markers]\r\n";
        // Rows 0 and 2 name positions inside the text, 0 and 3, and carry the extreme numbers in
        // later fields, so these can reach the step that collects a marker. Row 1 is extreme in
        // all its fields.
        ini += "0=0;0;0;" + n + ";0\r\n1=" + n + ";" + n + ";" + n + ";" + n + ";" + n
            + "\r\n2=3;1;1;" + n + ";" + n + "\r\n";
        ini += "[USER_RANGES]\r\n0=" + n + ";" + n + ";0;\"\";0;0\r\n";
        WriteFileBytes(TempFile(QStringLiteral("extreme.esi")), ini);

        TMemoView v {QString()};
        M &m = v.Memo;
        Prepare(m);
        m.LoadFromFile(path);
        ExpectInsideText(m);
        // Checked after the load and again after each collected marker. The text has three lines,
        // so 2 is the last top line; its second line has 8 characters, counting the tab as one.
        const auto expectBounded = [&m](const char *step) {
            SCOPED_TRACE(step);
            EXPECT_GE(m.ScrollPosX(), 0);
            EXPECT_LE(m.ScrollPosX(), 8) << "no further than the widest line";
            EXPECT_LE(m.TopLine(), 2);
            EXPECT_LE(m.ScrollPosY(), m.CalcLineCount(false));
        };
        expectBounded("loaded");
        while (m.CollectMarker())
            expectBounded("marker collected");
        (void)m.grab(); // a paint at these positions
    }
}

// Scroll requests from anywhere (a command, a plugin, a marker) stop where the pixel sums of a
// paint still fit in an int.
TEST_F(MemoFiles, TheHorizontalScrollHasABoundInPixels)
{
    TMemoView v(Lines(3));
    M &m = v.Memo;
    const int cw = m.DefTextExt().width();
    m.SetScrollPosX(std::numeric_limits<int>::max());
    EXPECT_EQ(m.ScrollPosX(), m.MaxScrollPosX());
    // The product is formed in 64 bits, as in int the check itself could overflow. With characters
    // 8 pixels wide the largest position allowed would be 536870911 / 8 = 67108863.
    EXPECT_LE(int64_t(m.ScrollPosX()) * cw, std::numeric_limits<int>::max() / 4);
    // A pixel sum that wrapped round would put the line at a positive x, while it has to lie left
    // of the window.
    EXPECT_LT(m.LineRect(0).left(), 0);
    m.ExecScrollCommand(318); // a page to the right, from the bound
    EXPECT_EQ(m.ScrollPosX(), m.MaxScrollPosX());
    m.ExecScrollCommand(322);
    EXPECT_LE(m.ScrollPosX(), m.MaxScrollPosX());
    m.ScrollText(-5, 0, 0);
    EXPECT_EQ(m.ScrollPosX(), 0);
    (void)m.grab();
}

// A side file with more markers and user ranges than any editing gives: the newest markers and
// the first ranges up to the bounds are restored, and a side file past the size bound is not
// read at all. (Reading is linear in the keys: see the INI document's look-up count.)
TEST_F(MemoFiles, AbsurdCountsInTheSideFileAreBounded)
{
    const QString path = TempFile(QStringLiteral("many.txt"));
    WriteFileBytes(path, Lines(50).toUtf8());
    // Positions stay below 500 and range ends reach 402 at most, all within the 1038 characters of
    // the text. Nothing is dropped for its position, so the counts show the bounds alone.
    const int markers = EditorStateLimits::MaxMarkers + 3;
    const int ranges = EditorStateLimits::MaxUserRanges + 2;
    QByteArray ini = "[Markers]\r\n";
    ini.reserve(markers * 24 + ranges * 24);
    for (int i = 0; i < markers; ++i)
        ini += QByteArray::number(i) + '=' + QByteArray::number(i % 500) + ";"
            + QByteArray::number(i % 50) + ";0;0;0\r\n";
    ini += "[USER_RANGES]\r\n";
    for (int i = 0; i < ranges; ++i)
        ini += QByteArray::number(i) + '=' + QByteArray::number(i % 400) + ';'
            + QByteArray::number(i % 400 + 3) + ";0;\"\";0;0\r\n";
    WriteFileBytes(TempFile(QStringLiteral("many.esi")), ini);
    {
        TMemoView v {QString()};
        Prepare(v.Memo);
        v.Memo.LoadFromFile(path);
        ASSERT_EQ(v.Memo.MarkerCount(), EditorStateLimits::MaxMarkers);
        // With three markers too many, rows 0 to 2 fall out and row 3, at position 3, comes first.
        EXPECT_EQ(v.Memo.Markers(0)->Position(), 3) << "the oldest markers give way";
        EXPECT_EQ(v.Memo.Markers(v.Memo.MarkerCount() - 1)->Position(), (markers - 1) % 500);
        EXPECT_EQ(v.Memo.UserRanges()->Count(), EditorStateLimits::MaxUserRanges);
    }
    QFile big(TempFile(QStringLiteral("many.esi")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // A valid row at the front means that a count of 0 can only come from not reading the file.
    // The resize then takes it one byte past the bound.
    big.write("[Markers]\r\n0=1;0;0;0;0\r\n");
    ASSERT_TRUE(big.resize(EditorStateLimits::MaxFileBytes + 1));
    big.close();
    TMemoView v {QString()};
    Prepare(v.Memo);
    v.Memo.LoadFromFile(path);
    EXPECT_EQ(v.Memo.MarkerCount(), 0);
}

// An unedited text read with bytes its coding could not hold is saved with the bytes it had,
// trailing blanks included; edited, the save is refused and the file stays as it was.
TEST_F(MemoFiles, AnUneditedSaveKeepsUndecodableBytes)
{
    const QString path = TempFile(QStringLiteral("raw.txt"));
    // The text starts with a UTF-8 byte order mark, and FF and C0 cannot occur in valid UTF-8. The
    // blanks and the tab before the breaks would be cut by an ordinary save.
    const QByteArray bytes = "\xEF\xBB\xBFgood  \r\nbad \xFF\xC0 byte\t\r\nend";
    WriteFileBytes(path, bytes);
    TMemoView v {QString()};
    M &m = v.Memo;
    m.LoadFromFile(path);
    m.SaveToFile(path);
    EXPECT_EQ(ReadFileBytes(path), bytes);
    EXPECT_FALSE(m.Modified());
    m.SetCaretPos(QPoint(0, 2));
    m.InsertText(QStringLiteral("the "));
    EXPECT_THROW(m.SaveToFile(path), EUndecodedBytesError);
    EXPECT_EQ(ReadFileBytes(path), bytes);
    EXPECT_TRUE(m.Modified());
}

} // namespace
