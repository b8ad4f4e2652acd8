/*
 * Turns tables of rows into registry commands that work on whichever document is active when they
 * run. Install builds the tables and Add wraps a row's handler, so that the handler receives a
 * document and its memo. A typical handler reads the selection or the whole text, computes the
 * complete new string, puts it in the memo as one change and then marks the document modified.
 * Because the string is finished before the memo is touched, a failed conversion or an unreadable
 * file leaves the text as it was. Inserted files and joined text take their line ends from
 * DocumentBreak.
 */
#include "tools/convert/convertcommands.h"

#include "app/commands/commandregistry.h"
#include "app/completion/autocompletion.h"
#include "app/settings/configkeys.h"
#include "common/htmlentities.h"
#include "documents/window/mainwindowservices.h"
#include "documents/window/mdichild.h"
#include "engine/memo/multicaret/multicaretmemo.h"
#include "engine/services/popups/paramcompletion.h"
#include "engine/text/library/lexerlibrary.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/support/waitcursor.h"
#include "engine/text/syntax/lexer.h"
#include "platform/core/exception.h"
#include "platform/core/runtime.h"
#include "platform/core/uitext.h"
#include "platform/gui/application.h"
#include "tools/convert/joindialog.h"
#include "tools/convert/partfiles.h"
#include "tools/convert/splitdialog.h"
#include "tools/core/cipher.h"
#include "tools/core/conversions.h"
#include "tools/core/generators.h"
#include "tools/core/jsonlayout.h"
#include "tools/core/splitting.h"
#include "tools/lines/lineframe.h"
#include "tools/lines/lineprompts.h"
#include "tools/lines/wrappers.h"
#include "tools/menus/toolmenus.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QRandomGenerator>

namespace {

// Goes with HasSelection, whose answer depends on both the active editor and the length of its
// selection.
constexpr TCommandTriggers kOnSelection
    = TCommandTrigger::ActiveDocument | TCommandTrigger::Selection;

// Leaves placeholders such as $1 in the text; a caller that has values for them replaces them
// afterwards, as Json does.
QString Message(const char *Key, const char16_t *BuiltIn)
{
    return UiText(
        QStringLiteral("Messages"), QString::fromLatin1(Key), QString::fromUtf16(BuiltIn));
}

// The line end of the document's text: its format when one is set, else its first break,
// else CR LF.
QString DocumentBreak(const TCustomSyntaxMemo &Memo)
{
    // A format that is set wins over the breaks the text really holds; tfDefault alone leaves the
    // switch and looks at the text.
    switch (Memo.Lines()->TextFormat) {
    case tfCR_NL:
        return QStringLiteral("\r\n");
    case tfCR:
        return QStringLiteral("\r");
    case tfNL:
        return QStringLiteral("\n");
    case tfDefault:
        break;
    }
    return FirstLineBreak(Memo.Lines()->Text());
}

bool EndsWithBreak(QStringView Text)
{
    return Text.endsWith(u'\n') || Text.endsWith(u'\r');
}

// The whole text as one replacement of the part that changed; the caret keeps its line and
// column.
bool ReplaceWholeText(TCustomSyntaxMemo &Memo, QString Result)
{
    // The old text and the caret are both read before the change, since the replacement can move
    // the caret.
    const QString old = Memo.Lines()->Text();
    const QPoint caret = CaretLineColumn(Memo);
    // The bracket lives until the return, so the replacement and the caret's return belong to the
    // same update.
    TCustomSyntaxMemo::TUpdateBracket bracket(Memo);
    const bool changed = ReplaceDifference(Memo, 0, old, std::move(Result));
    PutCaretBack(Memo, caret);
    return changed;
}

// The selection replaced as one change; the result stays selected when Select is set.
bool ReplaceSelection(TCustomSyntaxMemo &Memo, QString Result, bool Select)
{
    // The start is kept because the selection no longer describes the old text once the
    // replacement is done.
    const int start = Memo.SelStart();
    const QString old = Memo.Lines()->Text().mid(start, Memo.SelLength());
    // The length must be taken before Result is moved into ReplaceDifference. With a start of 5
    // and a result of 4 characters, Select leaves positions 5 to 9 selected; otherwise the caret
    // lands at 9 with nothing selected.
    const int length = int(Result.size());
    TCustomSyntaxMemo::TUpdateBracket bracket(Memo);
    const bool changed = ReplaceDifference(Memo, start, old, std::move(Result));
    if (Select)
        Memo.SetSelection(start, length);
    else {
        Memo.ResetSelection();
        Memo.SetCaretStrPos(start + length);
    }
    return changed;
}

// A file's text for the insertions: its lines, each followed by Break.
QString FileText(const QString &Path, const QString &Break)
{
    // Decodes the bytes, cuts the text into lines and joins them again with Break, so the file's
    // own line ends do not reach the document. A file that can't be opened raises EFOpenError,
    // with the system's reason in the built-in message; the callers read the file before they
    // change any text.
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(UiText(QStringLiteral("Messages"), QStringLiteral("concatenerIllisible"),
            QStringLiteral("Le fichier « $1 » ne peut pas être lu : ") + file.errorString(), Path));
    return TexteDesLignes(LignesDuTexte(TexteDesOctets(file.readAll())), Break);
}

// Holds the handlers and what they share. The registry is its QObject parent and so deletes it;
// the registered lambdas keep a pointer to it, so it has to live as long as the commands can run.
class TConvertCommands : public QObject
{
public:
    TConvertCommands(TCommandRegistry &Registry, TAutoCompletion *Completion)
        : QObject(&Registry), FRegistry(Registry), FCompletion(Completion)
    {
        setObjectName(QStringLiteral("ConvertCommands"));
    }

    void Install();

private:
    using TWork = std::function<void(TMDIChild &Document, TSyntaxMemo &Memo)>;
    // One command of a table. The tables fill it by position, so the order of the fields matters;
    // those with defaults stand last, which lets a row stop after Work.
    struct TRow
    {
        const char *Name;
        const char16_t *Caption;
        const char *Menu;
        // Place within the menu. The steps leave gaps: Install puts the join command at 40,
        // between the rows 30 and 50 of FileRows.
        int Order;
        bool SeparatorBefore;
        TWork Work;
        std::function<bool()> Enabled = nullptr; // empty: a document is active
        // Read by Add only when Enabled is set; without a condition of its own the row's triggers
        // are ignored.
        TCommandTriggers EnabledOn = {};
        QKeySequence Shortcut = {};
    };
    void Add(const TRow &Row);
    // Asked again at each use, because the active document changes between commands. Null when
    // there is none.
    TMDIChild *Document() const { return FRegistry.Context().Document(); }
    QWidget *Parent() const { return FRegistry.Context().Window; }
    // False without an editor, so the condition can be evaluated while no document is open.
    bool HasSelection() const
    {
        const TCustomSyntaxMemo *editor = FRegistry.Context().Editor();
        return editor && editor->SelLength() > 0;
    }

    std::vector<TRow> ConversionRows();
    std::vector<TRow> GeneratorRows();
    std::vector<TRow> FileRows();

    void Hexa(TMDIChild &Document, TSyntaxMemo &Memo, bool ToHexa);
    void Html(TMDIChild &Document, TSyntaxMemo &Memo, QString (*Convert)(const QString &));
    void Url(TMDIChild &Document, TSyntaxMemo &Memo, bool Encode);
    void Json(TMDIChild &Document, TSyntaxMemo &Memo);
    void Cipher(TMDIChild &Document, TSyntaxMemo &Memo, TModeChiffre Mode);
    void CommentBlock(TMDIChild &Document, TSyntaxMemo &Memo);
    void Sample(TMDIChild &Document, TSyntaxMemo &Memo);
    void Insert(TMDIChild &Document, TSyntaxMemo &Memo, const QString &Text);
    // Asks for a word count, writes the abbreviation "lorem<count>" and has Emmet expand it.
    void Lorem(TMDIChild &Document, TSyntaxMemo &Memo);

    QString ChooseFile();
    void InsertFileAt(TMDIChild &Document, TSyntaxMemo &Memo, int Line);
    void AppendFile(TMDIChild &Document, TSyntaxMemo &Memo);
    void InsertFromLine(TMDIChild &Document, TSyntaxMemo &Memo);
    void JoinFiles(TMDIChild *Document);
    void Join(const QStringList &Files);
    void Split(TMDIChild &Document, TSyntaxMemo &Memo);

    TCommandRegistry &FRegistry;
    // Used by CommentBlock alone, which does nothing when it is null.
    TAutoCompletion *FCompletion;
};

// Copies the row into a command specification and hands that to the registry; nothing keeps a
// reference to the row.
void TConvertCommands::Add(const TRow &Row)
{
    TCommandSpec spec;
    spec.Name = QString::fromLatin1(Row.Name);
    spec.Caption = QString::fromUtf16(Row.Caption);
    spec.Shortcut = Row.Shortcut;
    spec.Menu = QString::fromLatin1(Row.Menu);
    spec.MenuOrder = Row.Order;
    spec.SeparatorBefore = Row.SeparatorBefore;
    // Without a condition the specification keeps its own defaults for Enabled and EnabledOn.
    if (Row.Enabled) {
        spec.Enabled = Row.Enabled;
        spec.EnabledOn = Row.EnabledOn;
    }
    // Work is copied into the lambda because the tables are temporaries that are gone once Install
    // returns. The document is looked up when the command runs, not when it is registered, and its
    // absence makes the command do nothing.
    spec.Execute = [this, work = Row.Work] {
        TMDIChild *document = Document();
        if (!document)
            return;
        work(*document, *document->Editeur());
    };
    FRegistry.Add(std::move(spec));
}

std::vector<TConvertCommands::TRow> TConvertCommands::ConversionRows()
{
    const char *menu = toolmenus::kConversion;
    const auto selected = [this] { return HasSelection(); };
    // These helpers return a handler with its option already bound. The option is captured by
    // value, since the helpers' parameters no longer exist when the command runs.
    const auto hexa = [this](bool ToHexa) {
        return [this, ToHexa](
                   TMDIChild &Document, TSyntaxMemo &Memo) { Hexa(Document, Memo, ToHexa); };
    };
    const auto html = [this](QString (*Convert)(const QString &)) {
        return [this, Convert](
                   TMDIChild &Document, TSyntaxMemo &Memo) { Html(Document, Memo, Convert); };
    };
    const auto url = [this](bool Encode) {
        return
            [this, Encode](TMDIChild &Document, TSyntaxMemo &Memo) { Url(Document, Memo, Encode); };
    };
    const auto cipher = [this](TModeChiffre Mode) {
        return
            [this, Mode](TMDIChild &Document, TSyntaxMemo &Memo) { Cipher(Document, Memo, Mode); };
    };
    // The hexadecimal rows require a selection. The others have no condition beyond an active
    // document, because their handlers fall back on the whole text when nothing is selected.
    return {
        {"actASCII2Hexa", u"ASCII en Hexa", menu, 10, false, hexa(true), selected, kOnSelection},
        {"actHexa2ASCII", u"Hexa en ASCII", menu, 20, false, hexa(false), selected, kOnSelection},
        {"actASCII2HTML", u"ASCII en HTML", menu, 30, true, html(&TexteVersHTML)},
        {"actASCII2HTMLSauf", u"ASCII en HTML (sauf < > \")", menu, 40, false,
            html(&TexteVersHTMLSaufBalises)},
        {"actHTML2ASCII", u"HTML en ASCII", menu, 50, false, html(&HTMLVersTexte)},
        {"actEncodageURL", u"Encodage URL", menu, 60, true, url(true)},
        {"actDecodageURL", u"Decodage URL", menu, 70, false, url(false)},
        {"actFormatJSON", u"Formater JSON", menu, 80, true,
            [this](TMDIChild &Document, TSyntaxMemo &Memo) { Json(Document, Memo); }},
        {"actCrypter", u"Crypter", toolmenus::kCipher, 10, false, cipher(TModeChiffre::Chiffrer)},
        {"actDecrypter", u"Décrypter", toolmenus::kCipher, 20, false,
            cipher(TModeChiffre::Dechiffrer)},
    };
}

std::vector<TConvertCommands::TRow> TConvertCommands::GeneratorRows()
{
    const char *menu = toolmenus::kInsertion;
    // Settings may be an empty function or return null; highlighting then counts as on. Only a
    // configuration with surligneur off, or the lack of a document, disables the command. That
    // setting can change while the same document stays active, and the row lists Idle among its
    // triggers.
    const auto highlighting = [this] {
        if (!Document())
            return false;
        const auto &settings = FRegistry.Context().Settings;
        const TConfig *config = settings ? settings() : nullptr;
        return !config || config->surligneur;
    };
    // In the first row nullptr and {} stand for the default condition and triggers; they are there
    // so that the shortcut falls on its own field.
    return {
        {"actGenererCommentaire", u"Générer commentaire", menu, 600, true,
            [this](TMDIChild &Document, TSyntaxMemo &Memo) { CommentBlock(Document, Memo); },
            nullptr, {}, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::ALT | Qt::Key_C)},
        {"actGenererExemple", u"Générer un code exemple", menu, 610, false,
            [this](TMDIChild &Document, TSyntaxMemo &Memo) { Sample(Document, Memo); },
            highlighting, TCommandTrigger::ActiveDocument | TCommandTrigger::Idle},
        {"actGenererMotPasse", u"Générer un mot de passe", menu, 620, false,
            [this](TMDIChild &Document, TSyntaxMemo &Memo) {
                // The system generator draws from the operating system's random source, not from a
                // seeded sequence that could be repeated.
                Insert(Document, Memo, MotDePasse(*QRandomGenerator::system()));
            }},
        {"actGenererUUID", u"Générer UUID", menu, 630, false,
            [this](
                TMDIChild &Document, TSyntaxMemo &Memo) { Insert(Document, Memo, NouvelUUID()); }},
        {"actLorem", u"Lorem ipsum...", menu, 640, false,
            [this](TMDIChild &Document, TSyntaxMemo &Memo) { Lorem(Document, Memo); }},
    };
}

// The handlers take zero-based lines: 0 puts the file in front of the first line.
std::vector<TConvertCommands::TRow> TConvertCommands::FileRows()
{
    const char *menu = toolmenus::kJoin;
    return {
        {"actConcatenerDebutFichier", u"Au début du fichier...", menu, 10, false,
            [this](TMDIChild &Document, TSyntaxMemo &Memo) { InsertFileAt(Document, Memo, 0); }},
        {"actConcatenerFinFichier", u"A la fin du fichier...", menu, 20, false,
            [this](TMDIChild &Document, TSyntaxMemo &Memo) { AppendFile(Document, Memo); }},
        {"actConcatenerFromLine", u"A partir de la ligne...", menu, 30, false,
            [this](TMDIChild &Document, TSyntaxMemo &Memo) { InsertFromLine(Document, Memo); }},
        {"actScinderParLigne", u"Scinder le fichier par ligne...", menu, 50, true,
            [this](TMDIChild &Document, TSyntaxMemo &Memo) { Split(Document, Memo); }},
    };
}

void TConvertCommands::Install()
{
    for (auto rows : {ConversionRows(), GeneratorRows(), FileRows()})
        for (const TRow &row : rows)
            Add(row);
    // Joining needs no document: the joined text opens as a new one.
    TCommandSpec join;
    join.Name = QStringLiteral("actConcatenerPlusieursFichiers");
    join.Caption = QStringLiteral("Plusieurs fichiers...");
    join.Menu = QString::fromLatin1(toolmenus::kJoin);
    join.MenuOrder = 40;
    // This command bypasses Add, whose wrapper would return at once when no document is active.
    join.Enabled = CommandAlwaysEnabled;
    // The document may be null here; JoinFiles uses it just to find a starting folder.
    join.Execute = [this] { JoinFiles(Document()); };
    FRegistry.Add(std::move(join));
}

void TConvertCommands::Hexa(TMDIChild &Document, TSyntaxMemo &Memo, bool ToHexa)
{
    // There is no fallback on the whole text here, unlike in the other conversions.
    if (Memo.SelLength() <= 0)
        return;
    const QString selected = Memo.SelText();
    QString result;
    if (ToHexa)
        result = CaracteresVersHexa(selected);
    else {
        // On failure this is the position of the offending characters, and the message quotes up
        // to two of them from there. The exception leaves before the memo is changed.
        qsizetype bad = 0;
        std::optional<QString> text = HexaVersCaracteres(selected, &bad);
        if (!text)
            throw EConvertError(UiText(QStringLiteral("Messages"), QStringLiteral("hexaInvalide"),
                QStringLiteral("« $1 » n'est pas une valeur hexadécimale valide."),
                selected.mid(bad, 2)));
        result = std::move(*text);
    }
    TWaitCursor cursor;
    // The result stays selected, so the opposite command can be applied to it straight away.
    if (ReplaceSelection(Memo, std::move(result), true))
        Document.Setmodifie(true);
}

void TConvertCommands::Html(
    TMDIChild &Document, TSyntaxMemo &Memo, QString (*Convert)(const QString &))
{
    // An empty document gets a notice instead of a command that seems to do nothing.
    if (Memo.Lines()->TextLength() == 0) {
        LineInform(Parent(), Message("fonctionInutile", u"Fonction inutile"),
            Message("fichierVide", u"Le fichier est vide."));
        return;
    }
    TWaitCursor cursor;
    bool changed = false;
    // A selection goes to Convert in one piece, with any line breaks inside it, while the whole
    // text is converted line by line. The caret ends after the converted selection, which is not
    // kept selected.
    if (Memo.SelLength() > 0)
        changed = ReplaceSelection(Memo, Convert(Memo.SelText()), false);
    else
        changed = ReplaceWholeText(Memo,
            ConvertLines(Memo.Lines()->Text(),
                [Convert](QStringView Line) { return Convert(Line.toString()); }));
    if (changed)
        Document.Setmodifie(true);
}

void TConvertCommands::Url(TMDIChild &Document, TSyntaxMemo &Memo, bool Encode)
{
    TWaitCursor cursor;
    // One function serves both routes: it receives a selection as a single text, or one line at a
    // time through ConvertLines when nothing is selected.
    const auto convert
        = [Encode](QStringView Text) { return Encode ? EncoderURL(Text) : DecoderURL(Text); };
    const bool changed = Memo.SelLength() > 0
        ? ReplaceSelection(Memo, convert(Memo.SelText()), true)
        : ReplaceWholeText(Memo, ConvertLines(Memo.Lines()->Text(), convert));
    if (changed)
        Document.Setmodifie(true);
}

void TConvertCommands::Json(TMDIChild &Document, TSyntaxMemo &Memo)
{
    TWaitCursor cursor;
    const bool selection = Memo.SelLength() > 0;
    const QString text = selection ? Memo.SelText() : Memo.Lines()->Text();
    QString result;
    TJsonError error;
    // The result goes into a separate string, so on an error the text stays untouched and just the
    // position is shown. FormaterJSON sees nothing but the text it is given: with a selection, the
    // line and column count from the selection's start, not the document's.
    if (!FormaterJSON(text, result, error, DocumentBreak(Memo))) {
        QString message = Message("jsonInvalide",
            u"Le texte n'est pas une valeur JSON : erreur à la ligne $1, colonne $2.");
        // The placeholders are replaced by name, so a translation may put the column before the
        // line. A number put in for $1 cannot contain $2, which keeps the second replacement
        // exact.
        message.replace(QStringLiteral("$1"), QString::number(error.Line));
        message.replace(QStringLiteral("$2"), QString::number(error.Column));
        LineInform(Parent(),
            UiText(QStringLiteral("Actions"), QStringLiteral("FormatJSON"),
                QStringLiteral("Formater JSON")),
            message);
        return;
    }
    // A final break in the source is put back. Without it, formatting a selection of whole lines
    // would pull the next line up onto the last line of the result.
    if (EndsWithBreak(text))
        result += DocumentBreak(Memo);
    const bool changed = selection ? ReplaceSelection(Memo, std::move(result), true)
                                   : ReplaceWholeText(Memo, std::move(result));
    if (changed)
        Document.Setmodifie(true);
}

void TConvertCommands::Cipher(TMDIChild &Document, TSyntaxMemo &Memo, TModeChiffre Mode)
{
    TWaitCursor cursor;
    const QString key = CleTexte();
    // Each line is a separate call with the same key, so a line's result doesn't depend on the
    // lines around it.
    const auto convert
        = [&key, Mode](QStringView Line) { return vigenere(Line.toString(), key, Mode); };
    // A selection of nothing but blanks counts as no selection: with three spaces selected, the
    // whole text is converted.
    const QString selected = Memo.SelLength() > 0 ? Memo.SelText() : QString();
    const bool changed = !Trim(selected).isEmpty()
        ? ReplaceSelection(Memo, ConvertLines(selected, convert), true)
        : ReplaceWholeText(Memo, ConvertLines(Memo.Lines()->Text(), convert));
    if (changed)
        Document.Setmodifie(true);
}

// Empty text returns early so that the document is not marked as modified for nothing.
void TConvertCommands::Insert(TMDIChild &Document, TSyntaxMemo &Memo, const QString &Text)
{
    if (Text.isEmpty())
        return;
    Memo.InsertText(Text);
    Document.Setmodifie(true);
}

void TConvertCommands::Lorem(TMDIChild &Document, TSyntaxMemo &Memo)
{
    const std::optional<QString> count = LineInput(Parent(),
        UiText(QStringLiteral("Query"), QStringLiteral("nbMot"), QStringLiteral("Nombre de mots")),
        UiText(QStringLiteral("Query"), QStringLiteral("nbMotLibelle"),
            QStringLiteral("Nombre de mots :")),
        QStringLiteral("20"));
    // A cancelled prompt gives no value. An answer that is not a number is not rejected here; it
    // becomes part of the abbreviation as typed.
    if (!count)
        return;
    // The leading space separates the abbreviation from a word just before the caret. An answer of
    // "20 " is trimmed and gives " lorem20". The text must be in place before the expansion is
    // triggered, since that works on the document.
    Insert(Document, Memo, QStringLiteral(" lorem") + count->trimmed());
    // When no such command is registered, the abbreviation simply stays in the text.
    if (QAction *expand = FRegistry.Find(QStringLiteral("actEtendreEmmet")))
        expand->trigger();
}

// Reads the declaration on the caret's line, builds the whole comment from it, then writes it
// above. A line that is not recognised as a declaration leaves the document unchanged.
void TConvertCommands::CommentBlock(TMDIChild &Document, TSyntaxMemo &Memo)
{
    if (!FCompletion)
        return;
    const TAcOptions &options = FCompletion->Lists().Options;
    const TParamCompletion *hint = FCompletion->ParamCompletion1();
    // Without a parameter hint, a semicolon ends the declaration and a comma separates its
    // parameters.
    const QChar terminator = hint ? hint->TerminateChar() : QChar(u';');
    const QChar separator = hint ? hint->Separator() : QChar(u',');
    const int line = Memo.CaretPos().y();
    // Keeps Get within the existing lines, for instance when the text holds none.
    if (line < 0 || line >= Memo.Lines()->Count())
        return;
    TDeclaration declaration;
    if (!LireDeclaration(Memo.Lines()->Get(line), options.startParameter, options.closeParameter,
            terminator, separator, declaration))
        return;
    // All lines are prepared before the first insertion, because the insertions move the caret off
    // the line that was read. In the date pattern mm means the month, as FormatDateTime reads it;
    // Qt's own format strings use it for minutes.
    const QStringList lines = LignesCommentaire(declaration,
        FormatDateTime(QStringLiteral("dd/mm/yyyy"), QDateTime::currentDateTime()), NomAuteur());
    {
        TCustomSyntaxMemo::TUpdateBracket bracket(Memo);
        // Each comment line opens above the previous one: written from the bottom up.
        for (qsizetype i = lines.size() - 1; i >= 0; --i) {
            // For lines A, B and C, the loop writes C, then B above it, then A on top.
            // AddCommentLine has to come first, since InsertText writes at the caret it leaves on
            // the new line.
            AddCommentLine(Memo);
            Memo.InsertText(lines[i]);
            // Runs once, after the second line from the top is written and before the top one; a
            // block of a single line never gets here.
            if (i == 1)
                Document.Services().RefreshTodo();
        }
    }
    Document.Setmodifie(true);
}

void TConvertCommands::Sample(TMDIChild &Document, TSyntaxMemo &Memo)
{
    TSyntaxManager *manager = Document.Services().SyntaxManager1();
    TSyntAnalyzer *lexer = manager ? manager->CurrentLexer() : nullptr;
    // The sample's lines are joined with the document's break and get none after the last. No
    // manager or no lexer means nothing is inserted.
    if (lexer)
        Insert(Document, Memo, lexer->SampleText().join(DocumentBreak(Memo)));
}

// Holds the replacement for the file dialog. It is created at the first call and returned by
// reference, so SetConvertFileChooser assigns the very object ChooseFile reads.
std::function<QString()> &FileChooser()
{
    static std::function<QString()> chooser;
    return chooser;
}

QString TConvertCommands::ChooseFile()
{
    // The second pair of parentheses calls the stored function. Either route reports a cancelled
    // choice as an empty path, which the insert commands test.
    if (FileChooser())
        return FileChooser()();
    return QFileDialog::getOpenFileName(Parent(), QString(), QString(),
        UiText(QStringLiteral("Libelles"), QStringLiteral("tousLesFichiers"),
            QStringLiteral("Tous les fichiers (*)")));
}

// Line is zero-based. A value equal to the line count means after the last line, and an empty
// document takes the same route.
void TConvertCommands::InsertFileAt(TMDIChild &Document, TSyntaxMemo &Memo, int Line)
{
    const QString path = ChooseFile();
    if (path.isEmpty())
        return;
    TWaitCursor cursor;
    const QString brk = DocumentBreak(Memo);
    QString text = FileText(path, brk);
    const TSyntMemoStrings *lines = Memo.Lines();
    int pos = 0;
    if (Line >= lines->Count() || lines->TextLength() == 0) {
        // After the last line: the text goes at the end, on a line of its own.
        pos = lines->TextLength();
        // A text ending in "abc" without a break would otherwise run into the file's first line.
        if (pos > 0 && !EndsWithBreak(lines->Text()))
            text.prepend(brk);
    } else {
        // LineIndex counts characters from one and ReplaceText from zero, hence the subtraction.
        pos = lines->LineIndex(Line) - 1;
        text += brk; // an empty line before the line the text goes in front of
    }
    // A length of 0 replaces nothing, so this is a pure insertion.
    if (Memo.ReplaceText(pos, 0, text))
        Document.Setmodifie(true);
}

void TConvertCommands::AppendFile(TMDIChild &Document, TSyntaxMemo &Memo)
{
    const QString path = ChooseFile();
    if (path.isEmpty())
        return;
    TWaitCursor cursor;
    const QString brk = DocumentBreak(Memo);
    QString text = FileText(path, brk);
    const QString &current = Memo.Lines()->Text();
    // An empty document counts as ending with a break, so the file's text goes in unchanged, its
    // final break included.
    const bool finalBreak = current.isEmpty() || EndsWithBreak(current);
    // The break moves from the end of the inserted text to its front. Appending "b\n" to "a" gives
    // "a\nb", while appending it to "a\n" gives "a\nb\n".
    if (!finalBreak) {
        text.prepend(brk);
        text.chop(brk.size()); // the text's last line stays without a break, as it was
    }
    if (Memo.ReplaceText(int(current.size()), 0, text))
        Document.Setmodifie(true);
}

// Asks for a one-based line number, proposing the caret's line, and checks it before any file is
// asked for.
void TConvertCommands::InsertFromLine(TMDIChild &Document, TSyntaxMemo &Memo)
{
    const std::optional<QString> answer = LineInput(Parent(),
        UiText(
            QStringLiteral("Libelles"), QStringLiteral("concatener"), QStringLiteral("Concaténer")),
        UiText(QStringLiteral("Messages"), QStringLiteral("ConcatenerFromLine"),
            QStringLiteral("A partir de la ligne :")),
        QString::number(Memo.CaretPos().y() + 1));
    if (!answer)
        return;
    bool number = false;
    const int line = answer->trimmed().toInt(&number);
    // Text that is not a number, or -1, ends the command silently; 0 goes on to the range check
    // and raises the error.
    if (!number || line == -1)
        return;
    const int count = Memo.Lines()->Count();
    // One more than the line count is accepted. In a text of 10 lines, 11 becomes index 10, which
    // InsertFileAt takes as after the last line; 12 is refused.
    if (line < 1 || line > count + 1)
        throw EConvertError(UiText(QStringLiteral("Messages"), QStringLiteral("ligneHorsTexte"),
            QStringLiteral("La ligne $1 n'existe pas."), QString::number(line)));
    InsertFileAt(Document, Memo, line - 1);
}

void TConvertCommands::JoinFiles(TMDIChild *Document)
{
    QString folder;
    // With no document, or one without a file name, the folder stays empty and the dialog starts
    // in the home folder.
    if (Document && !Document->nomfic().isEmpty())
        folder = QFileInfo(Document->nomfic()).absolutePath();
    // The dialog calls Join while it is still open; it returns no list of files afterwards.
    TfConcatenationMultiple dialog(
        folder, [this](const QStringList &Files) { Join(Files); }, Parent());
    LineShowModal(dialog);
}

void TConvertCommands::Join(const QStringList &Files)
{
    if (Files.isEmpty()) {
        LineInform(Parent(),
            UiText(QStringLiteral("Libelles"), QStringLiteral("concatener"),
                QStringLiteral("Concaténer")),
            Message("ConcatenationMultipleSelection",
                u"Sélectionnez au moins un fichier à concaténer."));
        return;
    }
    // Called from the dialog's button: nothing may escape into its event loop.
    Guarded(
        [&] {
            TWaitCursor cursor;
            QList<QStringList> texts;
            // Every file is read before a new document is created, so an unreadable one leaves no
            // empty document behind. A plain "\n" serves for now because the new document's break
            // isn't known yet.
            for (const QString &file : Files)
                texts << LignesDuTexte(FileText(file, QStringLiteral("\n")));
            QAction *create = FRegistry.Find(QStringLiteral("FileNew1"));
            if (!create)
                return;
            create->trigger();
            // The active document is asked for again, as creating one is expected to make it the
            // active one. The returns here leave the lambda, not the dialog.
            TMDIChild *joined = Document();
            if (!joined)
                return;
            TSyntaxMemo &memo = *joined->Editeur();
            const QString brk = DocumentBreak(memo);
            QString text;
            // The lines are rebuilt with the new document's break, and one further break follows
            // each file's text.
            for (const QStringList &lines : texts)
                text += TexteDesLignes(lines, brk) + brk;
            // The replacement covers the full length, so anything the new document starts with
            // gives way to the joined text.
            const QString &current = memo.Lines()->Text();
            if (memo.ReplaceText(0, int(current.size()), text))
                joined->Setmodifie(true);
        },
        Parent());
}

void TConvertCommands::Split(TMDIChild &Document, TSyntaxMemo &Memo)
{
    // A document without a file lends its title to the names of the parts, and the home folder is
    // proposed for them.
    const QString path = Document.nomfic().isEmpty() ? Document.titre() : Document.nomfic();
    const QString folder = Document.nomfic().isEmpty()
        ? QDir::homePath()
        : QFileInfo(Document.nomfic()).absolutePath();
    TfScinderLigne dialog(folder, Parent());
    LineShowModal(dialog);
    if (!dialog.ok)
        return;
    const int n = dialog.Number();
    TWaitCursor cursor;
    const QString brk = DocumentBreak(Memo);
    QStringList parts;
    // The dialog's choice decides how n is used. RepartirLignes returns lists of lines that still
    // have to be joined, while TextesDesBlocs returns finished texts.
    if (dialog.Dealt()) {
        for (const QStringList &part : RepartirLignes(LignesDuTexte(Memo.Lines()->Text()), n))
            parts << TexteDesLignes(part, brk);
    } else
        parts = TextesDesBlocs(Memo.Lines()->Text(), n, brk);
    QStringList names;
    // The names follow the order of the parts, so that names[i] belongs to parts[i]; the index
    // given to NomPartie starts at 0.
    for (qsizetype i = 0; i < parts.size(); ++i)
        names << NomPartie(path, dialog.Folder(), int(i));
    const TSyntMemoStrings *store = Memo.Lines();
    TPartFormat format;
    // The parts take the encoding and line break of the document. A signature is asked for only
    // when the coding is not tcAnsi and the document does not skip its own.
    format.Coding = store->TextCoding;
    format.Signature = store->TextCoding != tcAnsi && !store->SkipSignature;
    format.CharSet = store->CharSet;
    format.CodePage = store->CodePage;
    format.Break = brk;
    const QString title = dialog.windowTitle();
    // The first callback tells whether a name is the document's own file; the second shows the
    // files that already exist and returns the user's answer.
    const TPartWriting done = WriteParts(
        parts, names, format, [&Document](const QString &Name) { return Document.IsTheFile(Name); },
        [&](const QStringList &Existing) {
            return LineConfirm(Parent(), title,
                UiText(QStringLiteral("Messages"), QStringLiteral("ScinderRemplacer"),
                    QStringLiteral("Ces fichiers existent déjà et seront remplacés :\n$1"),
                    Existing.join(u'\n')));
        });
    // Tested first because Error then holds the name of the refused part, not the reason for a
    // failed write. When neither case applies, nothing is shown.
    if (done.Refused)
        LineInform(Parent(), title,
            UiText(QStringLiteral("Messages"), QStringLiteral("ScinderFichierDocument"),
                QStringLiteral("La partie « $1 » serait le fichier du document lui-même : aucun "
                               "fichier n'a été écrit."),
                done.Error));
    else if (!done.Error.isEmpty()) {
        QString message = UiText(QStringLiteral("Messages"), QStringLiteral("ScinderEchec"),
            QStringLiteral("L'écriture s'est arrêtée : $1\nParties écrites : $2"), done.Error);
        // The list of written parts goes in after UiText has filled $1; a dash stands for an empty
        // list.
        message.replace(QStringLiteral("$2"),
            done.Written.isEmpty() ? QStringLiteral("-") : done.Written.join(QStringLiteral(", ")));
        LineWarn(Parent(), title, message);
    }
}

} // namespace

// The setting is shared by the whole program. Passing an empty function brings the dialog back.
void SetConvertFileChooser(std::function<QString()> Chooser)
{
    FileChooser() = std::move(Chooser);
}

// The object is not lost: its constructor makes the registry its parent, which deletes it.
void InstallConvertCommands(TCommandRegistry &Registry, TAutoCompletion *Completion)
{
    (new TConvertCommands(Registry, Completion))->Install();
}
