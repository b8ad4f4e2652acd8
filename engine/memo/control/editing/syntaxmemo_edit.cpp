// The editing operations of the editor control: the update bracket, the permission checks
// (read-only control, read-only styles, events), the two primitive changes through which every
// change of the text goes, and the operations built on them (typing, deleting, replacing,
// moving the selection, inserting a block of lines, clearing the selection, tabs to spaces).
// Each operation runs inside one bracket, so it is one undo group and one refresh.
//
// A keystroke must cost the same in a huge text: nothing here copies the text or walks its
// lines; reads go through the store's spans and the style walk stops at the first writable run.

#include "engine/memo/control/syntaxmemo.h"

#include "engine/memo/editing/syncedit.h"
#include "engine/memo/layout/collapsedranges.h"
#include "engine/memo/layout/lineinfo.h"
#include "engine/memo/settings/bookmarks.h"
#include "engine/text/source/embeddedobjects.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/styles/styles.h"
#include "engine/text/syntax/clientanalyzer.h"
#include "engine/text/syntax/lexer.h"

#include <algorithm>
#include <utility>

namespace {

// Style sources that make a run read-only for deleting: no dynamic ranges, no search marks.
constexpr int DeleteStyleMask = 55;
constexpr int AllStyleSources = 255;
// Lines after a change within which the analysis is expected to meet its saved tokens again.
constexpr int RejoinLookAhead = 3;

bool IsReadOnly(const TSyntaxFormat *Style)
{
    return Style && Style->FormatFlags().testFlag(TSyntaxFormat::ffReadOnly);
}

} // namespace

// --- update bracket -----------------------------------------------------------------------------

void TCustomSyntaxMemo::BeginUpdate()
{
    if (FUpdateCount == 0) {
        Lines()->BeginUndoGroup();
        OpenDamage();
    }
    ++FUpdateCount;
}

void TCustomSyntaxMemo::EndUpdate(bool doRefresh)
{
    if (FUpdateCount <= 0)
        return;
    if (--FUpdateCount > 0)
        return;
    FUpdateCount = 0;
    Lines()->EndUndoGroup();
    if (doRefresh && FSyncEditing)
        FSyncEditing->Validate();
    if (doRefresh)
        UpdateEditor();
    FDamage = TEditDamage {};
    FViewport->ForgetCaretPoint();
}

// The view as the outermost bracket finds it, to tell at its end what an edit moved.
void TCustomSyntaxMemo::OpenDamage()
{
    FDamage = TEditDamage {};
    if (FDestroying || !FViewport || !FLayout || !FFolding || !FSearchMarks)
        return;
    TEditDamage &d = FDamage;
    d.Open = true;
    d.TopLine = TopLine();
    d.TopSubLine = TopSubLine();
    d.ScrollX = ScrollPosX();
    d.VisualCount = LineCount();
    d.Folds = Collapsed()->Count();
    d.SearchMarks = FSearchMarks->Count();
    d.SelStart = FSelStart;
    d.SelLength = FSelLength;
    d.Block = FBlock;
    d.SelectMode = FSelectMode;
    d.Selected = HaveSelection();
    if (d.Selected && FSelectMode != msColumn && FSelLength > 0) {
        const int first = StrPosToCaretPos(FSelStart).y();
        const int last = StrPosToCaretPos(FSelStart + FSelLength).y();
        d.SelLine = first == last ? first : -1;
    }
}

// Called before the keepers of offsets follow the change: the changed line's record still has
// its old height.
void TCustomSyntaxMemo::NoteEditDamage(int Pos, int LineChange, bool Outer)
{
    TEditDamage &d = FDamage;
    if (!d.Open)
        return;
    d.Text = true;
    if (Pos < 0 || (Outer && d.Selected)) {
        d.Whole = true;
        return;
    }
    const int line = StrPosToCaretPos(Pos).y();
    d.First = std::min(d.First, line);
    d.Last = std::max(d.Last, line);
    if (LineChange != 0) {
        d.Below = true;
        return;
    }
    if (d.HeightLine < 0) {
        d.HeightLine = line;
        const TLineInfo *info = CachedLineInfo(line);
        d.OldHeight = info && !info->Invalid() ? info->Height() : -1;
    } else if (d.HeightLine != line) {
        d.Below = true;
    }
}

bool TCustomSyntaxMemo::RepaintDamage(const TEditDamage &D, QRect OldMargin)
{
    if (!D.Open || !D.Text || D.Whole || D.First > D.Last || FMargin != OldMargin)
        return false;
    if (TopLine() != D.TopLine || TopSubLine() != D.TopSubLine || ScrollPosX() != D.ScrollX)
        return false;
    if (Collapsed()->Count() != D.Folds || FSearchMarks->Count() != D.SearchMarks
        || (FSyncEditing && FSyncEditing->Count() > 0))
        return false;
    // A selection still shown must be the one shown before (it moved with the text otherwise);
    // one that went is repainted with the line it lay on, or everything below its start.
    if (HaveSelection()
        && (!D.Selected || FSelStart != D.SelStart || FSelLength != D.SelLength || FBlock != D.Block
            || FSelectMode != D.SelectMode))
        return false;
    if (D.Selected && (D.SelectMode == msColumn || D.SelLength <= 0))
        return false;
    int first = D.First;
    bool below = D.Below;
    if (D.Selected && (D.SelLine < 0 || D.SelLine != D.First || D.Last != D.First)) {
        if (D.SelLine < 0)
            return false;
        below = true;
        first = std::min(first, D.SelLine);
    }
    // A line that changed its height moves the ones below it.
    if (!below) {
        if (D.OldHeight < 0 || D.HeightLine != first || D.Last != first)
            below = true;
        else if (const TLineInfo *info = GetLineInfo(first); !info || info->Height() != D.OldHeight)
            below = true;
        else if (LineCount() != D.VisualCount)
            below = true;
    }
    // The analysis goes over the changed line as its paint would, and a few lines on: where it
    // meets its saved tokens again the styles after are the old ones, moved; the lines before
    // that may have taken other styles (an opened comment). Not met: everything below may have.
    int last = first;
    if (TClientSyntAnalyzer *anal = SyntObj(); !below && anal && !anal->IsFinished()) {
        const int n = Lines()->Count();
        anal->TryAppendNear(CaretPosToStrPos(QPoint(0, std::min(first + RejoinLookAhead, n))));
        // Finished here, it found every token anew (a lexer that finds none changes nothing).
        if (anal->IsFinished())
            below = anal->TagCount() > 0;
        else if (anal->Rejoined())
            last = std::max(first, StrPosToCaretPos(std::max(anal->RejoinedFrom() - 1, 0)).y());
        else
            below = true;
    }
    if (below)
        InvalidateFromLine(first);
    else
        InvalidateLineBand(first, last);
    return true;
}

// After an edit's bracket: a change inside a line repaints that line, one that moved lines
// everything from its first line down; anything else that moved in the view repaints it whole.
void TCustomSyntaxMemo::UpdateEditor()
{
    if (FDestroying || FUpdateCount > 0)
        return;
    const TEditDamage damage = std::exchange(FDamage, TEditDamage {});
    const QRect oldMargin = FMargin;
    if (FGutter)
        FMargin = GetMarginRect();
    UpdateScrollBars();
    UpdateCaret();
    if (!RepaintDamage(damage, oldMargin))
        Invalidate();
}

// --- permissions --------------------------------------------------------------------------------

bool TCustomSyntaxMemo::IsReadOnlyStyle(const TStyleEntries &List) const
{
    bool result = false;
    if (TClientSyntAnalyzer *anal = SyntObj())
        if (TSyntAnalyzer *lexer = anal->Owner())
            if (TSyntaxFormat *def = lexer->DefStyle(); IsReadOnly(def))
                result = def->ReadOnly();
    // The last entry that says anything about it wins.
    for (int i = 0; i < List.Count(); ++i)
        if (const TSyntaxFormat *style = List.Items(i).Style; IsReadOnly(style))
            result = style->ReadOnly();
    return result;
}

bool TCustomSyntaxMemo::CanInsertText(int Pos)
{
    if (ReadOnly())
        return false;
    TStyleEntries list;
    GetStyleList(Pos, list, AllStyleSources, false);
    bool readOnly = IsReadOnlyStyle(list);
    if (readOnly && Pos > 0) {
        // Directly after a read-only run the character before decides.
        list.Clear();
        GetStyleList(Pos - 1, list, AllStyleSources, false);
        readOnly = IsReadOnlyStyle(list);
    }
    bool allow = !readOnly;
    if (OnCanInsert)
        OnCanInsert(this, Pos, allow);
    return allow;
}

bool TCustomSyntaxMemo::CanDeleteText(int Pos, int Count)
{
    if (ReadOnly())
        return false;
    if (Count == 0)
        return true;
    bool allow = false;
    int run = Pos;
    while (run < Pos + Count) {
        TStyleEntries list;
        const int next = GetStyleList(run, list, DeleteStyleMask, false);
        if (!IsReadOnlyStyle(list)) {
            allow = true;
            break;
        }
        if (next <= run)
            break;
        run = next;
    }
    if (OnCanDelete)
        OnCanDelete(this, Pos, Count, allow);
    return allow;
}

bool TCustomSyntaxMemo::CanClearSelection()
{
    if (!HaveSelection())
        return false;
    if (FSelectMode == msColumn)
        return true;
    return CanDeleteText(FSelStart, FSelLength);
}

bool TCustomSyntaxMemo::DoBeforeInsert(int &Pos, QString &S)
{
    if (!CanInsertText(Pos))
        return false;
    bool accept = true;
    if (OnBeforeInsert)
        OnBeforeInsert(this, Pos, S, accept);
    return accept;
}

bool TCustomSyntaxMemo::DoBeforeDelete(int &Pos, int &Count)
{
    if (!CanDeleteText(Pos, Count))
        return false;
    bool accept = true;
    if (OnBeforeDelete)
        OnBeforeDelete(this, Pos, Count, accept);
    return accept;
}

// --- primitive changes --------------------------------------------------------------------------

void TCustomSyntaxMemo::DoInsertText(int Pos, const QString &S, TEditUndo Undo)
{
    FExternCaretChange = false;
    Lines()->InsertTxt(S, Pos, Undo);
}

void TCustomSyntaxMemo::DoDeleteText(int Pos, int Count, TEditUndo Undo)
{
    FExternCaretChange = false;
    Lines()->DeleteTxt(Pos, Count, Undo);
}

void TCustomSyntaxMemo::DoReplaceText(int Pos, int Count, const QString &S, TEditUndo Undo)
{
    FExternCaretChange = false;
    Lines()->ReplaceTxt(Pos, Count, S, Undo);
}

int TCustomSyntaxMemo::InsertionPoint(int Pos) const
{
    const TSyntMemoStrings *lines = Lines();
    // GetChar counts from 1: GetChar(Pos) is the character before offset Pos.
    if (Pos > 0 && lines->GetChar(Pos) == QLatin1Char('\r')
        && lines->GetChar(Pos + 1) == QLatin1Char('\n'))
        return Pos + 1;
    return Pos;
}

bool TCustomSyntaxMemo::InsertChecked(int &Pos, QString &S, bool CaretChanged)
{
    if (!DoBeforeInsert(Pos, S))
        return false;
    // The caller places the caret after the text where the store really puts it.
    Pos = InsertionPoint(Pos);
    DoInsertText(Pos, S, CaretChanged ? euCaretAfter : euCaretBefore);
    return true;
}

// --- helpers ------------------------------------------------------------------------------------

QString TCustomSyntaxMemo::VirtualPadding(QPoint Pos) const
{
    const int count = std::max(Lines()->Count(), 1);
    if (Pos.y() >= count)
        return TextLineBreak().repeated(Pos.y() - count + 1)
            + QString(std::max(Pos.x(), 0), QLatin1Char(' '));
    const int len = LineLength(Pos.y());
    return len >= Pos.x() ? QString() : QString(Pos.x() - len, QLatin1Char(' '));
}

bool TCustomSyntaxMemo::SyncEditChange(int &Pos, int Count, const QString &S)
{
    // False: the change is not linked and the caller makes it itself.
    return FSyncEditing && FSyncEditing->EditChange(Pos, Count, S);
}

// --- operations ---------------------------------------------------------------------------------

void TCustomSyntaxMemo::InsertText(const QString &S)
{
    if ((HaveSelection() && !CanClearSelection()) || !CanInsertText(CaretStrPos()))
        return;
    QString text = S;
    if (!FMultiLine)
        for (QChar &c : text)
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
                c = QLatin1Char(' ');
    TUpdateBracket bracket(*this);
    if (HaveSelection() && FOptions.testFlag(soOverwriteBlocks))
        ClearSelection();
    if ((text == QLatin1String("\r\n") || text == TextLineBreak())
        && FOptionsEx.testFlag(soVirtualCaretPos) && FCaretPos.y() >= Lines()->Count()) {
        SetCaretPos(QPoint(0, FCaretPos.y() + 1));
        return;
    }
    // The fill before a virtual caret goes in with the text: one change, one undo step, and
    // the hooks see both.
    text = VirtualPadding(FCaretPos) + text;
    int pos = CaretStrPos();
    bool changed = SyncEditChange(pos, 0, text);
    if (!changed)
        changed = InsertChecked(pos, text, true);
    if (changed && !FExternCaretChange)
        SetCaretStrPos(pos + int(text.size()));
}

void TCustomSyntaxMemo::DeleteText(int Count)
{
    TecEmbeddedObjects *objects
        = FEmbObjects ? FEmbObjects : qobject_cast<TecEmbeddedObjects *>(FTextSource);
    if (objects && objects->Count() > 0 && (Count == 1 || Count == -1)) {
        const QPoint at = Count == 1 ? FCaretPos : QPoint(FCaretPos.x() - 1, FCaretPos.y());
        const int index = at.x() >= 0 ? objects->ObjectAtCaret(at) : -1;
        if (index >= 0) {
            TUpdateBracket bracket(*this);
            objects->Delete(index);
            ResetLineHeights(true, FCaretPos.y(), FCaretPos.y());
            if (Count == -1)
                SetCaretPos(at);
            return;
        }
    }

    TSyntMemoStrings *lines = Lines();
    int start = CaretStrPos();
    const bool backwards = Count < 0;
    if (backwards) {
        if (start == 0)
            return;
        const int n = std::min(-Count, start);
        start -= n;
        Count = n;
    }
    Count = std::min(Count, lines->TextLength() - start);
    if (Count <= 0 || !CanDeleteText(start, Count))
        return;
    TUpdateBracket bracket(*this);
    // A CR LF pair goes whole (positions of GetChar are 1-based).
    const auto pairAt = [lines](int Offset) {
        return Offset > 0 && Offset < lines->TextLength()
            && lines->GetChar(Offset) == QLatin1Char('\r')
            && lines->GetChar(Offset + 1) == QLatin1Char('\n');
    };
    if (pairAt(start + Count))
        ++Count;
    if (pairAt(start)) {
        --start;
        ++Count;
    }
    int pos = start, count = Count;
    if (SyncEditChange(pos, -count, QString())) {
        if (!FExternCaretChange)
            SetCaretStrPos(pos);
    } else if (DoBeforeDelete(pos, count) && count > 0) {
        DoDeleteText(pos, count, backwards ? euCaretAfter : euCaretBefore);
        if (!FExternCaretChange)
            SetCaretStrPos(start);
    }
}

bool TCustomSyntaxMemo::ReplaceText(int Pos, int Count, const QString &RepStr)
{
    if (!CanDeleteText(Pos, Count))
        return false;
    TUpdateBracket bracket(*this);
    int pos = Pos;
    if (SyncEditChange(pos, -Count, RepStr))
        return true;
    // Both hooks are asked before anything changes: a refusal leaves the text as it was.
    int delPos = Pos, delCount = Count;
    if (Count > 0 && !DoBeforeDelete(delPos, delCount))
        return false;
    int insPos = Pos;
    QString text = RepStr;
    if (!RepStr.isEmpty() && !DoBeforeInsert(insPos, text))
        return false;
    TSyntMemoStrings *lines = Lines();
    delCount = std::clamp(delCount, 0, std::max(lines->TextLength() - delPos, 0));
    // The insertion was placed in the text before the deletion.
    if (delCount > 0 && insPos > delPos)
        insPos = std::max(delPos, insPos - delCount);
    // The text before the deleted span stays as it is, so where an insertion there really goes
    // is known now: one pushed past a CR LF onto the deletion's offset makes one step with it.
    if (insPos < delPos)
        insPos = InsertionPoint(insPos);
    if (text.isEmpty() || insPos == delPos) {
        DoReplaceText(delPos, delCount, text, euCaretAfter);
    } else {
        DoDeleteText(delPos, delCount, euCaretAfter);
        DoInsertText(insPos, text, euCaretAfter);
    }
    return true;
}

int TCustomSyntaxMemo::InsertTextBlock(const QStringList &Block, QPoint CarPos)
{
    TUpdateBracket bracket(*this);
    TSyntMemoStrings *lines = Lines();
    int result = 0;
    for (int i = 0; i < Block.size(); ++i) {
        const int line = CarPos.y() + i;
        QString piece;
        int pos;
        if (line < lines->Count()) {
            const int len = LineLength(line);
            if (len < CarPos.x())
                piece = QString(CarPos.x() - len, QLatin1Char(' '));
            pos = CaretPosToStrPos(QPoint(std::min(CarPos.x(), len), line));
        } else {
            piece = VirtualPadding(QPoint(CarPos.x(), line));
            pos = lines->TextLength();
        }
        piece += Block.at(i);
        result = pos;
        if (InsertChecked(pos, piece, true))
            result = pos + int(piece.size());
    }
    return result;
}

void TCustomSyntaxMemo::ClearSelection()
{
    if (!CanClearSelection())
        return;
    TUpdateBracket bracket(*this);
    std::vector<TRange> ranges;
    if (FSelectMode == msColumn) {
        const int last = std::min(FBlock.bottom(), Lines()->Count() - 1);
        for (int y = std::max(FBlock.top(), 0); y <= last; ++y) {
            const int len = LineLength(y);
            const int l = LogToLinesPos(QPoint(FBlock.left(), y)).x();
            if (l >= len)
                continue;
            const int r = std::min(LogToLinesPos(QPoint(FBlock.right(), y)).x(), len);
            const int start = CaretPosToStrPos(QPoint(0, y));
            if (l < r)
                ranges.emplace_back(start + l, start + r);
        }
    } else {
        ranges.emplace_back(FSelStart, FSelStart + FSelLength);
    }
    DeleteWritableRanges(ranges);
    ResetSelection();
}

void TCustomSyntaxMemo::DeleteWritableRanges(const std::vector<TRange> &Ranges)
{
    TRangeList<> writable(true);
    for (const TRange &range : Ranges) {
        int run = range.StartPos();
        while (run < range.EndPos()) {
            TStyleEntries list;
            int next = GetStyleList(run, list, DeleteStyleMask, false);
            next = next <= run ? range.EndPos() : std::min(next, range.EndPos());
            if (!IsReadOnlyStyle(list))
                writable.Add(TRange(run, next));
            run = next;
        }
    }
    TUpdateBracket bracket(*this);
    for (int i = writable.Count() - 1; i >= 0; --i) {
        const TRange &r = writable.Items(i);
        FCaretPos = StrPosToCaretPos(r.StartPos());
        DeleteText(r.EndPos() - r.StartPos());
    }
}

void TCustomSyntaxMemo::MoveText(QPoint toCaretPos, bool Copying)
{
    const int n = Lines()->Count();
    if (!HaveSelection() || toCaretPos.y() < 0 || PosInSelection(toCaretPos)
        || (toCaretPos.y() >= n && !FOptionsEx.testFlag(soVirtualCaretPos))
        || (!Copying && !CanClearSelection()) || !CanInsertText(CaretPosToStrPos(toCaretPos)))
        return;
    QPoint target = toCaretPos;
    if (FOptions.testFlag(soKeepCaretInText))
        target.setX(std::min(target.x(), LineLength(target.y())));
    TUpdateBracket bracket(*this);

    if (FSelectMode == msColumn) {
        const QRect block = FBlock;
        const auto columns = [this, &block](int Line) {
            return std::pair(LogToLinesPos(QPoint(block.left(), Line)).x(),
                LogToLinesPos(QPoint(block.right(), Line)).x());
        };
        if (!Copying && target.y() >= block.top() && target.y() <= block.bottom()) {
            const auto [l, r] = columns(target.y());
            if (r < target.x())
                target.rx() -= r - l;
        }
        const auto [firstL, firstR] = columns(block.top());
        const int width = firstR - firstL;
        // The block's text, line by line, each cut to its line.
        QStringList text;
        for (int y = block.top(); y <= block.bottom(); ++y) {
            if (y >= n) {
                text << QString();
                continue;
            }
            const int len = LineLength(y);
            const auto [l, r] = columns(y);
            const int a = std::min(l, len), b = std::min(r, len);
            text << Lines()->SubString(CaretPosToStrPos(QPoint(0, y)) + a + 1, b - a);
        }
        if (!Copying)
            ClearSelection();
        InsertTextBlock(text, target);
        SetCaretPos(
            QPoint(target.x() + int(text.last().size()), target.y() + int(text.size()) - 1));
        const QPoint from = LinesPosToLog(target);
        const QPoint to = LinesPosToLog(QPoint(target.x() + width, target.y()));
        FSelectMode = msColumn;
        FSelLength = 0;
        FBlock.setCoords(from.x(), from.y(), to.x(), from.y() + block.height() - 1);
        DoSelectionChanged();
        Invalidate();
        return;
    }

    const QString fill = VirtualPadding(target);
    int pos = CaretPosToStrPos(target);
    const int selStart = FSelStart, selLength = FSelLength;
    const QString selected = Lines()->SubString(selStart + 1, selLength);
    // Both hooks agree before anything changes, so a refused insertion loses nothing.
    int delPos = selStart, delCount = selLength;
    if (!Copying && !DoBeforeDelete(delPos, delCount))
        return;
    QString text = fill + selected;
    if (!DoBeforeInsert(pos, text))
        return;
    if (!Copying && delCount > 0) {
        if (delPos < pos)
            pos = std::max(delPos, pos - delCount);
        DoDeleteText(delPos, delCount, euCaretAfter);
        FSelLength = 0;
    }
    pos = InsertionPoint(pos);
    DoInsertText(pos, text, euCaretAfter);
    SetSelection(pos + int(fill.size()), int(text.size() - fill.size()), true);
}

void TCustomSyntaxMemo::Clear()
{
    TUpdateBracket bracket(*this);
    Lines()->Clear();
    // What the text carried goes with it.
    ClearCustObject();
    CalcLineCount(false);
    SetCaretPos(QPoint(0, 0));
}

void TCustomSyntaxMemo::ConvertTabs(int AStart, int AEnd)
{
    const int length = TextLength();
    AEnd = AEnd == -1 ? length : std::min(AEnd, length);
    // One pass and one replacement per writable run (control/editing/syntaxmemo_lines.cpp).
    RewriteChars(std::max(AStart, 1) - 1, AEnd, crTabsToStopsOrNone);
}
