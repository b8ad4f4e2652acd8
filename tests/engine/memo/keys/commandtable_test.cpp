/*
 * Checks the built-in command table as plain data, without building a key mapping. One test walks
 * all the entries and collects their numbers and categories; the other looks up a sample through
 * FindDefaultCommand and compares caption, hint and both key values. Because lookup goes by
 * number, the numbers must be unique, which the first test proves for the whole table.
 */
#include "engine/memo/keys/commandtable.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QString>

namespace {

TEST(DefaultCommandTable, HoldsTwoHundredUniqueCommandsInEighteenCategories)
{
    const auto table = DefaultCommandTable();
    ASSERT_EQ(table.size(), 200u);
    QSet<int> numbers;
    QStringList categories;
    for (const auto &c : table) {
        EXPECT_FALSE(numbers.contains(c.Command)) << c.Command;
        numbers.insert(c.Command);
        // The list keeps the order of first appearance, so the first and last names below also pin
        // where the table begins and ends.
        const QString category = QString::fromUtf16(c.Category);
        if (!categories.contains(category))
            categories << category;
        EXPECT_FALSE(QString::fromUtf16(c.Hint).isEmpty()) << c.Command;
    }
    EXPECT_EQ(categories.size(), 18);
    EXPECT_FALSE(numbers.contains(364));
    EXPECT_EQ(categories.first(), u"Navigation, no select");
    EXPECT_EQ(categories.last(), u"Tools");
}

TEST(DefaultCommandTable, EntriesAsTheEditorExpectsThem)
{
    // A key value holds up to two keys of 16 bits, the low word pressed first: 0x4B404F is Ctrl+O
    // (0x404F), then K (0x4B). Within one key the high bits are modifiers, so 0x2025 is Shift plus
    // VK_LEFT (0x25).
    const struct
    {
        int command;
        const char16_t *caption;
        const char16_t *hint;
        TCommandKey first;
        TCommandKey second;
    } cases[] = {
        {17, u"", u"Move cursor to specified position", kNotBindable, 0},
        {117, u"", u"Move cursor to specified position and select", kNotBindable, 0},
        {217, u"", u"Move cursor to specified position and column select", kNotBindable, 0},
        {341, u"", u"Insert a character at current position (Data = PChar)", kNotBindable, 0},
        {342, u"", u"Insert a whole string (Data = PChar)", kNotBindable, 0},
        {101, u"", u"Move cursor and select left one char", 0x2025, 0},
        {205, u"", u"Move cursor and column select left one word", 0xE025, 0},
        {304, u"&Undo", u"Perform undo if available", 0x405A, 0x8008},
        {301, u"&Copier", u"Copie la sélection", 0x4043, 0x402D},
        {374, u"Normal Selection", u"Normal selection mode", 0x4B404F, 0},
        {377, u"Mark Selection Start", u"Marks the beginning of a block", 0x42404B, 0},
        {526, u"Toggle Collapse Nearest", u"Collapse/expand nearest block", 0x40BB, 0},
        {410, u"Goto Bookmark 9", u"Goto Bookmark 9", 0x4039, 0},
        {411, u"Toggle Bookmark 0", u"Toggle Bookmark 0", 0x6030, 0},
        {606, u"Search Again", u"Search Again", 0x72, 0},
        {703, u"Select character", u"Select character popup", 0x40BE, 0},
        {625, u"", nullptr, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        const TDefaultCommand *entry = FindDefaultCommand(c.command);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(QString::fromUtf16(entry->Caption), QString::fromUtf16(c.caption));
        // A null hint leaves the entry's hint uncompared, as for 625.
        if (c.hint) {
            EXPECT_EQ(QString::fromUtf16(entry->Hint), QString::fromUtf16(c.hint));
        }
        EXPECT_EQ(entry->FirstKey, c.first);
        EXPECT_EQ(entry->SecondKey, c.second);
    }
    // An unused number gives null, so callers must test the result.
    EXPECT_EQ(FindDefaultCommand(364), nullptr);
    EXPECT_EQ(FindDefaultCommand(0), nullptr);
}

} // namespace
