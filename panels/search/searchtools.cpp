// The tools over the search results: a new document or a file from them, the found strings,
// deleting found strings or hit lines from their documents, the duplicate lines, the internet
// search of the selection.

#include "panels/search/resultmodel.h"
#include "panels/search/searchcommands.h"

#include "app/commands/commandregistry.h"
#include "app/commands/htmlpreview.h"
#include "app/settings/configkeys.h"
#include "documents/window/mainwindowservices.h"
#include "documents/window/mdichild.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/support/waitcursor.h"
#include "platform/core/savefile.h"
#include "platform/core/uitext.h"

#include <QAction>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMainWindow>
#include <QTreeView>
#include <QUrl>

#include <algorithm>
#include <map>

namespace {

constexpr TCommandTrigger kDocument = TCommandTrigger::ActiveDocument;

// Ignores case, so a path that comes back from the document in another case still counts as the
// same file.
bool SameName(const QString &A, const QString &B)
{
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

// Line counts from 1 while the store counts from 0. A number outside the text gives an empty
// string, so a hit beyond the end of a shortened document fails the caller's comparison with its
// non-empty found text.
QString LineOf(TCustomSyntaxMemo &Editor, int Line)
{
    const TSyntMemoStrings &lines = *Editor.Lines();
    return Line >= 1 && Line <= lines.Count() ? lines.Get(Line - 1) : QString();
}

// UTF-8 without a byte order mark. The last line gets its CR LF too, and an empty list gives no
// bytes at all, hence an empty file.
QByteArray CrLfText(const QStringList &Lines)
{
    QByteArray bytes;
    for (const QString &line : Lines)
        bytes += line.toUtf8() + "\r\n";
    return bytes;
}

// Deletes whole lines (from 1, ascending, each once) of Editor in one undo step.
void DeleteLines(TCustomSyntaxMemo &Editor, const QList<int> &Lines)
{
    const TSyntMemoStrings &text = *Editor.Lines();
    TCustomSyntaxMemo::TUpdateBracket bracket(Editor);
    for (int k = int(Lines.size()) - 1; k >= 0; --k) {
        const int line = Lines[k] - 1;
        // Read again on each pass, since the pass before may have shortened the text and made
        // another line the last one.
        const int count = text.Count();
        if (line < 0 || line >= count)
            continue;
        const int start = Editor.CaretPosToStrPos(QPoint(0, line));
        if (line + 1 < count) {
            Editor.ReplaceText(start, Editor.CaretPosToStrPos(QPoint(0, line + 1)) - start, {});
        } else if (line > 0) {
            // The last line goes with the break before it.
            const int from = Editor.CaretPosToStrPos(QPoint(Editor.LineLength(line - 1), line - 1));
            Editor.ReplaceText(from, Editor.TextLength() - from, {});
        } else {
            // The only line left has no break on either side to remove, so the whole text is
            // emptied.
            Editor.ReplaceText(0, Editor.TextLength(), {});
        }
    }
}

} // namespace

// Each row of the table becomes one registered command. A new tool needs a row here and a method
// without arguments that returns nothing.
void TSearchCommands::InstallResultTools()
{
    struct TRow
    {
        const char *Name;
        const char16_t *Caption;
        bool Always; // enabled without a document
        void (TSearchCommands::*Run)();
    };
    const TRow rows[] = {
        {"actNewFileFromSearchRes",
            u"Créer un nouveau fichier à partir du résultat de la recherche", true,
            &TSearchCommands::actNewFileFromSearchResExecute},
        {"actSaveSearcResult", u"Enregistrer le résultat de la recherche...", true,
            &TSearchCommands::actSaveSearcResultExecute},
        {"actSaveFindString", u"Enregistrer que les chaines de caractères trouvées...", true,
            &TSearchCommands::actSaveFindStringExecute},
        {"actSupprChainesTrouvees", u"Supprimer les chaines de caractères trouvées", true,
            &TSearchCommands::actSupprChainesTrouveesExecute},
        {"actSupprLgImpactees", u"Supprimer les lignes impactées", true,
            &TSearchCommands::actSupprLgImpacteesExecute},
        {"actRechLgDoublon", u"Lignes en doublon", false,
            &TSearchCommands::actRechLgDoublonExecute},
        {"actRechercherSurInternet", u"Rechercher sur Internet", false,
            &TSearchCommands::actRechercherSurInternetExecute},
    };
    for (const TRow &row : rows) {
        TCommandSpec spec;
        spec.Name = QString::fromLatin1(row.Name);
        spec.Caption = QString::fromUtf16(row.Caption);
        if (row.Always)
            spec.Enabled = CommandAlwaysEnabled;
        else
            spec.EnabledOn = kDocument;
        // The method pointer is copied into the lambda, because the table is gone once this
        // function returns. The lambda also holds this object, which must live as long as the
        // command can run.
        spec.Execute = [this, run = row.Run] { (this->*run)(); };
        FRegistry.Add(std::move(spec));
    }
}

// Without a panel the list is empty, so the callers need no check of their own.
QStringList TSearchCommands::PlainResults() const
{
    QStringList lines;
    if (!FPanel)
        return lines;
    const QString colour = HitColour();
    for (const QString &line : FPanel->Model().Lines())
        lines.append(PlainNodeText(line, colour));
    return lines;
}

void TSearchCommands::actNewFileFromSearchResExecute()
{
    TWaitCursor wait;
    // Gathered before FileNew1 runs, so that nothing the command sets off can change the lines.
    const QStringList lines = PlainResults();
    QAction *fileNew = FRegistry.Find(QStringLiteral("FileNew1"));
    if (!fileNew || !fileNew->isEnabled())
        return;
    // Triggering the action returns no result, so success is read from the active document
    // changing. If it is still the same one, nothing was created, and going on would overwrite the
    // user's own text with the results.
    TMDIChild *before = Document();
    fileNew->trigger();
    TMDIChild *made = Document();
    if (!made || made == before)
        return;
    // Joined with the new document's own line break, or a line feed when it has none set.
    made->Editeur()->SetText(
        lines.join(made->Editeur()->TextLineBreak().isEmpty() ? QStringLiteral("\n")
                                                              : made->Editeur()->TextLineBreak()));
    made->Setmodifie(true);
}

namespace {

// An empty answer means the dialog was cancelled, and both callers then write nothing.
QString SaveName(const std::function<QString()> &Ask, QWidget *Parent)
{
    if (Ask)
        return Ask();
    return QFileDialog::getSaveFileName(
        Parent, QString(), QString(), QStringLiteral("Txt (*.txt)"));
}

} // namespace

void TSearchCommands::actSaveSearcResultExecute()
{
    const QString name = SaveName(AskSaveName, &FRegistry.Window());
    if (name.isEmpty())
        return;
    QStringList lines = PlainResults();
    // The node texts still carry their entities; the file gets the characters they stand for.
    for (QString &line : lines)
        line = UnescapeNodeText(line);
    QString error;
    if (!SaveBytesSafely(name, CrLfText(lines), &error))
        ShowText(error);
}

void TSearchCommands::actSaveFindStringExecute()
{
    const QString name = SaveName(AskSaveName, &FRegistry.Window());
    if (name.isEmpty() || !FPanel)
        return;
    QStringList found;
    TSearchResultModel &model = FPanel->Model();
    // Runs through every search in the panel, not just the selected one. A string found several
    // times is written as often, and nodes without a found text, such as ones that are no hit, add
    // no line.
    for (int s = 0; s < model.SearchCount(); ++s)
        for (int n = 0; n < model.NodeCount(s); ++n) {
            const THitNode hit = model.HitNode(s, n);
            if (!hit.Found.isEmpty())
                found.append(EscapeNodeText(hit.Found));
        }
    QString error;
    if (!SaveBytesSafely(name, CrLfText(found), &error))
        ShowText(error);
}

void TSearchCommands::actSupprChainesTrouveesExecute()
{
    if (!FPanel)
        return;
    // Hits grouped by document, each document's from its last hit back, so earlier places stay
    // valid; a hit whose text no longer stands at its place is left and counted.
    std::map<QString, QList<THitNode>> byDocument;
    TSearchResultModel &model = FPanel->Model();
    for (int s = 0; s < model.SearchCount(); ++s)
        for (int n = 0; n < model.NodeCount(s); ++n) {
            const THitNode node = model.HitNode(s, n);
            // Nodes left out here are not hits that could be deleted, so they do not enter the
            // count of skipped ones either.
            if (node.Valid && node.Length > 0 && !node.Found.isEmpty())
                byDocument[node.Document].append(node);
        }
    const TCommandContext &context = FRegistry.Context();
    int skipped = 0;
    // The map is sorted by name and an empty name comes first, so the hits of an unnamed document
    // are handled while the document active at the start is still the active one. Later rounds
    // switch documents through ActivateFile.
    for (auto &[name, hits] : byDocument) {
        if (!name.isEmpty() && context.ActivateFile)
            context.ActivateFile(name);
        TMDIChild *document = Document();
        // ActivateFile gives no answer that is used here; the name of the document now active
        // tells whether it worked. If it is another one, the whole group is skipped rather than
        // applied to the wrong text.
        if (!document || (!name.isEmpty() && !SameName(document->nomfic(), name))) {
            skipped += int(hits.size());
            continue;
        }
        // Last line first, and the rightmost column first within a line. The same place found by
        // two searches ends up side by side, where the overlap test drops the second.
        std::sort(hits.begin(), hits.end(), [](const THitNode &a, const THitNode &b) {
            return a.Line != b.Line ? a.Line > b.Line : a.Column > b.Column;
        });
        TSyntaxMemo *editor = document->Editeur();
        TCustomSyntaxMemo::TUpdateBracket bracket(*editor);
        int lastLine = -1, lastColumn = -1;
        for (const THitNode &hit : hits) {
            // Columns count from 1. After a deletion at column 5, a hit at column 3 of length 3
            // ends past it (3 + 3 = 6 > 5) and is skipped, while one at column 2 of length 3 just
            // touches it (5 is not > 5) and is deleted. Without this test, text that slid into the
            // gap could match and go too.
            if (hit.Line == lastLine && hit.Column + hit.Length > lastColumn) {
                ++skipped; // overlaps the hit just deleted
                continue;
            }
            const QString line = LineOf(*editor, hit.Line);
            // Compared exactly, case included, with what the search recorded, so an edit made
            // since then does not lead to other characters being deleted.
            if (hit.Line < 1 || line.mid(hit.Column - 1, hit.Length) != hit.Found) {
                ++skipped;
                continue;
            }
            // Hits count lines and columns from 1, the editor's caret positions from 0.
            const int start = editor->CaretPosToStrPos(QPoint(hit.Column - 1, hit.Line - 1));
            editor->ReplaceText(start, hit.Length, {});
            lastLine = hit.Line;
            lastColumn = hit.Column;
        }
        document->Services().UpdateStatusBar(editor);
    }
    if (skipped > 0)
        ShowText(UiText(QStringLiteral("Messages"), QStringLiteral("occurrencesIgnorees"),
            QStringLiteral("$1 occurrence(s) ignorée(s) : le texte a changé depuis la recherche."),
            QString::number(skipped)));
}

void TSearchCommands::actSupprLgImpacteesExecute()
{
    const int search = SelectedSearch();
    TMDIChild *document = Document();
    if (search < 0 || !document)
        return;
    TWaitCursor wait;
    const TSearchResultModel &model = FPanel->Model();
    QList<int> lines;
    for (int n = 0; n < model.NodeCount(search); ++n)
        if (const THitNode hit = model.HitNode(search, n); hit.Valid && hit.Line > 0)
            lines.append(hit.Line);
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    DeleteLines(*document->Editeur(), lines);
    document->Setmodifie(true);
    document->Services().UpdateStatusBar(document->Editeur());
}

void TSearchCommands::actRechLgDoublonExecute()
{
    TMDIChild *document = Document();
    if (!document || !FPanel)
        return;
    TWaitCursor wait;
    const TSyntMemoStrings &text = *document->Editeur()->Lines();
    QStringList lines;
    lines.reserve(text.Count());
    for (int i = 0; i < text.Count(); ++i)
        lines.append(text.Get(i));
    // Every run adds a search of its own to the panel, even when there are no duplicates; its
    // header then reports 0.
    const QStringList nodes = DuplicateNodes(lines);
    const int row = FPanel->Model().AddSearch(DuplicatesHeaderText(int(nodes.size())), nodes);
    SelectSearch(row);
    ShowPanel();
}

void TSearchCommands::actRechercherSurInternetExecute()
{
    TMDIChild *document = Document();
    if (!document)
        return;
    TSyntaxMemo *editor = document->Editeur();
    // With nothing selected, SelectWord picks the text to search for, and that selection stays in
    // the editor afterwards.
    if (!editor->HaveSelection() || editor->SelText().isEmpty())
        editor->SelectWord();
    const QString words = editor->SelText().trimmed();
    if (words.isEmpty())
        return;
    QString engine;
    bool internal = false;
    const TCommandContext &context = FRegistry.Context();
    // Without settings the engine stays empty and the internal browser off; InternetSearchAddress
    // then decides what an empty engine gives.
    if (context.Settings)
        if (const TConfig *config = context.Settings()) {
            engine = config->RechInternetMoteur;
            internal = config->RechInternetUseInternalBrowser;
        }
    const QString address = InternetSearchAddress(engine, words);
    // An empty address means the configured engine was refused, so the message shows that setting
    // and nothing is opened.
    if (address.isEmpty()) {
        ShowText(UiText(QStringLiteral("Messages"), QStringLiteral("adresseRechercheRefusee"),
            QStringLiteral("L'adresse de recherche doit commencer par http:// ou https:// : $1"),
            engine));
        return;
    }
    // The preview is used only when the setting asks for it and the window can supply one.
    // Otherwise the address goes to OpenAddress, and to the desktop's browser if that is unset.
    IHTMLPreview *preview = internal && context.HTMLPreview ? context.HTMLPreview() : nullptr;
    if (preview)
        preview->Naviguer(address);
    else if (OpenAddress)
        OpenAddress(address);
    else
        QDesktopServices::openUrl(QUrl(address));
}
