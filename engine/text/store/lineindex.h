#pragma once
// The line-start offsets of a text, with a deferred shift: typing on one line adds the change
// to a pending "step" instead of rewriting every later start. Entries at or after the step
// index read as their stored value plus the step; moving the step touches only the entries
// between its old and new places, so edits near one another stay cheap.

#include <QStringView>

#include <atomic>
#include <vector>

class TLineIndex
{
public:
    int Count() const { return static_cast<int>(FStarts.size()); }
    int Start(int Line) const
    {
        return FStarts[size_t(Line)] + (Line >= FStepFrom ? FStepDelta : 0);
    }

    // Adds Delta to the starts of lines FromLine and later.
    void Shift(int FromLine, int Delta);
    // Inserts starts (ascending) before line At.
    void Insert(int At, const std::vector<int> &Starts);
    void Erase(int First, int Last); // lines First..Last-1
    void Set(int Line, int Value);
    void Clear();
    // Starts of a text split at CR, LF and CR LF (none for an empty text).
    void Rebuild(QStringView Text);
    // The same starts, found by whoever read the text.
    void Assign(std::vector<int> &&Starts);

    // The last line whose start is <= Offset (-1 when none). Edits and the carets of one
    // command look up offsets near the previous one, so the line last found and its
    // neighbours are tried before the halving search.
    int LineOf(int Offset) const;

    // Raises when the index is not strictly increasing from 0.
    void CheckInvariants() const;

private:
    void MoveStepTo(int Line);

    // The line last found; only a guess, checked against the starts before use. Atomic since
    // readers on other threads may look lines up at the same time.
    struct THint
    {
        mutable std::atomic<int> Line {0};
        THint() = default;
        THint(const THint &) {}
        THint &operator=(const THint &) { return *this; }
    };

    std::vector<int> FStarts;
    int FStepFrom = 0;
    int FStepDelta = 0;
    THint FHint;
};

// The line-splitting rule of the text store, as a list of starts.
std::vector<int> SplitLineStarts(QStringView Text);
