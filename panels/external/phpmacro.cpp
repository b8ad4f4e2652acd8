/*
 * Runs a PHP macro on the active document and applies its answer to the editor. ExecuterMacroPHP
 * writes the text, the selection and a script made of PhpPrologue's output and the macro into a
 * temporary folder, runs the interpreter, and passes what it prints to ParsePhpAnswer. The text,
 * the selected text and the block corners that come back are then applied in that order. TPhpMenu
 * lists the macro folder in a menu and keeps the last chosen macro checked, which is the one
 * actExecuterMacroPHP runs again.
 */
#include "panels/external/phpmacro.h"

#include "app/commands/commandregistry.h"
#include "app/settings/configkeys.h"
#include "common/processes.h"
#include "documents/window/mdichild.h"
#include "engine/memo/multicaret/multicaretmemo.h"
#include "platform/core/paths.h"
#include "platform/core/savefile.h"
#include "platform/core/textfile.h"
#include "platform/core/uitext.h"
#include "platform/gui/application.h"

#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

const QChar kEsc(27);

QString SingleQuoted(const QString &Value)
{
    // Backslashes are doubled first; done last, this would also double those added before the
    // quotes. "it's" becomes 'it\'s'.
    QString escaped = Value;
    escaped.replace(u"\\"_s, u"\\\\"_s).replace(u"'"_s, u"\\'"_s);
    return u'\'' + escaped + u'\'';
}

QString DoubleQuoted(const QString &Value)
{
    // PHP replaces variables inside double quotes, so "$" needs escaping as well, or a path
    // holding "$a" would be changed. Backslashes again come first.
    QString escaped = Value;
    escaped.replace(u"\\"_s, u"\\\\"_s).replace(u"$"_s, u"\\$"_s).replace(u"\""_s, u"\\\""_s);
    return u'"' + escaped + u'"';
}

QString Msg(const char16_t *Key, const char16_t *BuiltIn, const QString &Arg = QString())
{
    return UiText(u"Messages"_s, QString::fromUtf16(Key), QString::fromUtf16(BuiltIn), Arg);
}

void Show(const TPhpMacroHooks &Hooks, QWidget *Parent, const QString &Text, const QString &Title,
    int Kind)
{
    if (Hooks.Show) {
        Hooks.Show(Text, Title, Kind);
        return;
    }
    QMessageBox box(Kind == 0 ? QMessageBox::Information : QMessageBox::Warning, Title, Text,
        QMessageBox::Ok, Parent);
    box.exec();
}

} // namespace

QString PhpPrologue(const TPhpPrologueValues &V)
{
    // Value goes in as PHP source, so strings must arrive already quoted and numbers bare: CurX 5
    // gives $_SERVER["CurX"]=5;
    const auto line = [](const char *Key, const QString &Value) {
        return u"$_SERVER[\""_s + QString::fromLatin1(Key) + u"\"]="_s + Value + u';';
    };
    // The script reads the file when it runs, so the document's text never has to be quoted as PHP
    // source, but the files must exist until the run ends.
    const auto contents
        = [](const QString &File) { return u"file_get_contents("_s + DoubleQuoted(File) + u')'; };
    const QStringList lines {u"<?"_s, line("NomFichier", SingleQuoted(V.NomFichier)),
        line("FichierEnregistre", V.FichierEnregistre ? u"1"_s : u"0"_s),
        line("Texte", contents(V.TextFile)), line("TexteSelectionne", contents(V.SelectionFile)),
        line("CurX", QString::number(V.CurX)), line("CurY", QString::number(V.CurY)),
        line("BlockX", QString::number(V.BlockX)), line("BlockY", QString::number(V.BlockY)),
        line("BlockX1", QString::number(V.BlockX1)), line("BlockY1", QString::number(V.BlockY1)),
        u"?>"_s};
    return lines.join(u"\r\n"_s);
}

TPhpAnswer ParsePhpAnswer(const QString &Output)
{
    TPhpAnswer answer;
    // With E for the escape character, "EText=abEMessage=hiE" splits into four parts: an empty
    // one, the two assignments and an empty one. The loop then reads parts 1 and 2.
    const QStringList parts = Output.split(kEsc);
    answer.HasEscape = parts.size() > 1;
    static const char *const kBlock[] = {"BlockX", "BlockY", "BlockX1", "BlockY1"};
    // parts[0] comes before the first escape; the last part is unterminated.
    for (qsizetype i = 1; i + 1 < parts.size(); ++i) {
        const QString &part = parts.at(i);
        // The first "=" ends the name, so the value may hold others: "Text=a=b" gives "a=b".
        const qsizetype eq = part.indexOf(u'=');
        if (eq < 0)
            continue;
        // Unknown names are ignored, and a name given twice keeps its last value. Texts are kept
        // exactly as printed, blanks and line ends included, while a corner is trimmed and becomes
        // 0 when it is not a number.
        const QString name = part.left(eq);
        const QString value = part.mid(eq + 1);
        if (name == u"Text"_s)
            answer.Text = value;
        else if (name == u"TexteSelectionne"_s)
            answer.TexteSelectionne = value;
        else if (name == u"Message"_s)
            answer.Message = value;
        else
            for (int k = 0; k < 4; ++k)
                if (name == QLatin1String(kBlock[k]))
                    answer.Block[k] = value.trimmed().toInt();
    }
    return answer;
}

QString PhpInterpreter(const QString &Setting)
{
    const QString value = Setting.trimmed();
    if (value.isEmpty())
        return {};
    // A bare name such as "php" is searched along PATH; anything with a slash must be an existing
    // file.
    if (!value.contains(u'/'))
        return QStandardPaths::findExecutable(value);
    return QFileInfo(value).isFile() ? value : QString();
}

void ExecuterMacroPHP(
    TCommandRegistry &Registry, const QString &MacroPath, const TPhpMacroHooks &Hooks)
{
    const TCommandContext &context = Registry.Context();
    TMDIChild *document = context.Document();
    if (!document)
        return;
    // Without settings the interpreter's name is empty, which leads to the "not found" message
    // below.
    const TConfig *config = context.Settings ? context.Settings() : nullptr;
    const QString setting = config ? config->ePHPpath : QString();
    const QString php = PhpInterpreter(setting);
    if (php.isEmpty()) {
        Show(Hooks, context.Window,
            Msg(u"PHPnotFound", u"L'exécutable PHP est introuvable : $1", setting),
            Msg(u"PHPnotConfigure",
                u"L'exécutable PHP n'est pas configuré (Configuration / Macros PHP)."),
            1);
        return;
    }
    TSyntaxMemo *editor = document->Editeur();
    // A private folder, whatever the settings name as the temporary folder.
    QTemporaryDir temp(QDir(TempDir()).filePath(u"php-XXXXXX"_s));
    if (!temp.isValid())
        throw Exception(Msg(u"ecritureImpossible", u"Impossible d'écrire le fichier $1",
            QDir(TempDir()).filePath(u"php-XXXXXX"_s)));
    // The folder and its files are deleted when this function returns, unless PHPSuppr is off, in
    // which case they stay for inspection.
    temp.setAutoRemove(!config || config->PHPSuppr);
    const QString textFile = temp.filePath(u"Korvextxt.tmp"_s);
    const QString selFile = temp.filePath(u"Korvexsel.tmp"_s);
    const QString macroFile = temp.filePath(u"Korvexmacro.tmp"_s);
    // A failed write throws, so PHP is not started with one of its files missing.
    const auto write = [](const QString &Path, const QByteArray &Bytes) {
        QString error;
        if (!SaveBytesSafely(Path, Bytes, &error))
            throw Exception(Msg(u"ecritureImpossible", u"Impossible d'écrire le fichier $1", Path));
    };
    write(textFile, editor->Lines()->Text().toUtf8());
    write(selFile, editor->SelText().toUtf8());

    TPhpPrologueValues values;
    values.NomFichier = document->nomfic();
    values.FichierEnregistre = !document->modifie();
    values.TextFile = textFile;
    values.SelectionFile = selFile;
    values.CurX = editor->CaretPos().x();
    values.CurY = editor->CaretPos().y();
    // The same rectangle is sent to the macro and used below as the default for the corners it
    // does not assign.
    const QRect block = editor->SelRect();
    values.BlockX = block.left();
    values.BlockY = block.top();
    values.BlockX1 = block.right();
    values.BlockY1 = block.bottom();
    QFile macro(MacroPath);
    if (!macro.open(QIODevice::ReadOnly))
        throw Exception(Msg(u"lectureImpossible", u"Impossible de lire le fichier $1", MacroPath));
    // The macro's bytes are appended undecoded, right after the prologue's "?>". PHP runs this
    // copy, so __FILE__ and __DIR__ in a macro name the temporary folder, not the macro's own.
    write(macroFile, PhpPrologue(values).toUtf8() + macro.readAll());

    const QString ext = QFileInfo(php).absoluteDir().filePath(u"ext"_s);
    // The run's working folder is the "ext" folder beside the interpreter when there is one,
    // otherwise the macro's folder.
    const QString folder = QFileInfo(ext).isDir() ? ext : QFileInfo(MacroPath).absolutePath();
    QPointer<TMDIChild> guard(document);
    // Errors go to their own channel, and the prologue's short "<?" opens PHP whatever php.ini
    // says.
    const TProcessOutput run = ExecuterProgramme(php,
        {u"-d"_s, u"display_errors=stderr"_s, u"-d"_s, u"short_open_tag=1"_s, macroFile}, QString(),
        folder);
    // The document may have been closed during the run; the editor would be gone with it.
    if (!guard)
        return;
    const QString errors = DecodeOwnText(run.Errors);
    const QString output = DecodeOwnText(run.Output);
    // Anything but blanks on the error channel drops the answer, even if the macro also printed
    // valid assignments. The exit code is not looked at.
    if (!run.Started || !errors.trimmed().isEmpty()) {
        Show(Hooks, context.Window,
            Msg(u"erreurMacroPHP", u"Erreur lors de l'exécution de la macro PHP : $1",
                run.Started ? errors : php),
            u"PHP"_s, 1);
        return;
    }
    if (output.isEmpty()) {
        Show(Hooks, context.Window,
            Msg(u"PhpnoResult", u"La macro PHP n'a renvoyé aucun résultat."),
            Msg(u"PhpFinexec", u"Fin de l'exécution de la macro PHP."), 0);
        return;
    }
    const TPhpAnswer answer = ParsePhpAnswer(output);
    if (!answer.HasEscape)
        Show(Hooks, context.Window,
            Msg(u"PhpScriptErreur", u"Erreur dans le script PHP : $1", u"\r\n"_s + output),
            u"PHP"_s, 1);
    // The corners start from the selection as it was before the run, and each one the macro
    // assigned replaces its own: with only BlockX1 given, the other three stay.
    int corners[4] = {block.left(), block.top(), block.right(), block.bottom()};
    for (int k = 0; k < 4; ++k)
        if (answer.Block[k])
            corners[k] = *answer.Block[k];
    {
        // The macro's changes are one undo step.
        TCustomSyntaxMemo::TUpdateBracket bracket(*editor);
        // The whole text goes first, so that TexteSelectionne is put into the new text and the
        // corners are converted to offsets in the final one.
        if (answer.Text)
            editor->ReplaceText(0, editor->Lines()->TextLength(), *answer.Text);
        if (answer.TexteSelectionne)
            editor->SetSelText(*answer.TexteSelectionne);
        const int from = editor->CaretPosToStrPos(QPoint(corners[0], corners[1]));
        const int to = editor->CaretPosToStrPos(QPoint(corners[2], corners[3]));
        // A second corner before the first gives an empty selection: from 10 and to 4 make a
        // length of max(0, -6) = 0.
        editor->SetSelection(from, std::max(0, to - from));
    }
    document->Setmodifie(true);
    // Shown once the update bracket is closed, so the message box does not wait for an answer in
    // the middle of an edit.
    if (answer.Message)
        Show(Hooks, context.Window, Msg(u"messageMacroPHP", u"Macro PHP : $1", *answer.Message),
            u"PHP"_s, 0);
}

namespace {

// The macros' submenu and the state behind it. The registry is its QObject parent and so deletes
// it; the commands can hold a plain pointer to it.
struct TPhpMenu : QObject
{
    TPhpMenu(TCommandRegistry &Registry, QMenu *Menu)
        : QObject(&Registry), Registry(Registry), Menu(Menu), Group(new QActionGroup(this))
    {}
    TCommandRegistry &Registry;
    QMenu *Menu;
    QActionGroup *Group;
    QString Checked; // the macro run last

    QString MacroFolder() const
    {
        const TConfig *config
            = Registry.Context().Settings ? Registry.Context().Settings() : nullptr;
        return config ? config->ePHPMacroPath : QString();
    }
    // Searches for the program at each call, so an interpreter installed or removed meanwhile is
    // noticed.
    bool HasInterpreter() const
    {
        const TConfig *config
            = Registry.Context().Settings ? Registry.Context().Settings() : nullptr;
        return config && !PhpInterpreter(config->ePHPpath).isEmpty();
    }
    void Build()
    {
        // Clearing the menu deletes the actions it owns, and these leave the group by themselves;
        // the loop takes out those that might remain, so no old macro stays checked.
        Menu->clear();
        for (QAction *a : Group->actions())
            Group->removeAction(a);
        Checked.clear();
        // Without an interpreter or a macro folder the submenu's entry is greyed and its list
        // stays empty.
        if (!HasInterpreter() || MacroFolder().isEmpty()) {
            Menu->menuAction()->setEnabled(false);
            return;
        }
        QDir folder(MacroFolder());
        const QStringList files
            = folder.entryList({u"*.php"_s}, QDir::Files, QDir::Name | QDir::IgnoreCase);
        for (const QString &file : files) {
            QAction *item = Menu->addAction(file);
            item->setCheckable(true);
            Group->addAction(item);
            QObject::connect(item, &QAction::triggered, this, [this, item] {
                // ExecuterMacroPHP throws when a file cannot be read or written, and an exception
                // must not travel out of a slot into Qt's event loop.
                Guarded(
                    [this, item] {
                        if (!Registry.Context().Document())
                            return;
                        Run(QString(item->text()).remove(u'&'));
                        item->setChecked(true);
                    },
                    Registry.Context().Window);
            });
        }
        // A folder without macros greys the entry as well.
        Menu->menuAction()->setEnabled(!files.isEmpty());
    }
    void Run(const QString &Name)
    {
        Checked = Name;
        ExecuterMacroPHP(Registry, QDir(MacroFolder()).filePath(Name));
    }
};

} // namespace

void InstallPhpMacros(TCommandRegistry &Registry)
{
    QMenu *menu = Registry.AddMenu(
        u"outils/macrosPHP"_s, u"outils"_s, u"macrosPHP"_s, u"Macros PHP"_s, 40, false);
    auto *macros = new TPhpMenu(Registry, menu);
    TCommandSpec run;
    run.Name = u"actExecuterMacroPHP"_s;
    run.Caption = u"Exécuter une macro PHP"_s;
    run.Menu = u"outils"_s;
    run.MenuOrder = 41;
    run.Enabled
        = [macros] { return macros->Registry.Context().Document() && macros->HasInterpreter(); };
    run.EnabledOn = TCommandTrigger::ActiveDocument;
    // Runs the macro checked in the menu again. Nothing is checked before a first choice or after
    // a rebuild, and the command then does nothing.
    run.Execute = [macros] {
        QAction *checked = macros->Group->checkedAction();
        if (checked && macros->Registry.Context().Document())
            macros->Run(QString(checked->text()).remove(u'&'));
    };
    Registry.Add(run);
    // Build is called only from here, so the menu stays empty until settings are applied, and a
    // new macro file appears at the next application.
    Registry.OnSettingsApplied([macros] { macros->Build(); });
}
