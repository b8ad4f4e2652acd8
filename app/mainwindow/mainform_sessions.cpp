// Sessions and the recent-file lists of the main window: the two session commands' place in
// the menus and what they ask of the window, the recent lists, and the name every opening and
// saving adds to them.

#include "app/mainwindow/mainform.h"

#include "app/frame/documenttabs.h"
#include "app/frame/mainframe.h"
#include "app/sessions/recentfiles.h"
#include "app/sessions/sessionfile.h"
#include "documents/window/mdichild.h"
#include "platform/core/uitext.h"
#include "platform/gui/application.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>

namespace {

// The separator just before Action in Menu, or Action itself when there is none.
QAction *GroupStart(QMenu *Menu, QAction *Action)
{
    const QList<QAction *> actions = Menu->actions();
    const qsizetype at = actions.indexOf(Action);
    return at > 0 && actions[at - 1]->isSeparator() ? actions[at - 1] : Action;
}

} // namespace

void TMainForm::CreateSessionCommands()
{
    FRecent = new TRecentFiles(this);
    FRecent->OnOpen = [this](const QString &Name) { CreateMDIChild(Name); };

    QAction *open = MakeAction(
        QStringLiteral("actSessionOuvrir"), QStringLiteral("Ouvrir une session..."), true);
    connect(open, &QAction::triggered, this,
        [this] { Guarded([this] { actSessionOuvrirExecute(); }, this); });
    QAction *save = MakeAction(
        QStringLiteral("actSessionSave"), QStringLiteral("Enregistrer la session..."), true);
    connect(save, &QAction::triggered, this,
        [this] { Guarded([this] { actSessionSaveExecute(); }, this); });

    // The platform has no application menu: its recent list is a sub-menu of the File menu,
    // after the session commands.
    QAction *fileSave = findChild<QAction *>(QStringLiteral("FileSave1"));
    if (QMenu *fichier = MenuHolding(fileSave)) {
        QAction *before = GroupStart(fichier, fileSave);
        fichier->insertSeparator(before);
        fichier->insertAction(before, open);
        fichier->insertAction(before, save);
        fichier->insertMenu(before, FRecent->AppMenu());
    }

    // The Open button's drop-down, whose "Récents" item lists full paths.
    FOpenMenu = new QMenu(this);
    FOpenMenu->setObjectName(QStringLiteral("Advpmemouvrir"));
    FOpenMenu->addMenu(FRecent->Recents());
    if (QAction *fileOpen = findChild<QAction *>(QStringLiteral("FileOpen1")))
        if (auto *button
            = qobject_cast<QToolButton *>(ToolBarPanel(0)->widgetForAction(fileOpen))) {
            button->setMenu(FOpenMenu);
            button->setPopupMode(QToolButton::MenuButtonPopup);
        }
}

void TMainForm::AddRecentFile(const QString &FileName)
{
    if (FRecent)
        FRecent->Add(FileName);
}

QMdiArea &TMainForm::DocumentArea() const
{
    return *FMdiArea;
}

QList<QMdiSubWindow *> TMainForm::WindowsInTabOrder() const
{
    QList<QMdiSubWindow *> order;
    if (FFrame) {
        TDocumentTabs *tabs = FFrame->Tabs();
        tabs->Sync();
        for (int i = 0; i < tabs->Bar()->count(); ++i)
            if (QMdiSubWindow *sub = tabs->SubWindowAt(i))
                order << sub;
    }
    for (QMdiSubWindow *sub : FMdiArea->subWindowList())
        if (!order.contains(sub))
            order << sub;
    return order;
}

QString TMainForm::SessionPath(const TMDIChild &Window) const
{
    return FLargeFiles->SessionPath(Window);
}

TSessionLine TMainForm::NextPlacement() const
{
    TSessionLine placement;
    placement.Maximised = FSettings.Options.FenetresPleinEcran;
    placement.Top = FDocuments->State().posFenTop;
    placement.Left = FDocuments->State().posFenLeft;
    placement.Width = FDocuments->State().posFenWidth;
    placement.Height = FDocuments->State().posFenHeight;
    return placement;
}

void TMainForm::SetNextPlacement(const TSessionLine &Placement)
{
    FSettings.Options.FenetresPleinEcran = Placement.Maximised;
    FDocuments->State().posFenTop = Placement.Top;
    FDocuments->State().posFenLeft = Placement.Left;
    FDocuments->State().posFenWidth = Placement.Width;
    FDocuments->State().posFenHeight = Placement.Height;
}

QMdiSubWindow *TMainForm::OpenForSession(const QString &FileName)
{
    CreateMDIChild(FileName);
    return FDocuments->LastOpened();
}
