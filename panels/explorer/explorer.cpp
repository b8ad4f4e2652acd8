/*
 * Carries out the explorer panel's commands: reads the tree's selected folder or file, asks for a
 * name or a confirmation, has filemanager do the disk work, then reloads the tree to show the
 * result. What lies beyond the panel is reached through std::function members. The constructor
 * fills in the dialogs and the trash, InstallFileExplorer adds opening, new documents and folder
 * search, and the commands test a hook before calling it. After a change on disk the tree is
 * reloaded first and a folder opened second. One table of commands feeds both the registry and the
 * context menu.
 */
#include "panels/explorer/explorer.h"

#include "app/commands/commandregistry.h"
#include "documents/window/editorhandlers.h"
#include "documents/window/mainwindowservices.h"
#include "documents/window/mdichild.h"
#include "engine/memo/multicaret/multicaretmemo.h"
#include "engine/text/support/waitcursor.h"
#include "panels/explorer/filemanager.h"
#include "panels/filesearch/form9.h"
#include "panels/filetree.h"
#include "platform/core/uitext.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kMessages = QStringLiteral("Messages");
const QString kQuery = QStringLiteral("Query");

// The commands of the context menu, in its order; a null name is a separator.
struct TCommandRow
{
    const char16_t *Name;
    const char16_t *Caption;
    void (TfExplorateurFic::*Execute)();
};
// InstallFileExplorer walks these rows once, from top to bottom, so moving a row moves its menu
// entry. Only Name is tested to recognise a separator, before Caption and Execute are used; the
// three nulls are therefore never converted or called.
const TCommandRow kCommands[] = {
    {u"actGestionnaireFichierOuvrir", u"Ouvrir...", &TfExplorateurFic::Ouvrir},
    {u"actGestionnaireFichierCharger", u"Charger", &TfExplorateurFic::Charger},
    {u"actGestionnaireFichierRechercherRep", u"Rechercher dans ce répertoire...",
        &TfExplorateurFic::RechercherRep},
    {nullptr, nullptr, nullptr},
    {u"actGestionnaireFichierCreerDossier", u"Créer un dossier...",
        &TfExplorateurFic::CreerDossier},
    {u"actGestionnaireFichierSupprimerDossier", u"Supprimer le dossier",
        &TfExplorateurFic::SupprimerDossier},
    {u"actGestionnaireFichierNouveauFichier", u"Nouveau fichier...",
        &TfExplorateurFic::NouveauFichier},
    {u"actGestionnaireFichierSupprimerFichier", u"Supprimer le fichier",
        &TfExplorateurFic::SupprimerFichier},
    {nullptr, nullptr, nullptr},
    {u"actGestionnaireFichierCopierNomFichier", u"Copier le nom du fichier",
        &TfExplorateurFic::CopierNomFichier},
    {u"actGestionnaireFichierCopierNomCompletFichier", u"Copier le nom complet du fichier",
        &TfExplorateurFic::CopierNomCompletFichier},
    {u"actGestionnaireFichierCopierRepertoire", u"Copier le répertoire",
        &TfExplorateurFic::CopierRepertoire},
    {nullptr, nullptr, nullptr},
    {u"actGestionnaireFichierListeFichiers", u"Créer un fichier avec la liste des fichiers",
        &TfExplorateurFic::ListeFichiers},
    {u"actGestionnaireFichierListeDossiers", u"Créer un fichier avec la liste des dossiers",
        &TfExplorateurFic::ListeDossiers},
    {nullptr, nullptr, nullptr},
    {u"actGestionnaireFichierRafraichir", u"Rafraichir", &TfExplorateurFic::Rafraichir},
};

// The size test keeps the root whole: "/srv/" gives "/srv", while "/" stays "/" instead of
// becoming an empty path.
QString WithoutFinalSlash(const QString &Path)
{
    return Path.size() > 1 && Path.endsWith(u'/') ? Path.chopped(1) : Path;
}

// The folders a slip of the mouse must never send to the trash.
bool IsProtectedFolder(const QString &Path)
{
    // Both sides are cleaned so that different spellings of one path compare equal, such as
    // "/home/../home/ann/" and "/home/ann". Only the root and the home folder themselves match; a
    // folder inside home can still be sent to the trash.
    const QString clean = QDir::cleanPath(Path);
    return clean == u"/" || clean == QDir::cleanPath(QDir::homePath());
}

} // namespace

// The child widgets take this panel as parent, so Qt deletes them with it. The dialog and trash
// hooks are set last and stay public: whoever builds the panel may replace them afterwards, before
// a command runs.
TfExplorateurFic::TfExplorateurFic(QWidget *Parent)
    : QWidget(Parent),
      FLabel(new QLabel(this)),
      FEdit1(new QLineEdit(this)),
      FTree(new TFileTree(this)),
      FPopup(new QMenu(this))
{
    setObjectName(QStringLiteral("fExplorateurFic"));
    FLabel->setText(UiText(QStringLiteral("Libelles"), QStringLiteral("filtreExplorateur"),
        QStringLiteral("Filtre :")));
    FEdit1->setObjectName(QStringLiteral("Edit1"));
    FEdit1->setText(QStringLiteral("*.*"));
    FEdit1->setToolTip(UiText(QStringLiteral("Libelles"), QStringLiteral("filtreExplorateurAide"),
        QStringLiteral("Saisissez un filtre à appliquer à la liste des fichiers ci dessous")));
    FTree->setObjectName(QStringLiteral("FileTree2"));
    FTree->SetShowFiles(true);
    FTree->SetReadOnly(true);
    // Same mask as the text put in the filter box above, so the box and the tree agree before
    // Edit1Exit has ever run.
    FTree->SetFilter(QStringLiteral("*.*"));
    FTree->setDragEnabled(true);
    FTree->setAcceptDrops(true);
    FTree->viewport()->setAcceptDrops(true);
    FTree->setDragDropMode(QAbstractItemView::DragDrop);
    FTree->setContextMenuPolicy(Qt::CustomContextMenu);
    // An item view receives its drag events on the viewport, so the filter is installed there and
    // not on the tree. Qt calls the filter installed last first, which lets eventFilter decide
    // before the tree's own handling.
    FTree->viewport()->installEventFilter(this);
    FPopup->setObjectName(QStringLiteral("BarPopupMenu2"));

    auto *filter = new QHBoxLayout;
    filter->setContentsMargins(3, 3, 3, 3);
    filter->addWidget(FLabel);
    filter->addWidget(FEdit1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(filter);
    layout->addWidget(FTree, 1);

    connect(FEdit1, &QLineEdit::editingFinished, this, &TfExplorateurFic::Edit1Exit);
    // Double-clicking a folder gives an empty SelectedFile and stops here, leaving the tree's own
    // reaction alone. The isFile test also drops a file that has vanished since the tree was read.
    connect(FTree, &QTreeView::doubleClicked, this, [this] {
        if (!FTree->SelectedFile().trimmed().isEmpty() && QFileInfo(FTree->SelectedFile()).isFile())
            Ouvrir();
    });
    // For a scrolling view the requested position is in viewport coordinates, so it must be mapped
    // through the viewport; mapping through the tree would shift the menu by whatever frame or
    // header surrounds it.
    connect(FTree, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &At) { FPopup->popup(FTree->viewport()->mapToGlobal(At)); });

    AskText = [this](const QString &Title, const QString &Prompt) -> std::optional<QString> {
        bool ok = false;
        const QString text
            = QInputDialog::getText(window(), Title, Prompt, QLineEdit::Normal, QString(), &ok);
        // ok tells a cancelled dialog from an empty answer. Cancelling gives no value and ends the
        // command silently; an accepted empty text goes on to ValidEntryName, which refuses it
        // with a message.
        if (!ok)
            return std::nullopt;
        return text;
    };
    AskYesNoCancel = [this](const QString &Text) {
        QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(), Text,
            QMessageBox::NoButton, window());
        QPushButton *yes = box.addButton(
            UiText(QStringLiteral("Boutons"), QStringLiteral("oui"), QStringLiteral("Oui")),
            QMessageBox::YesRole);
        QPushButton *no = box.addButton(
            UiText(QStringLiteral("Boutons"), QStringLiteral("non"), QStringLiteral("Non")),
            QMessageBox::NoRole);
        QPushButton *cancel = box.addButton(
            UiText(QStringLiteral("Boutons"), QStringLiteral("annuler"), QStringLiteral("Annuler")),
            QMessageBox::RejectRole);
        // A stray Enter keeps the entry.
        box.setDefaultButton(no);
        // Escape and closing the window count as this button. The return below maps whatever is
        // neither yes nor no to Annuler, so an unexpected way out never confirms anything.
        box.setEscapeButton(cancel);
        box.exec();
        if (box.clickedButton() == yes)
            return TAnswer::Oui;
        return box.clickedButton() == no ? TAnswer::Non : TAnswer::Annuler;
    };
    ShowMessage = [this](const QString &Text) {
        QMessageBox::warning(window(), QApplication::applicationDisplayName(), Text);
    };
    // The hook is declared with an int because the header does not know filemanager::TResult.
    // Trash converts Done the same way before comparing.
    MoveToTrash = [](const QString &Path, QString &Error) {
        return int(filemanager::MettreALaCorbeille(Path, Error));
    };
}

// Reloads each time the panel is shown, so that changes made on disk while it was hidden appear.
// The selected path is read before Reload, so it does not depend on what the reload keeps, and it
// is reopened only if that folder still exists.
void TfExplorateurFic::showEvent(QShowEvent *Event)
{
    QWidget::showEvent(Event);
    const QString remembered = FTree->SelectedPath();
    FTree->Reload();
    if (QFileInfo(remembered).isDir())
        FTree->OpenPath(remembered);
}

// Takes over drag and drop on the tree's viewport. Returning true ends the event here, so the tree
// never handles a drop itself; other events go on their normal way.
bool TfExplorateurFic::eventFilter(QObject *Watched, QEvent *Event)
{
    using namespace editordrops;
    if (Watched != FTree->viewport())
        return QWidget::eventFilter(Watched, Event);
    switch (Event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // Only the panels' lists drop here; the tree's own drags go nowhere in it.
        auto *drag = static_cast<QDropEvent *>(Event);
        if (Has(drag->mimeData(), FtpListMime) || Has(drag->mimeData(), ListViewMime))
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(Event);
        // The FTP panel moved its files here: show what arrived.
        if (Has(drop->mimeData(), FtpListMime)
            && !PayloadLines(drop->mimeData(), FtpListMime).isEmpty())
            Rafraichir();
        // The drop is accepted whichever list it came from, but only a non-empty FTP list causes a
        // reload.
        drop->acceptProposedAction();
        return true;
    }
    default:
        return QWidget::eventFilter(Watched, Event);
    }
}

void TfExplorateurFic::OpenPath(const QString &Folder)
{
    FTree->OpenPath(Folder);
}

void TfExplorateurFic::Edit1Exit()
{
    // Read before SetFilter, which may change what is selected, and handed back at the end. The
    // box is rewritten before its text is read for the tree: a box holding only spaces shows "*.*"
    // and filters with "*.*".
    const QString remembered = FTree->SelectedPath();
    if (FEdit1->text().trimmed().isEmpty())
        FEdit1->setText(QStringLiteral("*.*"));
    FTree->SetFilter(FEdit1->text());
    FTree->SetSelectedPath(remembered);
}

// Gives the folder commands their target; they take an empty result as "do nothing". For example
// "/srv/data/../www/" gives "/srv/www" if the selected path is an existing folder.
QString TfExplorateurFic::SelectedFolder() const
{
    const QString path = FTree->SelectedPath();
    // A relative path is refused before isDir can look at it, since it would be resolved against
    // the process's current directory and could name an unrelated folder.
    if (path.isEmpty() || !QDir::isAbsolutePath(path) || !QFileInfo(path).isDir())
        return {};
    return WithoutFinalSlash(QDir::cleanPath(path));
}

// Reload comes first so that the tree has read the disk again, with any entry just created, before
// OpenPath looks for the folder.
void TfExplorateurFic::Reopen(const QString &Folder)
{
    FTree->Reload();
    FTree->OpenPath(Folder);
}

// Calling an empty std::function throws, hence the test; without the hook the message is dropped.
void TfExplorateurFic::Inform(const QString &Text) const
{
    if (ShowMessage)
        ShowMessage(Text);
}

std::optional<QString> TfExplorateurFic::AskName(const QString &TitleKey, const QString &Title,
    const QString &PromptKey, const QString &Prompt) const
{
    // A missing hook gives the same result as a cancelled dialog, so callers have a single case to
    // handle.
    if (!AskText)
        return std::nullopt;
    return AskText(UiText(kQuery, TitleKey, Title), UiText(kQuery, PromptKey, Prompt));
}

bool TfExplorateurFic::Created(int Result, const QString &Name, const QString &Error) const
{
    // Error is shown for Failed alone, the one outcome for which filemanager fills it. The return
    // after the switch serves an int that matches no enumerator and counts it as not created.
    switch (filemanager::TResult(Result)) {
    case filemanager::TResult::Done:
        return true;
    case filemanager::TResult::Exists:
        Inform(UiText(kMessages, QStringLiteral("entreeExisteDeja"),
            QStringLiteral("« $1 » existe déjà : rien n'a été créé."), Name));
        return false;
    case filemanager::TResult::Failed:
        Inform(UiText(kMessages, QStringLiteral("creationImpossible"),
                   QStringLiteral("Impossible de créer « $1 »."), Name)
            + u' ' + Error);
        return false;
    }
    return false;
}

// Checks only that a file is selected. Whether it still exists on disk is left to OpenDocument.
void TfExplorateurFic::Ouvrir()
{
    const QString file = FTree->SelectedFile();
    if (!file.trimmed().isEmpty() && OpenDocument)
        OpenDocument(file);
}

void TfExplorateurFic::Charger()
{
    const QString file = FTree->SelectedFile();
    // The hook is tested at each call, because UploadFile can be unset while the panel is in use.
    if (UploadFile && !file.isEmpty() && QFileInfo(file).isFile()) {
        TWaitCursor wait;
        UploadFile(file);
    }
}

void TfExplorateurFic::RechercherRep()
{
    const QString folder = SelectedFolder();
    if (!folder.isEmpty() && SearchInFolder)
        SearchInFolder(folder);
}

// Asks, checks the name, creates, then opens the new folder itself: "img" made in "/srv/www"
// leaves the tree on "/srv/www/img". A cancelled question ends quietly, whereas a refused name or
// a failed creation shows a message.
void TfExplorateurFic::CreerDossier()
{
    const QString folder = SelectedFolder();
    if (folder.isEmpty())
        return;
    const std::optional<QString> name
        = AskName(QStringLiteral("creerDossierTitre"), QStringLiteral("Créer un dossier"),
            QStringLiteral("creerDossierLibelle"), QStringLiteral("Nom du dossier à créer :"));
    if (!name)
        return;
    if (!filemanager::ValidEntryName(*name)) {
        Inform(UiText(kMessages, QStringLiteral("nomEntreeInvalide"),
            QStringLiteral("« $1 » n'est pas un nom valide."), *name));
        return;
    }
    QString error;
    // Created must keep taking error by reference. The order in which arguments are evaluated is
    // not fixed, so a copy could be made before CreerDossier writes the reason; the reference is
    // read only inside Created, after the call.
    if (!Created(int(filemanager::CreerDossier(folder, *name, error)), *name, error))
        return;
    Reopen(QDir(folder).filePath(*name));
}

void TfExplorateurFic::NouveauFichier()
{
    const QString folder = SelectedFolder();
    if (folder.isEmpty())
        return;
    const std::optional<QString> name
        = AskName(QStringLiteral("nouveauFichierTitre"), QStringLiteral("Nouveau fichier"),
            QStringLiteral("nouveauFichierLibelle"), QStringLiteral("Nom du fichier"));
    if (!name)
        return;
    if (!filemanager::ValidEntryName(*name)) {
        Inform(UiText(kMessages, QStringLiteral("nomEntreeInvalide"),
            QStringLiteral("« $1 » n'est pas un nom valide."), *name));
        return;
    }
    QString error;
    if (!Created(int(filemanager::CreerFichier(folder, *name, error)), *name, error))
        return;
    // Unlike a new folder, a new file leaves the tree on its parent folder, and the file then
    // opens as a document.
    Reopen(folder);
    if (OpenDocument)
        OpenDocument(QDir(folder).filePath(*name));
}

// Shared end of both delete commands. Only an explicit Oui goes further: no, cancel or a missing
// question hook leaves the entry alone.
void TfExplorateurFic::Trash(
    const QString &Path, const QString &QuestionKey, const QString &Question)
{
    if (!AskYesNoCancel
        || AskYesNoCancel(UiText(kMessages, QuestionKey, Question, Path)) != TAnswer::Oui)
        return;
    QString error;
    {
        TWaitCursor wait;
        if (MoveToTrash && MoveToTrash(Path, error) == int(filemanager::TResult::Done)) {
            // The entry has just left its place, so the selection is dropped before the tree is
            // read again.
            FTree->SetSelectedFile(QString());
            // The parent is opened: "/srv/www/old" gives "/srv/www". This relies on Path having no
            // final slash, which SelectedFolder ensures, because absolutePath of "/srv/www/old/"
            // would be the trashed folder itself.
            Reopen(QFileInfo(Path).absolutePath());
            return;
        }
    }
    Inform(
        UiText(kMessages, QStringLiteral("corbeilleImpossible"),
            QStringLiteral("« $1 » n'a pas pu être mis à la corbeille : il n'a pas été supprimé."),
            Path)
        + u' ' + error);
}

void TfExplorateurFic::SupprimerDossier()
{
    const QString folder = SelectedFolder();
    // A protected folder is turned away silently, before the question is even asked.
    if (folder.isEmpty() || IsProtectedFolder(folder))
        return;
    Trash(folder, QStringLiteral("supprimerDossier"),
        QStringLiteral("Voulez-vous mettre le dossier « $1 » à la corbeille ?"));
}

void TfExplorateurFic::SupprimerFichier()
{
    const QString file = FTree->SelectedFile();
    const QFileInfo info(file);
    // exists and isDir follow links, so a link to a folder is not handled as a file, and a link
    // whose target is gone is left alone.
    if (file.isEmpty() || !info.exists() || info.isDir())
        return;
    Trash(file, QStringLiteral("supprimerFichier"),
        QStringLiteral("Voulez-vous mettre le fichier « $1 » à la corbeille ?"));
}

void TfExplorateurFic::CopierNomFichier()
{
    // With "/srv/www/index.php" selected, "index.php" is copied. When no file is selected the
    // clipboard keeps its content.
    if (!FTree->SelectedFile().isEmpty())
        QGuiApplication::clipboard()->setText(QFileInfo(FTree->SelectedFile()).fileName());
}

void TfExplorateurFic::CopierNomCompletFichier()
{
    if (!FTree->SelectedFile().isEmpty())
        QGuiApplication::clipboard()->setText(FTree->SelectedFile());
}

void TfExplorateurFic::CopierRepertoire()
{
    // Copies the path just as the tree gives it, without the cleaning and the disk check of
    // SelectedFolder.
    if (!FTree->SelectedPath().isEmpty())
        QGuiApplication::clipboard()->setText(FTree->SelectedPath());
}

void TfExplorateurFic::ListeFichiers()
{
    const QString folder = SelectedFolder();
    // The hook is tested before the disk is read. The document receives bare names, not paths, and
    // one is requested even when the list is empty.
    if (folder.isEmpty() || !NewDocument)
        return;
    TWaitCursor wait;
    NewDocument(filemanager::ListeFichiers(folder));
}

void TfExplorateurFic::ListeDossiers()
{
    const QString folder = SelectedFolder();
    if (folder.isEmpty() || !NewDocument)
        return;
    TWaitCursor wait;
    NewDocument(filemanager::ListeDossiers(folder));
}

// Also runs after a drop from the FTP panel. The selection is read first because Reload rebuilds
// what OpenPath then searches.
void TfExplorateurFic::Rafraichir()
{
    const QString remembered = FTree->SelectedPath();
    FTree->Reload();
    FTree->OpenPath(remembered);
}

TfExplorateurFic *InstallFileExplorer(TCommandRegistry &Registry)
{
    auto *dock = Registry.Window().findChild<QDockWidget *>(QStringLiteral("TfExplorateurFic"));
    auto *panel = new TfExplorateurFic(dock ? static_cast<QWidget *>(dock) : &Registry.Window());
    if (dock) {
        // QDockWidget::setWidget does not delete the widget it replaces, so the old one is fetched
        // first and deleted afterwards. Deleting null is harmless if the dock was empty.
        QWidget *placeholder = dock->widget();
        dock->setWidget(panel);
        delete placeholder;
    } else {
        panel->setWindowFlag(Qt::Tool);
    }

    // The hooks below keep references to the registry or its context, so the registry must outlive
    // the panel. Services is read at each call and may therefore be set after installation.
    const TCommandContext &context = Registry.Context();
    panel->OpenDocument = [&context](const QString &Path) {
        if (context.Services)
            context.Services->CreateMDIChild(Path);
    };
    panel->NewDocument = [&Registry](const QStringList &Lines) {
        QAction *fileNew = Registry.Find(QStringLiteral("FileNew1"));
        if (!fileNew || !fileNew->isEnabled())
            return;
        TMDIChild *before = Registry.Context().Document();
        fileNew->trigger();
        TMDIChild *made = Registry.Context().Document();
        // If the command made nothing, the current document is still the earlier one, and SetText
        // would overwrite the user's work. Only a document that differs from before is filled.
        if (!made || made == before)
            return;
        // The lines follow the new document's own line break, or "\n" if it reports none: "a" and
        // "b" with "\r\n" become "a\r\nb", without a final break.
        const QString lineBreak = made->Editeur()->TextLineBreak();
        made->Editeur()->SetText(
            Lines.join(lineBreak.isEmpty() ? QStringLiteral("\n") : lineBreak));
        made->Setmodifie(true);
    };
    panel->SearchInFolder = [&Registry](const QString &Folder) {
        // Looked up at each call, so a search panel created after this one is found too.
        if (auto *search = Registry.Window().findChild<Tform9 *>())
            search->RechercherDans(Folder);
    };

    for (const TCommandRow &row : kCommands) {
        if (!row.Name) {
            panel->BarPopupMenu2()->addSeparator();
            continue;
        }
        TCommandSpec spec;
        spec.Name = QString::fromUtf16(row.Name);
        spec.Caption = QString::fromUtf16(row.Caption);
        // The actions stay enabled at all times; each method checks the selection itself and
        // returns if it does not suit.
        spec.Enabled = CommandAlwaysEnabled;
        // The member pointer is copied into the lambda, so the command keeps no reference to the
        // loop variable.
        spec.Execute = [panel, method = row.Execute] { (panel->*method)(); };
        panel->BarPopupMenu2()->addAction(Registry.Add(std::move(spec)));
    }
    return panel;
}
