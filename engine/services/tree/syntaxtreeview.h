#pragma once
// The tree of an editor's block structure: one node per block range of the editor's analysis
// whose rule asks to be shown, under group nodes named by the rule's group path, nested as the
// ranges nest. The view rebuilds itself a short delay after each completed analysis, keeps its
// expanded nodes, selection and top node across rebuilds, follows the caret, moves the caret
// (or selects the block) on a double-click and moves a block's text when its node is dropped
// onto a sibling.
//
// Positions: node data hold 0-based text offsets as they were when the tree was built; the
// edit log FChanges maps them to the current text (OldToCur) and back (CurToOld).
//
// A rebuild runs in chunks on the event loop (QTimer::singleShot(0)), each bounded by time, and
// builds the new nodes apart from the shown tree; the finished tree replaces the shown one in
// one step, and the next turn lays it out, scrolls it into place and shows it. An edit or a clear
// during a build abandons it (the shown tree stays, its positions still mapped through the edit
// log); a generation counter makes a stale chunk do nothing.

#include "engine/memo/control/plugins.h"
#include "engine/memo/control/syntaxmemo.h"
#include "engine/text/source/textsource.h"
#include "engine/text/store/rangelist.h"
#include "engine/text/syntax/parserresults.h"

#include <QColor>
#include <QElapsedTimer>
#include <QFont>
#include <QHash>
#include <QPointer>
#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

class QTimer;
class TClientSyntAnalyzer;
class TCustomSyntaxMemo;
class TSyntaxFormat;
class TTagBlockCondition;
class TTextRange;
class TTreeMemoWatch;

// The data of one node: its range as it was at the build (end -1 for group nodes and ranges
// without an end; group nodes carry a negative start, -1, -2, ... in creation order), its style
// and its children by text.
class TSyntNodeRange : public TRange
{
public:
    TSyntNodeRange(int AStartPos, int AEndPos) : TRange(AStartPos, AEndPos) {}
    void SetBounds(int AStartPos, int AEndPos)
    {
        FStartPos = AStartPos;
        FEndPos = AEndPos;
    }
    bool IsGroup() const { return FStartPos < 0; }
    bool HasEnd() const { return FEndPos != -1; }
    // The child node of that text (case ignored; the first made wins), or nil.
    QTreeWidgetItem *FindChild(const QString &Name) const;
    void AddChild(const QString &Name, QTreeWidgetItem *Node);

    QTreeWidgetItem *FNode = nullptr;
    int FStyleIdx = -1;

private:
    // Most nodes are never looked into, and most have a few children: the children are linked
    // through the view's own items in the order made, and a hash by name is made only for a
    // node with many children that is looked into (or for a child the view did not make).
    void MakeIndex() const;

    QTreeWidgetItem *FFirstChild = nullptr;
    QTreeWidgetItem *FLastChild = nullptr;
    int FChildCount = 0;
    mutable std::unique_ptr<QHash<QString, QTreeWidgetItem *>> FChildren;
};

// A group path cut into its components: "\" separates them, a doubled "\\" is one backslash
// inside a component; an empty path has none.
QStringList SplitGroupPath(const QString &Path);

class TCustomSyntaxTreeView : public QTreeWidget,
                              public IecSyntClient,
                              public IecSyntMemoClient,
                              public IecTextClient
{
    Q_OBJECT

public:
    enum TSyntaxTreeAction {
        staNone,
        staDefault,
        staMoveCaret,
        staSelect,
        staSelectEnd
    };
    Q_ENUM(TSyntaxTreeAction)
    enum TDblClickExpand {
        dceIgnore,
        dceAlways,
        dceNoAction
    };
    Q_ENUM(TDblClickExpand)
    // Whether a finished build sorts the nodes by their text.
    enum TSortType {
        stNone,
        stData,
        stText,
        stBoth
    };
    Q_ENUM(TSortType)

    using TNotifyEvent = std::function<void(QObject *Sender)>;
    using TAcceptRangeEvent
        = std::function<void(QObject *Sender, const TTextRange *Range, bool &Accept)>;
    using TLoadProgressEvent = std::function<void(QObject *Sender, int Current, int Total)>;
    using TCreateNodeEvent
        = std::function<void(QObject *Sender, QTreeWidgetItem *Node, const TTextRange *Range)>;
    using TSelectParentNodeEvent
        = std::function<void(QObject *Sender, const TTextRange *Range, QTreeWidgetItem *&Node)>;

    explicit TCustomSyntaxTreeView(QWidget *Parent = nullptr);
    ~TCustomSyntaxTreeView() override;

    TCustomSyntaxMemo *SyntaxMemo() const { return FSyntaxMemo; }
    void SetSyntaxMemo(TCustomSyntaxMemo *Value);
    TSyntaxTreeAction ClickAction() const { return FClickAction; }
    void SetClickAction(TSyntaxTreeAction Value) { FClickAction = Value; }
    bool AutoSynchronize() const { return FAutoSynchronize; }
    void SetAutoSynchronize(bool Value);
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int Value);
    bool AutoCollapse() const { return FAutoCollapse; }
    void SetAutoCollapse(bool Value);
    int MaxLevels() const { return FMaxLevels; }
    void SetMaxLevels(int Value);
    int UpdateDelay() const;
    void SetUpdateDelay(int Value);
    TDblClickExpand DblClickExpand() const { return FDblClickExpand; }
    void SetDblClickExpand(TDblClickExpand Value) { FDblClickExpand = Value; }
    TSortType SortType() const { return FSortType; }
    void SetSortType(TSortType Value) { FSortType = Value; }

    // Rebuilds now when the analysis has finished (its end asks again otherwise); without an
    // editor or an analysis the tree is emptied.
    void UpdateTree();
    // Empties the tree and stops a running build.
    void Clear();
    // The double-click action on the selected node; with aAutoFocus the editor takes the focus.
    void MemoCaretUpdate(bool aAutoFocus);
    // Selects the innermost node around the caret (when following the caret and showing).
    void SyncWithCaret();

    // The item role holding a node's image index (the rule's tree image), when it has one.
    static constexpr int ImageRole = Qt::UserRole + 1;
    // A build is under way (between two of its chunks).
    bool Updating() const { return FUpdating; }
    // The data of a node, nil for a node the view did not make.
    static TSyntNodeRange *NodeData(const QTreeWidgetItem *Node);
    // The node's key across rebuilds: its start in the current text, -(absolute index) without
    // data, 0 for no node.
    int NodeKey(const QTreeWidgetItem *Node) const;
    // Old (build-time) and current text positions.
    int OldToCur(int Pos) const { return FChanges.OldToCur(Pos); }
    int CurToOld(int Pos) const { return FChanges.CurToOld(Pos); }
    // The private copy of a node's style, resolved for drawing; nil for none.
    struct TNodeStyle
    {
        QColor Background; // invalid: none
        QColor Foreground; // invalid: the control's
        bool HasFont = false;
        QFont Font; // the whole font (ftCustomFont) or the control's with the style's attributes
    };
    const TNodeStyle *NodeStyle(const QTreeWidgetItem *Node) const;

    // Block moves by dragging: whether the selected node may be dropped on Target, and the
    // move itself (false, nothing changed, when it may not).
    bool CanDropNode(QTreeWidgetItem *Target) const;
    bool DropNode(QTreeWidgetItem *Target);

    // The longest time one build chunk held the event loop, in milliseconds, since the last
    // reset (the bench and the tests read it).
    double LongestChunkMs() const { return FLongestChunkMs; }
    void ResetLongestChunk() { FLongestChunkMs = 0; }
    // Time one chunk may take before yielding to the event loop (6 ms); 0 yields after every
    // range (tests use it to stand between two chunks).
    int ChunkBudgetMs() const { return FChunkBudgetMs; }
    void SetChunkBudgetMs(int Value) { FChunkBudgetMs = std::max(Value, 0); }

    // IecSyntClient
    void FormatChanged() override {}
    void Finished() override;
    // IecSyntMemoClient
    void CaretPosChanged() override;
    // IecTextClient
    void TextChanged(TSyntMemoStrings *Sender, int Pos, int Count, int LineChange) override;

    TNotifyEvent OnTreeUpdated;
    TAcceptRangeEvent OnAcceptRange;
    TLoadProgressEvent OnLoadProgress;
    TCreateNodeEvent OnCreateTreeNode;
    TCreateNodeEvent OnCreateGroupNode;
    TSelectParentNodeEvent OnSelectParentNode;
    TNotifyEvent OnDblClick;

protected:
    virtual void DoTreeUpdated();
    virtual void DoCreateTreeNode(QTreeWidgetItem *Node, const TTextRange *Range);
    virtual void DoCreateGroupNode(QTreeWidgetItem *Node, const TTextRange *Range);
    virtual void DoSelectParentNode(const TTextRange *Range, QTreeWidgetItem *&Node);
    virtual bool AcceptRange(const TTextRange *Range, QTreeWidgetItem *ParentNode);
    void DoLoadProgress(int Current);

    void mouseDoubleClickEvent(QMouseEvent *Event) override;
    void showEvent(QShowEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void dragEnterEvent(QDragEnterEvent *Event) override;
    void dragMoveEvent(QDragMoveEvent *Event) override;
    void dropEvent(QDropEvent *Event) override;

private:
    friend class TTreeMemoWatch;
    struct TBuild;

    // The editor went away.
    void MemoFreed();
    void RestartUpdateTimer();
    // Starts a build (the first chunk runs now); while one runs, asks for another after it.
    void FillTree();
    // One chunk of the running build, BudgetNs long at most; Generation tells a stale call.
    void BuildChunk(quint64 Generation, qint64 BudgetNs);
    // One step of the build: the range at the build's index and what it consumes.
    void AddTreeRange();
    QTreeWidgetItem *AddGroupPath(const QString &Path, QTreeWidgetItem *Node,
        const TTextRange *Range, TTagBlockCondition *Rule);
    QTreeWidgetItem *AddNode(QTreeWidgetItem *Prn, const QString &Text, int ImageIdx);
    TSyntNodeRange *AttachNodeData(QTreeWidgetItem *Node, int StartPos, int EndPos);
    QTreeWidgetItem *FindChild(QTreeWidgetItem *Prn, const QString &Name) const;
    void SetNodeStyle(TSyntNodeRange *Data, const TSyntaxFormat *Style);
    // The finished build replaces the shown tree; the next turn scrolls it into place, shows
    // it and tells (Settle). Whatever touches the tree in between settles it first.
    void FinishBuild();
    void Settle();
    // Ends the running build without showing it; Repeat: another follows after the delay.
    void AbandonBuild(bool Repeat);
    struct TSavedState;
    TSavedState SaveState() const;
    // Expands and selects what was; returns the node to scroll to the top.
    QTreeWidgetItem *RestoreState(const TSavedState &State);
    // The analysis range that begins at a node's current start, when the node is a closed range.
    const TTextRange *GetNodeRange(const QTreeWidgetItem *Node) const;
    QTreeWidgetItem *DropTargetAt(const QPoint &Pos) const;
    // Drops the nodes and their data.
    void ClearNodes();
    void FreeDiscarded();
    void ScheduleFree();

    QPointer<TCustomSyntaxMemo> FSyntaxMemo;
    std::unique_ptr<TTreeMemoWatch> FMemoWatch;
    TSyntaxTreeAction FClickAction = staSelect;
    TDblClickExpand FDblClickExpand = dceNoAction;
    TSortType FSortType = stNone;
    bool FBreakUpdate = false;
    bool FUpdating = false;
    bool FRepeatUpdate = false;
    bool FAutoSynchronize = false;
    bool FAutoCollapse = false;
    bool FNullWidth = false;
    bool FDestroying = false;
    bool FSettling = false;
    QTreeWidgetItem *FSettleTop = nullptr;
    int FGroupIndex = 0;
    int FMaxLevels = 0;
    QTimer *FUpdateTimer;

    // What the shown tree is made of: the root index, the node data, the lookup of closed
    // ranges by position (filled while following the caret), the styles, the edit log.
    struct TTreeData
    {
        // The top nodes by name, made at the first lookup.
        mutable std::unique_ptr<QHash<QString, QTreeWidgetItem *>> RootNodes;
        std::vector<std::unique_ptr<TSyntNodeRange>> Data;
        struct TRef : TRange
        {
            TRef() = default;
            explicit TRef(const TSyntNodeRange *D) : TRange(D->StartPos(), D->EndPos()), Node(D) {}
            const TSyntNodeRange *Node = nullptr;
        };
        TRangeCollection<TRef> NodeRanges;
        std::vector<TNodeStyle> Styles;
        QList<QTreeWidgetItem *> TopItems;
    };
    TTreeData FTree;
    // Trees taken out of the view, freed a slice at a time.
    std::vector<std::unique_ptr<TTreeData>> FDiscarded;
    bool FFreeScheduled = false;
    TChangeFixer FChanges;
    // Shared so that a chunk keeps its build alive while a handler abandons it.
    std::shared_ptr<TBuild> FBuild;
    quint64 FGeneration = 0;
    double FLongestChunkMs = 0;
    int FChunkBudgetMs = 6;
    // Time one slice of freeing an old tree may take.
    static constexpr qint64 FreeSliceNs = 2000000;
};

// The same class with its properties published by name.
class TSyntaxTreeView : public TCustomSyntaxTreeView
{
    Q_OBJECT
    Q_PROPERTY(TSyntaxTreeAction ClickAction READ ClickAction WRITE SetClickAction)
    Q_PROPERTY(bool AutoSynchronize READ AutoSynchronize WRITE SetAutoSynchronize)
    Q_PROPERTY(int GroupIndex READ GroupIndex WRITE SetGroupIndex)
    Q_PROPERTY(bool AutoCollapse READ AutoCollapse WRITE SetAutoCollapse)
    Q_PROPERTY(int MaxLevels READ MaxLevels WRITE SetMaxLevels)
    Q_PROPERTY(int UpdateDelay READ UpdateDelay WRITE SetUpdateDelay)
    Q_PROPERTY(TDblClickExpand DblClickExpand READ DblClickExpand WRITE SetDblClickExpand)
    Q_CLASSINFO("Default.ClickAction", "staSelect")
    Q_CLASSINFO("Default.GroupIndex", "0")
    Q_CLASSINFO("Default.AutoCollapse", "False")
    Q_CLASSINFO("Default.MaxLevels", "0")

public:
    explicit TSyntaxTreeView(QWidget *Parent = nullptr) : TCustomSyntaxTreeView(Parent) {}
};
