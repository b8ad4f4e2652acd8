// Sessions and the recent-file lists of the main window: the two session commands' place in
// the menus and what they ask of the window, the recent lists, and the name every opening and
// saving adds to them.

#include "app/mainwindow/mainform.h"

#include "app/commands/commandregistry.h"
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

void TMainForm::CreateSessionCommands()
{
    FRecent = new TRecentFiles(this);
    FRecent->OnOpen = [this](const QString &Name) { CreateMDIChild(Name); };

    // In the File menu between the opening and the saving commands, with the recent list.
    TCommandSpec open;
    open.Name = QStringLiteral("actSessionOuvrir");
    open.Caption = QStringLiteral("Ouvrir une session...");
    open.Menu = QStringLiteral("fichier");
    open.MenuOrder = 200;
    open.SeparatorBefore = true;
    open.Enabled = CommandAlwaysEnabled;
    open.Execute = [this] { actSessionOuvrirExecute(); };
    FCommands->Add(open);
    TCommandSpec save = open;
    save.Name = QStringLiteral("actSessionSave");
    save.Caption = QStringLiteral("Enregistrer la session...");
    save.MenuOrder = 210;
    save.SeparatorBefore = false;
    save.Execute = [this] { actSessionSaveExecute(); };
    FCommands->Add(save);
    // The platform has no application menu: its recent list is a sub-menu of the File menu.
    FCommands->AdoptMenu(
        QStringLiteral("fichier/recents"), FRecent->AppMenu(), QStringLiteral("fichier"), 220);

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
