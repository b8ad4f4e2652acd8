// The text store against a plain string: thousands of seeded random edits, undos and redos,
// comparing the text, the line index, the line queries and the undo list after every step.
// Edits cluster the way typing does and jump the way a search does, so the gap moves both
// ways, widens, and is closed by whole-text reads in between. Undo and redo run two ways: the
// edits recorded and replayed by the store itself (groups, replacements, the caret it answers),
// and replayed by hand from outside, as the list's raw interface allows.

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
    QString Text;     // inserted by toInsert, removed by toDelete
    QString Replaced; // removed by a toInsert that replaced it
    bool CaretAfter = false;
    int Group = -1;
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
    // True when the insertion had to go past an LF.
    bool Insert(const QString &S, int Pos)
    {
        if (S.isEmpty())
            return false;
        const int at = InsertAt(Pos);
        Text.insert(at, S);
        return at != Pos;
    }
    int Done() const { return int(Undo.size()) - Redo; }
    // One record replayed backwards or forwards, the caret's offset after it as the store
    // answers it; Moved as Insert says.
    int UndoRecord(const TModelRec &R, bool &Moved)
    {
        if (R.Op == toInsert) {
            Text.remove(R.Pos, R.Text.size());
            Moved |= Insert(R.Replaced, R.Pos);
            return R.Pos + (R.CaretAfter ? int(R.Replaced.size()) : 0);
        }
        Moved |= Insert(R.Text, R.Pos);
        return R.Pos + (R.CaretAfter ? int(R.Text.size()) : 0);
    }
    int RedoRecord(const TModelRec &R, bool &Moved)
    {
        if (R.Op == toInsert) {
            Text.remove(R.Pos, R.Replaced.size());
            Moved |= Insert(R.Text, R.Pos);
            return R.Pos + (R.CaretAfter ? int(R.Text.size()) : 0);
        }
        Text.remove(R.Pos, R.Text.size());
        return R.Pos;
    }
    // A new record drops what could be redone.
    void Add(TModelRec R)
    {
        Undo.resize(size_t(Done()));
        Redo = 0;
        Undo.push_back(std::move(R));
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
        const TModelRec &r = M.Undo[i];
        ASSERT_EQ(list[i].Operation, r.Op);
        ASSERT_EQ(list[i].Position, r.Pos);
        // A large inserted text stays in the store while its record can be undone.
        const bool inStore
            = r.Op == toInsert && r.Text.size() >= TUndoList::InStoreLength && int(i) < M.Done();
        ASSERT_EQ(list[i].InsInStore, inStore ? int(r.Text.size()) : 0);
        ASSERT_EQ(
            r.Op == toInsert ? list[i].InsText : list[i].DelText, inStore ? QString() : r.Text);
        ASSERT_EQ(r.Op == toInsert ? list[i].DelText : QString(), r.Replaced);
        ASSERT_EQ(list[i].CaretChanged, r.CaretAfter);
        ASSERT_EQ(list[i].GroupIndex, r.Group);
    }
}

// Big: the long pastes are large enough for their records to leave them in the store.
QString RandomPiece(std::mt19937 &Rng, bool Big = false)
{
    static const QString pieces[] = {u"a"_qs, u"é"_qs, u"\r"_qs, u"\n"_qs, u"\r\n"_qs, u"word "_qs,
        u"xy\r\nz\n"_qs, u"\r\n\r\n"_qs};
    if (Rng() % 80 == 0) // now and then a long paste, wider than the gap
        return QString(int(Rng() % 5000) + 1 + (Big ? TUndoList::InStoreLength : 0), u'p')
            + u"\r\n"_qs;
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
            m.Undo.push_back({toInsert, at, piece, QString()});
            caret = at + int(piece.size());
        } else {
            const int at = std::min(caret, len - 1);
            const int count = std::min(int(rng() % 6) + 1, len - at);
            const QString gone = m.Text.mid(at, count);
            Apply(s, m, toDelete, at, gone);
            s.AddUndo(toDelete, QString(), gone, at, false);
            m.Undo.resize(size_t(done));
            m.Redo = 0;
            m.Undo.push_back({toDelete, at, gone, QString()});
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

// The store records its edits (each action one group, now and then of two edits, some of them
// replacements) and replays them itself.
void RunStoreUndoModel(unsigned Seed, int Steps, bool BigPastes = false)
{
    SCOPED_TRACE("store undo, seed " + std::to_string(Seed));
    std::mt19937 rng(Seed);
    TSyntMemoStrings s;
    TModel m;
    m.Text = u"first line\r\nsecond\nthird\r\n"_qs;
    s.SetTextStr(m.Text);
    const QString original = m.Text;
    bool moved = false;
    int caret = 0;
    int group = -1; // the last group recorded, undone or not
    for (int step = 0; step < Steps; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        if (rng() % 10 == 0 || caret > m.Text.size())
            caret = int(rng() % unsigned(m.Text.size() + 1));
        const unsigned action = rng() % 20;
        if (action < 3 && m.Done() > 0) {
            // The newest group goes whole.
            const int g = m.Undo[size_t(m.Done() - 1)].Group;
            int expect = -1;
            while (m.Done() > 0 && m.Undo[size_t(m.Done() - 1)].Group == g) {
                expect = m.UndoRecord(m.Undo[size_t(m.Done() - 1)], moved);
                ++m.Redo;
            }
            ASSERT_EQ(s.Undo(false), expect);
            caret = expect;
        } else if (action < 5 && m.Redo > 0) {
            const int g = m.Undo[size_t(m.Done())].Group;
            int expect = -1;
            while (m.Redo > 0 && m.Undo[size_t(m.Done())].Group == g) {
                expect = m.RedoRecord(m.Undo[size_t(m.Done())], moved);
                --m.Redo;
            }
            ASSERT_EQ(s.Redo(false), expect);
            caret = expect;
        } else {
            // The group index follows the last record still undoable.
            group = m.Done() == 0 ? 0 : m.Undo[size_t(m.Done() - 1)].Group + 1;
            TUndoGroupGuard guard(s);
            const int edits = rng() % 4 == 0 ? 2 : 1;
            for (int e = 0; e < edits; ++e) {
                const int len = int(m.Text.size());
                const bool after = rng() % 2 == 0;
                const TEditUndo how = after ? euCaretAfter : euCaretBefore;
                const unsigned kind = len == 0 ? 0 : rng() % 3;
                const int at = std::clamp(caret, 0, len);
                if (kind == 0) {
                    const QString piece = RandomPiece(rng, BigPastes);
                    s.InsertTxt(piece, at, how);
                    const int to = m.InsertAt(at);
                    m.Text.insert(to, piece);
                    m.Add({toInsert, to, piece, QString(), after, group});
                    caret = to + int(piece.size());
                } else {
                    const int from = std::min(at, len - 1);
                    const int count = std::min(int(rng() % 6) + 1, len - from);
                    const QString gone = m.Text.mid(from, count);
                    if (kind == 1) {
                        s.DeleteTxt(from, count, how);
                        m.Text.remove(from, count);
                        m.Add({toDelete, from, gone, QString(), after, group});
                    } else {
                        const QString piece = RandomPiece(rng, BigPastes);
                        s.ReplaceTxt(from, count, piece, how);
                        m.Text.remove(from, count);
                        const int to = m.InsertAt(from);
                        if (to == from) {
                            m.Add({toInsert, from, piece, gone, after, group});
                        } else {
                            m.Add({toDelete, from, gone, QString(), after, group});
                            m.Add({toInsert, to, piece, QString(), after, group});
                        }
                        m.Text.insert(to, piece);
                    }
                    caret = from;
                }
            }
        }
        if (rng() % 97 == 0) {
            ASSERT_EQ(s.Text(), m.Text); // a whole-text read closes the gap
        }
        Compare(s, m, rng);
        if (::testing::Test::HasFatalFailure())
            return;
    }
    // Undoing everything, each group checked against the model: the model knows when the store
    // had to keep a CR LF together on the way, and then the first text need not come back.
    int undone = 0;
    while (m.Done() > 0) {
        const int g = m.Undo[size_t(m.Done() - 1)].Group;
        int expect = -1;
        while (m.Done() > 0 && m.Undo[size_t(m.Done() - 1)].Group == g) {
            expect = m.UndoRecord(m.Undo[size_t(m.Done() - 1)], moved);
            ++m.Redo;
        }
        SCOPED_TRACE("final undo " + std::to_string(undone++));
        ASSERT_EQ(s.Undo(false), expect);
        ASSERT_EQ(s.Text(), m.Text);
    }
    EXPECT_FALSE(s.CanUndo());
    if (!moved) {
        EXPECT_EQ(s.Text(), original);
    }
    EXPECT_FALSE(s.Modified());
}

TEST(TSyntMemoStringsModel, RecordedEditsUndoneAndRedoneByTheStoreMatchAPlainString)
{
    for (const unsigned seed : {1u, 2u, 3u, 3888860430u, unsigned(std::random_device {}())})
        RunStoreUndoModel(seed, 2000);
}

// Pastes too large to be copied into their records: undo reads them out of the store, redo
// gives them back, through every order of edits, undos and redos.
TEST(TSyntMemoStringsModel, LargePastesLeftInTheStoreUndoAndRedoLikeAnyOther)
{
    for (const unsigned seed : {4u, 5u, unsigned(std::random_device {}())})
        RunStoreUndoModel(seed, 800, true);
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
