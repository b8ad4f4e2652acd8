/*
 * Checks the text coding functions over in-memory devices: marks at the start of a stream, whole
 * texts in four codings, and the helpers for charsets and code pages. Each stream case gets its
 * own TMemStream, whose bytes either feed the reader or collect what the writer puts out. For
 * reads and writes alike, a result of false goes with a lossless pass and true with replaced
 * characters. A device that fails raises an exception instead.
 */
#include "engine/text/chars/textcoding.h"

#include "support/testenv.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>

namespace {

struct TMemStream
{
    explicit TMemStream(const QByteArray &bytes = {}) : Data(bytes)
    {
        // The buffer has to be set before the open, because QBuffer ignores setBuffer while it is
        // open.
        Buffer.setBuffer(&Data);
        Buffer.open(QIODevice::ReadWrite);
    }
    // Declared before Buffer, which keeps a pointer to these bytes, so that they outlive it.
    QByteArray Data;
    QBuffer Buffer;
};

} // namespace

TEST(TextSignature, ReadsMarksAndRewindsOtherwise)
{
    struct Case
    {
        const char *label;
        // Bytes with a zero in them need the explicit length, as the constructor would otherwise
        // stop at the first zero. Literals are split where a hex escape would swallow the letter
        // after it.
        QByteArray bytes;
        TTextCoding coding;
        // Where the text begins: behind a whole mark, or back at 0 when there is none, so that no
        // byte of the text is lost.
        qint64 pos;
    } cases[] = {
        {"utf-16le",
            QByteArray("\xFF\xFE"
                       "a\0",
                4),
            tcUnicode, 2},
        {"utf-16be", QByteArray("\xFE\xFF\0a", 4), tcSwapUnicode, 2},
        {"utf-8",
            QByteArray("\xEF\xBB\xBF"
                       "a"),
            tcUTF8, 3},
        {"only EF BB", QByteArray("\xEF\xBB"), tcAnsi, 0},
        {"EF BB then other",
            QByteArray("\xEF\xBB"
                       "a"),
            tcAnsi, 0},
        {"one byte", QByteArray("\xFF"), tcAnsi, 0},
        {"plain text", QByteArray("ab"), tcAnsi, 0},
        {"empty", QByteArray(), tcAnsi, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        TMemStream s(c.bytes);
        EXPECT_EQ(ReadTextSignature(s.Buffer), c.coding);
        EXPECT_EQ(s.Buffer.pos(), c.pos);
    }
    for (TTextCoding coding : {tcAnsi, tcUnicode, tcSwapUnicode, tcUTF8}) {
        TMemStream s;
        WriteTextSignature(s.Buffer, coding);
        s.Buffer.seek(0);
        EXPECT_EQ(ReadTextSignature(s.Buffer), coding);
        // For tcAnsi no mark exists, so both sides are 0.
        EXPECT_EQ(s.Buffer.pos(), s.Data.size());
    }
}

TEST(StreamText, ReadsAndWritesEachCoding)
{
    const QString text = QStringLiteral(u"A\u00E9\u20AC\r\nz");
    struct Case
    {
        const char *label;
        TTextCoding coding;
        // Six UTF-16 units give 12 bytes, with the euro sign 20AC stored as AC 20 or 20 AC. In the
        // 8-bit case it is the single byte 80.
        QByteArray bytes;
    } cases[] = {
        {"ansi", tcAnsi, QByteArray("A\xE9\x80\r\nz")},
        {"utf-16le", tcUnicode, QByteArray("A\0\xE9\0\xAC\x20\r\0\n\0z\0", 12)},
        {"utf-16be", tcSwapUnicode, QByteArray("\0A\0\xE9\x20\xAC\0\r\0\n\0z", 12)},
        {"utf-8", tcUTF8, QByteArray("A\xC3\xA9\xE2\x82\xAC\r\nz")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        TMemStream out;
        // The expected bytes hold no mark: writing one is left to WriteTextSignature.
        EXPECT_FALSE(WriteStreamText(text, out.Buffer, c.coding, DEFAULT_CHARSET, 0));
        EXPECT_EQ(out.Data, c.bytes);
        TMemStream in(c.bytes);
        QString read;
        EXPECT_FALSE(ReadStreamText(read, in.Buffer, c.coding, DEFAULT_CHARSET, 0));
        EXPECT_EQ(read, text);
    }
}

TEST(StreamText, DamagedInputKeepsWhatWasValid)
{
    struct Case
    {
        const char *label;
        TTextCoding coding;
        QByteArray bytes;
        // Each damaged spot yields one U+FFFD and reading goes on behind it: C3 before "(" is
        // replaced, while the "(" itself stays.
        QString text;
    } cases[] = {
        {"utf-16 with an odd last byte", tcUnicode, QByteArray("a\0b\0c", 5),
            QStringLiteral(u"ab\uFFFD")},
        {"utf-16be with an odd last byte", tcSwapUnicode, QByteArray("\0a\0", 3),
            QStringLiteral(u"a\uFFFD")},
        {"invalid utf-8", tcUTF8,
            QByteArray("ok\xC3(\xFF"
                       "end"),
            QStringLiteral(u"ok\uFFFD(\uFFFDend")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        TMemStream in(c.bytes);
        QString read;
        EXPECT_TRUE(ReadStreamText(read, in.Buffer, c.coding, DEFAULT_CHARSET, 0));
        EXPECT_EQ(read, c.text);
    }
}

TEST(StreamText, EightBitSaveReportsReplacedCharacters)
{
    TMemStream out;
    EXPECT_TRUE(
        WriteStreamText(QStringLiteral(u"a\u4E2D"), out.Buffer, tcAnsi, DEFAULT_CHARSET, 0));
    EXPECT_EQ(out.Data, QByteArray("a?"));
    TMemStream greek;
    // Alpha fits the Greek code page as E1, so the charset alone decides whether a character is
    // lost.
    EXPECT_FALSE(
        WriteStreamText(QStringLiteral(u"\u03B1"), greek.Buffer, tcAnsi, GREEK_CHARSET, 0));
    EXPECT_EQ(greek.Data, QByteArray("\xE1"));
}

TEST(StreamText, FailingStreamsRaise)
{
    QFile closed(QStringLiteral("/nonexistent/file"));
    QString s = QStringLiteral("kept");
    EXPECT_THROW(ReadStreamText(s, closed, tcUTF8, DEFAULT_CHARSET, 0), EReadError);
    EXPECT_THROW(
        WriteStreamText(QStringLiteral("x"), closed, tcUTF8, DEFAULT_CHARSET, 0), EWriteError);
    QFile dir(QStringLiteral("/"));
    // A folder opens for reading on Linux but every read fails.
    if (dir.open(QIODevice::ReadOnly)) {
        EXPECT_THROW(ReadStreamText(s, dir, tcUnicode, DEFAULT_CHARSET, 0), EReadError);
    }
}

TEST(Codings, ByteOrderAndCharsets)
{
    QString s = QStringLiteral(u"A\u20AC");
    SwapByteOrder(s);
    // 0041 becomes 4100 and 20AC becomes AC20.
    EXPECT_EQ(s, QStringLiteral(u"\u4100\uAC20"));

    EXPECT_EQ(CharsetToCodePage(DEFAULT_CHARSET), 0);
    EXPECT_EQ(CharsetToCodePage(OEM_CHARSET), 1);
    EXPECT_EQ(CharsetToCodePage(RUSSIAN_CHARSET), 1251);
    EXPECT_EQ(CharsetToCodePage(MAC_CHARSET), 0);
    EXPECT_EQ(AnsiToWideCS("\x82", OEM_CHARSET, 0), QStringLiteral(u"\u00E9"));
    // An explicit code page wins over the charset: E9 is é in 1252 but another character in the
    // OEM pages.
    EXPECT_EQ(AnsiToWideCS("\xE9", OEM_CHARSET, 1252), QStringLiteral(u"\u00E9"));
    EXPECT_EQ(WideToAnsi(QStringLiteral(u"\u00E9"), 65001), QByteArray("\xC3\xA9"));
    EXPECT_TRUE(IsMultiByteCodePage(936));
    EXPECT_FALSE(IsMultiByteCodePage(0));
}

TEST(Codings, GetByteType)
{
    // Shift-JIS: a, then two double-byte characters, then b.
    const QByteArray s("a\x82\xA0\x82\xA2"
                       "b");
    // 0 is a single byte, 1 the first and 2 the second byte of a pair; positions count from 1.
    const int expected[] = {0, 1, 2, 1, 2, 0};
    for (int pos = 1; pos <= s.size(); ++pos) {
        SCOPED_TRACE(pos);
        EXPECT_EQ(GetByteType(s, pos, 932), expected[pos - 1]);
    }
    EXPECT_EQ(GetByteType(QByteArray(), 1, 932), 0);
    // In 1252 the byte 82 is a character of its own, not the start of a pair.
    EXPECT_EQ(GetByteType(s, 2, 1252), 0);
}
