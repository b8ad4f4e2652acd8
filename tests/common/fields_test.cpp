// Field routines: the cases of the field-list rules, empty separators and out-of-range numbers.

#include "common/fields.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString Sc = QStringLiteral(";");

TEST(Fields, ExtraireChamp)
{
    struct Case
    {
        QString text;
        // Numbers count from 1; 0, -1 and 4 are out of range for "a;b;c" and give an empty string.
        int n;
        // An empty separator stands for a blank. Occurrences are taken from the left without
        // overlap: "aaa" split at "aa" is an empty field, then "a".
        QString sep, expected;
    } cases[] = {
        {u"a;b;c"_s, 2, Sc, u"b"_s},
        {u"a;b;c"_s, 3, Sc, u"c"_s},
        {u"a;b;c"_s, 4, Sc, QString()},
        {u"a;b;c"_s, 0, Sc, QString()},
        {u"a;b;c"_s, -1, Sc, QString()},
        {u"a b"_s, 2, QString(), u"b"_s},
        {u"a;;b"_s, 2, Sc, QString()},
        {u"a;;b"_s, 3, Sc, u"b"_s},
        {u"x\\s1\\y"_s, 2, u"\\s1\\"_s, u"y"_s},
        {u"x\\s1\\y"_s, 1, u"\\s1\\"_s, u"x"_s},
        {u"aaa"_s, 2, u"aa"_s, u"a"_s},
        {QString(), 1, Sc, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " #" + std::to_string(c.n));
        EXPECT_EQ(ExtraireChamp(c.text, c.n, c.sep), c.expected);
    }
}

TEST(Fields, NbChampsAndDernierChamp)
{
    struct Case
    {
        QString text, sep;
        // An empty text has no field at all, but a separator alone has two empty ones; "aaaa"
        // split at "aa" has three.
        int count;
        QString last;
    } cases[] = {
        {QString(), Sc, 0, QString()},
        {QString(), QString(), 0, QString()},
        {u"abc"_s, Sc, 1, u"abc"_s},
        {u"a;"_s, Sc, 2, QString()},
        {u";"_s, Sc, 2, QString()},
        {u"a;;b"_s, Sc, 3, u"b"_s},
        {u"a b c"_s, QString(), 3, u"c"_s},
        {u"aaaa"_s, u"aa"_s, 3, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(NbChamps(c.text, c.sep), c.count);
        EXPECT_EQ(DernierChamp(c.text, c.sep), c.last);
    }
}

TEST(Fields, ChampsDepuisAndJusqua)
{
    EXPECT_EQ(ChampsDepuis(u"a;b;c"_s, 2, Sc), u"b;c"_s);
    EXPECT_EQ(ChampsDepuis(u"a;b;c"_s, 4, Sc), QString());
    // Each number below 1 is an empty field in front: 0 adds one separator, -1 adds two.
    EXPECT_EQ(ChampsDepuis(u"a;b;c"_s, 0, Sc), u";a;b;c"_s);
    EXPECT_EQ(ChampsDepuis(u"a;b;c"_s, -1, Sc), u";;a;b;c"_s);
    EXPECT_EQ(ChampsDepuis(u"a b c"_s, 2, QString()), u"b c"_s);
    EXPECT_EQ(ChampsDepuis(QString(), 1, Sc), QString());

    EXPECT_EQ(ChampsJusqua(u"a;b;c"_s, 2, Sc), u"a;b"_s);
    // The missing fourth field counts as empty, and the separator before it is still written.
    EXPECT_EQ(ChampsJusqua(u"a;b;c"_s, 4, Sc), u"a;b;c;"_s);
    // No separator goes in while the text collected so far is empty or blank, so ";;" leaves no
    // trace before "x", and in the next case " " is followed directly by "x".
    EXPECT_EQ(ChampsJusqua(u";;x;y"_s, 3, Sc), u"x"_s);
    EXPECT_EQ(ChampsJusqua(u" ;x"_s, 2, Sc), u" x"_s);
    EXPECT_EQ(ChampsJusqua(u"a;b"_s, 0, Sc), QString());
    // The fields are split at blanks but joined with the separator as given, here empty;
    // ChampsDepuis keeps the blank instead.
    EXPECT_EQ(ChampsJusqua(u"a b c"_s, 2, QString()), u"ab"_s);
    EXPECT_EQ(ChampsJusqua(u";;"_s, 5, Sc), QString());
}

TEST(Fields, ChangerSeparateur)
{
    EXPECT_EQ(ChangerSeparateur(u"a;b;c"_s, Sc, u"|"_s), u"a|b|c"_s);
    EXPECT_EQ(ChangerSeparateur(u"a;b;c"_s, Sc, QString()), u"abc"_s);
    EXPECT_EQ(ChangerSeparateur(u"a b"_s, QString(), u"\r\n"_s), u"a\r\nb"_s);
    EXPECT_EQ(ChangerSeparateur(QString(), Sc, u"|"_s), QString());
    // Two empty fields stay two, so the new separator is still written between them.
    EXPECT_EQ(ChangerSeparateur(u";"_s, Sc, u"--"_s), u"--"_s);
}

} // namespace
