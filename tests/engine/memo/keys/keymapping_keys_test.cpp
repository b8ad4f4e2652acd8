/*
 * Checks the building blocks below a key mapping: the queue of recent keys, the single key, the
 * stroke made of several keys and the list of strokes. The queue tests drive time through a
 * hand-moved clock, since a pause decides which keys still belong together. The other tests cover
 * how a key matches, and how strokes are read, printed, split from a packed value and compared.
 */
#include "engine/memo/keys/keymapping_keys.h"

#include <gtest/gtest.h>

namespace {

constexpr TShortCut CtrlK = ShortCut('K', scCtrl);
constexpr TShortCut KeyB = ShortCut('B');

// A queue whose clock the test moves by hand.
class KeyQueueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The clock reads the fixture's Now at each call, so changing Now is enough to move time.
        Queue.SetClock([this] { return Now; });
    }
    void Press(TShortCut Key, uint32_t AfterMs = 10)
    {
        // Time moves before the key is added, so AfterMs is the pause in front of this key.
        Now += AfterMs;
        Queue.Add(Key);
    }
    std::vector<TShortCut> Keys() const
    {
        std::vector<TShortCut> keys;
        for (int i = 0; i < Queue.Count(); ++i)
            keys.push_back(Queue.GetKeys(i));
        return keys;
    }

    uint32_t Now = 5000;
    TKeyQueue Queue;
};

TEST_F(KeyQueueTest, KeepsTheNewestKeysFirstUpToItsSize)
{
    EXPECT_EQ(Queue.MaxInterval(), 1000u);
    EXPECT_EQ(Queue.MaxQueueSize(), 3);
    // Four keys into a queue of three: A, the oldest, drops out.
    for (TShortCut k : {'A', 'B', 'C', 'D'})
        Press(k);
    EXPECT_EQ(Keys(), (std::vector<TShortCut> {'D', 'C', 'B'}));

    Queue.Add(0x12345678); // only the low word is a key
    EXPECT_EQ(Queue.GetKeys(0), 0x5678);

    // Shrinking takes effect at once and keeps the newest key.
    Queue.SetMaxQueueSize(1);
    EXPECT_EQ(Keys(), (std::vector<TShortCut> {0x5678}));
    // A refused size must leave the earlier limit of 1 in force.
    for (int bad : {0, -3}) {
        SCOPED_TRACE(bad);
        try {
            Queue.SetMaxQueueSize(bad);
            ADD_FAILURE() << "accepted";
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), u"MaxQueueSize should be greater 1");
        }
        EXPECT_EQ(Queue.MaxQueueSize(), 1);
    }
}

TEST_F(KeyQueueTest, APauseLongerThanTheIntervalForgetsOlderKeys)
{
    Press(CtrlK);
    Press(KeyB, 1500);
    EXPECT_EQ(Keys(), (std::vector<TShortCut> {KeyB}));

    Press(CtrlK, 1000); // exactly the interval still counts as one chord
    EXPECT_EQ(Keys(), (std::vector<TShortCut> {CtrlK, KeyB}));

    // The tick count wraps after 49 days; the unsigned difference still measures the pause.
    Now = 0xFFFFFF00u;
    Queue.Clear();
    Press(CtrlK, 0);
    // Now wraps from 0xFFFFFF00 to 0x100. The unsigned difference is 0x200, or 512 ms, which is
    // within the interval of 1000.
    Press(KeyB, 0x200);
    EXPECT_EQ(Keys(), (std::vector<TShortCut> {KeyB, CtrlK}));

    Queue.SetMaxInterval(0); // never forgets
    Press('X', 100000);
    EXPECT_EQ(Queue.Count(), 3);
}

TEST_F(KeyQueueTest, AssignCopiesTheLimitsOnly)
{
    TKeyQueue other;
    other.SetMaxInterval(250);
    other.SetMaxQueueSize(2);
    for (TShortCut k : {'A', 'B', 'C'})
        Press(k);
    // The new limit of 2 also trims the keys already held, from C, B, A to C, B. The source's own
    // keys, none here, do not replace them.
    Queue.Assign(&other);
    EXPECT_EQ(Queue.MaxInterval(), 250u);
    EXPECT_EQ(Keys(), (std::vector<TShortCut> {'C', 'B'}));
    EXPECT_EQ(other.Count(), 0);

    QObject stranger;
    EXPECT_THROW(Queue.Assign(&stranger), EConvertError);
}

TEST(KeyDef, OptionalControlKeysMatchWhateverModifiersAreHeld)
{
    TKeyDefs defs;
    TKeyDef *f3 = defs.Add();
    f3->SetShortCut(ShortCut(VK_F1 + 2));
    // Here strict is the answer when neither the key's own flag nor the argument relaxes the
    // match, and optional the answer when at least one does. Relaxing ignores modifiers only: F4
    // still never matches F3.
    const struct
    {
        TShortCut key;
        bool strict;
        bool optional;
    } cases[] = {
        {ShortCut(VK_F1 + 2), true, true},
        {ShortCut(VK_F1 + 2, scShift), false, true},
        {ShortCut(VK_F1 + 2, scCtrl | scAlt), false, true},
        {ShortCut(VK_F1 + 3), false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        f3->SetOptionalControlKeys(false);
        EXPECT_EQ(f3->IsHandled(c.key, false), c.strict);
        EXPECT_EQ(f3->IsHandled(c.key, true), c.optional);
        f3->SetOptionalControlKeys(true);
        EXPECT_EQ(f3->IsHandled(c.key, false), c.optional);
    }
}

TEST(KeyStroke, TextJoinsKeysWithADotAndReadsPartsSplitAtArrows)
{
    TKeyStrokes strokes;
    // The low word 0x404B is Ctrl+K and the high word 0x42 is B.
    TKeyStroke *chord = strokes.AddDbl(0x42404B);
    ASSERT_NE(chord, nullptr);
    EXPECT_EQ(chord->AsString(), u"Ctrl+K \u00B7 B");
    EXPECT_EQ(chord->DisplayName(), chord->AsString());

    TKeyStroke *typed = strokes.Add();
    // Blanks around a part are dropped, and the empty part after the last arrow adds no key.
    typed->SetAsString(QStringLiteral(" Ctrl+K => B =>  "));
    EXPECT_TRUE(typed->IsEqual(*chord));

    // The dot is not a separator when reading: the whole text is one unreadable key.
    typed->SetAsString(chord->AsString());
    ASSERT_EQ(typed->KeyDefs()->Count(), 1);
    // Text that names no key still yields a key entry, with value 0.
    EXPECT_EQ(typed->KeyDefs()->GetItem(0)->ShortCut(), 0);
}

TEST(KeyStrokes, AddDblSplitsAChordValue)
{
    TKeyStrokes strokes;
    // Zero means no keys, so no stroke is made and the caller gets null.
    EXPECT_EQ(strokes.AddDbl(0), nullptr);
    EXPECT_EQ(strokes.Count(), 0);

    const struct
    {
        uint32_t value;
        std::vector<TShortCut> keys;
    } cases[] = {
        {0x8008, {0x8008}}, {0x4B404F, {0x404F, 'K'}},
        {0xE0250000u, {0xE025}}, // an empty low word adds no key
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        TKeyStroke *stroke = strokes.AddDbl(c.value);
        ASSERT_EQ(stroke, strokes.Last());
        std::vector<TShortCut> keys;
        for (int i = 0; i < stroke->KeyDefs()->Count(); ++i)
            keys.push_back(stroke->KeyDefs()->GetItem(i)->ShortCut());
        EXPECT_EQ(keys, c.keys);
    }

    TKeyStrokes copy;
    copy.Assign(strokes);
    EXPECT_TRUE(copy.IsEqual(strokes));
    // Item 1 is the chord Ctrl+O, K. Changing the copy alone must break equality, which shows both
    // that the copy has its own keys and that IsEqual looks at this flag.
    copy.GetItem(1)->KeyDefs()->GetItem(1)->SetOptionalControlKeys(true);
    EXPECT_FALSE(copy.IsEqual(strokes));
}

} // namespace
