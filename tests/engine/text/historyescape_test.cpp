/*
 * Checks that text turned into escaped history bytes has an exact form and comes back unchanged,
 * and that the way back also accepts raw high bytes and broken escapes.
 */
#include "engine/text/chars/historyescape.h"

#include <gtest/gtest.h>

namespace {

TEST(HistoryEscape, EscapesAndRoundTrips)
{
    struct Case
    {
        const char16_t *text;
        const char *escaped;
    } cases[] = {
        {u"x$€", "x#24$20AC"},
        {u"a#b", "a#23b"},
        {u"\t", "#09"},
        {u"été 100%", "\xE9t\xE9 100%"},
        {u"\r\n", "#0D#0A"},
        {u"Ωx", "$03A9x"},
        {u"", ""},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        // A character that fits one Latin-1 byte, such as é as E9, stays raw, while € becomes $
        // and four hex digits. Literal # and $ are escaped too, or they could be misread on the
        // way back.
        EXPECT_EQ(EscapeHistoryText(text), QByteArray(c.escaped));
        EXPECT_EQ(UnescapeHistoryText(EscapeHistoryText(text)), text);
    }
}

TEST(HistoryEscape, HighBytesComeBackThroughWindows1252)
{
    EXPECT_EQ(UnescapeHistoryText(QByteArray("\x80 \xE9")), QStringLiteral("€ é"));
}

// A settings file edited by hand: a lone "#" or "$" is text, not an error.
TEST(HistoryEscape, MalformedEscapesStayLiteral)
{
    struct Case
    {
        // In ##41 the first # has no two hex digits after it and stays, then #41 is read as A.
        const char *in;
        const char16_t *out;
    } cases[] = {
        {"#", u"#"},
        {"$", u"$"},
        {"#4", u"#4"},
        {"#ZZ", u"#ZZ"},
        {"$12", u"$12"},
        {"$12G4", u"$12G4"},
        {"100$", u"100$"},
        {"##41", u"#A"},
        {"#4a", u"J"},
        {"$00e9!", u"é!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(UnescapeHistoryText(QByteArray(c.in)), QString::fromUtf16(c.out));
    }
}

} // namespace
