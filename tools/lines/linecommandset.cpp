/*
 * Turns a table of editor tools into commands of the main window's registry. Each row carries its
 * texts, its menu place and a handler of one common shape, which small factories build from tool
 * functions with differing signatures. InstallLineCommands copies the rows into command specs
 * whose handlers fetch the current editor and a fresh host only when they run. Two further
 * commands are written out by hand because they do not fit that shape: one relays to another
 * action of the registry, the other works on the open documents instead of one editor.
 */
#include "tools/lines/linecommandset.h"

#include "app/commands/commandregistry.h"
#include "documents/window/mainwindowservices.h"
#include "engine/memo/control/syntaxmemo.h"
#include "engine/memo/keys/editorcommands.h"
#include "platform/core/uitext.h"
#include "tools/lines/linecommands.h"
#include "tools/lines/nblignes.h"
#include "tools/lines/wrappers.h"

#include <QAction>

namespace {

using TEditorWork = std::function<void(TCustomSyntaxMemo &Memo, const TLineToolHost &Host)>;

// One row of the table. The pointers refer to string literals, so rows can be copied and dropped
// freely.
struct TLineCommand
{
    // Also the key by which InstallLineCommands picks the rows that get a shortcut or a check
    // mark; renaming a row there means changing those comparisons too.
    const char *Name;
    const char *Section; // of the caption in the language texts
    const char *Key;
    // UTF-16, unlike the other texts, because captions hold accented letters; the plain ASCII
    // fields go through fromLatin1.
    const char16_t *Caption;
    const char *Menu;
    // Counts within one menu only: 500 occurs once in each of several menus.
    int Order;
    bool SeparatorBefore;
    TEditorWork Work;
};

// Called at each execution, so a changed separator setting takes effect on the next join. Without
// a LineJoinSeparator callback the host keeps its default single space; a callback that answers an
// empty string replaces that default, and the lines are then joined with nothing between them.
TLineToolHost HostOf(const TCommandContext &Context)
{
    TLineToolHost host;
    host.Parent = Context.Window;
    host.Progress = Context.Progress;
    if (Context.LineJoinSeparator)
        host.JoinSeparator = Context.LineJoinSeparator();
    return host;
}

// Captures the command by value, as the handler runs long after this call has returned.
// ChangerCasse takes a plain int, hence the cast, and needs no host.
TEditorWork Case(TEditorCommand Command)
{
    return [Command](TCustomSyntaxMemo &Memo, const TLineToolHost &) {
        ChangerCasse(Memo, int(Command));
    };
}

// Binds the blank rule's number to the handler. The numbers do not follow the menu: the rows stand
// in the order 0, 1, 3, 2, so take the code from the row and not from its position.
TEditorWork Blanks(int Code)
{
    return [Code](TCustomSyntaxMemo &Memo, const TLineToolHost &Host) {
        TraiterEspaces(Memo, Code, Host);
    };
}

// Converts both literals once, when the table is built, and the closure owns the resulting
// strings. EachLine chooses at run time between one pair around the whole selection and a pair
// around each line of it.
TEditorWork Wrap(const char16_t *Opening, const char16_t *Closing, bool EachLine)
{
    return [open = QString::fromUtf16(Opening), close = QString::fromUtf16(Closing), EachLine](
               TCustomSyntaxMemo &Memo, const TLineToolHost &) {
        if (EachLine)
            WrapSelectedLines(Memo, open, close);
        else
            WrapSelection(Memo, open, close);
    };
}

// For tools that already have the handler's signature; the function pointer is simply stored in
// the std::function.
TEditorWork Plain(void (*Work)(TCustomSyntaxMemo &, const TLineToolHost &))
{
    return Work;
}

// Menu paths, one step per slash. kBlanks is a submenu of kRemove, so a change to the latter's
// path must be made in both.
const char *const kOperations = "edition/operationLigne";
const char *const kInsertions = "edition/insertion";
const char *const kCase = "outils/modifierCasse";
const char *const kRemove = "outils/enlever";
const char *const kBlanks = "outils/enlever/enleverEspaces";

// Builds a new table on each call. In the insertion menu the whole-selection wrappers take the
// tens (500, 510) and their line-by-line twins the fives between them (505, 515), which keeps each
// pair together.
std::vector<TLineCommand> Commands()
{
    return {
        {"actMajuscule", "Actions", "Majuscule", u"Mettre en majuscule", kCase, 500, false,
            Case(TEditorCommand::WordUpperCase)},
        {"actMinsucule", "Actions", "Minsucule", u"Mettre en minuscule", kCase, 510, false,
            Case(TEditorCommand::WordLowerCase)},
        {"actInverserCasse", "Actions", "InverserCasse", u"Inverser la casse", kCase, 520, false,
            Case(TEditorCommand::WordToggleCase)},
        {"actCapitaliser", "Actions", "Capitaliser", u"Capitaliser", kCase, 530, false,
            Case(TEditorCommand::WordTitleCase)},
        {"actInverserChaine", "Actions", "InverserChaine", u"Inverser la chaine sélectionnée",
            kOperations, 500, false, Plain(InverserChaine)},
        {"actRegrouperLignesSel", "Libelles", "RegrouperLignes",
            u"Mettre la sélection sur une ligne", kOperations, 510, false, Plain(RegrouperLignes)},
        {"actAligner", "Actions", "aligner", u"Aligner les mots clés", kOperations, 520, false,
            [](TCustomSyntaxMemo &Memo, const TLineToolHost &) { AlignerMotsCles(Memo); }},
        {"actTaillerLg", "Actions", "TaillerLg", u"Tailler toutes les lignes à la ligne maxi",
            kOperations, 530, false, Plain(TaillerLignes)},
        {"actSupprAccents", "Actions", "enleverAccents", u"Enlever les accents", kRemove, 500,
            false, Plain(EnleverAccentsLignes)},
        {"actSupprEspacesDebut", "Actions", "enleverEspacesDebut", u"En début de ligne", kBlanks,
            500, false, Blanks(0)},
        {"actSupprEspacesFin", "Actions", "enleverEspacesFin", u"En fin de ligne", kBlanks, 510,
            false, Blanks(1)},
        {"actSupprEspacesRedondants", "Actions", "enleverEspacesRedondants", u"Redondants", kBlanks,
            520, false, Blanks(3)},
        {"actSupprEspacesTous", "Actions", "enleverEspacesTous", u"Tous", kBlanks, 530, false,
            Blanks(2)},
        {"actTab2Spaces", "Actions", "Tab2Espaces", u"Tabulations en espaces", kBlanks, 540, true,
            [](TCustomSyntaxMemo &Memo, const TLineToolHost &Host) {
                // True turns tabs into blanks; the next row passes false for the way back.
                ConvertirTabulations(Memo, true, Host);
            }},
        {"actSpaces2Tab", "Actions", "Espaces2Tab", u"Espaces en tabulations", kBlanks, 550, false,
            [](TCustomSyntaxMemo &Memo, const TLineToolHost &Host) {
                ConvertirTabulations(Memo, false, Host);
            }},
        {"actSupprLignesVidesToutes", "Actions", "LignesVidesToutes", u"Toutes", kRemove, 510, true,
            Plain(SupprimerLignesVides)},
        {"actSupprLignesVidesRedondantes", "Actions", "LignesVidesRedondantes", u"Redondantes",
            kRemove, 520, false, Plain(SupprimerLignesVidesRedondantes)},
        {"actSupprDoublon", "Actions", "SupprDoublon", u"&Supprimer les doublons", kRemove, 530,
            true, Plain(SupprimerDoublons)},
        {"actPurger", "Actions", "Purger", u"Purger...", kRemove, 540, false, Plain(Purger)},
        {"ActAjouterLigneVide", "Actions", "AjouterLigneVide", u"Ligne vide entre chaque ligne",
            "outils/ajouter", 500, false, Plain(AjouterLignesVides)},

        {"actAccolade", "Actions", "Accolade", u"Mettre entre accolade", kInsertions, 500, true,
            Wrap(u"{", u"}", false)},
        {"actAccoladeLigne", "Actions", "AccoladeLigne",
            u"Mettre entre accolade chaque ligne sélectionnée", kInsertions, 505, false,
            Wrap(u"{", u"}", true)},
        {"actCrochet", "Actions", "Crochet", u"Mettre entre crochet", kInsertions, 510, false,
            Wrap(u"[", u"]", false)},
        {"actCrochetLigne", "Actions", "CrochetLigne",
            u"Mettre entre crochet chaque ligne sélectionnée", kInsertions, 515, false,
            Wrap(u"[", u"]", true)},
        {"actParenthese", "Actions", "Parenthese", u"Mettre entre parenthèse", kInsertions, 520,
            false, Wrap(u"(", u")", false)},
        {"actParentheseLigne", "Actions", "ParentheseLigne",
            u"Mettre entre parenthèse chaque ligne sélectionnée", kInsertions, 525, false,
            Wrap(u"(", u")", true)},
        {"actGuillemet", "Actions", "Guillemet", u"Mettre entre guillemet", kInsertions, 530, false,
            Wrap(u"\"", u"\"", false)},
        {"actGuillemetLigne", "Actions", "GuillemetLigne",
            u"Mettre entre guillement chaque ligne sélectionnée", kInsertions, 535, false,
            Wrap(u"\"", u"\"", true)},
        {"actSimpleQuote", "Actions", "SimpleQuote", u"Mettre entre simple quote", kInsertions, 540,
            false, Wrap(u"'", u"'", false)},
        {"actSimpleQuoteLigne", "Actions", "SimpleQuoteLigne",
            u"Mettre entre simple quote chaque ligne sélectionnée", kInsertions, 545, false,
            Wrap(u"'", u"'", true)},
        {"actAddCommentLine", "Actions", "AddCommentLine", u"Ajouter une ligne de commentaire",
            "edition/source", 500, false,
            [](TCustomSyntaxMemo &Memo, const TLineToolHost &) { AddCommentLine(Memo); }},
    };
}

} // namespace

void InstallLineCommands(TCommandRegistry &Registry)
{
    // The handlers keep this pointer, so the registry has to outlive them.
    TCommandRegistry *registry = &Registry;
    // The temporary table lives until the loop ends, and no longer; whatever a command needs
    // afterwards has to be copied into its spec.
    for (const TLineCommand &command : Commands()) {
        TCommandSpec spec;
        spec.Name = QString::fromLatin1(command.Name);
        spec.Caption = UiText(QString::fromLatin1(command.Section),
            QString::fromLatin1(command.Key), QString::fromUtf16(command.Caption));
        spec.Menu = QString::fromLatin1(command.Menu);
        spec.MenuOrder = command.Order;
        spec.SeparatorBefore = command.SeparatorBefore;
        // Work is copied into the closure because its row disappears with the table. The context
        // is read when the command runs, so it acts on the editor current at that moment, and does
        // nothing when there is none.
        spec.Execute = [registry, work = command.Work] {
            const TCommandContext &context = registry->Context();
            if (TCustomSyntaxMemo *memo = context.Editor())
                work(*memo, HostOf(context));
        };
        // The table has no column for a shortcut or a check mark, since one row needs each; both
        // are set here by name, before the spec is moved into the registry.
        if (spec.Name == QLatin1String("actRegrouperLignesSel"))
            spec.Shortcut = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L);
        if (spec.Name == QLatin1String("actAligner"))
            spec.Checkable = true;
        Registry.Add(std::move(spec));
    }

    // The expansion command does the work; until it exists this one stays disabled.
    TCommandSpec tag;
    tag.Name = QStringLiteral("actTransformerTag");
    tag.Caption = UiText(QStringLiteral("Actions"), QStringLiteral("transformerTag"),
        QStringLiteral("Transformer en tag"));
    tag.Menu = QString::fromLatin1(kInsertions);
    // Above the wrappers' 500 to 545 in the same menu.
    tag.MenuOrder = 600;
    tag.SeparatorBefore = true;
    // The expansion action is looked up by name at each query instead of being kept, so it may be
    // registered before or after this command. A missing document, a missing action or a disabled
    // one each give false.
    tag.Enabled = [registry] {
        const QAction *expand = registry->Find(QStringLiteral("actEtendreEmmet"));
        return registry->Context().Document() && expand && expand->isEnabled();
    };
    tag.EnabledOn
        = TCommandTrigger::ActiveDocument | TCommandTrigger::Page | TCommandTrigger::Selection;
    // Repeats the test of Enabled, as the state may have changed since that was last asked, and
    // then triggers the other action instead of doing any editing itself.
    tag.Execute = [registry] {
        QAction *expand = registry->Find(QStringLiteral("actEtendreEmmet"));
        if (registry->Context().Document() && expand && expand->isEnabled())
            expand->trigger();
    };
    Registry.Add(std::move(tag));

    TCommandSpec counts;
    counts.Name = QStringLiteral("actNbLignes");
    counts.Caption = UiText(QStringLiteral("Actions"), QStringLiteral("NbLignes"),
        QStringLiteral("Nb lignes des fichiers ouverts..."));
    counts.Menu = QStringLiteral("outils");
    counts.MenuOrder = 900;
    counts.SeparatorBefore = true;
    counts.Execute = [registry] {
        const TCommandContext &context = registry->Context();
        // Both are needed: without a document there is nothing to count, and Services is
        // dereferenced just below to obtain the list of windows.
        if (!context.Document() || !context.Services)
            return;
        ShowLineCounts(context.Window, context.Services->DocumentWindows());
    };
    Registry.Add(std::move(counts));
}
