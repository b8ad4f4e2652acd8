/*
 * Drives the sort, transposition, CSV alignment, column marker and fill commands through a real
 * document and registry, with the modal parts replaced. The fixture installs prompts that record
 * messages, give prepared answers and hand each dialog to a callback, so nothing waits for a user.
 * A typical test loads a text, runs a command by its name, compares the whole text and then checks
 * that one undo restores it. The two dialog tests need no document and exercise the enabling rules
 * and proposed values of the controls.
 */
#include "tools/arrange/arrangecommands.h"

#include "app/commands/commandregistry.h"
#include "documents/window/fakemainwindow.h"
#include "engine/memo/multicaret/multicaretmemo.h"
#include "engine/text/store/memostrings.h"
#include "platform/core/uitext.h"
#include "tools/arrange/filldialog.h"
#include "tools/arrange/sortdialog.h"
#include "tools/lines/lineprompts.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace {

// Makes line breaks visible in failure messages, where a lost CR would otherwise look the same as
// the expected text.
std::string Show(const QString &Text)
{
    QString s = Text;
    s.replace(u'\r', QStringLiteral("<CR>"));
    s.replace(u'\n', QStringLiteral("<LF>"));
    return s.toStdString();
}

QString S(const char *Utf8)
{
    return QString::fromUtf8(Utf8);
}

// Holds one document in a fake main window, a registry with the arrange commands, and the record
// of what they said and asked. The callbacks capture the fixture, so TearDown removes them before
// it goes away.
class ArrangeCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Starts without a text lookup, so the French messages compared below do not depend on one
        // left by another test.
        SetUiTextLookup({});
        Document = new TMDIChild(Main);
        Document->CreateLists();
        Main.Windows << Document.data();
        TCommandContext context;
        context.Window = &Window;
        context.Services = &Main;
        // Asked at the time of the call, so a test can take the document away by clearing Active
        // after the registry is built.
        context.ActiveDocument = [this] { return Active ? Document.data() : nullptr; };
        context.Progress
            = [this](int Position, int Maximum) { Told << qMakePair(Position, Maximum); };
        Registry = new TCommandRegistry(Window, std::move(context));
        InstallArrangeCommands(*Registry);

        TLinePrompts prompts;
        prompts.Inform
            = [this](QWidget *, const QString &, const QString &Text) { Informed << Text; };
        prompts.Input = [this](QWidget *, const QString &, const QString &Prompt,
                            const QString &) -> std::optional<QString> {
            Prompted << Prompt;
            return InputAnswer;
        };
        // Stands in for showing the dialog. The cast finds which dialog it is and the matching
        // callback fills in the controls and clicks a button; without a callback the dialog is
        // left unanswered.
        prompts.ShowModal = [this](QDialog &Dialog) {
            if (auto *sort = qobject_cast<TTri *>(&Dialog); sort && OnSort)
                OnSort(*sort);
            if (auto *fill = qobject_cast<TfRemplir *>(&Dialog); fill && OnFill)
                OnFill(*fill);
        };
        SetLinePrompts(std::move(prompts));
    }

    void TearDown() override
    {
        // The windows are deleted while the prompts are still the recording ones, so a question
        // asked on closing could not open a real dialog.
        for (const auto &window : Main.Windows)
            delete window.data();
        SetLinePrompts({});
        SetUiTextLookup({});
    }

    TSyntaxMemo &Memo() const { return *Document->Editeur(); }
    QString Text() const { return Memo().Lines()->Text(); }

    // Replaces the text and its line format, then sets the selection, or just the caret when
    // SelLength is 0. Offsets count characters from the start of the text, with CR LF as two.
    void Load(const QString &Text, int SelStart = 0, int SelLength = 0)
    {
        Memo().SetWholeText(Text);
        // The format is taken from the text itself, so a command that rebuilds lines has to use
        // the breaks the case was written with.
        Memo().Lines()->TextFormat = Text.contains(QStringLiteral("\r\n")) ? tfCR_NL : tfNL;
        if (SelLength > 0)
            Memo().SetSelection(SelStart, SelLength);
        else
            Memo().SetCaretStrPos(SelStart);
    }

    void Run(const char *Name)
    {
        QAction *action = Registry->Find(QString::fromLatin1(Name));
        ASSERT_NE(action, nullptr) << Name;
        // The enabled state is recomputed first, because it depends on the current document and
        // trigger() does nothing on a disabled action. The assertion below turns that silence into
        // a failure.
        Registry->RefreshAll();
        ASSERT_TRUE(action->isEnabled()) << Name;
        action->trigger();
    }

    // Requires exactly one undo step: undo is possible, a single undo gives the original text, and
    // nothing is left to undo. This relies on Load leaving an empty undo history.
    void ExpectOneUndoBack(const QString &Original, const std::string &Where)
    {
        ASSERT_TRUE(Memo().CanUndo()) << Where;
        Memo().Undo();
        EXPECT_EQ(Show(Text()), Show(Original)) << Where;
        EXPECT_FALSE(Memo().CanUndo()) << Where << ": more than one undo step";
    }

    QMainWindow Window;
    TFakeMainWindow Main;
    QPointer<TMDIChild> Document;
    TCommandRegistry *Registry = nullptr;
    bool Active = true;
    // Each progress call as a position and a maximum, in order.
    QList<QPair<int, int>> Told;
    QStringList Informed, Prompted;
    // Without a value it plays the user cancelling the input box.
    std::optional<QString> InputAnswer;
    std::function<void(TTri &)> OnSort;
    std::function<void(TfRemplir &)> OnFill;
};

TEST_F(ArrangeCommandsTest, EveryCommandNeedsADocument)
{
    // The registry was built with a document, so this also shows that the state follows a later
    // change once it is refreshed.
    Active = false;
    Registry->RefreshAll();
    for (const char *name : {"actTriCroissant", "actTriDecroissant", "actTrier", "actTranspose",
             "actColonageCSV", "actColonne", "actColonneSep", "actColonneSuppr", "actRemplir"}) {
        QAction *action = Registry->Find(QString::fromLatin1(name));
        ASSERT_NE(action, nullptr) << name;
        EXPECT_FALSE(action->isEnabled()) << name;
    }
    // The key belongs to the command whether or not it is enabled.
    EXPECT_EQ(Registry->Find(QStringLiteral("actTranspose"))->shortcut(),
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T));
}

TEST_F(ArrangeCommandsTest, QuickSortsKeepEveryLineInOneUndoStep)
{
    struct TCase
    {
        const char *Command;
        QString Text;
        int SelStart, SelLength;
        QString Expected;
    };
    // Lines compare by character code, so 10 comes before 9 and B before a. Blank lines are sorted
    // like the others and none is dropped: descending order puts the two-space line before the
    // empty one. In the last case offset 3 with length 6 covers the lines c and b with their CR
    // LF, so only these change places and z and a stay.
    const TCase cases[] = {
        {"actTriCroissant", S("b\nB\na\n10\n9"), 0, 0, S("10\n9\nB\na\nb")},
        {"actTriDecroissant", S("b\n\na\n  \nc\n"), 0, 0, S("c\nb\na\n  \n\n")},
        {"actTriCroissant", S("z\r\nc\r\nb\r\na\r\n"), 3, 6, S("z\r\nb\r\nc\r\na\r\n")},
    };
    for (const TCase &c : cases) {
        Load(c.Text, c.SelStart, c.SelLength);
        Run(c.Command);
        EXPECT_EQ(Show(Text()), Show(c.Expected)) << c.Command;
        // The sorted stretch is not left selected.
        EXPECT_EQ(Memo().SelLength(), 0);
        ExpectOneUndoBack(c.Text, c.Command);
    }
    // With an empty text both commands inform the user and stop. The whole list is compared, so
    // one message for each command is expected and none from the cases above.
    Load(QString());
    Run("actTriCroissant");
    Run("actTrier");
    EXPECT_EQ(Informed, (QStringList {S("Le fichier est vide."), S("Le fichier est vide.")}));
}

TEST_F(ArrangeCommandsTest, DialogSortOnFieldsStretchOrWholeLines)
{
    struct TCase
    {
        const char *Name;
        std::function<void(TTri &)> Answer;
        QString Text;
        QString Expected;
    };
    // Builds an answer for sorting on fields: turns the option on, types the separator, adds each
    // number through the spin box and button as a user would, then accepts. The parameters are
    // captured by value because the answer runs long after this call has returned.
    const auto fields = [](const char *Separator, QList<int> Numbers, bool Descending) {
        return [=](TTri &d) {
            d.CheckBox1->setChecked(true);
            d.Edit1->setText(S(Separator));
            for (int n : Numbers) {
                d.Edit2->setValue(n);
                d.Button1->click();
            }
            d.Decroissant->setChecked(Descending);
            d.BitBtn1->click();
        };
    };
    // Field 2 is compared by value, giving 9, 10, 100 where text order would give 10, 100, 9. With
    // no field listed, a;2 precedes b;1 because the whole line decides, not the number. The
    // stretch case compares two characters from column 3: ab has none there, aaab gives ab and
    // xyzz gives zz, so ab comes first although aaab is smaller as a whole line.
    const TCase cases[] = {
        {"field 2 as numbers", fields(";", {2}, false), S("x;10\ny;9\nz;100\n"),
            S("y;9\nx;10\nz;100\n")},
        {"a missing field first", fields(";", {2}, false), S("x;10\nnone\ny;2"),
            S("none\ny;2\nx;10")},
        {"no field listed: whole lines", fields(";", {}, false), S("b;1\na;2"), S("a;2\nb;1")},
        {"descending keeps blank lines, last", fields(";", {}, true), S("a\n\nb\n"), S("b\na\n\n")},
        {"stretch leaves each line as it was",
            [](TTri &d) {
                d.CheckBox2->setChecked(true);
                d.Edit3->setValue(3);
                d.Edit4->setValue(2);
                d.BitBtn1->click();
            },
            S("ab\nxyzz\naaab"), S("ab\naaab\nxyzz")},
        {"NUL and µ$£ carried as themselves", [](TTri &d) { d.BitBtn1->click(); },
            S("µ$£\nb") + QChar(0) + S("\na"), S("a\nb") + QChar(0) + S("\nµ$£")},
    };
    for (const TCase &c : cases) {
        OnSort = c.Answer;
        Load(c.Text);
        Run("actTrier");
        EXPECT_EQ(Show(Text()), Show(c.Expected)) << c.Name;
        ExpectOneUndoBack(c.Text, c.Name);
    }
    // The second button cancels, and the text must stay as it was.
    OnSort = [](TTri &d) { d.BitBtn2->click(); };
    Load(S("b\na"));
    Run("actTrier");
    EXPECT_EQ(Text(), S("b\na"));
}

// Follows the dialog through a series of clicks in which each step starts from the state the last
// one left, so the order of the lines matters.
TEST(SortDialog, EnablingRulesAndKeyList)
{
    SetLinePrompts({});
    TLinePrompts prompts;
    QStringList informed;
    // Captures a local list by reference, so the prompts are cleared again at the end of the test
    // before that list is gone.
    prompts.Inform = [&](QWidget *, const QString &, const QString &Text) { informed << Text; };
    SetLinePrompts(prompts);
    TTri d;
    EXPECT_FALSE(d.Edit1->isEnabled());
    EXPECT_FALSE(d.Edit3->isEnabled());
    EXPECT_TRUE(d.BitBtn1->isEnabled());
    d.CheckBox2->setChecked(true);
    EXPECT_TRUE(d.Edit3->isEnabled());
    // The two options exclude each other: choosing fields unchecks the stretch and disables its
    // controls.
    d.CheckBox1->setChecked(true);
    EXPECT_FALSE(d.CheckBox2->isChecked());
    EXPECT_FALSE(d.Edit3->isEnabled());
    EXPECT_TRUE(d.Edit1->isEnabled());
    EXPECT_FALSE(d.BitBtn1->isEnabled()); // no separator yet
    d.Edit1->setText(S(";"));
    EXPECT_TRUE(d.BitBtn1->isEnabled());
    d.Edit1->clear();
    // Emitted by hand because clear() does not send it; it plays the user leaving the field while
    // it is empty.
    Q_EMIT d.Edit1->editingFinished();
    EXPECT_EQ(informed, QStringList {S("Saisissez le séparateur de colonnes :")});
    EXPECT_FALSE(d.BitBtn1->isEnabled());
    d.Edit2->setValue(12);
    d.Button1->click();
    d.Edit2->setValue(1);
    d.Button1->click(); // "1" is its own field, not part of "12"
    // A second click for the same number adds nothing, so the list stays "12 1" and keeps the
    // order in which the numbers were added.
    d.Button1->click();
    EXPECT_EQ(d.Label2->text(), S("12 1"));
    // Without the field option the separator is no longer needed, so accepting is allowed although
    // it is still empty.
    d.CheckBox1->setChecked(false);
    EXPECT_TRUE(d.BitBtn1->isEnabled());
    EXPECT_EQ(d.Edit2->minimum(), 1);
    EXPECT_EQ(d.Edit4->maximum(), 32000);
    SetLinePrompts({});
}

TEST_F(ArrangeCommandsTest, TranspositionSwapsTheTwoCaretsSelections)
{
    struct TCase
    {
        const char *Name;
        QString Text;
        QPoint A;
        int SelA;
        QPoint B;
        int SelB;
        QString Expected;
    };
    // Points are column then line, both from 0, and a negative length selects backwards from the
    // caret. In the third case four characters from column 1 of the first line are b, the break, c
    // and d, so a break counts as one. They trade places with gh, and the text between the two
    // selections stays where it is.
    const TCase cases[] = {
        {"abc and de", S("abc-de"), {3, 0}, -3, {6, 0}, -2, S("de-abc")},
        {"made forwards", S("abc-de"), {0, 0}, 3, {4, 0}, 2, S("de-abc")},
        {"over several lines", S("ab\ncd\nef-gh"), {1, 0}, 4, {5, 2}, -2, S("agh\nef-b\ncd")},
        {"over lines, backwards", S("xab\ncd-gh"), {2, 1}, -5, {3, 1}, 2, S("xgh-ab\ncd")},
    };
    for (const TCase &c : cases) {
        Load(c.Text);
        Memo().AddCaret(c.A, c.SelA, false);
        Memo().AddCaret(c.B, c.SelB, false);
        // The caret left by Load must not count as a third one.
        ASSERT_EQ(Memo().CaretsCount(), 2) << c.Name;
        Run("actTranspose");
        EXPECT_EQ(Show(Text()), Show(c.Expected)) << c.Name;
        EXPECT_TRUE(Informed.isEmpty()) << c.Name;
        ExpectOneUndoBack(c.Text, c.Name);
    }

    // Two refusals: first a single caret, then two selections that share characters, 0 to 3 and 1
    // to 4. Both give the same message, leave the text alone and add no undo step.
    Load(S("abcdef"));
    Run("actTranspose");
    Memo().AddCaret(QPoint(0, 0), 3, false);
    Memo().AddCaret(QPoint(4, 0), -3, false); // overlaps the first
    Run("actTranspose");
    EXPECT_EQ(Text(), S("abcdef"));
    ASSERT_EQ(Informed.size(), 2);
    EXPECT_EQ(Informed[0], Informed[1]);
    EXPECT_FALSE(Memo().CanUndo());
}

TEST_F(ArrangeCommandsTest, CsvColumnsKeepTheTextsBreaks)
{
    struct TCase
    {
        const char *Name;
        QString Text;
        int SelStart, SelLength;
        QString Expected;
    };
    // Each column is padded to its widest cell: ccc makes the first three wide and bb the second
    // two, so "a" gains two spaces and "d" one. In the last case the selection starts at offset 6,
    // after the first line, and its 11 characters are the two lines with their breaks; zz;zz stays
    // outside and is not padded.
    const TCase cases[] = {
        {"whole text without final break", S("a;bb\nccc;d"), 0, 0, S("a  ;bb\nccc;d ")},
        {"whole CR LF text with final break", S("a;bb\r\nccc;d\r\n"), 0, 0,
            S("a  ;bb\r\nccc;d \r\n")},
        {"the selection only", S("zz;zz\na;bb\nccc;d\n"), 6, 11, S("zz;zz\na  ;bb\nccc;d \n")},
    };
    InputAnswer = S(";");
    for (const TCase &c : cases) {
        Load(c.Text, c.SelStart, c.SelLength);
        Run("actColonageCSV");
        EXPECT_EQ(Show(Text()), Show(c.Expected)) << c.Name;
        ExpectOneUndoBack(c.Text, c.Name);
    }
    // The progress panel counts both passes and is reset at the end.
    ASSERT_FALSE(Told.isEmpty());
    EXPECT_EQ(Told.first(), qMakePair(0, 4)); // two lines, twice
    EXPECT_EQ(Told.last(), qMakePair(0, 0));
    // No answer means the question was cancelled: the text stays as it was, though the prompt has
    // been shown.
    InputAnswer.reset();
    Load(S("a;bb\nccc;d"));
    Run("actColonageCSV");
    EXPECT_EQ(Text(), S("a;bb\nccc;d"));
    EXPECT_EQ(Prompted.last(), S("Séparateur :"));
}

TEST_F(ArrangeCommandsTest, ColumnMarkers)
{
    // The markers are checked on the document and not in the text, which these commands do not
    // alter.
    Load(S("xx\na,b,,c"));
    Memo().SetCaretPos(QPoint(2, 0));
    Run("actColonne");
    EXPECT_EQ(*Document->FColMarkers(), QList<int> {2});
    // The same command at the same column takes the marker away again.
    Run("actColonne");
    EXPECT_TRUE(Document->FColMarkers()->isEmpty());
    Memo().SetCaretPos(QPoint(0, 1));
    InputAnswer = S(",");
    Run("actColonneSep");
    // A marker stands just after each separator of the caret's line: the commas of a,b,,c are at
    // columns 1, 3 and 4, which gives 2, 4 and 5.
    EXPECT_EQ(*Document->FColMarkers(), (QList<int> {2, 4, 5}));
    Run("actColonneSep");
    // Unlike the single marker, this command does not toggle; a second run appends the same three
    // columns.
    EXPECT_EQ(Document->FColMarkers()->size(), 6); // added again
    Run("actColonneSuppr");
    EXPECT_TRUE(Document->FColMarkers()->isEmpty());
}

TEST_F(ArrangeCommandsTest, FillThroughItsDialog)
{
    struct TCase
    {
        const char *Name;
        QString Text;
        std::function<void(TfRemplir &)> Answer;
        QString Expected;
    };
    // The first case inserts at column 3, counted from 1, and pads the shorter line e with a space
    // to reach it. In the second, % is replaced by a number starting at 5, rising by 5 and filled
    // with zeros to three digits; the blank line is skipped and uses up no number, so b gets 010.
    // The third shows that lines missing from an empty document are created, with no break after
    // the last.
    const TCase cases[] = {
        {"x at column 3 of lines 1 to 2", S("abcd\ne\nfgh\n"),
            [](TfRemplir &d) {
                d.Edit1->setText(S("x"));
                d.SpinEdit1->setValue(3);
                d.SpinEdit2->setValue(1);
                d.SpinEdit3->setValue(2);
                d.Button1->click();
            },
            S("abxcd\ne x\nfgh\n")},
        {"numbered, blank line skipped", S("a\n  \nb"),
            [](TfRemplir &d) {
                d.Edit1->setText(S("id%:"));
                d.SpinEdit1->setValue(1);
                d.SpinEdit2->setValue(1);
                d.CheckBox4->setChecked(true);
                d.CheckBox1->setChecked(true);
                d.SpinEdit4->setValue(5);
                d.SpinEdit5->setValue(5);
                d.SpinEdit6->setValue(3);
                d.Button1->click();
            },
            S("id005:a\n  \nid010:b")},
        {"an empty document gets the lines asked", QString(),
            [](TfRemplir &d) {
                EXPECT_EQ(d.SpinEdit3->value(), 1); // the first line, not 999 999
                EXPECT_GT(d.SpinEdit3->maximum(), 1);
                d.Edit1->setText(S("t"));
                d.SpinEdit3->setValue(3);
                d.Button1->click();
            },
            S("t\nt\nt")},
    };
    for (const TCase &c : cases) {
        OnFill = c.Answer;
        Load(c.Text);
        Run("actRemplir");
        EXPECT_EQ(Show(Text()), Show(c.Expected)) << c.Name;
        ExpectOneUndoBack(c.Text, c.Name);
    }
    // A column block of width 3 from column 2 takes the text cut to its width.
    Load(S("abcdef\nghijkl\nmn"));
    // The document and the memo each keep a selection mode, so both are switched here and both are
    // set back afterwards.
    Document->SetTypeSelection(TCustomSyntaxMemo::msColumn);
    Memo().SetSelectMode(TCustomSyntaxMemo::msColumn);
    QRect block;
    block.setCoords(1, 0, 4, 1);
    Memo().SetSelRect(block);
    OnFill = [](TfRemplir &d) {
        EXPECT_FALSE(d.Label11->text().isEmpty());
        d.Edit1->setText(S("XYZW"));
        d.Button1->click();
    };
    Run("actRemplir");
    EXPECT_EQ(Show(Text()), Show(S("aXYZef\ngXYZkl\nmn")));
    ExpectOneUndoBack(S("abcdef\nghijkl\nmn"), "column block");
    Document->SetTypeSelection(TCustomSyntaxMemo::msNormal);
    Memo().SetSelectMode(TCustomSyntaxMemo::msNormal);

    OnFill = [](TfRemplir &d) {
        d.Edit1->setText(S("x"));
        // Cancelling after a text has been typed must change nothing.
        d.Button2->click();
    };
    Load(S("abc"));
    Run("actRemplir");
    EXPECT_EQ(Text(), S("abc"));
}

TEST(FillDialog, EnablingRulesAndProposals)
{
    TfRemplir d;
    // These fields are the dialog's input and are filled before Prepare, which turns them into the
    // proposed values.
    d.nbLigne = 10;
    d.caretPosX = 4;
    d.caretposy = 3;
    d.largeurligne = 5;
    d.Prepare();
    EXPECT_EQ(d.SpinEdit1->value(), 4);
    EXPECT_EQ(d.SpinEdit2->value(), 3);
    EXPECT_EQ(d.SpinEdit3->value(), 10);
    EXPECT_TRUE(d.Label11->text().isEmpty());
    EXPECT_FALSE(d.CheckBox3->isEnabled());
    EXPECT_FALSE(d.SpinEdit4->isEnabled());
    EXPECT_EQ(d.SpinEdit4->minimum(), INT_MIN);
    EXPECT_EQ(d.SpinEdit6->maximum(), INT_MAX);
    // Turning numbering on frees its controls. The second option then changes the meaning of a
    // field, as its caption shows, and disables the step.
    d.CheckBox1->setChecked(true);
    EXPECT_TRUE(d.CheckBox3->isEnabled());
    EXPECT_TRUE(d.SpinEdit5->isEnabled());
    d.CheckBox3->setChecked(true);
    EXPECT_EQ(d.Label7->text(), S("Maxi :"));
    EXPECT_FALSE(d.SpinEdit5->isEnabled());
    d.CheckBox3->setChecked(false);
    EXPECT_EQ(d.Label7->text(), S("N° départ :"));
    d.CheckBox3->setChecked(true);
    // Turning numbering off also clears the option that depends on it, so it cannot stay checked
    // while disabled.
    d.CheckBox1->setChecked(false);
    EXPECT_FALSE(d.CheckBox3->isChecked());
    EXPECT_FALSE(d.SpinEdit4->isEnabled());

    d.BlocSelectionne = true;
    d.debutBloc = QPoint(1, 2);
    d.finBloc = QPoint(4, 5);
    d.Prepare();
    EXPECT_EQ(d.SpinEdit1->value(), 2);
    EXPECT_EQ(d.SpinEdit2->value(), 3);
    EXPECT_EQ(d.SpinEdit3->value(), 6);
    EXPECT_FALSE(d.Label11->text().isEmpty());
    // The width is the difference of the two columns, 4 - 1, with the right one excluded.
    EXPECT_EQ(d.Options().BlockWidth, 3);
}

} // namespace
