/*
 * Holds searches as a two-level tree and draws their rows. The top rows are searches; below each
 * come its nodes, first the entries of its hit list, then its ready-made texts, numbered as one
 * sequence that NodeCount, NodeText, HitNode and RemoveNode must split alike. Node texts are
 * fetched when asked for and may carry a small markup, which the delegate cuts into runs for both
 * measuring and painting. Changes of rows are framed by the model's begin and end calls, so
 * attached views can follow them.
 */
#include "panels/search/resultmodel.h"

#include "tools/core/searchresults.h"

#include <QApplication>
#include <QColor>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTreeView>

#include <algorithm>

namespace {

// A header's index carries 0, a hit's the row of its search plus one.
constexpr quintptr kHeaderId = 0;

// The value may be quoted or bare; a bare one ends at a blank or ">". A missing name or an
// unclosed quote gives an empty text, which ends up as no colour.
QString Attribute(QStringView Tag, QLatin1String Name)
{
    const int at = int(Tag.indexOf(Name));
    if (at < 0)
        return {};
    int i = at + int(Name.size());
    if (i < Tag.size() && Tag[i] == u'=')
        ++i;
    if (i < Tag.size() && Tag[i] == u'"') {
        const int end = int(Tag.indexOf(u'"', i + 1));
        return end < 0 ? QString() : Tag.sliced(i + 1, end - i - 1).toString();
    }
    int end = i;
    while (end < Tag.size() && Tag[end] != u' ' && Tag[end] != u'>')
        ++end;
    return Tag.sliced(i, end - i).toString();
}

} // namespace

QModelIndex TSearchResultModel::index(int Row, int Column, const QModelIndex &Parent) const
{
    if (Column != 0 || Row < 0)
        return {};
    if (!Parent.isValid())
        return Row < FSearches.size() ? createIndex(Row, 0, kHeaderId) : QModelIndex();
    if (!IsHeader(Parent) || Parent.row() >= FSearches.size() || Row >= NodeCount(Parent.row()))
        return {};
    // Hits of search 0 carry 1, those of search 2 carry 3; the added one keeps them apart from a
    // header's 0, and parent takes it off again.
    return createIndex(Row, 0, quintptr(Parent.row()) + 1);
}

QModelIndex TSearchResultModel::parent(const QModelIndex &Child) const
{
    if (!Child.isValid() || Child.internalId() == kHeaderId)
        return {};
    return createIndex(int(Child.internalId() - 1), 0, kHeaderId);
}

int TSearchResultModel::rowCount(const QModelIndex &Parent) const
{
    if (!Parent.isValid())
        return int(FSearches.size());
    if (IsHeader(Parent) && Parent.row() < FSearches.size())
        return NodeCount(Parent.row());
    return 0;
}

bool TSearchResultModel::hasChildren(const QModelIndex &Parent) const
{
    return rowCount(Parent) > 0;
}

Qt::ItemFlags TSearchResultModel::flags(const QModelIndex &Index) const
{
    if (!Index.isValid())
        return {};
    // A hit row never has children: the view need not ask each of them.
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return IsHeader(Index) ? flags : flags | Qt::ItemNeverHasChildren;
}

int TSearchResultModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant TSearchResultModel::data(const QModelIndex &Index, int Role) const
{
    // Colours are not given by role: they travel as tags in the text, and the delegate reads them
    // there.
    if (Role != Qt::DisplayRole || !Index.isValid())
        return {};
    return Text(Index);
}

bool TSearchResultModel::IsHeader(const QModelIndex &Index)
{
    return Index.isValid() && Index.internalId() == kHeaderId;
}

int TSearchResultModel::SearchOf(const QModelIndex &Index)
{
    if (!Index.isValid())
        return -1;
    return IsHeader(Index) ? Index.row() : int(Index.internalId() - 1);
}

QString TSearchResultModel::Text(const QModelIndex &Index) const
{
    const int search = SearchOf(Index);
    // An index kept from before a removal may point past the end; it gives an empty text instead
    // of a bad access.
    if (search < 0 || search >= FSearches.size())
        return {};
    if (IsHeader(Index))
        return FSearches[search].Header;
    return Index.row() < NodeCount(search) ? NodeText(search, Index.row()) : QString();
}

int TSearchResultModel::NodeCount(int Row) const
{
    // Row is not checked here, nor in NodeText and HitNode; callers must pass an existing search.
    const TSearch &search = FSearches[Row];
    return search.Hits.Count() + int(search.Nodes.size());
}

QString TSearchResultModel::NodeText(int Row, int Node) const
{
    const TSearch &search = FSearches[Row];
    const int hits = search.Hits.Count();
    // With 3 hits and 2 texts, nodes 0 to 2 come from the hit list and node 3 is Nodes[0].
    return Node < hits ? search.Hits.NodeText(Node, search.Colour) : search.Nodes[Node - hits];
}

THitNode TSearchResultModel::HitNode(int Row, int Node) const
{
    const TSearch &search = FSearches[Row];
    const TSearchHitList &hits = search.Hits;
    if (Node >= hits.Count())
        return ParseHitNode(search.Nodes[Node - hits.Count()]);
    THitNode node;
    node.Valid = true;
    node.Document = hits.Document(Node);
    node.Line = hits.Line(Node);
    node.Column = hits.Column(Node);
    node.Length = hits.Length(Node);
    // As the node shows it: NUL as a blank, the highlight cut to the line.
    node.Text = hits.LineText(Node).toString();
    node.Text.replace(QChar(0), u' ');
    // Columns count from 1. In a text of 10 characters, column 8 and length 5 give start 7 and 3
    // characters. Since start never exceeds the size, the upper bound of the second clamp cannot
    // drop below 0.
    const int start = std::clamp(node.Column - 1, 0, int(node.Text.size()));
    node.Found = node.Text.mid(start, std::clamp(node.Length, 0, int(node.Text.size()) - start));
    return node;
}

QStringList TSearchResultModel::Nodes(int Row) const
{
    QStringList nodes;
    const int count = NodeCount(Row);
    nodes.reserve(count);
    for (int i = 0; i < count; ++i)
        nodes.append(NodeText(Row, i));
    return nodes;
}

int TSearchResultModel::AddSearch(const QString &Header, const QStringList &Nodes)
{
    const int row = int(FSearches.size());
    beginInsertRows({}, row, row);
    FSearches.append({Header, {}, {}, Nodes});
    endInsertRows();
    return row;
}

int TSearchResultModel::AddSearch(
    const QString &Header, TSearchHitList Hits, const QString &ColourHtml)
{
    const int row = int(FSearches.size());
    beginInsertRows({}, row, row);
    FSearches.append({Header, std::move(Hits), ColourHtml, {}});
    endInsertRows();
    return row;
}

void TSearchResultModel::SetHeader(int Row, const QString &Header)
{
    FSearches[Row].Header = Header;
    const QModelIndex at = index(Row, 0);
    Q_EMIT dataChanged(at, at);
}

void TSearchResultModel::ReplaceNodes(
    int Row, TSearchHitList Hits, const QString &ColourHtml, const QStringList &Nodes)
{
    const QModelIndex header = index(Row, 0);
    TSearch &search = FSearches[Row];
    // Qt wants the last row not below the first, so an empty range is not announced: with no
    // nodes, count - 1 would be -1.
    if (const int count = NodeCount(Row); count > 0) {
        beginRemoveRows(header, 0, count - 1);
        // Both lists are emptied between the two calls, so whoever reacts to the removal finds a
        // search without nodes, not a mixture of old and new.
        search.Hits.Clear();
        search.Nodes.clear();
        endRemoveRows();
    }
    const int count = Hits.Count() + int(Nodes.size());
    if (count > 0) {
        beginInsertRows(header, 0, count - 1);
        search.Hits = std::move(Hits);
        search.Colour = ColourHtml;
        search.Nodes = Nodes;
        endInsertRows();
    }
}

void TSearchResultModel::SetNodes(int Row, const QStringList &Nodes)
{
    // The stored colour is passed on unchanged: ready-made texts do not use it.
    ReplaceNodes(Row, {}, FSearches[Row].Colour, Nodes);
}

void TSearchResultModel::SetHits(int Row, TSearchHitList Hits, const QString &ColourHtml)
{
    ReplaceNodes(Row, std::move(Hits), ColourHtml, {});
}

void TSearchResultModel::RemoveNode(int Row, int Node)
{
    TSearch &search = FSearches[Row];
    // Node must exist. With 3 hits, node 4 removes Nodes[1].
    beginRemoveRows(index(Row, 0), Node, Node);
    if (Node < search.Hits.Count())
        search.Hits.RemoveAt(Node);
    else
        search.Nodes.removeAt(Node - search.Hits.Count());
    endRemoveRows();
}

void TSearchResultModel::RemoveSearch(int Row)
{
    // Searches after Row move up by one, so row numbers got earlier from AddSearch may no longer
    // fit.
    beginRemoveRows({}, Row, Row);
    FSearches.removeAt(Row);
    endRemoveRows();
}

void TSearchResultModel::Clear()
{
    beginResetModel();
    FSearches.clear();
    endResetModel();
}

QStringList TSearchResultModel::Lines() const
{
    QStringList lines;
    for (int row = 0; row < FSearches.size(); ++row) {
        lines.append(FSearches[row].Header);
        const int count = NodeCount(row);
        // The tab sets a node's line off from its header; the text keeps its markup.
        for (int i = 0; i < count; ++i)
            lines.append(u'\t' + NodeText(row, i));
    }
    return lines;
}

void SetupResultTree(QTreeView &Tree, TSearchResultModel &Model)
{
    Tree.setModel(&Model);
    // The view does not take ownership of a delegate, so the tree is made its parent.
    Tree.setItemDelegate(new TNodeTextDelegate(&Tree));
    Tree.setHeaderHidden(true);
    // The view then measures one row for all; this holds because sizeHint's height depends on the
    // font alone.
    Tree.setUniformRowHeights(true);
    Tree.setSelectionBehavior(QAbstractItemView::SelectRows);
    Tree.setEditTriggers(QAbstractItemView::NoEditTriggers);
    Tree.header()->setStretchLastSection(false);
    Tree.header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The column fits the rows on screen: measuring a thousand rows of a long list at each
    // change would cost more than finding them. A scroll fits it to the rows it shows.
    Tree.header()->setResizeContentsPrecision(0);
    QHeaderView *header = Tree.header();
    QObject::connect(Tree.verticalScrollBar(), &QScrollBar::valueChanged, header,
        [header] { header->resizeSections(QHeaderView::ResizeToContents); });
}

// A run is text of one style. flush ends it at each known tag but keeps the style, so the text
// after a tag has what that tag left: "a <b>b</b>" gives "a " plain and "b" bold. Font tags do not
// nest; "</font>" clears both colours.
QList<TNodeTextDelegate::TRun> TNodeTextDelegate::Runs(const QString &Node)
{
    QList<TRun> runs;
    TRun current;
    const auto flush = [&] {
        if (!current.Text.isEmpty())
            runs.append(current);
        current.Text.clear();
    };
    const QStringView text(Node);
    for (int i = 0; i < text.size();) {
        const QChar c = text[i];
        if (c == u'<') {
            // A "<" without a closing ">", or one opening an unknown tag, falls through and is
            // drawn as plain text.
            const int end = int(text.indexOf(u'>', i));
            if (end > i) {
                const QStringView tag = text.sliced(i, end - i + 1);
                bool known = true;
                if (tag == u"<b>") {
                    flush();
                    current.Bold = true;
                } else if (tag == u"</b>") {
                    flush();
                    current.Bold = false;
                } else if (tag.startsWith(u"<font ")) {
                    flush();
                    current.Background = Attribute(tag, QLatin1String("bgcolor"));
                    // The blank before the name keeps this from matching inside "bgcolor".
                    current.Foreground = Attribute(tag, QLatin1String(" color"));
                } else if (tag == u"</font>") {
                    flush();
                    current.Background.clear();
                    current.Foreground.clear();
                } else {
                    known = false;
                }
                if (known) {
                    i = end + 1;
                    continue;
                }
            }
        } else if (c == u'&') {
            const int end = int(text.indexOf(u';', i));
            // The limit covers "&quot;", whose ";" lies 5 places on; a ";" more than 6 places away
            // is taken as ordinary text. Only a result of exactly one character is accepted, else
            // the "&" stays as it is.
            if (end > i && end - i <= 6) {
                const QString decoded = UnescapeNodeText(text.sliced(i, end - i + 1));
                if (decoded.size() == 1) {
                    current.Text += decoded;
                    i = end + 1;
                    continue;
                }
            }
        }
        // A tab would be measured and drawn at different widths, shifting the runs after it.
        current.Text += c == u'\t' ? QChar(u' ') : c;
        ++i;
    }
    flush();
    return runs;
}

void TNodeTextDelegate::paint(
    QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const
{
    QStyleOptionViewItem option = Option;
    initStyleOption(&option, Index);
    const QString node = option.text;
    // With the text taken out, the style draws only the background and selection; the runs are
    // then painted on top.
    option.text.clear();
    const QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &option, Painter, option.widget);

    const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &option, option.widget)
                           .adjusted(2, 0, 0, 0);
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const QColor text = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    // Clip, font and pen are put back at the end, or they would leak into whatever is painted
    // next.
    Painter->save();
    Painter->setClipRect(area);
    int x = area.left();
    for (const TRun &run : Runs(node)) {
        QFont font = option.font;
        font.setBold(run.Bold);
        const QFontMetrics metrics(font);
        const int width = metrics.horizontalAdvance(run.Text);
        const QRect box(x, area.top(), width, area.height());
        if (!run.Background.isEmpty()) {
            const QColor back(run.Background);
            if (back.isValid())
                Painter->fillRect(box, back);
        }
        const QColor fore(run.Foreground);
        Painter->setFont(font);
        // A tag's text colour counts only together with a background; otherwise the palette's
        // colour is used, which follows the selection.
        Painter->setPen(!run.Background.isEmpty() && fore.isValid() ? fore : text);
        Painter->drawText(box, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, run.Text);
        x += width;
        if (x > area.right())
            break;
    }
    Painter->restore();
}

QSize TNodeTextDelegate::sizeHint(
    const QStyleOptionViewItem &Option, const QModelIndex &Index) const
{
    QStyleOptionViewItem option = Option;
    initStyleOption(&option, Index);
    // The same runs and bold fonts as in paint give the same width: runs of 40 and 25 pixels make
    // 73, the extra 8 covering paint's shift of 2.
    int width = 0;
    for (const TRun &run : Runs(option.text)) {
        QFont font = option.font;
        font.setBold(run.Bold);
        width += QFontMetrics(font).horizontalAdvance(run.Text);
    }
    return {width + 8, QFontMetrics(option.font).height() + 4};
}
