/*
 * Checks the incremental search, which takes over typed characters and moves the caret to the
 * match instead of editing. Keys, input method, mouse and focus events are delivered to a memo as
 * Qt events, and the tests then read the search string, caret, search mark and running state. The
 * fixture logs commands and search states and marks each command as handled, so the text stays
 * fixed and the offsets in the tables hold. Setting direction, case rule and caret has to come
 * before the start, because a changed setting ends a running search.
 */
#include "engine/memo/input/incsearch.h"
#include "tests/engine/memo/layout/memoview.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMetaEnum>
#include <QStringList>
#include <QTest>
#include <functional>

namespace {

using M = TCustomSyntaxMemo;

// sendEvent delivers at once, so the events can live on the stack and the effect is there when the
// call returns. The release is sent too, so that each key is a complete stroke.
void SendKey(QWidget &W, int Key, Qt::KeyboardModifiers Mods = {}, const QString &Text = {})
{
    QKeyEvent press(QEvent::KeyPress, Key, Mods, Text);
    QApplication::sendEvent(&W, &press);
    QKeyEvent release(QEvent::KeyRelease, Key, Mods, Text);
    QApplication::sendEvent(&W, &release);
}

// Types a script: letters and blanks as keys with their text, '<' Backspace, '!' Escape.
void Type(QWidget &W, const QString &Script)
{
    // The key code is counted from 'A': 'c' becomes Qt::Key_A + 2, which is Qt::Key_C, with "c" as
    // its text, and a capital adds Shift. A script may therefore hold only letters, blanks and the
    // two signs above.
    for (const QChar c : Script) {
        if (c == u'<')
            SendKey(W, Qt::Key_Backspace, {}, QStringLiteral("\b"));
        else if (c == u'!')
            SendKey(W, Qt::Key_Escape, {}, QStringLiteral("\x1b"));
        else if (c == u' ')
            SendKey(W, Qt::Key_Space, {}, QStringLiteral(" "));
        else
            SendKey(W, Qt::Key_A + (c.toUpper().unicode() - u'A'),
                c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier, QString(c));
    }
}

// Offsets: a0 b1 _2 a3 c4 _5 a6 b7 LF8 A9 C10 _11 a12 c13.
const QString kText = QStringLiteral("ab ac ab\nAC ac");

// An editor whose commands and search states are logged; commands do not run.
struct TSearching
{
    // Declared before the view, so the lists are destroyed after it and a handler called during
    // the view's destruction would still find them.
    QStringList Commands, States;
    // Has to stay ahead of Memo, which is bound to a member of it; members are initialised in the
    // order of their declaration.
    TMemoView View {kText};
    M &Memo = View.Memo;

    TSearching()
    {
        // The handlers keep the address of this object, so it must stay where it was built.
        Memo.OnExecuteCommand = [this](QObject *, int Command, void *, bool &Handled) {
            Commands << QString::number(Command);
            Handled = true;
        };
        Memo.OnIncSearchChange = [this](QObject *, M::TIncSearchState State) {
            States << QString::fromLatin1(
                QMetaEnum::fromType<M::TIncSearchState>().valueToKey(State));
        };
    }
    void Start(int Caret, bool Back = false, bool IgnoreCase = false)
    {
        Memo.SetIncSearchBack(Back);
        Memo.SetIncSearchIgnoreCase(IgnoreCase);
        Memo.SetCaretStrPos(Caret);
        Memo.IncSearchStart();
    }
};

// Each character searches for the whole string again from the start offset, not from the current
// match. From 0, "a" is found at 0 and the caret goes to 1; "ac" then matches at 3 and the caret
// goes to 5. A character that leaves no match is not added, so "acx" stays "ac". Searching
// backwards from 5, "a" is found at 3 but "ab" only at 0, and the caret stands at the match start.
TEST(IncrementalSearch, TypingSearchesFromTheStart)
{
    const struct
    {
        const char *Label;
        int Caret;
        bool Back, IgnoreCase;
        const char *Script;
        const char *Str;
        int CaretAfter;
        int MarkStart, MarkLength; // length 0: no mark
        bool Running;
    } cases[] = {
        {"typing moves to the end of each match", 0, false, false, "ac", "ac", 5, 3, 2, true},
        {"an unmatched character is dropped", 0, false, false, "acx", "ac", 5, 3, 2, true},
        {"typing goes on after a dropped one", 0, false, false, "abx ", "ab ", 3, 0, 3, true},
        {"a blank is searched, not a stop", 0, false, false, "b a", "b a", 4, 1, 3, true},
        {"Backspace searches again from the start", 0, false, false, "ac<", "a", 1, 0, 1, true},
        {"Backspace to nothing goes back to the start", 2, false, false, "a<", "", 2, 0, 0, true},
        {"Backspace on nothing keeps the search", 2, false, false, "<", "", 2, 0, 0, true},
        {"case matters", 6, false, false, "ac", "ac", 14, 12, 2, true},
        {"ignoring case", 6, false, true, "ac", "ac", 11, 9, 2, true},
        {"backwards: caret at the match start", 8, true, false, "ab", "ab", 6, 6, 2, true},
        {"backwards past an earlier match", 5, true, false, "ab", "ab", 0, 0, 2, true},
        {"Escape stops and keeps what was found", 0, false, false, "a!", "a", 1, 0, 1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        TSearching s;
        s.Start(c.Caret, c.Back, c.IgnoreCase);
        Type(s.Memo, QString::fromLatin1(c.Script));
        EXPECT_EQ(s.Memo.IncSearchStr(), QString::fromLatin1(c.Str));
        EXPECT_EQ(s.Memo.CaretStrPos(), c.CaretAfter);
        EXPECT_EQ(s.Memo.IncSearching(), c.Running);
        const TRangeList<> &marks = *s.Memo.SearchMarks();
        ASSERT_EQ(marks.Count(), c.MarkLength > 0 ? 1 : 0);
        if (c.MarkLength > 0) {
            EXPECT_EQ(marks[0].StartPos(), c.MarkStart);
            EXPECT_EQ(marks[0].Size(), c.MarkLength);
        }
        // Not checked after a stop: Escape's own character is then logged as a command.
        if (c.Running) {
            EXPECT_TRUE(s.Commands.isEmpty()) << "characters never reach the text";
        }
    }
}

TEST(IncrementalSearch, StopKeys)
{
    const struct
    {
        const char *Label;
        int Key;
        Qt::KeyboardModifiers Mods;
        bool Stops;
    } cases[] = {
        {"Escape", Qt::Key_Escape, {}, true},
        {"Enter", Qt::Key_Return, {}, true},
        {"Left", Qt::Key_Left, {}, true},
        {"Home", Qt::Key_Home, {}, true},
        {"Tab", Qt::Key_Tab, {}, true},
        {"Insert", Qt::Key_Insert, {}, true},
        {"Delete", Qt::Key_Delete, {}, true},
        {"Ctrl alone", Qt::Key_Control, Qt::ControlModifier, true},
        {"Alt alone", Qt::Key_Alt, Qt::AltModifier, true},
        {"Shift alone", Qt::Key_Shift, Qt::ShiftModifier, false},
        {"Backspace", Qt::Key_Backspace, {}, false},
        {"F3, bound to a command", Qt::Key_F3, {}, false},
        {"Ctrl+F3 without Ctrl going down first", Qt::Key_F3, Qt::ControlModifier, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        TSearching s;
        s.Start(0);
        // Puts one character into the search first, so the last logged state is isStrChange unless
        // the key stops the search. Backspace changes the string again and logs the same state.
        Type(s.Memo, QStringLiteral("a"));
        // Sent without text, so this tests the key alone, not a character that comes with it.
        SendKey(s.Memo, c.Key, c.Mods);
        EXPECT_EQ(s.Memo.IncSearching(), !c.Stops);
        EXPECT_EQ(s.States.last(), c.Stops ? "isStop" : "isStrChange");
        EXPECT_TRUE(s.Commands.isEmpty()) << "keys never reach the key mapping";
    }
}

TEST(IncrementalSearch, StatesAreToldOncePerChange)
{
    TSearching s;
    s.Start(0);
    // "a" and "c" each report a change; "x" matches nothing, leaves the string as it is and
    // reports none.
    Type(s.Memo, QStringLiteral("acx"));
    // The first Escape stops the search. The second one and the explicit stop find no search
    // running and add no state.
    Type(s.Memo, QStringLiteral("!!"));
    s.Memo.IncSearchStop();
    EXPECT_EQ(s.States, (QStringList {"isStart", "isStrChange", "isStrChange", "isStop"}));
}

// -1 stands for the caret and is not clamped, while other negative offsets become 0. The upper
// limit is the last character, so a length of 100 gives 99, and an empty text gives 0.
TEST(IncrementalSearch, StartOffsetIsClampedIntoTheText)
{
    const QString hundred(100, u'x');
    const struct
    {
        const char *Label;
        QString Text;
        int FromPos;
        int Expected;
    } cases[] = {
        {"past the end: the last character", hundred, 5000, 99},
        {"negative: the start", hundred, -7, 0},
        {"inside", hundred, 50, 50},
        {"-1: the caret", hundred, -1, 42},
        {"empty text", QString(), 5000, 0},
        {"empty text, negative", QString(), -7, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        EXPECT_EQ(IncSearchStartPos(c.FromPos, 42, int(c.Text.size())), c.Expected);
        TMemoView v(c.Text);
        // The same caret as the 42 passed above, so the function and the memo are held to one
        // expected value.
        if (!c.Text.isEmpty())
            v.Memo.SetCaretStrPos(42);
        v.Memo.IncSearchStart(c.FromPos);
        EXPECT_EQ(v.Memo.IncSearchPos(), c.Expected);
    }
}

TEST(IncrementalSearch, EmptyTextFindsNothingAndKeepsRunning)
{
    TMemoView v(QString {});
    v.Memo.IncSearchStart(5000);
    // Neither "a" can match, so both are dropped, and the Backspace between them meets an empty
    // string, which does not end the search.
    Type(v.Memo, QStringLiteral("a<a"));
    EXPECT_TRUE(v.Memo.IncSearching());
    EXPECT_EQ(v.Memo.IncSearchStr(), QString());
    EXPECT_EQ(v.Memo.CaretStrPos(), 0);
}

TEST(IncrementalSearch, TheMatchIsTheOnlySearchMark)
{
    TSearching s;
    // Marks from outside the search, at 0 and 12; the first match replaces them. From 4, "ab" is
    // found at 6.
    s.Memo.SetSearchMark(0, 1, true);
    s.Memo.SetSearchMark(12, 2, true);
    s.Start(4);
    Type(s.Memo, QStringLiteral("ab"));
    ASSERT_EQ(s.Memo.SearchMarks()->Count(), 1);
    EXPECT_EQ((*s.Memo.SearchMarks())[0].StartPos(), 6);
}

// A setter ends the search only when it changes the value. Start leaves direction and case rule at
// false, so setting false again must go unnoticed.
TEST(IncrementalSearch, StopsOnClickFocusLossAndNewSettings)
{
    const struct
    {
        const char *Label;
        std::function<void(TSearching &)> Act;
        bool Stops;
    } cases[] = {
        {"mouse press",
            [](TSearching &s) {
                QTest::mousePress(s.Memo.viewport(), Qt::LeftButton, {}, s.View.At(2, 0));
            },
            true},
        {"focus loss",
            [](TSearching &s) {
                // Sent straight to the memo, so the test does not depend on the window having the
                // real focus. The mouse press goes to the viewport instead, which is where a
                // scroll area receives it.
                QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
                QApplication::sendEvent(&s.Memo, &out);
            },
            true},
        {"new direction", [](TSearching &s) { s.Memo.SetIncSearchBack(true); }, true},
        {"same direction", [](TSearching &s) { s.Memo.SetIncSearchBack(false); }, false},
        {"new case rule", [](TSearching &s) { s.Memo.SetIncSearchIgnoreCase(true); }, true},
        {"same case rule", [](TSearching &s) { s.Memo.SetIncSearchIgnoreCase(false); }, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        TSearching s;
        s.Start(0);
        c.Act(s);
        EXPECT_EQ(s.Memo.IncSearching(), !c.Stops);
        EXPECT_EQ(s.States.contains("isStop"), c.Stops);
    }
}

TEST(IncrementalSearch, ComposedTextIsSearchedNotTyped)
{
    TSearching s;
    s.Start(0);
    // Text from an input method arrives as one commit string without key strokes, and both of its
    // characters have to enter the search.
    QInputMethodEvent e;
    e.setCommitString(QStringLiteral("ac"));
    QApplication::sendEvent(&s.Memo, &e);
    EXPECT_EQ(s.Memo.IncSearchStr(), QStringLiteral("ac"));
    EXPECT_TRUE(s.Commands.isEmpty());
}

TEST(IncrementalSearch, AfterTheStopCharactersReachTheTextAgain)
{
    TSearching s;
    s.Start(0);
    Type(s.Memo, QStringLiteral("a!b"));
    // The "a" is taken by the search and logs nothing. Escape ends the search with its key press,
    // and the character that comes with that press is then handled as normal input, which gives
    // the first 341.
    EXPECT_EQ(s.Commands, (QStringList {"341", "341"})) << "Escape's own character, then b";
}

} // namespace
