/*
 * Table tests cover hexadecimal text, URL escapes, line-by-line conversion and JSON layout, each
 * pairing an input with its exact output or error position. Two further tests run python3 as a
 * separate process and compare its output with the results for random texts and for a folder of
 * JSON files, so they need that interpreter to be installed.
 */
#include "support/testenv.h"
#include "tools/core/conversions.h"
#include "tools/core/jsonlayout.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>

namespace {

QString Q(const char *s)
{
    return QString::fromUtf8(s);
}

TEST(Hexa, BothWays)
{
    EXPECT_EQ(CaracteresVersHexa(u"AB"), u"4142");
    // Each character gives its code without padding to a fixed width: 20AC, 20, 61, then 100 for
    // U+0100. Reading back goes by pairs, so such output does not convert back to the same text.
    EXPECT_EQ(CaracteresVersHexa(u"\u20AC a\u0100"), u"20AC2061100");
    EXPECT_EQ(CaracteresVersHexa(u""), u"");
    // An empty optional means the whole text is refused, which differs from the empty string an
    // empty input gives. In 414 the pair 41 is A and the lone 4 becomes U+0004.
    const struct
    {
        const char *label;
        const char16_t *hex;
        std::optional<QString> text;
    } cases[] = {
        {"pairs", u"4142", QStringLiteral("AB")},
        {"a last digit alone", u"414", QString::fromUtf16(u"A\u0004")},
        {"lower case", u"6a", QStringLiteral("j")},
        {"empty", u"", QString()},
        {"a letter past F", u"4G", std::nullopt},
        {"a blank", u"41 42", std::nullopt},
        {"a line break", u"41\n42", std::nullopt},
        {"a last digit that is not one", u"41z", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const std::optional<QString> got = HexaVersCaracteres(QStringView(c.hex));
        // Must be an ASSERT: the values are dereferenced below, and that is only allowed when both
        // are present.
        ASSERT_EQ(got.has_value(), c.text.has_value());
        if (got) {
            EXPECT_EQ(*got, *c.text);
        }
    }
}

TEST(Url, EncodingAndDecodingTable)
{
    // Only ASCII letters, digits and -._~ stay as they are. A percent sign that already starts a
    // full escape is kept, so %41 is unchanged, while the incomplete %4 has its sign escaped and
    // becomes %254.
    const struct
    {
        const char *text;
        const char *encoded;
    } encodings[] = {
        {"a b", "a%20b"},
        {"100%", "100%25"},
        {"%41", "%41"},
        {"%4", "%254"},
        {"a+b=c&d/e?f@g", "a%2Bb%3Dc%26d%2Fe%3Ff%40g"},
        {"-._~AZaz09", "-._~AZaz09"},
        {"é€", "%C3%A9%E2%82%AC"},
        {"!\"#$'()*,:;<>[\\]^`{|}",
            "%21%22%23%24%27%28%29%2A%2C%3A%3B%3C%3E%5B%5C%5D%5E%60%7B%7C%7D"},
        {"\t\x7f", "%09%7F"},
    };
    for (const auto &c : encodings) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(EncoderURL(Q(c.text)), Q(c.encoded));
    }
    // Escapes are decoded only where their bytes form valid UTF-8; the others stay as typed, and a
    // plus sign is not a blank. In %C3%C3%A9 the first escape stays and the next two make é.
    const struct
    {
        const char *text;
        const char *decoded;
    } decodings[] = {
        {"a%20b", "a b"},
        {"a+b", "a+b"},
        {"%zz", "%zz"},
        {"100%", "100%"},
        {"%C3%A9t%c3%a9", "été"},
        {"caf%E9", "caf%E9"},       // not UTF-8: the escape stays
        {"%C3%C3%A9", "%C3é"},      // a lead byte without its follower
        {"%E2%82", "%E2%82"},       // a sequence cut short
        {"%ED%A0%80", "%ED%A0%80"}, // a surrogate
        {"%C0%AF", "%C0%AF"},       // an overlong form
        {"%F0%9F%98%80!", "\xF0\x9F\x98\x80!"},
        {"ł%2F", "ł/"},
    };
    for (const auto &c : decodings) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DecoderURL(Q(c.text)), Q(c.decoded));
    }
}

// Python's quote with no safe character keeps the same bytes and writes the same escapes.
TEST(Url, EncodingEqualsPythonQuoteOnRandomTexts)
{
    // The seed differs on each run, so the trace prints it to let a failing set of texts be built
    // again.
    const quint32 seed = QRandomGenerator::global()->generate();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    QRandomGenerator random(seed);
    // The pool must hold no line break, because texts are sent one per line. It must hold no
    // percent sign either: EncoderURL keeps a ready escape such as %41, where Python would write
    // %2541.
    const char16_t pool[]
        = u"abcXYZ019-._~ !\"#$&'()*+,/:;<=>?@[\\]^`{|}\t\u00e9\u0142\u20ac\U0001F600";
    const QString poolText = QString::fromUtf16(pool);
    QStringList texts;
    for (int n = 0; n < 300; ++n) {
        QString text;
        const int length = int(random.bounded(1, 30));
        while (text.size() < length) {
            const int i = int(random.bounded(qsizetype(poolText.size())));
            // A character beyond U+FFFF takes two units. Drawing its first half adds both, and
            // drawing its second half is skipped, so no text holds half a pair. A text may
            // therefore end one unit over the drawn length.
            if (poolText[i].isLowSurrogate())
                continue;
            text += poolText[i];
            if (poolText[i].isHighSurrogate())
                text += poolText[i + 1];
        }
        texts << text;
    }
    QProcess python;
    python.start(QStringLiteral("python3"),
        {QStringLiteral("-c"),
            QStringLiteral("import sys, urllib.parse\n"
                           "for line in sys.stdin.read().split('\\n'):\n"
                           "    print(urllib.parse.quote(line, safe=''))\n")});
    ASSERT_TRUE(python.waitForStarted());
    python.write(texts.join(u'\n').toUtf8());
    // The script reads until end of input, so without this it would never finish and the wait
    // below would time out.
    python.closeWriteChannel();
    ASSERT_TRUE(python.waitForFinished(30000));
    const QStringList expected = QString::fromUtf8(python.readAllStandardOutput()).split(u'\n');
    // Python ends its last line with a break too, so the split yields an extra empty item; hence
    // at least as many, not equal.
    ASSERT_GE(expected.size(), texts.size());
    for (qsizetype i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(texts[i].toStdString());
        EXPECT_EQ(EncoderURL(texts[i]), expected[i]);
        EXPECT_EQ(DecoderURL(EncoderURL(texts[i])), texts[i]);
    }
}

TEST(ConvertLines, KeepsBreaksAndTheFinalBreak)
{
    // The callback sees a line without its break, and ConvertLines puts back the break that was
    // there, be it CRLF, LF or CR.
    const auto upper = [](QStringView line) { return line.toString().toUpper(); };
    const struct
    {
        const char16_t *text;
        const char16_t *expected;
    } cases[] = {
        {u"a\r\nb\nc\rd", u"A\r\nB\nC\rD"},
        {u"a\n", u"A\n"},
        {u"\n\n", u"\n\n"},
        {u"", u""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        EXPECT_EQ(ConvertLines(QStringView(c.text), upper), QString::fromUtf16(c.expected));
    }
    int calls = 0;
    ConvertLines(u"a\nb\n", [&](QStringView line) {
        ++calls;
        return line.toString();
    });
    // Nothing follows the final break, so it does not start a third line.
    EXPECT_EQ(calls, 2);
}

TEST(Json, LayoutTable)
{
    // Each level indents by four blanks. Tokens are copied as written rather than read and printed
    // again, so 1.50 keeps its zero and duplicate names survive.
    const struct
    {
        const char *label;
        const char *text;
        const char *layout;
    } cases[] = {
        {"empty containers", "{\"a\":[],\"b\":{}}", "{\n    \"a\": [],\n    \"b\": {}\n}"},
        {"tokens as written", "[1.50, -0, 1E+2, \"\\u00e9\\/\"]",
            "[\n    1.50,\n    -0,\n    1E+2,\n    \"\\u00e9\\/\"\n]"},
        {"order and duplicates", "{\"z\":1,\"a\":2,\"z\":3}",
            "{\n    \"z\": 1,\n    \"a\": 2,\n    \"z\": 3\n}"},
        {"nested", "[[1,[2]]]",
            "[\n    [\n        1,\n        [\n            2\n        ]\n    ]\n]"},
        {"a scalar with blanks", " \r\n true \n", "true"},
        {"empty inside blanks", "[ \n ]", "[]"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        QString result;
        TJsonError error;
        ASSERT_TRUE(FormaterJSON(Q(c.text), result, error));
        EXPECT_EQ(result, Q(c.layout));
    }
    QString crlf;
    TJsonError error;
    // The optional last argument sets the line break; the calls above rely on its default, a plain
    // LF.
    ASSERT_TRUE(FormaterJSON(u"[1]", crlf, error, QStringLiteral("\r\n")));
    EXPECT_EQ(crlf, u"[\r\n    1\r\n]");
}

TEST(Json, ErrorsGiveLineAndColumn)
{
    // Lines and columns count from 1 and point at the first character that cannot continue, or
    // just past the end of a text that stops early. CRLF is one break and a lone CR is one as
    // well. In [tru] the literal fails at the bracket in column 5, where an e was due.
    const struct
    {
        const char *label;
        const char *text;
        int line, column;
    } cases[] = {
        {"empty", "", 1, 1},
        {"two values", "1 2", 1, 3},
        {"trailing comma", "[1,\n]", 2, 1},
        {"missing colon", "{\"a\" 1}", 1, 6},
        {"name not a string", "{a:1}", 1, 2},
        {"bad escape", "[\"\\x\"]", 1, 4},
        {"raw control character", "\"a\tb\"", 1, 3},
        {"leading zero", "01", 1, 2},
        {"bare dot", "1.", 1, 3},
        {"unclosed", "{\r\n\"a\": [1,\r\n2", 3, 2},
        {"CR breaks", "[\r\r  x]", 3, 3},
        {"wrong literal", "[tru]", 1, 5},
        {"mismatched close", "[1}", 1, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // Text set beforehand shows that a failed call leaves the result untouched, with no
        // partial layout.
        QString result = QStringLiteral("kept");
        TJsonError error;
        EXPECT_FALSE(FormaterJSON(Q(c.text), result, error));
        EXPECT_EQ(result, u"kept");
        EXPECT_EQ(error.Line, c.line);
        EXPECT_EQ(error.Column, c.column);
    }
}

// On plain numbers and no escapes, the layout is Python's json.tool byte for byte, but for
// the order of members, which both keep as written.
TEST(Json, CorpusEqualsPythonJsonTool)
{
    const QDir corpus(korvex::test::FixturePath(QStringLiteral("json")));
    const QStringList files = corpus.entryList({QStringLiteral("*.json")}, QDir::Files);
    // Without this, a missing or empty folder would let the test pass with nothing compared.
    ASSERT_FALSE(files.isEmpty());
    for (const QString &name : files) {
        SCOPED_TRACE(name.toStdString());
        QProcess python;
        python.start(QStringLiteral("python3"),
            {QStringLiteral("-m"), QStringLiteral("json.tool"), QStringLiteral("--no-ensure-ascii"),
                corpus.filePath(name)});
        ASSERT_TRUE(python.waitForFinished(30000));
        ASSERT_EQ(python.exitCode(), 0);
        const QByteArray expected = python.readAllStandardOutput();
        QString result;
        TJsonError error;
        ASSERT_TRUE(FormaterJSON(
            QString::fromUtf8(korvex::test::ReadFileBytes(corpus.filePath(name))), result, error));
        // json.tool ends its output with a line break and FormaterJSON does not, so one is added
        // before comparing.
        EXPECT_EQ((result + u'\n').toUtf8(), expected);
    }
}

} // namespace
