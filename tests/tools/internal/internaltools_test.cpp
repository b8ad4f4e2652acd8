/*
 * Tests the commands for the internal tools, the base conversion window and the line extractor.
 * The two windows are driven through their fields and buttons, with callbacks in place of the
 * editor, the message boxes and the file dialogs, so no test waits for a user. The extractor is
 * tested in two halves: the dialog turns its rows into a TExtraction, and ExtraireLignes applies
 * one to a text and writes the result file.
 */
#include "support/testenv.h"
#include "tools/internal/conversionwindow.h"
#include "tools/internal/extractordialog.h"
#include "tools/internal/extractorwork.h"

#include "app/commands/commandregistry.h"
#include "engine/text/store/memostrings.h"
#include "tools/menus/toolmenus.h"
#include "tools/toolcommands.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

// The three tools are reached from Outils > Outils internes; the evaluator needs no document.
TEST(InternalTools, CommandsInOutilsInternes)
{
    QMainWindow window;
    TCommandRegistry registry(window, {});
    // The top menu has to exist before InstallToolMenus puts its submenus under it, and those
    // before the commands are added.
    registry.AddMenu(u"outils"_qs, {}, u"outils"_qs, u"Outils"_qs);
    InstallToolMenus(registry);
    InstallToolCommands(registry);
    const QMenu *menu = registry.Menu(QString::fromLatin1(toolmenus::kInternalTools));
    ASSERT_NE(menu, nullptr);
    const struct
    {
        const char *Name;
        const char16_t *Caption;
        bool Enabled;
    } cases[] = {
        {"actConversionBase", u"Conversion de base...", false},
        {"actExtracteur", u"Extracteur...", false},
        {"actEvaluerExpression", u"Evaluer une expression...", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        QAction *action = registry.Find(QString::fromLatin1(c.Name));
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), QString::fromUtf16(c.Caption));
        // The empty context gives no active document. The first two commands depend on one and are
        // off; the evaluator is on.
        EXPECT_EQ(action->isEnabled(), c.Enabled); // no document here
        EXPECT_TRUE(menu->actions().contains(action));
    }
}

class ConversionWindowTest : public korvex::test::TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // Stands in for the editor: the texts the window wants to insert are collected in
        // Inserted, in the order of the clicks.
        Window = std::make_unique<Tfconversion>(
            nullptr, [this](const QString &Text) { Inserted << Text; });
        // The tests read the warnings from the window's Warnings list, with no message box to
        // close.
        Window->QuietWarnings = true;
    }
    void Type(QLineEdit *Field, const QString &Text)
    {
        Field->setFocus();
        Field->clear();
        QTest::keyClicks(Field, Text);
    }
    std::unique_ptr<Tfconversion> Window;
    QStringList Inserted;
};

TEST_F(ConversionWindowTest, TypingConvertsAndInserts)
{
    EXPECT_EQ(Window->Edit1->text(), u"0"_qs);
    // One number in four notations: 255 is 11111111 in binary, FF in hexadecimal, 377 in octal and
    // CCLV in Roman numerals.
    Type(Window->Edit1, u"255"_qs);
    EXPECT_EQ(Window->Edit2->text(), u"11111111"_qs);
    EXPECT_EQ(Window->Edit3->text(), u"FF"_qs);
    EXPECT_EQ(Window->Edit5->text(), u"377"_qs);
    EXPECT_EQ(Window->Edit4->text(), u"CCLV"_qs);
    // Button5 inserts the Roman field and Button4 the hexadecimal one; the order of the clicks is
    // the order in Inserted.
    QTest::mouseClick(Window->Button5, Qt::LeftButton);
    QTest::mouseClick(Window->Button4, Qt::LeftButton);
    EXPECT_EQ(Inserted, (QStringList {u"CCLV"_qs, u"FF"_qs}));

    // Keys a field does not take are dropped; a paste is not filtered and is checked.
    QTest::keyClicks(Window->Edit1, u"x."_qs);
    EXPECT_EQ(Window->Edit1->text(), u"255"_qs);
    QTest::keyClicks(Window->Edit2, u"2"_qs);
    EXPECT_EQ(Window->Edit2->text(), u"11111111"_qs);
    QApplication::clipboard()->setText(u"9x"_qs);
    Window->Edit1->setFocus();
    Window->Edit1->selectAll();
    Window->Edit1->paste();
    // The pasted text stays in the field as it is, and the single warning tells the user about it.
    EXPECT_EQ(Window->Edit1->text(), u"9x"_qs);
    EXPECT_EQ(Window->Warnings.size(), 1);
    EXPECT_TRUE(Window->Warnings.value(0).contains(u"2147483647"_qs));

    Type(Window->Edit1, u"10000"_qs);
    EXPECT_EQ(Window->Edit4->text(), u"???"_qs);
    EXPECT_FALSE(Window->Label5->isHidden());
    Window->Edit1->selectAll();
    QTest::keyClick(Window->Edit1, Qt::Key_Backspace);
    // Emptying the field with a key gives "0", not an empty field.
    EXPECT_EQ(Window->Edit1->text(), u"0"_qs);
    EXPECT_TRUE(Window->Label5->isHidden());
}

TEST_F(ConversionWindowTest, OnlyTheFieldTypedInWarns)
{
    // FFFFFFFF gives the binary field 32 digits: no warning, since the user typed hexadecimal.
    Type(Window->Edit3, u"ffffffff"_qs);
    EXPECT_EQ(Window->Edit3->text(), u"FFFFFFFF"_qs); // shown in upper case
    // Eight F are 32 one bits, which the decimal field reads as a signed number: -1.
    EXPECT_EQ(Window->Edit1->text(), u"-1"_qs);
    EXPECT_EQ(Window->Edit2->text(), QString(32, u'1'));
    EXPECT_TRUE(Window->Warnings.isEmpty());

    // Again 32 binary digits, but typed in the binary field itself, so this time there is a
    // warning, and just one over all the keys.
    Type(Window->Edit2, QStringLiteral("1") + QString(31, u'0'));
    EXPECT_EQ(Window->Warnings.size(), 1);
    EXPECT_TRUE(Window->Warnings.value(0).contains(u"binaire"_qs));
}

TEST_F(ConversionWindowTest, KeysThatClose)
{
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    // Return closes on the release of the key, Escape below on the press. Escape is sent to a
    // button, so it has to work outside the fields too.
    QTest::keyRelease(Window->Edit1, Qt::Key_Return);
    EXPECT_FALSE(Window->isVisible());
    Window->show();
    QTest::keyPress(Window->Button2, Qt::Key_Escape);
    EXPECT_FALSE(Window->isVisible());
    // The Roman and octal fields are left out of the tab order.
    EXPECT_EQ(Window->Edit4->focusPolicy(), Qt::ClickFocus);
    EXPECT_TRUE(Window->Edit4->isReadOnly());
    EXPECT_EQ(Window->Edit5->focusPolicy(), Qt::ClickFocus);
}

class ExtractorDialogTest : public korvex::test::TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        Dialog = std::make_unique<TfExtracteur2>();
        Dialog->Inform = [this](const QString &Text) { Informed << Text; };
        // Stands in for the file dialog: it notes the filter and returns Path, which a test must
        // set before it saves or loads.
        Dialog->AskSave = [this](const QString &Filter, const QString &) {
            Filters << Filter;
            return Path;
        };
        // A copy of the same function, so questions to open and to save land in one Filters list,
        // in the order they are asked.
        Dialog->AskOpen = Dialog->AskSave;
        // Both must be set before show(), which fills the first row from them.
        Dialog->selText = u"Bo"_qs;
        Dialog->caretX = 7;
        Dialog->show();
    }
    std::unique_ptr<TfExtracteur2> Dialog;
    QStringList Informed, Filters;
    QString Path;
};

TEST_F(ExtractorDialogTest, ShowingAddsARowWithTheSelection)
{
    ASSERT_EQ(Dialog->ListView1->topLevelItemCount(), 1);
    EXPECT_EQ(Dialog->Edit1->text(), u"Bo"_qs);
    EXPECT_EQ(Dialog->SpinEdit1->value(), 6); // where the selection starts
    // While a row is being filled in, neither a new row nor the next page can be chosen; applying
    // the row turns the next page on.
    EXPECT_FALSE(Dialog->BtnAjouter1->isEnabled());
    EXPECT_FALSE(Dialog->BtnSuivant1->isEnabled());
    EXPECT_TRUE(Dialog->SpinEdit5->isHidden());
    EXPECT_EQ(Dialog->SpinEdit1->maximum(), 999999);
    EXPECT_EQ(Dialog->SpinEdit5->minimum(), 2);

    // A comparison by column needs a text.
    Dialog->Edit1->clear();
    Dialog->Appliquer1Click();
    EXPECT_EQ(Informed, QStringList {u"Saisissez une chaîne de caractères."_qs});

    // The types' enabling rules.
    Dialog->ComboBox1->setCurrentText(u"numérique"_qs);
    EXPECT_FALSE(Dialog->Edit1->isEnabled());
    EXPECT_TRUE(Dialog->SpinEdit3->isEnabled());
    // The box switches from a position by column to one by separator: SpinEdit3 goes off and
    // Edit2, which takes the separator, comes on.
    Dialog->checkbox1->setChecked(true);
    EXPECT_FALSE(Dialog->SpinEdit3->isEnabled());
    EXPECT_TRUE(Dialog->Edit2->isEnabled());
    Dialog->ComboBox1->setCurrentText(u"une ligne sur"_qs);
    EXPECT_FALSE(Dialog->SpinEdit5->isHidden());
    Dialog->SpinEdit5->setValue(3);
    Dialog->SpinEdit4->setValue(2);
    Dialog->Edit2->setText(u";"_qs);
    Dialog->ComboBox2->setCurrentText(u"OU"_qs);
    Dialog->Appliquer1Click();
    // Applying closes the row for editing: the panel that holds the fields is disabled.
    EXPECT_FALSE(Dialog->Edit1->parentWidget()->isEnabled());
    EXPECT_TRUE(Dialog->BtnSuivant1->isEnabled());
    const TExtraction e = Dialog->Extraction();
    ASSERT_EQ(e.Criteres.size(), 1);
    // Traced from the fields: "S" goes with the separator ";" from Edit2, "2" comes from
    // SpinEdit4, "OU" from ComboBox2 and the last "3" from SpinEdit5.
    EXPECT_EQ(e.Criteres[0],
        (TCritere {QString(), u"une ligne sur"_qs, u"S"_qs, u"2"_qs, u"OU"_qs, u";"_qs, u"1"_qs,
            u"3"_qs}));
}

TEST_F(ExtractorDialogTest, OkNeedsARow)
{
    // Showing the dialog added a row, so it has to be removed to reach the case with none.
    Dialog->Supprimer1Click();
    Dialog->PageControl1->setCurrentIndex(2);
    Dialog->OkClick();
    EXPECT_EQ(Informed, QStringList {u"Saisissez le texte de remplacement."_qs});
    // Ok without a row goes back to the first page and leaves the dialog open with ok still false,
    // so the caller does not start an extraction.
    EXPECT_EQ(Dialog->PageControl1->currentIndex(), 0);
    EXPECT_TRUE(Dialog->isVisible());
    EXPECT_FALSE(Dialog->ok);

    Dialog->PageControl1->setCurrentIndex(1);
    Dialog->Ajouter2Click();
    Dialog->Edit3->setText(u"XY"_qs);
    Dialog->SpinEdit2->setValue(3);
    Dialog->Appliquer2Click();
    // One replacement row is enough; the list of criteria is still empty.
    Dialog->OkClick();
    EXPECT_TRUE(Dialog->ok);
    EXPECT_TRUE(Dialog->fermer);
    EXPECT_EQ(Dialog->Extraction().Remplacements, (QList<TRemplacement> {{u"XY"_qs, u"3"_qs}}));
}

TEST_F(ExtractorDialogTest, FilesSaveLoadAndReportFailures)
{
    const QList<TCritere> rows {
        {u"é"_qs, u"="_qs, u"C"_qs, u"1"_qs, u"ET"_qs, QString(), u"1"_qs, u"2"_qs}};
    Dialog->SetCriteres(rows);
    Path = TempFile(u"a.sel"_qs);
    Dialog->Enregistrer(true);
    EXPECT_EQ(korvex::test::ReadFileBytes(Path), EcrireCriteres(rows));
    EXPECT_EQ(Filters.value(0), u"Critères de sélection pour extraction (*.sel)"_qs);
    // Emptied before loading, so the rows found afterwards can come only from the file.
    Dialog->SetCriteres({});
    Dialog->Ouvrir(true);
    EXPECT_EQ(Dialog->Extraction().Criteres, rows);
    EXPECT_TRUE(Dialog->BtnSuivant1->isEnabled());

    // A file that cannot be read or written: reported, the lists stay as they were.
    Path = TempFile(u"absent/none.rpl"_qs) + u"/x"_qs;
    Dialog->Ouvrir(true);
    Dialog->Enregistrer(false);
    EXPECT_EQ(Informed.size(), 2);
    EXPECT_EQ(Dialog->Extraction().Criteres, rows);
    // The fourth question: save, open, the failed open, then the failed save. Only that last one
    // passed false, which selects the replacement rows and their filter.
    EXPECT_EQ(Filters.value(3), u"Critères de remplacement pour extraction (*.rpl)"_qs);
}

class ExtractorWorkTest : public korvex::test::TempDirTest
{
};

TEST_F(ExtractorWorkTest, ResultInTheDocumentsCodingAndLineEnd)
{
    TSyntMemoStrings lines;
    lines.SetTextStr(u"a;é;1\nb;x;2\nc;é;3\n"_qs);
    lines.TextFormat = tfNL;
    TExtraction e;
    // Keeps the lines whose second field, split at ";", equals "é": the first and the third of the
    // text.
    e.Criteres = {{u"é"_qs, u"="_qs, u"S"_qs, u"2"_qs, u"ET"_qs, u";"_qs, u"1"_qs, u"2"_qs}};
    std::vector<std::pair<int, int>> progress;
    const QString folder = TempFile(u"data/resultats"_qs);
    const QString path
        = ExtraireLignes(e, lines, false, folder, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 6)),
            [&](int Position, int Maximum) { progress.emplace_back(Position, Maximum); });
    // The name is made from the time passed in, down to the millisecond: 3:04:05.006 on 2 January
    // 2026 gives 20260102_030405006. A fixed time makes it predictable.
    EXPECT_EQ(path, folder + u"/resultat-20260102_030405006.txt"_qs);
    // "é" is the single byte E9 in the system code page, and the lines end in LF because the
    // text's format is tfNL.
    EXPECT_EQ(korvex::test::ReadFileBytes(path), QByteArray("a;\xE9;1\nc;\xE9;3\n"));
    ASSERT_FALSE(progress.empty());
    // The last call reports (0, 0), which sets the progress back once the work is done.
    EXPECT_EQ(progress.back(), std::make_pair(0, 0));

    // A replacement the code page lacks: UTF-8 with its mark, never "?".
    e.Remplacements = {{u"Ω"_qs, u"1"_qs}};
    // One millisecond later than the first run, so the result gets a file of its own.
    const QString other
        = ExtraireLignes(e, lines, false, folder, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 7)));
    // The replacement goes into the first field, so "a" and "c" become "Ω". The whole file changes
    // its coding: "é" now takes the two bytes C3 A9 as well.
    EXPECT_EQ(korvex::test::ReadFileBytes(other),
        QByteArray("\xEF\xBB\xBF\xCE\xA9;\xC3\xA9;1\n\xCE\xA9;\xC3\xA9;3\n"));
}

} // namespace
