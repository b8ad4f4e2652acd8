#include "app/frame/documenttabs.h"

#include "platform/core/uitext.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSet>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <utility>

namespace {

QString Hint(const char *Key, const char16_t *French)
{
    return UiText(QStringLiteral("Libelles"), QString::fromLatin1(Key), QString::fromUtf16(French));
}

QMdiSubWindow *SubOfData(const QVariant &Data)
{
    return qobject_cast<QMdiSubWindow *>(Data.value<QObject *>());
}

bool SameIcon(const QIcon &A, const QIcon &B)
{
    return (A.isNull() && B.isNull()) || A.cacheKey() == B.cacheKey();
}

} // namespace

TDocumentTabs::TDocumentTabs(QMdiArea &Area, QWidget *Parent) : QWidget(Parent), FArea(Area)
{
    setObjectName(QStringLiteral("OngletsPanel"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    FBar = new TDocumentTabBar(this);
    FBar->setObjectName(QStringLiteral("Onglets"));
    FBar->setTabsClosable(true);
    FBar->setMovable(true);
    FBar->setExpanding(false);
    FBar->setDocumentMode(true);
    FBar->setUsesScrollButtons(true);
    FBar->setElideMode(Qt::ElideNone);
    FBar->setContextMenuPolicy(Qt::DefaultContextMenu);
    FBar->installEventFilter(this);
    layout->addWidget(FBar, 1);

    FInsertButton = new QToolButton(this);
    FInsertButton->setObjectName(QStringLiteral("OngletsInsert"));
    FInsertButton->setText(QStringLiteral("+"));
    FInsertButton->setAutoRaise(true);
    FInsertButton->setToolTip(Hint("nouveauDocument", u"Nouveau document"));
    layout->addWidget(FInsertButton);

    FDocumentList = new QMenu(this);
    FDocumentList->setObjectName(QStringLiteral("pmemLstDoc"));
    FListButton = new QToolButton(this);
    FListButton->setObjectName(QStringLiteral("OngletsList"));
    FListButton->setArrowType(Qt::DownArrow);
    FListButton->setAutoRaise(true);
    FListButton->setPopupMode(QToolButton::InstantPopup);
    FListButton->setMenu(FDocumentList);
    FListButton->setToolTip(Hint("listeDocuments", u"Liste des documents ouverts"));
    layout->addWidget(FListButton);

    FUncoverLater = new QTimer(this);
    FUncoverLater->setSingleShot(true);
    FUncoverLater->setInterval(0);
    connect(FUncoverLater, &QTimer::timeout, this, [this] {
        QMdiSubWindow *front = FArea.currentSubWindow();
        if (!front || !front->isMaximized() || front->isHidden())
            Uncover();
    });
    connect(FDocumentList, &QMenu::aboutToShow, this, [this] { FillDocumentList(); });
    connect(FInsertButton, &QToolButton::clicked, this, [this] {
        if (OnInsert)
            OnInsert();
    });
    connect(FBar, &QTabBar::currentChanged, this, [this](int Index) {
        if (FSyncing)
            return;
        if (QMdiSubWindow *sub = SubWindowAt(Index); sub && FArea.currentSubWindow() != sub)
            Activate(sub);
    });
    connect(FBar, &QTabBar::tabCloseRequested, this, [this](int Index) {
        if (QMdiSubWindow *sub = SubWindowAt(Index); sub && OnClose)
            OnClose(sub);
    });
    connect(FBar, &QTabBar::tabBarDoubleClicked, this, [this](int Index) {
        if (QMdiSubWindow *sub = SubWindowAt(Index); sub && OnDoubleClick)
            OnDoubleClick(sub);
    });
    connect(&FArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *Sub) {
        Sync();
        FollowActivation(Sub);
        // None active (the main window lost the focus, say): the front window stays as it is.
        if (Sub)
            Cover(Sub);
    });
}

int TDocumentTabs::IndexOf(const QMdiSubWindow *Sub) const
{
    for (int i = 0; i < FBar->count(); ++i)
        if (SubOfData(FBar->tabData(i)) == Sub)
            return i;
    return -1;
}

QMdiSubWindow *TDocumentTabs::SubWindowAt(int Index) const
{
    return Index >= 0 && Index < FBar->count() ? SubOfData(FBar->tabData(Index)) : nullptr;
}

// Runs at every activation: one pass over the tabs and one over the sub-windows, whatever
// their number.
void TDocumentTabs::Sync()
{
    const QList<QMdiSubWindow *> subs = FArea.subWindowList();
    const QSet<const QMdiSubWindow *> open(subs.cbegin(), subs.cend());
    QSet<const QMdiSubWindow *> tabbed;
    for (int i = FBar->count() - 1; i >= 0; --i) {
        QMdiSubWindow *sub = SubWindowAt(i);
        if (open.contains(sub))
            tabbed.insert(sub);
        else
            RemoveTab(FBar->tabData(i).value<QObject *>());
    }
    for (QMdiSubWindow *sub : subs)
        if (!tabbed.contains(sub))
            AddTab(sub);
    FollowActivation(FArea.currentSubWindow());
}

// A tab reads "&" as its accelerator's mark: a file name's own "&" is doubled to show.
QString TDocumentTabs::TabCaption(const QString &Title)
{
    return QString(Title).replace(u'&', QStringLiteral("&&"));
}

void TDocumentTabs::AddTab(QMdiSubWindow *Sub)
{
    FSyncing = true;
    ++FTabChanges;
    const int index = FBar->addTab(Sub->windowIcon(), TabCaption(Sub->windowTitle()));
    FBar->setTabData(index, QVariant::fromValue<QObject *>(Sub));
    FSyncing = false;
    SetCloseHint(index);
    // A tab set again lays out every tab (each caption measured): only a real change does it.
    connect(Sub, &QWidget::windowTitleChanged, this, [this, Sub](const QString &Title) {
        if (FTitling)
            return;
        // A hidden window given a new title: kept for when it shows again.
        if (FKeptTitles.contains(Sub)) {
            FKeptTitles.insert(Sub, Title);
            FTitling = true;
            Sub->setWindowTitle(QString());
            FTitling = false;
        }
        const QString caption = TabCaption(Title);
        if (const int i = IndexOf(Sub); i >= 0 && FBar->tabText(i) != caption) {
            ++FTabChanges;
            FBar->setTabText(i, caption);
        }
    });
    connect(Sub, &QWidget::windowIconChanged, this, [this, Sub](const QIcon &Icon) {
        if (const int i = IndexOf(Sub); i >= 0 && !SameIcon(FBar->tabIcon(i), Icon)) {
            ++FTabChanges;
            FBar->setTabIcon(i, Icon);
        }
    });
    // The front window maximised or restored: the others hide behind it or show again.
    connect(Sub, &QMdiSubWindow::windowStateChanged, this, [this, Sub] {
        if (Sub == FArea.currentSubWindow())
            Cover(Sub);
    });
    // A window that closes leaves the others as they were, for the area to pick the next one.
    Sub->installEventFilter(this);
    connect(Sub, &QObject::destroyed, this, [this](QObject *Gone) {
        FKeptTitles.remove(Gone);
        RemoveTab(Gone);
    });
}

void TDocumentTabs::RemoveTab(QObject *Sub)
{
    for (int i = FBar->count() - 1; i >= 0; --i)
        if (FBar->tabData(i).value<QObject *>() == Sub) {
            FSyncing = true;
            ++FTabChanges;
            FBar->removeTab(i);
            FSyncing = false;
        }
    FollowActivation(FArea.currentSubWindow());
}

void TDocumentTabs::FollowActivation(QMdiSubWindow *Sub)
{
    const int index = IndexOf(Sub);
    if (index < 0 || FBar->currentIndex() == index)
        return;
    FSyncing = true;
    FBar->setCurrentIndex(index);
    FSyncing = false;
}

void TDocumentTabs::SetHint(QMdiSubWindow *Sub, const QString &Hint)
{
    if (const int index = IndexOf(Sub); index >= 0)
        FBar->setTabToolTip(index, Hint);
}

void TDocumentTabs::SetCloseHint(int Index)
{
    for (auto side : {QTabBar::RightSide, QTabBar::LeftSide})
        if (QWidget *button = FBar->tabButton(Index, side))
            button->setToolTip(Hint("fermerDocument", u"Fermer le document"));
}

void TDocumentTabs::FillDocumentList()
{
    FDocumentList->clear();
    for (int i = 0; i < FBar->count(); ++i) {
        QMdiSubWindow *sub = SubWindowAt(i);
        if (!sub)
            continue;
        // The tab's caption has its "&" doubled already, as a menu item needs too.
        QAction *item = FDocumentList->addAction(FBar->tabIcon(i), FBar->tabText(i));
        item->setCheckable(true);
        item->setChecked(i == FBar->currentIndex());
        QPointer<QMdiSubWindow> target(sub);
        connect(item, &QAction::triggered, this, [this, target] {
            if (target)
                Activate(target);
        });
    }
}

void TDocumentTabs::Activate(QMdiSubWindow *Sub)
{
    if (Sub && FCovered.contains(Sub)) {
        FCovered.removeAll(Sub);
        Reveal(Sub, true);
    }
    FArea.setActiveSubWindow(Sub);
}

void TDocumentTabs::Reveal(QMdiSubWindow *Sub, bool Activating)
{
    GiveTitleBack(Sub);
    if (!Sub->isHidden())
        return;
    ++FCoverChanges;
    Sub->setUpdatesEnabled(true);
    // A sub-window whose content shows activates itself, unless disabled.
    Sub->setEnabled(Activating);
    Sub->show();
    Sub->setEnabled(true);
}

void TDocumentTabs::Cover(QMdiSubWindow *Front)
{
    if (!Front || !Front->isMaximized() || Front->isHidden()) {
        // An activation passes through a window not maximised yet: the others are shown only
        // if the front one is still not maximised once the events of the step are done.
        if (!FCovered.isEmpty())
            FUncoverLater->start();
        return;
    }
    // Ahead of the area's own filter, which walks only the shown windows on Ctrl+Tab.
    if (FCovered.isEmpty())
        qApp->installEventFilter(this);
    for (QMdiSubWindow *sub : FArea.subWindowList()) {
        if (sub == Front || sub->isHidden())
            continue;
        FCovered.append(sub);
        ++FCoverChanges;
        // Also kept out of the updates the area turns off and on over all its windows when the
        // front one changes.
        sub->setUpdatesEnabled(false);
        sub->hide();
        KeepTitle(sub);
    }
}

void TDocumentTabs::KeepTitle(QMdiSubWindow *Sub)
{
    if (FKeptTitles.contains(Sub))
        return;
    FKeptTitles.insert(Sub, Sub->windowTitle());
    FTitling = true;
    Sub->setWindowTitle(QString());
    FTitling = false;
}

void TDocumentTabs::GiveTitleBack(QMdiSubWindow *Sub)
{
    const auto kept = FKeptTitles.constFind(Sub);
    if (kept == FKeptTitles.cend())
        return;
    const QString title = *kept;
    FKeptTitles.erase(kept);
    FTitling = true;
    Sub->setWindowTitle(title);
    FTitling = false;
}

void TDocumentTabs::Uncover()
{
    // Taken first: the events of a window shown may come back here.
    const QList<QPointer<QMdiSubWindow>> covered = std::exchange(FCovered, {});
    for (const QPointer<QMdiSubWindow> &sub : covered)
        if (sub)
            Reveal(sub, false); // the front one stays active
}

void TDocumentTabs::CloseAsked(QMdiSubWindow *Sub)
{
    FClosing = Sub;
    FClosingNext = nullptr;
    const int index = IndexOf(Sub);
    if (index < 0 || (index != FBar->currentIndex() && Sub != FArea.currentSubWindow()))
        return;
    FClosingNext = SubWindowAt(index + 1);
    if (!FClosingNext)
        FClosingNext = SubWindowAt(index - 1);
}

void TDocumentTabs::Closed()
{
    const QPointer<QMdiSubWindow> next = std::exchange(FClosingNext, nullptr);
    FClosing = nullptr;
    Sync();
    QMdiSubWindow *current = FArea.currentSubWindow();
    if (next && next != current)
        Activate(next);
    // Nothing active while tabs remain (the area activates only a shown window): the tab
    // highlighted takes it, so a document always shows behind a highlighted tab.
    else if (!current || current->isHidden())
        if (QMdiSubWindow *shown = SubWindowAt(FBar->currentIndex()))
            Activate(shown);
}

bool TDocumentTabs::eventFilter(QObject *Watched, QEvent *Event)
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(Watched)) {
        if (Event->type() == QEvent::Close)
            CloseAsked(sub);
        // Hidden once its close was accepted, and then out of the area's list.
        else if (Event->type() == QEvent::Hide && sub == FClosing
            && !FArea.subWindowList().contains(sub))
            Closed();
    }
    // Ctrl+Tab goes through the windows hidden behind the front one too: they are shown before
    // the area looks for the next one.
    if (Event->type() == QEvent::KeyPress && !FCovered.isEmpty()) {
        const auto *key = static_cast<QKeyEvent *>(Event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            && (key->modifiers() & Qt::ControlModifier))
            Uncover();
        return false;
    }
    if (auto *sub = qobject_cast<QMdiSubWindow *>(Watched); sub && !FCovered.isEmpty()) {
        // The front one closing: the area picks the next among all the others, as before. A
        // hidden one closing shows first, so one that stays (its close question) is seen.
        if (Event->type() == QEvent::Close) {
            if (sub == FArea.currentSubWindow())
                Uncover();
            else if (FCovered.contains(sub)) {
                FCovered.removeAll(sub);
                Reveal(sub, false);
            }
        }
        // Shown by other means (a placement, the area's own restore): it paints again.
        else if (Event->type() == QEvent::Show && FCovered.contains(sub)) {
            FCovered.removeAll(sub);
            GiveTitleBack(sub);
            sub->setUpdatesEnabled(true);
        }
    }
    if (Watched == FBar && Event->type() == QEvent::ContextMenu && PopupMenu) {
        PopupMenu->popup(static_cast<QContextMenuEvent *>(Event)->globalPos());
        return true;
    }
    return QWidget::eventFilter(Watched, Event);
}
