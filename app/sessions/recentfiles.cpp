/*
 * Keeps two menus in step as one list of recent paths: the action at a given position in either
 * holds the same path. Add is the one way in, also for Fill, and removes or appends in both menus
 * together. A click in either menu ends in OpenEntry, which hands the path to OnOpen. Entries
 * reads the list back from the actions' data, not from their captions.
 */
#include "app/sessions/recentfiles.h"

#include "documents/fileroutines.h"
#include "platform/core/uitext.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QWidget>

QString MenuCaption(const QString &Text)
{
    // Works on a copy, as replace changes its string in place: "R&D.txt" gives "R&&D.txt".
    return QString(Text).replace(u'&', QStringLiteral("&&"));
}

TRecentFiles::TRecentFiles(QWidget *Parent)
    : QObject(Parent), FAppMenu(new QMenu(Parent)), FRecents(new QMenu(Parent))
{
    FAppMenu->setObjectName(QStringLiteral("AdvPreviewMenu1Recent"));
    FRecents->setObjectName(QStringLiteral("Advpmemouvrir8"));
    FAppMenu->setToolTipsVisible(true);
    ApplyTexts();
    // The menus belong to Parent and may outlive this object; with this as context, the
    // connections end with it.
    connect(FAppMenu, &QMenu::triggered, this, [this](QAction *a) { FichierRecentClick(a); });
    connect(FRecents, &QMenu::triggered, this, [this](QAction *a) { MenuFichierRecentClick(a); });
}

void TRecentFiles::ApplyTexts()
{
    FAppMenu->setTitle(UiText(QStringLiteral("Divers"), QStringLiteral("documentRecent"),
        QStringLiteral("Documents récents")));
    FRecents->setTitle(UiText(
        QStringLiteral("Menus"), QStringLiteral("fichiersRecents"), QStringLiteral("Récents")));
}

void TRecentFiles::Add(const QString &Name)
{
    if (Name.trimmed().isEmpty())
        return;
    // Paths are compared as the file system does: with case.
    for (QAction *entry : FAppMenu->actions())
        if (entry->data().toString() == Name)
            return;
    // Deleting an action also takes it out of its menu. At 20 entries the first leaves, 19 remain,
    // and the new one makes 20 again.
    if (FAppMenu->actions().size() >= kMax) {
        delete FAppMenu->actions().first();
        if (!FRecents->actions().isEmpty())
            delete FRecents->actions().first();
    }
    QAction *app = FAppMenu->addAction(MenuCaption(QFileInfo(Name).fileName()));
    app->setData(Name);
    app->setToolTip(Name);
    app->setStatusTip(Name);
    QAction *recent = FRecents->addAction(MenuCaption(Name));
    recent->setData(Name);
}

void TRecentFiles::Fill(const QStringList &Names)
{
    FAppMenu->clear();
    FRecents->clear();
    // Of 25 distinct names the last 20 remain, since Add drops the oldest as it goes.
    for (const QString &name : Names)
        Add(name);
}

QStringList TRecentFiles::Entries() const
{
    QStringList names;
    for (const QAction *entry : FRecents->actions())
        names << entry->data().toString();
    return names;
}

void TRecentFiles::OpenEntry(QAction *Entry)
{
    // The path is copied out first, so it stays valid even if OnOpen changes the lists and deletes
    // the action.
    const QString name = Entry ? Entry->data().toString() : QString();
    if (!name.isEmpty() && FileExistsNotDir(name) && OnOpen)
        OnOpen(name);
}

void TRecentFiles::FichierRecentClick(QAction *Entry)
{
    OpenEntry(Entry);
}

void TRecentFiles::MenuFichierRecentClick(QAction *Entry)
{
    OpenEntry(Entry);
}
