// The window's macro recorder: its file from the settings, the document window it serves, and
// the command that opens the macro manager on it.

#include "app/mainwindow/mainform.h"
#include "engine/services/macros/macrofile.h"
#include "engine/services/macros/macrorecorder.h"
#include "support/mainformtest.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QTimer>

namespace {

using korvex::test::MainFormTest;
using korvex::test::WriteFileBytes;

// The fixture prepares the recorder's whole input on disk, so each test starts with a window whose
// settings already name a macro file.
class MacroWindowTest : public MainFormTest
{
protected:
    void BeforeShow() override
    {
        // A file of two macros, named by the settings, read when the settings apply.
        TMacroList macros;
        for (const char *name : {"un", "deux"}) {
            auto macro = std::make_unique<TMacroRecord>();
            macro->SetName(QString::fromLatin1(name));
            macros.push_back(std::move(macro));
        }
        // The macro file is written before the settings are applied, because AppliquerConfig is
        // the call that makes the recorder read it. nouveauDoc=0 keeps an untitled document from
        // being made at start, so the documents a test opens are the only ones.
        MacroFile = TempFile("macros/mes.mkr");
        WriteFileBytes(MacroFile, WriteMacroFile(macros));
        WriteFileBytes(SettingsFilePath(),
            "[GENERAL]\r\naccueil=0\r\nverifMAJ=0\r\nnouveauDoc=0\r\nFichierMacro="
                + MacroFile.toUtf8() + "\r\n");
        Form->AppliquerConfig();
    }
    QString MacroFile;
};

TEST_F(MacroWindowTest, RecorderReadsItsFileAndServesTheLastDocument)
{
    TecMacroRecorder *recorder = Form->ecMacroRecorder1();
    ASSERT_TRUE(recorder);
    EXPECT_EQ(recorder->NomFichier(), MacroFile);
    EXPECT_EQ(recorder->Count(), 2);
    // Opening b.txt after a.txt must move the recorder to the second editor; checking after each
    // opening shows that it follows the change.
    TMDIChild *first = Open("a.txt", "a\n");
    EXPECT_EQ(recorder->SyntMemo(), first->Editeur());
    TMDIChild *second = Open("b.txt", "b\n");
    EXPECT_EQ(recorder->SyntMemo(), second->Editeur());
}

TEST_F(MacroWindowTest, ModifyCommandOpensTheManagerFromTheMacrosMenu)
{
    QAction *modify = Form->findChild<QAction *>(QStringLiteral("actMacroModif"));
    ASSERT_TRUE(modify);
    EXPECT_TRUE(modify->isEnabled());
    EXPECT_EQ(modify->text(), "Modifier une macro...");
    QMenu *menu = TMainForm::MenuHolding(modify);
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->menuAction()->isEnabled());

    QString shown;
    // The timer is queued before the trigger because the modal dialog holds up trigger() until it
    // is closed. The dialog's own event loop runs the lambda, which notes the class name and
    // rejects the dialog so that the test can go on.
    QTimer::singleShot(0, [&shown] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            shown = QString::fromLatin1(dialog->metaObject()->className());
            dialog->reject();
        }
    });
    modify->trigger();
    EXPECT_EQ(shown, "TMacrosEditDlg");
    EXPECT_EQ(Form->ecMacroRecorder1()->Count(), 2); // cancelled: untouched
}

} // namespace
