// The results tree's model: hits kept as places give the nodes the hit texts would, read back
// without their markup; nodes given as texts follow them.

#include "panels/search/resultmodel.h"

#include <QImage>
#include <QPixmap>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

// The colour is part of the node text, so the expected texts must be made with the same one as the
// model's.
const QString kColour = QStringLiteral("#aeccff");

TEST(SearchResultModelTest, HitRowsReadBackAsTheirNodeTexts)
{
    TSearchHitList hits;
    // A NUL, something that already looks like an entity, a quote and a tag: the text has to come
    // back unchanged after being escaped and read again.
    const QString nul = QStringLiteral("x") + QChar(0) + QStringLiteral("&lt;\"<b>");
    // Line, column and length, with columns counted from 1: column 2 is the NUL and, in the next
    // hit, column 7 with length 3 is the quote, "<" and b. The brackets in the file name must not
    // be taken for those around the position.
    hits.Add(QStringLiteral("/d/a[2].txt"), 4, 2, 1, nul);
    hits.Add(QStringLiteral("/d/a[2].txt"), 4, 7, 3, nul);
    // A hit of length zero must be read back as well.
    hits.Add(QStringLiteral("/d/b.txt"), 1, 1, 0, u"vide");
    TSearchResultModel model;
    const QStringList duplicates = {QStringLiteral("[9,0,0] :\tdouble &amp; ligne")};
    model.AddSearch(QStringLiteral("<b>h</b>"), duplicates);
    const int row
        = model.AddSearch(QStringLiteral("<b>Recherche de \"x\" (3) </b>"), hits, kColour);
    ASSERT_EQ(row, 1);
    ASSERT_EQ(model.rowCount(model.index(row, 0)), 3);
    for (int i = 0; i < 3; ++i) {
        // Names the hit in the message when one of the many checks below fails.
        SCOPED_TRACE(i);
        const QString text = model.index(i, 0, model.index(row, 0)).data().toString();
        EXPECT_EQ(text, hits.NodeText(i, kColour));
        const THitNode parsed = ParseHitNode(text);
        // The model gives the hit from its stored place, without going through the text. Both ways
        // must agree in every field.
        const THitNode direct = model.HitNode(row, i);
        EXPECT_EQ(direct.Valid, parsed.Valid);
        EXPECT_EQ(direct.Document, parsed.Document);
        EXPECT_EQ(direct.Line, parsed.Line);
        EXPECT_EQ(direct.Column, parsed.Column);
        EXPECT_EQ(direct.Length, parsed.Length);
        EXPECT_EQ(direct.Text, parsed.Text);
        EXPECT_EQ(direct.Found, parsed.Found);
    }
    // A row given as text has no stored place, so its line, 9, comes from the text.
    EXPECT_EQ(model.HitNode(0, 0).Line, 9);
    EXPECT_EQ(model.Nodes(0), duplicates);

    model.RemoveNode(row, 1);
    // Removing the middle row moves the last one up, so the model must no longer take its row
    // number as the number in the hit list.
    EXPECT_EQ(
        model.Nodes(row), QStringList({hits.NodeText(0, kColour), hits.NodeText(2, kColour)}));
    EXPECT_EQ(model.Lines(),
        QStringList({QStringLiteral("<b>h</b>"), u'\t' + duplicates[0], model.Header(row),
            u'\t' + hits.NodeText(0, kColour), u'\t' + hits.NodeText(2, kColour)}));

    // An empty list takes the rows away but keeps the header, which then must not offer to open.
    model.SetHits(row, {}, kColour);
    EXPECT_EQ(model.rowCount(model.index(row, 0)), 0);
    EXPECT_FALSE(model.hasChildren(model.index(row, 0)));
}

TEST(SearchResultModelTest, RunsShowTheMarkupAndATabAsABlank)
{
    // Four runs come out: the bold f, the plain position with its two blanks and "<", the coloured
    // ab, and "&" after the colour has ended.
    const QList<TNodeTextDelegate::TRun> runs
        = TNodeTextDelegate::Runs(QStringLiteral("<b>f</b>[1,3,2]: \t&lt;") + HighlightTag(kColour)
            + QStringLiteral("ab</font>&amp;"));
    ASSERT_EQ(runs.size(), 4);
    EXPECT_TRUE(runs[0].Bold);
    EXPECT_EQ(runs[1].Text, QStringLiteral("[1,3,2]:  <"));
    EXPECT_EQ(runs[2].Text, QStringLiteral("ab"));
    EXPECT_EQ(runs[2].Background, kColour);
    EXPECT_EQ(runs[3].Text, QStringLiteral("&"));
    EXPECT_TRUE(runs[3].Background.isEmpty());
}

TEST(SearchResultModelTest, AHundredThousandHitsAreShownAndReadBack)
{
    TSearchHitList hits;
    const QString line = QStringLiteral("\tvaleur = <cible> & autre;");
    for (int i = 0; i < 100000; ++i)
        hits.Add(QStringLiteral("/d/a.txt"), i + 1, 12, 5, line);
    TSearchResultModel model;
    model.AddSearch(QStringLiteral("<b>h</b>"), hits, kColour);
    QTreeView tree;
    SetupResultTree(tree, model);
    tree.resize(600, 300);
    // Opening the header and grabbing the picture makes the view lay out and paint the rows, not
    // just count them.
    tree.expand(model.index(0, 0));
    const QImage shown = tree.grab().toImage();
    EXPECT_FALSE(shown.isNull());
    const QModelIndex last = model.index(99999, 0, model.index(0, 0));
    EXPECT_EQ(ParseHitNode(last.data().toString()).Line, 100000);
    // The tab counts as one character, so column 12 with length 5 is exactly cible.
    EXPECT_EQ(model.HitNode(0, 99999).Found, QStringLiteral("cible"));
}

} // namespace
