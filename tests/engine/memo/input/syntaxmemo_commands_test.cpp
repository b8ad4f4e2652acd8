/*
 * Drives the editor control by command number and checks who is asked around a command, where
 * navigation puts the caret and selection, and when a command counts as enabled. Execution passes
 * the control's event, the key mapping's event and the hooks' before calls, then the command
 * itself and the after calls; a handled answer ends it there. Enabling starts from the control's
 * own answer, which hooks and then an event may change. Adding 100 to a move's number makes it
 * select, and adding 200 selects a column block where allowed. The last test finds clients by
 * class.
 */
#include "engine/memo/input/commandhook.h"
#include "engine/memo/keys/keymapping.h"
#include "engine/memo/layout/lineinfo.h"
#include "platform/core/component.h"
#include "tests/engine/memo/layout/memoview.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <functional>
#include <memory>
#include <stdexcept>

namespace {

using M = TCustomSyntaxMemo;

// A hook that writes its calls into a shared log and answers as it is told. A component, so
// the editor hears when it is freed.
class TLogHook : public TComponent, public IecCommandHook
{
public:
    TLogHook(QString Name, QStringList &Log) : FName(std::move(Name)), FLog(Log) {}
    void BeforeCommand(int, void *, bool &Handled) override
    {
        // The exclamation mark is added when the call arrives already handled. No expected log
        // contains one, so the comparisons also prove that a hook is entered with false.
        FLog << FName + QStringLiteral(".before") + (Handled ? QStringLiteral("!") : QString());
        if (OnBefore)
            OnBefore();
        Handled = StopBefore;
    }
    void AfterCommand(int, void *, bool &Handled) override
    {
        FLog << FName + QStringLiteral(".after") + (Handled ? QStringLiteral("!") : QString());
        Handled = StopAfter;
    }
    void IsCommandEnabled(int Command, void *, bool &Enabled) override
    {
        // Logged before the answer is changed: the last number is what the hook was given, 1 or 0,
        // not what it hands back.
        FLog << QStringLiteral("%1.enabled(%2,%3)").arg(FName).arg(Command).arg(Enabled);
        if (Answer)
            Enabled = *Answer;
    }
    bool StopBefore = false;
    bool StopAfter = false;
    // Null leaves the answer as it came. Otherwise the flag pointed to replaces it, and that flag
    // must live as long as the hook can be asked.
    const bool *Answer = nullptr;
    std::function<void()> OnBefore;

private:
    QString FName;
    QStringList &FLog;
};

// An editor with both events, a key mapping and two hooks, all logging; command 2 moves the
// caret, which the log shows as "caret".
struct TDispatch
{
    // Declared first and so destroyed last, because the handlers and hooks below write into it by
    // reference.
    QStringList Log;
    TMemoView View {QStringLiteral("abcdef\nxyz")};
    TSyntKeyMapping Mapping;
    TLogHook First {QStringLiteral("first"), Log};
    // Held by a pointer so that a test can free this hook while a command is being dispatched.
    std::unique_ptr<TLogHook> Second = std::make_unique<TLogHook>(QStringLiteral("second"), Log);
    bool EventStops = false, MappingStops = false;

    TDispatch()
    {
        M &m = View.Memo;
        m.OnExecuteCommand = [this](QObject *Sender, int, void *, bool &Handled) {
            Log << (Sender == &View.Memo ? QStringLiteral("event") : QStringLiteral("?"));
            Handled = EventStops;
        };
        // The mapping's event also gets the control as its sender, not the mapping; any other
        // sender would show as a question mark in the log.
        Mapping.OnExecuteCommand = [this](QObject *Sender, int, void *, bool &Handled) {
            Log << (Sender == &View.Memo ? QStringLiteral("mapping") : QStringLiteral("?"));
            Handled = MappingStops;
        };
        m.SetKeyMapping(&Mapping);
        m.OnCaretPosChanged = [this](QObject *) { Log << QStringLiteral("caret"); };
        m.AddClient(new QObject(&m)); // not a hook: skipped
        m.AddClient(&First);
        m.AddClient(Second.get());
    }
    // Mapping is declared after View and is destroyed before it, so the control has to let go of
    // it here, while both still exist.
    ~TDispatch() { View.Memo.SetKeyMapping(nullptr); }
};

TEST(CommandDispatch, OrderAndEachPlaceWhereHandledStops)
{
    // Each value names the one place that answers handled. The second hook's after call has no
    // value, since it is the last entry in the log and stopping there would change nothing in it.
    enum TStop {
        stNone,
        stEvent,
        stMapping,
        stFirstBefore,
        stSecondBefore,
        stFirstAfter
    };
    const struct
    {
        const char *Label;
        TStop Stop;
        QStringList Expected;
    } cases[] = {
        {"nothing stops", stNone,
            {"event", "mapping", "first.before", "second.before", "caret", "first.after",
                "second.after"}},
        {"the control's event", stEvent, {"event"}},
        {"the key mapping's event", stMapping, {"event", "mapping"}},
        {"the first hook before", stFirstBefore, {"event", "mapping", "first.before"}},
        {"the second hook before", stSecondBefore,
            {"event", "mapping", "first.before", "second.before"}},
        {"the first hook after", stFirstAfter,
            {"event", "mapping", "first.before", "second.before", "caret", "first.after"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        // A new editor for each case, so the caret starts at (0, 0) and the log is empty.
        TDispatch d;
        d.EventStops = c.Stop == stEvent;
        d.MappingStops = c.Stop == stMapping;
        d.First.StopBefore = c.Stop == stFirstBefore;
        d.Second->StopBefore = c.Stop == stSecondBefore;
        d.First.StopAfter = c.Stop == stFirstAfter;
        d.View.Memo.ExecCommand(2);
        EXPECT_EQ(d.Log, c.Expected);
        // A stop in an after call comes too late to hold the command back: with stFirstAfter the
        // caret has already moved to (1, 0), and only the second hook's after call is lost.
        const bool ran = c.Expected.contains(QStringLiteral("caret"));
        EXPECT_EQ(d.View.Memo.CaretPos(), ran ? QPoint(1, 0) : QPoint(0, 0));
    }
}

TEST(CommandDispatch, EveryNumberPassesTheSameStepsAndHooksMayChangeTheList)
{
    TDispatch d;
    // None of these numbers moves the caret, so "caret" is missing, yet the events and both hooks
    // are still called in the usual order.
    for (int command : {0, 99, 570, 9999}) {
        SCOPED_TRACE(command);
        d.Log.clear();
        d.View.Memo.ExecCommand(command);
        EXPECT_EQ(d.Log,
            QStringList({"event", "mapping", "first.before", "second.before", "first.after",
                "second.after"}));
    }

    // A hook that frees the next one while it runs: the freed hook is not called.
    d.Log.clear();
    // The second hook is freed between its turn and the first hook's. The command itself still
    // runs and moves the caret from column 0 to 1.
    d.First.OnBefore = [&] { d.Second.reset(); };
    d.View.Memo.ExecCommand(2);
    EXPECT_EQ(d.Log, QStringList({"event", "mapping", "first.before", "caret", "first.after"}));
    EXPECT_EQ(d.View.Memo.ClientCount(), 2) << "the freed client left the list";

    // One that removes itself: called no more from then on.
    d.Log.clear();
    // With the hook gone from the list during its own before call, its after call is dropped too,
    // while the command still runs.
    d.First.OnBefore = [&] { d.View.Memo.RemoveClient(&d.First); };
    // Command 1 needs room to the left. The command 2 above left the caret at column 1; from
    // column 0 it would not move and "caret" would not be logged.
    d.View.Memo.ExecCommand(1);
    EXPECT_EQ(d.Log, QStringList({"event", "mapping", "first.before", "caret"}));
}

TEST(CommandDispatch, AFailureLeavesWithTheNavigationFlagsReset)
{
    TDispatch d;
    M &m = d.View.Memo;
    // The exception is thrown from inside the command, after the caret has moved but before the
    // after calls. That is why the position below is already (1, 0) while the log has no
    // "first.after".
    m.OnCaretPosChanged = [](QObject *) { throw std::runtime_error("caret"); };
    EXPECT_THROW(m.ExecCommand(102), std::runtime_error);
    EXPECT_EQ(m.CaretPos(), QPoint(1, 0));
    EXPECT_FALSE(d.Log.contains(QStringLiteral("first.after")));

    // Were the selecting flag left set, this plain move would extend the selection.
    m.OnCaretPosChanged = nullptr;
    m.SetCaretPos(QPoint(4, 0));
    EXPECT_EQ(m.SelLength(), 0);
}

// --- navigation ---------------------------------------------------------------------------------

// Line 0: indented with blanks and ending in them; 1: short; 2: long; 3: a tab; 4: blank.
const QString NavText = QStringLiteral("    word and more  \nab\nabcdefghijklmnop\n\tx\n   ");

TEST(Navigation, Moves)
{
    // Keeps the caret within the line's text. Cases with empty options have a free caret, which
    // may stand past the line end: right from (2, 1) on the two-character line gives (3, 1).
    const M::TSyntaxMemoOptions keep = M::soKeepCaretInText;
    const struct
    {
        const char *Label;
        M::TSyntaxMemoOptions Options;
        QPoint Start;
        std::vector<int> Commands;
        std::vector<QPoint> Carets; // after each command
    } cases[] = {
        {"column kept through a short line", keep, {10, 0}, {4, 4, 3, 3},
            {{2, 1}, {10, 2}, {2, 1}, {10, 0}}},
        {"a new column once the caret moved sideways", keep, {10, 2}, {3, 2, 4},
            {{2, 1}, {0, 2}, {0, 3}}},
        {"visual columns across a tab", keep, {8, 2}, {4, 3, 4, 4},
            {{1, 3}, {8, 2}, {1, 3}, {3, 4}}},
        {"free caret keeps its column", {}, {10, 0}, {4, 3}, {{10, 1}, {10, 0}}},
        {"home alternates", {}, {6, 0}, {18, 18, 18}, {{4, 0}, {0, 0}, {4, 0}}},
        {"home from the indent", {}, {4, 0}, {18, 18}, {{0, 0}, {4, 0}}},
        {"end alternates", {}, {0, 0}, {19, 19, 19}, {{17, 0}, {19, 0}, {17, 0}}},
        {"home and end of a blank line", {}, {2, 4}, {18, 19, 19}, {{0, 4}, {3, 4}, {0, 4}}},
        {"line start and end", {}, {3, 0}, {8, 7}, {{19, 0}, {0, 0}}},
        {"left wraps to the line above when kept in the text", keep, {0, 1}, {1, 1},
            {{19, 0}, {18, 0}}},
        {"left stops at column 0 of a free caret", {}, {0, 1}, {1}, {{0, 1}}},
        {"the wrapping left wraps anyway", {}, {0, 1}, {20}, {{19, 0}}},
        {"right wraps at the line end when kept", keep, {1, 1}, {2, 2}, {{2, 1}, {0, 2}}},
        {"right stops at the end of the text", keep, {3, 4}, {2}, {{3, 4}}},
        {"right of a free caret passes the end", {}, {2, 1}, {2}, {{3, 1}}},
        {"words forward", {}, {0, 0}, {6, 6, 6, 6, 6}, {{4, 0}, {9, 0}, {13, 0}, {19, 0}, {0, 1}}},
        {"words backward", {}, {0, 1}, {5, 5, 5}, {{19, 0}, {13, 0}, {9, 0}}},
        {"backward over blanks to the word", {}, {9, 0}, {5}, {{4, 0}}},
        {"text start and end", {}, {3, 2}, {16, 15}, {{3, 4}, {0, 0}}},
        {"page right and left", {}, {3, 2}, {12, 11, 11}, {{43, 2}, {3, 2}, {0, 2}}},
        {"top and bottom of the view", {}, {3, 2}, {13, 14}, {{3, 0}, {3, 4}}},
        {"numbers without a move", {}, {3, 2}, {21, 99, 150}, {{3, 2}, {3, 2}, {3, 2}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        // Remembered columns must not leak from one case into the next, hence a new view each
        // time.
        TMemoView v(NavText);
        M &m = v.Memo;
        m.SetOptions(c.Options);
        m.SetCaretPos(c.Start);
        for (size_t i = 0; i < c.Commands.size(); ++i) {
            SCOPED_TRACE(c.Commands[i]);
            m.ExecCommand(c.Commands[i]);
            EXPECT_EQ(m.CaretPos(), c.Carets[i]);
            // Checked after every step, as a plain move must not leave a selection behind.
            EXPECT_EQ(m.SelLength(), 0);
        }
    }
}

// The data pointer carries a QPoint. Without one the plain form leaves the caret where it was, and
// with one the selecting form also extends the selection from the old place to the new.
TEST(Navigation, PointedMoveTakesItsPointFromData)
{
    TMemoView v(NavText);
    QPoint target(2, 2);
    v.Memo.ExecCommand(17, nullptr);
    EXPECT_EQ(v.Memo.CaretPos(), QPoint(0, 0));
    v.Memo.ExecCommand(117, &target);
    EXPECT_EQ(v.Memo.CaretPos(), target);
    EXPECT_EQ(QPoint(v.Memo.SelStart(), v.Memo.SelLength()), QPoint(0, 25));
}

// Follows one anchor through several selecting moves, then compares column selection with the
// option on and off.
TEST(Navigation, SelectingFormsExtendTheSelection)
{
    TMemoView v(NavText);
    M &m = v.Memo;
    m.SetOptions(M::soKeepCaretInText | M::soSmartCaret);
    m.SetCaretPos(QPoint(5, 0));
    m.ExecCommand(106);
    m.ExecCommand(104);
    EXPECT_EQ(m.CaretPos(), QPoint(2, 1));
    // The anchor stays at offset 5. The word step goes to (9, 0) and the step down is cut to the
    // end of "ab", offset 20 + 2 = 22, so the length is 22 - 5 = 17.
    EXPECT_EQ(QPoint(m.SelStart(), m.SelLength()), QPoint(5, 17));
    m.ExecCommand(101);
    EXPECT_EQ(QPoint(m.SelStart(), m.SelLength()), QPoint(5, 16));
    m.ExecCommand(1);
    EXPECT_EQ(m.SelLength(), 0) << "a plain move drops it";
    EXPECT_EQ(m.SelectMode(), M::msNone) << "plain moves leave the mode";

    // Column blocks only where they are allowed.
    for (bool allowed : {false, true}) {
        SCOPED_TRACE(allowed);
        TMemoView w(NavText);
        M &n = w.Memo;
        // The zero option gives both arms of the conditional the same type and adds no bits.
        n.SetOptions(
            M::soKeepCaretInText | (allowed ? M::soEnableBlockSel : M::TSyntaxMemoOption(0)));
        // Set to a mode other than column, so that the return to the default after a 1xx command
        // can be told apart.
        n.SetSelectModeDefault(M::msNormal);
        n.SetCaretPos(QPoint(1, 2));
        n.ExecCommand(202);
        n.ExecCommand(202);
        // From (3, 2) up to the two-character line: the block keeps column 3, while the ordinary
        // selection is cut back to column 2.
        n.ExecCommand(203);
        // A column block may reach past the line end.
        EXPECT_EQ(n.CaretPos(), allowed ? QPoint(3, 1) : QPoint(2, 1));
        if (allowed) {
            EXPECT_EQ(n.SelectMode(), M::msColumn);
            QRect block;
            // setCoords takes two corners, whereas the QRect constructor with four numbers would
            // read the last two as width and height.
            block.setCoords(1, 1, 3, 2);
            EXPECT_EQ(n.SelRect(), block);
            n.ExecCommand(102);
            EXPECT_EQ(n.SelectMode(), M::msNormal) << "1xx returns to the default mode";
        } else {
            EXPECT_EQ(n.SelectMode(), M::msNone);
            // Without blocks the same keys select text. The anchor (1, 2) is offset 24 and the
            // caret (2, 1) is offset 22, so the selection starts at the caret and is 2 long.
            EXPECT_EQ(QPoint(n.SelStart(), n.SelLength()), QPoint(22, 2));
        }
    }
}

// Pages through 40 lines in a view of 10 rows. A page is 9 lines, so one line stays in sight, and
// the caret moves by the same amount as the scroll. Where the scroll cannot go further, the caret
// moves alone.
TEST(Navigation, PagesKeepTheCaretsPlaceOnTheScreen)
{
    QStringList lines;
    for (int i = 0; i < 40; ++i)
        lines << QStringLiteral("line %1").arg(i);
    TMemoView v(lines.join(QLatin1Char('\n')), 20, 10);
    M &m = v.Memo;
    m.SetOptions(M::soKeepCaretInText);
    m.SetCaretPos(QPoint(3, 2));
    const struct
    {
        int Command;
        int Scroll;
        QPoint Caret;
    } steps[] = {
        {10, 9, {3, 11}}, // scrolled one page less one line; the caret on the third row
        {10, 18, {3, 20}},
        {9, 9, {3, 11}},
        {9, 0, {3, 2}},
        {9, 0, {3, 0}}, // at the top the caret goes up by the page
        {110, 9, {3, 9}},
    };
    // The steps share one view and build on each other; reordering them changes the expected
    // values.
    for (const auto &s : steps) {
        SCOPED_TRACE(s.Command);
        m.ExecCommand(s.Command);
        EXPECT_EQ(m.ScrollPosY(), s.Scroll);
        EXPECT_EQ(m.CaretPos(), s.Caret);
    }
    EXPECT_EQ(m.SelLength(), 9 * 7) << "the selecting page move";

    // At the bottom the scroll stops and the caret goes down by the page instead.
    m.SetScrollPosY(1000);
    const int bottom = m.ScrollPosY();
    m.SetCaretPos(QPoint(1, bottom));
    m.ExecCommand(10);
    EXPECT_EQ(m.ScrollPosY(), bottom);
    EXPECT_EQ(m.CaretPos(), QPoint(1, 39));
}

TEST(Navigation, SmartCaretFollowsWrappedSubLines)
{
    // Cut at 10 columns into "aaaa bbbb ", "cccc dddd ", "eeee".
    TMemoView v(QStringLiteral("aaaa bbbb cccc dddd eeee\nx"), 10);
    M &m = v.Memo;
    m.SetWordWrap(true);
    m.SetOptions(M::soSmartCaret);
    // The columns below hold only for this cut, with pieces starting at 0, 10 and 20. The end of
    // the second piece is 19, as 20 already belongs to the third; the last piece ends at 24, after
    // its last character.
    ASSERT_EQ(m.GetLineInfo(0)->LineCount(), 3);
    const struct
    {
        QPoint Start;
        int Command;
        QPoint Caret;
    } cases[] = {
        {{2, 0}, 4, {12, 0}}, {{12, 0}, 4, {22, 0}}, {{22, 0}, 3, {12, 0}},
        {{2, 0}, 104, {2, 1}}, // the selecting form goes by text lines
        {{12, 0}, 7, {10, 0}}, {{12, 0}, 8, {19, 0}}, {{12, 0}, 18, {10, 0}},
        {{22, 0}, 19, {24, 0}}, {{12, 0}, 107, {0, 0}},
        {{0, 1}, 8, {1, 1}}, // an unwrapped line has its usual end
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Command);
        // The plain set between cases drops the selection that a selecting form left behind.
        m.SetCaretPos(c.Start);
        m.ExecCommand(c.Command);
        EXPECT_EQ(m.CaretPos(), c.Caret);
    }
}

// --- enabling -----------------------------------------------------------------------------------

// A find or replace dialog among the clients, as the services register it.
class TFakeFindDialog : public QObject, public IecFindDialog
{
public:
    // The flag decides which kind of dialog this passes for and the text is what a repeated search
    // would use. The actions do nothing, since only enabling is tested.
    TFakeFindDialog(bool Replace, QString Text) : FReplace(Replace), FText(std::move(Text)) {}
    QString FindText() const override { return FText; }
    void SetFindText(const QString &Value) override { FText = Value; }
    bool IsReplaceDialog() const override { return FReplace; }
    void Execute() override {}
    void FindNext() override {}
    void FindPrev() override {}
    void FindAll() override {}
    void FindFirst() override {}
    void FindLast() override {}
    void SearchAgain() override {}

private:
    bool FReplace;
    QString FText;
};

// Being among the clients is what counts here: the printing commands are only asked whether they
// are enabled and are not run.
class TFakePrinter : public QObject, public IecSyntPrinter
{
public:
    bool PrintSelection() const override { return false; }
    void SetPrintSelection(bool) override {}
    void Print() override {}
    bool PageSetup() override { return false; }
};

// Asks the control alone, with no hooks or event, about one command per case. The same number can
// change its answer with the options: left at (0, 1) is off for a free caret, but on when the
// caret is kept in the text, because it can then wrap to the line above. An unknown number such as
// 9999 counts as enabled, while the hook-only 570 does not.
TEST(CommandEnabling, ControlAnswers)
{
    // Passed by address as command data: a character for the typing commands and a point for the
    // pointed move. Both have to outlive the table that stores their addresses.
    QChar typed = QLatin1Char('a');
    QPoint somewhere(1, 1);
    const struct
    {
        const char *Label;
        QPoint Caret;
        // May be null, in which case the fresh editor is asked as it is.
        std::function<void(M &)> Setup;
        int Command;
        void *Data;
        bool Enabled;
    } cases[] = {
        {"left at column 0", {0, 1}, nullptr, 1, nullptr, false},
        {"left at column 0, kept in the text", {0, 1},
            [](M &m) { m.SetOptions(M::soKeepCaretInText); }, 1, nullptr, true},
        {"left at the text start, kept in the text", {0, 0},
            [](M &m) { m.SetOptions(M::soKeepCaretInText); }, 101, nullptr, false},
        {"up on the first line", {2, 0}, nullptr, 203, nullptr, false},
        {"down on the last line", {2, 2}, nullptr, 104, nullptr, false},
        {"down above it", {2, 1}, nullptr, 4, nullptr, true},
        {"end at the line end", {3, 1}, nullptr, 8, nullptr, false},
        {"end inside the line", {1, 1}, nullptr, 108, nullptr, true},
        {"page left at column 0", {0, 1}, nullptr, 11, nullptr, false},
        {"page right", {0, 1}, nullptr, 12, nullptr, true},
        {"text start at the start", {0, 0}, nullptr, 15, nullptr, false},
        {"pointed move without a point", {0, 0}, nullptr, 17, nullptr, false},
        {"pointed move with one", {0, 0}, nullptr, 117, &somewhere, true},
        {"word right (unlisted)", {0, 0}, nullptr, 6, nullptr, true},
        {"copy without a selection", {0, 0}, nullptr, 301, nullptr, false},
        {"copy with one", {0, 0}, [](M &m) { m.SetSelection(1, 2); }, 301, nullptr, true},
        {"cut when read-only", {0, 0},
            [](M &m) {
                m.SetSelection(1, 2);
                m.SetReadOnly(true);
            },
            302, nullptr, false},
        {"typed character without one", {0, 0}, nullptr, 341, nullptr, false},
        {"typed character", {0, 0}, nullptr, 341, &typed, true},
        {"typed character, read-only", {0, 0}, [](M &m) { m.SetReadOnly(true); }, 341, &typed,
            false},
        {"typed character refused at the caret", {0, 0},
            [](M &m) { m.OnCanInsert = [](QObject *, int, bool &Allow) { Allow = false; }; }, 342,
            &typed, false},
        {"cut refused", {0, 0},
            [](M &m) {
                m.SetSelection(1, 2);
                m.OnCanDelete = [](QObject *, int, int, bool &Allow) { Allow = false; };
            },
            307, nullptr, false},
        {"back space at the text start", {0, 0}, nullptr, 331, nullptr, false},
        {"overwrite mode on when off", {0, 0}, nullptr, 371, nullptr, false},
        {"insert mode on when off", {0, 0}, nullptr, 372, nullptr, true},
        {"column mode not allowed", {0, 0}, [](M &m) { m.SetOptions({}); }, 375, nullptr, false},
        {"bookmark not set", {0, 0}, nullptr, 403, nullptr, false},
        {"bookmark set", {0, 0}, [](M &m) { m.SetBookmark(2, 5); }, 403, nullptr, true},
        {"undo: nothing done", {0, 0}, nullptr, 304, nullptr, false},
        {"undo after an edit", {0, 0}, [](M &m) { m.InsertText(QStringLiteral("x")); }, 304,
            nullptr, true},
        {"markers: none", {0, 0}, nullptr, 431, nullptr, false},
        {"scroll up at the top", {0, 0}, nullptr, 311, nullptr, false},
        {"hook-only command", {0, 0}, nullptr, 570, nullptr, false},
        {"search marks: none", {0, 0}, nullptr, 641, nullptr, false},
        {"search marks", {0, 0}, [](M &m) { m.SearchMarks()->Add(TRange(1, 2)); }, 641, nullptr,
            true},
        {"find without a dialog", {0, 0}, nullptr, 600, nullptr, false},
        {"print without a printer", {0, 0}, nullptr, 632, nullptr, false},
        {"unknown number", {0, 0}, nullptr, 9999, nullptr, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        TMemoView v(QStringLiteral("abc\ndef\nghi"));
        // Set before Setup runs, so that a selection or an edit made there is not undone by a
        // later caret move.
        v.Memo.SetCaretPos(c.Caret);
        if (c.Setup)
            c.Setup(v.Memo);
        EXPECT_EQ(v.Memo.IsCommandEnabled(c.Command, c.Data), c.Enabled);
    }
}

// The answer travels from the control through the hooks, in the order they were added, to the
// event. Both the hooks and the event are given the plain number, so 104 arrives as 4 and 212 as
// 12.
TEST(CommandEnabling, HooksThenTheEventHaveTheirSay)
{
    TMemoView v(QStringLiteral("abc\ndef"));
    M &m = v.Memo;
    QStringList log;
    TLogHook first(QStringLiteral("first"), log), second(QStringLiteral("second"), log);
    m.AddClient(&first);
    m.AddClient(&second);
    const bool no = false, yes = true;

    // Each hook sees the answer so far; none stops the others.
    first.Answer = &no;
    // The control says yes, as there is a line below. The first hook turns that into no, and the
    // second, which has no answer of its own, passes the no on.
    EXPECT_FALSE(m.IsCommandEnabled(104));
    EXPECT_EQ(log, QStringList({"first.enabled(4,1)", "second.enabled(4,0)"}))
        << "the selecting form is asked as its plain one";

    // A hook enables what the control never does; the event has the last word.
    log.clear();
    first.Answer = &yes;
    EXPECT_TRUE(m.IsCommandEnabled(570));
    EXPECT_EQ(log, QStringList({"first.enabled(570,0)", "second.enabled(570,1)"}));
    int seen = 0;
    m.OnEnableCommand = [&](QObject *Sender, int Command, void *, bool &Enabled) {
        EXPECT_EQ(Sender, &m);
        seen = Command;
        // Turning the answer round shows that the event runs after the hooks: both commands reach
        // it as yes, from the first hook, and leave as no.
        Enabled = !Enabled;
    };
    EXPECT_FALSE(m.IsCommandEnabled(570));
    EXPECT_FALSE(m.IsCommandEnabled(212));
    EXPECT_EQ(seen, 12);
}

// Adds the services one at a time and asks again after each. A replace dialog can stand in for a
// find dialog until a real one is added, whereas the replace command keeps using the replace
// dialog.
TEST(CommandEnabling, DialogsAndThePrinterAreFoundAmongTheClients)
{
    TMemoView v(QStringLiteral("abc"));
    M &m = v.Memo;
    TFakeFindDialog replace(true, QStringLiteral("x"));
    TFakeFindDialog find(false, QString());
    TFakePrinter printer;

    m.AddClient(&replace);
    EXPECT_TRUE(m.IsCommandEnabled(600)) << "a replace dialog also finds";
    EXPECT_TRUE(m.IsCommandEnabled(601)) << "through the replace dialog's text";
    EXPECT_TRUE(m.IsCommandEnabled(611));
    m.SetReadOnly(true);
    EXPECT_FALSE(m.IsCommandEnabled(611)) << "replacing changes the text";
    m.SetReadOnly(false);

    m.AddClient(&find);
    EXPECT_FALSE(m.IsCommandEnabled(601)) << "the find dialog proper wins; its text is empty";
    // Adding the find dialog does not disturb replacing, which still goes by the other dialog.
    EXPECT_TRUE(m.IsCommandEnabled(611));

    // Asked before the printer is added, then again with a printer but no selection, so each of
    // the two conditions is seen to matter by itself.
    EXPECT_FALSE(m.IsCommandEnabled(631));
    m.AddClient(&printer);
    EXPECT_TRUE(m.IsCommandEnabled(630));
    EXPECT_FALSE(m.IsCommandEnabled(631)) << "no selection to print";
    m.SetSelection(0, 2);
    EXPECT_TRUE(m.IsCommandEnabled(631));
}

// --- clients by class ---------------------------------------------------------------------------

class TBaseClient : public QObject
{
    Q_OBJECT
};

// Needs its own Q_OBJECT: without it the object would report its base class's meta-object and
// could not be told from an exact TBaseClient.
class TDerivedClient : public TBaseClient
{
    Q_OBJECT
};

// The lookup prefers a client whose class is exactly the one asked for, wherever it stands in the
// list, and falls back to a descendant only when there is none.
TEST(ClientOfType, ExactClassFirstElseTheLastDescendant)
{
    TMemoView v(QStringLiteral("abc"));
    M &m = v.Memo;
    TDerivedClient d1, d2;
    TBaseClient b;
    QObject other;

    EXPECT_EQ(m.ClientOfType<TBaseClient>(), nullptr);
    m.AddClient(&other);
    m.AddClient(&d1);
    m.AddClient(&d2);
    EXPECT_EQ(m.ClientOfType<TBaseClient>(), &d2) << "no exact one: the last descendant";
    EXPECT_EQ(m.ClientOfType<TDerivedClient>(), &d1) << "exact: the first";
    // Added last, yet found ahead of d1 and d2, because an exact match beats a descendant.
    m.AddClient(&b);
    EXPECT_EQ(m.ClientOfType<TBaseClient>(), &b);
    // Every client here descends from QObject, but only this one is exactly that class.
    EXPECT_EQ(m.ClientOfType(&QObject::staticMetaObject), &other);
    EXPECT_EQ(m.ClientOfType(nullptr), nullptr);
}

} // namespace

#include "syntaxmemo_commands_test.moc"
