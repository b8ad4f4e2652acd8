/*
 * Reads and edits a memo through Qt's accessibility interfaces, as a screen reader would, and
 * compares the answers with the memo's own state. The tests ask Qt for the memo's interface and
 * take the text or the editable text interface from it; changes go in on one side and are read
 * back on the other. Offsets run over the whole text with a break as one character, ranges exclude
 * their end, and lines are the visual ones.
 */
#include "engine/memo/control/memoaccessible.h"

#include "tests/engine/memo/layout/memoview.h"

#include <QAccessible>
#include <gtest/gtest.h>

namespace {

QAccessibleInterface *Accessible(TCustomSyntaxMemo &Memo)
{
    // Qt creates the interface on the first request, keeps it and owns it, so the tests never
    // delete it.
    return QAccessible::queryAccessibleInterface(&Memo);
}

TEST(MemoAccessible, ReadsTextCaretAndSelection)
{
    TMemoView v(QStringLiteral("first line\nsecond"));
    QAccessibleInterface *iface = Accessible(v.Memo);
    ASSERT_TRUE(iface);
    EXPECT_EQ(iface->role(), QAccessible::EditableText);
    EXPECT_EQ(iface->text(QAccessible::Value), QStringLiteral("first line\nsecond"));
    EXPECT_TRUE(iface->state().editable);
    QAccessibleTextInterface *text = iface->textInterface();
    ASSERT_TRUE(text);
    // Ten characters, the break and six more.
    EXPECT_EQ(text->characterCount(), 17);
    // The end is exclusive and the break at 10 is part of the text: 6 to 9 is "line", 11 and 12
    // are "se".
    EXPECT_EQ(text->text(6, 13), QStringLiteral("line\nse"));
    EXPECT_EQ(text->text(12, 400), QStringLiteral("econd")) << "clamped to the text";

    v.Memo.SetCaretStrPos(13);
    EXPECT_EQ(text->cursorPosition(), 13);
    // Moves go both ways: the caret set in the memo is read through the interface, then one set
    // through the interface is read in the memo.
    text->setCursorPosition(4);
    EXPECT_EQ(v.Memo.CaretPos(), QPoint(4, 0));

    int start = -1, end = -1;
    EXPECT_EQ(text->selectionCount(), 0);
    v.Memo.SetSelection(2, 5);
    EXPECT_EQ(text->selectionCount(), 1);
    // The memo takes a start and a length, the interface reports a start and an end: 2 and 5
    // become 2 and 7.
    text->selection(0, &start, &end);
    EXPECT_EQ(QPoint(start, end), QPoint(2, 7));
    // Ends given in reverse are put in order: 9 and 3 select from 3 with a length of 6.
    text->setSelection(0, 9, 3);
    EXPECT_EQ(QPoint(v.Memo.SelStart(), v.Memo.SelLength()), QPoint(3, 6));
    text->removeSelection(0);
    EXPECT_EQ(text->selectionCount(), 0);
    text->addSelection(11, 17);
    text->selection(0, &start, &end);
    EXPECT_EQ(QPoint(start, end), QPoint(11, 17));
}

TEST(MemoAccessible, LinesAreTheVisualLines)
{
    // Wrapped at ten columns: "aaaa bbbb ", "cccc dddd ", "eeee" and its break, then "x".
    TMemoView v(QStringLiteral("aaaa bbbb cccc dddd eeee\nx"), 10);
    v.Memo.SetWordWrap(true);
    QAccessibleTextInterface *text = Accessible(v.Memo)->textInterface();
    ASSERT_TRUE(text);
    const struct
    {
        const char *Label;
        // The step picks one of the three calls in the loop below. Before and after name the whole
        // neighbouring line, so offset 12 with step 1 gives 20 to 25, not the rest of its own
        // line.
        int Offset, Step; // -1 before, 0 at, 1 after
        QString Text;
        int Start, End;
    } cases[] = {
        {"first sub-line", 3, 0, QStringLiteral("aaaa bbbb "), 0, 10},
        {"middle sub-line", 12, 0, QStringLiteral("cccc dddd "), 10, 20},
        {"last sub-line takes the break", 22, 0, QStringLiteral("eeee\n"), 20, 25},
        {"end of the text", 26, 0, QStringLiteral("x"), 25, 26},
        {"after", 12, 1, QStringLiteral("eeee\n"), 20, 25},
        {"before", 12, -1, QStringLiteral("aaaa bbbb "), 0, 10},
        {"nothing before the first", 3, -1, QString(), -1, -1},
        {"nothing after the last", 25, 1, QString(), -1, -1},
        {"outside the text", 40, 0, QString(), -1, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        // Started at -9 so that the -1 of a case without an answer is seen to have been written by
        // the call.
        int start = -9, end = -9;
        const QString got = c.Step < 0
            ? text->textBeforeOffset(c.Offset, QAccessible::LineBoundary, &start, &end)
            : c.Step > 0 ? text->textAfterOffset(c.Offset, QAccessible::LineBoundary, &start, &end)
                         : text->textAtOffset(c.Offset, QAccessible::LineBoundary, &start, &end);
        EXPECT_EQ(got, c.Text);
        EXPECT_EQ(QPoint(start, end), QPoint(c.Start, c.End));
    }
    int start = 0, end = 0;
    // Other boundary kinds have to work as well as lines; one character stands for them here.
    EXPECT_EQ(text->textAtOffset(1, QAccessible::CharBoundary, &start, &end), QStringLiteral("a"));
}

TEST(MemoAccessible, CharacterRectsAndPointsAgree)
{
    TMemoView v(QStringLiteral("first line\nsecond"));
    QAccessibleTextInterface *text = Accessible(v.Memo)->textInterface();
    ASSERT_TRUE(text);
    // Offsets 0 and 3 are on the first line and 13 is column 2 of the second, so both directions
    // of the conversion have to take the row into account.
    for (int offset : {0, 3, 13}) {
        const QRect r = text->characterRect(offset);
        ASSERT_FALSE(r.isEmpty()) << offset;
        EXPECT_EQ(r.width(), v.Cell.width());
        // Rectangles and points are both in screen coordinates, so a corner can be handed straight
        // back. The one-pixel step keeps the point inside its own cell.
        EXPECT_EQ(text->offsetAtPoint(r.topLeft() + QPoint(1, 1)), offset) << offset;
    }
    // The text is 17 long, so 18 lies past even its end position.
    EXPECT_TRUE(text->characterRect(18).isEmpty());
    // A point above and left of the viewport is no offset at all; it is not moved to the nearest
    // character.
    EXPECT_EQ(text->offsetAtPoint(v.Memo.viewport()->mapToGlobal(QPoint(-5, -5))), -1);
}

TEST(MemoAccessible, EditsGoThroughTheControl)
{
    TMemoView v(QStringLiteral("first line\nsecond"));
    QAccessibleInterface *iface = Accessible(v.Memo);
    QAccessibleEditableTextInterface *edit = iface->editableTextInterface();
    ASSERT_TRUE(edit);
    edit->insertText(6, QStringLiteral("new "));
    EXPECT_EQ(v.Memo.Lines()->Text(), QStringLiteral("first new line\nsecond"));
    // The range is given backwards on purpose: after the insertion "second" runs from 15 to 21,
    // and the two ends are put in order before the replacement.
    edit->replaceText(21, 15, QStringLiteral("2nd"));
    EXPECT_EQ(v.Memo.Lines()->Text(), QStringLiteral("first new line\n2nd"));
    edit->deleteText(0, 6);
    EXPECT_EQ(v.Memo.Lines()->Text(), QStringLiteral("new line\n2nd"));
    ASSERT_TRUE(v.Memo.CanUndo());
    // Undo runs until nothing is left, so the test does not depend on how many records an edit
    // makes.
    while (v.Memo.CanUndo())
        v.Memo.Undo();
    EXPECT_EQ(v.Memo.Lines()->Text(), QStringLiteral("first line\nsecond"));
    // Redo brings back the edited text, which the read-only checks below compare with.
    while (v.Memo.CanRedo())
        v.Memo.Redo();

    v.Memo.SetReadOnly(true);
    EXPECT_FALSE(iface->state().editable);
    EXPECT_TRUE(iface->state().readOnly);
    // These calls return nothing, so a refusal can only be seen in the unchanged text.
    edit->insertText(0, QStringLiteral("refused "));
    edit->deleteText(0, 5);
    edit->replaceText(0, 3, QStringLiteral("no"));
    EXPECT_EQ(v.Memo.Lines()->Text(), QStringLiteral("new line\n2nd"));
}

} // namespace
