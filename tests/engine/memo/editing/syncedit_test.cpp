/*
 * Checks linked editing of repeated words: a span of text is registered, its repeated words form
 * groups, and an edit in one occurrence is carried to the others. The tests register spans with
 * AddRange or from the selection, edit through the memo, and compare the text, the caret, the undo
 * steps and the surviving groups. Groups() turns a span's record into plain start offsets for
 * comparison. Further tests cover edits that shift or drop spans, the styles reported for drawing,
 * and the cases where a span is refused.
 */
#include "engine/memo/editing/syncedit.h"

#include "engine/text/store/memostrings.h"
#include "engine/text/styles/styles.h"
#include "platform/core/exception.h"
#include "tests/engine/memo/layout/memoview.h"

#include <gtest/gtest.h>

namespace {

using M = TCustomSyntaxMemo;

QString Text(M &Memo)
{
    return Memo.Lines()->GetTextStr();
}

// Each group as the starts of its occurrences.
std::vector<std::vector<int>> Groups(const TSyncRecord &Record)
{
    std::vector<std::vector<int>> result;
    for (int g = 0; g < Record.Count(); ++g) {
        std::vector<int> starts;
        for (int i = 0; i < Record.Items(g).Count(); ++i)
            starts.push_back(Record.Items(g).Items(i).StartPos());
        result.push_back(starts);
    }
    return result;
}

TEST(SyncEdit, RepeatedWordsOfASpanFormGroupsInCollationOrder)
{
    // Expected holds start offsets per group. In "zeta alpha zeta alpha" the group of "alpha" {5,
    // 16} precedes that of "zeta" {0, 11}, although "zeta" comes first in the text. With end 8 in
    // "ab ab abc" the last word, at 6 to 9, is cut and does not count as another "ab".
    const struct
    {
        const char *Label;
        const char *Text;
        int Start, End; // -1: the text end
        std::vector<std::vector<int>> Expected;
    } cases[] = {
        {"only the repeated word", "a := b + a; c := a", 0, -1, {{0, 9, 17}}},
        {"groups in word order", "zeta alpha zeta alpha", 0, -1, {{5, 16}, {0, 11}}},
        {"a word the start cuts is skipped", "foo foo oo oo", 1, -1, {{8, 11}}},
        {"a word the end cuts is left out", "ab ab abc", 0, 8, {{0, 3}}},
        {"case counts", "Ab ab", 0, -1, {}},
        {"nothing repeated", "one two", 0, -1, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        TMemoView v(QString::fromLatin1(c.Text));
        TSyntSyncEdit &sync = *v.Memo.SyncEditing();
        const int end = c.End < 0 ? v.Memo.TextLength() : c.End;
        // A span without a repeated word is refused and leaves no record behind, so the group
        // comparison below runs just for the accepted cases.
        EXPECT_EQ(sync.AddRange(c.Start, end), !c.Expected.empty());
        if (c.Expected.empty()) {
            EXPECT_EQ(sync.Count(), 0);
            continue;
        }
        ASSERT_EQ(sync.Count(), 1);
        EXPECT_EQ(Groups(sync.SyncRanges(0)), c.Expected);
    }
}

TEST(SyncEdit, TypingInOneOccurrenceEditsAllInOneUndoStep)
{
    const QString original = QStringLiteral("int a = a + a;");
    TMemoView v(original);
    M &m = v.Memo;
    ASSERT_TRUE(m.SyncEditing()->AddRange(0, m.TextLength()));
    // Starts the history afresh, so the step count below covers the typing alone.
    m.Lines()->ClearUndo();

    m.SetCaretStrPos(9); // right after the second "a"
    EXPECT_EQ(m.SyncEditing()->ActiveCoord(), QPoint(0, 0));
    // The words start at 4, 8 and 12. Each grows by two characters, so the starts become 4, 10 and
    // 16, and the caret goes from 9 to 13: two for the first word's growth and two for the typed
    // text.
    m.InsertText(QStringLiteral("bc"));
    EXPECT_EQ(Text(m), QStringLiteral("int abc = abc + abc;"));
    EXPECT_EQ(m.CaretStrPos(), 13); // after the typed text, behind the grown first word
    EXPECT_EQ(UndoSteps(m), 1);
    EXPECT_EQ(
        Groups(m.SyncEditing()->SyncRanges(0)), (std::vector<std::vector<int>> {{4, 10, 16}}));

    // One backspace shortens each occurrence by a character. The caret drops by two, from 13 to
    // 11, because the first word before it shrinks as well.
    m.DeleteText(-1);
    EXPECT_EQ(Text(m), QStringLiteral("int ab = ab + ab;"));
    EXPECT_EQ(m.CaretStrPos(), 11);

    // Typing at a word's start counts as editing the word, just as typing at its end did above.
    m.SetCaretStrPos(4); // the start of the first word
    m.InsertText(QStringLiteral("x"));
    EXPECT_EQ(Text(m), QStringLiteral("int xab = xab + xab;"));

    // Three undos for three edits: each takes back the change in all the occurrences together, so
    // their lengths stay equal in between.
    m.Undo();
    m.Undo();
    m.Undo();
    EXPECT_EQ(Text(m), original);
    EXPECT_EQ(m.SyncEditing()->Count(), 1) << "a whole undo keeps the words equal";
}

TEST(SyncEdit, AnUndoThatBreaksEqualLengthsDropsTheGroup)
{
    TMemoView v(QStringLiteral("a ab"));
    M &m = v.Memo;
    m.SetCaretStrPos(1);
    m.InsertText(QStringLiteral("b")); // unlinked: no span yet
    ASSERT_EQ(Text(m), QStringLiteral("ab ab"));
    ASSERT_TRUE(m.SyncEditing()->AddRange(0, 5));
    // The undone "b" was typed before the span existed, so it has no counterpart in the second
    // word. The occurrences would be 1 and 2 characters long, which no group may hold.
    m.Undo(); // only the first occurrence shrinks
    EXPECT_EQ(Text(m), QStringLiteral("a ab"));
    EXPECT_EQ(m.SyncEditing()->Count(), 0);
}

TEST(SyncEdit, ADeletionLeavingAnOccurrenceIsNotRepeatedAndDropsTheGroup)
{
    TMemoView v(QStringLiteral("ab ab cd  cd"));
    M &m = v.Memo;
    ASSERT_TRUE(m.SyncEditing()->AddRange(0, m.TextLength()));
    // Removes offsets 1 and 2, so the edit reaches beyond the first "ab". The "cd" starts move
    // from 6 and 10 to 4 and 8.
    ASSERT_TRUE(m.ReplaceText(1, 2, QString())); // "b" and the blank after it
    EXPECT_EQ(Text(m), QStringLiteral("aab cd  cd"));
    ASSERT_EQ(m.SyncEditing()->Count(), 1);
    EXPECT_EQ(Groups(m.SyncEditing()->SyncRanges(0)), (std::vector<std::vector<int>> {{4, 8}}))
        << "the other group follows the edit";

    // Deleting right after a word is no edit of the word: not repeated, the group stays.
    m.SetCaretStrPos(6);
    m.DeleteText(1);
    EXPECT_EQ(Text(m), QStringLiteral("aab cd cd"));
    ASSERT_EQ(m.SyncEditing()->Count(), 1);
    EXPECT_EQ(Groups(m.SyncEditing()->SyncRanges(0)), (std::vector<std::vector<int>> {{4, 7}}));

    // The last blank between the words at 4 and 7 goes, so they touch as "cdcd" and are no longer
    // separate words.
    m.DeleteText(1); // joins the two occurrences
    EXPECT_EQ(Text(m), QStringLiteral("aab cdcd"));
    EXPECT_EQ(m.SyncEditing()->Count(), 0);
}

TEST(SyncEdit, EditsBeforeAndAfterASpanMoveOrKeepIt)
{
    TMemoView v(QStringLiteral("x ab ab y"));
    M &m = v.Memo;
    // The span covers "ab ab", offsets 2 to 7. Two characters inserted before it shift its bounds
    // to 4 and 9 and its words to 4 and 7.
    ASSERT_TRUE(m.SyncEditing()->AddRange(2, 7));
    m.SetCaretStrPos(0);
    m.InsertText(QStringLiteral("zz"));
    const TSyncRecord &r = m.SyncEditing()->SyncRanges(0);
    EXPECT_EQ(r.StartPos(), 4);
    EXPECT_EQ(r.EndPos(), 9);
    EXPECT_EQ(Groups(r), (std::vector<std::vector<int>> {{4, 7}}));
    // A deletion over the span's start takes the span away.
    ASSERT_TRUE(m.ReplaceText(1, 4, QString()));
    EXPECT_EQ(m.SyncEditing()->Count(), 0);
}

TEST(SyncEdit, StylesMarkTheSpanAndTheWordsUnderAndBesideTheCaret)
{
    TMemoView v(QStringLiteral("ab ab cd cd"));
    M &m = v.Memo;
    TSyntSyncEdit &sync = *m.SyncEditing();
    ASSERT_TRUE(sync.AddRange(0, m.TextLength()));
    m.SetCaretStrPos(1); // in the "ab" group, the first in order

    TStyleEntries list;
    // The return value is the offset up to which the listed styles hold: here 2, the end of the
    // first "ab". The span's style comes first in the list and the word's style after it.
    EXPECT_EQ(sync.GetStyles(0, list), 2);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Items(0).Style, sync.SyncRangeStyle());
    EXPECT_EQ(list.Items(1).Style, sync.ActiveWordsStyle());
    EXPECT_EQ(list.Items(1).EndPos(), 2);

    list.Clear();
    EXPECT_EQ(sync.GetStyles(7, list), 8); // inside the first "cd", not under the caret
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Items(1).Style, sync.InactiveWordsStyle());

    list.Clear();
    // Offset 2 lies between two words, so the list holds the span's style alone, and it is valid
    // up to 3, where the next "ab" starts.
    EXPECT_EQ(sync.GetStyles(2, list), 3) << "the blank after a word waits for the next one";
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(sync.ActiveWordsStyle()->GetBorderType(0), TSyntaxFormat::blSolid);
    EXPECT_EQ(sync.SyncRangeStyle()->BgColor(), MakeColor(0xE0FFE0));
}

TEST(SyncEdit, QueriesAndRefusals)
{
    TMemoView v(QStringLiteral("ab ab\r\nx"));
    M &m = v.Memo;
    TSyntSyncEdit &sync = *m.SyncEditing();
    // No span has been added yet, so index 0 is out of range and raises an exception instead of
    // giving an empty record.
    EXPECT_THROW(sync.SyncRanges(0), EListError);
    EXPECT_FALSE(sync.AddCurSelection()) << "no selection";

    // The counter proves that the refusal came from the hook, since the same offsets 0 to 7 are
    // accepted below once the hook is gone.
    int refused = 0;
    m.OnCanSyncEdit = [&](QObject *, TRangeList<TRange> &, bool &Allow) {
        Allow = false;
        ++refused;
    };
    EXPECT_FALSE(sync.AddRange(0, 7));
    EXPECT_EQ(refused, 1);
    m.OnCanSyncEdit = nullptr;

    // Offsets 0 to 7 take in both words and the CR LF at 5 and 6. The end is exclusive: offset 6
    // still belongs to the span, 7 does not. Adding the selection successfully also clears it.
    m.SetSelection(0, 7);
    EXPECT_TRUE(sync.AddCurSelection());
    EXPECT_FALSE(m.HaveSelection());
    EXPECT_EQ(sync.RangeEndAtLine(0), 0) << "ends with the line break";
    EXPECT_EQ(sync.RangeEndAtLine(1), -1) << "ends at the line's first character";
    EXPECT_EQ(sync.SyncRangeAt(6), 0);
    EXPECT_EQ(sync.SyncRangeAt(7), -1);

    // The text is the same as before, yet the spans go: setting the text drops them whatever it
    // holds.
    m.Lines()->SetTextStr(QStringLiteral("ab ab\r\nx"));
    EXPECT_EQ(sync.Count(), 0) << "a new text keeps no span";
    ASSERT_TRUE(sync.AddRange(0, 7));
    // Switching off drops the existing span and refuses new ones, even for "ab ab", which would
    // otherwise form a group.
    sync.SetEnabled(false);
    EXPECT_EQ(sync.Count(), 0);
    EXPECT_FALSE(sync.AddRange(0, 5));
}

} // namespace
