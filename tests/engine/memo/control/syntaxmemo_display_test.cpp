// Display metrics, the scroll primitive, pointer feedback, the default context menu and cancel
// mode of the editor control.
#include "../layout/memoview.h"

#include "engine/memo/keys/keymapping.h"
#include "engine/text/syntax/lexer.h"
#include "engine/text/syntax/lexerrules.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>

namespace {

// Enough short lines to scroll through; the last one has no break after it.
QString ManyLines(int Count)
{
    QStringList lines;
    for (int i = 0; i < Count; ++i)
        lines << QStringLiteral("line %1").arg(i);
    return lines.join(QLatin1Char('\n'));
}

TEST(Display, ZoomTakesValuesFrom11To999)
{
    const struct
    {
        // Values outside the range are ignored, not brought to the nearest limit: 1000 leaves 100.
        // The event comes only with a real change, so setting 100 again raises none.
        int Value;
        int Expected;
        int Events;
    } cases[]
        = {{10, 100, 0}, {11, 11, 1}, {999, 999, 1}, {1000, 100, 0}, {100, 100, 0}, {-5, 100, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Value);
        // A new memo for each case, because the refused values are recognised by the zoom still
        // being the initial 100.
        engine::TSyntaxMemo memo;
        int events = 0;
        memo.OnZoom = [&](QObject *) { ++events; };
        memo.SetZoom(c.Value);
        EXPECT_EQ(memo.Zoom(), c.Expected);
        EXPECT_EQ(events, c.Events);
    }
}

TEST(Display, AutoPitchTurnsProportionalWhenALexerStyleUsesAnotherFont)
{
    // Whether a font is fixed-pitch depends on the fonts present, so the test stops if its own
    // font is not installed.
    ASSERT_TRUE(TestFontInstalled());
    engine::TSyntaxMemo memo;
    UseTestFont(memo);
    const TFont font = memo.Font();
    memo.show();

    // The variable mode is proportional whatever the font is; only the automatic mode looks at the
    // fonts, and finds this one fixed.
    memo.SetMonoFontMode(TCustomSyntaxMemo::mfVariable);
    EXPECT_FALSE(memo.MonoFont());
    memo.SetMonoFontMode(TCustomSyntaxMemo::mfAuto);
    EXPECT_TRUE(memo.MonoFont());

    TSyntAnalyzer lexer;
    TSyntaxFormat *comment = lexer.Formats()->Add();
    comment->SetDisplayName(QStringLiteral("Comment"));
    // The format has to be of the kind that carries its own font for the family set below to
    // count.
    comment->SetFormatType(TSyntaxFormat::ftCustomFont);
    TFont other = font;
    other.SetName(QStringLiteral("Some Other Family"));
    comment->SetFont(other);
    TTokenRule *rule = lexer.TokenRules()->Add();
    rule->SetExpression(QStringLiteral("//.*"));
    rule->SetStyleName(QStringLiteral("Comment"));
    memo.SetSyntaxAnalyzer(&lexer);
    // Has the pitch worked out again with the lexer's styles taken into account. The memo's own
    // font has not changed, so the style's other family is what turns the result.
    memo.UpdateMonoFont();
    EXPECT_FALSE(memo.MonoFont());

    // A zoom other than 100 measures as proportional too.
    memo.SetSyntaxAnalyzer(nullptr);
    // Without the lexer only the memo's font counts again. The lexer was declared after the memo
    // and is destroyed before it, and by then it is already detached.
    memo.UpdateMonoFont();
    EXPECT_TRUE(memo.MonoFont());
    memo.SetZoom(150);
    EXPECT_FALSE(memo.MonoFont());
}

// Notes each pixel move and then lets it happen through the base class, so the display behaves as
// usual. A scroll that leaves no entry was done by repainting.
struct TMoveRecorder : engine::TSyntaxMemo
{
    std::vector<QPoint> Moves;
    void ScrollArea(int Dx, int Dy, const QRect &Area) override
    {
        Moves.emplace_back(Dx, Dy);
        engine::TSyntaxMemo::ScrollArea(Dx, Dy, Area);
    }
};

TEST(Display, NearScrollsMoveThePixelsFarOnesRepaint)
{
    TMoveRecorder memo;
    memo.SetBorderStyle(TCustomSyntaxMemo::bsNone);
    memo.Lines()->SetTextStr(ManyLines(200));
    memo.resize(300, 200);
    memo.show();
    const int cw = memo.DefTextExt().width();
    // Where line L's top lies now, from the top of the text area.
    const auto distance = [&memo](int L) {
        // Measured from the present scroll position, so it has to be called before the scroll
        // whose distance is wanted. A line above the top gives a negative value.
        int top = 0, bottom = 0;
        memo.GetLineTop(L, top, bottom, true);
        return top - memo.Margin().top();
    };
    const struct
    {
        const char *Label;
        // Targets are absolute, and each step starts where the last one ended. Going from 20 to 41
        // is 21 lines and repaints, while 20 lines still move pixels.
        int X, Top;
        bool Moved;
        bool Pixels;
    } steps[] = {
        {"20 lines down", 0, 20, true, true},
        {"21 lines down", 0, 41, true, false},
        {"3 lines up", 0, 38, true, true},
        {"4 columns right", 4, 38, true, true},
        {"nothing changes", 4, 38, false, false},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.Label);
        memo.Moves.clear();
        std::vector<QPoint> expected;
        // Worked out before ScrollText, since both forms use the old position. The picture moves
        // against the scroll: from column 0 to 4 it shifts by -4 cells, and three lines up shifts
        // it down by a positive amount.
        if (s.Pixels)
            expected.push_back(s.X != memo.ScrollPosX() ? QPoint((memo.ScrollPosX() - s.X) * cw, 0)
                                                        : QPoint(0, -distance(s.Top)));
        EXPECT_EQ(memo.ScrollText(s.X, s.Top, 0), s.Moved);
        EXPECT_EQ(memo.Moves, expected);
        EXPECT_EQ(memo.TopLine(), s.Top);
    }
    // Middle-button scrolling repaints instead, since its mark must not move with the text.
    memo.StartAutoScroll(QPoint(50, 50));
    memo.Moves.clear();
    memo.ScrollText(4, 40, 0);
    EXPECT_TRUE(memo.Moves.empty());
    memo.StopAutoScroll();
}

TEST(Display, AutoScrollMovesBySixteenthsOfTheDistanceBeyondFifteenPixels)
{
    TMemoView v(ManyLines(200), 40, 10);
    // Starts in the middle of the text so that the negative distances have room to scroll up.
    v.Memo.SetTopLine(50);
    const int top = v.Memo.ScrollPosY();
    const QPoint org(100, 100);
    v.Memo.AutoScrollStep(org + QPoint(0, 40));
    EXPECT_EQ(v.Memo.ScrollPosY(), top) << "nothing while middle-button scrolling is off";
    v.Memo.StartAutoScroll(org);
    const struct
    {
        // The lines moved equal the distance divided by 16 with the fraction dropped towards zero:
        // 40 gives 2, -31 gives -1, and 15 pixels either way gives nothing.
        int Dy;
        int Lines;
    } cases[] = {{15, 0}, {-15, 0}, {16, 1}, {40, 2}, {-40, -2}, {-31, -1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Dy);
        // Read again for each case, because the scrolls add up.
        const int before = v.Memo.ScrollPosY();
        v.Memo.AutoScrollStep(org + QPoint(0, c.Dy));
        EXPECT_EQ(v.Memo.ScrollPosY() - before, c.Lines);
    }
    // Cancelling has to end middle-button scrolling too, without a call to StopAutoScroll.
    v.Memo.CancelMode();
    EXPECT_FALSE(v.Memo.AutoScrolling());
}

TEST(Display, TheArrowShowsOnlyOverADraggableSelection)
{
    TMemoView v(TenLines());
    // Characters 2 to 4 are selected, so column 3 lies inside and column 8 outside.
    v.Memo.SetSelection(2, 3);
    const QPoint inside = v.At(3, 0);
    const QPoint outside = v.At(8, 0);
    const struct
    {
        const char *Label;
        bool DragText;
        bool ReadOnly;
        // The arrow needs both the drag option and a memo that can be edited; with either one
        // gone, the selection shows the same beam as the rest of the text.
        Qt::CursorShape Inside;
    } cases[] = {
        {"drag text", true, false, Qt::ArrowCursor},
        {"no drag text", false, false, Qt::IBeamCursor},
        {"read-only", true, true, Qt::IBeamCursor},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        auto options = v.Memo.Options();
        // Changes just this flag, so the other options keep their defaults through the cases.
        options.setFlag(TCustomSyntaxMemo::soDragText, c.DragText);
        v.Memo.SetOptions(options);
        v.Memo.SetReadOnly(c.ReadOnly);
        EXPECT_EQ(v.Memo.GetTextCursor(inside.x(), inside.y(), {}), c.Inside);
        EXPECT_EQ(v.Memo.GetTextCursor(outside.x(), outside.y(), {}), Qt::IBeamCursor);
    }
}

TEST(Display, MouseSelectionModeFromTheModifiers)
{
    const Qt::KeyboardModifiers none;
    const struct
    {
        // A held key outranks the kept mode: Shift or Ctrl alone gives msNone even with the option
        // on, Alt gives columns, and Alt with Ctrl gives lines. The default mode is used only when
        // no key is held and the option is on.
        Qt::KeyboardModifiers Keys;
        bool KeepSelMode;
        TSyntSelectionMode Expected;
    } cases[] = {
        {none, false, TCustomSyntaxMemo::msNone},
        {none, true, TCustomSyntaxMemo::msColumn},
        {Qt::ShiftModifier, true, TCustomSyntaxMemo::msNone},
        {Qt::AltModifier, false, TCustomSyntaxMemo::msColumn},
        {Qt::AltModifier | Qt::ControlModifier, true, TCustomSyntaxMemo::msLine},
        {Qt::ControlModifier, true, TCustomSyntaxMemo::msNone},
    };
    engine::TSyntaxMemo memo;
    // Set to something other than normal, so that a result taken from the default can be told from
    // msNone.
    memo.SetSelectModeDefault(TCustomSyntaxMemo::msColumn);
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.Keys) + c.KeepSelMode);
        auto options = memo.Options();
        options.setFlag(TCustomSyntaxMemo::soKeepSelMode, c.KeepSelMode);
        memo.SetOptions(options);
        EXPECT_EQ(memo.GetMouseSelMode(c.Keys), c.Expected);
    }
    // The handler gets the mode by reference and has the last word. The last case left
    // soKeepSelMode on, so without the handler no keys would give msColumn here.
    memo.OnGetMouseSelMode = [](QObject *, Qt::KeyboardModifiers, TSyntSelectionMode &Mode) {
        Mode = TCustomSyntaxMemo::msLine;
    };
    EXPECT_EQ(memo.GetMouseSelMode(none), TCustomSyntaxMemo::msLine);
}

QStringList MenuItems(const QMenu &Menu)
{
    QStringList items;
    // Separators are shown as a dash, so one list comparison covers the grouping as well as the
    // captions.
    for (const QAction *a : Menu.actions())
        items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return items;
}

// The default menu's captions come from the language texts, French by default: never the command
// table's English names.
QStringList FrenchMenu()
{
    return {QStringLiteral("&Annuler"), QStringLiteral("Re&faire"), QStringLiteral("-"),
        QStringLiteral("C&ouper"), QStringLiteral("&Copier"), QStringLiteral("Co&ller"),
        QStringLiteral("&Supprimer"), QStringLiteral("-"), QStringLiteral("&Tout sélectionner")};
}

TEST(Display, DefaultContextMenuListsTheEditCommandsInOrder)
{
    TMemoView v(TenLines());
    QMenu *menu = v.Memo.CreateDefaultPopup();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(MenuItems(*menu), FrenchMenu());
    // The command number behind each entry, in the order of the captions above; 0 marks a
    // separator, which has no command to compare.
    const std::vector<int> commands {304, 305, 0, 302, 301, 303, 307, 0, 306};
    for (size_t i = 0; i < commands.size(); ++i) {
        if (commands[i] != 0) {
            EXPECT_EQ(menu->actions().at(qsizetype(i))->data().toInt(), commands[i]);
        }
    }
    // Nothing to undo or copy yet.
    EXPECT_FALSE(menu->actions().at(0)->isEnabled());
    EXPECT_FALSE(menu->actions().at(4)->isEnabled());
    // A QPointer turns null when its object is deleted, so it can tell that the next call has
    // freed this menu.
    const QPointer<QMenu> first = menu;
    // One edit gives undo something to do and the selection gives copy something to take. Entries
    // 0 and 4 must be enabled in the new menu, since the state is read when a menu is built.
    ASSERT_TRUE(v.Memo.ReplaceText(0, 1, QStringLiteral("L")));
    v.Memo.SetSelection(0, 4);
    menu = v.Memo.CreateDefaultPopup();
    EXPECT_TRUE(first.isNull()) << "the previous menu is freed";
    EXPECT_TRUE(menu->actions().at(0)->isEnabled());
    EXPECT_TRUE(menu->actions().at(4)->isEnabled());
    // An item runs its command.
    int ran = 0;
    v.Memo.OnExecuteCommand = [&ran](QObject *, int Command, void *, bool &) { ran = Command; };
    // Entry 8 is the last one, behind the second separator, and must arrive at the handler as
    // command 306.
    menu->actions().at(8)->trigger();
    EXPECT_EQ(ran, 306);
    v.Memo.OnExecuteCommand = nullptr;

    // A mapping without a command leaves its item out.
    TSyntKeyMapping mapping;
    mapping.AddDefaultCommands();
    // Deleting the command takes it out of the mapping, so the nine entries, separators included,
    // become eight.
    delete mapping.CommandByID(305);
    v.Memo.SetKeyMapping(&mapping);
    EXPECT_EQ(MenuItems(*v.Memo.CreateDefaultPopup()).size(), 8);
    // The mapping is a local that ends before the memo does, so it is detached here.
    v.Memo.SetKeyMapping(nullptr);

    v.Memo.SetDefaultPopup(false);
    EXPECT_EQ(v.Memo.CreateDefaultPopup(), nullptr);
    v.Memo.SetDefaultPopup(true);
    QMenu own;
    // A popup menu set by the user takes the place of the default one even while the default is
    // switched on.
    v.Memo.SetPopupMenu(&own);
    EXPECT_EQ(v.Memo.CreateDefaultPopup(), nullptr);
}

// A right click in the text shows the default menu, built on the spot, or the popup menu set in
// its place; with neither nothing shows and the click goes on to the parent.
TEST(Display, ARightClickInTheTextShowsTheMenu)
{
    TMemoView v(TenLines());
    const QPoint at = v.At(3, 2);
    const auto rightClick = [&] {
        // The event carries the same point in viewport and in screen coordinates. sendEvent
        // returns after the event is handled, so the accepted flag then tells whether the memo
        // took the click or let it go on to the parent.
        QContextMenuEvent event(
            QContextMenuEvent::Mouse, at, v.Memo.viewport()->mapToGlobal(at), Qt::NoModifier);
        QApplication::sendEvent(v.Memo.viewport(), &event);
        return event.isAccepted();
    };
    ASSERT_TRUE(rightClick());
    QPointer<QMenu> menu = v.Memo.DefaultPopupMenu();
    ASSERT_FALSE(menu.isNull());
    // The menu is still open when the click returns, so it must be shown without waiting for a
    // choice; otherwise the test would hang inside rightClick.
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(MenuItems(*menu), FrenchMenu());
    EXPECT_FALSE(menu->actions().at(0)->isEnabled()) << "nothing to undo";
    menu->close();

    // The edit changes what undo can do, so a menu reused from the first click would be noticed by
    // its disabled first entry.
    ASSERT_TRUE(v.Memo.ReplaceText(0, 1, QStringLiteral("L")));
    ASSERT_TRUE(rightClick());
    EXPECT_TRUE(menu.isNull()) << "each click builds a fresh menu";
    ASSERT_NE(v.Memo.DefaultPopupMenu(), nullptr);
    EXPECT_TRUE(v.Memo.DefaultPopupMenu()->actions().at(0)->isEnabled());
    v.Memo.DefaultPopupMenu()->close();

    QMenu own;
    own.addAction(QStringLiteral("Mine"));
    // The default popup is still switched on here, so this also shows which of the two wins.
    v.Memo.SetPopupMenu(&own);
    ASSERT_TRUE(rightClick());
    EXPECT_TRUE(own.isVisible());
    own.close();

    // Takes away both menus, and detaches the local one before it is destroyed. With neither, the
    // click is not accepted and the menu of the earlier click is gone as well.
    v.Memo.SetPopupMenu(nullptr);
    v.Memo.SetDefaultPopup(false);
    EXPECT_FALSE(rightClick());
    EXPECT_EQ(v.Memo.DefaultPopupMenu(), nullptr);
}

} // namespace
