// Encoding tests on buffers and files.

#include "documents/encodingdetect.h"
#include "platform/core/textfile.h"
#include "support/testenv.h"

#include <QBuffer>

using namespace Qt::Literals::StringLiterals;
using korvex::test::WriteFileBytes;

namespace {

// Checks the encoding detectors on byte arrays, on an open device and on files, with tables that
// pair each input with the answers wanted. UTF-8 is recognised only from at least one complete
// multi-byte sequence, which is why plain ASCII answers false. The file tests write each sample
// through the fixture's File and pass its path on. The size of the judged range is a setting that
// outlasts a call, so the test that changes it must put it back.
TEST(EncodingDetect, IsValidUtf8)
{
    struct Case
    {
        const char *label;
        QByteArray bytes;
        // cut is the answer when a sequence may break off at the end of the bytes, strict the one
        // when it may not. They differ only in the case that ends in a lone C3. A zero byte ends
        // the check, so the FF behind it does not count.
        bool cut, strict;
    } cases[] = {
        {"one accented letter", "caf\xC3\xA9", true, true},
        {"ascii only", "cafe", false, false},
        {"empty", "", false, false},
        {"lone E9", "caf\xE9", false, false},
        {"cut two-byte sequence", "abc\xC3\xA9z\xC3", true, false},
        {"stray continuation", "a\xA9", false, false},
        {"overlong passes", "\xC0\x80", true, true},
        {"F8 lead passes", "\xF8\x88\x80\x80\x80", true, true},
        {"stops at zero byte", QByteArray("\xC3\xA9\0\xFF", 4), true, true},
        {"zero before anything", QByteArray("a\0\xC3\xA9", 4), false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(IsValidUtf8(c.bytes, true), c.cut);
        EXPECT_EQ(IsValidUtf8(c.bytes, false), c.strict);
    }
}

TEST(EncodingDetect, XmlPrologSaysUtf8)
{
    struct Case
    {
        QString text;
        // True only when the encoding stands in double quotes inside the prolog itself; upper or
        // lower case does not matter.
        bool utf8;
    } cases[] = {
        {u"<?xml version=\"1.0\" encoding=\"utf-8\"?><a/>"_s, true},
        {u"<?xml version=\"1.0\" encoding=\"UTF-8\" ?>"_s, true},
        {u"<?xml version='1.0' encoding='utf-8'?>"_s, false},
        {u"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"_s, false},
        {u"<?xml version=\"1.0\"?><a encoding=\"utf-8\"/>"_s, false},
        {u"<?xmlversion encoding=\"utf-8\"?>"_s, false},
        {u"<a/>"_s, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(XmlPrologSaysUtf8(c.text), c.utf8);
    }
}

TEST(EncodingDetect, OpenDeviceTestsStartFromTheBeginning)
{
    QByteArray bytes("\xEF\xBB\xBFxyz");
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // From offset 4 only "yz" is left, so HasUtf8Bom can find the mark only by going back to
    // offset 0.
    buffer.seek(4);
    EXPECT_TRUE(HasUtf8Bom(buffer));
    EXPECT_FALSE(HasUtf16Bom(buffer));
    bool be = true;
    EXPECT_FALSE(LooksUtf16NoBom(buffer, be));
}

class EncodingFileTest : public korvex::test::TempDirTest
{
protected:
    QString File(const QByteArray &bytes)
    {
        // The counter gives each sample its own file, f1.txt, f2.txt and so on, so none overwrites
        // another within a test.
        const QString path = TempFile(u"f%1.txt"_s.arg(++FCount));
        WriteFileBytes(path, bytes);
        return path;
    }
    int FCount = 0;
};

TEST_F(EncodingFileTest, FilesOfEachKind)
{
    struct Case
    {
        const char *label;
        QByteArray bytes;
        // A mark rules out the other kinds, even before an XML prolog. bigEndian is compared only
        // where utf16 is true.
        bool bom, utf8, xml, utf16, bigEndian;
    } cases[] = {
        {"empty", "", false, false, false, false, false},
        {"utf-8 without mark", "d\xC3\xA9j\xC3\xA0", false, true, false, false, false},
        {"utf-8 mark", "\xEF\xBB\xBF\xC3\xA9t\xC3\xA9", true, false, false, false, false},
        {"utf-16le mark",
            QByteArray("\xFF\xFE"
                       "A\0",
                4),
            true, false, false, false, false},
        {"utf-16be mark", QByteArray("\xFE\xFF\0A", 4), true, false, false, false, false},
        {"utf-16le guess", QByteArray("A\0B\0", 4), false, false, false, true, false},
        {"utf-16be guess", QByteArray("\0A\0B", 4), false, false, false, true, true},
        {"four zeros", QByteArray(4, '\0'), false, false, false, true, true},
        {"three bytes", QByteArray("A\0B", 3), false, false, false, false, false},
        {"xml prolog", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<a/>", false, false, true,
            false, false},
        {"xml prolog after mark", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>", true,
            false, false, false, false},
        {"windows-1252", "d\xE9j\xE0", false, false, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const QString path = File(c.bytes);
        EXPECT_EQ(HasBom(path), c.bom);
        EXPECT_EQ(IsUtf8NoBom(path), c.utf8);
        EXPECT_EQ(IsXmlUtf8NoBom(path), c.xml);
        bool be = false;
        EXPECT_EQ(IsUtf16NoBom(path, be), c.utf16);
        if (c.utf16) {
            EXPECT_EQ(be, c.bigEndian);
        }
    }
    bool be;
    const QString missing = TempFile(u"absent"_s);
    EXPECT_FALSE(HasBom(missing));
    EXPECT_FALSE(IsUtf8NoBom(missing));
    EXPECT_FALSE(IsXmlUtf8NoBom(missing));
    EXPECT_FALSE(IsUtf16NoBom(missing, be));
}

TEST_F(EncodingFileTest, OnlyTheFirst32KAreJudged)
{
    // First accented letter just past the tested bytes: not taken for UTF-8.
    EXPECT_FALSE(IsUtf8NoBom(File(QByteArray(32767, 'a') + "\xC3\xA9")));
    // A sequence cut by the end of the tested bytes is accepted once a continuation byte is in.
    EXPECT_TRUE(IsUtf8NoBom(File(QByteArray(32765, 'a') + "\xE2\x82\xAC")));
    // These answers fit a judged range of 32767 bytes, one less than 32 KB. Here C3 at offset
    // 32766 is inside and A9 at 32767 is outside, so no continuation byte is seen. In the case
    // above, E2 and 82 are inside and only AC falls out.
    EXPECT_FALSE(IsUtf8NoBom(File(QByteArray(32766, 'a') + "\xC3\xA9")));

    // Valid at the start, invalid further on: the test says UTF-8, so the decoding must say
    // that it met invalid bytes for the caller to keep the file from being re-encoded.
    const QByteArray bytes = "\xC3\xA9" + QByteArray(40000, 'a') + "\xE9 fin";
    EXPECT_TRUE(IsUtf8NoBom(File(bytes)));
    QString text;
    EXPECT_FALSE(DecodeUtf8Checked(bytes, text));
    EXPECT_TRUE(text.contains(QChar(0xFFFD)));

    SetUtf8TestSizeKB(64);
    // With 64 KB the letter at offset 40000 lies inside the judged range.
    EXPECT_TRUE(IsUtf8NoBom(File(QByteArray(40000, 'a') + "\xC3\xA9")));
    SetUtf8TestSizeKB(0); // clamped to 1 KB
    EXPECT_FALSE(IsUtf8NoBom(File(QByteArray(1023, 'a') + "\xC3\xA9")));
    // Later tests in the same process count on 32 KB. A failed EXPECT does not leave the test, so
    // this line still runs after one.
    SetUtf8TestSizeKB(32);
}

} // namespace
