/*
 * Carries out the editor's line and text commands by taking text from the memo, passing it to a
 * text rule and writing the result back. The accent, blank and empty-line commands share
 * WalkLines, which picks the range of lines and reports progress, while the others choose their
 * own range or hand the work to the memo. Commands that rewrite the whole text note the caret
 * first and put it back afterwards.
 */
#include "tools/lines/linecommands.h"

#include "common/strings.h"
#include "engine/memo/control/syntaxmemo.h"
#include "engine/memo/keys/editorcommands.h"
#include "engine/memo/settings/tablist.h"
#include "engine/text/store/memostrings.h"
#include "platform/core/uitext.h"
#include "tools/core/linetools.h"
#include "tools/lines/lineprompts.h"

namespace {

const QString kMessages = QStringLiteral("Messages");

// msNone counts as normal, so callers that need selected text must still test for an empty
// selection.
bool NormalSelection(const TCustomSyntaxMemo &Memo)
{
    return Memo.SelectMode() == TCustomSyntaxMemo::msNormal
        || Memo.SelectMode() == TCustomSyntaxMemo::msNone;
}

using TBlockRule = std::function<QString(QStringView Block, int First, const TLineProgress &)>;

// The frame of the line-walking tools.
void WalkLines(TCustomSyntaxMemo &Memo, const TLineToolHost &Host, const TBlockRule &Rule)
{
    const int count = Memo.Lines()->Count();
    if (Memo.ReadOnly() || count == 0)
        return;
    // Without a selection the range is the whole document; with one, BornesLignes narrows it to
    // the lines concerned.
    int first = 0, last = count - 1;
    if (Memo.SelLength() >= 1)
        BornesLignes(Memo, first, last);
    if (last < first)
        return;
    TLineWork work(Host, last - first + 1);
    const TLineProgress progress = [&work](int Done) { work.Step(Done); };
    // The rule also receives the first line's index, because the block alone does not tell what
    // stands before it in the document.
    RewriteLines(
        Memo, first, last, [&](QStringView Block) { return Rule(Block, first, progress); });
}

} // namespace

void ChangerCasse(TCustomSyntaxMemo &Memo, int Command)
{
    // An existing selection is converted as it stands; otherwise the whole text is selected for
    // the command, and the caret noted beforehand is restored.
    if (Memo.HaveSelection()) {
        Memo.ExecCommand(Command);
        return;
    }
    TWaitCursor cursor;
    QPoint caret = Memo.CaretPos();
    TCustomSyntaxMemo::TUpdateBracket bracket(Memo);
    Memo.SelectAll();
    Memo.ExecCommand(Command);
    // SelectAll has disturbed the caret, so it goes back to its old place before the temporary
    // selection is dropped.
    Memo.ExecCommand(int(TEditorCommand::GotoXY), &caret);
    Memo.ResetSelection();
}

void InverserChaine(TCustomSyntaxMemo &Memo, const TLineToolHost &Host)
{
    if (!NormalSelection(Memo)) {
        LineWarn(Host.Parent,
            UiText(kMessages, QStringLiteral("inversionChaine"),
                QStringLiteral("Sélectionnez le texte à inverser.")),
            UiText(kMessages, QStringLiteral("modeSelNormale"),
                QStringLiteral("Cette commande n'est disponible qu'en mode de sélection normal.")));
        return;
    }
    const QString selected = Memo.SelText();
    // A blank selection is left alone.
    if (IsBlankLine(selected))
        return;
    Memo.SetSelText(ReverseText(selected));
}

void EnleverAccentsLignes(TCustomSyntaxMemo &Memo, const TLineToolHost &Host)
{
    WalkLines(Memo, Host, [](QStringView Block, int, const TLineProgress &Progress) {
        return TransformLines(
            Block, [](QStringView Line, QString &Out) { Out += SansAccents(Line.toString()); },
            Progress);
    });
}

void TraiterEspaces(TCustomSyntaxMemo &Memo, int Code, const TLineToolHost &Host)
{
    // The rule is built once, before the walk, with the tab width as a run of spaces; the lambda
    // borrows it for the duration of WalkLines.
    const TLineTransform rule = BlankRule(Code, EspacesTabulation(Memo));
    WalkLines(Memo, Host, [&rule](QStringView Block, int, const TLineProgress &Progress) {
        return TransformLines(Block, rule, Progress);
    });
}

void SupprimerLignesVides(TCustomSyntaxMemo &Memo, const TLineToolHost &Host)
{
    WalkLines(Memo, Host, [](QStringView Block, int, const TLineProgress &Progress) {
        return RemoveBlankLines(Block, Progress);
    });
}

void SupprimerLignesVidesRedondantes(TCustomSyntaxMemo &Memo, const TLineToolHost &Host)
{
    WalkLines(Memo, Host, [&Memo](QStringView Block, int First, const TLineProgress &Progress) {
        TSyntMemoStrings *lines = Memo.Lines();
        const bool previousBlank = First > 0
            && IsBlankLine(
                lines->SubString(lines->LineIndex(First - 1), lines->LineLength(First - 1)));
        return RemoveRedundantBlankLines(Block, previousBlank, Progress);
    });
}

void AjouterLignesVides(TCustomSyntaxMemo &Memo, const TLineToolHost &Host)
{
    const QString lineBreak = Memo.TextLineBreak();
    WalkLines(Memo, Host, [&lineBreak](QStringView Block, int, const TLineProgress &Progress) {
        return AddEmptyLines(Block, lineBreak, Progress);
    });
}

QString EspacesTabulation(const TCustomSyntaxMemo &Memo)
{
    const TTabList *tabs = Memo.TabList();
    // The first tab stop gives the width, or 8 when there is no list or it is empty. A negative
    // stop is clamped to 0 and gives an empty string.
    const int width = tabs && tabs->Count() > 0 ? tabs->Items(0) : 8;
    return QString(std::max(width, 0), u' ');
}

void ConvertirTabulations(TCustomSyntaxMemo &Memo, bool ToBlanks, const TLineToolHost &Host)
{
    TLineWork work(Host, 0);
    int from = 0, to = 0;
    const auto mode = Memo.SelectMode();
    // The bounds count from 1 and include both ends: a selection starting at 4 with length 3 gives
    // 5 to 7. A column selection is not one continuous run of text, so it leaves both bounds at 0,
    // as does no selection.
    if (mode != TCustomSyntaxMemo::msColumn && Memo.SelLength() > 0) {
        from = Memo.SelStart() + 1;
        to = Memo.SelStart() + Memo.SelLength();
    }
    if (ToBlanks)
        Memo.UnTabTextYrk(from, to);
    else
        Memo.SpacesToTabYrk(from, to);
}

void SupprimerDoublons(TCustomSyntaxMemo &Memo, const TLineToolHost &Host)
{
    const QString title = UiText(QStringLiteral("Actions"), QStringLiteral("SupprDoublon"),
        QStringLiteral("Supprimer les doublons"))
                              .remove(u'&');
    TSyntMemoStrings *lines = Memo.Lines();
    if (lines->Count() == 0) {
        LineInform(Host.Parent, title,
            UiText(
                kMessages, QStringLiteral("fichierVide"), QStringLiteral("Le fichier est vide.")));
        return;
    }
    if (!LineConfirm(Host.Parent, title,
            UiText(kMessages, QStringLiteral("suppressionDoublon"),
                QStringLiteral("Supprimer chaque ligne identique à la ligne qui la précède ?"))))
        return;
    // The position is taken before the rewrite, while the selection's offset still matches the
    // text, and is used only if RewriteLines reports a change.
    const QPoint selectionStart = Memo.StrPosToCaretPos(Memo.SelStart());
    TLineWork work(Host, lines->Count());
    const TLineProgress progress = [&work](int Done) { work.Step(Done); };
    if (RewriteLines(Memo, 0, lines->Count() - 1,
            [&progress](QStringView Block) { return RemoveAdjacentDuplicates(Block, progress); }))
        PutCaretBack(Memo, selectionStart);
}

void TaillerLignes(TCustomSyntaxMemo &Memo, const TLineToolHost &Host)
{
    TLineWork work(Host, 0);
    const QString lineBreak = Memo.TextLineBreak();
    // No selection gives an empty string, which takes the same path as a blank one: the whole text
    // is treated.
    const QString selected = Memo.SelLength() > 0 ? Memo.SelText() : QString();
    TCustomSyntaxMemo::TUpdateBracket bracket(Memo);
    if (!IsBlankLine(selected)) {
        const int start = Memo.SelStart();
        QString result = LengthenLines(selected, lineBreak);
        // The length is read before result is moved away, and then serves to select the new text
        // from the old start.
        const int length = int(result.size());
        if (ReplaceDifference(Memo, start, selected, std::move(result)))
            Memo.SetSelection(start, length, true);
        return;
    }
    const QPoint caret = Memo.CaretPos();
    const QString &text = Memo.Lines()->Text();
    QString result = LengthenLines(text, lineBreak);
    if (ReplaceDifference(Memo, 0, text, std::move(result)))
        PutCaretBack(Memo, caret);
}

void Purger(TCustomSyntaxMemo &Memo, const TLineToolHost &Host)
{
    if (Memo.ReadOnly())
        return;
    const std::optional<QString> what = LineInput(Host.Parent,
        UiText(kMessages, QStringLiteral("PurgerTitre"), QStringLiteral("Purger")),
        UiText(QStringLiteral("Query"), QStringLiteral("purgerCasse"),
            QStringLiteral("Texte à supprimer (la casse est respectée) :")),
        QString());
    // A cancelled prompt gives no value and an empty answer gives nothing to search for; both stop
    // here, without a report.
    if (!what || what->isEmpty())
        return;
    int removed = 0;
    {
        TWaitCursor cursor;
        const QPoint caret = Memo.CaretPos();
        const QString &text = Memo.Lines()->Text();
        QString result = PurgeText(text, *what, removed);
        // The result is computed before the bracket opens, so only the replacement and the caret's
        // return are grouped as one update.
        TCustomSyntaxMemo::TUpdateBracket bracket(Memo);
        if (ReplaceDifference(Memo, 0, text, std::move(result)))
            PutCaretBack(Memo, caret);
    }
    QString report = UiText(kMessages, QStringLiteral("purger"),
        QStringLiteral("$1 occurrence(s) de « $2 » supprimée(s)."));
    // The count goes in before the user's text: if that text is itself "$1", the reverse order
    // would replace it with the number.
    report.replace(QStringLiteral("$1"), QString::number(removed));
    report.replace(QStringLiteral("$2"), *what);
    LineInform(Host.Parent,
        UiText(kMessages, QStringLiteral("purgerTitre"), QStringLiteral("Purger")), report);
}

void RegrouperLignes(TCustomSyntaxMemo &Memo, const TLineToolHost &Host)
{
    if (!NormalSelection(Memo) || Memo.SelLength() < 1)
        return;
    const QString selected = Memo.SelText();
    const QString joined = JoinSelectedLines(selected, Host.JoinSeparator);
    // An unchanged result is not written back, which spares the document a needless edit.
    if (joined != selected)
        Memo.SetSelText(joined);
}

void AlignerMotsCles(TCustomSyntaxMemo &Memo)
{
    Memo.ExecCommand(int(TEditorCommand::AlignTokens));
}
