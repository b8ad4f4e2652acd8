/*
 * Checks the key mapping built from the default command table, from its items to the commands that
 * typed keys produce. The items are compared with the table entry by entry, then keys are put in a
 * TKeyQueue and the mapping is asked which command they stand for. DefaultKeyMapping hands out one
 * shared object, so tests that change settings or add items work on a mapping of their own.
 */
#include "engine/memo/keys/commandtable.h"
#include "engine/memo/keys/keymapping.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

TEST(DefaultKeyMapping, IsOneMappingOfTheWholeTableInOrder)
{
    TSyntKeyMapping *mapping = DefaultKeyMapping();
    ASSERT_NE(mapping, nullptr);
    // A second call must return the same object, not a fresh copy.
    EXPECT_EQ(DefaultKeyMapping(), mapping);
    EXPECT_EQ(mapping->Owner(), nullptr);

    const auto table = DefaultCommandTable();
    ASSERT_EQ(mapping->Items()->Count(), 200);
    QStringList categories;
    for (int i = 0; i < 200; ++i) {
        const TecCommandItem *item = mapping->Items()->GetItem(i);
        const TDefaultCommand &entry = table[size_t(i)];
        SCOPED_TRACE(entry.Command);
        EXPECT_EQ(item->Command(), entry.Command);
        EXPECT_EQ(item->Caption(), QString::fromUtf16(entry.Caption));
        EXPECT_EQ(item->DisplayName(), QString::fromUtf16(entry.Hint));
        EXPECT_EQ(item->Category(), QString::fromUtf16(entry.Category));
        if (!categories.contains(item->Category()))
            categories << item->Category();
        const bool bindable = entry.FirstKey != kNotBindable;
        EXPECT_EQ(item->Customizable(), bindable);
        // One stroke for each nonzero key value: 304 has 0x405A and 0x8008, which makes two. The
        // not-bindable mark is itself nonzero, so it has to be ruled out before counting.
        const int strokes = bindable ? (entry.FirstKey != 0) + (entry.SecondKey != 0) : 0;
        EXPECT_EQ(item->KeyStrokes()->Count(), strokes);
        EXPECT_EQ(mapping->CommandByID(entry.Command), item);
    }
    EXPECT_EQ(categories.size(), 18);
    // Validate throws on a repeated stroke, so no two commands of the table may share one.
    EXPECT_NO_THROW(mapping->Validate());
}

TEST(DefaultKeyMapping, CommandsThatTakeDataHaveNoKeys)
{
    // These are the entries marked not bindable: a key press could not supply the position or text
    // they work on.
    for (int command : {17, 117, 217, 341, 342}) {
        SCOPED_TRACE(command);
        const TecCommandItem *item = DefaultKeyMapping()->CommandByID(command);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->KeyStrokes()->Count(), 0);
        EXPECT_FALSE(item->Customizable());
        EXPECT_EQ(item->MenuShortCut(), 0);
    }
}

TEST(DefaultKeyMapping, UndoHasTwoKeyStrokes)
{
    const TecCommandItem *undo = DefaultKeyMapping()->CommandByID(304);
    ASSERT_NE(undo, nullptr);
    ASSERT_EQ(undo->KeyStrokes()->Count(), 2);
    // Strokes keep the order of the two key values in the table. Key names come out in French,
    // modifiers as Ctrl and Alt.
    EXPECT_EQ(undo->KeyStrokes()->GetItem(0)->AsString(), u"Ctrl+Z");
    EXPECT_EQ(undo->KeyStrokes()->GetItem(1)->AsString(), u"Alt+Retour arrière");
    EXPECT_EQ(undo->MenuShortCut(), ShortCut('Z', scCtrl));
    EXPECT_EQ(undo->Caption(), u"&Undo");
}

TEST(DefaultKeyMapping, TurnsKeysAndChordsIntoCommands)
{
    TSyntKeyMapping mapping;
    // A copy, because the loop below switches a flag that would otherwise stay set on the shared
    // mapping.
    mapping.Assign(DefaultKeyMapping());
    TKeyQueue queue;
    // Zero turns the time limit off, so a slow run cannot break a chord.
    queue.SetMaxInterval(0);
    const TShortCut ctrlK = ShortCut('K', scCtrl);
    // Ctrl+K, Ctrl+B shows the flag at work. Without it the chord wants a plain B, so only the
    // newest key counts and Ctrl+B gives 335; with it the modifiers of the second key are ignored
    // and the chord gives 377.
    const struct
    {
        const char *label;
        bool useFirstControlKeys;
        std::initializer_list<TShortCut> keys;
        int expected;
    } cases[] = {
        {"Left", false, {VK_LEFT}, 1},
        {"Shift+Ctrl+End", false, {ShortCut(VK_END, scShift | scCtrl)}, 116},
        {"Ctrl+K, B", false, {ctrlK, 'B'}, 377},
        {"Ctrl+K, N", false, {ctrlK, 'N'}, 365},
        {"Ctrl+O, K", false, {ShortCut('O', scCtrl), 'K'}, 374},
        {"Ctrl+K, Ctrl+B is Ctrl+B", false, {ctrlK, ShortCut('B', scCtrl)}, 335},
        {"Ctrl+K, Ctrl+B with first control keys", true, {ctrlK, ShortCut('B', scCtrl)}, 377},
        {"Ctrl+K, Ctrl+K", true, {ctrlK, ctrlK}, 378},
        {"Ctrl+K alone", false, {ctrlK}, 0},
        {"Alt+Backspace", false, {ShortCut(VK_BACK, scAlt)}, 304},
        {"Ctrl+0", false, {ShortCut('0', scCtrl)}, 401},
        {"Shift+Ctrl+9", false, {ShortCut('9', scCtrl | scShift)}, 420},
        {"Ctrl+[", false, {ShortCut(VK_OEM_4, scCtrl)}, 433},
        {"F3", false, {ShortCut(VK_F1 + 2)}, 606},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        mapping.SetUseFirstControlKeys(c.useFirstControlKeys);
        queue.Clear();
        for (TShortCut k : c.keys)
            queue.Add(k);
        EXPECT_EQ(mapping.IsHandledCmd(queue), c.expected);
    }

    // A pause breaks the chord: B alone is no command.
    uint32_t now = 0;
    queue.SetClock([&now] { return now; });
    queue.SetMaxInterval(1000);
    queue.Clear();
    queue.Add(ctrlK);
    now += 1500;
    queue.Add('B');
    EXPECT_EQ(mapping.IsHandledCmd(queue), 0);
}

TEST(DefaultKeyMapping, AddDefaultCommandsAppends)
{
    TSyntKeyMapping mapping;
    mapping.Add(9000, QString(), QString(), QString(), 0, 0);
    mapping.AddDefaultCommands();
    EXPECT_EQ(mapping.Items()->Count(), 201);
    EXPECT_EQ(mapping.Items()->GetItem(0)->Command(), 9000);
    // Command 9000 has no strokes, so its record is just number and stroke count, two 4-byte
    // values or 16 hexadecimal digits. What follows must equal the text of the default mapping.
    EXPECT_EQ(mapping.AsString().mid(16), DefaultKeyMapping()->AsString());
}

} // namespace
