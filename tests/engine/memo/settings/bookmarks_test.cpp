/*
 * Checks how bookmarks, markers and user ranges keep their places while the text under them
 * changes, how they are written to and read from text, and what the range queries answer. The
 * early tests give small worked cases on a text where offsets and lines are easy to relate. The
 * later ones compare the indexed queries of the range collection with a plain scan over the
 * ranges, after a fixed table of changes and a seeded random series. The last test keeps its own
 * list of offsets beside the collection and moves both through the same edits, so that deferred
 * updates must end where immediate ones do.
 */
#include "engine/memo/settings/bookmarks.h"

#include "engine/memo/control/publishedmemo.h"
#include "engine/memo/layout/lineinfo.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/styles/styles.h"
#include "platform/core/exception.h"
#include "platform/gui/canvas.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace {

// A memo over `Lines` lines of 10 characters ("012345678" and a line feed).
struct Memo
{
    // Every line is 10 characters long, so offset p lies on line p / 10 at column p % 10, and the
    // expected numbers below rest on that. Passing 0 leaves the text empty for a test that sets
    // its own.
    explicit Memo(int Lines = 30)
    {
        QString text;
        for (int i = 0; i < Lines; ++i)
            text += QStringLiteral("012345678\n");
        memo.Lines()->SetTextStr(text);
    }
    engine::TSyntaxMemo memo;
};

// An offset at or before the change stays, and one behind it moves by the count. On deletion the
// result never falls below the change: 105 with 10 characters cut at 100 would give 95, so it
// becomes 100, while 111 lies past the cut and becomes 101.
TEST(Follow, ShiftRule)
{
    struct C
    {
        int p, pos, count, want;
    };
    for (const C &c :
        {C {5, 5, 3, 5}, C {6, 5, 3, 9}, C {120, 100, -10, 110}, C {105, 100, -10, 100},
            C {110, 100, -10, 100}, C {111, 100, -10, 101}, C {99, 100, -10, 99}})
        EXPECT_EQ(ShiftOffset(c.p, c.pos, c.count), c.want) << c.p << ' ' << c.pos;
}

TEST(Follow, BookmarksShiftOrAreOfferedForDeletion)
{
    Memo m;
    TBookmarks *marks = m.memo.BookmarkObj();
    auto add = [&](int pos, bool allowDelete, int index) {
        TBookmark *b = marks->Add();
        b->SetBmIndex(index);
        b->SetPosition(pos);
        b->SetAllowDelete(allowDelete);
        b->SetModified(false);
        return b;
    };
    // The marks at 105 and 107 fall inside the cut from 100 to 110; 120 lies behind it and 50
    // before it. Only those inside that also allow deletion, 2 and 4, reach the handler.
    add(120, false, 1);
    add(105, true, 2);
    add(105, false, 3);
    add(107, true, 4);
    add(50, true, 5);
    std::vector<int> offered;
    m.memo.OnDeleteBookmark = [&](QObject *, TBookmark *b, bool &allow) {
        offered.push_back(b->BmIndex());
        // Refusing mark 4 covers the case of a mark that may be deleted but is kept by the
        // handler.
        allow = b->BmIndex() != 4;
    };
    m.memo.Lines()->DeleteTxt(100, 10);
    // The offers come from the last mark to the first, so 4 precedes 2.
    EXPECT_EQ(offered, (std::vector<int> {4, 2}));
    ASSERT_EQ(marks->Count(), 4);
    std::vector<std::pair<int, int>> left;
    for (int i = 0; i < marks->Count(); ++i)
        left.emplace_back(marks->Items(i)->BmIndex(), marks->Items(i)->Position());
    // Mark 2 is gone. Mark 3 was never offered and mark 4 was refused, so both collapse to the
    // start of the cut at 100; mark 1 moves from 120 to 110.
    EXPECT_EQ(left, (std::vector<std::pair<int, int>> {{1, 110}, {3, 100}, {4, 100}, {5, 50}}));
    // Only a mark whose offset moved counts as modified; the one at 50 keeps the false set when it
    // was added.
    EXPECT_TRUE(marks->Items(0)->Modified());
    EXPECT_FALSE(marks->Items(3)->Modified());
    EXPECT_EQ(marks->Items(0)->Line(), 11);

    // Inserting at a bookmark's offset leaves it before the new text.
    m.memo.Lines()->InsertTxt(QStringLiteral("abc"), 50);
    EXPECT_EQ(marks->Items(3)->Position(), 50);
    EXPECT_EQ(marks->Items(0)->Position(), 113);
}

TEST(Follow, MarkersAndUserRangesFollowEditsAndEmptiedRangesGo)
{
    Memo m;
    TUserRanges *ranges = m.memo.UserRanges();
    ranges->AddRange(50, 60, false, QString(), 0);
    ranges->AddRange(40, 70, false, QString(), 0);
    ranges->AddRange(100, 120, false, QString(), 0);
    std::vector<std::unique_ptr<TMarker>> markers;
    markers.push_back(std::make_unique<TMarker>(62));
    TBookmarks none(nullptr);
    // The rule is called directly here, without an edit, so the memo's text keeps its 300
    // characters. Cutting 20 at 45 takes the marker from 62 to 45, since 42 would lie before the
    // cut.
    FollowTextChange(none, markers, *ranges, 45, -20);
    EXPECT_EQ(markers[0]->Position(), 45);
    // The range 50 to 60 has both ends pulled to 45 and is removed as empty. The range 40 to 70
    // surrounds the cut and shrinks to 40 to 50.
    ASSERT_EQ(ranges->Count(), 2);
    EXPECT_EQ(std::make_pair(ranges->Items(0)->StartPos(), ranges->Items(0)->EndPos()),
        std::make_pair(40, 50));
    EXPECT_EQ(std::make_pair(ranges->Items(1)->StartPos(), ranges->Items(1)->EndPos()),
        std::make_pair(80, 100));
    // A change of the whole text moves nothing.
    FollowTextChange(none, markers, *ranges, -1, 0);
    EXPECT_EQ(ranges->Items(1)->StartPos(), 80);
    // The editor applies the rule to its own edits.
    m.memo.Lines()->InsertTxt(QStringLiteral("xx"), 0);
    EXPECT_EQ(ranges->Items(0)->StartPos(), 42);
}

TEST(Marker, TextFormRoundTripsAndRefusesWholeRecords)
{
    TMarker marker(17, QPoint(3, 4), QPoint(5, 6));
    // The position comes first, then the second point of the constructor, then the first one, so
    // the fields are not in argument order.
    EXPECT_EQ(marker.AsString(), QStringLiteral("17;5;6;3;4"));
    TMarker back;
    back.SetAsString(marker.AsString());
    EXPECT_EQ(back.AsString(), marker.AsString());
    // Too few fields, an empty first or last field, text that is no number, and a number too large
    // for an int each refuse the whole record.
    for (const char *bad :
        {"", "1;2;3;4", "1;2;3;4;", ";1;2;3;4", "1;2;x;4;5", "a;b;c;d;e", "1;2;3;4;99999999999"}) {
        TMarker kept(9);
        EXPECT_THROW(kept.SetAsString(QString::fromLatin1(bad)), EConvertError) << bad;
        // The marker must be unchanged after the exception, so no field may be stored before all
        // five have been read.
        EXPECT_EQ(kept.AsString(), QStringLiteral("9;0;0;0;0")) << bad;
    }
    // Blanks around a field and fields past the fifth do not count; hexadecimal reads as elsewhere.
    back.SetAsString(QStringLiteral(" 7 ;\t1; $A;0x10 ;2;extra;;"));
    // "$A" and "0x10" are the two hexadecimal spellings, read as 10 and 16.
    EXPECT_EQ(back.AsString(), QStringLiteral("7;1;10;16;2"));
    back.SetAsString(QStringLiteral("-4;0;0;0;0"));
    // A negative position is raised to 0 on reading. The upper limit depends on the text, which a
    // marker does not know, so it is applied separately by Clamp.
    EXPECT_EQ(back.Position(), 0);
    back.SetAsString(QStringLiteral("500;0;0;0;0"));
    back.Clamp(120);
    EXPECT_EQ(back.Position(), 120);
}

TEST(UserRange, TextFormQuotesTheStyleAndReadsWholeRecordsOnly)
{
    TUserRange r;
    r.SetBounds(10, 20);
    r.SetLineBreaks(TUserRange::lbTop);
    r.SetCollapsable(true);
    r.SetLineBreakColor(TColor(255));
    r.SetTag(7);
    r.SetStyle(QStringLiteral("My \"big\" style"));
    // One number holds both the line-break bits and the switches: here the top break and the
    // collapsible bit add up to 5.
    EXPECT_EQ(r.Flags(), 5);
    // The fields are start, end, flags, style, break colour and tag. The style stands in quotes
    // with inner quotes doubled, so a style name may hold separators.
    EXPECT_EQ(r.AsString(), QStringLiteral("10;20;5;\"My \"\"big\"\" style\";255;7"));
    TUserRange back;
    ASSERT_TRUE(back.SetAsString(r.AsString()));
    EXPECT_EQ(back.AsString(), r.AsString());
    EXPECT_EQ(back.Style(), r.Style());
    // Blanks outside quotes separate too.
    ASSERT_TRUE(back.SetAsString(QStringLiteral("1 2 8 \"s\" 3 4")));
    EXPECT_TRUE(back.HighlightLines());
    EXPECT_EQ(back.AsString(), QStringLiteral("1;2;8;\"s\";3;4"));
    // Unlike a marker, a range accepts exactly six fields: a seventh is refused as well as a
    // missing one. A lone opening quote and a row of empty fields fail too.
    for (const char *bad : {"", "1;2", "1;2;3;\"s\";4", "1;x;3;\"s\";4;5", "1;2;3;\"s\";4;5;6",
             "1;2;3;\"s\";4;z", "\"", ";;;;;"}) {
        TUserRange kept;
        kept.SetBounds(3, 4);
        EXPECT_FALSE(kept.SetAsString(QString::fromLatin1(bad))) << bad;
        // A failed read returns false and leaves the bounds set above and the defaults of the
        // other fields as they were.
        EXPECT_EQ(kept.AsString(), QStringLiteral("3;4;0;\"\";16711680;0")) << bad;
    }
}

TEST(UserRange, LinesOfTheEnds)
{
    Memo m;
    TUserRange *r = m.memo.UserRanges()->AddRange(25, 80, false, QString(), 0);
    EXPECT_EQ(r->StartLine(), 2);
    EXPECT_EQ(r->EndLine(), 7); // offset 80 is column 0 of line 8
    r->SetEndPos(81);
    EXPECT_EQ(r->EndLine(), 8);
    r->SetStartLine(4);
    EXPECT_EQ(r->StartPos(), 40);
    r->SetEndLine(5);
    EXPECT_EQ(r->EndPos(), 60);
    // A line beyond the text is ignored rather than clamped, so the end stays at 60.
    r->SetEndLine(500);
    EXPECT_EQ(r->EndPos(), 60);
}

TEST(UserRanges, IniSectionRoundTripsAndDropsBadRecords)
{
    Memo m(10); // 100 characters
    TUserRanges *ranges = m.memo.UserRanges();
    ranges->AddRange(10, 20, true, QStringLiteral("a b"), TUserRange::lbBottom)->SetTag(3);
    ranges->AddRange(30, 35, false, QString(), 0);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("state.ini"));
    ranges->SaveToFile(file);
    Memo other(10);
    // The second memo has the same length as the first, because loading fits the bounds to the
    // text and a shorter one would change the records.
    other.memo.UserRanges()->LoadFromFile(file);
    ASSERT_EQ(other.memo.UserRanges()->Count(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(other.memo.UserRanges()->Items(i)->AsString(), ranges->Items(i)->AsString());

    // Loading replaces the two ranges already there. Of these records 9 to 5 is reversed, 120 to
    // 130 lies wholly past the 100 characters, and record 4 has too few fields, so three are
    // dropped. The others are cut to the text: 500 becomes 100 and -7 becomes 0.
    other.memo.UserRanges()->LoadFromIniText(QStringLiteral("[USER_RANGES]\r\n"
                                                            "0=5;9;0;\"\";0;0\r\n"
                                                            "1=9;5;0;\"\";0;0\r\n"
                                                            "2=90;500;0;\"\";0;0\r\n"
                                                            "3=120;130;0;\"\";0;0\r\n"
                                                            "4=1;2;3\r\n"
                                                            "5=-7;4;0;\"\";0;0\r\n"));
    std::vector<QString> got;
    for (int i = 0; i < other.memo.UserRanges()->Count(); ++i)
        got.push_back(other.memo.UserRanges()->Items(i)->AsString());
    EXPECT_EQ(got,
        (std::vector<QString> {QStringLiteral("5;9;0;\"\";0;0"),
            QStringLiteral("90;100;0;\"\";0;0"), QStringLiteral("0;4;0;\"\";0;0")}));
}

TEST(UserRanges, Queries)
{
    Memo m;
    TUserRanges *ranges = m.memo.UserRanges();
    // Lines 3 to 5 with both separators, collapsible.
    TUserRange *outer
        = ranges->AddRange(30, 60, true, QString(), TUserRange::lbTop | TUserRange::lbBottom);
    outer->SetLineBreakColor(clRed);
    TUserRange *inner = ranges->AddRange(35, 45, false, QString(), 0);
    // One line only: never collapsible.
    ranges->AddRange(100, 105, true, QString(), 0);

    for (int line = 0; line < 9; ++line)
        EXPECT_EQ(ranges->GetLineBreak(line), line == 3 || line == 6 ? clRed : clNone) << line;
    EXPECT_EQ(ranges->GetCollapsible(3), outer);
    EXPECT_EQ(ranges->GetCollapsible(10), nullptr);
    const int states[] = {-3, -3, -3, 0, -2, -1, -3, -3, -3, -3, -3};
    for (int line = 0; line < 11; ++line)
        EXPECT_EQ(ranges->GetLineState(line), states[line]) << line;
    // Where ranges nest, the one that starts last wins, and the end offset itself no longer
    // belongs to a range.
    EXPECT_EQ(ranges->RangeAtPos(36), inner);
    EXPECT_EQ(ranges->RangeAtPos(31), outer);
    EXPECT_EQ(ranges->RangeAtPos(60), nullptr);
    // A selection must match a range exactly, start and length; 35 with length 9 ends at 44, one
    // short.
    EXPECT_EQ(ranges->RangeAtSel(35, 10), inner);
    EXPECT_EQ(ranges->RangeAtSel(35, 9), nullptr);

    // Switching the collection off silences the queries but keeps the ranges.
    ranges->SetActive(false);
    EXPECT_EQ(ranges->RangeAtPos(36), nullptr);
    EXPECT_EQ(ranges->GetLineState(3), -3);
    EXPECT_EQ(ranges->GetLineBreak(3), clNone);
}

TEST(UserRanges, StylesByNameAndLineHighlight)
{
    Memo m;
    auto *styles = new TSyntStyles();
    TSyntaxFormat *hot = styles->Styles()->Add();
    hot->SetDisplayName(QStringLiteral("hot"));
    hot->SetBgColor(clYellow);
    m.memo.SetUserStyles(styles);
    TUserRanges *ranges = m.memo.UserRanges();
    ranges->AddRange(20, 40, false, QStringLiteral("hot"), 0)->SetHighlightLines(true);
    ranges->AddRange(30, 35, false, QStringLiteral("hot"), 0);
    ranges->AddRange(60, 70, false, QStringLiteral("missing"), 0);

    TStyleEntries list;
    // Both ranges cover 31. The returned offset is the nearest one at which the set of styles
    // changes, here 35 rather than 40, so a painter can draw up to it in one piece.
    EXPECT_EQ(ranges->GetRangeStyles(31, list), 35);
    EXPECT_EQ(list.Count(), 2);
    TStyleEntries before;
    // Before any range there are no styles, but the answer still tells where the first one starts.
    EXPECT_EQ(ranges->GetRangeStyles(5, before), 20);
    EXPECT_EQ(before.Count(), 0);
    TStyleEntries unknown;
    // A range whose style name is not found adds neither a style nor its own end at 70. Nothing
    // starts later, so the answer is -1.
    EXPECT_EQ(ranges->GetRangeStyles(65, unknown), -1);
    EXPECT_EQ(unknown.Count(), 0);

    bool inv = false;
    TColor bg = clNone, fr = clNone;
    ranges->GetLineHighlight(3, inv, bg, fr);
    EXPECT_TRUE(inv);
    EXPECT_EQ(bg, clYellow);
    inv = false;
    bg = clNone;
    ranges->GetLineHighlight(4, inv, bg, fr);
    EXPECT_FALSE(inv);
    EXPECT_EQ(bg, clNone);
    m.memo.SetUserStyles(nullptr);
    delete styles;
}

TEST(UserRanges, ApplyStylesPutsTheRangeStylesOnTheCanvas)
{
    Memo m;
    // Declared after the memo and therefore destroyed before it, which is why the memo is detached
    // from the styles at the end.
    TSyntStyles styles;
    TSyntaxFormat *hot = styles.Styles()->Add();
    hot->SetDisplayName(QStringLiteral("hot"));
    hot->SetFontColor(clRed);
    TSyntaxFormat *cold = styles.Styles()->Add();
    cold->SetDisplayName(QStringLiteral("cold"));
    cold->SetBgColor(clAqua);
    m.memo.SetUserStyles(&styles);
    TUserRanges *ranges = m.memo.UserRanges();
    ranges->AddRange(20, 40, false, QStringLiteral("hot"), 0);
    ranges->AddRange(30, 35, false, QStringLiteral("cold"), 0);
    // At 31 the two styles add up: the font colour comes from "hot" and the brush from "cold", as
    // each sets just one of them.
    const struct
    {
        int Pos, Next;
        TColor Font, Brush;
    } cases[] = {
        {5, 20, clBlack, clWhite}, // nothing here: the canvas keeps its settings
        {25, 30, clRed, clWhite},  // next: where the inner range starts
        {31, 35, clRed, clAqua},
        {50, -1, clBlack, clWhite},
    };
    for (const auto &c : cases) {
        TRecordingCanvas canvas;
        canvas.SetFontColor(clBlack);
        canvas.SetBrushColor(clWhite);
        EXPECT_EQ(ranges->ApplyStyles(canvas, c.Pos), c.Next) << c.Pos;
        EXPECT_EQ(canvas.Font().Color(), c.Font) << c.Pos;
        EXPECT_EQ(canvas.Brush().Color(), c.Brush) << c.Pos;
    }
    m.memo.SetUserStyles(nullptr);
}

} // namespace

TEST(UserRanges, FreeingAStyledRangeLaysItsLinesOutAgain)
{
    Memo m(10);
    TUserRanges *ranges = m.memo.UserRanges();
    ranges->AddRange(m.memo.Lines()->LineIndex(3) - 1, m.memo.Lines()->LineIndex(5) - 1, false,
        QStringLiteral("hot"), 0);
    ranges->AddRange(
        m.memo.Lines()->LineIndex(7) - 1, m.memo.Lines()->LineIndex(8) - 1, false, QString(), 0);
    // Asking for the line info lays the line out, so each of the ten lines starts with a valid
    // layout.
    const auto layOut = [&] {
        for (int line = 0; line < 10; ++line)
            ASSERT_FALSE(m.memo.GetLineInfo(line)->Invalid());
    };
    // A layout that was dropped from the cache counts the same as one marked invalid; either way
    // the line is laid out again. The cached lookup is used because GetLineInfo would lay it out
    // and hide the difference.
    const auto invalid = [&](int Line) {
        const TLineInfo *info = m.memo.CachedLineInfo(Line);
        return !info || info->Invalid();
    };
    layOut();
    // The unstyled range goes first, while the styled one keeps index 0.
    ranges->Delete(1); // no style: the layouts stay
    for (int line = 0; line < 10; ++line)
        EXPECT_FALSE(invalid(line)) << line;
    ranges->Delete(0); // styled: its lines are laid out again, the lines above keep theirs
    EXPECT_FALSE(invalid(2));
    for (int line = 3; line < 10; ++line)
        EXPECT_TRUE(invalid(line)) << line;
}

// What each query answers by a pass over every range, to hold the indexed answers against.
struct Scan
{
    const TUserRanges &r;

    std::vector<const TUserRange *> All() const
    {
        std::vector<const TUserRange *> all;
        for (int i = 0; i < r.Count(); ++i)
            all.push_back(r.Items(i));
        return all;
    }
    // Fills the list from the last range to the first; the order is compared too. The result is
    // the nearest offset where something changes: the end of a range covering pos, or the start of
    // a later one. An unknown style inside its range contributes nothing, yet the start of such a
    // range ahead still counts.
    int RangeStyles(int pos, std::vector<std::tuple<TSyntaxFormat *, int, int>> &list) const
    {
        int next = -1;
        auto nearer = [&next](int p) { next = next == -1 ? p : std::min(next, p); };
        const std::vector<const TUserRange *> all = All();
        for (auto it = all.rbegin(); it != all.rend(); ++it) {
            const TUserRange *u = *it;
            if (u->Style().isEmpty())
                continue;
            if (pos >= u->StartPos() && pos < u->EndPos()) {
                if (TSyntaxFormat *f = r.FindStyle(u->Style())) {
                    list.emplace_back(f, u->StartPos(), u->EndPos());
                    nearer(u->EndPos());
                }
            } else if (u->StartPos() > pos)
                nearer(u->StartPos());
        }
        return next;
    }
    // Later ranges override earlier ones, but each colour separately and only where the style sets
    // it. A style with just a background followed by one with just a font colour gives both. The
    // flag is set even when the style has no colour at all.
    std::tuple<bool, TColor, TColor> Highlight(int line) const
    {
        std::tuple<bool, TColor, TColor> got {false, clNone, clNone};
        for (const TUserRange *u : All()) {
            if (u->Style().isEmpty() || !u->HighlightLines() || line < u->StartLine()
                || line > u->EndLine())
                continue;
            const TSyntaxFormat *f = r.FindStyle(u->Style());
            if (!f || !f->Enabled())
                continue;
            if (f->BgColor() != clNone)
                std::get<1>(got) = f->BgColor();
            if (f->Font().Color() != clNone && f->FormatType() != TSyntaxFormat::ftBackGround)
                std::get<2>(got) = f->Font().Color();
            std::get<0>(got) = true;
        }
        return got;
    }
    // The first range in collection order wins. A bottom break is found on the line after the
    // range's last one.
    TColor LineBreak(int line) const
    {
        for (const TUserRange *u : All())
            if (((u->LineBreaks() & TUserRange::lbTop) && u->StartLine() == line)
                || ((u->LineBreaks() & TUserRange::lbBottom) && u->EndLine() == line - 1))
                return u->LineBreakColor();
        return clNone;
    }
    // A range on a single line has nothing to fold and is passed over even when its switch is set.
    const TUserRange *Collapsible(int line) const
    {
        for (const TUserRange *u : All())
            if (u->Collapsable() && u->StartLine() == line && u->EndLine() > u->StartLine())
                return u;
        return nullptr;
    }
    int LineState(int line) const
    {
        int state = -3;
        for (const TUserRange *u : All()) {
            const int first = u->StartLine(), last = u->EndLine();
            if (!u->Collapsable() || last <= first)
                continue;
            // The numbers are ordered so that the maximum picks the state to show: a first line
            // beats a last one, which beats the inside. A line that ends one range and starts
            // another gives 0.
            state = std::max(state,
                line == first                     ? 0
                    : line == last                ? -1
                    : line > first && line < last ? -2
                                                  : -3);
        }
        return state;
    }
    // The strict comparison keeps the earlier range when two start at the same offset.
    const TUserRange *AtPos(int pos) const
    {
        const TUserRange *best = nullptr;
        for (const TUserRange *u : All())
            if (pos >= u->StartPos() && pos < u->EndPos()
                && (!best || u->StartPos() > best->StartPos()))
                best = u;
        return best;
    }
    const TUserRange *AtSel(int start, int length) const
    {
        for (const TUserRange *u : All())
            if (u->StartPos() == start && u->EndPos() == start + length)
                return u;
        return nullptr;
    }
};

// Every query at every offset and line, indexed and scanned; the first difference is reported.
void ExpectIndexedAsScanned(const TUserRanges &ranges, const std::string &where)
{
    const Scan scan {ranges};
    const int length = ranges.Owner()->Lines()->TextLength();
    const int lines = ranges.Owner()->Lines()->Count();
    // Two steps beyond either end of the text are asked as well, so offsets and lines outside it
    // must get the same answers as from the scan. A fatal assertion leaves only this function, so
    // callers have to test HasFatalFailure themselves.
    for (int pos = -2; pos <= length + 2; ++pos) {
        TStyleEntries list;
        const int next = ranges.GetRangeStyles(pos, list);
        std::vector<std::tuple<TSyntaxFormat *, int, int>> got, want;
        for (int i = 0; i < list.Count(); ++i)
            got.emplace_back(list.Items(i).Style, list.Items(i).StartPos(), list.Items(i).EndPos());
        ASSERT_EQ(next, scan.RangeStyles(pos, want)) << where << " styles at " << pos;
        ASSERT_EQ(got, want) << where << " styles at " << pos;
        ASSERT_EQ(ranges.RangeAtPos(pos), scan.AtPos(pos)) << where << " range at " << pos;
        // Length 0 can match only an empty range.
        for (int len : {0, 1, 3, 7})
            ASSERT_EQ(ranges.RangeAtSel(pos, len), scan.AtSel(pos, len))
                << where << " range at selection " << pos << '+' << len;
    }
    for (int line = -2; line <= lines + 2; ++line) {
        std::tuple<bool, TColor, TColor> got {false, clNone, clNone};
        ranges.GetLineHighlight(line, std::get<0>(got), std::get<1>(got), std::get<2>(got));
        ASSERT_EQ(got, scan.Highlight(line)) << where << " highlight of line " << line;
        ASSERT_EQ(ranges.GetLineBreak(line), scan.LineBreak(line)) << where << " line " << line;
        ASSERT_EQ(ranges.GetCollapsible(line), scan.Collapsible(line)) << where << " line " << line;
        ASSERT_EQ(ranges.GetLineState(line), scan.LineState(line)) << where << " line " << line;
    }
}

TEST(UserRanges, IndexedQueriesAnswerAsAPlainScanThroughEditsAndChanges)
{
    // Lines of every length and every line end, empty ones among them.
    const QStringList pieces {QStringLiteral("abc\r\n"), QStringLiteral("\n"),
        QStringLiteral("defgh\r"), QStringLiteral("\r\n"), QStringLiteral("ij\n"),
        QStringLiteral("klmnopq\r\n"), QStringLiteral("\r")};
    QString text;
    // Three rounds of the seven pieces, 81 characters in all.
    for (int i = 0; i < 21; ++i)
        text += pieces[i % pieces.size()];
    Memo m(0);
    m.memo.Lines()->SetTextStr(text);
    TSyntStyles styles;
    for (auto [name, bg, fr] : {std::tuple {"hot", clYellow, clNone},
             std::tuple {"cold", clNone, clBlue}, std::tuple {"both", clGreen, clRed}}) {
        TSyntaxFormat *f = styles.Styles()->Add();
        f->SetDisplayName(QLatin1String(name));
        f->SetBgColor(bg);
        f->SetFontColor(fr);
    }
    m.memo.SetUserStyles(&styles);
    TUserRanges *ranges = m.memo.UserRanges();
    TSyntMemoStrings *store = m.memo.Lines();
    const QStringList names {QString(), QStringLiteral("hot"), QStringLiteral("cold"),
        QStringLiteral("both"), QStringLiteral("missing")};

    // Whole must stay last: the random series draws its kinds from 0 up to it.
    enum Kind {
        Add,
        Insert,
        Remove,
        Bounds,
        Style,
        Flags,
        Move,
        MoveInBracket,
        Free,
        Whole
    };
    // The meaning of a, b and c depends on the kind. They are folded into range with % or clamp
    // when applied, so arbitrary drawn numbers make a valid step.
    struct Step
    {
        Kind kind;
        int a, b, c;
    };
    auto apply = [&](const Step &s) {
        const int n = ranges->Count();
        switch (s.kind) {
        case Add: {
            // c carries several settings at once: bits 1 and 2 the line breaks, 4 collapsible, 8
            // the line highlight, and c % 5 the style name. With c = 9 that is bit 1, the
            // highlight and names[4], "missing".
            TUserRange *u = ranges->AddRange(s.a, s.b, s.c & 4, names[s.c % names.size()], s.c & 3);
            u->SetHighlightLines(s.c & 8);
            u->SetLineBreakColor(TColor(s.c));
            break;
        }
        case Insert:
            // One to three copies of a piece. The offset may fall between a carriage return and
            // its line feed and so split one line end into two.
            store->InsertTxt(pieces[s.b % pieces.size()].repeated(s.c % 3 + 1),
                std::clamp(s.a, 0, store->TextLength()));
            break;
        case Remove:
            store->DeleteTxt(std::clamp(s.a, 0, store->TextLength()), s.b % 9 + 1);
            break;
        case Bounds:
            if (n)
                ranges->Items(s.a % n)->SetBounds(s.b, s.b + s.c % 40 - 5);
            break;
        case Style:
            if (n)
                ranges->Items(s.a % n)->SetStyle(names[s.b % names.size()]);
            break;
        case Flags:
            if (n)
                ranges->Items(s.a % n)->SetFlags(s.b);
            break;
        case Move:
            if (n)
                ranges->Items(s.a % n)->SetIndex(s.b % n);
            break;
        case MoveInBracket:
            // The collection reports nothing inside the bracket: the answers must hold there.
            if (n) {
                // The check has to run while the bracket is still open; the caller checks again
                // after it has closed.
                TCollectionUpdate bracket(ranges);
                ranges->Items(s.a % n)->SetIndex(s.b % n);
                ExpectIndexedAsScanned(*ranges, "inside a bracket");
            }
            break;
        case Free:
            if (n)
                ranges->Delete(s.a % n);
            break;
        case Whole:
            // Cuts from the original text, not the current one, so this step also restores what
            // earlier steps removed. The cut may leave a lone carriage return at the end.
            store->SetTextStr(text.left(s.a));
            break;
        }
    };

    // Nested and overlapping ranges, empty and reversed ones, every line end at their ends.
    const Step table[] = {{Add, 0, 5, 1 | 8}, {Add, 3, 40, 4 | 2 | 3 * 5}, {Add, 5, 6, 2 | 8},
        {Add, 6, 30, 4 | 1}, {Add, 10, 10, 1}, {Add, 20, 12, 3}, {Add, 3, 40, 4 | 1 | 8 | 10},
        {Add, 7, 9, 4 | 3 | 8}, {Add, 40, 80, 4 | 3 | 15}, {Add, 0, 200, 4}, {Insert, 6, 0, 2},
        {Insert, 0, 1, 0}, {Remove, 4, 3, 0}, {Remove, 30, 8, 0}, {Bounds, 1, 8, 30},
        {Style, 2, 4, 0}, {Style, 3, 0, 0}, {Flags, 4, 15, 0}, {Flags, 0, 0, 0}, {Move, 0, 5, 0},
        {MoveInBracket, 6, 1, 0}, {Free, 2, 0, 0}, {Remove, 0, 8, 0}, {Whole, 90, 0, 0}};
    int step = 0;
    for (const Step &s : table) {
        apply(s);
        ExpectIndexedAsScanned(*ranges, "step " + std::to_string(step++));
        // Stops at the first difference, since later steps would only repeat it.
        if (HasFatalFailure())
            return;
    }
    // Then a long series of the same changes, drawn from a fixed seed.
    uint32_t seed = 12345;
    // Unsigned arithmetic wraps in a defined way, so the series is the same on every platform. The
    // shift drops the lowest bits, which repeat after a short period in such a generator.
    auto draw = [&seed](int below) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % uint32_t(below));
    };
    for (int i = 0; i < 300; ++i) {
        const int length = std::max(store->TextLength(), 1);
        // The braces matter: their initialisers are evaluated from left to right, while function
        // arguments have no fixed order and could make the series differ between compilers.
        const Step s {Kind(draw(Whole + 1)), draw(length + 3), draw(length + 3), draw(64)};
        apply(s);
        ExpectIndexedAsScanned(*ranges, "drawn step " + std::to_string(i));
        if (HasFatalFailure())
            return;
    }
    m.memo.SetUserStyles(nullptr);
}

// Typing among many ranges: each keystroke visits only the ranges it empties, the others apply
// the change when next read, and every range ends where following each change at once puts it.
TEST(UserRanges, RangesFollowEditsWithoutAPassOverEveryRange)
{
    Memo m(400);
    TUserRanges *ranges = m.memo.UserRanges();
    TSyntMemoStrings *store = m.memo.Lines();
    std::vector<std::pair<int, int>> model;
    for (int i = 0; i < 300; ++i) {
        // Ranges are 1 to 60 characters long and end by 3959, inside the 4000 characters. For i =
        // 1 this gives 37 to 51.
        const int start = (i * 37) % 3900, end = start + 1 + (i * 13) % 60;
        ranges->AddRange(start, end, i % 3 == 0, QString(), 0);
        model.emplace_back(start, end);
    }
    // The plain model: both ends shift at once, and a pair left with no length is dropped. The
    // order of the rest is kept, so index i still names the same range in both lists.
    auto follow = [&model](int Pos, int Count) {
        std::erase_if(model, [Pos, Count](std::pair<int, int> &r) {
            r = {ShiftOffset(r.first, Pos, Count), ShiftOffset(r.second, Pos, Count)};
            return r.first >= r.second;
        });
    };
    // Reading the bounds makes a range apply what it has not followed yet, so this runs only now
    // and then; calling it after each change would leave little deferred.
    auto expectModel = [&](const std::string &where) {
        ASSERT_EQ(ranges->Count(), int(model.size())) << where;
        for (int i = 0; i < ranges->Count(); ++i)
            ASSERT_EQ(std::make_pair(ranges->Items(i)->StartPos(), ranges->Items(i)->EndPos()),
                model[size_t(i)])
                << where << ", range " << i;
    };
    uint32_t seed = 777;
    auto draw = [&seed](int below) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % uint32_t(below));
    };
    int pendingSeen = 0;
    for (int i = 0; i < 700; ++i) {
        // The index is built as painting builds it; an empty range added now and then goes at
        // the next change, as before.
        ranges->RangeIndex();
        if (i % 97 == 50) {
            const int at = draw(store->TextLength());
            ranges->AddRange(at, at, false, QString(), 0);
            model.emplace_back(at, at);
            // Asked for again after the addition, so that the edit below meets an index that
            // already knows the empty range.
            ranges->RangeIndex();
        }
        const int length = store->TextLength();
        // The end of the text is a possible offset too; a deletion there would have nothing to
        // remove, so the step types instead.
        const int pos = draw(length + 1);
        if (draw(3) == 0 && pos < length) {
            const int count = std::min(1 + draw(80), length - pos);
            store->DeleteTxt(pos, count);
            follow(pos, -count);
        } else {
            const QString typed = draw(5) == 0 ? QStringLiteral("ab\n") : QStringLiteral("x");
            store->InsertTxt(typed, pos);
            follow(pos, int(typed.size()));
        }
        // Keeps the longest record of deferred edits seen, to show at the end that edits were
        // really deferred.
        pendingSeen = std::max(pendingSeen, ranges->PendingEdits());
        if (i % 50 == 0) {
            expectModel("change " + std::to_string(i));
            if (HasFatalFailure())
                return;
        }
    }
    expectModel("the mixed changes");
    // Typing alone: the record fills up, every range then follows it, and it starts again.
    for (int i = 0; i < 600; ++i) {
        ranges->RangeIndex();
        const int pos = draw(store->TextLength() + 1);
        store->InsertTxt(QStringLiteral("y"), pos);
        follow(pos, 1);
        pendingSeen = std::max(pendingSeen, ranges->PendingEdits());
    }
    expectModel("the typing");
    // The bounds alone would also match if every range were updated at once. A record of over 200
    // edits shows that they were put off.
    EXPECT_GT(pendingSeen, 200);
    // The 600 typed characters alone exceed 256, so a record that was never emptied would fail
    // here.
    EXPECT_LT(ranges->PendingEdits(), 256);
}
