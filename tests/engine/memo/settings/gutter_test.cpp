/*
 * Pins down the gutter's arithmetic: where its bands lie, where the fold button goes, what text a
 * line number shows and how much room the numbers need. Many cases use objects built with a null
 * owner; those that need a caret line, a line count or a gutter to resize create a whole memo and
 * go through its Gutter and LineNumbers. With automatic sizing, widths pass from the bands to the
 * gutter, or from the numbers to a band or the gutter. Steps within a test build on the state left
 * by earlier ones, so their order matters.
 */
#include "engine/memo/settings/gutter.h"

#include "engine/memo/control/publishedmemo.h"
#include "platform/gui/graphics.h"

#include <gtest/gtest.h>

#include <QFontMetrics>

namespace {

// A gutter with no editor behind it, cut into bands of the given widths.
struct BandedGutter
{
    explicit BandedGutter(std::initializer_list<int> Widths)
    {
        // The gutter member is already constructed here although it is declared below, because
        // members are initialised before the constructor body runs.
        for (int w : Widths)
            gutter.Bands()->Add()->SetWidth(w);
    }
    TGutter gutter {nullptr};
};

TEST(Gutter, BandBoundsAndBandAt)
{
    BandedGutter g {16, 20};
    struct Bound
    {
        int band, left, right;
    };
    // Bands lie side by side from x 0, and the right bound is exclusive: 16 + 20 ends at 36. An
    // index outside the list, 5 or -1, yields the gutter's own width of 30, not the sum of the
    // bands.
    for (const Bound &c :
        {Bound {0, 0, 16}, Bound {1, 16, 36}, Bound {5, 0, 30}, Bound {-1, 0, 30}})
        EXPECT_EQ(g.gutter.GetBandBound(c.band), std::make_pair(c.left, c.right)) << c.band;
    struct At
    {
        int x, band;
    };
    // A shared edge belongs to the band on its right, so 16 is in band 1. Past the last band the
    // answer is -1.
    for (const At &c : {At {0, 0}, At {15, 0}, At {16, 1}, At {35, 1}, At {36, -1}, At {500, -1}})
        EXPECT_EQ(g.gutter.BandAt(c.x), c.band) << c.x;
    // A band of width 0 takes no x at all.
    BandedGutter z {10, 0, 5};
    EXPECT_EQ(z.gutter.BandAt(10), 2);
    EXPECT_EQ(z.gutter.GetBandBound(2), std::make_pair(10, 15));
}

TEST(Gutter, FoldButtonRectangleHugsTheChosenRightEdge)
{
    BandedGutter g {16, 20};
    // The picture holds two 9 pixel cells side by side, so one button is 9 by 11.
    EXPECT_EQ(g.gutter.ExpandButtons().size(), QSize(18, 11));
    // The arguments are the top and bottom of the line. With no band chosen the right edge is the
    // gutter's 30, and the button starts at 30 - 9 - 1 = 20. Vertically it is centred: 100 + (116
    // - 100 - 11) / 2 = 102.
    EXPECT_EQ(g.gutter.ExpBtnRect(100, 116), QRect(20, 102, 9, 11));
    g.gutter.SetExpBtnBand(0);
    // Band 0 ends at 16, so the left side is 16 - 10 = 6.
    EXPECT_EQ(g.gutter.ExpBtnRect(100, 116), QRect(6, 102, 9, 11));
    g.gutter.SetExpBtnBand(1);
    EXPECT_EQ(g.gutter.ExpBtnRect(0, 10), QRect(26, 0, 9, 11)); // -1 div 2 is 0
    // An invalid band means the whole gutter.
    g.gutter.SetExpBtnBand(7);
    // QRect::right() is inclusive: 20 + 9 - 1 = 28, the same place as with no band chosen.
    EXPECT_EQ(g.gutter.ExpBtnRect(100, 116).right(), 28);
    // Without glyphs the button is as large as "+".
    g.gutter.SetExpandButtons(QImage());
    const QFontMetrics m {QFont()};
    EXPECT_EQ(g.gutter.ExpBtnSize(), QSize(m.horizontalAdvance(u'+'), m.height()));
}

TEST(Gutter, StandardFoldGlyphsFollowThePixelDescription)
{
    const QImage img = StdExpandButtons();
    ASSERT_EQ(img.size(), QSize(18, 11));
    const QRgb maroon = 0xFF800000, white = 0xFFFFFFFF, black = 0xFF000000;
    for (int cell = 0; cell < 2; ++cell) {
        const int x0 = cell * 9;
        for (int y = 0; y < 11; ++y)
            for (int x = 0; x < 9; ++x) {
                QRgb want = white;
                // The order of these tests matters: rows 0 and 10 are maroon across the full
                // width, corners included, so they must be ruled out before the black frame is
                // considered.
                if (y == 0 || y == 10)
                    want = maroon;
                else if (y == 1 || y == 9 || x == 0 || x == 8)
                    want = black;
                else if (y == 5 && x >= 2 && x <= 6)
                    want = black;
                else if (cell == 1 && x == 4 && y >= 3 && y <= 7)
                    want = black;
                EXPECT_EQ(img.pixel(x0 + x, y), want) << cell << ' ' << x << ',' << y;
            }
    }
    // The bottom-left pixel is the transparent colour.
    EXPECT_EQ(img.pixel(0, 10), maroon);
}

TEST(Gutter, MouseMoveCaretNeedsGutterAndBandConsent)
{
    BandedGutter g {10, 10};
    g.gutter.Bands()->Items(1)->SetMouseMoveCaret(false);
    // Band 0 consents, but the gutter's own switch is still off.
    EXPECT_FALSE(g.gutter.MouseMoveCaretAt(5));
    g.gutter.SetMouseMoveCaret(true);
    EXPECT_TRUE(g.gutter.MouseMoveCaretAt(5));
    EXPECT_FALSE(g.gutter.MouseMoveCaretAt(15));
    // x 25 lies past both bands, and with no band there is nothing to consent.
    EXPECT_FALSE(g.gutter.MouseMoveCaretAt(25));
    BandedGutter none {};
    none.gutter.SetMouseMoveCaret(true);
    EXPECT_FALSE(none.gutter.MouseMoveCaretAt(0));
}

TEST(Gutter, AutoSizeFollowsTheBandsAndIgnoresWrites)
{
    BandedGutter g {16, 20};
    g.gutter.SetAutoSize(true);
    EXPECT_EQ(g.gutter.Width(), 36);
    // Accepted without an error but without effect, since the width is derived from the bands: 16
    // + 20.
    g.gutter.SetWidth(90);
    EXPECT_EQ(g.gutter.Width(), 36);
    g.gutter.Bands()->Items(0)->SetWidth(4);
    EXPECT_EQ(g.gutter.Width(), 24);
    TGutterBand *added = g.gutter.Bands()->Add(); // counted once built, with its width 0
    EXPECT_EQ(g.gutter.Width(), 24);
    added->SetWidth(6);
    EXPECT_EQ(g.gutter.Width(), 30);
    // The width becomes an ordinary setting again and keeps what is written.
    g.gutter.SetAutoSize(false);
    g.gutter.SetWidth(50);
    EXPECT_EQ(g.gutter.Width(), 50);
}

TEST(Gutter, DoubleBufferExistsExactlyWhileAskedAndAssignCopies)
{
    BandedGutter g {8};
    EXPECT_NE(g.gutter.Buffer(), nullptr);
    g.gutter.SetDoubleBufered(false);
    EXPECT_EQ(g.gutter.Buffer(), nullptr);
    g.gutter.SetLineBreakObj(3);
    g.gutter.SetSeparatorColor(clRed);
    TGutter copy(nullptr);
    copy.Assign(&g.gutter);
    // The copy would have a buffer by default; Assign carried over the switched-off state.
    EXPECT_EQ(copy.Buffer(), nullptr);
    EXPECT_EQ(copy.Bands()->Count(), 1);
    EXPECT_EQ(copy.Bands()->Items(0)->Width(), 8);
    EXPECT_EQ(copy.SeparatorColor(), clRed);
    // The source holds 3, yet the copy keeps its default of -1: this index is not copied.
    EXPECT_EQ(copy.LineBreakObj(), -1);
}

TEST(GutterObject, CheckLineAsksTheEvent)
{
    std::unique_ptr<TCustomGutterObject> obj(TCustomGutterObject::CreateObj(4, 2));
    EXPECT_EQ(obj->ImageIndex(), 2);
    EXPECT_TRUE(obj->CheckLine(4));
    EXPECT_FALSE(obj->CheckLine(5));
    // Once set, the event's answer replaces the comparison with the object's own line: 4 is
    // refused although the object sits there, and 5 is accepted.
    obj->OnCheckLine = [](QObject *, int Line, bool &Show) { Show = Line % 2 == 1; };
    EXPECT_FALSE(obj->CheckLine(4));
    EXPECT_TRUE(obj->CheckLine(5));
}

// One row of the numbering table. The start and end limits count lines from 1, -1 means no limit,
// and the caret and fold flags are passed in directly, so no editor is needed.
struct NumberCase
{
    TLineNumbers::TLineNumberingStyle style;
    int first, start, end;
    int line; // 0-based
    bool caret, fold;
    const char *text;
};

TEST(LineNumbers, NumberStringForEveryStyle)
{
    using L = TLineNumbers;
    const NumberCase cases[] = {
        {L::lsDefault, 1, -1, -1, 0, false, false, "1"},
        {L::lsDefault, 0, -1, -1, 0, false, false, "0"},
        {L::lsUser1, 1, -1, -1, 41, false, false, "42"},
        {L::lsUser3, 1, -1, -1, 6, false, false, "7"},
        {L::lsDefault, 1, 10, -1, 8, false, false, ""},
        {L::lsDefault, 1, 10, -1, 9, false, false, "1"},
        {L::lsDefault, 1, 10, -1, 20, false, false, "12"},
        {L::lsDefault, 5, 3, -1, 2, false, false, "5"},
        {L::lsDefault, 1, -1, 3, 2, false, false, "3"},
        {L::lsDefault, 1, -1, 3, 3, false, false, ""},
        {L::lsBDS, 1, -1, -1, 14, false, false, "-"},
        {L::lsBDS, 1, -1, -1, 11, false, false, "."},
        {L::lsBDS, 1, -1, -1, 19, false, false, "20"},
        {L::lsBDS, 1, -1, -1, 11, true, false, "12"},
        {L::lsBDS, 1, -1, -1, 11, false, true, "12"},
        {L::lsEach5, 1, -1, -1, 14, false, false, "15"},
        {L::lsEach5, 1, -1, -1, 12, false, false, "."},
        {L::lsEach5, 1, -1, -1, 12, true, false, "13"},
        {L::lsEach5, 1, -1, -1, 12, false, true, "13"},
        {L::lsOnlyCurent, 1, -1, -1, 12, false, true, ""},
        {L::lsOnlyCurent, 1, -1, -1, 12, true, false, "13"},
        {L::lsOnlyCurent, 1, 5, -1, 2, true, false, ""},
    };
    for (const NumberCase &c : cases) {
        // A fresh object for each row, so no limit or style carries over.
        TLineNumbers numbers(nullptr);
        numbers.SetNumberingStyle(c.style);
        numbers.SetFirstLineNumber(c.first);
        numbers.SetNumberingStart(c.start);
        numbers.SetNumberingEnd(c.end);
        EXPECT_EQ(numbers.GetNumberString(c.line, c.caret, c.fold), QString::fromLatin1(c.text))
            << int(c.style) << " line " << c.line;
    }
}

TEST(LineNumbers, CaretLineAndFoldStartsComeFromTheEditor)
{
    engine::TSyntaxMemo memo;
    memo.Lines()->SetTextStr(QStringLiteral("a\nb\nc\nd\ne\nf\ng\n"));
    TLineNumbers *numbers = memo.LineNumbers();
    numbers->SetNumberingStyle(TLineNumbers::lsEach5);
    // The number 1 is no multiple of 5; it appears because the caret of a new memo is on the first
    // line.
    EXPECT_EQ(numbers->GetNumberString(0), QStringLiteral("1"));
    EXPECT_EQ(numbers->GetNumberString(2), QStringLiteral("."));
    // The callback receives the 0-based line, so 2 is the line numbered 3.
    numbers->IsFoldStart = [](int Line) { return Line == 2; };
    EXPECT_EQ(numbers->GetNumberString(2), QStringLiteral("3"));
}

TEST(LineNumbers, AutomaticWidth)
{
    TLineNumbers numbers(nullptr);
    struct W
    {
        int lines, digit, margin, width;
    };
    // The width is digits times digit width, plus the margin, plus 2: 12345 gives 5 * 7 + 2 + 2 =
    // 39. A count of 0 still needs one digit, 7 + 2 + 2 = 11.
    for (const W &c : {W {12345, 7, 2, 39}, W {0, 7, 2, 11}, W {9, 6, 0, 8}, W {10, 6, 0, 14},
             W {100000, 8, 3, 53}}) {
        numbers.SetMargin(c.margin);
        EXPECT_EQ(numbers.AutoWidth(c.lines, c.digit), c.width) << c.lines;
    }
}

TEST(LineNumbers, AutoSizeSetsTheBandOrTheGutter)
{
    engine::TSyntaxMemo memo;
    TGutter *gutter = memo.Gutter();
    gutter->Bands()->Add()->SetWidth(5);
    gutter->Bands()->Add()->SetWidth(5);
    TLineNumbers *numbers = memo.LineNumbers();
    // The expected width is computed from the font in use, so the test does not depend on which
    // fonts are installed.
    const int digit = QFontMetrics(FontToQFont(numbers->Font())).horizontalAdvance(u'8');
    const int want = numbers->AutoWidth(memo.LineCount(), digit);
    numbers->SetBand(1);
    numbers->SetAutoSize(true);
    EXPECT_EQ(gutter->Bands()->Items(1)->Width(), want);
    EXPECT_EQ(gutter->Bands()->Items(0)->Width(), 5);
    // The numbers resized their band, but the gutter does not size itself here and stays at 30.
    EXPECT_EQ(gutter->Width(), 30);
    // Band -1 makes the gutter itself the target.
    numbers->SetBand(-1);
    EXPECT_EQ(gutter->Width(), want);
    // Hidden numbers leave the widths alone.
    gutter->SetWidth(70);
    numbers->SetVisible(false);
    // A new margin would change the automatic width if the numbers were visible.
    numbers->SetMargin(9);
    EXPECT_EQ(gutter->Width(), 70);
}

TEST(LineNumbers, DefaultsAndAssign)
{
    TLineNumbers numbers(nullptr);
    EXPECT_EQ(numbers.Font().Name(), QStringLiteral("Courier New"));
    EXPECT_EQ(numbers.Font().Size(), 7);
    EXPECT_EQ(numbers.Alignment(), TLineNumbers::taRightJustify);
    EXPECT_EQ(numbers.VertAlignment(), TLineNumbers::vaCenter);
    TLineNumbers other(nullptr);
    other.SetNumberingStyle(TLineNumbers::lsBDS);
    other.SetUnderColor(clBlue);
    other.SetNumberingEnd(40);
    numbers.Assign(&other);
    EXPECT_EQ(numbers.NumberingStyle(), TLineNumbers::lsBDS);
    EXPECT_EQ(numbers.UnderColor(), clBlue);
    EXPECT_EQ(numbers.NumberingEnd(), 40);
    TLineStateDisplay states(nullptr);
    EXPECT_EQ(states.Band(), -1);
    EXPECT_EQ(states.ModifiedColor(), clYellow);
    EXPECT_EQ(states.NewColor(), clGreen);
    EXPECT_EQ(states.SavedColor(), clNavy);
    EXPECT_EQ(states.UnchangedColor(), clNone);
}

} // namespace
