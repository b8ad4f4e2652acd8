/*
 * Checks the style editing frame against a TSyntaxFormat in both directions, then the painting of
 * the line type entries. Most of the work is table driven: a row acts on one control as a user
 * would, and the style is read to see what arrived. Further tests cover the reverse path from
 * style to controls, which controls the format type enables, and how the frame behaves with no
 * style or after its style is destroyed. The last test needs no frame and inspects the pixels of
 * an image.
 */
#include "engine/services/lexerdialogs/styleframe.h"

#include "engine/services/lexerdialogs/colorbox.h"
#include "engine/services/lexerdialogs/linetypebox.h"
#include "platform/gui/canvas.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <functional>

namespace {

// What the user does: picks an entry (the box reports it as activated).
void Pick(QComboBox *Box, int Index)
{
    Box->setCurrentIndex(Index);
    // Qt emits activated for a user's choice and not for setCurrentIndex, so without this line a
    // handler connected to activated would not run.
    Q_EMIT Box->activated(Index);
}

void PickColor(TColorBox *Box, TColor Color)
{
    const int index = Box->IndexOfColor(Color);
    // A fatal assertion leaves just this helper. A colour missing from the list therefore picks
    // nothing, and the calling test goes on with the failure recorded.
    ASSERT_GE(index, 0);
    Pick(Box, index);
}

// Styles owns Style, and Frame is declared last so that it is destroyed first, while the style it
// shows still exists.
struct TFrameFixture : ::testing::Test
{
    TStylesCollection Styles;
    TSyntaxFormat *Style = Styles.Add();
    TSyntStyleFrame Frame;
};

TEST_F(TFrameFixture, EachControlWritesItsFieldOfTheStyle)
{
    using F = TSyntStyleFrame;
    // Each row pairs an action on the frame with a check on the style. For the three-state boxes
    // the rows pin down one rule: checked sets both the flag and the attribute, unchecked sets the
    // flag but leaves the attribute off, and grey removes the flag.
    const struct
    {
        const char *Label;
        std::function<void(F &)> Act;
        std::function<void(const TSyntaxFormat &)> Check;
    } cases[] = {
        {"format type", [](F &f) { Pick(f.ComboBox1, int(ftBackGround)); },
            [](const TSyntaxFormat &s) { EXPECT_EQ(s.FormatType(), ftBackGround); }},
        {"background", [](F &f) { PickColor(f.ColorBox1, clTeal); },
            [](const TSyntaxFormat &s) { EXPECT_EQ(s.BgColor(), clTeal); }},
        {"background none", [](F &f) { PickColor(f.ColorBox1, clNone); },
            [](const TSyntaxFormat &s) { EXPECT_EQ(s.BgColor(), clNone); }},
        {"text colour, a system one", [](F &f) { PickColor(f.ColorBox2, clHighlight); },
            [](const TSyntaxFormat &s) { EXPECT_EQ(s.Font().Color(), clHighlight); }},
        {"bold checked", [](F &f) { f.CheckBox2->setCheckState(Qt::Checked); },
            [](const TSyntaxFormat &s) {
                EXPECT_TRUE(s.Font().Style().testFlag(fsBold));
                EXPECT_TRUE(s.FormatFlags().testFlag(ffBold));
            }},
        {"italic unchecked is a flag that sets no italic",
            [](F &f) { f.CheckBox3->setCheckState(Qt::Unchecked); },
            [](const TSyntaxFormat &s) {
                EXPECT_FALSE(s.Font().Style().testFlag(fsItalic));
                EXPECT_TRUE(s.FormatFlags().testFlag(ffItalic));
            }},
        {"underline grey takes the flag away",
            [](F &f) { f.CheckBox4->setCheckState(Qt::PartiallyChecked); },
            [](const TSyntaxFormat &s) {
                EXPECT_FALSE(s.FormatFlags().testFlag(ffUnderline));
                EXPECT_FALSE(s.Font().Style().testFlag(fsUnderline));
            }},
        {"strike-out checked", [](F &f) { f.CheckBox5->setCheckState(Qt::Checked); },
            [](const TSyntaxFormat &s) {
                EXPECT_TRUE(s.Font().Style().testFlag(fsStrikeOut));
                EXPECT_TRUE(s.FormatFlags().testFlag(ffStrikeOut));
            }},
        {"vertical alignment", [](F &f) { Pick(f.ComboBox2, int(vaBottom)); },
            [](const TSyntaxFormat &s) { EXPECT_EQ(s.VertAlignment(), vaBottom); }},
        {"hidden", [](F &f) { f.CheckBox1->setCheckState(Qt::Checked); },
            [](const TSyntaxFormat &s) {
                EXPECT_TRUE(s.Hidden());
                EXPECT_TRUE(s.FormatFlags().testFlag(ffHidden));
            }},
        {"read-only", [](F &f) { f.CheckBox7->setCheckState(Qt::Checked); },
            [](const TSyntaxFormat &s) {
                EXPECT_TRUE(s.ReadOnly());
                EXPECT_TRUE(s.FormatFlags().testFlag(ffReadOnly));
            }},
        {"multi-line border", [](F &f) { f.CheckBox6->setChecked(true); },
            [](const TSyntaxFormat &s) { EXPECT_TRUE(s.MultiLineBorder()); }},
        {"change case", [](F &f) { Pick(f.ComboBox7, int(ccTitle)); },
            [](const TSyntaxFormat &s) { EXPECT_EQ(s.ChangeCase(), ccTitle); }},
        {"left border", [](F &f) { Pick(f.LineTypeBoxes[0], int(blDashDot)); },
            [](const TSyntaxFormat &s) { EXPECT_EQ(s.BorderTypeLeft(), blDashDot); }},
        {"top border", [](F &f) { Pick(f.LineTypeBoxes[1], int(blWavyLine)); },
            [](const TSyntaxFormat &s) { EXPECT_EQ(s.BorderTypeTop(), blWavyLine); }},
        {"right border", [](F &f) { Pick(f.LineTypeBoxes[2], int(blSolid3)); },
            [](const TSyntaxFormat &s) { EXPECT_EQ(s.BorderTypeRight(), blSolid3); }},
        {"bottom border", [](F &f) { Pick(f.LineTypeBoxes[3], int(blDouble)); },
            [](const TSyntaxFormat &s) { EXPECT_EQ(s.BorderTypeBottom(), blDouble); }},
        {"left border colour", [](F &f) { PickColor(f.BorderColorBoxes[0], clRed); },
            [](const TSyntaxFormat &s) { EXPECT_EQ(s.BorderColorLeft(), clRed); }},
        {"top border colour", [](F &f) { PickColor(f.BorderColorBoxes[1], clNavy); },
            [](const TSyntaxFormat &s) { EXPECT_EQ(s.BorderColorTop(), clNavy); }},
        {"right border colour", [](F &f) { PickColor(f.BorderColorBoxes[2], clCream); },
            [](const TSyntaxFormat &s) { EXPECT_EQ(s.BorderColorRight(), clCream); }},
        {"bottom border colour", [](F &f) { PickColor(f.BorderColorBoxes[3], clLime); },
            [](const TSyntaxFormat &s) { EXPECT_EQ(s.BorderColorBottom(), clLime); }},
        {"custom colour",
            [](F &f) {
                // Activating the custom entry asks this handler for a colour. Returning true
                // accepts what it put into C, so RGB 1, 2, 3 must reach the style.
                f.ColorBox1->OnGetCustomColor = [](TColor &C) {
                    C = RGBColor(1, 2, 3);
                    return true;
                };
                Pick(f.ColorBox1, f.ColorBox1->CustomIndex());
            },
            [](const TSyntaxFormat &s) { EXPECT_EQ(s.BgColor(), RGBColor(1, 2, 3)); }},
        {"custom colour cancelled",
            [](F &f) {
                // False means the user gave up, so the background has to remain the clYellow that
                // the loop below sets.
                f.ColorBox1->OnGetCustomColor = [](TColor &) { return false; };
                Pick(f.ColorBox1, f.ColorBox1->CustomIndex());
            },
            [](const TSyntaxFormat &s) { EXPECT_EQ(s.BgColor(), clYellow); }},
        {"font",
            [](F &f) {
                // Takes the place of a modal font dialog, which would block the test. The handler
                // changes name and size and leaves the colour alone.
                f.OnChooseFont = [](TFont &Font) {
                    Font.SetName(QStringLiteral("Courier New"));
                    Font.SetSize(14);
                    return true;
                };
                // click() does nothing on a disabled button. It works here because the loop gives
                // the style ftCustomFont, the type that enables Button3.
                f.Button3->click();
            },
            [](const TSyntaxFormat &s) {
                EXPECT_EQ(s.Font().Name(), QStringLiteral("Courier New"));
                EXPECT_EQ(s.Font().Size(), 14);
                EXPECT_EQ(s.Font().Color(), clMaroon) << "the colour stays the style's";
            }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        // A fresh collection and frame for every row, so no row depends on what an earlier one
        // wrote. The frame is declared after the collection and so goes away before it.
        TStylesCollection styles;
        TSyntaxFormat *style = styles.Add();
        style->SetFormatType(ftCustomFont);
        // Yellow and maroon are not picked by any row, so a row that expects another colour cannot
        // pass on the starting value.
        style->SetBgColor(clYellow);
        style->SetFontColor(clMaroon);
        TSyntStyleFrame frame;
        frame.SetStyle(style);
        c.Act(frame);
        c.Check(*style);
    }
}

TEST_F(TFrameFixture, FlagRulesOfTheThreeStateBoxes)
{
    // Neither flag belongs to one of the six boxes below, so all six must start grey. They also
    // serve as witnesses: a box may change its own flag but must leave these two alone.
    Style->SetFormatFlags(ffFontName | ffVertAlign);
    Frame.SetStyle(Style);
    for (QCheckBox *box : {Frame.CheckBox2, Frame.CheckBox3, Frame.CheckBox4, Frame.CheckBox5,
             Frame.CheckBox1, Frame.CheckBox7})
        EXPECT_EQ(box->checkState(), Qt::PartiallyChecked);
    Frame.CheckBox3->setCheckState(Qt::Checked);
    EXPECT_EQ(Style->FormatFlags(), ffFontName | ffVertAlign | ffItalic)
        << "grey to checked adds the flag; the font flags of the upper bits stay as they were";
    // From grey to unchecked adds ffReadOnly although the value stays false. The flag says that
    // the style decides this attribute, and the value says what it decides.
    Frame.CheckBox7->setCheckState(Qt::Unchecked);
    EXPECT_EQ(Style->FormatFlags(), ffFontName | ffVertAlign | ffItalic | ffReadOnly);
    EXPECT_FALSE(Style->ReadOnly());
    // Back to grey removes ffItalic alone; ffReadOnly, added by the other box, has to survive.
    Frame.CheckBox3->setCheckState(Qt::PartiallyChecked);
    EXPECT_EQ(Style->FormatFlags(), ffFontName | ffVertAlign | ffReadOnly);

    Style->SetFormatType(ftColor);
    // Starting from no flags at all makes the comparison after the pick show exactly what choosing
    // the custom font adds.
    Style->SetFormatFlags({});
    Frame.SetStyle(Style);
    Pick(Frame.ComboBox1, int(ftCustomFont));
    EXPECT_EQ(Style->FormatFlags(), ffFontName | ffFontSize | ffFontCharset | ffVertAlign)
        << "choosing the custom font adds the four font flags";
}

TEST_F(TFrameFixture, ReadingAStyleSetsEveryControl)
{
    Style->SetFormatType(ftColor);
    Style->SetBgColor(clSkyBlue);
    Style->SetFontColor(RGBColor(10, 20, 30));
    Style->SetFontStyle(TFontStyles(fsBold | fsUnderline));
    // Combined with the font style above, this gives every box state: bold has flag and attribute
    // and shows checked, italic has just the flag and shows unchecked, and strike-out has no flag
    // and shows grey.
    Style->SetFormatFlags(ffBold | ffItalic | ffUnderline | ffHidden);
    Style->SetHidden(true);
    Style->SetReadOnly(true);
    Style->SetVertAlignment(vaTop);
    Style->SetMultiLineBorder(true);
    Style->SetChangeCase(ccToggle);
    // Four different line types, and four different colours below, so two sides swapped by mistake
    // cannot go unnoticed.
    const TBorderLineType types[4] = {blDot, blSolid2, blDashDotDot, blDash};
    const TColor colors[4] = {clGreen, clPurple, RGBColor(7, 8, 9), clWhite};
    for (int side = 0; side < 4; ++side) {
        Style->SetBorderType(side, types[side]);
        Style->SetBorderColor(side, colors[side]);
    }
    Frame.SetStyle(Style);

    EXPECT_EQ(Frame.ComboBox1->currentIndex(), int(ftColor));
    EXPECT_EQ(Frame.ColorBox1->Selected(), clSkyBlue);
    EXPECT_EQ(Frame.ColorBox2->Selected(), RGBColor(10, 20, 30));
    EXPECT_EQ(Frame.ColorBox2->currentIndex(), Frame.ColorBox2->CustomIndex())
        << "an unlisted colour goes through the custom entry";
    EXPECT_EQ(Frame.CheckBox2->checkState(), Qt::Checked);
    EXPECT_EQ(Frame.CheckBox3->checkState(), Qt::Unchecked);
    EXPECT_EQ(Frame.CheckBox4->checkState(), Qt::Checked);
    EXPECT_EQ(Frame.CheckBox5->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(Frame.CheckBox1->checkState(), Qt::Checked);
    EXPECT_EQ(Frame.CheckBox7->checkState(), Qt::PartiallyChecked) << "ffReadOnly is off";
    EXPECT_TRUE(Frame.CheckBox6->isChecked());
    EXPECT_EQ(Frame.ComboBox2->currentIndex(), int(vaTop));
    EXPECT_EQ(Frame.ComboBox7->currentIndex(), int(ccToggle));
    for (int side = 0; side < 4; ++side) {
        SCOPED_TRACE(side);
        EXPECT_EQ(Frame.LineTypeBoxes[side]->currentIndex(), int(types[side]));
        EXPECT_EQ(Frame.BorderColorBoxes[side]->Selected(), colors[side]);
    }

    // Showing writes nothing back.
    TStylesCollection copy;
    // The copy is taken after the first showing, so IsEqual covers only the second one. The flags
    // comparison at the end uses the values set at the top of the test and so covers both.
    copy.Add()->Assign(Style);
    Frame.ShowStyle();
    EXPECT_TRUE(copy.Items(0)->IsEqual(Style));
    EXPECT_EQ(Style->FormatFlags(), ffBold | ffItalic | ffUnderline | ffHidden);
}

TEST_F(TFrameFixture, EnablingFollowsTheFormatType)
{
    struct TRow
    {
        const char *Label;
        bool HasStyle;
        TFormatType Type;
        bool DisableStyle;
        // Expected enabled states: the format type box, the text colour with its label, the
        // alignment box with the four font style boxes, and the font button.
        bool TypeBox, TextColor, Font, FontButton;
    };
    // The types form a ladder: custom font enables everything, font attributes lose the font
    // button, colours also lose the font boxes, and background only loses the text colour too.
    // DisableStyle switches off the type box but not its label.
    const TRow rows[] = {
        {"no style", false, ftCustomFont, false, false, false, false, false},
        {"custom font", true, ftCustomFont, false, true, true, true, true},
        {"font attributes", true, ftFontAttr, false, true, true, true, false},
        {"colours", true, ftColor, false, true, true, false, false},
        {"background only", true, ftBackGround, false, true, false, false, false},
        {"type locked", true, ftCustomFont, true, false, true, true, true},
    };
    for (const TRow &r : rows) {
        SCOPED_TRACE(r.Label);
        Style->SetFormatType(r.Type);
        TSyntStyleFrame frame;
        // Set before SetStyle, so that the enabling done while the style is shown already takes it
        // into account.
        frame.DisableStyle = r.DisableStyle;
        frame.SetStyle(r.HasStyle ? Style : nullptr);
        EXPECT_EQ(frame.Label1->isEnabled(), r.HasStyle);
        EXPECT_EQ(frame.ComboBox1->isEnabled(), r.TypeBox);
        EXPECT_EQ(frame.Label2->isEnabled(), r.HasStyle);
        EXPECT_EQ(frame.ColorBox1->isEnabled(), r.HasStyle);
        EXPECT_EQ(frame.Label3->isEnabled(), r.TextColor);
        EXPECT_EQ(frame.ColorBox2->isEnabled(), r.TextColor);
        EXPECT_EQ(frame.Label4->isEnabled(), r.Font);
        EXPECT_EQ(frame.ComboBox2->isEnabled(), r.Font);
        for (QCheckBox *box : {frame.CheckBox2, frame.CheckBox3, frame.CheckBox4, frame.CheckBox5})
            EXPECT_EQ(box->isEnabled(), r.Font);
        EXPECT_EQ(frame.Button3->isEnabled(), r.FontButton);
        EXPECT_TRUE(frame.CheckBox1->isEnabled()) << "the other controls stay enabled";
    }

    Style->SetFormatType(ftCustomFont);
    Frame.SetStyle(Style);
    // The rows above tested a type present at loading. Here it changes through the box while the
    // style is shown, so enabling has to be worked out again at once, in both directions.
    Pick(Frame.ComboBox1, int(ftBackGround));
    EXPECT_FALSE(Frame.ColorBox2->isEnabled());
    EXPECT_FALSE(Frame.Button3->isEnabled());
    EXPECT_FALSE(Frame.CheckBox2->isEnabled());
    Pick(Frame.ComboBox1, int(ftCustomFont));
    EXPECT_TRUE(Frame.ColorBox2->isEnabled());
    EXPECT_TRUE(Frame.Button3->isEnabled());
    EXPECT_TRUE(Frame.CheckBox5->isEnabled());
}

TEST_F(TFrameFixture, WithoutAStyleNothingIsWritten)
{
    Style->SetBgColor(clAqua);
    Frame.SetStyle(Style);
    Frame.SetStyle(nullptr);
    EXPECT_EQ(Frame.ColorBox1->Selected(), clAqua) << "the controls keep what they showed";
    // The controls can still be operated with no style set, so each handler has to cope with a
    // null style. The formerly shown style must keep its defaults.
    Frame.CheckBox2->setCheckState(Qt::Checked);
    Frame.CheckBox6->setChecked(true);
    Pick(Frame.ComboBox7, int(ccUpper));
    // Called directly because the colour box was not touched; the handler itself has to do nothing
    // when there is no style.
    Frame.ColorBox1Change();
    EXPECT_FALSE(Style->Font().Style().testFlag(fsBold));
    EXPECT_FALSE(Style->MultiLineBorder());
    EXPECT_EQ(Style->ChangeCase(), ccNone);

    // A style that goes away while shown is let go of.
    Frame.SetStyle(Style);
    // Clear destroys the style while the frame shows it. If the frame kept the pointer, the check
    // box change at the end would write into freed memory.
    Styles.Clear();
    EXPECT_EQ(Frame.Style(), nullptr);
    Frame.CheckBox7->setCheckState(Qt::Checked);
}

TEST(LineTypeBox, EntriesAreDrawnAsSampleLines)
{
    QImage image(60, 14, QImage::Format_RGB32);
    auto darkInRow = [&image](int Y) {
        int n = 0;
        for (int x = 0; x < image.width(); ++x)
            n += qGray(image.pixel(x, Y)) < 128;
        return n;
    };
    for (TBorderLineType type : {blNone, blSolid, blDot, blDouble}) {
        SCOPED_TRACE(int(type));
        // Red differs from both colours passed to DrawItem, so a white corner afterwards proves
        // that the background was painted.
        image.fill(Qt::red);
        {
            // The inner block ends the painter before the pixels are read and before the next
            // round fills the image again. The canvas is declared second and so is destroyed
            // before the painter it uses.
            QPainter painter(&image);
            TCanvas canvas(&painter);
            TLineTypeBox::DrawItem(canvas, image.rect(), type, clWhite, clBlack);
        }
        EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255)) << "the background is filled";
        const int middle = 7;
        if (type == blNone) {
            EXPECT_EQ(darkInRow(middle), 0);
            continue;
        }
        // Three rows are added up because a line need not fall on row 7 itself, as with the two
        // strokes of a double line.
        const int dark = darkInRow(middle) + darkInRow(middle - 1) + darkInRow(middle + 1);
        EXPECT_GT(dark, 0);
        EXPECT_EQ(qGray(image.pixel(1, middle)), 255) << "starts 2 pixels inside the left edge";
        EXPECT_EQ(qGray(image.pixel(58, middle)), 255);
        if (type == blSolid) {
            // With 2 pixels left free at each end, 56 of the 60 columns remain for the line. The
            // limit of 54 allows 2 to be missing; a dotted line has gaps and must stay below it.
            EXPECT_GE(darkInRow(middle), 60 - 6);
        }
        if (type == blDot) {
            EXPECT_LT(darkInRow(middle), 60 - 6);
        }
    }
}

} // namespace
