// Sessions and the recent-file lists of the main window: the two session commands with their
// dialogs, the lists' place in the menus, and the name every opening and saving adds to them.

#include "app/mainwindow/mainform.h"

#include "app/frame/documenttabs.h"
#include "app/frame/mainframe.h"
#include "app/sessions/recentfiles.h"
#include "app/sessions/sessionfile.h"
#include "documents/fileroutines.h"
#include "documents/window/mdichild.h"
#include "platform/core/uitext.h"
#include "platform/gui/application.h"

#include <QAction>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QScopedValueRollback>
#include <QToolBar>
#include <QToolButton>
#include <exception>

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

void TMainForm::actSessionSaveExecute()
{
    QAction *command = findChild<QAction *>(QStringLiteral("actSessionSave"));
    QString name = FHooks.Sessions.AskSaveName(this, command->text().remove(u'&'));
    if (name.isEmpty())
        return;
    if (QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".ksession");
    SaveSession(name);
}

void TMainForm::SaveSession(const QString &FileName)
{
    QList<TSessionLine> lines;
    // The tabs' order, as the user sees and arranges it: a restored session opens its lines in
    // order, each new tab at the end, so the tabs come back as they were.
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
    for (QMdiSubWindow *sub : order) {
        auto *child = qobject_cast<TMDIChild *>(sub->widget());
        if (!child)
            continue;
        TSessionLine line;
        line.FileName = FLargeFiles->SessionPath(*child);
        line.Maximised = sub->isMaximized();
        const QRect at = sub->geometry();
        line.Top = at.top();
        line.Left = at.left();
        line.Width = at.width();
        line.Height = at.height();
        lines << line;
    }
    WriteSessionFile(FileName, lines);
}

void TMainForm::actSessionOuvrirExecute()
{
    QAction *command = findChild<QAction *>(QStringLiteral("actSessionOuvrir"));
    const QString name = FHooks.Sessions.AskOpenName(this, command->text().remove(u'&'));
    if (!name.isEmpty())
        OpenSession(name);
}

void TMainForm::OpenSession(const QString &FileName)
{
    // A damaged or foreign session may name any size: each window stays inside the area.
    QList<TSessionLine> lines = ReadSessionFile(FileName);
    for (TSessionLine &line : lines)
        line = FitSessionLine(line, FMdiArea->viewport()->size());
    // Tabbed, the area shows only the active window: each opening activates its own.
    const bool quiet = FMdiArea->viewMode() != QMdiArea::TabbedView;
    QList<std::pair<QPointer<QMdiSubWindow>, TSessionLine>> placed;
    // An opening that fails still leaves the windows opened before it placed and shown.
    std::exception_ptr failure;
    {
        const QScopedValueRollback restoring(FRestoringSession, quiet);
        try {
            for (const TSessionLine &line : lines) {
                // The placement stays for the documents opened after the session.
                FSettings.Options.FenetresPleinEcran = line.Maximised;
                FOpening.posFenTop = line.Top;
                FOpening.posFenLeft = line.Left;
                FOpening.posFenWidth = line.Width;
                FOpening.posFenHeight = line.Height;
                if (!FileExistsNotDir(line.FileName))
                    continue;
                FSessionOpened = nullptr;
                CreateMDIChild(line.FileName);
                if (FSessionOpened)
                    placed.append({FSessionOpened, line});
            }
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (!placed.isEmpty() && quiet)
        PlaceSessionWindows(placed);
    if (failure)
        std::rethrow_exception(failure);
}

void TMainForm::PlaceSessionWindows(
    const QList<std::pair<QPointer<QMdiSubWindow>, TSessionLine>> &Placed)
{
    // Activating a window while a maximised one is active maximises it too: the windows are
    // placed without that rule, last line first so that the session's order is the stacking
    // order, each shown disabled (a window that shows activates itself); only the session's
    // first one is activated, last. A window reports its state as it changes: the last
    // line's placement is what stays.
    const QScopedValueRollback keepMaximised(FSettings.Options.FenetresPleinEcran);
    const QScopedValueRollback keepTop(FOpening.posFenTop), keepLeft(FOpening.posFenLeft),
        keepWidth(FOpening.posFenWidth), keepHeight(FOpening.posFenHeight);
    const bool rule = !FMdiArea->testOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    FMdiArea->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, true);
    for (auto it = Placed.crbegin(); it != Placed.crend(); ++it) {
        QMdiSubWindow *sub = it->first;
        if (!sub)
            continue;
        const TSessionLine &line = it->second;
        const bool enabled = sub->isEnabled();
        sub->setEnabled(false);
        if (line.Maximised) {
            sub->showMaximized();
        } else {
            sub->showNormal();
            if (line.Top != -1053)
                sub->setGeometry(line.Left, line.Top, line.Width, line.Height);
        }
        sub->raise();
        sub->setEnabled(enabled);
    }
    for (const auto &[first, line] : Placed) {
        if (!first)
            continue;
        if (auto *child = qobject_cast<TMDIChild *>(first->widget()))
            BringToFront(*child);
        else
            FMdiArea->setActiveSubWindow(first);
        break;
    }
    FMdiArea->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, !rule);
}
