/*
 * Sorts, transposes, aligns and fills the text of the active document and manages its column
 * markers. The install function at the end binds each command name to a handler, wrapped so that
 * the active editor or document is looked up when the command runs. Handlers ask the user first
 * where needed; the text commands then build the complete new text and hand it to one shared
 * function that replaces the old one and places the caret. The marker commands leave the text
 * alone and change a list kept by the document.
 */
#include "tools/arrange/arrangecommands.h"
#include "tools/arrange/arrangework.h"

#include "app/commands/commandregistry.h"
#include "documents/window/mdichild.h"
#include "engine/memo/multicaret/multicaretmemo.h"
#include "engine/text/store/memostrings.h"
#include "platform/core/uitext.h"
#include "tools/arrange/filldialog.h"
#include "tools/arrange/sortdialog.h"
#include "tools/core/columnmarks.h"
#include "tools/core/linetools.h"
#include "tools/core/sorting.h"
#include "tools/lines/lineframe.h"
#include "tools/lines/lineprompts.h"

#include <QAction>
#include <QPushButton>
#include <QRandomGenerator>

namespace {

// Shared by the three sort commands so that they land in the same sub-menu.
const char *const kSortMenu = "outils/trier";

// Looks a text up under "Messages" and passes the built-in French wording along with the key.
QString Message(const char *Key, const char16_t *BuiltIn)
{
    return UiText(
        QStringLiteral("Messages"), QString::fromLatin1(Key), QString::fromUtf16(BuiltIn));
}

// Like Message, but for the titles and labels of input boxes, which are kept under "Query".
QString Query(const char *Key, const char16_t *BuiltIn)
{
    return UiText(QStringLiteral("Query"), QString::fromLatin1(Key), QString::fromUtf16(BuiltIn));
}

QString EmptyFileMessage()
{
    return UiText(QStringLiteral("Messages"), QStringLiteral("fichierVide"),
        QStringLiteral("Le fichier est vide."));
}

// Built anew for each run, so the handler gets the window and progress display the context holds
// at that moment.
TLineToolHost HostOf(const TCommandContext &Context)
{
    TLineToolHost host;
    host.Parent = Context.Window;
    host.Progress = Context.Progress;
    return host;
}

// The caption may contain the "&" of its keyboard mnemonic, which callers strip for window titles.
// An unregistered name gives an empty string.
QString CaptionOf(const TCommandRegistry &Registry, const char *Name)
{
    const QAction *action = Registry.Find(QString::fromLatin1(Name));
    return action ? action->text() : QString();
}

// The lines of a text, as its cut counts them.
int LineCount(QStringView Text)
{
    // A CR directly before an LF isn't counted, so a CRLF pair counts once, at its LF. A last line
    // without a break adds one: "a\r\nb" gives 2, "a\n" gives 1 and an empty text gives 0.
    int count = 0;
    for (qsizetype i = 0; i < Text.size(); ++i)
        if (Text[i] == u'\n'
            || (Text[i] == u'\r' && (i + 1 == Text.size() || Text[i + 1] != u'\n')))
            ++count;
    return count + (FinalBreakLength(Text) == 0 && !Text.isEmpty() ? 1 : 0);
}

// Writes Result in place of Length characters at Pos as one replacement, then leaves the caret
// at Caret (an offset) without selection, in view.
void ReplaceAndPlace(TCustomSyntaxMemo &Memo, int Pos, int Length, QString Result, int Caret)
{
    const QString &text = Memo.Lines()->Text();
    {
        // The inner block ends the update before ScrollCaret runs, so scrolling works on the
        // finished text and caret.
        TCustomSyntaxMemo::TUpdateBracket bracket(Memo);
        ReplaceDifference(Memo, Pos, QStringView(text).sliced(Pos, Length), std::move(Result));
        Memo.ResetSelection();
        // The result may be shorter than the old text, so an offset taken beforehand could lie
        // past the new end.
        Memo.SetCaretStrPos(std::min(Caret, Memo.Lines()->TextLength()));
    }
    Memo.ScrollCaret();
}

} // namespace

// The quick sorts: the selection, or the whole text without one.
void QuickSortLines(TCustomSyntaxMemo &Memo, const TLineToolHost &Host, bool Descending)
{
    if (Memo.Lines()->Count() == 0) {
        LineInform(Host.Parent, QString(), EmptyFileMessage());
        return;
    }
    // The total is 0 because the sort reports no steps in between.
    TLineWork work(Host, 0);
    const int start = Memo.SelLength() > 0 ? Memo.SelStart() : 0;
    const int length = Memo.SelLength() > 0 ? Memo.SelLength() : Memo.Lines()->TextLength();
    // Taken before the replacement. With a selection the caret goes to its start, otherwise it
    // keeps its offset, even though another line may stand there after the sort.
    const int caret = Memo.SelLength() > 0 ? Memo.SelStart() : Memo.CaretStrPos();
    const QString &text = Memo.Lines()->Text();
    QString result
        = SortLines(QStringView(text).sliced(start, length), Descending, Memo.TextLineBreak());
    ReplaceAndPlace(Memo, start, length, std::move(result), caret);
}

// Sorts everything even when there is a selection, which here decides just where the caret ends
// up. It doesn't check for an empty text; DialogSort does that before it calls.
void SortWholeText(
    TCustomSyntaxMemo &Memo, const TLineToolHost &Host, const TSortKeys &Keys, bool Descending)
{
    TLineWork work(Host, 0);
    const int caret = Memo.SelLength() > 0 ? Memo.SelStart() : Memo.CaretStrPos();
    const int length = Memo.Lines()->TextLength();
    QString result = SortLines(Memo.Lines()->Text(), Keys, Descending, Memo.TextLineBreak());
    ReplaceAndPlace(Memo, 0, length, std::move(result), caret);
}

// Aligns the selection, or the whole text without one. The progress total is twice the line count,
// so three lines make 6 steps.
void AlignCsvColumns(TCustomSyntaxMemo &Memo, const TLineToolHost &Host, const QString &Separator)
{
    const bool selection = Memo.SelLength() > 0;
    const int start = selection ? Memo.SelStart() : 0;
    const int length = selection ? Memo.SelLength() : Memo.Lines()->TextLength();
    const int caret = selection ? Memo.SelStart() : Memo.CaretStrPos();
    // Read in place: the text does not change before the replacement.
    const QStringView text = QStringView(Memo.Lines()->Text()).sliced(start, length);
    // Both passes walk every line.
    TLineWork work(Host, 2 * LineCount(text));
    QString result = AlignColumnsForText(
        text, Separator, Memo.TextLineBreak(), [&work](int Done) { work.Step(Done); });
    ReplaceAndPlace(Memo, start, length, std::move(result), caret);
}

void FillDocument(TCustomSyntaxMemo &Memo, const TLineToolHost &Host, const TFillOptions &Options,
    int LinesOfEmptyText)
{
    // Kept as column and line, not as an offset: filling changes the line lengths, and the same
    // offset would fall on a different line.
    const QPoint caret = Memo.CaretPos();
    const int length = Memo.Lines()->TextLength();
    QString result;
    {
        // An empty text has no lines of its own, so the number of lines to create sets the total
        // instead. The block ends the progress display before the text is replaced.
        TLineWork work(Host, std::max(Memo.Lines()->Count(), LinesOfEmptyText));
        // The callback returns a random number from 0 up to Bound - 1.
        result = FillText(
            Memo.Lines()->Text(), Options,
            [](int Bound) { return int(QRandomGenerator::global()->bounded(Bound)); },
            Memo.TextLineBreak(), LinesOfEmptyText, [&work](int Done) { work.Step(Done); });
    }
    // The caret goes to 0 for the moment; the line below returns it to its column and line.
    ReplaceAndPlace(Memo, 0, length, std::move(result), 0);
    PutCaretBack(Memo, caret);
}

namespace {

void DialogSort(TCommandRegistry &Registry, TCustomSyntaxMemo &Memo, const TLineToolHost &Host)
{
    // Checked before the dialog is built, so the user isn't asked for sort keys when there is
    // nothing to sort.
    if (Memo.Lines()->Count() == 0) {
        LineInform(Host.Parent, QString(), EmptyFileMessage());
        return;
    }
    TTri dialog(Host.Parent);
    const QString caption = CaptionOf(Registry, "actTrier");
    // The title drops the "&", which a window title would show as a character. The button keeps it
    // as its mnemonic: "&Trier" becomes "Trier" in the title.
    dialog.setWindowTitle(QString(caption).remove(u'&'));
    dialog.BitBtn1->setText(caption);
    LineShowModal(dialog);
    if (!dialog.ok)
        return;
    SortWholeText(Memo, Host, dialog.Keys(), dialog.Descending());
}

// Exchanges the selections of exactly two carets.
void Transpose(TSyntaxMemo &Memo, const TLineToolHost &Host)
{
    // Prepared up front because both refusals below show it: a wrong number of carets, and spans
    // that SwapSpans doesn't accept.
    const QString refused = Message("TransposerKO",
        u"La transposition nécessite exactement deux curseurs, chacun avec sa sélection.");
    if (Memo.CaretsCount() != 2) {
        LineInform(Host.Parent, QString(), refused);
        return;
    }
    // Turns a caret's point into an offset and joins it with that caret's selection to get the
    // span in the text.
    const TTextSpan a
        = CaretSelectionSpan(Memo.CaretPosToStrPos(Memo.GetCaret(0)), Memo.GetCaretSel(0));
    const TTextSpan b
        = CaretSelectionSpan(Memo.CaretPosToStrPos(Memo.GetCaret(1)), Memo.GetCaretSel(1));
    int pos = 0, length = 0;
    QString result;
    // Fills in the range to replace and its new content. On failure the text and the carets stay
    // as they were.
    if (!SwapSpans(Memo.Lines()->Text(), a, b, pos, length, result)) {
        LineInform(Host.Parent, QString(), refused);
        return;
    }
    // Done after both spans have been read, as they come from these carets, and before the text
    // changes under them.
    Memo.RemoveCarets(true);
    // The caret lands at the end of the replaced range.
    ReplaceAndPlace(Memo, pos, length, std::move(result), pos + length);
}

void AlignCsv(TCustomSyntaxMemo &Memo, const TLineToolHost &Host)
{
    const std::optional<QString> separator
        = LineInput(Host.Parent, Query("separateurCSV", u"Colonage CSV"),
            Query("separateurCSVLibelle", u"Séparateur :"), QString());
    // Cancelling stops here. An empty answer is not a cancel and goes on to the alignment.
    if (!separator)
        return;
    AlignCsvColumns(Memo, Host, *separator);
}

void MarkCaretColumn(TMDIChild &Document)
{
    TSyntaxMemo *memo = Document.Editeur();
    QList<int> *markers = Document.FColMarkers();
    if (!memo || !markers)
        return;
    // Takes the caret's column counted from 0. Running the command again on the same column
    // removes the marker.
    ToggleColumnMarker(*markers, memo->CaretPos().x());
    // The markers belong to the document, not to the text, so changing them doesn't repaint the
    // editor by itself.
    memo->Invalidate();
}

void MarkSeparatorColumns(TMDIChild &Document, const TLineToolHost &Host)
{
    TSyntaxMemo *memo = Document.Editeur();
    QList<int> *markers = Document.FColMarkers();
    if (!memo || !markers)
        return;
    const std::optional<QString> character
        = LineInput(Host.Parent, Query("marquerColonneTitre", u"Marquer une colonne"),
            Query("marquerColonneLibelle", u"Caractère séparateur :"), QString());
    if (!character)
        return;
    const int line = memo->CaretPos().y();
    if (line < 0 || line >= memo->Lines()->Count())
        return;
    const QString &text = memo->Lines()->Text();
    // LineIndex counts from 1, while sliced expects an offset from 0.
    const int from = memo->Lines()->LineIndex(line) - 1;
    // Adds the columns found to the markers already there instead of replacing them.
    markers->append(SeparatorColumns(
        QStringView(text).sliced(from, memo->Lines()->LineLength(line)), *character));
}

void ClearColumnMarkers(TMDIChild &Document)
{
    if (QList<int> *markers = Document.FColMarkers())
        markers->clear();
    if (TSyntaxMemo *memo = Document.Editeur())
        memo->Invalidate();
}

bool BlankText(const QString &Text)
{
    return IsBlankLine(Text);
}

void Fill(TCommandRegistry &Registry, TMDIChild &Document, const TLineToolHost &Host)
{
    TSyntaxMemo *memo = Document.Editeur();
    if (!memo)
        return;
    TfRemplir dialog(Host.Parent);
    dialog.setWindowTitle(QString(CaptionOf(Registry, "actRemplir")).remove(u'&'));
    // Caret and block are read before the dialog opens and passed to it as its starting values.
    const QPoint caret = memo->CaretPos();
    const QRect block = memo->SelRect();
    // The block counts as selected in column mode alone, and not when it holds nothing but blanks.
    dialog.BlocSelectionne = Document.TypeSelection() == TCustomSyntaxMemo::msColumn
        && memo->HaveSelection() && !BlankText(memo->SelText());
    dialog.nbLigne = memo->Lines()->Count();
    dialog.caretPosX = caret.x() + 1;
    dialog.caretposy = caret.y() + 1;
    dialog.debutBloc = QPoint(block.left(), block.top());
    dialog.finBloc = QPoint(block.right(), block.bottom());
    // The caret can stand on a line the text doesn't have, as in an empty text; the length is then
    // 0.
    dialog.largeurligne
        = caret.y() < memo->Lines()->Count() ? memo->Lines()->LineLength(caret.y()) : 0;
    dialog.Prepare();
    LineShowModal(dialog);
    if (!dialog.ok)
        return;

    FillDocument(*memo, Host, dialog.Options(), dialog.fin - dialog.deb + 1);
}

// What the commands differ in, filled by position in the calls below, so the order of the fields
// matters. Key finds the caption under "Actions", with Caption as the built-in wording; Hint may
// be null.
struct TArrangeCommand
{
    const char *Name;
    const char *Key;
    const char16_t *Caption;
    const char16_t *Hint;
    const char *Menu;
    int Order;
    bool SeparatorBefore;
};

} // namespace

void InstallArrangeCommands(TCommandRegistry &Registry)
{
    // The stored handlers outlive this call, so they copy this pointer instead of referring to a
    // local.
    TCommandRegistry *registry = &Registry;
    // Despite its name this just builds the spec and returns it. The caller registers it, which
    // leaves room to set more first, as the transpose command does with its shortcut.
    const auto add = [&Registry](const TArrangeCommand &c, std::function<void()> Execute) {
        TCommandSpec spec;
        spec.Name = QString::fromLatin1(c.Name);
        spec.Caption = UiText(
            QStringLiteral("Actions"), QString::fromLatin1(c.Key), QString::fromUtf16(c.Caption));
        if (c.Hint)
            spec.Hint = QString::fromUtf16(c.Hint);
        spec.Menu = QString::fromLatin1(c.Menu);
        spec.MenuOrder = c.Order;
        spec.SeparatorBefore = c.SeparatorBefore;
        spec.Execute = std::move(Execute);
        return spec;
    };
    // Runs Work on the active document's editor, when one is active.
    const auto onEditor = [registry](auto Work) {
        // The returned function becomes Execute. It keeps a copy of Work and asks the context
        // again on each run, so the command follows the active window and does nothing when there
        // is no editor.
        return [registry, Work] {
            const TCommandContext &context = registry->Context();
            if (TCustomSyntaxMemo *memo = context.Editor())
                Work(*memo, HostOf(context));
        };
    };
    // The same for handlers that need the document itself, for its markers or its multi-caret
    // editor.
    const auto onDocument = [registry](auto Work) {
        return [registry, Work] {
            const TCommandContext &context = registry->Context();
            if (TMDIChild *document = context.Document())
                Work(*document, HostOf(context));
        };
    };

    Registry.Add(add({"actTriCroissant", "TriCroissant", u"Tri croissant", u"Tri croissant",
                         kSortMenu, 10, false},
        onEditor([](TCustomSyntaxMemo &Memo, const TLineToolHost &Host) {
            QuickSortLines(Memo, Host, false);
        })));
    Registry.Add(add(
        {"actTriDecroissant", "TriDecroissant", u"Tri décroissant", nullptr, kSortMenu, 20, false},
        onEditor([](TCustomSyntaxMemo &Memo, const TLineToolHost &Host) {
            QuickSortLines(Memo, Host, true);
        })));
    // The handler also captures the registry, since the dialog takes its title and button text
    // from this command's caption.
    Registry.Add(add({"actTrier", "Trier", u"&Trier", u"Trier le fichier", kSortMenu, 30, true},
        onEditor([registry](TCustomSyntaxMemo &Memo, const TLineToolHost &Host) {
            DialogSort(*registry, Memo, Host);
        })));

    // Goes through the document because Transpose needs the TSyntaxMemo with its list of carets,
    // while onEditor supplies the base type.
    TCommandSpec transpose
        = add({"actTranspose", "Transposer", u"Transposer", nullptr, "edition", 400, true},
            onDocument([](TMDIChild &Document, const TLineToolHost &Host) {
                if (TSyntaxMemo *memo = Document.Editeur())
                    Transpose(*memo, Host);
            }));
    transpose.Shortcut = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T);
    Registry.Add(std::move(transpose));

    // Beside the sort sub-menu, in the order they are added.
    Registry.Add(
        add({"actColonageCSV", "ColonageCSV", u"Coloner CSV...", nullptr, "outils", 130, false},
            onEditor(AlignCsv)));
    Registry.Add(add({"actRemplir", "Remplir", u"Remplir...", nullptr, "outils", 130, false},
        onDocument([registry](TMDIChild &Document, const TLineToolHost &Host) {
            Fill(*registry, Document, Host);
        })));

    // The first of three marker commands in this menu, numbered 400 to 420; the separator sets the
    // group apart. This one ignores the host, as it asks nothing.
    Registry.Add(add(
        {"actColonne", "Colonne", u"Marquer la colonne", nullptr, "affichage", 400, true},
        onDocument([](TMDIChild &Document, const TLineToolHost &) { MarkCaretColumn(Document); })));
    Registry.Add(add(
        {"actColonneSep", "colonneSep", u"Marquer les colonnes ayant un caractère séparateur...",
            nullptr, "affichage", 410, false},
        onDocument(MarkSeparatorColumns)));
    Registry.Add(add({"actColonneSuppr", "ColonneSuppr", u"Supprimer les marques de colonne",
                         nullptr, "affichage", 420, false},
        onDocument(
            [](TMDIChild &Document, const TLineToolHost &) { ClearColumnMarkers(Document); })));
}
