/*
 * Checks the forms in which a key mapping is stored: the compact hexadecimal text of AsString, the
 * component text form, and the older KeyInfo list of numbers. AsString and SetAsString carry only
 * command numbers and keys, so reading rebinds commands the mapping already has. The component
 * form carries the items themselves with captions and flags, and can fill an empty mapping.
 * Damaged input must raise EReadError and leave the mapping as it was.
 */
#include "engine/memo/keys/keymapping.h"
#include "engine/text/textform/componentstream.h"

#include <gtest/gtest.h>

namespace {

// Every item's key strokes as text, to compare mappings item by item.
QStringList StrokeTexts(const TSyntKeyMapping &Mapping)
{
    QStringList texts;
    for (int i = 0; i < Mapping.Items()->Count(); ++i) {
        const TKeyStrokes *strokes = Mapping.Items()->GetItem(i)->KeyStrokes();
        QStringList parts;
        for (int k = 0; k < strokes->Count(); ++k)
            parts << strokes->GetItem(k)->AsString();
        // A line looks like "304: Ctrl+Z|Alt+Retour arrière". Lines follow the item order, so an
        // item's Index() also finds its line.
        texts << QStringLiteral("%1: %2")
                     .arg(Mapping.Items()->GetItem(i)->Command())
                     .arg(parts.join(u'|'));
    }
    return texts;
}

TEST(KeyMappingText, WritesOneHexadecimalRecordPerCommand)
{
    TSyntKeyMapping mapping;
    EXPECT_EQ(mapping.AsString(), QString());
    mapping.Add(1, QString(), QString(), QString(), VK_LEFT, 0);
    // Four 32-bit numbers, lowest byte first: command 1, one stroke, one key in it, key 0x25
    // (VK_LEFT).
    EXPECT_EQ(mapping.AsString(), u"01000000010000000100000025000000");

    mapping.Add(0, QString(), QString(), QString(), 'X', 0); // number 0 is left out
    // 377 is 0x179 and so begins 79010000, followed by two strokes. The first has two keys, 0x404B
    // and 0x42; the second has one key, 0xFFFF.
    mapping.Add(377, QString(), QString(), QString(), 0x42404B, 0xFFFF);
    EXPECT_EQ(mapping.AsString(),
        u"01000000010000000100000025000000"
        u"7901000002000000020000004B40000042000000"
        u"01000000FFFF0000");
}

TEST(KeyMappingText, ReadingRebindsTheNamedCommandsOnly)
{
    TSyntKeyMapping mapping;
    mapping.AddDefaultCommands();
    QStringList expected = StrokeTexts(mapping);

    // Command 1 gets Left only (as it had); 304 gets Alt+Z then Ctrl+K, B; 9999 is unknown.
    mapping.SetAsString(QStringLiteral("01000000010000000100000025000000"
                                       "0F27000001000000020000004100000042000000"
                                       "3001000002000000010000005A80000002000000"
                                       "4B40000042000000"));
    // The record before this one belongs to 9999 (0x270F). Its keys must be read past although no
    // command takes them, or the record of 304 (0x130) would start at the wrong place. Alt+Z is
    // 0x805A, written 5A800000.
    const int i304 = mapping.CommandByID(304)->Index();
    expected[i304] = QStringLiteral("304: Alt+Z|Ctrl+K \u00B7 B");
    // Comparing all lines also proves that commands absent from the text keep their strokes.
    EXPECT_EQ(StrokeTexts(mapping), expected);
}

TEST(KeyMappingText, RoundTripsTheDefaultMapping)
{
    TSyntKeyMapping source;
    source.AddDefaultCommands();
    // One extra stroke makes the text differ from that of a fresh default mapping.
    source.CommandByID(5)->KeyStrokes()->AddDbl(0x4B404F);
    const QString text = source.AsString();

    TSyntKeyMapping target;
    target.AddDefaultCommands();
    // The commands stay but lose their keys, so any stroke found after reading came from the text.
    for (int i = 0; i < target.Items()->Count(); ++i)
        target.Items()->GetItem(i)->KeyStrokes()->Clear();
    target.SetAsString(text);
    EXPECT_EQ(target.AsString(), text);
    EXPECT_EQ(StrokeTexts(target), StrokeTexts(source));
}

TEST(KeyMappingText, ABadTextChangesNothing)
{
    // Placed before most of the faulty parts: if it were applied before the error was noticed,
    // command 1 would move from Left (0x25) to Right (0x27) and the final comparison would fail.
    const QString good = QStringLiteral("01000000010000000100000027000000"); // 1 -> Right
    // The lengths are the point here. The cut record has 7 bytes where number and stroke count
    // need 8; the next one announces 16 strokes with nothing behind them; FFFFFFFF is a key count
    // of -1. Text of fewer than two characters is ignored without an error.
    const struct
    {
        const char *label;
        QString text;
        bool raises;
    } cases[] = {
        {"empty", QString(), false},
        {"one character", QStringLiteral("0"), false},
        {"odd length", good + u'0', true},
        {"not hexadecimal", QString(good).replace(3, 1, u'G'), true},
        {"record cut short", good + QStringLiteral("04010000010000"), true},
        {"more strokes than bytes", good + QStringLiteral("0401000010000000"), true},
        {"negative key count", good + QStringLiteral("0401000001000000FFFFFFFF"), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        TSyntKeyMapping mapping;
        mapping.AddDefaultCommands();
        const QString before = mapping.AsString();
        if (c.raises)
            EXPECT_THROW(mapping.SetAsString(c.text), EReadError);
        else
            EXPECT_NO_THROW(mapping.SetAsString(c.text));
        EXPECT_EQ(mapping.AsString(), before);
    }
}

TEST(KeyMappingText, StreamsThroughTheTextForm)
{
    TSyntKeyMapping source;
    source.SetName(QStringLiteral("KeyMap"));
    source.SetUseFirstControlKeys(true);
    source.Add(377, QStringLiteral("Selection modes"), QStringLiteral("Mark Selection Start"),
        QStringLiteral("Marks the beginning of a block"), 0x42404B, ShortCut(VK_F1 + 4));
    // Covers the other kind of item, one that is not bindable and has no strokes.
    source.Add(
        17, QStringLiteral("Navigation"), QString(), QStringLiteral("To position"), 0xFFFFFFFFu, 0);
    source.CommandByID(377)
        ->KeyStrokes()
        ->GetItem(0)
        ->KeyDefs()
        ->GetItem(1)
        ->SetOptionalControlKeys(true);

    const QString text = WriteComponentText(&source);
    EXPECT_TRUE(text.startsWith(QStringLiteral("object KeyMap: TSyntKeyMapping")));
    // The strokes are written as part of the items, so neither the hexadecimal text nor the old
    // list may appear beside them.
    EXPECT_FALSE(text.contains(QStringLiteral("AsString")));
    EXPECT_FALSE(text.contains(QStringLiteral("KeyInfo")));

    TSyntKeyMapping target;
    TComponentReader reader;
    reader.ReadComponentText(text, &target);
    // Writing the target again must give the same text, which covers the name, captions and
    // categories in one step.
    EXPECT_EQ(WriteComponentText(&target), text);
    EXPECT_TRUE(target.UseFirstControlKeys());
    ASSERT_EQ(target.Items()->Count(), 2);
    // The hexadecimal records have no field for this flag or for the optional control keys, so
    // comparing AsString alone would not notice their loss.
    EXPECT_FALSE(target.CommandByID(17)->Customizable());
    EXPECT_TRUE(target.CommandByID(377)
                    ->KeyStrokes()
                    ->GetItem(0)
                    ->KeyDefs()
                    ->GetItem(1)
                    ->OptionalControlKeys());
    EXPECT_EQ(target.AsString(), source.AsString());
}

TEST(KeyMappingText, ReadsTheOldKeyInfoOnTopOfTheDefaultTable)
{
    TSyntKeyMapping mapping;
    TComponentReader reader;
    // KeyInfo is a flat list of triples: command, first key value, second key value. 16474 is
    // 0x405A (Ctrl+Z), 4341835 is 0x42404B (Ctrl+K, B) and 114 is 0x72 (F3).
    reader.ReadComponentText(QStringLiteral("object KeyMapping1: TSyntKeyMapping\r\n"
                                            "  KeyInfo = (\r\n"
                                            "    304\r\n    16474\r\n    0\r\n"
                                            "    9999\r\n    65\r\n    0\r\n"
                                            "    377\r\n    4341835\r\n    114)\r\n"
                                            "end\r\n"),
        &mapping);
    // The mapping started empty, so reading the list brought in the default table. The unknown
    // 9999 is skipped and not added as an item.
    ASSERT_EQ(mapping.Items()->Count(), 200);
    EXPECT_EQ(mapping.Items()->GetItem(0)->Command(), 1);
    EXPECT_EQ(mapping.CommandByID(9999), nullptr);
    const TKeyStrokes *undo = mapping.CommandByID(304)->KeyStrokes();
    // A triple replaces the strokes of its command: the zero second value leaves undo without its
    // default Alt+Backspace.
    ASSERT_EQ(undo->Count(), 1);
    EXPECT_EQ(undo->GetItem(0)->AsString(), u"Ctrl+Z");
    const TKeyStrokes *mark = mapping.CommandByID(377)->KeyStrokes();
    ASSERT_EQ(mark->Count(), 2);
    EXPECT_EQ(mark->GetItem(0)->AsString(), u"Ctrl+K \u00B7 B");
    EXPECT_EQ(mark->GetItem(1)->AsString(), u"F3");
    // Command 1 is not in the list and keeps its default key, the left arrow, shown by its French
    // name.
    EXPECT_EQ(mapping.CommandByID(1)->KeyStrokes()->GetItem(0)->AsString(), u"Gauche");

    // A list that is not whole triples is refused before the table is added.
    TSyntKeyMapping refused;
    EXPECT_THROW(reader.ReadComponentText(
                     QStringLiteral("object K: TSyntKeyMapping\r\n  KeyInfo = (\r\n    304\r\n"
                                    "    16474)\r\nend\r\n"),
                     &refused),
        EReadError);
    EXPECT_EQ(refused.Items()->Count(), 0);
}

} // namespace
