#pragma once
// The search of the key-mapping editor's command tree: by node caption, by a shortcut held in
// any key stroke of a command, or by command number. The form is the tree search form with a
// "Scope" group; it refuses a shortcut or a number it cannot read.

#include "engine/services/search/finddialogs.h"
#include "engine/services/search/findforms.h"

class QRadioButton;
class TecCommandItem;

// The role of a command node's data: its TecCommandItem (category nodes hold none).
constexpr int CommandItemRole = Qt::UserRole;
TecCommandItem *NodeCommand(const QTreeWidgetItem *Node);

class TFindTextInCmdTreeDlg : public TFindTextInTreeDlg
{
    Q_OBJECT

public:
    explicit TFindTextInCmdTreeDlg(QWidget *Parent = nullptr);

    QGroupBox *RadioGroup4; // Scope
    QRadioButton *rbCaption;
    QRadioButton *rbShortcut;
    QRadioButton *rbCommandID;

    // 0 caption, 1 shortcut, 2 command number.
    int Scope() const;
    void SetScope(int Value);

    // OK is refused (and the reason reported) for a shortcut or number that does not read.
    void done(int Result) override;
};

class TecFindInCmdTreeDlg : public TecFindInTreeDialog
{
    Q_OBJECT

public:
    explicit TecFindInCmdTreeDlg(TComponent *AOwner = nullptr);

    int FindType() const { return FFindType; }
    void SetFindType(int Value) { FFindType = Value; }

protected:
    std::unique_ptr<TFindTextDlg> CreateDialogForm() override;
    void OptionsToForm(TFindTextDlg *Form) override;
    void FormToOptions(TFindTextDlg *Form) override;
    bool NodeMatches(QTreeWidgetItem *Node) override;

private:
    int FFindType = 0;
};
