/*
 * Registers the caret, selection, line and mark commands and runs them on the active document.
 * Each command is a row in a table; Add turns the row into a registry spec whose handler fetches
 * the current document and passes it, with its memo, to the row's work function. Most of the text
 * work is done by helpers, while this code chooses arguments, asks the user for numbers, marks the
 * document as modified and keeps the enabled states up to date. One object holds what must survive
 * between commands, such as a remembered selection start.
 */
#include "tools/select/selectcommands.h"

#include "app/commands/commandregistry.h"
#include "documents/hex/hexeditcommon.h"
#include "documents/hex/hexeditor.h"
#include "documents/marks/documentmarks.h"
#include "documents/window/documentsettings.h"
#include "documents/window/mainwindowservices.h"
#include "documents/window/mdichild.h"
#include "engine/memo/multicaret/multicaretmemo.h"
#include "platform/core/uitext.h"
#include "platform/gui/shortcut.h"
#include "tools/core/selectrules.h"
#include "tools/menus/toolmenus.h"
#include "tools/select/caretwork.h"
#include "tools/select/gotodialog.h"
#include "tools/select/selectionwork.h"
#include "tools/select/selectprompts.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QStackedWidget>

#include <memory>

namespace {

constexpr TCommandTrigger kDocument = TCommandTrigger::ActiveDocument;
constexpr TCommandTrigger kMarks = TCommandTrigger::Marks;
constexpr TCommandTrigger kIdle = TCommandTrigger::Idle;

// The program's own multi-caret commands of the editor.
constexpr int kCaretsAtSelectionStart = 2002;
constexpr int kCaretsAtSelectionEnd = 2003;
constexpr int kCaretsDeletingSelection = 2004;
constexpr int kCaretsAtLineEnds = 2014;

// What the commands share: the window's view and what it remembers between two commands.
// A child of the registry: the commands' handlers hold it as long as the registry lives.
class TSelectionCommands : public QObject
{
public:
    explicit TSelectionCommands(TCommandRegistry &Registry)
        : QObject(&Registry), FRegistry(Registry)
    {
        setObjectName(QStringLiteral("SelectionCommands"));
    }

    void Install();

private:
    using TWork = std::function<void(TMDIChild &Document, TSyntaxMemo &Memo)>;
    // Describes one command as data, so the tables stay readable and the wiring to the registry is
    // written once, in Add.
    struct TRow
    {
        // The identity of the command, by which other commands find its action, as StartRemembered
        // does with "actFinSel".
        const char *Name;
        const char16_t *Caption;
        QKeySequence Shortcut;
        const char *Menu;
        int Order;
        bool SeparatorBefore;
        TWork Work;
        std::function<bool()> Enabled = nullptr; // empty: a document is active
        // Used only together with Enabled: Add ignores it when the row has no rule of its own.
        TCommandTriggers EnabledOn = {};
    };

    // Asked anew at each use, because the active document changes while the handlers live on. It
    // can be null, and callers must test it.
    TMDIChild *Document() const { return FRegistry.Context().Document(); }
    // No document, no mark list and an empty list all count as having no marks.
    bool HasMarks() const
    {
        TMDIChild *document = Document();
        return document && document->FBreakPoints() && !document->FBreakPoints()->isEmpty();
    }
    // Tested before the mark and search helpers are called, since those drop the selection first,
    // even when they end up adding no caret.
    static bool CaretsAllowed(const TMDIChild &Document)
    {
        return Document.Services().Settings().ActiverCurseurMultiple;
    }
    void Add(const TRow &Row);
    std::vector<TRow> CaretRows();
    std::vector<TRow> SelectionRows();
    std::vector<TRow> LineRows();
    std::vector<TRow> MarkRows();
    void PlaceSelectionModes();

    void AskEveryNthLine(TSyntaxMemo &Memo);
    void NumberTheCarets(TMDIChild &Document, TSyntaxMemo &Memo);
    void GoTo(TSyntaxMemo &Memo);
    void GotoMarkByNumber(TMDIChild &Document);
    void SelectionInNewFile();
    // To be called after the marks have changed, so that rules listing kMarks are asked again on
    // the new state.
    void MarksChanged() { FRegistry.Notify(kMarks); }
    void StartRemembered(bool Remembered);
    static void Modified(TMDIChild &Document) { Document.Setmodifie(true); }

    TCommandRegistry &FRegistry;
    // Shared by the commands that begin and end a selection and by the bracket selection; it
    // belongs to the window's commands, not to one document.
    TSelectionMemory FMemory;
};

// Copies a row into a registry spec. The handler keeps its own copy of the work function, because
// the row tables are temporary and are gone once Install returns.
void TSelectionCommands::Add(const TRow &Row)
{
    TCommandSpec spec;
    spec.Name = QString::fromLatin1(Row.Name);
    spec.Caption = QString::fromUtf16(Row.Caption);
    spec.Shortcut = Row.Shortcut;
    spec.Menu = QString::fromLatin1(Row.Menu);
    spec.MenuOrder = Row.Order;
    spec.SeparatorBefore = Row.SeparatorBefore;
    // Without a rule in the row, the spec keeps its default rule and triggers.
    if (Row.Enabled) {
        spec.Enabled = Row.Enabled;
        spec.EnabledOn = Row.EnabledOn;
    }
    spec.Execute = [this, work = Row.Work] {
        // The document is looked up when the command runs, not when it is registered; with none
        // active the command does nothing.
        TMDIChild *document = Document();
        if (!document)
            return;
        work(*document, *document->Editeur());
    };
    FRegistry.Add(std::move(spec));
}

std::vector<TSelectionCommands::TRow> TSelectionCommands::CaretRows()
{
    const char *menu = toolmenus::kMultipleCarets;
    // Makes a handler that sends one editor command number to the memo; the number is captured by
    // value, as the handler outlives this function.
    const auto exec = [](int Command) {
        return [Command](TMDIChild &, TSyntaxMemo &Memo) { Memo.ExecCommand(Command); };
    };
    const auto searchMarks = [](bool AtStart) {
        return [AtStart](TMDIChild &Document, TSyntaxMemo &Memo) {
            // These rows have no rule of their own and stay enabled whatever the setting says, so
            // the setting is checked at run time.
            if (CaretsAllowed(Document))
                CaretsAtSearchMarks(Memo, AtStart);
        };
    };
    const QKeySequence none;
    return {
        {"actCurMulSelectionGauche", u"A gauche de la sélection", none, menu, 10, false,
            exec(kCaretsAtSelectionStart)},
        {"actCurMulSelectionDroite", u"A droite de la sélection", none, menu, 20, false,
            exec(kCaretsAtSelectionEnd)},
        {"actCurMulSelectionSuppr", u"En supprimant la sélection", none, menu, 30, false,
            exec(kCaretsDeletingSelection)},
        {"actCurMulSelectionFinLg", u"A la fin des lignes sélectionnées", none, menu, 40, false,
            exec(kCaretsAtLineEnds)},
        {"actCurMulMarques", u"A chaque marque", none, menu, 50, true,
            [](TMDIChild &Document, TSyntaxMemo &Memo) {
                // The list is tested again here, as the handler dereferences it and the enabled
                // state may be older than the last change.
                if (CaretsAllowed(Document) && Document.FBreakPoints())
                    CaretsAtMarks(Memo, *Document.FBreakPoints());
            },
            [this] {
                TMDIChild *document = Document();
                // The order matters: HasMarks is true only with a document, so the dereference on
                // the right is reached only with a valid pointer.
                return HasMarks() && CaretsAllowed(*document);
            },
            kDocument | kMarks | kIdle},
        {"actCurMulRechercheGauche", u"A gauche des résultats de recherche",
            QKeySequence(Qt::Key_F11), menu, 60, false, searchMarks(true)},
        {"actCurMulRechercheDroite", u"A droite des résultats de recherche",
            QKeySequence(Qt::Key_F12), menu, 70, false, searchMarks(false)},
        {"actCurseurMultiple1LigneSur", u"Curseurs multiples une ligne sur...", none, menu, 80,
            true, [this](TMDIChild &, TSyntaxMemo &Memo) { AskEveryNthLine(Memo); }},
        {"actCurMulInsCompteur", u"Insèrer indice de chaque curseur", none, menu, 90, true,
            [this](TMDIChild &Document, TSyntaxMemo &Memo) { NumberTheCarets(Document, Memo); }},
    };
}

std::vector<TSelectionCommands::TRow> TSelectionCommands::SelectionRows()
{
    const char *menu = toolmenus::kSelection;
    const QKeySequence none;
    // The four line commands differ only in these two flags: direction, and one line or all the
    // way to the text's end.
    const auto lines = [](bool Up, bool ToEnd) {
        return [Up, ToEnd](TMDIChild &, TSyntaxMemo &Memo) { GrowSelectionLines(Memo, Up, ToEnd); };
    };
    // The same scheme for columns: the first flag is the direction, the second tells one character
    // from the full extent.
    const auto columns = [](bool Left, bool ToEnd) {
        return [Left, ToEnd](
                   TMDIChild &, TSyntaxMemo &Memo) { GrowSelectionColumns(Memo, Left, ToEnd); };
    };
    const auto columnThenLines = [this](bool Up) {
        return [this, Up](TMDIChild &Document, TSyntaxMemo &Memo) {
            // Running the mode's own command, when it is registered, goes through its handler;
            // setting the mode on the document is the fallback.
            if (QAction *column = FRegistry.Find(QStringLiteral("actSelColonne")))
                column->trigger();
            else
                Document.SetTypeSelection(TCustomSyntaxMemo::msColumn);
            // The mode command sets the next selections' mode; the one there is becomes the
            // block between its ends (the caret's column alone without one).
            if (Memo.SelectMode() != TCustomSyntaxMemo::msColumn)
                SelectionToBlock(Memo);
            // The last argument is fixed to true, as both commands that use this go to the first
            // or the last line. It must come after the switch to column mode, so that the block is
            // what grows.
            GrowSelectionLines(Memo, Up, true);
        };
    };
    return {
        {"actDebutSel", u"&Début", none, menu, 10, false,
            [this](TMDIChild &, TSyntaxMemo &Memo) {
                // The start is recorded first, then the command that ends the selection is
                // enabled.
                DebutSelection(Memo, FMemory);
                StartRemembered(true);
            }},
        {"actFinSel", u"&Fin", none, menu, 20, false,
            [this](TMDIChild &Document, TSyntaxMemo &Memo) {
                // The rule of this row is asked again only when the document changes, and
                // StartRemembered sets the state in between. The test here keeps the command
                // harmless when no start was recorded.
                if (!FMemory.selDebutBool)
                    return;
                // The document's chosen mode, not the memo's current one, decides whether the two
                // ends span a column block.
                FinSelection(
                    Memo, Document.TypeSelection() == TCustomSyntaxMemo::msColumn, FMemory);
                StartRemembered(false);
            },
            [this] { return Document() && FMemory.selDebutBool; }, kDocument},
        {"actEtendreSel1Haut", u"D'une ligne vers le haut", none, menu, 30, true,
            lines(true, false)},
        {"actEtendreSel1Bas", u"D'une ligne vers le bas", none, menu, 40, false,
            lines(false, false)},
        {"actEtendreSelHaut", u"Jusqu'à la première ligne", none, menu, 50, false,
            lines(true, true)},
        {"actEtendreSelBas", u"Jusqu'à la dernière ligne", none, menu, 60, false,
            lines(false, true)},
        {"actEtendreSel1Gauche", u"D'un car. à gauche", none, menu, 70, true, columns(true, false)},
        {"actEtendreSel1Droite", u"D'un car. à droite", none, menu, 80, false,
            columns(false, false)},
        {"actEtendreSelGauche", u"Vers la gauche", none, menu, 90, false, columns(true, true)},
        {"actEtendreSelDroite", u"Vers la droite", none, menu, 100, false, columns(false, true)},
        {"actEtendreSelPremiereLigneCol", u"Jusqu'à la premiere ligne en mode colonne", none, menu,
            110, true, columnThenLines(true)},
        {"actEtendreSelDerniereLigneCol", u"Jusqu'à la dernière ligne en mode colonne", none, menu,
            120, false, columnThenLines(false)},
        // The key that types "[" on a US keyboard, wherever the layout puts that character.
        {"actSelectionnerParentheses", u"Selectionner parenthèses",
            ToKeySequence(ShortCut(VK_OEM_4, scCtrl | scShift)), menu, 130, true,
            [this](TMDIChild &, TSyntaxMemo &Memo) { SelectBracketContents(Memo, FMemory); }},
        {"actSelectionnerParagraphe", u"Sélectionner le paragraphe", none, menu, 140, false,
            [](TMDIChild &, TSyntaxMemo &Memo) { SelectParagraph(Memo); }},
        {"actSelectionBloc", u"Sélectionner le bloc",
            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B), menu, 150, false,
            [](TMDIChild &Document, TSyntaxMemo &) { Document.SelectionnerBloc(); }},
        {"actSelLg", u"Sélectionner la ligne", none, menu, 160, false,
            [](TMDIChild &, TSyntaxMemo &Memo) { Memo.SelectLine(Memo.CaretPos().y()); }},
        {"actSelTout", u"&Tout sélectionner", none, menu, 170, false,
            [](TMDIChild &Document, TSyntaxMemo &Memo) {
                // On page 1 the hex editor is in front and has its own select-all command; on any
                // other page the memo's text is selected.
                if (Document.AdvOfficePager1()->currentIndex() == 1)
                    Document.editeurHexa()->ExecuteCommand(ecSelectAll);
                else
                    Memo.SelectAll();
            }},
        {"actSelInNewFile", u"Selection dans un nouveau fichier", none, menu, 180, false,
            [this](TMDIChild &, TSyntaxMemo &) { SelectionInNewFile(); }},
    };
}

std::vector<TSelectionCommands::TRow> TSelectionCommands::LineRows()
{
    const char *menu = toolmenus::kLineOperation;
    const QKeySequence none;
    const auto move
        = [](bool Up) { return [Up](TMDIChild &, TSyntaxMemo &Memo) { Memo.MoveSelLines(Up); }; };
    // Both handlers made here pass true as the last flag, while actInsererLg passes false. The
    // document is marked as modified only when the helper reports that it did something.
    const auto empty = [](bool Before) {
        return [Before](TMDIChild &Document, TSyntaxMemo &Memo) {
            if (InsertEmptyLine(Memo, Before, true))
                Modified(Document);
        };
    };
    return {
        {"actDeplacerDessus", u"Déplacer la ligne au dess&us", none, menu, 10, false, move(true)},
        {"actDeplacerDessous", u"Déplacer en dess&ous", none, menu, 20, false, move(false)},
        {"actDupliquerLg", u"&Dupliquer la ligne", none, menu, 30, false,
            [](TMDIChild &, TSyntaxMemo &Memo) { DuplicateCaretLine(Memo); }},
        {"actSupprLg", u"Supprimer la ligne", none, menu, 40, false,
            [](TMDIChild &Document, TSyntaxMemo &Memo) {
                // The helper's result guards the modified flag: a deletion that did not take place
                // leaves the document's state alone.
                if (DeleteCaretLine(Memo))
                    Modified(Document);
            }},
        {"actInsererLg", u"Insérer une ligne", none, menu, 50, false,
            [](TMDIChild &Document, TSyntaxMemo &Memo) {
                if (InsertEmptyLine(Memo, true, false))
                    Modified(Document);
            }},
        {"actLgAvant", u"Insérer une ligne vide avant",
            QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Return), menu, 60, false, empty(true)},
        {"actLgApres", u"Insérer une ligne vide après",
            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::ALT | Qt::Key_Return), menu, 70, false,
            empty(false)},
        {"actAllerA", u"&Aller à...", none, toolmenus::kGoTo, 10, false,
            [this](TMDIChild &, TSyntaxMemo &Memo) { GoTo(Memo); }},
        {"actPositionnementLgActive", u"&Positionnement sur la ligne active", none,
            toolmenus::kGoTo, 20, false,
            [](TMDIChild &, TSyntaxMemo &Memo) { Memo.SetScrollPosY(Memo.CaretPos().y()); }},
    };
}

std::vector<TSelectionCommands::TRow> TSelectionCommands::MarkRows()
{
    const char *menu = toolmenus::kMark;
    const QKeySequence none;
    // Shared by the four rows that need at least one mark. The toggle command goes without it,
    // since it must be able to set the first one.
    const auto hasMarks = [this] { return HasMarks(); };
    const TCommandTriggers marks = kDocument | kMarks | kIdle;
    return {
        {"actMarquer", u"&Marquer", none, menu, 10, false,
            [this](TMDIChild &Document, TSyntaxMemo &Memo) {
                // The notification follows the toggle, so the rules see the list as it now is:
                // setting the first mark makes the other four commands available.
                Document.Marks()->ToggleBreakpoint(Memo.CaretPos().y());
                MarksChanged();
            }},
        {"actEffacerMarques", u"Effacer toutes les marques", none, menu, 20, false,
            [this](TMDIChild &Document, TSyntaxMemo &) {
                // The marks go first, then the map data is brought in line, and the rules are
                // asked last.
                Document.Marks()->RemoveAllBreakpoint();
                Document.Services().SyncMapData();
                MarksChanged();
            },
            hasMarks, marks},
        {"actMarqueSuivante", u"Marque &suivante", none, menu, 30, true,
            [](TMDIChild &Document, TSyntaxMemo &) { GotoNextMark(Document, true); }, hasMarks,
            marks},
        {"actMarquePrecedente", u"Marque &précédente", none, menu, 40, false,
            [](TMDIChild &Document, TSyntaxMemo &) { GotoNextMark(Document, false); }, hasMarks,
            marks},
        {"actGotoMarque", u"&Aller à la marque...", none, menu, 50, false,
            [this](TMDIChild &Document, TSyntaxMemo &) { GotoMarkByNumber(Document); }, hasMarks,
            marks},
    };
}

void TSelectionCommands::StartRemembered(bool Remembered)
{
    // Sets the action directly, because recording a start is not among the registry's triggers.
    // The action may be missing from the registry, and without a document it stays disabled.
    if (QAction *end = FRegistry.Find(QStringLiteral("actFinSel")))
        end->setEnabled(Remembered && Document());
}

void TSelectionCommands::AskEveryNthLine(TSyntaxMemo &Memo)
{
    const QString query = QStringLiteral("Query");
    // An empty result means that no answer was given, and the carets are left as they are.
    // CaretLineStep turns the typed text into a step, which CaretsEveryNthLine raises to 1 if it
    // is lower.
    const std::optional<QString> typed = SelectPrompts().Input(FRegistry.Context().Window,
        UiText(query, QStringLiteral("Curseurmultiple"), QStringLiteral("Curseurs multiples")),
        UiText(query, QStringLiteral("CurseurmultipleLibelle"), QStringLiteral("Une ligne sur :")));
    if (typed)
        CaretsEveryNthLine(Memo, CaretLineStep(*typed));
}

void TSelectionCommands::NumberTheCarets(TMDIChild &Document, TSyntaxMemo &Memo)
{
    // False means fewer than two extra carets or a refused change, so the document is not flagged.
    if (NumberCarets(Memo))
        Modified(Document);
}

void TSelectionCommands::GoTo(TSyntaxMemo &Memo)
{
    TfAllerA dialog(FRegistry.Context().Window);
    QString caption = QStringLiteral("Aller à...");
    // The dialog takes the command's current menu text as its title, so both read the same. The
    // "&" that marks the shortcut letter is removed: "&Aller à..." becomes "Aller à...".
    if (const QAction *command = FRegistry.Find(QStringLiteral("actAllerA")))
        caption = command->text();
    caption.remove(u'&');
    dialog.UseProgramTexts(caption);
    SelectPrompts().ShowGoto(dialog);
    // The dialog's own flag decides, so the prompt helper need not return anything.
    if (!dialog.ok)
        return;
    // The three texts are interpreted together: the result says whether the absolute position or
    // the line and column applies. In the second case the point has the column as x and the line
    // as y.
    const TGotoRequest request
        = GotoRequest(dialog.Edit1->text(), dialog.Edit2->text(), dialog.Edit3->text());
    if (request.ByOffset)
        MoveCaretToOffset(Memo, request.Offset);
    else
        MoveCaretTo(Memo, QPoint(request.Column, request.Line));
}

void TSelectionCommands::GotoMarkByNumber(TMDIChild &Document)
{
    const QList<int> *marks = Document.FBreakPoints();
    // With no mark or just one there is nothing to choose, so the question is skipped and 1 is
    // passed on.
    if (!marks || marks->size() < 2) {
        Document.Marks()->GotoMarque(1);
        return;
    }
    const QString query = QStringLiteral("Query");
    const std::optional<QString> typed = SelectPrompts().Input(FRegistry.Context().Window,
        UiText(query, QStringLiteral("allerALaMarqueTitre"), QStringLiteral("Aller à la marque")),
        UiText(query, QStringLiteral("allerALaMarqueLibelle"),
            QStringLiteral("Numéro de la marque :")));
    if (!typed)
        return;
    bool ok = false;
    // Blanks around the number are allowed: " 3 " gives 3. Empty text, letters or a number too
    // large for int clear ok, and 0 is passed on instead.
    const int number = typed->trimmed().toInt(&ok);
    Document.Marks()->GotoMarque(ok ? number : 0);
}

void TSelectionCommands::SelectionInNewFile()
{
    // The order is essential: the selection must be copied before the new file becomes the active
    // document, and pasting comes last so that it lands there. A missing command ends the sequence
    // where it stands, whereas a disabled one is skipped and the next still runs.
    for (const char *name : {"actCopier", "FileNew1", "actColler"}) {
        QAction *command = FRegistry.Find(QString::fromLatin1(name));
        if (!command)
            return;
        // Each through its own rule, asked again now that the previous one ran.
        FRegistry.RefreshAll();
        if (command->isEnabled())
            command->trigger();
    }
}

// The selection modes of the status bar's menu head the Sélection menu too.
void TSelectionCommands::PlaceSelectionModes()
{
    QMenu *menu = FRegistry.Menu(QString::fromLatin1(toolmenus::kSelection));
    if (!menu)
        return;
    QList<QAction *> modes;
    // Only modes already registered are found, so their commands must be installed before this
    // runs; a missing one is left out and the others keep this order.
    for (const char *name : {"actSelNormale", "actSelLigne", "actSelColonne"})
        if (QAction *mode = FRegistry.Find(QString::fromLatin1(name)))
            modes << mode;
    if (modes.isEmpty())
        return;
    // Taken before the modes go in, as afterwards the first entry would be a mode. In an empty
    // menu it is null, which makes insertActions append, and no separator is needed.
    QAction *first = menu->actions().isEmpty() ? nullptr : menu->actions().first();
    menu->insertActions(first, modes);
    if (first)
        menu->insertSeparator(first);
}

void TSelectionCommands::Install()
{
    for (auto rows : {CaretRows(), SelectionRows(), LineRows(), MarkRows()})
        for (const TRow &row : rows)
            Add(row);
    // Comes after the rows were added, so that the modes go in ahead of the entries already there.
    PlaceSelectionModes();
}

} // namespace

// The new object is not kept here: its constructor makes the registry its QObject parent, which
// deletes it. Called once per registry, after the menus and the selection mode commands are in
// place, since the modes are moved into the selection menu only if both are found.
void InstallSelectionCommands(TCommandRegistry &Registry)
{
    (new TSelectionCommands(Registry))->Install();
}
