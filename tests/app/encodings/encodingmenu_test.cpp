#include "app/mainwindow/mainform.h"
#include "app/settings/settingspaths.h"
#include "documents/window/mdichild.h"
#include "documents/window/windowprompts.h"
#include "engine/text/source/embeddedobjects.h"
#include "engine/text/store/memostrings.h"
#include "platform/gui/application.h"
#include "support/mainformtest.h"
#include "support/testenv.h"

#include <QAction>
#include <QDir>
#include <QMenu>

#include <gtest/gtest.h>

using korvex::test::ReadFileBytes;
using korvex::test::TempDirTest;
using korvex::test::WriteFileBytes;

namespace {

class EncodingMenuTest : public korvex::test::MainFormTest
{
protected:
    static QString Text(TMDIChild *Child) { return Child->Editeur()->Lines()->Text(); }
    IMainWindowServices::TSaveResult Save(TMDIChild *Child) { return Form->FileSave1(*Child); }
};

// "UTF-8 sans BOM" on an unmodified UTF-8 file with a mark: read again, panel 7 follows, and
// the save drops the three mark bytes.
TEST_F(EncodingMenuTest, AnUnmodifiedDocumentIsReadAgainAndSavedInTheNewCoding)
{
    TMDIChild *child = Open(QStringLiteral("m.txt"),
        "\xEF\xBB\xBF"
        "café\r\n");
    ASSERT_TRUE(child);
    EXPECT_EQ(Form->StatusBarText(7), QStringLiteral("UTF8"));
    EXPECT_EQ(Form->StatusBarText(6), QStringLiteral("WIN"));
    Trigger("UTF8sansBOM1");
    EXPECT_EQ(Form->StatusBarText(7), QStringLiteral("UTF8 sans BOM"));
    EXPECT_EQ(Text(child), QStringLiteral("café\r\n"));
    EXPECT_TRUE(child->modifie());
    ASSERT_EQ(Save(child), IMainWindowServices::TSaveResult::Saved);
    EXPECT_EQ(ReadFileBytes(child->nomfic()), QByteArray("café\r\n"));

    // UTF-8 without mark read as ANSI on the user's word: the bytes are read again.
    TMDIChild *bytes = Open(QStringLiteral("l.txt"), "caf\xC3\xA9");
    EXPECT_EQ(Form->StatusBarText(7), QStringLiteral("UTF8 sans BOM"));
    Trigger("ANSI1");
    EXPECT_EQ(Text(bytes), QStringLiteral("cafÃ©"));
    EXPECT_EQ(Form->StatusBarText(7), QStringLiteral("ANSI"));
    // A mark in the file still decides the reload.
    Trigger("OEM1");
    EXPECT_EQ(Form->StatusBarText(7), QStringLiteral("OEM"));
    Trigger("ANSI1");
    TMDIChild *marked = Open(QStringLiteral("w.txt"), QByteArray("\xFF\xFEx\0", 4));
    Trigger("ANSI1");
    EXPECT_EQ(Text(marked), QStringLiteral("x"));
    EXPECT_EQ(Form->StatusBarText(7), QStringLiteral("UNI"));
    EXPECT_TRUE(Reports.isEmpty()) << Reports.join(u'\n').toStdString();
}

// A modified document is not read again: its text stays, and the next save writes the coding.
TEST_F(EncodingMenuTest, AModifiedDocumentKeepsItsTextAndSavesInTheNewCoding)
{
    TMDIChild *child = Open(QStringLiteral("a.txt"), "abc");
    child->Editeur()->SetCaretStrPos(3);
    child->Editeur()->InsertText(QStringLiteral("é"));
    child->Setmodifie(true);
    Trigger("Unicode1");
    EXPECT_EQ(Text(child), QStringLiteral("abcé"));
    EXPECT_EQ(Form->StatusBarText(7), QStringLiteral("UNI"));
    ASSERT_EQ(Save(child), IMainWindowServices::TSaveResult::Saved);
    EXPECT_EQ(ReadFileBytes(child->nomfic()),
        QByteArray("\xFF\xFE"
                   "a\0b\0c\0\xE9\0",
            10));

    // A code page of the sub-menu: "OEM 850" is not the system OEM page. (Modified: an
    // unmodified file would be read again, and its mark would decide.)
    child->Setmodifie(true);
    QMenu *pages
        = Form->AdvpmemeEncodage()->findChild<QMenu *>(QStringLiteral("CodagedeCaracteres1"));
    ASSERT_TRUE(pages);
    for (QAction *action : pages->actions())
        if (action->text() == u"OEM 850")
            action->trigger();
    EXPECT_EQ(child->TextSource()->Lines()->CodePage, 850);
    EXPECT_EQ(Form->StatusBarText(7), QStringLiteral("ANSI"));
    Trigger("OEM1");
    EXPECT_EQ(Form->StatusBarText(7), QStringLiteral("OEM"));
}

// "Unix" converts every break in memory, keeps trailing blanks and the caret; a second time
// does nothing; one undo brings the breaks back.
TEST_F(EncodingMenuTest, LineEndCommandsConvertInMemoryAsOneUndoableStep)
{
    const QString text = QStringLiteral("a  \r\nb\t\nc \rd");
    TMDIChild *child = Open(QStringLiteral("mixed.txt"), text.toUtf8());
    ASSERT_TRUE(child);
    EXPECT_EQ(Form->StatusBarText(6), QString());
    TSyntaxMemo *editor = child->Editeur();
    editor->SetCaretPos(QPoint(1, 2));
    Trigger("actUnix");
    EXPECT_EQ(Text(child), QStringLiteral("a  \nb\t\nc \nd"));
    EXPECT_EQ(editor->CaretPos(), QPoint(1, 2));
    EXPECT_EQ(Form->StatusBarText(6), QStringLiteral("UNIX"));
    EXPECT_TRUE(child->modifie());

    child->Setmodifie(false);
    Trigger("actUnix");
    EXPECT_FALSE(child->modifie());
    EXPECT_EQ(Text(child), QStringLiteral("a  \nb\t\nc \nd"));

    editor->Undo();
    EXPECT_EQ(Text(child), text);
    editor->Redo();
    Trigger("actWindows");
    EXPECT_EQ(Text(child), QStringLiteral("a  \r\nb\t\r\nc \r\nd"));
    ASSERT_EQ(Save(child), IMainWindowServices::TSaveResult::Saved);
    EXPECT_EQ(ReadFileBytes(child->nomfic()), QByteArray("a  \r\nb\t\r\nc \r\nd"));
    EXPECT_EQ(Form->StatusBarText(6), QStringLiteral("WIN"));
}

TEST_F(EncodingMenuTest, CommandsNeedAnActiveDocument)
{
    EXPECT_FALSE(Form->findChild<QAction *>(QStringLiteral("actUnix"))->isEnabled());
    Trigger("UTF81");
    EXPECT_EQ(Form->StatusBarText(7), QString());
    Open(QStringLiteral("x.txt"), "x");
    EXPECT_TRUE(Form->findChild<QAction *>(QStringLiteral("actUnix"))->isEnabled());
    EXPECT_EQ(Form->AdvpmemeEncodage()->actions().size(), 7);
}

} // namespace
