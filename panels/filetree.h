#pragma once
// The tree of the computer's folders and, optionally, files, used by the file explorer panel.
// Level 0 is one node for the computer; level 1 holds its roots (the file-system root, the
// user's home and the volumes mounted for the user); below come folders and files, read only
// when their folder is first expanded. It remembers the folder and the file last selected.

#include <QFileIconProvider>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTreeView>
#include <vector>

class QStandardItem;
class QStandardItemModel;
class TFileTreeModel;

class TFileTree : public QTreeView
{
    Q_OBJECT
    Q_PROPERTY(QString SelectedPath READ SelectedPath WRITE SetSelectedPath)
    Q_PROPERTY(QString SelectedFile READ SelectedFile WRITE SetSelectedFile)
    Q_PROPERTY(bool ShowFiles READ ShowFiles WRITE SetShowFiles)
    Q_PROPERTY(QString Filter READ Filter WRITE SetFilter)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)

public:
    // What a node stands for.
    enum TNodeKind {
        nkComputer,
        nkRoot,
        nkFolder,
        nkFile
    };
    // The SelectedPath of the computer node: no folder, so folder commands do nothing on it.
    static constexpr const char *ComputerPath = "Drives";
    // The computer node's text.
    static constexpr const char *ComputerText = "Ordinateur";
    static constexpr int MaxMasks = 254;

    explicit TFileTree(QWidget *Parent = nullptr);
    ~TFileTree() override;

    // Empties the tree, adds the computer node and its roots, and expands it.
    void Reload();
    // Selects and expands the nodes along an existing absolute folder path, from the deepest
    // root that holds it; stops at the first folder that has no node (filtered or gone).
    void OpenPath(const QString &dPath);
    // Empty for the computer node; a root's path with a final "/"; below, the root followed by
    // the names of the nodes down to this one, joined by "/".
    QString GetPathFromNode(const QModelIndex &Node) const;
    TNodeKind NodeKind(const QModelIndex &Node) const;
    QModelIndex ComputerNode() const;
    // False for the computer and the roots, and whenever the tree is read-only.
    bool CanEdit(const QModelIndex &Node) const;

    // The computer's roots, in the order shown: "/", the home folder, then mounted volumes
    // under /media, /mnt and /run/media.
    static QStringList Roots();

    QString SelectedPath() const { return FSelectedPath; }
    void SetSelectedPath(const QString &Value);
    QString SelectedFile() const { return FSelectedFile; }
    void SetSelectedFile(const QString &Value);
    bool ShowFiles() const { return FShowFiles; }
    // Applies to folders read afterwards.
    void SetShowFiles(bool Value) { FShowFiles = Value; }
    QString Filter() const { return FFilter; }
    // File masks separated by ";" ("*.*" or none: every file). A new filter reloads the tree
    // and reopens the selected folder.
    void SetFilter(const QString &Value);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value) { FReadOnly = Value; }

    QStandardItemModel *Model() const;

protected:
    void mousePressEvent(QMouseEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
    bool edit(const QModelIndex &Index, EditTrigger Trigger, QEvent *Event) override;
    // Drags the current node's path (a file or a folder) for the editors and the desktop.
    void startDrag(Qt::DropActions Supported) override;

private:
    friend class TFileTreeModel;

    QStandardItem *AddComputerNode();
    void AddRoots(QStandardItem *Computer);
    // Reads a folder node's entries into it, once.
    void FillNode(QStandardItem *Node);
    QStandardItem *MakeEntryNode(const QFileInfo &Info) const;
    bool Accepts(const QFileInfo &Info) const;
    bool HasAcceptableEntry(const QString &Folder) const;
    bool MatchesFilter(const QString &Name) const;
    // What a press or Enter on Node selects; false swallows the press (a root not ready).
    bool SelectNode(const QModelIndex &Node);

    TFileTreeModel *FModel;
    QFileIconProvider FIcons;
    QString FSelectedPath;
    QString FSelectedFile;
    bool FShowFiles = false;
    bool FReadOnly = false;
    QString FFilter;
    std::vector<QRegularExpression> FFilterArr;
    bool FFilterAll = true;
};
