#pragma once
// The code explorer: the structure of the active document as the engine's syntax tree, with a
// search box over it. A click moves the document's caret to the node's place; the tree follows
// the caret while "Synchroniser" is checked, and rebuilds a short delay after each analysis.

#include "app/mainwindow/sidepanels.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QAction;
class QLineEdit;
class QMenu;
class QTreeWidget;
class TCommandRegistry;
class TCustomSyntaxMemo;
class TSyntaxTreeView;
class TecFindInTreeDialog;

namespace navigator {
// The refresh delay a typed text gives: a whole number from 0, else 500.
int DelaiRafraichissement(const QString &Text);
constexpr int kDefaultDelay = 500;
// The tree as text: one line a node, in order, its depth as leading tabs.
QStringList TreeLines(const QTreeWidget &Tree);
} // namespace navigator

class TfNavigateur : public QWidget, public ICodeExplorerPanel
{
    Q_OBJECT

public:
    explicit TfNavigateur(QWidget *Parent = nullptr);
    ~TfNavigateur() override;

    TSyntaxTreeView *SyntaxTreeView1() const { return FTree; }
    QLineEdit *ButtonedEdit1() const { return FEdit; }
    TecFindInTreeDialog *ecFindInTreeDialog1() const { return FFind; }
    QMenu *PopupMenu3() const { return FPopup; }
    QAction *Trier() const { return FSort; }
    QAction *Synchroniser() const { return FSync; }

    void BindCodeExplorer(TCustomSyntaxMemo *Editor) override;
    // The box's text becomes the search and the next node holding it is selected.
    void Rechercher();
    // "&Suivant": the next node with the same text.
    void Suivant();
    void ToutDeplier();
    void ToutPlier();
    // Writes the tree to Path through the safe writer; false with Error on failure.
    bool EnregistrerArborescence(const QString &Path, QString &Error) const;
    void SetTrier(bool Checked);
    void SetSynchroniser(bool Checked);
    // A confirmed text becomes the tree's refresh delay (500 when not a whole number from 0).
    void AppliquerDelai(const QString &Text);

    // The active document's editor (null: none) and the settings' delay, read at the first show.
    std::function<TCustomSyntaxMemo *()> ActiveEditor;
    std::function<int()> DelaiSetting;
    // Questions and messages (tests answer in place of the user).
    std::function<QString()> AskSaveName;
    std::function<bool(const QString &Title, const QString &Prompt, QString &Value)> AskText;
    std::function<void(const QString &Text)> ShowMessage;

protected:
    void showEvent(QShowEvent *Event) override;
    void hideEvent(QHideEvent *Event) override;

private:
    void ExpandSelected();
    void SaveTree();
    void AskDelay();

    QLineEdit *FEdit;
    TSyntaxTreeView *FTree;
    TecFindInTreeDialog *FFind;
    QMenu *FPopup;
    QAction *FSort;
    QAction *FSync;
    bool FDelayRead = false;
};

// Fills the dock "TfNavigateur" with the panel.
TfNavigateur *InstallCodeExplorer(TCommandRegistry &Registry);
