/*
 * Registers the display, folding, highlight, spelling and insertion commands and carries them out.
 * InstallDisplayCommands creates one object owned by the registry; its Install turns rows of data
 * into command specs, whose handlers run on the document active at that moment. Switches such as
 * word wrap and spelling take their new value from the action's check mark, while synchronised
 * display takes it from the document. Date and time come from a replaceable clock shared by the
 * process, and a user highlight becomes a style and a token rule in the current lexer.
 */
#include "tools/display/displaycommands.h"

#include "app/commands/commandregistry.h"
#include "app/settings/configkeys.h"
#include "app/settings/settingsfile.h"
#include "app/settings/settingspaths.h"
#include "documents/window/documentsettings.h"
#include "documents/window/mainwindowservices.h"
#include "documents/window/mdichild.h"
#include "engine/memo/keys/editorcommands.h"
#include "engine/memo/multicaret/multicaretmemo.h"
#include "engine/services/spelling/spellchecker.h"
#include "engine/text/library/lexerlibrary.h"
#include "engine/text/regex/regexpr.h"
#include "engine/text/styles/styles.h"
#include "engine/text/syntax/lexer.h"
#include "engine/text/syntax/lexerrules.h"
#include "platform/core/colors.h"
#include "platform/core/runtime.h"
#include "platform/core/uitext.h"
#include "tools/menus/toolmenus.h"

#include <QAction>
#include <QPoint>

namespace {

constexpr TCommandTrigger kDocument = TCommandTrigger::ActiveDocument;

std::function<QDateTime()> &Clock()
{
    // Built on first use, so the clock can be set at any point of the start-up. It begins empty,
    // which Now reads as the system clock.
    static std::function<QDateTime()> clock;
    return clock;
}

QDateTime Now()
{
    return Clock() ? Clock()() : QDateTime::currentDateTime();
}

// The five user highlight styles: name, text colour, background.
struct TUserStyle
{
    const char16_t *Name;
    TColor Text;
    TColor Background;
};
// Style n stands at index n - 1. The count of five is also in the range test of AddUserHighlight
// and the loop of HighlightRows, so the three must change together.
constexpr TUserStyle kUserStyles[5] = {
    {u"Style1", RGBColor(0x27, 0x80, 0xAF), RGBColor(0xEE, 0xF5, 0xF7)},
    {u"Style2", RGBColor(0x27, 0x80, 0xAF), RGBColor(0xFF, 0xF8, 0x9B)},
    {u"Style3", RGBColor(0x1E, 0x73, 0x28), RGBColor(0xB7, 0xF7, 0xC6)},
    {u"Style4", RGBColor(0x80, 0x00, 0x80), RGBColor(0xFF, 0xBF, 0xFF)},
    {u"Style5", RGBColor(0x55, 0x55, 0x55), RGBColor(0xF0, 0xF0, 0xF0)},
};

QString Message(const char16_t *Key, const char16_t *BuiltIn, const QString &Value = QString())
{
    return UiText(
        QStringLiteral("Messages"), QString::fromUtf16(Key), QString::fromUtf16(BuiltIn), Value);
}

// The commands and what they share: the window's view. A child of the registry, which keeps it
// as long as the handlers may run.
class TDisplayCommands : public QObject
{
public:
    explicit TDisplayCommands(TCommandRegistry &Registry) : QObject(&Registry), FRegistry(Registry)
    {
        setObjectName(QStringLiteral("DisplayCommands"));
    }

    void Install();

private:
    using TWork = std::function<void(TMDIChild &Document)>;
    // One command as data. The rows below fill it by position, so the order of the fields matters;
    // those with a default stand last so that a row may stop before them.
    struct TRow
    {
        const char *Name;
        // UTF-16 because captions hold accented letters; Name and Menu go through fromLatin1.
        const char16_t *Caption;
        QKeySequence Shortcut;
        const char *Menu;
        int Order;
        bool SeparatorBefore;
        TWork Work;
        bool Checkable = false;
        std::function<bool()> Enabled = nullptr; // empty: a document is active
    };

    // Asked afresh at each use and possibly null, so no handler holds on to a document that has
    // since been closed.
    TMDIChild *Document() const { return FRegistry.Context().Document(); }
    QAction *Add(const TRow &Row);
    std::vector<TRow> DisplayRows();
    std::vector<TRow> FoldingRows();
    std::vector<TRow> HighlightRows();
    std::vector<TRow> SpellingRows();
    std::vector<TRow> InsertionRows();

    // Sets a display switch in the window's settings from its command's check mark.
    void SwitchSetting(const char *Name, bool TDocumentSettings::*Field);
    void WordWrapEverywhere();
    void SpellCheck(TMDIChild &Document);
    void AddMarkedWord(TMDIChild &Document, bool Skipped);
    void UserHighlight(TMDIChild &Document, int Number);
    QString Pattern(QString TConfig::*Field, const char *Default) const;
    static void Insert(TMDIChild &Document, const QString &Text);

    // Not to be used from a destructor here: QObject deletes its children when the registry's own
    // members are already gone.
    TCommandRegistry &FRegistry;
};

QAction *TDisplayCommands::Add(const TRow &Row)
{
    TCommandSpec spec;
    spec.Name = QString::fromLatin1(Row.Name);
    spec.Caption = QString::fromUtf16(Row.Caption);
    spec.Shortcut = Row.Shortcut;
    spec.Menu = QString::fromLatin1(Row.Menu);
    spec.MenuOrder = Row.Order;
    spec.SeparatorBefore = Row.SeparatorBefore;
    spec.Checkable = Row.Checkable;
    // A row without its own test leaves the spec's defaults for Enabled and EnabledOn. A row with
    // one is tied to the active-document trigger, as its answer depends on which document is
    // active.
    if (Row.Enabled) {
        spec.Enabled = Row.Enabled;
        spec.EnabledOn = kDocument;
    }
    // Work is copied into the handler because Row dies with the lists in Install, long before the
    // command runs. Without an active document the command does nothing.
    spec.Execute = [this, work = Row.Work] {
        if (TMDIChild *document = Document())
            work(*document);
    };
    return FRegistry.Add(std::move(spec));
}

// The editor that has the focus among the document's three, the main one otherwise.
TSyntaxMemo &FocusedEditor(TMDIChild &Document)
{
    // Either of the two secondary editors may be null and is then skipped. The main one is
    // dereferenced untested, so a document must have it.
    for (TSyntaxMemo *memo : {Document.SyntaxMemo1(), Document.SyntaxMemo2()})
        if (memo && memo->hasFocus())
            return *memo;
    return *Document.Editeur();
}

void ExecWithCaret(TSyntaxMemo &Memo, TEditorCommand Command)
{
    // The command gets the address of this local copy, valid only during the call; a change made
    // to it does not reach the editor's caret through here.
    QPoint caret = Memo.CaretPos();
    Memo.ExecCommand(int(Command), &caret);
}

std::vector<TDisplayCommands::TRow> TDisplayCommands::DisplayRows()
{
    const QKeySequence none;
    return {
        {"actAfficherRuller", u"Afficher la règle", none, "affichage", 110, true,
            [this](TMDIChild &Document) {
                // The setting is stored before MAJ is called, so MAJ already works with the new
                // value.
                SwitchSetting("actAfficherRuller", &TDocumentSettings::ruler);
                Document.MAJ();
            },
            true},
        {"actCaracteresSpeciaux", u"Caractères spéciaux", none, "affichage", 120, false,
            [this](TMDIChild &Document) {
                SwitchSetting("actCaracteresSpeciaux", &TDocumentSettings::caracteresSpeciaux);
                Document.MAJ();
            },
            true},
        {"actWordWrap", u"Retour à la ligne automatique", none, "affichage", 130, false,
            [this](TMDIChild &) { WordWrapEverywhere(); }, true},
        {"actSynchroAffichage", u"Synchroniser l'affichage", none, "affichage", 140, false,
            [this](TMDIChild &Document) {
                // Here the document's value is flipped and the mark is made to follow it, the
                // reverse of the other switches, where the mark decides.
                Document.SetSynchroAffichage(!Document.SynchroAffichage());
                if (QAction *action = FRegistry.Find(QStringLiteral("actSynchroAffichage")))
                    action->setChecked(Document.SynchroAffichage());
            },
            true,
            // The mark shows the active document's own value.
            [this] {
                // This enabling test also has an effect: each evaluation copies the active
                // document's value to the mark. Without a document the mark is cleared and the
                // command disabled.
                TMDIChild *document = Document();
                if (QAction *action = FRegistry.Find(QStringLiteral("actSynchroAffichage")))
                    action->setChecked(document && document->SynchroAffichage());
                return document != nullptr;
            }},
    };
}

std::vector<TDisplayCommands::TRow> TDisplayCommands::FoldingRows()
{
    const QKeySequence none;
    return {
        {"actPlier", u"Plier", none, "affichage", 150, true,
            [](TMDIChild &Document) {
                TSyntaxMemo &memo = *Document.Editeur();
                // Any selection length other than 0 chooses CollapseSelection; otherwise Collapse
                // is sent with the caret.
                ExecWithCaret(memo,
                    memo.SelLength() != 0 ? TEditorCommand::CollapseSelection
                                          : TEditorCommand::Collapse);
            }},
        {"actDeplier", u"Déplier", none, "affichage", 160, false,
            [](TMDIChild &Document) {
                ExecWithCaret(*Document.Editeur(), TEditorCommand::Expand);
            }},
        {"actToutPlier", u"Tout plier", none, "affichage", 170, false,
            [](TMDIChild &Document) {
                ExecWithCaret(*Document.Editeur(), TEditorCommand::FullCollapse);
            }},
        {"ecFullCollapse1", u"Tout plier", none, "affichage", 180, false,
            [](TMDIChild &Document) {
                // Goes to the editor with the focus and passes no caret, whereas actToutPlier
                // sends the same command to the main editor with its caret.
                FocusedEditor(Document).ExecCommand(int(TEditorCommand::FullCollapse));
            }},
        {"ecFullExpand1", u"Tout déplier", none, "affichage", 190, false,
            [](TMDIChild &Document) {
                FocusedEditor(Document).ExecCommand(int(TEditorCommand::FullExpand));
            }},
    };
}

std::vector<TDisplayCommands::TRow> TDisplayCommands::HighlightRows()
{
    static const char16_t *const kCaptions[5] = {u"Appliquer style 1", u"Appliquer style 2",
        u"Appliquer style 3", u"Appliquer style 4", u"Appliquer style 5"};
    static const char *const kNames[5] = {"actSurligneurUser1", "actSurligneurUser2",
        "actSurligneurUser3", "actSurligneurUser4", "actSurligneurUser5"};
    std::vector<TRow> rows;
    // The captions and names run in parallel with i, captured by value. Index 0 is style 1 at
    // order 195, with the separator above it; index 4 is style 5 at order 199.
    for (int i = 0; i < 5; ++i)
        rows.push_back({kNames[i], kCaptions[i], QKeySequence(), "affichage", 195 + i, i == 0,
            [this, i](TMDIChild &Document) { UserHighlight(Document, i + 1); }});
    return rows;
}

// The last two rows share AddMarkedWord, and its flag alone tells the user dictionary (false) from
// the skipped words (true).
std::vector<TDisplayCommands::TRow> TDisplayCommands::SpellingRows()
{
    const QKeySequence none;
    return {
        {"actSpellCheck", u"Vérification orthographique", none, kSpellingMenu, 10, false,
            [this](TMDIChild &Document) { SpellCheck(Document); }, true},
        {"actDictionnaryAdd", u"Ajouter au dictionnaire", none, kSpellingMenu, 20, false,
            [this](TMDIChild &Document) { AddMarkedWord(Document, false); }},
        {"actSpellIgnore", u"Ignorer", none, kSpellingMenu, 30, false,
            [this](TMDIChild &Document) { AddMarkedWord(Document, true); }},
    };
}

// Each handler builds its text when the command runs, so the date format, the time and the path
// are those of that moment.
std::vector<TDisplayCommands::TRow> TDisplayCommands::InsertionRows()
{
    const char *menu = toolmenus::kInsertion;
    const QKeySequence none;
    return {
        {"actInsDate", u"Date", none, menu, 10, false,
            [this](TMDIChild &Document) {
                Insert(
                    Document, FormatDateTime(Pattern(&TConfig::formatDate, "dd/mm/yyyy"), Now()));
            }},
        {"actHeure", u"Heure", none, menu, 20, false,
            [this](TMDIChild &Document) {
                Insert(Document, FormatDateTime(Pattern(&TConfig::formatHeure, "hh:nn:ss"), Now()));
            }},
        {"actNomComplet", u"Nom complet du fichier", none, menu, 30, true,
            [](TMDIChild &Document) { Insert(Document, Document.nomfic()); }},
        {"actNomDossier", u"Nom du dossier", none, menu, 40, false,
            [](TMDIChild &Document) {
                // "/a/b.txt" gives "/a/". Without a "/" lastIndexOf answers -1, the length becomes
                // 0 and Insert ignores the empty text.
                const QString &path = Document.nomfic();
                Insert(Document, path.left(path.lastIndexOf(u'/') + 1));
            }},
        {"actNomFichier", u"Nom du fichier", none, menu, 50, false,
            [](TMDIChild &Document) {
                // The complement of actNomDossier: "/a/b.txt" gives "b.txt", and a name without a
                // "/" is taken whole because mid then starts at 0.
                const QString &path = Document.nomfic();
                Insert(Document, path.mid(path.lastIndexOf(u'/') + 1));
            }},
    };
}

void TDisplayCommands::Install()
{
    // The braced list keeps all five vectors until the loop ends, so each row is valid while Add
    // reads it.
    for (const auto &rows :
        {DisplayRows(), FoldingRows(), HighlightRows(), SpellingRows(), InsertionRows()})
        for (const TRow &row : rows)
            Add(row);
}

void TDisplayCommands::SwitchSetting(const char *Name, bool TDocumentSettings::*Field)
{
    QAction *action = FRegistry.Find(QString::fromLatin1(Name));
    const TCommandContext &context = FRegistry.Context();
    // Without the action there is no value to read, and without the callback nowhere to store it;
    // the switch then has no effect on the settings.
    if (!action || !context.EditDocumentSettings)
        return;
    // The mark is read, not flipped, so it must already show the new state when the handler runs.
    const bool value = action->isChecked();
    // Field is a pointer to member, which lets one function serve each bool setting. The lambda
    // refers to locals, so the callback has to run it before returning.
    context.EditDocumentSettings([&](TDocumentSettings &Settings) { Settings.*Field = value; });
}

void TDisplayCommands::WordWrapEverywhere()
{
    // Stored first, so the choice is kept even when there are no window services and the loop
    // below is not reached.
    SwitchSetting("actWordWrap", &TDocumentSettings::retourLgAuto);
    QAction *action = FRegistry.Find(QStringLiteral("actWordWrap"));
    IMainWindowServices *services = FRegistry.Context().Services;
    if (!action || !services)
        return;
    // Each window is set to the mark rather than flipped, so documents that differed end up alike.
    for (TMDIChild *document : services->DocumentWindows())
        document->Editeur()->SetWordWrap(action->isChecked());
}

void TDisplayCommands::SpellCheck(TMDIChild &Document)
{
    QAction *action = FRegistry.Find(QStringLiteral("actSpellCheck"));
    if (!action)
        return;
    // This switch is written straight to the settings file instead of going through SwitchSetting.
    // The temporary file object is destroyed at the end of the statement, before MAJ is called.
    TSettingsFile(SettingsFilePath())
        .WriteBool(
            QStringLiteral("EDITEUR"), QStringLiteral("verifOrthographe"), action->isChecked());
    Document.MAJ();
}

void TDisplayCommands::AddMarkedWord(TMDIChild &Document, bool Skipped)
{
    TecSpellChecker *checker = Document.ecSpellChecker1();
    // Both the checker and its dictionary can be null, and there is then nowhere to add a word.
    if (!checker || !checker->Dictionary())
        return;
    TSyntaxMemo &memo = *Document.Editeur();
    const QString word = checker->HltRangeAt(memo.CaretStrPos());
    // An empty answer means that the checker has no word at the caret, so the dictionaries stay as
    // they are.
    if (word.isEmpty())
        return;
    TecDictionary &set = *checker->Dictionary();
    // The editor is repainted only when AddToDictionary reports true.
    if (checker->AddToDictionary(word, Skipped ? set.SkippedDictionary() : set.UserDictionary()))
        memo.Invalidate();
}

void TDisplayCommands::UserHighlight(TMDIChild &Document, int Number)
{
    TSyntaxManager *manager = Document.Services().SyntaxManager1();
    // Both the manager and its current lexer may be null; without a lexer the command ends
    // silently, as there is nothing to hold the rule.
    TSyntAnalyzer *lexer = manager ? manager->CurrentLexer() : nullptr;
    if (!lexer)
        return;
    const QString why
        = AddUserHighlight(*lexer, Number, UserHighlightExpression(*Document.Editeur()));
    // An empty text means there is nothing to tell the user; any other is the reason for the
    // refusal.
    if (!why.isEmpty())
        FRegistry.Context().ShowInformation(why);
}

QString TDisplayCommands::Pattern(QString TConfig::*Field, const char *Default) const
{
    const TCommandContext &context = FRegistry.Context();
    // Three cases lead to the default: no Settings callback, a null configuration and an empty
    // field. The configuration is asked each time, so a changed format counts from the next
    // command on.
    if (context.Settings)
        if (const TConfig *config = context.Settings(); config && !(config->*Field).isEmpty())
            return config->*Field;
    return QString::fromLatin1(Default);
}

void TDisplayCommands::Insert(TMDIChild &Document, const QString &Text)
{
    // An empty text leaves the editor and its selection untouched.
    if (Text.isEmpty())
        return;
    Document.Editeur()->InsertText(Text);
}

} // namespace

void SetDisplayClock(std::function<QDateTime()> AClock)
{
    // Replaces the clock for the whole process; an empty function brings the system clock back. No
    // lock guards it, so set it on the thread that runs the commands.
    Clock() = std::move(AClock);
}

QString UserHighlightExpression(const TSyntaxMemo &Memo)
{
    // A selection wins over the word at the caret. It is returned as it stands, and
    // AddUserHighlight reads it as a regular expression.
    if (Memo.HaveSelection() && Memo.SelLength() > 0)
        return Memo.SelText();
    return Memo.WordAtPos(Memo.CaretPos());
}

QString AddUserHighlight(TSyntAnalyzer &Lexer, int Number, const QString &Expression)
{
    // Keeps the index into kUserStyles within 0 to 4. The empty result is the same as on success,
    // so a caller cannot tell the two apart.
    if (Number < 1 || Number > 5)
        return QString();
    if (Expression.isEmpty())
        return Message(u"surligneurVide",
            u"Rien à surligner : sélectionnez un texte ou placez le curseur sur un mot.");
    // A trial compilation whose result is dropped. It comes before any change to the lexer, so a
    // refused expression leaves no style or rule behind.
    TecRegExpr check;
    try {
        check.Compile(Expression);
    } catch (const ERegExprError &e) {
        return Message(u"surligneurInvalide", u"Expression refusée : $1", e.Message());
    }

    const TUserStyle &user = kUserStyles[Number - 1];
    TSyntaxFormat *style = Lexer.Formats()->Add();
    // Names are unique in a lexer: a second highlight of the same style gets a number.
    const QString base = QString::fromUtf16(user.Name);
    QString name = base;
    for (int n = 2;; ++n) {
        // The name is set and read back; a difference means it was not accepted, and the next
        // number is tried: "Style1", "Style1 (2)", "Style1 (3)".
        style->SetDisplayName(name);
        if (style->DisplayName() == name)
            break;
        name = QStringLiteral("%1 (%2)").arg(base).arg(n);
    }
    // This is a copy, so the colour reaches the style only through SetFont.
    TFont font = style->Font();
    font.SetColor(user.Text);
    style->SetFont(font);
    style->SetBgColor(user.Background);

    // Index 0 puts the new rule ahead of those already in the lexer, so the latest highlight
    // stands first.
    TTokenRule *rule = Lexer.TokenRules()->Insert(0);
    rule->SetDisplayName(name);
    rule->SetExpression(Expression);
    // The rule finds its style by name, so the style must already have its final, unique name.
    rule->SetStyleName(style->DisplayName());
    return QString();
}

// No pointer is kept: the constructor makes the registry the QObject parent, which deletes the
// object.
void InstallDisplayCommands(TCommandRegistry &Registry)
{
    (new TDisplayCommands(Registry))->Install();
}
