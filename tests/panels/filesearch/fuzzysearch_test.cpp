// The fuzzy search: the distance, the words of a text, the words kept and their order, and the
// cloud that shows them.

#include "panels/filesearch/fuzzysearch.h"
#include "panels/filesearch/wordcloud.h"

#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(FuzzySearchTest, DistanceOverCodeUnits)
{
    struct TCase
    {
        const char *A, *B;
        int Distance;
    } cases[] = {
        {"", "abc", 3}, {"abc", "", 3}, {"chat", "chats", 1}, {"ab", "xy", 2},
        {"kitten", "sitting", 3}, {"é", "e", 1}, {"😀", "", 2}, // a surrogate pair is two units
    };
    // The literals are decoded as UTF-8 first, so "é" is one code unit and one edit away from "e",
    // although it takes two bytes.
    for (const TCase &c : cases)
        EXPECT_EQ(DistanceLevenshtein(QString::fromUtf8(c.A), QString::fromUtf8(c.B)), c.Distance)
            << c.A << " / " << c.B;
}

TEST(FuzzySearchTest, EveryBlankBecomesALineBreak)
{
    // Blanks are not merged: the two tabs give two breaks with an empty line between them. The
    // comma is no blank and stays with its word.
    EXPECT_EQ(DecouperEnMots(QStringLiteral("un, deux\t\ttrois\n")),
        QStringLiteral("un,\r\ndeux\r\n\r\ntrois\r\n"));
}

struct TWordsCase
{
    const char *Label, *Text, *Query;
    bool MatchCase;
    QStringList Expected; // "<word>:<distance>"
};

// Writes the Word field, not the shortened Shown field, so a word with a colon would appear whole.
QStringList Shown(const QList<TFuzzyWord> &Words)
{
    QStringList out;
    for (const TFuzzyWord &w : Words)
        out << w.Word + u':' + QString::number(w.Distance);
    return out;
}

TEST(FuzzySearchTest, WordsKeptNearestFirst)
{
    // A word is kept when its distance is less than the query length: "xy" is 2 away from "ab",
    // whose length is 2, so it goes, and an empty query keeps nothing. Words that differ in case
    // stay separate entries even when case is ignored for the distance. At equal distance they do
    // not follow the text: "Chat" comes before "chat" though it is read second.
    const TWordsCase cases[] = {
        {"a word one edit away", "le chats", "chat", false, {"chats:1"}},
        {"as far as the query is long", "xy", "ab", false, {}},
        {"the word itself first", "chats chat chaton", "chat", false,
            {"chat:0", "chats:1", "chaton:2"}},
        {"an empty query", "chat chats", "", false, {}},
        {"an empty text", "", "chat", false, {}},
        {"case ignored: both forms at 0, each once", "chat Chat chat", "chat", false,
            {"Chat:0", "chat:0"}},
        {"case respected", "chat Chat", "chat", true, {"chat:0", "Chat:1"}},
        {"a word twice is one word; with a comma it is another", "chat chat chat,", "chat", false,
            {"chat:0", "chat,:1"}},
        {"the query is compared untrimmed", "chat", "chat ", false, {"chat:1"}},
    };
    for (const TWordsCase &c : cases) {
        SCOPED_TRACE(c.Label);
        EXPECT_EQ(
            Shown(FuzzyWords(QString::fromUtf8(c.Text), QString::fromUtf8(c.Query), c.MatchCase)),
            c.Expected);
    }
}

TEST(FuzzySearchTest, AWordShowsUpToItsFirstColonWithItsDistanceAsHint)
{
    // One letter differs, so the distance is 1, below the query length of 3, and the word is kept.
    // The hint is that distance padded with zeros to seven digits.
    const QList<TFuzzyWord> words = FuzzyWords(QStringLiteral("a:b"), QStringLiteral("a:c"), false);
    ASSERT_EQ(words.size(), 1);
    EXPECT_EQ(words[0].Shown, QStringLiteral("a"));
    EXPECT_EQ(words[0].Hint, QStringLiteral("0000001"));
}

TEST(FuzzySearchTest, TheCloudPutsTheNearestFirstAndLargestAndMarksAClickedWord)
{
    TWordCloud cloud;
    // The word rectangles depend on the size of the widget; at this width the first two words fit
    // on one row.
    cloud.resize(400, 300);
    cloud.SetWords(
        FuzzyWords(QStringLiteral("maison maisons raison mason"), QStringLiteral("maison"), false));
    // "maison" is at distance 0 and the three others at 1, all below the query length of 6.
    ASSERT_EQ(cloud.Count(), 4);
    EXPECT_EQ(cloud.Word(0).Word, QStringLiteral("maison"));
    EXPECT_GT(cloud.PointSize(0), cloud.PointSize(1));
    // Rows run left to right, then down.
    EXPECT_LT(cloud.WordRect(0).left(), cloud.WordRect(1).left());
    QString clicked;
    cloud.OnWordClick = [&](const QString &Word) { clicked = Word; };
    QTest::mouseClick(&cloud, Qt::LeftButton, {}, cloud.WordRect(1).center());
    // The handler receives the text as shown, which is cut at the first colon, and not the full
    // word.
    EXPECT_EQ(clicked, cloud.Word(1).Shown);
    EXPECT_EQ(cloud.Marked(), 1);
    cloud.Clear();
    EXPECT_EQ(cloud.Count(), 0);
}

} // namespace
