// The search of TecRegExpr skips positions; what it finds must be what matching at every
// position in turn finds: the same starts, ends and groups, over the lexer fixtures and texts
// like the benchmarks'.

#include "engine/text/regex/regexpr.h"
#include "support/testenv.h"

#include <QDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

struct TFound
{
    int Pos, End;
    std::vector<std::pair<int, int>> Groups;
    bool operator==(const TFound &o) const = default;
};

// Reads what the last match left in re, so it has to run before re searches again. All ten groups
// are recorded, set or not, so captures have to agree as well as spans.
TFound Found(const TecRegExpr &re, int pos, int end)
{
    TFound f {pos, end, {}};
    for (int g = 0; g < 10; ++g)
        f.Groups.emplace_back(re.GetMatchPos(g), re.GetMatchLen(g));
    return f;
}

// Every match from the start, going on after each (one further after an empty one).
std::vector<TFound> AllByFind(TecRegExpr &re, const QString &text, int last)
{
    std::vector<TFound> all;
    int pos = 1, end = 0;
    while (re.Find(text, pos, end, last)) {
        all.push_back(Found(re, pos, end));
        // pos goes in as the first start to try and comes back as the start found. After an empty
        // match, as x* can give, end equals pos, and going on from there would find the same match
        // for ever.
        pos = end > pos ? end : pos + 1;
    }
    return all;
}

std::vector<TFound> AllByMatch(TecRegExpr &re, const QString &text, int last)
{
    std::vector<TFound> all;
    // The slow reference: one Match per start, with end going in as the start and coming back as
    // the position after the match. The step after a match has to be the one AllByFind takes, or
    // the two lists would differ even when the search is right.
    for (int pos = 1; pos <= last;) {
        int end = pos;
        if (re.Match(text, end)) {
            all.push_back(Found(re, pos, end));
            pos = end > pos ? end : pos + 1;
        } else {
            ++pos;
        }
    }
    return all;
}

// The benchmark's five, and the kinds of rule the lexers use: literal prefixes, keyword
// lists, required characters inside and outside groups, classes, case-blind letters,
// anchors, look-arounds, back-references, line breaks and expressions that match nothing.
const char16_t *const kPatterns[] = {
    u"server",
    u"\\w+@\\w+\\.com",
    u"(?i)error.*timeout",
    u"[A-Z][a-z]+ing\\b",
    u"(a|b|c|d|e)+z",
    u"//.*",
    u"(?s)/\\*.*?\\*/",
    u"\"(\\\\.|[^\"\\\\\\r\\n])*\"",
    u"0[xX][0-9a-fA-F]+[uUlL]*",
    u"\\d+\\.\\d*([eE][+-]?\\d+)?",
    u"#\\s*\\w+",
    u"\\b(int|return|while|for|if|else|size_t)\\b",
    u"[a-zA-Z_]\\w*",
    u"(<<|>>|<=|>=|==|!=|&&|\\|\\|)=?",
    u"^\\s*#",
    u"\\s+$",
    u"(?i)select|from|where",
    u"(?i)caf\u00e9",
    u"r\u00e9sultat",
    u"[^a-z\\s]+",
    u"x*",
    u"(?<=\\()\\w+",
    u"\\w+(?=\\()",
    u"(\\w)\\1",
    u"(?i)(t)h\\1?e",
    u"<[^>]+>",
    u"\\z\\s*\\}",
    u"[\u00c0-\u00ff]\\w*",
    u"(?i)[k]elvin",
    u"q+u",
    u"(ab|cd)?ef",
    u"a{2,3}b",
    u"\\$\\w+",
    u"zzz",
};

QString GenerateProse(int chars, uint32_t seed)
{
    static const char *const kWords[]
        = {"the", "Running", "server", "error", "while", "Loading", "data", "timeout", "abcde",
            "user@example.com", "bad", "Testing", "cabbed", "deadz", "log", "value", "Reading",
            "caf\xC3\xA9", "ERROR", "TimeOut", "(x)", "a == b", "\"s\\\"t\"", "{\r\n}"};
    std::mt19937 rnd(seed);
    QString s;
    // Whole words are added until the length is reached, so the text may run a little over chars.
    // The generator is used through remainders, without a library distribution, so a seed gives
    // the same text with every standard library.
    while (s.size() < chars) {
        s += QString::fromUtf8(kWords[rnd() % std::size(kWords)]);
        const uint32_t gap = rnd() % 14;
        s += gap == 0 ? u"\n"_qs : gap == 1 ? u"\r\n"_qs : gap == 2 ? u"\t"_qs : u" "_qs;
    }
    return s;
}

std::vector<std::pair<QString, QString>> Texts()
{
    std::vector<std::pair<QString, QString>> texts;
    const QDir dir(korvex::test::FixturePath(u"lexers"_qs));
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name))
        if (!name.endsWith(u".tokens"_qs))
            texts.emplace_back(
                name, QString::fromUtf8(korvex::test::ReadFileBytes(dir.filePath(name))));
    for (uint32_t seed = 1; seed <= 3; ++seed)
        texts.emplace_back(u"prose %1"_qs.arg(seed), GenerateProse(20000, seed));
    texts.emplace_back(u"empty"_qs, QString());
    texts.emplace_back(u"one character"_qs, u"z"_qs);
    return texts;
}

TEST(RegExprSearch, FindsWhatMatchingAtEveryPositionFinds)
{
    const auto texts = Texts();
    // Five texts are made by Texts itself, so this fails unless at least 16 fixture files were
    // found, rather than passing over too little.
    ASSERT_GT(texts.size(), 20u);
    for (const char16_t *p : kPatterns) {
        const QString pattern = QString::fromUtf16(p);
        // The first mask leaves case and blanks significant; 59 adds i, r and x.
        for (const uint16_t mods : {uint16_t(MaskModG | MaskModM), uint16_t(59)}) {
            TecRegExpr search, plain;
            for (TecRegExpr *re : {&search, &plain}) {
                re->SetModifierMask(mods);
                re->SetExpression(pattern);
            }
            if (search.IsInvalid())
                continue;
            for (const auto &[name, text] : texts) {
                SCOPED_TRACE(pattern.toStdString() + " over " + name.toStdString() + " mods "
                    + std::to_string(mods));
                const int len = int(text.size());
                // len + 1 is the place after the last character, where an empty match can still
                // start. The second bound stops the starts half-way, and max keeps it at 1 for
                // texts of no or one character.
                for (const int last : {len + 1, std::max(len / 2, 1)}) {
                    const auto expected = AllByMatch(plain, text, last);
                    EXPECT_TRUE(AllByFind(search, text, last) == expected);
                }
            }
        }
    }
}

TEST(RegExprSearch, StartsAndBoundsAsMatchDoes)
{
    TecRegExpr re;
    re.SetExpression(u"b+"_qs);
    const QString text = u"abba b"_qs;
    int pos = -3, end = 0;
    ASSERT_TRUE(re.Find(text, pos, end)); // below 1 means 1
    EXPECT_EQ(pos, 2);
    EXPECT_EQ(end, 4);
    pos = 4;
    EXPECT_TRUE(re.Find(text, pos, end));
    EXPECT_EQ(pos, 6);
    pos = 3;
    EXPECT_TRUE(re.Find(text, pos, end, 3)); // a match may run past the last start
    EXPECT_EQ(end, 4);
    // The next b is at 6, beyond the last allowed start of 5.
    pos = 4;
    EXPECT_FALSE(re.Find(text, pos, end, 5));
    EXPECT_EQ(pos, 4); // unchanged on failure
    EXPECT_EQ(re.GetMatchPos(0), -1);
}

TEST(RegExprSearch, ReportsAPositionThatGaveUp)
{
    TecRegExpr re;
    re.SetExpression(u"a*b|c"_qs);
    re.SetStepLimit(10);
    const QString text = QString(40, u'a') + u"c"_qs;
    int pos = 1, end = 0;
    // Each start has its own ten steps. The run of a's from position 1 uses them up, yet the
    // search goes on and finds c at 41; the flag still tells that an earlier start gave up.
    // Beginning at 41 skips those starts, so there it is clear.
    ASSERT_TRUE(re.Find(text, pos, end));
    EXPECT_EQ(pos, 41);
    EXPECT_TRUE(re.StepLimitExceeded());
    pos = 41;
    ASSERT_TRUE(re.Find(text, pos, end));
    EXPECT_FALSE(re.StepLimitExceeded());
}

} // namespace
