// The commands from 300 up: clipboard and undo, scrolling, deletions, new lines, typing, tabs,
// case, modes, marking, bookmarks and markers, view toggles, the dialog and printer services,
// block copies and the walk through the search marks. Most call an operation of another group;
// the rules that belong to the keys themselves live here: backspace that unindents, word
// deletion, the indentation of a new line and the smart tab. Every command runs in one update
// bracket, so whatever it changes is one undo step.

#include "engine/memo/control/syntaxmemo.h"

#include "engine/memo/input/serviceclients.h"
#include "engine/memo/settings/gutter.h"
#include "engine/memo/settings/nonprinted.h"
#include "engine/memo/settings/tablist.h"
#include "engine/text/store/memostrings.h"

#include <algorithm>

namespace {

using M = TCustomSyntaxMemo;

// Classes of word deletion: line break, other white space, anything else, word character.
enum TDeleteClass {
    // The order matters: WordDeleteCount tests for "<= dcSpace" to take line breaks and white
    // space together, so dcBreak and dcSpace must stay the two lowest values.
    dcBreak,
    dcSpace,
    dcOther,
    dcWord
};

// Offset counts from 0 but GetChar from 1, hence the + 1. Word characters are tested before white
// space, so IsWordChar has the say over a character that would fit both classes. Callers keep
// Offset from 0 to TextLength() - 1.
TDeleteClass DeleteClass(const M &Memo, int Offset)
{
    const QChar c = Memo.Lines()->GetChar(Offset + 1);
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
        return dcBreak;
    if (Memo.IsWordChar(c.unicode()))
        return dcWord;
    if (c.isSpace() || c.unicode() < 32)
        return dcSpace;
    return dcOther;
}

// The caret's column in the logical count that indents and tab stops use. It can differ from
// CaretPos().x(), which is an index into the line's characters, so the two must not be mixed
// without a conversion.
int CaretColumn(const M &Memo)
{
    return Memo.LinesPosToLog(Memo.CaretPos()).x();
}

void InsertBlanks(M &Memo, int Count)
{
    if (Count > 0)
        Memo.InsertText(QString(Count, QLatin1Char(' ')));
}

void BackDelete(M &Memo)
{
    // Without soOverwriteBlocks a selection is not cleared here, and the key goes on to act at the
    // caret.
    if (Memo.HaveSelection() && Memo.Options().testFlag(M::soOverwriteBlocks)) {
        Memo.ClearSelection();
        return;
    }
    const QPoint c = Memo.CaretPos();
    if (c.x() == 0) {
        Memo.DeleteText(-1);
        return;
    }
    if (c.y() >= Memo.Lines()->Count() || c.x() > Memo.LineLength(c.y())) {
        // In virtual space there is nothing to delete: only the caret steps back.
        Memo.SetCaretPos(QPoint(c.x() - 1, c.y()));
        return;
    }
    if (Memo.Options().testFlag(M::soBackUnindent)) {
        const int v = CaretColumn(Memo);
        int indent = Memo.StringIndent(Memo.Lines()->Get(c.y()));
        // A negative indent means the line has none to compare with. Taking the caret's column
        // instead makes the test below succeed, so backspace unindents from any column of such a
        // line.
        if (indent < 0)
            indent = v;
        if (v == indent) {
            // The target is the nearest smaller indent above. With the caret at column 8 of a line
            // indented by 8, and lines above indented by 8 and 4, it is 4. It is converted back to
            // a character index before subtracting, because DeleteText counts characters: four
            // blanks give -4, while a tab in the indent can make the count smaller.
            const int target = Memo.PrevIndent(c.y() - 1, indent);
            const int t = Memo.LogToLinesPos(QPoint(target, c.y())).x();
            if (t < c.x())
                Memo.DeleteText(t - c.x());
            return;
        }
    }
    Memo.DeleteText(-1);
}

void DeleteForward(M &Memo)
{
    if (Memo.HaveSelection() && Memo.Options().testFlag(M::soOverwriteBlocks)) {
        Memo.ClearSelection();
        return;
    }
    const QPoint c = Memo.CaretPos();
    if (c.y() >= Memo.Lines()->Count())
        return;
    // Past the line's end the line is filled up to the caret first, so the next line joins
    // where the caret stands.
    if (c.x() > Memo.LineLength(c.y()))
        Memo.InsertText(QString());
    Memo.DeleteText(1);
}

bool ExecDeletion(M &Memo, int Command)
{
    // Position and length are read once, before a command moves the caret or changes the text; the
    // cases below work from these values.
    const QPoint c = Memo.CaretPos();
    const int len = Memo.LineLength(c.y());
    switch (Command) {
    case 331:
        BackDelete(Memo);
        return true;
    case 332:
        DeleteForward(Memo);
        return true;
    case 333:
        Memo.DeleteText(Memo.WordDeleteCount(Memo.CaretStrPos()));
        return true;
    case 334:
        Memo.DeleteText(-Memo.BackWordDeleteCount(Memo.CaretStrPos()));
        return true;
    case 335:
        // The count is capped at the line's length so that virtual columns are not counted: a
        // caret at 9 on a line of 5 characters gives -5, not -9.
        Memo.DeleteText(-std::min(len, c.x()));
        return true;
    case 336:
        // With the caret at or past the line's end nothing is deleted, so this command does not
        // join the next line as 332 does.
        if (c.x() < len)
            Memo.DeleteText(len - c.x());
        return true;
    case 337:
        if (c.y() < Memo.Lines()->Count()) {
            // DeleteText works from the caret, so the caret must go to the line's start before the
            // whole line can be removed.
            Memo.SetCaretPos(QPoint(0, c.y()));
            Memo.DeleteText(Memo.Lines()->LineSpace(c.y()));
        }
        return true;
    case 338:
        Memo.SetCaretPos(QPoint(0, 0));
        Memo.DeleteText(Memo.TextLength());
        return true;
    default:
        return false;
    }
}

void TypeChar(M &Memo, const QChar *Data)
{
    // A missing argument or a control character is dropped silently. The command still counts as
    // handled, since ExecEditCommand returns true for 341 either way.
    if (!Data || Data->unicode() < 32)
        return;
    const QChar ch = *Data;
    const QPoint c = Memo.CaretPos();
    const int len = c.y() < Memo.Lines()->Count() ? Memo.LineLength(c.y()) : 0;
    // Overwriting needs a character of this line under the caret and no selection. At the line's
    // end replace mode inserts, so typing does not eat the line break; a line index past the last
    // line gives length 0 and inserts as well.
    if (c.x() < len && Memo.ReplaceMode() && Memo.SelLength() == 0) {
        const int pos = Memo.CaretStrPos();
        if (Memo.ReplaceText(pos, 1, QString(ch)))
            Memo.SetCaretStrPos(pos + 1);
    } else {
        Memo.InsertText(QString(ch));
    }
    Memo.DoAfterInsertChar(ch, Memo.CaretStrPos() - 1);
}

// The blanks to insert are the distance between two logical columns: from column 5 to a stop at 8
// it is three. InsertBlanks ignores a distance of zero or less.
bool TypeTab(M &Memo)
{
    const int v = CaretColumn(Memo);
    switch (Memo.TabMode()) {
    case M::tmTabChar:
        Memo.InsertText(QStringLiteral("\t"));
        return true;
    case M::tmSpaces:
        InsertBlanks(Memo, Memo.TabList()->NextTab(v, false) - v);
        return true;
    case M::tmSmartTab:
        InsertBlanks(Memo, Memo.SmartTabColumn(Memo.CaretPos().y(), v) - v);
        return true;
    case M::tmDialog:
        // False leaves the key unhandled, and ExecEditCommand passes that on to its caller.
        return false;
    }
    return false;
}

// 360 to 363: the selection, else the word at the caret.
void WordCase(M &Memo, TChangeCase Kind)
{
    if (Memo.HaveSelection()) {
        Memo.SelChangeCase(Kind);
        return;
    }
    int first = 0, last = 0;
    Memo.WordRangeAtPos(Memo.CaretPos(), first, last);
    // An empty range means there is no word at the caret, and the text stays as it is.
    if (last > first)
        Memo.ChangeCase(first, last - first, Kind);
}

// 620 to 625: the selection copied (or cut) to the end or start of the text, or to its own
// start or end, as the clipboard pastes it.
void BlockCopy(M &Memo, int Command)
{
    // Mode, rectangle and offsets are taken before the cut and ResetSelection, which would
    // otherwise change what they report.
    const bool column = Memo.SelectMode() == M::msColumn;
    const QRect block = Memo.SelRect();
    const int start = Memo.SelStart(), end = Memo.SelStart() + Memo.SelLength();
    if (Command == 622 || Command == 623)
        Memo.CutToClipboard();
    else
        Memo.CopyToClipboard();
    Memo.ResetSelection();
    switch (Command) {
    case 620:
    case 622:
        // The length is read after the cut, so for 622 it is the end of the shortened text.
        Memo.SetCaretStrPos(Memo.TextLength());
        break;
    case 621:
    case 623:
        Memo.SetCaretStrPos(0);
        break;
    case 624:
        // A column block is placed by its rectangle, not by offsets: 624 pastes at its top left
        // corner, 625 at the same left column one row below block.bottom(). The rectangle holds
        // logical columns, so they are converted for the caret.
        if (column)
            Memo.SetCaretPos(Memo.LogToLinesPos(block.topLeft()));
        else
            Memo.SetCaretStrPos(start);
        break;
    default:
        if (column)
            Memo.SetCaretPos(Memo.LogToLinesPos(QPoint(block.left(), block.bottom() + 1)));
        else
            Memo.SetCaretStrPos(end);
        break;
    }
    Memo.ResetSelection();
    Memo.PasteFromClipboard();
}

// 641 and 642: the next or previous search mark, round past either end.
void NextSearchMark(M &Memo, bool Forward)
{
    const TRangeList<> &marks = *Memo.SearchMarks();
    const int n = marks.Count();
    if (n == 0)
        return;
    const int p = Memo.CaretStrPos();
    int i = Forward ? marks.NextAt(p) : marks.PriorAt(p);
    // A negative index means no mark lies in that direction, so the walk starts again from the
    // opposite end of the list.
    if (i < 0)
        i = Forward ? 0 : n - 1;
    // The caret may already be inside the mark found, as it is after the previous jump to a mark's
    // start. Stepping one further keeps the command from staying on the same mark. The range is
    // half open: a caret at EndPos is outside.
    if (marks[i].StartPos() <= p && p < marks[i].EndPos())
        i += Forward ? 1 : -1;
    // Adding n first keeps the remainder from going negative. With three marks, 2 + 1 wraps to 0,
    // and 0 - 1 becomes 2.
    i = (i + n) % n;
    Memo.SetCaretStrPos(marks[i].StartPos());
}

// 607 and 608: the selection (not a column block) or the word at the caret becomes the search
// text; the search runs on from its end, or back from its start.
void FindSelectedText(M &Memo, IecFindDialog &Dialog, bool Forward)
{
    int first = 0, last = 0;
    if (Memo.HaveSelection() && Memo.SelectMode() != M::msColumn) {
        first = Memo.SelStart();
        last = first + Memo.SelLength();
    } else {
        Memo.WordRangeAtPos(Memo.CaretPos(), first, last);
    }
    // SubString counts from 1 while first and last count from 0. The caret is then moved off the
    // found text, to its far side in the search direction, so that the search does not begin by
    // meeting the same text.
    Dialog.SetFindText(Memo.Lines()->SubString(first + 1, last - first));
    Memo.SetCaretStrPos(Forward ? last : first);
    if (Forward)
        Dialog.FindNext();
    else
        Dialog.FindPrev();
}

// The commands that run only while enabled and outside an update bracket; any other number
// from 600 up does nothing here and asks nothing.
bool IsServiceCommand(int Command)
{
    // The gap from 617 to 629 is deliberate for the block copies: 620 to 625 must fall through to
    // the switch of ExecEditCommand, where the update bracket is open.
    return (Command >= 600 && Command <= 616 && Command != 609)
        || (Command >= 630 && Command <= 633) || (Command >= 640 && Command <= 642);
}

// 600 to 616, 630 to 633: through the registered service clients, which the caller checked.
bool ExecServiceCommand(M &Memo, int Command)
{
    if ((Command >= 600 && Command <= 606) || (Command >= 610 && Command <= 616)) {
        IecFindDialog *dialog = FindDialogClient(Memo, Command >= 610);
        if (!dialog)
            return false;
        // Find and replace commands share their last digit: 603 and 613 both reach FindAll, and
        // only the client chosen above differs. The default case is 606 and 616, as 607 and 608 do
        // not pass the outer condition.
        switch (Command % 10) {
        case 0:
            dialog->Execute();
            break;
        case 1:
            dialog->FindNext();
            break;
        case 2:
            dialog->FindPrev();
            break;
        case 3:
            dialog->FindAll();
            break;
        case 4:
            dialog->FindFirst();
            break;
        case 5:
            dialog->FindLast();
            break;
        default:
            dialog->SearchAgain();
            break;
        }
        return true;
    }
    if (Command == 607 || Command == 608) {
        IecFindDialog *dialog = FindDialogClient(Memo, false);
        if (!dialog)
            return false;
        FindSelectedText(Memo, *dialog, Command == 607);
        return true;
    }
    IecSyntPrinter *printer = PrinterClient(Memo);
    if (!printer || Command < 630 || Command > 633)
        return false;
    switch (Command) {
    case 630:
    case 631:
        // The flag is set for both commands, so 630 also clears what an earlier 631 left in the
        // printer.
        printer->SetPrintSelection(Command == 631);
        printer->Print();
        break;
    case 632:
        ShowSyntPreviewForm(printer);
        break;
    default:
        printer->PageSetup();
        break;
    }
    return true;
}

void GotoLineDialog(M &Memo)
{
    int line = Memo.CaretPos().y() + 1, col = Memo.CaretPos().x() + 1;
    if (ShowGotoLineDlg(line, col, Memo.Lines()->Count()))
        Memo.SetCaretPos(QPoint(col - 1, line - 1));
    if (!Memo.hasFocus())
        Memo.setFocus();
}

} // namespace

// --- rules of the keys --------------------------------------------------------------------------

int TCustomSyntaxMemo::PrevIndent(int Line, int Limit) const
{
    const TSyntMemoStrings *lines = Lines();
    for (int n = std::min(Line, lines->Count() - 1); n >= 0; --n) {
        const int indent = StringIndent(lines->Get(n));
        if (indent >= 0 && indent < Limit)
            return indent;
    }
    return 0;
}

// Looks for the next word start to the right of Col in the lines above, nearest first. Above a
// caret at column 2, "int  count;" gives 5, the start of "count", so TypeTab inserts three blanks.
// A line without such a start is passed over, and if none has one the ordinary tab stop decides.
int TCustomSyntaxMemo::SmartTabColumn(int Line, int Col) const
{
    const TSyntMemoStrings *lines = Lines();
    for (int n = std::min(Line - 1, lines->Count() - 1); n >= 0; --n) {
        const QString s = lines->Get(n);
        const int p = LogToLinesPos(QPoint(Col, n)).x();
        // Starting at p + 1 makes the result lie beyond the caret, and the lower bound of 1 keeps
        // s.at(i - 1) inside the string.
        for (int i = std::max(p + 1, 1); i < s.size(); ++i)
            if (s.at(i).unicode() > 32 && s.at(i - 1).unicode() <= 32)
                return LinesPosToLogX(s, i);
    }
    return FTabList->NextTab(Col, false);
}

// Counts the characters from Pos to the next stop. From the start of "foo  bar" it is 5: the word
// and the blanks after it. The trailing blanks end at a line break, so a word at the line's end
// does not pull up the next line. Starting on white space or a break, the run takes both, which
// joins lines and removes the indentation that follows.
int TCustomSyntaxMemo::WordDeleteCount(int Pos) const
{
    const int len = TextLength();
    if (Pos < 0 || Pos >= len)
        return 0;
    int i = Pos;
    const TDeleteClass first = DeleteClass(*this, i);
    if (first == dcBreak || first == dcSpace) {
        while (i < len && DeleteClass(*this, i) <= dcSpace)
            ++i;
    } else {
        while (i < len && DeleteClass(*this, i) == first)
            ++i;
        while (i < len && DeleteClass(*this, i) == dcSpace)
            ++i;
    }
    return i - Pos;
}

// Unlike the forward count, this one passes blanks and punctuation in one run and then takes the
// word before them: from the end of "foo bar, " it is 5, leaving "foo ". A line break stops both
// loops, so at the start of a line the count is 0.
int TCustomSyntaxMemo::BackWordDeleteCount(int Pos) const
{
    int i = std::min(Pos, TextLength());
    while (i > 0) {
        const TDeleteClass c = DeleteClass(*this, i - 1);
        if (c != dcSpace && c != dcOther)
            break;
        --i;
    }
    while (i > 0 && DeleteClass(*this, i - 1) == dcWord)
        --i;
    return std::max(Pos - i, 0);
}

// --- the commands -------------------------------------------------------------------------------

bool TCustomSyntaxMemo::ExecEditCommand(int Command, void *Data)
{
    // Scrolling returns before the update bracket is opened, as do the service commands below.
    if (Command >= 311 && Command <= 322) {
        ExecScrollCommand(Command);
        return true;
    }
    if (IsServiceCommand(Command)) {
        if (!IsCommandEnabled(Command, nullptr))
            return false;
        if (Command >= 640 && Command <= 642) {
            if (Command == 640)
                ResetSearchMarks();
            else
                NextSearchMark(*this, Command == 641);
            return true;
        }
        return ExecServiceCommand(*this, Command);
    }
    // The bracket lasts until the function returns, by whichever path, so a command made of
    // several operations is closed as one.
    TUpdateBracket bracket(*this);
    if (Command >= 331 && Command <= 338)
        return ExecDeletion(*this, Command);
    if (Command >= 401 && Command <= 410) {
        GotoBookmark(Command - 401);
        return true;
    }
    if (Command >= 411 && Command <= 420) {
        ToggleBookmark(Command - 411);
        return true;
    }
    switch (Command) {
    case 301:
        CopyToClipboard();
        return true;
    case 302:
        CutToClipboard();
        return true;
    case 303:
        PasteFromClipboard();
        return true;
    case 304:
        Undo();
        return true;
    case 305:
        Redo();
        return true;
    case 306:
        SelectAll();
        return true;
    case 307:
        ClearSelection();
        return true;
    case 308: {
        const TSyntaxMemoOptions kept = FOptions;
        FOptions |= soCopyAsRTF;
        struct TRestore
        {
            TSyntaxMemoOptions &Options;
            TSyntaxMemoOptions Kept;
            // The destructor puts the options back however the block is left, even by an exception
            // from the copy, so the RTF flag does not outlast this command.
            ~TRestore() { Options = Kept; }
        } restore {FOptions, kept};
        CopyToClipboard();
        return true;
    }
    case 339:
    case 343: {
        int indent = 0;
        // The limit is the caret's column plus one, so the new line is indented no deeper than the
        // caret stands. With the caret at 4 on a line indented by 8 that line's own indent fails
        // the limit of 5, and the search goes on upward.
        if (FOptions.testFlag(soAutoIndentMode))
            indent = PrevIndent(FCaretPos.y(), CaretColumn(*this) + 1);
        InsertNewLine(indent, false, Command == 343);
        return true;
    }
    case 340:
        InsertNewLine(0, true, false);
        return true;
    case 341:
        TypeChar(*this, static_cast<const QChar *>(Data));
        return true;
    case 342:
        if (Data)
            InsertText(QString(static_cast<const QChar *>(Data)));
        return true;
    case 350:
    case 351:
        ShiftSelection(
            Command == 350 ? FBlockIndent : -FBlockIndent, !FOptions.testFlag(soUnindentKeepAlign));
        return true;
    case 352:
        return TypeTab(*this);
    case 353:
        InsertText(QStringLiteral("\t"));
        return true;
    case 360:
    case 361:
    case 362:
    case 363:
        // The subtraction relies on TChangeCase listing its kinds in the order of the command
        // numbers, beginning with ccUpper; 365 to 368 below rely on it too.
        WordCase(*this, TChangeCase(Command - 360 + ccUpper));
        return true;
    case 365:
    case 366:
    case 367:
    case 368:
        SelChangeCase(TChangeCase(Command - 365 + ccUpper));
        return true;
    case 371:
    case 372:
        SetReplaceMode(Command == 372);
        return true;
    case 373:
        SetReplaceMode(!FReplaceMode);
        return true;
    case 374:
        SetSelectMode(msNormal);
        return true;
    case 375:
        SetSelectMode(msColumn);
        return true;
    case 376:
        SetSelectMode(msLine);
        return true;
    case 377:
        FMarkedSelStart = CaretStrPos();
        return true;
    case 378:
        // -1 means no start has been marked. The mark may lie on either side of the caret: marked
        // at 10 with the caret at 4, the selection starts at 4 and is 6 long. The mark is kept, so
        // a later 378 can use it again.
        if (FMarkedSelStart != -1) {
            const int caret = CaretStrPos();
            const int first = std::min(caret, FMarkedSelStart);
            SetSelection(first, std::max(caret, FMarkedSelStart) - first, false);
        }
        return true;
    case 379:
        ResetSelection();
        return true;
    case 430:
        DropMarker(Data ? *static_cast<const QPoint *>(Data) : FCaretPos);
        return true;
    case 431:
        CollectMarker();
        return true;
    case 432:
        SwapMarker();
        return true;
    case 433:
        JumpToMatchDelim();
        return true;
    case 520:
        ToggleCollapse(FCaretPos.y());
        return true;
    case 521:
        CollapseNearest(FCaretPos.y());
        return true;
    case 522:
        // ToggleCollapse works both ways, so the state is checked first to make this command
        // expand only.
        if (IsLineCollapsed(FCaretPos.y()) == 1)
            ToggleCollapse(FCaretPos.y());
        return true;
    case 523:
        FullCollapse(0, -1);
        return true;
    case 524:
        FullExpand(0, -1);
        return true;
    case 525:
        CollapseLines(FSelStart, FSelStart + FSelLength);
        return true;
    case 526: {
        const int state = IsLineCollapsed(FCaretPos.y());
        if (state == 0 || state == 1)
            ToggleCollapse(FCaretPos.y());
        else
            CollapseNearest(FCaretPos.y());
        return true;
    }
    case 527:
        FullCollapse(FSelStart, FSelStart + FSelLength);
        return true;
    case 528:
        FullExpand(FSelStart, FSelStart + FSelLength);
        return true;
    case 530:
        FNonPrinted->SetVisible(!FNonPrinted->Visible());
        return true;
    case 531:
        SetWordWrap(!FWordWrap);
        return true;
    case 532:
        SetDisableFolding(!FDisableFolding);
        return true;
    case 533:
        FLineNumbers->SetVisible(!FLineNumbers->Visible());
        return true;
    case 550:
        IncSearchStart(-1);
        return true;
    case 560:
    case 561:
        LineComments(Command == 560, -1, -1);
        return true;
    case 562:
    case 563:
        SortSelection(Command == 562, false);
        return true;
    case 564:
        GotoLineDialog(*this);
        return true;
    case 565:
        AlignTokensSel();
        return true;
    case 566:
    case 567:
        MoveSelLines(Command == 566);
        return true;
    case 568:
        DuplicateLine(FCaretPos.y());
        return true;
    case 620:
    case 621:
    case 622:
    case 623:
    case 624:
    case 625:
        // The check is made here because these numbers are not service commands. Being inside the
        // bracket, the cut and the paste of 622 and 623 undo together.
        if (!IsCommandEnabled(Command, nullptr))
            return false;
        BlockCopy(*this, Command);
        return true;
    default:
        return false;
    }
}
