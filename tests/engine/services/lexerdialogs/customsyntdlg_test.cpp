/*
 * Tests the dialogs that edit styles on a working copy and write the copy back only on
 * confirmation. TLexer supplies a lexer with two styles, two rules and a sample text, and can save
 * itself to bytes for a comparison before and after. Modal dialogs are handled by OnNextDialog,
 * which has to be called before the dialog opens; its action edits the controls and ends the
 * dialog with Button1 to accept or Button2 to cancel. Other tests use a dialog object directly and
 * call its handlers.
 */
#include "engine/services/lexerdialogs/customsyntdlg.h"

#include "engine/services/lexerdialogs/colframe.h"
#include "engine/services/lexerdialogs/colorbox.h"
#include "engine/services/lexerdialogs/importrules.h"
#include "engine/services/lexerdialogs/styleframe.h"
#include "engine/text/support/servicehooks.h"
#include "engine/text/syntax/clientanalyzer.h"
#include "engine/text/syntax/lexer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace {

// Keywords and words, each with its style, and a sample text that shows both.
struct TLexer
{
    TSyntAnalyzer Lexer;
    TLexer()
    {
        Lexer.SetIdleAppendDelayInit(0);
        Lexer.SetIdleAppendDelay(0);
        Lexer.SetLexerName(QStringLiteral("Sample"));
        for (const char *name : {"Keyword", "Word"}) {
            TSyntaxFormat *style = Lexer.Formats()->Add();
            style->SetDisplayName(QString::fromLatin1(name));
        }
        Lexer.Formats()->Items(0)->SetFontColor(clBlue);
        // "if" fits both expressions. The keyword rule is added first, and the preview test
        // expects "if" to count as a Keyword.
        const struct
        {
            const char *Expression;
            const char *Style;
        } rules[] = {{"\\b(if|then)\\b", "Keyword"}, {"[a-z]+", "Word"}};
        for (const auto &r : rules) {
            TTokenRule *rule = Lexer.TokenRules()->Add();
            rule->SetExpression(QString::fromLatin1(r.Expression));
            rule->SetStyleName(QString::fromLatin1(r.Style));
        }
        Lexer.SetSampleText({QStringLiteral("x if y"), QStringLiteral("   then z")});
    }
    // Comparing the whole saved form finds a change in any saved property, not just in those a
    // test thinks to look at.
    QByteArray Saved()
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        Lexer.SaveToStream(buffer);
        return buffer.data();
    }
};

// Runs Action on the dialog that opens next.
template <class D, class F> void OnNextDialog(F Action)
{
    // A modal dialog blocks its caller, so the action waits in the event queue and runs inside the
    // dialog's loop. Action is captured by value because this function has returned by then. It
    // must end the dialog, or the test would hang.
    QTimer::singleShot(0, [Action] {
        auto *dialog = qobject_cast<D *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        Action(dialog);
    });
}

TEST(CustomSyntDlg, ClickingThePreviewSelectsTheStyleUnderTheMouse)
{
    TLexer lexer;
    TCustomSyntDlg dialog;
    // The dialog gets a copy of the lexer, so the styles compared below are those of Synt(), not
    // those of the lexer in the test.
    dialog.Synt()->Assign(&lexer.Lexer);
    dialog.show();
    TStylePreviewMemo *memo = dialog.SyntaxMemo1;
    // The lexer's own marked-block style comes first.
    ASSERT_EQ(dialog.LB->count(), 3);
    EXPECT_EQ(dialog.LB->item(1)->text(), QStringLiteral("Keyword"));
    EXPECT_EQ(dialog.LB->currentRow(), 0);
    EXPECT_TRUE(dialog.SyntStyleFrame1->DisableStyle);
    EXPECT_FALSE(dialog.SyntStyleFrame1->ComboBox1->isEnabled()) << "the kind stays";
    EXPECT_TRUE(dialog.SyntStyleFrame1->ColorBox1->isEnabled());
    ASSERT_NE(memo->SyntObj(), nullptr);
    // Analysis has to be finished before the clicks, as the style under the mouse is found through
    // the analysed text.
    memo->SyntObj()->CompleteAnalysis();
    // A known caret position, so that the loop can tell whether a click moved it.
    memo->SetCaretStrPos(0);

    // The two extra pixels move the point off the corner and into the character's cell.
    auto click = [memo](int Col, int Line) {
        const QPoint p = memo->CaretToMouse(Col, Line);
        memo->MouseDown(Qt::LeftButton, Qt::NoModifier, p.x() + 2, p.y() + 2);
    };
    const struct
    {
        const char *Label;
        int Col, Line;
        int Selected;
    } cases[] = {
        {"a word", 0, 0, 2},
        {"a keyword", 2, 0, 1},
        {"a word again", 5, 0, 2},
        {"blanks before a keyword", 1, 1, 2},
        {"the keyword on line 2", 4, 1, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        click(c.Col, c.Line);
        EXPECT_EQ(dialog.LB->currentRow(), c.Selected);
        EXPECT_EQ(dialog.SyntStyleFrame1->Style(), dialog.Synt()->Formats()->Items(c.Selected));
        EXPECT_EQ(memo->CaretStrPos(), 0) << "no caret is placed";
    }
    EXPECT_TRUE(memo->ReadOnly());
}

TEST(CustomSyntDlg, CancelLeavesTheLexerAsItWas)
{
    TLexer lexer;
    const QByteArray before = lexer.Saved();
    OnNextDialog<TCustomSyntDlg>([](TCustomSyntDlg *d) {
        d->LB->setCurrentRow(1);
        d->SyntStyleFrame1->CheckBox2->setCheckState(Qt::Checked);
        EXPECT_TRUE(d->Synt()->Formats()->Items(1)->Font().Style().testFlag(fsBold))
            << "the working copy takes the edit";
        d->Button2->click();
    });
    EXPECT_FALSE(ShowCustomSyntDlg(&lexer.Lexer));
    // The bold set in the cancelled run must not show up anywhere in the saved lexer.
    EXPECT_EQ(lexer.Saved(), before);

    // The second run sets a different flag on a different row and accepts, so a leftover of the
    // cancelled run can't pass for its result.
    OnNextDialog<TCustomSyntDlg>([](TCustomSyntDlg *d) {
        d->LB->setCurrentRow(2);
        d->SyntStyleFrame1->CheckBox3->setCheckState(Qt::Checked);
        d->Button1->click();
    });
    EXPECT_TRUE(ShowCustomSyntDlg(&lexer.Lexer));
    EXPECT_NE(lexer.Saved(), before);
    EXPECT_TRUE(lexer.Lexer.Formats()->Items(2)->Font().Style().testFlag(fsItalic));
    EXPECT_FALSE(lexer.Lexer.Formats()->Items(1)->Font().Style().testFlag(fsItalic));
}

TEST(CustomSyntDlg, TheLexersCustomizeOpensIt)
{
    // Customize() reaches the dialog through the registered editor services. They are shared by
    // the whole program, so they are reset at the end to keep later tests independent.
    RegisterLexerDialogs();
    TLexer lexer;
    OnNextDialog<TCustomSyntDlg>([](TCustomSyntDlg *d) {
        // No row is picked first, so the underline lands on the style the dialog selects when it
        // opens.
        d->SyntStyleFrame1->CheckBox4->setCheckState(Qt::Checked);
        d->Button1->click();
    });
    EXPECT_TRUE(lexer.Lexer.Customize());
    EXPECT_TRUE(lexer.Lexer.Formats()->Items(0)->Font().Style().testFlag(fsUnderline))
        << "the first style, shown first";
    ResetEditorServices();
}

struct TStyleList
{
    TStylesCollection Styles;
    TStyleList()
    {
        for (const char *name : {"One", "Two"})
            Styles.Add()->SetDisplayName(QString::fromLatin1(name));
    }
};

TEST(StylesColEdit, WithoutListOperationsOnlyTheStylesAreEdited)
{
    // The flag governs the list's buttons and name box only; the style edit has to arrive in both
    // runs, each of which starts with a new list.
    for (bool allow : {false, true}) {
        SCOPED_TRACE(allow);
        TStyleList list;
        OnNextDialog<TStylesColEdit>([allow](TStylesColEdit *d) {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Listes des styles"));
            EXPECT_EQ(d->SyntColFrame1->ButtonBar->isVisible(), allow);
            EXPECT_EQ(d->SyntColFrame1->Edit->isVisible(), allow);
            EXPECT_EQ(d->SyntColFrame1->LB->count(), 2);
            d->SyntColFrame1->LB->setCurrentRow(1);
            EXPECT_EQ(d->SyntStyleFrame1->Style(), d->SyntStyles1->Styles()->Items(1));
            d->SyntStyleFrame1->CheckBox6->setChecked(true);
            d->Button1->click();
        });
        EXPECT_TRUE(ShowStylesColEdit(&list.Styles, allow));
        EXPECT_TRUE(list.Styles.Items(1)->MultiLineBorder());
        EXPECT_FALSE(list.Styles.Items(0)->MultiLineBorder());
    }

    // Cancel has to bring back even a delete all: the dialog empties its own copy and the caller's
    // two styles remain.
    TStyleList list;
    OnNextDialog<TStylesColEdit>([](TStylesColEdit *d) {
        d->SyntColFrame1->SpeedButton5Click();
        d->Button2->click();
    });
    EXPECT_FALSE(ShowStylesColEdit(&list.Styles, true));
    EXPECT_EQ(list.Styles.Count(), 2) << "cancelled";
}

TEST(StylesColEdit, AnEmptyListDisablesTheStyleEditorButNotTheButtons)
{
    TStylesColEdit dialog;
    // Called by hand because the dialog is never shown here, and the frame needs this step to take
    // up the empty list.
    dialog.FormShow();
    EXPECT_EQ(dialog.SyntColFrame1->LB->count(), 0);
    EXPECT_FALSE(dialog.SyntStyleFrame1->isEnabled());
    EXPECT_TRUE(dialog.Button1->isEnabled());
    EXPECT_TRUE(dialog.Button2->isEnabled());

    dialog.SyntColFrame1->SpeedButton3Click();
    EXPECT_TRUE(dialog.SyntStyleFrame1->isEnabled());
    EXPECT_EQ(dialog.SyntStyleFrame1->Style(), dialog.SyntStyles1->Styles()->Items(0));
    dialog.SyntColFrame1->SpeedButton4Click();
    EXPECT_FALSE(dialog.SyntStyleFrame1->isEnabled());
    // The style editor must drop its pointer together with the item; otherwise it would go on
    // pointing at a deleted style.
    EXPECT_EQ(dialog.SyntStyleFrame1->Style(), nullptr) << "the deleted style is let go of";
    EXPECT_TRUE(dialog.Button1->isEnabled());

    // The frame is on no lexer properties dialog: the import offers no lexer.
    OnNextDialog<TImportRules>([](TImportRules *d) {
        EXPECT_EQ(d->LList->count(), 0);
        EXPECT_FALSE(d->OkButton->isEnabled());
        d->CancelButton->click();
    });
    // Opens the import modally and returns once the queued action above has cancelled it.
    dialog.SyntColFrame1->SpeedButton7Click();
}

} // namespace
