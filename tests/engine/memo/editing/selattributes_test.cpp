/*
 * Checks that character attributes read and written through the memo's selection end up as format
 * ranges in the text source. A fixture binds a memo to an embedded-objects source, the tests set a
 * selection or caret and change attributes, and the resulting ranges are read back as pieces of
 * text. A memo without that source serves as the neutral case.
 */
#include "engine/memo/editing/selattributes.h"

#include "engine/text/source/embeddedobjects.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/styles/styles.h"
#include "tests/engine/memo/layout/memoview.h"

#include <gtest/gtest.h>

namespace {

using M = TCustomSyntaxMemo;

// An editor over an embedded-objects source, whose formatted ranges hold the attributes.
struct TFormattedView
{
    TecEmbeddedObjects Source; // outlives the editor bound to it
    TMemoView View {QString()};
    M &Memo = View.Memo;
    TecTextAttributes &Attr = *View.Memo.SelAttributes();

    explicit TFormattedView(const QString &Text)
    {
        // The source is bound before the text is set, so the text lands in the source that Spans()
        // reads.
        Memo.SetTextSource(&Source);
        Memo.Lines()->SetTextStr(Text);
    }
    // Each formatted span as its text.
    QStringList Spans() const
    {
        QStringList result;
        const QString &text = Source.Lines()->GetTextStr();
        for (const TFormatRange &r : Source.FormatRanges())
            result << text.mid(r.StartPos(), r.Size());
        return result;
    }
};

TEST(SelAttributes, WithoutFormattedRangesEveryAttributeIsNeutral)
{
    TMemoView v(QStringLiteral("some text"));
    TecTextAttributes &attr = *v.Memo.SelAttributes();
    v.Memo.SetSelection(0, 4);
    attr.SetBold(true);
    EXPECT_FALSE(attr.Bold());
    EXPECT_FALSE(attr.Enabled());
    EXPECT_EQ(attr.Charset(), DEFAULT_CHARSET);
    EXPECT_EQ(attr.Color(), clNone);
    EXPECT_EQ(attr.BgColor(), clNone);
    EXPECT_TRUE(attr.Name().isEmpty());
    EXPECT_EQ(attr.GetSelStyle(), nullptr);
}

TEST(SelAttributes, AColumnBlockIsFormattedOneSpanPerLine)
{
    TFormattedView f(QStringLiteral("abcdef\nab\nabcdef\nabcdef"));
    SelectColumns(f.Memo, 1, 0, 4, 2);
    f.Attr.SetBgColor(clYellow);
    EXPECT_EQ(f.Spans(), (QStringList {"bcd", "b", "bcd"}));
    EXPECT_EQ(f.Attr.BgColor(), clYellow);
    f.Source.CheckFormatInvariants();

    f.Attr.ClearSelFormat();
    EXPECT_TRUE(f.Spans().isEmpty());
}

TEST(SelAttributes, WithoutSelectionTheWordAtTheCaretIsFormatted)
{
    TFormattedView f(QStringLiteral("one  two"));
    f.Memo.SetCaretStrPos(1);
    f.Attr.SetBold(true);
    EXPECT_EQ(f.Spans(), QStringList {"one"});
    EXPECT_TRUE(f.Attr.Bold());
    EXPECT_FALSE(f.Attr.Italic());

    // Offsets 3 and 4 are blanks, so no word touches the caret and the italic call adds no span.
    f.Memo.SetCaretStrPos(4); // between the two blanks
    f.Attr.SetItalic(true);
    EXPECT_EQ(f.Spans(), QStringList {"one"});
}

TEST(SelAttributes, ASelectionPartlyFormattedHasNoCommonStyle)
{
    TFormattedView f(QStringLiteral("abcdef"));
    f.Memo.SetSelection(0, 3);
    f.Attr.SetBold(true);
    f.Attr.SetName(QStringLiteral("Serif"));
    EXPECT_TRUE(f.Attr.Bold());
    EXPECT_EQ(f.Attr.Name(), QStringLiteral("Serif"));

    // "abc" is formatted and "def" is not, so the six characters share no style and Bold() falls
    // back to false.
    f.Memo.SetSelection(0, 6);
    EXPECT_EQ(f.Attr.GetSelStyle(), nullptr);
    EXPECT_FALSE(f.Attr.Bold());

    f.Attr.SetEnabled(false);
    f.Attr.SetItalic(true);
    EXPECT_EQ(f.Spans(), QStringList {"abc"}) << "formatting switched off changes nothing";
    f.Attr.SetEnabled(true);
    f.Attr.ClearFormat();
    EXPECT_TRUE(f.Spans().isEmpty());
}

} // namespace
