// The text store against a plain string: thousands of seeded random edits, undos and redos,
// comparing the text, the line index, the line queries and the undo list after every step.
// Edits cluster the way typing does and jump the way a search does, so the gap moves both
// ways, widens, and is closed by whole-text reads in between.

#include "engine/text/store/lineindex.h"
#include "engine/text/store/memostrings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

struct TModelRec
{
    TTextOperation Op;
    int Pos;
    QString Text;
};

// The plain model: a string, its undo records and how many of them are undone.
struct TModel
{
    QString Text;
    std::vector<TModelRec> Undo;
    int Redo = 0;

    // Where the store puts an insertion: never between a CR and its LF.
    int InsertAt(int Pos) const
    {
        if (Pos > 0 && Pos < Text.size() && Text[Pos - 1] == u'\r' && Text[Pos] == u'\n')
            return Pos + 1;
        return Pos;
    }
};

// True when the store moved the insertion past an LF (an undo that would split a CR LF).
bool Apply(TSyntMemoStrings &S, TModel &M, TTextOperation Op, int Pos, const QString &Text)
{
    if (Op == toInsert) {
        S.InsertTxt(Text, Pos);
        const int at = M.InsertAt(Pos);
        M.Text.insert(at, Text);
        return at != Pos;
    } else {
        S.DeleteTxt(Pos, int(Text.size()));
        M.Text.remove(Pos, Text.size());
    }
    return false;
}

void Compare(const TSyntMemoStrings &S, const TModel &M, std::mt19937 &Rng)
{
    ASSERT_NO_THROW(S.CheckInvariants());
    ASSERT_EQ(S.TextLength(), M.Text.size());
    ASSERT_EQ(S.SubString(1, S.TextLength()), M.Text);
    const std::vector<int> starts = SplitLineStarts(M.Text);
    ASSERT_EQ(S.Count(), int(starts.size()));
    for (int i = 0; i < S.Count(); ++i)
        ASSERT_EQ(S.LineIndex(i), starts[size_t(i)] + 1) << "line " << i;
    // A few lines and offsets read through the queries the editor paints with.
    for (int k = 0; k < 4 && S.Count() > 0; ++k) {
        const int line = int(Rng() % unsigned(S.Count()));
        const int start = starts[size_t(line)];
        const int next = line + 1 < S.Count() ? starts[size_t(line) + 1] : int(M.Text.size());
        QString body = M.Text.mid(start, next - start);
        while (!body.isEmpty() && (body.endsWith(u'\r') || body.endsWith(u'\n')))
            body.chop(1);
        ASSERT_EQ(S.Get(line), body) << "line " << line;
        ASSERT_EQ(S.LineEndStr(line), M.Text.mid(start + body.size(), next - start - body.size()));
        const int offset = int(Rng() % unsigned(M.Text.size() + 1));
        ASSERT_EQ(S.GetChar(offset + 1), offset < M.Text.size() ? M.Text[offset] : QChar(0));
        if (offset > 0) {
            const auto at = std::upper_bound(starts.begin(), starts.end(), offset) - 1;
            const int l = int(at - starts.begin());
            ASSERT_EQ(S.StrToCaret(offset), QPoint(std::min(offset - *at, S.LineLength(l)), l));
        }
    }
    const auto &list = S.UndoList();
    ASSERT_EQ(list.size(), M.Undo.size());
    ASSERT_EQ(S.RedoCount(), M.Redo);
    for (size_t i = 0; i < list.size(); ++i) {
        ASSERT_EQ(list[i].Operation, M.Undo[i].Op);
        ASSERT_EQ(list[i].Position, M.Undo[i].Pos);
        ASSERT_EQ(M.Undo[i].Op == toInsert ? list[i].InsText : list[i].DelText, M.Undo[i].Text);
    }
}

QString RandomPiece(std::mt19937 &Rng)
{
    static const QString pieces[] = {u"a"_qs, u"é"_qs, u"\r"_qs, u"\n"_qs, u"\r\n"_qs, u"word "_qs,
        u"xy\r\nz\n"_qs, u"\r\n\r\n"_qs};
    if (Rng() % 80 == 0) // now and then a long paste, wider than the gap
        return QString(int(Rng() % 5000) + 1, u'p') + u"\r\n"_qs;
    return pieces[Rng() % std::size(pieces)];
}

void RunModel(unsigned Seed, int Steps)
{
    SCOPED_TRACE("seed " + std::to_string(Seed));
    std::mt19937 rng(Seed);
    TSyntMemoStrings s;
    TModel m;
    m.Text = u"first line\r\nsecond\nthird\r\n"_qs;
    s.SetTextStr(m.Text);
    const QString original = m.Text;
    bool moved = false; // an undo or redo that could not put its text back where it was
    int caret = 0;
    for (int step = 0; step < Steps; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        const int len = int(m.Text.size());
        // Typing stays near the caret; now and then the caret jumps anywhere.
        if (rng() % 10 == 0 || caret > len)
            caret = int(rng() % unsigned(len + 1));
        const unsigned action = rng() % 20;
        const int undone = m.Redo;
        const int done = int(m.Undo.size()) - m.Redo;
        if (action < 3 && done > 0) {
            const TModelRec r = m.Undo[size_t(done - 1)];
            moved |= Apply(s, m, r.Op == toInsert ? toDelete : toInsert, r.Pos, r.Text);
            s.SetRedoCount(undone + 1);
            ++m.Redo;
        } else if (action < 5 && undone > 0) {
            const TModelRec r = m.Undo[size_t(done)];
            moved |= Apply(s, m, r.Op, r.Pos, r.Text);
            s.SetRedoCount(undone - 1);
            --m.Redo;
        } else if (action < 12 || len == 0) {
            const QString piece = RandomPiece(rng);
            const int at = m.InsertAt(std::clamp(caret, 0, len));
            Apply(s, m, toInsert, at, piece);
            s.AddUndo(toInsert, piece, QString(), at, false);
            m.Undo.resize(size_t(done));
            m.Redo = 0;
            m.Undo.push_back({toInsert, at, piece});
            caret = at + int(piece.size());
        } else {
            const int at = std::min(caret, len - 1);
            const int count = std::min(int(rng() % 6) + 1, len - at);
            const QString gone = m.Text.mid(at, count);
            Apply(s, m, toDelete, at, gone);
            s.AddUndo(toDelete, QString(), gone, at, false);
            m.Undo.resize(size_t(done));
            m.Redo = 0;
            m.Undo.push_back({toDelete, at, gone});
        }
        if (rng() % 97 == 0) {
            ASSERT_EQ(s.Text(), m.Text); // a whole-text read closes the gap
        }
        Compare(s, m, rng);
        if (::testing::Test::HasFatalFailure())
            return;
    }
    // Undoing everything gives the first text back, unless the store had to keep a CR LF
    // together on the way.
    while (int(m.Undo.size()) - m.Redo > 0) {
        const TModelRec r = m.Undo[size_t(int(m.Undo.size()) - m.Redo - 1)];
        moved |= Apply(s, m, r.Op == toInsert ? toDelete : toInsert, r.Pos, r.Text);
        ++m.Redo;
    }
    EXPECT_EQ(s.Text(), m.Text);
    if (!moved) {
        EXPECT_EQ(s.Text(), original);
    }
}

TEST(TSyntMemoStringsModel, RandomEditsUndosAndRedosMatchAPlainString)
{
    for (const unsigned seed : {1u, 2u, 3u, unsigned(std::random_device {}())})
        RunModel(seed, 2000);
}

} // namespace

// A line lookup first tries the line found last and its neighbours: whatever was looked up
// before, and after the index shrank below that line, the answer is the plain search's.
TEST(TLineIndex, LineOfIsThePlainSearchWhateverCameBefore)
{
    const QString text = QStringLiteral("ab\ncd\r\n\nefg\rh\n\n");
    TLineIndex index;
    index.Rebuild(text);
    const auto plain = [](const TLineIndex &I, int Offset) {
        int line = -1;
        while (line + 1 < I.Count() && I.Start(line + 1) <= Offset)
            ++line;
        return line;
    };
    for (int round = 0; round < 2; ++round) {
        const int end = int(text.size()) + 2;
        for (int before = -1; before <= end; ++before)
            for (int offset = -1; offset <= end; ++offset) {
                index.LineOf(before);
                ASSERT_EQ(index.LineOf(offset), plain(index, offset)) << before << " " << offset;
            }
        // The last line looked up is gone now.
        index.LineOf(int(text.size()));
        index.Erase(2, index.Count());
    }
}
