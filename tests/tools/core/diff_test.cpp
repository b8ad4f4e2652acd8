/*
 * Runs TDiff on pairs of integer sequences and strings and checks the edit script it leaves
 * behind. Script turns the records into short text for exact comparison, while Apply replays them
 * to rebuild the second sequence and recount the statistics. Random pairs are also measured
 * against a separately computed shortest edit distance, and the last test cancels and repeats a
 * long run through the progress callback.
 */
#include "tools/core/diff.h"

#include "platform/core/exception.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// A script written one record per word: "=" match, "+" addition, "-" deletion, "~" modified
// pair, each followed by oldIndex1,oldIndex2.
QString Script(const TDiff &diff)
{
    // Indexed by the record kind, so the order of the marks must follow the numeric values of the
    // kinds.
    static const char marks[] = {'=', '+', '-', '~'};
    QStringList words;
    for (int n = 0; n < diff.Count(); ++n) {
        const TCompareRec rec = diff.Compares(n);
        words << QStringLiteral("%1%2,%3")
                     .arg(QChar(marks[rec.Kind]))
                     .arg(rec.oldIndex1)
                     .arg(rec.oldIndex2);
    }
    return words.join(u' ');
}

// Turns each UTF-16 unit into an integer, so one test case can feed both the integer and the
// string form of Execute.
std::vector<int> Ints(const QString &s)
{
    std::vector<int> v;
    for (QChar c : s)
        v.push_back(c.unicode());
    return v;
}

// Passes on the result of Execute, which is false when the run was cancelled or when the same
// object is already running.
bool RunInts(TDiff &diff, const std::vector<int> &a, const std::vector<int> &b)
{
    return diff.Execute(a.data(), b.data(), int(a.size()), int(b.size()));
}

// Checks that the records walk both sequences once each, in order, with the right values, that
// the counters count them, and returns the second sequence rebuilt from the first.
std::vector<int> Apply(const TDiff &diff, const std::vector<int> &a, const std::vector<int> &b)
{
    std::vector<int> out;
    int next1 = 0, next2 = 0;
    TDiffStats counted;
    for (int n = 0; n < diff.Count(); ++n) {
        const TCompareRec r = diff.Compares(n);
        switch (r.Kind) {
        case ckNone:
        case ckModify:
            // The macro evaluates its arguments once, so the counter moves on by one per record.
            // Each kind advances only the side or sides it takes an element from, and a skipped or
            // repeated element fails at the next comparison.
            EXPECT_EQ(r.oldIndex1, next1++);
            EXPECT_EQ(r.oldIndex2, next2++);
            EXPECT_EQ(r.int1, a[size_t(r.oldIndex1)]);
            EXPECT_EQ(r.int2, b[size_t(r.oldIndex2)]);
            // Fails in both directions: for a match of different values and for a modified pair of
            // equal ones.
            EXPECT_EQ(r.Kind == ckNone, r.int1 == r.int2);
            out.push_back(r.int2);
            ++(r.Kind == ckNone ? counted.matches : counted.modifies);
            break;
        case ckAdd:
            EXPECT_EQ(r.oldIndex2, next2++);
            EXPECT_EQ(r.int2, b[size_t(r.oldIndex2)]);
            // The side without an element carries 0. Its index is not compared here; the scripts
            // in the table pin it.
            EXPECT_EQ(r.int1, 0);
            out.push_back(r.int2);
            ++counted.adds;
            break;
        case ckDelete:
            EXPECT_EQ(r.oldIndex1, next1++);
            EXPECT_EQ(r.int1, a[size_t(r.oldIndex1)]);
            EXPECT_EQ(r.int2, 0);
            ++counted.deletes;
            break;
        }
    }
    // Only the first sequence is checked for completeness here. Callers must compare the returned
    // sequence with the second one to notice missing elements at its end.
    EXPECT_EQ(next1, int(a.size()));
    EXPECT_EQ(diff.DiffStats(), counted);
    return out;
}

// Finds the length of the longest common subsequence with two rolling rows. Each common element
// saves one deletion and one addition, so ab and ba, with one in common, give 2 + 2 - 2 = 2.
int ShortestEditDistance(const std::vector<int> &a, const std::vector<int> &b)
{
    std::vector<int> row(b.size() + 1, 0), prev(b.size() + 1, 0);
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j)
            row[j] = a[i - 1] == b[j - 1] ? prev[j - 1] + 1 : std::max(prev[j], row[j - 1]);
        // After the swap the finished row is in prev, which is why the result is read from there.
        // Slot 0 is never written and stays 0 in both rows.
        std::swap(row, prev);
    }
    return int(a.size() + b.size()) - 2 * prev[b.size()];
}

int EditCount(const TDiff &diff)
{
    const TDiffStats &s = diff.DiffStats();
    // A modified pair stands for a deletion plus an addition, which makes the sum comparable with
    // ShortestEditDistance. For abcx and ayz, one deletion and two modifications give 5.
    return s.adds + s.deletes + 2 * s.modifies;
}

} // namespace

TEST(Diff, ScriptsFollowTheProbingOrder)
{
    struct Case
    {
        const char *label;
        QString a, b, script;
    };
    // In a script word, -1 means that nothing of that side comes before the record. The case that
    // is no longest common subsequence costs three modifications and an addition, 7 edits, where
    // pairing the 3s would cost 3 + 4 - 2 = 5.
    const Case cases[] = {
        {"first empty", u""_qs, u"xy"_qs, u"+-1,0 +-1,1"_qs},
        {"second empty", u"xy"_qs, u""_qs, u"-0,-1 -1,-1"_qs},
        {"both empty", u""_qs, u""_qs, u""_qs},
        {"identical", u"abc"_qs, u"abc"_qs, u"=0,0 =1,1 =2,2"_qs},
        {"one changed", u"abc"_qs, u"axc"_qs, u"=0,0 ~1,1 =2,2"_qs},
        {"swapped", u"ab"_qs, u"ba"_qs, u"+-1,0 =0,1 -1,1"_qs},
        {"modifies then a deletion", u"abcx"_qs, u"ayz"_qs, u"=0,0 ~1,1 ~2,2 -3,1"_qs},
        {"modify then an addition", u"abcde"_qs, u"abxyde"_qs, u"=0,0 =1,1 ~2,2 +2,3 =3,4 =4,5"_qs},
        // The two 3s could pair, but the probe order meets elsewhere first.
        {"not a longest common subsequence", u"\3\1\1"_qs, u"\2\2\2\3"_qs,
            u"~0,0 ~1,1 ~2,2 +2,3"_qs},
        {"insertion at the front", u"bc"_qs, u"abc"_qs, u"+-1,0 =0,1 =1,2"_qs},
        {"deletion at the end", u"abc"_qs, u"ab"_qs, u"=0,0 =1,1 -2,1"_qs},
        {"single elements", u"a"_qs, u"b"_qs, u"~0,0"_qs},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        TDiff ints, chars;
        ASSERT_TRUE(RunInts(ints, Ints(c.a), Ints(c.b)));
        ASSERT_TRUE(chars.Execute(c.a, c.b));
        EXPECT_EQ(Script(ints), c.script);
        EXPECT_EQ(Script(chars), c.script);
        EXPECT_EQ(Apply(ints, Ints(c.a), Ints(c.b)), Ints(c.b));
    }
}

TEST(Diff, RecordsCarryTheValuesAndCountersCountThem)
{
    TDiff diff;
    ASSERT_TRUE(diff.Execute(u"abcx"_qs, u"ayz"_qs));
    // The values stand for matches, additions, deletions and modifications, in that order.
    EXPECT_EQ(diff.DiffStats(), (TDiffStats {1, 0, 1, 2}));
    const TCompareRec modified = diff.Compares(2);
    EXPECT_EQ(modified.chr1(), u'c');
    EXPECT_EQ(modified.chr2(), u'z');
    const TCompareRec deleted = diff.Compares(3);
    EXPECT_EQ(deleted.chr1(), u'x');
    EXPECT_EQ(deleted.chr2(), 0);

    // The same object is used again, so these counts also show that a new run starts from zero.
    ASSERT_TRUE(diff.Execute(u"abc"_qs, u"abc"_qs));
    EXPECT_EQ(diff.DiffStats(), (TDiffStats {3, 0, 0, 0}));
    diff.Clear();
    EXPECT_EQ(diff.Count(), 0);
    EXPECT_EQ(diff.DiffStats(), TDiffStats());
    EXPECT_THROW(diff.Compares(0), EListError);
}

TEST(Diff, RandomPairsGiveValidScripts)
{
    // A fixed seed gives the same rounds on every run. The numbers are taken by remainder because
    // mt19937 is fixed by the standard, while the library's distributions are not.
    const unsigned seed = 20261216;
    std::mt19937 rng(seed);
    for (int round = 0; round < 4000; ++round) {
        // Two to nine distinct values keep chance matches frequent, and lengths run from 0 to 39.
        const unsigned alphabet = 2 + rng() % 8;
        std::vector<int> a(rng() % 40), b;
        for (int &v : a)
            v = int(rng() % alphabet);
        // The second sequence: unrelated, or the first with edits of one kind or mixed.
        const unsigned kind = round % 5;
        if (kind == 0) {
            b.resize(rng() % 40);
            for (int &v : b)
                v = int(rng() % alphabet);
        } else {
            b = a;
            for (int e = 1 + int(rng() % 10); e > 0; --e) {
                // Kinds 1, 2 and 3 only insert, only delete and only replace; kind 4 draws one of
                // these for each edit.
                const unsigned what = kind == 4 ? rng() % 3 : kind - 1;
                // An empty sequence has no position to draw, and a remainder by zero must be
                // avoided. Insertion at 0 still works then, while the other two edits are skipped.
                const size_t at = b.empty() ? 0 : rng() % b.size();
                if (what == 0)
                    b.insert(b.begin() + long(at), int(rng() % alphabet));
                else if (what == 1 && !b.empty())
                    b.erase(b.begin() + long(at));
                else if (what == 2 && !b.empty())
                    b[at] = int(rng() % alphabet);
            }
        }
        SCOPED_TRACE(testing::Message() << "seed " << seed << " round " << round);
        TDiff diff;
        ASSERT_TRUE(RunInts(diff, a, b));
        ASSERT_EQ(Apply(diff, a, b), b);
        // Both modes run the same search.
        auto text = [](const std::vector<int> &v) {
            // Each value maps to its own letter, so equal values stay equal and both modes face
            // the same problem.
            QString s;
            for (int x : v)
                s += QChar(char16_t(u'a' + x));
            return s;
        };
        TDiff chars;
        ASSERT_TRUE(chars.Execute(text(a), text(b)));
        EXPECT_EQ(Script(chars), Script(diff));
        const int best = ShortestEditDistance(a, b);
        // Where one sequence only adds to the other the script is a shortest one; elsewhere
        // the probing order may pair differently and cost more.
        if (kind == 1 || kind == 2)
            EXPECT_EQ(EditCount(diff), best);
        else
            EXPECT_GE(EditCount(diff), best);
    }
}

namespace {

// Two sequences with nothing in common: the search runs well past 1024 passes.
void Unrelated(std::vector<int> &a, std::vector<int> &b, int n)
{
    a.resize(size_t(n));
    b.resize(size_t(n));
    // The first sequence holds 0 to n - 1 and the second n to 2n - 1, so no value occurs in both.
    for (int i = 0; i < n; ++i) {
        a[size_t(i)] = i;
        b[size_t(i)] = n + i;
    }
}

} // namespace

TEST(Diff, ProgressCanCancelALongRun)
{
    std::vector<int> a, b;
    Unrelated(a, b, 3000);
    TDiff diff;
    int calls = 0;
    // Starts as true so that the false checked later can only come from the refused nested call.
    bool nested = true;
    diff.OnProgress = [&](TDiff *sender) {
        ++calls;
        // The callback runs while Execute is still at work, so starting the same object again must
        // be refused without disturbing the outer run.
        nested = RunInts(*sender, a, b);
        sender->Cancel();
    };
    EXPECT_FALSE(RunInts(diff, a, b));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(nested);
    EXPECT_TRUE(diff.Cancelled());
    EXPECT_FALSE(diff.Executing());
    // A cancelled run leaves no partial script or counts behind.
    EXPECT_EQ(diff.Count(), 0);
    EXPECT_EQ(diff.DiffStats(), TDiffStats());

    calls = 0;
    diff.OnProgress = [&](TDiff *) { ++calls; };
    // The cancelled object can be used again: the new run resets the cancelled state and
    // completes.
    ASSERT_TRUE(RunInts(diff, a, b));
    EXPECT_GT(calls, 0);
    EXPECT_FALSE(diff.Cancelled());
    EXPECT_EQ(Apply(diff, a, b), b);
    // With equal lengths and nothing in common, elements are paired as 3000 modifications instead
    // of 3000 deletions and 3000 additions.
    EXPECT_EQ(diff.DiffStats(), (TDiffStats {0, 0, 0, 3000}));
}
