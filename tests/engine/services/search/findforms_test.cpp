// The find and replace forms as their user drives them: keys in the search field, the snippet
// menu, the empty-text refusal, the opacity, and the options the components copy in and out.
#include "engine/services/search/findforms.h"

#include "engine/memo/control/publishedmemo.h"
#include "engine/services/fields/editsres.h"
#include "engine/services/fields/syntaxcombobox.h"
#include "engine/services/search/finddialogs.h"
#include "engine/text/store/memostrings.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Stands in for either form where a test presses OK on an empty field: the refusal is counted here
// instead of being shown, so nothing waits for a user to answer it. F must declare
// ShowEmptyTextMessage virtual.
template <class F> class TQuietForm : public F
{
public:
    int Refusals = 0;

protected:
    void ShowEmptyTextMessage() override { ++Refusals; }
};

// Compares whole captions, so the ampersand of the shortcut belongs in Caption. Submenus are not
// entered, the first of two equal captions wins, and the result is null when none matches, so
// callers check it before triggering.
QAction *MenuItem(QMenu *Menu, const QString &Caption)
{
    for (QAction *a : Menu->actions())
        if (a->text() == Caption)
            return a;
    return nullptr;
}

TEST(FindForms, CaptionsAndTheTreeFormHasNoScope)
{
    TFindTextDlg find;
    TReplaceTextDlg replace;
    TFindTextInTreeDlg tree;
    EXPECT_EQ(find.windowTitle(), QStringLiteral("Rechercher"));
    EXPECT_EQ(replace.windowTitle(), QStringLiteral("Remplacer"));
    EXPECT_EQ(tree.windowTitle(), QStringLiteral("Rechercher"));
    // The forms are never shown here. isVisible() would be false for every child, whereas
    // isHidden() tells whether the child itself was hidden.
    EXPECT_FALSE(find.RadioGroup2->isHidden());
    EXPECT_TRUE(tree.RadioGroup2->isHidden());
    EXPECT_TRUE(find.Button3->isHidden());
    EXPECT_FALSE(replace.Button3->isHidden());
    EXPECT_EQ(replace.Button3->text(), QStringLiteral("&Remplacer"));
    // The row number doubles as the TSearchTokens value, 0 to 6, so the order of the rows matters
    // as much as their count.
    EXPECT_EQ(find.cbTokenType->count(), 7);
    EXPECT_EQ(find.cbTokenType->itemText(2), QStringLiteral("Que dans les chaînes"));
    // actions() returns separators along with the snippets, so adding either changes this number.
    EXPECT_EQ(find.PopupMenu1->actions().size(), 21);
}

TEST(FindForms, SnippetAppendsAndTicksExpressions)
{
    TReplaceTextDlg form;
    form.ComboBox1->SetText(QStringLiteral("x"));
    // The caret stands before the "x", yet the snippet must land behind it: this tells appending
    // apart from inserting at the caret.
    form.ComboBox1->SetCaretStrPos(0);
    EXPECT_FALSE(form.CheckBox5->isEnabled());
    // setChecked works on a disabled box, so the tick is in place before expressions are turned
    // on, and only the enabled state changes later.
    form.CheckBox5->setChecked(true);
    QAction *url = MenuItem(form.PopupMenu1, QStringLiteral("Une &URL"));
    ASSERT_NE(url, nullptr);
    url->trigger();
    EXPECT_EQ(form.ComboBox1->Text(), QStringLiteral("xhttp[s]?://.*\\.[a-zA-Z0-9]{1,4}"));
    EXPECT_TRUE(form.CheckBox3->isChecked());
    EXPECT_TRUE(form.CheckBox5->isEnabled());
    EXPECT_EQ(form.ComboBox1->SyntaxAnalyzer(), SyntaxEditsRes()->Lex_RegExpressions());
    EXPECT_EQ(form.ComboBox2->SyntaxAnalyzer(), SyntaxEditsRes()->Lex_SubstituteTempl());
    // Expressions off: the template box is disabled with its tick kept.
    form.CheckBox3->setChecked(false);
    EXPECT_FALSE(form.CheckBox5->isEnabled());
    EXPECT_TRUE(form.CheckBox5->isChecked());
    // The template box is still ticked at this point, so the replacement field's analyzer depends
    // on CheckBox3 as well as on that tick.
    EXPECT_EQ(form.ComboBox2->SyntaxAnalyzer(), nullptr);
}

TEST(FindForms, KeysInTheSearchField)
{
    TQuietForm<TFindTextDlg> form;
    form.show();
    form.ComboBox1->setFocus();
    QTest::keyClicks(form.ComboBox1, "ab");
    // Ctrl+Return breaks the line in the search field and leaves the form open; Return alone,
    // further down, accepts the form.
    QTest::keyClick(form.ComboBox1, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClicks(form.ComboBox1, "c");
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.ComboBox1->Lines()->Count(), 2);
    // Only the two ends are compared, so the test does not depend on which characters stand for
    // the line break.
    EXPECT_TRUE(form.ComboBox1->Text().startsWith(QStringLiteral("ab")));
    EXPECT_TRUE(form.ComboBox1->Text().endsWith(QStringLiteral("c")));
    QTest::keyClick(form.ComboBox1, Qt::Key_Return);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), findresult::mrAll);

    // Accepting only hid the form, so the same object can be shown again. Escape must then replace
    // the earlier result with Rejected.
    form.show();
    QTest::keyClick(form.ComboBox1, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), int(QDialog::Rejected));
}

TEST(FindForms, EmptySearchTextIsRefused)
{
    TQuietForm<TFindTextDlg> form;
    form.show();
    form.Button1->click();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.Refusals, 1);
    // Button2 closes the form without looking at the search text, hence the refusal count stays at
    // 1.
    form.Button2->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.Refusals, 1);
}

TEST(FindForms, OpacityFollowsTheTrackBar)
{
    TFindTextDlg form;
    EXPECT_EQ(form.TrackBar1->minimum(), 20);
    EXPECT_EQ(form.TrackBar1->value(), 255);
    // The track bar runs up to 255 for an opaque window, so 51 gives 51 / 255 = 0.2. The tolerance
    // of 0.01 leaves room for a rounding step of 1 / 255, about 0.004.
    form.TrackBar1->setValue(51);
    EXPECT_NEAR(form.windowOpacity(), 0.2, 0.01);
}

TEST(FindForms, WordButtonPutsTheWordAtTheCaret)
{
    TFindTextDlg find;
    find.wordCursor = QStringLiteral("mot");
    find.Button4->click();
    EXPECT_EQ(find.ComboBox1->Text(), QStringLiteral("mot"));
    // The same click in the replace form leaves its search field empty, so the two forms cannot be
    // taken to handle this button alike.
    TReplaceTextDlg replace;
    replace.wordCursor = QStringLiteral("mot");
    replace.Button4->click();
    EXPECT_EQ(replace.ComboBox1->Text(), QString());
}

// The options shown are the component's, and what the user sets comes back.
class TFormReplace : public TSyntReplaceDialog
{
public:
    using TSyntReplaceDialog::FormToOptions;
    using TSyntReplaceDialog::OptionsToForm;
};

TEST(FindForms, OptionsGoToTheFormAndBack)
{
    TFormReplace d;
    // ftEntireScope is left out on purpose of the check below: its absence is what selects
    // rbFromCursor.
    d.SetFlags(ftCaseSensitive | ftBackward | ftRegularExpr | ftReplaceTemplate | ftMarquerLg);
    d.SetTokens(tokensExceptStr);
    d.SetFindText(QStringLiteral("a(\\d)"));
    d.SetReplaceText(QStringLiteral("b\\1"));
    d.SetHistory({QStringLiteral("old")});
    engine::TSyntaxMemo memo;
    memo.Lines()->TextFormat = tfNL;
    d.SetControl(&memo);
    // With filling from the editor off, the stored search text is what the form has to show.
    d.SetAutoFill(false);
    TReplaceTextDlg form;
    d.OptionsToForm(&form);
    // Both fields take over the line format of the memo given to SetControl, which is why the
    // control is set before the options are copied.
    EXPECT_EQ(form.ComboBox1->Lines()->TextFormat, tfNL);
    EXPECT_EQ(form.ComboBox2->Lines()->TextFormat, tfNL);
    EXPECT_TRUE(form.CheckBox1->isChecked());
    EXPECT_FALSE(form.CheckBox2->isChecked());
    EXPECT_TRUE(form.CheckBox3->isChecked());
    EXPECT_TRUE(form.cbMarquerLg->isChecked());
    EXPECT_TRUE(form.rbBackward->isChecked());
    EXPECT_TRUE(form.rbFromCursor->isChecked());
    EXPECT_TRUE(form.CheckBox5->isChecked());
    EXPECT_TRUE(form.CheckBox5->isEnabled());
    EXPECT_EQ(form.cbTokenType->currentIndex(), 6);
    EXPECT_EQ(form.ComboBox1->Text(), QStringLiteral("a(\\d)"));
    EXPECT_EQ(form.ComboBox2->Text(), QStringLiteral("b\\1"));
    EXPECT_EQ(form.ComboBox1->Items(), QStringList {QStringLiteral("old")});

    form.CheckBox2->setChecked(true);
    form.CheckBox4->setChecked(true);
    form.rbEntireScope->setChecked(true);
    form.cbTokenType->setCurrentIndex(1);
    form.ComboBox1->SetText(QStringLiteral("new"));
    d.FormToOptions(&form);
    // The starting flags add up to 1 + 4 + 32 + 128 + 256 = 421. The three controls changed above
    // add whole words (2), entire scope (16) and the prompt (64), giving 503; the untouched
    // controls must return their flags unchanged.
    EXPECT_EQ(d.Flags(),
        ftCaseSensitive | ftWholeWordOnly | ftBackward | ftRegularExpr | ftReplaceTemplate
            | ftMarquerLg | ftEntireScope | ftPromtOnReplace);
    EXPECT_EQ(d.Tokens(), tokensCmt);
    EXPECT_EQ(d.FindText(), QStringLiteral("new"));
    EXPECT_EQ(d.History(), (QStringList {QStringLiteral("new"), QStringLiteral("old")}));
    // The replacement was not edited in the form, but copying back still enters it in its history.
    EXPECT_EQ(d.ReplaceHistory(), QStringList {QStringLiteral("b\\1")});
}

} // namespace

namespace {

// Runs Action on the next modal window once the modal loop has started.
void WhenModal(std::function<void(QWidget *)> Action)
{
    // A zero timer fires only when an event loop runs, here the one inside the modal call.
    // WhenModal must therefore be called before the blocking call. Action is copied into the
    // lambda because WhenModal has returned by then.
    QTimer::singleShot(0, [Action] {
        QWidget *modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        Action(modal);
    });
}

class TAskingReplace : public TSyntReplaceDialog
{
public:
    using TSyntReplaceDialog::Ask;
};

// The real question: French buttons from the language texts, "&Tout" answers All.
TEST(FindForms, ReplaceQuestionButtons)
{
    TAskingReplace d;
    QStringList captions;
    WhenModal([&](QWidget *Modal) {
        auto *box = qobject_cast<QMessageBox *>(Modal);
        ASSERT_NE(box, nullptr);
        for (QAbstractButton *b : box->buttons())
            captions << b->text();
        // The captions are gathered in a loop of their own first, because the click ends the
        // question.
        for (QAbstractButton *b : box->buttons())
            if (b->text() == QStringLiteral("&Tout"))
                b->click();
    });
    EXPECT_EQ(d.Ask(TFindAsk::ReplaceQuestion, QStringLiteral("?"), QRect(10, 10, 300, 100)),
        TFindAnswer::All);
    // Sorting takes the box's own button order out of the comparison. "&" sorts before letters, so
    // "Annuler" comes last.
    captions.sort();
    EXPECT_EQ(captions,
        (QStringList {QStringLiteral("&Non"), QStringLiteral("&Oui"), QStringLiteral("&Tout"),
            QStringLiteral("Annuler")}));
}

// Execute shows the form with the editor's selection as the search text; OK searches every
// occurrence and the editor's options come back from the form.
TEST(FindForms, ExecuteThroughTheForm)
{
    engine::TSyntaxMemo memo;
    memo.Lines()->SetTextStr(QStringLiteral("ab ab ab"));
    memo.SetSelection(0, 2);
    TSyntFindDialog d;
    d.SetFocusOnFound(false);
    d.SetControl(&memo);
    QString shown;
    WhenModal([&](QWidget *Modal) {
        auto *form = qobject_cast<TFindTextDlg *>(Modal);
        ASSERT_NE(form, nullptr);
        shown = form->ComboBox1->Text();
        form->CheckBox1->setChecked(true);
        form->Button1->click();
    });
    // Execute answers false after a completed search as well as after a cancel, so the outcome is
    // read from the count, the flags and the history.
    EXPECT_FALSE(d.Execute());
    EXPECT_EQ(shown, QStringLiteral("ab"));
    EXPECT_EQ(d.FindText(), QStringLiteral("ab"));
    EXPECT_TRUE(d.Flags().testFlag(ftCaseSensitive));
    EXPECT_EQ(d.SearchCount(), 3);
    EXPECT_EQ(d.History(), QStringList {QStringLiteral("ab")});

    // Cancelled: nothing searched, options unchanged.
    WhenModal([](QWidget *Modal) { static_cast<QDialog *>(Modal)->reject(); });
    d.SetFindText(QStringLiteral("zz"));
    EXPECT_FALSE(d.Execute());
    EXPECT_EQ(d.FindText(), QStringLiteral("zz"));
}

} // namespace
