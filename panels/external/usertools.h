#pragma once
// The user tools: programs declared in "menu.cfg" that run on the active document. Their menu
// items and commands (actYrk<n>) are built again at every application of the settings; a run
// reads the file again, builds the program and its arguments without a shell and, with
// capture, fills the console and marks the document's error lines.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QAction;
class QMenu;
class TCommandRegistry;
class TMDIChild;
class TfMessagesAppli;

// One tool of "menu.cfg": the values between each line's first and second "=".
struct TUserTool
{
    QString Caption;
    QString Shortcut; // the settings' shortcut text
    QString Chemin, Parametre, VarEnv, RepCourant, RegExp;
    bool Fenetre = false, RecupRes = false, Sauvegarde = false, RefreshHtml = false;
};
// Every tool of the file, in file order (separators included).
QList<TUserTool> ReadUserTools(const QString &Path);

class TUserTools : public QObject
{
    Q_OBJECT

public:
    TUserTools(TCommandRegistry &Registry, TfMessagesAppli *Console);
    ~TUserTools() override;

    // Rebuilds both menus and the commands from "menu.cfg".
    void BuildMenus();
    // Runs the tool whose caption (its first "&" removed) is Caption.
    void OutilUtilisateurClick(const QString &Caption);
    QString MenuFile() const;
    QMenu *advpmemUtilisateur() const { return FDropDown; }
    QMenu *Outilsutilisateur1() const;
    bool Running() const { return FRunning; }

    // Seams, unset: dialogs. The question's answer (none: cancelled); a message box.
    std::function<std::optional<QString>()> AskQuestion;
    std::function<void(const QString &Text, bool Error)> Message;

private:
    void Run(TMDIChild &Document, const TUserTool &Tool);
    void Show(const QString &Text, bool Error);

    TCommandRegistry &FRegistry;
    QPointer<TfMessagesAppli> FConsole;
    QMenu *FDropDown;
    QList<QAction *> FCommands; // actYrk<n>, kept for the program's life
    QStringList FCaptions;      // the tools of the file as last applied
    bool FRunning = false;
};

TUserTools *InstallUserTools(TCommandRegistry &Registry, TfMessagesAppli *Console);
