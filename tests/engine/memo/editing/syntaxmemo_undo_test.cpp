/*
 * Checks two stateful parts of the memo: the undo and redo history, and numbered bookmarks. The
 * undo tests edit a small text, replay the history backwards and forwards, and compare text, caret
 * and record list with what was there before. The bookmark tests set, move, free and visit
 * bookmarks by offset, and count how often the owner's handlers are consulted. Each test or table
 * row builds its own view, so no history or bookmark carries over from one to the next.
 */
#include "tests/engine/memo/layout/memoview.h"

#include "engine/memo/settings/animation.h"
#include "engine/memo/settings/bookmarks.h"

#include <gtest/gtest.h>

namespace {

using M = TCustomSyntaxMemo;

// Hands out a reference, not a snapshot. A test that compares states across edits therefore stores
// the result in a QString of its own before it edits or replays.
const QString &Text(const M &Memo)
{
    return Memo.Lines()->Text();
}

// Undo and redo --------------------------------------------------------------------------------

TEST(Undo, RepeatedEditsGroupOnlyWithTheOption)
{
    // Each edit is an operation of its own; with the option a run that continues itself is
    // one step. The caret lands where the last replayed record leaves it.
    enum TEdit {
        Typing,
        Backspaces,
        Deletes
    };
    const struct
    {
        const char *Label;
        TEdit Edit;
        bool Group;
        const char *AfterUndo;
        int CaretAfterUndo;
    } cases[] = {
        {"typing", Typing, false, "xyab", 4},
        {"typing, grouped", Typing, true, "xy", 2},
        {"backspaces", Backspaces, false, "abcd", 4},
        {"backspaces, grouped", Backspaces, true, "abcdef", 6},
        {"deletes", Deletes, false, "cdef", 0},
        {"deletes, grouped", Deletes, true, "abcdef", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        TMemoView v(c.Edit == Typing ? QStringLiteral("xy") : QStringLiteral("abcdef"));
        M &m = v.Memo;
        // Both flags are set or cleared together, so neither a row's undo nor its redo depends on
        // the defaults of the options.
        m.SetOptions(c.Group ? m.Options() | M::soGroupUndo | M::soGroupRedo
                             : m.Options() & ~(M::soGroupUndo | M::soGroupRedo));
        // Deletes run forward from offset 0, while typing and backspaces start at the text end.
        // Backspaces turn "abcdef" into "abc", deletes turn it into "def".
        m.SetCaretStrPos(c.Edit == Deletes ? 0 : int(Text(m).size()));
        for (const char ch : {'a', 'b', 'c'}) {
            if (c.Edit == Typing)
                m.InsertText(QString(QLatin1Char(ch)));
            else
                m.DeleteText(c.Edit == Backspaces ? -1 : 1);
        }
        const QString edited = Text(m);
        const int caretEdited = m.CaretStrPos();
        // Three records exist with or without the option: grouping is decided when records are
        // replayed, not by merging them when they are written.
        EXPECT_EQ(m.Lines()->UndoList().size(), 3u);

        // One step. Ungrouped typing goes from "xyabc" to "xyab" with the caret at 4; grouped, all
        // three records are taken back and "xy" remains with the caret at 2.
        m.Undo();
        EXPECT_EQ(Text(m), QString::fromLatin1(c.AfterUndo));
        EXPECT_EQ(m.CaretStrPos(), c.CaretAfterUndo);
        EXPECT_EQ(m.Lines()->UndoList().size(), 3u) << "replays write no records";
        EXPECT_TRUE(m.CanRedo());

        // Goes to the very start of the history first, so the redo loop has to replay all three
        // records, however they are grouped, and end at the edited text and caret.
        while (m.CanUndo())
            m.Undo();
        while (m.CanRedo())
            m.Redo();
        EXPECT_EQ(Text(m), edited);
        EXPECT_EQ(m.CaretStrPos(), caretEdited);
        EXPECT_FALSE(m.CanRedo());
    }
}

TEST(Undo, RedoOfAReplacementPutsTheCaretAfterTheNewText)
{
    TMemoView v(QStringLiteral("one two three"));
    M &m = v.Memo;
    // The caret starts away from the replaced range, so the positions checked below can only come
    // from the replay: 4 + 3 = 7 after undo, 4 + 4 = 8 after redo.
    m.SetCaretStrPos(0);
    ASSERT_TRUE(m.ReplaceText(4, 3, QStringLiteral("2222")));
    EXPECT_EQ(Text(m), QStringLiteral("one 2222 three"));

    m.Undo();
    EXPECT_EQ(Text(m), QStringLiteral("one two three"));
    EXPECT_EQ(m.CaretStrPos(), 7) << "after the restored text";
    m.Redo();
    EXPECT_EQ(Text(m), QStringLiteral("one 2222 three"));
    EXPECT_EQ(m.CaretStrPos(), 8) << "after the new text";
}

TEST(Undo, StateQueriesAndClearing)
{
    TMemoView v(QStringLiteral("abc"));
    M &m = v.Memo;
    // With grouping on, the two insertions below would count as one run and a single Undo would
    // take both back, leaving nothing for CanUndo to report.
    m.SetOptions(m.Options() & ~(M::soGroupUndo | M::soGroupRedo));
    EXPECT_FALSE(m.CanUndo());
    EXPECT_FALSE(m.CanRedo());
    m.Undo(); // nothing to undo: nothing happens
    m.Redo();
    EXPECT_EQ(Text(m), QStringLiteral("abc"));

    m.SetCaretStrPos(3);
    m.InsertText(QStringLiteral("d"));
    m.InsertText(QStringLiteral("e"));
    m.Undo();
    EXPECT_TRUE(m.CanUndo());
    EXPECT_TRUE(m.CanRedo());
    // Drops only the undone "e". The record for "d" stays, hence one entry in the list and a text
    // of "abcd", which ClearUndo then leaves as it is.
    m.ClearRedo();
    EXPECT_FALSE(m.CanRedo());
    EXPECT_EQ(m.Lines()->UndoList().size(), 1u);
    m.ClearUndo();
    EXPECT_FALSE(m.CanUndo());
    EXPECT_EQ(Text(m), QStringLiteral("abcd"));
}

TEST(Undo, UndoingEverythingGivesTheTextBackAndRedoingEverythingTheEdits)
{
    // A seeded mix of operations: the cross-check needs no hand-written expectation.
    TMemoView v(QStringLiteral("alpha\r\nbeta\ngamma\rdelta"));
    M &m = v.Memo;
    m.SetOptions(m.Options() | M::soGroupUndo | M::soGroupRedo);
    const QString original = Text(m);
    uint32_t seed = 12345;
    // A linear congruential generator with a fixed seed, so each run makes the same edits. The
    // unsigned arithmetic may wrap, and the upper bits are used for the result, which lies in 0 to
    // n - 1; n must be at least 1.
    auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % uint32_t(n));
    };
    for (int i = 0; i < 200; ++i) {
        // Caret offsets never fall inside a line break.
        m.SetCaretStrPos(next(m.TextLength() + 1));
        // Read back because the caret may land on another offset than the one asked for.
        const int at = m.CaretStrPos();
        switch (next(4)) {
        case 0:
            m.InsertText(i % 7 == 0 ? QStringLiteral("\r\n") : QStringLiteral("x"));
            break;
        case 1:
            // Removes 1 to 3 characters before the caret; the next case removes 1 to 3 after it.
            m.DeleteText(-1 - next(3));
            break;
        case 2:
            m.DeleteText(1 + next(3));
            break;
        case 3:
            // The count of 0 to 2 is cut to what is left behind the caret, so the range never runs
            // past the text end. A count of 0 makes this a plain insertion.
            m.ReplaceText(at, std::min(next(3), m.TextLength() - at), QStringLiteral("yz"));
            break;
        }
    }
    const QString edited = Text(m);
    SCOPED_TRACE(edited.toStdString());
    while (m.CanUndo())
        m.Undo();
    EXPECT_EQ(Text(m), original);
    while (m.CanRedo())
        m.Redo();
    EXPECT_EQ(Text(m), edited);
    m.Lines()->CheckInvariants();
}

// Bookmarks ------------------------------------------------------------------------------------

TEST(Bookmarks, SetGetAndFree)
{
    TMemoView v(QStringLiteral("line0\nline1\nline2"));
    M &m = v.Memo;
    EXPECT_EQ(m.GetBookmark(3), -1) << "never set";
    // A position of -1 frees a bookmark, and GetBookmark gives the same value for one that is not
    // set.
    m.SetBookmark(3, -1);
    EXPECT_EQ(m.BookmarkObj()->Count(), 0) << "freeing a missing bookmark does nothing";

    m.SetBookmark(3, 8);
    m.SetBookmark(5, 13);
    EXPECT_EQ(m.GetBookmark(3), 8);
    EXPECT_EQ(m.BookmarkForLine(1), 3);
    EXPECT_EQ(m.BookmarkForLine(2), 5);
    EXPECT_EQ(m.BookmarkForLine(0), -1);
    EXPECT_TRUE(m.BookmarkObj()->Items(0)->AllowDelete());

    m.SetBookmark(3, 14);
    EXPECT_EQ(m.BookmarkObj()->Count(), 2) << "an existing bookmark moves";
    EXPECT_EQ(m.GetBookmark(3), 14);
    EXPECT_EQ(m.BookmarkForLine(2), 3) << "the first bookmark on the line";

    m.SetBookmark(5, -1);
    EXPECT_EQ(m.GetBookmark(5), -1);
    m.ClearBookmarks();
    EXPECT_EQ(m.GetBookmark(3), -1);
}

TEST(Bookmarks, OnSetBookmarkMayRefuseANewOneOnly)
{
    TMemoView v(QStringLiteral("line0\nline1"));
    M &m = v.Memo;
    // Set before the handler is connected, so this bookmark exists without having been asked about
    // and can serve for the move below.
    m.SetBookmark(1, 2);
    int asked = 0;
    m.OnSetBookmark = [&](QObject *, TBookmark *B, bool &Accept) {
        ++asked;
        // The bookmark passed to the handler already carries the requested position, so the
        // handler can decide by it. After a refusal nothing of it stays in the list.
        EXPECT_EQ(B->Position(), 7);
        Accept = false;
    };
    m.SetBookmark(2, 7);
    EXPECT_EQ(m.GetBookmark(2), -1);
    EXPECT_EQ(m.BookmarkObj()->Count(), 1);
    m.SetBookmark(1, 7);
    EXPECT_EQ(m.GetBookmark(1), 7) << "moving is not asked";
    EXPECT_EQ(asked, 1);
}

TEST(Bookmarks, Toggle)
{
    const struct
    {
        const char *Label;
        bool AllowDelete;
        QPoint SecondCaret;
        int After; // the bookmark's offset after the second toggle, -1 freed
    } cases[] = {
        {"same line: freed", true, {1, 1}, -1},
        {"same line, refused: moved", false, {1, 1}, 7},
        {"other line: moved", true, {2, 2}, 14},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        TMemoView v(QStringLiteral("line0\nline1\nline2"));
        M &m = v.Memo;
        int asked = 0;
        m.OnDeleteBookmark = [&](QObject *, TBookmark *, bool &Allow) {
            ++asked;
            Allow = c.AllowDelete;
        };
        m.SetCaretPos(QPoint(3, 1));
        m.ToggleBookmark(3);
        EXPECT_EQ(m.GetBookmark(3), 9);
        m.SetCaretPos(c.SecondCaret);
        m.ToggleBookmark(3);
        EXPECT_EQ(m.GetBookmark(3), c.After);
        // The delete handler is consulted only when the second toggle is on the bookmark's own
        // line. On another line the toggle is a move and needs no permission.
        EXPECT_EQ(asked, c.SecondCaret.y() == 1 ? 1 : 0);
    }
}

TEST(Bookmarks, GotoMovesTheCaretAndAnimates)
{
    TMemoView v(QStringLiteral("line0\nline1\nline2"));
    M &m = v.Memo;
    m.GotoBookmark(4);
    EXPECT_EQ(m.CaretStrPos(), 0) << "a missing bookmark goes nowhere";
    EXPECT_FALSE(m.Animation()->Running());
    m.SetBookmark(4, 15);
    m.GotoBookmark(4);
    EXPECT_EQ(m.CaretPos(), QPoint(3, 2));
    EXPECT_TRUE(m.Animation()->Running());
    EXPECT_EQ(m.Animation()->AnimType(), m.Animation()->BookmarkAnim());
    m.Animation()->Reset();
}

} // namespace

namespace {

TEST(Undo, AnInsertionBetweenCrAndLfUndoesExactly)
{
    // The store never splits a CR LF pair, so the insertion lands after the LF; undo must take
    // back what was inserted, not the LF.
    TMemoView v(QStringLiteral("ab\r\ncd"));
    M &m = v.Memo;
    const QString before = Text(m);
    // CR is at 2 and LF at 3, so offset 3 lies inside the pair and "Y" ends up at 4. An undo that
    // removed one character at the requested offset 3 would take the LF and leave the "Y".
    ASSERT_TRUE(m.ReplaceText(3, 0, QStringLiteral("Y")));
    const QString edited = Text(m);
    EXPECT_EQ(edited, QStringLiteral("ab\r\nYcd"));
    m.Undo();
    EXPECT_EQ(Text(m), before);
    m.Redo();
    EXPECT_EQ(Text(m), edited);
}

} // namespace
