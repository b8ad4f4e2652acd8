/*
 * Checks the form a new document takes, whether it is named on the command line or untitled: its
 * line ends, its encoding and its mark. Start writes the settings and then opens the window with
 * the given parameters, Type stands in for the user's typing, and the saved bytes or the status
 * bar show the result. The settings folder is moved into the test's own folder for the time of
 * each test.
 */
#include "app/mainwindow/mainform.h"
#include "app/settings/settingspaths.h"
#include "documents/window/mdichild.h"
#include "engine/text/source/embeddedobjects.h"
#include "engine/text/store/memostrings.h"
#include "support/mainformtest.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using korvex::test::ReadFileBytes;
using korvex::test::WriteFileBytes;

namespace {

class NewDocumentTest : public korvex::test::QuietFormTest
{
protected:
    void SetUp() override
    {
        QuietFormTest::SetUp();
        FOldData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", TempFile("data").toLocal8Bit());
        QDir().mkpath(TempFile("files"));
    }
    void TearDown() override
    {
        qputenv("XDG_DATA_HOME", FOldData);
        QuietFormTest::TearDown();
    }
    std::unique_ptr<TMainForm> Start(const QByteArray &settings, const QStringList &params)
    {
        // The extra settings land in the GENERAL section after the fixed keys, so each of them
        // must be a whole key=value line with its own line end.
        WriteFileBytes(SettingsFilePath(),
            "[GENERAL]\r\naccueil=0\r\nverifMAJ=0\r\nnouveauDoc=0\r\n" + settings);
        auto form = std::make_unique<TMainForm>(params);
        form->show();
        return form;
    }
    static void Type(TMDIChild *child, const QString &text)
    {
        child->Editeur()->InsertText(text);
        // The document is marked as modified by hand, as a user's typing would leave it.
        child->Setmodifie(true);
    }

private:
    QByteArray FOldData;
};

// "korvex new.c" for a file that does not exist: a document of that name and path, not
// modified, written to disk only when saved, in the new documents' form: LF and UTF-8 without
// mark unless the settings file names another.
TEST_F(NewDocumentTest, AMissingFileOnTheCommandLineOpensANewDocumentOfThatName)
{
    struct Case
    {
        const char *Label;
        QByteArray Settings;
        QByteArray Saved;
    };
    // The same typed text gives different bytes: é is C3 A9 in UTF-8 and E9 in ANSI, and the break
    // becomes CR LF only where formatDefaut=0 asks for it.
    const Case cases[] = {
        {"the defaults", "", "int \xC3\xA9;\nint b;"},
        {"CR LF and ANSI named in the settings", "formatDefaut=0\r\nencodageDefaut=0\r\n",
            "int \xE9;\r\nint b;"},
        {"UTF-8 with its mark named in the settings", "encodageDefaut=3\r\n",
            "\xEF\xBB\xBFint \xC3\xA9;\nint b;"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Label);
        const QString path = TempFile(QStringLiteral("files/new.c"));
        // The previous case saved this very file, and the test needs it missing again.
        QFile::remove(path);
        auto form = Start(c.Settings, {path});
        ASSERT_EQ(form->DocumentWindows().size(), 1);
        TMDIChild *child = form->ActiveChild();
        ASSERT_TRUE(child);
        EXPECT_EQ(child->nomfic(), path);
        EXPECT_EQ(child->titre(), QStringLiteral("new.c"));
        EXPECT_FALSE(child->modifie());
        EXPECT_FALSE(QFile::exists(path)) << "nothing written before a save";

        Type(child, QString::fromUtf8("int é;\nint b;"));
        ASSERT_EQ(form->FileSave1(*child), IMainWindowServices::TSaveResult::Saved);
        EXPECT_EQ(ReadFileBytes(path), c.Saved);
        EXPECT_FALSE(child->modifie());
        EXPECT_TRUE(Reports.isEmpty()) << Reports.join(u'\n').toStdString();
        // A failed check above does not stop the test, so the flag is cleared here to keep the
        // closing window from asking about changes.
        child->Setmodifie(false);
    }
}

// A new untitled document takes the same form.
TEST_F(NewDocumentTest, AnUntitledDocumentIsLfAndUtf8WithoutMark)
{
    auto form = Start("", {});
    form->Documents().FileNew1Execute();
    TMDIChild *child = form->ActiveChild();
    ASSERT_TRUE(child);
    const TSyntMemoStrings *lines = child->TextSource()->Lines();
    EXPECT_EQ(lines->TextFormat, tfNL);
    EXPECT_EQ(lines->TextCoding, tcUTF8);
    EXPECT_TRUE(child->SkipSign());
    EXPECT_EQ(form->StatusBarText(6), QStringLiteral("UNIX"));
    EXPECT_EQ(form->StatusBarText(7), QStringLiteral("UTF8 sans BOM"));
    // The numbers behind the two names on the bar: 1 is LF and 4 is UTF-8 without mark, where the
    // cases above use 0 for CR LF, 0 for ANSI and 3 for UTF-8 with its mark.
    EXPECT_EQ(form->MainSettings().Config.formatDefaut, 1);
    EXPECT_EQ(form->MainSettings().Config.EncodageDefaut, 4);
}

} // namespace
