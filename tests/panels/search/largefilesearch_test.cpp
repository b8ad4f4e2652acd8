// The search over a large file's pieces, in the main window that cut it.

#include "panels/search/resultmodel.h"
#include "panels/search/searchcommands.h"

#include "app/commands/commandregistry.h"
#include "app/mainwindow/mainform.h"
#include "app/settings/settingspaths.h"
#include "documents/window/mdichild.h"
#include "documents/window/windowprompts.h"
#include "engine/services/search/finddialogs.h"
#include "engine/text/store/memostrings.h"
#include "platform/gui/application.h"
#include "support/testenv.h"
#include "tools/edit/editcommands.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using korvex::test::ReadFileBytes;
using korvex::test::TempDirTest;
using korvex::test::WriteFileBytes;

namespace {

class LargeFileSearchTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // The variable belongs to the whole process, so its value is kept and put back in
        // TearDown.
        FOldData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", TempFile("data").toLocal8Bit());
        QDir().mkpath(TempFile("data"));
        QDir().mkpath(Temp());
        // Questions and errors go through hooks instead of dialogs, so no window waits for a user.
        // Errors are collected and the test ends by checking that there were none.
        SetDocumentAsk([](QWidget *, TDocQuestion, const QString &) { return TDocAnswer::No; });
        SetExceptionReporter([this](const QString &message, QWidget *) { Reports << message; });
    }
    void TearDown() override
    {
        // The reporter holds a pointer to this fixture, so both hooks are emptied before it goes
        // away.
        SetDocumentAsk({});
        SetExceptionReporter({});
        qputenv("XDG_DATA_HOME", FOldData);
        TempDirTest::TearDown();
    }
    QString Temp() const { return QDir(TempPath()).filePath(QStringLiteral("tmp")); }

    QStringList Reports;

private:
    QByteArray FOldData;
};

TEST_F(LargeFileSearchTest, PiecesAreSearchedInTheirOrderAfterTheShownOneIsSaved)
{
    // The settings must be on disk before the main form is built below.
    WriteFileBytes(SettingsFilePath(),
        "[GENERAL]\r\naccueil=0\r\nverifMAJ=0\r\nnouveauDoc=0\r\nficVolumineuxTaille=1\r\n"
        "ficVolumineuxNbLigne=1000\r\nrepTemp="
            + Temp().toUtf8() + "\r\n[EDITEUR]\r\nListerResultatRecherche=1\r\n");
    QByteArray original;
    int lines = 0;
    // The loop stops just past 1,100,000 bytes. Each line has 308 bytes plus its digits, which
    // makes 3530 lines, numbered from 0 to 3529.
    for (; original.size() <= 1100000; ++lines)
        original += "ligne " + QByteArray::number(lines) + " " + QByteArray(300, 'x') + "\n";
    const QString large = TempFile(QStringLiteral("files/big.log"));
    WriteFileBytes(large, original);

    TSearchCommands *search = nullptr;
    TSyntFindDialog *find = nullptr;
    // The function runs while the form is being built, so both pointers are set when the
    // constructor returns. The editing commands go in first and give the find dialog that the test
    // answers through its hook.
    auto form = std::make_unique<TMainForm>(
        QStringList {}, nullptr, nullptr, [&search, &find](TCommandRegistry &Registry) {
            find = InstallEditCommands(Registry).SyntFindDialog1();
            search = InstallSearchCommands(Registry);
        });
    form->show();
    ASSERT_TRUE(search);
    search->ShowMessage = [this](const QString &Text) { Reports << Text; };
    form->CreateMDIChild(large);
    TMDIChild *child = form->ActiveChild();
    ASSERT_TRUE(child);
    // The visible panel shows that the file was really cut; without that the order of pieces would
    // not be tested.
    ASSERT_FALSE(child->pnlVolumineux()->isHidden());
    // An edit of the piece shown, not saved yet, is searched too.
    child->Editeur()->SetCaretStrPos(0);
    child->Editeur()->InsertText(QStringLiteral("ajout 0 x\n"));
    child->Setmodifie(true);

    ASSERT_TRUE(find);
    find->OnShowDialog = [](QObject *Sender, int &Result) {
        auto *dialog = static_cast<TSyntFindDialog *>(Sender);
        dialog->SetFindText(QStringLiteral("0 x"));
        // No option is set: the search over all pieces comes from the document being cut, not from
        // a choice in the dialog.
        dialog->SetFlags({});
        Result = findresult::mrAll;
    };
    // The enabled state has to be brought up to date first, since triggering a disabled action
    // does nothing.
    form->Commands().RefreshAll();
    QAction *command = form->Commands().Find(QStringLiteral("actRechercher"));
    ASSERT_TRUE(command->isEnabled());
    command->trigger();

    // The search reads the pieces from disk, so the shown one must have been saved with its edit.
    EXPECT_TRUE(ReadFileBytes(child->nomfic()).startsWith("ajout 0 x\n"));
    const TSearchResultModel &model = search->Panel()->Model();
    ASSERT_EQ(model.SearchCount(), 1);
    const QStringList nodes = model.Nodes(0);
    // "0 x" is found once in each line whose number ends in 0. For 3530 lines that is (3530 + 9) /
    // 10 = 353, and the inserted line makes 354.
    EXPECT_EQ(nodes.size(), (lines + 9) / 10 + 1);
    EXPECT_TRUE(model.Header(0).contains(QStringLiteral("(%1)").arg(nodes.size())));
    // The file's order: piece by piece, line by line.
    int lastPiece = -1, lastLine = 0;
    for (const QString &node : nodes) {
        const THitNode hit = ParseHitNode(node);
        // The number of the piece is the suffix of its file name.
        const int piece = QFileInfo(hit.Document).suffix().toInt();
        ASSERT_GE(piece, lastPiece) << node.toStdString();
        // Line numbers start again in each piece, so they are compared inside one piece only.
        if (piece == lastPiece) {
            ASSERT_GT(hit.Line, lastLine) << node.toStdString();
        }
        lastPiece = piece;
        lastLine = hit.Line;
    }
    // Hits from at least two pieces, or the checks in the loop would prove little.
    EXPECT_GE(lastPiece, 1);
    EXPECT_TRUE(Reports.isEmpty()) << Reports.join(u'\n').toStdString();
}

} // namespace
