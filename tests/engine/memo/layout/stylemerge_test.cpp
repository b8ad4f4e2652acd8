/*
 * Checks how the editor turns a text position into drawing state. GetStyleList collects the style
 * entries that cover a position and answers where the styles may next change; a mask picks sources
 * and the last argument turns line styles on. ApplyStyleEntries puts such a list on a canvas in a
 * static and a dynamic pass, while ApplyStylesAt goes from position to canvas in one call. The
 * memo itself holds the resulting hidden state and vertical alignment, so tests that apply styles
 * by hand call ResetCanvasStyle first.
 */
#include "engine/memo/layout/stylemerge.h"

#include "engine/memo/control/publishedmemo.h"
#include "engine/memo/settings/bookmarks.h"
#include "engine/memo/settings/defaultstyles.h"
#include "engine/memo/settings/nonprinted.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/styles/styles.h"
#include "platform/gui/canvas.h"

#include <gtest/gtest.h>

namespace {

// Comparable copy of a style entry. It leaves the style pointer out, so tests that care which
// style was added check Items(0).Style themselves.
struct TEntry
{
    int Start, End;
    bool Dyno;
    bool operator==(const TEntry &) const = default;
};

// Keeps the list's order, so comparing the result with a table row also checks which source added
// its entry first.
std::vector<TEntry> Entries(const TStyleEntries &List)
{
    std::vector<TEntry> result;
    for (int i = 0; i < List.Count(); ++i)
        result.push_back(
            {List.Items(i).StartPos(), List.Items(i).EndPos(), List.Items(i).IsDynoStyle});
    return result;
}

// Formatter with one fixed span, [4, 6), so its entry and its next-change answer can be worked out
// by hand for each position.
class TFormatterClient : public QObject, public IecExternalFormatter
{
public:
    TSyntaxFormat Style;
    int GetStyleEntries(int CurPos, TStyleEntries &List) override
    {
        if (CurPos >= 4 && CurPos < 6)
            List.Add(&Style, 4, 6);
        // From position 6 on the answer is not ahead of CurPos: at 7 it is still 6. The caller has
        // to drop such a candidate, which the row for position 7 below relies on by expecting the
        // text end, 10.
        return CurPos < 4 ? 4 : 6;
    }
    void PrepareToPos(int) override {}
};

TEST(StyleMerge, SearchMarksGiveDynamicEntriesAndNextChange)
{
    engine::TSyntaxMemo memo;
    memo.Lines()->SetTextStr(QStringLiteral("0123456789abcdefghij"));
    memo.SearchMarks()->Add(TRange(2, 5));
    memo.SearchMarks()->Add(TRange(5, 8)); // touches the first: one mark
    memo.SearchMarks()->Add(TRange(10, 12));
    const int len = memo.TextLength();
    // Marks are half-open. Position 2 is already inside the merged mark 2..8, while 8 is outside
    // it and looks ahead to the next mark's start at 10. Past the last mark the answer is the text
    // length, 20.
    const struct
    {
        int Pos, Next;
        std::vector<TEntry> Expected;
    } cases[] = {
        {0, 2, {}},
        {3, 8, {{2, 8, true}}},
        {2, 8, {{2, 8, true}}},
        {8, 10, {}},
        {11, 12, {{10, 12, true}}},
        {13, len, {}},
    };
    for (const auto &c : cases) {
        TStyleEntries list;
        EXPECT_EQ(memo.GetStyleList(c.Pos, list, TCustomSyntaxMemo::gsSearchMarks, false), c.Next)
            << c.Pos;
        EXPECT_EQ(Entries(list), c.Expected) << c.Pos;
        if (list.Count()) {
            EXPECT_EQ(list.Items(0).Style, memo.DefaultStyles()->SearchMark());
        }
    }
    // Without the search bit the marks are not asked.
    TStyleEntries list;
    // Position 3 lies inside the mark 2..8, so an empty list and a next change at the text end can
    // only come from the cleared bit.
    EXPECT_EQ(memo.GetStyleList(3, list, 255 & ~TCustomSyntaxMemo::gsSearchMarks, false), len);
    EXPECT_EQ(list.Count(), 0);
}

TEST(StyleMerge, EventAndFormattersAddInOrderAndOfferCandidates)
{
    engine::TSyntaxMemo memo;
    memo.Lines()->SetTextStr(QStringLiteral("0123456789"));
    TSyntaxFormat eventStyle;
    int answer = -1;
    // Captures answer by reference, so the loop below changes the offered position for each row
    // without installing the handler again.
    memo.OnGetStyleEntry = [&](QObject *, int CurPos, TStyleEntries &List, int &NextPos) {
        List.Add(&eventStyle, CurPos, CurPos + 1);
        NextPos = answer;
    };
    TFormatterClient formatter;
    memo.AddClient(&formatter);
    // The next change is the smallest candidate beyond Pos, with the text end as the upper limit.
    // In the third row the event offers 9, the formatter 6 and the text ends at 10, so 6 wins. In
    // the last row the event offers -1 and the formatter 6, both unusable at 7, which leaves 10.
    const struct
    {
        int Pos, EventNext, Next;
        std::vector<TEntry> Expected;
    } cases[] = {
        {0, -1, 4, {{0, 1, false}}},               // -1 never lowers
        {0, 3, 3, {{0, 1, false}}},                // the smaller candidate wins
        {4, 9, 6, {{4, 5, false}, {4, 6, false}}}, // event first, then the formatter
        {5, 5, 6, {{5, 6, false}, {4, 6, false}}}, // a candidate at CurPos does not count
        {7, -1, 10, {{7, 8, false}}},
    };
    for (const auto &c : cases) {
        answer = c.EventNext;
        TStyleEntries list;
        EXPECT_EQ(memo.GetStyleList(c.Pos, list, TCustomSyntaxMemo::gsStyleEvent, false), c.Next)
            << c.Pos << " " << c.EventNext;
        EXPECT_EQ(Entries(list), c.Expected) << c.Pos;
    }
    // The formatter is asked whatever the mask; the event only with its bit.
    TStyleEntries list;
    EXPECT_EQ(memo.GetStyleList(4, list, 0, false), 6);
    EXPECT_EQ(Entries(list), (std::vector<TEntry> {{4, 6, false}}));
    // The formatter is declared after the memo and so is destroyed first; it has to be detached
    // while both still exist.
    memo.RemoveClient(&formatter);
}

TEST(StyleMerge, LineStylesCoverTheWholeLine)
{
    engine::TSyntaxMemo memo;
    memo.Lines()->SetTextStr(QStringLiteral("abc\r\ndefg\r\nhi"));
    TSyntaxFormat lineStyle;
    // A null style means no entry, which is why position 12 on the last line gets an empty list.
    memo.OnGetLineStyle = [&](QObject *, int Line, TSyntaxFormat *&Style) {
        Style = Line == 1 ? &lineStyle : nullptr;
    };
    // The caret stays on line 0: the current-line style covers it up to line 1's start.
    const struct
    {
        int Pos, Next;
        std::vector<TEntry> Expected;
    } cases[] = {
        {1, 5, {{0, 5, false}}},
        {6, 11, {{5, 11, false}}},
        {12, 13, {}},
    };
    for (const auto &c : cases) {
        TStyleEntries list;
        EXPECT_EQ(memo.GetStyleList(c.Pos, list, 0, true), c.Next) << c.Pos;
        EXPECT_EQ(Entries(list), c.Expected) << c.Pos;
    }
    TStyleEntries list;
    memo.GetStyleList(1, list, 0, true);
    EXPECT_EQ(list.Items(0).Style, memo.DefaultStyles()->CurrentLine());
    TStyleEntries noLine;
    // The last argument alone decides here: the same position with the same mask gives no
    // current-line entry, and the next change moves from 5 to the text end.
    EXPECT_EQ(memo.GetStyleList(1, noLine, 0, false), 13);
    EXPECT_EQ(noLine.Count(), 0);
}

TEST(StyleMerge, ApplyStyleSetsHiddenAndAlignmentOnlyWhenTheirFlagsTakePart)
{
    engine::TSyntaxMemo memo;
    TRecordingCanvas canvas;
    const auto all = TSyntaxFormat::TFormatFlags(TSyntaxFormat::AllFormatFlags);
    // The style in each round asks for hidden text and vaTop. An expected false or vaCenter is
    // therefore the value ResetCanvasStyle left behind. The ftColor row shows that the type counts
    // as well as the flags: the text becomes hidden but the alignment is not taken over.
    const struct
    {
        TSyntaxFormat::TFormatType Type;
        TSyntaxFormat::TFormatFlags Flags;
        bool Enabled;
        bool Hidden;
        int Align;
    } cases[] = {
        {TSyntaxFormat::ftFontAttr, all, true, true, TSyntaxFormat::vaTop},
        {TSyntaxFormat::ftCustomFont, all, true, true, TSyntaxFormat::vaTop},
        {TSyntaxFormat::ftColor, all, true, true, TSyntaxFormat::vaCenter},
        {TSyntaxFormat::ftFontAttr, all & ~TSyntaxFormat::ffVertAlign, true, true,
            TSyntaxFormat::vaCenter},
        {TSyntaxFormat::ftFontAttr, all & ~TSyntaxFormat::ffHidden, true, false,
            TSyntaxFormat::vaTop},
        {TSyntaxFormat::ftFontAttr, all, false, false, TSyntaxFormat::vaCenter},
    };
    for (const auto &c : cases) {
        TSyntaxFormat style;
        style.SetFormatType(c.Type);
        style.SetFormatFlags(c.Flags);
        style.SetHidden(true);
        style.SetVertAlignment(TSyntaxFormat::vaTop);
        style.SetEnabled(c.Enabled);
        // Without the reset, the hidden state and alignment of the previous row would still be in
        // the memo and could hide a style that was wrongly skipped.
        memo.ResetCanvasStyle(canvas, 0);
        memo.ApplyStyle(canvas, &style);
        EXPECT_EQ(memo.HiddenStyle(), c.Hidden) << int(c.Type) << " " << int(c.Flags);
        EXPECT_EQ(memo.StyleVertAlignment(), c.Align) << int(c.Type) << " " << int(c.Flags);
    }
}

TEST(StyleMerge, EntriesApplyStaticThenDynamicAndHiddenTextShowsAsNonPrinted)
{
    engine::TSyntaxMemo memo;
    memo.Lines()->SetTextStr(QStringLiteral("0123456789"));
    TRecordingCanvas canvas;
    TSyntaxFormat token, search, hidden;
    token.SetFormatType(TSyntaxFormat::ftColor);
    token.SetBgColor(clYellow);
    search.SetFormatType(TSyntaxFormat::ftBackGround);
    search.SetBgColor(clAqua);
    hidden.SetHidden(true);
    TStyleEntries list;
    // The dynamic entry is added first on purpose. The pass with false must skip it and give the
    // token's yellow, and the pass with true then paints aqua over that, so the pass and not the
    // list position decides what ends up on top.
    list.Add(&search, 0, 4, true);
    list.Add(&token, 0, 4);
    memo.ResetCanvasStyle(canvas, 0);
    memo.ApplyStyleEntries(canvas, list, false);
    EXPECT_EQ(canvas.Brush().Color(), clYellow);
    memo.ApplyStyleEntries(canvas, list, true);
    EXPECT_EQ(canvas.Brush().Color(), clAqua);

    TStyleEntries hid;
    hid.Add(&hidden, 0, 4);
    memo.NonPrinted()->SetVisible(true);
    memo.NonPrinted()->SetUseFont(false);
    memo.NonPrinted()->SetColor(clGreen);
    // Another canvas keeps the text hidden.
    memo.ResetCanvasStyle(canvas, 0);
    memo.ApplyStyleEntries(canvas, hid, false);
    EXPECT_TRUE(memo.HiddenStyle());
    // The control's own canvas shows it in the non-printed colour.
    memo.SetOwnCanvas(&canvas);
    memo.ResetCanvasStyle(canvas, 0);
    memo.ApplyStyleEntries(canvas, hid, false);
    EXPECT_FALSE(memo.HiddenStyle());
    EXPECT_EQ(canvas.Font().Color(), clGreen);
    // Being the control's own canvas is not enough: with non-printed characters switched off, the
    // same entry hides the text again.
    memo.NonPrinted()->SetVisible(false);
    memo.ResetCanvasStyle(canvas, 0);
    memo.ApplyStyleEntries(canvas, hid, false);
    EXPECT_TRUE(memo.HiddenStyle());
    // The canvas is declared after the memo and is destroyed before it, so the memo must let go of
    // the pointer first.
    memo.SetOwnCanvas(nullptr);
}

TEST(StyleMerge, ApplyStylesAtPutsTheSearchMarkOverTheCurrentLine)
{
    engine::TSyntaxMemo memo;
    memo.Lines()->SetTextStr(QStringLiteral("abcdef\r\nxyz"));
    memo.DefaultStyles()->CurrentLine()->SetEnabled(true);
    memo.DefaultStyles()->CurrentLine()->SetBgColor(clYellow);
    memo.DefaultStyles()->SearchMark()->SetBgColor(clAqua);
    memo.SearchMarks()->Add(TRange(2, 4));
    TRecordingCanvas canvas;
    memo.SetOwnCanvas(&canvas);
    const struct
    {
        int Pos, Next;
        TColor Brush;
    } cases[] = {{0, 2, clYellow}, {2, 4, clAqua}, {4, 8, clYellow}, {9, 11, memo.Color()}};
    for (const auto &c : cases) {
        EXPECT_EQ(memo.ApplyStylesAt(canvas, c.Pos), c.Next) << c.Pos;
        EXPECT_EQ(canvas.Brush().Color(), c.Brush) << c.Pos;
    }
    memo.SetOwnCanvas(nullptr);
    // Another canvas leaves the search marks out.
    EXPECT_EQ(memo.ApplyStylesAt(canvas, 2), 8);
    EXPECT_EQ(canvas.Brush().Color(), clYellow);
}

TEST(StyleMerge, StyleCaseFollowsEveryEntryInOrder)
{
    TSyntaxFormat upper, lower, toggle, title;
    upper.SetChangeCase(ccUpper);
    lower.SetChangeCase(ccLower);
    toggle.SetChangeCase(ccToggle);
    title.SetChangeCase(ccTitle);
    // Each entry works on the result of the one before: "MiXed" becomes "mixed" and then "Mixed"
    // with lower before title, but ends as "mixed" the other way round. Title case raises the
    // first letter only if the text piece begins where the entry does, so a piece at 4 of an entry
    // from 3 stays as it is.
    const struct
    {
        QString Text;
        int Start;
        std::vector<std::pair<TSyntaxFormat *, int>> Styles; // style, entry start
        QString Expected;
    } cases[] = {
        {"abC d", 0, {{&upper, 0}}, "ABC D"},
        {"AbC d", 0, {{&lower, 0}}, "abc d"},
        {"AbC d1", 0, {{&toggle, 0}}, "aBc D1"},
        {"word", 3, {{&title, 3}}, "Word"},
        {"word", 4, {{&title, 3}}, "word"}, // not the entry's start
        {"MiXed", 0, {{&lower, 0}, {&title, 0}}, "Mixed"},
        {"MiXed", 0, {{&title, 0}, {&lower, 0}}, "mixed"},
    };
    for (const auto &c : cases) {
        TStyleEntries list;
        for (const auto &[style, start] : c.Styles)
            list.Add(style, start, start + 10);
        // ApplyStyleCase changes the string in place, so it gets a copy and the table row keeps
        // its text for the failure message.
        QString text = c.Text;
        TCustomSyntaxMemo::ApplyStyleCase(text, c.Start, list);
        EXPECT_EQ(text, c.Expected) << c.Text.toStdString();
    }
}

TEST(StyleMerge, LineHighlightSwapsInsideTheSelectionOnlyWhenAsked)
{
    // The brush starts white and the font black, so those colours in a row mean "left alone".
    // Inside the selection nothing is applied unless the third attribute is set, and then the two
    // colours trade places: red on the brush and blue on the font become blue and red. clNone
    // skips its target after the swap, so in the last row the font stays black.
    const struct
    {
        TLineHighlightAttr Attr;
        bool InSel;
        TColor Brush, Font;
    } cases[] = {
        {{clRed, clBlue, false}, false, clRed, clBlue},
        {{clRed, clNone, false}, false, clRed, clBlack},
        {{clRed, clBlue, false}, true, clWhite, clBlack},
        {{clRed, clBlue, true}, true, clBlue, clRed},
        {{clNone, clBlue, true}, true, clBlue, clBlack},
    };
    for (const auto &c : cases) {
        TRecordingCanvas canvas;
        canvas.SetBrushColor(clWhite);
        canvas.SetFontColor(clBlack);
        c.Attr.Apply(canvas, c.InSel);
        EXPECT_EQ(canvas.Brush().Color(), c.Brush);
        EXPECT_EQ(canvas.Font().Color(), c.Font);
    }
}

} // namespace

TEST(StyleMerge, UserRangesAddTheirStylesWithTheirBit)
{
    engine::TSyntaxMemo memo;
    memo.Lines()->SetTextStr(QStringLiteral("0123456789abcdef"));
    TSyntStyles styles;
    TSyntaxFormat *hot = styles.Styles()->Add();
    hot->SetDisplayName(QStringLiteral("hot"));
    memo.SetUserStyles(&styles);
    // The ranges refer to their style by name, so "hot" must match the display name given to the
    // style in the collection handed to the memo.
    memo.UserRanges()->AddRange(4, 8, false, QStringLiteral("hot"), 0);
    memo.UserRanges()->AddRange(10, 12, false, QStringLiteral("hot"), 0);
    const struct
    {
        int Pos, Next;
        std::vector<TEntry> Expected;
    } cases[] = {
        {0, 4, {}},              // the next range's start is the change
        {5, 8, {{4, 8, false}}}, // inside: the range's end
        {8, 10, {}},             // past the first, before the second
        {12, 16, {}},            // after the last: the text's end
    };
    for (const auto &c : cases) {
        TStyleEntries list;
        EXPECT_EQ(memo.GetStyleList(c.Pos, list, TCustomSyntaxMemo::gsUserRanges, false), c.Next)
            << c.Pos;
        EXPECT_EQ(Entries(list), c.Expected) << c.Pos;
    }
    TStyleEntries none;
    memo.GetStyleList(5, none, TCustomSyntaxMemo::gsTokenStyle, false);
    EXPECT_TRUE(Entries(none).empty()) << "without their bit the ranges add nothing";
    // The style collection is declared after the memo and dies first, so it is taken away from the
    // memo before the test ends.
    memo.SetUserStyles(nullptr);
}
