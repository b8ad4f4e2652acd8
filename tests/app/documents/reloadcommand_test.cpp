/*
 * Drives the reload action of the main form against a file on disk and checks when a question is
 * asked, which text the editor then holds and what becomes of the modified mark. The fixture
 * replaces the document question with a lambda that logs its text and returns Answer, so the test
 * sets Answer before it triggers the action and then counts Questions.
 */
#include "app/mainwindow/mainform.h"
#include "documents/window/mdichild.h"
#include "documents/window/windowprompts.h"
#include "engine/text/source/embeddedobjects.h"
#include "engine/text/store/memostrings.h"
#include "support/mainformtest.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

using korvex::test::ReadFileBytes;
using korvex::test::WriteFileBytes;

namespace {

class ReloadCommandTest : public korvex::test::MainFormTest
{
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        SetDocumentAsk([this](QWidget *, TDocQuestion kind, const QString &text) {
            Questions << text;
            EXPECT_EQ(kind, TDocQuestion::YesNo);
            return Answer;
        });
    }
    static QString Text(TMDIChild *child) { return child->Editeur()->Lines()->Text(); }

    QStringList Questions;
    TDocAnswer Answer = TDocAnswer::No;
};

// "Recharger le fichier" (F5) on a modified document asks first: "Non" keeps the edits and the
// file, "Oui" reads the file again. Unmodified, it reads the file at once.
TEST_F(ReloadCommandTest, AModifiedDocumentIsReadAgainOnlyOnTheUsersWord)
{
    TMDIChild *child = Open(QStringLiteral("a.txt"), "disk\n");
    ASSERT_TRUE(child);
    child->Editeur()->SetCaretStrPos(0);
    child->Editeur()->InsertText(QStringLiteral("edit "));
    // The mark is set by hand, so the test does not depend on InsertText raising it.
    child->Setmodifie(true);

    Trigger("actRechargerFichier");
    ASSERT_EQ(Questions.size(), 1);
    EXPECT_TRUE(Questions[0].contains(child->nomfic())) << Questions[0].toStdString();
    EXPECT_EQ(Text(child), QStringLiteral("edit disk\n"));
    EXPECT_TRUE(child->modifie());
    EXPECT_EQ(ReadFileBytes(child->nomfic()), QByteArray("disk\n"));

    Answer = TDocAnswer::Yes;
    Trigger("actRechargerFichier");
    EXPECT_EQ(Questions.size(), 2);
    EXPECT_EQ(Text(child), QStringLiteral("disk\n"));
    EXPECT_FALSE(child->modifie());

    // The editor already shows "disk" here, so only a file with other bytes can prove that the
    // third trigger really read it again.
    WriteFileBytes(child->nomfic(), "changed\n");
    Trigger("actRechargerFichier");
    EXPECT_EQ(Questions.size(), 2) << "nothing to lose: no question";
    EXPECT_EQ(Text(child), QStringLiteral("changed\n"));
    EXPECT_TRUE(Reports.isEmpty()) << Reports.join(u'\n').toStdString();
}

} // namespace
