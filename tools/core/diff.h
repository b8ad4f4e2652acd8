#pragma once
// The difference engine: an edit script between two sequences (line hashes, or the UTF-16 code
// units of two lines) as an ordered list of records, one per pair, addition or deletion.
//
// The search is a bidirectional diagonal search of the O(ND) kind over a stack of pending
// ranges, never recursive. Its fixed order of probing diagonals decides which of several equally
// short scripts comes out, so a result is not always a longest common subsequence; that order
// is part of what callers (and tests) rely on. Memory per run is two diagonal buffers of
// len1 + len2 + 3 integers, the range stack and the result records.

#include "platform/core/component.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

enum TChangeKind {
    ckNone = 0,   // the two elements match
    ckAdd = 1,    // an element of the second sequence only
    ckDelete = 2, // an element of the first sequence only
    ckModify = 3  // an element of the first sequence paired with a different one of the second
};

// One result record. Indexes are 0-based positions in the two sequences: a pair (ckNone,
// ckModify) names both elements; an addition names its element in sequence 2 and, in
// oldIndex1, the last element of sequence 1 consumed before it (-1: none); a deletion the
// mirror image. The value of an element that is not part of the record is 0.
struct TCompareRec
{
    TChangeKind Kind = ckNone;
    int oldIndex1 = -1;
    int oldIndex2 = -1;
    // The two values: integers in integer mode, code units in character mode.
    int int1 = 0;
    int int2 = 0;

    char16_t chr1() const { return char16_t(int1); }
    char16_t chr2() const { return char16_t(int2); }
    bool operator==(const TCompareRec &) const = default;
};

// How many records of each kind the result list holds.
struct TDiffStats
{
    int matches = 0;
    int adds = 0;
    int deletes = 0;
    int modifies = 0;
    bool operator==(const TDiffStats &) const = default;
};

class TDiff : public TComponent
{
    Q_OBJECT

public:
    explicit TDiff(TComponent *aOwner = nullptr);
    ~TDiff() override;

    // Integer mode: compares len1 integers at pints1 with len2 at pints2 (read during the call
    // only). False when a run is already in progress on this object, or when it was cancelled
    // (the list is then empty).
    bool Execute(const int *pints1, const int *pints2, int len1, int len2);
    // Character mode: the same over UTF-16 code units.
    bool Execute(const char16_t *pchrs1, const char16_t *pchrs2, int len1, int len2);
    bool Execute(const QString &s1, const QString &s2);

    // Asks the run in progress to stop; seen at its next progress point.
    void Cancel() { fCancelled = true; }
    void Clear();

    int Count() const { return int(fCompareList.size()); }
    // A copy of record `index`; EListError outside the list.
    TCompareRec GetCompare(int index) const;
    TCompareRec Compares(int index) const { return GetCompare(index); }
    bool Cancelled() const { return fCancelled; }
    bool Executing() const { return fExecuting; }
    const TDiffStats &DiffStats() const { return fDiffStats; }

    // How far the records have come: the count of elements of sequence 1 accounted for so far.
    // Meant for OnProgress.
    int Progress() const { return fLastCompareRec.oldIndex1 + 1; }

    // Called every 1024 passes of a long search, where the program lets pending window
    // messages run; a handler may call Cancel() to stop the comparison.
    std::function<void(TDiff *Sender)> OnProgress;

private:
    struct TRange
    {
        int o1, o2, c1, c2;
    };
    template <typename T> friend class TDiffRun;

    template <typename T> bool Run(const T *s1, const T *s2, int len1, int len2);

    std::vector<TCompareRec> fCompareList;
    std::vector<TRange> fDiffList;
    bool fCancelled = false;
    bool fExecuting = false;
    bool fCompareInts = false;
    std::vector<int> DiagBufferF;
    std::vector<int> DiagBufferB;
    TDiffStats fDiffStats;
    TCompareRec fLastCompareRec;
    // First record of the trailing run of additions or deletions that the next opposite change
    // pairs with; saves walking back over a long run for every pairing.
    int fRunStart = 0;
};
