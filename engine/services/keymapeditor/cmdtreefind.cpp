/*
 * Extends the tree search form and its search component with a choice of what to compare: the node
 * caption, a key combination or a command number. The component builds the form, copies its stored
 * choice into it before display and reads it back afterwards, each time after the base class has
 * moved its own options. The form checks the typed text when it closes, and the component's node
 * test then interprets the same text once per node. A command is reached from its tree node
 * through the pointer kept in the node's data.
 */
#include "engine/services/keymapeditor/cmdtreefind.h"

#include "engine/memo/keys/keymapping.h"
#include "engine/services/fields/syntaxcombobox.h"
#include "platform/core/runtime.h"
#include "platform/core/uitext.h"
#include "platform/gui/application.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidgetItem>

namespace {

QString T(const char *Key, const char *BuiltIn)
{
    return UiText(
        QStringLiteral("KeyMappingEditor"), QString::fromLatin1(Key), QString::fromUtf8(BuiltIn));
}

// The shortcut a search text names; 0 when it names none.
TShortCut SearchShortCut(const QString &Text)
{
    return TextToShortCut(Text);
}

} // namespace

TecCommandItem *NodeCommand(const QTreeWidgetItem *Node)
{
    // Top-level nodes are categories and have no parent, so they give null like a null Node. The
    // cast below relies on the tree builder storing the pointer as a QObject *; any other stored
    // type would read back as null.
    if (!Node || !Node->parent())
        return nullptr;
    return static_cast<TecCommandItem *>(Node->data(0, CommandItemRole).value<QObject *>());
}

// --- the form ---

TFindTextInCmdTreeDlg::TFindTextInCmdTreeDlg(QWidget *Parent) : TFindTextInTreeDlg(Parent)
{
    setWindowTitle(T("FindCaption", "Find Command"));
    Button3->setVisible(false);
    RadioGroup4 = new QGroupBox(T("RadioGroup4", "Scope"), this);
    auto *box = new QVBoxLayout(RadioGroup4);
    rbCaption = new QRadioButton(T("rbCaption", "&Caption"), RadioGroup4);
    rbShortcut = new QRadioButton(T("rbShortcut", "&Shortcut"), RadioGroup4);
    rbCommandID = new QRadioButton(T("rbCommandID", "C&ommand ID"), RadioGroup4);
    for (QRadioButton *b : {rbCaption, rbShortcut, rbCommandID})
        box->addWidget(b);
    rbCaption->setChecked(true);
    // In the row of the hidden "Portée" group.
    for (QBoxLayout *row : findChildren<QBoxLayout *>()) {
        // indexOf gives -1 for each layout that does not hold RadioGroup2 directly, so only its
        // own row takes the new group.
        const int at = row->indexOf(RadioGroup2);
        if (at >= 0) {
            row->insertWidget(at, RadioGroup4);
            break;
        }
    }
}

int TFindTextInCmdTreeDlg::Scope() const
{
    return rbShortcut->isChecked() ? 1 : rbCommandID->isChecked() ? 2 : 0;
}

void TFindTextInCmdTreeDlg::SetScope(int Value)
{
    (Value == 1 ? rbShortcut : Value == 2 ? rbCommandID : rbCaption)->setChecked(true);
}

void TFindTextInCmdTreeDlg::done(int Result)
{
    // Cancelling skips the checks, so a half-typed number never keeps the form open.
    if (Result != QDialog::Rejected && Result != findresult::mrCancel) {
        const QString text = ComboBox1->Text();
        try {
            if (Scope() == 1 && SearchShortCut(text) == 0)
                throw Exception(T("InvalidShortcut", "Invalid shortcut."));
            // Called only for its exception; the number itself is parsed again in NodeMatches.
            if (Scope() == 2)
                StrToInt(text);
        } catch (const Exception &e) {
            ShowException(e, this);
            // Leaving without the inherited done keeps the form open for a correction.
            return;
        }
    }
    TFindTextInTreeDlg::done(Result);
}

// --- the component ---

TecFindInCmdTreeDlg::TecFindInCmdTreeDlg(TComponent *AOwner) : TecFindInTreeDialog(AOwner) {}

std::unique_ptr<TFindTextDlg> TecFindInCmdTreeDlg::CreateDialogForm()
{
    return std::make_unique<TFindTextInCmdTreeDlg>();
}

void TecFindInCmdTreeDlg::OptionsToForm(TFindTextDlg *Form)
{
    TecFindInTreeDialog::OptionsToForm(Form);
    if (auto *form = qobject_cast<TFindTextInCmdTreeDlg *>(Form))
        form->SetScope(FFindType);
}

void TecFindInCmdTreeDlg::FormToOptions(TFindTextDlg *Form)
{
    TecFindInTreeDialog::FormToOptions(Form);
    if (auto *form = qobject_cast<TFindTextInCmdTreeDlg *>(Form))
        FFindType = form->Scope();
}

bool TecFindInCmdTreeDlg::NodeMatches(QTreeWidgetItem *Node)
{
    // Captions are left to the inherited comparison, which also sees category nodes; the two
    // searches below skip those.
    if (FFindType == 0)
        return TecFindInTreeDialog::NodeMatches(Node);
    const TecCommandItem *command = NodeCommand(Node);
    if (!command)
        return false;
    if (FFindType == 2) {
        bool ok = false;
        const int number = FindText().trimmed().toInt(&ok);
        // Text that is not a number matches no command, rather than matching command 0.
        return ok && command->Command() == number;
    }
    const TShortCut wanted = SearchShortCut(FindText());
    // Without this, unreadable text would equal a key definition whose shortcut is 0.
    if (!wanted)
        return false;
    const TKeyStrokes *strokes = command->KeyStrokes();
    for (int i = 0; i < strokes->Count(); ++i) {
        const TKeyDefs *defs = strokes->Items(i)->KeyDefs();
        // One equal combination anywhere in a multi-key stroke is enough; the whole sequence is
        // not compared.
        for (int k = 0; k < defs->Count(); ++k)
            if (defs->Items(k)->ShortCut() == wanted)
                return true;
    }
    return false;
}
