/*
 * Drives TecMacroRecorder through real editors. Commands sent with ExecCommand pass the recorder's
 * hook, which notes them while recording and takes 570 (start), 571 (stop and keep), 572 (cancel)
 * and 573 (play) for itself. Events hold their data as text: characters as they are, a position as
 * its distance from the caret, such as "2;0". A replay sends the events through the editor again,
 * where a second hook, attached after the recorder, sees them too. The remaining tests cover
 * nested plays, settings, copying, the macro list and the stored form.
 */
#include "engine/services/macros/macrorecorder.h"

#include "engine/memo/control/publishedmemo.h"
#include "engine/memo/input/commandhook.h"
#include "engine/memo/multicaret/multicaretmemo.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/textform/componentstream.h"
#include "platform/core/component.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>

namespace {

// Registered after the recorder: it sees a command only when the recorder left it unhandled.
class TSeenHook : public TComponent, public IecCommandHook
{
public:
    void BeforeCommand(int Command, void *, bool &) override { Seen << Command; }
    void AfterCommand(int, void *, bool &) override {}
    void IsCommandEnabled(int, void *, bool &) override {}
    // In order of arrival, replayed commands included.
    QList<int> Seen;
};

// An editor of class Memo with a recorder attached.
template <class Memo> struct TRecorded
{
    // Declared first and so destroyed last: the recorder and the hook go while the editor they are
    // attached to still exists.
    Memo Editor;
    TecMacroRecorder Recorder;
    TSeenHook After;

    // In the default text each digit equals its column, so an expected line shows where something
    // was inserted.
    explicit TRecorded(const QString &Text = QStringLiteral("0123456789\n0123456789\n0123456789"))
    {
        Editor.resize(400, 200);
        Editor.Lines()->SetTextStr(Text);
        Recorder.SetSyntMemo(&Editor);
        Editor.AddClient(&After);
    }
    ~TRecorded() { Editor.RemoveClient(&After); }

    // The pointer is to the parameter and ends with this call, so a recorder has to copy the
    // character out.
    void Char(QChar C) { Editor.ExecCommand(341, &C); }
    void Text(const QString &S)
    {
        QString z = S; // zero-terminated storage
        Editor.ExecCommand(342, const_cast<QChar *>(z.constData()));
    }
    // P is an absolute caret position, x the column and y the line; turning it into a distance is
    // the recorder's work.
    void MoveTo(int Command, QPoint P) { Editor.ExecCommand(Command, &P); }
    void PlayName(const QString &Name)
    {
        QString z = Name;
        Editor.ExecCommand(573, const_cast<QChar *>(z.constData()));
    }
    QString Line(int I) const { return Editor.Lines()->Get(I); }
};

using TPlain = TRecorded<engine::TSyntaxMemo>;
using TProgram = TRecorded<TSyntaxMemo>;

// Builds a macro ready to hand to AddMacro, which takes it over. Events come by value so that they
// can be moved into the record.
std::unique_ptr<TMacroRecord> Macro(const QString &Name, std::vector<TMacroEvent> Events)
{
    auto m = std::make_unique<TMacroRecord>();
    m->SetName(Name);
    for (TMacroEvent &e : Events)
        m->Add(std::move(e));
    return m;
}

TEST(MacroRecorder, RecordAndReplay)
{
    TPlain t;
    t.Editor.SetCaretPos(QPoint(1, 0));
    t.Editor.ExecCommand(570);
    EXPECT_TRUE(t.Recorder.Recording());
    t.Char(u'a');
    // Typing "a" at column 1 leaves the caret at 2, so this goes to column 4. The event below
    // holds the distance "2;0", not the target "4;0".
    t.MoveTo(17, t.Editor.CaretPos() + QPoint(2, 0));
    t.Text(QStringLiteral("bc"));
    t.Editor.ExecCommand(571);
    EXPECT_FALSE(t.Recorder.Recording());
    // 570 and 571 are absent because the recorder handled them.
    EXPECT_EQ(t.After.Seen, QList<int>({341, 17, 342})) << "the recorded commands ran";
    EXPECT_EQ(t.Line(0), QStringLiteral("0a12bc3456789"));

    ASSERT_EQ(t.Recorder.Count(), 1);
    const TMacroRecord *m = t.Recorder.GetMacros(0);
    EXPECT_EQ(m->Name(), QString());
    EXPECT_EQ(m->EventList(),
        std::vector<TMacroEvent>({{341, QStringLiteral("a")}, {17, QStringLiteral("2;0")},
            {342, QStringLiteral("bc")}}));
    EXPECT_TRUE(t.Recorder.Modified());

    // Elsewhere: types a, moves two columns right from there, inserts bc.
    t.Editor.SetCaretPos(QPoint(4, 2));
    EXPECT_TRUE(t.Recorder.Play(0));
    // "a" goes in at column 4, the caret moves from 5 to 7, and "bc" goes in there.
    EXPECT_EQ(t.Line(2), QStringLiteral("0123a45bc6789"));
    EXPECT_FALSE(t.Recorder.Plying());
}

TEST(MacroRecorder, PositionalCommandsAreRelativeUnderTheCallersNumber)
{
    // On the program's editor 117 is the plain move and 17 the selecting one: each is kept
    // and replayed under the number asked for, so the replay does the same.
    struct TCase
    {
        const char *Label;
        int Command;
        QPoint Delta;
        QString Data;
        bool Selects;
    };
    // The distances keep both the recorded target and the replayed one inside the three lines of
    // ten digits. "Backwards", for example, goes from (2,1) to (1,0), then on replay from (5,1) to
    // (4,0).
    const TCase cases[] = {
        {"plain move", 117, {3, 1}, "3;1", false},
        {"selecting move", 17, {2, 0}, "2;0", true},
        {"column block", 217, {1, 1}, "1;1", true},
        {"backwards", 117, {-1, -1}, "-1;-1", false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Label);
        TProgram t;
        t.Editor.SetCaretPos(QPoint(2, 1));
        t.Editor.ExecCommand(570);
        t.MoveTo(c.Command, QPoint(2, 1) + c.Delta);
        t.Editor.ExecCommand(571);
        EXPECT_EQ(t.Editor.HaveSelection(), c.Selects);
        ASSERT_EQ(t.Recorder.GetMacros(0)->Count(), 1);
        EXPECT_EQ(t.Recorder.GetMacros(0)->Events(0), (TMacroEvent {c.Command, c.Data}));

        // Clears what the recorded command selected, so that the last check speaks of the replay
        // alone.
        t.Editor.ResetSelection();
        t.Editor.SetCaretPos(QPoint(5, 1));
        t.Recorder.Play(0);
        EXPECT_EQ(t.Editor.CaretPos(), QPoint(5, 1) + c.Delta);
        EXPECT_EQ(t.Editor.HaveSelection(), c.Selects);
    }
}

TEST(MacroRecorder, DataIsReadAsWhatTheCommandTakes)
{
    TPlain t;
    t.Editor.ExecCommand(570);
    QPoint point(4, 1);
    t.Editor.ExecCommand(2, &point);    // takes no data: none kept
    t.Editor.ExecCommand(9999, &point); // unknown data: not recorded at all
    t.Editor.ExecCommand(9998);         // unknown command without data: kept
    // Kept as "3;1" because the caret stands at (1,0) by now: (4,1) less (1,0).
    t.Editor.ExecCommand(430, &point);  // a marker at a point: relative
    t.Editor.ExecCommand(430);          // a marker at the caret
    t.Editor.ExecCommand(341);          // a character command without data
    t.Editor.ExecCommand(571);
    // Five of the six commands remain. 9999 is the one dropped: its data is of unknown kind,
    // whereas 9998 came without any.
    const std::vector<TMacroEvent> expected = {{2, QString()}, {9998, QString()},
        {430, QStringLiteral("3;1")}, {430, QString()}, {341, QString()}};
    EXPECT_EQ(t.Recorder.GetMacros(0)->EventList(), expected);
}

TEST(MacroRecorder, MacroCommandsThroughTheEditor)
{
    TPlain t;
    // Stop while nothing was recorded still keeps an empty, unnamed macro.
    t.Editor.ExecCommand(570);
    t.Editor.ExecCommand(571);
    ASSERT_EQ(t.Recorder.Count(), 1);
    EXPECT_EQ(t.Recorder.GetMacros(0)->Count(), 0);
    EXPECT_EQ(t.Recorder.GetMacros(0)->Name(), QString());
    // Cancel drops the recording.
    t.Editor.ExecCommand(570);
    t.Char(u'z');
    t.Editor.ExecCommand(572);
    EXPECT_EQ(t.Recorder.Count(), 1);

    t.Recorder.AddMacro(Macro(QStringLiteral("x"), {{341, QStringLiteral("x")}}));
    t.Recorder.AddMacro(Macro(QStringLiteral("y"), {{341, QStringLiteral("y")}}));
    t.Editor.SetCaretPos(QPoint(0, 1));
    t.Editor.ExecCommand(573); // no data: the last macro
    t.PlayName(QString());     // an empty name: the last macro
    t.PlayName(QStringLiteral("x"));
    t.PlayName(QStringLiteral("X")); // names are case-sensitive
    t.PlayName(QStringLiteral("none"));
    // The first two plays each type "y", the third "x"; "X" and "none" match no macro and type
    // nothing.
    EXPECT_EQ(t.Line(1), QStringLiteral("yyx0123456789"));
    // One 341 is the typed "z", the other three come from the replays.
    EXPECT_EQ(t.After.Seen, QList<int>({341, 341, 341, 341})) << "570-573 never reach the editor";
    EXPECT_FALSE(t.Recorder.Play(QStringLiteral("none")));
    EXPECT_FALSE(t.Recorder.Play(0)) << "a macro without events";
    // An index out of range makes Play return false, while GetMacros throws for one.
    EXPECT_FALSE(t.Recorder.Play(7));
}

// Commands that a replay sends are not recorded, at any depth. Playing "m" types "a", plays "n"
// for "c", then types "b", yet the new macro holds just the one 573 with "m". Had the replayed
// events been kept as well, playing the new macro would type everything twice.
TEST(MacroRecorder, PlayingWhileRecordingKeepsOnlyThePlayCommand)
{
    TPlain t;
    t.Recorder.AddMacro(Macro(QStringLiteral("m"),
        {{341, QStringLiteral("a")}, {573, QStringLiteral("n")}, {341, QStringLiteral("b")}}));
    t.Recorder.AddMacro(Macro(QStringLiteral("n"), {{341, QStringLiteral("c")}}));
    t.Editor.ExecCommand(570);
    t.PlayName(QStringLiteral("m"));
    t.Editor.ExecCommand(571);
    EXPECT_EQ(t.Line(0), QStringLiteral("acb0123456789"));
    ASSERT_EQ(t.Recorder.Count(), 3);
    EXPECT_EQ(t.Recorder.GetMacros(2)->EventList(),
        std::vector<TMacroEvent>({{573, QStringLiteral("m")}}));
}

// Only the play that would close the circle is skipped; the outer one still counts as played. In
// the second case "m" types "a" and plays "n", which types "b" and finds "m" already running, so
// the line is "ab". The chain of three never comes back to a running macro and plays to its end.
TEST(MacroRecorder, AMacroInItsOwnChainIsRefused)
{
    struct TCase
    {
        const char *Label;
        // The ">" must be there even when nothing follows, since the loop below reads both parts.
        // Macro 0 is the one played.
        std::vector<std::pair<QString, QString>> Macros; // name, then "chars>macro to play"
        QString Expected;
    };
    const TCase cases[] = {
        {"plays itself", {{"m", "x>m"}}, "x"},
        {"two name each other", {{"m", "a>n"}, {"n", "b>m"}}, "ab"},
        {"a chain of three", {{"m", "a>n"}, {"n", "b>o"}, {"o", "c>"}}, "abc"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Label);
        TPlain t {QString()};
        for (const auto &[name, body] : c.Macros) {
            const QStringList parts = body.split(u'>');
            std::vector<TMacroEvent> events;
            for (QChar ch : parts[0])
                events.push_back({341, QString(ch)});
            if (!parts[1].isEmpty())
                events.push_back({573, parts[1]});
            t.Recorder.AddMacro(Macro(name, events));
        }
        EXPECT_TRUE(t.Recorder.Play(0));
        EXPECT_EQ(t.Line(0), c.Expected);
        EXPECT_FALSE(t.Recorder.Plying());
    }
}

// A number that cannot be read throws out of Play, and the events before it keep their effect: "a"
// is in the text, "b" is not.
TEST(MacroRecorder, BadRelativeMoveEndsThePlay)
{
    TPlain t;
    t.Recorder.AddMacro(Macro(QStringLiteral("m"),
        {{341, QStringLiteral("a")}, {17, QStringLiteral("2;x")}, {341, QStringLiteral("b")}}));
    t.Recorder.AddMacro(Macro(QStringLiteral("n"),
        {{17, QStringLiteral("no semicolon")}, {117, QString()}, {564, QString()},
            {341, QStringLiteral("c")}}));
    EXPECT_THROW(t.Recorder.Play(0), EConvertError);
    // The playing state has to be cleared on the way out of the exception too, or the recorder
    // would go on reporting a play that has ended.
    EXPECT_FALSE(t.Recorder.Plying());
    EXPECT_EQ(t.Line(0), QStringLiteral("a0123456789"));
    // Without ";" the caret stays; the go-to-line dialog is skipped.
    t.Editor.SetCaretPos(QPoint(3, 1));
    EXPECT_TRUE(t.Recorder.Play(1));
    EXPECT_EQ(t.Line(1), QStringLiteral("012c3456789"));
}

TEST(MacroRecorder, InactiveLeavesEverythingToTheEditor)
{
    TPlain t;
    t.Recorder.AddMacro(Macro(QStringLiteral("m"), {{341, QStringLiteral("a")}}));
    t.Recorder.SetActive(false);
    // The macro "m" exists, so an active recorder would have taken 573 and played it.
    for (int c : {570, 341, 571, 572, 573})
        t.Editor.ExecCommand(c);
    EXPECT_EQ(t.After.Seen, QList<int>({570, 341, 571, 572, 573}));
    EXPECT_FALSE(t.Recorder.Recording());
    EXPECT_EQ(t.Recorder.Count(), 1);
    // Set before the call because an inactive recorder leaves the value as it finds it.
    bool enabled = true;
    t.Recorder.IsCommandEnabled(573, nullptr, enabled);
    EXPECT_TRUE(enabled) << "an inactive recorder gives no answer";
}

TEST(MacroRecorder, EnabledStates)
{
    TPlain t;
    // One digit for each of 570, 571, 572 and 573, "1" meaning enabled. Each flag starts as true,
    // so a "0" shows that the recorder cleared it.
    const auto states = [&] {
        QString s;
        for (int c : {570, 571, 572, 573}) {
            bool enabled = true;
            t.Recorder.IsCommandEnabled(c, nullptr, enabled);
            s += enabled ? u'1' : u'0';
        }
        return s;
    };
    // With no macros and no recording, only start is offered.
    EXPECT_EQ(states(), QStringLiteral("1000"));
    t.Recorder.Start();
    // Stop is not offered until something has been recorded, though 571 sent directly at this
    // point still keeps an empty macro.
    EXPECT_EQ(states(), QStringLiteral("0010"));
    t.Char(u'a');
    EXPECT_EQ(states(), QStringLiteral("0110"));
    t.Recorder.Stop();
    // The macro just kept makes play available.
    EXPECT_EQ(states(), QStringLiteral("1001"));
    t.Recorder.SetAllowRecord(false);
    // Forbidding recording leaves play alone, and Start then does nothing.
    EXPECT_EQ(states(), QStringLiteral("0001"));
    t.Recorder.Start();
    EXPECT_FALSE(t.Recorder.Recording());
}

TEST(MacroRecorder, ChangesAreToldAndSettingsCancel)
{
    TPlain t;
    int changes = 0;
    t.Recorder.OnChange = [&](QObject *Sender) {
        EXPECT_EQ(Sender, &t.Recorder);
        ++changes;
    };
    t.Recorder.Start();
    t.Recorder.Start();
    // The second Start found a recording under way and told nobody.
    EXPECT_EQ(changes, 1);
    t.Recorder.SetActive(true); // no change of value: the recording goes on
    EXPECT_TRUE(t.Recorder.Recording());
    // Unlike SetActive, this cancels the recording even when the value stays the same.
    t.Recorder.SetAllowRecord(true);
    EXPECT_FALSE(t.Recorder.Recording());
    EXPECT_EQ(changes, 2);
    t.Recorder.Start();
    t.Recorder.SetActive(false);
    EXPECT_FALSE(t.Recorder.Recording());
    // Two more than before: one for Start, one for the cancel that SetActive(false) brings.
    EXPECT_EQ(changes, 4);
    int told = 0;
    {
        TecMacroRecorder dying;
        dying.SetSyntMemo(&t.Editor);
        dying.Start();
        // Attached after Start, so only a call made during destruction could raise the count.
        dying.OnChange = [&](QObject *) { ++told; };
    }
    EXPECT_EQ(told, 0) << "destroyed while recording: nothing told";
    EXPECT_EQ(t.Recorder.SyntMemo(), &t.Editor);
}

// Assign takes over the macros and Active, but neither AllowRecord nor the file name. It also ends
// a recording and leaves the target unmodified.
TEST(MacroRecorder, AssignMakesAnIndependentCopy)
{
    TPlain t;
    t.Recorder.AddMacro(Macro(QStringLiteral("one"), {{341, QStringLiteral("a")}}));
    t.Recorder.AddMacro(Macro(QStringLiteral("two"), {{342, QStringLiteral("bc")}}));
    t.Recorder.SetNomFichier(QStringLiteral("/tmp/source.mkr"));
    t.Recorder.SetAllowRecord(false);
    t.Recorder.SetActive(false);

    TecMacroRecorder copy;
    copy.Start();
    copy.Assign(&t.Recorder);
    EXPECT_FALSE(copy.Recording());
    EXPECT_FALSE(copy.Modified());
    EXPECT_FALSE(copy.Active());
    // The source has this off; the copy kept its own setting.
    EXPECT_TRUE(copy.AllowRecord());
    EXPECT_EQ(copy.NomFichier(), QString());
    ASSERT_EQ(copy.Count(), 2);
    // Changes a name and an event in the copy; the source would show them if the two lists shared
    // their records.
    copy.GetMacros(0)->SetName(QStringLiteral("renamed"));
    copy.GetMacros(1)->Events(0).Data = QStringLiteral("zz");
    EXPECT_EQ(t.Recorder.GetMacros(0)->Name(), QStringLiteral("one"));
    EXPECT_EQ(t.Recorder.GetMacros(1)->Events(0).Data, QStringLiteral("bc"));

    TComponent other;
    EXPECT_THROW(copy.Assign(&other), EConvertError);
}

TEST(MacroRecorder, ListOperations)
{
    TecMacroRecorder r;
    for (const char *name : {"a", "b", "c", "d"})
        r.AddMacro(Macro(QString::fromLatin1(name), {}));
    // The second index is the place the macro ends up in: "abcd" becomes "bcad", then "bdca", and
    // deleting the first leaves "dca".
    r.MoveMacro(0, 2);
    r.MoveMacro(3, 1);
    r.DeleteMacro(0);
    QString names;
    for (int i = 0; i < r.Count(); ++i)
        names += r.GetMacros(i)->Name();
    EXPECT_EQ(names, QStringLiteral("dca"));
    // Three macros are left, so 3 is the first index past the end. MoveMacro checks its target in
    // the same way.
    EXPECT_THROW(r.DeleteMacro(3), EListError);
    EXPECT_THROW(r.GetMacros(-1), EListError);
    EXPECT_THROW(r.MoveMacro(0, 3), EListError);
}

TEST(MacroRecorder, PlayTimesIsCappedAndEscStopsIt)
{
    TPlain t {QString()};
    t.Recorder.AddMacro(Macro(QStringLiteral("m"), {{341, QStringLiteral("a")}}));
    EXPECT_EQ(t.Recorder.PlayTimes(0, 3), 3);
    EXPECT_EQ(t.Recorder.PlayTimes(0, 0), 0);
    EXPECT_EQ(t.Recorder.PlayTimes(0, -4), 0);
    EXPECT_EQ(t.Line(0), QStringLiteral("aaa"));

    t.Editor.Lines()->SetTextStr(QString());
    // Each play types one character, so the text length below counts the plays that really ran.
    EXPECT_EQ(t.Recorder.PlayTimes(0, 50000), TecMacroRecorder::MaxPlayTimes);
    EXPECT_EQ(t.Editor.TextLength(), TecMacroRecorder::MaxPlayTimes);

    // Esc pressed while it plays: the play ends, the key never reaches the editor.
    t.Editor.Lines()->SetTextStr(QString());
    t.Recorder.AddMacro(
        Macro(QStringLiteral("two"), {{341, QStringLiteral("a")}, {341, QStringLiteral("b")}}));
    // The key waits in the event queue, which owns it from here on, until the play handles pending
    // events.
    QCoreApplication::postEvent(&t.Editor, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, {}));
    // The play that was cut short is counted, although it typed "a" and never reached "b".
    EXPECT_EQ(t.Recorder.PlayTimes(1, 10000), 1);
    EXPECT_EQ(t.Line(0), QStringLiteral("a"));
    // The next play is not stopped by the old key.
    EXPECT_EQ(t.Recorder.PlayTimes(1, 2), 2);
}

// Frees the editor when it sees command 9000, which it takes.
class TKillHook : public TComponent, public IecCommandHook
{
public:
    std::function<void()> Kill;
    void BeforeCommand(int Command, void *, bool &Handled) override
    {
        if (Command == 9000) {
            Handled = true;
            // In the test below this destroys the editor whose call is still running, so nothing
            // after it may touch that editor.
            Kill();
        }
    }
    void AfterCommand(int, void *, bool &) override {}
    void IsCommandEnabled(int, void *, bool &) override {}
};

// Event 9000 destroys the editor in the middle of a macro, which leaves the 341 after it with
// nowhere to go. Play still returns true for the macro it began, and the recorder has let go of
// its editor pointer by then. With no editor, the next Play returns false.
TEST(MacroRecorder, FreedEditorEndsThePlay)
{
    auto editor = std::make_unique<engine::TSyntaxMemo>();
    TecMacroRecorder r;
    r.SetSyntMemo(editor.get());
    TKillHook killer;
    killer.Kill = [&] { editor.reset(); };
    editor->AddClient(&killer);
    r.AddMacro(Macro(QStringLiteral("m"), {{9000, QString()}, {341, QStringLiteral("a")}}));
    EXPECT_TRUE(r.Play(0));
    EXPECT_EQ(r.SyntMemo(), nullptr);
    EXPECT_FALSE(r.Plying());
    EXPECT_FALSE(r.Play(0));
}

// MarcosData holds the same bytes as a macro file, here for one macro "ab" with the event 342 and
// "x".
TEST(MacroRecorder, StoredFormCarriesTheMacros)
{
    TecMacroRecorder r;
    TComponentReader reader;
    reader.ReadComponentText(QStringLiteral("object ecMacroRecorder1: TecMacroRecorder\r\n"
                                            "  AllowRecord = False\r\n"
                                            "  MarcosData = {\r\n"
                                            "    0100000002000000610062000100000056010000010000"
                                            "007800}\r\n"
                                            "end\r\n"),
        &r);
    EXPECT_FALSE(r.AllowRecord());
    ASSERT_EQ(r.Count(), 1);
    EXPECT_EQ(r.GetMacros(0)->Name(), QStringLiteral("ab"));
    EXPECT_EQ(r.GetMacros(0)->Events(0), (TMacroEvent {342, QStringLiteral("x")}));
    // With no macros the property is empty, not the four zero bytes that WriteMacroFile gives for
    // an empty list.
    EXPECT_TRUE(TecMacroRecorder().MarcosData().isEmpty());
}

} // namespace
