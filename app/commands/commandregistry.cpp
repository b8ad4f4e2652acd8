/*
 * Turns each command's spec into a QAction and puts it in its menu and tool bar. Add queues slots
 * in FWaiting, and PlaceWaiting moves them into a container once that menu or bar is declared, so
 * commands and containers may come in either order. Enabling takes another path: UpdateState
 * compares two states, turns the differences into triggers and hands them to Notify, which reruns
 * the rules flagged with them.
 */
#include "app/commands/commandregistry.h"
#include "app/frame/commandicons.h"
#include "documents/window/mdichild.h"
#include "engine/memo/control/syntaxmemo.h"
#include "engine/memo/settings/bookmarks.h"
#include "platform/core/uitext.h"
#include "platform/gui/application.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStackedWidget>
#include <QTimer>
#include <QToolBar>

bool CommandAlwaysEnabled()
{
    return true;
}

bool CommandNeverEnabled()
{
    return false;
}

TCustomSyntaxMemo *TCommandContext::Editor() const
{
    TMDIChild *document = Document();
    return document ? document->Editeur() : nullptr;
}

// A change of document returns at once with all four document triggers: the new one's page or
// selection may equal the old numbers by chance, yet the rules must be asked again. Within one
// document, a caret moving from 10 to 50 with nothing selected gives no trigger, while a
// 3-character selection moving the same way gives Selection.
TCommandTriggers TCommandState::ChangesFrom(const TCommandState &Before) const
{
    TCommandTriggers changes;
    if (Document != Before.Document)
        return TCommandTrigger::ActiveDocument | TCommandTrigger::Page | TCommandTrigger::Selection
            | TCommandTrigger::Marks;
    if (Page != Before.Page)
        changes |= TCommandTrigger::Page;
    // An empty selection is none, wherever the caret stands.
    if (SelLength != Before.SelLength || (SelLength != 0 && SelStart != Before.SelStart))
        changes |= TCommandTrigger::Selection;
    if (Marks != Before.Marks)
        changes |= TCommandTrigger::Marks;
    return changes;
}

TCommandState CommandStateOf(TMDIChild *Document)
{
    TCommandState state;
    // The default state has a null Document, so going from a document to none raises all four
    // document triggers in ChangesFrom.
    if (!Document)
        return state;
    state.Document = Document;
    state.Page = Document->AdvOfficePager1() ? Document->AdvOfficePager1()->currentIndex() : 0;
    if (TCustomSyntaxMemo *editor = Document->Editeur()) {
        state.SelStart = editor->SelStart();
        state.SelLength = editor->SelLength();
        state.Marks = editor->BookmarkObj() ? editor->BookmarkObj()->Count() : 0;
    }
    return state;
}

void TCommandContext::ShowInformation(const QString &Text) const
{
    if (Inform)
        Inform(Text);
    else
        QMessageBox::information(Window, QString(), Text);
}

struct TCommandRegistry::TEntry
{
    TCommandSpec Spec;
    QAction *Action = nullptr;
    bool Placeholder = false;
};

// A menu or a bar and what is placed in it, sorted by order.
struct TCommandRegistry::TContainer
{
    QString Key;
    QWidget *Widget = nullptr;
    std::vector<TSlot> Placed;
    // A sub-menu of the skeleton: greyed while no command sits in it, in it or in its own.
    bool GreyWhenEmpty = false;
};

namespace {

QString MenuKey(const QString &Id)
{
    return QStringLiteral("menu:") + Id;
}

QString BarKey(int Index)
{
    return QStringLiteral("bar:") + QString::number(Index);
}

} // namespace

TCommandRegistry::TCommandRegistry(QMainWindow &Window, TCommandContext Context)
    : QObject(&Window), FWindow(Window), FContext(std::move(Context))
{
    // Left stopped: Add starts it with the first command whose rule is flagged Idle.
    FIdleTimer = new QTimer(this);
    FIdleTimer->setInterval(kIdleInterval);
    connect(FIdleTimer, &QTimer::timeout, this, [this] { Notify(TCommandTrigger::Idle); });
}

// Defined here because the unique_ptr members need TEntry and TContainer complete, and the header
// only declares them.
TCommandRegistry::~TCommandRegistry() = default;

QAction *TCommandRegistry::AddPlaceholder(TCommandSpec Spec)
{
    // An unset rule would enable the command whenever a document is active, so a refusing one is
    // put in. With no triggers Notify passes it by, and with no Execute Add connects nothing.
    Spec.Enabled = CommandNeverEnabled;
    Spec.EnabledOn = {};
    Spec.Execute = nullptr;
    QAction *action = Add(std::move(Spec));
    FEntries.back()->Placeholder = true;
    return action;
}

void TCommandRegistry::Remove(const QString &Name)
{
    auto entry = std::find_if(FEntries.begin(), FEntries.end(),
        [&Name](const std::unique_ptr<TEntry> &e) { return e->Spec.Name == Name; });
    if (entry == FEntries.end())
        return;
    QAction *action = (*entry)->Action;
    for (const auto &container : FContainers)
        for (auto slot = container->Placed.begin(); slot != container->Placed.end();)
            if (slot->Action == action) {
                delete slot->Separator;
                slot = container->Placed.erase(slot);
            } else {
                ++slot;
            }
    // A command whose menu or bar is not declared yet still waits here; its slot must go too, or
    // PlaceWaiting would later insert a deleted action.
    std::erase_if(FWaiting, [action](const TSlot &slot) { return slot.Action == action; });
    FEntries.erase(entry);
    delete action;
    GreyEmptyMenus();
}

QAction *TCommandRegistry::Add(TCommandSpec Spec)
{
    for (const auto &entry : FEntries)
        if (entry->Spec.Name == Spec.Name) {
            Q_ASSERT_X(
                entry->Placeholder, "TCommandRegistry::Add", "a command of that name exists");
            // Remove erases from the list being walked, so the loop must stop right after it.
            Remove(Spec.Name);
            break;
        }
    auto entry = std::make_unique<TEntry>();
    auto *action
        = new QAction(UiText(QStringLiteral("Actions"), Spec.Name, Spec.Caption), &FWindow);
    action->setObjectName(Spec.Name);
    const QString hint = Spec.Hint.isEmpty() ? action->text().remove(u'&') : Spec.Hint;
    action->setStatusTip(hint);
    action->setToolTip(hint);
    action->setCheckable(Spec.Checkable);
    if (!Spec.Shortcut.isEmpty())
        action->setShortcut(Spec.Shortcut);
    const QString iconName = Spec.Icon.isEmpty() ? CommandIconName(Spec.Name) : Spec.Icon;
    if (!iconName.isEmpty())
        action->setIcon(CommandIcon(iconName));
    if (Spec.Execute) {
        QWidget *parent = &FWindow;
        connect(action, &QAction::triggered, this,
            [execute = Spec.Execute, parent] { Guarded([&execute] { execute(); }, parent); });
    }
    // Only a spec with neither rule nor triggers gets the default. One with a rule but no triggers
    // keeps none, so it runs here and in RefreshAll, not from Notify.
    if (!Spec.Enabled && !Spec.EnabledOn)
        Spec.EnabledOn = TCommandTrigger::ActiveDocument;
    if (Spec.EnabledOn.testFlag(TCommandTrigger::Idle) && !FIdleTimer->isActive())
        FIdleTimer->start();

    if (!Spec.Menu.isEmpty())
        FWaiting.push_back({action, MenuKey(Spec.Menu), Spec.MenuOrder, Spec.SeparatorBefore});
    if (Spec.ToolBar >= 0)
        FWaiting.push_back({action, BarKey(Spec.ToolBar), Spec.ToolBarOrder, false});
    // Spec is moved from here on; the slots and the connection above had to read it first.
    entry->Spec = std::move(Spec);
    entry->Action = action;
    FEntries.push_back(std::move(entry));
    RunRule(*FEntries.back());
    PlaceWaiting();
    return action;
}

// A top-level menu goes to the end of the menu bar, whatever Order and SeparatorBefore say, and is
// not greyed when empty. A sub-menu goes through AdoptMenu and waits there if its parent is not
// declared yet.
QMenu *TCommandRegistry::AddMenu(const QString &Id, const QString &ParentId,
    const QString &CaptionKey, const QString &BuiltIn, int Order, bool SeparatorBefore)
{
    Q_ASSERT_X(!Menu(Id), "TCommandRegistry::AddMenu", "a menu of that id exists");
    const QString caption = UiText(QStringLiteral("Menus"), CaptionKey, BuiltIn);
    QMenu *menu = nullptr;
    if (ParentId.isEmpty()) {
        menu = FWindow.menuBar()->addMenu(caption);
        menu->setObjectName(Id);
        FContainers.push_back(std::make_unique<TContainer>(TContainer {MenuKey(Id), menu, {}}));
        PlaceWaiting();
        return menu;
    }
    menu = new QMenu(caption, &FWindow);
    menu->setObjectName(Id);
    AdoptMenu(Id, menu, ParentId, Order, SeparatorBefore);
    ContainerOf(MenuKey(Id))->GreyWhenEmpty = true;
    // The pass inside AdoptMenu ran before the flag was set, so a menu that is still empty is
    // greyed now.
    GreyEmptyMenus();
    return menu;
}

void TCommandRegistry::AdoptMenu(
    const QString &Id, QMenu *Menu, const QString &ParentId, int Order, bool SeparatorBefore)
{
    FContainers.push_back(std::make_unique<TContainer>(TContainer {MenuKey(Id), Menu, {}}));
    FWaiting.push_back({Menu->menuAction(), MenuKey(ParentId), Order, SeparatorBefore});
    PlaceWaiting();
}

void TCommandRegistry::SetToolBar(int Index, QToolBar *Bar)
{
    Q_ASSERT(!ContainerOf(BarKey(Index)));
    FContainers.push_back(std::make_unique<TContainer>(TContainer {BarKey(Index), Bar, {}}));
    PlaceWaiting();
}

TCommandRegistry::TContainer *TCommandRegistry::ContainerOf(const QString &Key) const
{
    for (const auto &container : FContainers)
        if (container->Key == Key)
            return container.get();
    return nullptr;
}

// With orders 10, 20, 20 already placed, a new 20 finds no higher order and goes last; a new 15
// goes before the first 20.
void TCommandRegistry::PlaceWaiting()
{
    for (auto it = FWaiting.begin(); it != FWaiting.end();) {
        TContainer *container = ContainerOf(it->Container);
        if (!container) {
            ++it;
            continue;
        }
        TSlot slot = *it;
        it = FWaiting.erase(it);
        // After every entry of the same or a lower order: equal orders keep registration order.
        auto next = std::find_if(container->Placed.begin(), container->Placed.end(),
            [&slot](const TSlot &placed) { return placed.Order > slot.Order; });
        QAction *before = nullptr;
        // The neighbour's separator belongs to it: inserting between the two would put the line
        // above the wrong entry.
        if (next != container->Placed.end())
            before = next->Separator ? next->Separator : next->Action;
        if (slot.SeparatorBefore) {
            slot.Separator = new QAction(container->Widget);
            slot.Separator->setSeparator(true);
            container->Widget->insertAction(before, slot.Separator);
        }
        container->Widget->insertAction(before, slot.Action);
        container->Placed.insert(next, slot);
    }
    GreyEmptyMenus();
}

// Two nested sub-menus without a command are both greyed; one command placed in the inner one
// enables both. A placeholder counts as a command here, although it is disabled itself.
void TCommandRegistry::GreyEmptyMenus()
{
    // Whether a container holds something a user can reach: a command, a menu built elsewhere,
    // or a skeleton sub-menu that itself holds one.
    std::function<bool(const TContainer &)> holds = [&](const TContainer &Container) {
        for (const TSlot &slot : Container.Placed) {
            QMenu *sub = slot.Action->menu();
            if (!sub)
                return true;
            const TContainer *inner = ContainerOf(MenuKey(sub->objectName()));
            // A menu without the flag counts as content even when empty, since it may be filled
            // elsewhere.
            if (!inner || !inner->GreyWhenEmpty || holds(*inner))
                return true;
        }
        return false;
    };
    for (const auto &container : FContainers)
        if (container->GreyWhenEmpty)
            if (auto *menu = qobject_cast<QMenu *>(container->Widget))
                menu->menuAction()->setEnabled(holds(*container));
}

QAction *TCommandRegistry::Find(const QString &Name) const
{
    for (const auto &entry : FEntries)
        if (entry->Spec.Name == Name)
            return entry->Action;
    return nullptr;
}

// The pointer stays valid while other commands are added, since entries are held by pointer; it
// dies when a later Add replaces a placeholder of that name.
const TCommandSpec *TCommandRegistry::Spec(const QString &Name) const
{
    for (const auto &entry : FEntries)
        if (entry->Spec.Name == Name)
            return &entry->Spec;
    return nullptr;
}

QMenu *TCommandRegistry::Menu(const QString &Id) const
{
    TContainer *container = ContainerOf(MenuKey(Id));
    return container ? qobject_cast<QMenu *>(container->Widget) : nullptr;
}

QList<QAction *> TCommandRegistry::Commands() const
{
    QList<QAction *> actions;
    actions.reserve(qsizetype(FEntries.size()));
    for (const auto &entry : FEntries)
        actions.append(entry->Action);
    return actions;
}

void TCommandRegistry::RunRule(TEntry &Entry)
{
    ++FRuleRuns;
    const bool enabled = Entry.Spec.Enabled ? Entry.Spec.Enabled() : FContext.Document() != nullptr;
    Entry.Action->setEnabled(enabled);
}

// A rule runs once per call even if several of its triggers are set. Rules must not add commands,
// as that would change the list being walked.
void TCommandRegistry::Notify(TCommandTriggers Changed)
{
    for (const auto &entry : FEntries)
        if (entry->Spec.EnabledOn.testAnyFlags(Changed))
            RunRule(*entry);
}

void TCommandRegistry::UpdateState(const TCommandState &Now)
{
    const TCommandTriggers changes = Now.ChangesFrom(FState);
    // Stored before the rules run, so a rule that leads back here compares with the new state. The
    // first call compares with the default state, no document.
    FState = Now;
    if (changes)
        Notify(changes);
}

void TCommandRegistry::RefreshAll()
{
    for (const auto &entry : FEntries)
        RunRule(*entry);
}

void TCommandRegistry::OnSettingsApplied(std::function<void()> Work)
{
    FSettingsWork.push_back(std::move(Work));
}

void TCommandRegistry::SettingsApplied()
{
    // Runs in registration order and leaves the enabling rules to RefreshAll. Work must not
    // register more work, since the list is being walked.
    for (const std::function<void()> &work : FSettingsWork)
        work();
}
