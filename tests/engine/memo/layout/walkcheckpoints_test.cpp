// Checkpoints of a long unwrapped line: a walk that starts from one must answer what the walk
// from the line start answers (tabs, wide characters, styles in other fonts), and its work must
// not grow with the distance from the line start.

#include "engine/memo/control/publishedmemo.h"
#include "engine/memo/layout/lineinfo.h"
#include "engine/memo/layout/linewalk.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/styles/styles.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

// Words, tabs and wide characters, in stretches of three looks: plain, bold, a serif font of
// another size. Drawn on the control's own canvas with real fonts.
struct TLongLine
{
    engine::TSyntaxMemo Memo;
    TSyntaxFormat Bold, Serif;

    explicit TLongLine(int Words)
    {
        QString text;
        const QString pieces[] = {QStringLiteral("alpha "), QStringLiteral("\tbeta"),
            QStringLiteral(" 中文字 "), QStringLiteral("gamma,"), QStringLiteral("x\t\ty ")};
        for (int i = 0; i < Words; ++i)
            text += pieces[i % 5];
        Bold.SetFontStyle(TFont::fsBold);
        TFont serif = Memo.Font();
        serif.SetName(QStringLiteral("Serif"));
        serif.SetSize(serif.Size() + 3);
        serif.SetStyle(TFont::fsItalic);
        Serif.SetFont(serif);
        Memo.OnGetStyleEntry = [this](QObject *, int Pos, TStyleEntries &List, int &NextPos) {
            const int first = Pos / 7 * 7;
            if (first / 7 % 3 == 1)
                List.Add(&Bold, first, first + 7);
            else if (first / 7 % 3 == 2)
                List.Add(&Serif, first, first + 7);
            NextPos = first + 7;
        };
        Memo.resize(400, 120);
        Memo.show();
        Memo.Lines()->SetTextStr(text);
    }
    int Length() { return Memo.LineLength(0); }
    // Answers with and without checkpoints, the walk's runs counted.
    template <class F> auto Both(F &&Ask, int64_t *Runs = nullptr)
    {
        const int64_t before = LineWalkRuns;
        const auto fast = Ask();
        if (Runs)
            *Runs = LineWalkRuns - before;
        UseWalkCheckpoints = false;
        const auto full = Ask();
        UseWalkCheckpoints = true;
        return std::make_pair(fast, full);
    }
};

TEST(WalkCheckpoints, HitTestsAgreeWithTheWalkFromTheLineStart)
{
    TLongLine l(6000);
    const int n = l.Length();
    ASSERT_GT(n, 8 * CheckpointInterval);
    l.Memo.CaretToMouse(n, 0); // lays the line out: the checkpoints are left behind
    for (int edit = 0; edit < 2; ++edit) {
        SCOPED_TRACE(edit ? "after an edit at the line start" : "as loaded");
        for (int pos : {0, 1, 2047, 2048, 2049, 5000, 9001, n / 2, n - 7, n - 1, n, n + 3}) {
            SCOPED_TRACE(pos);
            const auto [fast, full] = l.Both([&] { return l.Memo.CaretToMouse(pos, 0); });
            EXPECT_EQ(fast, full);
            for (int dx : {-1, 0, 1, 4}) {
                const auto [hitFast, hitFull]
                    = l.Both([&] { return l.Memo.MouseToCaret(full.x() + dx, full.y() + 2); });
                EXPECT_EQ(hitFast, hitFull) << dx;
            }
        }
        // A tab inserted at the start moves every later stop: old checkpoints must not serve.
        l.Memo.Lines()->Insert(0, QStringLiteral("\t中"));
    }
}

TEST(WalkCheckpoints, PaintFarAlongTheLineMatchesTheFullWalk)
{
    TLongLine l(6000);
    const int n = l.Length();
    const QPoint end = l.Memo.CaretToMouse(n, 0);
    for (const int x : {end.x() / 3, end.x() - 200}) {
        SCOPED_TRACE(x);
        l.Memo.SetScrollPosX(x / l.Memo.DefTextExt().width());
        int64_t runs = 0;
        const auto [fast, full] = l.Both([&] { return l.Memo.grab().toImage(); }, &runs);
        EXPECT_TRUE(fast == full);
        // A screen of text is a few dozen runs; the line holds thousands.
        EXPECT_LT(runs, 3 * CheckpointInterval / 7);
    }
}

TEST(WalkCheckpoints, WorkStaysBoundedAsTheLineGrows)
{
    int64_t fast[2] = {}, full[2] = {};
    const int words[2] = {3000, 12000};
    for (int k = 0; k < 2; ++k) {
        TLongLine l(words[k]);
        const int n = l.Length();
        l.Memo.CaretToMouse(n, 0);
        int64_t before = LineWalkRuns;
        l.Memo.CaretToMouse(n - 5, 0);
        fast[k] = LineWalkRuns - before;
        UseWalkCheckpoints = false;
        before = LineWalkRuns;
        l.Memo.CaretToMouse(n - 5, 0);
        full[k] = LineWalkRuns - before;
        UseWalkCheckpoints = true;
    }
    EXPECT_GT(full[1], 3 * full[0]); // from the line start the work follows the line
    EXPECT_LE(fast[1], fast[0] + 4); // from a checkpoint it follows the checkpoints' spacing
    EXPECT_LE(fast[1], CheckpointInterval / 7 + 4);
}

} // namespace
