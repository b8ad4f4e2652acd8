/*
 * Shows the file system as a tree view and remembers which folder and file were last chosen. The
 * model reports an expand button from a flag on the node, and a node's first expansion, through
 * fetchMore or the expanded signal, ends in FillNode, which reads one folder, filters it and sorts
 * it. Node texts are path segments, so GetPathFromNode rebuilds a path by climbing to a root.
 * Presses and Enter go through SelectNode, which sets the remembered selection; SetFilter rebuilds
 * the tree and has OpenPath walk back down to the folder.
 */
#include "panels/filetree.h"

#include "documents/window/editorhandlers.h"
#include "engine/text/support/engineutils.h"
#include "platform/core/runtime.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QDrag>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QStorageInfo>
#include <QUrl>

#include <algorithm>

namespace {

// Item data beside Qt's own roles. A flag that was never set reads as false, so a new node counts
// as unread and without entries.
enum TNodeRole {
    KindRole = Qt::UserRole + 1,
    RootPathRole, // a root's path, with its final "/"
    FilledRole,   // its entries have been read
    ChildrenRole  // shows an expand button before it is read
};

// Shared by the reading of a folder and the look ahead for its expand button, so both see the same
// candidates.
constexpr QDir::Filters EntryFilters
    = QDir::Dirs | QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot;

// Makes prefix tests stop at a whole name: "/home/ab/" does not start with "/home/a/", though
// "/home/ab" starts with "/home/a". The path "/" stays as it is.
QString WithSlash(const QString &Path)
{
    return Path.endsWith(u'/') ? Path : Path + u'/';
}

// Paths here are compared exactly: two folders may differ only by the case of a letter.
bool SamePath(const QString &A, const QString &B)
{
    return A == B;
}

// Stops repainting for its lifetime.
class TFrozenView
{
public:
    explicit TFrozenView(QWidget *View) : FView(View) { FView->setUpdatesEnabled(false); }
    ~TFrozenView() { FView->setUpdatesEnabled(true); }
    // A copy's destructor would turn painting back on too early.
    TFrozenView(const TFrozenView &) = delete;
    TFrozenView &operator=(const TFrozenView &) = delete;

private:
    QWidget *FView;
};

} // namespace

// A standard model whose folders show an expand button before they are read, and are read when
// the view first expands them.
class TFileTreeModel : public QStandardItemModel
{
public:
    explicit TFileTreeModel(TFileTree *Tree) : QStandardItemModel(Tree), FTree(Tree) {}

    bool hasChildren(const QModelIndex &Parent) const override
    {
        // The invisible root and nodes that already have rows answer from the model; a node
        // without rows falls back on ChildrenRole.
        if (!Parent.isValid() || QStandardItemModel::hasChildren(Parent))
            return QStandardItemModel::hasChildren(Parent);
        return Parent.data(ChildrenRole).toBool();
    }
    bool canFetchMore(const QModelIndex &Parent) const override
    {
        // Once FilledRole is set the view has nothing more to fetch, even for a folder that turned
        // out empty.
        return Parent.isValid() && !Parent.data(FilledRole).toBool()
            && Parent.data(ChildrenRole).toBool();
    }
    void fetchMore(const QModelIndex &Parent) override
    {
        if (QStandardItem *item = itemFromIndex(Parent))
            FTree->FillNode(item);
    }

private:
    TFileTree *FTree;
};

TFileTree::TFileTree(QWidget *Parent) : QTreeView(Parent), FModel(new TFileTreeModel(this))
{
    resize(180, 120);
    setModel(FModel);
    setHeaderHidden(true);
    setSortingEnabled(false);
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    // Takes the standard folder icon instead of looking up a custom one, which can be slow on
    // network or removable drives.
    FIcons.setOptions(QFileIconProvider::DontUseCustomDirectoryIcons);
    // A node the view expands without fetching first (expand from code) is read here.
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex &Index) {
        if (QStandardItem *item = FModel->itemFromIndex(Index))
            FillNode(item);
    });
    // Adds the node without its roots; these follow when it is expanded or selected, or when
    // OpenPath needs them.
    AddComputerNode();
}

TFileTree::~TFileTree() = default;

QStandardItemModel *TFileTree::Model() const
{
    return FModel;
}

// The model owns the item after appendRow, so the returned pointer lasts until the model is
// cleared.
QStandardItem *TFileTree::AddComputerNode()
{
    auto *computer = new QStandardItem(
        FIcons.icon(QAbstractFileIconProvider::Computer), QString::fromLatin1(ComputerText));
    computer->setData(nkComputer, KindRole);
    computer->setData(true, ChildrenRole);
    computer->setEditable(false);
    FModel->appendRow(computer);
    return computer;
}

QStringList TFileTree::Roots()
{
    QStringList roots {QStringLiteral("/")};
    const QString home = QDir::homePath();
    if (home != roots.first())
        roots << home;
    QStringList volumes;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        const QString path = volume.rootPath();
        // Also passes over a mount point already listed as "/" or as the home folder.
        if (!volume.isValid() || !volume.isReady() || roots.contains(path))
            continue;
        if (path.startsWith(QLatin1String("/media/")) || path.startsWith(QLatin1String("/mnt/"))
            || path.startsWith(QLatin1String("/run/media/")))
            volumes << path;
    }
    // Gives a fixed order whatever order the system reports, and drops a mount point reported
    // twice.
    volumes.sort();
    volumes.removeDuplicates();
    return roots + volumes;
}

// Does not look for existing rows: callers use it on a node that has none, as a second call would
// add the roots twice. A root shows its plain path, while RootPathRole holds the form with the
// final slash that GetPathFromNode and OpenPath rely on.
void TFileTree::AddRoots(QStandardItem *Computer)
{
    Computer->setData(true, FilledRole);
    for (const QString &root : Roots()) {
        auto *node = new QStandardItem(FIcons.icon(QFileInfo(root)), root);
        node->setData(nkRoot, KindRole);
        node->setData(WithSlash(root), RootPathRole);
        node->setData(true, ChildrenRole);
        node->setEditable(false);
        Computer->appendRow(node);
    }
}

// clear() deletes the items, so indexes and item pointers taken earlier are void afterwards. The
// remembered selection is left alone.
void TFileTree::Reload()
{
    FModel->clear();
    QStandardItem *computer = AddComputerNode();
    AddRoots(computer);
    expand(computer->index());
}

QModelIndex TFileTree::ComputerNode() const
{
    return FModel->index(0, 0);
}

TFileTree::TNodeKind TFileTree::NodeKind(const QModelIndex &Node) const
{
    // An invalid index has no data and reads as 0, which is nkComputer; test isValid() first where
    // the difference matters.
    return TNodeKind(Node.data(KindRole).toInt());
}

// Climbs to the root, putting each name in front: docs and x.txt below the root "/home/a" give
// "/home/a/" + "docs/x.txt". The names are the display texts, so changing a node's text changes
// its path.
QString TFileTree::GetPathFromNode(const QModelIndex &Node) const
{
    if (!Node.isValid() || NodeKind(Node) == nkComputer)
        return {};
    QStringList names;
    QModelIndex index = Node;
    while (index.isValid() && NodeKind(index) != nkRoot) {
        names.prepend(index.data(Qt::DisplayRole).toString());
        index = index.parent();
    }
    if (!index.isValid())
        return {};
    return index.data(RootPathRole).toString() + names.join(u'/');
}

bool TFileTree::MatchesFilter(const QString &Name) const
{
    if (FFilterAll)
        return true;
    // One matching mask is enough. The converted wildcards are anchored at both ends, so "*.c"
    // takes a.c but not a.cpp.
    return std::any_of(FFilterArr.begin(), FFilterArr.end(),
        [&](const QRegularExpression &mask) { return mask.match(Name).hasMatch(); });
}

bool TFileTree::Accepts(const QFileInfo &Info) const
{
    // Folders pass whatever the masks say, since matching files may lie below them.
    if (Info.isDir())
        return true;
    // Only regular files: a pipe or a device is nothing to open as a document.
    return FShowFiles && Info.isFile() && MatchesFilter(Info.fileName());
}

// Looks one level ahead and stops at the first hit. With files hidden, a folder that holds nothing
// but files answers false and gets no expand button.
bool TFileTree::HasAcceptableEntry(const QString &Folder) const
{
    QDirIterator it(Folder, EntryFilters);
    while (it.hasNext()) {
        it.next();
        if (Accepts(it.fileInfo()))
            return true;
    }
    return false;
}

QStandardItem *TFileTree::MakeEntryNode(const QFileInfo &Info) const
{
    auto *node = new QStandardItem(FIcons.icon(Info), Info.fileName());
    if (Info.isDir()) {
        node->setData(nkFolder, KindRole);
        node->setData(HasAcceptableEntry(Info.filePath()), ChildrenRole);
    } else {
        node->setData(nkFile, KindRole);
        node->setData(true, FilledRole);
    }
    if (Info.isHidden())
        node->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
    return node;
}

void TFileTree::FillNode(QStandardItem *Node)
{
    if (Node->data(FilledRole).toBool() || Node->rowCount() > 0)
        return;
    if (NodeKind(Node->index()) == nkComputer) {
        AddRoots(Node);
        return;
    }
    // Set before reading, so a call that comes back while rows are added returns at once. From
    // here on the rows decide about the expand button, and a folder that yields none loses it.
    Node->setData(true, FilledRole);
    Node->setData(false, ChildrenRole);
    TWaitCursor wait;
    struct TEntry
    {
        bool folder;
        QString key;
        QFileInfo info;
    };
    std::vector<TEntry> entries;
    // An unreadable folder simply yields nothing.
    for (const QFileInfo &info :
        QDir(GetPathFromNode(Node->index())).entryInfoList(EntryFilters, QDir::NoSort))
        if (Accepts(info))
            entries.push_back({info.isDir(), AnsiUpperCase(info.fileName()), info});
    // Folders first, then by upper-cased name: folders b and C, then files a.txt and B.txt. Equal
    // keys, such as Readme and README, keep the order in which they were read.
    std::stable_sort(entries.begin(), entries.end(), [](const TEntry &a, const TEntry &b) {
        if (a.folder != b.folder)
            return a.folder;
        return a.key < b.key;
    });
    QList<QStandardItem *> rows;
    for (const TEntry &entry : entries)
        rows << MakeEntryNode(entry.info);
    for (QStandardItem *row : rows)
        Node->appendRow(row);
}

void TFileTree::OpenPath(const QString &dPath)
{
    // ComputerPath is not absolute, so a remembered computer node ends here too.
    if (dPath.isEmpty() || !QDir::isAbsolutePath(dPath))
        return;
    // cleanPath removes doubled slashes and "." or ".." parts, which would match no node name
    // below.
    const QString path = WithSlash(QDir::cleanPath(dPath));
    if (!QFileInfo(path).isDir())
        return;
    // Hides the collapsing and expanding; its destructor turns painting on again at each return.
    TFrozenView frozen(this);
    QStandardItem *computer = FModel->item(0);
    if (!computer)
        computer = AddComputerNode();
    if (computer->rowCount() == 0)
        AddRoots(computer);
    collapseAll();

    // The deepest root that holds the path.
    QStandardItem *node = nullptr;
    // With the roots "/" and "/home/a/", the path "/home/a/docs/" fits both and the longer one
    // wins.
    for (int i = 0; i < computer->rowCount(); ++i) {
        QStandardItem *root = computer->child(i);
        const QString rootPath = root->data(RootPathRole).toString();
        if (path.startsWith(rootPath)
            && (!node || rootPath.size() > node->data(RootPathRole).toString().size()))
            node = root;
    }
    if (!node)
        return;
    expand(computer->index());
    setCurrentIndex(node->index());
    expand(node->index());
    bool complete = true;
    // "/home/a/docs/x/" below the root "/home/a/" leaves docs and x. A root's own path leaves no
    // names, and the walk is complete at once.
    const QStringList names
        = path.mid(node->data(RootPathRole).toString().size()).split(u'/', Qt::SkipEmptyParts);
    for (const QString &name : names) {
        // The children must exist before they are searched; if expanding has already read them,
        // this does nothing.
        FillNode(node);
        QStandardItem *found = nullptr;
        for (int i = 0; i < node->rowCount() && !found; ++i)
            if (NodeKind(node->child(i)->index()) == nkFolder
                && SamePath(node->child(i)->text(), name))
                found = node->child(i);
        if (!found) {
            complete = false;
            break;
        }
        node = found;
        setCurrentIndex(node->index());
        expand(node->index());
    }
    scrollTo(currentIndex());
    // A walk that stopped short keeps the old remembered path, although the view now stands on the
    // last folder found.
    if (complete && !SamePath(path, FSelectedPath))
        FSelectedPath = path;
}

void TFileTree::SetSelectedPath(const QString &Value)
{
    if (!SamePath(Value, FSelectedPath))
        FSelectedPath = Value;
}

void TFileTree::SetSelectedFile(const QString &Value)
{
    if (!SamePath(Value, FSelectedFile))
        FSelectedFile = Value;
}

void TFileTree::SetFilter(const QString &Value)
{
    // Case is ignored because the masks ignore it too: "*.CPP" after "*.cpp" needs no reload.
    if (QString::compare(Value, FFilter, Qt::CaseInsensitive) == 0)
        return;
    FFilter = Value;
    FFilterArr.clear();
    FFilterAll = false;
    // An empty mask (a trailing ";") adds nothing; no mask at all, or "*.*", takes every file.
    for (const QString &part : Value.split(u';')) {
        const QString mask = part.trimmed();
        if (mask.isEmpty())
            continue;
        if (mask == QLatin1String("*.*") || mask == QLatin1String("*"))
            FFilterAll = true;
        // Masks beyond MaxMasks are dropped.
        if (int(FFilterArr.size()) < MaxMasks)
            FFilterArr.emplace_back(QRegularExpression::wildcardToRegularExpression(mask),
                QRegularExpression::CaseInsensitiveOption);
    }
    if (FFilterArr.empty())
        FFilterAll = true;
    // Reload loses the expanded folders, so the selected one is opened again by path.
    const QString remembered = FSelectedPath;
    Reload();
    OpenPath(remembered);
}

bool TFileTree::SelectNode(const QModelIndex &Node)
{
    switch (NodeKind(Node)) {
    case nkComputer:
        if (QStandardItem *computer = FModel->itemFromIndex(Node); computer->rowCount() == 0)
            AddRoots(computer);
        FSelectedPath = QString::fromLatin1(ComputerPath);
        return true;
    case nkRoot: {
        const QString root = Node.data(RootPathRole).toString();
        FSelectedPath = root;
        FSelectedFile.clear();
        // The root's path is already remembered at this point; false only keeps the press or key
        // from the view.
        if (!QStorageInfo(root).isReady()) {
            QApplication::beep();
            QMessageBox::warning(this, QApplication::applicationName(),
                QStringLiteral("There is no disk in Drive %1 or this Drive is "
                               "not ready.")
                    .arg(root));
            return false;
        }
        return true;
    }
    case nkFolder:
    case nkFile:
        break;
    }
    // The disk is asked again, since the entry may have gone after its folder was read. In that
    // case both remembered values are emptied.
    const QString path = GetPathFromNode(Node);
    const QFileInfo info(path);
    if (!info.exists()) {
        FSelectedPath.clear();
        FSelectedFile.clear();
    } else if (info.isDir()) {
        FSelectedPath = path;
        FSelectedFile.clear();
    } else {
        // For "/home/a/x.txt" the folder becomes "/home/a/" and the file keeps the full path.
        FSelectedPath = WithSlash(info.path());
        FSelectedFile = path;
    }
    return true;
}

// SelectNode runs before the base class moves the current node, so handlers of the view's
// selection signals find the remembered paths already updated.
void TFileTree::mousePressEvent(QMouseEvent *Event)
{
    if (Event->button() == Qt::LeftButton || Event->button() == Qt::RightButton) {
        const QModelIndex index = indexAt(Event->position().toPoint());
        // Over the item or its icon, not over the expand button.
        if (index.isValid() && visualRect(index).contains(Event->position().toPoint())
            && !SelectNode(index)) {
            Event->accept();
            return;
        }
    }
    QTreeView::mousePressEvent(Event);
}

void TFileTree::keyPressEvent(QKeyEvent *Event)
{
    if ((Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter)
        && currentIndex().isValid() && !SelectNode(currentIndex())) {
        Event->accept();
        return;
    }
    QTreeView::keyPressEvent(Event);
}

bool TFileTree::CanEdit(const QModelIndex &Node) const
{
    if (FReadOnly || !Node.isValid())
        return false;
    const TNodeKind kind = NodeKind(Node);
    return kind != nkComputer && kind != nkRoot;
}

bool TFileTree::edit(const QModelIndex &Index, EditTrigger Trigger, QEvent *Event)
{
    // The edit triggers set in the constructor pass through here, which keeps the computer and the
    // roots from being renamed.
    if (!CanEdit(Index))
        return false;
    return QTreeView::edit(Index, Trigger, Event);
}

// Offers a copy only, whatever actions the view would allow.
void TFileTree::startDrag(Qt::DropActions)
{
    const QModelIndex node = currentIndex();
    const QString path = GetPathFromNode(node);
    if (path.isEmpty() || NodeKind(node) == nkComputer)
        return;
    auto *data = new QMimeData;
    // The custom type carries the bare path in UTF-8; the URL beside it is the form other programs
    // understand.
    data->setData(QString::fromLatin1(editordrops::FileTreeMime), path.toUtf8());
    data->setUrls({QUrl::fromLocalFile(path)});
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction);
}
