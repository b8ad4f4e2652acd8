#pragma once
// The window's search commands over the editing commands' find and replace dialogs: find and
// replace in the active document or in every open one, find next, the selection searched, the
// hexadecimal page's find and replace, and the results panel that lists the hits (its tools:
// new document or file from the results, deleting the found strings or the hit lines, the
// duplicate lines, the internet search).
//
// Every command acts on the active document; without one it does nothing.

#include "tools/core/searchresults.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QDockWidget;
class QTreeView;
class QWidget;
class TCommandRegistry;
class TCustomSyntaxMemo;
class TEditCommands;
class THexFindState;
class TMDIChild;
class TSearchResultModel;
class TSyntFindDialog;
class TSyntaxMemo;
class TSyntReplaceDialog;

// The results panel: a tool bar of the result tools over the tree of searches.
class TfResRech : public QWidget
{
    Q_OBJECT

public:
    explicit TfResRech(TCommandRegistry &Registry, QWidget *Parent = nullptr);
    TSearchResultModel &Model() const { return *FModel; }
    QTreeView *Treeview1() const { return FTree; }

private:
    TSearchResultModel *FModel;
    QTreeView *FTree;
};

class TSearchCommands : public QObject
{
    Q_OBJECT

public:
    TSearchCommands(TCommandRegistry &Registry, TEditCommands &Edit);
    ~TSearchCommands() override;

    TfResRech *Panel() const { return FPanel; }
    THexFindState &HexFind() const { return *FHexFind; }
    // The hits of the running search, in order.
    const TSearchHitList &resRecherche() const { return FHits; }
    int nbReplace() const { return FnbReplace; }

    // The messages the commands show (an information box unless replaced, e.g. by tests).
    std::function<void(const QString &)> ShowMessage;
    // Where a save of the results goes; unset, the save dialog asks.
    std::function<QString()> AskSaveName;
    // Opens an internet address; unset, the desktop's browser.
    std::function<void(const QString &)> OpenAddress;

    void actRechercherExecute();
    void actRemplacerExecute();
    void actRechSuivantExecute();
    void actRechercheSelExecute();
    void actRefreshRechExecute();
    void actSupprRechExecute();
    void actEffacerListeExecute();
    void actEffacerSearchMarksExecute();
    void actResultatRechercheExecute();
    // The result tools.
    void actNewFileFromSearchResExecute();
    void actSaveSearcResultExecute();
    void actSaveFindStringExecute();
    void actSupprChainesTrouveesExecute();
    void actSupprLgImpacteesExecute();
    void actRechLgDoublonExecute();
    void actRechercherSurInternetExecute();
    // A click on a node: its document made active, the hit selected.
    void ActivateNode(const QModelIndex &Index);

    // The plain text of the whole tree, one line a node (entities kept).
    QStringList PlainResults() const;

private:
    TMDIChild *Document() const;
    bool HexShown() const;
    void Install();
    void InstallResultTools();
    // The search options the settings give.
    bool ListHits() const;
    QString HitColour() const;
    QString RechercheDe() const;
    void OnFind(int StartPos, int EndPos);
    void ShowPanel();
    // Adds a search with the hits of FHits; answers its row.
    int AddSearch(const QString &Header);
    void SelectSearch(int Row);
    void SearchAllDocuments();
    // Every piece of the large file Document shows, through the hidden editor.
    void SearchLargeFile(TMDIChild *Document);
    int SearchMarks(TCustomSyntaxMemo *Editor) const;
    // The selected node's search row, -1 when none.
    int SelectedSearch() const;
    QModelIndex SelectedIndex() const;
    void AfterSearch(TMDIChild *Document);
    void ShowText(const QString &Text) const;

    TCommandRegistry &FRegistry;
    TEditCommands &FEdit;
    TSyntFindDialog *FFind;
    TSyntReplaceDialog *FReplace;
    std::unique_ptr<THexFindState> FHexFind;
    QPointer<TfResRech> FPanel;
    QPointer<QDockWidget> FDock;
    std::unique_ptr<TSyntaxMemo> FrechFicVol; // holds one piece while the pieces are searched
    TSearchHitList FHits;
    QString FSearchedName;    // the name the hits of the running pass carry
    bool FListAlways = false; // the refresh lists whatever the settings say
    int FnbReplace = 0;
};

// Installs the search commands and the results panel into the window's dock "TfResRech".
TSearchCommands *InstallSearchCommands(TCommandRegistry &Registry);
