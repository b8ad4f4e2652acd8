/*
 * Compares two sequences by taking pending ranges off a stack, trimming their equal ends, then
 * either recording a plain change or splitting the range where a forward and a backward search
 * meet. A split pushes its earlier half last, so ranges come off in sequence order and records are
 * appended left to right. Matches get no record when found: AppendChange fills them in on reaching
 * the next change, and Run adds those after the last one. The stack, records, running last record
 * and diagonal buffers belong to TDiff, so an object handles one run at a time.
 */
#include "tools/core/diff.h"

#include "platform/core/exception.h"

#include <algorithm>
#include <climits>

namespace {

constexpr int DiagMin = INT_MIN + 1;
constexpr int DiagMax = INT_MAX;
constexpr int PassesPerProgress = 1024;

// Frees the run's buffers and leaves the executing state however the run ends.
class TRunGuard
{
public:
    TRunGuard(bool &executing, std::vector<int> &f, std::vector<int> &b)
        : FExecuting(executing), FF(f), FB(b)
    {
        // Set for the whole run, so an OnProgress handler that calls Execute on the same object
        // gets false instead of disturbing the buffers in use.
        FExecuting = true;
    }
    ~TRunGuard()
    {
        // Swapping with an empty temporary gives the memory back; clear() would keep the capacity.
        std::vector<int>().swap(FF);
        std::vector<int>().swap(FB);
        FExecuting = false;
    }

private:
    bool &FExecuting;
    std::vector<int> &FF;
    std::vector<int> &FB;
};

} // namespace

// One run over two sequences of T: the range worker, the diagonal probes and the emission of
// records. Positions j (sequence 1) and i (sequence 2) count from the range's offsets; diagonal
// k holds the pairs with i - j = k.
template <typename T> class TDiffRun
{
public:
    TDiffRun(TDiff &diff, const T *s1, const T *s2) : D(diff), S1(s1), S2(s2) {}

    void Work(TDiff::TRange r);
    void AppendChange(int offset1, int count, TChangeKind kind);

private:
    bool Search(int o1, int o2, int c1, int c2);
    bool Forward(int k);
    bool Backward(int k);
    void EmitMatch();
    void Append();
    int RunStart(TChangeKind kind);

    TDiff &D;
    const T *S1;
    const T *S2;
    // The range being searched and its diagonal views.
    int o1 = 0, o2 = 0, c1 = 0, c2 = 0;
    // F[k] is the furthest i reached forward on diagonal k, B[k] the lowest i reached from the
    // end. Both point inside their buffers so that a negative k can index them.
    int *F = nullptr;
    int *B = nullptr;
};

template <typename T> void TDiffRun<T>::Work(TDiff::TRange r)
{
    int a = r.o1, b = r.o2, n = r.c1, m = r.c2;
    while (n > 0 && m > 0 && S1[a] == S2[b]) {
        ++a;
        ++b;
        --n;
        --m;
    }
    while (n > 0 && m > 0 && S1[a + n - 1] == S2[b + m - 1]) {
        --n;
        --m;
    }
    // Also taken when both sides are empty: the count is then 0 and the call only emits the
    // matches before a.
    if (n == 0) {
        AppendChange(a, m, ckAdd);
    } else if (m == 0) {
        AppendChange(a, n, ckDelete);
    } else if (n == 1 && m == 1) {
        // The addition finds the deletion just recorded and turns it into a single ckModify
        // record.
        AppendChange(a, 1, ckDelete);
        AppendChange(a, 1, ckAdd);
    } else {
        Search(a, b, n, m);
    }
}

// Searches the range for the middle of a shortest path in the engine's probing order; when the
// paths meet the two halves are pushed, the earlier one on top. False when cancelled.
template <typename T> bool TDiffRun<T>::Search(int a, int b, int n, int m)
{
    o1 = a;
    o2 = b;
    c1 = n;
    c2 = m;
    // The shift makes indexes -(c1 + 1) to c2 + 1 valid: the diagonals of the range plus one
    // neighbour on either side, c1 + c2 + 3 cells.
    F = D.DiagBufferF.data() + c1 + 1;
    B = D.DiagBufferB.data() + c1 + 1;
    std::fill(F - (c1 + 1), F + c2 + 2, DiagMin);
    std::fill(B - (c1 + 1), B + c2 + 2, DiagMax);
    // With B[delta + 1] below, seeds the searches: Forward(0) starts at i = j = -1, before the
    // first pair, and Backward(delta) at i = c2 - 1, j = c1 - 1, the last pair.
    F[1] = -1;
    const int delta = c2 - c1;
    B[delta + 1] = c2;

    // Every probe reads its two neighbours; a shortest path meets within min(c1, c2) passes,
    // so the clamps only guard the buffers.
    const int lo = -c1, hi = c2;
    // For 1 2 against 3, delta is -1 and nothing meets in pass 0. In pass 1 Forward(0) reaches i =
    // 0, equal to B[0], and splits into 1 against 3 (a modify) and 2 against nothing (a delete).
    for (int r = 0;; ++r) {
        // First reached at pass 1023. Cancelling drops this range without records; Run empties the
        // whole list once fCancelled is set.
        if (r % PassesPerProgress == PassesPerProgress - 1) {
            if (D.OnProgress)
                D.OnProgress(&D);
            if (D.fCancelled)
                return false;
        }
        if (r > c1 + c2 + 1)
            throw Exception(QStringLiteral("Difference search did not converge"));
        // Forward sweeps close in on delta and backward ones on 0, so after a sweep's first probe
        // the outer neighbour already holds this pass's value. The target diagonal comes last,
        // with both neighbours done.
        if (delta < 0) {
            for (int k = std::min(r, hi); k >= std::max(delta + 1, lo); --k)
                if (Forward(k))
                    return true;
            for (int k = std::max(delta - r, lo); k <= delta - 1; ++k)
                if (Forward(k))
                    return true;
            for (int k = std::max(delta - r, lo); k <= -1; ++k)
                if (Backward(k))
                    return true;
            for (int k = std::min(r, hi); k >= 1; --k)
                if (Backward(k))
                    return true;
        } else {
            for (int k = std::max(-r, lo); k <= delta - 1; ++k)
                if (Forward(k))
                    return true;
            for (int k = std::min(delta + r, hi); k >= delta + 1; --k)
                if (Forward(k))
                    return true;
            for (int k = std::min(delta + r, hi); k >= 1; --k)
                if (Backward(k))
                    return true;
            for (int k = std::max(-r, lo); k <= -1; ++k)
                if (Backward(k))
                    return true;
        }
        if (Forward(delta) || Backward(0))
            return true;
    }
}

template <typename T> bool TDiffRun<T>::Forward(int k)
{
    // Coming from k + 1 keeps i and consumes an element of sequence 1 (a deletion); coming from k
    // - 1 consumes one of sequence 2 (an addition). The larger resulting i wins, and the deletion
    // when both are equal.
    int i = F[k + 1];
    if (F[k - 1] >= i)
        i = F[k - 1] + 1;
    int j = i - k;
    while (j < c1 - 1 && i < c2 - 1 && S1[o1 + j + 1] == S2[o2 + i + 1]) {
        ++j;
        ++i;
    }
    F[k] = i;
    if (i < B[k])
        return false;
    // The tail is pushed first and the head on top. Positions j and i are the last ones of the
    // head, hence its lengths j + 1 and i + 1.
    D.fDiffList.push_back({o1 + j + 1, o2 + i + 1, c1 - j - 1, c2 - i - 1});
    D.fDiffList.push_back({o1, o2, j + 1, i + 1});
    return true;
}

template <typename T> bool TDiffRun<T>::Backward(int k)
{
    // Mirror of Forward: the smaller i wins, and B[k] ends on the last position not yet covered
    // from the end, so the split uses the same formulas.
    int i = B[k - 1];
    if (i >= B[k + 1])
        i = B[k + 1] - 1;
    int j = i - k;
    while (j >= 0 && i >= 0 && S1[o1 + j] == S2[o2 + i]) {
        --j;
        --i;
    }
    B[k] = i;
    if (i > F[k])
        return false;
    D.fDiffList.push_back({o1 + j + 1, o2 + i + 1, c1 - j - 1, c2 - i - 1});
    D.fDiffList.push_back({o1, o2, j + 1, i + 1});
    return true;
}

template <typename T> void TDiffRun<T>::Append()
{
    auto &list = D.fCompareList;
    const TChangeKind kind = D.fLastCompareRec.Kind;
    if (list.empty() || list.back().Kind != kind)
        D.fRunStart = int(list.size());
    list.push_back(D.fLastCompareRec);
}

// The first record of the trailing run of `kind` records (the list ends with one).
template <typename T> int TDiffRun<T>::RunStart(TChangeKind kind)
{
    const auto &list = D.fCompareList;
    int start = D.fRunStart;
    // The remembered start is used only if it names a `kind` record with none of that kind just
    // before it; otherwise the run is walked back from the end.
    if (start >= int(list.size()) || list[start].Kind != kind
        || (start > 0 && list[start - 1].Kind == kind)) {
        start = int(list.size()) - 1;
        while (start > 0 && list[start - 1].Kind == kind)
            --start;
    }
    return start;
}

template <typename T> void TDiffRun<T>::EmitMatch()
{
    TCompareRec &L = D.fLastCompareRec;
    L.Kind = ckNone;
    ++L.oldIndex1;
    ++L.oldIndex2;
    L.int1 = int(S1[L.oldIndex1]);
    L.int2 = int(S2[L.oldIndex2]);
    Append();
    ++D.fDiffStats.matches;
}

template <typename T> void TDiffRun<T>::AppendChange(int offset1, int count, TChangeKind kind)
{
    TCompareRec &L = D.fLastCompareRec;
    auto &list = D.fCompareList;
    TDiffStats &stats = D.fDiffStats;
    // Catches up on the matches passed since the last change. They set L.Kind to ckNone, so
    // changes are not paired across a match.
    while (L.oldIndex1 < offset1 - 1)
        EmitMatch();
    switch (kind) {
    case ckNone:
        for (int n = 0; n < count; ++n)
            EmitMatch();
        break;
    case ckAdd:
        for (int n = 0; n < count; ++n) {
            ++L.oldIndex2;
            // Pairs with the oldest unpaired deletion instead of adding a record: three deletions
            // then two additions give modify, modify, delete.
            if (L.Kind == ckDelete) {
                const int idx = RunStart(ckDelete);
                TCompareRec &rec = list[idx];
                rec.Kind = ckModify;
                rec.oldIndex2 = L.oldIndex2;
                rec.int2 = int(S2[L.oldIndex2]);
                --stats.deletes;
                ++stats.modifies;
                D.fRunStart = idx + 1;
                // The run is used up, so the next addition must append its own record.
                if (idx == int(list.size()) - 1)
                    L.Kind = ckModify;
            } else {
                L.Kind = ckAdd;
                L.int1 = 0;
                L.int2 = int(S2[L.oldIndex2]);
                Append();
                ++stats.adds;
            }
        }
        break;
    case ckDelete:
        for (int n = 0; n < count; ++n) {
            ++L.oldIndex1;
            if (L.Kind == ckAdd) {
                const int idx = RunStart(ckAdd);
                TCompareRec &rec = list[idx];
                rec.Kind = ckModify;
                rec.oldIndex1 = L.oldIndex1;
                rec.int1 = int(S1[L.oldIndex1]);
                --stats.adds;
                ++stats.modifies;
                D.fRunStart = idx + 1;
                if (idx == int(list.size()) - 1)
                    L.Kind = ckModify;
            } else {
                L.Kind = ckDelete;
                L.int2 = 0;
                L.int1 = int(S1[L.oldIndex1]);
                Append();
                ++stats.deletes;
            }
        }
        break;
    case ckModify:
        break;
    }
}

TDiff::TDiff(TComponent *aOwner) : TComponent(aOwner) {}

TDiff::~TDiff()
{
    Clear();
}

void TDiff::Clear()
{
    fCompareList.clear();
    fLastCompareRec = TCompareRec();
    fDiffStats = TDiffStats();
    fRunStart = 0;
}

TCompareRec TDiff::GetCompare(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return fCompareList[size_t(index)];
}

bool TDiff::Execute(const int *pints1, const int *pints2, int len1, int len2)
{
    // Tested before fCompareInts is touched, so a refused call leaves the run in progress as it
    // was.
    if (fExecuting)
        return false;
    fCompareInts = true;
    return Run(pints1, pints2, len1, len2);
}

bool TDiff::Execute(const char16_t *pchrs1, const char16_t *pchrs2, int len1, int len2)
{
    if (fExecuting)
        return false;
    fCompareInts = false;
    fDiffList.reserve(1024);
    return Run(pchrs1, pchrs2, len1, len2);
}

bool TDiff::Execute(const QString &s1, const QString &s2)
{
    return Execute(reinterpret_cast<const char16_t *>(s1.utf16()),
        reinterpret_cast<const char16_t *>(s2.utf16()), int(s1.size()), int(s2.size()));
}

template <typename T> bool TDiff::Run(const T *s1, const T *s2, int len1, int len2)
{
    if (fExecuting)
        return false;
    fCancelled = false;
    Clear();
    {
        TRunGuard guard(fExecuting, DiagBufferF, DiagBufferB);
        // A run ended by an exception skips the clear at the end and may have left ranges here.
        fDiffList.clear();
        // A record consumes at least one element, so the list cannot outgrow this.
        fCompareList.reserve(size_t(len1) + size_t(len2));
        DiagBufferF.assign(size_t(len1) + size_t(len2) + 3, 0);
        DiagBufferB.assign(size_t(len1) + size_t(len2) + 3, 0);
        TDiffRun<T> run(*this, s1, s2);
        fDiffList.push_back({0, 0, len1, len2});
        while (!fDiffList.empty()) {
            const TRange r = fDiffList.back();
            fDiffList.pop_back();
            run.Work(r);
        }
        if (fCancelled) {
            Clear();
            return false;
        }
        // Pairing goes by order, not by value, so a ckModify may join equal elements; those become
        // matches.
        for (TCompareRec &rec : fCompareList) {
            if (rec.Kind == ckModify && rec.int1 == rec.int2) {
                rec.Kind = ckNone;
                --fDiffStats.modifies;
                ++fDiffStats.matches;
            }
        }
        // Emits what is left of sequence 1 after the last change, all of it matching.
        run.AppendChange(fLastCompareRec.oldIndex1, len1 - 1 - fLastCompareRec.oldIndex1, ckNone);
    }
    fDiffList.clear();
    return true;
}
