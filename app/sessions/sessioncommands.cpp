#include "app/sessions/sessioncommands.h"

#include "app/sessions/sessionhooks.h"
#include "documents/fileroutines.h"
#include "documents/window/mdichild.h"

#include <QAction>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <exception>

TSessionCommands::TSessionCommands(QWidget &Parent, ISessionHost &Host, const TSessionHooks &Hooks)
    : FParent(Parent), FHost(Host), FHooks(Hooks)
{}

QString TSessionCommands::CommandCaption(const char *Name) const
{
    const QAction *command = FParent.findChild<QAction *>(QString::fromLatin1(Name));
    return command ? command->text().remove(u'&') : QString();
}

void TSessionCommands::actSessionSaveExecute()
{
    QString name = FHooks.AskSaveName(&FParent, CommandCaption("actSessionSave"));
    if (name.isEmpty())
        return;
    if (QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".ksession");
    SaveSession(name);
}

void TSessionCommands::SaveSession(const QString &FileName)
{
    // The tabs' order, as the user sees and arranges it: a restored session opens its lines in
    // order, each new tab at the end, so the tabs come back as they were.
    QList<TSessionLine> lines;
    for (QMdiSubWindow *sub : FHost.WindowsInTabOrder()) {
        auto *child = qobject_cast<TMDIChild *>(sub->widget());
        if (!child)
            continue;
        TSessionLine line;
        line.FileName = FHost.SessionPath(*child);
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

void TSessionCommands::actSessionOuvrirExecute()
{
    const QString name = FHooks.AskOpenName(&FParent, CommandCaption("actSessionOuvrir"));
    if (!name.isEmpty())
        OpenSession(name);
}

void TSessionCommands::OpenSession(const QString &FileName)
{
    QMdiArea &area = FHost.DocumentArea();
    // A damaged or foreign session may name any size: each window stays inside the area.
    QList<TSessionLine> lines = ReadSessionFile(FileName);
    for (TSessionLine &line : lines)
        line = FitSessionLine(line, area.viewport()->size());
    // Tabbed, the area shows only the active window: each opening activates its own.
    const bool quiet = area.viewMode() != QMdiArea::TabbedView;
    QList<std::pair<QPointer<QMdiSubWindow>, TSessionLine>> placed;
    // An opening that fails still leaves the windows opened before it placed and shown.
    std::exception_ptr failure;
    {
        const QScopedValueRollback restoring(FRestoring, quiet);
        try {
            for (const TSessionLine &line : lines) {
                // The placement stays for the documents opened after the session.
                FHost.SetNextPlacement(line);
                if (!FileExistsNotDir(line.FileName))
                    continue;
                if (QMdiSubWindow *opened = FHost.OpenForSession(line.FileName))
                    placed.append({opened, line});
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

void TSessionCommands::PlaceSessionWindows(
    const QList<std::pair<QPointer<QMdiSubWindow>, TSessionLine>> &Placed)
{
    // Activating a window while a maximised one is active maximises it too: the windows are
    // placed without that rule, last line first so that the session's order is the stacking
    // order, each shown disabled (a window that shows activates itself); only the session's
    // first one is activated, last. A window reports its state as it changes: the last
    // line's placement is what stays.
    const auto keepPlacement
        = qScopeGuard([this, kept = FHost.NextPlacement()] { FHost.SetNextPlacement(kept); });
    QMdiArea &area = FHost.DocumentArea();
    const bool rule = !area.testOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    area.setOption(QMdiArea::DontMaximizeSubWindowOnActivation, true);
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
            FHost.BringToFront(*child);
        else
            area.setActiveSubWindow(first);
        break;
    }
    area.setOption(QMdiArea::DontMaximizeSubWindowOnActivation, !rule);
}
