#include "engine/memo/keys/keymapping.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

namespace {

constexpr TShortCut CtrlK = ShortCut('K', scCtrl);

// A small mapping where chords and single keys overlap.
class KeyMappingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // No time limit by default; the test about pauses sets its own.
        Queue.SetMaxInterval(0);
        // The order of these calls matters: tests reach items by index (335 is 0, 377 is 1, 10 is
        // 2, 11 is 3, 12 is 4), and the first item wins between equal strokes.
        Mapping.Add(335, QStringLiteral("Deleting"), QStringLiteral("Delete to Line Begin"),
            QStringLiteral("Delete to begin"), ShortCut('B', scCtrl), 0);
        Mapping.Add(377, QStringLiteral("Selection"), QStringLiteral("Mark"),
            QStringLiteral("Mark start"), 0x42404B, 0);
        Mapping.Add(
            10, QStringLiteral("Test"), QStringLiteral("Bee"), QStringLiteral("Plain B"), 'B', 0);
        Mapping.Add(11, QStringLiteral("Test"), QStringLiteral("Also Bee"),
            QStringLiteral("Plain B again"), 'B', 0);
        Mapping.Add(12, QStringLiteral("Test"), QStringLiteral("Triple"),
            QStringLiteral("Three keys"), 0x42404B, 0);
        // A packed value holds two keys at most, so the third is inserted in front by hand. Index
        // 4 is the item just added.
        Mapping.Items()->GetItem(4)->KeyStrokes()->GetItem(0)->KeyDefs()->Insert(0)->SetShortCut(
            ShortCut('Q', scCtrl)); // Ctrl+Q, Ctrl+K, B
    }
    // Types the keys in the order given, oldest first, into an emptied queue and returns the
    // command number, or 0 when no stroke fits.
    int Press(std::initializer_list<TShortCut> Keys)
    {
        Queue.Clear();
        for (TShortCut k : Keys)
            Queue.Add(k);
        return Mapping.IsHandledCmd(Queue);
    }

    TSyntKeyMapping Mapping;
    TKeyQueue Queue;
};

TEST_F(KeyMappingTest, TheLongestStrokeWinsThenTheFirstItem)
{
    // A stroke is compared with the newest keys only, as many as it has itself. After Ctrl+K, B
    // both B (10) and the chord (377) fit, and the longer one wins; with Ctrl+Q in front, 12 has
    // three keys and beats both. The flag relaxes the modifiers of later keys but not of the
    // first, so Ctrl+Shift+K, B falls back to plain B.
    const struct
    {
        const char *label;
        bool useFirstControlKeys;
        std::initializer_list<TShortCut> keys;
        int expected;
    } cases[] = {
        {"nothing pressed", false, {}, 0},
        {"single key, first of two items", false, {'B'}, 10},
        {"chord beats the single key it ends with", false, {CtrlK, 'B'}, 377},
        {"older keys play no part", false, {'X', CtrlK, 'B'}, 377},
        {"three keys beat two", false, {ShortCut('Q', scCtrl), CtrlK, 'B'}, 12},
        {"Ctrl held on the second key", false, {CtrlK, ShortCut('B', scCtrl)}, 335},
        {"Ctrl held, later keys relaxed", true, {CtrlK, ShortCut('B', scCtrl)}, 377},
        {"first key keeps its modifiers", true, {ShortCut('K', scCtrl | scShift), 'B'}, 10},
        {"unbound key", false, {ShortCut('B', scAlt)}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        Mapping.SetUseFirstControlKeys(c.useFirstControlKeys);
        EXPECT_EQ(Press(c.keys), c.expected);
    }
    Queue.Clear();
    EXPECT_EQ(Mapping.IsHandled(Queue), nullptr);
}

TEST_F(KeyMappingTest, ChordsNeedTheQueueToHoldThemInTime)
{
    uint32_t now = 0;
    Queue.SetClock([&now] { return now; });
    Queue.SetMaxInterval(1000);
    Queue.Add(CtrlK);
    now += 1500;
    Queue.Add('B');
    // The pause of 1500 ms is over the limit, so Ctrl+K is forgotten and B alone gives 10.
    EXPECT_EQ(Mapping.IsHandledCmd(Queue), 10);

    // With room for one key no chord can match, however fast it is typed: 10 ms would be well
    // within the interval.
    Queue.SetMaxQueueSize(1);
    Queue.Add(CtrlK);
    now += 10;
    Queue.Add('B');
    EXPECT_EQ(Mapping.IsHandledCmd(Queue), 10);
}

TEST_F(KeyMappingTest, CommandLookupFollowsEveryChange)
{
    TecCommandItems *items = Mapping.Items();
    EXPECT_EQ(Mapping.CommandByID(377), items->GetItem(1));
    // The first lookup builds an index from number to item, which later lookups can use.
    EXPECT_TRUE(items->HasIndex());
    EXPECT_EQ(Mapping.CommandByID(376), nullptr);
    EXPECT_EQ(Mapping.CommandByID(0), nullptr);
    EXPECT_EQ(Mapping.CommandByID(99999), nullptr);

    // Renumbering an item must drop the index, or 377 would still be found and 376 would not.
    items->GetItem(1)->SetCommand(376);
    EXPECT_FALSE(items->HasIndex());
    EXPECT_EQ(Mapping.CommandByID(377), nullptr);
    EXPECT_EQ(Mapping.CommandByID(376), items->GetItem(1));

    TecCommandItem *added = Mapping.Add(5, QString(), QString(), QString(), 0, 0);
    EXPECT_EQ(Mapping.CommandByID(5), added);
    items->Delete(items->Count() - 1);
    EXPECT_EQ(Mapping.CommandByID(5), nullptr);

    {
        // Inside an update bracket the change notification waits; the index must not.
        TCollectionUpdate update(items);
        EXPECT_NE(Mapping.CommandByID(10), nullptr);
        // The index was built by the lookup just above, so this catches one that is dropped only
        // when the update ends.
        items->GetItem(2)->SetCommand(20);
        EXPECT_EQ(Mapping.CommandByID(10), nullptr);
        EXPECT_EQ(Mapping.CommandByID(20), items->GetItem(2));
    }
}

TEST_F(KeyMappingTest, ValidateNamesTheLaterCommandAndItsKeyStroke)
{
    // Items 10 and 11 share the key B; item 12's stroke is not the same as 377's.
    try {
        Mapping.Validate();
        ADD_FAILURE() << "no duplicate found";
    } catch (const EDuplicateKeyStroke &e) {
        EXPECT_EQ(e.Message(), u"Command \"Plain B again\" has duplicated keystroke \"B\"");
        EXPECT_EQ(e.Command, Mapping.CommandByID(11));
        // The index is the stroke's position within the reported command, not within the mapping.
        EXPECT_EQ(e.KeyStrokeIdx, 0);
        EXPECT_STREQ(e.ClassName(), "EDuplicateKeyStroke");
    }

    // With 11 unbound no duplicate is left. Plain B, Ctrl+K, B and Ctrl+Q, Ctrl+K, B may end
    // alike, since only whole strokes are compared.
    Mapping.CommandByID(11)->KeyStrokes()->Clear();
    EXPECT_NO_THROW(Mapping.Validate());

    // Two equal strokes of one command: the pair is found from the earlier one.
    TKeyStrokes *strokes = Mapping.CommandByID(377)->KeyStrokes();
    strokes->AddDbl(ShortCut(VK_F1));
    // The command now has Ctrl+K, B, then F1, then Ctrl+K, B again. The reported index is
    // therefore 0, not 2.
    strokes->AddDbl(0x42404B);
    try {
        Mapping.Validate();
        ADD_FAILURE() << "no duplicate found";
    } catch (const EDuplicateKeyStroke &e) {
        EXPECT_EQ(
            e.Message(), u"Command \"Mark start\" has duplicated keystroke \"Ctrl+K \u00B7 B\"");
        EXPECT_EQ(e.KeyStrokeIdx, 0);
    }
    // Validating only reports; the repeated stroke stays in the list.
    EXPECT_EQ(strokes->Count(), 3);
}

TEST_F(KeyMappingTest, AssignCopiesItemsAndTheControlKeysFlag)
{
    // The flags here are set away from their usual values, so a copy that skipped them would show.
    Mapping.SetUseFirstControlKeys(true);
    TecCommandItem *item = Mapping.CommandByID(377);
    item->SetCustomizable(false);
    item->KeyStrokes()->GetItem(0)->KeyDefs()->GetItem(1)->SetOptionalControlKeys(true);

    TSyntKeyMapping copy;
    // An item of the target's own, which must be gone after Assign: the counts below would differ
    // by one otherwise.
    copy.Add(1, QString(), QString(), QString(), 0, 0);
    copy.Assign(&Mapping);
    EXPECT_TRUE(copy.UseFirstControlKeys());
    ASSERT_EQ(copy.Items()->Count(), Mapping.Items()->Count());
    EXPECT_EQ(copy.AsString(), Mapping.AsString());
    const TecCommandItem *copied = copy.CommandByID(377);
    ASSERT_NE(copied, nullptr);
    // The copy holds items of its own, so later edits to one mapping do not reach the other.
    EXPECT_NE(copied, item);
    EXPECT_EQ(copied->Caption(), u"Mark");
    EXPECT_EQ(copied->Category(), u"Selection");
    EXPECT_EQ(copied->DisplayName(), u"Mark start");
    EXPECT_FALSE(copied->Customizable());
    EXPECT_TRUE(copied->KeyStrokes()->IsEqual(*item->KeyStrokes()));

    QObject stranger;
    EXPECT_THROW(copy.Assign(&stranger), EConvertError);
    EXPECT_THROW(copy.Items()->GetItem(0)->Assign(&stranger), EConvertError);
    EXPECT_TRUE(copy.UseFirstControlKeys());
}

TEST_F(KeyMappingTest, MenuShortCutIsTheFirstKeyOfTheFirstStroke)
{
    // For a chord only the first key is returned, here Ctrl+K out of Ctrl+K, B.
    EXPECT_EQ(Mapping.CommandByID(377)->MenuShortCut(), CtrlK);
    TecCommandItem *none = Mapping.Add(7, QString(), QString(), QString(), 0, 0);
    EXPECT_EQ(none->MenuShortCut(), 0);
    none->KeyStrokes()->Add(); // a stroke without keys
    EXPECT_EQ(none->MenuShortCut(), 0);

    // As the first key, 0xFFFFFFFF marks the command as not bindable, and the second key 'A' is
    // then ignored too.
    TecCommandItem *fixed = Mapping.Add(17, QString(), QString(), QString(), 0xFFFFFFFFu, 'A');
    EXPECT_FALSE(fixed->Customizable());
    EXPECT_EQ(fixed->KeyStrokes()->Count(), 0);
}

TEST_F(KeyMappingTest, ExecuteCommandAsksTheHandler)
{
    // Without a handler the command counts as not executed.
    EXPECT_FALSE(Mapping.ExecuteCommand(nullptr, 377, nullptr));
    QObject sender;
    int data = 0;
    QObject *seenSender = nullptr;
    // Handled arrives as false and is the answer of ExecuteCommand, so a handler that does not set
    // it has declined the command.
    Mapping.OnExecuteCommand = [&](QObject *Sender, int Command, void *Data, bool &Handled) {
        seenSender = Sender;
        EXPECT_FALSE(Handled);
        EXPECT_EQ(Data, &data);
        Handled = Command == 377;
    };
    EXPECT_TRUE(Mapping.ExecuteCommand(&sender, 377, &data));
    EXPECT_EQ(seenSender, &sender);
    EXPECT_FALSE(Mapping.ExecuteCommand(&sender, 10, &data));
}

// Closes the next modal dialog with the given result.
void AnswerNextDialog(bool Accept)
{
    // Must be called before Customize, which does not return while its dialog is open. The timer
    // fires once the dialog's own event loop runs.
    QTimer::singleShot(0, [Accept] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        if (Accept)
            dialog->accept();
        else
            dialog->reject();
    });
}

TEST_F(KeyMappingTest, CustomizeEditsACopyAndKeepsItOnlyOnOk)
{
    const QString before = Mapping.AsString();
    EXPECT_FALSE(Mapping.Customize()); // no editor registered

    TSyntKeyMapping *edited = nullptr;
    // The editor works on a separate mapping without an owner. It is a plain widget, so the dialog
    // that gets answered is supplied by Customize.
    SetKeyMappingEditorFactory([&](TSyntKeyMapping *Copy, bool IsDesign) -> QWidget * {
        EXPECT_FALSE(IsDesign);
        EXPECT_NE(Copy, &Mapping);
        EXPECT_EQ(Copy->Owner(), nullptr);
        edited = Copy;
        // The edit to look for afterwards: B is taken away from command 10.
        Copy->CommandByID(10)->KeyStrokes()->Clear();
        return new QWidget;
    });
    AnswerNextDialog(false);
    EXPECT_FALSE(Mapping.Customize());
    EXPECT_EQ(Mapping.AsString(), before);

    // The factory runs again on a new copy, and accepting carries its edit into the mapping.
    AnswerNextDialog(true);
    EXPECT_TRUE(Mapping.Customize());
    EXPECT_NE(edited, nullptr);
    EXPECT_EQ(Mapping.CommandByID(10)->KeyStrokes()->Count(), 0);
    // With 10 unbound, the next item that has B gets the key.
    EXPECT_EQ(Press({'B'}), 11);
    // The factory is set for the whole program and refers to locals of this test, so it has to be
    // removed before they go.
    SetKeyMappingEditorFactory({});
}

} // namespace
