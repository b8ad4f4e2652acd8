#include "engine/text/chars/utf8decode.h"

#include "engine/text/store/lineindex.h"
#include "engine/text/store/memostrings.h"
#include "platform/core/codepage.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <random>
#include <vector>

namespace {

// The code-page decoder over the whole text: what the fast one must give.
QString GeneralDecode(const QByteArray &Bytes, bool &Replaced)
{
    TCodePageDecoder decoder(CP_UTF8);
    QString out;
    decoder.Decode(Bytes, out);
    decoder.Finish(out);
    Replaced = decoder.Replaced();
    return out;
}

// Decodes from a buffer of its own and in place from the upper half of the output, and checks
// both against the general decoder and the line starts against the text store's split.
void ExpectSameAsGeneral(const QByteArray &Bytes)
{
    SCOPED_TRACE(Bytes.toHex(' ').toStdString());
    bool wantReplaced = false;
    const QString want = GeneralDecode(Bytes, wantReplaced);
    const qsizetype n = Bytes.size();
    for (bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "in place" : "apart");
        std::vector<char16_t> buffer(size_t(n) + 1, u'?');
        const char *in = Bytes.constData();
        if (inPlace) {
            std::memcpy(reinterpret_cast<char *>(buffer.data()) + n, Bytes.constData(), size_t(n));
            in = reinterpret_cast<const char *>(buffer.data()) + n;
        }
        bool replaced = !wantReplaced;
        TDecodedBreaks breaks;
        breaks.Starts = {7}; // filled afresh
        const qsizetype got = DecodeUtf8Text(in, n, buffer.data(), replaced, &breaks);
        const QString text(reinterpret_cast<const QChar *>(buffer.data()), got);
        ASSERT_EQ(text, want);
        EXPECT_EQ(replaced, wantReplaced);
        EXPECT_EQ(breaks.Starts, SplitLineStarts(text));
    }
}

QByteArray AsciiRun(int Length)
{
    QByteArray run;
    for (int i = 0; i < Length; ++i)
        run += char('a' + i % 26);
    return run;
}

const QByteArray Sequences[] = {
    "\xC3\xA9",         // U+00E9
    "\xE2\x82\xAC",     // U+20AC
    "\xF0\x9F\x98\x80", // U+1F600, a surrogate pair
    "\xEF\xBB\xBF",     // the byte-order mark inside a text
    "\xC2\x85",         // U+0085, a break of the wider set
    "\xE2\x80\xA8",     // U+2028
    "\xEF\xBF\xBF",     // U+FFFF
    "\xF4\x8F\xBF\xBF", // U+10FFFF
    "\xED\x9F\xBF",     // U+D7FF, below the surrogates
};

const QByteArray Invalid[]
    = {"\x80", "\xBF", "\xFF", "\xFE", "\xC0\x80", "\xC1\xBF", "\xE0\x80\x80", "\xE0\x9F\xBF",
        "\xED\xA0\x80", "\xED\xBF\xBF", "\xF0\x80\x80\x80", "\xF0\x8F\xBF\xBF", "\xF4\x90\x80\x80",
        "\xF5\x80\x80\x80", "\xF8\x88\x80\x80\x80", "\xC3\xC3\xA9", "\xE2\x82\xE2\x82\xAC", "\xC3",
        "\xE2\x82", "\xF0\x9F\x98", "\xF0\x9F", "\xA9\xA9\xA9\xA9\xA9\xA9\xA9\xA9\xA9"};

} // namespace

TEST(Utf8Decode, AsciiRunsOfEveryLengthAroundTheVectorWidth)
{
    const QByteArray tails[]
        = {"", "\r\n", "\r", "\n", "x\r", "\xC3\xA9", "\xFF", "\xE2\x82", "\r\n\xC3\xA9z"};
    for (int length = 0; length <= 70; ++length)
        for (const QByteArray &tail : tails) {
            ExpectSameAsGeneral(AsciiRun(length) + tail);
            ExpectSameAsGeneral(AsciiRun(length) + tail + AsciiRun(40));
        }
}

TEST(Utf8Decode, SequencesWholeAndCutAtEveryOffset)
{
    for (const QByteArray &seq : Sequences)
        for (int offset = 0; offset <= 40; ++offset) {
            ExpectSameAsGeneral(AsciiRun(offset) + seq + AsciiRun(40));
            ExpectSameAsGeneral(AsciiRun(offset) + seq + "\r\n" + AsciiRun(40));
            ExpectSameAsGeneral(AsciiRun(offset) + seq);
            // Cut short: followed by ASCII, by another sequence, or at the end of the text.
            for (qsizetype cut = 1; cut < seq.size(); ++cut) {
                ExpectSameAsGeneral(AsciiRun(offset) + seq.first(cut) + AsciiRun(40));
                ExpectSameAsGeneral(AsciiRun(offset) + seq.first(cut) + seq + AsciiRun(40));
                ExpectSameAsGeneral(AsciiRun(offset) + seq.first(cut));
            }
        }
}

TEST(Utf8Decode, InvalidBytesBecomeWhatTheGeneralDecoderGives)
{
    for (const QByteArray &bad : Invalid)
        for (int offset = 0; offset <= 40; ++offset) {
            ExpectSameAsGeneral(AsciiRun(offset) + bad + AsciiRun(40));
            ExpectSameAsGeneral(AsciiRun(offset) + bad + "\r\n" + AsciiRun(40));
            ExpectSameAsGeneral(AsciiRun(offset) + bad + "\xC3\xA9" + AsciiRun(40));
            ExpectSameAsGeneral(AsciiRun(offset) + bad);
        }
}

namespace {

QByteArray RandomText(std::mt19937 &Rng, int Pieces)
{
    static const QByteArray pieces[] = {"a", "bc", "0123456789abcdef", "\r", "\n", "\r\n",
        "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xEF\xBB\xBF", "\xC2\x85", "\xE2\x80\xA9",
        "\x80", "\xFF", "\xC3", "\xE2\x82", "\xF0\x9F\x98", "\xED\xA0\x80", "\xC0\xAF"};
    QByteArray bytes;
    for (int i = 0; i < Pieces; ++i)
        bytes += pieces[Rng() % std::size(pieces)];
    return bytes;
}

} // namespace

TEST(Utf8Decode, SeededRandomTextsFromTrickyPieces)
{
    std::mt19937 rng(32);
    for (int round = 0; round < 2000; ++round)
        ExpectSameAsGeneral(RandomText(rng, int(rng() % 60)));
}

namespace {

// A stream without a size, read piece by piece.
class TSequentialBytes : public QIODevice
{
public:
    explicit TSequentialBytes(const QByteArray &Bytes) : FBytes(Bytes) { open(ReadOnly); }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override
    {
        return FBytes.size() - FPos + QIODevice::bytesAvailable();
    }

protected:
    qint64 readData(char *Data, qint64 MaxSize) override
    {
        const qint64 n = std::min<qint64>(std::min<qint64>(MaxSize, 5), FBytes.size() - FPos);
        std::memcpy(Data, FBytes.constData() + FPos, size_t(n));
        FPos += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray FBytes;
    qint64 FPos = 0;
};

// The same text loaded as UTF-16 goes the general way: the loaded store must agree with it.
void ExpectLoadedAsUtf16(TSyntMemoStrings &s, const QString &text)
{
    QByteArray utf16 = QByteArray("\xFF\xFE", 2)
        + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    TSyntMemoStrings want;
    QBuffer wantStream(&utf16);
    wantStream.open(QIODevice::ReadOnly);
    want.LoadFromStream(wantStream);
    EXPECT_EQ(s.Text(), text);
    EXPECT_EQ(s.TextFormat, want.TextFormat);
    ASSERT_EQ(s.Count(), want.Count());
    for (int line = 0; line < s.Count(); ++line)
        ASSERT_EQ(s.LineIndex(line), want.LineIndex(line));
}

} // namespace

// Loading UTF-8 builds the line index and finds the line-end format in the decoding pass; the
// same text loaded as UTF-16 goes the general way and must come out the same.
TEST(Utf8Decode, StoreLoadsAsFromTheSameTextInUtf16)
{
    const QByteArray texts[] = {"", "a", "a\r\nb\r\n", "a\rb\r", "a\nb", "a\r\nb\n", "a\rb\nc",
        "\r\n\r\n", "\n\r", "x\xC2\x85\r\ny\r\n", "x\xE2\x80\xA8", "x\r\n\xE2\x80\xA9",
        "caf\xC3\xA9\r\n\xFF\r\n", "\xE2\x82\r\nz\r\n", "a\r\n\xE2\x80\xA8\r\n", "\xC3\r",
        "\xEF\xBB\xBFmark\r\n", "line\r\n\xF0\x9F\x98"};
    for (const QByteArray &bytes : texts) {
        SCOPED_TRACE(bytes.toHex(' ').toStdString());
        // A mark is read as the mark, not as text.
        const QByteArray body = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
        bool replaced = false;
        const QString text = GeneralDecode(body, replaced);
        QByteArray copy = bytes;
        QBuffer stream(&copy);
        stream.open(QIODevice::ReadOnly);
        TSyntMemoStrings s;
        s.SkipSignature = true;
        s.TextCoding = tcUTF8;
        EXPECT_EQ(s.LoadFromStream(stream), replaced);
        ExpectLoadedAsUtf16(s, text);
        s.CheckInvariants();

        // A stream without a size gives the same.
        TSequentialBytes unsized(body);
        QString read;
        TDecodedBreaks breaks;
        EXPECT_EQ(ReadUtf8StreamText(read, unsized, breaks), replaced);
        EXPECT_EQ(read, text);
        EXPECT_EQ(breaks.Starts, SplitLineStarts(text));

        // So does loading from a stream that cannot seek back over a missing mark.
        TSequentialBytes whole(bytes);
        TSyntMemoStrings fromPipe;
        fromPipe.SkipSignature = true;
        fromPipe.TextCoding = tcUTF8;
        EXPECT_EQ(fromPipe.LoadFromStream(whole), replaced);
        ExpectLoadedAsUtf16(fromPipe, text);
    }
}

// Files of megabytes are read and decoded a window at a time; a window ends after an
// ASCII byte other than CR, and one without such a byte grows.
TEST(Utf8Decode, LargeFilesLoadAsSmallOnes)
{
    QTemporaryDir dir;
    std::mt19937 rng(5);
    QByteArray wide;
    for (int i = 0; i < 2300000; ++i)
        wide += "\xC3\xA9";
    const QByteArray texts[]
        = {"x" + RandomText(rng, 2000000), wide + "\xE2\x80\xA8", "x\r\n" + wide,
            // A cut sequence at a megabyte's end still becomes U+FFFD.
            QByteArray((1 << 20) - 1, 'a') + "\xE2\x82" + "A\r\n"};
    for (const QByteArray &bytes : texts) {
        const QString path = dir.filePath(QStringLiteral("large.txt"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        bool replaced = false;
        const QString text = GeneralDecode(bytes, replaced);
        TSyntMemoStrings s;
        s.SkipSignature = true;
        s.TextCoding = tcUTF8;
        EXPECT_EQ(s.LoadFromFile(path), replaced);
        ExpectLoadedAsUtf16(s, text);
    }
}
