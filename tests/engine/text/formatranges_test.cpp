/*
 * Checks character formatting that is kept apart from the text as spans, where a span has a start,
 * an exclusive end and an index into a shared style list. The fixture sets up a plain text and
 * three styles. The tests style, clear and edit that text, then read the spans back as a short
 * string or compare them with a model that holds one value per character. Reading them as a string
 * also runs the source's own invariant check. The remaining tests cover style lookup by position,
 * the binary stream and its layout, and damaged streams, which must be refused with the earlier
 * formatting still in place.
 */
#include "engine/text/source/embeddedobjects.h"

#include "support/testenv.h"

#include <QBuffer>
#include <gtest/gtest.h>
#include <random>

namespace {

// Counts format notices so that a test can tell one notice from two. Finished does nothing because
// no test here looks at it.
class TRecordingSyntClient : public QObject, public IecSyntClient
{
public:
    void FormatChanged() override { ++Formats; }
    void Finished() override {}
    int Formats = 0;
};

class FormatRangesTest : public korvex::test::TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // One line of 40 characters without a break, so offsets in the tests are plain character
        // positions. The text goes in before any styling, since setting the text drops the
        // formatting.
        Source.Lines()->SetTextStr(QString(40, u'x'));
        Bold.SetFormatFlags(TSyntaxFormat::TFormatFlags(TSyntaxFormat::ffBold));
        Bold.SetFontStyle(TFont::TFontStyles(TFont::fsBold));
        // clNone stands for no colour of its own: bold laid over red text must leave it red, as
        // the 25..27:BR span below expects.
        Bold.SetFontColor(clNone);
        Italic.SetFormatFlags(TSyntaxFormat::TFormatFlags(TSyntaxFormat::ffItalic));
        Italic.SetFontStyle(TFont::TFontStyles(TFont::fsItalic));
        Italic.SetFontColor(clNone);
        // With no flags set, red changes the colour and leaves bold and italic as they were. The
        // random test relies on this when it simply ORs the bits.
        Red.SetFormatFlags({});
        Red.SetFontColor(clRed);
    }

    // "start..end:style" for every span, the style shown by its font style and colour.
    QString Spans() const
    {
        QStringList parts;
        for (const TFormatRange &r : Source.FormatRanges()) {
            const TSyntaxFormat *s = Source.Styles().Items(r.StyleIdx());
            QString name;
            if (s->Font().Style() & TFont::fsBold)
                name += u'B';
            if (s->Font().Style() & TFont::fsItalic)
                name += u'I';
            if (s->Font().Color() == clRed)
                name += u'R';
            // A bold and italic span over characters 5 to 9 comes out as "5..10:BI", the end being
            // one past the last character.
            parts << QStringLiteral("%1..%2:%3").arg(r.StartPos()).arg(r.EndPos()).arg(name);
        }
        // Sits here so that a test comparing spans also checks the invariants. A violation throws
        // and so fails the test.
        Source.CheckFormatInvariants();
        return parts.join(u' ');
    }

    TecEmbeddedObjects Source;
    TSyntaxFormat Bold, Italic, Red;
};

TEST_F(FormatRangesTest, ApplyingMergesAndPacks)
{
    Source.FormatRange(0, 10, &Bold);
    // The overlap 5..10 carries both attributes, so two calls give three spans, and three styles:
    // bold, both, italic.
    Source.FormatRange(5, 15, &Italic);
    EXPECT_EQ(Spans(), u"0..5:B 5..10:BI 10..15:I"_qs);
    EXPECT_EQ(Source.Styles().Count(), 3);

    // The same style on touching text: one span; a style covering everything: one span, one
    // style.
    Source.FormatRange(15, 20, &Italic);
    EXPECT_EQ(Spans(), u"0..5:B 5..10:BI 10..20:I"_qs);
    Source.FormatRange(25, 30, &Red);
    // Bold over 2..27 merges 2..5 into the first span, turns 10..20 from italic into both so that
    // it joins 5..10, fills the bare 20..25 and splits the red span at 27. The styles left are B,
    // BI, BR and R.
    Source.FormatRange(2, 27, &Bold);
    EXPECT_EQ(Spans(), u"0..5:B 5..20:BI 20..25:B 25..27:BR 27..30:R"_qs);
    EXPECT_EQ(Source.Styles().Count(), 4); // italic alone is gone
    EXPECT_TRUE(Source.HasFormatting());

    Source.ClearFormatting();
    EXPECT_FALSE(Source.HasFormatting());
    EXPECT_EQ(Source.Styles().Count(), 0);
}

TEST_F(FormatRangesTest, CommonStyleAndClearing)
{
    Source.FormatRange(0, 10, &Bold);
    Source.FormatRange(5, 15, &Italic);

    std::unique_ptr<TSyntaxFormat> style;
    // The range touches 0..5:B and 5..10:BI. The result is what the two have in common, here bold.
    EXPECT_TRUE(Source.RangeStyle(2, 8, style));
    ASSERT_NE(style, nullptr);
    EXPECT_TRUE(style->Font().Style().testFlag(TFont::fsBold));
    // Emptied before the next call, so that a style found afterwards, or a null, comes from that
    // call.
    style.reset();
    EXPECT_TRUE(Source.RangeStyle(6, 12, style));
    EXPECT_TRUE(style->Font().Style().testFlag(TFont::fsItalic));
    style.reset();
    EXPECT_FALSE(Source.RangeStyle(12, 18, style)); // runs past the last span
    EXPECT_EQ(style, nullptr);
    EXPECT_FALSE(Source.RangeStyle(20, 22, style)); // nothing there
    Source.FormatRange(20, 25, &Bold);
    // Both ends of the range are styled, yet the bare stretch between them is enough to make the
    // call fail and leave the pointer null.
    EXPECT_FALSE(Source.RangeStyle(2, 22, style)); // a gap at 15..20
    EXPECT_EQ(style, nullptr);

    Source.ClearFormatting();
    Source.FormatRange(0, 10, &Bold);
    // Clearing the middle of a span cuts it in two, 0..3 and 7..10.
    Source.ClearFormatting(3, 7);
    EXPECT_EQ(Spans(), u"0..3:B 7..10:B"_qs);
    Source.FormatRange(12, 20, &Italic);
    // One call covers three situations: 7..10 lies wholly inside and goes, 12..20 is trimmed to
    // start at 15, and 0..3 is out of reach and stays.
    Source.ClearFormatting(5, 15);
    EXPECT_EQ(Spans(), u"0..3:B 15..20:I"_qs);
    Source.ClearFormatting(0, 40);
    EXPECT_EQ(Spans(), QString());
    EXPECT_EQ(Source.Styles().Count(), 0);
}

TEST_F(FormatRangesTest, SpansFollowEdits)
{
    TSyntMemoStrings *lines = Source.Lines();
    Source.FormatRange(2, 8, &Bold);
    Source.FormatRange(9, 12, &Italic);
    Source.FormatRange(14, 20, &Red);
    // The arguments are a position and a count, so characters 5 to 14 go. Bold 2..8 is cut to
    // 2..5, italic 9..12 vanishes, and red 14..20 loses its first character and slides back to
    // 5..10.
    lines->DeleteTxt(5, 10);
    EXPECT_EQ(Spans(), u"2..5:B 5..10:R"_qs);

    lines->InsertTxt(u"ab"_qs, 3); // inside: the span grows
    EXPECT_EQ(Spans(), u"2..7:B 7..12:R"_qs);
    lines->InsertTxt(u"c"_qs, 2); // at its start: it moves
    EXPECT_EQ(Spans(), u"3..8:B 8..13:R"_qs);
    lines->InsertTxt(u"d"_qs, 8); // where one ends and the next starts: the next moves
    EXPECT_EQ(Spans(), u"3..8:B 9..14:R"_qs);
    lines->DeleteTxt(8, 1); // the gap closes; different styles stay apart
    EXPECT_EQ(Spans(), u"3..8:B 8..13:R"_qs);
    // Takes out the whole stretch that holds both spans. Their styles must leave the list with
    // them.
    lines->DeleteTxt(0, 13);
    EXPECT_EQ(Spans(), QString());
    EXPECT_EQ(Source.Styles().Count(), 0);

    Source.FormatRange(0, 4, &Bold);
    // Replacing the text is not treated as an edit that spans follow: the formatting is dropped,
    // even where the new text is long enough to hold it.
    lines->SetTextStr(u"new text"_qs);
    EXPECT_FALSE(Source.HasFormatting());
}

// A seeded random run of styling, clearing and edits against a model holding each character's
// attributes (1 bold, 2 italic, 4 red): inserted text takes the attributes of a span only when
// it lands strictly inside one.
TEST_F(FormatRangesTest, RandomRunMatchesCharacterModel)
{
    // A fixed seed repeats the same run, and the traces print the seed and the step when a check
    // fails.
    const unsigned seed = 20261216;
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    auto below = [&](int N) { return N <= 0 ? 0 : int(random() % unsigned(N)); };
    // One entry per character. Its size must stay equal to the text length, so an edit below is
    // made to both the source and the model.
    std::vector<int> model(size_t(Source.Lines()->TextLength()), 0);
    const TSyntaxFormat *styles[] = {&Bold, &Italic, &Red};
    const int bits[] = {1, 2, 4};
    auto attrsOf = [&](const TSyntaxFormat *S) {
        int a = 0;
        if (S->Font().Style() & TFont::fsBold)
            a |= 1;
        if (S->Font().Style() & TFont::fsItalic)
            a |= 2;
        if (S->Font().Color() == clRed)
            a |= 4;
        return a;
    };
    for (int step = 0; step < 400; ++step) {
        SCOPED_TRACE(step);
        const int len = int(model.size());
        const int a = below(len + 1);
        // The range satisfies a <= b <= len. It may be empty or lie at the very end of the text,
        // and an empty range must change nothing.
        const int b = a + below(len - a + 1);
        switch (below(4)) {
        case 0: {
            const int k = below(3);
            Source.FormatRange(a, b, styles[k]);
            for (int i = a; i < b; ++i)
                model[size_t(i)] |= bits[k];
            break;
        }
        case 1:
            Source.ClearFormatting(a, b);
            std::fill(model.begin() + a, model.begin() + b, 0);
            break;
        case 2: {
            const int n = 1 + below(3);
            // Equal touching spans are merged, so two equal non-zero neighbours mean that position
            // a is strictly inside one span. Neighbours 1 and 1 give the new text 1; neighbours 1
            // and 3 meet at a border and give 0.
            const int inside = a > 0 && a < len && model[size_t(a - 1)] != 0
                    && model[size_t(a - 1)] == model[size_t(a)]
                ? model[size_t(a)]
                : 0;
            Source.Lines()->InsertTxt(QString(n, u'y'), a);
            model.insert(model.begin() + a, size_t(n), inside);
            break;
        }
        default:
            // A text shorter than 10 characters is left alone, which lets the inserts grow it
            // again. One delete from a longer text may still empty it.
            if (len < 10)
                break;
            Source.Lines()->DeleteTxt(a, b - a);
            model.erase(model.begin() + a, model.begin() + b);
        }
        ASSERT_NO_THROW(Source.CheckFormatInvariants());
        std::vector<int> actual(model.size(), 0);
        for (const TFormatRange &r : Source.FormatRanges()) {
            // Must hold before the loop below, which writes into actual by span position.
            ASSERT_LE(r.EndPos(), int(actual.size()));
            for (int i = r.StartPos(); i < r.EndPos(); ++i)
                actual[size_t(i)] = attrsOf(Source.Styles().Items(r.StyleIdx()));
        }
        // Stops at the first step that differs, because later steps would build on the difference
        // and hide its cause.
        ASSERT_EQ(actual, model);
    }
}

TEST_F(FormatRangesTest, StyleEntriesAndEnabling)
{
    Source.FormatRange(5, 10, &Bold);
    TStyleEntries list;
    // The result is the next position where styling changes. Nothing covers 0, so the list stays
    // empty and the answer is 5, where the span starts.
    EXPECT_EQ(Source.GetStyleEntries(0, list), 5);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(Source.GetStyleEntries(6, list), 10);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Items(0).StartPos(), 5);
    EXPECT_EQ(list.Items(0).EndPos(), 10);
    // Compares pointers: the entry refers to the style held in the source's list, not to a copy.
    EXPECT_EQ(list.Items(0).Style, Source.Styles().Items(0));
    EXPECT_FALSE(list.Items(0).IsDynoStyle);
    // The end is exclusive, so position 10 is already outside the span. With no change ahead the
    // answer is -1.
    EXPECT_EQ(Source.GetStyleEntries(10, list), -1);

    TRecordingSyntClient client;
    Source.AddClient(&client);
    Source.SetFormatEnabled(false);
    // Setting the value it already has must not send a second notice.
    Source.SetFormatEnabled(false);
    EXPECT_EQ(client.Formats, 1);
    list.Clear();
    // While formatting is off, lookups act as if there were no spans, though position 6 is inside
    // one.
    EXPECT_EQ(Source.GetStyleEntries(6, list), -1);
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(FormatRangesTest, StreamLayoutAndRoundTrip)
{
    Source.FormatRange(0, 10, &Bold);
    Source.FormatRange(5, 15, &Italic);
    Source.FormatRange(20, 22, &Red);
    const QString before = Spans();

    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        Source.SaveFormatting(buffer);
    }
    // Signature, two opening bytes, the count and four spans of 12 bytes make 58. The styles need
    // room too, so the stream must be longer. The check also keeps the byte reads below in range.
    ASSERT_GT(bytes.size(), 4 + 2 + 4 + 4 * 12);
    EXPECT_EQ(bytes.left(4), QByteArray("\xEC\xEC\xEC\x00", 4));
    EXPECT_EQ(quint8(bytes[4]), 1); // the style list opens
    EXPECT_EQ(quint8(bytes[5]), 1); // the first style opens
    // The tail: list end, a count of 4, then the spans as three little-endian integers each.
    const QByteArray tail = bytes.right(1 + 4 + 4 * 12);
    // These 17 bytes are the end of the style list, the count 4, and the first span: start 0, end
    // 5, style 0. The length is passed because the literal holds zero bytes.
    EXPECT_EQ(tail.left(1 + 4 + 12),
        QByteArray("\x00\x04\x00\x00\x00"
                   "\x00\x00\x00\x00\x05\x00\x00\x00\x00\x00\x00\x00",
            17));

    TecEmbeddedObjects other;
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    other.LoadFormatting(in);
    ASSERT_EQ(other.Styles().Count(), Source.Styles().Count());
    for (int s = 0; s < other.Styles().Count(); ++s)
        EXPECT_TRUE(other.Styles().Items(s)->IsEqual(Source.Styles().Items(s)));
    ASSERT_EQ(other.FormatRanges().size(), Source.FormatRanges().size());
    for (size_t i = 0; i < other.FormatRanges().size(); ++i) {
        EXPECT_EQ(other.FormatRanges()[i].StartPos(), Source.FormatRanges()[i].StartPos());
        EXPECT_EQ(other.FormatRanges()[i].EndPos(), Source.FormatRanges()[i].EndPos());
        EXPECT_EQ(other.FormatRanges()[i].StyleIdx(), Source.FormatRanges()[i].StyleIdx());
    }

    // Through a file too.
    const QString file = TempFile(u"format.bin"_qs);
    Source.SaveFormatting(file);
    // Cleared first, so that the spans compared below can only have come from the file.
    Source.ClearFormatting();
    Source.LoadFormatting(file);
    EXPECT_EQ(Spans(), before);
}

TEST_F(FormatRangesTest, BadStreamsChangeNothing)
{
    Source.FormatRange(0, 10, &Bold);
    Source.FormatRange(5, 15, &Italic);
    QByteArray good;
    {
        QBuffer buffer(&good);
        buffer.open(QIODevice::WriteOnly);
        Source.SaveFormatting(buffer);
    }
    // Added after saving, so the source differs from the good stream. A load that went partly
    // through before failing would show up in Spans().
    Source.FormatRange(30, 35, &Red);
    const QString before = Spans();

    // Overwrites one integer of one span in a copy. Fields 0, 1 and 2 are start, end and style
    // index. Span 1, field 2 lies at size - 36 + 12 + 8, which is 16 bytes before the end.
    auto withSpan = [&](int Index, int Field, qint32 Value) {
        QByteArray b = good;
        const int at = b.size() - 3 * 12 + Index * 12 + Field * 4;
        for (int k = 0; k < 4; ++k)
            b[at + k] = char((Value >> (8 * k)) & 0xFF);
        return b;
    };
    QByteArray wrongCount = good;
    // The low byte of the count, which stands just before the three spans: 3 becomes 100.
    wrongCount[good.size() - 3 * 12 - 4] = char(100);
    // The first style's value of a property, as the bytes of an integer record.
    auto withValue = [&](const char *Name, qint32 Value) {
        QByteArray b = good;
        // A record is a length byte, the name and a type byte, with 4 for an integer. The length
        // byte keeps a name from matching the tail of a longer one.
        const QByteArray record = char(qstrlen(Name)) + QByteArray(Name) + '\x04';
        const qsizetype at = b.indexOf(record);
        EXPECT_GE(at, 0) << Name;
        for (int k = 0; k < 4; ++k)
            b[at + record.size() + k] = char((Value >> (8 * k)) & 0xFF);
        return b;
    };
    // The span cases are close to valid: the saved styles have indexes 0 to 2, so 3 is one past
    // the end, and a start of 99 meets an end of 15.
    const struct
    {
        const char *Label;
        QByteArray Bytes;
    } cases[] = {
        {"wrong signature", QByteArray("\xEC\xEC\xEC\x01", 4) + good.mid(4)},
        {"empty", QByteArray()},
        {"cut in the styles", good.left(20)},
        {"cut in the spans", good.left(good.size() - 5)},
        {"count beyond the stream", wrongCount},
        {"style index past the list", withSpan(1, 2, 3)},
        {"negative style index", withSpan(0, 2, -1)},
        {"start after end", withSpan(2, 0, 99)},
        {"format type past its members", withValue("FormatType", 4)},
        {"negative format type", withValue("FormatType", -1)},
        {"vertical alignment past its members", withValue("VertAlignment", 3)},
        {"border type past its members", withValue("BorderTypeLeft", 200)},
        {"change case past its members", withValue("ChangeCase", 5)},
        {"format flags outside the set", withValue("FormatFlags", 0x40000)},
        {"font style outside the set", withValue("Font.Style", 0x10)},
        {"font pitch past its members", withValue("Font.Pitch", 9)},
        {"charset above a byte", withValue("Font.Charset", 256)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        QByteArray bytes = c.Bytes;
        QBuffer in(&bytes);
        in.open(QIODevice::ReadOnly);
        try {
            Source.LoadFormatting(in);
            ADD_FAILURE() << "loaded";
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), u"Invalid stream format"_qs);
        }
        // Checked after each case, so one case cannot hide behind what an earlier one left.
        EXPECT_EQ(Spans(), before);
    }
}

} // namespace

namespace {

// A hand-made stream: properties the style does not have, or of the wrong type, are skipped.
TEST(FormatStream, UnknownPropertiesAreSkipped)
{
    // The signature, then the bytes that open the style list and the first style. The explicit
    // length is needed because of the zero byte.
    QByteArray b("\xEC\xEC\xEC\x00\x01\x01", 6);
    auto name = [&](const char *N) {
        b.append(char(qstrlen(N)));
        b.append(N);
    };
    auto int32 = [&](qint32 V) {
        for (int k = 0; k < 4; ++k)
            b.append(char((V >> (8 * k)) & 0xFF));
    };
    name("Nonsense");
    b.append(char(4));
    int32(5);
    name("Hidden");
    b.append(char(4)); // an integer where a boolean belongs
    int32(1);
    name("Font.Color");
    b.append(char(4));
    int32(0x0000FF);
    // The first zero ends the style's properties, the second ends the style list. Then follow a
    // count of 1 and one span: start 0, end 4, style 0.
    b.append(char(0));
    b.append(char(0));
    int32(1);
    int32(0);
    int32(4);
    int32(0);

    TecEmbeddedObjects source;
    QBuffer in(&b);
    in.open(QIODevice::ReadOnly);
    source.LoadFormatting(in);
    ASSERT_EQ(source.Styles().Count(), 1);
    // The colour comes after both skipped properties, so it is read correctly only if their names
    // and values were passed over at their exact size.
    EXPECT_EQ(source.Styles().Items(0)->Font().Color(), clRed);
    EXPECT_FALSE(source.Styles().Items(0)->Hidden());
    ASSERT_EQ(source.FormatRanges().size(), 1u);
    EXPECT_EQ(source.FormatRanges()[0].EndPos(), 4);
}

} // namespace
