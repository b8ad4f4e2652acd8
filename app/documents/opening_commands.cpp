// The opening commands: New, Open, the selected name, a folder, the file manager, an address,
// a log, reload, the copy kept at opening and a new instance, installed by the opening.

#include "app/documents/opening.h"

#include "app/commands/commandregistry.h"
#include "app/documents/openinghooks.h"
#include "app/documents/openingurl.h"
#include "app/mainwindow/mainpaths.h"
#include "app/mainwindow/mainsettings.h"
#include "documents/fileroutines.h"
#include "documents/window/mdichild.h"
#include "documents/window/windowprompts.h"
#include "engine/text/source/embeddedobjects.h"
#include "platform/core/uitext.h"
#include "platform/gui/application.h"

#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>

namespace {

// The file filter when no lexer library gives one.
const QString kAllFiles = QStringLiteral("Tous les fichiers (*.*)|*.*");

} // namespace

// Turns a fixed table into registry entries: one row per command, one pass of the loop per row.
// Each registered Execute holds a bare pointer to this object, so the opening must outlive any use
// of those commands. Adding a command takes a row here and a public method without parameters that
// returns nothing.
void TDocumentOpening::InstallCommands(TCommandRegistry &Registry)
{
    struct TSpec
    {
        const char *Name;
        const char16_t *Caption;
        void (TDocumentOpening::*Execute)();
        // False gives the command CommandAlwaysEnabled; true leaves the Enabled that TCommandSpec
        // starts with, except for actRestoreOri, which sets its own test below.
        bool NeedsDocument;
        int MenuOrder;
        int BarOrder; // on the File bar; 0 none
    };
    const TSpec specs[] = {
        {"FileNew1", u"&Nouveau", &TDocumentOpening::FileNew1Execute, false, 10, 10},
        {"FileOpen1", u"&Ouvrir...", &TDocumentOpening::FileOpen1Execute, false, 20, 20},
        {"actOuvrirFichierSelectionne", u"Ouvrir le fichier sélectionné",
            &TDocumentOpening::actOuvrirFichierSelectionneExecute, true, 40, 0},
        {"actOuvrirRepertoire", u"Ouvrir un répertoire...",
            &TDocumentOpening::actOuvrirRepertoireExecute, false, 30, 0},
        {"actOuvrirRepExplorateur", u"Ouvrir le répertoire dans l'explorateur",
            &TDocumentOpening::actOuvrirRepExplorateurExecute, true, 50, 0},
        {"actOuvrirURL", u"Ouvrir une URL...", &TDocumentOpening::actOuvrirURLExecute, false, 60,
            0},
        {"actOuvrirLog", u"Ouvrir un log...", &TDocumentOpening::actOuvrirLogExecute, false, 70, 0},
        {"actRechargerFichier", u"Recharger le fic&hier",
            &TDocumentOpening::actRechargerFichierExecute, true, 80, 0},
        {"actRestoreOri", u"Restaurer le fichier d'&origine",
            &TDocumentOpening::actRestoreOriExecute, true, 90, 0},
        {"actNewWindow", u"Nouvelle fenêtre", &TDocumentOpening::actNewWindowExecute, false, 100,
            0},
    };
    // Keyed by command name. A name missing here gets an empty QKeySequence from value(), hence no
    // shortcut, so a misspelt key loses the shortcut without any error.
    const QMap<QString, QKeySequence> shortcuts {{QStringLiteral("FileNew1"), QKeySequence::New},
        {QStringLiteral("FileOpen1"), QKeySequence::Open},
        {QStringLiteral("actRechargerFichier"), QKeySequence(Qt::Key_F5)}};
    for (const TSpec &spec : specs) {
        TCommandSpec command;
        command.Name = QString::fromLatin1(spec.Name);
        command.Caption = QString::fromUtf16(spec.Caption);
        command.Shortcut = shortcuts.value(command.Name);
        command.Menu = QStringLiteral("fichier");
        command.MenuOrder = spec.MenuOrder;
        // Zero as order means no button: FileNew1 (10) and FileOpen1 (20) get bar 0, the other
        // rows get -1.
        command.ToolBar = spec.BarOrder ? 0 : -1;
        command.ToolBarOrder = spec.BarOrder;
        if (!spec.NeedsDocument)
            command.Enabled = CommandAlwaysEnabled;
        // The copy kept at opening exists only when the options keep one.
        if (command.Name == u"actRestoreOri") {
            // Reads the host and the settings at each call, so a changed option counts the next
            // time the state is worked out.
            command.Enabled = [this] {
                return FHost.ActiveChild() && FHost.MainSettings().Opening.sauvegardeOri;
            };
            command.EnabledOn = TCommandTrigger::ActiveDocument;
        }
        // The member pointer is copied out of the row because the lambda outlives the table, which
        // goes when this method returns. Capturing spec by reference would leave it dangling.
        const auto execute = spec.Execute;
        command.Execute = [this, execute] { (this->*execute)(); };
        Registry.Add(command);
    }
}

void TDocumentOpening::FileNew1Execute()
{
    // CreateMDIChild makes a new document when no file has the name it is given, so a fresh
    // untitled name is all it takes.
    CreateMDIChild(FState.NextUntitledName());
}

void TDocumentOpening::FileOpen1Execute()
{
    const QStringList files = FHooks.OpenFileNames(&FWindow,
        UiText(QStringLiteral("Libelles"), QStringLiteral("ouvrir"), QStringLiteral("Ouvrir")),
        QtFileFilter(kAllFiles));
    // A cancelled dialog gives an empty list and the loop does nothing. Several files open in the
    // order listed.
    for (const QString &file : files)
        CreateMDIChild(file);
}

// Opens the file whose name is selected in the active document. The path is tested before
// CreateMDIChild because that method would make a new document for a missing file, and a selection
// that names nothing must do nothing.
void TDocumentOpening::actOuvrirFichierSelectionneExecute()
{
    TMDIChild *active = FHost.ActiveChild();
    if (!active)
        return;
    const QString name = active->Editeur()->SelText().trimmed();
    if (name.isEmpty())
        return;
    // A relative name is taken from the document's folder, as its text names it.
    QString path = name;
    // With /home/a/notes.txt active, the selection inc/b.txt becomes /home/a/inc/b.txt. An
    // untitled document has no folder to start from, so its relative name stays as it is and is
    // resolved against the program's working directory.
    if (QFileInfo(name).isRelative() && !active->IsNewFile())
        path = QFileInfo(active->nomfic()).dir().filePath(name);
    // A pipe or a device named in the text gets its message from the opening.
    if (FileExistsNotDir(path) || IsSpecialFile(path))
        CreateMDIChild(QDir::cleanPath(path));
}

void TDocumentOpening::actOuvrirRepertoireExecute()
{
    // The menu caption also serves as dialog title. Its ampersand marks a keyboard mnemonic in a
    // menu but would show as a plain character in a title, so it is removed.
    const QString folder = FHooks.ExistingDirectory(&FWindow,
        UiText(QStringLiteral("Actions"), QStringLiteral("actOuvrirRepertoire"),
            QStringLiteral("Ouvrir un répertoire..."))
            .remove(u'&'));
    if (folder.isEmpty())
        return;
    FServices.FileExplorerOpenPath(folder, true);
}

void TDocumentOpening::actOuvrirRepExplorateurExecute()
{
    TMDIChild *active = FHost.ActiveChild();
    // An untitled document has no folder on disk to show.
    if (!active || active->IsNewFile())
        return;
    const QString folder = QFileInfo(active->nomfic()).absolutePath();
    // The window may be gone when the desktop's opener answers.
    FHooks.OpenFolder(folder, [this, window = QPointer<QWidget>(&FWindow), folder] {
        // The guard also covers FHost, which is reached through this object: the opening must
        // therefore live at least as long as the window.
        if (window)
            FHost.ShowError(UiText(QStringLiteral("Messages"),
                QStringLiteral("explorateurIndisponible"),
                QStringLiteral("Aucun gestionnaire de fichiers n'a pu ouvrir le répertoire $1."),
                QDir::toNativeSeparators(folder)));
    });
}

void TDocumentOpening::actOuvrirURLExecute()
{
    QString address;
    // The address starts empty and is filled by the dialog; false means the user cancelled.
    if (!FHooks.Text(&FWindow,
            UiText(QStringLiteral("Query"), QStringLiteral("ouvrirURL"),
                QStringLiteral("Ouvrir une URL")),
            UiText(QStringLiteral("Query"), QStringLiteral("OuvrirURLLibelle"),
                QStringLiteral("URL :")),
            address))
        return;
    if (address.trimmed().isEmpty())
        return;
    // The name returned by DownloadToNewFile goes through the same path as a file picked from
    // disk.
    CreateMDIChild(DownloadToNewFile(address, FHost.Paths().repTemp));
}

void TDocumentOpening::actOuvrirLogExecute()
{
    const QStringList files = FHooks.OpenFileNames(&FWindow,
        UiText(QStringLiteral("Actions"), QStringLiteral("actOuvrirLog"),
            QStringLiteral("Ouvrir un log..."))
            .remove(u'&'),
        QtFileFilter(kAllFiles));
    if (files.isEmpty())
        return;
    // The dialog may return several names, but only the first is opened, as following applies to
    // one document.
    CreateMDIChild(files.first());
    if (TMDIChild *active = FHost.ActiveChild())
        active->StartLogFollow();
}

void TDocumentOpening::actRechargerFichierExecute()
{
    TMDIChild *active = FHost.ActiveChild();
    if (!active)
        return;
    // Reading the file again replaces the text and its undo history: edits go only on the
    // user's word.
    if (active->modifie()
        && DocumentAsk(active, TDocQuestion::YesNo,
               UiText(QStringLiteral("Query"), QStringLiteral("rechargerModifie"),
                   QStringLiteral("« $1 » a été modifié. Le recharger depuis le disque perdra "
                                  "ces modifications, sans retour possible. Recharger quand "
                                  "même ?"),
                   active->nomfic()))
            != TDocAnswer::Yes)
        return;
    // Reached when the document has no edits or the user answered Yes; any other answer has
    // already returned.
    FServices.actRechargerFichier(*active);
}

void TDocumentOpening::actRestoreOriExecute()
{
    TMDIChild *active = FHost.ActiveChild();
    // Repeats the test behind the command's enabled state, since this public method can also be
    // called directly.
    if (!active || !FHost.MainSettings().Opening.sauvegardeOri)
        return;
    // The extension is added to the full name, not put in place of the old one: with ".bak" as the
    // option, notes.txt gives notes.txt.bak.
    const QString original = active->nomfic() + FHost.MainSettings().Opening.extensionOrigine;
    if (!FileExistsNotDir(original))
        return;
    // The copy's text under the document's own name: saving writes it over the file.
    active->Editeur()->LoadFromFile(original);
    // Both the editor and the window are marked, and only after the load, so whatever state the
    // load leaves, the restored text counts as an unsaved change.
    active->Editeur()->SetModified(true);
    active->Setmodifie(true);
}

// Starts another process of the program; no document window is added to this one.
void TDocumentOpening::actNewWindowExecute()
{
    FHooks.NewInstance({QStringLiteral("-np")});
}
