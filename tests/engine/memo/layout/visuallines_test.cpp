/*
 * Applies the same random edits to a TVisualLines and to three plain vectors of counts, heights
 * and record marks, then compares the sums and searches with straightforward loops over the
 * vectors. An edit has to reach both sides within the same round, because the checks after the
 * switch read both. A second test builds one very tall text and checks the results by arithmetic
 * instead, since plain loops are not needed there.
 */
#include "engine/memo/layout/visuallines.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// The sums and searches against plain loops over the same shares and record marks, through
// random edits; small blocks reach their splits and merges.
TEST(VisualLines, AgreesWithPlainSumsThroughEdits)
{
    for (const int blockLines : {3, 8, 256}) {
        // The seed is fixed and traced with the block size, so a failing round can be run again
        // exactly.
        const unsigned seed = 20261216;
        SCOPED_TRACE(seed);
        SCOPED_TRACE(blockLines);
        std::mt19937 random(seed);
        std::vector<int> counts, heights, records;
        TVisualLines lines(blockLines);
        // Gives 0 to Max inclusive. pick(n) is therefore a valid insert position even for an empty
        // list, while pick(n - 1) needs n > 0.
        const auto pick = [&](int Max) { return int(random() % unsigned(Max + 1)); };
        for (int round = 0; round < 300; ++round) {
            const int n = int(counts.size());
            // pick(4) yields 0 to 4, and both 3 and 4 reach the default case, so single-line
            // changes come up twice as often as each other case.
            switch (pick(4)) {
            case 0: {
                // Now and then a paste of many lines.
                const int at = pick(n), k = 1 + (pick(9) == 0 ? pick(40) : pick(4)), c = pick(2);
                counts.insert(counts.begin() + at, size_t(k), c);
                heights.insert(heights.begin() + at, size_t(k), c * 16);
                records.insert(records.begin() + at, size_t(k), 0);
                // c can be 0, which gives lines with neither count nor height that the searches
                // have to step over.
                lines.Insert(at, k, c, c * 16);
                break;
            }
            case 1:
                if (n > 0) {
                    // at is below n, so clipping to n - at still leaves at least one line to
                    // remove.
                    const int at = pick(n - 1),
                              k = std::min(1 + (pick(9) == 0 ? pick(40) : pick(3)), n - at);
                    counts.erase(counts.begin() + at, counts.begin() + at + k);
                    heights.erase(heights.begin() + at, heights.begin() + at + k);
                    records.erase(records.begin() + at, records.begin() + at + k);
                    lines.Remove(at, k);
                }
                break;
            case 2:
                if (pick(9) == 0) // now and then everything at once
                    lines.Assign(counts, heights, records);
                break;
            default:
                if (n > 0) {
                    const int at = pick(n - 1), c = pick(3);
                    counts[size_t(at)] = c;
                    // The factor is 13 here and 16 for inserts, so a height cannot be worked out
                    // from the count alone.
                    heights[size_t(at)] = c * 13;
                    lines.Set(at, c, c * 13);
                    records[size_t(at)] = c % 2;
                    lines.SetRecord(at, c % 2 == 1);
                }
                break;
            }
            ASSERT_EQ(lines.Count(), int(counts.size()));
            lines.CheckInvariants();
            int sum = 0, height = 0;
            for (int line = 0; line < lines.Count(); ++line) {
                ASSERT_EQ(lines.CountBefore(line), sum);
                ASSERT_EQ(lines.HeightBefore(line), height);
                ASSERT_EQ(lines.CountOf(line), counts[size_t(line)]);
                ASSERT_EQ(lines.HeightOf(line), heights[size_t(line)]);
                for (int v = sum; v < sum + counts[size_t(line)]; ++v)
                    ASSERT_EQ(lines.LineAtCount(v), line) << v;
                if (heights[size_t(line)] > 0) {
                    ASSERT_EQ(lines.LineAtHeight(height + heights[size_t(line)] - 1), line);
                }
                sum += counts[size_t(line)];
                height += heights[size_t(line)];
            }
            // The next record from each line, against a plain search.
            for (int line = 0; line <= lines.Count(); ++line) {
                // The search includes its starting line, so a marked line is its own answer. With
                // no mark ahead the answer is Count().
                int next = line;
                while (next < lines.Count() && records[size_t(next)] == 0)
                    ++next;
                ASSERT_EQ(lines.NextRecord(line), next) << line;
            }
            ASSERT_EQ(lines.TotalCount(), sum);
            ASSERT_EQ(lines.LineAtCount(sum), lines.Count());
            ASSERT_EQ(lines.LineAtCount(-1), 0);
        }
    }
}

// A text taller than the int range in pixels (three million lines of 1000 pixels): sums and
// searches past 2^31 stay exact.
TEST(VisualLines, HeightsBeyondTheIntRange)
{
    constexpr int n = 3000000;
    // The 64-bit type matters for the expected values: (n - 1) * h is 2,999,999,000, which would
    // overflow an int product.
    constexpr int64_t h = 1000;
    TVisualLines lines;
    lines.Insert(0, n, 1, int(h));
    lines.Set(n - 1, 1, 7);
    EXPECT_EQ(lines.TotalHeight(), (n - 1) * h + 7);
    EXPECT_EQ(lines.HeightBefore(n - 1), (n - 1) * h);
    EXPECT_EQ(lines.HeightBefore(n / 2 + 3), (n / 2 + 3) * h);
    // The last line is 7 pixels high, so its offsets run from 0 to 6. Offset 7 equals the total
    // height and gives n.
    EXPECT_EQ(lines.LineAtHeight((n - 2) * h + 999), n - 2);
    EXPECT_EQ(lines.LineAtHeight((n - 1) * h + 6), n - 1);
    EXPECT_EQ(lines.LineAtHeight((n - 1) * h + 7), n);
    EXPECT_EQ(lines.TotalCount(), n);
    // This leaves 1,500,000 lines including the short last one, so the height falls to
    // 1,499,999,007.
    lines.Remove(0, n / 2);
    EXPECT_EQ(lines.TotalHeight(), (n - n / 2 - 1) * h + 7);
    lines.CheckInvariants();
}

} // namespace
