/*
 * Checks line sorting, the swap of two selections, filling lines with text or numbers, and the
 * alignment of columns. Tables of small cases fix the edge rules by hand. The last two tests
 * instead generate 5000 lines each and compare SortLines with the system's sort command, which
 * SystemSort runs on a temporary file, so they need that command on the search path. Small helper
 * functions build the strings and sort keys to keep the tables short.
 */
#include "tools/core/columnmarks.h"
#include "tools/core/fill.h"
#include "tools/core/sorting.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace {

// The unnamed namespace keeps this apart from the function of the same name in the line tools
// test, which marks tabs where this one marks NUL.
std::string Show(const QString &Text)
{
    QString s = Text;
    s.replace(u'\r', QStringLiteral("<CR>"));
    s.replace(u'\n', QStringLiteral("<LF>"));
    s.replace(QChar(0), QStringLiteral("<NUL>"));
    return s.toStdString();
}

// Reading stops at the first NUL, so the cases that need one inside the text join it in
// separately.
QString S(const char *Utf8)
{
    return QString::fromUtf8(Utf8);
}

// Field numbers count from 1, and their order in the list is the order of the keys, not that of
// the fields in the line. An empty list means that whole lines are compared.
TSortKeys Fields(const char *Separator, QList<int> Numbers)
{
    TSortKeys keys;
    keys.Kind = TSortKeys::Fields;
    keys.Separator = S(Separator);
    keys.FieldNumbers = std::move(Numbers);
    return keys;
}

// Position counts from 1. A line too short to reach it has an empty key and sorts first.
TSortKeys Stretch(int Position, int Length)
{
    TSortKeys keys;
    keys.Kind = TSortKeys::Stretch;
    keys.Position = Position;
    keys.Length = Length;
    return keys;
}

TEST(SortLines, KeepsEveryLineAndTheTextsFinalBreakState)
{
    struct TCase
    {
        const char *Name;
        QString Text;
        TSortKeys Keys;
        bool Descending;
        const char *Break;
        QString Expected;
    };
    const QString nul(QChar(0));
    // Field keys made of digits are filled with zeros to a common width: 10, 9 and 100 compare as
    // 010, 009 and 100. With the keys {3, 2}, field 3 puts the two "x" lines before the "y" line,
    // then field 2 puts "c;1;x" before "a;2;x". The keys 1 and 01 become equal, so there the whole
    // line decides. Stretch(3, 2) reads an empty key, "zz" and "ab" from its three lines.
    const TCase cases[] = {
        {"ordinal, case-sensitive, no natural numbers", S("b\nB\na\n10\n9"), {}, false, "\n",
            S("10\n9\nB\na\nb")},
        {"descending keeps blank lines, last", S("b\n\n  \na\n"), {}, true, "\n",
            S("b\na\n  \n\n")},
        {"the last line's trailing blanks stay", S("b  \na"), {}, false, "\n", S("a\nb  ")},
        {"joined with the text's break", S("b\r\na\r\n"), {}, false, "\r\n", S("a\r\nb\r\n")},
        {"mixed breaks become the text's", S("c\rb\na\r\n"), {}, false, "\n", S("a\nb\nc\n")},
        {"empty text", QString(), {}, false, "\n", QString()},
        {"one empty line", S("\n"), {}, true, "\n", S("\n")},
        {"a NUL is carried as itself", S("b") + nul + S("\nµ$£\na"), {}, false, "\n",
            S("a\nb") + nul + S("\nµ$£")},
        {"field 2 as zero-filled numbers", S("x;10\ny;9\nz;100"), Fields(";", {2}), false, "\n",
            S("y;9\nx;10\nz;100")},
        {"a missing or empty field is the empty key, first", S("x;10\nnone\ny;\nz;2"),
            Fields(";", {2}), false, "\n", S("none\ny;\nz;2\nx;10")},
        {"a missing field is last when descending", S("x;10\nnone\nz;2"), Fields(";", {2}), true,
            "\n", S("x;10\nz;2\nnone")},
        {"no field listed sorts whole lines", S("b;1\na;2"), Fields(";", {}), false, "\n",
            S("a;2\nb;1")},
        {"several keys in the order listed", S("a;2;x\nb;1;y\nc;1;x"), Fields(";", {3, 2}), false,
            "\n", S("c;1;x\na;2;x\nb;1;y")},
        {"equal keys fall back on the whole line", S("b;1\na;01"), Fields(";", {2}), false, "\n",
            S("a;01\nb;1")},
        {"numbers too long for 32 bits still sort", S("a;99999999999\nb;5"), Fields(";", {2}),
            false, "\n", S("b;5\na;99999999999")},
        {"a separator of two characters", S("a::b\nb::a:z"), Fields("::", {2}), false, "\n",
            S("b::a:z\na::b")},
        {"stretch: empty key first, lines unchanged", S("ab\nxyzz\naaab"), Stretch(3, 2), false,
            "\n", S("ab\naaab\nxyzz")},
        {"stretch from below 1 counts from 1", S("ba\nab"), Stretch(-4, 1), false, "\n",
            S("ab\nba")},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(Show(SortLines(c.Text, c.Keys, c.Descending, S(c.Break))), Show(c.Expected))
            << c.Name;
}

// The second argument is a least width, so "1234" is not cut to 2. An empty key stays empty
// instead of becoming "000", which keeps lines without the field ahead of the line whose number is
// 0.
TEST(SortLines, FieldKeyZeroFillsDigitsOnly)
{
    EXPECT_EQ(FieldKey(u"9", 3), S("009"));
    EXPECT_EQ(FieldKey(u"abc", 5), S("abc"));
    EXPECT_EQ(FieldKey(u"", 3), QString());
    EXPECT_EQ(FieldKey(u"1234", 2), S("1234"));
}

// A field already in the list is refused and the list is left alone. The text keeps the order of
// adding, because that order is the priority of the keys.
TEST(SortLines, KeyListAddsEachFieldOnce)
{
    QList<int> fields;
    EXPECT_TRUE(AddSortField(fields, 12));
    EXPECT_TRUE(AddSortField(fields, 1)); // "1" is not mistaken for part of "12"
    EXPECT_FALSE(AddSortField(fields, 12));
    EXPECT_EQ(SortFieldsText(fields), S("12 1"));
    EXPECT_EQ(SortFieldsText({}), QString());
}

TEST(SwapSpans, SwapsTwoSelectionsMadeEitherWay)
{
    struct TCase
    {
        const char *Name;
        QString Text;
        // End is exclusive: {0, 3} in "abc-de" is "abc". Spans that merely touch, such as {0, 2}
        // and {2, 4}, can therefore be swapped, while those sharing a character are refused.
        TTextSpan A, B;
        bool Ok;
        QString Expected;
    };
    const TCase cases[] = {
        {"abc and de", S("abc-de"), {0, 3}, {4, 6}, true, S("de-abc")},
        {"given later first", S("abc-de"), {4, 6}, {0, 3}, true, S("de-abc")},
        {"over several lines", S("a\nb-c\nd"), {0, 3}, {4, 7}, true, S("c\nd-a\nb")},
        {"touching", S("abcd"), {0, 2}, {2, 4}, true, S("cdab")},
        {"overlapping", S("abcd"), {0, 3}, {2, 4}, false, QString()},
        {"one inside the other", S("abcd"), {0, 4}, {1, 2}, false, QString()},
        {"past the end", S("ab"), {0, 1}, {1, 3}, false, QString()},
    };
    for (const TCase &c : cases) {
        int pos = -1, length = -1;
        QString result;
        ASSERT_EQ(SwapSpans(c.Text, c.A, c.B, pos, length, result), c.Ok) << c.Name;
        if (!c.Ok)
            continue;
        // SwapSpans does not change the text but describes one replacement that covers both spans
        // and what lies between them. The test carries it out and compares the whole text, so it
        // does not fix the position and length themselves.
        QString text = c.Text;
        text.replace(pos, length, result);
        EXPECT_EQ(Show(text), Show(c.Expected)) << c.Name;
    }
    // The sign of the length tells on which side of the position the selection lies: 5 with -3
    // covers 2 to 5. Start comes before End both ways.
    const TTextSpan forward = CaretSelectionSpan(5, 3), backward = CaretSelectionSpan(5, -3);
    EXPECT_EQ(forward.Start, 5);
    EXPECT_EQ(forward.End, 8);
    EXPECT_EQ(backward.Start, 2);
    EXPECT_EQ(backward.End, 5);
}

TEST(Fill, InsertsNumbersAndFillsBlocks)
{
    struct TCase
    {
        const char *Name;
        QStringList Lines;
        TFillOptions Options;
        QStringList Expected;
    };
    // Lines and columns count from 1, and Last is included. The line "e" ends before column 3, so
    // it is filled with one blank and becomes "e x".
    TFillOptions x;
    x.Text = S("x");
    x.Column = 3;
    x.First = 1;
    x.Last = 2;
    TFillOptions numbered;
    numbered.Text = S("id%:");
    numbered.Last = 3;
    numbered.Numbering = true;
    numbered.Start = 5;
    numbered.Step = 5;
    numbered.Digits = 3;
    // AtLineEnd wins over the column: with Column at 1 the text still goes after "bc".
    TFillOptions atEnd;
    atEnd.Text = S("!");
    atEnd.Column = 1;
    atEnd.First = 2;
    atEnd.Last = 3;
    atEnd.AtLineEnd = true;
    // Last grows to 4 because this case has a blank line more. That line uses up no number, so "b"
    // after it gets 010 and not 015.
    TFillOptions skip = numbered;
    skip.SkipBlank = true;
    skip.Last = 4;
    // Three characters from column 2, "bcd", give way to the text. A shorter text is not filled up
    // to the width, so "abcdef" becomes "aXYef"; the next case shows a longer one being cut.
    TFillOptions block;
    block.Text = S("XY");
    block.Column = 2;
    block.Last = 1;
    block.Block = true;
    block.BlockWidth = 3;
    TFillOptions blockCut = block;
    blockCut.Text = S("UVWXYZ");
    TFillOptions noPercent = numbered;
    noPercent.Text = S("-");
    noPercent.Digits = -2;
    // The zeros fill the digits after the sign, so with three digits -5 is written "-005". The
    // next number is -5 + 4 = -1.
    TFillOptions negative = numbered;
    negative.Start = -5;
    negative.Step = 4;
    const TCase cases[] = {
        {"text at column 3 of lines 1 to 2", {S("abcd"), S("e"), S("fgh")}, x,
            {S("abxcd"), S("e x"), S("fgh")}},
        {"numbering into the first %", {S("a"), S("b"), S("c")}, numbered,
            {S("id005:a"), S("id010:b"), S("id015:c")}},
        {"at the end of each line", {S("a"), S("bc"), S(""), S("d")}, atEnd,
            {S("a"), S("bc!"), S("!"), S("d")}},
        {"a blank line skipped keeps its blanks and the counter", {S("a"), S("  "), S("b"), S("c")},
            skip, {S("id005:a"), S("  "), S("id010:b"), S("id015:c")}},
        {"a column block replaced", {S("abcdef")}, block, {S("aXYef")}},
        {"the text cut to the block's width", {S("abcdef")}, blockCut, {S("aUVWef")}},
        {"no % puts the number in front, digits below 0 count as 0", {S("a"), S("b"), S("c")},
            noPercent, {S("5-a"), S("10-b"), S("15-c")}},
        {"negative numbers keep their sign before the zeros", {S("a"), S("b")}, negative,
            {S("id-005:a"), S("id-001:b")}},
    };
    for (const TCase &c : cases) {
        // FillLines changes the list it is given, so each case works on a copy. No case here asks
        // for random numbers, so the function passed along only fills its parameter.
        QStringList lines = c.Lines;
        FillLines(lines, c.Options, [](int) { return 0; });
        EXPECT_EQ(lines, c.Expected) << c.Name;
    }
}

TEST(Fill, WholeTextKeepsItsLinesAndFinalBreakState)
{
    TFillOptions numbered;
    numbered.Text = S("%.");
    // A last line far beyond the text reaches to its end and adds no lines. The blank line is
    // numbered too, as SkipBlank is not set here.
    numbered.Last = 999999;
    numbered.Numbering = true;
    numbered.Start = 1;
    numbered.Step = 1;
    const auto none = [](int) { return 0; };
    EXPECT_EQ(Show(FillText(S("a\r\n  \r\nb  \r\n"), numbered, none, S("\r\n"), 0)),
        Show(S("1.a\r\n2.  \r\n3.b  \r\n")));
    EXPECT_EQ(Show(FillText(S("a\rb"), numbered, none, S("\n"), 0)), Show(S("1.a\n2.b")));
    // An empty text has no lines to fill, so the last argument tells how many to make: 3 gives
    // three lines, 0 leaves the text empty.
    TFillOptions three;
    three.Text = S("t");
    three.Last = 3;
    EXPECT_EQ(Show(FillText(QString(), three, none, S("\n"), 3)), Show(S("t\nt\nt")));
    EXPECT_EQ(FillText(QString(), three, none, S("\n"), 0), QString());
}

TEST(Fill, RandomNumbersAreDrawnBelowTheMaximumAndZeroWithoutRange)
{
    TFillOptions random;
    random.Text = S("%");
    random.Last = 3;
    random.Numbering = true;
    random.Random = true;
    // For random numbers Start is the upper bound, which is itself excluded, and not a first
    // value.
    random.Start = 10;
    QList<int> bounds;
    QStringList lines {S(""), S(""), S("")};
    int next = 7;
    // Returning 7, 8, 9 in turn shows which draw lands in which line. The fourth draw follows the
    // last line and appears in none.
    FillLines(lines, random, [&](int Bound) {
        bounds << Bound;
        return next++;
    });
    EXPECT_EQ(lines, (QStringList {S("7"), S("8"), S("9")}));
    EXPECT_EQ(bounds, (QList<int> {10, 10, 10, 10})); // the first draw and one after each line

    // With a maximum of 0 or less there is no number to draw, so the function must not be called
    // and each line gets "0".
    for (int maximum : {0, -3}) {
        random.Start = maximum;
        QStringList empty {S(""), S("")};
        bool asked = false;
        FillLines(empty, random, [&](int) {
            asked = true;
            return 1;
        });
        EXPECT_EQ(empty, (QStringList {S("0"), S("0")})) << maximum;
        EXPECT_FALSE(asked) << maximum;
    }
}

// The digit count is a minimum: 12345 with 3 digits is not cut, and the sign is not counted, so -7
// with 2 digits is "-07". Only the first "%" takes the number, and with numbering off it is plain
// text.
TEST(Fill, CounterPattern)
{
    EXPECT_EQ(FormatCounter(5, 3), S("005"));
    EXPECT_EQ(FormatCounter(12345, 3), S("12345"));
    EXPECT_EQ(FormatCounter(7, 0), S("7"));
    EXPECT_EQ(FormatCounter(-7, 2), S("-07"));
    EXPECT_EQ(FillPiece(S("a%b%"), true, 3, 2), S("a03b%"));
    EXPECT_EQ(FillPiece(S("a%"), false, 3, 2), S("a%"));
}

TEST(ColumnMarks, ToggleAndSeparatorColumns)
{
    QList<int> markers {4};
    ToggleColumnMarker(markers, 7);
    EXPECT_EQ(markers, (QList<int> {4, 7}));
    ToggleColumnMarker(markers, 7);
    EXPECT_EQ(markers, (QList<int> {4}));
    // Columns count from 1, so the commas of "a,b,,c" are at 2, 4 and 5. Case is ignored, and a
    // separator that is empty or longer than one character gives no columns.
    EXPECT_EQ(SeparatorColumns(u"a,b,,c", S(",")), (QList<int> {2, 4, 5}));
    EXPECT_EQ(SeparatorColumns(u"aXbx", S("x")), (QList<int> {2, 4}));
    EXPECT_TRUE(SeparatorColumns(u"a,,b", S(",,")).isEmpty());
    EXPECT_TRUE(SeparatorColumns(u"a,b", QString()).isEmpty());
}

TEST(ColumnMarks, AlignedColumnsTakeTheTextsBreak)
{
    struct TCase
    {
        const char *Name;
        QString Text;
        const char *Separator;
        const char *Break;
        QString Expected;
    };
    // Each field is filled with blanks to the widest one in its column: "a" and "ccc" make the
    // first column 3 wide, "bb" and "d" the second 2. A line without a separator is a single field
    // that counts for the first width, so "xyz" pushes the "a" above it to "a  ". Empty lines get
    // no filling.
    const TCase cases[] = {
        {"last field filled too, no final break", S("a;bb\nccc;d"), ";", "\n", S("a  ;bb\nccc;d ")},
        {"final break kept", S("a;bb\nccc;d\n"), ";", "\n", S("a  ;bb\nccc;d \n")},
        {"CR LF text", S("a;bb\r\nccc;d"), ";", "\r\n", S("a  ;bb\r\nccc;d ")},
        {"empty first field filled, separator kept", S(";b;c\nxx;y;z"), ";", "\n",
            S("  ;b;c\nxx;y;z")},
        {"a line without separator", S("a;b\nxyz\n"), ";", "\n", S("a  ;b\nxyz\n")},
        {"cut at :: only", S("a::b:c\nlong::d"), "::", "\n", S("a   ::b:c\nlong::d  ")},
        {"an empty line stays empty", S("a;b\n\nc;dd"), ";", "\n", S("a;b \n\nc;dd")},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(Show(AlignColumnsForText(c.Text, S(c.Separator), S(c.Break))), Show(c.Expected))
            << c.Name;
}

// The system's own sort on the same lines, in the C locale.
QString SystemSort(const QString &Text, const QStringList &Arguments)
{
    // The directory and its file are deleted when this goes out of scope, so it has to live until
    // sort has finished.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lines.txt"));
    QFile file(path);
    // The failures here return a marker text instead of an empty one, so the comparison in the
    // calling test fails and shows the reason.
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("<unwritable>");
    file.write(Text.toUtf8());
    // Closing writes out the buffered bytes before sort opens the file.
    file.close();
    QProcess sort;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // In the C locale sort compares bytes. The byte order of UTF-8 is the order of the code
    // points, and this agrees with the order of UTF-16 units as long as no surrogates occur, which
    // RandomLine ensures.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    sort.setProcessEnvironment(env);
    sort.start(QStringLiteral("sort"), Arguments + QStringList {path});
    if (!sort.waitForFinished(60000))
        return QStringLiteral("<sort did not run>");
    return QString::fromUtf8(sort.readAllStandardOutput());
}

QString RandomLine(QRandomGenerator &Random)
{
    QString line;
    // The bound is excluded, so lengths run from 0 to 11 and some lines are empty.
    const int length = int(Random.bounded(12));
    for (int i = 0; i < length; ++i) {
        // Mostly ASCII, some Latin and CJK characters: all below the surrogates.
        const quint32 kind = Random.bounded(10);
        // Out of ten draws on average seven give a blank to "~", two give U+00A0 to U+029F and one
        // gives U+4E00 to U+9DFF. No range contains a line break, so each result stays a single
        // line.
        const char16_t c = kind < 7 ? char16_t(u' ' + Random.bounded(95))
            : kind < 9              ? char16_t(0xA0 + Random.bounded(0x200))
                                    : char16_t(0x4E00 + Random.bounded(0x5000));
        line += QChar(c);
    }
    return line;
}

TEST(SortLines, QuickSortEqualsTheSystemSortInTheCLocale)
{
    // The fixed seed gives the same sequence of draws on every run.
    QRandomGenerator random(82);
    QString text;
    for (int i = 0; i < 5000; ++i)
        text += RandomLine(random) + u'\n';
    EXPECT_EQ(SortLines(text, false, S("\n")), SystemSort(text, {}));
}

TEST(SortLines, FieldSortEqualsTheSystemNumericSortOnAWholeNumberField)
{
    QRandomGenerator random(83);
    QString text;
    for (int i = 0; i < 5000; ++i) {
        // The number must be exactly field 2, so semicolons are removed from the random text on
        // both sides; one left in front would shift the fields.
        const QString number = QString::number(random.bounded(2000));
        // Some numbers with leading zeros, which compare equal to the plain ones.
        text += RandomLine(random).remove(u';') + u';'
            + (random.bounded(10) == 0 ? u'0' + number : number) + u';'
            + RandomLine(random).remove(u';') + u'\n';
    }
    // The options set ";" as the separator and compare field 2 alone by its numeric value. For
    // equal numbers such as 7 and 07, sort falls back on the whole line, as SortLines does for
    // equal keys, so the two results can match exactly.
    EXPECT_EQ(SortLines(text, Fields(";", {2}), false, S("\n")),
        SystemSort(text, {QStringLiteral("-t;"), QStringLiteral("-k2,2n")}));
}

} // namespace
