/*
 * Shows the syntax tree of the active editor, with a search box above it and a popup menu on it.
 * The tree is tied to an editor only while the panel is visible: showEvent binds the current one
 * and hideEvent lets it go. Searches pass from the box to a find dialog object that works on the
 * tree, and Suivant continues with the text that object already holds. Dialogs, messages, the
 * active editor and the delay setting are reached through replaceable function members; the
 * constructor fills in the dialogs and messages, InstallCodeExplorer the other two.
 */
#include "panels/navigator/navigator.h"

#include "app/commands/commandregistry.h"
#include "app/settings/configkeys.h"
#include "engine/memo/control/syntaxmemo.h"
#include "engine/services/search/finddialogs.h"
#include "engine/services/tree/syntaxtreeview.h"
#include "platform/core/savefile.h"
#include "platform/core/uitext.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QStyle>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {

const QString kLibelles = QStringLiteral("Libelles");

int Depth(const QTreeWidgetItem *Item)
{
    // A top-level node has depth 0, its child 1; TreeLines uses the number as its count of tabs.
    int depth = 0;
    for (const QTreeWidgetItem *p = Item->parent(); p; p = p->parent())
        ++depth;
    return depth;
}

// Enter released in the search box searches, as its button does.
class TEnterRelease : public QObject
{
public:
    // The edit box is the parent, so the filter lives exactly as long as the box it watches.
    TEnterRelease(QLineEdit *Edit, std::function<void()> Action)
        : QObject(Edit), FAction(std::move(Action))
    {
        Edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::KeyRelease) {
            const int key = static_cast<QKeyEvent *>(Event)->key();
            // Qt gives the main key and the keypad key different codes, so both are tested.
            // Returning true consumes the release; other events go on to the box.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                FAction();
                return true;
            }
        }
        return QObject::eventFilter(Watched, Event);
    }

private:
    std::function<void()> FAction;
};

} // namespace

// Turns typed text into a delay: " 250 " gives 250, while an empty text, "-5", "2.5" or a number
// too large for an int gives kDefaultDelay.
int navigator::DelaiRafraichissement(const QString &Text)
{
    const QString text = Text.trimmed();
    if (text.isEmpty())
        return kDefaultDelay;
    // Digits are checked one by one because toInt would also accept a sign; the result is
    // therefore never negative unless the default is.
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return kDefaultDelay;
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : kDefaultDelay;
}

QStringList navigator::TreeLines(const QTreeWidget &Tree)
{
    QStringList lines;
    // The iterator visits a parent before its children and includes nodes inside collapsed
    // branches, so the lines do not depend on what is unfolded. It needs a non-const tree, but the
    // items are only read.
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget *>(&Tree)); *it; ++it)
        lines.append(QString(Depth(*it), u'\t') + (*it)->text(0));
    return lines;
}

TfNavigateur::TfNavigateur(QWidget *Parent)
    : QWidget(Parent),
      FEdit(new QLineEdit(this)),
      FTree(new TSyntaxTreeView(this)),
      FFind(new TecFindInTreeDialog),
      FPopup(new QMenu(this))
{
    setObjectName(QStringLiteral("fNavigateur"));
    FEdit->setObjectName(QStringLiteral("ButtonedEdit1"));
    FEdit->setPlaceholderText(UiText(
        QStringLiteral("Boutons"), QStringLiteral("rechercher"), QStringLiteral("Rechercher")));
    QIcon magnifier = QIcon::fromTheme(QStringLiteral("edit-find"));
    // An icon theme may lack this name, or there may be no theme at all; the style's own icon then
    // keeps the search button visible.
    if (magnifier.isNull())
        magnifier = style()->standardIcon(QStyle::SP_FileDialogContentsView);
    QAction *search = FEdit->addAction(magnifier, QLineEdit::TrailingPosition);
    connect(search, &QAction::triggered, this, &TfNavigateur::Rechercher);
    new TEnterRelease(FEdit, [this] { Rechercher(); });

    FTree->setObjectName(QStringLiteral("SyntaxTreeView1"));
    FTree->SetClickAction(TCustomSyntaxTreeView::staMoveCaret);
    // This start value matches the checked state given to FSync below; the two have to agree.
    FTree->SetAutoSynchronize(true);
    FTree->SetUpdateDelay(navigator::kDefaultDelay);
    FTree->setMouseTracking(true);
    FTree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FTree, &QWidget::customContextMenuRequested, this, [this](const QPoint &At) {
        // A right click selects the node under it first.
        if (QTreeWidgetItem *item = FTree->itemAt(At))
            FTree->setCurrentItem(item);
        // The position arrives in the viewport's coordinates, so it is the viewport, not the tree,
        // that maps it to the screen.
        FPopup->popup(FTree->viewport()->mapToGlobal(At));
    });
    connect(FTree, &QTreeWidget::itemClicked, this, [this] { FTree->MemoCaretUpdate(false); });

    FFind->setObjectName(QStringLiteral("ecFindInTreeDialog1"));
    FFind->SetControl(FTree);
    FFind->SetFlags({});
    FFind->SetTokens(tokensAll);
    FFind->SetNoSearchMsg(UiText(QStringLiteral("Messages"), QStringLiteral("nonTrouveArbre"),
        QStringLiteral("Non trouvé.")));
    // ShowMessage is read when a search fails, not now, so its later assignment in this
    // constructor, or a replacement by the owner, takes effect.
    FFind->OnNotFound = [this](QObject *) {
        if (ShowMessage)
            ShowMessage(FFind->NoSearchMsg());
    };

    FPopup->setObjectName(QStringLiteral("PopupMenu3"));
    // Builds the plain entries. The two checkable ones are made separately because their actions
    // are kept in FSort and FSync.
    const auto item = [this](const QString &Key, const QString &BuiltIn, auto Slot) {
        QAction *action = FPopup->addAction(UiText(kLibelles, Key, BuiltIn));
        connect(action, &QAction::triggered, this, Slot);
        return action;
    };
    item(QStringLiteral("navToutDeplier"), QStringLiteral("Tout &déplier"),
        &TfNavigateur::ToutDeplier);
    item(QStringLiteral("navToutPlier"), QStringLiteral("Tout &plier"), &TfNavigateur::ToutPlier);
    FPopup->addSeparator();
    item(QStringLiteral("navSuivant"), QStringLiteral("&Suivant"), &TfNavigateur::Suivant);
    FPopup->addSeparator();
    item(QStringLiteral("navEnregistrer"), QStringLiteral("Enregistrer l'arborescence..."),
        &TfNavigateur::SaveTree);
    FPopup->addSeparator();
    FSort
        = FPopup->addAction(UiText(kLibelles, QStringLiteral("navTrier"), QStringLiteral("Trier")));
    FSort->setCheckable(true);
    // triggered is sent for a user's choice but not by setChecked, so SetTrier and SetSynchroniser
    // can set the check mark themselves without being called again.
    connect(FSort, &QAction::triggered, this, &TfNavigateur::SetTrier);
    FSync = FPopup->addAction(
        UiText(kLibelles, QStringLiteral("navSynchroniser"), QStringLiteral("S&ynchroniser")));
    FSync->setCheckable(true);
    FSync->setChecked(true);
    connect(FSync, &QAction::triggered, this, &TfNavigateur::SetSynchroniser);
    item(QStringLiteral("navDelai"), QStringLiteral("Délai de rafraîchissement"),
        &TfNavigateur::AskDelay);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(FEdit);
    layout->addWidget(FTree, 1);

    AskSaveName = [this] { return QFileDialog::getSaveFileName(window()); };
    // Value is both the text first shown and the answer; it changes only when the user accepts.
    AskText = [this](const QString &Title, const QString &Prompt, QString &Value) {
        bool ok = false;
        const QString text
            = QInputDialog::getText(window(), Title, Prompt, QLineEdit::Normal, Value, &ok);
        if (ok)
            Value = text;
        return ok;
    };
    ShowMessage = [this](const QString &Text) {
        QMessageBox::information(window(), QApplication::applicationDisplayName(), Text);
    };
}

TfNavigateur::~TfNavigateur()
{
    // The tree leaves its editor first. FFind has no parent and is deleted here by hand, while the
    // tree it searches still exists: child widgets are destroyed only after this body.
    FTree->SetSyntaxMemo(nullptr);
    delete FFind;
}

void TfNavigateur::BindCodeExplorer(TCustomSyntaxMemo *Editor)
{
    FTree->SetSyntaxMemo(Editor);
}

void TfNavigateur::ExpandSelected()
{
    if (QTreeWidgetItem *selected = FTree->currentItem())
        selected->setExpanded(true);
}

void TfNavigateur::showEvent(QShowEvent *Event)
{
    QWidget::showEvent(Event);
    // The setting is read once, at the first show and before the tree is bound. Later shows keep a
    // delay the user has chosen since, and a negative setting counts as 0.
    if (!FDelayRead) {
        FDelayRead = true;
        if (DelaiSetting)
            FTree->SetUpdateDelay(std::max(DelaiSetting(), 0));
    }
    if (ActiveEditor)
        BindCodeExplorer(ActiveEditor());
    ExpandSelected();
}

void TfNavigateur::hideEvent(QHideEvent *Event)
{
    // A hidden tree follows no document.
    FTree->SetSyntaxMemo(nullptr);
    QWidget::hideEvent(Event);
}

void TfNavigateur::Rechercher()
{
    // The box is read only here, so text typed later is not searched for until Rechercher runs
    // again.
    FFind->SetFindText(FEdit->text());
    // The search goes on from the selected node: with none, from the first.
    if (!FTree->currentItem() && FTree->topLevelItemCount() > 0)
        FTree->setCurrentItem(FTree->topLevelItem(0));
    FFind->FindNext();
}

void TfNavigateur::Suivant()
{
    FFind->FindNext();
}

void TfNavigateur::ToutDeplier()
{
    FTree->expandAll();
}

void TfNavigateur::ToutPlier()
{
    FTree->collapseAll();
}

bool TfNavigateur::EnregistrerArborescence(const QString &Path, QString &Error) const
{
    // The tree is turned into bytes in memory before the file is touched. A node A with a child B
    // gives "A", CR LF, a tab, "B", CR LF; the last line is ended too, and an empty tree gives no
    // bytes.
    const QStringList lines = navigator::TreeLines(*FTree);
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toUtf8() + "\r\n";
    return SaveBytesSafely(Path, bytes, &Error);
}

void TfNavigateur::SaveTree()
{
    const QString path = AskSaveName ? AskSaveName() : QString();
    // A cancelled file dialog returns an empty name, which ends the command without a message.
    if (path.isEmpty())
        return;
    QString error;
    if (!EnregistrerArborescence(path, error) && ShowMessage)
        ShowMessage(UiText(QStringLiteral("Messages"), QStringLiteral("ecritureImpossible"),
                        QStringLiteral("Impossible d'écrire le fichier $1"), path)
            + u' ' + error);
}

void TfNavigateur::SetTrier(bool Checked)
{
    FSort->setChecked(Checked);
    if (Checked) {
        // The sort type is stored in the tree and the nodes already there are sorted at once.
        // TreeLines follows the tree's current order, so a saved tree comes out sorted as well.
        FTree->SetSortType(TCustomSyntaxTreeView::stText);
        FTree->sortItems(0, Qt::AscendingOrder);
    } else {
        FTree->SetSortType(TCustomSyntaxTreeView::stNone);
        // Sorting has moved the nodes and their former order is not kept, so the tree is asked to
        // update itself.
        FTree->UpdateTree();
    }
}

void TfNavigateur::SetSynchroniser(bool Checked)
{
    FSync->setChecked(Checked);
    FTree->SetAutoSynchronize(Checked);
}

void TfNavigateur::AppliquerDelai(const QString &Text)
{
    // Refused text does not keep the former delay: with 300 in force, typing "abc" sets
    // kDefaultDelay.
    FTree->SetUpdateDelay(navigator::DelaiRafraichissement(Text));
}

void TfNavigateur::AskDelay()
{
    // The question opens with the delay in force, so accepting it unchanged normally applies the
    // same value again.
    QString value = QString::number(FTree->UpdateDelay());
    const QString title = UiText(
        kLibelles, QStringLiteral("navDelai"), QStringLiteral("Délai de rafraîchissement"));
    const QString prompt = UiText(kLibelles, QStringLiteral("navDelaiLibelle"),
        QStringLiteral("Délai de rafraîchissement de la synchronisation (en ms):"));
    if (AskText && AskText(title, prompt, value))
        AppliquerDelai(value);
}

TfNavigateur *InstallCodeExplorer(TCommandRegistry &Registry)
{
    auto *dock = Registry.Window().findChild<QDockWidget *>(QStringLiteral("TfNavigateur"));
    auto *panel = new TfNavigateur(dock ? static_cast<QWidget *>(dock) : &Registry.Window());
    if (dock) {
        // Taken before setWidget replaces it, then deleted here because the dock only drops it
        // from its layout. Without a dock the panel becomes a tool window of the main window.
        QWidget *placeholder = dock->widget();
        dock->setWidget(panel);
        delete placeholder;
    } else {
        panel->setWindowFlag(Qt::Tool);
    }
    // The editor is asked for at each show, so the panel binds to the document active then. The
    // registry is held by reference and must outlive the panel.
    panel->ActiveEditor = [&Registry] { return Registry.Context().Editor(); };
    panel->DelaiSetting = [&Registry] {
        // Both the Settings function and the configuration it returns may be absent; either case
        // falls back to the default delay.
        const TConfig *config
            = Registry.Context().Settings ? Registry.Context().Settings() : nullptr;
        return config ? config->delaiRefreshExp : navigator::kDefaultDelay;
    };
    return panel;
}
