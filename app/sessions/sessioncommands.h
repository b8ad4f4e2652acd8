#pragma once
// The two session commands: the open documents written to a session file in the tabs' order,
// and a session file's documents opened again, each at its place. The main window hands the
// commands what they need through ISessionHost.

#include "app/sessions/sessionfile.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <utility>

class QMdiArea;
class QMdiSubWindow;
class QWidget;
class TMDIChild;
struct TSessionHooks;

// What the session commands ask of the main window.
class ISessionHost
{
public:
    virtual ~ISessionHost() = default;
    virtual QMdiArea &DocumentArea() const = 0;
    // The document windows in the tabs' order, then those the tabs do not show.
    virtual QList<QMdiSubWindow *> WindowsInTabOrder() const = 0;
    // The name a session keeps for the document (a piece's large file).
    virtual QString SessionPath(const TMDIChild &Window) const = 0;
    // Where the next document window opens: maximised, or at the line's rectangle (the file
    // name is not used).
    virtual TSessionLine NextPlacement() const = 0;
    virtual void SetNextPlacement(const TSessionLine &Placement) = 0;
    // Opens FileName as any opening does; the window the opening ended on (null: none).
    virtual QMdiSubWindow *OpenForSession(const QString &FileName) = 0;
    virtual void BringToFront(TMDIChild &Window) = 0;
};

class TSessionCommands
{
public:
    // Parent: the window the dialogs show over and whose commands give their captions.
    TSessionCommands(QWidget &Parent, ISessionHost &Host, const TSessionHooks &Hooks);
    TSessionCommands(const TSessionCommands &) = delete;
    TSessionCommands &operator=(const TSessionCommands &) = delete;

    void actSessionSaveExecute();
    void actSessionOuvrirExecute();
    // The open documents in the tabs' order, written to FileName (replaced).
    void SaveSession(const QString &FileName);
    // Each line's placement becomes the opening's, then its file opens when it exists.
    void OpenSession(const QString &FileName);
    // While a session opens: its windows are neither shown nor activated one by one (each
    // activation moves the maximised window's buttons through the menu bar, walking every
    // open window's widgets); they are placed once all are open.
    bool Restoring() const { return FRestoring; }

private:
    void PlaceSessionWindows(const QList<std::pair<QPointer<QMdiSubWindow>, TSessionLine>> &Placed);
    QString CommandCaption(const char *Name) const;

    QWidget &FParent;
    ISessionHost &FHost;
    const TSessionHooks &FHooks;
    bool FRestoring = false;
};
