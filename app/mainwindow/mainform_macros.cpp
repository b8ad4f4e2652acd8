// The window's macro recorder: its file from the settings, and the command that opens the macro
// manager on it. The recorder never writes its file itself; the manager's "Enregistrer" does.

#include "app/mainwindow/mainform.h"

#include "app/commands/commandregistry.h"
#include "engine/services/macros/macrorecorder.h"
#include "platform/gui/application.h"

#include <QFileInfo>

void TMainForm::CreateMacroRecorder()
{
    FMacroRecorder = std::make_unique<TecMacroRecorder>();
    FMacroRecorder->SetName(QStringLiteral("ecMacroRecorder1"));

    TCommandSpec modify;
    modify.Name = QStringLiteral("actMacroModif");
    modify.Caption = QStringLiteral("Modifier une macro...");
    modify.Hint = QStringLiteral("Modifier une macro");
    modify.Menu = QStringLiteral("macros");
    modify.MenuOrder = 40;
    modify.Enabled = CommandAlwaysEnabled;
    modify.Execute = [this] { FMacroRecorder->Customize(); };
    FCommands->Add(modify);
}

void TMainForm::ApplyMacroFile(const QString &FileName)
{
    if (!FMacroRecorder || (!FDemarrage && FileName == FMacroRecorder->NomFichier()))
        return;
    if (!QFileInfo(FileName).isFile())
        return;
    FMacroRecorder->SetNomFichier(FileName);
    // A damaged file is reported and leaves the recorder empty; the start goes on.
    Guarded([this, &FileName] { FMacroRecorder->LoadFromFile(FileName); }, this);
}
