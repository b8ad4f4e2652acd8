/*
 * Shows the ranges of a finished syntax analysis as a tree and keeps it in step with the editor's
 * caret. A finished analysis starts a timer, whose timeout has FillTree build a second tree in
 * time-limited chunks posted to the event loop. FinishBuild then swaps that tree in, and Settle
 * scrolls, sorts and reports it in a later turn. Node positions stay as they were at the build and
 * pass through OldToCur before they meet the edited text. FGeneration rises whenever a build
 * starts, ends or settles, so a posted call from an earlier state finds another number and does
 * nothing.
 */
#include "engine/services/tree/syntaxtreeview.h"

#include "engine/memo/control/syntaxmemo.h"
#include "engine/text/syntax/clientanalyzer.h"
#include "engine/text/syntax/lexerrules.h"
#include "platform/core/component.h"
#include "platform/gui/graphics.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSet>
#include <QTimer>

namespace {

// The view's nodes carry their data through this item type.
class TSyntTreeItem : public QTreeWidgetItem
{
public:
    // Has to be checked before a static cast to this class; items of another type carry no data.
    static constexpr int ItemType = QTreeWidgetItem::UserType + 20;
    TSyntTreeItem() : QTreeWidgetItem(ItemType) {}
    // Not owned: the tree's Data list holds the object. Null until AttachNodeData sets it.
    TSyntNodeRange *Data = nullptr;
    // The name the node was registered under with its parent (a handler may change the text
    // later), and the next child registered with the same parent.
    QString Name;
    TSyntTreeItem *NextChild = nullptr;
};

// Names are matched without regard to case: "Foo" and "FOO" share the key "foo".
QString ChildKey(const QString &Name)
{
    return Name.toLower();
}

// ChildKey(A) == ChildKey(B), without making either key when both are ASCII.
bool SameChildKey(const QString &A, const QString &B)
{
    // Unequal sizes do not settle it, as lowercasing can change the length of non-ASCII text:
    // U+0130 becomes two code units.
    if (A.size() != B.size())
        return ChildKey(A) == ChildKey(B);
    for (qsizetype i = 0; i < A.size(); ++i) {
        const char16_t a = A.at(i).unicode();
        const char16_t b = B.at(i).unicode();
        // One such unit on either side is enough to need the full keys: the Kelvin sign U+212A
        // lowers to a plain k.
        if (a >= 0x80 || b >= 0x80)
            return ChildKey(A) == ChildKey(B);
        if (a == b)
            continue;
        const auto lower = [](char16_t C) { return C >= u'A' && C <= u'Z' ? C + 32 : C; };
        if (lower(a) != lower(b))
            return false;
    }
    return true;
}

// A short list is searched in order; a longer one gets its hash.
constexpr int ChildIndexFrom = 8;

// The first node made under a name keeps it.
void AddFirst(QHash<QString, QTreeWidgetItem *> &Index, const QString &Name, QTreeWidgetItem *Node)
{
    // The contains test matters, since QHash::insert would replace the earlier node.
    const QString key = ChildKey(Name);
    if (!Index.contains(key))
        Index.insert(key, Node);
}

// 0 for a top node, 1 for its children and so on. Node must not be null.
int NodeLevel(const QTreeWidgetItem *Node)
{
    int level = 0;
    for (const QTreeWidgetItem *p = Node->parent(); p; p = p->parent())
        ++level;
    return level;
}

// Every node of a tree in display order (parents before their children).
template <class F> void ForEachNode(const QList<QTreeWidgetItem *> &Roots, F &&Visit)
{
    // The roots go in reversed so that the first one is on top, and children are pushed last to
    // first for the same reason. For roots A (with children a and b) and B, the visits are A 0, a
    // 1, b 2, B 3. Children are read after Visit, so a visitor must not delete its node.
    std::vector<QTreeWidgetItem *> stack(Roots.rbegin(), Roots.rend());
    int index = 0;
    while (!stack.empty()) {
        QTreeWidgetItem *node = stack.back();
        stack.pop_back();
        Visit(node, index++);
        for (int c = node->childCount() - 1; c >= 0; --c)
            stack.push_back(node->child(c));
    }
}

// The top nodes of a view in display order.
QList<QTreeWidgetItem *> TopNodes(const QTreeWidget &View)
{
    QList<QTreeWidgetItem *> roots;
    roots.reserve(View.topLevelItemCount());
    for (int i = 0; i < View.topLevelItemCount(); ++i)
        roots << View.topLevelItem(i);
    return roots;
}

} // namespace

// Splits at single backslashes, while a doubled one stands for a literal backslash: A\B gives the
// parts A and B, but A\\B gives the one part A\B. A leading or trailing separator yields an empty
// part, which AddGroupPath takes as a return to the top. An empty path gives no parts at all, not
// one empty part.
QStringList SplitGroupPath(const QString &Path)
{
    QStringList parts;
    if (Path.isEmpty())
        return parts;
    QString part;
    for (qsizetype i = 0; i < Path.size(); ++i) {
        const QChar c = Path.at(i);
        if (c != u'\\') {
            part += c;
        } else if (i + 1 < Path.size() && Path.at(i + 1) == u'\\') {
            part += c;
            ++i;
        } else {
            parts << part;
            part.clear();
        }
    }
    parts << part;
    return parts;
}

// Up to 8 children are compared along the linked list; with a ninth, the next lookup builds the
// hash, which AddChild then keeps up. Both ways return the child registered first under the name.
QTreeWidgetItem *TSyntNodeRange::FindChild(const QString &Name) const
{
    if (!FChildren && FChildCount > ChildIndexFrom)
        MakeIndex();
    if (FChildren)
        return FChildren->value(ChildKey(Name));
    for (auto *c = static_cast<TSyntTreeItem *>(FFirstChild); c; c = c->NextChild)
        if (SameChildKey(c->Name, Name))
            return c;
    return nullptr;
}

void TSyntNodeRange::AddChild(const QString &Name, QTreeWidgetItem *Node)
{
    if (!Node)
        return;
    // An item of another type has no link field, so it can only go into the hash, which first
    // takes over the children listed so far.
    if (!FChildren && Node->type() != TSyntTreeItem::ItemType)
        MakeIndex();
    // From here on the list and FChildCount stand still; FindChild no longer reads them once the
    // hash exists.
    if (FChildren) {
        AddFirst(*FChildren, Name, Node);
        return;
    }
    auto *item = static_cast<TSyntTreeItem *>(Node);
    item->Name = Name;
    item->NextChild = nullptr;
    if (FLastChild)
        static_cast<TSyntTreeItem *>(FLastChild)->NextChild = item;
    else
        FFirstChild = item;
    FLastChild = item;
    ++FChildCount;
}

// Walks the list in the order of registration, so that AddFirst keeps the earliest of equal names,
// as the search along the list would. The hash is a cache, hence const.
void TSyntNodeRange::MakeIndex() const
{
    FChildren = std::make_unique<QHash<QString, QTreeWidgetItem *>>();
    FChildren->reserve(FChildCount);
    for (auto *c = static_cast<TSyntTreeItem *>(FFirstChild); c; c = c->NextChild)
        AddFirst(*FChildren, c->Name, c);
}

// Hears, through the editor's stand-in component, when the editor goes away.
class TTreeMemoWatch : public TComponent
{
public:
    explicit TTreeMemoWatch(TCustomSyntaxTreeView *View) : FView(View) {}
    ~TTreeMemoWatch() override { Watch(nullptr); }
    // Holds at most one registration: the old component's is withdrawn before the new one is made.
    // Null just stops watching.
    void Watch(TComponent *Notifier)
    {
        if (FWatched)
            RemoveFreeNotification(FWatched);
        FWatched = Notifier;
        if (FWatched)
            FreeNotification(FWatched);
    }
    void Notification(TComponent *AComponent, TOperation Operation) override
    {
        TComponent::Notification(AComponent, Operation);
        if (Operation == opRemove && AComponent && AComponent == FWatched) {
            // Cleared before the call, so that the Watch(nullptr) in MemoFreed does not reach back
            // into the component being destroyed.
            FWatched = nullptr;
            FView->MemoFreed();
        }
    }

private:
    TCustomSyntaxTreeView *FView;
    TComponent *FWatched = nullptr;
};

// A build under way: where it is in the analysis's ranges, the ranges whose nested ranges it
// is taking (innermost last), and the tree it makes apart from the shown one.
struct TCustomSyntaxTreeView::TBuild
{
    // Parent is the node the range was assigned to, before any group nodes were put between the
    // two. Ranges that lie inside this one without being its children go there as well.
    struct TFrame
    {
        const TTextRange *Range;
        QTreeWidgetItem *Node;
        QTreeWidgetItem *Parent;
    };
    // The items of a build that did not reach the view have no other owner. FinishBuild empties
    // the list once the view has taken them.
    ~TBuild() { qDeleteAll(Tree.TopItems); }

    // A chunk posted for another generation does nothing.
    quint64 Generation = 0;
    TClientSyntAnalyzer *Client = nullptr;
    int Index = 0;
    int Count = 0;
    // Group nodes have no place in the text, so they get -1, -2, -3 as their start, in the order
    // they are made. The number also identifies the group when the view's state is restored.
    int NextGroup = -1;
    std::vector<TFrame> Stack;
    TTreeData Tree;
    // Finds the entry of Tree.Styles already made for a format, so that nodes with the same format
    // share it.
    QHash<const TSyntaxFormat *, int> StyleIndex;
};

// Nodes are replaced at each build, so they are remembered by number: a range by its start in the
// current text, a group by its negative number, an item without data by its negated display index.
// 0 stands for no node, but also for a range at the start of the text.
struct TCustomSyntaxTreeView::TSavedState
{
    QSet<int> Expanded;
    int Selected = 0;
    int Top = 0;
};

TCustomSyntaxTreeView::TCustomSyntaxTreeView(QWidget *Parent)
    : QTreeWidget(Parent), FMemoWatch(std::make_unique<TTreeMemoWatch>(this))
{
    setColumnCount(1);
    setHeaderHidden(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setAcceptDrops(true);
    FUpdateTimer = new QTimer(this);
    FUpdateTimer->setSingleShot(true);
    FUpdateTimer->setInterval(500);
    connect(FUpdateTimer, &QTimer::timeout, this, [this] { UpdateTree(); });
}

// FDestroying goes first, so that callbacks arriving during the teardown neither clear the view
// nor restart the timer. The discarded trees are freed here in one go, as no later turn of the
// event loop will do it; their item lists hold plain pointers and need qDeleteAll.
TCustomSyntaxTreeView::~TCustomSyntaxTreeView()
{
    FDestroying = true;
    ++FGeneration;
    FBuild.reset();
    for (const std::unique_ptr<TTreeData> &tree : FDiscarded)
        qDeleteAll(tree->TopItems);
    if (FSyntaxMemo)
        FSyntaxMemo->RemoveClient(this);
    FMemoWatch->Watch(nullptr);
}

void TCustomSyntaxTreeView::SetSyntaxMemo(TCustomSyntaxMemo *Value)
{
    if (Value == FSyntaxMemo)
        return;
    // A swap under way is completed while the old editor is still set, as settling looks up its
    // caret.
    Settle();
    TCustomSyntaxMemo *old = FSyntaxMemo;
    if (old)
        old->RemoveClient(this);
    FMemoWatch->Watch(nullptr);
    // Two views of one document share one analysis: the tree stays true for the new one.
    const bool keep = old && Value && old->SyntObj() && old->SyntObj() == Value->SyntObj();
    // When the tree is kept, a build under way goes on too: BuildChunk compares the analysis, not
    // the editor.
    if (!keep)
        Clear();
    FSyntaxMemo = Value;
    if (!Value)
        return;
    FMemoWatch->Watch(Value->Notifier());
    Value->AddClient(this);
    // An analysis still running is left to Finished, which starts the timer.
    if (!keep && Value->SyntObj() && Value->SyntObj()->IsFinished())
        FillTree();
}

// Does not call RemoveClient, as the editor is already going away. FSyntaxMemo is emptied before
// Clear, whose settling would otherwise ask the editor for its caret.
void TCustomSyntaxTreeView::MemoFreed()
{
    FSyntaxMemo = nullptr;
    FMemoWatch->Watch(nullptr);
    if (!FDestroying)
        Clear();
}

void TCustomSyntaxTreeView::SetAutoSynchronize(bool Value)
{
    if (Value == FAutoSynchronize)
        return;
    FAutoSynchronize = Value;
    // The position lookup is filled only while following the caret.
    if (Value)
        UpdateTree();
}

// A bit mask that AcceptRange tests against each rule; 0 lets all groups through.
void TCustomSyntaxTreeView::SetGroupIndex(int Value)
{
    if (Value == FGroupIndex)
        return;
    FGroupIndex = Value;
    UpdateTree();
}

void TCustomSyntaxTreeView::SetAutoCollapse(bool Value)
{
    if (Value == FAutoCollapse)
        return;
    FAutoCollapse = Value;
    if (FAutoSynchronize)
        SyncWithCaret();
}

// The number of levels in which range nodes may appear; 0 or less sets no limit.
void TCustomSyntaxTreeView::SetMaxLevels(int Value)
{
    if (Value == FMaxLevels)
        return;
    FMaxLevels = Value;
    UpdateTree();
}

int TCustomSyntaxTreeView::UpdateDelay() const
{
    return FUpdateTimer->interval();
}

void TCustomSyntaxTreeView::SetUpdateDelay(int Value)
{
    FUpdateTimer->setInterval(std::max(Value, 0));
}

// --- update cycle ---------------------------------------------------------------------------

void TCustomSyntaxTreeView::UpdateTree()
{
    // A build under way is not restarted on the spot. The break flag stays set, FillTree only
    // notes the repeat, and the next chunk sees both, abandons the build and starts the timer.
    // Without a build, FillTree resets the flag and begins at once.
    Settle();
    FBreakUpdate = true;
    FRepeatUpdate = false;
    TClientSyntAnalyzer *client = FSyntaxMemo ? FSyntaxMemo->SyntObj() : nullptr;
    if (!client || FDestroying) {
        Clear();
        return;
    }
    if (client->IsFinished())
        FillTree();
}

// Settling first uses up FSettleTop, which would otherwise point to an item about to be discarded.
// A repeat already asked for survives the clearing, through the timer.
void TCustomSyntaxTreeView::Clear()
{
    Settle();
    FBreakUpdate = true;
    if (FBuild)
        AbandonBuild(FRepeatUpdate);
    ClearNodes();
    // With no nodes left, there are no built positions to translate.
    FChanges.Clear();
}

// The nodes leave the view at once; freeing them (thousands of items and their data) waits
// for the event loop, a slice at a time, so a rebuild never stalls on the old tree.
void TCustomSyntaxTreeView::ClearNodes()
{
    auto old = std::make_unique<TTreeData>(std::move(FTree));
    // A moved-from object has no promised content, so a fresh one takes its place.
    FTree = TTreeData();
    // The top items come from the view itself and not from the stored list, as sorting or a
    // handler may have changed them since the build.
    old->TopItems = invisibleRootItem()->takeChildren();
    if (old->TopItems.isEmpty() && old->Data.empty())
        return;
    FDiscarded.push_back(std::move(old));
    ScheduleFree();
}

// Cheap to call at any time: it posts at most one call, and none when there is nothing to free.
void TCustomSyntaxTreeView::ScheduleFree()
{
    if (FFreeScheduled || FDiscarded.empty())
        return;
    FFreeScheduled = true;
    QTimer::singleShot(0, this, [this] { FreeDiscarded(); });
}

void TCustomSyntaxTreeView::FreeDiscarded()
{
    // A build's chunks and the settling of its tree come first; their end asks again. Each
    // slice stays short, as it may share a turn of the event loop with a chunk.
    FFreeScheduled = false;
    if (FBuild || FSettling)
        return;
    QElapsedTimer clock;
    clock.start();
    while (!FDiscarded.empty()) {
        // A tree's items go before the data they point to. The clock is read after each deletion,
        // so a slice makes some progress, but a top item takes its whole subtree along and may
        // overrun the limit.
        TTreeData &tree = *FDiscarded.front();
        while (!tree.TopItems.isEmpty() || !tree.Data.empty()) {
            if (!tree.TopItems.isEmpty())
                delete tree.TopItems.takeLast();
            else
                tree.Data.pop_back();
            if (clock.nsecsElapsed() >= FreeSliceNs) {
                ScheduleFree();
                return;
            }
        }
        FDiscarded.erase(FDiscarded.begin());
    }
}

void TCustomSyntaxTreeView::Finished()
{
    RestartUpdateTimer();
}

// Each call starts the wait afresh, so a burst of finished analyses leads to one update. With the
// delay of 500 ms, calls at 0 and 300 ms update the tree at 800 ms.
void TCustomSyntaxTreeView::RestartUpdateTimer()
{
    FUpdateTimer->stop();
    if (FSyntaxMemo && !FDestroying)
        FUpdateTimer->start();
}

void TCustomSyntaxTreeView::CaretPosChanged()
{
    SyncWithCaret();
}

void TCustomSyntaxTreeView::TextChanged(TSyntMemoStrings *, int Pos, int Count, int)
{
    Settle();
    // -1 gives no position that could be recorded, so the tree is made anew instead.
    if (Pos == -1) {
        UpdateTree();
        return;
    }
    // The shown nodes stay until the next build; this record lets their old positions be carried
    // over to the edited text.
    FChanges.Add(Pos, Count);
    FBreakUpdate = true;
    FRepeatUpdate = false;
    // The analysis drops the ranges the build points into: it stops here, and the next
    // finished analysis starts another.
    if (FBuild)
        AbandonBuild(false);
}

// Needs an editor with a finished analysis, which the callers check. FUpdating covers the build
// and its settling; a call made meanwhile only leaves the wish for a repeat, which AbandonBuild or
// Settle then turns into a timer start.
void TCustomSyntaxTreeView::FillTree()
{
    FRepeatUpdate = FUpdating;
    if (FUpdating)
        return;
    FUpdating = true;
    FBreakUpdate = false;
    FBuild = std::make_shared<TBuild>();
    FBuild->Generation = ++FGeneration;
    FBuild->Client = FSyntaxMemo->SyntObj();
    FBuild->Count = FBuild->Client->RangeCount();
    DoLoadProgress(0);
    // The first chunk runs in the caller's turn, which the next chunk may follow without the
    // user's input between them: it takes half the time.
    BuildChunk(FBuild ? FBuild->Generation : 0, qint64(FChunkBudgetMs) * 500000);
}

// Takes ranges until the time is up, then posts itself again under the same generation. Control
// can come back from any handler with the build gone or replaced, hence the repeated generation
// checks.
void TCustomSyntaxTreeView::BuildChunk(quint64 Generation, qint64 BudgetNs)
{
    if (!FBuild || FBuild->Generation != Generation || FDestroying)
        return;
    QElapsedTimer clock;
    clock.start();
    // Keeps the object alive when a handler resets FBuild, since AddTreeRange still holds a
    // reference to it.
    const std::shared_ptr<TBuild> keep = FBuild;
    try {
        TBuild &b = *keep;
        // Anything that changed the analysis since the build began ends it.
        if (!FSyntaxMemo || FSyntaxMemo->SyntObj() != b.Client || !b.Client->IsFinished()
            || b.Client->RangeCount() != b.Count) {
            AbandonBuild(FRepeatUpdate);
            return;
        }
        bool worked = false;
        for (;;) {
            if (FBreakUpdate) {
                AbandonBuild(FRepeatUpdate);
                return;
            }
            // With a budget of 8 ms, a chunk that took its last range after 3 ms is past the
            // quarter of 2 ms and leaves the swap to the next turn. There worked is still false,
            // so FinishBuild runs whatever the clock says.
            if (FBuild->Index >= FBuild->Count) {
                // The swap gets a turn of its own unless this one has barely begun.
                if (!worked || clock.nsecsElapsed() < BudgetNs / 4)
                    FinishBuild();
                break;
            }
            AddTreeRange();
            worked = true;
            // A handler may have cleared or restarted the view.
            if (!FBuild || FBuild->Generation != Generation)
                return;
            // Index already points past the range just taken and past those skipped as too deep,
            // so the reported number can jump.
            DoLoadProgress(FBuild->Index - 1);
            if (!FBuild || FBuild->Generation != Generation)
                return;
            // Tested after a range is taken, so even a tiny budget moves the build forward by one
            // range per chunk.
            if (clock.nsecsElapsed() >= BudgetNs)
                break;
        }
    } catch (const std::exception &E) {
        // Exceptions must not travel on into Qt's event loop, so a failing build ends here,
        // without a repeat. The generation is compared because a handler may have put another
        // build in its place before throwing.
        qWarning("Syntax tree build failed: %s", E.what());
        Q_ASSERT_X(false, "TCustomSyntaxTreeView::BuildChunk", E.what());
        if (FBuild && FBuild->Generation == Generation)
            AbandonBuild(false);
    } catch (...) {
        qWarning("Syntax tree build failed");
        Q_ASSERT_X(false, "TCustomSyntaxTreeView::BuildChunk", "unknown exception");
        if (FBuild && FBuild->Generation == Generation)
            AbandonBuild(false);
    }
    // Nanoseconds to milliseconds: 3,500,000 becomes 3.5.
    FLongestChunkMs = std::max(FLongestChunkMs, clock.nsecsElapsed() / 1e6);
    // After FinishBuild FBuild is empty, and nothing more is posted.
    if (FBuild && FBuild->Generation == Generation)
        QTimer::singleShot(0, this,
            [this, Generation] { BuildChunk(Generation, qint64(FChunkBudgetMs) * 1000000); });
}

// Drops the half-made tree and leaves the shown one alone. The new generation disarms a chunk
// already posted, and freeing is asked for again because FreeDiscarded stands aside during a
// build. A repeat goes through the timer and does not start here.
void TCustomSyntaxTreeView::AbandonBuild(bool Repeat)
{
    FBuild.reset();
    ++FGeneration;
    FUpdating = false;
    ScheduleFree();
    if (Repeat)
        RestartUpdateTimer();
}

// Turns the next range into a node, unless it is refused or too deep. The stack and the skipping
// below count on ranges that come in the order of their start tokens.
void TCustomSyntaxTreeView::AddTreeRange()
{
    TBuild &b = *FBuild;
    TClientSyntAnalyzer *client = b.Client;
    // Advanced before anything else, so that each early return leaves the range behind.
    const int i = b.Index++;
    // Say A covers the tokens 0 to 10, B covers 2 to 6, and both are on the stack: a range
    // starting at 7 removes B, since 7 >= 6, and finds A as the innermost.
    const TTextRange *range = client->Ranges(i);
    // Leave the ranges this one does not lie in; the innermost one left takes it.
    while (!b.Stack.empty() && range->StartIdx() >= b.Stack.back().Range->EndIdx())
        b.Stack.pop_back();
    QTreeWidgetItem *parent = nullptr;
    if (!b.Stack.empty()) {
        // A range that lies inside the frame but is not its child becomes a neighbour of the
        // frame's node instead of going under it.
        const TBuild::TFrame &f = b.Stack.back();
        parent = range->IsParent(f.Range) ? f.Node : f.Parent;
    }
    // After each handler: an edit it made dropped the ranges, a clear the build.
    if (!AcceptRange(range, parent) || FBreakUpdate)
        return;
    DoSelectParentNode(range, parent);
    if (FBreakUpdate)
        return;
    // Not null here: AcceptRange refuses a range without a rule, and does not ask its handler
    // about one.
    TTagBlockCondition *rule = range->Rule();
    QTreeWidgetItem *prn = AddGroupPath(client->GetRangeGroup(range), parent, range, rule);
    if (FBreakUpdate)
        return;
    // With FMaxLevels 3, a parent at level 2 is already the last one allowed, since 2 >= 3 - 1.
    // With 1, only range nodes without a parent are made.
    if (prn && FMaxLevels > 0 && NodeLevel(prn) >= FMaxLevels - 1) {
        // Too deep: neither this range nor what lies up to its last token gets a node.
        while (b.Index < b.Count && client->Ranges(b.Index)->StartIdx() <= range->EndIdx())
            ++b.Index;
        return;
    }
    QTreeWidgetItem *node = AddNode(prn, client->GetRangeName(range), rule->TreeItemImage());
    const QPoint bound = client->GetRangeBound(range);
    // A range still open, or one whose end token does not exist, gets the end -1. Such a node is
    // left out of the caret lookup and cannot be dragged.
    const bool closed = range->IsClosed() && range->EndIdx() < client->TagCount();
    TSyntNodeRange *data = AttachNodeData(node, bound.x(), closed ? bound.y() : -1);
    SetNodeStyle(data, rule->TreeItemStyleObj());
    DoCreateTreeNode(node, range);
    // An open range is not kept as a frame; the frames are left by comparing their end token.
    if (range->IsClosed())
        b.Stack.push_back({range, node, parent});
}

// Walks the path from Node, making the groups that are missing, and returns the node under which
// the range belongs. From a node X, the path \Types\Local first goes to the top because of its
// empty first part, then finds or makes Types, and returns Local below it. Must run during a
// build, which supplies the group numbers and owns the nodes.
QTreeWidgetItem *TCustomSyntaxTreeView::AddGroupPath(
    const QString &Path, QTreeWidgetItem *Node, const TTextRange *Range, TTagBlockCondition *Rule)
{
    const QStringList parts = SplitGroupPath(Path);
    QTreeWidgetItem *result = Node;
    for (qsizetype k = 0; k < parts.size(); ++k) {
        const QString &name = parts.at(k);
        if (name.isEmpty()) {
            Node = nullptr;
            continue;
        }
        if (name == u".."_qs) {
            // At the top there is nowhere further up, and the walk stays there.
            if (Node)
                Node = Node->parent();
            continue;
        }
        if (name == u"."_qs)
            continue;
        // A last part that names the current node means that node: a path Classes under a node
        // Classes does not create a second Classes inside it. Unlike the search below, this
        // comparison minds the case.
        if (k == parts.size() - 1 && Node && Node->text(0) == name) {
            result = Node;
            continue;
        }
        QTreeWidgetItem *child = FindChild(Node, name);
        if (!child) {
            child = AddNode(Node, name, -1);
            TSyntNodeRange *data = AttachNodeData(child, FBuild->NextGroup--, -1);
            SetNodeStyle(data, Rule ? Rule->TreeGroupStyleObj() : nullptr);
            if (Rule && Rule->TreeGroupImage() != -1)
                child->setData(0, ImageRole, Rule->TreeGroupImage());
            // Called only for a group just made, with the range that caused it, and not for later
            // ranges that reuse the group.
            DoCreateGroupNode(child, Range);
        }
        Node = child;
        result = Node;
    }
    return result;
}

QTreeWidgetItem *TCustomSyntaxTreeView::FindChild(QTreeWidgetItem *Prn, const QString &Name) const
{
    if (!Prn) {
        // During a build the tree being made is searched, otherwise the shown one.
        const TTreeData &tree = FBuild ? FBuild->Tree : FTree;
        // The index is made at the first lookup, and AddNode adds later top nodes to it.
        if (!tree.RootNodes) {
            // Only the nodes the view made are found by name, as they were named when made.
            tree.RootNodes = std::make_unique<QHash<QString, QTreeWidgetItem *>>();
            for (QTreeWidgetItem *top : tree.TopItems)
                if (top->type() == TSyntTreeItem::ItemType)
                    AddFirst(*tree.RootNodes, static_cast<TSyntTreeItem *>(top)->Name, top);
        }
        return tree.RootNodes->value(ChildKey(Name));
    }
    if (const TSyntNodeRange *data = NodeData(Prn))
        return data->FindChild(Name);
    // An item without data has no registered names, so its children are compared by the text they
    // show now.
    for (int c = 0; c < Prn->childCount(); ++c)
        if (Prn->child(c)->text(0).compare(Name, Qt::CaseInsensitive) == 0)
            return Prn->child(c);
    return nullptr;
}

// Needs a build under way: top nodes are collected in its tree and reach the view only in
// FinishBuild. A negative ImageIdx leaves the node without an image.
QTreeWidgetItem *TCustomSyntaxTreeView::AddNode(
    QTreeWidgetItem *Prn, const QString &Text, int ImageIdx)
{
    auto *node = new TSyntTreeItem();
    node->setText(0, Text);
    if (ImageIdx >= 0)
        node->setData(0, ImageRole, ImageIdx);
    if (Prn) {
        Prn->addChild(node);
        if (TSyntNodeRange *data = NodeData(Prn))
            data->AddChild(Text, node);
    } else {
        // A top node has no parent data whose AddChild would record the name, so it is set here
        // for FindChild.
        node->Name = Text;
        FBuild->Tree.TopItems.append(node);
        if (FBuild->Tree.RootNodes)
            AddFirst(*FBuild->Tree.RootNodes, Text, node);
    }
    return node;
}

TSyntNodeRange *TCustomSyntaxTreeView::AttachNodeData(
    QTreeWidgetItem *Node, int StartPos, int EndPos)
{
    TTreeData &tree = FBuild->Tree;
    // Each object is allocated on its own, so the pointers kept in the items and in NodeRanges
    // stay valid when the vector grows or moves to FTree.
    tree.Data.push_back(std::make_unique<TSyntNodeRange>(StartPos, EndPos));
    TSyntNodeRange *data = tree.Data.back().get();
    data->FNode = Node;
    if (Node->type() == TSyntTreeItem::ItemType)
        static_cast<TSyntTreeItem *>(Node)->Data = data;
    if (EndPos != -1 && FAutoSynchronize)
        tree.NodeRanges.Add(TTreeData::TRef(data));
    return data;
}

void TCustomSyntaxTreeView::SetNodeStyle(TSyntNodeRange *Data, const TSyntaxFormat *Style)
{
    if (!Style) {
        Data->FStyleIdx = -1;
        return;
    }
    TBuild &b = *FBuild;
    // The format is converted at its first use in a build; later nodes with it reuse the entry.
    auto found = b.StyleIndex.constFind(Style);
    if (found == b.StyleIndex.cend()) {
        TNodeStyle s;
        if (Style->BgColor() != clNone)
            s.Background = ColorToQColor(Style->BgColor());
        const TColor fontColor = Style->Font().Color();
        switch (Style->FormatType()) {
        case TSyntaxFormat::ftCustomFont:
            s.HasFont = true;
            s.Font = FontToQFont(Style->Font());
            break;
        // Takes over just the four attributes and keeps the view's own family and size.
        case TSyntaxFormat::ftFontAttr: {
            s.HasFont = true;
            s.Font = font();
            const TFontStyles fs = Style->Font().Style();
            s.Font.setBold(fs.testFlag(fsBold));
            s.Font.setItalic(fs.testFlag(fsItalic));
            s.Font.setUnderline(fs.testFlag(fsUnderline));
            s.Font.setStrikeOut(fs.testFlag(fsStrikeOut));
            break;
        }
        case TSyntaxFormat::ftColor:
        case TSyntaxFormat::ftBackGround:
            break;
        }
        // A background format leaves the text colour to the view, as does a font colour of clNone.
        if (Style->FormatType() != TSyntaxFormat::ftBackGround && fontColor != clNone)
            s.Foreground = ColorToQColor(fontColor);
        b.Tree.Styles.push_back(s);
        found = b.StyleIndex.insert(Style, int(b.Tree.Styles.size()) - 1);
    }
    Data->FStyleIdx = found.value();
    // The item roles draw the style; the selection's colours win over them.
    const TNodeStyle &s = b.Tree.Styles[size_t(Data->FStyleIdx)];
    QTreeWidgetItem *node = Data->FNode;
    if (s.Background.isValid())
        node->setBackground(0, s.Background);
    if (s.Foreground.isValid())
        node->setForeground(0, s.Foreground);
    if (s.HasFont)
        node->setFont(0, s.Font);
}

void TCustomSyntaxTreeView::FinishBuild()
{
    // From here FBuild is empty, so lookups by handlers go to the shown tree, and the new
    // generation turns away a chunk still posted.
    std::shared_ptr<TBuild> build = std::move(FBuild);
    ++FGeneration;
    DoLoadProgress(build->Count);
    // Must come before ClearNodes and before FChanges is emptied, as the keys are wanted in the
    // current text. A node built at 100 with 5 characters since inserted before it is saved as
    // 105, which is where the new analysis has it.
    TSavedState state = SaveState();
    // Stays off until Settle turns painting on again, so the half-restored tree is not drawn.
    setUpdatesEnabled(false);
    ClearNodes();
    FTree = std::move(build->Tree);
    // Emptied by hand, because the destructor of TBuild would delete whatever a moved-from list
    // still held, and those items are now in use.
    build->Tree.TopItems.clear();
    build.reset();
    // Rows of one height spare the view from measuring every row for its scroll bar (tens of
    // milliseconds for thousands of nodes); only a whole custom font may change a row's height.
    setUniformRowHeights(std::none_of(FTree.Styles.begin(), FTree.Styles.end(),
        [this](const TNodeStyle &S) { return S.HasFont && S.Font != font(); }));
    addTopLevelItems(FTree.TopItems);
    FChanges.Clear();
    // The view lays its rows out when it next needs them: here, when the top node is scrolled
    // into place in a turn of its own, so that the swap and the layout do not add up.
    const bool autoScroll = hasAutoScroll();
    // Otherwise setCurrentItem in RestoreState would scroll, and so force the layout in this turn.
    setAutoScroll(false);
    FSettleTop = RestoreState(state);
    setAutoScroll(autoScroll);
    FSettling = true;
    const quint64 generation = FGeneration;
    // Whoever settles earlier raises the generation, which makes this posted call idle.
    QTimer::singleShot(0, this, [this, generation] {
        if (generation == FGeneration)
            Settle();
    });
}

// Ends the swap begun by FinishBuild; without one pending it does nothing. Methods that touch the
// tree or the editor call it first, so that they do not work on a view with painting off and its
// scroll position open.
void TCustomSyntaxTreeView::Settle()
{
    if (!FSettling)
        return;
    // Reset at once, because SyncWithCaret below calls Settle again.
    FSettling = false;
    ++FGeneration;
    if (QTreeWidgetItem *top = FSettleTop) {
        FSettleTop = nullptr;
        scrollToItem(top, QAbstractItemView::PositionAtTop);
        // Scrolling to a deeply indented item may have moved the view sideways.
        horizontalScrollBar()->setValue(0);
    }
    setUpdatesEnabled(true);
    FUpdating = false;
    // A tree about to be replaced is not worth sorting.
    if (FRepeatUpdate)
        RestartUpdateTimer();
    else if (FSortType == stText || FSortType == stBoth)
        sortItems(0, Qt::AscendingOrder);
    SyncWithCaret();
    ScheduleFree();
    // Comes last, with the flags reset and painting back on, so a handler may clear or update the
    // view.
    DoTreeUpdated();
}

// --- saved state ----------------------------------------------------------------------------

int TCustomSyntaxTreeView::NodeKey(const QTreeWidgetItem *Node) const
{
    if (!Node)
        return 0;
    // Ranges are translated to the current text, while a group's number is no position and is
    // taken as it is.
    if (const TSyntNodeRange *data = NodeData(Node))
        return data->IsGroup() ? data->StartPos() : OldToCur(data->StartPos());
    // An item without data is known by its place: the third node in display order gets -2.
    int key = 0;
    ForEachNode(TopNodes(*this), [&](QTreeWidgetItem *N, int Index) {
        if (N == Node)
            key = -Index;
    });
    return key;
}

TCustomSyntaxTreeView::TSavedState TCustomSyntaxTreeView::SaveState() const
{
    TSavedState state;
    // The expanded nodes, found through the model by row (an item asked for its own state looks
    // for its row among its siblings, which over thousands of top nodes adds up). Only nodes
    // with children can be expanded, so only theirs are asked for, and only the keys of what
    // is kept are worked out.
    struct TLevel
    {
        const QTreeWidgetItem *Parent;
        QModelIndex Index;
    };
    // Pairs each item with its model index, from which the indexes of its children are made by
    // row.
    std::vector<TLevel> stack {{invisibleRootItem(), QModelIndex()}};
    while (!stack.empty()) {
        const TLevel level = stack.back();
        stack.pop_back();
        for (int r = 0, rows = level.Parent->childCount(); r < rows; ++r) {
            const QTreeWidgetItem *node = level.Parent->child(r);
            // A node set to show its indicator regardless may be expanded without having children
            // yet.
            if (node->childCount() == 0
                && node->childIndicatorPolicy() != QTreeWidgetItem::ShowIndicator)
                continue;
            const QModelIndex index = model()->index(r, 0, level.Index);
            if (isExpanded(index)) {
                if (const TSyntNodeRange *data = NodeData(node))
                    state.Expanded.insert(
                        data->IsGroup() ? data->StartPos() : OldToCur(data->StartPos()));
            }
            stack.push_back({node, index});
        }
    }
    state.Selected = NodeKey(currentItem());
    // The point just inside the upper left corner gives the first visible node.
    state.Top = NodeKey(itemAt(QPoint(1, 1)));
    return state;
}

// Runs on the new tree after FChanges was emptied, so the start positions are compared
// untranslated. Returns the node to scroll to, or null, and leaves the scrolling to Settle.
QTreeWidgetItem *TCustomSyntaxTreeView::RestoreState(const TSavedState &State)
{
    QTreeWidgetItem *selected = nullptr;
    QTreeWidgetItem *top = nullptr;
    ForEachNode(TopNodes(*this), [&](QTreeWidgetItem *Node, int Index) {
        const TSyntNodeRange *data = NodeData(Node);
        const int key = data ? data->StartPos() : -Index;
        if (State.Expanded.contains(key))
            Node->setExpanded(true);
        // The first match in display order wins. A saved 0 also fits index 0, so where nothing was
        // selected before, the first node becomes current. Top is stricter: its 0 fits only a key
        // of 0.
        if (!selected
            && (key == State.Selected || (State.Selected <= 0 && -Index == State.Selected)))
            selected = Node;
        if (!top && (key == State.Top || (State.Top < 0 && -Index == State.Top)))
            top = Node;
    });
    if (selected)
        setCurrentItem(selected);
    return top;
}

// --- caret ----------------------------------------------------------------------------------

void TCustomSyntaxTreeView::SyncWithCaret()
{
    // Before the tests, so that a pending swap is completed even when the caret is not followed.
    Settle();
    if (!FSyntaxMemo || !FAutoSynchronize || !isVisible())
        return;
    // A view without area cannot scroll to a node; the flag makes resizeEvent try again.
    if (width() <= 0 || height() <= 0) {
        FNullWidth = true;
        return;
    }
    FNullWidth = false;
    std::vector<const TTreeData::TRef *> around;
    // The lookup holds positions as built, so the caret is translated back: with 5 characters
    // inserted before it, caret 105 is looked up as 100.
    FTree.NodeRanges.GetRangesAtPos(around, CurToOld(FSyntaxMemo->CaretStrPos()));
    if (!around.empty() && around.back()->Node->FNode) {
        QTreeWidgetItem *node = around.back()->Node->FNode;
        for (QTreeWidgetItem *p = node->parent(); p; p = p->parent())
            p->setExpanded(true);
        setCurrentItem(node);
        scrollToItem(node);
    }
    if (!FAutoCollapse)
        return;
    // The current node and its ancestors stay as they are, even when the caret lies in no range
    // and the selection did not move.
    QSet<const QTreeWidgetItem *> path;
    for (const QTreeWidgetItem *n = currentItem(); n; n = n->parent())
        path.insert(n);
    ForEachNode(TopNodes(*this), [&](QTreeWidgetItem *Node, int) {
        if (Node->isExpanded() && !path.contains(Node)) {
            // Closes the nodes below as well, so that opening this one later does not show them
            // expanded.
            ForEachNode({Node}, [](QTreeWidgetItem *N, int) { N->setExpanded(false); });
        }
    });
}

void TCustomSyntaxTreeView::showEvent(QShowEvent *Event)
{
    QTreeWidget::showEvent(Event);
    // SyncWithCaret does nothing while the view is hidden, so the caret's moves are caught up
    // here.
    SyncWithCaret();
}

void TCustomSyntaxTreeView::resizeEvent(QResizeEvent *Event)
{
    QTreeWidget::resizeEvent(Event);
    if (FNullWidth)
        SyncWithCaret();
}

void TCustomSyntaxTreeView::MemoCaretUpdate(bool aAutoFocus)
{
    const QTreeWidgetItem *node = currentItem();
    TCustomSyntaxMemo *memo = FSyntaxMemo;
    if (!node || !memo
        || (FClickAction != staMoveCaret && FClickAction != staSelect
            && FClickAction != staSelectEnd))
        return;
    const TSyntNodeRange *data = NodeData(node);
    // A group has no place in the text to go to.
    if (!data || data->IsGroup())
        return;
    const int s = OldToCur(data->StartPos());
    // Without an end, the node counts as an empty stretch at its start.
    const int e = data->HasEnd() ? OldToCur(data->EndPos()) : s;
    if (FClickAction == staSelectEnd) {
        memo->SetCaretStrPos(e);
        // The caret is at the end, but the view is scrolled to the line where the block starts.
        memo->SetTopLine(memo->StrPosToCaretPos(s).y());
    } else {
        memo->SetCaretStrPos(s);
        memo->SetTopLine(memo->CaretPos().y());
    }
    // The second argument is a length: a node from 40 to 65 selects 25 characters.
    if (data->HasEnd() && (FClickAction == staSelect || FClickAction == staSelectEnd))
        memo->SetSelection(s, e - s, true);
    if (aAutoFocus)
        memo->setFocus();
}

void TCustomSyntaxTreeView::mouseDoubleClickEvent(QMouseEvent *Event)
{
    bool usual = true;
    switch (FDblClickExpand) {
    case dceIgnore:
        usual = false;
        break;
    case dceAlways:
        break;
    case dceNoAction: {
        const TSyntNodeRange *data = NodeData(currentItem());
        // Expanding is left out only where the double click has a place in the text to go to;
        // groups and items without data still open and close.
        usual = FClickAction == staDefault || !data || data->IsGroup();
        break;
    }
    }
    // The base class does the expanding, so skipping it is what suppresses that.
    if (usual)
        QTreeWidget::mouseDoubleClickEvent(Event);
    else
        Event->accept();
    if (OnDblClick)
        OnDblClick(this);
    MemoCaretUpdate(true);
}

// --- dragging a block -----------------------------------------------------------------------

const TTextRange *TCustomSyntaxTreeView::GetNodeRange(const QTreeWidgetItem *Node) const
{
    const TSyntNodeRange *data = NodeData(Node);
    // Leaves out groups and nodes whose end is -1.
    if (!data || data->EndPos() <= 0 || !FSyntaxMemo)
        return nullptr;
    const TClientSyntAnalyzer *client = FSyntaxMemo->SyntObj();
    if (!client || !client->IsFinished())
        return nullptr;
    // Nodes keep positions and no pointer to their range, because an edit drops the ranges. The
    // range is looked up anew in the finished analysis.
    const TTextRange *range = client->RangeAtPos(OldToCur(data->StartPos()));
    return range && range->IsClosed() && range->EndIdx() < client->TagCount() ? range : nullptr;
}

// Both nodes must stand for closed ranges with the same parent in the analysis, so a block moves
// only among its siblings. A null Target has no range and is refused.
bool TCustomSyntaxTreeView::CanDropNode(QTreeWidgetItem *Target) const
{
    if (!FSyntaxMemo || FSyntaxMemo->ReadOnly())
        return false;
    const TTextRange *moved = GetNodeRange(currentItem());
    const TTextRange *target = GetNodeRange(Target);
    return moved && target && moved != target && moved->Parent() == target->Parent();
}

bool TCustomSyntaxTreeView::DropNode(QTreeWidgetItem *Target)
{
    if (!CanDropNode(Target))
        return false;
    TCustomSyntaxMemo *memo = FSyntaxMemo;
    const TClientSyntAnalyzer *client = memo->SyntObj();
    const TTextRange *moved = GetNodeRange(currentItem());
    const TTextRange *target = GetNodeRange(Target);
    // The block with what follows its last token up to the next token.
    const int start = client->Tags(moved->StartIdx()).StartPos();
    const int last = moved->EndIdx();
    // A block from 20 whose last token ends at 45, with the next token at 48, moves 28 characters,
    // so the gap goes along. At the end of the text the last token's own end is used.
    const int end = last + 1 < client->TagCount() ? client->Tags(last + 1).StartPos()
                                                  : client->Tags(last).EndPos();
    // Like start and end, read before the edit, which invalidates the ranges moved and target
    // point to.
    const int dest = client->Tags(target->StartIdx()).StartPos();
    TSyntNodeRange *data = NodeData(currentItem());
    {
        TCustomSyntaxMemo::TUpdateBracket bracket(*memo);
        memo->SetSelection(start, end - start, true);
        memo->MoveText(memo->StrPosToCaretPos(dest), false);
        // Where the block landed: before the target, which moved back when the block came
        // from before it.
        const int landed = memo->SelStart();
        memo->SetCaretStrPos(landed);
        // Keeps the node usable until the next build. The bounds are stored as built positions,
        // hence CurToOld. No current item means that the move has cleared the tree.
        if (data && currentItem())
            data->SetBounds(CurToOld(landed), CurToOld(landed) + (end - start));
    }
    return true;
}

QTreeWidgetItem *TCustomSyntaxTreeView::DropTargetAt(const QPoint &Pos) const
{
    // Null over the empty area below the nodes, which CanDropNode refuses.
    return itemAt(Pos);
}

void TCustomSyntaxTreeView::dragEnterEvent(QDragEnterEvent *Event)
{
    // Only drags begun in this view are taken.
    if (Event->source() == this) {
        Event->accept();
        return;
    }
    Event->ignore();
}

void TCustomSyntaxTreeView::dragMoveEvent(QDragMoveEvent *Event)
{
    if (Event->source() == this && CanDropNode(DropTargetAt(Event->position().toPoint()))) {
        // A copy as far as the item view goes: the nodes follow the text at the next build.
        Event->setDropAction(Qt::CopyAction);
        Event->accept();
        return;
    }
    Event->ignore();
}

void TCustomSyntaxTreeView::dropEvent(QDropEvent *Event)
{
    // The base class is not called, so no items are moved here. Reporting a copy matters too:
    // after a move the item view would remove the dragged rows.
    if (Event->source() == this && DropNode(DropTargetAt(Event->position().toPoint()))) {
        Event->setDropAction(Qt::CopyAction);
        Event->accept();
        return;
    }
    Event->ignore();
}

// --- events ---------------------------------------------------------------------------------

TSyntNodeRange *TCustomSyntaxTreeView::NodeData(const QTreeWidgetItem *Node)
{
    // Accepts null and items of other types, for which it returns null; callers rely on that
    // instead of testing first.
    return Node && Node->type() == TSyntTreeItem::ItemType
        ? static_cast<const TSyntTreeItem *>(Node)->Data
        : nullptr;
}

const TCustomSyntaxTreeView::TNodeStyle *TCustomSyntaxTreeView::NodeStyle(
    const QTreeWidgetItem *Node) const
{
    const TSyntNodeRange *data = NodeData(Node);
    // The index refers to the styles of the shown tree, so the answer holds for nodes in the view,
    // not for those of a build under way.
    if (!data || data->FStyleIdx < 0 || data->FStyleIdx >= int(FTree.Styles.size()))
        return nullptr;
    return &FTree.Styles[size_t(data->FStyleIdx)];
}

void TCustomSyntaxTreeView::DoTreeUpdated()
{
    if (OnTreeUpdated)
        OnTreeUpdated(this);
}

void TCustomSyntaxTreeView::DoCreateTreeNode(QTreeWidgetItem *Node, const TTextRange *Range)
{
    if (OnCreateTreeNode)
        OnCreateTreeNode(this, Node, Range);
}

void TCustomSyntaxTreeView::DoCreateGroupNode(QTreeWidgetItem *Node, const TTextRange *Range)
{
    if (OnCreateGroupNode)
        OnCreateGroupNode(this, Node, Range);
}

void TCustomSyntaxTreeView::DoSelectParentNode(const TTextRange *Range, QTreeWidgetItem *&Node)
{
    // The node is passed by reference: the handler may put another parent in its place, or null
    // for the top.
    if (OnSelectParentNode)
        OnSelectParentNode(this, Range, Node);
}

bool TCustomSyntaxTreeView::AcceptRange(const TTextRange *Range, QTreeWidgetItem *)
{
    const TTagBlockCondition *rule = Range->Rule();
    // With a mask of 6, a rule of group 4 passes, as 6 & 4 is 4, and one of group 1 does not, as 6
    // & 1 is 0.
    bool accept = rule && rule->DisplayInTree()
        && (FGroupIndex == 0 || (FGroupIndex & rule->GroupIndex()) != 0);
    // The handler gets the result so far and has the last word in both directions.
    if (rule && OnAcceptRange)
        OnAcceptRange(this, Range, accept);
    return accept;
}

void TCustomSyntaxTreeView::DoLoadProgress(int Current)
{
    // FinishBuild has already emptied FBuild when it reports the end, so the count it passes also
    // serves as the total.
    if (OnLoadProgress)
        OnLoadProgress(this, Current, FBuild ? FBuild->Count : Current);
}
