#pragma once
// The search results tree: one row per search (its header) with one child row per hit. The
// texts are the node texts of tools/core/searchresults.h, kept as strings; the delegate draws
// their markup only for the rows on screen, so a search of many hits costs its strings and no
// document per row.

#include <QAbstractItemModel>
#include <QStringList>
#include <QStyledItemDelegate>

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

    // Appends a search with its hits; answers its row.
    int AddSearch(const QString &Header, const QStringList &Nodes);
    void SetHeader(int Row, const QString &Header);
    void SetNodes(int Row, const QStringList &Nodes);
    void RemoveSearch(int Row);
    void Clear();

    int SearchCount() const { return int(FSearches.size()); }
    const QString &Header(int Row) const { return FSearches[Row].Header; }
    const QStringList &Nodes(int Row) const { return FSearches[Row].Nodes; }
    // Whether Index is a search's header, and the row of the search it belongs to (-1: none).
    static bool IsHeader(const QModelIndex &Index);
    static int SearchOf(const QModelIndex &Index);
    // The node's text (header or hit).
    QString Text(const QModelIndex &Index) const;
    // The whole tree, one line a node, a hit preceded by a tab.
    QStringList Lines() const;

private:
    struct TSearch
    {
        QString Header;
        QStringList Nodes;
    };
    QList<TSearch> FSearches;
};

// Draws the node markup: <b>…</b>, one <font bgcolor="…" color="…">…</font> and the entities
// &amp; &lt; &gt; &quot;; any other text as it stands.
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
