/*
 * Loads the tools from the menu file, shows them as numbered commands and runs the one clicked.
 * BuildMenus ties the n-th entry of the file to the n-th command; a click sends the command's text
 * to OutilUtilisateurClick, which reads the file again and gives the matching tool to Run. Run
 * gathers the document's values, asks and saves if the tool wants it, then shows the preview,
 * launches the program, or launches it and captures its output. FRunning bars a new run during a
 * capture, and a guarded pointer tells whether the document is still there afterwards.
 */
#include "panels/external/usertools.h"

#include "app/commands/commandregistry.h"
#include "app/commands/htmlpreview.h"
#include "app/settings/settingspaths.h"
#include "app/settings/shortcuttext.h"
#include "common/environment.h"
#include "common/processes.h"
#include "documents/marks/documentmarks.h"
#include "documents/window/mainwindowservices.h"
#include "documents/window/mdichild.h"
#include "engine/memo/multicaret/multicaretmemo.h"
#include "engine/text/support/waitcursor.h"
#include "panels/external/console.h"
#include "panels/external/usertoolcommand.h"
#include "platform/core/textfile.h"
#include "platform/core/uitext.h"
#include "tools/menus/toolmenus.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QInputDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QUrl>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The text between a line's first and second "=".
QString ValueOf(const QString &Line)
{
    // A line without "=" gives an empty value.
    return Line.section(u'=', 1, 1);
}

bool IsYes(const QString &Value)
{
    // Case and outer blanks do not count; anything but "oui", an empty value included, means no.
    return Value.trimmed().toLower() == u"oui"_s;
}

} // namespace

// A line with "MENU=" opens a tool and the next nine lines fill its fields by position alone:
// their keys are not checked, and a blank line uses up a position. Changing the order of the cases
// below therefore changes how existing files are read. A missing file, or one that fails to open,
// gives an empty list.
QList<TUserTool> ReadUserTools(const QString &Path)
{
    QList<TUserTool> tools;
    if (!QFileInfo(Path).isFile())
        return tools;
    QStringList lines;
    try {
        lines = SplitLines(LoadOwnTextFile(Path));
    } catch (const EFOpenError &) {
        return tools;
    }
    int field = 0;
    for (const QString &line : lines) {
        // Tested on every line, so a tool cut short by the next "MENU=" keeps the defaults of its
        // remaining fields.
        if (line.contains(u"MENU="_s)) {
            TUserTool tool;
            const QString value = ValueOf(line);
            // The caption and the shortcut share one value: `Build#yrk#Ctrl+F9` gives "Build" and
            // "Ctrl+F9".
            tool.Caption = value.section(u"#yrk#"_s, 0, 0);
            tool.Shortcut = value.section(u"#yrk#"_s, 1).trimmed();
            tools << tool;
            field = 1;
            continue;
        }
        // Skips what stands before the first tool and what follows the ninth field, where field
        // has reached 10.
        if (tools.isEmpty() || field == 0 || field > 9)
            continue;
        TUserTool &tool = tools.last();
        const QString value = ValueOf(line);
        switch (field++) {
        case 1:
            tool.Chemin = value;
            break;
        case 2:
            tool.Parametre = value;
            break;
        case 3:
            tool.Fenetre = IsYes(value);
            break;
        case 4:
            tool.RecupRes = IsYes(value);
            break;
        case 5:
            tool.VarEnv = value;
            break;
        case 6:
            tool.Sauvegarde = IsYes(value);
            break;
        case 7:
            tool.RepCourant = value;
            break;
        case 8:
            tool.RegExp = value;
            break;
        case 9:
            tool.RefreshHtml = IsYes(value);
            break;
        }
    }
    return tools;
}

// The menus are not filled here: that waits for the settings to be applied, or for a direct call
// of BuildMenus.
TUserTools::TUserTools(TCommandRegistry &Registry, TfMessagesAppli *Console)
    : QObject(&Registry),
      FRegistry(Registry),
      FConsole(Console),
      FDropDown(new QMenu(&Registry.Window()))
{
    setObjectName(u"UserTools"_s);
    FDropDown->setObjectName(u"advpmemUtilisateur"_s);
    Registry.OnSettingsApplied([this] { BuildMenus(); });
}

TUserTools::~TUserTools() = default;

QString TUserTools::MenuFile() const
{
    return SideFilePath(u"menu.cfg"_s);
}

QMenu *TUserTools::Outilsutilisateur1() const
{
    return FRegistry.Menu(QString::fromLatin1(toolmenus::kUserTools));
}

// Commands are found by number and reused, so a rebuild changes their text, shortcut and state but
// adds an action only when the file has more entries than before. A command belongs to a position,
// not to a tool: moving a tool in the file moves it to another actYrk<n>.
void TUserTools::BuildMenus()
{
    QMenu *submenu = Outilsutilisateur1();
    // Deletes the separators, which the menu owns; the commands put in it are not its own and
    // survive for reuse.
    FDropDown->clear();
    if (QAction *manage = FRegistry.Find(u"actGestionUtilisateur"_s)) {
        FDropDown->addAction(manage);
        FDropDown->addSeparator();
    }
    if (submenu)
        submenu->clear();
    const QList<TUserTool> tools = ReadUserTools(MenuFile());
    // Refreshed before the loop because the Enabled functions of the commands look their caption
    // up here by number.
    FCaptions.clear();
    for (const TUserTool &tool : tools)
        FCaptions << tool.Caption;
    for (int n = 0; n < tools.size(); ++n) {
        const TUserTool &tool = tools.at(n);
        const QString name = u"actYrk%1"_s.arg(n);
        QAction *action = FRegistry.Find(name);
        if (!action) {
            TCommandSpec spec;
            spec.Name = name;
            spec.Caption = tool.Caption;
            // Captures the number, not the tool: `tool` refers to a local list that is gone when
            // this is called, and a later rebuild may put another caption at n.
            spec.Enabled = [this, n] { return n < FCaptions.size() && FCaptions[n] != u"-"_s; };
            spec.EnabledOn = {};
            spec.Execute = [this, n] {
                // The text is read at the click, so a command renamed by a rebuild passes its
                // present caption.
                if (n < FCommands.size())
                    OutilUtilisateurClick(FCommands[n]->text());
            };
            action = FRegistry.Add(spec);
            // Entries are appended in rising n and never removed, which keeps FCommands[n] equal
            // to actYrk<n>.
            FCommands << action;
        }
        action->setText(tool.Caption);
        action->setShortcut(SettingsTextToKeySequence(tool.Shortcut));
        action->setEnabled(tool.Caption != u"-"_s);
        // A separator takes a number too: for the entries A, "-", B the tools are actYrk0 and
        // actYrk2, and actYrk1 stays disabled.
        if (tool.Caption == u"-"_s) {
            FDropDown->addSeparator();
            if (submenu)
                submenu->addSeparator();
            continue;
        }
        FDropDown->addAction(action);
        if (submenu)
            submenu->addAction(action);
    }
    // Commands of removed tools stay, out of reach.
    for (int n = tools.size(); n < FCommands.size(); ++n) {
        // A removed tool must not hold on to a key sequence that another command may now use.
        FCommands[n]->setShortcut(QKeySequence());
        FCommands[n]->setEnabled(false);
    }
    if (submenu)
        submenu->menuAction()->setEnabled(!tools.isEmpty());
}

void TUserTools::Show(const QString &Text, bool Error)
{
    if (Message) {
        Message(Text, Error);
        return;
    }
    QMessageBox box(Error ? QMessageBox::Critical : QMessageBox::Information, u"Korvex"_s, Text,
        QMessageBox::Ok, FRegistry.Context().Window);
    box.exec();
}

// Takes the tool's fields from the file as it is now, so an edit counts at the next click without
// a rebuild. The first tool with the caption is run; when none has it, nothing happens.
void TUserTools::OutilUtilisateurClick(const QString &Caption)
{
    TMDIChild *document = FRegistry.Context().Document();
    if (!document) {
        Show(UiText(u"Messages"_s, u"placerFocus"_s, u"Placez le curseur dans un document."_s),
            false);
        return;
    }
    // Checked apart because ReadUserTools answers a missing file with an empty list, which would
    // end the click without a message.
    if (!QFileInfo(MenuFile()).isFile()) {
        Show(UiText(u"Messages"_s, u"reconfigurerOutil"_s,
                 u"L'outil $1 est introuvable. Veuillez le reconfigurer."_s, Caption),
            true);
        return;
    }
    QString caption = Caption;
    const qsizetype amp = caption.indexOf(u'&');
    if (amp >= 0)
        caption.remove(amp, 1);
    for (const TUserTool &tool : ReadUserTools(MenuFile()))
        if (tool.Caption == caption) {
            Run(*document, tool);
            return;
        }
}

void TUserTools::Run(TMDIChild &Document, const TUserTool &Tool)
{
    // One captured run at a time: a second click while one runs does nothing.
    if (FRunning)
        return;
    // Becomes null when the document is destroyed, which the save and the captured run below both
    // have to reckon with.
    QPointer<TMDIChild> document(&Document);
    const TCommandContext &context = FRegistry.Context();
    IMainWindowServices *services = context.Services;
    TSyntaxMemo *editor = Document.Editeur();

    TToolContext values;
    values.FilePath = Document.nomfic();
    if (services) {
        values.ProjectFolder = services->ProjetRep();
        values.ProjectName = services->projetNom();
    }
    values.CurrentWord = editor->WordAtPos(editor->CaretPos());
    values.Selection = editor->SelText();
    // Asked before the save, so a cancelled question leaves the file untouched.
    if (AsksQuestion(Tool.Parametre)) {
        std::optional<QString> answer;
        if (AskQuestion) {
            answer = AskQuestion();
        } else {
            bool ok = false;
            const QString text = QInputDialog::getText(context.Window,
                UiText(u"Query"_s, u"saisieParametresTitre"_s, u"Saisie des paramètres"_s),
                UiText(u"Query"_s, u"saisieParametresLibelle"_s, u"Paramètres :"_s),
                QLineEdit::Normal, QString(), &ok);
            if (ok)
                answer = text;
        }
        // Only a cancel stops the run; an empty answer that was accepted goes on as an empty
        // `$Question`.
        if (!answer)
            return;
        values.Question = *answer;
    }
    if (Tool.Sauvegarde && services) {
        // The tool works on the file: it runs only on what was really saved.
        if (services->FileSave1(Document) != IMainWindowServices::TSaveResult::Saved || !document)
            return;
        // Read again after the save so that the command gets the name the document has now.
        values.FilePath = document->nomfic();
    }
    const TToolCommand command = BuildToolCommand(Tool.Chemin, Tool.Parametre, values);
    const QString folder = ToolStartFolder(Tool.RepCourant, values);
    // Only an existing file is kept, and only the captured launch receives it.
    QString envFile = DevelopperVariables(Tool.VarEnv);
    if (!QFileInfo(envFile).isFile())
        envFile.clear();
    if (services)
        services->SetformatSortieRegExp(Tool.RegExp);
    IHTMLPreview *preview = context.HTMLPreview ? context.HTMLPreview() : nullptr;
    if (Tool.RefreshHtml && preview) {
        // Shown, the preview refreshes by itself; already shown, it is refreshed now.
        QAction *show = FRegistry.Find(u"actVisualiseurHTML"_s);
        if (show && show->isCheckable() && !show->isChecked())
            show->trigger();
        else
            preview->RafraichirVisualiseur();
    }
    // Looks at the raw template: this name is in no placeholder table, so it would otherwise
    // remain as the program to launch. Leaving here also keeps the console's present text.
    if (Tool.Chemin.contains(u"$VisualiseurHTML"_s)) {
        // Preview mode: nothing runs; the preview shows the address the parameters give, else
        // the document's file.
        if (preview && QFileInfo(values.FilePath).isFile()) {
            // The words are joined again with single blanks; without any, the document's own file
            // is shown.
            const QString address = command.Arguments.join(u' ').trimmed();
            preview->Naviguer(
                address.isEmpty() ? QUrl::fromLocalFile(values.FilePath).toString() : address);
        }
        return;
    }

    if (FConsole)
        FConsole->Clear();
    QStringList out, err;
    int32_t code = -1;
    // Without capture neither the output nor the exit code is read, and FRunning stays false.
    if (!Tool.RecupRes) {
        LancerProcessus(
            command.Program, command.Arguments, QString(), folder, out, err, false, code);
        return;
    }
    FRunning = true;
    // Used as a scope guard: every way out below, an exception included, lowers the flag. If it
    // stayed up, no tool could run again.
    const std::unique_ptr<bool, void (*)(bool *)> running(
        &FRunning, [](bool *Flag) { *Flag = false; });
    TWaitCursor wait;
    // The former run's marks and lines go before the launch, so a program that fails to start
    // leaves none of them behind.
    if (QList<int> *marks = Document.FErrorCompile())
        marks->clear();
    if (QStringList *stored = Document.resultCompil())
        stored->clear();
    editor->Invalidate();
    const bool started = LancerProcessus(
        command.Program, command.Arguments, envFile, folder, out, err, true, code);
    if (!started || !FConsole)
        return;
    const bool outBlank = out.join(QString()).trimmed().isEmpty();
    // The error text is shown only for a failure without output: exit code 1 with blank output
    // shows err, while exit code 1 with some output, or code 0, shows out.
    FConsole->SetLines(code != 0 && outBlank ? err : out);
    FConsole->ShowPanel();
    FConsole->ScrollToEnd();
    // The document may have been closed while the program ran: nothing goes back to it.
    if (!document)
        return;
    FConsole->nomfichier = document->nomfic();
    // Taken back from the console, so the stored lines are the ones the console holds.
    if (QStringList *stored = document->resultCompil())
        *stored = SplitLines(FConsole->Text());
    if (TDocumentMarks *marks = document->Marks()) {
        QPointer<TfMessagesAppli> console = FConsole;
        // This function outlives the run, so it holds the console through a guarded pointer and
        // reads its values when called; with the console gone it returns a default TToolRun.
        marks->OnGetToolRun = [console] {
            TDocumentMarks::TToolRun run;
            if (console) {
                run.FileName = console->nomfichier;
                run.OutputLines = console->LineCount();
            }
            return run;
        };
        marks->ErreurCompileMarque();
    }
    document->Editeur()->Invalidate();
    document->SyncMap();
}

TUserTools *InstallUserTools(TCommandRegistry &Registry, TfMessagesAppli *Console)
{
    // The registry is the parent and deletes the object; the caller must not.
    return new TUserTools(Registry, Console);
}
