/*
 * Exercises the frame that lists code templates, edits their code in a memo and adds, changes or
 * deletes them, together with the name check. The fixture replaces the error reporter, the
 * confirmation and the running of dialogs with callbacks, so nothing waits for a user. Typed feeds
 * the name dialog, while Reports, Confirmations and Captions record what happened. Tests select a
 * row, call the click or exit handlers directly, and then compare the tree and the Templates
 * collection, which have to agree.
 */
#include "engine/services/lexerdialogs/codetemplframe.h"

#include "engine/memo/control/publishedmemo.h"
#include "engine/services/lexerdialogs/lexerprompts.h"
#include "engine/text/syntax/codetemplates.h"
#include "platform/core/exception.h"
#include "platform/gui/application.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Three templates, the name dialog answered by a script, confirmations and reports recorded.
class CodeTemplFrame : public ::testing::Test
{
protected:
    // Declared before Frame, so the collection is still alive when the frame that was given its
    // address is destroyed.
    TCodeTemplates Templates;
    TSyntCodeTemplFrame Frame;
    QStringList Reports;
    QStringList Confirmations;
    bool ConfirmAnswer = true;
    // What the user types in the name dialog, one entry per OK press; the dialog is cancelled
    // when the script runs out while it stays open.
    QList<std::pair<QString, QString>> Typed;
    QStringList Captions;
    // What the dialog showed when it closed.
    QString LastName;

    void SetUp() override
    {
        // Each name yields a predictable template: "for" gets the description "for loop" and the
        // code "for (|)".
        for (const char *name : {"for", "while", "if"}) {
            TCodeTemplate *t = Templates.Add();
            t->SetName(QString::fromLatin1(name));
            t->SetDescription(QStringLiteral("%1 loop").arg(QString::fromLatin1(name)));
            t->SetCode({QStringLiteral("%1 (|)").arg(QString::fromLatin1(name))});
        }
        SetExceptionReporter([this](const QString &Message, QWidget *) { Reports << Message; });
        SetLexerConfirmStep([this](QWidget *, const QString &Caption, const QString &Text) {
            Confirmations << Caption + QStringLiteral(": ") + Text;
            return ConfirmAnswer;
        });
        // Plays the user in the name dialog and returns its result to the frame. The dialog's
        // title is noted first, so a test can tell adding from editing.
        SetLexerExecStep([this](QDialog *Dialog) {
            auto *dlg = qobject_cast<TAddTemplateDlg *>(Dialog);
            // ASSERT_NE would not compile here, because it returns without a value and this lambda
            // has to return one.
            EXPECT_NE(dlg, nullptr);
            Captions << dlg->windowTitle();
            // A refused name leaves result() short of Accepted, so the next entry is tried. With
            // "my loop" and then "myloop", the first is reported and the second ends the loop. An
            // empty script leaves the result at Rejected, which counts as cancelling.
            while (!Typed.isEmpty() && dlg->result() != QDialog::Accepted) {
                const auto [name, description] = Typed.takeFirst();
                dlg->Edit1->setText(name);
                dlg->Edit2->setText(description);
                dlg->accept();
            }
            // Read while the dialog still exists, to show whether a refusal kept the typed text.
            LastName = dlg->Edit1->text();
            return dlg->result();
        });
        Frame.SetTemplates(&Templates);
    }
    void TearDown() override
    {
        // The callbacks capture this fixture and are installed outside it, so they must not
        // outlast the test.
        SetExceptionReporter(nullptr);
        SetLexerConfirmStep(nullptr);
        SetLexerExecStep(nullptr);
    }
    // Qt keeps the current item and the selected state apart, so both are set to match a user's
    // click on the row.
    void Select(int Row)
    {
        Frame.LV->setCurrentItem(Frame.LV->topLevelItem(Row));
        Frame.LV->topLevelItem(Row)->setSelected(true);
    }
    // Reads the widget, while Names() reads the collection. A checked row gets a third part, as in
    // "while|while loop|x".
    QStringList Rows() const
    {
        QStringList rows;
        for (int i = 0; i < Frame.LV->topLevelItemCount(); ++i) {
            QTreeWidgetItem *r = Frame.LV->topLevelItem(i);
            rows << r->text(0) + QLatin1Char('|') + r->text(1)
                    + (r->checkState(0) == Qt::Checked ? QStringLiteral("|x") : QString());
        }
        return rows;
    }
    QStringList Names() const
    {
        QStringList names;
        for (int i = 0; i < Templates.Count(); ++i)
            names << Templates.Items(i)->Name();
        return names;
    }
};

TEST(CheckTemplateName, RefusesEmptyBlankAndUsedNamesInThatOrder)
{
    TCodeTemplates templates;
    // Stored in upper case so that asking for "for" shows that names are compared without regard
    // to case.
    templates.Add()->SetName(QStringLiteral("FOR"));
    TCodeTemplate *other = templates.Add();
    other->SetName(QStringLiteral("while"));
    // Exclude is the template being edited, which may keep its own name: "While" passes when
    // "while" is excluded. Excluding it does not free "for", which belongs to the other template.
    const struct
    {
        const char *Label;
        QString Name;
        const TCodeTemplate *Exclude;
        QString Message; // empty: accepted
    } cases[] = {
        {"empty", QString(), nullptr, QStringLiteral("Shortcut name can not be empty")},
        {"blank", QStringLiteral("a b"), nullptr,
            QStringLiteral("Shortcut name can not contain Space charecters")},
        {"tab", QStringLiteral("a\tb"), nullptr,
            QStringLiteral("Shortcut name can not contain Space charecters")},
        {"control character", QStringLiteral("a\x01"), nullptr,
            QStringLiteral("Shortcut name can not contain Space charecters")},
        {"used, other case", QStringLiteral("for"), nullptr,
            QStringLiteral("Shortcut name \"for\" is already used")},
        {"used by the excluded one", QStringLiteral("While"), other, QString()},
        {"used by another than the excluded", QStringLiteral("for"), other,
            QStringLiteral("Shortcut name \"for\" is already used")},
        {"free", QStringLiteral("do"), nullptr, QString()},
        {"non-ASCII letters", QStringLiteral("été"), nullptr, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        QString message;
        // The check reports a refusal by throwing and returns nothing on success, so an empty
        // message stands for an accepted name.
        try {
            CheckTemplateName(&templates, c.Name, c.Exclude);
        } catch (const Exception &e) {
            message = e.Message();
        }
        EXPECT_EQ(message, c.Message);
    }
}

TEST_F(CodeTemplFrame, ListsTheTemplatesInOrderAndTheCheckBoxWritesAdvanced)
{
    Templates.Items(1)->SetAdvanced(true);
    // The flag was set directly on the template, so the list is reloaded to show it.
    Frame.ReloadTemplates();
    EXPECT_EQ(Rows(),
        QStringList({QStringLiteral("for|for loop"), QStringLiteral("while|while loop|x"),
            QStringLiteral("if|if loop")}));
    // With no row selected there is nothing to edit or delete, so both buttons are off.
    EXPECT_FALSE(Frame.Button5->isEnabled());
    EXPECT_FALSE(Frame.Button6->isEnabled());

    // The check box writes to the template at once, without a further step to confirm. Both
    // directions are tried.
    Frame.LV->topLevelItem(2)->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(Templates.Items(2)->Advanced());
    Frame.LV->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    EXPECT_FALSE(Templates.Items(1)->Advanced());
}

TEST_F(CodeTemplFrame, TheMemoShowsTheSelectedCodeAndLeavingItStoresAChange)
{
    Select(1);
    EXPECT_TRUE(Frame.Button5->isEnabled());
    EXPECT_TRUE(Frame.Button6->isEnabled());
    EXPECT_EQ(
        Frame.SyntaxMemo2->Lines()->ToStringList(), QStringList {QStringLiteral("while (|)")});
    // Loading code into the memo must not count as a change, or merely leaving the memo would
    // write it back.
    EXPECT_FALSE(Frame.SyntaxMemo2->Modified());

    Frame.SyntaxMemo2->Lines()->Assign(
        QStringList {QStringLiteral("while (x) {"), QStringLiteral("}")});
    // The flag decides whether leaving the memo stores anything, so it is set by hand to stand for
    // typing.
    Frame.SyntaxMemo2->SetModified(true);
    Frame.SyntaxMemo2Exit();
    EXPECT_EQ(Templates.Items(1)->Code(),
        QStringList({QStringLiteral("while (x) {"), QStringLiteral("}")}));
    // Storing clears the flag, so leaving again without a new change writes nothing.
    EXPECT_FALSE(Frame.SyntaxMemo2->Modified());

    // Not modified: nothing is written.
    Frame.SyntaxMemo2->Lines()->Assign(QStringList {QStringLiteral("lost")});
    Frame.SyntaxMemo2->SetModified(false);
    Frame.SyntaxMemo2Exit();
    EXPECT_EQ(Templates.Items(1)->Code().constFirst(), QStringLiteral("while (x) {"));
}

TEST_F(CodeTemplFrame, AddAppendsAndSelectsTheNewTemplate)
{
    Typed = {{QStringLiteral("do"), QStringLiteral("do loop")}};
    Frame.Button4Click();
    EXPECT_EQ(Captions, QStringList {QStringLiteral("Add Code Template")});
    EXPECT_EQ(Names(),
        QStringList({QStringLiteral("for"), QStringLiteral("while"), QStringLiteral("if"),
            QStringLiteral("do")}));
    EXPECT_EQ(Rows().constLast(), QStringLiteral("do|do loop"));
    // The new template is appended as the fourth, index 3, and becomes the selection, which also
    // enables the edit and delete buttons.
    EXPECT_EQ(Frame.Selected(), Templates.Items(3));
    EXPECT_TRUE(Frame.Button5->isEnabled());
    EXPECT_TRUE(Reports.isEmpty());
}

// A rejected name is reported while the dialog stays open with what was typed; the user can
// correct it there.
TEST_F(CodeTemplFrame, ARejectedNameKeepsTheDialogOpenWithTheTypedText)
{
    // "FOR" clashes with the existing "for". The script has no second entry, so the dialog ends as
    // cancelled and neither the collection nor the list grows.
    Typed = {{QStringLiteral("FOR"), QStringLiteral("my loop")}};
    Frame.Button4Click();
    EXPECT_EQ(Reports, QStringList {QStringLiteral("Shortcut name \"FOR\" is already used")});
    EXPECT_EQ(LastName, QStringLiteral("FOR"));
    EXPECT_EQ(Templates.Count(), 3);
    EXPECT_EQ(Frame.LV->topLevelItemCount(), 3);

    Reports.clear();
    // Two OK presses in the same dialog: the blank in the first name is reported, and the second
    // name is taken.
    Typed
        = {{QStringLiteral("my loop"), QString()}, {QStringLiteral("myloop"), QStringLiteral("d")}};
    Frame.Button4Click();
    EXPECT_EQ(
        Reports, QStringList {QStringLiteral("Shortcut name can not contain Space charecters")});
    EXPECT_EQ(Names().constLast(), QStringLiteral("myloop"));
}

TEST_F(CodeTemplFrame, EditKeepsItsOwnNameAndRefusesAnother)
{
    Select(0);
    // The new name differs from the template's own only in case. It is accepted because the edited
    // template is left out of the search for used names.
    Typed = {{QStringLiteral("FOR"), QStringLiteral("counted")}};
    Frame.Button5Click();
    EXPECT_EQ(Captions, QStringList {QStringLiteral("Edit Code Template")});
    EXPECT_TRUE(Reports.isEmpty());
    EXPECT_EQ(Rows().constFirst(), QStringLiteral("FOR|counted"));
    EXPECT_EQ(Templates.Items(0)->Name(), QStringLiteral("FOR"));

    // Row 0 is still selected after the first edit. "IF" belongs to another template, so the
    // dialog is never accepted, and the description typed along with it must not be stored either.
    Typed = {{QStringLiteral("IF"), QStringLiteral("x")}};
    Frame.Button5Click();
    EXPECT_EQ(Reports, QStringList {QStringLiteral("Shortcut name \"IF\" is already used")});
    EXPECT_EQ(Templates.Items(0)->Name(), QStringLiteral("FOR"));
    EXPECT_EQ(Templates.Items(0)->Description(), QStringLiteral("counted"));
}

TEST_F(CodeTemplFrame, DeleteAsksAndEmptiesTheMemoAndButtons)
{
    Select(1);
    // Refusing must change nothing, the selection included, since the second click relies on row 1
    // still being selected.
    ConfirmAnswer = false;
    Frame.Button6Click();
    EXPECT_EQ(Templates.Count(), 3);
    ConfirmAnswer = true;
    Frame.Button6Click();
    EXPECT_EQ(Confirmations.constLast(),
        QStringLiteral("Confirmation: Do you want to Delete this Code Template?"));
    EXPECT_EQ(Names(), QStringList({QStringLiteral("for"), QStringLiteral("if")}));
    EXPECT_EQ(Rows(), QStringList({QStringLiteral("for|for loop"), QStringLiteral("if|if loop")}));
    // After the deletion no template is selected, so the memo must not go on showing the deleted
    // one's code.
    EXPECT_TRUE(Frame.SyntaxMemo2->Text().isEmpty());
    EXPECT_FALSE(Frame.Button5->isEnabled());
    EXPECT_FALSE(Frame.Button6->isEnabled());
}

} // namespace
