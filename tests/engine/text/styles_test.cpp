/*
 * Exercises the styles and the containers around them: naming and change reports in collections,
 * applying, comparing and combining single styles, the cache, the entries and the border lines.
 * Drawing is checked through TRecordingCanvas, whose log of calls is compared as text, so both the
 * order and the absence of calls count. Many cases depend on the format type and the format flags
 * together, since these decide which parts of a style take effect. The customizing test installs a
 * shared service and has to reset it at the end.
 */
#include "engine/text/styles/styles.h"

#include "engine/text/support/servicehooks.h"
#include "platform/gui/canvas.h"

#include <gtest/gtest.h>

namespace {

// Lets the tables below write expected log lines as plain literals; the order is kept, because
// logs are compared in order.
QStringList Lines(std::initializer_list<const char16_t *> Items)
{
    QStringList list;
    for (const char16_t *s : Items)
        list << QString::fromUtf16(s);
    return list;
}

// The style belongs to no collection, so it has no generated name. What is not set here keeps its
// default, which the tests below rely on.
std::unique_ptr<TSyntaxFormat> MakeStyle(TFormatType Type, TFormatFlags Flags)
{
    auto style = std::make_unique<TSyntaxFormat>();
    style->SetFormatType(Type);
    style->SetFormatFlags(Flags);
    return style;
}

// ---- collections

TEST(TSyntCollection, NamesNewItemsWithTheFirstFreeNumber)
{
    TStylesCollection styles;
    EXPECT_EQ(styles.Add()->DisplayName(), QStringLiteral("Style 1"));
    TSyntaxFormat *second = styles.Add();
    EXPECT_EQ(styles.Add()->DisplayName(), QStringLiteral("Style 3"));
    // Renaming frees the number 2, so the fourth style becomes Style 2 and not Style 4.
    second->SetDisplayName(QStringLiteral("Comment"));
    EXPECT_EQ(styles.Add()->DisplayName(), QStringLiteral("Style 2"));
    EXPECT_TRUE(TSyntaxFormat().DisplayName().isEmpty()) << "outside a collection: no name";

    // The base collection numbers in the same way, but with Item as the word in front.
    TSyntCollection items(TSyntCollectionItem::staticMetaObject);
    EXPECT_EQ(
        static_cast<TSyntCollectionItem *>(items.Add())->DisplayName(), QStringLiteral("Item 1"));
}

TEST(TSyntCollection, KeepsNamesUniqueAndFindsThemExactly)
{
    TStylesCollection styles;
    TSyntaxFormat *a = styles.Add();
    TSyntaxFormat *b = styles.Add();
    a->SetDisplayName(QStringLiteral("Keyword"));
    b->SetDisplayName(QStringLiteral("Keyword"));
    EXPECT_EQ(b->DisplayName(), QStringLiteral("Style 2")) << "a taken name is ignored";
    // Names are compared with regard to case, so this one is free although Keyword is taken.
    b->SetDisplayName(QStringLiteral("keyword"));
    EXPECT_EQ(b->DisplayName(), QStringLiteral("keyword"));

    EXPECT_EQ(styles.ItemByName(QStringLiteral("Keyword")), a);
    EXPECT_EQ(styles.ItemByName(QStringLiteral("keyword")), b);
    EXPECT_EQ(styles.ItemByName(QStringLiteral("KEYWORD")), nullptr);
    EXPECT_EQ(styles.GetUniqueName(QStringLiteral("Number")), QStringLiteral("Number"));
    // A taken name gets the first free number from 1 on. Once Keyword1 exists as well, the answer
    // moves on to Keyword2.
    EXPECT_EQ(styles.GetUniqueName(QStringLiteral("Keyword")), QStringLiteral("Keyword1"));
    styles.Add()->SetDisplayName(QStringLiteral("Keyword1"));
    EXPECT_EQ(styles.GetUniqueName(QStringLiteral("Keyword")), QStringLiteral("Keyword2"));

    // Never added to the list, so membership is refused although the object itself is a proper
    // style.
    TSyntaxFormat stray;
    EXPECT_TRUE(styles.ValidItem(a));
    EXPECT_FALSE(styles.ValidItem(&stray));
    EXPECT_FALSE(styles.ValidItem(nullptr));
}

TEST(TSyntCollection, RefusesOtherItemClasses)
{
    try {
        TSyntCollection bad(TCollectionItem::staticMetaObject);
        // Reached only if the constructor accepts the class; the expected path goes straight to
        // the handler.
        FAIL() << "no exception";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Allow only TSyntCollectionItem Class"));
    }
}

TEST(TSyntCollection, ReportsItemAndStructureChanges)
{
    TStylesCollection styles;
    std::vector<TSyntCollectionItem *> seen;
    // The item argument tells the two kinds of report apart: a null pointer for a change of the
    // list, the style itself for a change of one style.
    styles.OnChange = [&](TCollection *Sender, TSyntCollectionItem *Item) {
        EXPECT_EQ(Sender, &styles);
        seen.push_back(Item);
    };
    TSyntaxFormat *style = styles.Add();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), nullptr) << "an addition changes the structure";
    // Drops the reports caused by adding, so that the count further down covers the setters alone.
    seen.clear();

    int ownEvents = 0;
    style->OnChange = [&](QObject *Sender) {
        EXPECT_EQ(Sender, style);
        ++ownEvents;
    };
    style->SetBgColor(clRed);
    style->SetBgColor(clRed);                         // setters notify unconditionally
    style->SetDisplayName(QStringLiteral("Renamed")); // renaming does not
    style->SetFormatFlags(style->FormatFlags());      // unchanged flags do not
    style->SetEnabled(true);                          // nor an unchanged Enabled
    style->SetEnabled(false);
    // Two colour settings and the switch to disabled make three reports to the collection. The
    // style's own handler runs only twice, so the two callbacks cannot stand in for each other.
    EXPECT_EQ(seen, std::vector<TSyntCollectionItem *>(3, style));
    EXPECT_EQ(ownEvents, 2);
}

// ---- the style itself

TEST(TSyntaxFormat, DefaultsAndEffectiveHidden)
{
    TSyntaxFormat style;
    EXPECT_EQ(style.Font().Name(), QStringLiteral("Courier New"));
    EXPECT_EQ(style.Font().Size(), 10);
    // 10 points at 96 dots per inch are 13.3 pixels, kept as -13.
    EXPECT_EQ(style.Font().Height(), -13);
    EXPECT_EQ(style.BgColor(), clNone);
    EXPECT_EQ(style.VertAlignment(), vaCenter);
    EXPECT_EQ(style.FormatType(), ftFontAttr);
    EXPECT_EQ(int(style.FormatFlags()), TSyntaxFormat::AllFormatFlags);
    EXPECT_TRUE(style.Enabled());

    style.SetHidden(true);
    EXPECT_TRUE(style.Hidden());
    // Hidden() needs both the stored value and ffHidden. Taking away the flag is enough to turn
    // the answer to false, without calling SetHidden again.
    style.SetFormatFlags(style.FormatFlags() & ~TFormatFlags(ffHidden));
    EXPECT_FALSE(style.Hidden()) << "the flag must be there too";

    EXPECT_FALSE(style.HasBorder());
    // Side 3 is the bottom, as the named getters below confirm.
    style.SetBorderType(3, blDot);
    style.SetBorderColor(3, clRed);
    EXPECT_TRUE(style.HasBorder());
    EXPECT_EQ(style.BorderTypeBottom(), blDot);
    EXPECT_EQ(style.BorderColorBottom(), clRed);
    // Sides run from 0 to 3. Setting one outside that range is ignored, and reading it gives
    // blNone or MakeColor(0).
    style.SetBorderType(4, blSolid);
    style.SetBorderColor(-1, clRed);
    EXPECT_EQ(style.GetBorderType(4), blNone);
    EXPECT_EQ(style.GetBorderColor(-1), MakeColor(0));
}

// IsEqual passes over the name, Enabled and the borders, so a copy lacking those would still count
// as equal. That is why they are checked separately.
TEST(TSyntaxFormat, AssignCopiesEverythingAndIsBlock)
{
    TSyntaxFormat src;
    src.SetDisplayName(QStringLiteral("Src"));
    src.SetIsBlock(true);
    src.SetEnabled(false);
    src.SetBgColor(clYellow);
    src.SetFontStyle(fsItalic);
    src.SetFormatType(ftCustomFont);
    src.SetBorderType(1, blDouble);
    src.SetMultiLineBorder(true);
    src.SetReadOnly(true);
    src.SetHidden(true);
    src.SetChangeCase(ccLower);
    src.SetVertAlignment(vaTop);
    TSyntaxFormat dst;
    dst.Assign(&src);
    EXPECT_EQ(dst.DisplayName(), QStringLiteral("Src"));
    EXPECT_TRUE(dst.IsBlock());
    EXPECT_FALSE(dst.Enabled());
    EXPECT_TRUE(dst.IsEqual(&src));
    EXPECT_EQ(dst.GetBorderType(1), blDouble);
    EXPECT_TRUE(dst.MultiLineBorder());
    EXPECT_TRUE(dst.Hidden());
}

// One row of the test below: the style's settings, whether the font may be exchanged, and the
// exact canvas log expected. An empty list means that the canvas must not be touched.
struct ApplyCase
{
    const char *label;
    bool enabled;
    TFormatType type;
    TFormatFlags flags;
    TColor bg;
    TFontStyles fontStyle;
    bool allowChangeFont;
    QStringList expected;
};

TEST(TSyntaxFormat, ApplyToSetsOnlyWhatTheTypeAndFlagsAllow)
{
    const TFormatFlags all(TSyntaxFormat::AllFormatFlags);
    // Each type adds to the one before: ftBackGround sets the brush, ftColor adds the font colour,
    // ftFontAttr the font style, and ftCustomFont the font name and size. Within the style and
    // font parts the flags pick what is set. With only ffBold, for example, the canvas keeps its
    // own italic and ends up with both; with ffBold and ffItalic and an empty style, italic is
    // cleared.
    const ApplyCase cases[] = {
        {"disabled", false, ftCustomFont, all, clYellow, fsBold, true, {}},
        {"background only", true, ftBackGround, all, clYellow, fsBold, true,
            Lines({u"Brush.Color = clYellow"})},
        {"colours only, even when bold", true, ftColor, all, clYellow, fsBold, true,
            Lines({u"Brush.Color = clYellow", u"Font.Color = clRed"})},
        {"no background colour", true, ftColor, all, clNone, fsBold, true,
            Lines({u"Font.Color = clRed"})},
        {"bold flag only: italic stays", true, ftFontAttr, ffBold, clNone, fsBold, true,
            Lines({u"Font.Color = clRed", u"Font.Style = [fsBold, fsItalic]"})},
        {"flags clear bold and italic", true, ftFontAttr, ffBold | ffItalic, clNone, {}, true,
            Lines({u"Font.Color = clRed", u"Font.Style = []"})},
        {"unchanged style is not assigned", true, ftFontAttr, ffItalic, clNone, fsItalic, true,
            Lines({u"Font.Color = clRed"})},
        {"custom font", true, ftCustomFont, all, clNone, fsItalic, true,
            Lines({u"Font.Color = clRed", u"Font.Name = 'Courier New'", u"Font.Size = 10"})},
        {"custom font not allowed", true, ftCustomFont, all, clNone, fsItalic, false,
            Lines({u"Font.Color = clRed"})},
        {"custom font, name flag only", true, ftCustomFont, ffFontName, clNone, fsItalic, true,
            Lines({u"Font.Color = clRed", u"Font.Name = 'Courier New'"})},
    };
    for (const ApplyCase &c : cases) {
        SCOPED_TRACE(c.label);
        TSyntaxFormat style;
        style.SetEnabled(c.enabled);
        style.SetFormatType(c.type);
        style.SetFormatFlags(c.flags);
        style.SetBgColor(c.bg);
        // The same in all rows, so the red font colour must be logged wherever the type covers
        // colours.
        style.SetFontColor(clRed);
        style.SetFontStyle(c.fontStyle);
        TRecordingCanvas canvas;
        // Arial 8 differs from the style's Courier New 10, so a font assignment shows in the log.
        // Italic is set beforehand so that rows can keep it, clear it or find it already right.
        canvas.SetFontName(QStringLiteral("Arial"));
        canvas.SetFontSize(8);
        canvas.SetFontStyle(fsItalic);
        // Without this the setup calls above would appear in every log.
        canvas.ClearLog();
        style.ApplyTo(canvas, c.allowChangeFont);
        EXPECT_EQ(canvas.Log(), c.expected);
    }
}

TEST(TSyntaxFormat, IsEqualIgnoresBordersAndWhatTheTypeLeavesOut)
{
    auto a = MakeStyle(ftFontAttr, TFormatFlags(TSyntaxFormat::AllFormatFlags));
    auto b = MakeStyle(ftFontAttr, TFormatFlags(TSyntaxFormat::AllFormatFlags));
    // None of the differences up to the disabled state counts, whatever the type.
    b->SetBorderType(0, blSolid);
    b->SetMultiLineBorder(true);
    b->SetDisplayName(QStringLiteral("Other"));
    b->SetEnabled(false);
    TFont f = b->Font();
    f.SetName(QStringLiteral("Arial"));
    b->SetFont(f);
    EXPECT_TRUE(a->IsEqual(b.get())) << "names count only for ftCustomFont";

    // With ftCustomFont and ffFontName, Arial against Courier New now makes the styles differ.
    a->SetFormatType(ftCustomFont);
    b->SetFormatType(ftCustomFont);
    EXPECT_FALSE(a->IsEqual(b.get()));
    // Without ffFontName the names are passed over again. Both styles get the same flags, so that
    // the flags themselves are no difference.
    a->SetFormatFlags(a->FormatFlags() & ~TFormatFlags(ffFontName));
    b->SetFormatFlags(a->FormatFlags());
    EXPECT_TRUE(a->IsEqual(b.get()));

    b->SetFontStyle(fsBold);
    EXPECT_FALSE(a->IsEqual(b.get()));
    // The bold set just before stops counting, since ftColor does not cover the font style; the
    // font colour still does.
    a->SetFormatType(ftColor);
    b->SetFormatType(ftColor);
    EXPECT_TRUE(a->IsEqual(b.get()));
    b->SetFontColor(clRed);
    EXPECT_FALSE(a->IsEqual(b.get()));
    // The font colour drops out as well, but read-only still makes a difference for this narrowest
    // type.
    a->SetFormatType(ftBackGround);
    b->SetFormatType(ftBackGround);
    EXPECT_TRUE(a->IsEqual(b.get()));
    b->SetReadOnly(true);
    EXPECT_FALSE(a->IsEqual(b.get()));
}

TEST(TSyntaxFormat, MergeLaysTheDefinedPartsOver)
{
    TSyntaxFormat base;
    base.SetBgColor(clYellow);
    base.SetChangeCase(ccUpper);
    base.SetFontStyle(fsItalic | fsUnderline);
    // Underline is set in the font but not flagged here, so the merge can show a flagged part
    // overruling it.
    base.SetFormatFlags(ffItalic);
    base.SetBorderType(0, blDot);
    base.SetFormatType(ftColor);

    // Both flags count: bold is flagged and set, so it is switched on; underline is flagged but
    // not set, so it is switched off. Italic is not flagged and stays. The flags of the two styles
    // are then united.
    auto over = MakeStyle(ftFontAttr, ffBold | ffUnderline);
    over->SetFontStyle(fsBold);
    over->SetFontColor(clRed);
    base.Merge(over.get());
    EXPECT_EQ(base.BgColor(), clYellow) << "clNone keeps the background";
    EXPECT_EQ(base.ChangeCase(), ccUpper) << "ccNone keeps the case";
    EXPECT_EQ(base.Font().Color(), clRed);
    EXPECT_EQ(base.Font().Style(), fsBold | fsItalic) << "underline cleared, italic kept";
    EXPECT_EQ(base.FormatFlags(), ffBold | ffItalic | ffUnderline);
    EXPECT_EQ(base.FormatType(), ftColor) << "type and borders stay";
    EXPECT_EQ(base.GetBorderType(0), blDot);

    // ffFontSize is left out on purpose: the name Arial is taken over, while the size stays at 10
    // despite the 20 set below.
    auto custom = MakeStyle(ftCustomFont, ffFontName | ffHidden | ffVertAlign);
    TFont f = custom->Font();
    f.SetName(QStringLiteral("Arial"));
    f.SetSize(20);
    custom->SetFont(f);
    custom->SetHidden(true);
    custom->SetVertAlignment(vaBottom);
    custom->SetBgColor(clBlue);
    custom->SetChangeCase(ccLower);
    custom->SetFontColor(clNone);
    base.Merge(custom.get());
    EXPECT_EQ(base.Font().Name(), QStringLiteral("Arial"));
    EXPECT_EQ(base.Font().Size(), 10) << "no ffFontSize";
    EXPECT_EQ(base.Font().Color(), clRed) << "clNone font colour keeps the colour";
    EXPECT_TRUE(base.Hidden());
    EXPECT_EQ(base.VertAlignment(), vaBottom);
    EXPECT_EQ(base.BgColor(), clBlue);
    EXPECT_EQ(base.ChangeCase(), ccLower);

    // ffBold with an empty font style would clear bold, and green would replace red, if this type
    // touched the font at all.
    auto background = MakeStyle(ftBackGround, ffBold);
    background->SetFontStyle({});
    background->SetFontColor(clGreen);
    base.Merge(background.get());
    EXPECT_EQ(base.Font().Color(), clRed);
    EXPECT_TRUE(base.Font().Style() & fsBold) << "a background style leaves the font";
}

// Intersecting changes the left style. A flag survives only if both styles have it and agree on
// the part it stands for; colours that differ become clNone and a differing case change becomes
// ccNone.
TEST(TSyntaxFormat, IntersectKeepsWhatBothShare)
{
    const TFormatFlags all(TSyntaxFormat::AllFormatFlags);
    auto a = MakeStyle(ftBackGround, all);
    auto b = MakeStyle(ftCustomFont, all);
    a->SetFontStyle(fsBold | fsItalic);
    b->SetFontStyle(fsBold);
    TFont f = b->Font();
    // Differs from the default name in case alone, which must not cost ffFontName; the size of 12
    // against 10 does cost ffFontSize.
    f.SetName(QStringLiteral("COURIER NEW"));
    f.SetSize(12);
    b->SetFont(f);
    a->SetBgColor(clRed);
    b->SetBgColor(clRed);
    a->SetChangeCase(ccUpper);
    b->SetReadOnly(true);
    a->SetFontColor(clBlue);
    a->Intersect(b.get());
    EXPECT_EQ(a->FormatType(), ftCustomFont) << "the type covering more";
    EXPECT_EQ(a->BgColor(), clRed);
    EXPECT_EQ(a->ChangeCase(), ccNone);
    EXPECT_EQ(a->Font().Color(), clNone);
    EXPECT_EQ(a->FormatFlags(),
        ffBold | ffUnderline | ffStrikeOut | ffHidden | ffFontName | ffFontCharset | ffVertAlign)
        << "italic, read-only and size differ; names differ only in case";

    auto c = MakeStyle(ftColor, all);
    // Has only ffBold, so no other flag can survive. Neither style is bold, and that agreement is
    // enough to keep ffBold.
    auto d = MakeStyle(ftFontAttr, ffBold);
    c->SetFontStyle(fsItalic);
    c->Intersect(d.get());
    EXPECT_EQ(c->FormatType(), ftFontAttr);
    EXPECT_EQ(c->FormatFlags(), ffBold);
}

// ---- lists, cache and entries

TEST(TStylesCollection, SynchronizeAssignsStylesOfTheSameName)
{
    // The lists hold the names in a different order, so matching has to go by name and not by
    // position. The lower-case comment does not match Comment, which leaves one style assigned and
    // an answer of 1.
    TStylesCollection mine;
    mine.Add()->SetDisplayName(QStringLiteral("Keyword"));
    mine.Add()->SetDisplayName(QStringLiteral("Comment"));
    TStylesCollection theirs;
    theirs.Add()->SetDisplayName(QStringLiteral("comment"));
    TSyntaxFormat *kw = theirs.Add();
    kw->SetDisplayName(QStringLiteral("Keyword"));
    kw->SetBgColor(clAqua);
    EXPECT_EQ(mine.Synchronize(&theirs), 1);
    EXPECT_EQ(mine.Items(0)->BgColor(), clAqua);
    EXPECT_EQ(mine.Items(1)->BgColor(), clNone);
}

TEST(TSyntStyles, CustomizeNeedsTheServiceAndTakesTheConfirmedCopy)
{
    TSyntStyles styles;
    styles.Styles()->Add()->SetBgColor(clRed);
    // Relies on no customizing service being registered at this point.
    EXPECT_FALSE(styles.Customize(true));

    bool allowed = false;
    EditorServices().CustomizeStyles = [&](TStylesCollection *Copy, bool AllowListOper) {
        // The handler must get a separate list: it changes a colour and adds a style, then
        // refuses. The checks afterwards still find one red style, so a refused copy has no
        // effect.
        EXPECT_NE(Copy, styles.Styles());
        allowed = AllowListOper;
        Copy->Items(0)->SetBgColor(clLime);
        Copy->Add();
        return false;
    };
    EXPECT_FALSE(styles.Customize(true));
    EXPECT_TRUE(allowed);
    EXPECT_EQ(styles.Styles()->Count(), 1);
    EXPECT_EQ(styles.Styles()->Items(0)->BgColor(), clRed);

    // The same colour change, this time confirmed by the answer true, which carries the copy's
    // contents into the real list.
    EditorServices().CustomizeStyles = [](TStylesCollection *Copy, bool) {
        Copy->Items(0)->SetBgColor(clLime);
        return true;
    };
    EXPECT_TRUE(styles.Customize(false));
    EXPECT_EQ(styles.Styles()->Items(0)->BgColor(), clLime);
    // Takes the handler out again, so that tests run later find no service.
    ResetEditorServices();
}

TEST(TStyleCache, KeepsOneOfEqualStyles)
{
    TStyleCache cache;
    auto a = std::make_unique<TSyntaxFormat>();
    // Remembered before the move empties a, to check later that the cache holds this very object.
    TSyntaxFormat *first = a.get();
    EXPECT_EQ(cache.AddStyle(std::move(a)), 0);
    // Equal to the first style as far as IsEqual can see, so the answer is the index already in
    // use and the list does not grow.
    auto b = std::make_unique<TSyntaxFormat>();
    b->SetBorderType(2, blSolid3); // borders take no part
    EXPECT_EQ(cache.AddStyle(std::move(b)), 0);
    auto c = std::make_unique<TSyntaxFormat>();
    c->SetBgColor(clRed);
    EXPECT_EQ(cache.AddStyle(std::move(c)), 1);
    // Also equal to the style at 0, but this call skips the comparison and appends.
    EXPECT_EQ(cache.AddNoCheck(std::make_unique<TSyntaxFormat>()), 2);
    EXPECT_EQ(cache.Count(), 3);
    EXPECT_EQ(cache.Items(0), first);
    // The later entries move down by one, so the red style goes from index 1 to 0 and indexes
    // obtained earlier no longer fit.
    cache.Delete(0);
    EXPECT_EQ(cache.Items(0)->BgColor(), clRed);
    // Two entries are left, so index 5 is out of range and has to throw.
    EXPECT_THROW(cache.Delete(5), EListError);
    cache.Clear();
    EXPECT_EQ(cache.Count(), 0);
}

// Entries keep the order in which they were added; the one starting at 1 stays behind the one
// starting at 3. The style is held as a pointer to the caller's object, so it has to outlive the
// entries.
TEST(TStyleEntries, AddAppendsAndAnswersTheIndex)
{
    TSyntaxFormat style;
    TStyleEntries entries;
    EXPECT_EQ(entries.Add(&style, 3, 7), 0);
    EXPECT_EQ(entries.Add(&style, 1, 2, true), 1);
    EXPECT_EQ(entries.Items(1).StartPos(), 1);
    EXPECT_EQ(entries.Items(0).EndPos(), 7);
    EXPECT_TRUE(entries.Items(1).IsDynoStyle);
    EXPECT_EQ(entries.Items(0).Style, &style);
}

// ---- borders

TEST(BorderLine, WidthsByType)
{
    // The dashed and dotted kinds are as wide as a single solid line. A double line takes 3: two
    // lines of one pixel with a gap of one between them.
    const std::pair<TBorderLineType, int> cases[]
        = {{blNone, 0}, {blSolid, 1}, {blDash, 1}, {blDot, 1}, {blDashDot, 1}, {blDashDotDot, 1},
            {blSolid2, 2}, {blSolid3, 3}, {blWavyLine, 2}, {blDouble, 3}};
    for (const auto &[type, width] : cases)
        EXPECT_EQ(BorderLineWidth(type), width) << int(type);
}

// One row of the drawing test: a line type, its two end points and the exact canvas log.
struct BorderCase
{
    const char *label;
    TBorderLineType type;
    QPoint p1, p2;
    QStringList expected;
};

TEST(BorderLine, DrawsTheDocumentedSegments)
{
    // A double line is drawn one pixel to either side of the given one, so y = 5 gives 4 and 6. A
    // wavy line advances in steps of 2 pixels: the horizontal one alternates between y = 5 and 3,
    // the vertical one between x = 4 and 2. A remainder shorter than a step is not drawn, so 5
    // pixels end at 4 and 1 pixel gives no segment. A slanted wavy line becomes a straight one.
    const BorderCase cases[] = {
        {"none", blNone, {0, 5}, {10, 5}, {}},
        {"solid", blSolid, {0, 5}, {10, 5}, Lines({u"MoveTo 0,5", u"LineTo 10,5"})},
        {"dot", blDot, {0, 5}, {10, 5},
            Lines({u"Pen.Style = psDot", u"MoveTo 0,5", u"LineTo 10,5"})},
        {"dash dot dot", blDashDotDot, {0, 5}, {10, 5},
            Lines({u"Pen.Style = psDashDotDot", u"MoveTo 0,5", u"LineTo 10,5"})},
        {"solid 3", blSolid3, {0, 5}, {10, 5},
            Lines({u"Pen.Width = 3", u"MoveTo 0,5", u"LineTo 10,5"})},
        {"double, horizontal", blDouble, {0, 5}, {10, 5},
            Lines({u"MoveTo 0,4", u"LineTo 10,4", u"MoveTo 0,6", u"LineTo 10,6"})},
        {"double, vertical", blDouble, {3, 0}, {3, 8},
            Lines({u"MoveTo 2,0", u"LineTo 2,8", u"MoveTo 4,0", u"LineTo 4,8"})},
        {"wavy, 4 pixels", blWavyLine, {10, 5}, {14, 5},
            Lines({u"MoveTo 10,5", u"LineTo 12,3", u"LineTo 14,5"})},
        {"wavy, 5 pixels", blWavyLine, {0, 5}, {5, 5},
            Lines({u"MoveTo 0,5", u"LineTo 2,3", u"LineTo 4,5"})},
        {"wavy, too short", blWavyLine, {0, 5}, {1, 5}, Lines({u"MoveTo 0,5"})},
        {"wavy, vertical", blWavyLine, {3, 0}, {3, 6},
            Lines({u"MoveTo 3,0", u"LineTo 4,2", u"LineTo 2,4", u"LineTo 4,6"})},
        {"wavy, slanted", blWavyLine, {0, 0}, {4, 4}, Lines({u"MoveTo 0,0", u"LineTo 4,4"})},
    };
    for (const BorderCase &c : cases) {
        SCOPED_TRACE(c.label);
        TRecordingCanvas canvas;
        DrawBorderLine(canvas, c.type, c.p1, c.p2);
        EXPECT_EQ(canvas.Log(), c.expected);
    }
}

TEST(BorderLine, ResetsThePenWidthFirst)
{
    TRecordingCanvas canvas;
    // Starts from a pen that differs in both width and style, so that each correction leaves a
    // line in the log.
    canvas.SetPenWidth(3);
    canvas.SetPenStyle(TPen::psDot);
    canvas.ClearLog();
    // Even blNone sets the width back to 1, but it leaves the dotted style and draws nothing.
    DrawBorderLine(canvas, blNone, {0, 0}, {5, 0});
    EXPECT_EQ(canvas.Log(), Lines({u"Pen.Width = 1"}));
    DrawBorderLine(canvas, blSolid2, {0, 0}, {5, 0});
    // The log was not cleared between the two calls, so its first line still comes from the blNone
    // call. The second call finds the width at 1 already and adds only the solid style, the width
    // of 2 and the line itself.
    EXPECT_EQ(canvas.TakeLog(),
        Lines({u"Pen.Width = 1", u"Pen.Style = psSolid", u"Pen.Width = 2", u"MoveTo 0,0",
            u"LineTo 5,0"}));
}

} // namespace
