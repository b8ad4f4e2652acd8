#include "engine/memo/layout/visuallines.h"

#include "engine/memo/control/syntaxmemo.h"

#include <algorithm>
#include <cassert>
#include <stdexcept>

void TVisualLines::Assign(
    std::vector<int> Counts, std::vector<int> Heights, std::vector<int> Records)
{
    assert(Counts.size() == Heights.size());
    assert(Records.empty() || Records.size() == Counts.size());
    if (Records.empty())
        Records.assign(Counts.size(), 0);
    FCountValues = Counts;
    FHeightValues = Heights;
    for (auto *list : {&Counts, &Heights, &Records}) {
        list->insert(list->begin(), 0);
        Build(*list);
    }
    FCounts = std::move(Counts);
    FHeights = std::move(Heights);
    FRecords = std::move(Records);
}

void TVisualLines::Set(int Line, int Count, int Height)
{
    if (Line < 0 || Line >= this->Count())
        return;
    int &count = FCountValues[size_t(Line)];
    int &height = FHeightValues[size_t(Line)];
    Add(FCounts, Line, Count - count);
    Add(FHeights, Line, Height - height);
    count = Count;
    height = Height;
}

void TVisualLines::SetRecord(int Line, bool Held)
{
    if (Line < 0 || Line >= Count() || HasRecord(Line) == Held)
        return;
    Add(FRecords, Line, Held ? 1 : -1);
}

void TVisualLines::Insert(int Line, int N, int Count, int Height)
{
    if (N <= 0)
        return;
    Line = std::clamp(Line, 0, this->Count());
    for (auto *tree : {&FCounts, &FHeights, &FRecords}) {
        Unbuild(*tree);
        const int value = tree == &FCounts ? Count : (tree == &FHeights ? Height : 0);
        tree->insert(tree->begin() + 1 + Line, size_t(N), value);
        Build(*tree);
    }
    FCountValues.insert(FCountValues.begin() + Line, size_t(N), Count);
    FHeightValues.insert(FHeightValues.begin() + Line, size_t(N), Height);
}

void TVisualLines::Remove(int Line, int N)
{
    Line = std::clamp(Line, 0, Count());
    N = std::min(N, Count() - Line);
    if (N <= 0)
        return;
    for (auto *tree : {&FCounts, &FHeights, &FRecords}) {
        Unbuild(*tree);
        tree->erase(tree->begin() + 1 + Line, tree->begin() + 1 + Line + N);
        Build(*tree);
    }
    FCountValues.erase(FCountValues.begin() + Line, FCountValues.begin() + Line + N);
    FHeightValues.erase(FHeightValues.begin() + Line, FHeightValues.begin() + Line + N);
}

int TVisualLines::Prefix(const std::vector<int> &Tree, int Line)
{
    int i = std::clamp(Line, 0, int(Tree.size()) - 1);
    int sum = 0;
    for (; i > 0; i &= i - 1)
        sum += Tree[size_t(i)];
    return sum;
}

void TVisualLines::Add(std::vector<int> &Tree, int Line, int Delta)
{
    if (Delta == 0)
        return;
    const int n = int(Tree.size()) - 1;
    for (int i = Line + 1; i <= n; i += i & -i)
        Tree[size_t(i)] += Delta;
}

int TVisualLines::Find(const std::vector<int> &Tree, int Value)
{
    if (Value < 0)
        return 0;
    const int n = int(Tree.size()) - 1;
    int step = 1;
    while (step * 2 <= n)
        step *= 2;
    // The largest index whose prefix sum is at most Value: lines before it sum to no more than
    // Value, so Value lies in the line right after them.
    int pos = 0;
    for (; step > 0; step /= 2) {
        const int next = pos + step;
        if (next <= n && Tree[size_t(next)] <= Value) {
            pos = next;
            Value -= Tree[size_t(next)];
        }
    }
    return pos;
}

void TVisualLines::Build(std::vector<int> &Tree)
{
    const size_t n = Tree.size() - 1;
    for (size_t i = 1; i <= n; ++i) {
        const size_t j = i + (i & (~i + 1));
        if (j <= n)
            Tree[j] += Tree[i];
    }
}

void TVisualLines::Unbuild(std::vector<int> &Tree)
{
    const size_t n = Tree.size() - 1;
    for (size_t i = n; i >= 1; --i) {
        const size_t j = i + (i & (~i + 1));
        if (j <= n)
            Tree[j] -= Tree[i];
    }
}

void TVisualLines::CheckInvariants() const
{
    if (FCountValues.size() != size_t(Count()) || FHeightValues.size() != size_t(Count()))
        throw std::logic_error("line values and visual sums differ in count");
    int count = 0, height = 0, records = 0;
    for (int line = 0; line < Count(); ++line) {
        if (CountOf(line) < 0 || HeightOf(line) < 0)
            throw std::logic_error("negative visual line share");
        const int held = RecordsBefore(line + 1) - RecordsBefore(line);
        if (held != 0 && held != 1)
            throw std::logic_error("a line holds a record other than once or not at all");
        if (Prefix(FCounts, line + 1) - Prefix(FCounts, line) != CountOf(line)
            || Prefix(FHeights, line + 1) - Prefix(FHeights, line) != HeightOf(line))
            throw std::logic_error("line values disagree with the visual sums");
        count += CountOf(line);
        height += HeightOf(line);
        records += held;
        if (CountBefore(line + 1) != count || HeightBefore(line + 1) != height)
            throw std::logic_error("visual line sums disagree");
    }
    if (RecordsBefore(Count()) != records)
        throw std::logic_error("record marks disagree");
}

TLayoutCanvasGuard::TLayoutCanvasGuard(TCustomSyntaxMemo &Memo, TCanvas &Spare)
    : FMemo(Memo), FCanvas(Memo.Canvas()), FSet(FCanvas == nullptr)
{
    if (FSet) {
        FCanvas = &Spare;
        Memo.SetOwnCanvas(&Spare);
    }
}

TLayoutCanvasGuard::~TLayoutCanvasGuard()
{
    if (FSet)
        FMemo.SetOwnCanvas(nullptr);
}
