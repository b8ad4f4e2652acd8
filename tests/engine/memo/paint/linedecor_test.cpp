#include "engine/memo/control/publishedmemo.h"
#include "engine/memo/layout/collapsedranges.h"
#include "engine/memo/layout/lineinfo.h"
#include "engine/memo/layout/linewalk.h"
#include "engine/memo/settings/bookmarks.h"
#include "engine/memo/settings/defaultstyles.h"
#include "engine/memo/settings/gutter.h"
#include "engine/memo/settings/margins.h"
#include "engine/text/source/embeddedobjects.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/styles/styles.h"
#include "engine/text/syntax/clientanalyzer.h"
#include "engine/text/syntax/lexer.h"
#include "platform/gui/canvas.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTest>

// Sets what the control's own operations will set once they exist.
struct TLineWalkTest
{
    static void Select(TCustomSyntaxMemo &Memo, int Start, int Length,
        TCustomSyntaxMemo::TSyntSelectionMode Mode = TCustomSyntaxMemo::msNormal)
    {
        Memo.FSelStart = Start;
        Memo.FSelLength = Length;
        Memo.FSelectMode = Mode;
    }
    // Columns Left..Right (right exclusive) of lines Top..Bottom.
    static void SelectColumns(TCustomSyntaxMemo &Memo, int Left, int Top, int Right, int Bottom)
    {
        Memo.FSelectMode = TCustomSyntaxMemo::msColumn;
        Memo.FBlock = QRect(QPoint(Left, Top), QPoint(Right, Bottom));
    }
    static void AddMarker(TCustomSyntaxMemo &Memo, int Pos, QPoint Caret)
    {
        Memo.FMarkers.push_back(std::make_unique<TMarker>(Pos, QPoint(), Caret));
    }
    static void SetObjects(TCustomSyntaxMemo &Memo, TecEmbeddedObjects *Objects)
    {
        Memo.FEmbObjects = Objects;
    }
    static int TextLeft(const TCustomSyntaxMemo &Memo) { return Memo.FMargin.left(); }
};

namespace {

// Walks lines on a recording canvas (8 × 16 pixel cells) that is the control's own.
struct TDecorWalk
{
    TRecordingCanvas Canvas; // outlives the control that holds it as its own
    engine::TSyntaxMemo Memo;
    TLineInfo Info;

    explicit TDecorWalk(const QString &Text)
    {
        Memo.Lines()->SetTextStr(Text);
        Memo.SetLineSpacing(0);
        Memo.SetOptions(Memo.Options() & ~TCustomSyntaxMemo::soHideSelection);
        Memo.SetOwnCanvas(&Canvas);
        Memo.DefaultStyles()->SelectioMark()->SetBgColor(clNavy);
    }
    ~TDecorWalk() { Memo.SetOwnCanvas(nullptr); }
    QPoint Go(TProcessLineOper Op, QPoint Param = {}, int Line = 0, int Top = 0)
    {
        return Memo.ProcessLine(Canvas, Info, Line, Op, QRect(0, Top, 400, 16), Param);
    }
    QStringList Draw(int Line = 0, int Top = 0)
    {
        Go(TCustomSyntaxMemo::ptLineHeight, {}, Line, Top);
        // So that the first brush and pen of the drawing are written down.
        Canvas.SetBrushColor(clNone);
        Canvas.SetPenColor(clNone);
        Canvas.ClearLog();
        Go(TCustomSyntaxMemo::ptDrawing, {0, -1}, Line, Top);
        return Canvas.Log();
    }
};

// The brush colour in force at each fill of the log, as "colour x,y,w,h".
QStringList Fills(const QStringList &Log)
{
    QStringList result;
    QString brush;
    for (const QString &l : Log) {
        if (l.startsWith(QStringLiteral("Brush.Color = ")))
            brush = l.mid(14);
        else if (l.startsWith(QStringLiteral("FillRect ")))
            result << brush + QLatin1Char(' ') + l.mid(9);
    }
    return result;
}

TEST(RunDrawing, SelectedRunsAndLineEndsTakeTheSelectionLook)
{
    const QString win = ColorToString(clWindow);
    const struct
    {
        int SelStart, SelLength;
        TSyntaxMemoOptionsEx Extra;
        QStringList Texts, Fills;
    } cases[] = {
        // Inside the line: three runs, only the middle one selected, the line end not.
        {1, 2, {}, {"a", "bc", "d"},
            {win + " 0,0,8,16", "clNavy 8,0,24,16", win + " 24,0,32,16", win + " 38,0,400,16"}},
        // Through the line end: the rest of the sub-line is selected too.
        {2, 4, {}, {"ab", "cd"}, {win + " 0,0,16,16", "clNavy 16,0,32,16", "clNavy 38,0,400,16"}},
        // Unless a normal selection stops at the text.
        {2, 4, TCustomSyntaxMemo::soNormalSelToLineEnd, {"ab", "cd"},
            {win + " 0,0,16,16", "clNavy 16,0,32,16", win + " 32,0,400,16"}},
    };
    for (const auto &c : cases) {
        TDecorWalk w(QStringLiteral("abcd\r\nef"));
        w.Memo.SetOptionsEx(w.Memo.OptionsEx() | c.Extra);
        TLineWalkTest::Select(w.Memo, c.SelStart, c.SelLength);
        const QStringList log = w.Draw();
        QStringList texts;
        for (const QString &l : log.filter(QRegularExpression("^TextOut \\d+,0 '")))
            if (!l.section(QLatin1Char('\''), 1, 1).trimmed().isEmpty())
                texts << l.section(QLatin1Char('\''), 1, 1);
        EXPECT_EQ(texts, c.Texts) << log.join('\n').toStdString();
        // Each run fills its cell and the 6 pixels after it when a space or the end follows.
        QStringList fills = Fills(log);
        fills.removeIf([](const QString &f) {
            const QStringList n = f.section(QLatin1Char(' '), 1).split(QLatin1Char(','));
            return n[2].toInt() - n[0].toInt() == 6;
        });
        EXPECT_EQ(fills, c.Fills) << log.join('\n').toStdString();
    }
}

TEST(RunDrawing, WholeLineColoursAndTheirSwapInsideTheSelection)
{
    const struct
    {
        bool InvSel;
        QString Selected;
    } cases[] = {{true, QStringLiteral("clBlue")}, {false, QStringLiteral("clNavy")}};
    for (const auto &c : cases) {
        TDecorWalk w(QStringLiteral("abcd"));
        w.Memo.OnLineHighLight = [&](QObject *, int, bool &InvSel, TColor &Bg, TColor &Fr) {
            InvSel = c.InvSel;
            Bg = clYellow;
            Fr = clBlue;
        };
        TLineWalkTest::Select(w.Memo, 1, 2);
        QStringList fills = Fills(w.Draw());
        fills.removeIf([](const QString &f) {
            const QStringList n = f.section(QLatin1Char(' '), 1).split(QLatin1Char(','));
            return n[2].toInt() - n[0].toInt() == 6;
        });
        EXPECT_EQ(fills,
            (QStringList {"clYellow 0,0,8,16", c.Selected + " 8,0,24,16", "clYellow 24,0,32,16",
                "clYellow 38,0,400,16"}));
        // Below 75 % the whole-line colours are left out.
        w.Memo.SetZoom(70);
        EXPECT_FALSE(Fills(w.Draw()).join(' ').contains(QStringLiteral("clYellow")));
    }
}

TEST(RunDrawing, GutterObjectsOfTheLineGiveWholeLineColoursBeforeTheEvent)
{
    TDecorWalk w(QStringLiteral("abcd"));
    TGutterObject *mark = w.Memo.Gutter()->Objects()->Add();
    mark->SetLine(0);
    mark->SetBgColor(clYellow);
    TGutterObject *plain = w.Memo.Gutter()->Objects()->Add();
    plain->SetLine(0); // no colours: it changes nothing
    const auto lineFills = [&] {
        QStringList fills = Fills(w.Draw());
        return fills.filter(QStringLiteral(" 38,0,400,16"));
    };
    EXPECT_FALSE(lineFills().join(' ').contains(QStringLiteral("clYellow")))
        << "nothing collected yet";
    w.Memo.CollectGutterObjects(0);
    EXPECT_EQ(lineFills(), QStringList {"clYellow 38,0,400,16"});
    // The event comes after the objects and may change their colour.
    w.Memo.OnLineHighLight = [](QObject *, int, bool &, TColor &Bg, TColor &) {
        if (Bg == clYellow)
            Bg = clAqua;
    };
    EXPECT_EQ(lineFills(), QStringList {"clAqua 38,0,400,16"});
    w.Memo.ClearGutterObjects();
}

TEST(RunDrawing, TheOverhangOfAWordIsKeptBeforeASpace)
{
    const struct
    {
        QString Text;
        bool Overhang;
        int SecondX;
    } cases[] = {
        // Before a space the 6 pixels after "ab" are painted with it; the space that follows
        // fills only the rest of its cell and its text starts after it.
        {QStringLiteral("ab cd"), true, 24},
        // Before a letter of another style nothing reaches past "ab".
        {QStringLiteral("abcd"), false, 16},
    };
    TSyntaxFormat bold;
    bold.SetFont([] {
        TFont f;
        f.SetStyle(fsBold | fsItalic);
        return f;
    }());
    for (const auto &c : cases) {
        TDecorWalk w(c.Text);
        w.Memo.OnGetStyleEntry = [&](QObject *, int CurPos, TStyleEntries &List, int &NextPos) {
            if (CurPos < 2)
                List.Add(&bold, 0, 2);
            NextPos = CurPos < 2 ? 2 : -1;
        };
        const QStringList log = w.Draw();
        const QStringList fills = Fills(log);
        EXPECT_EQ(
            fills.contains(ColorToString(clWindow) + QStringLiteral(" 16,0,22,16")), c.Overhang)
            << fills.join(' ').toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("TextOut %1,0 'cd'").arg(c.SecondX)))
            << log.join('\n').toStdString();
        if (c.Overhang)
            EXPECT_TRUE(fills.contains(ColorToString(clWindow) + QStringLiteral(" 22,0,24,16")));
        else
            EXPECT_TRUE(fills.contains(ColorToString(clWindow) + QStringLiteral(" 16,0,32,16")));
    }
}

TEST(RunDrawing, AColumnBlockGoesOnPastTheLineEndInSpaceCells)
{
    TDecorWalk w(QStringLiteral("abc\r\na\r\n"));
    TLineWalkTest::SelectColumns(w.Memo, 2, 0, 6, 1);
    const int space = 8;
    // "abc": "c" is selected, then three cells past the end (the first six pixels of which the
    // run's overhang already painted).
    QStringList fills = Fills(w.Draw(0));
    EXPECT_TRUE(fills.contains(QStringLiteral("clNavy 16,0,24,16")))
        << fills.join('\n').toStdString();
    EXPECT_TRUE(fills.contains(QStringLiteral("clNavy 30,0,%1,16").arg(24 + 3 * space)))
        << fills.join('\n').toStdString();
    // "a": one unselected cell past the end, then four selected ones.
    fills = Fills(w.Draw(1));
    const int first = int(fills.indexOf(ColorToString(clWindow) + QStringLiteral(" 14,0,16,16")));
    const int block = int(fills.indexOf(QStringLiteral("clNavy 16,0,%1,16").arg(16 + 4 * space)));
    EXPECT_GE(first, 0) << fills.join('\n').toStdString();
    EXPECT_GT(block, first);
}

TEST(RunDrawing, ZoomSetsThePixelSizeFromThePointSize)
{
    TFont font;
    font.SetSize(12);
    const struct
    {
        int Ppi, Pixels;
    } sizes[] = {{96, 16}, {144, 24}, {192, 32}, {72, 12}, {120, 20}};
    for (const auto &s : sizes)
        EXPECT_EQ(FontAtResolution(font, s.Ppi).Height(), -s.Pixels) << s.Ppi;

    TDecorWalk w(QStringLiteral("ab"));
    TFont memoFont = w.Memo.Font();
    memoFont.SetSize(12);
    w.Memo.SetFont(memoFont);
    for (int zoom : {100, 150, 200, 50}) {
        w.Memo.SetZoom(zoom);
        int height = 0;
        w.Memo.OnDrawToken = [&](QObject *, const QRect &, const QPoint &, int) {
            height = w.Canvas.Font().Height();
        };
        w.Draw();
        EXPECT_EQ(height, -MulDiv(12, ZoomPixelsPerInch(zoom), 72)) << zoom;
    }
}

TEST(RunDrawing, BordersFrameTheirEntryOnOneLineAndAcrossLines)
{
    TSyntaxFormat box;
    for (int side = 0; side < 4; ++side)
        box.SetBorderType(side, blSolid);
    const auto lines = [](const QStringList &Log) {
        QStringList result;
        for (int i = 0; i + 1 < Log.size(); ++i)
            if (Log[i].startsWith(QStringLiteral("MoveTo"))
                && Log[i + 1].startsWith(QStringLiteral("LineTo")))
                result << Log[i].mid(7) + QLatin1Char('-') + Log[i + 1].mid(7);
        return result;
    };
    {
        TDecorWalk w(QStringLiteral("abcd"));
        w.Memo.OnGetStyleEntry = [&](QObject *, int CurPos, TStyleEntries &List, int &NextPos) {
            if (CurPos >= 1 && CurPos < 3)
                List.Add(&box, 1, 3);
            NextPos = CurPos < 1 ? 1 : CurPos < 3 ? 3 : -1;
        };
        const QStringList got = lines(w.Draw());
        // Left at 8, right at 23, top and bottom from the entry's start to its end.
        EXPECT_EQ(got, (QStringList {"8,0-8,16", "23,0-23,16", "8,15-24,15", "8,0-24,0"}))
            << got.join(' ').toStdString();
    }
    {
        // "b" to "c" of "ab" / "cd": open on the right of the first line, on the left of the
        // second, the top on the first and the bottom on the second.
        box.SetMultiLineBorder(true);
        TDecorWalk w(QStringLiteral("ab\r\ncd"));
        w.Memo.OnGetStyleEntry = [&](QObject *, int CurPos, TStyleEntries &List, int &NextPos) {
            if (CurPos >= 1 && CurPos < 5)
                List.Add(&box, 1, 5);
            NextPos = CurPos < 1 ? 1 : CurPos < 5 ? 5 : -1;
        };
        QStringList got = lines(w.Draw(0, 0));
        EXPECT_TRUE(got.contains(QStringLiteral("8,0-8,16"))) << got.join(' ').toStdString();
        EXPECT_TRUE(got.contains(QStringLiteral("8,0-400,0"))) << got.join(' ').toStdString();
        EXPECT_TRUE(got.contains(QStringLiteral("399,0-399,16"))) << got.join(' ').toStdString();
        EXPECT_TRUE(got.contains(QStringLiteral("8,15-400,15"))) << got.join(' ').toStdString();
        got = lines(w.Draw(1, 16));
        const int left = TLineWalkTest::TextLeft(w.Memo);
        EXPECT_TRUE(got.contains(QStringLiteral("0,16-0,32"))) << got.join(' ').toStdString();
        EXPECT_TRUE(got.contains(QStringLiteral("7,16-7,32"))) << got.join(' ').toStdString();
        EXPECT_TRUE(got.contains(QStringLiteral("%1,31-8,31").arg(left)))
            << got.join(' ').toStdString();
        // The top closes the box under the first line's part only, up to where it began.
        EXPECT_TRUE(got.contains(QStringLiteral("%1,16-8,16").arg(left)))
            << got.join(' ').toStdString();
        EXPECT_FALSE(got.contains(QStringLiteral("%1,16-400,16").arg(left)));
    }
}

TEST(RunDrawing, ARightToLeftSegmentIsDrawnWholeInItsReadingOrder)
{
    // "ab " then Hebrew alef, bet, gimel and a space (neutral, kept in the segment), then "cd".
    const QString text = QStringLiteral("ab \u05D0\u05D1\u05D2 cd");
    EXPECT_EQ(RightToLeftSegments(text), (std::vector<std::pair<int, int>> {{3, 7}}));
    EXPECT_EQ(RightToLeftSegments(QStringLiteral("\u05D0 12, \u05D1x\u05D2")),
        (std::vector<std::pair<int, int>> {{0, 7}, {8, 9}}));

    TDecorWalk w(text);
    TSyntaxFormat red;
    red.SetFont([] {
        TFont f;
        f.SetColor(clRed);
        return f;
    }());
    w.Memo.OnGetStyleEntry = [&](QObject *, int CurPos, TStyleEntries &List, int &NextPos) {
        if (CurPos == 3)
            List.Add(&red, 3, 4);
        NextPos = CurPos < 3 ? 3 : CurPos < 4 ? 4 : -1;
    };
    const QStringList log = w.Draw();
    const QString segment = text.mid(3, 4);
    // The first character (red) reads first, at the right end of the segment's 32 pixels.
    const int redClip = int(log.indexOf(QStringLiteral("Clip = 48,0,56,16")));
    const int restClip = int(log.indexOf(QStringLiteral("Clip = 24,0,48,16")));
    ASSERT_GE(redClip, 0) << log.join('\n').toStdString();
    ASSERT_GT(restClip, redClip);
    EXPECT_EQ(log.indexOf(QStringLiteral("TextOut 24,0 '%1'").arg(segment), redClip), redClip + 1);
    EXPECT_EQ(
        log.indexOf(QStringLiteral("TextOut 24,0 '%1'").arg(segment), restClip), restClip + 1);
    EXPECT_TRUE(log.contains(QStringLiteral("TextOut 56,0 'cd'")));

    // Hit tests: carets move leftwards through the segment, which ends at its right edge.
    const int x4 = w.Go(TCustomSyntaxMemo::ptTextToMouse, {4, 0}).x();
    const int x5 = w.Go(TCustomSyntaxMemo::ptTextToMouse, {5, 0}).x();
    const int x6 = w.Go(TCustomSyntaxMemo::ptTextToMouse, {6, 0}).x();
    EXPECT_LT(x4, 56);
    EXPECT_LT(x5, x4);
    EXPECT_LT(x6, x5);
    EXPECT_GT(x6, 24);
    EXPECT_EQ(w.Go(TCustomSyntaxMemo::ptTextToMouse, {7, 0}), QPoint(56, 0));
    EXPECT_EQ(w.Go(TCustomSyntaxMemo::ptMouseToText, {55, 4}).x(), 3);
    EXPECT_EQ(w.Go(TCustomSyntaxMemo::ptMouseToText, {25, 4}).x(), 7);
    EXPECT_EQ(w.Go(TCustomSyntaxMemo::ptMouseToText, {10, 4}).x(), 1);
}

TEST(LineLayout, HitTestsOverACollapsedLabel)
{
    const struct
    {
        TCustomSyntaxMemo::TCollapseStyle Style;
        QString ColText;
        int LabelX, LabelW, Cut;
    } cases[] = {
        {TCustomSyntaxMemo::csEndEllipsis, {}, 24, 24, 3},
        {TCustomSyntaxMemo::csRegionName, QStringLiteral("{..}"), 8, 32, 1},
    };
    for (const auto &c : cases) {
        TDecorWalk w(QStringLiteral("abc\r\ndef\r\nghi"));
        w.Memo.SetCollapseStyle(c.Style);
        auto fold = std::make_unique<TCollapsedRange>(0, 1, 8, 2);
        fold->SetColText(c.ColText);
        w.Memo.Collapsed()->Add(std::move(fold));
        w.Go(TCustomSyntaxMemo::ptLineHeight);
        const struct
        {
            int X;
            QPoint Answer;
        } points[] = {{c.LabelX - 1, {0, 0}}, {c.LabelX, {c.LabelW, 16}},
            {c.LabelX + c.LabelW - 1, {c.LabelW, 16}}, {c.LabelX + c.LabelW, {0, 0}}};
        for (const auto &p : points)
            EXPECT_EQ(w.Go(TCustomSyntaxMemo::ptTestOverCollapsed, {p.X, 4}), p.Answer) << p.X;
        // A click on the label answers the cut.
        EXPECT_EQ(w.Go(TCustomSyntaxMemo::ptMouseToText, {c.LabelX + 2, 4}).x(), c.Cut);
        const QStringList log = w.Draw();
        EXPECT_TRUE(log.contains(QStringLiteral("TextOut %1,0 '%2'")
                                     .arg(c.LabelX)
                                     .arg(c.ColText.isEmpty() ? QStringLiteral("...") : c.ColText)))
            << log.join('\n').toStdString();
    }
}

// A 20 × 10 object that writes down where it was drawn.
class TBoxObject : public TecCustomEmbeddedObject
{
public:
    void Draw(QWidget *, TCanvas *Canvas, const QRect &R) override { Canvas->FrameRect(R); }
    QSize GetSize(QWidget *, TCanvas *) const override { return {20, 10}; }
};

TEST(LineLayout, EmbeddedObjectsTakeTheirCellInTheWalk)
{
    TDecorWalk w(QStringLiteral("abc"));
    TecEmbeddedObjects objects;
    auto box = std::make_unique<TBoxObject>();
    box->SetPosition(1);
    objects.Add(std::move(box));
    TLineWalkTest::SetObjects(w.Memo, &objects);
    w.Go(TCustomSyntaxMemo::ptLineHeight);
    // "a" 0..8, the object 8..28, "bc" 28..44.
    const struct
    {
        int X;
        int Image, Index;
    } points[]
        = {{4, -1, 0}, {10, 0, 1}, {20, 0, 2}, {27, 0, 2}, {30, -1, 2}, {40, -1, 3}, {60, -1, 6}};
    for (const auto &p : points) {
        EXPECT_EQ(w.Go(TCustomSyntaxMemo::ptTestOverImage, {p.X, 4}).x(), p.Image) << p.X;
        EXPECT_EQ(w.Go(TCustomSyntaxMemo::ptMouseToText, {p.X, 4}).x(), p.Index) << p.X;
    }
    EXPECT_EQ(w.Go(TCustomSyntaxMemo::ptTextToMouse, {1, 0}).x(), 8);
    EXPECT_EQ(w.Go(TCustomSyntaxMemo::ptTextToMouse, {2, 0}).x(), 28);
    const QStringList log = w.Draw();
    EXPECT_TRUE(log.contains(QStringLiteral("FrameRect 8,3,28,13")))
        << log.join('\n').toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("TextOut 28,0 'bc'")));
    TLineWalkTest::SetObjects(w.Memo, nullptr);
}

TEST(RunDrawing, MarkersStandInTheirRunAndPastTheLineEnd)
{
    TDecorWalk w(QStringLiteral("abcd"));
    const int cell = w.Memo.DefTextExt().width();
    w.Memo.SetOptions(w.Memo.Options() | TCustomSyntaxMemo::soFloatMarkers);
    TLineWalkTest::AddMarker(w.Memo, 3, {0, 5});
    QStringList polygons = w.Draw().filter(QStringLiteral("Polygon"));
    // The last character of the run: its own left edge, not the run's right edge.
    EXPECT_EQ(polygons, QStringList {QStringLiteral("Polygon 20,16 28,16 24,12")});

    w.Memo.SetOptions(w.Memo.Options() & ~TCustomSyntaxMemo::soFloatMarkers);
    TLineWalkTest::AddMarker(w.Memo, 0, {6, 0});
    polygons = w.Draw().filter(QStringLiteral("Polygon"));
    const int x = 32 + 2 * cell;
    EXPECT_EQ(polygons,
        QStringList {QStringLiteral("Polygon %1,16 %2,16 %3,12").arg(x - 4).arg(x + 4).arg(x)});
    // Below 75 % no markers.
    w.Memo.SetZoom(70);
    EXPECT_TRUE(w.Draw().filter(QStringLiteral("Polygon")).isEmpty());
}

TEST(RunDrawing, StaplesCycleTheirColoursAndTheEventMayChangeThePen)
{
    TDecorWalk w(QStringLiteral("x"));
    const TColor colours[4] = {clRed, clGreen, clBlue, clMaroon};
    for (int i = 0; i < 4; ++i)
        w.Memo.SetStapleColor(i, colours[i]);
    w.Memo.SetStapleOffset(0);
    std::vector<TColor> drawn;
    for (int level = 0; level < 6; ++level) {
        w.Canvas.ClearLog();
        w.Memo.DrawStaple(w.Canvas, 40, 0, 16, true, false, level, nullptr);
        drawn.push_back(w.Canvas.Pen().Color());
    }
    EXPECT_EQ(drawn, (std::vector<TColor> {clRed, clGreen, clBlue, clMaroon, clRed, clGreen}));
    w.Memo.OnBeforeDrawStaple = [](QObject *, TCanvas &Canvas, TBlockStaple *, int Level) {
        if (Level == 1)
            Canvas.SetPenColor(clFuchsia);
    };
    w.Memo.DrawStaple(w.Canvas, 40, 0, 16, true, false, 1, nullptr);
    EXPECT_EQ(w.Canvas.Pen().Color(), clFuchsia);
    // Twice the zoom, twice the tick.
    w.Memo.SetZoom(200);
    w.Canvas.ClearLog();
    w.Memo.DrawStaple(w.Canvas, 40, 0, 16, true, false, 0, nullptr);
    EXPECT_TRUE(w.Canvas.Log().contains(QStringLiteral("LineTo 60,0")))
        << w.Canvas.Log().join('\n').toStdString();
}

TEST(RunDrawing, StaplesStandInTheLeadingWhiteSpaceAndCycleFourColours)
{
    // Five nested brace blocks, one level of indent each; line 5 is inside all of them.
    QStringList text;
    for (int i = 0; i < 5; ++i)
        text << QString(i, u' ') + u'{';
    text << QString(5, u' ') + u'x';
    for (int i = 4; i >= 0; --i)
        text << QString(i, u' ') + u'}';
    TDecorWalk w(text.join(QStringLiteral("\r\n")));
    TSyntAnalyzer lexer;
    for (const QString &expression : {QStringLiteral("\\w+"), QStringLiteral("[{}]")})
        lexer.TokenRules()->Add()->SetExpression(expression);
    TTagBlockCondition *open = lexer.BlockRules()->Add();
    open->SetDisplayName(QStringLiteral("Braces"));
    open->ConditionList()->Add()->SetTagList({QStringLiteral("{")});
    open->SetDrawStaple(true);
    TTagBlockCondition *close = lexer.BlockRules()->Add();
    close->SetDisplayName(QStringLiteral("Braces end"));
    close->SetBlockType(btRangeEnd);
    close->ConditionList()->Add()->SetTagList({QStringLiteral("}")});
    open->SetBlockEnd(close->DisplayName());
    w.Memo.SetSyntaxAnalyzer(&lexer);
    TClientSyntAnalyzer *anal = w.Memo.SyntObj();
    ASSERT_NE(anal, nullptr);
    anal->Analyze(true);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        std::vector<const TBlockStaple *> staples;
        anal->GetStaples(5, staples);
        return staples.size() == 5;
    }));
    const TColor colours[4] = {clRed, clGreen, clBlue, clMaroon};
    for (int i = 0; i < 4; ++i)
        w.Memo.SetStapleColor(i, colours[i]);
    w.Memo.SetStapleOffset(0);
    // Each staple line with the pen colour in force: "colour x1,y1-x2,y2".
    const auto staples = [](const QStringList &Log) {
        QStringList result;
        QString pen;
        for (int i = 0; i + 1 < Log.size(); ++i) {
            if (Log[i].startsWith(QStringLiteral("Pen.Color = ")))
                pen = Log[i].mid(12);
            else if (Log[i].startsWith(QStringLiteral("MoveTo"))
                && Log[i + 1].startsWith(QStringLiteral("LineTo")))
                result << pen + u' ' + Log[i].mid(7) + u'-' + Log[i + 1].mid(7);
        }
        return result;
    };
    // Inside all five: one segment each in the leading white space, the fifth red again.
    QStringList got = staples(w.Draw(5, 80));
    got.sort();
    EXPECT_EQ(got,
        (QStringList {"clBlue 16,80-16,96", "clGreen 8,80-8,96", "clMaroon 24,80-24,96",
            "clRed 0,80-0,96", "clRed 32,80-32,96"}))
        << got.join(' ').toStdString();
    // The innermost block's first line: its staple stands right of the white space, at the
    // brace, and gets its top tick.
    got = staples(w.Draw(4, 64));
    EXPECT_TRUE(got.contains(QStringLiteral("clRed 32,64-32,80"))) << got.join(' ').toStdString();
    EXPECT_TRUE(got.contains(QStringLiteral("clRed 32,64-42,64"))) << got.join(' ').toStdString();
    EXPECT_EQ(got.filter(QRegularExpression("^\\w+ \\d+,64-\\d+,80$")).size(), 5)
        << got.join(' ').toStdString();
    // Below 75 % no staples.
    w.Memo.SetZoom(70);
    EXPECT_TRUE(staples(w.Draw(5, 80)).isEmpty());
    w.Memo.SetSyntaxAnalyzer(nullptr);
}

// A brace lexer whose blocks draw staples.
void BraceStaples(TSyntAnalyzer &Lexer)
{
    for (const QString &expression : {QStringLiteral("\\w+"), QStringLiteral("[{}]")})
        Lexer.TokenRules()->Add()->SetExpression(expression);
    TTagBlockCondition *open = Lexer.BlockRules()->Add();
    open->SetDisplayName(QStringLiteral("Braces"));
    open->ConditionList()->Add()->SetTagList({QStringLiteral("{")});
    open->SetDrawStaple(true);
    TTagBlockCondition *close = Lexer.BlockRules()->Add();
    close->SetDisplayName(QStringLiteral("Braces end"));
    close->SetBlockType(btRangeEnd);
    close->ConditionList()->Add()->SetTagList({QStringLiteral("}")});
    open->SetBlockEnd(close->DisplayName());
}

// A long line of Blocks small blocks "{a}": alone, or inside a block opened on the line before
// and closed on the line after. Drawing it costs work in proportion to its staples (none when
// no staple reaches over a line break into it), and the one staple that crosses it is drawn.
TEST(RunDrawing, StapleWorkOnALongLineGrowsWithItsStaples)
{
    const auto walk = [](int Blocks, bool Enclosed, QStringList *Drawn) {
        QString line;
        for (int i = 0; i < Blocks; ++i)
            line += QStringLiteral("{a}");
        const QString text
            = Enclosed ? QStringLiteral("{\r\n") + line + QStringLiteral("\r\n}") : line;
        TDecorWalk w(text);
        TSyntAnalyzer lexer;
        BraceStaples(lexer);
        w.Memo.SetSyntaxAnalyzer(&lexer);
        TClientSyntAnalyzer *anal = w.Memo.SyntObj();
        anal->Analyze(true);
        const int lineNo = Enclosed ? 1 : 0;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                std::vector<const TBlockStaple *> staples;
                anal->GetStaples(lineNo, staples);
                return int(staples.size()) >= Blocks;
            },
            60000));
        w.Memo.SetStapleOffset(0);
        StapleWalkWork = 0;
        const QStringList log = w.Draw(lineNo, 16);
        const int64_t work = StapleWalkWork;
        if (Drawn)
            *Drawn = log.filter(QStringLiteral("MoveTo"));
        w.Memo.SetSyntaxAnalyzer(nullptr);
        return work;
    };
    for (const bool enclosed : {false, true}) {
        SCOPED_TRACE(enclosed ? "inside a block" : "alone");
        QStringList drawn;
        const int64_t small = walk(2000, enclosed, &drawn);
        const int64_t large = walk(8000, enclosed, nullptr);
        if (!enclosed) {
            EXPECT_LE(large, 16) << "no staple crosses the line: none is gathered";
            EXPECT_TRUE(drawn.isEmpty());
        } else {
            EXPECT_GE(large, 8000) << "every staple counts for the levels";
            EXPECT_LE(large, 3 * 8001 + 16);
            EXPECT_LE(large, 4 * small + 16);
            EXPECT_EQ(drawn.size(), 1) << drawn.join(' ').toStdString();
        }
    }
}

TEST(LineLayout, WrappingAtTheRightMarginAsksTheEvent)
{
    const struct
    {
        int Column;
        std::vector<int> Breaks;
    } cases[] = {{40, {5, 10}}, {56, {5, 10}}, {80, {10}}, {0, {}}};
    for (const auto &c : cases) {
        TDecorWalk w(QStringLiteral("aaaa bbbb cccc"));
        w.Memo.SetWordWrap(true);
        w.Memo.SetOptions(w.Memo.Options() | TCustomSyntaxMemo::soBreakOnRightMargin);
        w.Memo.TextMargins()->SetAbsolutePos(true);
        int asked = -1;
        w.Memo.OnGetRightMargin = [&](QObject *, int Line, int &Margin, TPen &) {
            asked = Line;
            Margin = c.Column;
        };
        w.Go(TCustomSyntaxMemo::ptLineHeight);
        EXPECT_EQ(asked, 0);
        std::vector<int> breaks;
        for (int i = 0; i < w.Info.WordBreakCount(); ++i)
            breaks.push_back(w.Info.WordBreaks(i));
        EXPECT_EQ(breaks, c.Breaks) << c.Column;
    }
}

} // namespace
