// What the control keeps at text offsets follows every change of its text, shared texts reach
// every view, and the settings that do more than store a value.

#include "engine/memo/layout/collapsedranges.h"
#include "engine/memo/settings/bookmarks.h"
#include "engine/memo/settings/gutter.h"
#include "engine/text/source/textsource.h"
#include "tests/engine/memo/layout/memoview.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using M = TCustomSyntaxMemo;

// Inserts (Count > 0, x characters) or deletes (Count < 0) through the text store, the one path
// every edit of the control ends in.
void Edit(TSyntMemoStrings &Lines, int Pos, int Count)
{
    // The sign of Count picks the operation. A Count of 0 ends in a deletion of no characters.
    if (Count > 0)
        Lines.InsertTxt(QString(Count, QLatin1Char('x')), Pos);
    else
        Lines.DeleteTxt(Pos, -Count);
}

TEST(TextChange, BookmarksFollowAndTheHandlerMayKeepThem)
{
    TMemoView v(TenLines());
    M &m = v.Memo;
    // The number given as index stays with the bookmark while its position moves, so the results
    // below can tell which one is which.
    for (int pos : {2, 5, 8, 30}) {
        TBookmark *b = m.BookmarkObj()->Add();
        b->SetBmIndex(pos);
        b->SetPosition(pos);
        // Only the bookmark at 30 may not be deleted. It lies outside the removed text and just
        // moves: 30 + 3 - 8 = 25.
        b->SetAllowDelete(pos != 30);
    }
    std::vector<int> offered;
    m.OnDeleteBookmark = [&](QObject *, TBookmark *b, bool &allow) {
        offered.push_back(b->BmIndex());
        allow = b->BmIndex() != 5; // keeps the one at 5
    };
    Edit(*m.Lines(), 2, 3);  // in front of the bookmark at 2: it stays before the new text
    Edit(*m.Lines(), 4, -8); // removes [4, 12): offers 8 (freed) and 5 (kept)
    std::vector<std::pair<int, int>> left;
    for (int i = 0; i < m.BookmarkObj()->Count(); ++i)
        left.emplace_back(
            m.BookmarkObj()->Items(i)->BmIndex(), m.BookmarkObj()->Items(i)->Position());
    // After the insertion the bookmarks 5 and 8 stand at 8 and 11, both inside the cut. They are
    // offered from the last to the first, which lets one be freed without moving those still to be
    // visited. The kept one lands at 4, where the cut began.
    EXPECT_EQ(offered, (std::vector<int> {8, 5}));
    EXPECT_EQ(left, (std::vector<std::pair<int, int>> {{2, 2}, {5, 4}, {30, 25}}));
}

TEST(TextChange, UserRangesShiftAndEmptiedOnesGo)
{
    TMemoView v(TenLines());
    M &m = v.Memo;
    m.UserRanges()->AddRange(2, 5, false, QString(), 0);
    m.UserRanges()->AddRange(20, 30, false, QString(), 0);
    m.UserRanges()->AddRange(1, 40, false, QString(), 0);
    // Removing [1, 7) takes the first range whole, so it leaves the list. The second moves from
    // [20, 30) to [14, 24), and the third shrinks from [1, 40) to [1, 34).
    Edit(*m.Lines(), 1, -6); // swallows [2, 5)
    // The insertion point equals the second range's start. The start stays and the end moves to
    // 26, so text put in at the very start belongs to the range, and the third range grows to end
    // at 36.
    Edit(*m.Lines(), 14, 2); // inside [14, 24)
    std::vector<QPoint> ranges;
    for (int i = 0; i < m.UserRanges()->Count(); ++i)
        ranges.emplace_back(
            m.UserRanges()->Items(i)->StartPos(), m.UserRanges()->Items(i)->EndPos());
    EXPECT_EQ(ranges, (std::vector<QPoint> {{14, 26}, {1, 36}}));
}

TEST(TextChange, SearchMarksFollowOnlyWhenKept)
{
    const struct
    {
        const char *Label;
        bool Keep;
        int Pos, Count;
        // In the third case [9, 21) is removed. The mark [10, 15) disappears with it, while [20,
        // 24) loses its first character and becomes [9, 12). In the first case the change at 50
        // lies behind all three marks, yet they are still cleared.
        std::vector<QPoint> Left;
    } cases[] = {
        {"not kept: any change clears", false, 50, 1, {}},
        {"kept: later marks move", true, 8, 3, {{2, 5}, {13, 18}, {23, 27}}},
        {"kept: an emptied mark goes", true, 9, -12, {{2, 5}, {9, 12}}},
        {"kept: a change inside stretches it", true, 3, 2, {{2, 7}, {12, 17}, {22, 26}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        TMemoView v(TenLines());
        M &m = v.Memo;
        // The option is set or cleared explicitly, so the cases do not depend on its default.
        m.SetOptionsEx(
            c.Keep ? m.OptionsEx() | M::soKeepSearchMarks : m.OptionsEx() & ~M::soKeepSearchMarks);
        for (QPoint r : {QPoint(2, 5), QPoint(10, 15), QPoint(20, 24)})
            m.SearchMarks()->Add(TRange(r.x(), r.y()));
        Edit(*m.Lines(), c.Pos, c.Count);
        std::vector<QPoint> left;
        for (int i = 0; i < m.SearchMarks()->Count(); ++i)
            left.emplace_back(
                m.SearchMarks()->Items(i).StartPos(), m.SearchMarks()->Items(i).EndPos());
        EXPECT_EQ(left, c.Left);
        // Checks the list's own consistency after its marks were moved or removed, which the
        // copied pairs above would not show.
        m.SearchMarks()->CheckInvariants();
    }
}

TEST(TextChange, PersistentBlocksFollowOtherwiseTheSelectionGoes)
{
    {
        TMemoView v(TenLines());
        M &m = v.Memo;
        m.SetOptions(m.Options() | M::soPersistentBlocks);
        // The selection starts as [20, 30). Four characters in front make it [24, 34), and two
        // removed inside leave [24, 32).
        m.SetSelection(20, 10, true);
        Edit(*m.Lines(), 5, 4);   // before: moves
        Edit(*m.Lines(), 26, -2); // inside: shrinks
        EXPECT_EQ(QPoint(m.SelStart(), m.SelLength()), QPoint(24, 8));
        // The cut [22, 42) covers the whole block, so the selection collapses to the cut's start
        // and does not keep its old offset.
        Edit(*m.Lines(), 22, -20); // swallows it: empty at the cut
        EXPECT_EQ(QPoint(m.SelStart(), m.SelLength()), QPoint(22, 0));
    }
    {
        TMemoView v(TenLines());
        M &m = v.Memo;
        m.SetOptions(m.Options() & ~M::soPersistentBlocks);
        m.SetSelection(20, 10, true);
        // The insertion lies behind the selection and would not move it, but without persistent
        // blocks any change of the text drops it.
        Edit(*m.Lines(), 50, 1);
        EXPECT_EQ(m.SelLength(), 0);
    }
    {
        // A column block moves with lines added or removed above it, kept inside the text.
        TMemoView v(TenLines());
        M &m = v.Memo;
        m.SetOptions(m.Options() | M::soPersistentBlocks | M::soEnableBlockSel);
        m.SetCaretPos(QPoint(1, 3));
        m.SetSelectMode(M::msColumn);
        // With shift held down, the next caret move extends the block from (1, 3) instead of
        // starting a new one.
        m.SetShiftDown(true);
        m.SetCaretPos(QPoint(4, 5));
        m.SetShiftDown(false);
        ASSERT_EQ(m.SelRect(), QRect(QPoint(1, 3), QPoint(4, 5)));
        // Two line breaks above the block move both of its rows down by two. The columns stay the
        // same.
        m.Lines()->InsertTxt(QStringLiteral("a\nb\n"), 0);
        EXPECT_EQ(m.SelRect(), QRect(QPoint(1, 5), QPoint(4, 7)));
        m.Lines()->InsertTxt(QStringLiteral("\n"), m.Lines()->LineIndex(10) - 1); // below
        EXPECT_EQ(m.SelRect(), QRect(QPoint(1, 5), QPoint(4, 7)));
        m.Lines()->DeleteTxt(0, m.Lines()->LineIndex(10) - 1); // all but the last two lines
        // The rows are limited to lines that still exist, so the block ends up on row 0 and keeps
        // its columns 1 to 4.
        EXPECT_EQ(m.SelRect(), QRect(QPoint(1, 0), QPoint(4, 0)));
    }
}

TEST(TextChange, FoldsLayoutsAndTheTopLineFollowLineChanges)
{
    TMemoView v(TenLines(), 40, 4);
    M &m = v.Memo;
    m.Collapsed()->Add(std::make_unique<TCollapsedRange>(
        6, m.CaretPosToStrPos(QPoint(0, 6)), m.CaretPosToStrPos(QPoint(3, 7)), 2));
    m.CalcLineCount(false);
    m.SetTopLine(6);
    ASSERT_EQ(m.LineCount(), 9);
    // The view has to be scrolled for the last check to mean anything, as a top line that was 0
    // all along would pass it too.
    ASSERT_GT(m.TopLine(), 0);
    m.Lines()->InsertTxt(QStringLiteral("a\nb\n"), 0);
    EXPECT_EQ(m.Collapsed()->Ranges(0)->Line(), 8);
    EXPECT_EQ(m.LineCount(), 11);
    m.Lines()->DeleteTxt(1, m.TextLength() - 1);
    EXPECT_EQ(m.LineCount(), 1);
    EXPECT_EQ(m.TopLine(), 0);
}

// A text source shared by two views: an edit made in either reaches both, their layouts too.
TEST(TextChange, TwoViewsOfOneSourceBothFollow)
{
    TSyntTextSource source;
    source.Lines()->SetTextStr(TenLines());
    // Both views start with an empty text of their own, so all they show later comes from the
    // source.
    TMemoView a {QString()}, b {QString()};
    a.Memo.SetTextSource(&source);
    b.Memo.SetTextSource(&source);
    TBookmark *mark = b.Memo.BookmarkObj()->Add();
    mark->SetPosition(30);
    int changesA = 0, changesB = 0;
    a.Memo.OnChange = [&](QObject *) { ++changesA; };
    b.Memo.OnChange = [&](QObject *) { ++changesB; };

    a.Memo.Lines()->InsertTxt(QStringLiteral("new\nlines\n"), 0);
    EXPECT_EQ(b.Memo.Lines()->Count(), 12);
    EXPECT_EQ(a.Memo.LineCount(), 12);
    EXPECT_EQ(b.Memo.LineCount(), 12);
    // The inserted text is ten characters long with its two breaks, so the bookmark of the other
    // view moves from 30 to 40.
    EXPECT_EQ(mark->Position(), 40);
    // Removes "new" and its break through the second view, to show that edits travel in both
    // directions.
    b.Memo.Lines()->DeleteTxt(0, 4);
    EXPECT_EQ(a.Memo.LineCount(), 11);
    EXPECT_EQ(a.Memo.Lines()->Get(0), QStringLiteral("lines"));
    EXPECT_EQ(QPoint(changesA, changesB), QPoint(2, 2));

    // Unbound, each view shows its own text again and hears the source no more.
    a.Memo.SetTextSource(nullptr);
    EXPECT_NE(a.Memo.Lines(), source.Lines());
    // Unbinding may itself have fired the handler, so the count is taken after it and compared
    // with the count after the next edit.
    const int unbound = changesA;
    source.Lines()->InsertTxt(QStringLiteral("\n"), 0);
    EXPECT_EQ(changesA, unbound);
    EXPECT_EQ(b.Memo.LineCount(), 12);
}

TEST(TextChange, BindingFiresModifiedChangedOnlyWhenTheStateDiffers)
{
    const struct
    {
        // Calls is the number of times the handler runs on binding. Unbinding brings back the
        // memo's own state, the same difference in reverse, so the total after both is twice that
        // number.
        const char *Label;
        bool Own, Shared;
        int Calls;
    } cases[] = {
        {"own modified, source not", true, false, 1},
        {"source modified, own not", false, true, 1},
        {"both the same", true, true, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        TSyntTextSource source;
        source.Lines()->SetTextStr(QStringLiteral("shared"));
        source.Lines()->SetModified(c.Shared);
        TMemoView v(QStringLiteral("own"));
        // Set before the handler is installed, so preparing the state is not counted.
        v.Memo.Lines()->SetModified(c.Own);
        int calls = 0;
        QObject *sender = nullptr;
        v.Memo.SetOnModifiedChanged([&](QObject *s) {
            ++calls;
            sender = s;
        });
        v.Memo.SetTextSource(&source);
        EXPECT_EQ(calls, c.Calls);
        EXPECT_EQ(v.Memo.Modified(), c.Shared);
        v.Memo.SetTextSource(nullptr);
        EXPECT_EQ(calls, 2 * c.Calls);
        // The sender is the memo, even though the state that changed belongs to the shared source.
        EXPECT_EQ(sender, c.Calls ? &v.Memo : nullptr);
    }
}

// The handler lent to the shared store must not outlive the view it calls.
TEST(TextChange, ADestroyedViewIsNeverCalledByItsFormerSource)
{
    for (bool unbindFirst : {true, false}) {
        SCOPED_TRACE(unbindFirst ? "unbound, then destroyed" : "destroyed while bound");
        TSyntTextSource source;
        int calls = 0;
        {
            auto v = std::make_unique<TMemoView>(QString());
            v->Memo.SetOnModifiedChanged([&](QObject *) { ++calls; });
            v->Memo.SetTextSource(&source);
            // The first call expected here also shows that binding alone fired nothing, as both
            // states were still unmodified.
            source.Lines()->SetModified(true);
            EXPECT_EQ(calls, 1); // lent while bound
            // Reset to unmodified, so that setting it again after the view is gone is a real
            // change, one that would call a handler still in place.
            source.Lines()->SetModified(false);
            EXPECT_EQ(calls, 2);
            if (unbindFirst)
                v->Memo.SetTextSource(nullptr);
        }
        source.Lines()->SetModified(true);
        source.Lines()->InsertTxt(QStringLiteral("x"), 0);
        EXPECT_EQ(calls, 2);
        // The store must have given up the handler altogether, in both orders of unbinding and
        // destruction.
        EXPECT_FALSE(source.Lines()->OnModifiedChanged);
    }
}

TEST(TextChange, ClearingModifiedWithUndoAfterSaveKeepsTheUndoList)
{
    for (bool undoAfterSave : {false, true}) {
        SCOPED_TRACE(undoAfterSave ? "with soUndoAfterSave" : "without");
        TMemoView v(TenLines());
        M &m = v.Memo;
        m.SetOptions(
            undoAfterSave ? m.Options() | M::soUndoAfterSave : m.Options() & ~M::soUndoAfterSave);
        // The entry is added directly, with no edit of the text, so the list holds exactly one
        // entry before the state is cleared.
        m.Lines()->AddUndo(toInsert, QStringLiteral("x"), QString(), 0, false);
        m.Lines()->SetLineState(2, lsModified);
        ASSERT_TRUE(m.Modified());
        m.SetModified(false);
        EXPECT_FALSE(m.Modified());
        EXPECT_EQ(m.Lines()->UndoList().size(), undoAfterSave ? 1u : 0u);
        // The line state goes from modified to saved in both cases. The option only decides
        // whether the undo list survives.
        EXPECT_EQ(m.Lines()->LineState(2), lsSaved);
        m.SetModified(true);
        EXPECT_TRUE(m.Modified());
    }
}

TEST(TextChange, SetOptionsClampsAgain)
{
    TMemoView v(TenLines());
    M &m = v.Memo;
    m.SetOptions((m.Options() & ~M::soKeepCaretInText) | M::soEnableBlockSel);
    // Column 30 lies far past the end of a ten-character line, which is possible only while the
    // caret is not held in the text. Turning that option on pulls it back to column 10 at once,
    // without waiting for a caret move.
    m.SetCaretPos(QPoint(30, 2));
    m.SetSelectMode(M::msColumn);
    ASSERT_EQ(m.CaretPos(), QPoint(30, 2));
    m.SetOptions(m.Options() | M::soKeepCaretInText);
    EXPECT_EQ(m.CaretPos(), QPoint(10, 2));
    m.SetOptions(m.Options() & ~M::soEnableBlockSel);
    // Column mode cannot outlast the option that permits it.
    EXPECT_EQ(m.SelectMode(), M::msNone);
}

TEST(TextChange, AssignCopiesSettingsIntoTheOwnObjects)
{
    TMemoView source(TenLines()), copy {QString()};
    source.Memo.LineNumbers()->SetVisible(true);
    source.Memo.LineNumbers()->SetFirstLineNumber(7);
    source.Memo.SetOptions(M::TSyntaxMemoOptions(M::soAutoIndentMode | M::soSmartCaret));
    source.Memo.SetRightMargin(66);
    source.Memo.SetUndoLimit(12);
    copy.Memo.Assign(&source.Memo);
    EXPECT_NE(copy.Memo.LineNumbers(), source.Memo.LineNumbers());
    EXPECT_TRUE(copy.Memo.LineNumbers()->Visible());
    EXPECT_EQ(copy.Memo.LineNumbers()->FirstLineNumber(), 7);
    EXPECT_EQ(copy.Memo.Options(), source.Memo.Options());
    EXPECT_EQ(copy.Memo.RightMargin(), 66);
    EXPECT_EQ(copy.Memo.UndoLimit(), 12);
    EXPECT_EQ(copy.Memo.Lines()->Count(), 0); // the text stays
    // Changing the source after the copy shows that the two memos share no settings object. If the
    // pointer had been copied, the 7 below would turn into 1.
    source.Memo.LineNumbers()->SetFirstLineNumber(1);
    EXPECT_EQ(copy.Memo.LineNumbers()->FirstLineNumber(), 7);
}

TEST(TextChange, WholeTextReplacementEmptiesTheUndoList)
{
    TMemoView v(TenLines());
    M &m = v.Memo;
    m.Lines()->AddUndo(toInsert, QStringLiteral("x"), QString(), 3, false);
    m.SetCaretPos(QPoint(4, 5));
    m.SetSelection(3, 4, true);
    m.SetWholeText(QStringLiteral("ab\ncd"));
    EXPECT_TRUE(m.Lines()->UndoList().empty());
    EXPECT_EQ(m.CaretPos(), QPoint(0, 0));
    EXPECT_EQ(m.SelLength(), 0);
    EXPECT_EQ(m.LineCount(), 2);

    const struct
    {
        // Capacity includes the closing null character, while the returned count leaves it out.
        // With 3, two characters and the null are written. With 1 only the null fits, and with 0
        // the buffer is not touched.
        int Capacity;
        int Copied;
        QString Buffer;
    } cases[] = {{0, 0, QStringLiteral("#####")}, {1, 0, QChar(0) + QStringLiteral("####")},
        {3, 2, QStringLiteral("ab") + QChar(0) + QStringLiteral("##")},
        {40, 5, QStringLiteral("ab\ncd") + QChar(0)}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Capacity);
        // The filler makes a write past the capacity visible, as the characters after the null
        // must still be "#".
        QString buffer(40, QLatin1Char('#'));
        EXPECT_EQ(m.GetTextBuffer(buffer.data(), c.Capacity), c.Copied);
        EXPECT_EQ(buffer.left(c.Buffer.size()), c.Buffer);
    }
}

// Line 1 wraps into three sub-lines of ten columns ("aaaa bbbb ", "cccc dddd ", "eeee").
TEST(TextChange, VisualLinesCountSubLines)
{
    TMemoView v(QStringLiteral("abc\naaaa bbbb cccc dddd eeee\nend"), 10);
    M &m = v.Memo;
    m.SetWordWrap(true);
    m.CalcLineCount(true);
    const int line1 = m.CaretPosToStrPos(QPoint(0, 1));
    const struct
    {
        QPoint Caret;
        QPoint Visual; // column, visual line
    } cases[] = {
        {{2, 0}, {2, 0}}, {{3, 1}, {3, 1}}, {{12, 1}, {2, 2}}, {{24, 1}, {4, 3}}, {{0, 2}, {0, 4}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1,%2").arg(c.Caret.x()).arg(c.Caret.y()).toStdString());
        EXPECT_EQ(m.CaretToVisual(c.Caret), c.Visual);
        // The way back takes the visual line first and the column second, the reverse of the
        // point's order.
        EXPECT_EQ(m.VisualToCaret(c.Visual.y(), c.Visual.x()), c.Caret);
    }
    EXPECT_EQ(m.VisualLineOfPos(m.CaretPosToStrPos(QPoint(0, 2))), 4);
    const struct
    {
        int Visual, Start, End;
    } ranges[] = {{0, 0, 3}, {1, line1, line1 + 10}, {2, line1 + 10, line1 + 20},
        {3, line1 + 20, line1 + 24}, {4, line1 + 25, line1 + 28}, {9, line1 + 28, line1 + 28}};
    for (const auto &r : ranges) {
        SCOPED_TRACE(r.Visual);
        int start = -1, end = -1;
        m.VisualLineRange(r.Visual, start, end);
        EXPECT_EQ(QPoint(start, end), QPoint(r.Start, r.End));
    }
}

} // namespace

namespace {

TEST(TextChange, SelTextReadsRunsAndColumnBlocks)
{
    TMemoView v(TenLines());
    M &m = v.Memo;
    EXPECT_EQ(m.SelText(), QString());
    m.SetSelection(2, 5, true);
    EXPECT_EQ(m.SelText(), QStringLiteral("ne0 t"));
    // A block over a tab and past a short line's end takes what each line holds.
    m.Lines()->Put(4, QStringLiteral("\tab"));
    m.Lines()->Put(5, QStringLiteral("xy"));
    m.SetOptions(m.Options() | M::soEnableBlockSel);
    m.SetCaretPos(QPoint(1, 3));
    m.SetSelectMode(M::msColumn);
    m.SetShiftDown(true);
    m.SetCaretPos(QPoint(4, 5));
    m.SetShiftDown(false);
    EXPECT_EQ(m.SelText(), QStringLiteral("ine\r\n\r\ny\r\n"));
}

} // namespace

namespace {

// The inserted text becomes the selection, as the hooks and the padding made it.
TEST(TextChange, SetSelTextSelectsWhatWentIn)
{
    const struct
    {
        const char *Label;
        QPoint Caret;
        const char *Hook; // what OnBeforeInsert makes of the text; nullptr refuses
        const char *Text;
        // In the padded case two spaces fill the gap between the line's end at 4 and the caret at
        // 6. They count as inserted text, so the selection starts at 4 and is four characters
        // long.
        QPoint Selection; // start, length
        int CaretAfter;
    } cases[] = {
        {"plain", {2, 0}, "XY", "abXYcd", {2, 2}, 4},
        {"changed by the hook", {2, 0}, "XYZ", "abXYZcd", {2, 3}, 5},
        {"refused", {2, 0}, nullptr, "abcd", {2, 0}, 2},
        {"padded past the line end", {6, 0}, "XY", "abcd  XY", {4, 4}, 8},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        TMemoView v(QStringLiteral("abcd"));
        M &m = v.Memo;
        // Without this the caret could not stand at column 6 of a line of four characters, as the
        // padded case needs.
        m.SetOptions(m.Options() & ~M::soKeepCaretInText);
        m.OnBeforeInsert = [&](QObject *, int &, QString &S, bool &Accept) {
            // Only the text itself is exchanged, so any other text offered to the hook passes
            // through as it is.
            if (c.Hook && S == QStringLiteral("XY"))
                S = QString::fromLatin1(c.Hook);
            Accept = c.Hook != nullptr;
        };
        m.SetCaretPos(c.Caret);
        m.SetSelText(QStringLiteral("XY"));
        EXPECT_EQ(m.Lines()->GetTextStr(), QString::fromLatin1(c.Text));
        EXPECT_EQ(QPoint(m.SelStart(), m.SelLength()), c.Selection);
        EXPECT_EQ(m.CaretStrPos(), c.CaretAfter);
    }
}

} // namespace
