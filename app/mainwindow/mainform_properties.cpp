// The document properties command and the drops on the main window.

#include "app/mainwindow/mainform.h"

#include "app/commands/commandregistry.h"
#include "app/drops/dragdropini.h"
#include "app/drops/filedrops.h"
#include "app/properties/propertiesdialog.h"
#include "documents/window/mdichild.h"
#include "engine/memo/multicaret/multicaretmemo.h"
#include "platform/gui/application.h"

#include <QAction>
#include <QFileInfo>
#include <QMdiArea>
#include <QMenu>
#include <QPointer>

// Enabled is left at its default, so the command is available only while a document is active.
void TMainForm::CreatePropertiesCommand()
{
    // Last of the File menu's document commands.
    TCommandSpec properties;
    properties.Name = QStringLiteral("actProprietes");
    properties.Caption = QStringLiteral("&Propriétés...");
    properties.Menu = QStringLiteral("fichier");
    properties.MenuOrder = 360;
    properties.Execute = [this] { actProprietesExecute(); };
    FCommands->Add(properties);
}

void TMainForm::actProprietesExecute()
{
    TMDIChild *active = ActiveChild();
    if (!active)
        return;
    TfPropriete dialog(this);
    // The title reuses the command's text, so both read the same: "&Propriétés..." becomes
    // "Propriétés...". The command must already be registered, since the result is used without a
    // null check.
    QAction *command = findChild<QAction *>(QStringLiteral("actProprietes"));
    dialog.setWindowTitle(command->text().remove(u'&'));
    dialog.Editeur = active;
    // With a hook set, the dialog is never run modally; FormShow is called by hand so the hook
    // receives it filled in.
    if (FHooks.ShowProperties) {
        dialog.FormShow();
        FHooks.ShowProperties(dialog);
        return;
    }
    dialog.exec();
}

// Builds a new target at each call. The lambdas hold a QPointer, so if the document closes
// meanwhile they see null instead of a dangling pointer.
TFileDropTarget TMainForm::FileDropTarget()
{
    // The document active when the drop arrives takes every template of it: one the drop
    // itself opens is no target.
    QPointer<TMDIChild> active = ActiveChild();
    TFileDropTarget target;
    // Guarded for each name, so a file that fails to open is reported here and its exception does
    // not leave the drop.
    target.Open
        = [this](const QString &Name) { Guarded([this, &Name] { CreateMDIChild(Name); }, this); };
    target.HasActiveDocument = [active] { return !active.isNull(); };
    // Empty when there is no document or its name has no absolute path, as with a document never
    // saved.
    target.ActiveFolder = [active] {
        const QFileInfo file(active ? active->nomfic() : QString());
        return file.isAbsolute() ? file.absolutePath() : QString();
    };
    target.InsertText = [active](const QString &Text) {
        if (active && !active->Editeur()->ReadOnly())
            active->Editeur()->InsertText(Text);
    };
    target.IniPath = DragDropIniPath(FPaths.KorvexPath);
    return target;
}

void TMainForm::InstallFileDrops()
{
    // The filter gets a function, not a target, so the active document is read when a drop comes
    // and not at installation.
    new TMainDropFilter(*this, *this, [this] { return FileDropTarget(); });
}

void TMainForm::DropFiles(const QStringList &Files)
{
    ::DropFiles(Files, FileDropTarget());
}
