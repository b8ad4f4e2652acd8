/*
 * Checks the text helpers behind the editor handlers on plain strings, characters and offsets,
 * without a window. Most tests run a table of inputs and name the current one with SCOPED_TRACE,
 * so a failure tells which case broke. Helpers that may find nothing answer with an empty optional
 * or a null character, and those refusals are tested beside the results.
 */
#include "documents/window/editorhandlers_text.h"

#include <gtest/gtest.h>

namespace {

TEST(EditorHandlerText, NbBlancsDebutNeverCountsTheLastCharacter)
{
    // Leading blanks are counted up to the last character, which is left out even when it is
    // blank: two spaces give 1, while four spaces and a brace give 4.
    const struct
    {
        const char *Text;
        int Expected;
    } cases[] = {
        {"", 0},
        {" ", 0},
        {"  ", 1},
        {"\t x", 2},
        {"    }", 4},
        {"x  ", 0},
        {"  \t", 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(NbBlancsDebut(QString::fromUtf8(c.Text)), c.Expected);
    }
}

TEST(EditorHandlerText, ClosingPartners)
{
    EXPECT_EQ(ClosingPartner(u'"'), QChar(u'"'));
    EXPECT_EQ(ClosingPartner(u'\''), QChar(u'\''));
    EXPECT_EQ(ClosingPartner(u'('), QChar(u')'));
    EXPECT_EQ(ClosingPartner(u'['), QChar(u']'));
    EXPECT_EQ(ClosingPartner(u'{'), QChar(u'}'));
    // A null character means no partner. Closers have none either, so a typed ) is not paired
    // again.
    EXPECT_TRUE(ClosingPartner(u'<').isNull());
    EXPECT_TRUE(ClosingPartner(u')').isNull());
    EXPECT_TRUE(ClosingPartner(u'a').isNull());
}

TEST(EditorHandlerText, CompletionTriggers)
{
    using T = TCompletionTrigger;
    EXPECT_EQ(CompletionTriggerFor(QChar(), u'('), T::None);
    // The second argument is the character that asks for parameter completion, and the first has
    // to equal it.
    EXPECT_EQ(CompletionTriggerFor(u'(', u'('), T::ParamCompletion);
    EXPECT_EQ(CompletionTriggerFor(u'(', QChar()), T::None);
    EXPECT_EQ(CompletionTriggerFor(u'a', u'('), T::AutoComplete);
    EXPECT_EQ(CompletionTriggerFor(u'_', u'('), T::AutoComplete);
    EXPECT_EQ(CompletionTriggerFor(u'é', u'('), T::AutoComplete);
    // With @ as the second argument nothing in this list matches it, so even ( gives None, unlike
    // in the case above.
    for (QChar quiet : QStringLiteral(" \t\r\n()[]{}=-*/;,:!?%$\"'§¤£|<>")) {
        SCOPED_TRACE(QString(quiet).toStdString());
        EXPECT_EQ(CompletionTriggerFor(quiet, u'@'), T::None);
    }
}

TEST(EditorHandlerText, QuotedValueAroundTheCaret)
{
    // The opening quote is at offset 9, a.png covers 10 to 14 and the closing quote is at 15.
    const QString text = QStringLiteral(R"(<img src="a.png" alt="">)");
    // Caret inside the value: a.png.
    auto v = QuotedValueAt(text, 12);
    ASSERT_TRUE(v);
    EXPECT_EQ(text.mid(v->Start, v->Length), QStringLiteral("a.png"));
    // The caret just before the closing quote still reads the value.
    v = QuotedValueAt(text, 15);
    ASSERT_TRUE(v);
    EXPECT_EQ(text.mid(v->Start, v->Length), QStringLiteral("a.png"));
    // The character before the caret is a quote: an empty value.
    v = QuotedValueAt(text, 10);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->Length, 0);
    // No quote before, or none after.
    EXPECT_FALSE(QuotedValueAt(text, 3));
    EXPECT_FALSE(QuotedValueAt(QStringLiteral(R"(a="b)"), 4));
    // Offset 0 has no character before it and 999 lies past the end; both give nothing instead of
    // reading outside the text.
    EXPECT_FALSE(QuotedValueAt(text, 0));
    EXPECT_FALSE(QuotedValueAt(text, 999));
}

TEST(EditorHandlerText, AttributeOfAQuote)
{
    const struct
    {
        const char *Text;
        const char *Tag;
        const char *Attribute; // null: none
    } cases[] = {
        {R"(<img src="a.png">)", "img", "src"}, {R"(<IMG class="x" SRC = "a.png">)", "IMG", "SRC"},
        {R"(<font color="#12ab34">)", "font", "color"},
        {R"(<td
  bgcolor="#ffffff">)",
            "td", "bgcolor"},
        {R"(text src="a.png")", nullptr, nullptr}, // not inside a tag
        {R"(<a> src="a.png")", nullptr, nullptr},  // the tag closed before
        {R"(<img "a.png">)", nullptr, nullptr},    // no attribute name
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Text);
        // In the case without "=" lastIndexOf gives -1, and the lower bound of 0 makes the search
        // start at the beginning.
        const QString text = QString::fromUtf8(c.Text);
        // The opening quote: the first after the last "=".
        const int quote = int(text.indexOf(u'"', std::max<qsizetype>(text.lastIndexOf(u'='), 0)));
        const auto found = HtmlAttributeOfQuote(text, quote);
        if (!c.Tag) {
            EXPECT_FALSE(found);
            continue;
        }
        ASSERT_TRUE(found);
        // Names come back as the text spells them, IMG and SRC included, so a caller that ignores
        // case has to do so itself.
        EXPECT_EQ(found->Tag, QString::fromUtf8(c.Tag));
        EXPECT_EQ(found->Attribute, QString::fromUtf8(c.Attribute));
    }
}

TEST(EditorHandlerText, OnlyFullHexColoursConvert)
{
    EXPECT_EQ(CouleurHTMLVersTColor(QStringLiteral("#12ab34")), RGBColor(0x12, 0xAB, 0x34));
    EXPECT_EQ(CouleurHTMLVersTColor(QStringLiteral("#FFFFFF")), RGBColor(255, 255, 255));
    // "#+1ab34" and "# 12ab3" have the right length, so they are refused only if each character is
    // checked as a hex digit; a lenient number parser could accept the sign or the space.
    for (const char *bad : {"#abc", "#12ab3g", "#+1ab34", "# 12ab3", "red", "12ab34", "#12ab34ff",
             "", "#", "#12ab34 "}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(CouleurHTMLVersTColor(QString::fromUtf8(bad)));
    }
    EXPECT_EQ(TColorVersHTML(RGBColor(0x12, 0xAB, 0x34)), QStringLiteral("#12AB34"));
    // Each component takes two digits, so 1 becomes 01.
    EXPECT_EQ(TColorVersHTML(RGBColor(1, 2, 3)), QStringLiteral("#010203"));
}

TEST(EditorHandlerText, SelectionLinesAreFieldsAtCrThenLf)
{
    // CR LF counts as one break, not two, and the text after the last break is a field even when
    // empty.
    EXPECT_EQ(SelectionLineCount(QStringLiteral("a\r\nb\r\nc\r\n")), 4);
    EXPECT_EQ(SelectionLineCount(QStringLiteral("a\nb\nc")), 3);
    EXPECT_EQ(SelectionLineCount(QStringLiteral("abc")), 1);
    EXPECT_EQ(SelectionLineCount(QStringLiteral("a\rb")), 2);
}

TEST(EditorHandlerText, FtpDropNamesStayInTheDownloadFolder)
{
    const QString folder = QStringLiteral("/home/u/.config/korvex/telechargements");
    const struct
    {
        const char *Name;
        const char *Expected; // null: refused
    } cases[] = {
        {"page.html", "/home/u/.config/korvex/telechargements/page.html"},
        {".hidden", "/home/u/.config/korvex/telechargements/.hidden"},
        {"a..b", "/home/u/.config/korvex/telechargements/a..b"},
        {"", nullptr},
        {".", nullptr},
        {"..", nullptr},
        {"../x.txt", nullptr},
        {"sub/x.txt", nullptr},
        {"/etc/passwd", nullptr},
        {"..\\x.txt", nullptr},
        {"c:\\x.txt", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const auto target = FtpDropTarget(folder, QString::fromUtf8(c.Name));
        if (!c.Expected) {
            EXPECT_FALSE(target);
            continue;
        }
        ASSERT_TRUE(target);
        EXPECT_EQ(*target, QString::fromUtf8(c.Expected));
    }
    // The null character is added separately because a C string in the table would end at it.
    EXPECT_FALSE(FtpDropTarget(folder, QStringLiteral("a") + QChar() + QStringLiteral("b")));
}

} // namespace
