/*
 * Drives the dictionaries dialog through its actions and its table and checks that the word lists
 * behind it follow. No real file dialog or question box opens: file names come from a queue in the
 * fixture, and yes or no from the Answers of the base class. Rows 0 and 1 are the two special
 * lists, so a list added by a test appears in row 2. SetDictionary() fills the table and has to
 * come before a row is read or selected.
 */
#include "engine/services/spelling/dictionariesdlg.h"

#include "engine/services/spelling/dictionary.h"
#include "spellingtestenv.h"

#include <QAction>
#include <QTreeWidget>

using korvex::test::ReadFileBytes;
using korvex::test::WriteFileBytes;

namespace {

// Files and Answers have to be filled before the action that uses them, as the dialog asks while
// the action runs.
class DictionariesDlgTest : public SpellingTest
{
protected:
    void SetUp() override
    {
        SpellingTest::SetUp();
        Set.SetBaseFolder(TempPath());
        Dlg.ChooseFile = [this](QWidget *, const QString &Caption, const QString &Name, bool Save) {
            // Each request is noted as caption, proposed name and S for saving or O for opening,
            // as in "Save dictionary|words.txt|S". With no name left in Files the answer is an
            // empty string.
            Chosen << Caption + u'|' + Name + u'|' + (Save ? u'S' : u'O');
            return Files.isEmpty() ? QString() : Files.takeFirst();
        };
    }
    void Select(int Row) { Dlg.LV->setCurrentItem(Dlg.LV->topLevelItem(Row)); }
    // One row as text: title, x or blank for the check box, file name and word count, as in
    // "L|x|l.dic|2".
    QString Row(int Row) const
    {
        QTreeWidgetItem *item = Dlg.LV->topLevelItem(Row);
        return item->text(0) + u'|' + (item->checkState(0) == Qt::Checked ? u'x' : u' ') + u'|'
            + item->text(1) + u'|' + item->text(2);
    }

    // Declared before Dlg, so it is destroyed after the dialog that works on it.
    TecDictionary Set;
    TDictionariesDlg Dlg;
    QStringList Files;  // what the file dialog answers next
    QStringList Chosen; // what it was asked
};

TEST_F(DictionariesDlgTest, SpecialListsComeFirstAndAreNeverDeletable)
{
    // The literal is split because "\xA7" followed directly by the 'a' of "ais" would be read as
    // one longer hex number. The file has no byte order mark, yet its UTF-8 title has to appear
    // correctly.
    WriteFileBytes(TempFile("fr.dic"),
        "ESWL;\"Fran\xC3\xA7"
        "ais\";\"fr\"\r\nun\r\ndeux\r\n");
    Set.Add(QStringLiteral("x"), QStringLiteral("fr.dic"));
    Dlg.SetDictionary(&Set);
    EXPECT_EQ(Dlg.windowTitle(), "Dictionaries");
    ASSERT_EQ(Dlg.RowCount(), 3);
    EXPECT_EQ(Row(0), "Skipped words|x||0");
    EXPECT_EQ(Row(1), "User's dictionary|x||0");
    EXPECT_EQ(Row(2), "Fran\u00E7ais|x|fr.dic|2");
    for (int row : {0, 1}) {
        Select(row);
        EXPECT_TRUE(Dlg.actSaveDict->isEnabled());
        EXPECT_FALSE(Dlg.actDelDict->isEnabled());
        // Called directly, past the disabled action, to show that the method itself leaves the
        // special lists in place.
        Dlg.DeleteDictionary();
        EXPECT_EQ(Set.Count(), 3);
    }
    Select(2);
    EXPECT_TRUE(Dlg.actDelDict->isEnabled());
    // trigger() does nothing on a disabled action, so this also depends on the selection having
    // enabled it.
    Dlg.actDelDict->trigger();
    EXPECT_EQ(Set.Count(), 2);
    EXPECT_EQ(Dlg.RowCount(), 2);
}

TEST_F(DictionariesDlgTest, AddPlainFileImportYesSortedNo)
{
    WriteFileBytes(TempFile("words.txt"), "alpha beta gamma alpha");
    Dlg.SetDictionary(&Set);
    Files = {TempFile("words.txt")};
    // Yes to the import, no to saving a sorted copy. The four words give a count of 3 because
    // "alpha" comes twice, and the list stays tied to words.txt.
    Answers = {true, false};
    Dlg.actAddDict->trigger();
    ASSERT_EQ(Questions.size(), 2);
    EXPECT_EQ(Questions[1], "Save in sorted format to optimize dictionary loading?");
    ASSERT_EQ(Set.Count(), 3);
    TecDictionaryWords *list = Set.GetItems(2);
    EXPECT_TRUE(list->Active());
    EXPECT_FALSE(list->SortedSource());
    EXPECT_EQ(Row(2), "New dictionary|x|words.txt|3");
    EXPECT_EQ(Chosen, QStringList {"Load dictionary||O"});
}

TEST_F(DictionariesDlgTest, AddPlainFileAndSaveItSorted)
{
    WriteFileBytes(TempFile("words.txt"), "beta alpha");
    Dlg.SetDictionary(&Set);
    Files = {TempFile("words.txt"), TempFile("sorted.dic")};
    // Yes to both questions, so a second file name is asked for, with the loaded name as proposal.
    // The list then belongs to sorted.dic, where the words stand in order below a header with
    // title and empty language.
    Answers = {true, true};
    Dlg.AddDictionary();
    EXPECT_EQ(Chosen, (QStringList {"Load dictionary||O", "Save dictionary|words.txt|S"}));
    EXPECT_EQ(
        ReadFileBytes(TempFile("sorted.dic")), "ESWL;\"New dictionary\";\"\"\r\nalpha\r\nbeta\r\n");
    EXPECT_TRUE(Set.GetItems(2)->SortedSource());
    EXPECT_EQ(Row(2), "New dictionary|x|sorted.dic|2");
}

TEST_F(DictionariesDlgTest, CheckBoxesAndTitlesEditTheLists)
{
    WriteFileBytes(TempFile("l.dic"), "ESWL;\"L\";\"\"\r\na\r\nb\r\n");
    Set.Add(QStringLiteral("x"), QStringLiteral("l.dic"));
    Dlg.SetDictionary(&Set);
    QTreeWidgetItem *item = Dlg.LV->topLevelItem(2);
    // Changing the item in code sends the same signal as a click. Unchecking drops the words,
    // hence the count 0, and checking reads them again from l.dic.
    item->setCheckState(0, Qt::Unchecked);
    EXPECT_FALSE(Set.GetItems(2)->Active());
    EXPECT_EQ(Row(2), "L| |l.dic|0");
    item->setCheckState(0, Qt::Checked);
    EXPECT_EQ(Row(2), "L|x|l.dic|2");
    // An edited title goes to the list at once but not to l.dic. It reaches a file when the list
    // is saved, here in the header of copy.dic.
    item->setText(0, QStringLiteral("Renamed"));
    EXPECT_EQ(Set.GetItems(2)->Title(), "Renamed");

    Select(2);
    Files = {TempFile("copy.dic")};
    Dlg.actSaveDict->trigger();
    EXPECT_EQ(ReadFileBytes(TempFile("copy.dic")), "ESWL;\"Renamed\";\"\"\r\na\r\nb\r\n");
}

} // namespace
