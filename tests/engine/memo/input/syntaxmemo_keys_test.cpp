/*
 * Sends made-up key and input method events to a syntax memo and checks which commands and
 * characters come out. Most tests build a TKeyed, whose handler logs each command number and marks
 * it handled, so the text itself does not change. Its key queue reads a counter instead of a real
 * clock, and a test adds to that counter to let a chord expire. The end-to-end tests near the
 * bottom use a plain view with no such handler, so there the same events go on to edit the text,
 * move the caret and set bookmarks.
 */
#include "engine/memo/control/plugins.h"
#include "engine/memo/keys/keymapping.h"
#include "platform/core/exception.h"
#include "platform/gui/graphics.h"
#include "tests/engine/memo/layout/memoview.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBoxLayout>
#include <QCursor>
#include <QEnterEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <memory>

namespace {

using M = TCustomSyntaxMemo;

// Native modifier bit of Num Lock on X11 and Wayland.
constexpr quint32 kNumLock = 0x10;

// One key down and up, as the platform delivers it.
void SendKey(QWidget &W, int Key, Qt::KeyboardModifiers Mods = {}, const QString &Text = {},
    quint32 ScanCode = 0, quint32 NativeMods = 0)
{
    // The native virtual key is passed as 0, so the memo has to work from the Qt key, the scan
    // code, the native modifiers and the text. sendEvent delivers at once, which lets the event
    // live on the stack and lets a test check the result as soon as this returns.
    QKeyEvent press(QEvent::KeyPress, Key, Mods, ScanCode, 0, NativeMods, Text);
    QApplication::sendEvent(&W, &press);
    QKeyEvent release(QEvent::KeyRelease, Key, Mods, ScanCode, 0, NativeMods, Text);
    QApplication::sendEvent(&W, &release);
}

QString CharText(QChar C)
{
    // Codes below 32 cannot be read in a failure message, so they are written in decimal: Ctrl+Q
    // carries code 17 and is logged as "#17". A space is 32 and stays as it is, which gives "341:
    // ".
    return C.unicode() < 32 ? QStringLiteral("#%1").arg(C.unicode()) : QString(C);
}

// An editor whose commands are logged instead of run: "1", "306", "341:a", "341:#17", "342:xy".
struct TKeyed
{
    QStringList Log;
    // Must stay declared before Memo, which binds to a member of it: members are initialized in
    // the order of their declaration.
    TMemoView View {TenLines()};
    M &Memo = View.Memo;
    // Milliseconds as the key queue sees them. The value stands still unless a test adds to it, so
    // keys sent one after another count as simultaneous.
    uint32_t Tick = 0;

    TKeyed()
    {
        // Both lambdas capture this, so a TKeyed has to stay where it was built; copying or moving
        // one would leave them pointing at the old object.
        Memo.KeyQueue()->SetClock([this] { return Tick; });
        Memo.OnExecuteCommand = [this](QObject *, int Command, void *Data, bool &Handled) {
            QString entry = QString::number(Command);
            // The type behind Data depends on the command: 341 brings one QChar, 342 a string of
            // QChar that ends with a null. Reading one as the other would give wrong text or run
            // past the character.
            if (Command == 341 && Data)
                entry += u':' + CharText(*static_cast<QChar *>(Data));
            if (Command == 342 && Data)
                entry += u':' + QString(static_cast<const QChar *>(Data));
            Log << entry;
            Handled = true;
        };
    }
    // Hands over the log and leaves it empty, so a check sees just the commands since the previous
    // Take.
    QStringList Take() { return std::exchange(Log, {}); }
};

// One editor serves the whole table, so a row must not leave a key waiting that could pair up with
// the next. The AZERTY rows show when the position of a key counts: with Ctrl, scan code 10 gives
// bookmark command 402 whether the key arrives as 1 or as &, while Ctrl+Z follows its label and
// the unmodified 2 key types its é.
TEST(KeyboardKeys, KeysReachTheirCommandsThroughTheDefaultMapping)
{
    const auto ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier, alt = Qt::AltModifier;
    const struct
    {
        const char *Label;
        int Key;
        Qt::KeyboardModifiers Mods;
        QString Text;
        // Position of the key on the keyboard; 0 in the rows that do not depend on it.
        quint32 Scan;
        // An empty list means that the key must run no command and type no character.
        QStringList Expected;
    } cases[] = {
        {"arrow", Qt::Key_Left, {}, {}, 0, {"1"}},
        {"Ctrl+A bound, control code not typed", Qt::Key_A, ctrl, "\x01", 0, {"306"}},
        {"Ctrl+A bound, letter text not typed", Qt::Key_A, ctrl, "a", 0, {"306"}},
        {"Enter", Qt::Key_Return, {}, "\r", 0, {"339"}},
        {"Backspace", Qt::Key_Backspace, {}, "\b", 0, {"331"}},
        {"Delete, whose text is no character", Qt::Key_Delete, {}, "\x7f", 0, {"332"}},
        {"Tab", Qt::Key_Tab, {}, "\t", 0, {"352"}},
        {"F3", Qt::Key_F3, {}, {}, 0, {"606"}},
        {"letter", Qt::Key_A, {}, "a", 0, {"341:a"}},
        {"shifted letter", Qt::Key_A, shift, "A", 0, {"341:A"}},
        {"space", Qt::Key_Space, {}, " ", 0, {"341: "}},
        {"unbound Ctrl+letter gives its control code", Qt::Key_Q, ctrl, "q", 0, {"341:#17"}},
        {"Alt+letter types nothing", Qt::Key_X, alt, "x", 0, {}},
        {"keypad digit", Qt::Key_5, Qt::KeypadModifier, "5", 0, {"341:5"}},
        {"Ctrl+digit bookmark", Qt::Key_1, ctrl, "1", 10, {"402"}},
        {"AZERTY: Ctrl with the & key is Ctrl+1", Qt::Key_Ampersand, ctrl, "&", 10, {"402"}},
        {"AZERTY: Ctrl+Shift with the & key", Qt::Key_1, ctrl | shift, "1", 10, {"412"}},
        {"AZERTY: the key labelled Z undoes", Qt::Key_Z, ctrl, "z", 25, {"304"}},
        {"AZERTY: the 2 key types its letter", Qt::Key_Eacute, {}, QStringLiteral("é"), 11,
            {QStringLiteral("341:é")}},
        {"a character without a key", 0, {}, QStringLiteral("ж"), 0, {QStringLiteral("341:ж")}},
    };
    TKeyed k;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        SendKey(k.Memo, c.Key, c.Mods, c.Text, c.Scan);
        EXPECT_EQ(k.Take(), c.Expected);
        k.Tick += 5000; // no chord with the next case
    }
}

// Ctrl+K is bound to nothing by itself, so it still yields its control character, and the second
// key then completes the chord: B gives 377 instead of typing a b. The tick does not move between
// the two keys of the first pairs; in the last pair it moves by 2000, and the b is typed as a
// plain character.
TEST(KeyboardKeys, ChordsOfTwoKeys)
{
    TKeyed k;
    // K is the eleventh letter, so Ctrl+K carries code 0x0b, which the log shows as "#11".
    const auto ctrlK = [&] { SendKey(k.Memo, Qt::Key_K, Qt::ControlModifier, "\x0b"); };
    ctrlK();
    SendKey(k.Memo, Qt::Key_B, {}, "b");
    EXPECT_EQ(k.Take(), (QStringList {"341:#11", "377"})) << "Ctrl+K B marks the block start";
    ctrlK();
    SendKey(k.Memo, Qt::Key_K, {}, "k");
    EXPECT_EQ(k.Take(), (QStringList {"341:#11", "378"})) << "Ctrl+K K marks its end";
    ctrlK();
    k.Tick += 2000; // longer than the queue's pause
    SendKey(k.Memo, Qt::Key_B, {}, "b");
    EXPECT_EQ(k.Take(), (QStringList {"341:#11", "341:b"})) << "after a pause: two keys";
}

// QTest::keyClick sends a press of the modifier key itself before the key it belongs to. Three
// clicks must therefore log exactly three entries, with none for Ctrl or Shift going down.
TEST(KeyboardKeys, ModifiersAloneRunNothingAndQTestClicksWork)
{
    TKeyed k;
    QTest::keyClick(&k.Memo, Qt::Key_A, Qt::ControlModifier); // Ctrl goes down first
    QTest::keyClick(&k.Memo, 'x');
    QTest::keyClick(&k.Memo, Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_EQ(k.Take(), (QStringList {"306", "341:x", "118"}));
}

// A mapping set on the memo replaces the default one as a whole. Ctrl+A gives 900 instead of 306,
// and Left, which is 1 by default, gives nothing because there is no falling back.
TEST(KeyboardKeys, OwnMappingWinsOverTheDefault)
{
    TKeyed k;
    TSyntKeyMapping mapping;
    mapping.Add(900, "Test", "Nine hundred", "", ShortCut('A', scCtrl), 0);
    k.Memo.SetKeyMapping(&mapping);
    SendKey(k.Memo, Qt::Key_A, Qt::ControlModifier, "\x01");
    SendKey(k.Memo, Qt::Key_Left);
    EXPECT_EQ(k.Take(), (QStringList {"900"})) << "Left is unbound here and types nothing";
    // The mapping is declared after the editor and so is destroyed before it. Taking it off first
    // keeps the memo from being left with a mapping that is gone.
    k.Memo.SetKeyMapping(nullptr);
}

// Key down and key press are two separate steps. Setting Key to 0 in the first stops the command
// lookup, yet the character still goes through the second, where a handler can swap it: b arrives
// at command 341 as c.
TEST(KeyboardKeys, KeyEventsMayClearOrChangeTheKey)
{
    TKeyed k;
    k.Memo.OnKeyDown = [](QObject *, uint16_t &Key, Qt::KeyboardModifiers) {
        // The handler gets a 16-bit virtual key code, not a Qt key, whose value for F3 would not
        // fit. The function keys are numbered in a row, so VK_F1 + 2 is F3, and a letter key has
        // the code of its capital.
        if (Key == VK_F1 + 2 || Key == 'A')
            Key = 0;
    };
    k.Memo.OnKeyPress = [](QObject *, QChar &Key) {
        if (Key == u'b')
            Key = u'c';
    };
    SendKey(k.Memo, Qt::Key_F3);
    SendKey(k.Memo, Qt::Key_A, {}, "a");
    SendKey(k.Memo, Qt::Key_B, {}, "b");
    EXPECT_EQ(k.Take(), (QStringList {"341:a", "341:c"}))
        << "a cleared key runs no command, but its character is still typed";
}

// A plug-in that takes the keys it is told to and remembers what it was offered.
class TKeyPlugin : public TSyntMemoPlugin, public IecSyntMemoPlugIn
{
public:
    bool HandleKeyStroke(TShortCut Key) override
    {
        // The key is noted before the decision, so the list also holds the keys that the plug-in
        // turns down.
        Offered << Key;
        // True consumes the key: the memo then runs no command for it and types no character.
        return Key == Takes;
    }
    bool HandleMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int, int) override
    {
        return false;
    }
    void UpdateCursor(int, int, Qt::KeyboardModifiers, Qt::CursorShape &) override {}
    TShortCut Takes = 0;
    QList<TShortCut> Offered;
};

// The same key is sent before, during and after the plug-in's life. While attached it takes
// Ctrl+Space, so neither 700 nor a space appears, and it declines the A, which is typed as usual.
// The list of two offers also shows that a key is offered once, on its press, although SendKey
// sends a release too.
TEST(KeyboardKeys, PluginConsumingCtrlSpaceSuppressesCommandAndCharacter)
{
    TKeyed k;
    SendKey(k.Memo, Qt::Key_Space, Qt::ControlModifier, " ");
    EXPECT_EQ(k.Take(), (QStringList {"700"})) << "without the plug-in: auto completion";

    // Held by a unique_ptr so that the test can destroy it in the middle and go on using the memo.
    auto plugin = std::make_unique<TKeyPlugin>();
    plugin->Takes = ShortCut(VK_SPACE, scCtrl);
    plugin->SetSyntMemo(&k.Memo);
    SendKey(k.Memo, Qt::Key_Space, Qt::ControlModifier, " ");
    SendKey(k.Memo, Qt::Key_A, {}, "a");
    EXPECT_EQ(k.Take(), (QStringList {"341:a"}));
    EXPECT_EQ(plugin->Offered, (QList<TShortCut> {ShortCut(VK_SPACE, scCtrl), ShortCut('A')}));

    // Destroying the plug-in has to detach it from the memo; otherwise the next key would be
    // offered to a freed object.
    plugin.reset();
    SendKey(k.Memo, Qt::Key_Space, Qt::ControlModifier, " ");
    EXPECT_EQ(k.Take(), (QStringList {"700"})) << "a freed plug-in left the control";
}

// Plays Alt held down, four keypad digits, Alt released and then the character that the digits
// stand for. With Num Lock off that character is dropped unless soNotSuppressAltNNNN is set; with
// Num Lock on it is typed. The digits themselves must log nothing in any of the rows.
TEST(KeyboardKeys, AltWithKeypadDigitsTypesNothingWithNumLockOff)
{
    const struct
    {
        const char *Label;
        // Qt's keyboard modifiers have no flag for Num Lock, so its state can reach the memo only
        // through the native modifier bits.
        quint32 NativeMods;
        bool NotSuppress;
        QStringList Expected;
    } cases[] = {
        {"Num Lock off", 0, false, {}},
        {"Num Lock off, suppression off", 0, true, {QStringLiteral("341:é")}},
        {"Num Lock on", kNumLock, false, {QStringLiteral("341:é")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        // A new editor for each row, so that neither the options nor a remembered Alt release
        // carries over.
        TKeyed k;
        k.Memo.SetOptionsEx(c.NotSuppress ? M::TSyntaxMemoOptionsEx(M::soNotSuppressAltNNNN)
                                          : M::TSyntaxMemoOptionsEx());
        QKeyEvent altDown(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier, 64, 0, c.NativeMods);
        QApplication::sendEvent(&k.Memo, &altDown);
        // The digits spell 0233, and 233 is the code of é, the character sent after Alt goes up.
        for (const int digit : {Qt::Key_0, Qt::Key_2, Qt::Key_3, Qt::Key_3})
            SendKey(k.Memo, digit, Qt::AltModifier | Qt::KeypadModifier, {}, 0, c.NativeMods);
        QKeyEvent altUp(QEvent::KeyRelease, Qt::Key_Alt, {}, 64, 0, c.NativeMods);
        QApplication::sendEvent(&k.Memo, &altUp);
        SendKey(k.Memo, 0, {}, QStringLiteral("é")); // what the desktop composed
        EXPECT_EQ(k.Take(), c.Expected);
    }
    // No digits this time, and an ordinary key comes between the Alt release and the é. Both
    // characters have to arrive, even though Num Lock is off and suppression is on.
    TKeyed k;
    QKeyEvent altUp(QEvent::KeyRelease, Qt::Key_Alt, {}, 64, 0, 0);
    QApplication::sendEvent(&k.Memo, &altUp);
    SendKey(k.Memo, Qt::Key_A, {}, "a");
    SendKey(k.Memo, 0, {}, QStringLiteral("é"));
    EXPECT_EQ(k.Take(), (QStringList {"341:a", QStringLiteral("341:é")}))
        << "only a character that follows Alt directly is dropped";
}

// Global because a Qt message handler is a plain function pointer and cannot capture a local list.
// The test clears it before use.
QStringList Warnings;
void CollectWarnings(QtMsgType Type, const QMessageLogContext &, const QString &Message)
{
    if (Type == QtWarningMsg)
        Warnings << Message;
}

// Qt does not support exceptions that pass through its event delivery, so the memo has to stop one
// thrown by OnKeyUp. The handler must still have run once, and the character typed by the press
// before it must stay in the log.
TEST(KeyboardKeys, FailingKeyUpHandlerDoesNotEscapeTheEventLoop)
{
    TKeyed k;
    int calls = 0;
    k.Memo.OnKeyUp = [&](QObject *, uint16_t &, Qt::KeyboardModifiers) {
        ++calls;
        throw Exception(QStringLiteral("key up"));
    };
    Warnings.clear();
    // Installed just around the one call. EXPECT_NO_THROW catches whatever escapes, so the line
    // that restores the previous handler is reached even when the check fails.
    const QtMessageHandler previous = qInstallMessageHandler(CollectWarnings);
    EXPECT_NO_THROW(SendKey(k.Memo, Qt::Key_A, {}, "a"));
    qInstallMessageHandler(previous);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(k.Take(), (QStringList {"341:a"}));
#ifndef NDEBUG
    // Checked only in builds without NDEBUG; other builds have to swallow the exception but are
    // not held to a warning.
    EXPECT_TRUE(Warnings.join(u' ').contains(QStringLiteral("key up")))
        << "the fault is seen while we develop";
#endif
}

// Qt asks with a ShortcutOverride event before it triggers a window shortcut, and accepting the
// event turns the key into an ordinary press. The memo claims Delete this way. F3 is left to the
// window even though the default mapping binds it to 606.
TEST(KeyboardKeys, DeleteIsNeverAWindowShortcut)
{
    TKeyed k;
    for (const int key : {Qt::Key_Delete, Qt::Key_S, Qt::Key_F3}) {
        QKeyEvent e(QEvent::ShortcutOverride, key, {});
        // A new event starts out accepted. Without this line a memo that does nothing would look
        // as if it had claimed the key.
        e.ignore();
        QApplication::sendEvent(&k.Memo, &e);
        EXPECT_EQ(e.isAccepted(), key == Qt::Key_Delete) << key;
    }
}

TEST(KeyboardKeys, TabModeDialogMovesTheFocus)
{
    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    // Adding the widgets to the layout makes them children of the form, which deletes them when it
    // goes out of scope.
    auto *memo = new engine::TSyntaxMemo;
    auto *next = new QLineEdit;
    layout->addWidget(memo);
    layout->addWidget(next);
    QStringList log;
    memo->OnExecuteCommand = [&](QObject *, int Command, void *, bool &Handled) {
        log << QString::number(Command);
        Handled = true;
    };
    form.show();
    // A widget has the keyboard focus only while its window is active. The ASSERT below stops the
    // test if the platform did not grant it, since the later focus checks would then mean nothing.
    QApplication::setActiveWindow(&form);
    memo->setFocus();
    ASSERT_TRUE(memo->hasFocus());

    memo->SetTabMode(M::tmSpaces);
    SendKey(*memo, Qt::Key_Tab, {}, "\t");
    EXPECT_EQ(log, (QStringList {"352"}));
    EXPECT_TRUE(memo->hasFocus());

    log.clear();
    // In this mode Tab leaves the memo without running 352, and the focus goes to the line edit,
    // which comes next in the form.
    memo->SetTabMode(M::tmDialog);
    SendKey(*memo, Qt::Key_Tab, {}, "\t");
    EXPECT_TRUE(log.isEmpty());
    EXPECT_TRUE(next->hasFocus());
}

TEST(KeyboardKeys, TypingHidesTheMouseCursorOverTheText)
{
    const struct
    {
        const char *Label;
        bool Option;
        int Col;
        bool Hidden;
    } cases[] = {
        {"over the text", true, 3, true},
        {"without the option", false, 3, false},
        {"over the gutter", true, -1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        TKeyed k;
        k.Memo.SetOptions(c.Option
                ? k.Memo.Options() | M::soHideCursorOnType
                : k.Memo.Options() & ~M::TSyntaxMemoOptions(M::soHideCursorOnType));
        QWidget *port = k.Memo.viewport();
        // A negative column stands for the gutter, at the left edge of the viewport; other columns
        // give a cell in row 2.
        const QPoint at = c.Col < 0 ? QPoint(0, 5) : k.View.At(c.Col, 2);
        QCursor::setPos(port->mapToGlobal(at));
        // Qt marks a widget as being under the mouse when it receives an enter event. Placing the
        // cursor does not ensure that one arrives here, so it is sent by hand and checked.
        QEnterEvent enter(at, port->mapToGlobal(at), port->mapToGlobal(at));
        QApplication::sendEvent(port, &enter);
        ASSERT_TRUE(port->underMouse());
        // Starts from a visible shape, so a blank cursor afterwards can only come from the typed
        // key.
        port->setCursor(Qt::IBeamCursor);
        SendKey(k.Memo, Qt::Key_A, {}, "a");
        EXPECT_EQ(port->cursor().shape() == Qt::BlankCursor, c.Hidden);
    }
}

// Setting the mode it already has must not call OnChange again, so two calls with true count as
// one change. The caret shape follows the mode: the overwrite shape while it is on, the insert
// shape once it is off.
TEST(KeyboardKeys, ReplaceModeTellsOfItsChangeOnce)
{
    TMemoView v(TenLines());
    int changes = 0;
    v.Memo.OnChange = [&](QObject *) { ++changes; };
    v.Memo.SetReplaceMode(true);
    v.Memo.SetReplaceMode(true);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(v.Memo.Caret()->ChooseShape(v.Memo.CaretContext()), v.Memo.Caret()->Overwrite());
    v.Memo.SetReplaceMode(false);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(v.Memo.Caret()->ChooseShape(v.Memo.CaretContext()), v.Memo.Caret()->Insert());
}

// --- input method ---

void SendIme(QWidget &W, const QString &Preedit, const QString &Commit = {}, int Cursor = -1)
{
    // A negative Cursor leaves the attribute out, so the event says nothing about a cursor inside
    // the pre-edit. The length 1 makes the cursor visible; 0 would hide it.
    QList<QInputMethodEvent::Attribute> attrs;
    if (Cursor >= 0)
        attrs << QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, Cursor, 1);
    QInputMethodEvent e(Preedit, attrs);
    if (!Commit.isEmpty())
        e.setCommitString(Commit);
    QApplication::sendEvent(&W, &e);
}

// A composition is shown in a window of its own at the caret and logs nothing until it is
// committed. The result then arrives as one 342 with the whole string, not as one 341 per
// character.
TEST(KeyboardInputMethod, PreeditAtTheCaretThenCommitThrough342)
{
    TKeyed k;
    k.Memo.SetCaretPos(QPoint(3, 1));
    SendIme(k.Memo, QStringLiteral("に"), {}, 1);
    EXPECT_TRUE(k.Memo.ImeComposing());
    EXPECT_EQ(k.Memo.ImePreedit(), QStringLiteral("に"));
    QWidget *window = k.Memo.CompositionWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->pos(), k.Memo.CaretToMouse(3, 1));
    EXPECT_TRUE(k.Take().isEmpty()) << "a composition types nothing yet";

    SendIme(k.Memo, QStringLiteral("にほ"), {}, 2);
    EXPECT_EQ(k.Memo.ImePreedit(), QStringLiteral("にほ"));
    // An empty pre-edit together with a commit string ends the composition.
    SendIme(k.Memo, {}, QStringLiteral("日本"));
    EXPECT_EQ(k.Take(), (QStringList {QStringLiteral("342:日本")}));
    EXPECT_FALSE(k.Memo.ImeComposing());
    // The pointer fetched earlier is used again here, so the window has to be hidden at the end of
    // a composition, not deleted.
    EXPECT_FALSE(window->isVisible());

    SendIme(k.Memo, {}, QStringLiteral("語")); // a result without composition
    EXPECT_EQ(k.Take(), (QStringList {QStringLiteral("342:語")}));
}

TEST(KeyboardInputMethod, CompositionFollowsTheTextWhenItScrolls)
{
    TMemoView v(TenLines(), 40, 4);
    M &m = v.Memo;
    m.SetCaretPos(QPoint(2, 3));
    SendIme(m, QStringLiteral("か"));
    ASSERT_EQ(m.CompositionWindow()->pos(), v.At(2, 3) - QPoint(1, 1));
    m.SetTopLine(2);
    EXPECT_EQ(m.CompositionWindow()->pos(), v.At(2, 1) - QPoint(1, 1));
    EXPECT_TRUE(m.CompositionWindow()->isVisible());
    m.SetTopLine(4); // the caret line scrolled out of the view
    EXPECT_FALSE(m.CompositionWindow()->isVisible());
}

TEST(KeyboardInputMethod, QueriesDescribeTheCaretLine)
{
    TMemoView v(TenLines());
    M &m = v.Memo;
    m.SetCaretPos(QPoint(3, 1));
    EXPECT_TRUE(m.inputMethodQuery(Qt::ImEnabled).toBool());
    EXPECT_EQ(m.inputMethodQuery(Qt::ImSurroundingText).toString(), QStringLiteral("line1 text"));
    EXPECT_EQ(m.inputMethodQuery(Qt::ImCursorPosition).toInt(), 3);
    EXPECT_EQ(m.inputMethodQuery(Qt::ImAnchorPosition).toInt(), 3);
    EXPECT_EQ(m.inputMethodQuery(Qt::ImTextBeforeCursor).toString(), QStringLiteral("lin"));
    EXPECT_EQ(m.inputMethodQuery(Qt::ImAbsolutePosition).toInt(), 14);
    const QRect r = m.inputMethodQuery(Qt::ImCursorRectangle).toRect();
    // CaretToMouse answers in viewport coordinates, but the query is answered for the memo itself,
    // so the viewport's offset is added.
    EXPECT_EQ(r.topLeft(), m.CaretToMouse(3, 1) + m.viewport()->pos());
    EXPECT_EQ(r.height(), m.LineHeight(QPoint(3, 1)));
    EXPECT_EQ(
        m.inputMethodQuery(Qt::ImFont).value<QFont>().family(), FontToQFont(m.Font()).family());

    m.SetSelection(11, 5); // "line1" selected, caret at its end
    ASSERT_EQ(m.CaretPos(), QPoint(5, 1));
    EXPECT_EQ(m.inputMethodQuery(Qt::ImAnchorPosition).toInt(), 0);
    EXPECT_EQ(m.inputMethodQuery(Qt::ImCurrentSelection).toString(), QStringLiteral("line1"));

    m.SetReadOnly(true);
    // A read-only memo turns the input method off.
    EXPECT_FALSE(m.inputMethodQuery(Qt::ImEnabled).toBool());
}

TEST(KeyboardInputMethod, CompositionAreaEndsAtTheRightMarginWhenWrappingThere)
{
    TMemoView v(TenLines(), 40, 10);
    M &m = v.Memo;
    // Less than the 40 columns of the view, so that stopping at the margin makes the area visibly
    // narrower.
    m.SetRightMargin(20);
    const int full = m.viewport()->width() - m.Margin().right();
    EXPECT_EQ(m.CompositionArea().left(), m.Margin().left());
    EXPECT_EQ(m.CompositionArea().right(), full);
    EXPECT_EQ(m.CompositionArea().bottom() + 1, m.viewport()->height() - m.Margin().bottom());
    m.SetWordWrap(true);
    EXPECT_EQ(m.CompositionArea().right(), full) << "word wrap alone: the whole width";
    m.SetOptions(m.Options() | M::soBreakOnRightMargin);
    // With both settings on, the area ends 20 cell widths after the left text margin.
    EXPECT_EQ(m.CompositionArea().right(), 20 * v.Cell.width() + m.Margin().left());
}

} // namespace

namespace {

// Keys and the input method running the editing commands for real.
TEST(KeyboardEndToEnd, TypingOverwritingAndComposing)
{
    // The text goes from "abc" to "axybc", then Z overwrites the b and gives "axyZc". Committing
    // two characters gives "axyZ日本c" with the caret at 6, and Backspace removes the second of
    // them, which leaves the caret at 5.
    TMemoView v(QStringLiteral("abc"));
    M &m = v.Memo;
    m.SetCaretPos(QPoint(1, 0));
    QTest::keyClicks(&m, "xy");
    SendKey(m, Qt::Key_Insert); // overwrite
    QTest::keyClicks(&m, "Z");
    SendKey(m, Qt::Key_Insert); // insert again
    SendIme(m, QStringLiteral("に"));
    EXPECT_EQ(m.Lines()->GetTextStr(), QStringLiteral("axyZc")) << "a pre-edit is no text";
    SendIme(m, {}, QStringLiteral("日本"));
    QTest::keyClick(&m, Qt::Key_Q, Qt::ControlModifier); // unbound: its control code types nothing
    SendKey(m, Qt::Key_Backspace, {}, "\b");
    EXPECT_EQ(m.Lines()->GetTextStr(), QStringLiteral("axyZ日c"));
    EXPECT_EQ(m.CaretStrPos(), 5);
}

// The key queue keeps its own clock here, so the chords rely on their keys being sent right after
// each other. Marking the block from offset 2 to offset 5 must leave the text untouched: neither
// the control code of Ctrl+K nor the letter after it may be inserted.
TEST(KeyboardEndToEnd, ChordsAndBookmarksOnAnAzertyKeyboard)
{
    TMemoView v(TenLines());
    M &m = v.Memo;
    // Ctrl+K B at offset 2, three steps right, Ctrl+K K: the block between.
    m.SetCaretStrPos(2);
    SendKey(m, Qt::Key_K, Qt::ControlModifier, "\x0b");
    SendKey(m, Qt::Key_B, {}, "b");
    for (int i = 0; i < 3; ++i)
        SendKey(m, Qt::Key_Right);
    SendKey(m, Qt::Key_K, Qt::ControlModifier, "\x0b");
    SendKey(m, Qt::Key_K, {}, "k");
    EXPECT_EQ(m.SelStart(), 2);
    EXPECT_EQ(m.SelLength(), 3);
    EXPECT_EQ(m.Lines()->GetTextStr(), TenLines());

    // The "&" key is the 1 key: Ctrl+Shift sets bookmark 1, Ctrl goes back to it.
    m.SetCaretPos(QPoint(4, 6));
    SendKey(m, Qt::Key_1, Qt::ControlModifier | Qt::ShiftModifier, "1", 10);
    EXPECT_EQ(m.BookmarkForLine(6), 1);
    SendKey(m, Qt::Key_Home, Qt::ControlModifier);
    ASSERT_EQ(m.CaretPos().y(), 0);
    SendKey(m, Qt::Key_Ampersand, Qt::ControlModifier, "&", 10);
    EXPECT_EQ(m.CaretPos().y(), 6);
}

} // namespace
