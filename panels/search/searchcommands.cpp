/*
 * Runs the text and hex searches and replacements and lists their hits in a docked results tree.
 * The constructor hooks the find and replace dialogs shared with the edit commands, registers the
 * commands, then builds the panel, which looks those commands up by name. During a search the
 * dialog calls OnFind for a hit, which gathers it in FHits; when the pass is over, AddSearch hands
 * FHits to the model as one row under a header text. FHits and FSearchedName are shared by the
 * search paths, so a pass has to clear the first and set the second before it starts. A click in
 * the tree goes back the other way, through ActivateNode, to the document and the hit's place.
 * Refreshing a row reads the search back out of its header text.
 */
#include "panels/search/searchcommands.h"

#include "app/commands/commandregistry.h"
#include "app/documents/cutting.h"
#include "app/settings/configkeys.h"
#include "documents/hex/hexeditor.h"
#include "documents/hex/hexfindstate.h"
#include "documents/marks/documentmarks.h"
#include "documents/window/documentsettings.h"
#include "documents/window/mainwindowservices.h"
#include "documents/window/mdichild.h"
#include "engine/memo/multicaret/multicaretmemo.h"
#include "engine/services/search/finddialogs.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/store/rangelist.h"
#include "engine/text/support/waitcursor.h"
#include "panels/search/resultmodel.h"
#include "platform/core/savefile.h"
#include "platform/core/uitext.h"
#include "tools/edit/editcommands.h"

#include <QAction>
#include <QDesktopServices>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QStackedWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace {

constexpr TCommandTrigger kDocument = TCommandTrigger::ActiveDocument;
constexpr TCommandTrigger kPage = TCommandTrigger::Page;
constexpr TCommandTrigger kIdle = TCommandTrigger::Idle;

// The object name the main window's dock is looked up by in Install; if it does not match, no dock
// is found and the panel becomes a tool window.
const QString kDockName = QStringLiteral("TfResRech");

// The names of the panel's tool bar; a list is a drop-down of its commands.
const QList<QStringList> kPanelTools = {
    {QStringLiteral("actNewFileFromSearchRes")},
    {QStringLiteral("actSaveSearcResult"), QStringLiteral("actSaveFindString")},
    {QStringLiteral("actRefreshRech")},
    {QStringLiteral("actSupprLgImpactees"), QStringLiteral("actSupprChainesTrouvees")},
    {QStringLiteral("actSupprRech")},
    {QStringLiteral("actEffacerListe")},
};
// The results menu (also the tree's context menu); empty names are separators.
const QStringList kResultsMenu
    = {QStringLiteral("actRefreshRech"), QString(), QStringLiteral("actSaveSearcResult"),
        QStringLiteral("actNewFileFromSearchRes"), QStringLiteral("actSaveFindString"), QString(),
        QStringLiteral("actSupprLgImpactees"), QStringLiteral("actSupprChainesTrouvees"),
        QStringLiteral("actSupprRech"), QString(), QStringLiteral("actEffacerListe")};

// A line's text (from 1) read in place, valid until the text changes: a search has just read
// the text whole, so no hit copies its line.
QStringView LineView(TCustomSyntaxMemo &Editor, int Line)
{
    const TSyntMemoStrings &lines = *Editor.Lines();
    if (Line < 1 || Line > lines.Count())
        return {};
    return QStringView(lines.Text())
        .sliced(lines.LineIndex(Line - 1) - 1, lines.LineLength(Line - 1));
}

} // namespace

// --- the panel ---------------------------------------------------------------------------------

TfResRech::TfResRech(TCommandRegistry &Registry, QWidget *Parent)
    : QWidget(Parent), FModel(new TSearchResultModel(this)), FTree(new QTreeView(this))
{
    setObjectName(QStringLiteral("fResRech"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const QStringList &tool : kPanelTools) {
        // A tool whose first command is not registered is left out whole, with its drop-down; a
        // later name that is not found only loses its own entry. The lookup is done once, so
        // commands have to be registered before the panel is made.
        QAction *first = Registry.Find(tool.first());
        if (!first)
            continue;
        if (tool.size() == 1) {
            bar->addAction(first);
            continue;
        }
        // The button itself runs the first command, and its arrow opens a menu that holds the
        // first command again along with the others.
        auto *button = new QToolButton(bar);
        button->setPopupMode(QToolButton::MenuButtonPopup);
        button->setDefaultAction(first);
        auto *menu = new QMenu(button);
        for (const QString &name : tool)
            if (QAction *action = Registry.Find(name))
                menu->addAction(action);
        button->setMenu(menu);
        bar->addWidget(button);
    }
    layout->addWidget(bar);

    FTree->setObjectName(QStringLiteral("Treeview1"));
    SetupResultTree(*FTree, *FModel);
    FTree->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("pmResRech"));
    for (const QString &name : kResultsMenu) {
        if (name.isEmpty())
            menu->addSeparator();
        else if (QAction *action = Registry.Find(name))
            menu->addAction(action);
    }
    // A scroll area reports the menu position in its viewport's coordinates, so the viewport and
    // not the tree maps it to the screen.
    connect(FTree, &QWidget::customContextMenuRequested, this,
        [this, menu](const QPoint &At) { menu->popup(FTree->viewport()->mapToGlobal(At)); });
    layout->addWidget(FTree);
}

// --- the commands ------------------------------------------------------------------------------

TSearchCommands::TSearchCommands(TCommandRegistry &Registry, TEditCommands &Edit)
    : QObject(&Registry),
      FRegistry(Registry),
      FEdit(Edit),
      FFind(Edit.SyntFindDialog1()),
      FReplace(Edit.SyntReplaceDialog1()),
      FHexFind(std::make_unique<THexFindState>(&Registry.Window()))
{
    // The message function is set before Install, whose handlers show their texts through it. It
    // is a member that can be replaced, and ShowText does nothing when it is empty.
    setObjectName(QStringLiteral("SearchCommands"));
    ShowMessage = [this](const QString &Text) { FRegistry.Context().ShowInformation(Text); };
    Install();
}

// Defined here, where THexFindState is a complete type, as the unique_ptr that holds it needs for
// its deletion.
TSearchCommands::~TSearchCommands() = default;

TMDIChild *TSearchCommands::Document() const
{
    return FRegistry.Context().Document();
}

bool TSearchCommands::HexShown() const
{
    // Page 1 of the document's pager is the hex view; without a document the answer is false, so
    // callers still have to check the document before they use it.
    TMDIChild *document = Document();
    return document && document->AdvOfficePager1()->currentIndex() == 1;
}

void TSearchCommands::ShowText(const QString &Text) const
{
    if (!Text.isEmpty() && ShowMessage)
        ShowMessage(Text);
}

bool TSearchCommands::ListHits() const
{
    // FListAlways wins over the user's setting; when no settings can be read, hits are listed.
    if (FListAlways)
        return true;
    const TCommandContext &context = FRegistry.Context();
    if (context.Settings)
        if (const TConfig *config = context.Settings())
            return config->listerResultatRech;
    return true;
}

QString TSearchCommands::HitColour() const
{
    // A default-made settings object gives the fallback colour, used as long as no configuration
    // is at hand.
    TColor colour = TDocumentSettings().couleurRecherche;
    const TCommandContext &context = FRegistry.Context();
    if (context.Settings)
        if (const TConfig *config = context.Settings())
            colour = config->couleurRecherche;
    return HitColourHtml(ColorValue(colour));
}

QString TSearchCommands::RechercheDe() const
{
    return UiText(
        QStringLiteral("Divers"), QStringLiteral("recherche"), QStringLiteral("Recherche de"));
}

int TSearchCommands::SearchMarks(TCustomSyntaxMemo *Editor) const
{
    // The marks are those held by the editor, not the hits in FHits; a null editor or one without
    // a mark list counts as 0.
    return Editor && Editor->SearchMarks() ? Editor->SearchMarks()->Count() : 0;
}

void TSearchCommands::Install()
{
    // Every hit of the shared dialog is listed and may toggle its line's bookmark.
    FFind->OnFind = [this](QObject *, int StartPos, int EndPos, bool) {
        if (ListHits())
            OnFind(StartPos, EndPos);
    };
    FFind->OnNotFound = [this](QObject *) {
        // Stays silent when all open files are searched, where a document without a hit is
        // ordinary, and for a large file, where the dialog's run covers only the piece shown.
        TMDIChild *document = Document();
        if (FFind->Flags().testFlag(ftTousFichiersOuverts)
            || (document && document->pnlVolumineux()->isVisible()))
            return;
        const QString format = UiText(QStringLiteral("Divers"), QStringLiteral("noSearch"),
            QStringLiteral("La chaine \"%s\" non trouvée."));
        ShowText(TBaseFindDialog::FormatMsg(format, FFind->FindText()));
    };
    // The handler already on the shared dialog is copied before it is replaced and is still called
    // first, as it may change With, which is passed by reference. Without the copy, the new
    // handler would cut it off.
    const auto counted = FReplace->OnReplaceText;
    FReplace->OnReplaceText
        = [this, counted](QObject *Sender, const QString &Source, QString &With) {
              if (counted)
                  counted(Sender, Source, With);
              // Adds up over all documents of one replace command; actRemplacerExecute sets it
              // back to 0 at the start.
              ++FnbReplace;
          };
    FReplace->OnNotFound = [this](QObject *) {
        ShowText(UiText(QStringLiteral("Messages"), QStringLiteral("remplacementResultat"),
            QStringLiteral("$1 remplacement(s) effectué(s)."), QString::number(FnbReplace)));
    };

    // One command as the table below gives it. An empty Menu and a Bar of -1 are for commands with
    // no place there, which the panel still finds by name.
    struct TRow
    {
        const char *Name;
        const char16_t *Caption;
        QKeySequence Shortcut;
        const char *Menu;
        int Order;
        bool SeparatorBefore;
        int Bar, BarOrder;
        std::function<bool()> Enabled;
        TCommandTriggers EnabledOn;
        void (TSearchCommands::*Run)();
        bool Checkable = false;
    };
    const QKeySequence none;
    // Checks FPanel because the commands are registered before the panel exists, and the state may
    // be asked for in between.
    const auto headerSelected
        = [this] { return FPanel && TSearchResultModel::IsHeader(SelectedIndex()); };
    const auto searchMarks = [this] { return SearchMarks(FRegistry.Context().Editor()) > 0; };
    const TRow rows[] = {
        {"actRechercher", u"&Rechercher...", QKeySequence(Qt::CTRL | Qt::Key_F), "edition", 200,
            true, 2, 10, {}, kDocument, &TSearchCommands::actRechercherExecute},
        {"actRemplacer", u"&Remplacer...", QKeySequence(Qt::CTRL | Qt::Key_H), "edition", 210,
            false, 2, 20, {}, kDocument, &TSearchCommands::actRemplacerExecute},
        {"actRechSuivant", u"&Suivant", QKeySequence(Qt::Key_F3), "edition", 212, false, 2, 30, {},
            kDocument, &TSearchCommands::actRechSuivantExecute},
        {"actRechercheSel", u"Rechercher la sélection",
            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F), "edition", 214, false, -1, 0, {},
            kDocument, &TSearchCommands::actRechercheSelExecute},
        {"actEffacerSearchMarks", u"&Effacer les marques de recherche", none, "edition", 216, false,
            -1, 0, searchMarks, kDocument | kIdle, &TSearchCommands::actEffacerSearchMarksExecute},
        {"actRefreshRech", u"Rafraichir la recherhe", none, "", 0, false, -1, 0, headerSelected,
            kIdle, &TSearchCommands::actRefreshRechExecute},
        {"actSupprRech", u"Supprimer cette recherche", none, "", 0, false, -1, 0, headerSelected,
            kIdle, &TSearchCommands::actSupprRechExecute},
        {"actEffacerListe", u"Effacer la liste", none, "", 0, false, -1, 0, CommandAlwaysEnabled,
            {}, &TSearchCommands::actEffacerListeExecute},
        {"actResultatRecherche", u"&Résultat de la recherche...", none, "affichage", 5, false, -1,
            0, CommandAlwaysEnabled, {}, &TSearchCommands::actResultatRechercheExecute, true},
    };
    for (const TRow &row : rows) {
        TCommandSpec spec;
        spec.Name = QString::fromLatin1(row.Name);
        spec.Caption = QString::fromUtf16(row.Caption);
        spec.Shortcut = row.Shortcut;
        spec.Menu = QString::fromLatin1(row.Menu);
        spec.MenuOrder = row.Order;
        spec.SeparatorBefore = row.SeparatorBefore;
        spec.ToolBar = row.Bar;
        spec.ToolBarOrder = row.BarOrder;
        spec.Checkable = row.Checkable;
        spec.Enabled = row.Enabled;
        spec.EnabledOn = row.EnabledOn;
        // The member pointer is copied into the lambda: the table is local to Install, so a
        // reference to its row would dangle when the command runs.
        spec.Execute = [this, run = row.Run] { (this->*run)(); };
        FRegistry.Add(std::move(spec));
    }
    // Has to come before the panel is made, since a command registered later would be missing from
    // its tool bar and menu without any message.
    InstallResultTools();

    FDock = FRegistry.Window().findChild<QDockWidget *>(kDockName);
    FPanel = new TfResRech(FRegistry, FDock ? static_cast<QWidget *>(FDock.data()) : nullptr);
    if (FDock) {
        // A dock does not delete the widget it held when it is given a new one, so the old one is
        // taken first and deleted after the exchange. Deleting a null placeholder does nothing.
        QWidget *placeholder = FDock->widget();
        FDock->setWidget(FPanel);
        delete placeholder;
        QAction *show = FRegistry.Find(QStringLiteral("actResultatRecherche"));
        // isHidden tells whether the dock itself was hidden; isVisible would also be false while
        // the main window is not shown yet, and the check mark would start wrong.
        show->setChecked(!FDock->isHidden());
        connect(FDock, &QDockWidget::visibilityChanged, show,
            [this, show] { show->setChecked(FDock && !FDock->isHidden()); });
    } else {
        // Without a dock the panel becomes a tool window of the main window. ShowPanel and
        // actResultatRechercheExecute then do nothing, but the model is still filled.
        FPanel->setParent(&FRegistry.Window(), Qt::Tool);
    }
    QTreeView *tree = FPanel->Treeview1();
    // The status bar (and the status file of the end-to-end tests) follows the list once the
    // change is laid out.
    auto *statusTimer = new QTimer(this);
    // Each change starts the 50 ms again, so a burst of inserted and removed rows gives one status
    // bar update, 50 ms after the last of them.
    statusTimer->setSingleShot(true);
    statusTimer->setInterval(50);
    connect(statusTimer, &QTimer::timeout, this, [this] {
        if (IMainWindowServices *services = FRegistry.Context().Services)
            services->UpdateStatusBar(FRegistry.Context().Editor());
    });
    const auto follow = [statusTimer] { statusTimer->start(); };
    TSearchResultModel *model = &FPanel->Model();
    connect(model, &QAbstractItemModel::rowsInserted, statusTimer, follow);
    connect(model, &QAbstractItemModel::rowsRemoved, statusTimer, follow);
    connect(model, &QAbstractItemModel::modelReset, statusTimer, follow);
    connect(model, &QAbstractItemModel::dataChanged, statusTimer, follow);
    connect(tree, &QTreeView::expanded, statusTimer, follow);
    if (FDock)
        connect(FDock, &QDockWidget::visibilityChanged, statusTimer, follow);
    // The commands that need a selected header are judged again on the idle trigger, so moving to
    // another row has to raise it for them to follow at once.
    connect(tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this] { FRegistry.Notify(kIdle); });
    // A single click on a header only selects it, while a double click activates header and hit
    // alike and then gives the focus to the editor.
    connect(tree, &QTreeView::clicked, this, [this](const QModelIndex &Index) {
        if (!TSearchResultModel::IsHeader(Index))
            ActivateNode(Index);
    });
    connect(tree, &QTreeView::doubleClicked, this, [this](const QModelIndex &Index) {
        ActivateNode(Index);
        if (TMDIChild *document = Document())
            document->FocusEditor();
    });
}

// Called through the shared dialog's handler for a hit, and only when hits are to be listed.
// Relies on FSearchedName naming the text that is in the dialog's editor at that moment.
void TSearchCommands::OnFind(int StartPos, int EndPos)
{
    auto *editor = FFind->Control();
    if (!editor)
        return;
    const QPoint at = editor->StrPosToCaretPos(StartPos - 1);
    FHits.Add(
        FSearchedName, at.y() + 1, at.x() + 1, EndPos - StartPos, LineView(*editor, at.y() + 1));
    if (!FFind->Flags().testFlag(ftMarquerLg))
        return;
    // The bookmark goes to the document whose editor is searched (a large file's hidden
    // editor has none).
    IMainWindowServices *services = FRegistry.Context().Services;
    const QList<TMDIChild *> documents
        = services ? services->DocumentWindows() : QList<TMDIChild *>();
    for (TMDIChild *document : documents)
        if (document->Editeur() == editor && !document->pnlVolumineux()->isVisible()) {
            // Takes the line counted from 0, unlike the list, hence at.y() without the 1 added
            // above.
            document->Marks()->ToggleBreakpoint(at.y());
            break;
        }
}

void TSearchCommands::ShowPanel()
{
    if (!FDock)
        return;
    // A dock behind another's tab counts as visible but is not seen: it comes to the front.
    if (FDock->isHidden())
        FDock->show();
    FDock->raise();
    FPanel->update();
}

int TSearchCommands::AddSearch(const QString &Header)
{
    // The model gets its own list, as the parameter is taken by value, so FHits can be cleared for
    // the next document without emptying this row.
    return FPanel->Model().AddSearch(Header, FHits, HitColour());
}

// Expands before scrolling: a search added last has no rows below its header until it is open, so
// the header could not reach the top of the view.
void TSearchCommands::SelectSearch(int Row)
{
    QTreeView *tree = FPanel->Treeview1();
    const QModelIndex header = FPanel->Model().index(Row, 0);
    tree->setCurrentIndex(header);
    tree->expand(header);
    tree->scrollTo(header, QAbstractItemView::PositionAtTop);
}

QModelIndex TSearchCommands::SelectedIndex() const
{
    return FPanel ? FPanel->Treeview1()->currentIndex() : QModelIndex();
}

int TSearchCommands::SelectedSearch() const
{
    // Answers the row of the search for a header and for one of its hits alike, and -1 when
    // nothing is selected.
    return TSearchResultModel::SearchOf(SelectedIndex());
}

// Ends a search or replacement: the document's map flag, turned off when the command began, is set
// again from the minicarte setting before the map data is brought up to date. A null document is
// accepted, as callers pass whatever is active at the end.
void TSearchCommands::AfterSearch(TMDIChild *Document)
{
    if (!Document)
        return;
    Document->SetSynchroAFaire(Document->Services().Settings().minicarte);
    Document->Services().SyncMapData();
}

void TSearchCommands::actRechercherExecute()
{
    TMDIChild *document = Document();
    if (!document)
        return;
    // Keeps the map from being brought up to date while the search runs; AfterSearch sets the flag
    // again.
    document->SetSynchroAFaire(false);
    FFind->SetFocusOnFound(true);
    const TCommandContext &context = FRegistry.Context();
    if (context.Settings)
        if (const TConfig *config = context.Settings(); config && config->Reinitialiser)
            actEffacerListeExecute();
    // The hex view has its own search state and lists nothing in the panel, so it leaves before
    // the text dialog is touched.
    if (HexShown()) {
        FHexFind->RechercheHexa(ecSearch, document->editeurHexa());
        AfterSearch(document);
        return;
    }
    // Each search hit fills the hits of the search under way only: the dialog's own lines
    // for a document searched again in a later pass are dropped then.
    TSyntaxMemo *editor = document->Editeur();
    FHits.Clear();
    FSearchedName = document->nomfic();
    FFind->SetControl(editor);
    // Only adds the whole-text scope; the user's other options stay. The flags are tested after
    // Execute, because the dialog may have changed them.
    FFind->SetFlags(FFind->Flags() | ftEntireScope);
    FFind->Execute();
    if (document->pnlVolumineux()->isVisible()) {
        SearchLargeFile(document);
    } else if (FFind->Flags().testFlag(ftTousFichiersOuverts)) {
        SearchAllDocuments();
    } else {
        FFind->SetCycleSearch(true);
        // An empty result adds no row. OnFind has filled FHits during Execute, so the row can be
        // made at once.
        if (FFind->SearchCount() > 0 && ListHits()) {
            ShowPanel();
            const int flags = int(FFind->Flags().toInt());
            // The header is more than a caption: actRefreshRechExecute parses the text sought, the
            // flags and the tokens back out of it, so its form has to stay readable by
            // ParseSearchHeader.
            const int row = AddSearch(SearchHeaderText(RechercheDe(), FFind->FindText(),
                SearchMarks(editor), OptionLabels(flags, int(FFind->Tokens()), true)));
            SelectSearch(row);
        }
    }
    // Asks for the document again, since searching all open files brings other windows to the
    // front.
    AfterSearch(Document());
}

// Searches the open documents one after the other with the options the dialog has just been given.
// A document with hits gets its own row, and the last one with hits ends up selected.
void TSearchCommands::SearchAllDocuments()
{
    FFind->SetCycleSearch(false);
    const TCommandContext &context = FRegistry.Context();
    IMainWindowServices *services = context.Services;
    if (!services)
        return;
    const QList<TMDIChild *> documents = services->DocumentWindows();
    const int last = int(documents.size()) - 1;
    if (context.Progress)
        context.Progress(0, last);
    const int flags = int(FFind->Flags().toInt());
    int step = 0;
    for (TMDIChild *document : documents) {
        // Drops the hits of the document before, and at the first step those of the dialog's own
        // run; otherwise they would be listed again under this document's row.
        FHits.Clear();
        if (context.Progress)
            context.Progress(++step, last);
        FFind->SetControl(document->Editeur());
        services->BringToFront(*document);
        FSearchedName = document->nomfic();
        FFind->FindAll();
        if (FFind->SearchCount() > 0 && ListHits()) {
            ShowPanel();
            const int row = AddSearch(SearchHeaderText(RechercheDe(), FFind->FindText(),
                SearchMarks(document->Editeur()), OptionLabels(flags, 0, false)));
            SelectSearch(row);
        }
    }
    if (context.Progress)
        context.Progress(0, 0);
}

// Searches a file that was cut into pieces. The pieces on disk are loaded in turn into a hidden
// editor, and their hits are gathered into a single row; a hit's place is its line within its
// piece, under the piece's path.
void TSearchCommands::SearchLargeFile(TMDIChild *Document)
{
    // Only the pass over the pieces lists hits: the dialog's own run showed the first one.
    FHits.Clear();
    const TCommandContext &context = FRegistry.Context();
    const TLargeFileCut *cut = context.PieceCut ? context.PieceCut(*Document) : nullptr;
    if (!cut)
        return;
    // The hits lie in an editor that is never shown, so neither going round to the start nor
    // taking the focus makes sense here.
    FFind->SetCycleSearch(false);
    FFind->SetFocusOnFound(false);
    // The piece shown is searched as saved: an edit not written yet goes to its file first,
    // and a failed write stops the search.
    TSyntaxMemo *editor = Document->Editeur();
    // The passes below read the pieces from disk, so an unsaved change in the piece on screen
    // would be missed or give wrong places.
    if (Document->modifie()) {
        QString error;
        if (!SaveFileSafely(
                Document->nomfic(),
                // A piece that would lose characters its coding cannot hold is not written.
                [editor](QIODevice &Out) { return !editor->Lines()->SaveToStream(Out); }, &error)) {
            ShowText(error);
            return;
        }
    }
    // Made at the first large search and kept for later ones; LoadFromFile replaces its text for
    // each piece.
    if (!FrechFicVol) {
        FrechFicVol = std::make_unique<TSyntaxMemo>();
        FrechFicVol->setObjectName(QStringLiteral("rechFicVol"));
        FrechFicVol->hide();
    }
    if (context.Progress)
        context.Progress(0, cut->LastPiece);
    // In piece order, so the hits come in the file's order.
    for (int number = 0; number <= cut->LastPiece; ++number) {
        if (context.Progress)
            context.Progress(number, cut->LastPiece);
        const QString path = cut->PiecePath(number);
        // A piece whose file is not there is passed over, and the search goes on with the next
        // number.
        if (!QFileInfo(path).isFile())
            continue;
        FrechFicVol->Lines()->LoadFromFile(path);
        FFind->SetControl(FrechFicVol.get());
        // Set to the piece's path, so that activating a hit opens the piece it was found in.
        FSearchedName = path;
        FFind->FindAll();
    }
    // Gives the dialog back the document's editor, as it would otherwise stay on the hidden one
    // with the last piece loaded.
    FFind->SetControl(editor);
    if (!FHits.IsEmpty() && ListHits()) {
        ShowPanel();
        // The number of hits gathered over all pieces goes into the header, since an editor's
        // marks cover only the text it holds.
        const int row = AddSearch(SearchHeaderText(RechercheDe(), FFind->FindText(), FHits.Count(),
            OptionLabels(int(FFind->Flags().toInt()), 0, false)));
        SelectSearch(row);
    }
    if (context.Progress)
        context.Progress(0, 0);
}

// Replaces in the active document through the dialog and, when all open files are chosen, in the
// others too, with one total at the end.
void TSearchCommands::actRemplacerExecute()
{
    TMDIChild *document = Document();
    if (!document)
        return;
    FnbReplace = 0;
    document->SetSynchroAFaire(false);
    if (HexShown()) {
        // The hex editor may be null. Its question handler is set only when none is there, so
        // running the command again does not replace one already in place.
        TKHexEditor *hex = document->editeurHexa();
        // Each replacement with the prompt option asks through the shared question.
        if (hex && !hex->OnReplaceText)
            hex->OnReplaceText
                = [this](TKHexEditorCore *, const QString &, const QString &,
                      TKEditReplaceAction &Action) { Action = FHexFind->AskReplace(); };
        FHexFind->RechercheHexa(ecReplace, hex);
        AfterSearch(document);
        return;
    }
    FReplace->SetControl(document->Editeur());
    FReplace->SetFlags(FReplace->Flags() | ftEntireScope);
    FReplace->Execute();
    // Read after Execute, as the choice of all open files is made in the dialog.
    if (FReplace->Flags().testFlag(ftTousFichiersOuverts)) {
        FReplace->SetCycleSearch(false);
        IMainWindowServices *services = FRegistry.Context().Services;
        // The document the dialog treated is skipped wherever it stands in the list.
        const QList<TMDIChild *> documents
            = services ? services->DocumentWindows() : QList<TMDIChild *>();
        for (TMDIChild *other : documents) {
            if (other == document)
                continue;
            FReplace->SetControl(other->Editeur());
            services->BringToFront(*other);
            FReplace->Execute(true);
        }
    } else {
        FReplace->SetCycleSearch(false);
    }
    // Covers the sum over the documents treated; for a count of 0 nothing is said here.
    if (FnbReplace > 0)
        ShowText(UiText(QStringLiteral("Messages"), QStringLiteral("remplacementResultat"),
            QStringLiteral("$1 remplacement(s) effectué(s)."), QString::number(FnbReplace)));
    AfterSearch(Document());
}

// Repeats the last search of the view shown: the hex state in the hex view, else the shared
// dialog. New hits are not put in a new row.
void TSearchCommands::actRechSuivantExecute()
{
    TMDIChild *document = Document();
    if (!document)
        return;
    if (HexShown()) {
        if (TKHexEditor *hex = document->editeurHexa())
            FHexFind->SearchAgain(*hex);
        return;
    }
    // The active document may have changed since the last search, so the dialog is pointed at its
    // editor each time.
    FFind->SetControl(document->Editeur());
    FFind->SearchAgain();
}

// Marks the selected text's places through the document's own search. Does nothing without a
// selection, with an empty one, or when the rechercheDoubleClic setting is off.
void TSearchCommands::actRechercheSelExecute()
{
    TMDIChild *document = Document();
    if (!document)
        return;
    TSyntaxMemo *editor = document->Editeur();
    if (!editor->HaveSelection() || editor->SelText().isEmpty()
        || !document->Services().Settings().rechercheDoubleClic)
        return;
    // The search may scroll the editor, so the view is noted before it and put back after, and the
    // user stays where the selection was made.
    const int top = editor->TopLine();
    const int x = editor->ScrollPosX();
    const int y = editor->ScrollPosY();
    {
        // The block ends the wait cursor's life right after the search, before the view is
        // restored.
        TWaitCursor wait;
        document->Recherche(editor->SelText());
    }
    editor->SetTopLine(top);
    editor->SetScrollPosX(x);
    editor->SetScrollPosY(y);
    if (document->SynchroAFaire())
        document->Services().SyncMapData();
}

void TSearchCommands::actRefreshRechExecute()
{
    const QModelIndex index = SelectedIndex();
    if (!TSearchResultModel::IsHeader(index))
        return;
    const int row = index.row();
    TSearchResultModel &model = FPanel->Model();
    // What was sought is known only from the header text; a row made by the duplicate-lines
    // command is sent back to that command instead.
    const THeaderSearch search = ParseSearchHeader(model.Header(row));
    if (search.Duplicates) {
        actRechLgDoublonExecute();
        return;
    }
    TMDIChild *document = Document();
    if (!document)
        return;
    TSyntaxMemo *editor = document->Editeur();
    FHits.Clear();
    // A finder of its own, living only for this call, so the text and options of the shared dialog
    // stay as the user left them.
    TSyntFindDialog finder;
    finder.SetControl(editor);
    finder.SetFocusOnFound(false);
    finder.SetNoSearchMsg(QString());
    finder.SetFlags(TSearchOptions::fromInt(search.Flags) | ftEntireScope);
    finder.SetTokens(TSearchTokens(search.Tokens));
    finder.SetFindText(search.Searched);
    FSearchedName = document->nomfic();
    // Whether lines are marked comes from the shared dialog's present option, not from the header.
    const bool mark = FFind->Flags().testFlag(ftMarquerLg);
    finder.OnFind = [this, editor, document, mark](QObject *, int StartPos, int EndPos, bool) {
        const QPoint at = editor->StrPosToCaretPos(StartPos - 1);
        FHits.Add(FSearchedName, at.y() + 1, at.x() + 1, EndPos - StartPos,
            LineView(*editor, at.y() + 1));
        if (mark)
            document->Marks()->ToggleBreakpoint(at.y());
    };
    // Together with the empty message, keeps a refresh without hits silent; the row then stays,
    // with no hits and a count of 0.
    finder.OnNotFound = [](QObject *) {};
    finder.FindAll();
    model.SetHits(row, FHits, HitColour());
    // Only the count in the header is new, taken from the hits just found; the header has to stay
    // parsable for the next refresh.
    model.SetHeader(row, RefreshedHeaderText(model.Header(row), FHits.Count()));
    FPanel->Treeview1()->expand(model.index(row, 0));
}

void TSearchCommands::actSupprRechExecute()
{
    const QModelIndex index = SelectedIndex();
    if (!index.isValid())
        return;
    if (TSearchResultModel::IsHeader(index)) {
        FPanel->Model().RemoveSearch(index.row());
        return;
    }
    // For a hit, index.row() is its place within its search. The third hit of the second search
    // gives RemoveNode(1, 2).
    FPanel->Model().RemoveNode(TSearchResultModel::SearchOf(index), index.row());
}

// Also called at the start of a search when the Reinitialiser setting is on. Empties the whole
// list, but clears the marks only in the active editor.
void TSearchCommands::actEffacerListeExecute()
{
    if (FPanel)
        FPanel->Model().Clear();
    if (TCustomSyntaxMemo *editor = FRegistry.Context().Editor())
        if (SearchMarks(editor) > 0) {
            editor->ResetSearchMarks();
            editor->Invalidate();
        }
}

void TSearchCommands::actEffacerSearchMarksExecute()
{
    TMDIChild *document = Document();
    if (!document)
        return;
    // Removes the marks from the text and leaves the results list alone; the map is then updated,
    // as it may show them.
    document->Editeur()->ResetSearchMarks();
    document->Editeur()->Invalidate();
    document->Services().SyncMapData();
}

void TSearchCommands::actResultatRechercheExecute()
{
    if (!FDock)
        return;
    QAction *show = FRegistry.Find(QStringLiteral("actResultatRecherche"));
    if (FDock->isVisible()) {
        FDock->hide();
    } else {
        FDock->show();
        FDock->raise();
        FPanel->update();
    }
    // Triggering a checkable action flips its check mark by itself, so the mark is set again from
    // the dock's real state.
    if (show)
        show->setChecked(!FDock->isHidden());
}

// Goes to a row's place: opens its document, puts the caret there and selects the hit. For a hit
// the model answers the place without making its text; a header's text is parsed.
void TSearchCommands::ActivateNode(const QModelIndex &Index)
{
    if (!FPanel || !Index.isValid())
        return;
    const THitNode node = TSearchResultModel::IsHeader(Index)
        ? ParseHitNode(FPanel->Model().Text(Index))
        : FPanel->Model().HitNode(TSearchResultModel::SearchOf(Index), Index.row());
    // Comes before Document() is asked, because opening the file changes which document is active.
    // A node without a document name applies to the active one.
    if (!node.Document.isEmpty())
        if (const TCommandContext &context = FRegistry.Context(); context.ActivateFile)
            context.ActivateFile(node.Document);
    TMDIChild *document = Document();
    if (!document)
        return;
    TSyntaxMemo *editor = document->Editeur();
    // From the text's end back to the hit, so its line comes into view from below.
    editor->SetCaretStrPos(editor->TextLength());
    const QPoint at(std::max(node.Column - 1, 0), std::max(node.Line - 1, 0));
    editor->SetCaretPos(at);
    const int start = editor->CaretPosToStrPos(at);
    // A length of 0 leaves just the caret at the place, with no selection made.
    if (node.Length > 0)
        editor->SetSelection(start, node.Length);
    document->Services().UpdateStatusBar(editor);
}

// The search commands use the find and replace dialogs of the edit commands, so those are
// installed first if the registry has none among its direct children. The new object is a child of
// the registry, which deletes it; callers must not.
TSearchCommands *InstallSearchCommands(TCommandRegistry &Registry)
{
    auto *edit = Registry.findChild<TEditCommands *>(QString(), Qt::FindDirectChildrenOnly);
    if (!edit)
        edit = &InstallEditCommands(Registry);
    return new TSearchCommands(Registry, *edit);
}
