/*
 * Checks the short labels for a document's line ends and coding, and the rewriting of line breaks
 * in a string. The functions under test take all they need as arguments, so no window or file is
 * set up.
 */
#include "app/encodings/encodinglabels.h"

#include <gtest/gtest.h>

namespace {

TEST(EncodingLabelsTest, PanelsNameTheLineEndsAndTheCoding)
{
    EXPECT_EQ(LineEndLabel(tfCR_NL), QStringLiteral("WIN"));
    EXPECT_EQ(LineEndLabel(tfCR), QStringLiteral("MAC"));
    EXPECT_EQ(LineEndLabel(tfNL), QStringLiteral("UNIX"));
    EXPECT_EQ(LineEndLabel(tfDefault), QString());
    struct Case
    {
        TTextCoding Coding;
        int CodePage;
        bool NoBOM;
        const char *Expected;
    };
    // The label hides the page number: 850 and 1252 both read ANSI.
    const Case cases[] = {
        {tcAnsi, 0, false, "ANSI"},
        {tcAnsi, 1, false, "OEM"},
        {tcAnsi, 850, false, "ANSI"}, // only the system OEM page shows OEM
        {tcAnsi, 1252, false, "ANSI"},
        {tcUnicode, 0, false, "UNI"},
        {tcSwapUnicode, 0, false, "UNI BE"},
        {tcUTF8, 0, false, "UTF8"},
        {tcUTF8, 0, true, "UTF8 sans BOM"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Expected);
        EXPECT_EQ(CodingLabel(c.Coding, c.CodePage, c.NoBOM), QString::fromLatin1(c.Expected));
    }
}

TEST(EncodingLabelsTest, ConversionChangesOnlyTheBreaks)
{
    // Holds all three kinds of break, some after trailing blanks. CR LF counts as one break but CR
    // CR as two, so "c \r\rd" becomes "c \n\nd" with tfNL.
    const QString mixed = QStringLiteral("a  \r\nb\t\nc \r\rd\n");
    EXPECT_EQ(ConvertLineEnds(mixed, tfNL), QStringLiteral("a  \nb\t\nc \n\nd\n"));
    EXPECT_EQ(ConvertLineEnds(mixed, tfCR_NL), QStringLiteral("a  \r\nb\t\r\nc \r\n\r\nd\r\n"));
    EXPECT_EQ(ConvertLineEnds(mixed, tfCR), QStringLiteral("a  \rb\t\rc \r\rd\r"));
    EXPECT_EQ(ConvertLineEnds(mixed, tfDefault), mixed);
    EXPECT_EQ(ConvertLineEnds(QStringLiteral("no break"), tfNL), QStringLiteral("no break"));
}

} // namespace
