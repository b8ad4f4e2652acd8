/*
 * Drives the collection frame as a user would, by picking lines, clicking its buttons, dragging,
 * renaming and importing, and then compares the rule collection with the list widget, since the
 * two must agree. THost puts the frame on a window with neighbouring controls and counts the
 * frame's callbacks; TImport adds sibling lexers under one owner and works the modal import dialog
 * from a timer. A test hands the frame a collection with SetCollection, selects a line, resets the
 * counters and only then acts, so that the counts belong to the action alone. The drawing test
 * shows the window and counts coloured pixels, and the last test checks how an import finds its
 * source collection without any frame.
 */
#include "engine/services/lexerdialogs/colframe.h"

#include "engine/services/lexerdialogs/importrules.h"
#include "engine/text/syntax/lexer.h"
#include "platform/core/exception.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A host like the dialogs': the frame, an item editor beside it, a button that keeps its state,
// and a group holding both kinds.
struct THost : ::testing::Test
{
    // Declared first because the initialisers below pass it as parent; Qt deletes child widgets
    // with their parent, so the raw pointers need no delete.
    QWidget Window;
    TSyntColFrame *Frame = new TSyntColFrame(&Window);
    QLineEdit *Editor = new QLineEdit(&Window);
    QPushButton *Kept = new QPushButton(&Window);
    QGroupBox *Group = new QGroupBox(&Window);
    // These two sit one level deeper. In Qt a disabled container switches off everything inside
    // it, so GroupKept can stay enabled only if the group itself is left on and its children are
    // switched one by one.
    QCheckBox *GroupEditor = new QCheckBox(Group);
    QPushButton *GroupKept = new QPushButton(Group);
    TTokenRuleCollection Rules;
    int Changes = 0, NameChanges = 0, OrderChanges = 0;

    THost()
    {
        // The mark is a property on the control itself. It is set before a collection is handed
        // over, so it is in place when the frame first switches its neighbours.
        Kept->setProperty("Tag", TSyntColFrame::KeepEnabledTag);
        GroupKept->setProperty("Tag", TSyntColFrame::KeepEnabledTag);
        for (const char *name : {"A", "B", "C"})
            Rules.Add()->SetDisplayName(QString::fromLatin1(name));
        // The sender has to be the frame, not the button or list that started the change; a wrong
        // sender fails the running test from inside the callback.
        Frame->OnChange = [this](QObject *Sender) {
            EXPECT_EQ(Sender, Frame);
            ++Changes;
        };
        Frame->OnChangeName = [this](QObject *) { ++NameChanges; };
        Frame->OnChangeOrder = [this](QObject *) { ++OrderChanges; };
    }

    // Reads the texts from the widget while Names() reads the collection, so comparing both
    // notices a move that reached only one of them.
    QStringList Lines() const
    {
        QStringList lines;
        for (int i = 0; i < Frame->LB->count(); ++i)
            lines << Frame->LB->item(i)->text();
        return lines;
    }
    QStringList Names() const
    {
        QStringList names;
        for (int i = 0; i < Rules.Count(); ++i)
            names << Rules.Items(i)->DisplayName();
        return names;
    }
    // Down, up, new, delete all, disable, delete, name box.
    std::vector<bool> Buttons() const
    {
        // The flags don't follow the button numbers: 5 and 6 come before 4, so the sixth flag is
        // the delete button. SpeedButton7, the import, is left out and has to be checked on its
        // own.
        return {Frame->SpeedButton1->isEnabled(), Frame->SpeedButton2->isEnabled(),
            Frame->SpeedButton3->isEnabled(), Frame->SpeedButton5->isEnabled(),
            Frame->SpeedButton6->isEnabled(), Frame->SpeedButton4->isEnabled(),
            Frame->Edit->isEnabled()};
    }
    void ResetCounts() { Changes = NameChanges = OrderChanges = 0; }
};

TEST_F(THost, WithoutACollectionEverythingIsOff)
{
    EXPECT_EQ(Frame->LB->count(), 0);
    EXPECT_EQ(Buttons(), std::vector<bool>(7, false));
    EXPECT_FALSE(Frame->SpeedButton7->isEnabled());
    // With nothing selected Current() throws EAbort instead of returning null, so a caller has to
    // check the selection first or let the abort pass through.
    EXPECT_THROW(Frame->Current(), EAbort);
    // The handler is called directly because a disabled button would swallow a click; without a
    // collection it must add no line.
    Frame->SpeedButton3Click();
    EXPECT_EQ(Frame->LB->count(), 0);
}

TEST_F(THost, ListOperations)
{
    const struct
    {
        const char *Label;
        int Select; // line selected before the action (-2: leave as is)
        // A plain function pointer is enough since the lambdas capture nothing; the frame comes in
        // as the argument.
        void (*Action)(TSyntColFrame &);
        QStringList Expected;
        int Selected;
        int Orders;
        std::vector<bool> ButtonsAfter;
    } cases[] = {
        {"down", 0, [](TSyntColFrame &F) { F.SpeedButton1Click(); }, {"B", "A", "C"}, 1, 1,
            {true, true, true, true, true, true, true}},
        {"down from the last line", 2, [](TSyntColFrame &F) { F.SpeedButton1Click(); },
            {"A", "B", "C"}, 2, 0, {false, true, true, true, true, true, true}},
        {"up", 2, [](TSyntColFrame &F) { F.SpeedButton2Click(); }, {"A", "C", "B"}, 1, 1,
            {true, true, true, true, true, true, true}},
        {"up from the first line", 0, [](TSyntColFrame &F) { F.SpeedButton2Click(); },
            {"A", "B", "C"}, 0, 0, {true, false, true, true, true, true, true}},
        {"new", 0, [](TSyntColFrame &F) { F.SpeedButton3Click(); }, {"A", "B", "C", "Token rule 1"},
            3, 1, {false, true, true, true, true, true, true}},
        {"delete the last", 2, [](TSyntColFrame &F) { F.SpeedButton4Click(); }, {"A", "B"}, 1, 1,
            {false, true, true, true, true, true, true}},
        {"delete the first", 0, [](TSyntColFrame &F) { F.SpeedButton4Click(); }, {"B", "C"}, 0, 1,
            {true, false, true, true, true, true, true}},
        {"delete all", 1, [](TSyntColFrame &F) { F.SpeedButton5Click(); }, {}, -1, 1,
            {false, false, true, false, false, false, false}},
    };
    // Cases share one frame and one collection, so each refills A, B, C and calls SetCollection
    // again to rebuild the list; otherwise a case would start from the order its predecessor left.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        Rules.Clear();
        for (const char *name : {"A", "B", "C"})
            Rules.Add()->SetDisplayName(QString::fromLatin1(name));
        Frame->SetCollection(&Rules);
        Frame->LB->setCurrentRow(c.Select);
        // Reset after the selection and before the action, or events from the setup would be
        // counted too.
        ResetCounts();
        c.Action(*Frame);
        EXPECT_EQ(Names(), c.Expected) << "the collection";
        EXPECT_EQ(Lines(), c.Expected) << "the list";
        EXPECT_EQ(Frame->LB->currentRow(), c.Selected);
        EXPECT_EQ(OrderChanges, c.Orders);
        // Orders doubles as the expected number of OnChange calls: a refused move raises neither
        // event, a successful one raises each once.
        EXPECT_EQ(Changes, c.Orders) << "the selection step ran with each change of order";
        EXPECT_EQ(Buttons(), c.ButtonsAfter);
        // The empty case is skipped because Current() would throw there.
        if (c.Selected >= 0) {
            EXPECT_EQ(Frame->Current(), Rules.Items(c.Selected));
        }
    }
}

TEST_F(THost, DraggingALineMovesItsItem)
{
    Frame->SetCollection(&Rules);
    Frame->LB->setCurrentRow(0);
    ResetCounts();
    // The line is taken out and put in at the target, not swapped: A leaves B, C and lands at
    // index 2, giving B, C, A. A swap would have given C, B, A.
    Frame->LBDragDrop(2);
    EXPECT_EQ(Names(), QStringList({"B", "C", "A"}));
    EXPECT_EQ(Lines(), Names());
    EXPECT_EQ(Frame->LB->currentRow(), 2);
    EXPECT_EQ(OrderChanges, 1);
    Frame->LBDragDrop(-1);
    EXPECT_EQ(Names(), QStringList({"B", "C", "A"})) << "dropped beside the lines";
    EXPECT_EQ(OrderChanges, 1);
}

TEST_F(THost, TheEditorBesideFollowsTheSelection)
{
    Frame->SetCollection(&Rules);
    EXPECT_EQ(Frame->LB->currentRow(), 0) << "the first line is selected";
    EXPECT_EQ(Frame->Edit->text(), QStringLiteral("A"));
    EXPECT_TRUE(Editor->isEnabled());

    Frame->LB->setCurrentRow(-1);
    EXPECT_FALSE(Frame->ParentEnabled());
    EXPECT_FALSE(Editor->isEnabled());
    EXPECT_FALSE(GroupEditor->isEnabled()) << "inside a container too";
    EXPECT_TRUE(Kept->isEnabled()) << "the tagged control keeps its state";
    EXPECT_TRUE(GroupKept->isEnabled());
    // The frame and its new button must stay on without a selection, or the user could neither
    // pick another line nor add one.
    EXPECT_TRUE(Frame->isEnabled());
    EXPECT_TRUE(Frame->SpeedButton3->isEnabled());
    EXPECT_EQ(Frame->Edit->text(), QString());
    EXPECT_THROW(Frame->Current(), EAbort);

    Frame->LB->setCurrentRow(1);
    EXPECT_TRUE(Editor->isEnabled());
    EXPECT_TRUE(GroupEditor->isEnabled());

    // Deleting the only item leaves no selection and the editor disabled.
    Rules.Clear();
    // A fresh one-item collection, so that the delete below leaves no neighbour to select and the
    // row becomes -1.
    Rules.Add()->SetDisplayName(QStringLiteral("Only"));
    Frame->SetCollection(&Rules);
    Frame->SpeedButton4Click();
    EXPECT_EQ(Frame->LB->currentRow(), -1);
    EXPECT_FALSE(Editor->isEnabled());
    EXPECT_TRUE(Kept->isEnabled());
}

TEST_F(THost, DisableTogglesTheItem)
{
    Frame->SetCollection(&Rules);
    Frame->LB->setCurrentRow(1);
    ResetCounts();
    // click() also toggles the button's checked state, which a direct handler call would not.
    // Checked means the item is disabled, the reverse of Enabled().
    Frame->SpeedButton6->click();
    EXPECT_FALSE(Rules.Items(1)->Enabled());
    EXPECT_EQ(Changes, 1);
    // Going to another line and back shows that the button is set from the selected item and
    // doesn't just keep its own last state.
    Frame->LB->setCurrentRow(0);
    EXPECT_FALSE(Frame->SpeedButton6->isChecked());
    Frame->LB->setCurrentRow(1);
    EXPECT_TRUE(Frame->SpeedButton6->isChecked()) << "down for a disabled item";
    Frame->SpeedButton6->click();
    EXPECT_TRUE(Rules.Items(1)->Enabled());
}

TEST_F(THost, Renaming)
{
    Frame->SetCollection(&Rules);
    Frame->LB->setCurrentRow(1);
    ResetCounts();
    // The cases build on each other, all on item 1: "Bee" from the first is what the refused "A"
    // falls back to, and the empty name from the fourth is what Escape restores. A refused name
    // still raises one name event, Escape raises none.
    const struct
    {
        const char *Label;
        const char *Typed;
        int Key; // 0: the box is left
        const char *Expected;
        int NameEvents;
    } cases[] = {
        {"Enter", "Bee", Qt::Key_Return, "Bee", 1},
        {"another item's name is refused", "A", Qt::Key_Return, "Bee", 1},
        {"leaving the box changed", "Bob", 0, "Bob", 1},
        {"an empty name", "", Qt::Key_Enter, "", 1},
        {"Escape takes the name back", "Zed", Qt::Key_Escape, "", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        ResetCounts();
        Frame->Edit->setText(QString::fromLatin1(c.Typed));
        // QLineEdit::setText clears the modified flag, which typing would set, so it is set by
        // hand; EditExit takes over the text only when the flag is on.
        Frame->Edit->setModified(true);
        if (c.Key)
            QTest::keyClick(Frame->Edit, Qt::Key(c.Key));
        else
            Frame->EditExit();
        EXPECT_EQ(Rules.Items(1)->DisplayName(), QString::fromLatin1(c.Expected));
        // Box, list line and item must end up with the same text, also after a refusal or Escape,
        // where the typed text is thrown away.
        EXPECT_EQ(Frame->Edit->text(), QString::fromLatin1(c.Expected));
        EXPECT_EQ(Frame->LB->item(1)->text(), QString::fromLatin1(c.Expected));
        EXPECT_FALSE(Frame->Edit->isModified());
        EXPECT_EQ(NameChanges, c.NameEvents);
    }
    // Leaving the box unchanged renames nothing.
    Frame->Edit->setText(QStringLiteral("Unseen"));
    // The flag is off after setText, so "Unseen" is ignored and the item keeps the empty name from
    // the cases above.
    Frame->EditExit();
    EXPECT_EQ(Rules.Items(1)->DisplayName(), QString());
}

TEST_F(THost, ListEditingCanBeHidden)
{
    Frame->SetCollection(&Rules);
    EXPECT_TRUE(Frame->AllowListEdit());
    Frame->SetAllowListEdit(false);
    EXPECT_FALSE(Frame->AllowListEdit());
    // isHidden() is used because the window isn't shown here: isVisible() would be false for every
    // child, hidden on purpose or not.
    EXPECT_TRUE(Frame->ButtonBar->isHidden());
    EXPECT_TRUE(Frame->Edit->isHidden());
    EXPECT_FALSE(Frame->LB->isHidden());
}

// Drawn lines: the text of an invalid rule is red, of a disabled item silver, even when invalid.
TEST_F(THost, InvalidRulesAreRedAndDisabledOnesSilver)
{
    // An unclosed character class and an unclosed group, neither of which is a valid expression.
    // The second rule is disabled as well, to see which of the two colours wins.
    Rules.Items(0)->SetExpression(QStringLiteral("[a-z"));
    Rules.Items(1)->SetExpression(QStringLiteral("(x"));
    Rules.Items(1)->SetEnabled(false);
    Rules.Items(2)->SetExpression(QStringLiteral("ok"));
    // Wide capitals cover many pixels, which keeps the counts below well clear of their limit of
    // 10.
    for (int i = 0; i < 3; ++i)
        Rules.Items(i)->SetDisplayName(QStringLiteral("WWWWWWWW %1").arg(i));
    ASSERT_TRUE(Rules.Items(0)->IsInvalid());
    ASSERT_TRUE(Rules.Items(1)->IsInvalid());
    ASSERT_FALSE(Rules.Items(2)->IsInvalid());
    Frame->SetCollection(&Rules);
    // No line may be selected, since a selected one is drawn in the highlight colours and would
    // upset the counts.
    Frame->LB->setCurrentRow(-1);
    Window.resize(300, 300);
    Frame->setGeometry(0, 0, 200, 200);
    Window.show();
    const QImage image = Frame->LB->viewport()->grab().toImage();
    // Counts the pixels of one line that match Pred; the line's rectangle is cut to the image
    // first so that no pixel outside it is read.
    auto countRow = [&](int Line, auto Pred) {
        const QRect r = Frame->LB->visualItemRect(Frame->LB->item(Line)).intersected(image.rect());
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += Pred(QColor(image.pixel(x, y)));
        return n;
    };
    // The limits leave room for smoothed edges. Silver needs three equal channels from 150 to 215,
    // which takes in 192 but neither black nor the white at 255.
    auto red = [](QColor c) { return c.red() > 200 && c.green() < 80 && c.blue() < 80; };
    auto silver = [](QColor c) {
        return c.red() == c.green() && c.green() == c.blue() && c.red() >= 150 && c.red() <= 215;
    };
    // Pure red has a lightness of about 127 and silver 192, so neither counts as dark, and a dark
    // pixel means text in the normal colour.
    auto dark = [](QColor c) { return c.lightness() < 100; };
    EXPECT_GT(countRow(0, red), 10) << "invalid";
    EXPECT_EQ(countRow(0, dark), 0);
    EXPECT_EQ(countRow(1, red), 0) << "disabled beats invalid";
    EXPECT_GT(countRow(1, silver), 10);
    EXPECT_EQ(countRow(1, dark), 0);
    EXPECT_EQ(countRow(2, red), 0) << "a valid rule in the window text colour";
    EXPECT_GT(countRow(2, dark), 10);

    // Now asked with the selected flag true: silver still wins for a disabled item, while a valid
    // enabled one takes the palette's highlighted text colour.
    EXPECT_EQ(TSyntColFrame::ItemTextColor(Rules.Items(1), true, Frame->palette()),
        QColor(192, 192, 192));
    EXPECT_EQ(TSyntColFrame::ItemTextColor(Rules.Items(2), true, Frame->palette()),
        Frame->palette().color(QPalette::HighlightedText));
}

// Sibling lexers of one owner, and an import that ticks the rows it is told to.
struct TImport : THost
{
    // Declared before the three lexers because their initialisers pass it as owner; the import is
    // given this owner and looks for lexers there.
    TComponent Owner;
    TSyntAnalyzer *Edited = new TSyntAnalyzer(&Owner);
    TSyntAnalyzer *Empty = new TSyntAnalyzer(&Owner);
    TSyntAnalyzer *Source = new TSyntAnalyzer(&Owner);
    QStringList RowsSeen;
    // Starts as true so that a false seen later can only have been read from the dialog.
    bool OkEnabledBefore = true;

    TImport()
    {
        Edited->SetLexerName(QStringLiteral("Edited"));
        Empty->SetLexerName(QStringLiteral("Empty"));
        Source->SetLexerName(QStringLiteral("Source"));
        Edited->TokenRules()->Add()->SetDisplayName(QStringLiteral("E1"));
        // "B" is also a name in Rules, which makes one of the imported names clash on purpose.
        for (const char *name : {"S1", "B", "S3"}) {
            TTokenRule *rule = Source->TokenRules()->Add();
            rule->SetDisplayName(QString::fromLatin1(name));
            rule->SetExpression(QStringLiteral("s+"));
        }
        Frame->SetImportLexOwner(&Owner);
        Frame->SetCollection(&Rules);
    }

    // Opens the import dialog, picks lexer line Lexer (-1: as it is) and ticks Rows.
    void RunImport(int Lexer, std::vector<int> Rows, bool Ok = true)
    {
        // Queued before the click, because the click blocks in the modal dialog's own event loop
        // and the timer fires inside that loop. Queued afterwards, it would never get to run while
        // the dialog is open.
        QTimer::singleShot(0, [=, this] {
            auto *dlg = qobject_cast<TImportRules *>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            if (Lexer >= 0)
                dlg->LList->setCurrentRow(Lexer);
            // Rows and OK state are recorded after the lexer is picked but before anything is
            // ticked, so they show what the dialog offered; a ticked row would end in "*".
            RowsSeen.clear();
            for (int i = 0; i < dlg->RuleList->count(); ++i)
                RowsSeen << dlg->RuleList->item(i)->text()
                        + (dlg->RuleList->item(i)->checkState() == Qt::Checked ? "*" : "");
            OkEnabledBefore = dlg->OkButton->isEnabled();
            for (int row : Rows)
                dlg->RuleList->item(row)->setCheckState(Qt::Checked);
            if (Ok)
                dlg->OkButton->click();
            else
                dlg->CancelButton->click();
        });
        Frame->SpeedButton7->click();
    }
};

TEST_F(TImport, CopiesTheCheckedItemsToTheEnd)
{
    ResetCounts();
    RunImport(1, {0, 1});
    ASSERT_NE(Frame->ImportDlg(), nullptr);
    QStringList lexers;
    for (int i = 0; i < Frame->ImportDlg()->LList->count(); ++i)
        lexers << Frame->ImportDlg()->LList->item(i)->text();
    EXPECT_EQ(lexers, QStringList({"Edited", "Source"})) << "lexers without rules are left out";
    EXPECT_FALSE(OkEnabledBefore);
    EXPECT_EQ(RowsSeen, QStringList({"S1", "B", "S3"}));
    EXPECT_EQ(Names(), QStringList({"A", "B", "C", "S1", "Token rule 1"}))
        << "a taken name keeps the new item's default name";
    EXPECT_EQ(Rules.Items(3)->Expression(), QStringLiteral("s+"));
    EXPECT_EQ(Lines(), Names());
    EXPECT_EQ(Frame->LB->currentRow(), 4) << "the last line";
    // Two rules were copied, yet the order event comes once for the whole import.
    EXPECT_EQ(OrderChanges, 1);

    // Reopened: the lexer shown last, every row unchecked. Cancel copies nothing.
    ResetCounts();
    // Line -1 keeps the lexer shown before; row 2 is ticked but cancelled, so the count stays at 3
    // + 2 = 5.
    RunImport(-1, {2}, false);
    EXPECT_EQ(RowsSeen, QStringList({"S1", "B", "S3"}));
    EXPECT_EQ(Rules.Count(), 5);
    EXPECT_EQ(OrderChanges, 0);
}

TEST_F(TImport, WithoutSiblingsTheListIsEmpty)
{
    // The target's kind decides which lexers are listed: they have token rules here but no block
    // rules, so the list is empty and OK stays off.
    TBlockRuleCollection blocks;
    Frame->SetCollection(&blocks);
    RunImport(-1, {}, false);
    EXPECT_EQ(Frame->ImportDlg()->LList->count(), 0) << "no lexer has block rules";
    EXPECT_FALSE(OkEnabledBefore);
    EXPECT_EQ(blocks.Count(), 0);
}

TEST(ImportRules, SourceByKindOfTarget)
{
    TSyntAnalyzer lexer;
    TStylesCollection styles;
    TTokenRuleCollection tokens;
    TBlockRuleCollection blocks;
    TSubAnalyzerRules subs;
    EXPECT_EQ(TImportRules::SourceCollection(&lexer, &styles), lexer.Formats());
    EXPECT_EQ(TImportRules::SourceCollection(&lexer, &tokens), lexer.TokenRules());
    EXPECT_EQ(TImportRules::SourceCollection(&lexer, &blocks), lexer.BlockRules());
    EXPECT_EQ(TImportRules::SourceCollection(&lexer, &subs), lexer.SubAnalyzers());
    // A collection of the base item class is none of the four kinds above, and the lookup answers
    // that with EAbort instead of null.
    TSyntCollection other(TSyntCollectionItem::staticMetaObject);
    EXPECT_THROW(TImportRules::SourceCollection(&lexer, &other), EAbort);
}

} // namespace
