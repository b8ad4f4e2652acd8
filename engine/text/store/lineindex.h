#pragma once
// The line-start offsets of a text, with a deferred shift: typing on one line adds the change
// to a pending "step" instead of rewriting every later start. Entries at or after the step
// index read as their stored value plus the step; moving the step touches only the entries
// between its old and new places, so edits near one another stay cheap.

#include <QStringView>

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

    // The last line whose start is <= Offset (-1 when none).
    int LineOf(int Offset) const;

    // Raises when the index is not strictly increasing from 0.
    void CheckInvariants() const;

private:
    void MoveStepTo(int Line);

    std::vector<int> FStarts;
    int FStepFrom = 0;
    int FStepDelta = 0;
};

// The line-splitting rule of the text store, as a list of starts.
std::vector<int> SplitLineStarts(QStringView Text);
