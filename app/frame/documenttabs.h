#pragma once
// The document tab set above the MDI area: one tab per document sub-window in the order they
// were opened (or the user dragged them), following the sub-windows' titles, icons,
// activation and closing. Beside the tabs: the list of open documents and the insert button.
// What a close, an insert or a double-click does is the owner's (the callbacks below).
// While the front sub-window is maximised the others are hidden behind it: it covers them
// anyway, and hidden windows cost nothing to paint, clip or restack, however many are open.

#include "app/frame/documenttabbar.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>

class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTimer;
class QToolButton;

class TDocumentTabs : public QWidget
{
    Q_OBJECT

public:
    TDocumentTabs(QMdiArea &Area, QWidget *Parent);

    TDocumentTabBar *Bar() const { return FBar; }
    QToolButton *ListButton() const { return FListButton; }
    QToolButton *InsertButton() const { return FInsertButton; }
    // pmemLstDoc: filled with the open documents each time it opens.
    QMenu *DocumentList() const { return FDocumentList; }
    // The tab of a sub-window; -1 when it has none.
    int IndexOf(const QMdiSubWindow *Sub) const;
    QMdiSubWindow *SubWindowAt(int Index) const;
    // A tab for every sub-window of the area that has none yet (made at the end), and none for
    // those gone.
    void Sync();
    void SetHint(QMdiSubWindow *Sub, const QString &Hint);
    // Makes Sub the active sub-window; one hidden behind a maximised front window is shown
    // first (the area activates only a shown window).
    void Activate(QMdiSubWindow *Sub);
    // Shows every window hidden behind the front one (before a close, a new arrangement).
    void Uncover();
    // Work counters, for tests: sub-windows hidden or shown again, changes made to the tabs.
    int CoverChanges() const { return FCoverChanges; }
    int TabChanges() const { return FTabChanges; }

    // A tab's close button; the insert button; a double-click on a tab.
    std::function<void(QMdiSubWindow *)> OnClose;
    std::function<void()> OnInsert;
    std::function<void(QMdiSubWindow *)> OnDoubleClick;
    // The tab set's pop-up menu (pmemOnglet); unset, none.
    QPointer<QMenu> PopupMenu;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void AddTab(QMdiSubWindow *Sub);
    static QString TabCaption(const QString &Title);
    void RemoveTab(QObject *Sub);
    void FollowActivation(QMdiSubWindow *Sub);
    void FillDocumentList();
    void SetCloseHint(int Index);
    // Front maximised: the other shown windows are hidden; otherwise those hidden are shown.
    void Cover(QMdiSubWindow *Front);
    // A hidden window shown again; one not Activating keeps the active window as it is.
    void Reveal(QMdiSubWindow *Sub, bool Activating);
    // A hidden window's title is kept here and the window's own left empty: the area works
    // out the title bar of every window at each activation, and an empty title is not
    // shaped. The tab keeps the caption.
    void KeepTitle(QMdiSubWindow *Sub);
    void GiveTitleBack(QMdiSubWindow *Sub);
    // A window asked to close: the tab that takes over if it goes (right, else left), when it
    // is the front one. Gone (out of the area and hidden), that neighbour is activated; the
    // area alone would pick the last one used among those shown, or none.
    void CloseAsked(QMdiSubWindow *Sub);
    void Closed();

    QMdiArea &FArea;
    TDocumentTabBar *FBar = nullptr;
    QToolButton *FListButton = nullptr;
    QToolButton *FInsertButton = nullptr;
    QMenu *FDocumentList = nullptr;
    bool FSyncing = false;
    QList<QPointer<QMdiSubWindow>> FCovered;
    QHash<const QObject *, QString> FKeptTitles;
    bool FTitling = false;
    QTimer *FUncoverLater = nullptr;
    QPointer<QMdiSubWindow> FClosing;
    QPointer<QMdiSubWindow> FClosingNext;
    int FCoverChanges = 0;
    int FTabChanges = 0;
};
