/*
 * Expands the abbreviation before the caret by running node on the Emmet script, then puts the
 * expansion in its place. EtendreEmmet drives the work: EmmetAbbreviationStart finds where the
 * abbreviation begins, the line and the lexer give the indentation and the syntax, and
 * ExecuterEmmet runs the script and returns either a text or an error. Offsets are worked out
 * before the run, so they are used afterwards only if the document still exists and its change
 * stamp is the same.
 */
#include "panels/external/emmet.h"

#include "app/commands/commandregistry.h"
#include "common/processes.h"
#include "documents/window/mdichild.h"
#include "engine/memo/multicaret/multicaretmemo.h"
#include "engine/text/syntax/lexer.h"
#include "platform/core/paths.h"
#include "platform/core/textfile.h"
#include "platform/core/uitext.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

bool IsBlankOrEnd(QChar C)
{
    return C == u'\r' || C == u'\n' || C == u'\t' || C == u' ';
}

// Whether the ">" at Index closes an HTML tag.
bool ClosesTag(const QString &Text, int Index, const std::function<bool(QChar)> &IsWordChar)
{
    // A ">" at the very start of the text has nothing before it to close.
    if (Index < 1)
        return false;
    const QChar before = Text.at(Index - 1);
    // These characters settle it at once, as in "<br />" or "<p class="a">".
    if (before == u' ' || before == u'"' || before == u'\'' || before == u'/')
        return true;
    // Otherwise the word before the ">" is skipped to see what introduces it. In "<div>" the walk
    // stops on "<", so a tag ends there; in ".a>b" it stops on ".", so the ">" is Emmet's child
    // operator.
    int i = Index - 1;
    while (i >= 0 && IsWordChar(Text.at(i)))
        --i;
    // No word was skipped, or the word starts the text, as in "ul>li".
    if (i == Index - 1 || i < 0)
        return false;
    const QChar opener = Text.at(i);
    return opener == u'<' || opener == u'=' || opener == u'/';
}

QString Msg(const char16_t *Key, const char16_t *BuiltIn, const QString &Arg = QString())
{
    return UiText(u"Messages"_s, QString::fromUtf16(Key), QString::fromUtf16(BuiltIn), Arg);
}

} // namespace

int EmmetAbbreviationStart(
    const QString &Text, int Caret, const std::function<bool(QChar)> &IsWordChar)
{
    // Past this test Caret - 1 is a valid index, so the loop can read its first character.
    if (Caret <= 0 || Caret > Text.size())
        return -1;
    // Going backwards, closers come first and raise the balance, and openers lower it. In "p{a b}"
    // with the caret at 6, the balance is 1 at the blank, so the walk goes on through "{" and
    // returns 0.
    int balance = 0;
    int i = Caret - 1;
    for (;;) {
        const QChar c = Text.at(i);
        if (c == u']' || c == u'}')
            ++balance;
        else if (c == u'[' || c == u'{')
            --balance;
        if (i == 0)
            break;
        const QChar before = Text.at(i - 1);
        // Only the character before i is tested, so a blank right before the caret does not stop
        // the walk. An unclosed opener makes the balance negative, and a blank then still ends the
        // abbreviation.
        if (IsBlankOrEnd(before) && balance <= 0)
            break;
        // In "<div>ul>li" with the caret at 10, the ">" at 7 follows "ul" and is passed over,
        // while the one at 4 closes "<div>", so the result is 5.
        if (before == u'>' && ClosesTag(Text, i - 1, IsWordChar))
            break;
        --i;
    }
    return i;
}

QString EmmetScript()
{
    const QString script = QDir(DataDir()).filePath(u"plugins/emmet/expand.js"_s);
    return QFileInfo(script).isFile() ? script : QString();
}

QString NodeProgram()
{
    // Some Linux distributions install the program as "nodejs".
    QString node = QStandardPaths::findExecutable(u"node"_s);
    if (node.isEmpty())
        node = QStandardPaths::findExecutable(u"nodejs"_s);
    return node;
}

TEmmetResult ExecuterEmmet(
    const QString &Abbreviation, const QString &Indentation, const QString &Syntax)
{
    TEmmetResult result;
    const QString script = EmmetScript();
    const QString node = NodeProgram();
    const QString package
        = QDir(DataDir()).filePath(u"plugins/emmet/node_modules/emmet/dist/emmet.cjs"_s);
    // All three pieces are checked before the run, so that the message can name the first one
    // missing: node, then the script, then the package.
    if (script.isEmpty() || node.isEmpty() || !QFileInfo(package).isFile()) {
        result.Missing = true;
        result.Error
            = Msg(u"fichierEmmetIntrouvable", u"Fichier de configuration Emmet introuvable : $1",
                node.isEmpty()
                    ? u"node"_s
                    : (script.isEmpty() ? QDir(DataDir()).filePath(u"plugins/emmet/expand.js"_s)
                                        : package));
        return result;
    }
    const TProcessOutput run
        = ExecuterProgramme(node, {script, Abbreviation, Syntax, u"html"_s, Indentation}, QString(),
            QFileInfo(script).absolutePath());
    if (!run.Started || run.ExitCode != 0) {
        result.Error = Msg(u"erreurEmmet", u"Erreur lors de l'expansion Emmet : $1",
            DecodeOwnText(run.Errors).trimmed());
        return result;
    }
    // Empty output becomes an error too, so the caller has something to show whenever there is no
    // text.
    result.Text = DecodeOwnText(run.Output).trimmed();
    if (result.Text.isEmpty())
        result.Error = Msg(u"aucunResultatEmmet", u"Aucun résultat pour cette abréviation Emmet.");
    return result;
}

void EtendreEmmet(TCommandRegistry &Registry, const TEmmetHooks &Hooks)
{
    TMDIChild *document = Registry.Context().Document();
    if (!document)
        return;
    TSyntaxMemo *editor = document->Editeur();
    if (editor->ReadOnly())
        return;
    const auto beep = [&Hooks] {
        if (Hooks.Beep)
            Hooks.Beep();
        else
            QApplication::beep();
    };
    // At the start of a line the walk would begin on the line end itself and take the last word of
    // the line above.
    if (editor->CaretPos().x() == 0) {
        beep();
        return;
    }
    const QString &text = editor->Lines()->Text();
    const int caret = std::min(editor->CaretStrPos(), int(text.size()));
    const int start = EmmetAbbreviationStart(
        text, caret, [editor](QChar C) { return editor->IsWordChar(C.unicode()); });
    const QString abbreviation = start < 0 ? QString() : text.mid(start, caret - start).trimmed();
    if (abbreviation.isEmpty()) {
        beep();
        return;
    }
    // The lines after the first line up under the abbreviation (tabs kept as they are).
    const QPoint at = editor->StrPosToCaretPos(start);
    // Whatever stands before the abbreviation is turned into blanks of the same width: a tab and
    // "<b>" give a tab and three blanks.
    QString indentation = editor->Lines()->Get(at.y()).left(at.x());
    for (QChar &c : indentation)
        if (c != u'\t')
            c = u' ';
    QString syntax = u"html"_s;
    if (const TSyntAnalyzer *lexer = editor->SyntaxAnalyzer()) {
        const QString extensions = lexer->Extentions().toLower();
        if (extensions.contains(u"css"_s))
            syntax = u"css"_s;
        else if (extensions.contains(u"xml"_s))
            syntax = u"xsl"_s;
    }
    // The abbreviation's start again: leading blanks of the taken text are not replaced.
    const int from = int(text.indexOf(abbreviation, start));
    // Taken before the run, to be compared once the script has ended.
    const uint64_t stamp = editor->Lines()->ChangeStamp();
    QPointer<TMDIChild> guard(document);
    const TEmmetResult result = ExecuterEmmet(abbreviation, indentation, syntax);
    if (!result.Error.isEmpty()) {
        if (Hooks.Show)
            Hooks.Show(result.Error);
        else
            QMessageBox::information(Registry.Context().Window, u"Emmet"_s, result.Error);
    }
    // Closed or edited while the script ran: the offsets no longer hold.
    if (result.Text.isEmpty() || !guard || editor->Lines()->ChangeStamp() != stamp)
        return;
    // The first "|" has no other before it, so its index still holds once they are all removed:
    // "<p>|</p>" gives 3, between the tags of "<p></p>".
    const qsizetype field = result.Text.indexOf(u'|');
    QString expansion = result.Text;
    expansion.remove(u'|');
    TCustomSyntaxMemo::TUpdateBracket bracket(*editor);
    // The range runs up to the caret, so blanks typed after the abbreviation are replaced with it.
    editor->ReplaceText(from, caret - from, expansion);
    editor->ResetSelection();
    editor->SetCaretStrPos(field >= 0 ? from + int(field) : from + int(expansion.size()));
}

void InstallEmmet(TCommandRegistry &Registry)
{
    TCommandSpec spec;
    spec.Name = u"actEtendreEmmet"_s;
    spec.Caption = u"Etendre Emmet"_s;
    spec.Shortcut = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E);
    spec.Menu = u"edition/source"_s;
    spec.MenuOrder = 100;
    spec.SeparatorBefore = true;
    TCommandRegistry *registry = &Registry;
    // No Enabled test is set: EtendreEmmet itself does nothing without a document or on a
    // read-only editor.
    spec.Execute = [registry] { EtendreEmmet(*registry); };
    Registry.Add(spec);
}
