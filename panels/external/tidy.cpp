/*
 * Cleans the active document with HTML Tidy, using one named section of a Tidy.cfg file as its
 * options. ExecuterTidy has the document saved if it was modified, writes the section
 * ExtraireSectionTidy picks to a temporary configuration file, runs tidy on the document's file,
 * sends the report to the console and replaces the editor's text with the output. InstallTidy adds
 * one command for each entry of kItems and one that opens the user's own copy of the
 * configuration, which TidyConfigFile prefers to the shipped one.
 */
#include "panels/external/tidy.h"

#include "app/commands/commandregistry.h"
#include "common/processes.h"
#include "documents/window/mainwindowservices.h"
#include "documents/window/mdichild.h"
#include "engine/memo/multicaret/multicaretmemo.h"
#include "panels/external/console.h"
#include "platform/core/paths.h"
#include "platform/core/savefile.h"
#include "platform/core/textfile.h"
#include "platform/core/uitext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

struct TTidyItem
{
    const char *Name; // the Source menu's copy
    // Both the menu caption and the section looked up in Tidy.cfg, so it must match the header
    // there to the letter.
    const char *Section;
};

// The order here is the order in the menu.
constexpr TTidyItem kItems[] = {
    {"idydefaultconfiguration2", "Tidy - default configuration"},
    {"idyreformatonly2", "Tidy - reformat only"},
    {"idycleandocumentwrap2", "Tidy - clean document - wrap"},
    {"idycleandocumentnowrap2", "Tidy - clean document - nowrap"},
    {"idycleandocumentnowrapnoindent2", "Tidy - clean document - nowrap, no indent"},
    {"idycleanMSWord2000document2", "Tidy - clean MS Word 2000 document"},
    {"idycleandocumentquote2", "Tidy - clean document - quote"},
    {"idyupgradetoCSS2", "Tidy - upgrade to CSS"},
    {"idyconverttoXML2", "Tidy - convert to XML"},
    {"idyconverttoXHTML2", "Tidy - convert to XHTML"},
    {"idytagstouppercase2", "Tidy - tags to uppercase"},
    {"idytagstolowercase2", "Tidy - tags to lowercase"},
    {"idyattributestouppercase2", "Tidy - attributes to uppercase"},
    {"idyattributestolowercase2", "Tidy - attributes to lowercase"},
};

constexpr const char *kMenu = "edition/source/tidy";

void ShowText(const TTidyHooks &Hooks, QWidget *Parent, const QString &Text)
{
    if (Hooks.Show)
        Hooks.Show(Text);
    else
        QMessageBox::information(Parent, u"Tidy"_s, Text);
}

bool HasFile(const TMDIChild *Document)
{
    // Tidy is given a path, so a document that was never saved cannot be handled.
    return Document && !Document->IsNewFile() && !Document->nomfic().isEmpty();
}

} // namespace

QStringList ExtraireSectionTidy(const QString &ConfigText, const QString &Name)
{
    // For "[A]", "x: 1", "[B]", "y: 2" and the name A, only "x: 1" is kept. A section that appears
    // twice gives the lines of both.
    QStringList kept;
    bool collecting = false;
    const QString header = u'[' + Name + u']';
    for (const QString &line : SplitLines(ConfigText)) {
        if (line.isEmpty())
            continue;
        // The whole line must equal the header. A "[" line that differs, even by a trailing blank,
        // ends the collecting instead.
        if (line == header)
            collecting = true;
        else if (line.startsWith(u'['))
            collecting = false;
        else if (collecting)
            kept << line;
    }
    return kept;
}

QStringList TidySections()
{
    QStringList sections;
    for (const TTidyItem &item : kItems)
        sections << QString::fromLatin1(item.Section);
    return sections;
}

QString UserTidyConfigFile()
{
    return QDir(ConfigDir()).filePath(u"Tidy.cfg"_s);
}

QString TidyConfigFile()
{
    // Once the user's copy exists it is used alone; nothing is merged from the shipped file.
    const QString user = UserTidyConfigFile();
    if (QFileInfo(user).isFile())
        return user;
    return QDir(DataDir()).filePath(u"plugins/Tidy.cfg"_s);
}

void ExecuterTidy(TCommandRegistry &Registry, TfMessagesAppli *Console, const QString &Section,
    const TTidyHooks &Hooks)
{
    const TCommandContext &context = Registry.Context();
    // A guarded pointer, because the document can be closed during the save or the run; it is
    // tested again after each.
    QPointer<TMDIChild> document = context.Document();
    if (!HasFile(document))
        return;
    // Tidy reads the file: it goes on only with the text really on disk.
    if (document->modifie() && context.Services
        && context.Services->FileSave1(*document) != IMainWindowServices::TSaveResult::Saved)
        return;
    if (!document)
        return;
    QString config;
    // A file that cannot be opened leaves the text empty, which ends in the same message as a
    // missing or empty section.
    try {
        config = LoadOwnTextFile(TidyConfigFile());
    } catch (const EFOpenError &) {}
    const QStringList options = ExtraireSectionTidy(config, Section);
    if (options.isEmpty()) {
        ShowText(Hooks, context.Window,
            UiText(u"Messages"_s, u"TidyCfgVide"_s, u"La configuration de HTML Tidy est vide."_s));
        return;
    }
    QTemporaryDir temp(QDir(TempDir()).filePath(u"tidy-XXXXXX"_s));
    const QString cfgFile = temp.filePath(u"YrkTidyCfg.txt"_s);
    const QString outFile = temp.filePath(u"YrkTidyOut.txt"_s);
    const QString errFile = temp.filePath(u"YrkTidyErr.txt"_s);
    // The section's lines, without their header, become the whole configuration file Tidy reads.
    if (!temp.isValid() || !SaveBytesSafely(cfgFile, options.join(u"\n"_s).toUtf8()))
        throw Exception(UiText(u"Messages"_s, u"ecritureImpossible"_s,
            u"Impossible d'écrire le fichier $1"_s, cfgFile));
    const QString tidy = QStandardPaths::findExecutable(u"tidy"_s);
    // When tidy is not found, its bare name is still tried; the run then reports that it did not
    // start, and the message below tells the user.
    const TProcessOutput run = ExecuterProgramme(tidy.isEmpty() ? u"tidy"_s : tidy,
        {u"-output"_s, outFile, u"-config"_s, cfgFile, u"-file"_s, errFile, u"-quiet"_s,
            document->nomfic()},
        QString(), temp.path());
    // A file Tidy did not write reads as empty, just like one with nothing in it.
    const auto read = [](const QString &Path) {
        QFile file(Path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray errors = read(errFile);
    if (!run.Started)
        ShowText(Hooks, context.Window,
            UiText(u"Messages"_s, u"programmeIntrouvable"_s, u"Programme introuvable : $1"_s,
                u"tidy"_s));
    // With nothing to report, the console keeps what it showed before.
    if (!errors.isEmpty() && Console) {
        Console->SetText(DecodeOwnText(errors));
        Console->ShowPanel();
    }
    // The presence of output decides, not the exit code: Tidy exits with 1 for mere warnings.
    // Without output the editor's text is left alone.
    const QByteArray cleaned = read(outFile);
    if (cleaned.isEmpty() || !document)
        return;
    TSyntaxMemo *editor = document->Editeur();
    TCustomSyntaxMemo::TUpdateBracket bracket(*editor);
    editor->SetCaretStrPos(0);
    // Only the editor's text changes: Tidy wrote to its own output file, so the document's file
    // keeps its content until the next save.
    editor->ReplaceText(0, editor->Lines()->TextLength(), DecodeOwnText(cleaned));
    editor->ResetSelection();
    editor->SetCaretStrPos(0);
}

void InstallTidy(TCommandRegistry &Registry, TfMessagesAppli *Console)
{
    Registry.AddMenu(
        QString::fromLatin1(kMenu), u"edition/source"_s, u"Tidy"_s, u"HTML Tidy"_s, 110, false);
    TCommandRegistry *registry = &Registry;
    // If the panel is destroyed first, the commands get a null console, and ExecuterTidy then
    // skips the report.
    QPointer<TfMessagesAppli> console(Console);

    TCommandSpec conf;
    conf.Name = u"actConfTidy"_s;
    conf.Caption = u"Configurer Tidy"_s;
    conf.Menu = QString::fromLatin1(kMenu);
    conf.MenuOrder = 0;
    conf.Execute = [registry] {
        // The user edits a copy in the configuration folder; the shipped file stays as it is.
        const QString user = UserTidyConfigFile();
        // The copy is made only once, so the user's changes are not overwritten at the next call.
        if (!QFileInfo(user).isFile()) {
            QFile shipped(QDir(DataDir()).filePath(u"plugins/Tidy.cfg"_s));
            if (!shipped.open(QIODevice::ReadOnly))
                return;
            if (!SaveBytesSafely(user, shipped.readAll()))
                throw Exception(UiText(u"Messages"_s, u"ecritureImpossible"_s,
                    u"Impossible d'écrire le fichier $1"_s, user));
        }
        if (IMainWindowServices *services = registry->Context().Services)
            services->CreateMDIChild(user);
    };
    Registry.Add(conf);

    // The fourteen entries take orders 10 to 23, after the configuration command at 0.
    int order = 10;
    bool first = true;
    for (const TTidyItem &item : kItems) {
        TCommandSpec spec;
        spec.Name = QString::fromLatin1(item.Name);
        spec.Caption = QString::fromLatin1(item.Section);
        spec.Menu = QString::fromLatin1(kMenu);
        spec.MenuOrder = order++;
        // True for the first entry only, which draws one separator between the configuration
        // command and the sections.
        spec.SeparatorBefore = std::exchange(first, false);
        spec.Enabled = [registry] { return HasFile(registry->Context().Document()); };
        // Saving a new document gives it a file without changing the active document, so the state
        // is also tested when idle.
        spec.EnabledOn = TCommandTrigger::ActiveDocument | TCommandTrigger::Idle;
        // Captured by value, so each command keeps its own section after the loop.
        const QString section = QString::fromLatin1(item.Section);
        spec.Execute
            = [registry, console, section] { ExecuterTidy(*registry, console.data(), section); };
        Registry.Add(spec);
    }
}
