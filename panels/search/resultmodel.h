#pragma once
// The search results tree: one row per search (its header) with one child row per hit. A
// search's hits are kept as places (tools/core/searchresults.h's TSearchHitList); a node's text
// is made only when its row is asked for, and the delegate draws its markup only for the rows
// on screen, so a search of many hits costs neither a string nor a document per row. Nodes
// given as texts (the duplicate lines) are kept as they are.

#include "tools/core/searchresults.h"

#include <QAbstractItemModel>
#include <QStringList>
#include <QStyledItemDelegate>

class QTreeView;

class TSearchResultModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    using QAbstractItemModel::QAbstractItemModel;

    QModelIndex index(int Row, int Column, const QModelIndex &Parent = {}) const override;
    QModelIndex parent(const QModelIndex &Child) const override;
    int rowCount(const QModelIndex &Parent = {}) const override;
    int columnCount(const QModelIndex &Parent = {}) const override;
    QVariant data(const QModelIndex &Index, int Role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &Index) const override;
    bool hasChildren(const QModelIndex &Parent = {}) const override;

    // Appends a search with its nodes; answers its row.
    int AddSearch(const QString &Header, const QStringList &Nodes);
    // Appends a search with its hits, highlighted in ColourHtml; answers its row.
    int AddSearch(const QString &Header, TSearchHitList Hits, const QString &ColourHtml);
    void SetHeader(int Row, const QString &Header);
    void SetNodes(int Row, const QStringList &Nodes);
    void SetHits(int Row, TSearchHitList Hits, const QString &ColourHtml);
    // Removes the node at Node of search Row.
    void RemoveNode(int Row, int Node);
    void RemoveSearch(int Row);
    void Clear();

    int SearchCount() const { return int(FSearches.size()); }
    const QString &Header(int Row) const { return FSearches[Row].Header; }
    int NodeCount(int Row) const;
    // A node's text, made when asked for.
    QString NodeText(int Row, int Node) const;
    // A node read back (ParseHitNode's answer, without making a hit's text).
    THitNode HitNode(int Row, int Node) const;
    // Every node text of search Row.
    QStringList Nodes(int Row) const;
    // Whether Index is a search's header, and the row of the search it belongs to (-1: none).
    static bool IsHeader(const QModelIndex &Index);
    static int SearchOf(const QModelIndex &Index);
    // The node's text (header or hit).
    QString Text(const QModelIndex &Index) const;
    // The whole tree, one line a node, a hit preceded by a tab.
    QStringList Lines() const;

private:
    void ReplaceNodes(
        int Row, TSearchHitList Hits, const QString &ColourHtml, const QStringList &Nodes);

    // Its hits first, then its nodes given as texts.
    struct TSearch
    {
        QString Header;
        TSearchHitList Hits;
        QString Colour;
        QStringList Nodes;
    };
    QList<TSearch> FSearches;
};

// Sets up a tree view as the results panel shows the model: no header, rows of one height,
// whole rows selected, the delegate that draws the node markup, the column as wide as the rows
// on screen.
void SetupResultTree(QTreeView &Tree, TSearchResultModel &Model);

// Draws the node markup: <b>…</b>, one <font bgcolor="…" color="…">…</font> and the entities
// &amp; &lt; &gt; &quot;; a tab as a blank; any other text as it stands.
class TNodeTextDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *Painter, const QStyleOptionViewItem &Option,
        const QModelIndex &Index) const override;
    QSize sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const override;

    // One run of the markup: its shown text, bold or not, its background (invalid: none).
    struct TRun
    {
        QString Text;
        bool Bold = false;
        QString Background;
        QString Foreground;
    };
    static QList<TRun> Runs(const QString &Node);
};
