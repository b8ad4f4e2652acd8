#include "panels/panelcommands.h"

#include "app/commands/commandregistry.h"
#include "panels/filesearch/form9.h"
#include "panels/filesearch/wordcloud.h"
#include "panels/html/htmlpreview.h"
#include "panels/map/mappanel.h"
#include "panels/project/projectpanel.h"
#include "panels/search/searchcommands.h"
#include "panels/small/cliphistory.h"
#include "panels/small/dockcouleur.h"
#include "panels/small/tableascii.h"
#include "panels/switcher/switcher.h"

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
}
