// Synchronised editing: building the linked word groups of a span, following edits, the styles
// that show them, and the repetition of an edit in every occurrence of a word.

#include "engine/memo/editing/syncedit.h"

#include "engine/text/store/memostrings.h"
#include "engine/text/styles/styles.h"
#include "engine/text/syntax/clientanalyzer.h"
#include "platform/core/colors.h"
#include "platform/core/exception.h"

#include <QCollator>
#include <algorithm>
#include <map>

namespace {

std::unique_ptr<TSyntaxFormat> BackgroundStyle(TColor Color)
{
    auto style = std::make_unique<TSyntaxFormat>();
    style->SetFormatType(TSyntaxFormat::ftBackGround);
    style->SetBgColor(Color);
    // A mark says nothing about read-only or hidden text, so it never overrides a style that
    // does.
    style->SetFormatFlags(TSyntaxFormat::TFormatFlags(TSyntaxFormat::AllFormatFlags)
        & ~TSyntaxFormat::TFormatFlags(TSyntaxFormat::ffReadOnly | TSyntaxFormat::ffHidden));
    return style;
}

// Copies into the existing object instead of replacing it, so style pointers that GetStyles has
// handed out keep pointing to a live style. A null Source leaves Target as it is.
void CopyStyle(TSyntaxFormat &Target, const TSyntaxFormat *Source)
{
    if (Source && Source != &Target)
        Target.Assign(Source);
}

// An occurrence is stored one place longer than its word, so a caret or an insertion right behind
// the word still belongs to it. "cat" at 10 is held as 10 to 14, and its true end is 13.
int TrueEnd(const TRange &Occurrence)
{
    return Occurrence.EndPos() - 1;
}

void ShiftWords(TSyncWordList &Group, int From, int Delta)
{
    for (int i = From; i < Group.Count(); ++i) {
        const TRange &r = Group.Items(i);
        Group.ItemData(i) = TRange(r.StartPos() + Delta, r.EndPos() + Delta);
    }
}

} // namespace

// The span and its words hold absolute text offsets, so all of them must move by the same Delta.
void TSyncRecord::Shift(int Delta)
{
    SetBounds(StartPos() + Delta, EndPos() + Delta);
    for (TSyncWordList &group : FList)
        ShiftWords(group, 0, Delta);
}

TSyntSyncEdit::TSyntSyncEdit(ISyncEditHost *Owner)
    : FOwner(Owner),
      FInactiveWordsStyle(BackgroundStyle(clNone)),
      FActiveWordsStyle(BackgroundStyle(clNone)),
      FSyncRangeStyle(BackgroundStyle(MakeColor(0xE0FFE0)))
{
    for (int side = 0; side < 4; ++side) {
        FActiveWordsStyle->SetBorderType(side, TSyntaxFormat::blSolid);
        FActiveWordsStyle->SetBorderColor(side, clBlue);
    }
    FInactiveWordsStyle->SetBorderType(3, TSyntaxFormat::blSolid);
    FInactiveWordsStyle->SetBorderColor(3, clBtnFace);
}

TSyntSyncEdit::~TSyntSyncEdit() = default;

// Turning it off drops the spans, and turning it on again brings none back.
void TSyntSyncEdit::SetEnabled(bool Value)
{
    FEnabled = Value;
    if (!Value)
        Clear();
}

void TSyntSyncEdit::SetSyncRangeStyle(TSyntaxFormat *Value)
{
    CopyStyle(*FSyncRangeStyle, Value);
}

void TSyntSyncEdit::SetActiveWordsStyle(TSyntaxFormat *Value)
{
    CopyStyle(*FActiveWordsStyle, Value);
}

void TSyntSyncEdit::SetInactiveWordsStyle(TSyntaxFormat *Value)
{
    CopyStyle(*FInactiveWordsStyle, Value);
}

const TSyncRecord &TSyntSyncEdit::SyncRanges(int Index) const
{
    if (!FSyncList || Index < 0 || Index >= FSyncList->Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return FSyncList->Items(Index);
}

void TSyntSyncEdit::Clear()
{
    FSyncList.reset();
    FActiveCoord = QPoint(-1, -1);
}

void TSyntSyncEdit::Repaint() const
{
    if (FOwner)
        FOwner->RepaintSyncEdit();
}

bool TSyntSyncEdit::AddRange(int AStart, int AEnd)
{
    if (!FEnabled || AStart >= AEnd || !FOwner)
        return false;
    const QString &text = FOwner->SyncText()->Text();
    const int length = int(text.size());
    AEnd = std::min(AEnd, length);
    AStart = std::max(AStart, 0);
    const auto isWord = [&](int I) { return FOwner->SyncWordChar(text.at(I).unicode()); };

    // Words in case-sensitive locale order; equal collation keys fall back to the code units,
    // so two different words never share a group.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseSensitive);
    const auto less = [&collator](const QString &A, const QString &B) {
        const int c = collator.compare(A, B);
        return c != 0 ? c < 0 : A < B;
    };
    std::map<QString, TSyncWordList, decltype(less)> words(less);

    // A span that begins inside a word skips the rest of that word: in "count = count" a start at
    // 2 moves on to 5, and then over the blanks and the sign to 8.
    int p = AStart;
    if (p > 0 && p <= length && isWord(p - 1))
        while (p < length && isWord(p))
            ++p;
    while (p < length && !isWord(p))
        ++p;
    while (p < AEnd) {
        int e = p;
        while (e < length && isWord(e))
            ++e;
        if (e > AEnd)
            break; // a word cut by the end of the span takes no part
        // The first sight of a word creates its list and later ones add to it, in text order.
        // Words are at least one character apart, so the extra place in the stored end never
        // reaches into the next word.
        words.try_emplace(text.mid(p, e - p), false).first->second.Add(TRange(p, e + 1));
        p = e;
        while (p < length && !isWord(p))
            ++p;
    }

    TSyncRecord record(AStart, AEnd);
    for (auto &[word, group] : words)
        if (group.Count() >= 2)
            record.Add(std::move(group));
    // The host may refuse a group. Going backwards keeps the indexes still to be visited valid
    // after a deletion.
    for (int i = record.Count() - 1; i >= 0; --i)
        if (!FOwner->CanSyncEdit(record.ItemData(i)))
            record.Delete(i);
    if (record.Count() == 0)
        return false;
    if (!FSyncList)
        FSyncList = std::make_unique<TRangeList<TSyncRecord>>(false);
    // Old spans go only now that the new one is known to hold a group, so a call that answers
    // false leaves the list unchanged. Removing the spans it meets keeps them from overlapping.
    FSyncList->DeleteIntersected(AStart, AEnd);
    FSyncList->Add(std::move(record));
    UpdateActive();
    return true;
}

bool TSyntSyncEdit::AddCurSelection()
{
    if (!FOwner || FOwner->SyncSelLength() <= 0)
        return false;
    if (!AddRange(FOwner->SyncSelStart(), FOwner->SyncSelStart() + FOwner->SyncSelLength()))
        return false;
    FOwner->SyncResetSelection();
    Repaint();
    return true;
}

void TSyntSyncEdit::Delete(int Index)
{
    if (!FSyncList)
        return;
    if (Index >= 0 && Index < FSyncList->Count())
        FSyncList->Delete(Index);
    Repaint();
}

int TSyntSyncEdit::SyncRangeAt(int Pos) const
{
    return FSyncList ? FSyncList->RangeAt(Pos) : -1;
}

int TSyntSyncEdit::RangeEndAtLine(int Line) const
{
    if (!FSyncList || !FOwner)
        return -1;
    const TSyntMemoStrings *lines = FOwner->SyncText();
    if (Line < 0 || Line >= lines->Count())
        return -1;
    // LineIndex counts from 1, span offsets from 0. A span's end is exclusive, so for a line from
    // 20 to 30 an end at 20 belongs to the line above and an end at 30 to this one.
    const int start = lines->LineIndex(Line) - 1;
    const int end = start + lines->LineSpace(Line);
    for (int i = 0; i < FSyncList->Count(); ++i) {
        const int e = FSyncList->Items(i).EndPos();
        if (start < e && e <= end)
            return i;
    }
    return -1;
}

// Drops each group whose occurrences differ in length, then each span left without groups. Lengths
// alone are compared, not the words themselves.
void TSyntSyncEdit::Validate()
{
    if (!FSyncList)
        return;
    for (int i = FSyncList->Count() - 1; i >= 0; --i) {
        TSyncRecord &record = FSyncList->ItemData(i);
        for (int g = record.Count() - 1; g >= 0; --g) {
            const TSyncWordList &group = record.Items(g);
            const int size = group.Items(0).Size();
            for (int k = 1; k < group.Count(); ++k)
                if (group.Items(k).Size() != size) {
                    // The deletion removes the very group the loop refers to, so the loop must be
                    // left at once.
                    record.Delete(g);
                    break;
                }
        }
        if (record.Count() == 0)
            FSyncList->Delete(i);
    }
}

void TSyntSyncEdit::Assign(const TSyntSyncEdit *Source)
{
    if (!Source || Source == this)
        return;
    // The spans are dropped and none are taken from Source; just the styles and the enabled state
    // are copied.
    Clear();
    CopyStyle(*FSyncRangeStyle, Source->SyncRangeStyle());
    CopyStyle(*FActiveWordsStyle, Source->ActiveWordsStyle());
    CopyStyle(*FInactiveWordsStyle, Source->InactiveWordsStyle());
    FEnabled = Source->Enabled();
}

// Adds the styles in force at Pos and answers the next offset where they can change, or -1 when no
// span lies at or after Pos. In a span 0 to 20 with a word at 4 to 7 and again at 12 to 15, Pos 5
// answers 7 and Pos 7 answers 12.
int TSyntSyncEdit::GetStyles(int Pos, TStyleEntries &List) const
{
    if (!FSyncList)
        return -1;
    const int index = FSyncList->NextAt(Pos);
    if (index < 0)
        return -1;
    const TSyncRecord &record = FSyncList->Items(index);
    if (record.StartPos() > Pos)
        return record.StartPos();
    List.Add(FSyncRangeStyle.get(), record.StartPos(), record.EndPos(), false);
    int result = record.EndPos();
    for (int g = 0; g < record.Count(); ++g) {
        const TSyncWordList &group = record.Items(g);
        int k = group.NextAt(Pos);
        // Because of the extra place, NextAt can still give a word that Pos has just left; the
        // next occurrence counts then.
        if (k >= 0 && Pos >= TrueEnd(group.Items(k)))
            k = k + 1 < group.Count() ? k + 1 : -1;
        if (k < 0)
            continue;
        const TRange &word = group.Items(k);
        if (word.StartPos() > Pos) {
            result = std::min(result, word.StartPos());
            continue;
        }
        const bool active = FActiveCoord == QPoint(index, g);
        List.Add(active ? FActiveWordsStyle.get() : FInactiveWordsStyle.get(), word.StartPos(),
            TrueEnd(word), false);
        result = std::min(result, TrueEnd(word));
    }
    return result;
}

// Deletes the spans from Index on that start before Before.
void TSyntSyncEdit::DeleteRangesFrom(int Index, int Before)
{
    // Index stays put because each deletion brings the next span to it.
    while (Index < FSyncList->Count() && FSyncList->Items(Index).StartPos() < Before)
        FSyncList->Delete(Index);
}

// Count is the number of characters inserted at Pos, or deleted from Pos on when negative. The
// first span at or after Pos is adapted or removed, and the spans behind it move by Count.
void TSyntSyncEdit::TextChanged(int Pos, int Count)
{
    if (!FSyncList)
        return;
    // A whole new text: nothing of the old spans applies.
    if (Pos < 0) {
        Clear();
        return;
    }
    if (Count == 0)
        return;
    int index = FSyncList->NextAt(Pos);
    if (index < 0)
        return;
    const int deleteEnd = Count < 0 ? Pos - Count : Pos;
    TSyncRecord &record = FSyncList->ItemData(index);
    const bool inside = record.StartPos() <= Pos && Pos < record.EndPos();
    // For a span 10 to 20, deleting 15 to 20 stays inside, 15 to 22 removes the span, and 5 to 10
    // only shifts it.
    if (Count < 0 && (deleteEnd > record.EndPos() || (!inside && deleteEnd > record.StartPos()))) {
        // The deletion takes a span's edge with it: the spans it reaches go.
        DeleteRangesFrom(index, deleteEnd);
    } else if (inside) {
        record.SetBounds(record.StartPos(), record.EndPos() + Count);
        for (int g = record.Count() - 1; g >= 0; --g) {
            TSyncWordList &group = record.ItemData(g);
            const int k = group.NextAt(Pos);
            if (k < 0)
                continue;
            const TRange word = group.Items(k);
            if (Count < 0) {
                // A deletion that takes a word's edge or reaches the next occurrence ends the
                // whole group, while other groups stay. In "ab ab" deleting the blank runs from 2
                // to 3 and touches the second word, so the two would merge into one.
                const bool crossesEnd = Pos < TrueEnd(word) && deleteEnd > TrueEnd(word);
                const bool reachesNext
                    = k + 1 < group.Count() && deleteEnd >= group.Items(k + 1).StartPos();
                const bool coversStart = Pos < word.StartPos() && deleteEnd > word.StartPos();
                if (crossesEnd || reachesNext || coversStart) {
                    record.Delete(g);
                    continue;
                }
            }
            // A deletion that starts at the word's end leaves the word as it is.
            const bool grows
                = word.StartPos() <= Pos && (Count > 0 ? Pos < word.EndPos() : Pos < TrueEnd(word));
            if (grows) {
                // Only the edited occurrence changes length: a word held as 4 to 8 becomes 4 to 10
                // when two characters are inserted at 7.
                group.ItemData(k) = TRange(word.StartPos(), word.EndPos() + Count);
                ShiftWords(group, k + 1, Count);
            } else {
                ShiftWords(group, word.StartPos() > Pos ? k : k + 1, Count);
            }
        }
        // Either way index ends on the span behind this one, so the loop below does not shift this
        // span twice.
        if (record.Count() == 0)
            FSyncList->Delete(index);
        else
            ++index;
    }
    for (int i = index; i < FSyncList->Count(); ++i)
        FSyncList->ItemData(i).Shift(Count);
}

// Answers the place that matches Pos in each occurrence, in text order: with a word starting at 4
// and 12, Pos 6 gives 6 and 14. An empty answer means the edit is not repeated.
std::vector<int> TSyntSyncEdit::GetSyncPositions(int Pos, int Count) const
{
    if (!FSyncList || Count == 0)
        return {};
    const int index = FSyncList->RangeAt(Pos);
    if (index < 0)
        return {};
    const TSyncRecord &record = FSyncList->Items(index);
    for (int g = record.Count() - 1; g >= 0; --g) {
        const TSyncWordList &group = record.Items(g);
        const int k = group.RangeAt(Pos);
        if (k < 0)
            continue;
        const TRange &word = group.Items(k);
        if (Count < 0) {
            // A deletion that leaves the word, or starts at its end, is not repeated.
            const int deleteEnd = Pos - Count;
            if (deleteEnd > TrueEnd(word)
                || (k + 1 < group.Count() && deleteEnd >= group.Items(k + 1).StartPos()))
                return {};
        }
        std::vector<int> result;
        result.reserve(size_t(group.Count()));
        for (int i = 0; i < group.Count(); ++i)
            result.push_back(Pos + group.Items(i).StartPos() - word.StartPos());
        return result;
    }
    return {};
}

bool TSyntSyncEdit::UpdateActive()
{
    if (!FSyncList || !FOwner)
        return false;
    const QPoint old = FActiveCoord;
    const int pos = FOwner->SyncCaretOffset();
    const int x = FSyncList->RangeAt(pos);
    int y = -1;
    if (x >= 0) {
        const TSyncRecord &record = FSyncList->Items(x);
        for (int g = 0; g < record.Count() && y < 0; ++g)
            if (record.Items(g).RangeAt(pos) >= 0)
                y = g;
    }
    // With the caret in a span but on none of its words y stays -1, which matches no group in
    // GetStyles.
    FActiveCoord = QPoint(x, y);
    return FActiveCoord != old;
}

bool TSyntSyncEdit::EditChange(int &Pos, int Count, const QString &S)
{
    if (!FOwner)
        return false;
    // The places are worked out before the first change, while the stored offsets still fit the
    // text.
    const std::vector<int> positions = GetSyncPositions(Pos, Count < 0 ? Count : int(S.size()));
    if (positions.empty())
        return false;
    const int delta = Count < 0 ? int(S.size()) + Count : int(S.size());
    if (TClientSyntAnalyzer *analysis = FOwner->SyncAnalysis())
        analysis->ChangedAtPos(positions.front());
    const int requested = Pos;
    // Runs from the last place to the first, so an edit does not move the places still to come.
    // Pos grows by delta for each occurrence before it: with places 4 and 12, inserting "xy" at 12
    // leaves Pos at 14.
    for (auto it = positions.rbegin(); it != positions.rend(); ++it) {
        if (*it < requested)
            Pos += delta;
        if (Count < 0) {
            // The host gets copies, so an offset or length it changes applies to this occurrence
            // alone.
            int at = *it, count = -Count;
            if (FOwner->SyncBeforeDelete(at, count) && count > 0) {
                FOwner->SyncDeleteText(at, count);
            }
        }
        if (!S.isEmpty()) {
            int at = *it;
            QString text = S;
            if (FOwner->SyncBeforeInsert(at, text)) {
                FOwner->SyncInsertText(at, text);
            }
        }
    }
    return true;
}
