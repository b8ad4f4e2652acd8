/*
 * Writes style lists as text and reads them back through memory buffers. FillStyles builds the
 * sample list and ExpectedText is the exact output for it, so a change to one needs the matching
 * change to the other. Save and Load wrap the stream calls; the tests compare the text, the styles
 * after a round trip, and the form of an empty list.
 */
#include "engine/text/styles/styles.h"

#include <gtest/gtest.h>

#include <QBuffer>

namespace {

// Three styles: defaults only, a few changes, and every property away from its default.
void FillStyles(TSyntStyles &Styles)
{
    Styles.SetName(QStringLiteral("SyntStyles1"));
    TStylesCollection *list = Styles.Styles();
    // Left untouched: its text holds just the generated name and the font members.
    list->Add();

    TSyntaxFormat *keyword = list->Add();
    // Covers both kinds of escape: é is written as #233 outside the quotes, and a quote inside
    // them is doubled.
    keyword->SetDisplayName(QStringLiteral("Mot-clé 'réservé'"));
    keyword->SetFontStyle(fsBold);
    keyword->SetFontColor(clNavy);

    TSyntaxFormat *all = list->Add();
    all->SetDisplayName(QStringLiteral("Marked"));
    all->SetEnabled(false);
    // The font is changed in a local variable and reaches the style only through SetFont.
    TFont font = all->Font();
    font.SetName(QStringLiteral("Arial"));
    // 12 points at 96 dots per inch are 12 * 96 / 72 = 16 pixels, which the text shows as Height =
    // -16.
    font.SetSize(12);
    font.SetCharset(RUSSIAN_CHARSET);
    font.SetColor(clHighlightText);
    font.SetStyle(fsItalic | fsStrikeOut);
    all->SetFont(font);
    all->SetBgColor(clHighlight);
    all->SetVertAlignment(vaBottom);
    all->SetFormatType(ftCustomFont);
    all->SetHidden(true);
    all->SetBorderTypeLeft(blSolid);
    all->SetBorderColorLeft(clRed);
    all->SetBorderTypeTop(blDash);
    // A colour without a name is written as a number with red in the lowest byte: 1 + 2 * 256 + 3
    // * 65536 = 197121.
    all->SetBorderColorTop(RGBColor(1, 2, 3));
    all->SetBorderTypeRight(blDouble);
    all->SetBorderColorRight(clBlue);
    all->SetBorderTypeBottom(blWavyLine);
    all->SetBorderColorBottom(clGreen);
    all->SetMultiLineBorder(true);
    all->SetReadOnly(true);
    all->SetChangeCase(ccTitle);
    all->SetFormatFlags(ffBold | ffHidden | ffFontName | ffVertAlign);
}

// The five font members appear for every item, even at their defaults; other properties such as
// Enabled or BgColor appear only when changed. Every line, the last one too, ends in CR LF.
const char16_t ExpectedText[]
    = u"object SyntStyles1: TSyntStyles\r\n"
      u"  Styles = <\r\n"
      u"    item\r\n"
      u"      DisplayName = 'Style 1'\r\n"
      u"      Font.Charset = DEFAULT_CHARSET\r\n"
      u"      Font.Color = clWindowText\r\n"
      u"      Font.Height = -13\r\n"
      u"      Font.Name = 'Courier New'\r\n"
      u"      Font.Style = []\r\n"
      u"    end\r\n"
      u"    item\r\n"
      u"      DisplayName = 'Mot-cl'#233' ''r'#233'serv'#233''''\r\n"
      u"      Font.Charset = DEFAULT_CHARSET\r\n"
      u"      Font.Color = clNavy\r\n"
      u"      Font.Height = -13\r\n"
      u"      Font.Name = 'Courier New'\r\n"
      u"      Font.Style = [fsBold]\r\n"
      u"    end\r\n"
      u"    item\r\n"
      u"      DisplayName = 'Marked'\r\n"
      u"      Enabled = False\r\n"
      u"      Font.Charset = RUSSIAN_CHARSET\r\n"
      u"      Font.Color = clHighlightText\r\n"
      u"      Font.Height = -16\r\n"
      u"      Font.Name = 'Arial'\r\n"
      u"      Font.Style = [fsItalic, fsStrikeOut]\r\n"
      u"      BgColor = clHighlight\r\n"
      u"      VertAlignment = vaBottom\r\n"
      u"      FormatType = ftCustomFont\r\n"
      u"      Hidden = True\r\n"
      u"      BorderTypeLeft = blSolid\r\n"
      u"      BorderColorLeft = clRed\r\n"
      u"      BorderTypeTop = blDash\r\n"
      u"      BorderColorTop = 197121\r\n"
      u"      BorderTypeRight = blDouble\r\n"
      u"      BorderColorRight = clBlue\r\n"
      u"      BorderTypeBottom = blWavyLine\r\n"
      u"      BorderColorBottom = clGreen\r\n"
      u"      MultiLineBorder = True\r\n"
      u"      ReadOnly = True\r\n"
      u"      ChangeCase = ccTitle\r\n"
      u"      FormatFlags = [ffBold, ffHidden, ffFontName, ffVertAlign]\r\n"
      u"    end>\r\n"
      u"end\r\n";

QString Save(TSyntStyles &Styles)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    Styles.SaveToStream(buffer);
    return QString::fromUtf8(buffer.data());
}

// The QBuffer works directly on bytes, so the array is declared first and outlives it.
void Load(TSyntStyles &Styles, const QString &Text)
{
    QByteArray bytes = Text.toUtf8();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    Styles.LoadFromStream(buffer);
}

TEST(SyntStylesTextForm, WritesFontMembersAlwaysAndLeavesDefaultsOut)
{
    TSyntStyles styles;
    FillStyles(styles);
    // Line by line, so that a mismatch shows where.
    const QStringList got = Save(styles).split(QStringLiteral("\r\n"));
    const QStringList want = QString::fromUtf16(ExpectedText).split(QStringLiteral("\r\n"));
    // The shorter list sets the limit, so no index runs out of range; the size check after the
    // loop catches missing or extra lines.
    for (int i = 0; i < qMin(got.size(), want.size()); ++i)
        EXPECT_EQ(got[i].toStdString(), want[i].toStdString()) << "line " << i + 1;
    EXPECT_EQ(got.size(), want.size());
}

TEST(SyntStylesTextForm, ReadsBackEqual)
{
    TSyntStyles written;
    FillStyles(written);
    const QString text = Save(written);

    TSyntStyles read;
    // The other name and the stale style show what loading replaces: the name stays, but the list
    // is exchanged and not appended to, giving 3 styles and not 4.
    read.SetName(QStringLiteral("Other"));
    read.Styles()->Add()->SetDisplayName(QStringLiteral("Stale"));
    Load(read, text);
    EXPECT_EQ(read.Name(), QStringLiteral("Other"));
    // Has to stop the test on failure, because the loop below indexes three items.
    ASSERT_EQ(read.Styles()->Count(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const TSyntaxFormat *a = written.Styles()->Items(i);
        const TSyntaxFormat *b = read.Styles()->Items(i);
        EXPECT_EQ(b->DisplayName(), a->DisplayName());
        EXPECT_EQ(b->Enabled(), a->Enabled());
        EXPECT_EQ(b->Font(), a->Font());
        EXPECT_TRUE(b->IsEqual(a));
        // IsEqual takes no account of borders, so the four sides are compared one by one, and the
        // multi-line setting after them.
        for (int side = 0; side < 4; ++side) {
            EXPECT_EQ(b->GetBorderType(side), a->GetBorderType(side));
            EXPECT_EQ(b->GetBorderColor(side), a->GetBorderColor(side));
        }
        EXPECT_EQ(b->MultiLineBorder(), a->MultiLineBorder());
    }
    // The name is part of the first line, so it must match before the two texts can be identical.
    read.SetName(written.Name());
    EXPECT_EQ(Save(read), text);
}

// Without items the closing bracket follows on the same line, with no item or blank line between.
TEST(SyntStylesTextForm, AnEmptyListIsWrittenClosedAtOnce)
{
    TSyntStyles styles;
    styles.SetName(QStringLiteral("Empty"));
    EXPECT_EQ(
        Save(styles), QStringLiteral("object Empty: TSyntStyles\r\n  Styles = <>\r\nend\r\n"));
}

} // namespace
