#include "engine/text/store/memostrings.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <random>

namespace {

// Counts OnModifiedChanged and checks that every notice is a real flip.
struct TUndoStore
{
    TUndoStore()
    {
        S.OnModifiedChanged = [this](TSyntMemoStrings *) {
            ++Flips;
            EXPECT_NE(S.Modified(), Last);
            Last = S.Modified();
        };
    }
    void Type(const QString &text)
    {
        S.InsertTxt(text, S.TextLength());
        S.AddUndo(toInsert, text, QString(), S.TextLength() - int(text.size()), true);
        S.CheckInvariants();
    }
    void Undo(int n) { S.SetRedoCount(S.RedoCount() + n); }
    TSyntMemoStrings S;
    int Flips = 0;
    bool Last = false;
};

} // namespace

TEST(TSyntMemoStringsUndo, ModifiedFollowsTheSavedState)
{
    TUndoStore t;
    EXPECT_FALSE(t.S.Modified());
    t.Type(QStringLiteral("a"));
    EXPECT_TRUE(t.S.Modified());
    EXPECT_EQ(t.Flips, 1);
    t.Undo(1);
    EXPECT_FALSE(t.S.Modified()); // back at the saved state
    t.Undo(-1);
    EXPECT_TRUE(t.S.Modified());
    t.S.SaveUndoState();
    EXPECT_FALSE(t.S.Modified());
    t.Undo(1);
    EXPECT_TRUE(t.S.Modified());
    t.S.SetModified(false);
    EXPECT_FALSE(t.S.Modified());
    EXPECT_TRUE(t.S.UndoList().empty());
    t.S.SetModified(true);
    EXPECT_TRUE(t.S.Modified());
}

TEST(TSyntMemoStringsUndo, TypingAfterUndoPastTheSaveKeepsModified)
{
    TUndoStore t;
    for (auto s : {"a", "b", "c"})
        t.Type(QString::fromLatin1(s));
    t.S.SaveUndoState();
    t.Undo(2);
    t.Type(QStringLiteral("x")); // the saved state lay in the dropped redo part
    EXPECT_EQ(t.S.UndoList().size(), 2u);
    t.Undo(2);
    EXPECT_TRUE(t.S.Modified()); // the text still differs from the file
    t.S.SaveUndoState();
    EXPECT_FALSE(t.S.Modified());

    // A save behind the current point stays reachable.
    TUndoStore u;
    u.Type(QStringLiteral("a"));
    u.S.SaveUndoState();
    u.Type(QStringLiteral("b"));
    u.Type(QStringLiteral("c"));
    u.Undo(1);
    u.Type(QStringLiteral("d"));
    u.Undo(2);
    EXPECT_FALSE(u.S.Modified());
}

TEST(TSyntMemoStringsUndo, LimitDropsOldestAndForcesModified)
{
    TUndoStore t;
    t.S.SetUndoLimit(2);
    t.Type(QStringLiteral("a"));
    t.Type(QStringLiteral("b"));
    t.Type(QStringLiteral("c"));
    ASSERT_EQ(t.S.UndoList().size(), 2u);
    EXPECT_EQ(t.S.UndoList().front().InsText, QStringLiteral("b"));
    t.Undo(2);
    EXPECT_TRUE(t.S.Modified());

    TUndoStore v;
    for (auto s : {"a", "b", "c", "d"})
        v.Type(QString::fromLatin1(s));
    v.Undo(1);
    v.S.SetUndoLimit(2); // the redo part goes first, then the oldest
    EXPECT_EQ(v.S.RedoCount(), 0);
    ASSERT_EQ(v.S.UndoList().size(), 2u);
    EXPECT_EQ(v.S.UndoList().back().InsText, QStringLiteral("c"));
    v.S.CheckInvariants();
}

TEST(TSyntMemoStringsUndo, GroupsShareAnIndex)
{
    TUndoStore t;
    t.Type(QStringLiteral("solo"));
    EXPECT_EQ(t.S.UndoList().back().GroupIndex, -1);
    {
        TUndoGroupGuard outer(t.S);
        EXPECT_EQ(t.S.GroupIndex(), 0);
        t.Type(QStringLiteral("a"));
        {
            TUndoGroupGuard inner(t.S);
            t.Type(QStringLiteral("b"));
        }
        EXPECT_EQ(t.S.GroupIndex(), 0);
    }
    EXPECT_EQ(t.S.GroupIndex(), -1);
    {
        TUndoGroupGuard next(t.S);
        t.Type(QStringLiteral("c"));
    }
    const auto &list = t.S.UndoList();
    EXPECT_EQ(list[1].GroupIndex, 0);
    EXPECT_EQ(list[2].GroupIndex, 0);
    EXPECT_EQ(list[3].GroupIndex, 1);
    t.S.EndUndoGroup(); // unbalanced: clamped
    EXPECT_EQ(t.S.GroupIndex(), -1);
    t.S.CheckInvariants();
}

// The limit drops whole groups: undoing part of one change would leave a text never seen.
TEST(TSyntMemoStringsUndo, LimitNeverCutsAGroup)
{
    auto group = [](TUndoStore &t, int records) {
        TUndoGroupGuard g(t.S);
        for (int i = 0; i < records; ++i)
            t.Type(QStringLiteral("g"));
    };
    // A group larger than the limit stays whole until the next change drops it whole.
    TUndoStore big;
    big.S.SetUndoLimit(3);
    group(big, 5);
    EXPECT_EQ(big.S.UndoList().size(), 5u);
    big.S.CheckInvariants();
    big.Type(QStringLiteral("x"));
    ASSERT_EQ(big.S.UndoList().size(), 1u);
    EXPECT_EQ(big.S.UndoList().front().InsText, QStringLiteral("x"));

    // An older group over the limit goes whole, not its first records only.
    TUndoStore old;
    old.S.SetUndoLimit(4);
    group(old, 3);
    old.Type(QStringLiteral("x"));
    old.Type(QStringLiteral("y"));
    ASSERT_EQ(old.S.UndoList().size(), 2u);
    EXPECT_EQ(old.S.UndoList().front().InsText, QStringLiteral("x"));
    old.S.CheckInvariants();

    // Lowering the limit while a group records keeps that group's records.
    TUndoStore open;
    open.Type(QStringLiteral("a"));
    {
        TUndoGroupGuard g(open.S);
        open.Type(QStringLiteral("b"));
        open.Type(QStringLiteral("c"));
        open.S.SetUndoLimit(1);
        EXPECT_EQ(open.S.UndoList().size(), 2u);
        open.Type(QStringLiteral("d"));
    }
    ASSERT_EQ(open.S.UndoList().size(), 3u);
    EXPECT_EQ(open.S.UndoList().front().InsText, QStringLiteral("b"));
    open.S.CheckInvariants();
}

// An edit the store records comes back out of its own undo and redo: the text as it was
// before and after, and the caret where the record says it stood.
TEST(TSyntMemoStringsUndo, RecordedEditsAreUndoneAndRedoneByTheStore)
{
    const QString text = QStringLiteral("one\r\ntwo three\n");
    struct TCase
    {
        const char *Name;
        QString Start;
        std::function<void(TSyntMemoStrings &)> Edit;
        QString After;
        int UndoCaret, RedoCaret;
        size_t Records;
    };
    const TCase cases[] = {
        {"typing", text,
            [](TSyntMemoStrings &S) { S.InsertTxt(QStringLiteral("xy"), 5, euCaretAfter); },
            QStringLiteral("one\r\nxytwo three\n"), 5, 7, 1},
        {"pasted with the caret before", text,
            [](TSyntMemoStrings &S) { S.InsertTxt(QStringLiteral("xy"), 5, euCaretBefore); },
            QStringLiteral("one\r\nxytwo three\n"), 5, 5, 1},
        // Between a CR and its LF the text goes after the LF, and the record says so.
        {"insertion inside a line break", text,
            [](TSyntMemoStrings &S) { S.InsertTxt(QStringLiteral("z"), 4, euCaretAfter); },
            QStringLiteral("one\r\nztwo three\n"), 5, 6, 1},
        {"Delete", text, [](TSyntMemoStrings &S) { S.DeleteTxt(5, 3, euCaretBefore); },
            QStringLiteral("one\r\n three\n"), 5, 5, 1},
        {"Backspace", text, [](TSyntMemoStrings &S) { S.DeleteTxt(5, 3, euCaretAfter); },
            QStringLiteral("one\r\n three\n"), 8, 5, 1},
        {"deletion cut at the text's end", text,
            [](TSyntMemoStrings &S) { S.DeleteTxt(12, 50, euCaretBefore); },
            QStringLiteral("one\r\ntwo thr"), 12, 12, 1},
        {"replacement", text,
            [](TSyntMemoStrings &S) { S.ReplaceTxt(9, 5, QStringLiteral("four"), euCaretAfter); },
            QStringLiteral("one\r\ntwo four\n"), 14, 13, 1},
        // The removed LF leaves a CR before the next LF: the insertion goes after that one, so
        // two records, one step.
        {"replacement pushed past a line break", QStringLiteral("one\r\n\ntwo three\n"),
            [](TSyntMemoStrings &S) {
                TUndoGroupGuard group(S);
                S.ReplaceTxt(4, 1, QStringLiteral("R"), euCaretAfter);
            },
            QStringLiteral("one\r\nRtwo three\n"), 5, 6, 2},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TSyntMemoStrings s;
        s.SetTextStr(c.Start);
        c.Edit(s);
        ASSERT_EQ(s.Text(), c.After);
        EXPECT_EQ(s.UndoList().size(), c.Records);
        EXPECT_TRUE(s.Modified());
        EXPECT_TRUE(s.CanUndo());
        EXPECT_EQ(s.Undo(false), c.UndoCaret);
        EXPECT_EQ(s.Text(), c.Start);
        EXPECT_FALSE(s.CanUndo());
        EXPECT_FALSE(s.Modified());
        EXPECT_EQ(s.Redo(false), c.RedoCaret);
        EXPECT_EQ(s.Text(), c.After);
        EXPECT_EQ(s.UndoList().size(), c.Records) << "replays write no records";
        EXPECT_FALSE(s.CanRedo());
        EXPECT_NO_THROW(s.CheckInvariants());
    }
}

// Edits not asked to be recorded leave the undo list as it is;
// nothing to replay answers -1 and changes nothing.
TEST(TSyntMemoStringsUndo, UnrecordedEditsAndEmptyReplays)
{
    TSyntMemoStrings s;
    s.SetTextStr(QStringLiteral("a\nb"));
    s.InsertTxt(QStringLiteral("x"), 0);
    s.DeleteTxt(0, 1);
    s.ReplaceTxt(0, 1, QStringLiteral("c"));
    s.InsertTxt(QString(), 0, euCaretAfter);
    s.DeleteTxt(2, 0, euCaretAfter);
    EXPECT_TRUE(s.UndoList().empty());
    EXPECT_FALSE(s.Modified());
    EXPECT_EQ(s.Undo(true), -1);
    EXPECT_EQ(s.Redo(true), -1);
    EXPECT_EQ(s.Text(), QStringLiteral("c\nb"));
}

// Undo takes a whole group, and with ChainTyping the records that go on where the one before
// stopped (typing on, Delete or Backspace held), whatever their groups; redo likewise.
TEST(TSyntMemoStringsUndo, UndoTakesGroupsAndChainedTyping)
{
    const auto step = [](TSyntMemoStrings &S, const std::function<void()> &Edit) {
        TUndoGroupGuard group(S);
        Edit();
    };
    // "abc" typed key by key, then " x" put at the start in one step of two records, then
    // "ab" typed at the end and two Backspaces.
    for (const bool chain : {false, true}) {
        SCOPED_TRACE(chain ? "typing chained" : "one group a step");
        TSyntMemoStrings s;
        for (const char *k : {"a", "b", "c"})
            step(s, [&] { s.InsertTxt(QString::fromLatin1(k), s.TextLength(), euCaretAfter); });
        step(s, [&] {
            s.InsertTxt(QStringLiteral("x"), 0, euCaretBefore);
            s.InsertTxt(QStringLiteral(" "), 0, euCaretBefore);
        });
        for (const char *k : {"a", "b"})
            step(s, [&] { s.InsertTxt(QString::fromLatin1(k), s.TextLength(), euCaretAfter); });
        for (int i = 0; i < 2; ++i)
            step(s, [&] { s.DeleteTxt(s.TextLength() - 1, 1, euCaretAfter); });
        ASSERT_EQ(s.Text(), QStringLiteral(" xabc"));
        // Two Backspaces: one step each, or one held key.
        EXPECT_EQ(s.Undo(chain), chain ? 7 : 6);
        EXPECT_EQ(s.Text(), chain ? QStringLiteral(" xabcab") : QStringLiteral(" xabca"));
        if (!chain) {
            EXPECT_EQ(s.Undo(false), 7);
        }
        // "ab" typed: two steps, or one run of typing.
        EXPECT_EQ(s.Undo(chain), chain ? 5 : 6);
        EXPECT_EQ(s.Text(), chain ? QStringLiteral(" xabc") : QStringLiteral(" xabca"));
        if (!chain) {
            EXPECT_EQ(s.Undo(false), 5);
        }
        // The pasted step goes whole: its records are in one group.
        EXPECT_EQ(s.Undo(chain), 0);
        EXPECT_EQ(s.Text(), QStringLiteral("abc"));
        // Redo in the same steps.
        EXPECT_EQ(s.Redo(chain), 0);
        EXPECT_EQ(s.Text(), QStringLiteral(" xabc"));
        EXPECT_EQ(s.Redo(chain), chain ? 7 : 6);
        EXPECT_EQ(s.Text(), chain ? QStringLiteral(" xabcab") : QStringLiteral(" xabca"));
        // A new edit drops what could be redone.
        s.InsertTxt(QStringLiteral("!"), 0, euCaretAfter);
        EXPECT_FALSE(s.CanRedo());
        EXPECT_NO_THROW(s.CheckInvariants());
    }
}

// The record list against a plain deque through random adds and drops at both ends, over
// several blocks: texts equal to the one stored before (shared or not) are kept once, and every
// record still reads back as it was added.
TEST(TUndoList, ReadsBackWhatWasAddedThroughDropsAtBothEnds)
{
    const unsigned seed = 20261217;
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    const QString shared = QStringLiteral("x");
    const auto text = [&]() -> QString {
        switch (random() % 6) {
        case 0:
            return QString();
        case 1:
            return shared;
        case 2:
            return QString(QLatin1Char('x')); // equal to the shared one, apart from it
        case 3:
            return QString::number(random() % 3);
        case 4:
            return QString(int(random() % 3) + 17, QLatin1Char('y')); // long, equal but apart
        default:
            return QString(int(random() % 30) + 1, QLatin1Char('z'));
        }
    };
    const auto same = [](const TUndoRec &A, const TUndoRec &B) {
        return A.Operation == B.Operation && A.Position == B.Position && A.InsText == B.InsText
            && A.DelText == B.DelText && A.CaretChanged == B.CaretChanged
            && A.GroupIndex == B.GroupIndex;
    };
    TUndoList list;
    std::deque<TUndoRec> model;
    for (int round = 0; round < 24000; ++round) {
        const unsigned op = random() % 100;
        if (op < 70 || model.empty()) {
            const TUndoRec r {TTextOperation(random() % 3), int(random() % 1000), text(), text(),
                random() % 2 == 0, int(random() % 50) - 1};
            list.push_back(r);
            model.push_back(r);
        } else if (op < 85) {
            list.pop_front();
            model.pop_front();
        } else if (op < 93) {
            list.pop_back();
            model.pop_back();
        } else {
            const size_t n = model.size() - std::min<size_t>(model.size(), random() % 8);
            list.truncate(n);
            model.resize(n);
        }
        ASSERT_EQ(list.size(), model.size());
        if (!model.empty()) {
            ASSERT_TRUE(same(list.front(), model.front())) << round;
            ASSERT_TRUE(same(list.back(), model.back())) << round;
        }
        if (round % 500 == 0 || round == 23999) {
            size_t i = 0;
            for (const TUndoRec &r : list) {
                ASSERT_TRUE(same(r, model[i])) << round << " " << i;
                ASSERT_EQ(list.GroupIndexAt(i), model[i].GroupIndex);
                ++i;
            }
            ASSERT_EQ(i, model.size());
        }
    }
    EXPECT_GT(model.size(), 2 * TUndoList::BlockSize) << "the run reaches several blocks";
    list.clear();
    EXPECT_TRUE(list.empty());
    list.push_back(TUndoRec {toDelete, 7, QString(), shared, true, 3});
    EXPECT_TRUE(same(list.front(), TUndoRec {toDelete, 7, QString(), shared, true, 3}));
}
