/*
 * Examines an editor's text in slices, started by a timer, and keeps the resulting marks, which
 * the editor asks for while it paints. An edit moves the marks, the pending ranges and the main
 * check position, then queues the touched word or rewinds to it. Analyze works off pending ranges
 * before the main pass goes on, and hands each slice to CheckRange, which a descendant can
 * override. Window messages may run between background slices, so an edit, a change of editor or
 * even destruction can happen inside Analyze.
 */
#include "engine/services/spelling/customhighlighter.h"

#include "engine/memo/control/syntaxmemo.h"
#include "engine/text/chars/charclasses.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/styles/styles.h"
#include "engine/text/support/engineutils.h"

#include <QTimer>

TCustomHighlighter::TCustomHighlighter(TComponent *AOwner)
    : TSyntMemoPlugin(AOwner), FStyle(std::make_unique<TSyntaxFormat>())
{
    FTimer = new QTimer(this);
    FTimer->setInterval(200);
    connect(FTimer, &QTimer::timeout, this, &TCustomHighlighter::OnTimer);
}

TCustomHighlighter::~TCustomHighlighter()
{
    UnregisterMessageClient(this);
    FTimer->stop();
}

void TCustomHighlighter::SetStyle(TSyntaxFormat *Value)
{
    if (Value)
        FStyle->Assign(Value);
    InvalidateEditor();
}

void TCustomHighlighter::SetEditor(TCustomSyntaxMemo *Value)
{
    if (Value == Editor())
        return;
    // Done while the old editor is still attached: the marks and positions belong to its text, and
    // it is the one that has to repaint without them.
    Clear();
    SetSyntMemo(Value);
    if (Value && FAutoRun)
        RunAnalysis();
}

void TCustomHighlighter::SetActive(bool Value)
{
    if (Value == FActive)
        return;
    FActive = Value;
    if (!Value)
        Clear();
    else if (FAutoRun)
        RunAnalysis();
}

// Hides or shows the marks without dropping them: GetStyleEntries stops offering them, while the
// analysis goes on and the list stays current.
void TCustomHighlighter::SetHighlighting(bool Value)
{
    if (Value == FHighlighting)
        return;
    FHighlighting = Value;
    InvalidateEditor();
}

void TCustomHighlighter::SetStyles(TSyntStyles *Value)
{
    if (SetComponentReference(this, Value, FStyles))
        InvalidateEditor();
}

void TCustomHighlighter::Notification(TComponent *AComponent, TOperation Operation)
{
    // Read before the inherited call, which may let go of the editor; comparing before and after
    // tells whether this notification took it away.
    const bool hadEditor = Editor() != nullptr;
    TSyntMemoPlugin::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    if (AComponent && AComponent == FStyles)
        FStyles = nullptr;
    if (hadEditor && !Editor()) { // the editor is going: forget its text
        FTimer->stop();
        FRanges.Clear();
        FToCheck.Clear();
        FCheckPos = 0;
    }
}

void TCustomHighlighter::InvalidateEditor()
{
    if (Editor())
        Editor()->Invalidate();
}

void TCustomHighlighter::Clear()
{
    FCheckPos = 0;
    FToCheck.Clear();
    FRanges.Clear();
    InvalidateEditor();
}

void TCustomHighlighter::RunAnalysis()
{
    // Each call starts the wait again, so a burst of edits at 0, 100 and 150 ms leads to one
    // analysis at about 350 ms.
    FTimer->stop();
    FTimer->start();
}

void TCustomHighlighter::OnTimer()
{
    // The timer repeats by default; stopping it here makes each countdown fire once.
    FTimer->stop();
    Analyze(true);
}

int TCustomHighlighter::CheckRange(const QString &, int, int AEnd)
{
    // Turns the excluded 1-based end into a 0-based position: for the bounds 401 and 601 the
    // characters 400 to 599 count as examined and the answer is 600.
    return AEnd - 1;
}

void TCustomHighlighter::Analyze(bool Background)
{
    // The timer can fire while messages are handled between slices; FChecking turns that nested
    // call away, and the outer loop picks up the new work itself.
    if (FChecking || !FActive || !Editor())
        return;
    FChecking = true;
    bool repaint = true;
    try {
        for (;;) {
            // Text, length and positions are taken afresh in every round, because the messages
            // handled at the end of the last one may have edited the text.
            const QString &text = Editor()->Lines()->Text();
            const int len = int(text.size());
            FCheckPos = std::min(FCheckPos, len);
            // Pending ranges cut off by deletions at the text's end are dropped.
            while (FToCheck.Count() > 0 && FToCheck[FToCheck.Count() - 1].StartPos() >= len)
                FToCheck.Delete(FToCheck.Count() - 1);
            if (FCheckPos >= len && FToCheck.Count() == 0)
                break;
            if (FToCheck.Count() == 0) {
                const int start = FCheckPos;
                const int end = std::min(start + FProcessDelta, len);
                // With FCheckPos 400 and a length of 1000, CheckRange gets 401 and 601. The clamp
                // forces at least one character of progress, so an answer that does not advance
                // cannot loop forever, and it keeps the position within the text.
                FCheckPos = std::clamp(CheckRange(text, start + 1, end + 1), start + 1, len);
            } else {
                const TRange r = FToCheck[0];
                const int end = std::min(r.EndPos(), len);
                // A pending range 100 to 700 is first examined from 100 to 300 in the background;
                // if CheckRange answers 300, the rest, 300 to 700, stays at the head of the list.
                const bool sliced = Background && end - r.StartPos() > FProcessDelta;
                const int sliceEnd = sliced ? r.StartPos() + FProcessDelta : end;
                // What was marked there before the edit is found again or not at all.
                for (int i = FRanges.NextAt(r.StartPos());
                     i >= 0 && i < FRanges.Count() && FRanges[i].StartPos() < sliceEnd;)
                    if (FRanges[i].StartPos() >= r.StartPos())
                        FRanges.Delete(i);
                    else
                        ++i;
                const int reached = CheckRange(text, r.StartPos() + 1, sliceEnd + 1);
                const int next = std::max(reached, r.StartPos() + 1);
                if (sliced && next < end)
                    FToCheck.ItemData(0) = TRange(next, r.EndPos());
                else
                    FToCheck.Delete(0);
            }
            if (Background) {
                const int answer = SafeProcessMessages(this);
                if (answer == 2)
                    return; // freed meanwhile: touch nothing
                // Leaves without a repaint; FCheckPos and FToCheck keep the remaining work, so a
                // later call resumes there.
                if (answer == 1) {
                    repaint = false;
                    break;
                }
                if (!FActive || !Editor())
                    break;
            }
        }
    } catch (...) {}
    // Also reached after an exception; a flag left set would block every later analysis.
    FChecking = false;
    if (repaint)
        InvalidateEditor();
}

void TCustomHighlighter::ShiftForEdit(int Pos, int Count)
{
    // Maps a position across the edit. Inserting 3 at 10 leaves 10 alone and moves 11 to 14;
    // deleting 5 at 10 moves 20 to 15 and collapses 12 to 10.
    const auto move = [&](int X) {
        if (Count > 0)
            return X > Pos ? X + Count : X;
        if (X <= Pos)
            return X;
        return X >= Pos - Count ? X + Count : Pos;
    };
    for (int i = FToCheck.Count() - 1; i >= 0; --i) {
        // A start exactly at an insertion moves with the text, unlike an end. Inserting 3 at 10
        // turns 10 to 20 into 13 to 23 and leaves 5 to 10 as it is, so the new characters join
        // neither range.
        const int s = FToCheck[i].StartPos() >= Pos && Count > 0 ? FToCheck[i].StartPos() + Count
                                                                 : move(FToCheck[i].StartPos());
        const int e = move(FToCheck[i].EndPos());
        if (e <= s)
            FToCheck.Delete(i);
        else
            FToCheck.ItemData(i) = TRange(s, e);
    }
    // A deletion reaching across the check position pulls it back to Pos: with 12 checked,
    // removing 5 at 10 gives the larger of 10 and 7. Text inserted right at the check position
    // needs no shift, as the main pass is still to come there.
    if (Pos < FCheckPos)
        FCheckPos = Count > 0 ? FCheckPos + Count : std::max(Pos, FCheckPos + Count);
}

void TCustomHighlighter::TextChanged(TSyntMemoStrings *, int Pos, int Count, int)
{
    if (FActive && Pos >= 0) {
        FRanges.ContentChanged(Pos, Count);
        ShiftForEdit(Pos, Count);
        if (Editor()) {
            const QString &text = Editor()->Lines()->Text();
            const int len = int(text.size());
            FCheckPos = std::min(FCheckPos, len);
            int start = std::min(Pos, len);
            int end = std::min(Count > 0 ? Pos + Count : Pos, len);
            // The text already contains the edit. The range grows to the nearest spaces because a
            // change inside a word alters the whole word: one letter typed at 22 into a word at 20
            // to 25 gives 20 to 26.
            while (start > 0 && !IsSpaceChar(text[start - 1]))
                --start;
            while (end < len && !IsSpaceChar(text[end]))
                ++end;
            if (start < FCheckPos) {
                if (end < FCheckPos) {
                    if (end > start)
                        FToCheck.Add(TRange(start, end));
                } else {
                    // The word reaches the unexamined part, so the main pass goes back to its
                    // start instead of queuing it. A word that starts at or after FCheckPos needs
                    // nothing, since the pass gets there anyway.
                    FCheckPos = start;
                }
            }
        }
    } else if (Pos < 0 || FRanges.Count() > 0) {
        Clear();
    } else {
        // No mark is shown: the edit's own repaint is all the editor needs.
        FCheckPos = 0;
        FToCheck.Clear();
    }
    if (FAutoRun)
        RunAnalysis();
}

const THltRange *TCustomHighlighter::HltRangeObjAt(int Pos) const
{
    const int i = FRanges.RangeAt(Pos);
    return i < 0 ? nullptr : &FRanges[i];
}

QString TCustomHighlighter::HltRangeAt(int Pos) const
{
    const THltRange *r = HltRangeObjAt(Pos);
    if (!r || !Editor())
        return QString();
    const QString &text = Editor()->Lines()->Text();
    if (r->EndPos() > text.size())
        return QString();
    return text.mid(r->StartPos(), r->Size());
}

QPoint TCustomHighlighter::HltRangeBndAt(int Pos) const
{
    const THltRange *r = HltRangeObjAt(Pos);
    return r ? QPoint(r->StartPos(), r->EndPos()) : QPoint(0, 0);
}

void TCustomHighlighter::AddHltRange(int AStart, int AEnd, int AStyleIdx)
{
    if (AStart == AEnd)
        return;
    FRanges.Add(THltRange(AStart, AEnd, AStyleIdx));
}

int TCustomHighlighter::GetStyleEntries(int CurPos, TStyleEntries &List)
{
    // The answer is the next position where the style can change, or -1 when no mark follows. With
    // a mark at 10 to 15, position 4 gives 10 without an entry, and position 10 adds the entry and
    // gives 15.
    if (!FHighlighting)
        return -1;
    const int i = FRanges.NextAt(CurPos);
    if (i < 0)
        return -1;
    const THltRange &r = FRanges[i];
    if (r.StartPos() > CurPos)
        return r.StartPos();
    TSyntaxFormat *style = FStyle.get();
    if (r.FStyleIdx >= 0 && FStyles && r.FStyleIdx < FStyles->Styles()->Count())
        style = FStyles->Styles()->Items(r.FStyleIdx);
    List.Add(style, r.StartPos(), r.EndPos());
    return r.EndPos();
}

const THltRange *TCustomHighlighter::MarkAtCaret() const
{
    return Editor() ? HltRangeObjAt(Editor()->CaretStrPos()) : nullptr;
}

void TCustomHighlighter::UpdateCursor(
    int X, int Y, Qt::KeyboardModifiers Shift, Qt::CursorShape &Cursor)
{
    if (!(Shift & Qt::AltModifier) || !FActive || !Editor())
        return;
    const QPoint p = Editor()->MouseToCaret(X, Y);
    TSyntMemoStrings *lines = Editor()->Lines();
    // A point below the last line or to the right of a line's last character is over no text, so
    // the cursor stays as it was.
    if (p.y() < 0 || p.y() >= lines->Count() || p.x() < 0 || p.x() >= lines->LineLength(p.y()))
        return;
    if (HltRangeObjAt(Editor()->CaretPosToStrPos(p)))
        Cursor = Qt::PointingHandCursor;
}
