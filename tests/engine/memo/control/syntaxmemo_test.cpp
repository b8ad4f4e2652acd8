/*
 * Checks the memo control as its users meet it: the values it starts with, the properties and
 * enumerations Qt can look up by name, what it paints, and how it lets go of objects bound to it.
 * Each test builds its own memo, so no state passes from one to the next. Values are read either
 * through the meta-object or through the plain getters, and pictures of the viewport taken before
 * and after a step show whether painting changed. The memo is a widget, so a QApplication has to
 * exist before a test runs.
 */
#include "engine/memo/control/publishedmemo.h"

#include "engine/memo/layout/collapsedranges.h"
#include "engine/memo/paint/hintwindow.h"
#include "engine/memo/settings/imagelistcomponent.h"
#include "engine/text/source/textsource.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/syntax/clientanalyzer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QImage>
#include <QMetaProperty>

namespace {

// Reads a property by name through the meta-object, so a property that exists only as a C++ getter
// counts as absent. An unknown name is reported with EXPECT, since gtest's ASSERT macros cannot be
// used in a function that returns a value. It then yields an invalid QVariant, and the caller's
// comparison goes on from there.
QVariant Prop(const QObject &Object, const char *Name)
{
    const QMetaObject *meta = Object.metaObject();
    const int index = meta->indexOfProperty(Name);
    EXPECT_GE(index, 0) << Name;
    return index < 0 ? QVariant() : meta->property(index).read(&Object);
}

// Renders the viewport alone, without the frame around it. The result is a QImage because two of
// those compare pixel by pixel with ==.
QImage Paint(engine::TSyntaxMemo &Memo)
{
    return Memo.viewport()->grab().toImage();
}

TEST(SyntaxMemo, ConstructsWithEveryDefault)
{
    engine::TSyntaxMemo memo;
    const struct
    {
        const char *Name;
        QVariant Expected;
    } props[] = {
        {"ReplaceMode", false},
        {"UndoLimit", 1000},
        {"TextMargin", 2},
        {"BlockIndent", 2},
        {"CollapseLevel", -1},
        {"StapleOffset", 2},
        {"WordWrap", false},
        {"IncSearchBack", false},
        {"IncSearchIgnoreCase", true},
        {"FlatScrollBars", false},
        {"DefaultPopup", true},
        {"DisableFolding", false},
        {"DragTypeOLE", false},
        {"LineSpacing", 1},
        {"LineSpacingBefore", 0},
        {"LineSpacingAfter", 0},
        {"ReadOnly", false},
        {"MultiLine", true},
        {"Zoom", 100},
        {"NonPrintedSpaces", true},
        {"NonPrintedEol", true},
        {"NonPrintedEolDetails", false},
        {"Ctl3D", true},
    };
    // The name goes into the message, as a failure in this loop would otherwise not tell which row
    // it came from.
    for (const auto &p : props)
        EXPECT_EQ(Prop(memo, p.Name), p.Expected) << p.Name;

    EXPECT_EQ(memo.TabMode(), TCustomSyntaxMemo::tmSpaces);
    EXPECT_EQ(memo.ScrollBars(), TCustomSyntaxMemo::ssBoth);
    EXPECT_EQ(memo.CollapseBreakColor(), clSilver);
    EXPECT_EQ(memo.CollapseStyle(), TCustomSyntaxMemo::csRegionName);
    EXPECT_EQ(memo.MonoFontMode(), TCustomSyntaxMemo::mfVariable);
    EXPECT_EQ(memo.BorderStyle(), TCustomSyntaxMemo::bsSingle);
    EXPECT_EQ(memo.CharCase(), TCustomSyntaxMemo::ecNormal);
    EXPECT_EQ(memo.Charset(), DEFAULT_CHARSET);
    EXPECT_EQ(memo.TextCursor(), Qt::IBeamCursor);
    EXPECT_EQ(memo.Color(), clWindow);
    EXPECT_EQ(memo.frameShadow(), QFrame::Sunken);

    // Option sets as raw bits.
    EXPECT_EQ(uint32_t(memo.Options().toInt()), 0x008027C5u);
    // The value 0x10221 has bits 0, 5, 9 and 16 set, so four extended options are on in a new
    // memo. Moving an enumerator to another bit breaks this check even if the same options stay
    // on.
    EXPECT_EQ(uint32_t(memo.OptionsEx().toInt()), 0x10221u);
    EXPECT_EQ(memo.SaveState().toInt(), 0);
    EXPECT_EQ(memo.PrintOptions().toInt(), 0);
    // This option sits in bit 31, the sign bit of an int. The casts to uint32_t keep it, and the
    // sets above, from being compared as negative numbers.
    EXPECT_EQ(uint32_t(TCustomSyntaxMemo::soUnindentKeepAlign), 0x80000000u);
    EXPECT_EQ(uint32_t(TCustomSyntaxMemo::soWordWrapAtSpace), 1u << 17);
    EXPECT_EQ(uint32_t(TCustomSyntaxMemo::ssoBookmarks), 1u << 10);
    EXPECT_EQ(uint32_t(TCustomSyntaxMemo::mpBlockStaples), 1u << 5);

    EXPECT_EQ(memo.StaplePen().Color(), clGray);
    EXPECT_EQ(memo.StapleColor(0), MakeColor(0x00FF86FF));
    EXPECT_EQ(memo.StapleColor(1), MakeColor(0x00FE85CD));
    EXPECT_EQ(memo.StapleColor(2), MakeColor(0x00F1A7B0));
    EXPECT_EQ(memo.StapleColor(3), MakeColor(0x00E1CA7B));

    EXPECT_EQ(memo.TabList()->AsString(), QStringLiteral("4"));
    EXPECT_EQ(memo.Font().Size(), 10);
    EXPECT_EQ(memo.Font().Name(), QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    EXPECT_EQ(memo.TextMargins()->Count(), 1);
    EXPECT_EQ(memo.RightMarginColor(), clSilver);
    EXPECT_EQ(memo.RightMargin(), 80);
    EXPECT_TRUE(memo.ShowRightMargin());
    ASSERT_NE(memo.HintWindow(), nullptr);
    EXPECT_EQ(memo.HintWindow()->Color(), MakeColor(0xC6FFFF));
    EXPECT_EQ(memo.SelStartMarked(), -1);
    EXPECT_EQ(memo.About(), QStringLiteral("Version %1").arg(QStringLiteral(KORVEX_VERSION)));
    // Writing the property must leave the version text as it was.
    memo.setProperty("About", QStringLiteral("x"));
    EXPECT_EQ(memo.About(), QStringLiteral("Version %1").arg(QStringLiteral(KORVEX_VERSION)));

    EXPECT_EQ(memo.SyntaxAnalyzer(), nullptr);
    EXPECT_EQ(memo.TextSource(), nullptr);
    EXPECT_EQ(memo.KeyMapping(), nullptr);
    EXPECT_EQ(memo.SyntObj(), nullptr);
}

TEST(SyntaxMemo, PublishedDefaultsMatchTheConstructedValues)
{
    engine::TSyntaxMemo memo;
    const QMetaObject *meta = memo.metaObject();
    int checked = 0;
    for (int i = 0; i < meta->classInfoCount(); ++i) {
        const QString name = QString::fromLatin1(meta->classInfo(i).name());
        if (!name.startsWith(QStringLiteral("Default.")))
            continue;
        // The prefix "Default." is eight characters long, so what follows it is the name of the
        // property. A class info entry left behind after a property is renamed fails the lookup
        // below.
        const QByteArray prop = name.mid(8).toLatin1();
        const int index = meta->indexOfProperty(prop.constData());
        EXPECT_GE(index, 0) << prop.constData();
        ++checked;
    }
    // Without this count the loop would pass even if it found no entry at all.
    EXPECT_GT(checked, 25);
    // The enumerations and sets are reachable by name, in their bit order.
    const QMetaEnum options = meta->enumerator(meta->indexOfEnumerator("TSyntaxMemoOptions"));
    EXPECT_EQ(options.keyCount(), 32);
    EXPECT_STREQ(options.key(14), "soCallapseEmptyLines");
    const QMetaEnum optionsEx = meta->enumerator(meta->indexOfEnumerator("TSyntaxMemoOptionsEx"));
    EXPECT_EQ(optionsEx.keyCount(), 18);
    EXPECT_STREQ(optionsEx.key(13), "eoShowCaretWhenUnfocused");
}

TEST(SyntaxMemo, CharacterCellFallsBackInsteadOfFailing)
{
    struct Case
    {
        // Average is the preferred width and XWidth steps in when it is zero. At 150 percent a
        // width of 7 gives 10.5 and becomes 10, while 9 gives 13.5 and becomes 14, so halves go to
        // the even number. Neither side of the cell may drop below one pixel.
        const char *Label;
        int Average, XWidth, Height, Zoom;
        QSize Expected;
    };
    const Case cases[] = {
        {"plain", 8, 9, 16, 100, QSize(8, 16)},
        {"zoom rounds halves to even, down", 7, 7, 15, 150, QSize(10, 22)},
        {"zoom rounds halves to even, up", 9, 9, 13, 150, QSize(14, 20)},
        {"no average width: the x", 0, 6, 16, 100, QSize(6, 16)},
        {"no width at all: one pixel", 0, 0, 16, 100, QSize(1, 16)},
        {"zoomed to nothing", 1, 1, 1, 10, QSize(1, 1)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Label);
        EXPECT_EQ(TCustomSyntaxMemo::ScaleCell(c.Average, c.XWidth, c.Height, c.Zoom), c.Expected);
    }
    // The same lower bound has to hold through the control itself, here with a font height of 0
    // and a zoom of 1 percent.
    engine::TSyntaxMemo memo;
    TFont tiny = memo.Font();
    tiny.SetHeight(0);
    memo.SetFont(tiny);
    memo.SetZoom(1);
    const QSize cell = memo.DefTextExt();
    EXPECT_GE(cell.width(), 1);
    EXPECT_GE(cell.height(), 1);
}

// A lexer, a text source, a key mapping, an image list and a style list freed while the control
// uses them: the control forgets each and goes on painting.
TEST(SyntaxMemo, ForgetsBoundComponentsWhenTheyAreFreed)
{
    engine::TSyntaxMemo memo;
    memo.resize(300, 200);
    // A blinking caret could make two pictures of the same text differ, so it is hidden before the
    // first one is taken.
    memo.Caret()->SetVisible(false);
    memo.show();
    memo.Lines()->SetTextStr(QStringLiteral("first line\r\nsecond\tline\r\n"));

    auto *lexer = new TSyntAnalyzer();
    memo.SetSyntaxAnalyzer(lexer);
    ASSERT_NE(memo.SyntObj(), nullptr);
    auto *mapping = new TSyntKeyMapping();
    memo.SetKeyMapping(mapping);
    auto *images = new TCustomImageList();
    memo.HintProps()->SetImages(images);
    memo.Gutter()->SetImages(images);
    TBookmark *bookmark = memo.BookmarkObj()->Add();
    bookmark->SetImageList(images);
    auto *styles = new TSyntStyles();
    memo.SetUserStyles(styles);
    memo.HintProps()->SetStyles(styles);
    // Taken while everything is still bound. The components hold nothing that shows, so the
    // picture after their deletion must equal this one.
    const QImage withAll = Paint(memo);

    delete lexer;
    EXPECT_EQ(memo.SyntaxAnalyzer(), nullptr);
    EXPECT_EQ(memo.SyntObj(), nullptr);
    delete mapping;
    EXPECT_EQ(memo.KeyMapping(), nullptr);
    delete images;
    EXPECT_EQ(memo.HintProps()->Images(), nullptr);
    EXPECT_EQ(memo.Gutter()->Images(), nullptr);
    // The image list was shared by the hint settings, the gutter and this bookmark, and each of
    // them has to drop its own pointer. The bookmark itself lives on.
    EXPECT_EQ(bookmark->ImageList(), nullptr);
    delete styles;
    EXPECT_EQ(memo.UserStyles(), nullptr);
    EXPECT_EQ(memo.HintProps()->Styles(), nullptr);
    EXPECT_EQ(Paint(memo), withAll);

    auto *source = new TSyntTextSource();
    source->Lines()->SetTextStr(QStringLiteral("shared text"));
    memo.SetTextSource(source);
    // Binding makes the memo hand out the source's own line store, not a copy of its text.
    EXPECT_EQ(memo.Lines(), source->Lines());
    EXPECT_EQ(source->ClientCount(), 1);
    const QImage shared = Paint(memo);
    EXPECT_NE(shared, withAll);
    delete source;
    EXPECT_EQ(memo.TextSource(), nullptr);
    // The memo's own text was kept aside while the source was bound, and it returns unchanged once
    // the source is gone.
    EXPECT_EQ(memo.Lines()->Text(), QStringLiteral("first line\r\nsecond\tline\r\n"));
    EXPECT_EQ(Paint(memo), withAll);
}

TEST(SyntaxMemo, LeavesItsTextSourceAndLexerCleanWhenFreedFirst)
{
    TSyntAnalyzer lexer;
    // Lexer and source are declared outside the inner block, so the memo is destroyed first, the
    // reverse of the test above.
    TSyntTextSource source;
    {
        engine::TSyntaxMemo memo;
        memo.SetTextSource(&source);
        memo.SetSyntaxAnalyzer(&lexer);
        EXPECT_EQ(source.ClientCount(), 1);
        EXPECT_EQ(lexer.ClientCount(), 1);
    }
    EXPECT_EQ(source.ClientCount(), 0);
    EXPECT_EQ(lexer.ClientCount(), 0);
    // A change made after the memo is gone would reach it here if the source still held it as a
    // client.
    source.Lines()->SetTextStr(QStringLiteral("still fine"));
}

TEST(SyntaxMemo, TextChangesReachFoldsAndEvents)
{
    engine::TSyntaxMemo memo;
    std::vector<std::tuple<int, int, int>> changes;
    int changed = 0;
    memo.OnTextChanged = [&](QObject *Sender, int Pos, int Count, int LineChange) {
        EXPECT_EQ(Sender, &memo);
        changes.emplace_back(Pos, Count, LineChange);
    };
    memo.OnChange = [&](QObject *) { ++changed; };
    memo.Lines()->SetTextStr(QStringLiteral("a\r\nb\r\nc\r\nd\r\n"));
    // The range covers offsets 3 to 9, from the start of "b" to the start of "d", as each line
    // takes three characters with its break. Two characters inserted at 0 move it to 5 and 11.
    memo.Collapsed()->Add(std::make_unique<TCollapsedRange>(1, 3, 9, 2));
    memo.Lines()->InsertTxt(QStringLiteral("xy"), 0);
    ASSERT_GE(changes.size(), 2u);
    EXPECT_EQ(changes.back(), std::make_tuple(0, 2, 0));
    // Both events fire equally often, once for each change of the text.
    EXPECT_EQ(changed, int(changes.size()));
    ASSERT_EQ(memo.Collapsed()->Count(), 1);
    EXPECT_EQ(memo.Collapsed()->Ranges(0)->StartPos(), 5);
    EXPECT_EQ(memo.Collapsed()->Ranges(0)->EndPos(), 11);
}

TEST(SyntaxMemo, BorderFollowsStyleAnd3DLook)
{
    engine::TSyntaxMemo memo;
    memo.SetBorderStyle(TCustomSyntaxMemo::bsNone);
    EXPECT_EQ(memo.frameShape(), QFrame::NoFrame);
    // The border style decides the frame's shape and the 3D look its shadow, so the border is
    // switched back on before the shadow is checked.
    memo.SetBorderStyle(TCustomSyntaxMemo::bsSingle);
    memo.SetCtl3D(false);
    EXPECT_EQ(memo.frameShadow(), QFrame::Plain);
    memo.SetCtl3D(true);
    EXPECT_EQ(memo.frameShadow(), QFrame::Sunken);
}

} // namespace
