// The formatted item renderer measured and drawn on the recording canvas: 8 pixels a character,
// 16 a line, so every x below is 8 × characters + 1 per text element.

#include "engine/services/export/complexrender.h"

#include "engine/services/export/runwidths.h"
#include "engine/text/styles/styles.h"
#include "platform/gui/canvas.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace {

// The drawing calls and font-style changes of the log, the rest left out.
QStringList Drawn(TRecordingCanvas &Canvas)
{
    QStringList result;
    for (const QString &line : Canvas.TakeLog())
        if (line.startsWith(u"TextOut") || line.startsWith(u"Draw")
            || line.startsWith(u"Font.Style"))
            result << line;
    return result;
}

class ComplexRenderTest : public ::testing::Test
{
protected:
    ComplexRenderTest()
    {
        FRender.SetCanvas(&FCanvas);
        FStyles.Add()->SetFontColor(clRed);
        FStyles.Add()->SetFontStyle(fsBold);
        FImages << QPixmap(8, 8) << QPixmap(8, 8);
    }

    QStringList Draw(const QStringList &Items, int Index)
    {
        FRender.SetItems(Items);
        FRender.CustomTagCount(Index); // parsed before the log starts
        FCanvas.ClearLog();
        FRender.DrawItem(Index, QRect(0, 0, 300, 16), false);
        return Drawn(FCanvas);
    }

    TRecordingCanvas FCanvas;
    TComplexRender FRender;
    TStylesCollection FStyles;
    QList<QPixmap> FImages;
};

TEST_F(ComplexRenderTest, ColumnsLineUpAcrossItems)
{
    const auto s = [](const char *Text) { return QString::fromUtf8(Text); };
    const struct
    {
        const char *Label;
        QStringList Items;
        int Index;
        std::vector<int> Columns;
        QStringList Drawn;
    } cases[] = {
        // The first column is 'LongerName' (80 + 1) plus the column space (8).
        {"wider first", {s("LongerName\\T\\Int"), s("Name\\T\\Type")}, 1, {89, 33},
            {s("TextOut 0,0 'Name'"), s("TextOut 89,0 'Type'")}},
        {"its own", {s("LongerName\\T\\Int"), s("Name\\T\\Type")}, 0, {89, 33},
            {s("TextOut 0,0 'LongerName'"), s("TextOut 89,0 'Int'")}},
        // 'Names' (41) is not wider than the entry 'Name' made (33 + 8): the entry stays.
        {"within the space", {s("Name\\T\\Type"), s("Names\\T\\Int")}, 1, {41, 41},
            {s("TextOut 0,0 'Names'"), s("TextOut 41,0 'Int'")}},
        {"beyond the space", {s("Name\\T\\Type"), s("Namesxx\\T\\Int")}, 0, {65, 41},
            {s("TextOut 0,0 'Name'"), s("TextOut 65,0 'Type'")}},
        // Column 1 is 49 wide: '7' (9) ends the column space (8) before the next column.
        {"right-aligned", {s("x\\TR\\7"), s("x\\T\\12345")}, 0, {17, 49},
            {s("TextOut 0,0 'x'"), s("TextOut 49,0 '7'")}},
        {"centred", {s("x\\TC\\7"), s("x\\T\\12345")}, 0, {17, 49},
            {s("TextOut 0,0 'x'"), s("TextOut 33,0 '7'")}},
        {"tr only as a whole tag", {s("x\\TRX\\7"), s("x\\T\\12345")}, 0, {17, 49},
            {s("TextOut 0,0 'x'"), s("TextOut 17,0 '7'")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        EXPECT_EQ(Draw(c.Items, c.Index), c.Drawn);
        EXPECT_EQ(FRender.Columns(), c.Columns);
        int width = 0;
        for (int w : c.Columns)
            width += w;
        EXPECT_EQ(FRender.Width(), width);
    }
}

TEST_F(ComplexRenderTest, MarkupDrawsTextStylesAndImages)
{
    const auto s = [](const char *Text) { return QString::fromUtf8(Text); };
    const struct
    {
        const char *Label;
        bool WithStyles, WithImages;
        QString Item;
        QStringList Drawn;
        int Height, Width;
    } cases[] = {
        {"escaped backslash", true, true, s("a\\\\b"), {s("TextOut 0,0 'a\\b'")}, 16, 25},
        {"open tag ends the item", true, true, s("abc\\S2"), {s("TextOut 0,0 'abc'")}, 16, 25},
        {"styles", true, false, s("\\S2\\bold\\S0\\plain"),
            {s("Font.Style = [fsBold]"), s("TextOut 0,0 'bold'"), s("Font.Style = []"),
                s("TextOut 33,0 'plain'")},
            16, 74},
        {"styles without a list", false, false, s("\\S2\\bold\\S0\\plain"),
            {s("TextOut 0,0 'bold'"), s("TextOut 33,0 'plain'")}, 16, 74},
        {"image", false, true, s("\\I1\\x"), {s("Draw 1,1 8x8"), s("TextOut 10,0 'x'")}, 16, 19},
        {"image past the list", false, true, s("\\I3\\x"), {s("TextOut 10,0 'x'")}, 16, 19},
        {"image alone", false, true, s("\\I0\\"), {s("Draw 1,1 8x8")}, 9, 10},
        {"images without a list", false, false, s("\\I0\\x"), {s("TextOut 0,0 'x'")}, 16, 9},
        {"bad number", true, true, s("\\Iabc\\\\S\\x"), {s("TextOut 0,0 'x'")}, 16, 9},
        {"empty", true, true, QString(), {}, 16, 0},
    };
    FRender.SetWithColumns(false);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        FRender.SetStyles(c.WithStyles ? &FStyles : nullptr);
        FRender.SetImages(c.WithImages ? &FImages : nullptr);
        EXPECT_EQ(Draw({c.Item}, 0), c.Drawn);
        EXPECT_EQ(FRender.ItemHeight(0), c.Height);
        EXPECT_EQ(FRender.ItemWidth(0), c.Width);
    }
}

TEST_F(ComplexRenderTest, CustomElementsAreFilledByTheCaller)
{
    std::vector<std::pair<int, int>> asked;
    FRender.SetImages(&FImages);
    FRender.OnGetCustomElem = [&](int Item, int Tag, int &Image, int &, QString &Text) {
        asked.emplace_back(Item, Tag);
        Image = 0;
        Text = QStringLiteral("T%1").arg(Tag);
    };
    // The image part (8 + 2) and the text part (16 + 1) advance once each.
    EXPECT_EQ(Draw({QStringLiteral("a"), QStringLiteral("\\X\\\\Xignored\\z")}, 1),
        QStringList({QStringLiteral("Draw 1,1 8x8"), QStringLiteral("TextOut 10,0 'T0'"),
            QStringLiteral("Draw 28,1 8x8"), QStringLiteral("TextOut 37,0 'T1'"),
            QStringLiteral("TextOut 54,0 'z'")}));
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>> {{1, 0}, {1, 1}}));
    EXPECT_EQ(FRender.CustomTagCount(1), 2);
    EXPECT_EQ(FRender.CustomTagCount(0), 0);
}

TEST_F(ComplexRenderTest, AFirstDrawStartsFromTheBaseFontAfterMeasuringEveryItem)
{
    // Measuring the list keeps no parse of plain items: the first draw parses its item, which
    // sets the fonts it measures with; each text must still come out in its own style.
    FRender.SetStyles(&FStyles);
    FRender.SetItems({QStringLiteral("plain\\S2\\bold"), QStringLiteral("\\S2\\x\\T\\y")});
    EXPECT_EQ(FRender.Width(), 82 + 17);
    FCanvas.ClearLog();
    FRender.DrawItem(0, QRect(0, 0, 300, 16), false);
    QStringList styled;
    QString style = QStringLiteral("?");
    for (const QString &line : Drawn(FCanvas)) {
        if (line.startsWith(u"Font.Style"))
            style = line.mid(13);
        else
            styled << line + u' ' + style;
    }
    EXPECT_EQ(styled,
        QStringList({QStringLiteral("TextOut 0,0 'plain' []"),
            QStringLiteral("TextOut 41,0 'bold' [fsBold]")}));
}

TEST_F(ComplexRenderTest, TheIndexMapFiltersWithoutReparsing)
{
    int parses = 0;
    FRender.OnGetCustomElem = [&](int, int, int &, int &, QString &Text) {
        ++parses;
        Text = QStringLiteral("x");
    };
    FRender.SetItems(
        {QStringLiteral("\\X\\a"), QStringLiteral("\\X\\bb"), QStringLiteral("\\X\\ccc")});
    EXPECT_EQ(FRender.Height(), 48);
    EXPECT_EQ(parses, 3);
    FRender.ClearIndex();
    EXPECT_EQ(FRender.VisibleCount(), 0);
    EXPECT_EQ(FRender.Height(), 0);
    FRender.AddIndex(2);
    FRender.AddIndex(0);
    EXPECT_EQ(FRender.VisibleCount(), 2);
    EXPECT_EQ(FRender.MapIndex(0), 2);
    EXPECT_EQ(FRender.ItemWidth(0), 9 + 25);
    EXPECT_EQ(FRender.ItemHeight(2), 15);
    EXPECT_EQ(FRender.ItemWidth(2), 0);
    FCanvas.ClearLog();
    FRender.DrawItem(1, QRect(5, 3, 100, 16), false);
    EXPECT_EQ(Drawn(FCanvas),
        QStringList({QStringLiteral("TextOut 5,3 'x'"), QStringLiteral("TextOut 14,3 'a'")}));
    FRender.ReleaseIndex();
    EXPECT_EQ(FRender.VisibleCount(), 3);
    EXPECT_EQ(parses, 3);
    // A setting that changes the measures parses again.
    FRender.SetColumnSpace(4);
    EXPECT_EQ(FRender.MaxItemHeight(), 16);
    EXPECT_EQ(parses, 6);
}

// A map sharing the data of the one the columns were worked out for keeps them (a key that
// keeps every entry); any other map, also one grown from it, works them out again.
TEST_F(ComplexRenderTest, OnlyTheSameMapKeepsTheColumns)
{
    FRender.SetItems({QStringLiteral("LongerName\\T\\Int"), QStringLiteral("Name\\T\\Type")});
    EXPECT_EQ(FRender.Width(), 89 + 33); // measures every item
    const QList<int> both {0, 1};
    FRender.SetIndexMap(both);
    FRender.UpdateColumns();
    EXPECT_EQ(FRender.Columns(), (std::vector<int> {89, 33}));
    FRender.SetIndexMap(both);
    EXPECT_EQ(FRender.Width(), 89 + 33);
    const QList<int> second {1};
    FRender.SetIndexMap(second);
    FRender.UpdateColumns();
    EXPECT_EQ(FRender.Columns(), (std::vector<int> {41, 41}));
    FRender.AddIndex(0);
    FRender.UpdateColumns();
    EXPECT_EQ(FRender.Columns(), (std::vector<int> {89, 41}));
    // The order counts: 'Type' (33) is not wider than 'Int' made its column (25 + 8).
    FRender.SetIndexMap(std::nullopt);
    EXPECT_EQ(FRender.VisibleCount(), 2);
    EXPECT_EQ(FRender.Width(), 89 + 33);
}

TEST_F(ComplexRenderTest, PlainItemsAndFixedColours)
{
    FRender.SetFormatted(false);
    EXPECT_EQ(Draw({QStringLiteral("a\\S1\\b")}, 0),
        QStringList({QStringLiteral("TextOut 0,0 'a\\S1\\b'")}));
    EXPECT_EQ(FRender.ItemWidth(0), 48);
    FRender.SetFormatted(true);
    // A selected entry keeps the canvas's colours over the style's.
    FRender.SetStyles(&FStyles);
    FCanvas.SetFontColor(clWhite);
    FCanvas.SetBrushColor(clNavy);
    FCanvas.ClearLog();
    FRender.SetItems({QStringLiteral("\\S1\\red")});
    FRender.DrawItem(0, QRect(0, 0, 100, 16), true);
    const QStringList log = FCanvas.TakeLog();
    const qsizetype text = log.indexOf(QStringLiteral("TextOut 0,0 'red'"));
    ASSERT_GE(text, 1);
    qsizetype color = text - 1;
    while (color > 0 && !log.at(color).startsWith(u"Font.Color"))
        --color;
    EXPECT_EQ(log.at(color), QStringLiteral("Font.Color = clWhite"));
    EXPECT_EQ(FCanvas.Brush().Color(), clNavy);
}

// Counts the texts the renderer asks the canvas to measure.
class TCountingCanvas : public TRecordingCanvas
{
public:
    QSize TextExtent(const QString &Text) override
    {
        ++Measured;
        return TRecordingCanvas::TextExtent(Text);
    }
    int Measured = 0;
};

// A parsed item is drawn from its parse: each run advances by the width its parse measured,
// so drawing a row measures no text again (a list row is otherwise shaped once to measure it
// and once more to draw it).
TEST(ComplexRenderDrawing, ADrawnRunIsMeasuredOnlyByItsParse)
{
    TCountingCanvas canvas;
    TComplexRender render;
    render.SetCanvas(&canvas);
    render.SetItems(
        {QStringLiteral("name\\T\\int\\T\\function entry 1"), QStringLiteral("longer name\\T\\x")});
    render.CustomTagCount(0); // parsed
    ASSERT_GT(canvas.Measured, 0);
    canvas.Measured = 0;
    canvas.ClearLog();
    render.DrawItem(0, QRect(0, 0, 400, 16), false);
    EXPECT_EQ(canvas.Measured, 0);
    // Columns: 'longer name' (88 + 1 + 8), then 'int' (24 + 1 + 8).
    EXPECT_EQ(Drawn(canvas),
        QStringList({QStringLiteral("TextOut 0,0 'name'"), QStringLiteral("TextOut 97,0 'int'"),
            QStringLiteral("TextOut 130,0 'function entry 1'")}));
}

// Runs are measured by summing per-font advances and pair corrections; the sums must give what
// the font's layout gives, for accented, Greek and Cyrillic letters as for ASCII, and runs the
// sums cannot cover (combining marks, other scripts) must fall back to the layout.
const QStringList &MeasuredTexts()
{
    static const QStringList texts = {QStringLiteral("printf"), QStringLiteral("AVAWAY To."),
        QStringLiteral("office affine"), QStringLiteral("function entry 19999"),
        QStringLiteral("caf\u00e9 na\u00efve \u00e0 l'\u00e9t\u00e9"),
        QStringLiteral("\u03a9\u03bc\u03ad\u03b3\u03b1"),
        QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442"), QStringLiteral("e\u0301t\u00e9"),
        QStringLiteral("\u65e5\u672c\u8a9e"), QStringLiteral("\U0001F600 smile"),
        QStringLiteral("a\u00adb"), QStringLiteral(" "), QStringLiteral("x")};
    return texts;
}

std::vector<TFont> MeasuredFonts()
{
    TFont plain;
    TFont bold = plain;
    bold.SetStyle(fsBold);
    TFont fixed;
    fixed.SetName(QStringLiteral("Courier New"));
    fixed.SetPitch(TFont::fpFixed);
    fixed.SetSize(11);
    TFont serif;
    serif.SetName(QStringLiteral("Serif"));
    serif.SetStyle(fsItalic);
    serif.SetSize(13);
    return {plain, bold, fixed, serif};
}

TEST(RunWidthsTest, SummedWidthsEqualTheLayoutsOwn)
{
    TRunWidths widths;
    for (const TFont &font : MeasuredFonts())
        for (const QString &text : MeasuredTexts()) {
            SCOPED_TRACE(qPrintable(font.Name() + u' ' + text));
            EXPECT_EQ(widths.Extent(font, text), TRunWidths::PreciseExtent(font, text));
        }
    EXPECT_FALSE(TRunWidths::Summable(QStringLiteral("e\u0301")));
    EXPECT_FALSE(TRunWidths::Summable(QStringLiteral("\u65e5")));
    EXPECT_TRUE(TRunWidths::Summable(QStringLiteral("\u00e9\u03a9\u0416")));
}

// A canvas of another class measures every run through its own text extent: the layout's.
class TLayoutCanvas : public TCanvas
{
};

TEST(RunWidthsTest, ColumnsFromSummedWidthsEqualThoseFromTheLayout)
{
    TStylesCollection styles;
    styles.Add()->SetFontStyle(fsBold);
    styles.Add()->SetFontStyle(fsItalic);
    QStringList items;
    for (const QString &text : MeasuredTexts())
        items << QStringLiteral("\\S1\\%1\\T\\\\S2\\int\\T\\%1 entry").arg(text);
    items << QStringLiteral("AV\\TR\\\u00c9t\u00e9\\T\\x");
    TCanvas fastCanvas;
    TLayoutCanvas layoutCanvas;
    TComplexRender fast, layout;
    for (auto [render, canvas] : {std::pair<TComplexRender *, TCanvas *> {&fast, &fastCanvas},
             std::pair<TComplexRender *, TCanvas *> {&layout, &layoutCanvas}}) {
        render->SetCanvas(canvas);
        render->SetStyles(&styles);
        render->SetItems(items);
        render->ParseItems();
    }
    ASSERT_EQ(fast.Columns().size(), 3u);
    EXPECT_EQ(fast.Columns(), layout.Columns());
    EXPECT_EQ(fast.Width(), layout.Width());
    for (int i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(fast.ItemWidth(i), layout.ItemWidth(i));
        EXPECT_EQ(fast.ItemHeight(i), layout.ItemHeight(i));
    }
}

// Measuring every item at once reads the figures straight from the markup; they must be those of
// each item measured from its parse, for every kind of element and for the markup the quick
// reading leaves to the parse (escapes, open tags, custom elements, runs the layout measures).
TEST(RunWidthsTest, MeasuringEveryItemGivesTheFiguresOfEachParse)
{
    TStylesCollection styles;
    styles.Add()->SetFontStyle(fsBold);
    TFont large;
    large.SetSize(14);
    styles.Add()->SetFont(large);
    const QList<QPixmap> images = {QPixmap(10, 20), QPixmap(10, 20)};
    QStringList items;
    for (const QString &text : MeasuredTexts())
        items << QStringLiteral("\\S1\\%1\\T\\\\S2\\int\\T\\%1 entry").arg(text) << text;
    items << QString() << QStringLiteral("\\T\\lead") << QStringLiteral("a\\\\b\\T\\c")
          << QStringLiteral("open \\T") << QStringLiteral("\\I0\\img\\I-1\\\\I7\\")
          << QStringLiteral("\\S9\\bad\\S-1\\style\\S0\\base\\Sx\\")
          << QStringLiteral("\\X\\custom\\T\\\\X\\") << QStringLiteral("\\S1\\\\T\\")
          << QStringLiteral("\\Q\\unknown\\T\\office") << QStringLiteral("\\T\\\\TC\\mid\\TR\\r");
    for (const bool withImages : {false, true})
        for (const bool custom : {false, true}) {
            SCOPED_TRACE(
                QStringLiteral("images %1, custom %2").arg(withImages).arg(custom).toStdString());
            TCanvas eachCanvas, allCanvas;
            TComplexRender each, all;
            for (auto [render, canvas] :
                {std::pair<TComplexRender *, TCanvas *> {&each, &eachCanvas},
                    std::pair<TComplexRender *, TCanvas *> {&all, &allCanvas}}) {
                render->SetCanvas(canvas);
                render->SetStyles(&styles);
                if (withImages)
                    render->SetImages(&images);
                if (custom)
                    render->OnGetCustomElem = [](int, int Tag, int &, int &Style, QString &Text) {
                        Style = 2;
                        Text = QStringLiteral("tag %1").arg(Tag);
                    };
                render->SetItems(items);
            }
            // One by one, each from its parse, before the columns are worked out.
            for (int i = 0; i < items.size(); ++i)
                each.ItemHeight(i);
            all.ParseItems();
            EXPECT_EQ(all.Columns(), each.Columns());
            EXPECT_EQ(all.Width(), each.Width());
            for (int i = 0; i < items.size(); ++i) {
                SCOPED_TRACE(items.at(i).toStdString());
                EXPECT_EQ(all.ItemWidth(i), each.ItemWidth(i));
                EXPECT_EQ(all.ItemHeight(i), each.ItemHeight(i));
            }
        }
}

// Paints one text on a widget: through the renderer (which places a plain run's glyphs itself)
// or through the canvas (which shapes it).
class TRunWidget : public QWidget
{
public:
    QString Text;
    TFont Font;
    bool ThroughRender = false;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        TCanvas canvas(&painter);
        canvas.SetFont(Font);
        canvas.SetBrushColor(clNone);
        // Laid out as the system lays it out, as the renderer measures and sets its canvas.
        canvas.SetCharacterGrid(false);
        if (!ThroughRender) {
            canvas.TextOut(3, 2, Text);
            return;
        }
        TComplexRender render;
        render.SetFont(&Font);
        render.SetWithColumns(false);
        render.SetCanvas(&canvas);
        render.SetItems({Text});
        render.DrawItem(0, QRect(3, 2, width(), 20), false);
    }
};

TEST(ComplexRenderDrawing, ARunDrawnFromItsGlyphsLooksAsTheCanvasDrawsIt)
{
    TRunWidget widget;
    widget.resize(400, 30);
    for (const TFont &font : MeasuredFonts())
        for (const QString &text : MeasuredTexts()) {
            SCOPED_TRACE(text.toStdString() + " in " + font.Name().toStdString());
            widget.Font = font;
            widget.Font.SetColor(clNavy);
            widget.Text = text;
            widget.ThroughRender = false;
            const QImage canvas = widget.grab().toImage();
            widget.ThroughRender = true;
            const QImage render = widget.grab().toImage();
            EXPECT_TRUE(render == canvas);
        }
}

} // namespace
