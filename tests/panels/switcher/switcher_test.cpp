// The document switcher and the action list: their entries, and each list driven by a table of
// keys (what was brought forward, opened or chosen, and whether the list closed).

#include "panels/switcher/switcher.h"

#include "fakemainwindow.h"
#include "support/testenv.h"

#include <QAction>
#include <QDir>
#include <QKeySequence>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using korvex::test::TempDirTest;

// A key, or text typed into the search box.
struct TStroke
{
    // Left unknown when Typed is set, as Send() does not read it then.
    Qt::Key Key = Qt::Key_unknown;
    Qt::KeyboardModifiers Modifiers = Qt::NoModifier;
    // Not null means text to type. The pointer is kept, not the characters, so pass a literal.
    const char *Typed = nullptr;
};
TStroke Key(Qt::Key K, Qt::KeyboardModifiers M = Qt::NoModifier)
{
    return {K, M, nullptr};
}
TStroke Type(const char *Text)
{
    return {Qt::Key_unknown, Qt::NoModifier, Text};
}
// Takes 0 to 9: the digit codes follow each other, so Key_0 + 2 is Key_2. The keypad modifier is
// what tells a choice by number from a digit typed into the search.
TStroke Keypad(int Digit)
{
    return Key(Qt::Key(Qt::Key_0 + Digit), Qt::KeypadModifier);
}

// Plays the strokes in order on one widget. The events are handled before it returns, so the
// result can be read at once.
void Send(QWidget &Target, const std::vector<TStroke> &Strokes)
{
    for (const TStroke &stroke : Strokes) {
        // Typing sends one key per character, so a filter is applied again after each letter, as
        // for a user.
        if (stroke.Typed)
            QTest::keyClicks(&Target, QString::fromUtf8(stroke.Typed));
        else
            QTest::keyClick(&Target, stroke.Key, stroke.Modifiers);
    }
}

// --- rules -------------------------------------------------------------------------------------

class SwitcherRulesTest : public TempDirTest
{
};

// An empty Named means that the text names no existing file. A bare name is looked up in Folder
// alone, and with no folder it is refused even if the file exists elsewhere.
TEST_F(SwitcherRulesTest, ATextNamesAFileByItsPathOrInTheDocumentsFolder)
{
    korvex::test::WriteFileBytes(TempFile("a.txt"), "a");
    QDir().mkpath(TempFile("folder"));
    const QString dir = TempPath();
    struct TCase
    {
        QString Text, Folder, Named;
    };
    const TCase cases[] = {
        {TempFile("a.txt"), QString(), TempFile("a.txt")},
        {QStringLiteral("a.txt"), dir, dir + QStringLiteral("/a.txt")},
        {QStringLiteral("b.txt"), dir, QString()},
        {QStringLiteral("a.txt"), QString(), QString()}, // never the working folder
        {QStringLiteral("folder"), dir, QString()},      // a folder is no file
        {TempFile("missing.txt"), dir, QString()},
        {QString(), dir, QString()},
        {QStringLiteral("sans titre 1"), dir, QString()},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(NamedFile(c.Text, c.Folder), c.Named) << c.Text.toStdString();
}

// The entry drops the "&" of the mnemonic, wherever it stands in the word, and puts a tab and the
// shortcut in brackets after the caption. EntryCaption() goes the other way.
TEST(ActionListRules, AnEntryIsTheCaptionAndItsShortcut)
{
    EXPECT_EQ(ActionEntryText(QStringLiteral("&Nouveau"), QKeySequence(Qt::CTRL | Qt::Key_N)),
        QStringLiteral("Nouveau\t(Ctrl+N)"));
    // The shift key is written "Maj", whatever name Qt itself would give it.
    EXPECT_EQ(ActionEntryText(QStringLiteral("Liste des actions"),
                  QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P)),
        QStringLiteral("Liste des actions\t(Ctrl+Maj+P)"));
    EXPECT_EQ(ActionEntryText(QStringLiteral("Recharger le fic&hier"), QKeySequence(Qt::Key_F5)),
        QStringLiteral("Recharger le fichier\t(F5)"));
    // Without a shortcut there is no tab either, so the entry is the caption alone.
    EXPECT_EQ(ActionEntryText(QStringLiteral("&Propriétés..."), QKeySequence()),
        QStringLiteral("Propriétés..."));
    EXPECT_EQ(EntryCaption(QStringLiteral("Nouveau\t(Ctrl+N)")), QStringLiteral("Nouveau"));
    EXPECT_EQ(EntryCaption(QStringLiteral("Propriétés...")), QStringLiteral("Propriétés..."));
}

TEST(SwitcherEntries, OnePerDocumentItsFileNameOrItsTitle)
{
    TFakeMainWindow main;
    // Declared after main, which they refer to, so they are destroyed before it.
    TMDIChild saved(main), untitled(main);
    saved.Setnomfic(QStringLiteral("/tmp/x/saved.txt"));
    untitled.Settitre(QStringLiteral("sans titre 1"));
    EXPECT_EQ(SwitcherEntries({&saved, &untitled}, {}),
        (QStringList {QStringLiteral("/tmp/x/saved.txt"), QStringLiteral("sans titre 1")}));
    // The names of the second list come after those of the documents.
    EXPECT_EQ(SwitcherEntries({&saved}, {QStringLiteral("/p/a.c")}),
        (QStringList {QStringLiteral("/tmp/x/saved.txt"), QStringLiteral("/p/a.c")}));
}

// --- the switcher's keys -----------------------------------------------------------------------

class SwitcherKeysTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // The files must exist on disk: a typed name opens only if NamedFile() finds it in the
        // folder.
        for (const char *name : {"a.txt", "b.txt", "c.txt", "other.txt"})
            korvex::test::WriteFileBytes(TempFile(name), name);
        Folder = TempPath();
    }
    std::unique_ptr<TfSwitcher> Make()
    {
        // Two documents and an untitled one; c.txt and other.txt are in the folder, in no list.
        auto switcher = std::make_unique<TfSwitcher>(
            QStringList {TempFile("a.txt"), TempFile("b.txt"), QStringLiteral("sans titre 1")},
            Folder);
        // The two callbacks note what the switcher asks for: Activated for an entry brought
        // forward, Opened for a file that is in no entry.
        switcher->ActiveFichier = [this](const QString &File) { Activated << File; };
        switcher->CreateMDIChild = [this](const QString &File) { Opened << File; };
        // The tests take a visible switcher for one still open, so it has to be shown first.
        switcher->show();
        return switcher;
    }
    QString Folder;
    // Shared by the switchers a test makes, so clear them between two of them.
    QStringList Activated, Opened;
};

// Each row plays its strokes on a new switcher and compares three things: the entries activated,
// in order, the files opened, and how the dialog ended.
TEST_F(SwitcherKeysTest, KeysInTheSearchBox)
{
    enum TEnd {
        Open,
        Accepted,
        Rejected
    };
    struct TCase
    {
        const char *Name;
        std::vector<TStroke> Strokes;
        QStringList Activated, Opened;
        TEnd End;
    };
    const QString a = TempFile("a.txt"), b = TempFile("b.txt");
    // With no filter the selection starts at a.txt. Down goes to b.txt and activates it; further
    // Downs find only the untitled entry, which is skipped, so b.txt is noted once. Down then Up
    // notes b.txt and then a.txt. Keypad numbers count the entries shown: after "b.t" is typed, 1
    // is b.txt. Enter tries a file of that name in the folder, then an entry containing the text,
    // and closes even if neither is found.
    const TCase cases[] = {
        {"keypad 2 brings the second document forward", {Keypad(2)}, {b}, {}, Accepted},
        {"keypad 1 the first", {Keypad(1)}, {a}, {}, Accepted},
        {"the untitled document cannot be activated", {Keypad(3)}, {}, {}, Open},
        {"no fifth entry", {Keypad(5)}, {}, {}, Open},
        {"keypad picks among the filtered entries", {Type("b.t"), Keypad(1)}, {b}, {}, Accepted},
        {"Down activates as it moves", {Key(Qt::Key_Down)}, {b}, {}, Open},
        {"not past the end, the untitled one skipped",
            {Key(Qt::Key_Down), Key(Qt::Key_Down), Key(Qt::Key_Down)}, {b}, {}, Open},
        {"Up at the first entry", {Key(Qt::Key_Up)}, {}, {}, Open},
        {"Down then Up", {Key(Qt::Key_Down), Key(Qt::Key_Up)}, {b, a}, {}, Open},
        {"Down with a filter does not move", {Type("a"), Key(Qt::Key_Down)}, {}, {}, Open},
        {"a file of the folder typed opens", {Type("other.txt"), Key(Qt::Key_Return)}, {},
            {Folder + QStringLiteral("/other.txt")}, Accepted},
        {"keypad Enter too", {Type("c.txt"), Key(Qt::Key_Enter, Qt::KeypadModifier)}, {},
            {Folder + QStringLiteral("/c.txt")}, Accepted},
        {"a part of a name brings its entry forward", {Type("b.t"), Key(Qt::Key_Return)}, {b}, {},
            Accepted},
        {"a name of nothing closes", {Type("zzz"), Key(Qt::Key_Return)}, {}, {}, Accepted},
        {"Escape", {Key(Qt::Key_Escape)}, {}, {}, Rejected},
    };
    for (const TCase &c : cases) {
        Activated.clear();
        Opened.clear();
        auto switcher = Make();
        Send(*switcher->SearchEdit(), c.Strokes);
        EXPECT_EQ(Activated, c.Activated) << c.Name;
        EXPECT_EQ(Opened, c.Opened) << c.Name;
        // Visibility is asked first, because result() tells nothing of a dialog still open: it
        // reads as Rejected from the start.
        const TEnd end = switcher->isVisible()        ? Open
            : switcher->result() == QDialog::Accepted ? Accepted
                                                      : Rejected;
        EXPECT_EQ(end, c.End) << c.Name;
    }
}

// The selection follows the filter: it goes to the first entry left and is null when none is.
TEST_F(SwitcherKeysTest, TheFilterKeepsTheEntriesContainingTheTextFirstSelected)
{
    auto switcher = Make();
    EXPECT_EQ(switcher->Shown().size(), 3);
    ASSERT_TRUE(switcher->Selected());
    EXPECT_EQ(switcher->Selected()->text(), TempFile("a.txt"));
    // Typed in capitals to show that the filter ignores case.
    QTest::keyClicks(switcher->SearchEdit(), QStringLiteral("B.TXT"));
    ASSERT_EQ(switcher->Shown().size(), 1);
    EXPECT_EQ(switcher->Selected()->text(), TempFile("b.txt"));
    // Added to the text already there, which becomes "B.TXTx" and matches nothing.
    QTest::keyClicks(switcher->SearchEdit(), QStringLiteral("x"));
    EXPECT_TRUE(switcher->Shown().isEmpty());
    EXPECT_EQ(switcher->Selected(), nullptr);
}

TEST_F(SwitcherKeysTest, AClickActivatesItsEntryButNotAnUntitledOne)
{
    auto switcher = Make();
    QListWidget &list = *switcher->AdvListBox1();
    // Item 2 is the untitled document. The click closes the switcher without activating anything,
    // unlike keypad 3, which leaves it open.
    Q_EMIT list.itemClicked(list.item(2));
    EXPECT_TRUE(Activated.isEmpty());
    EXPECT_FALSE(switcher->isVisible());

    switcher = Make();
    // The list is asked for again because the former switcher, and its list with it, was destroyed
    // by the assignment above.
    Q_EMIT switcher->AdvListBox1()->itemClicked(switcher->AdvListBox1()->item(1));
    EXPECT_EQ(Activated, QStringList {TempFile("b.txt")});

    // Enter in the list takes the typed name, as in the search box.
    Activated.clear();
    switcher = Make();
    QTest::keyClicks(switcher->SearchEdit(), QStringLiteral("other.txt"));
    // Sent to the list and not to the search box. No entry contains the typed name, so the file is
    // opened from the folder.
    QTest::keyClick(switcher->AdvListBox1(), Qt::Key_Return);
    EXPECT_EQ(Opened, QStringList {Folder + QStringLiteral("/other.txt")});
}

// --- the action list's keys --------------------------------------------------------------------

class ActionListTest : public ::testing::Test
{
protected:
    // Makes an action, adds it to Commands in call order and notes it in Ran when it is triggered.
    // Owner deletes it, so the returned pointer is good for the whole test.
    QAction *Command(const char *Caption, QKeySequence Shortcut = {}, bool Enabled = true)
    {
        auto *action = new QAction(QString::fromUtf8(Caption), &Owner);
        action->setShortcut(Shortcut);
        action->setEnabled(Enabled);
        QObject::connect(action, &QAction::triggered, [this, action] { Ran << action; });
        Commands << action;
        return action;
    }
    void SetUp() override
    {
        // Sorted first, it holds "nouveau" too: the entry beginning with the text is found.
        Command("Coller dans un nouveau fichier", {}, false);
        Nouveau = Command("&Nouveau", QKeySequence(Qt::CTRL | Qt::Key_N));
        Proprietes = Command("&Propriétés...");
        // Two commands share a caption; the second deletes something else entirely.
        SupprimerTexte = Command("Supprimer");
        SupprimerDistant = Command("Supprimer");
        Grise = Command("Enregistrer", QKeySequence(Qt::CTRL | Qt::Key_S), false);
    }
    std::unique_ptr<TfListeActions> Make()
    {
        auto list = std::make_unique<TfListeActions>(Commands);
        list->show();
        return list;
    }

    QObject Owner;
    QList<QAction *> Commands;
    // Filled by a triggered command; it must stay empty while the list is merely choosing.
    QList<QAction *> Ran;
    QAction *Nouveau = nullptr, *Proprietes = nullptr, *SupprimerTexte = nullptr,
            *SupprimerDistant = nullptr, *Grise = nullptr;
};

TEST_F(ActionListTest, EveryCommandSortedByItsWholeText)
{
    auto list = Make();
    QStringList texts;
    for (QListWidgetItem *item : list->Shown())
        texts << item->text();
    // "Enregistrer" was created last and comes second, so the order is that of the texts and not
    // of creation. The two equal entries both stay.
    EXPECT_EQ(texts,
        (QStringList {QStringLiteral("Coller dans un nouveau fichier"),
            QStringLiteral("Enregistrer\t(Ctrl+S)"), QStringLiteral("Nouveau\t(Ctrl+N)"),
            QStringLiteral("Propriétés..."), QStringLiteral("Supprimer"),
            QStringLiteral("Supprimer")}));
    // The disabled command is listed, greyed.
    EXPECT_NE(list->Shown().at(1)->foreground(), list->Shown().at(2)->foreground());
}

// Checks the chosen action itself, since a caption cannot tell the two "Supprimer" apart.
TEST_F(ActionListTest, KeysChooseTheEntrysOwnCommand)
{
    struct TCase
    {
        const char *Name;
        std::vector<TStroke> Strokes;
        QAction *Chosen;
        const char *Caption;
        // Whether the list is still shown after the last stroke.
        bool Open;
    };
    // "nouv" is also contained in the first entry, but the one beginning with it wins. In the row
    // with Up, the selection stays at index 0, then goes to 1 and 2, which is "Nouveau": a greyed
    // entry can be passed over though not chosen. Enter on a greyed entry or with no match leaves
    // the list open, while Escape closes it with nothing chosen.
    const TCase cases[] = {
        {"typed and Enter", {Type("Nouveau"), Key(Qt::Key_Return)}, Nouveau, "Nouveau", false},
        {"lower case matches", {Type("nouv"), Key(Qt::Key_Return)}, Nouveau, "Nouveau", false},
        {"a caption with &", {Type("Propri"), Key(Qt::Key_Return)}, Proprietes, "Propriétés...",
            false},
        {"the first of two equal captions", {Type("Supprimer"), Key(Qt::Key_Return)},
            SupprimerTexte, "Supprimer", false},
        {"the second one is its own command",
            {Type("Supprimer"), Key(Qt::Key_Down), Key(Qt::Key_Return)}, SupprimerDistant,
            "Supprimer", false},
        {"not past the end",
            {Type("Supprimer"), Key(Qt::Key_Down), Key(Qt::Key_Down), Key(Qt::Key_Return)},
            SupprimerDistant, "Supprimer", false},
        {"Up at the first entry",
            {Key(Qt::Key_Up), Key(Qt::Key_Down), Key(Qt::Key_Down), Key(Qt::Key_Return)}, Nouveau,
            "Nouveau", false},
        {"a disabled command does nothing", {Type("Enregistrer"), Key(Qt::Key_Return)}, nullptr, "",
            true},
        {"nothing matches", {Type("zzz"), Key(Qt::Key_Return)}, nullptr, "", true},
        {"Escape", {Type("Nouveau"), Key(Qt::Key_Escape)}, nullptr, "", false},
    };
    for (const TCase &c : cases) {
        auto list = Make();
        Send(*list->SearchEdit(), c.Strokes);
        EXPECT_EQ(list->Chosen(), c.Chosen) << c.Name;
        // The caption comes without the shortcut: "Nouveau", not "Nouveau\t(Ctrl+N)".
        EXPECT_EQ(list->libAction(), QString::fromUtf8(c.Caption)) << c.Name;
        EXPECT_EQ(list->isVisible(), c.Open) << c.Name;
    }
    // Choosing runs nothing by itself: the caller runs the chosen command once the list closed.
    EXPECT_TRUE(Ran.isEmpty());
}

TEST_F(ActionListTest, AClickOrEnterInTheListChoosesAGreyedOneDoesNot)
{
    auto list = Make();
    Q_EMIT list->AdvListBox1()->itemClicked(list->Shown().at(1)); // greyed
    EXPECT_EQ(list->Chosen(), nullptr);
    EXPECT_TRUE(list->isVisible());
    // Index 5 is the second "Supprimer": the click must give the action of that very entry, not
    // the first with the same text.
    Q_EMIT list->AdvListBox1()->itemClicked(list->Shown().at(5));
    EXPECT_EQ(list->Chosen(), SupprimerDistant);
    EXPECT_FALSE(list->isVisible());

    list = Make();
    // Index 3 is "Propriétés...". It is made current directly, with the search box left empty, so
    // Enter has to take the list's own selection.
    list->AdvListBox1()->setCurrentItem(list->Shown().at(3));
    QTest::keyClick(list->AdvListBox1(), Qt::Key_Return);
    EXPECT_EQ(list->Chosen(), Proprietes);
}

} // namespace
