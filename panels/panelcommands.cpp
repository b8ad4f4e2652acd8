/*
 * Runs each panel's installer on one command registry, then joins two of the panels: the file
 * explorer hands its uploads to the FTP panel through a callback, so neither has to know the
 * other.
 */
#include "panels/panelcommands.h"

#include "app/commands/commandregistry.h"
#include "panels/explorer/explorer.h"
#include "panels/external/externalcommands.h"
#include "panels/filesearch/form9.h"
#include "panels/filesearch/wordcloud.h"
#include "panels/ftp/ftppanel.h"
#include "panels/html/htmlpreview.h"
#include "panels/map/mappanel.h"
#include "panels/navigator/navigator.h"
#include "panels/project/projectpanel.h"
#include "panels/search/searchcommands.h"
#include "panels/small/cliphistory.h"
#include "panels/small/dockcouleur.h"
#include "panels/small/tableascii.h"
#include "panels/switcher/switcher.h"
#include "panels/todo/todo.h"

void InstallPanels(TCommandRegistry &Registry)
{
    // The panels fill their docks and register their commands here as they are built.
    InstallSearchCommands(Registry);
    InstallTableASCII(Registry);
    InstallClipboardViewer(Registry);
    InstallDockCouleur(Registry);
    InstallHTMLPreview(Registry);
    InstallMapPanel(Registry);
    InstallSwitcherCommands(Registry);
    InstallProjectManager(Registry);
    InstallFileSearch(Registry);
    InstallFuzzySearch(Registry);
    InstallExternalCommands(Registry);
    // The panel is kept because its upload callback can only be filled once the FTP panel exists,
    // further down.
    TfExplorateurFic *explorer = InstallFileExplorer(Registry);
    InstallTodoList(Registry);
    InstallCodeExplorer(Registry);
    // The explorer's "Charger" sends its file to the FTP panel's current folder.
    TfFTP *ftp = InstallFtpPanel(Registry);
    // The lambda holds a bare pointer, so the FTP panel must live as long as the explorer can call
    // it. The remote list is asked for after the upload call, never before.
    explorer->UploadFile = [ftp](const QString &Path) {
        ftp->charger(Path);
        ftp->UpdateRemote();
    };
}
