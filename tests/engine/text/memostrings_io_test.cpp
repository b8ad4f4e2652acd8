/*
 * Checks that a text store reads files and writes them back without changing them, over codings,
 * byte order marks and line breaks. Most tests write known bytes, load them, compare the detected
 * coding, format and text, save, and compare the bytes again. The results of loading and saving
 * tell whether characters had to be replaced, so false is the good answer there. Later tests cover
 * bytes that cannot be decoded, for which the store keeps the loaded bytes until an edit and then
 * refuses to save, and edits after a load, which must not need a larger buffer.
 */
#include "engine/text/store/memostrings.h"

#include "support/testenv.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>

using korvex::test::ReadFileBytes;
using korvex::test::WriteFileBytes;

namespace {

class MemoFiles : public korvex::test::TempDirTest
{
};

// Gives the file content for a text in a coding. The mark goes first, since that is where a load
// finds out the coding.
QByteArray Encode(const QString &text, TTextCoding coding)
{
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    WriteTextSignature(b, coding);
    WriteStreamText(text, b, coding, DEFAULT_CHARSET, 0);
    return out;
}

} // namespace

TEST_F(MemoFiles, EachCodingAndLineEndLoadsAndSavesByteIdentical)
{
    struct Format
    {
        const char *name;
        QString text;
        TTextFormat format;
    } formats[] = {
        {"CR LF", QStringLiteral(u"l\u00E9a\r\nb\r\n"), tfCR_NL},
        {"CR", QStringLiteral(u"l\u00E9a\rb"), tfCR},
        {"LF", QStringLiteral(u"l\u00E9a\nb\n"), tfNL},
        {"mixed", QStringLiteral(u"l\u00E9a\nb\r\nc\r"), tfDefault},
    };
    for (TTextCoding coding : {tcAnsi, tcUnicode, tcSwapUnicode, tcUTF8})
        for (const Format &f : formats) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(int(coding)).arg(f.name).toStdString());
            const QByteArray bytes = Encode(f.text, coding);
            const QString path = TempFile(QStringLiteral("f.txt"));
            WriteFileBytes(path, bytes);
            TSyntMemoStrings s;
            EXPECT_FALSE(s.LoadFromFile(path));
            EXPECT_EQ(s.TextCoding, coding);
            EXPECT_EQ(s.TextFormat, f.format);
            EXPECT_EQ(s.Text(), f.text);
            EXPECT_FALSE(s.SaveToFile(path));
            EXPECT_EQ(ReadFileBytes(path), bytes);
        }
}

TEST_F(MemoFiles, SaveConvertsLineEnds)
{
    TSyntMemoStrings s;
    // Three different breaks and a last line without one. Each fixed format rewrites all three,
    // tfDefault leaves them alone, and none of them adds a break at the end.
    s.SetTextStr(QStringLiteral("a\r\nb\rc\nd"));
    const struct
    {
        TTextFormat format;
        QByteArray bytes;
    } cases[] = {{tfNL, "a\nb\nc\nd"}, {tfCR, "a\rb\rc\rd"}, {tfCR_NL, "a\r\nb\r\nc\r\nd"},
        {tfDefault, "a\r\nb\rc\nd"}};
    // The same store is saved four times, so converting on the way out must not alter the text it
    // holds.
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.format));
        s.TextFormat = c.format;
        QByteArray out;
        QBuffer b(&out);
        b.open(QIODevice::WriteOnly);
        s.SaveToStream(b);
        EXPECT_EQ(out, c.bytes);
    }
}

TEST_F(MemoFiles, SkipSignatureKeepsThePresetCoding)
{
    TSyntMemoStrings s;
    // With this set, a text without a mark keeps the coding chosen beforehand, and the save below
    // adds no mark.
    s.SkipSignature = true;
    s.TextCoding = tcUTF8;
    QByteArray bytes("\xC3\xA9t\xC3\xA9");
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    s.LoadFromStream(in);
    EXPECT_EQ(s.Text(), QStringLiteral(u"\u00E9t\u00E9"));
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    s.SaveToStream(b);
    EXPECT_EQ(out, bytes);

    // A mark that is present still wins over the preset coding: FF FE switches to tcUnicode. The
    // length is given because the text contains zero bytes, and the literal is split because "a"
    // would otherwise be read as part of the hex escape.
    QByteArray utf16("\xFF\xFE"
                     "a\0",
        4);
    QBuffer in16(&utf16);
    in16.open(QIODevice::ReadOnly);
    s.LoadFromStream(in16);
    EXPECT_EQ(s.TextCoding, tcUnicode);
    EXPECT_EQ(s.Text(), QStringLiteral("a"));

    // Without SkipSignature a text without mark is 8-bit.
    TSyntMemoStrings plain;
    plain.TextCoding = tcUTF8;
    QBuffer again(&bytes);
    again.open(QIODevice::ReadOnly);
    plain.LoadFromStream(again);
    EXPECT_EQ(plain.TextCoding, tcAnsi);
    // Each UTF-8 byte becomes a character of its own: C3 A9 is read as U+00C3 U+00A9 instead of
    // U+00E9.
    EXPECT_EQ(plain.Text(), QStringLiteral(u"\u00C3\u00A9t\u00C3\u00A9"));
}

TEST_F(MemoFiles, DamagedAndMissingFiles)
{
    TSyntMemoStrings s;
    s.SetTextStr(QStringLiteral("kept"));
    // A load that cannot open its file has to leave the current text as it was.
    EXPECT_THROW(s.LoadFromFile(TempFile(QStringLiteral("missing.txt"))), EFOpenError);
    EXPECT_EQ(s.Text(), QStringLiteral("kept"));

    const QString locked = TempFile(QStringLiteral("locked.txt"));
    WriteFileBytes(locked, "secret");
    QFile(locked).setPermissions(QFileDevice::WriteOwner);
    if (!QFile(locked).open(QIODevice::ReadOnly)) { // root reads anything
        EXPECT_THROW(s.LoadFromFile(locked), EFOpenError);
    }

    const QString empty = TempFile(QStringLiteral("empty.txt"));
    WriteFileBytes(empty, QByteArray());
    // An empty file holds nothing to judge the coding by, so the preset one stays, even without
    // SkipSignature.
    s.TextCoding = tcUTF8;
    EXPECT_FALSE(s.LoadFromFile(empty));
    EXPECT_EQ(s.Count(), 0);
    EXPECT_EQ(s.TextCoding, tcUTF8);

    const QString truncated = TempFile(QStringLiteral("cut.txt"));
    // Nine bytes: the mark, three whole units for "a", CR and LF, and then the lone byte of "b".
    // The half unit at the end is read as U+FFFD and reported as a replacement.
    WriteFileBytes(truncated,
        QByteArray("\xFF\xFE"
                   "a\0\r\0\n\0b",
            9));
    EXPECT_TRUE(s.LoadFromFile(truncated));
    EXPECT_TRUE(s.LastLoadReplaced());
    EXPECT_EQ(s.Text(), QStringLiteral(u"a\r\n\uFFFD"));

    const QString invalid = TempFile(QStringLiteral("bad.txt"));
    // FF cannot occur in UTF-8, so it turns into one U+FFFD while the text around it is still
    // read, including the line break after it.
    WriteFileBytes(invalid,
        QByteArray("\xEF\xBB\xBF"
                   "ok\xFF\r\nfin"));
    EXPECT_TRUE(s.LoadFromFile(invalid));
    EXPECT_EQ(s.Text(), QStringLiteral(u"ok\uFFFD\r\nfin"));
    EXPECT_EQ(s.Count(), 2);

    // A file that disappears while open still reads what it held.
    const QString gone = TempFile(QStringLiteral("gone.txt"));
    WriteFileBytes(gone, "abc");
    QFile f(gone);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // On Unix, removing the name does not touch the data as long as a handle is open, so the
    // stream can still be read to its end.
    QFile::remove(gone);
    EXPECT_FALSE(s.LoadFromStream(f));
    EXPECT_EQ(s.Text(), QStringLiteral("abc"));
}

TEST_F(MemoFiles, EightBitSaveReportsReplacements)
{
    TSyntMemoStrings s;
    s.SetTextStr(QStringLiteral(u"caf\u00E9 \u4E2D"));
    const QString path = TempFile(QStringLiteral("ansi.txt"));
    // The new store saves as 8-bit text. "é" fits as E9, but the Chinese character does not and is
    // written as "?", which the result reports. The same text in UTF-8 loses nothing.
    EXPECT_TRUE(s.SaveToFile(path));
    EXPECT_EQ(ReadFileBytes(path), QByteArray("caf\xE9 ?"));
    s.TextCoding = tcUTF8;
    EXPECT_FALSE(s.SaveToFile(path));
}

TEST_F(MemoFiles, ExplicitEncodingIsRememberedForSave)
{
    const QString path = TempFile(QStringLiteral("enc.txt"));
    WriteFileBytes(path,
        QByteArray("\xEF\xBB\xBF"
                   "a\r\nb"));
    TSyntMemoStrings s;
    // Here the encoding is passed in instead of being detected. It must survive Assign, so that
    // the copy saves in the same encoding and writes the mark again.
    s.LoadFromFile(path, QStringConverter::Utf8);
    EXPECT_EQ(s.Text(), QStringLiteral("a\r\nb"));
    TSyntMemoStrings copy;
    copy.Assign(s);
    ASSERT_TRUE(copy.Encoding().has_value());
    copy.SaveToFile(path);
    EXPECT_EQ(ReadFileBytes(path),
        QByteArray("\xEF\xBB\xBF"
                   "a\r\nb"));
}

TEST_F(MemoFiles, UnicodeLineBreaksAreWrittenBackAsTheyWereRead)
{
    // U+0085, U+2028 and U+2029 end a line's text; standing before a line's CR LF or at the end
    // of the text, they must not turn into the format's break on an unedited save.
    const QString path = TempFile(QStringLiteral("breaks.txt"));
    // The expected format is the interesting column. Where a Unicode break stands right before a
    // CR LF or ends the text, the format has to be tfDefault, so that a save keeps every break. In
    // the last row U+2028 has text on both sides within its line, and the file still counts as
    // plain CR LF.
    const struct
    {
        const char *label;
        QByteArray bytes;
        bool skipSignature; // as an opened file without mark is read
        TTextCoding coding;
        TTextFormat format;
    } cases[] = {
        {"UTF-8 with mark",
            QByteArray("\xEF\xBB\xBF"
                       "a\xC2\x85\r\n"
                       "b\xE2\x80\xA8\r\n"
                       "c\xE2\x80\xA9"),
            false, tcUTF8, tfDefault},
        {"UTF-8 without mark, U+2028 last",
            QByteArray("a\xE2\x80\xA8"
                       "b\xE2\x80\xA8"),
            true, tcUTF8, tfDefault},
        {"UTF-16 LE", QByteArray("\xFF\xFE\x61\x00\x28\x20\x0D\x00\x0A\x00\x62\x00\x85\x00", 14),
            false, tcUnicode, tfDefault},
        {"UTF-16 BE", QByteArray("\xFE\xFF\x00\x61\x20\x29\x00\x0A\x00\x62", 10), false,
            tcSwapUnicode, tfDefault},
        {"inside lines only",
            QByteArray("\xEF\xBB\xBF"
                       "a\xE2\x80\xA8z\r\n"
                       "b\r\n"),
            false, tcUTF8, tfCR_NL},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        WriteFileBytes(path, c.bytes);
        TSyntMemoStrings s;
        s.SkipSignature = c.skipSignature;
        s.TextCoding = c.coding;
        EXPECT_FALSE(s.LoadFromFile(path));
        EXPECT_EQ(s.TextCoding, c.coding);
        EXPECT_EQ(s.TextFormat, c.format);
        EXPECT_FALSE(s.SaveToFile(path));
        // Compared as hex, so that a failure shows which byte differs.
        EXPECT_EQ(ReadFileBytes(path).toHex(' '), c.bytes.toHex(' '));
    }
}

TEST_F(MemoFiles, OnlyTheFirstByteOrderMarkIsAMark)
{
    const QString path = TempFile(QStringLiteral("marks.txt"));
    // Each file starts with two marks. The first tells the coding and is taken off; the second is
    // text and is read as U+FEFF before the "x". A save puts one mark in front, which gives the
    // same bytes again.
    const struct
    {
        const char *label;
        QByteArray bytes;
        TTextCoding coding;
    } cases[] = {
        {"UTF-8", QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFx"), tcUTF8},
        {"UTF-16 LE", QByteArray("\xFF\xFE\xFF\xFEx\x00", 6), tcUnicode},
        {"UTF-16 BE", QByteArray("\xFE\xFF\xFE\xFF\x00x", 6), tcSwapUnicode},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        WriteFileBytes(path, c.bytes);
        TSyntMemoStrings s;
        EXPECT_FALSE(s.LoadFromFile(path));
        EXPECT_EQ(s.TextCoding, c.coding);
        EXPECT_EQ(s.Text(), QStringLiteral(u"\uFEFFx"));
        EXPECT_FALSE(s.SaveToFile(path));
        EXPECT_EQ(ReadFileBytes(path).toHex(' '), c.bytes.toHex(' '));
    }
    // A coding named outright reads one mark too, and writes one.
    const struct
    {
        const char *label;
        QByteArray bytes;
        QStringConverter::Encoding encoding;
    } named[] = {
        {"UTF-8", QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFx"), QStringConverter::Utf8},
        {"UTF-16 LE", QByteArray("\xFF\xFE\xFF\xFEx\x00", 6), QStringConverter::Utf16LE},
    };
    for (const auto &c : named) {
        SCOPED_TRACE(c.label);
        WriteFileBytes(path, c.bytes);
        TSyntMemoStrings s;
        // Passing the encoding must not leave the first mark in the text, nor take the second one
        // off.
        EXPECT_FALSE(s.LoadFromFile(path, c.encoding));
        EXPECT_EQ(s.Text(), QStringLiteral(u"\uFEFFx"));
        EXPECT_FALSE(s.SaveToFile(path));
        EXPECT_EQ(ReadFileBytes(path).toHex(' '), c.bytes.toHex(' '));
    }
}

// Files with bytes their coding cannot read: saved unedited, they keep every byte; once edited,
// a save in the same coding is refused with the file left alone, until the loss is accepted or
// another coding is chosen.
TEST_F(MemoFiles, UndecodableBytesAreWrittenBackOrTheSaveIsRefused)
{
    // Six lines, each with a valid "é" followed by FF FE C0 80, which is not valid UTF-8. The end
    // E2 82 is the start of a three-byte character whose last byte is absent.
    QByteArray utf8 = "\xEF\xBB\xBF";
    for (int i = 0; i < 6; ++i)
        utf8 += QByteArray("line ") + char('0' + i) + "\xC3\xA9 \xFF\xFE\xC0\x80 end\r\n";
    utf8 += "\xE2\x82"; // cut short at the end
    // The UTF-16 rows all end in half a unit: 11, 3 and 5 bytes, of which the first two are the
    // mark. In the last row the encoding is passed in and the file has no mark.
    const struct
    {
        const char *Label;
        QByteArray Bytes;
        std::optional<QStringConverter::Encoding> Encoding;
    } cases[] = {
        {"UTF-8 with a mark and invalid bytes", utf8, std::nullopt},
        {"UTF-16 of an odd length", QByteArray("\xFF\xFEh\0i\0\r\0\n\0!", 11), std::nullopt},
        {"UTF-16 of three bytes", QByteArray("\xFF\xFEx", 3), std::nullopt},
        {"big-endian UTF-16 cut short", QByteArray("\xFE\xFF\0a\0", 5), std::nullopt},
        {"a coding asked for", QByteArray("ab\xFF\xFE\r\ncd"), QStringConverter::Utf8},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        const QString path = TempFile(QStringLiteral("bad.txt"));
        const QString copy = TempFile(QStringLiteral("copy.txt"));
        WriteFileBytes(path, c.Bytes);
        TSyntMemoStrings s;
        EXPECT_TRUE(c.Encoding ? s.LoadFromFile(path, *c.Encoding) : s.LoadFromFile(path));
        EXPECT_TRUE(s.KeepsLoadedBytes());
        // False although the load reported replacements: the loaded bytes themselves are written,
        // so this save loses nothing.
        EXPECT_FALSE(s.SaveToFile(copy));
        EXPECT_EQ(ReadFileBytes(copy), c.Bytes) << "unedited: every byte as read";
        QByteArray streamed;
        QBuffer buffer(&streamed);
        buffer.open(QIODevice::WriteOnly);
        // Saving to a stream has to keep the bytes as well, when the encoding of the load is
        // passed again or when none was given.
        s.SaveToStream(buffer, c.Encoding);
        EXPECT_EQ(streamed, c.Bytes);

        // Any edit gives up the loaded bytes. From here on a save would have to encode the text,
        // with U+FFFD where the unreadable bytes stood.
        s.InsertTxt(QStringLiteral("x"), 0);
        EXPECT_FALSE(s.KeepsLoadedBytes());
        EXPECT_THROW(s.SaveToFile(path), EUndecodedBytesError);
        EXPECT_EQ(ReadFileBytes(path), c.Bytes) << "a refused save leaves the file";
        try {
            s.SaveToFile(path);
        } catch (const EUndecodedBytesError &e) {
            // The message has to name the file, so the user can tell which save was refused.
            EXPECT_TRUE(e.Message().contains(path)) << e.Message().toStdString();
        }
        s.DeleteTxt(0, 1); // the text as read, but the edit happened: still refused
        EXPECT_THROW(s.SaveToFile(path), EUndecodedBytesError);

        // After this call the same save goes through, and the replacement characters are written
        // in place of the lost bytes.
        s.AcceptUndecodedBytes();
        EXPECT_NO_THROW(s.SaveToFile(copy));
        // Only output without a UTF-16 mark is searched as UTF-8 text; for the UTF-16 rows it is
        // enough that the save did not throw.
        EXPECT_TRUE(QString::fromUtf8(ReadFileBytes(copy)).contains(QChar(0xFFFD))
            || c.Bytes.startsWith("\xFF\xFE") || c.Bytes.startsWith("\xFE\xFF"));
    }

    // Another coding chosen for the save converts knowingly; a new text ends the refusal.
    const QString path = TempFile(QStringLiteral("bad.txt"));
    WriteFileBytes(path, utf8);
    TSyntMemoStrings s;
    s.LoadFromFile(path);
    s.InsertTxt(QStringLiteral("x"), 0);
    // The edited text would be refused in UTF-8. As UTF-16 it is a conversion chosen by the
    // caller, and it goes through.
    s.TextCoding = tcUnicode;
    EXPECT_NO_THROW(s.SaveToFile(TempFile(QStringLiteral("wide.txt"))));
    // Back to the coding that would be refused; now it is SetTextStr that clears the state, since
    // nothing of the damaged file is left in the text.
    s.TextCoding = tcUTF8;
    s.SetTextStr(QStringLiteral("fresh"));
    EXPECT_FALSE(s.HasUndecodedBytes());
    EXPECT_NO_THROW(s.SaveToFile(path));
    EXPECT_EQ(ReadFileBytes(path),
        QByteArray("\xEF\xBB\xBF"
                   "fresh"));
}

// A text just read has room for the gap: the first insertions, at its start, its middle or its
// end, do not move it to a larger buffer, and neither do the next ones after the whole text was
// read (which closes the gap), or after the gap was opened again at idle time.
TEST_F(MemoFiles, EditsAfterALoadAndAfterReadingTheWholeTextKeepTheBuffer)
{
    QString large;
    for (int i = 0; large.size() < 1200000; ++i)
        large += QStringLiteral(u"ligne %1 : caf\u00E9 au lait\n").arg(i);
    const struct
    {
        const char *Label;
        QString Text;
        TTextCoding Coding;
    } cases[] = {
        {"UTF-8 read a window at a time", large, tcUTF8},
        {"UTF-8 read at once", large.left(5000), tcUTF8},
        {"UTF-16", large.left(300000), tcUnicode},
        {"8-bit", large.left(300000), tcAnsi},
    };
    for (const auto &c : cases) {
        for (const int where : {0, 1, 2}) {
            SCOPED_TRACE(testing::Message() << c.Label << ", " << where);
            QByteArray bytes = Encode(c.Text, c.Coding);
            QBuffer in(&bytes);
            in.open(QIODevice::ReadOnly);
            TSyntMemoStrings s;
            s.SkipSignature = c.Coding == tcUTF8;
            s.TextCoding = c.Coding;
            s.LoadFromStream(in);
            ASSERT_EQ(s.Text(), c.Text);
            const int length = s.TextLength();
            // Insertions at the start, in the middle and at the end, each time in a freshly loaded
            // store.
            int pos = where == 0 ? 0 : where == 1 ? length / 2 : length;
            QString expected = c.Text;
            // Four rounds of three insertions of two characters add 24 characters in all. The
            // position moves along with them, as it does when typing, and a plain string gets the
            // same edits for comparison.
            for (int round = 0; round < 4; ++round) {
                for (int k = 0; k < 3; ++k) {
                    s.InsertTxt(QStringLiteral("xy"), pos);
                    expected.insert(pos, QStringLiteral("xy"));
                    pos += 2;
                }
                EXPECT_EQ(s.Text(), expected); // closes the gap, as the idle analysis does
                // Reopens the gap after rounds 1 and 3 only. Rounds 1 and 3 thus insert into a
                // text whose gap was closed by reading it, and round 2 into one whose gap was
                // opened again.
                if (round % 2)
                    s.ReopenGap();
            }
            // None of the insertions may have moved the text to a larger buffer, whether the gap
            // was open or closed before them.
            EXPECT_EQ(s.GapReallocations(), 0);
            s.CheckInvariants();
        }
    }
}
