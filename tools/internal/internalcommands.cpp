/*
 * Registers two menu commands, and runs the extractor from the dialog to the opened result. The
 * dialog is filled from the active editor, shown modally, then read back for its rules once
 * accepted. The extraction writes a file, which is activated in the main window and marked as
 * modified.
 */
#include "tools/internal/internalcommands.h"

#include "app/commands/commandregistry.h"
#include "documents/window/mdichild.h"
#include "engine/text/support/waitcursor.h"
#include "tools/internal/conversionwindow.h"
#include "tools/internal/extractordialog.h"
#include "tools/internal/extractorwork.h"
#include "tools/menus/toolmenus.h"

#include <QAction>
#include <QFileInfo>

namespace {

void RunExtractor(TCommandRegistry &Registry)
{
    const TCommandContext &context = Registry.Context();
    TMDIChild *document = context.Document();
    if (!document)
        return;
    TSyntaxMemo *editor = document->Editeur();
    TfExtracteur2 dialog(context.Window);
    if (const QAction *command = Registry.Find(QStringLiteral("actExtracteur")))
        dialog.setWindowTitle(command->text().remove(u'&'));
    dialog.caretX = editor->CaretPos().x();
    dialog.selText = editor->SelText();
    // The size must be settled before centring, since the move uses it: with a frame centred on
    // (800, 500) and a 400 by 300 dialog, whose centre is (199, 149), the corner goes to (601,
    // 351).
    dialog.adjustSize();
    if (context.Window)
        dialog.move(context.Window->frameGeometry().center() - dialog.rect().center());
    dialog.exec();
    if (!dialog.ok)
        return;
    // The lines of the document shown, whatever was opened last (a piece of a large file
    // gives the piece's lines).
    QString path;
    {
        // The scope ends the wait cursor before the result is opened, and also when the extraction
        // throws.
        TWaitCursor wait;
        path = ExtraireLignes(dialog.Extraction(), *editor->Lines(), document->SkipSign(),
            DossierResultats(), QDateTime::currentDateTime(), context.Progress);
    }
    if (!QFileInfo::exists(path) || !context.ActivateFile)
        return;
    context.ActivateFile(path);
    // The active document is asked for again after the activation; if it is still the source
    // document, the source must not be marked as modified.
    if (TMDIChild *opened = context.Document(); opened && opened != document) {
        opened->Editeur()->SetModified(true);
        opened->Setmodifie(true);
    }
}

} // namespace

void InstallInternalTools(TCommandRegistry &Registry)
{
    const TCommandContext &context = Registry.Context();

    TCommandSpec conversion;
    conversion.Name = QStringLiteral("actConversionBase");
    conversion.Caption = QStringLiteral("Conversion de base...");
    conversion.Menu = QString::fromLatin1(toolmenus::kInternalTools);
    conversion.MenuOrder = 10;
    // The capture refers to the registry's own context, so the window is read at each run; the
    // registry must outlive the command.
    conversion.Execute = [&context] { Tfconversion::Executer(context.Window, context.InsertText); };
    Registry.Add(std::move(conversion));

    TCommandSpec extractor;
    extractor.Name = QStringLiteral("actExtracteur");
    extractor.Caption = QStringLiteral("Extracteur...");
    extractor.Menu = QString::fromLatin1(toolmenus::kInternalTools);
    extractor.MenuOrder = 20;
    extractor.Execute = [&Registry] { RunExtractor(Registry); };
    Registry.Add(std::move(extractor));
}
