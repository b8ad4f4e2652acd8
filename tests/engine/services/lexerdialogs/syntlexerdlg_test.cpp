/*
 * Tests the lexer configuration dialog as a whole, from opening it on a lexer to OK, Apply,
 * Cancel, saving and importing. The dialog edits its own copy, reached through Synt(), and the
 * lexer it was opened on changes only when that copy is applied or assigned. The fixture builds a
 * lexer with something on every page, and the tests address its styles, rules and conditions by
 * position, so the order in which SetUp adds them matters. Modal dialogs, file prompts and error
 * reports run through global hooks that the tests install and that have to be removed again.
 */
#include "engine/services/lexerdialogs/syntlexerdlg.h"

#include "engine/memo/control/publishedmemo.h"
#include "engine/services/fields/spinsyntaxedit.h"
#include "engine/services/lexerdialogs/codetemplframe.h"
#include "engine/services/lexerdialogs/colframe.h"
#include "engine/services/lexerdialogs/colorbox.h"
#include "engine/services/lexerdialogs/lexerprompts.h"
#include "engine/text/syntax/lexer.h"
#include "platform/gui/application.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// The serialised bytes act as a fingerprint of a lexer: two equal results mean that everything the
// stream stores is the same.
QByteArray Saved(TSyntAnalyzer &Lexer)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    Lexer.SaveToStream(buffer);
    return buffer.data();
}

void Leave(QWidget *Control)
{
    // Delivered directly to the control, so code that reacts to losing focus runs even when the
    // control's page is not in front.
    QFocusEvent event(QEvent::FocusOut);
    QApplication::sendEvent(Control, &event);
}

// The user's ways of changing a control: each goes through the control's own signal or focus.
void Pick(QComboBox *Box, int Index)
{
    Box->setCurrentIndex(Index);
    Q_EMIT Box->activated(Index);
}
void Type(QLineEdit *Edit, const QString &Text)
{
    Edit->setText(Text);
    // QLineEdit::setText clears the modified flag, so it has to be set afterwards for the text to
    // count as typed by the user.
    Edit->setModified(true);
    Leave(Edit);
}
void Type(TSpinSyntaxEdit *Edit, int Value)
{
    // The number goes in as text, as if typed, so negative values such as -2 take the same path.
    Edit->SetText(QString::number(Value));
    Edit->SetModified(true);
    Leave(Edit);
}
void Type(engine::TSyntaxMemo *Memo, const QString &Text)
{
    Memo->SetText(Text);
    Memo->SetModified(true);
    Leave(Memo);
}

QStringList Entries(const QComboBox *Box)
{
    QStringList entries;
    for (int i = 0; i < Box->count(); ++i)
        entries << Box->itemText(i);
    return entries;
}

// A lexer with something on every page, owned with a sibling that can serve as sub-lexer.
class SyntLexerDlg : public korvex::test::TempDirTest
{
protected:
    // Declared before the two lexers because they are created with it as their owner. That common
    // owner is also what makes them siblings, and the sub-lexer list offers both.
    TComponent Owner;
    TSyntAnalyzer *Lexer = new TSyntAnalyzer(&Owner);
    TSyntAnalyzer *Other = new TSyntAnalyzer(&Owner);
    QStringList Reports;

    void SetUp() override
    {
        TempDirTest::SetUp();
        // The hook is global and captures this, so TearDown has to remove it before the fixture is
        // gone.
        SetExceptionReporter([this](const QString &Message, QWidget *) { Reports << Message; });
        Other->SetName(QStringLiteral("Other"));
        Other->SetLexerName(QStringLiteral("Other"));
        TSyntAnalyzer &l = *Lexer;
        l.SetLexerName(QStringLiteral("Sample"));
        l.SetExtentions(QStringLiteral("smp sm2"));
        // The position in this list is the token type: 2 is Id and 4 is String. The token rules,
        // the combo boxes and the condition bits in the tests all count on this order.
        l.SetTokenTypeNames({QStringLiteral("Unknown"), QStringLiteral("Comment"),
            QStringLiteral("Id"), QStringLiteral("Symbol"), QStringLiteral("String")});
        // A new lexer already holds one style, so these become the second to fourth. In the style
        // boxes, where entry 0 stands for none, Keyword is entry 2, Comment entry 3 and String
        // entry 4.
        for (const char *name : {"Keyword", "Comment", "String"})
            l.Formats()->Add()->SetDisplayName(QString::fromLatin1(name));
        TTokenRule *kw = l.TokenRules()->Add();
        kw->SetDisplayName(QStringLiteral("Keywords"));
        kw->SetExpression(QStringLiteral("\\b(begin|end)\\b"));
        kw->SetStyleName(QStringLiteral("Keyword"));
        kw->SetTokenType(2);
        TTokenRule *comment = l.TokenRules()->Add();
        comment->SetExpression(QStringLiteral("//.*"));
        comment->SetTokenType(1);
        // Tests use these positions: 0 is Begin, 1 is End and 4 is Begin2. With two range starts,
        // a parent list reads "-", Begin, Begin2, while the list of end conditions offers End.
        const struct
        {
            const char *Name;
            TTagBlockType Type;
        } blocks[] = {{"Begin", btRangeStart}, {"End", btRangeEnd}, {"Tag", btTagDetect},
            {"Line", btLineBreak}, {"Begin2", btRangeStart}};
        for (const auto &b : blocks) {
            TTagBlockCondition *rule = l.BlockRules()->Add();
            rule->SetDisplayName(QString::fromLatin1(b.Name));
            rule->SetBlockType(b.Type);
            rule->ConditionList()->Add()->SetTagList({QString::fromLatin1(b.Name).toLower()});
        }
        // Refers to another rule by name, so it is set after the loop has added all of them.
        l.BlockRules()->Items(0)->SetBlockEnd(QStringLiteral("End"));
        l.BlockRules()->Items(0)->SetNameFmt(QStringLiteral("%s0"));
        TSubAnalyzerRule *sub = l.SubAnalyzers()->Add();
        sub->SetStartExpression(QStringLiteral("<\\?"));
        sub->SetEndExpression(QStringLiteral("\\?>"));
        sub->SetSyntAnalyzer(Other);
        TCodeTemplate *templ = l.CodeTemplates()->Add();
        templ->SetName(QStringLiteral("beg"));
        templ->SetCode({QStringLiteral("begin"), QStringLiteral("end")});
        l.SetNotes({QStringLiteral("first note"), QStringLiteral("second")});
        l.SetSampleText({QStringLiteral("begin // x"), QStringLiteral("end")});
        l.SetFullRefreshSize(2000);
        l.SetLineComment(QStringLiteral("//"));
        l.SetDefaultStyleName(QStringLiteral("Keyword"));
    }
    void TearDown() override
    {
        // The hooks outlive a single test, while their lambdas capture the fixture or locals of
        // the test body. Left installed, they would be called with dangling references by whatever
        // runs next.
        SetExceptionReporter(nullptr);
        SetLexerExecStep(nullptr);
        SetLexerFileAskStep(nullptr);
        TempDirTest::TearDown();
    }
    // An opened dialog on the lexer.
    std::unique_ptr<TSyntLexerDlg> Open()
    {
        auto dialog = std::make_unique<TSyntLexerDlg>();
        // The dialog loads the lexer before it is shown. The caller owns the dialog through a
        // local pointer, so it is gone before TearDown runs.
        dialog->SetEditSynt(Lexer);
        dialog->show();
        return dialog;
    }
    void SelectLine(TSyntColFrame *Frame, int Line) { Frame->LB->setCurrentRow(Line); }
};

TEST_F(SyntLexerDlg, OkWithoutChangesGivesBackAnEqualLexer)
{
    const QByteArray before = Saved(*Lexer);
    // Makes sure the stream really holds the fixture's content; otherwise two empty results would
    // compare as equal.
    ASSERT_TRUE(before.contains("first note"));
    // Runs instead of the modal loop. What the step returns is the dialog's result, so accepting
    // here makes ShowSyntLexerDlg return true without anyone pressing a button.
    SetLexerExecStep([](QDialog *Dialog) {
        Dialog->show();
        Dialog->accept();
        return Dialog->result();
    });
    EXPECT_TRUE(ShowSyntLexerDlg(Lexer));
    // A page that wrote a default or reformatted a text while loading or closing would change the
    // bytes, even though no control was touched.
    EXPECT_EQ(Saved(*Lexer), before);
    EXPECT_TRUE(Reports.isEmpty());
}

TEST_F(SyntLexerDlg, CancelAfterApplyKeepsTheAppliedState)
{
    SetLexerExecStep([](QDialog *Dialog) {
        auto *dlg = static_cast<TSyntLexerDlg *>(Dialog);
        dlg->show();
        dlg->Edit4->setText(QStringLiteral("Applied"));
        // The handler of the Apply button: it copies the working state, with the name Applied,
        // into Lexer while the dialog stays open.
        dlg->Button8Click();
        dlg->Edit4->setText(QStringLiteral("Dropped"));
        // Entry 0 means no style. Like the name Dropped, this happens after the apply and must
        // vanish with reject.
        Pick(dlg->ComboBox7, 0);
        dlg->reject();
        return dlg->result();
    });
    // The result is false although the lexer was changed: it tells how the dialog was closed, not
    // whether something was applied earlier.
    EXPECT_FALSE(ShowSyntLexerDlg(Lexer));
    EXPECT_EQ(Lexer->LexerName(), QStringLiteral("Applied"));
    ASSERT_NE(Lexer->DefStyle(), nullptr);
    EXPECT_EQ(Lexer->DefStyle()->DisplayName(), QStringLiteral("Keyword"));
}

TEST_F(SyntLexerDlg, OpeningShowsTheLexerOnEveryPage)
{
    auto dlg = Open();
    QStringList tabs;
    for (int i = 0; i < dlg->PageControl1->count(); ++i)
        tabs << dlg->PageControl1->tabText(i);
    EXPECT_EQ(tabs,
        QStringList(
            {QStringLiteral("Général"), QStringLiteral("Styles"), QStringLiteral("Analyseur"),
                QStringLiteral("Règles"), QStringLiteral("Sous analyseurs"),
                QStringLiteral("Code templates"), QStringLiteral("Notes")}));
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Configuration surligneur"));
    EXPECT_EQ(dlg->Edit4->text(), QStringLiteral("Sample"));
    EXPECT_EQ(dlg->Edit3->text(), QStringLiteral("smp sm2"));
    EXPECT_EQ(dlg->CharSet_Combo->count(), 18);
    EXPECT_EQ(dlg->CharSet_Combo->currentText(), QStringLiteral("DEFAULT"));
    // The charset is kept as item data, not as the position: the last of the 18 entries is number
    // 17 but carries 255. A write must therefore read the data of the chosen entry.
    EXPECT_EQ(dlg->CharSet_Combo->itemData(17).toInt(), 255);
    // The first entry, the one for no style, is skipped. After it comes the style a new lexer
    // already holds, then the three the fixture added.
    EXPECT_EQ(Entries(dlg->ComboBox7).mid(1),
        QStringList({Lexer->Formats()->Items(0)->DisplayName(), QStringLiteral("Keyword"),
            QStringLiteral("Comment"), QStringLiteral("String")}));
    EXPECT_EQ(dlg->ComboBox7->currentText(), QStringLiteral("Keyword"));
    // The first token rule has token type 2, which is the third name in the list.
    EXPECT_EQ(dlg->ComboBox17->currentText(), QStringLiteral("Id"));
    EXPECT_EQ(dlg->ComboBox21->currentText(), QStringLiteral("Keyword"));
    EXPECT_EQ(dlg->SyntaxMemo3->Text(), QStringLiteral("\\b(begin|end)\\b"));
    // Only range starts can be parents, so End, Tag and Line are left out although they are in the
    // same collection.
    EXPECT_EQ(Entries(dlg->ComboBox26),
        QStringList({QStringLiteral("-"), QStringLiteral("Begin"), QStringLiteral("Begin2")}));
    // The rule selected at opening is Begin, whose end was set to End by name.
    EXPECT_EQ(dlg->ComboBox23->currentText(), QStringLiteral("End"));
    EXPECT_EQ(dlg->Edit5->text(), QStringLiteral("%s0"));
    // The lexers under the same owner are listed, the edited one included, so a lexer can be
    // chosen as its own sub-lexer.
    EXPECT_EQ(
        Entries(dlg->ComboBox32), QStringList({QStringLiteral("Sample"), QStringLiteral("Other")}));
    EXPECT_EQ(dlg->ComboBox32->currentText(), QStringLiteral("Other"));
    EXPECT_EQ(dlg->SyntaxMemo5->Text(), QStringLiteral("<\\?"));
    EXPECT_EQ(dlg->SyntCodeTemplFrame1->LV->topLevelItemCount(), 1);
    EXPECT_EQ(dlg->SyntaxMemo8->Lines()->ToStringList(),
        QStringList({QStringLiteral("first note"), QStringLiteral("second")}));
    EXPECT_EQ(dlg->SyntaxMemo1->Lines()->ToStringList(),
        QStringList({QStringLiteral("begin // x"), QStringLiteral("end")}));
}

// Saving keeps the notes the user wrote; the file's name is kept apart.
TEST_F(SyntLexerDlg, SavingKeepsTheNotesAndOkStillCopiesThem)
{
    // A reference to a sibling lexer needs the siblings to read the file again.
    Lexer->SubAnalyzers()->Items(0)->SetSyntAnalyzer(nullptr);
    const QString file = TempFile(QStringLiteral("saved.sur"));
    QList<TLexerFileAsk> asked;
    // Replaces the file dialog: the request is recorded and the returned path counts as the user's
    // choice. The lambda captures by reference, so file and asked must live as long as the hook
    // may be called.
    SetLexerFileAskStep([&](QWidget *, const TLexerFileAsk &Ask) {
        asked << Ask;
        return file;
    });
    auto dlg = Open();
    dlg->Button9Click();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].Save);
    EXPECT_EQ(asked[0].Title, QStringLiteral("Enregistrer le surligneur"));
    EXPECT_EQ(asked[0].DefaultExt, QStringLiteral("sur"));
    EXPECT_EQ(asked[0].Filter,
        QStringLiteral("Surligneurs Korvex (*.sur)|*.sur|Tous les fichiers (*.*)|*.*"));
    EXPECT_EQ(dlg->SavedFileName(), file);
    // Reading the file into an independent lexer shows what was really written, apart from the
    // dialog's own state.
    TSyntAnalyzer reloaded;
    reloaded.LoadFromFile(file);
    EXPECT_EQ(reloaded.Notes(), Lexer->Notes());
    EXPECT_EQ(reloaded.LexerName(), QStringLiteral("Sample"));

    dlg->accept();
    // The dialog was opened without ShowSyntLexerDlg, so the test itself copies the result into
    // the lexer.
    Lexer->Assign(dlg->Synt());
    EXPECT_EQ(
        Lexer->Notes(), QStringList({QStringLiteral("first note"), QStringLiteral("second")}));
}

TEST_F(SyntLexerDlg, EditedNotesAreCopiedAtEveryApply)
{
    auto dlg = Open();
    dlg->SyntaxMemo8->SetText(QStringLiteral("new"));
    dlg->SyntaxMemo8->SetModified(true);
    dlg->Button8Click();
    EXPECT_EQ(Lexer->Notes(), QStringList {QStringLiteral("new")});
    // This time the modified flag is not set by hand. The new text still has to arrive, so one
    // apply must not stop later ones from copying the notes.
    dlg->SyntaxMemo8->SetText(QStringLiteral("newer"));
    dlg->Button8Click();
    EXPECT_EQ(Lexer->Notes(), QStringList {QStringLiteral("newer")});
}

TEST_F(SyntLexerDlg, ImportReloadsEveryPage)
{
    // Differs from the fixture's lexer on every page and has no block rules, sub-lexers or
    // templates. Lines left over from the old lexer would therefore show up in the counts below.
    TSyntAnalyzer source;
    source.SetLexerName(QStringLiteral("Imported"));
    source.SetExtentions(QStringLiteral("imp"));
    source.SetTokenTypeNames({QStringLiteral("A"), QStringLiteral("B")});
    source.Formats()->Add()->SetDisplayName(QStringLiteral("Only"));
    source.TokenRules()->Add()->SetExpression(QStringLiteral("x+"));
    source.SetNotes({QStringLiteral("imported notes")});
    source.SetSampleText({QStringLiteral("xx yy")});
    const QString file = TempFile(QStringLiteral("imported.sur"));
    source.SaveToFile(file);
    SetLexerFileAskStep([&](QWidget *, const TLexerFileAsk &Ask) {
        EXPECT_FALSE(Ask.Save);
        EXPECT_EQ(Ask.Title, QStringLiteral("Ouvrir un surligneur"));
        return file;
    });
    auto dlg = Open();
    // Replaces the working copy and has to reload every page from it; a list that is not refilled
    // would still show Sample's entries.
    dlg->Button10Click();
    EXPECT_EQ(dlg->Edit4->text(), QStringLiteral("Imported"));
    EXPECT_EQ(dlg->Edit3->text(), QStringLiteral("imp"));
    EXPECT_EQ(dlg->SyntaxMemo7->Lines()->ToStringList(),
        QStringList({QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(Entries(dlg->ComboBox17), QStringList({QStringLiteral("A"), QStringLiteral("B")}));
    // The source adds one style to the one a new lexer already holds, hence two lines.
    EXPECT_EQ(dlg->SyntColFrame1->LB->count(), 2);
    EXPECT_EQ(Entries(dlg->ComboBox7).constLast(), QStringLiteral("Only"));
    EXPECT_EQ(dlg->SyntColFrame2->LB->count(), 1);
    EXPECT_EQ(dlg->SyntaxMemo3->Text(), QStringLiteral("x+"));
    EXPECT_EQ(dlg->SyntColFrame3->LB->count(), 0);
    EXPECT_EQ(dlg->SyntColFrame4->LB->count(), 0);
    EXPECT_EQ(dlg->SyntCodeTemplFrame1->LV->topLevelItemCount(), 0);
    EXPECT_EQ(dlg->SyntaxMemo8->Text(), QStringLiteral("imported notes"));
    EXPECT_EQ(dlg->SyntaxMemo1->Text(), QStringLiteral("xx yy"));
    // The edited lexer waits for OK.
    EXPECT_EQ(Lexer->LexerName(), QStringLiteral("Sample"));
}

TEST_F(SyntLexerDlg, AFailedImportIsReportedAndTheControlsStay)
{
    const QString file = TempFile(QStringLiteral("broken.sur"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // Starts like an object in text form but breaks off after the equals sign, so the reader runs
    // into an error halfway through.
    out.write("object x: Nothing\n  Foo = \n");
    out.close();
    SetLexerFileAskStep([&](QWidget *, const TLexerFileAsk &) { return file; });
    // Answers the question raised by a read error with no, so that no prompt waits for a user and
    // the import fails.
    SetReadErrorAnswerer([](const QString &) { return raNo; });
    auto dlg = Open();
    dlg->Button10->click();
    // TearDown does not reset this hook, so it is cleared here as soon as the import is over.
    SetReadErrorAnswerer(nullptr);
    EXPECT_EQ(Reports.size(), 1);
    // The name read at opening is still shown, so a failed import must not leave the dialog with
    // half-loaded controls.
    EXPECT_EQ(dlg->Edit4->text(), QStringLiteral("Sample"));
}

// Every control of the tables writes its property into the working copy.
TEST_F(SyntLexerDlg, EveryControlWritesItsProperty)
{
    auto dlg = Open();
    TSyntLexerDlg &d = *dlg;
    TSyntAnalyzer &s = *d.Synt();
    // These getters look the item up again on every call instead of keeping a pointer, so a row
    // reads what the working copy holds at that moment.
    const auto token = [&s] { return s.TokenRules()->Items(0); };
    const auto block = [&s] { return s.BlockRules()->Items(0); };
    const auto end = [&s] { return s.BlockRules()->Items(1); };
    const auto sub = [&s] { return s.SubAnalyzers()->Items(0); };
    // Turns a missing reference into the word nil, so a row can expect that a choice was cleared
    // and a null pointer is not followed.
    const auto name
        = [](const TSyntCollectionItem *I) { return I ? I->DisplayName() : QStringLiteral("nil"); };
    const auto cond = [&s] { return s.BlockRules()->Items(0)->ConditionList()->Items(0); };
    // One row per control: what the user does, how to read the property back, and the text
    // expected. All rows run on one dialog in the order given, so earlier changes stay in effect.
    // That is why shortening the token type names to T0 and T1 and changing the block type come at
    // the end.
    const struct
    {
        const char *Label;
        // Positions differ between boxes. Entry 4 of ComboBox17 is token type 4, but ComboBox4
        // starts with an extra entry, so its entry 3 means type 2. Style and block boxes begin
        // with the entry for none.
        std::function<void()> Change;
        // Reads from the working copy and not from the control, so a control that merely displays
        // the new value fails. The tags typed as do and begin are read back as begin,do, so their
        // order is not the typed one.
        std::function<QString()> Read;
        // Flags are compared as 0 or 1. A click flips the box, so the rows that expect 0,
        // SkipSpaces and DisplayInTree, belong to properties that start out true.
        QString Expected;
    } cases[] = {
        {"Edit4 LexerName",
            [&] {
                d.Edit4->setText(QStringLiteral("N"));
                // The plain fields of the first page are written together by this call. The boxes
                // and memos in the later rows write their property through their own signal or on
                // losing focus.
                d.ApplyCommonFields();
            },
            [&] { return s.LexerName(); }, QStringLiteral("N")},
        {"Edit3 Extentions",
            [&] {
                d.Edit3->setText(QStringLiteral("e"));
                d.ApplyCommonFields();
            },
            [&] { return s.Extentions(); }, QStringLiteral("e")},
        {"Edit7 FullRefreshSize",
            [&] {
                d.Edit7->SetValue(300);
                d.ApplyCommonFields();
            },
            [&] { return QString::number(s.FullRefreshSize()); }, QStringLiteral("300")},
        {"Edit14 LineComment",
            [&] {
                d.Edit14->setText(QStringLiteral("#"));
                d.ApplyCommonFields();
            },
            [&] { return s.LineComment(); }, QStringLiteral("#")},
        {"CheckBox28 AlwaysSyncBlockAnal",
            [&] {
                d.CheckBox28->click();
                d.ApplyCommonFields();
            },
            [&] { return QString::number(s.AlwaysSyncBlockAnal()); }, QStringLiteral("1")},
        {"ComboBox7 DefStyle", [&] { Pick(d.ComboBox7, 3); }, [&] { return name(s.DefStyle()); },
            QStringLiteral("Comment")},
        {"ComboBox22 MarkedBlock", [&] { Pick(d.ComboBox22, 0); },
            [&] { return name(s.MarkedBlock()); }, QStringLiteral("nil")},
        {"ComboBox1 SearchMatch", [&] { Pick(d.ComboBox1, 4); },
            [&] { return name(s.SearchMatch()); }, QStringLiteral("String")},
        {"ComboBox2 CurrentLine", [&] { Pick(d.ComboBox2, 2); },
            [&] { return name(s.CurrentLine()); }, QStringLiteral("Keyword")},
        {"ComboBox8 CollapseStyle", [&] { Pick(d.ComboBox8, 3); },
            [&] { return name(s.CollapseStyle()); }, QStringLiteral("Comment")},
        {"CheckBox17 SkipSpaces", [&] { d.CheckBox17->click(); },
            [&] { return QString::number(s.SkipSpaces()); }, QStringLiteral("0")},
        {"CheckBox2 RestartFromLineStart", [&] { d.CheckBox2->click(); },
            [&] { return QString::number(s.RestartFromLineStart()); }, QStringLiteral("1")},
        {"CharSet_Combo Charset", [&] { Pick(d.CharSet_Combo, 15); },
            [&] { return QString::number(int(s.Charset())); }, QStringLiteral("222")},
        {"SyntaxMemo3 Expression", [&] { Type(d.SyntaxMemo3, QStringLiteral("[0-9]+")); },
            [&] { return token()->Expression(); }, QStringLiteral("[0-9]+")},
        {"ComboBox17 TokenType", [&] { Pick(d.ComboBox17, 4); },
            [&] { return QString::number(token()->TokenType()); }, QStringLiteral("4")},
        {"ComboBox21 Style", [&] { Pick(d.ComboBox21, 4); }, [&] { return name(token()->Style()); },
            QStringLiteral("String")},
        {"ComboBox24 Block", [&] { Pick(d.ComboBox24, 2); }, [&] { return name(token()->Block()); },
            QStringLiteral("Begin2")},
        {"Edit10 ColumnFrom", [&] { Type(d.Edit10, 3); },
            [&] { return QString::number(token()->ColumnFrom()); }, QStringLiteral("3")},
        {"Edit11 ColumnTo", [&] { Type(d.Edit11, 9); },
            [&] { return QString::number(token()->ColumnTo()); }, QStringLiteral("9")},
        {"CheckBox8 StrictParent", [&] { d.CheckBox8->click(); },
            [&] { return QString::number(token()->StrictParent()); }, QStringLiteral("1")},
        {"CheckBox18 NotParent", [&] { d.CheckBox18->click(); },
            [&] { return QString::number(token()->NotParent()); }, QStringLiteral("1")},
        {"CheckBox27 AlwaysEnabled", [&] { d.CheckBox27->click(); },
            [&] { return QString::number(token()->AlwaysEnabled()); }, QStringLiteral("1")},
        {"SyntaxMemo5 StartExpression", [&] { Type(d.SyntaxMemo5, QStringLiteral("<%")); },
            [&] { return sub()->StartExpression(); }, QStringLiteral("<%")},
        {"SyntaxMemo6 EndExpression", [&] { Type(d.SyntaxMemo6, QStringLiteral("%>")); },
            [&] { return sub()->EndExpression(); }, QStringLiteral("%>")},
        {"ComboBox30 Style", [&] { Pick(d.ComboBox30, 3); }, [&] { return name(sub()->Style()); },
            QStringLiteral("Comment")},
        {"ComboBox31 Block", [&] { Pick(d.ComboBox31, 1); }, [&] { return name(sub()->Block()); },
            QStringLiteral("Begin")},
        {"ComboBox32 SyntAnalyzer", [&] { Pick(d.ComboBox32, 0); },
            [&] { return sub()->SyntAnalyzer() ? sub()->SyntAnalyzer()->LexerName() : QString(); },
            QStringLiteral("Sample")},
        {"CheckBox21 StrictParent", [&] { d.CheckBox21->click(); },
            [&] { return QString::number(sub()->StrictParent()); }, QStringLiteral("1")},
        {"CheckBox22 NotParent", [&] { d.CheckBox22->click(); },
            [&] { return QString::number(sub()->NotParent()); }, QStringLiteral("1")},
        {"CheckBox23 FromTextBegin", [&] { d.CheckBox23->click(); },
            [&] { return QString::number(sub()->FromTextBegin()); }, QStringLiteral("1")},
        {"CheckBox24 ToTextEnd", [&] { d.CheckBox24->click(); },
            [&] { return QString::number(sub()->ToTextEnd()); }, QStringLiteral("1")},
        {"CheckBox25 AlwaysEnabled", [&] { d.CheckBox25->click(); },
            [&] { return QString::number(sub()->AlwaysEnabled()); }, QStringLiteral("1")},
        {"CheckBox29 IncludeBounds", [&] { d.CheckBox29->click(); },
            [&] { return QString::number(sub()->IncludeBounds()); }, QStringLiteral("1")},
        // The block rule pages; the first rule is a range start.
        {"ComboBox26 Block", [&] { Pick(d.ComboBox26, 2); }, [&] { return name(block()->Block()); },
            QStringLiteral("Begin2")},
        {"ComboBox23 BlockEndCond", [&] { Pick(d.ComboBox23, 0); },
            [&] { return name(block()->BlockEndCond()); }, QStringLiteral("nil")},
        {"Edit1 IdentIndex", [&] { Type(d.Edit1, -2); },
            [&] { return QString::number(block()->IdentIndex()); }, QStringLiteral("-2")},
        {"Edit2 BlockOffset", [&] { Type(d.Edit2, 5); },
            [&] { return QString::number(block()->BlockOffset()); }, QStringLiteral("5")},
        {"Edit8 GroupIndex", [&] { Type(d.Edit8, 7); },
            [&] { return QString::number(block()->GroupIndex()); }, QStringLiteral("7")},
        {"ComboBox4 TokenType", [&] { Pick(d.ComboBox4, 3); },
            [&] { return QString::number(block()->TokenType()); }, QStringLiteral("2")},
        {"ComboBox18 LinePos", [&] { Pick(d.ComboBox18, 1); },
            [&] { return QString::number(int(block()->LinePos())); }, QStringLiteral("1")},
        {"CheckBox13 SameIdent",
            [&] {
                // The rule is a range start, for which this box is disabled, and click() on a
                // disabled box does nothing. It is enabled by hand so that the write itself can be
                // tested.
                d.CheckBox13->setEnabled(true);
                d.CheckBox13->click();
            },
            [&] { return QString::number(block()->SameIdent()); }, QStringLiteral("1")},
        {"CheckBox9 RefToCondEnd", [&] { d.CheckBox9->click(); },
            [&] { return QString::number(block()->RefToCondEnd()); }, QStringLiteral("1")},
        {"CheckBox7 StrictParent", [&] { d.CheckBox7->click(); },
            [&] { return QString::number(block()->StrictParent()); }, QStringLiteral("1")},
        {"CheckBox19 NotParent", [&] { d.CheckBox19->click(); },
            [&] { return QString::number(block()->NotParent()); }, QStringLiteral("1")},
        {"CheckBox20 CancelNextRules", [&] { d.CheckBox20->click(); },
            [&] { return QString::number(block()->CancelNextRules()); }, QStringLiteral("1")},
        {"CheckBox26 AlwaysEnabled", [&] { d.CheckBox26->click(); },
            [&] { return QString::number(block()->AlwaysEnabled()); }, QStringLiteral("1")},
        {"Edit5 NameFmt", [&] { Type(d.Edit5, QStringLiteral("%s1")); },
            [&] { return block()->NameFmt(); }, QStringLiteral("%s1")},
        {"Edit6 GroupFmt", [&] { Type(d.Edit6, QStringLiteral("g")); },
            [&] { return block()->GroupFmt(); }, QStringLiteral("g")},
        {"Edit9 CollapseFmt", [&] { Type(d.Edit9, QStringLiteral("...")); },
            [&] { return block()->CollapseFmt(); }, QStringLiteral("...")},
        {"CheckBox11 EndOfTextClose", [&] { d.CheckBox11->click(); },
            [&] { return QString::number(block()->EndOfTextClose()); }, QStringLiteral("1")},
        {"CheckBox4 SelfClose", [&] { d.CheckBox4->click(); },
            [&] { return QString::number(block()->SelfClose()); }, QStringLiteral("1")},
        {"CheckBox6 DisplayInTree", [&] { d.CheckBox6->click(); },
            [&] { return QString::number(block()->DisplayInTree()); }, QStringLiteral("0")},
        {"CheckBox12 NotCollapsed", [&] { d.CheckBox12->click(); },
            [&] { return QString::number(block()->NotCollapsed()); }, QStringLiteral("1")},
        {"CheckBox1 DrawStaple", [&] { d.CheckBox1->click(); },
            [&] { return QString::number(block()->DrawStaple()); }, QStringLiteral("1")},
        {"CheckBox31 IgnoreAsParent", [&] { d.CheckBox31->click(); },
            [&] { return QString::number(block()->IgnoreAsParent()); }, QStringLiteral("1")},
        {"ComboBox10 AutoCloseMode", [&] { Pick(d.ComboBox10, 2); },
            [&] { return QString::number(int(block()->AutoCloseMode())); }, QStringLiteral("2")},
        {"SyntaxMemo10 AutoCloseText", [&] { d.SyntaxMemo10->SetText(QStringLiteral("end;")); },
            [&] { return block()->AutoCloseText(); }, QStringLiteral("end;")},
        {"CheckBox32 AutoCloseInternal", [&] { d.CheckBox32->click(); },
            [&] { return QString::number(block()->AutoCloseInternal()); }, QStringLiteral("1")},
        {"ComboBox20 Style", [&] { Pick(d.ComboBox20, 2); }, [&] { return name(block()->Style()); },
            QStringLiteral("Keyword")},
        {"CheckBox14 Highlight", [&] { d.CheckBox14->click(); },
            [&] { return QString::number(block()->Highlight()); }, QStringLiteral("1")},
        {"CheckBox15 InvertColors", [&] { d.CheckBox15->click(); },
            [&] { return QString::number(block()->InvertColors()); }, QStringLiteral("1")},
        {"ComboBox29 DynHighlight", [&] { Pick(d.ComboBox29, 3); },
            [&] { return QString::number(int(block()->DynHighlight())); }, QStringLiteral("3")},
        {"ComboBox28 HighlightPos", [&] { Pick(d.ComboBox28, 5); },
            [&] { return QString::number(int(block()->HighlightPos())); }, QStringLiteral("5")},
        {"CheckBox16 DynSelectMin", [&] { d.CheckBox16->click(); },
            [&] { return QString::number(block()->DynSelectMin()); }, QStringLiteral("1")},
        {"ComboBox5 TreeItemStyle", [&] { Pick(d.ComboBox5, 4); },
            [&] { return block()->TreeItemStyle() + '/' + name(block()->TreeItemStyleObj()); },
            QStringLiteral("String/String")},
        {"ComboBox6 TreeGroupStyle", [&] { Pick(d.ComboBox6, 3); },
            [&] { return block()->TreeGroupStyle() + '/' + name(block()->TreeGroupStyleObj()); },
            QStringLiteral("Comment/Comment")},
        {"Edit12 TreeItemImage", [&] { Type(d.Edit12, 4); },
            [&] { return QString::number(block()->TreeItemImage()); }, QStringLiteral("4")},
        {"Edit13 TreeGroupImage", [&] { Type(d.Edit13, -1); },
            [&] { return QString::number(block()->TreeGroupImage()); }, QStringLiteral("-1")},
        {"CheckBox30 UseCustomPen", [&] { d.CheckBox30->click(); },
            [&] { return QString::number(block()->UseCustomPen()); }, QStringLiteral("1")},
        {"Edit15 pen width", [&] { Type(d.Edit15, 3); },
            [&] { return QString::number(block()->Pen().Width()); }, QStringLiteral("3")},
        {"ColorBox1 pen colour",
            [&] {
                d.ColorBox1->SetSelected(clRed);
                // The colour is set by code, so the change handler is called by hand to pass it on
                // to the pen.
                d.ColorBox1->OnChange(d.ColorBox1);
            },
            [&] { return QString::number(block()->Pen().Color()); }, QString::number(clRed)},
        {"ComboBox9 pen style", [&] { Pick(d.ComboBox9, 6); },
            [&] { return QString::number(int(block()->Pen().Style())); },
            QString::number(int(TPen::psInsideFrame))},
        {"CheckBox5 NoEndRule", [&] { d.CheckBox5->click(); },
            [&] { return QString::number(block()->NoEndRule()); }, QStringLiteral("1")},
        {"ComboBox19 CondType", [&] { Pick(d.ComboBox19, 4); },
            [&] { return QString::number(int(cond()->CondType())); }, QStringLiteral("4")},
        {"CheckBox10 IgnoreCase", [&] { d.CheckBox10->click(); },
            [&] { return QString::number(cond()->IgnoreCase()); }, QStringLiteral("1")},
        {"SyntaxMemo4 TagList", [&] { Type(d.SyntaxMemo4, QStringLiteral("do\r\nbegin")); },
            [&] { return cond()->TagList().join(','); }, QStringLiteral("begin,do")},
        {"SyntaxMemo7 TokenTypeNames", [&] { Type(d.SyntaxMemo7, QStringLiteral("T0\r\nT1")); },
            [&] { return s.TokenTypeNames().join(','); }, QStringLiteral("T0,T1")},
        // The block type last: it changes which controls apply.
        {"ComboBox25 BlockType", [&] { Pick(d.ComboBox25, 0); },
            [&] { return QString::number(int(block()->BlockType())); }, QStringLiteral("0")},
    };
    // Not yet the range end: its own rule is edited by the range-end cases.
    (void)end;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        // A fatal failure inside the action ends the test here, since the rows after it would run
        // on a dialog in an unknown state.
        ASSERT_NO_FATAL_FAILURE(c.Change());
        EXPECT_EQ(c.Read(), c.Expected);
    }
    // No write may have raised an error on the way; if one did, the message lists all the reports.
    EXPECT_TRUE(Reports.isEmpty()) << Reports.join('\n').toStdString();
}

TEST_F(SyntLexerDlg, SkipSpacesEnablesTheEndOfLineBox)
{
    // Set before opening, so the first check covers the state worked out while loading. The clicks
    // then cover the change in both directions.
    Lexer->SetSkipSpaces(false);
    auto dlg = Open();
    EXPECT_FALSE(dlg->CheckBox3->isEnabled());
    dlg->CheckBox17->click();
    EXPECT_TRUE(dlg->CheckBox3->isEnabled());
    dlg->CheckBox17->click();
    EXPECT_FALSE(dlg->CheckBox3->isEnabled());
}

TEST_F(SyntLexerDlg, StyleAndBlockListsFollowTheirCollections)
{
    auto dlg = Open();
    // The number before the change is the yardstick, so the test does not depend on how many
    // styles the fixture has.
    const int styles = dlg->ComboBox7->count();
    dlg->PageControl1->setCurrentIndex(1);
    dlg->SyntColFrame1->SpeedButton3Click();
    // Ten boxes on several pages list the same styles. Each one has to be refilled when the
    // collection changes, or its positions would point at the wrong style.
    for (QComboBox *box :
        {dlg->ComboBox7, dlg->ComboBox22, dlg->ComboBox1, dlg->ComboBox2, dlg->ComboBox8,
            dlg->ComboBox21, dlg->ComboBox20, dlg->ComboBox5, dlg->ComboBox6, dlg->ComboBox30})
        EXPECT_EQ(box->count(), styles + 1) << box->objectName().toStdString();
    dlg->SyntColFrame1->Edit->setText(QStringLiteral("Fresh"));
    // Enter confirms the new name. The lists must take it over, and refilling them must not lose
    // the current choice, which is why ComboBox7 is checked for Keyword.
    dlg->SyntColFrame1->EditKeyDown(Qt::Key_Return);
    EXPECT_EQ(Entries(dlg->ComboBox21).constLast(), QStringLiteral("Fresh"));
    EXPECT_EQ(dlg->ComboBox7->currentText(), QStringLiteral("Keyword"));
    dlg->SyntColFrame1->SpeedButton4Click();
    EXPECT_EQ(dlg->ComboBox30->count(), styles);

    // A new range start joins every parent list; a new range end the end conditions.
    dlg->SyntColFrame3->LB->setCurrentRow(0);
    dlg->SyntColFrame3->SpeedButton3Click(); // a range start by default
    // The entry for none, Begin, Begin2 and the new rule make four. The same count must appear in
    // the token, sub-lexer and block rule pages.
    EXPECT_EQ(dlg->ComboBox24->count(), 4);
    EXPECT_EQ(dlg->ComboBox31->count(), 4);
    EXPECT_EQ(dlg->ComboBox26->count(), 4);
    Pick(dlg->ComboBox25, 3); // the new rule becomes a range end
    EXPECT_EQ(dlg->ComboBox24->count(), 3);
    // The selected rule is now a range end, so this box offers the range starts it can belong to
    // instead of range ends.
    EXPECT_EQ(Entries(dlg->ComboBox23),
        QStringList({QStringLiteral("-"), QStringLiteral("Begin"), QStringLiteral("Begin2")}));
    dlg->SyntColFrame3->LB->setCurrentRow(0);
    // Back on Begin the box lists range ends again: the entry for none, End, and the rule that has
    // just changed its type, which is number 5 in the collection.
    EXPECT_EQ(dlg->ComboBox23->count(), 3);
    EXPECT_EQ(
        Entries(dlg->ComboBox23).constLast(), dlg->Synt()->BlockRules()->Items(5)->DisplayName());
}

TEST_F(SyntLexerDlg, BlockTypeEnablesItsControls)
{
    auto dlg = Open();
    TSyntLexerDlg &d = *dlg;
    // Columns: offset, style, item/group styles, end cond shown, end cond enabled, "Condition
    // de fin" label, "Condition de début" label, formats, range boxes, same indent, close
    // internal, auto-close memo, line position, token type.
    const struct
    {
        const char *Label;
        TTagBlockType Type;
        bool NoEndRule;
        TAutoCloseMode Auto;
        // Fourteen digits in the column order given above, written as two literals that the
        // compiler joins. For a range end the fourth to seventh digits are 1101: the condition box
        // is shown and enabled, but under the start label instead of the end label.
        const char *Expected;
    } cases[] = {
        {"tag detector", btTagDetect, false, acmDisabled,
            "0100000000000"
            "1"},
        {"line break", btLineBreak, false, acmDisabled,
            "0100000000001"
            "0"},
        {"range start", btRangeStart, false, acmDisabled,
            "1111110110100"
            "0"},
        {"range start, no end rule", btRangeStart, true, acmDisabled,
            "1111010110100"
            "0"},
        {"range start, auto close", btRangeStart, false, acmCloseNearest,
            "1111110110110"
            "0"},
        {"range end", btRangeEnd, false, acmCloseNearest,
            "1001101001100"
            "0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        TTagBlockCondition *rule = d.Synt()->BlockRules()->Items(4);
        // The rule is changed directly in the working copy, so the controls learn nothing of it
        // until the rule is selected again.
        rule->SetBlockType(c.Type);
        rule->SetNoEndRule(c.NoEndRule);
        rule->SetAutoCloseMode(c.Auto);
        // Selecting the row that is already current emits no signal. Going to row 0 first makes
        // the step to row 4 a real change that reloads the page.
        d.SyntColFrame3->LB->setCurrentRow(0);
        d.SyntColFrame3->LB->setCurrentRow(4);
        // isHidden tells whether a control was hidden explicitly. isVisible would be false for
        // everything on a page that is not in front and would say nothing about the block type.
        const bool flags[] = {d.Edit2->isEnabled(), d.ComboBox20->isEnabled(),
            d.ComboBox5->isEnabled() && d.ComboBox6->isEnabled(), !d.ComboBox23->isHidden(),
            d.ComboBox23->isEnabled(), !d.LabelEndCond->isHidden(), !d.LabelStartCond->isHidden(),
            d.Edit5->isEnabled() && d.Edit6->isEnabled() && d.Edit9->isEnabled(),
            d.CheckBox11->isEnabled() && d.CheckBox5->isEnabled() && d.CheckBox16->isEnabled()
                && d.ComboBox29->isEnabled() && d.ComboBox10->isEnabled(),
            d.CheckBox13->isEnabled(), d.CheckBox32->isEnabled(), d.SyntaxMemo10->isEnabled(),
            !d.ComboBox18->isHidden() && !d.LabelLinePos->isHidden(),
            !d.ComboBox4->isHidden() && !d.LabelTokenType->isHidden()};
        QString got;
        for (bool f : flags)
            got += f ? '1' : '0';
        EXPECT_EQ(got, QString::fromLatin1(c.Expected));
        // The controls beside every type stay.
        EXPECT_TRUE(d.CheckBox7->isEnabled());
        EXPECT_TRUE(d.ComboBox26->isEnabled());
    }
}

TEST_F(SyntLexerDlg, TypeChangesShowAndHideTheEndConditionBox)
{
    auto dlg = Open();
    TSyntLexerDlg &d = *dlg;
    // Entry 0 is the tag detector, which uses the token type box in place of the end condition;
    // entry 2 is the range start.
    Pick(d.ComboBox25, 0);
    EXPECT_TRUE(d.ComboBox23->isHidden());
    EXPECT_FALSE(d.ComboBox4->isHidden());
    Pick(d.ComboBox25, 2);
    EXPECT_FALSE(d.ComboBox23->isHidden());
    EXPECT_TRUE(d.ComboBox23->isEnabled());
    // Without an end rule the box stays in view but is disabled, so hiding and disabling are two
    // separate decisions.
    d.CheckBox5->click();
    EXPECT_TRUE(d.Synt()->BlockRules()->Items(0)->NoEndRule());
    EXPECT_FALSE(d.ComboBox23->isEnabled());
    Pick(d.ComboBox25, 0);
    Pick(d.ComboBox25, 2);
    // Leaving the type and coming back must not enable the box again: the state has to be worked
    // out from NoEndRule, which is still set on the rule.
    EXPECT_FALSE(d.ComboBox23->isEnabled());
    d.CheckBox5->click();
    EXPECT_TRUE(d.ComboBox23->isEnabled());
    EXPECT_TRUE(d.ComboBox4->isHidden());
}

TEST_F(SyntLexerDlg, ConditionLinesShowTagsOrTheLowestNamedTokenType)
{
    // Changed on the lexer before the dialog opens, so the conditions reach the list through
    // normal loading.
    TConditionCollection *conds = Lexer->BlockRules()->Items(0)->ConditionList();
    conds->Items(0)->SetTagList({QStringLiteral("kw"), QStringLiteral("other")});
    conds->Add()->SetTagList({QStringLiteral("single")});
    // Bit n stands for token type n, so this is type 2 and shows as <Id>.
    conds->Add()->SetTokenTypes(1u << 2);
    // Bits 3 and 1 are set. The lower one gives the name, Comment, and the dots say that more
    // types follow.
    conds->Add()->SetTokenTypes((1u << 3) | (1u << 1));
    conds->Add()->SetTokenTypes(1u << 20); // no name for type 20
    // Type 20 has no name, so String from bit 4 is shown, but the other bit still counts and adds
    // the dots.
    conds->Add()->SetTokenTypes((1u << 20) | (1u << 4));
    // Brings the list to eleven lines, so that one number has two digits. The number is padded to
    // four characters: three blanks follow the 0 and two follow the 10.
    for (int i = 0; i < 5; ++i)
        conds->Add();
    auto dlg = Open();
    QStringList lines;
    for (int i = 0; i < dlg->ListBox1->count(); ++i)
        lines << dlg->ListBox1->item(i)->text();
    EXPECT_EQ(lines,
        QStringList(
            {QStringLiteral("0   kw ..."), QStringLiteral("1   single"), QStringLiteral("2   <Id>"),
                QStringLiteral("3   <Comment, ...>"), QStringLiteral("4   "),
                QStringLiteral("5   <String, ...>"), QStringLiteral("6   "), QStringLiteral("7   "),
                QStringLiteral("8   "), QStringLiteral("9   "), QStringLiteral("10  ")}));
    EXPECT_EQ(dlg->ListBox1->currentRow(), 0);
}

TEST_F(SyntLexerDlg, TogglingAMarkTogglesItsBitAndRewritesTheLine)
{
    TConditionCollection *conds = Lexer->BlockRules()->Items(0)->ConditionList();
    // With the tags gone, the line describes the token types, which the checks below rely on.
    conds->Items(0)->SetTagList({});
    auto dlg = Open();
    TSyntLexerDlg &d = *dlg;
    TSingleTagCondition *cond = d.Synt()->BlockRules()->Items(0)->ConditionList()->Items(0);
    ASSERT_EQ(d.SyntaxMemo2->count(), 5);
    EXPECT_TRUE(d.SyntaxMemo2->isEnabled());
    // Mark 3 sets bit 3, which is 8 and belongs to Symbol.
    d.SyntaxMemo2->item(3)->setCheckState(Qt::Checked); // as a click on the mark does
    EXPECT_EQ(cond->TokenTypes(), 8u);
    EXPECT_EQ(d.ListBox1->item(0)->text(), QStringLiteral("0   <Symbol>"));
    // Adds bit 1, so 8 becomes 10. The call comes from code, so the mark and the line must follow
    // the value, not only the other way round.
    d.ToggleTokenType(1);
    EXPECT_EQ(cond->TokenTypes(), 10u);
    EXPECT_EQ(d.SyntaxMemo2->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(d.ListBox1->item(0)->text(), QStringLiteral("0   <Comment, ...>"));
    // Space on a line of the list toggles its bit as well.
    d.SyntaxMemo2->setCurrentRow(4);
    QTest::keyClick(d.SyntaxMemo2, Qt::Key_Space);
    EXPECT_EQ(cond->TokenTypes(), 26u);
    QTest::keyClick(d.SyntaxMemo2, Qt::Key_Space);
    EXPECT_EQ(cond->TokenTypes(), 10u);
    // 35 minus 32 is 3, so the bit set first is cleared: 10 minus 8 leaves 2, and mark 3 loses its
    // tick.
    d.ToggleTokenType(35); // wraps to bit 3
    EXPECT_EQ(cond->TokenTypes(), 2u);
    EXPECT_EQ(d.SyntaxMemo2->item(3)->checkState(), Qt::Unchecked);
}

TEST_F(SyntLexerDlg, ConditionsAreAddedDeletedAndMoved)
{
    auto dlg = Open();
    TSyntLexerDlg &d = *dlg;
    TConditionCollection *conds = d.Synt()->BlockRules()->Items(0)->ConditionList();
    // The rule starts with one condition from SetUp, so two more make three, and the selection
    // follows the newest one.
    d.SpeedButton1Click();
    d.SpeedButton1Click();
    EXPECT_EQ(conds->Count(), 3);
    EXPECT_EQ(d.ListBox1->currentRow(), 2);
    conds->Items(2)->SetTagList({QStringLiteral("third")});
    conds->Items(1)->SetTagList({QStringLiteral("second")});
    d.FillConditionList(2);
    // Moves the selected line to the target position and keeps it selected. The order is now
    // third, begin, second, and the lines are numbered anew.
    d.ListBox1DragDrop(0);
    EXPECT_EQ(conds->Items(0)->TagList(), QStringList {QStringLiteral("third")});
    EXPECT_EQ(d.ListBox1->currentRow(), 0);
    EXPECT_EQ(d.ListBox1->item(0)->text(), QStringLiteral("0   third"));
    d.ListBox1DragDrop(-1); // below the lines: last
    EXPECT_EQ(conds->Items(2)->TagList(), QStringList {QStringLiteral("third")});
    EXPECT_EQ(d.ListBox1->currentRow(), 2);
    // Removes third from the end, so the selection has to step back from 2 to 1; keeping the old
    // number would point past the list.
    d.SpeedButton2Click(); // the last one: the line before is selected
    EXPECT_EQ(conds->Count(), 2);
    EXPECT_EQ(d.ListBox1->currentRow(), 1);
    d.ListBox1->setCurrentRow(0);
    // Deleting the first of two lines leaves the selection at 0, where the next condition has
    // moved up.
    d.SpeedButton2Click();
    EXPECT_EQ(d.ListBox1->currentRow(), 0);
    d.SpeedButton2Click();
    EXPECT_EQ(conds->Count(), 0);
    // With no condition left nothing is selected, and the controls that edit a condition must be
    // disabled or emptied so that they do not show the deleted one.
    EXPECT_EQ(d.ListBox1->currentRow(), -1);
    EXPECT_FALSE(d.ComboBox19->isEnabled());
    EXPECT_EQ(d.SyntaxMemo2->count(), 0);
    EXPECT_TRUE(d.SyntaxMemo4->Text().isEmpty());
}

} // namespace
