/*
 * Fills the command registry with the Edition commands: engine actions for searching, replacing,
 * indenting, commenting and printing, then the clipboard, undo and network clipboard commands.
 * InstallEditCommands creates one TEditCommands as a child of the registry; its constructor makes
 * the dialogs first, then turns two tables of rows into command specs. The specs hold lambdas that
 * look up the active document when they run, so no editor pointer is kept between two commands.
 * Copy and cut leave the column of the selection in FposXoriCopier, which PasteAndIndent reads
 * later. The network commands exchange text through a file whose path comes from the settings.
 */
#include "tools/edit/editcommands.h"

#include "app/commands/commandregistry.h"
#include "app/settings/configkeys.h"
#include "app/settings/settingsfile.h"
#include "app/settings/settingspaths.h"
#include "documents/hex/hexeditcommon.h"
#include "documents/hex/hexeditor.h"
#include "documents/marks/documentmarks.h"
#include "documents/window/documentsettings.h"
#include "documents/window/mainwindowservices.h"
#include "documents/window/mdichild.h"
#include "engine/memo/keys/editorcommands.h"
#include "engine/services/actions/printactions.h"
#include "engine/services/actions/searchactions.h"
#include "engine/services/print/syntprinter.h"
#include "engine/services/search/finddialogs.h"
#include "engine/text/store/memostrings.h"
#include "platform/core/uitext.h"
#include "platform/gui/shortcut.h"
#include "tools/edit/networkclipboard.h"
#include "tools/menus/toolmenus.h"

#include <QAction>
#include <QClipboard>
#include <QDockWidget>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMainWindow>
#include <QStackedWidget>

#include <algorithm>
#include <functional>

namespace {

using TTriggers = TCommandTriggers;
// Short names for the triggers, which the tables combine with "|" to say on which occasions a
// command's Enabled test has to be asked again.
constexpr TCommandTrigger kDocument = TCommandTrigger::ActiveDocument;
constexpr TCommandTrigger kPage = TCommandTrigger::Page;
constexpr TCommandTrigger kSelection = TCommandTrigger::Selection;
constexpr TCommandTrigger kMarks = TCommandTrigger::Marks;
constexpr TCommandTrigger kClipboard = TCommandTrigger::Clipboard;
constexpr TCommandTrigger kIdle = TCommandTrigger::Idle;

// The dock of the clipboard history.
const QString kClipboardDock = QStringLiteral("TfClipboardViewer");

QClipboard &Clipboard()
{
    return *QGuiApplication::clipboard();
}

// The editor's own line break, for the lines the commands put back.
QString LineBreakOf(TSyntaxMemo &Editor)
{
    const QString brk = Editor.TextLineBreak();
    return brk.isEmpty() ? QStringLiteral("\n") : brk;
}

// The offset of a line's first character (the store counts LineIndex from 1).
int LineStart(const TSyntMemoStrings &Lines, int Line)
{
    return Lines.LineIndex(Line) - 1;
}

// Gives the constructors of the different action classes one function signature, so that a table
// row can hold a plain pointer to it. The new action is handed to Parent, which owns it.
template <class T> TecBaseMemoAction *MakeAction(QObject *Parent)
{
    return new T(Parent);
}

// SelLength alone does not decide: a selection that reports a length of 0 but still yields text
// counts as selected. SelText is fetched only in that case, as the length is tested first.
bool HasSelectedText(TSyntaxMemo &Editor)
{
    return Editor.HaveSelection() && (Editor.SelLength() > 0 || !Editor.SelText().isEmpty());
}

} // namespace

// The registry is the Qt parent and so deletes this object. The lambdas registered below capture
// this, so they must not be called once it is gone.
TEditCommands::TEditCommands(TCommandRegistry &Registry) : QObject(&Registry), FRegistry(Registry)
{
    setObjectName(QStringLiteral("EditCommands"));
    // The window's dialogs as the search commands find them at start.
    FFindDialog = std::make_unique<TSyntFindDialog>();
    FFindDialog->UseProgramTexts();
    FFindDialog->SetCenterFinding(true);
    FFindDialog->SetCycleSearch(true);
    FReplaceDialog = std::make_unique<TSyntReplaceDialog>();
    FReplaceDialog->UseProgramTexts();
    FReplaceDialog->SetFlags(ftEntireScope);
    // Every replacement the dialog makes is counted for the replace command's report.
    FReplaceDialog->OnReplaceText = [this](QObject *, const QString &, QString &) { ++FnbReplace; };
    // Must come after both dialogs exist: the search actions are given their raw pointers here,
    // and a dialog made later would never reach them.
    InstallEngineActions();
    InstallClipboardCommands();
}

// The engine actions, children of this object, go after the dialogs they link to: they hold
// them through guarded pointers.
TEditCommands::~TEditCommands() = default;

// Takes the command's plain name, such as "ecReplace1", not the action's object name, which has
// "Engine" added. An unknown name gives null.
TecBaseMemoAction *TEditCommands::EngineAction(const QString &Name) const
{
    for (const auto &entry : FEngineActions)
        if (entry.first == Name)
            return entry.second;
    return nullptr;
}

TMDIChild *TEditCommands::Document() const
{
    return FRegistry.Context().Document();
}

// Null when no document is active, so a non-null editor also proves that Document() is non-null.
// Several commands test only the editor and then use the document.
TSyntaxMemo *TEditCommands::Editor() const
{
    TMDIChild *document = Document();
    return document ? document->Editeur() : nullptr;
}

// The document's pager shows the hex editor at index 1. Without a document the answer is false,
// which therefore does not mean that a text page is shown.
bool TEditCommands::HexShown() const
{
    TMDIChild *document = Document();
    return document && document->AdvOfficePager1()->currentIndex() == 1;
}

// The live configuration comes first and the settings file is read only when there is none. A
// configuration whose folder is empty still decides: the empty string is returned and the file is
// not consulted.
QString TEditCommands::NetworkFolder() const
{
    const TCommandContext &context = FRegistry.Context();
    if (context.Settings)
        if (const TConfig *config = context.Settings())
            return config->repReseau;
    return TSettingsFile(SettingsFilePath())
        .ReadString(QStringLiteral("CopierCollerReseau"), QStringLiteral("Dossier"), QString());
}

// Follows the same precedence as NetworkFolder, so that the folder tested by the commands and the
// file they use come from one source. Callers treat an empty path as no network clipboard.
QString TEditCommands::NetworkClipboardFile() const
{
    const TCommandContext &context = FRegistry.Context();
    if (context.Settings)
        if (const TConfig *config = context.Settings())
            return NetworkClipboardPath(config->repReseau, config->nomReseau);
    TSettingsFile settings(SettingsFilePath());
    const QString section = QStringLiteral("CopierCollerReseau");
    return NetworkClipboardPath(settings.ReadString(section, QStringLiteral("Dossier"), QString()),
        settings.ReadString(section, QStringLiteral("NomFichier"), QString()));
}

// --- the engine actions ---------------------------------------------------------------------

void TEditCommands::InstallEngineActions()
{
    // One row per engine command. Captions are UTF-16 literals because they carry accents, while
    // names, menus and icons go through fromLatin1 and have to stay within Latin-1. A null Icon
    // leaves the spec's icon unset.
    struct TRow
    {
        const char *Name;
        TecBaseMemoAction *(*Make)(QObject *Parent);
        const char16_t *Caption;
        QKeySequence Shortcut;
        const char *Menu;
        int Order;
        bool SeparatorBefore;
        const char *Icon;
    };
    const QKeySequence none;
    const TRow rows[] = {
        {"ecClear1", &MakeAction<TecClear>, u"&Supprimer", QKeySequence(Qt::Key_Delete), "edition",
            40, false, "edit-delete"},
        {"ecCopyAsRTF1", &MakeAction<TecCopyAsRTF>, u"Copier comme RTF", none, "edition", 50, false,
            nullptr},
        {"ecSearchNext1", &MakeAction<TecSearchNext>, u"Suivant", none, "edition", 200, true,
            nullptr},
        {"ecSearchPrior1", &MakeAction<TecSearchPrior>, u"Précédent",
            QKeySequence(Qt::SHIFT | Qt::Key_F3), "edition", 201, false, nullptr},
        {"ecSearchFirst1", &MakeAction<TecSearchFirst>, u"Première occurrence", none, "edition",
            202, false, nullptr},
        {"ecSearchLast1", &MakeAction<TecSearchLast>, u"Dernière occurrence", none, "edition", 203,
            false, nullptr},
        {"ecIncrementalSearch1", &MakeAction<TecIncrementalSearch>, u"Recherche incrémentale",
            QKeySequence(Qt::CTRL | Qt::Key_E), "edition", 204, false, nullptr},
        {"ecFindCurrentWordNextAction1", &MakeAction<TecFindCurrentWordNextAction>,
            u"Occurrence suivante du mot sous le curseur",
            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Down), "edition", 205, false, nullptr},
        {"ecFindCurrentWordPriorAction1", &MakeAction<TecFindCurrentWordPriorAction>,
            u"Occurrence précédante du mot sous le curseur",
            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Up), "edition", 206, false, nullptr},
        {"ecReplace1", &MakeAction<TecReplace>, u"R&emplacer...", none, "edition", 207, false,
            nullptr},
        {"ecIndent1", &MakeAction<TecIndent>, u"&Indenter",
            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I), toolmenus::kIndent, 10, false, nullptr},
        {"ecUnindent1", &MakeAction<TecUnindent>, u"&Désindenter",
            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_U), toolmenus::kIndent, 20, false, nullptr},
        // The key that types "/" on a US keyboard, wherever the layout puts that character.
        {"ecCommentLines1", &MakeAction<TecCommentLines>, u"Mettre en commentaire",
            ToKeySequence(ShortCut(VK_OEM_2, scCtrl)), toolmenus::kSource, 10, false, nullptr},
        {"ecUnCommentLines1", &MakeAction<TecUnCommentLines>, u"Décommenter",
            ToKeySequence(ShortCut(VK_OEM_2, scCtrl | scShift)), toolmenus::kSource, 20, false,
            nullptr},
        {"ecPrintAction1", &MakeAction<TecPrintAction>, u"&Imprimer...", none, toolmenus::kPrint,
            10, false, nullptr},
        {"ecPreviewAction1", &MakeAction<TecPreviewAction>, u"Aperçu avant impression...", none,
            toolmenus::kPrint, 20, false, nullptr},
        {"ecPageSetupAction1", &MakeAction<TecPageSetupAction>, u"Mise en page...", none,
            toolmenus::kPrint, 30, false, nullptr},
    };

    for (const TRow &row : rows) {
        const QString name = QString::fromLatin1(row.Name);
        // Not a child of the window: the window's own list of commands is the registry's.
        TecBaseMemoAction *action = row.Make(this);
        // The suffix keeps the engine's action apart from the command registered under the plain
        // name; the pair stored next is what EngineAction searches.
        action->setObjectName(name + QStringLiteral("Engine"));
        FEngineActions.append({name, action});
        // The cast is null for actions that do not search, which skips them. The replace action
        // gets the replace dialog and the other search actions share the find dialog, so they work
        // from the same search settings.
        if (auto *search = qobject_cast<TecBaseSearchAction *>(action))
            search->SetDialog(qobject_cast<TecReplace *>(action)
                    ? static_cast<TSyntFindDialog *>(FReplaceDialog.get())
                    : FFindDialog.get());
        if (auto *print = qobject_cast<TecBasePrintAction *>(action))
            print->SetSyntPrinter(SharedSyntPrinter());
        // Clearing acts on the text editor, so it is held back while the hex page covers it;
        // otherwise the command would delete text the user does not see.
        const bool textPageOnly = name == QLatin1String("ecClear1");

        TCommandSpec spec;
        spec.Name = name;
        spec.Caption = QString::fromUtf16(row.Caption);
        spec.Shortcut = row.Shortcut;
        spec.Menu = QString::fromLatin1(row.Menu);
        spec.MenuOrder = row.Order;
        spec.SeparatorBefore = row.SeparatorBefore;
        if (row.Icon)
            spec.Icon = QString::fromLatin1(row.Icon);
        // Only this command needs its own test. For the other rows Enabled stays empty, which
        // stands for "a document is active".
        if (textPageOnly) {
            spec.Enabled = [this] { return Document() && !HexShown(); };
            spec.EnabledOn = kDocument | kPage;
        }
        // The row and the loop variables are gone when the command runs, so action and
        // textPageOnly are captured by value. The action itself lives as long as this object, its
        // parent.
        spec.Execute = [this, action, textPageOnly] {
            // Aimed at the active document's editor, and at nothing without one (an editor
            // kept from earlier may belong to a closed document).
            TMDIChild *document = Document();
            // The page is tested again here because Enabled was evaluated earlier and the page may
            // have changed since. Clearing the memo also stops the action from keeping a pointer
            // to a document that may be closed.
            if (!document || (textPageOnly && HexShown())) {
                action->SetSyntMemo(nullptr);
                return;
            }
            action->SetSyntMemo(document->Editeur());
            action->Execute();
        };
        // The spec is moved into the registry, so nothing may read it after this call.
        FRegistry.Add(std::move(spec));
    }

    TecBaseMemoAction *replace = EngineAction(QStringLiteral("ecReplace1"));
    // Resets the count that the dialog's OnReplaceText raises, so a report covers one run only.
    // The synchronisation flag is lowered for the duration of the replacements; AfterExecute sets
    // it again.
    replace->BeforeExecute = [this](QObject *) {
        FnbReplace = 0;
        if (TMDIChild *document = Document())
            document->SetSynchroAFaire(false);
    };
    replace->AfterExecute = [this](QObject *) {
        // A run that replaced nothing shows no message. After three replacements $1 becomes 3 and
        // the default text reads "3 remplacement(s) effectué(s)."
        if (FnbReplace > 0)
            FRegistry.Context().ShowInformation(UiText(QStringLiteral("Messages"),
                QStringLiteral("remplacementResultat"),
                QStringLiteral("$1 remplacement(s) effectué(s)."), QString::number(FnbReplace)));
        // The document is looked up again instead of being kept from BeforeExecute, since it may
        // have changed or closed meanwhile. The flag goes back to what the minicarte setting asks,
        // not to its earlier value, and the map data is then synchronised once for the whole run.
        if (TMDIChild *document = Document()) {
            document->SetSynchroAFaire(document->Services().Settings().minicarte);
            document->Services().SyncMapData();
        }
    };
}

// --- clipboard, undo and redo ---------------------------------------------------------------

void TEditCommands::InstallClipboardCommands()
{
    struct TRow
    {
        const char *Name;
        const char16_t *Caption;
        QKeySequence Shortcut;
        const char *Menu;
        int Order;
        bool SeparatorBefore;
        // The number of the tool bar that shows the command, or -1 for none.
        int ToolBar;
        const char *Icon;
        std::function<bool()> Enabled; // empty: a document is active
        TTriggers EnabledOn;
        // The method to run, as a member pointer; the spec's Execute calls it on this object.
        void (TEditCommands::*Run)();
    };
    const QKeySequence none;
    // These small lambdas are copied into the rows and from there into the registry, and are
    // called long after this method has returned. They must capture each other by value, never by
    // reference.
    auto editor = [this] { return Editor(); };
    auto hex = [this] { return HexShown(); };
    const auto canPaste = [editor] {
        TSyntaxMemo *ed = editor();
        return ed && ed->CanPaste();
    };
    const auto selectedText = [editor] {
        TSyntaxMemo *ed = editor();
        return ed && HasSelectedText(*ed);
    };
    const auto hasMarks = [this] {
        TMDIChild *document = Document();
        return document && document->FBreakPoints() && !document->FBreakPoints()->isEmpty();
    };
    // One test for both commands. On the text page the editor answers separately for undo and
    // redo; on the hex page redo is not looked at and Modified answers for either.
    const auto undoable = [this, editor, hex](bool redo) {
        TSyntaxMemo *ed = editor();
        if (!ed)
            return false;
        if (hex())
            return Document()->editeurHexa()->Modified();
        return redo ? ed->CanRedo() : ed->CanUndo();
    };
    // The selection is tested first because it is cheap: the folder is looked up on disk, possibly
    // over the network, only when there is something to send. The rows also ask on idle, as a
    // folder can appear or vanish without any event in the editor.
    const auto networkFolder = [this, selectedText] {
        if (!selectedText())
            return false;
        const QString folder = NetworkFolder();
        return !folder.isEmpty() && QFileInfo(folder).isDir();
    };

    const TRow rows[] = {
        {"actAnnuler", u"&Annuler", QKeySequence(Qt::CTRL | Qt::Key_Z), "edition", 10, false, 1,
            "edit-undo", [undoable] { return undoable(false); }, kDocument | kPage | kIdle,
            &TEditCommands::Undo},
        {"actRedo", u"Re&faire", QKeySequence(Qt::CTRL | Qt::Key_Y), "edition", 11, false, -1,
            "edit-redo", [undoable] { return undoable(true); }, kDocument | kPage | kIdle,
            &TEditCommands::Redo},
        {"actCouper", u"C&ouper", QKeySequence(Qt::CTRL | Qt::Key_X), "edition", 20, true, 1,
            "edit-cut", selectedText, kDocument | kPage | kSelection, &TEditCommands::Cut},
        {"actCopier", u"&Copier", QKeySequence(Qt::CTRL | Qt::Key_C), "edition", 21, false, 1,
            "edit-copy",
            [this, editor, hex] {
                TSyntaxMemo *ed = editor();
                if (!ed)
                    return false;
                if (hex())
                    return Document()->editeurHexa()->SelAvail();
                return ed->HaveSelection() || ed->IsSelectionExist();
            },
            kDocument | kPage | kSelection | kIdle, &TEditCommands::Copy},
        {"actColler", u"Co&ller", QKeySequence(Qt::CTRL | Qt::Key_V), "edition", 22, false, 1,
            "edit-paste", canPaste, kDocument | kClipboard, &TEditCommands::Paste},

        {"actCollerEtIndenter", u"Coller et indenter",
            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V), toolmenus::kCopyPaste, 10, false, -1,
            nullptr, {}, kDocument, &TEditCommands::PasteAndIndent},
        {"actCollerSansDeplacerCurseur", u"Coller sans &déplacer le curseur",
            QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_V), toolmenus::kCopyPaste, 20, false, -1,
            nullptr, canPaste, kDocument | kClipboard, &TEditCommands::PasteKeepingCaret},
        {"actCollerNouveauFichier", u"Coller dans un &nouveau fichier", none, toolmenus::kCopyPaste,
            30, false, -1, nullptr, canPaste, kDocument | kClipboard,
            &TEditCommands::PasteIntoNewFile},
        {"actCopierAjout", u"Copier en ajoutant au presse papier", none, toolmenus::kCopyPaste, 40,
            false, -1, nullptr,
            [editor] {
                TSyntaxMemo *ed = editor();
                return ed && ed->SelLength() > 0;
            },
            kDocument | kSelection, &TEditCommands::CopyAppended},
        {"actCollerHistorique", u"Coller &historique", none, toolmenus::kCopyPaste, 50, false, -1,
            nullptr, canPaste, kDocument | kClipboard, &TEditCommands::ShowClipboardHistory},
        {"actCopyCurrentWord", u"Copier le mot courant", QKeySequence(Qt::CTRL | Qt::Key_W),
            toolmenus::kCopyPaste, 60, false, -1, nullptr, {}, kDocument,
            &TEditCommands::CopyCurrentWord},
        {"actCopyMarkLg", u"Copier les lignes marquées", none, toolmenus::kCopyPaste, 100, true, -1,
            nullptr, hasMarks, kDocument | kMarks, &TEditCommands::CopyMarkedLines},
        {"actCutMarkLg", u"Couper les lignes marquées", none, toolmenus::kCopyPaste, 110, false, -1,
            nullptr, hasMarks, kDocument | kMarks, &TEditCommands::CutMarkedLines},
        {"actCopierReseau", u"Copier via le réseau", none, toolmenus::kCopyPaste, 200, true, -1,
            nullptr, networkFolder, kDocument | kSelection | kIdle, &TEditCommands::NetworkCopy},
        {"actCouperReseau", u"Couper via le réseau", none, toolmenus::kCopyPaste, 210, false, -1,
            nullptr, networkFolder, kDocument | kSelection | kIdle, &TEditCommands::NetworkCut},
        {"actCollerReseau", u"Coller depuis le réseau", none, toolmenus::kCopyPaste, 220, false, -1,
            nullptr,
            [this] {
                // Unlike the network copy this needs no selection, only a document to paste into
                // and an existing file. Another machine may write that file at any time, hence the
                // idle trigger.
                if (!Document())
                    return false;
                const QString file = NetworkClipboardFile();
                return !file.isEmpty() && QFileInfo(file).isFile();
            },
            kDocument | kIdle, &TEditCommands::NetworkPaste},
    };

    // Counts only the rows that have a tool bar, so the buttons follow the table without gaps:
    // actAnnuler 0, actCouper 1, actCopier 2, actColler 3. Moving a row in the table moves its
    // button.
    int barOrder = 0;
    for (const TRow &row : rows) {
        TCommandSpec spec;
        spec.Name = QString::fromLatin1(row.Name);
        spec.Caption = QString::fromUtf16(row.Caption);
        spec.Shortcut = row.Shortcut;
        spec.Menu = QString::fromLatin1(row.Menu);
        spec.MenuOrder = row.Order;
        spec.SeparatorBefore = row.SeparatorBefore;
        if (row.ToolBar >= 0) {
            spec.ToolBar = row.ToolBar;
            spec.ToolBarOrder = barOrder++;
        }
        if (row.Icon)
            spec.Icon = QString::fromLatin1(row.Icon);
        spec.Enabled = row.Enabled;
        spec.EnabledOn = row.EnabledOn;
        // The member pointer is copied out of the row because the table is destroyed when this
        // method returns.
        spec.Execute = [this, run = row.Run] { (this->*run)(); };
        FRegistry.Add(std::move(spec));
    }
}

// Keeps the column where the selection starts, for PasteAndIndent. It has to be called before the
// command runs, since a cut removes the selection it measures.
void TEditCommands::NoteCopyColumn(TSyntaxMemo &Editor)
{
    FposXoriCopier = Editor.StrPosToCaretPos(Editor.SelStart()).x();
}

// Sends a command to the page in view: HexCommand to the hex editor, or OnText with the text
// editor. Exactly one of them runs, and neither does without a document. OnText is called before
// this returns, so a lambda passed to it may use the caller's locals.
void TEditCommands::OnPage(
    TKEditCommand HexCommand, const std::function<void(TSyntaxMemo &)> &OnText)
{
    TSyntaxMemo *ed = Editor();
    if (!ed)
        return;
    if (HexShown())
        Document()->editeurHexa()->ExecuteCommand(HexCommand);
    else
        OnText(*ed);
}

void TEditCommands::Copy()
{
    OnPage(ecCopy, [this](TSyntaxMemo &ed) {
        NoteCopyColumn(ed);
        ed.ExecCommand(int(TEditorCommand::Copy));
    });
}

void TEditCommands::Cut()
{
    OnPage(ecCut, [this](TSyntaxMemo &ed) {
        NoteCopyColumn(ed);
        ed.ExecCommand(int(TEditorCommand::Cut));
    });
}

void TEditCommands::Paste()
{
    OnPage(ecPaste, [](TSyntaxMemo &ed) { ed.ExecCommand(int(TEditorCommand::Paste)); });
}

void TEditCommands::Undo()
{
    OnPage(ecUndo, [](TSyntaxMemo &ed) { ed.Undo(); });
}

void TEditCommands::Redo()
{
    OnPage(ecRedo, [](TSyntaxMemo &ed) { ed.Redo(); });
}

void TEditCommands::PasteAndIndent()
{
    TSyntaxMemo *ed = Editor();
    if (!ed)
        return;
    TCustomSyntaxMemo::TUpdateBracket bracket(*ed);
    // Read before the paste, which moves the caret. The lines between this position and the
    // caret's new one are the pasted lines.
    const QPoint caret = ed->CaretPos();
    ed->PasteFromClipboard();
    const int last = ed->CaretPos().y();
    // A paste that stays on one line has nothing to realign, as its text already starts at the
    // caret.
    if (last <= caret.y())
        return;
    // The pasted lines after the first move by the distance between the copy's column and the
    // paste's; a move to the left takes off blanks only, never text.
    const int shift = caret.x() - FposXoriCopier;
    TSyntMemoStrings &lines = *ed->Lines();
    for (int line = caret.y() + 1; line <= last && shift != 0; ++line) {
        // Worked out anew for each line, because every insertion or removal moves the offsets of
        // the lines below it.
        const int start = LineStart(lines, line);
        if (shift > 0) {
            ed->ReplaceText(start, 0, QString(shift, u' '));
            continue;
        }
        const QString text = lines.Get(line);
        int blanks = 0;
        // A tab counts as one character here, like a space, whatever width it is shown with.
        while (blanks < -shift && blanks < text.size()
            && (text.at(blanks) == u' ' || text.at(blanks) == u'\t'))
            ++blanks;
        if (blanks > 0)
            ed->ReplaceText(start, blanks, QString());
    }
    // The edits above may have shifted the caret within the last pasted line, so it is sent to
    // that line's end. This also happens when the shift is 0.
    ed->ExecCommand(int(TEditorCommand::LineEnd));
}

void TEditCommands::PasteKeepingCaret()
{
    TSyntaxMemo *ed = Editor();
    if (!ed)
        return;
    // The bracket is closed when the method returns, so the paste and the caret's return belong to
    // one update.
    TCustomSyntaxMemo::TUpdateBracket bracket(*ed);
    const QPoint caret = ed->CaretPos();
    ed->PasteFromClipboard();
    ed->SetCaretPos(caret);
}

void TEditCommands::PasteIntoNewFile()
{
    TSyntaxMemo *ed = Editor();
    if (!ed)
        return;
    ed->ExecCommand(int(TEditorCommand::Copy));
    QAction *fileNew = FRegistry.Find(QStringLiteral("FileNew1"));
    if (!fileNew || !fileNew->isEnabled())
        return;
    // Remembered in order to tell whether the command really produced a document. If it did not,
    // the active document is still the old one and nothing must be pasted into it.
    TMDIChild *before = Document();
    fileNew->trigger();
    TMDIChild *made = Document();
    if (made && made != before)
        made->Editeur()->PasteFromClipboard();
}

// Joins the texts directly, with no separator: "ab" on the clipboard and "cd" selected give
// "abcd". With no selection the clipboard is left alone.
void TEditCommands::CopyAppended()
{
    TSyntaxMemo *ed = Editor();
    if (!ed || ed->SelLength() <= 0)
        return;
    Clipboard().setText(Clipboard().text() + ed->SelText());
}

void TEditCommands::ShowClipboardHistory()
{
    if (!Document())
        return;
    // The dock is found by object name among the window's children, so the panel that creates it
    // must use the same name. Without it the command does nothing.
    auto *dock = FRegistry.Window().findChild<QDockWidget *>(kClipboardDock);
    if (!dock)
        return;
    if (!dock->isVisible())
        dock->show();
    // A dock can be visible yet lie behind others in a tab group; raising it brings it to the
    // front.
    dock->raise();
    if (QWidget *panel = dock->widget())
        panel->update();
}

void TEditCommands::CopyCurrentWord()
{
    TSyntaxMemo *ed = Editor();
    if (!ed)
        return;
    // No word at the caret leaves the clipboard as it was.
    const QString word = ed->WordAtPos(ed->CaretPos());
    if (!word.isEmpty())
        Clipboard().setText(word);
}

// Joins the marked lines in the order of the mark list, a line break after each one, and appends
// their numbers to MarkLines. The caller must have checked that a document is active and that its
// mark list is not null, and should pass an empty MarkLines.
QString TEditCommands::MarkedLinesText(TSyntaxMemo &Editor, QList<int> &MarkLines) const
{
    TMDIChild *document = Document();
    const QList<int> *marks = document->FBreakPoints();
    const QString brk = LineBreakOf(Editor);
    TSyntMemoStrings &lines = *Editor.Lines();
    QString text;
    for (const int offset : *marks) {
        // Marks are kept as text offsets, so each is converted to a line number. One that falls
        // outside the text is left out of both the text and the list.
        const int line = Editor.StrPosToCaretPos(offset).y();
        if (line < 0 || line >= lines.Count())
            continue;
        MarkLines << line;
        text += lines.Get(line) + brk;
    }
    return text;
}

void TEditCommands::CopyMarkedLines()
{
    TSyntaxMemo *ed = Editor();
    TMDIChild *document = Document();
    // Testing the editor first also covers a missing document, since Editor() is null without one.
    // With no marks the clipboard keeps its content.
    if (!ed || !document->FBreakPoints() || document->FBreakPoints()->isEmpty())
        return;
    QList<int> markLines;
    Clipboard().setText(MarkedLinesText(*ed, markLines));
}

void TEditCommands::CutMarkedLines()
{
    TSyntaxMemo *ed = Editor();
    TMDIChild *document = Document();
    if (!ed || !document->FBreakPoints() || document->FBreakPoints()->isEmpty())
        return;
    QList<int> markLines;
    // Has to be gathered before the deletions, which change both the lines and what the mark
    // offsets point at.
    const QString text = MarkedLinesText(*ed, markLines);
    // Each marked line once, from the bottom up, so the lines above keep their numbers.
    std::sort(markLines.begin(), markLines.end(), std::greater<int>());
    // unique only drops neighbours that are equal, so it relies on the sort above: 5, 2, 5 becomes
    // 5, 5, 2 and then 5, 2. A line deleted twice would take an unmarked one with it.
    markLines.erase(std::unique(markLines.begin(), markLines.end()), markLines.end());
    {
        TCustomSyntaxMemo::TUpdateBracket bracket(*ed);
        TSyntMemoStrings &lines = *ed->Lines();
        for (const int line : markLines) {
            int start = LineStart(lines, line);
            int count = lines.LineSpace(line);
            // Equal lengths mean the line has no break. In "a", "b", "c" joined by "\n", cutting
            // "c" (offset 4) starts at 3, the end of "b", and removes 5 - 3 = 2 characters,
            // leaving no empty line behind. A sole line has none before it, so only its text goes.
            if (count == lines.LineLength(line) && line > 0) {
                // The last line has no break of its own: the one before it goes with it.
                start = LineStart(lines, line - 1) + lines.LineLength(line - 1);
                count = lines.TextLength() - start;
            }
            ed->ReplaceText(start, count, QString());
        }
    }
    // The marks pointed into lines that are now gone, so they are cleared together with them.
    document->Marks()->RemoveAllBreakpoint();
    document->Setmodifie(true);
    Clipboard().setText(text);
}

void TEditCommands::NetworkCopy()
{
    TSyntaxMemo *ed = Editor();
    const QString folder = NetworkFolder();
    // The same conditions as the command's Enabled test, checked again because the folder or the
    // selection may have changed since it was last asked.
    if (!ed || folder.isEmpty() || !QFileInfo(folder).isDir() || !HasSelectedText(*ed))
        return;
    WriteNetworkClipboard(NetworkClipboardFile(), ed->SelText());
}

void TEditCommands::NetworkCut()
{
    TSyntaxMemo *ed = Editor();
    const QString folder = NetworkFolder();
    if (!ed || folder.isEmpty() || !QFileInfo(folder).isDir() || !HasSelectedText(*ed))
        return;
    // The file first: a failed write leaves the text where it is.
    WriteNetworkClipboard(NetworkClipboardFile(), ed->SelText());
    // Notes the column while the selection still exists, so that a later PasteAndIndent can
    // measure from it.
    NoteCopyColumn(*ed);
    ed->ExecCommand(int(TEditorCommand::Cut));
    Document()->Setmodifie(true);
}

void TEditCommands::NetworkPaste()
{
    TSyntaxMemo *ed = Editor();
    if (!ed)
        return;
    const QString file = NetworkClipboardFile();
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return;
    const QString brk = LineBreakOf(*ed);
    QString text;
    // Rebuilds the text with this editor's own line break, whatever the file used. Every line gets
    // one, the last included, so lines "a" and "b" are inserted as "a", break, "b", break, and
    // what followed the caret starts on a new line.
    for (const QString &line : ReadNetworkClipboard(file))
        text += line + brk;
    TCustomSyntaxMemo::TUpdateBracket bracket(*ed);
    ed->InsertText(text);
    Document()->Setmodifie(true);
}

// To be called once per registry: a second call would register the same command names again, and
// the assertion catches it in debug builds. The object belongs to the registry, so the caller must
// not delete the returned reference's target.
TEditCommands &InstallEditCommands(TCommandRegistry &Registry)
{
    Q_ASSERT(!Registry.findChild<TEditCommands *>());
    return *new TEditCommands(Registry);
}
