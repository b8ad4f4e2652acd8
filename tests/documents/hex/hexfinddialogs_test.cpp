// The find and replace forms of the hexadecimal page and the main window's find state over
// them: options in and out of the forms, the search they start, the messages, and one form
// kept for every use.

#include "documents/hex/hexfinddialogs.h"
#include "documents/hex/hexfindstate.h"

#include "documents/hex/hexeditorcore.h"
#include "platform/core/uitext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Exercises the path a search takes from dialog to editor. The first tests drive the find and
// replace forms alone: SetData spreads a search record over the controls, and GetData writes the
// controls back into a record. The fixture tests then run THexFindState, whose modal display and
// error display are replaced by lambdas that play the user and collect messages. A confirmed form
// becomes a command on the editor, the outcome comes back in the ErrorReason of the shared record,
// and a failure turns into a message. Find next repeats the last command with that same record, so
// it depends on an earlier confirmed search.
TEST(HexFindForms, SetDataPutsEachOptionIntoItsControl)
{
    struct Case
    {
        const char *label;
        TKEditSearchOptions options;
        bool selAvail;
        bool matchCase, hexa, backward, entire, selected, selEnabled;
    } cases[] = {
        {"nothing", 0, true, false, false, false, false, false, true},
        {"case", esoMatchCase, true, true, false, false, false, false, true},
        {"digits", esoTreatAsDigits, true, false, true, false, false, false, true},
        {"backwards", esoBackwards, true, false, false, true, false, false, true},
        {"entire scope", esoEntireScope, true, false, false, false, true, false, true},
        {"selection", esoSelectedOnly, true, false, false, false, false, true, true},
        {"selection, none available", esoSelectedOnly, false, false, false, false, false, false,
            false},
        {"the rest is not shown", esoAll | esoFirstSearch | esoWereDigits, true, false, false,
            false, false, false, true},
    };
    // One form serves all the cases, so SetData must also clear what the case before it set:
    // "digits" follows "case" and expects CBMatchCase unchecked again.
    TSearchForm form;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        TKEditSearchData data;
        data.Options = c.options;
        // The text of the record is not carried into the form; the find box is still empty after
        // SetData.
        data.TextToFind = QStringLiteral("not shown");
        form.SetData(data, c.selAvail);
        EXPECT_EQ(form.CBMatchCase->isChecked(), c.matchCase);
        EXPECT_EQ(form.CBHexaSearch->isChecked(), c.hexa);
        EXPECT_EQ(form.RBBackward->isChecked(), c.backward);
        EXPECT_EQ(form.RBForward->isChecked(), !c.backward);
        EXPECT_EQ(form.RBEntireScope->isChecked(), c.entire);
        EXPECT_EQ(form.RBFromCursor->isChecked(), !c.entire);
        EXPECT_EQ(form.RBSelectedOnly->isChecked(), c.selected);
        // The two radio buttons of a pair are checked as opposites. With esoSelectedOnly but no
        // selection available, the choice falls back to RBGlobal and RBSelectedOnly is disabled.
        EXPECT_EQ(form.RBGlobal->isChecked(), !c.selected);
        EXPECT_EQ(form.RBSelectedOnly->isEnabled(), c.selEnabled);
        EXPECT_EQ(form.CBTextToFind->currentText(), QString());
    }
}

TEST(HexFindForms, GetDataGivesExactlyTheControlsOptions)
{
    TSearchForm search;
    TReplaceForm replace;
    // Every combination of the five options the forms show, with a selection available: in
    // and out unchanged; the others are dropped, and the prompt follows its box.
    for (int bits = 0; bits < 32; ++bits) {
        // The five flags taken one bit of `bits` each.
        const TKEditSearchOptions flags[5]
            = {esoMatchCase, esoTreatAsDigits, esoBackwards, esoEntireScope, esoSelectedOnly};
        // For bits = 5, bits 0 and 2 are set, so shown becomes esoMatchCase | esoBackwards.
        TKEditSearchOptions shown = 0;
        for (int i = 0; i < 5; ++i)
            if (bits & (1 << i))
                shown |= flags[i];
        for (const bool prompt : {false, true}) {
            SCOPED_TRACE(testing::Message() << "options " << shown << " prompt " << prompt);
            TKEditSearchData in;
            // The three extra flags have no control in either form, so both must drop them.
            // esoPrompt has a box in the replace form only, so the find form has to drop that one
            // too.
            in.Options = shown | esoAll | esoFirstSearch | esoWereDigits | (prompt ? esoPrompt : 0);
            // ErrorReason, the selection bounds and, for the find form, the replacement text are
            // not edited in the form. Recognisable values here show whether GetData overwrites
            // them.
            in.ErrorReason = eseNoMatch;
            in.SelStart = 3;
            in.SelEnd = 7;
            in.TextToReplace = QStringLiteral("kept");

            search.SetData(in, true);
            search.CBTextToFind->setEditText(QStringLiteral("ab"));
            // Starting from a copy of the input means GetData must remove the unshown flags
            // itself, while the fields it does not own keep their values.
            TKEditSearchData out = in;
            search.GetData(out);
            EXPECT_EQ(out.Options, shown);
            EXPECT_EQ(out.TextToFind, QStringLiteral("ab"));
            EXPECT_EQ(out.TextToReplace, QStringLiteral("kept"));
            EXPECT_EQ(out.ErrorReason, eseNoMatch);
            EXPECT_EQ(out.SelStart, 3);
            EXPECT_EQ(out.SelEnd, 7);

            replace.SetData(in, true);
            replace.CBTextToFind->setEditText(QStringLiteral("cd"));
            replace.CBTextToReplace->setEditText(QStringLiteral("ef"));
            // The record is reset so that the replace form's result cannot inherit anything the
            // find form wrote.
            out = in;
            replace.GetData(out);
            EXPECT_EQ(out.Options, shown | (prompt ? esoPrompt : 0));
            EXPECT_EQ(out.TextToFind, QStringLiteral("cd"));
            EXPECT_EQ(out.TextToReplace, QStringLiteral("ef"));
        }
    }
    // Without a selection, "Sélection" cannot come back.
    TKEditSearchData in;
    in.Options = esoSelectedOnly | esoMatchCase;
    search.SetData(in, false);
    // The record read back still holds esoSelectedOnly from the input, so the flag has to be
    // cleared and not merely left alone.
    search.GetData(in);
    EXPECT_EQ(in.Options, esoMatchCase);
}

TEST(HexFindForms, FindButtonsNeedATextAndKeepAHistory)
{
    TReplaceForm replace;
    EXPECT_FALSE(replace.BUFind->isEnabled()) << "a new form has no text to find";
    // Going from a text back to an empty one checks that the buttons are disabled again on a
    // change, not just in a new form.
    replace.CBTextToFind->setEditText(QStringLiteral("4"));
    replace.CBTextToFind->setEditText(QString());
    EXPECT_FALSE(replace.BUFind->isEnabled());
    EXPECT_FALSE(replace.BUReplaceAll->isEnabled());
    replace.CBTextToFind->setEditText(QStringLiteral("41"));
    EXPECT_TRUE(replace.BUFind->isEnabled());
    EXPECT_TRUE(replace.BUReplaceAll->isEnabled());

    // "&Remplacer" files the replacement, not the find text; once only.
    replace.CBTextToReplace->setEditText(QStringLiteral("42"));
    replace.BUFind->click();
    replace.BUFind->click();
    EXPECT_EQ(replace.result(), hfaYes);
    EXPECT_EQ(replace.CBTextToReplace->count(), 1);
    EXPECT_EQ(replace.CBTextToFind->count(), 0);
    replace.BUReplaceAll->click();
    EXPECT_EQ(replace.result(), hfaYesToAll);

    TSearchForm search;
    // Three searches with two distinct texts leave two entries. Filing "first" again neither adds
    // a third one nor brings it to the top, so "second" stays at index 0.
    search.CBTextToFind->setEditText(QStringLiteral("first"));
    search.BUFind->click();
    search.CBTextToFind->setEditText(QStringLiteral("second"));
    search.BUFind->click();
    search.CBTextToFind->setEditText(QStringLiteral("first"));
    search.BUFind->click();
    ASSERT_EQ(search.CBTextToFind->count(), 2);
    EXPECT_EQ(search.CBTextToFind->itemText(0), QStringLiteral("second"));
    search.BUCancel->click();
    EXPECT_EQ(search.result(), hfaCancel);
}

TEST(HexFindForms, AbbreviateTextCutsAfterNCharacters)
{
    // The lengths lie just below, on and just above the limit of 40. The dots come on top of the
    // limit: 41 characters become 40 plus 3, which is 43.
    const QString s39(39, u'x'), s40(40, u'y'), s41(41, u'z');
    EXPECT_EQ(AbbreviateText(s39, 40), s39);
    EXPECT_EQ(AbbreviateText(s40, 40), s40);
    EXPECT_EQ(AbbreviateText(s41, 40), QString(40, u'z') + QStringLiteral("..."));
    // A limit of zero or less means no limit, so the text comes back whole.
    EXPECT_EQ(AbbreviateText(s41, 0), s41);
    EXPECT_EQ(AbbreviateText(s41, -1), s41);
}

// An editor that records the command and the record each search is run with.
class RecordingEditor : public TKHexEditorCore
{
public:
    // A search passes its record as a pointer inside the command data, and get_if yields null for
    // commands that carry something else, which run unrecorded. The record is copied before the
    // base class runs, because the search clears esoFirstSearch and writes its result into the
    // same record.
    bool ExecuteCommand(TKEditCommand command, const TKEditCommandData &data = {}) override
    {
        if (TKEditSearchData *const *r = std::get_if<TKEditSearchData *>(&data)) {
            Commands.append(command);
            Records.append(**r);
        }
        return TKHexEditorCore::ExecuteCommand(command, data);
    }
    // Both lists grow together, so Commands[i] was run with Records[i].
    QList<TKEditCommand> Commands;
    QList<TKEditSearchData> Records;
};

// Fixture in which a test sets Find, Replace and Answer, calls State, and then looks at Editor,
// Shown and Errors. The defaults describe a user who types "4142" and "5A" and confirms.
class HexFindState : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Editor.SetClientSize(600, 300);
        // The bytes "AB", 41 42 in hexadecimal, stand at offsets 1 and 4, so two searches succeed
        // and a third finds nothing.
        Editor.SetData(QByteArray("xABxABx"));
        // Takes the place of the modal loop: it notes which form was shown, types into it and
        // returns the button's result at once, so no event loop is needed.
        State.ShowModal = [this](QDialog &form) {
            Shown.append(&form);
            if (auto *f = dynamic_cast<TSearchForm *>(&form)) {
                // Read before anything is typed, so it shows the state the form was given by
                // THexFindState.
                HexaShown = f->CBHexaSearch->isChecked();
                f->CBTextToFind->setEditText(Find);
            }
            // A replace form passes both casts because it is also a TSearchForm, so it gets the
            // find text above and the replacement here.
            if (auto *r = dynamic_cast<TReplaceForm *>(&form))
                r->CBTextToReplace->setEditText(Replace);
            return Answer;
        };
        State.ShowError = [this](const QString &text) { Errors.append(text); };
    }

    // Members are destroyed in reverse order, so Owner, the parent widget of the forms, outlives
    // State.
    QWidget Owner;
    THexFindState State {&Owner};
    RecordingEditor Editor;
    QList<QDialog *> Shown;
    QStringList Errors;
    QString Find = QStringLiteral("4142");
    QString Replace = QStringLiteral("5A");
    int Answer = hfaYes;
    bool HexaShown = false;
};

TEST_F(HexFindState, FindRunsTheEditorsSearchWithTheFormsOptions)
{
    // The active area decides how the typed text is read: in the digit area "4142" means the two
    // bytes 41 42, in the text area it would mean four characters.
    Editor.SetEditArea(eaDigits);
    EXPECT_TRUE(State.RechercheHexa(ecSearch, &Editor));
    EXPECT_TRUE(HexaShown) << "the digit area checks \"En hexa\"";
    ASSERT_EQ(Editor.Records.size(), 1);
    EXPECT_EQ(Editor.Commands[0], ecSearch);
    // The recorded copy still shows the flags the command was started with; in the live record the
    // search has already cleared esoFirstSearch.
    EXPECT_TRUE(Editor.Records[0].Options & esoFirstSearch);
    EXPECT_FALSE(Editor.Records[0].Options & esoAll);
    EXPECT_TRUE(State.SearchAgainEnabled);
    EXPECT_EQ(State.LastSearchCommand, ecSearch);
    EXPECT_EQ(Editor.SelStart().Index, 1);
    EXPECT_TRUE(Errors.isEmpty());

    // Find next: the same command, no dialog, from the hit on.
    EXPECT_TRUE(State.SearchAgain(Editor));
    EXPECT_EQ(Shown.size(), 1);
    EXPECT_EQ(Editor.SelStart().Index, 4);
    // The third search runs past the hit at offset 4 and finds nothing, yet SearchAgain still
    // returns true: the result tells that a search was run, and the failure is reported through
    // ShowError.
    EXPECT_TRUE(State.SearchAgain(Editor));
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_EQ(Errors[0], State.ErrorMessage());
}

TEST_F(HexFindState, TheTextAreaSearchesBytes)
{
    Editor.SetEditArea(eaText);
    // Read as digits, "ab" would be the single byte AB, which the data does not hold. A hit at
    // offset 1 therefore shows that it was searched as two letters.
    Find = QStringLiteral("ab");
    State.RechercheHexa(ecSearch, &Editor);
    EXPECT_FALSE(HexaShown);
    EXPECT_EQ(Editor.SelStart().Index, 1) << "bytes, without regard to case";
}

TEST_F(HexFindState, ReplaceAllAddsTheAllFlag)
{
    struct Case
    {
        const char *label;
        int answer;
        bool all;
        QByteArray data;
    } cases[] = {
        {"Remplacer", hfaYes, false, "xZxABx"},
        {"Tout remplacer", hfaYesToAll, true, "xZxZx"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // The same State and forms serve both cases, so the data, the caret, the area and the
        // records are put back each time. Otherwise the second case would start from the bytes and
        // selection left by the first.
        Editor.SetData(QByteArray("xABxABx"));
        Editor.SetSelStart({0, 0});
        Editor.SetSelEnd({0, 0});
        Editor.SetEditArea(eaDigits);
        Editor.Records.clear();
        Answer = c.answer;
        // "4142" is replaced by "5A", the letter Z, so each replacement shortens the data by one
        // byte: 7 bytes become 6 after one and 5 after both.
        State.RechercheHexa(ecReplace, &Editor);
        ASSERT_EQ(Editor.Records.size(), 1);
        EXPECT_EQ(Editor.Commands[0], ecReplace);
        EXPECT_EQ(bool(Editor.Records[0].Options & esoAll), c.all);
        EXPECT_TRUE(Editor.Records[0].Options & esoFirstSearch);
        EXPECT_EQ(Editor.Data(), c.data);
        EXPECT_EQ(State.LastSearchCommand, ecReplace);
    }
}

TEST_F(HexFindState, TheQuestionNamesTheShortenedTexts)
{
    // The find text is one character over the limit of 40 and the replacement exactly on it, so
    // only the first is shortened.
    Find = QString(41, u'4');
    Replace = QString(40, u'5');
    State.RechercheHexa(ecReplace, &Editor);
    EXPECT_EQ(State.TextToFind, QString(40, u'4') + QStringLiteral("..."));
    EXPECT_EQ(State.TextToReplace, Replace);
    EXPECT_EQ(State.ReplacePromptForm()->LBText->text(),
        QStringLiteral("Remplacer cette occurrence de \"") + State.TextToFind
            + QStringLiteral("\"?"));
}

TEST_F(HexFindState, CancelLeavesTheRecordAndTheData)
{
    Editor.SetEditArea(eaText);
    const TKEditSearchData before = State.SearchData;
    // The ShowModal lambda types its texts before it returns hfaCancel, so the controls differ
    // from the record when the form closes. The record must stay as it was, for both commands.
    for (const TKEditCommand command : {ecSearch, ecReplace}) {
        Answer = hfaCancel;
        EXPECT_FALSE(State.RechercheHexa(command, &Editor));
    }
    EXPECT_EQ(State.SearchData.Options, before.Options);
    EXPECT_EQ(State.SearchData.TextToFind, before.TextToFind);
    EXPECT_EQ(State.SearchData.TextToReplace, before.TextToReplace);
    EXPECT_FALSE(State.SearchAgainEnabled);
    // With no confirmed search so far there is no command to repeat, so SearchAgain returns false
    // and the editor gets no record.
    EXPECT_FALSE(State.SearchAgain(Editor));
    EXPECT_TRUE(Editor.Records.isEmpty());
    EXPECT_EQ(Editor.Data(), QByteArray("xABxABx"));
    // Without an active document nothing is shown.
    EXPECT_FALSE(State.RechercheHexa(ecSearch, nullptr));
    // Still the two cancelled dialogs: a null editor is turned away before a form is shown.
    EXPECT_EQ(Shown.size(), 2);
}

TEST_F(HexFindState, FirstFormsFollowTheDefaultRecord)
{
    Editor.SetEditArea(eaText);
    // Replaces the fixture's lambda, which would type into the form, so the controls are seen as
    // the default record set them.
    State.ShowModal = [this](QDialog &form) {
        // The cast to a reference throws std::bad_cast if a form of another kind is shown, so a
        // wrong dialog cannot pass unnoticed.
        auto &f = dynamic_cast<TReplaceForm &>(form);
        EXPECT_TRUE(f.CBPromptOnReplace->isChecked());
        EXPECT_FALSE(f.CBMatchCase->isChecked());
        EXPECT_FALSE(f.RBBackward->isChecked());
        EXPECT_FALSE(f.RBSelectedOnly->isEnabled());
        Shown.append(&form);
        return int(hfaCancel);
    };
    State.RechercheHexa(ecReplace, &Editor);
    // The checks sit inside the lambda and would be skipped silently if it did not run; the count
    // proves that it ran once.
    EXPECT_EQ(Shown.size(), 1);
}

TEST_F(HexFindState, OneFormOfEachKindServesEveryCall)
{
    State.RechercheHexa(ecSearch, &Editor);
    State.RechercheHexa(ecSearch, &Editor);
    State.RechercheHexa(ecReplace, &Editor);
    State.RechercheHexa(ecReplace, &Editor);
    ASSERT_EQ(Shown.size(), 4);
    // The pointers are compared, so the second call must show the same object and not an equal new
    // one.
    EXPECT_EQ(Shown[0], Shown[1]);
    EXPECT_EQ(Shown[2], Shown[3]);
    EXPECT_NE(Shown[0], Shown[2]);
    EXPECT_EQ(Owner.findChildren<TSearchForm *>().size(), 2); // one find, one replace
    // The prompt form is a child of Owner as well, although the four dialogs recorded above are
    // find and replace forms only.
    EXPECT_EQ(Owner.findChildren<TReplacePromptForm *>().size(), 1);
    // The captions come from the language texts.
    EXPECT_EQ(State.ReplaceForm()->windowTitle(), QStringLiteral("Remplacer"));
    EXPECT_EQ(State.ReplaceForm()->BUReplaceAll->text(), QStringLiteral("Tout remplacer"));
    EXPECT_EQ(State.SearchForm()->BUFind->text(), QStringLiteral("Rechercher"));
    EXPECT_EQ(State.SearchForm()->BUCancel->text(), QStringLiteral("Annuler"));
}

TEST_F(HexFindState, MessageByErrorReason)
{
    struct Case
    {
        TKEditSearchError reason;
        const char *key;
    } cases[] = {
        {eseOk, nullptr},
        {eseNoDigitsFind, "chaineHexa"},
        {eseNoDigitsReplace, "codeHexa"},
        {eseNoMatch, "noMatch"},
    };
    for (const bool language : {false, true}) {
        // With a language file, its text; without one (or an empty value), the built-in one.
        SetUiTextLookup([language](const QString &section, const QString &key) {
            return language && section == QStringLiteral("Messages") ? QStringLiteral("lng:") + key
                                                                     : QString();
        });
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << int(c.reason) << (language ? " lng" : " built-in"));
            Errors.clear();
            // The reason is put straight into the record, so the message is tested without running
            // a search.
            State.SearchData.ErrorReason = c.reason;
            State.MessageRechercheHexa();
            // eseOk has no key: a search that succeeded must stay silent.
            if (!c.key) {
                EXPECT_TRUE(Errors.isEmpty());
                continue;
            }
            ASSERT_EQ(Errors.size(), 1);
            if (language)
                EXPECT_EQ(Errors[0], QStringLiteral("lng:") + QString::fromLatin1(c.key));
            else
                EXPECT_FALSE(Errors[0].isEmpty());
        }
    }
    // The lookup is not part of the fixture, so it is removed here. Left in place, it would keep
    // giving "lng:" texts to tests that expect the built-in ones.
    SetUiTextLookup({});
}

TEST_F(HexFindState, ThePromptAnswersAsTheEditorExpects)
{
    const struct
    {
        int answer;
        TKEditReplaceAction action;
    } cases[] = {{hfaYes, eraYes}, {hfaNo, eraNo}, {hfaAll, eraAll}, {hfaCancel, eraCancel}};
    for (const auto &c : cases) {
        // The lambda may hold c by reference because AskReplace calls it within the same round of
        // the loop.
        State.ShowModal = [&c](QDialog &) { return c.answer; };
        EXPECT_EQ(State.AskReplace(), c.action);
    }
}

} // namespace
