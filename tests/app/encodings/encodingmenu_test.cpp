#include "app/mainwindow/mainform.h"
#include "app/settings/settingspaths.h"
#include "documents/window/mdichild.h"
#include "documents/window/windowprompts.h"
#include "engine/text/source/embeddedobjects.h"
#include "engine/text/store/memostrings.h"
#include "platform/core/codepage.h"
#include "platform/gui/application.h"
#include "support/mainformtest.h"
#include "support/testenv.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QStringDecoder>

#include <optional>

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
    Trigger("OEM1");
    EXPECT_EQ(Form->StatusBarText(7), QStringLiteral("OEM"));
    Trigger("ANSI1");
    // A mark in the file names the coding of its bytes: the text is kept and converted.
    TMDIChild *marked = Open(QStringLiteral("w.txt"), QByteArray("\xFF\xFEx\0", 4));
    Trigger("ANSI1");
    EXPECT_EQ(Text(marked), QStringLiteral("x"));
    EXPECT_EQ(Form->StatusBarText(7), QStringLiteral("ANSI"));
    EXPECT_TRUE(marked->modifie());
    EXPECT_TRUE(Reports.isEmpty()) << Reports.join(u'\n').toStdString();
}

// Every coding command (the code pages included) on a document in each coding, modified or
// not, then a save: the status bar shows the command's coding, and the saved bytes (when the
// save goes through) decode in that coding to the text shown; a save that would lose
// characters leaves the file as it was. A re-reading that would give U+FFFD is answered
// "Non": the text is converted instead.
TEST_F(EncodingMenuTest, EveryCodingCommandKeepsTheTextOrItsBytes)
{
    const QString text = QString::fromUtf8("Été à 5 €");
    const QByteArray utf8 = text.toUtf8();
    QByteArray le("\xFF\xFE"), be("\xFE\xFF");
    for (QChar c : text) {
        le += char(c.unicode() & 0xFF);
        le += char(c.unicode() >> 8);
        be += char(c.unicode() >> 8);
        be += char(c.unicode() & 0xFF);
    }
    const struct
    {
        const char *Label;
        QByteArray Bytes;
    } documents[] = {
        {"ansi", "\xC9t\xE9 \xE0 5 \x80"},
        {"utf8", utf8},
        {"utf8bom", "\xEF\xBB\xBF" + utf8},
        {"utf16le", le},
        {"utf16be", be},
    };
    // The six items of the menu, then every code page of its sub-menu (shown as "ANSI").
    struct TCommand
    {
        QAction *Action;
        QString Shown;
    };
    QList<TCommand> commands;
    for (const auto &[name, shown] : {std::pair {"ANSI1", "ANSI"}, std::pair {"Unicode1", "UNI"},
             std::pair {"UnicodeBigEndian1", "UNI BE"}, std::pair {"UTF81", "UTF8"},
             std::pair {"UTF8sansBOM1", "UTF8 sans BOM"}, std::pair {"OEM1", "OEM"}})
        commands.append(
            {Form->findChild<QAction *>(QString::fromLatin1(name)), QString::fromLatin1(shown)});
    QMenu *pages
        = Form->AdvpmemeEncodage()->findChild<QMenu *>(QStringLiteral("CodagedeCaracteres1"));
    ASSERT_TRUE(pages);
    for (QAction *action : pages->actions())
        commands.append({action, QStringLiteral("ANSI")});
    ASSERT_EQ(commands.size(), 18);
    // The text the bytes give in the coding the status bar names, the mark checked.
    const auto decode = [](const QByteArray &bytes, const QString &shown, int codePage) -> QString {
        const auto after = [&](const QByteArray &mark) -> std::optional<QByteArray> {
            if (!bytes.startsWith(mark))
                return std::nullopt;
            return bytes.mid(mark.size());
        };
        if (shown == u"ANSI" || shown == u"OEM")
            return CodePageToUnicode(bytes, codePage);
        if (shown == u"UTF8 sans BOM")
            return bytes.startsWith("\xEF\xBB\xBF") ? QStringLiteral("<mark>")
                                                    : QStringDecoder(QStringDecoder::Utf8)(bytes);
        const QByteArray mark = shown == u"UTF8" ? QByteArray("\xEF\xBB\xBF")
            : shown == u"UNI"                    ? QByteArray("\xFF\xFE")
                                                 : QByteArray("\xFE\xFF");
        const std::optional<QByteArray> rest = after(mark);
        if (!rest)
            return QStringLiteral("<no mark>");
        QStringDecoder decoder(shown == u"UTF8" ? QStringDecoder::Utf8
                : shown == u"UNI"               ? QStringDecoder::Utf16LE
                                                : QStringDecoder::Utf16BE,
            QStringDecoder::Flag::Stateless);
        return decoder(*rest);
    };
    Form->Hooks().Saving.Error = [this](const QString &text) { Reports << text; };
    int number = 0;
    for (const auto &document : documents)
        for (const auto &command : commands)
            for (const bool modified : {false, true}) {
                SCOPED_TRACE(
                    QStringLiteral("%1, %2, %3")
                        .arg(QString::fromLatin1(document.Label), command.Action->text(),
                            modified ? QStringLiteral("modified") : QStringLiteral("unmodified"))
                        .toStdString());
                TMDIChild *child = Open(QStringLiteral("%1-%2.txt")
                                            .arg(++number)
                                            .arg(QString::fromLatin1(document.Label)),
                    document.Bytes);
                ASSERT_TRUE(child);
                ASSERT_EQ(Text(child), text);
                if (modified) {
                    child->Editeur()->SetCaretStrPos(int(text.size()));
                    child->Editeur()->InsertText(QStringLiteral("!"));
                    child->Setmodifie(true);
                }
                const QString before = Text(child);
                ASSERT_TRUE(command.Action);
                command.Action->trigger();
                const QString shown = command.Shown;
                EXPECT_EQ(Form->StatusBarText(7), shown);
                const bool marked = document.Bytes.startsWith("\xEF\xBB\xBF")
                    || document.Bytes.startsWith("\xFF\xFE")
                    || document.Bytes.startsWith("\xFE\xFF");
                if (modified || marked) {
                    EXPECT_EQ(Text(child), before) << "converted, not read again";
                }
                EXPECT_FALSE(Text(child).contains(QChar(0xFFFD)));
                Reports.clear();
                if (Save(child) == IMainWindowServices::TSaveResult::Saved) {
                    EXPECT_EQ(decode(ReadFileBytes(child->nomfic()), shown,
                                  child->TextSource()->Lines()->CodePage),
                        Text(child));
                    EXPECT_FALSE(child->modifie());
                } else {
                    EXPECT_EQ(ReadFileBytes(child->nomfic()), document.Bytes) << "left as it was";
                    EXPECT_TRUE(child->modifie());
                    EXPECT_FALSE(Reports.isEmpty()) << "the refusal is reported";
                    // Only a coding that cannot hold the text refuses.
                    EXPECT_TRUE(shown == u"ANSI" || shown == u"OEM")
                        << Reports.join(u' ').toStdString();
                }
                child->Setmodifie(false);
                Trigger("FileClose1");
            }
}

// A re-reading that would turn bytes into U+FFFD asks first; "Oui" reads them so, and the file
// keeps its bytes: saved unchanged, they decode to the text shown.
TEST_F(EncodingMenuTest, AReadingThatWouldReplaceBytesAsksFirst)
{
    const QByteArray bytes("\xC9t\xE9");
    QStringList questions;
    SetDocumentAsk([&](QWidget *, TDocQuestion, const QString &text) {
        questions << text;
        return TDocAnswer::Yes;
    });
    TMDIChild *child = Open(QStringLiteral("ansi.txt"), bytes);
    ASSERT_TRUE(child);
    EXPECT_EQ(Text(child), QString::fromUtf8("Été"));
    Trigger("UTF8sansBOM1");
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].contains(child->nomfic()));
    EXPECT_EQ(Form->StatusBarText(7), QStringLiteral("UTF8 sans BOM"));
    EXPECT_EQ(Text(child), QStringLiteral("\uFFFDt\uFFFD"));
    Save(child);
    EXPECT_EQ(ReadFileBytes(child->nomfic()), bytes);

    // A reading without loss asks nothing.
    TMDIChild *plain = Open(QStringLiteral("plain.txt"), "abcd");
    Trigger("UnicodeBigEndian1");
    EXPECT_EQ(questions.size(), 1);
    EXPECT_EQ(Text(plain), QString(QChar(0x6162)) + QChar(0x6364));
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
