// Command dispatch of the editor control and the navigation commands. ExecCommand is the one
// entry of numbered commands (keys, menus, the mouse, macros): the control's event, the key
// mapping's event and the command hooks may each take a command over before the control runs
// it. Commands 1 to 299 move the caret here (1xx extend the selection, 2xx as a column
// block); from 300 on, ExecEditCommand (input/syntaxmemo_editcmds.cpp) runs them.

#include "engine/memo/control/syntaxmemo.h"

#include "engine/memo/editing/blankchars.h"
#include "engine/memo/input/commandhook.h"
#include "engine/memo/input/serviceclients.h"
#include "engine/memo/keys/keymapping.h"
#include "engine/memo/layout/collapsedranges.h"
#include "engine/memo/layout/lineinfo.h"
#include "engine/memo/layout/visuallines.h"
#include "engine/memo/settings/bookmarks.h"
#include "engine/text/store/memostrings.h"

#include <QPointer>
#include <algorithm>

namespace {

// The registered hooks at the start of a pass. A hook may register or remove clients, or be
// freed, while it runs: each is asked only while it is alive and still registered.
class THookPass
{
public:
    // Takes the list once, as QPointers that turn null when a client is destroyed. A client
    // registered during the pass is not asked until a later pass is built.
    explicit THookPass(const TCustomSyntaxMemo &Memo) : FMemo(Memo)
    {
        for (int i = 0; i < Memo.ClientCount(); ++i)
            if (CommandHookOf(Memo.Clients(i)))
                FHooks.emplace_back(Memo.Clients(i));
    }
    // Calls Visit on each live hook in registration order until it answers true.
    template <class F> void ForEach(F Visit) const
    {
        for (const QPointer<QObject> &client : FHooks) {
            // Two separate cases: a null pointer is a client that was freed, a failed Registered
            // one that still lives but was removed by an earlier hook.
            if (!client || !Registered(client))
                continue;
            if (Visit(*CommandHookOf(client)))
                return;
        }
    }

private:
    bool Registered(QObject *Client) const
    {
        // Compares addresses only, against the editor's present list and not the one taken at the
        // start.
        for (int i = 0; i < FMemo.ClientCount(); ++i)
            if (FMemo.Clients(i) == Client)
                return true;
        return false;
    }
    const TCustomSyntaxMemo &FMemo;
    std::vector<QPointer<QObject>> FHooks;
};

// Whether the word range at the caret holds anything.
bool WordAtCaret(const TCustomSyntaxMemo &Memo)
{
    // Both ends start equal, so a range left untouched reads as no word.
    int first = 0, last = 0;
    Memo.WordRangeAtPos(Memo.CaretPos(), first, last);
    return last > first;
}

// Resets the flags of a running navigation command however it ends.
struct TFlagsReset
{
    // References to the editor's own fields, so the destructor clears them on every way out of the
    // scope, an exception included. The initialiser in ExecNavigation relies on this order of
    // members.
    bool &ShiftDown;
    bool &KeyNavigate;
    ~TFlagsReset()
    {
        ShiftDown = false;
        KeyNavigate = false;
    }
};

} // namespace

// --- dispatch -----------------------------------------------------------------------------------

void TCustomSyntaxMemo::ExecCommand(int Command, void *Data)
{
    bool handled = false;
    if (OnExecuteCommand) {
        OnExecuteCommand(this, Command, Data, handled);
        if (handled)
            return;
    }
    // A command taken over here or by OnExecuteCommand returns before the hooks, which then get
    // neither BeforeCommand nor AfterCommand for it.
    if (FKeyMapping && FKeyMapping->ExecuteCommand(this, Command, Data))
        return;

    {
        const THookPass before(*this);
        // The first hook that sets handled ends the pass and stops the command; the hooks behind
        // it are not asked, and AfterCommand is not called for anyone.
        before.ForEach([&](IecCommandHook &Hook) {
            Hook.BeforeCommand(Command, Data, handled);
            return handled;
        });
    }
    if (handled)
        return;

    // Numbers below 1 match neither branch and do nothing here, yet the hooks still see them
    // before and after.
    if (Command >= 1 && Command < 300)
        ExecNavigation(Command, Data);
    else if (Command >= 300)
        ExecEditCommand(Command, Data);

    handled = false;
    // A second pass is built because the command or a hook may have changed the clients since the
    // first. Here handled only keeps the remaining hooks from being told; the command has already
    // run.
    const THookPass after(*this);
    after.ForEach([&](IecCommandHook &Hook) {
        Hook.AfterCommand(Command, Data, handled);
        return handled;
    });
}

// A client of exactly AClass wins wherever it stands in the list. Without one, the last registered
// descendant is returned, because each later match overwrites the earlier one. Null when nothing
// fits or AClass is null.
QObject *TCustomSyntaxMemo::ClientOfType(const QMetaObject *AClass) const
{
    if (!AClass)
        return nullptr;
    QObject *descendant = nullptr;
    for (QObject *client : FSyntClients) {
        const QMetaObject *meta = client->metaObject();
        if (meta == AClass)
            return client;
        if (meta->inherits(AClass))
            descendant = client;
    }
    return descendant;
}

// --- navigation ---------------------------------------------------------------------------------

void TCustomSyntaxMemo::ExecNavigation(int Command, void *Data)
{
    int c = Command;
    // Splits the number into selection mode and plain move: 203 becomes move 3 with a column
    // block, 103 move 3 in the default mode, 3 a move without selecting. Mode and FShiftDown are
    // set before the caret moves.
    if (c > 200) {
        SetSelectMode(msColumn);
        c -= 200;
        FShiftDown = true;
    } else if (c > 100) {
        SetSelectMode(FSelectModeDefault);
        c -= 100;
        FShiftDown = true;
    } else {
        FShiftDown = false;
    }
    int keepCol = -1;
    {
        // The inner scope ends right after the move, so both flags are already cleared when the
        // column fields below are updated.
        const TFlagsReset reset {FShiftDown, FKeyNavigate};
        // 17 jumps to a given point, so it alone runs without FKeyNavigate.
        FKeyNavigate = c != 17;
        // SmartCaretMove gets the unreduced Command, so 103 or 203 matches none of its cases and
        // falls through to NavigationMove. When it declines, keepCol is still -1.
        if (!FOptions.testFlag(soSmartCaret) || !SmartCaretMove(Command, keepCol))
            NavigationMove(c, Data, keepCol);
    }
    // Remembers where this command left the caret; VertMoveStart compares the next vertical move
    // with it.
    FColPos = FCaretPos;
    // Written after the move, so the kept column holds whatever the caret calls did to the field
    // meanwhile. Moves that keep no column leave the field alone.
    if (keepCol != -1)
        FKeepedXPos = keepCol;
}

// Where a vertical move starts from, and the visual column it keeps (KeepCol, -1: none).
QPoint TCustomSyntaxMemo::VertMoveStart(int &KeepCol)
{
    QPoint p = FCaretPos;
    // With soFixedColumnMove a caret that has gone right on the same line since the last
    // navigation command, by typing for example, starts from the column that command left.
    if (FOptions.testFlag(soFixedColumnMove) && p.y() == FColPos.y() && p.x() >= FColPos.x())
        p = FColPos;
    if (!FOptions.testFlag(soKeepCaretInText))
        return p;
    // On the second or a later sub-line of a wrapped line the caret's own position is used and
    // KeepCol stays -1, so no column is kept.
    if (FWordWrap && p.y() >= 0 && p.y() < Lines()->Count()) {
        const TLineInfo *info = GetLineInfo(p.y());
        if (info->LineCount() > 1 && info->SubLineForPos(p.x()) > 0)
            return p;
    }
    // The first vertical move of a series takes its column from the caret, later ones from
    // FKeepedXPos. Starting at visual column 20, the next move still aims at 20 even if a short
    // line has put the caret at 5.
    if (FKeepedXPos == -1) {
        KeepCol = LinesPosToLog(p).x();
    } else {
        p = LogToLinesPos(QPoint(FKeepedXPos, p.y()));
        KeepCol = FKeepedXPos;
    }
    return p;
}

// Up and down by pixels, Home and End by word-wrap sub-lines; only the plain commands.
bool TCustomSyntaxMemo::SmartCaretMove(int Command, int &KeepCol)
{
    switch (Command) {
    case 3:
    case 4: {
        const QPoint p = VertMoveStart(KeepCol);
        const int h = LineHeight(p);
        QPoint m = CaretToMouse(p.x(), p.y());
        // Two pixels to the right bring the point inside the cell. Vertically it aims at the
        // middle of the neighbouring row: with a line height of 16 it moves 8 up or 24 down from
        // the caret's point.
        m.rx() += 2;
        m.ry() += Command == 3 ? -h / 2 : h + h / 2;
        SetCaretPos(MouseToCaret(m.x(), m.y()));
        return true;
    }
    case 7:
    case 8:
    case 18:
    case 19: {
        const int y = FCaretPos.y();
        // Answering false here, or below for a line of a single row, hands Home and End to
        // NavigationMove, which works on the whole line.
        if (!FWordWrap || y < 0 || y >= Lines()->Count())
            return false;
        const TLineInfo *info = GetLineInfo(y);
        const int last = info->LineCount() - 1;
        if (last < 1)
            return false;
        // Finds the sub-line holding the caret from the last one back. With breaks at 10 and 20
        // and the caret at 12, s goes from 2 to 1, giving start 10 and end 19. A caret exactly on
        // a break belongs to the sub-line that begins there.
        int s = last;
        while (s > 0 && info->WordBreaks(s - 1) > FCaretPos.x())
            --s;
        const int start = s == 0 ? 0 : info->WordBreaks(s - 1);
        // One less than the break, because the break offset itself is already the start of the
        // next sub-line. The last sub-line ends with the line.
        const int end = s != last ? info->WordBreaks(s) - 1 : LineLength(y);
        SetCaretPos(QPoint(Command == 7 || Command == 18 ? start : end, y));
        return true;
    }
    default:
        return false;
    }
}

void TCustomSyntaxMemo::NavigationMove(int Command, void *Data, int &KeepCol)
{
    const int x = FCaretPos.x(), y = FCaretPos.y();
    const int lineCount = Lines()->Count();
    const bool keepInText = FOptions.testFlag(soKeepCaretInText);
    switch (Command) {
    case 1:
    case 20:
        // At column 0, command 20 goes to the end of the previous line whatever the options;
        // command 1 does so only when the caret is kept in the text.
        if ((Command == 1 && !keepInText) || x > 0)
            SetCaretPos(SkipHidden(x - 1, y, false));
        else
            SetCaretPos(SkipHidden(LineLength(y - 1), y - 1, false));
        break;
    case 2:
        // Kept in the text, the caret passes from the line end to the start of the next line and
        // stays put on the last one. Otherwise it may run on past the line end.
        if (keepInText && x >= LineLength(y)) {
            if (y < lineCount - 1)
                SetCaretPos(SkipHidden(0, y + 1, true));
        } else {
            SetCaretPos(SkipHidden(x + 1, y, true));
        }
        break;
    case 3:
    case 4: {
        const QPoint p = VertMoveStart(KeepCol);
        // The move goes through the visual column, so the caret keeps its place on screen and not
        // its character index.
        const int v = LinesPosToLog(p).x();
        const int line = p.y() + (Command == 3 ? -1 : 1);
        // Past either end the column is read on the line the move stops at.
        int at = std::max(line, 0);
        if (at >= lineCount && !FOptionsEx.testFlag(soVirtualCaretPos))
            at = std::max(lineCount - 1, 0);
        const int target = LogToLinesPos(QPoint(v, at)).x();
        SetCaretPos(SkipHidden(target, line, Command == 4));
        break;
    }
    case 5:
    case 6:
        WordJump(Command == 6);
        break;
    case 7:
        SetCaretPos(SkipHidden(0, y, false));
        break;
    case 8:
        SetCaretPos(SkipHidden(LineLength(y), y, true));
        break;
    case 9:
    case 10: {
        // At least one line, so a page key acts in a view of one line.
        const int n = std::max(VisibleLines() - 1, 1);
        const int before = ScrollPosY();
        // Two pixels into the cell after the caret, as the smart caret reads it: the caret's
        // own point lies on the edge of the character before it.
        const QPoint screen = CaretToMouse(x, y) + QPoint(2, 0);
        SetScrollPosY(before + (Command == 9 ? -n : n));
        // A page down counts as scrolled only if the position grew; one that came out equal or
        // lower takes the branch that moves the caret itself.
        const bool scrolled = Command == 9 ? ScrollPosY() != before : ScrollPosY() > before;
        // After a scroll the caret returns to the same spot of the view. When the view could not
        // scroll, the caret moves n lines instead, so a page key still reaches the first or last
        // lines.
        if (scrolled)
            SetCaretPos(MouseToCaret(screen.x(), screen.y()));
        else
            SetCaretPos(SkipHidden(x, Command == 9 ? y - n : y + n, Command == 10));
        if (isVisible())
            viewport()->repaint();
        break;
    }
    case 11:
        // Only the left side is limited here; command 12 may ask for a column past the line end.
        SetCaretPos(SkipHidden(std::max(0, x - VisibleCols()), y, false));
        break;
    case 12:
        SetCaretPos(SkipHidden(x + VisibleCols(), y, true));
        break;
    case 13:
        SetCaretPos(SkipHidden(x, TopLine(), false));
        break;
    case 14:
        SetCaretPos(SkipHidden(x, TopLine() + VisibleLines() - 2, true));
        break;
    case 15:
        SetCaretPos(QPoint(0, 0));
        break;
    case 16:
        SetCaretStrPos(TextLength());
        break;
    case 17:
        // Data must point to a QPoint, as CommandDataKind states for this command; without data
        // the caret stays.
        if (Data)
            SetCaretPos(*static_cast<const QPoint *>(Data));
        break;
    case 18:
    case 19: {
        if (y < 0 || y >= lineCount)
            break;
        const QString s = Lines()->Get(y);
        // For "    ab  " first becomes 4 and end 6, the bounds of the text without its outer
        // blanks.
        int first = 0;
        while (first < s.size() && IsBlankChar(s.at(first)))
            ++first;
        int end = int(s.size());
        while (end > 0 && IsBlankChar(s.at(end - 1)))
            --end;
        // An empty or all-blank line leaves first at the size and end at 0; both are set to 0 to
        // give the toggles below one common place.
        if (first == s.size())
            first = end = 0;
        // Each command toggles between two places. With the line above, 18 goes to 4, and from 4
        // to 0; 19 goes to 6, and from 6 to 8.
        if (Command == 18)
            SetCaretPos(SkipHidden(first == x ? 0 : first, y, false));
        else
            SetCaretPos(SkipHidden(end == x ? int(s.size()) : end, y, true));
        break;
    }
    default:
        break;
    }
}

// --- enabling -----------------------------------------------------------------------------------

bool TCustomSyntaxMemo::IsCommandEnabled(int Command, void *Data)
{
    // 103 and 203 are both judged as 3, so the table lists plain moves only. The hooks and
    // OnEnableCommand receive the reduced number too.
    if (Command >= 1 && Command < 300)
        Command %= 100;
    bool enabled = IsEnabledByTable(Command, Data);
    const THookPass hooks(*this);
    hooks.ForEach([&](IecCommandHook &Hook) {
        Hook.IsCommandEnabled(Command, Data, enabled);
        // Answering false keeps the pass going, so every live hook is asked and each may overrule
        // the one before. OnEnableCommand comes last and decides.
        return false;
    });
    if (OnEnableCommand)
        OnEnableCommand(this, Command, Data, enabled);
    return enabled;
}

bool TCustomSyntaxMemo::IsEnabledByTable(int Command, void *Data)
{
    const int x = FCaretPos.x(), y = FCaretPos.y();
    const int lineCount = Lines()->Count();
    const bool editable = !ReadOnly();
    const bool columnSel = FSelectMode == msColumn;
    switch (Command) {
    // Navigation: whether the move would take the caret anywhere.
    case 1:
        // Kept in the text, the caret can still leave column 0 for the end of the line above, so
        // any line but the first will do.
        return FOptions.testFlag(soKeepCaretInText) ? x > 0 || y > 0 : x > 0;
    case 3:
    case 9:
        return y > 0;
    case 4:
    case 10:
    case 14:
    case 16:
        // An empty text gives -1 on the right, so these are disabled there as well.
        return y < lineCount - 1;
    case 7:
    case 11:
        return x > 0;
    case 8:
        return x < LineLength(y);
    case 13:
        return y != TopLine();
    case 15:
        return x > 0 || y > 0;
    case 17:
        return Data != nullptr;

    // Clipboard, scrolling and editing.
    case 301:
    case 308:
    case 379:
        return HaveSelection();
    case 302:
    case 307:
        return HaveSelection() && editable && CanClearSelection();
    case 303:
        return CanPaste();
    case 304:
        return CanUndo();
    case 305:
        return CanRedo();
    case 306:
        return lineCount > 0;
    case 311:
    case 315:
    case 319:
        return ScrollPosY() > 0;
    case 312:
    case 316:
    case 320:
        // With 50 visual rows this holds up to scroll position 47.
        return ScrollPosY() < Visual().TotalCount() - 2;
    case 313:
    case 317:
    case 321:
        return ScrollPosX() > 0;
    case 331:
        return editable && (x > 0 || y > 0);
    case 332:
    case 333:
    case 334:
    case 335:
    case 336:
    case 337:
    case 338:
    case 350:
    case 351:
        return editable && lineCount > 0;
    case 339:
    case 340:
    case 352:
    case 353:
        return editable && CanInsertText(CaretStrPos());
    case 341:
    case 342:
        return Data != nullptr && editable && CanInsertText(CaretStrPos());
    case 360:
    case 361:
    case 362:
    case 363:
        // With a selection the selection changes case, so the word at the caret only counts
        // without one.
        return editable && (HaveSelection() || WordAtCaret(*this));
    case 365:
    case 366:
    case 367:
    case 368:
    case 373:
        return editable;
    case 371:
        // 371 and 372 are never enabled together: the replace mode picks the one that would change
        // it.
        return editable && FReplaceMode;
    case 372:
        return editable && !FReplaceMode;
    case 375:
        return FOptions.testFlag(soEnableBlockSel);

    // Bookmarks, markers and folding.
    case 401:
    case 402:
    case 403:
    case 404:
    case 405:
    case 406:
    case 407:
    case 408:
    case 409:
    case 410:
        // 401 to 410 stand for bookmarks 0 to 9; -1 means the bookmark is not set.
        return GetBookmark(Command - 401) != -1;
    case 431:
    case 432:
        return !FMarkers.empty();
    case 520:
        return LineFoldState(y) >= 0;
    case 521: {
        // States 0 and 1 part the two commands: 0 enables 521 and 1 enables 522, while 520 accepts
        // both. 521 also takes -1 and -2.
        const int state = LineFoldState(y);
        return state == 0 || state == -1 || state == -2;
    }
    case 522:
        return LineFoldState(y) == 1;
    case 523: {
        // With a SyntObj the answer is yes without looking further; otherwise at least one user
        // range must be collapsable.
        if (SyntObj())
            return true;
        for (int i = 0; i < FUserRanges->Count(); ++i)
            if (FUserRanges->Items(i)->Collapsable())
                return true;
        return false;
    }
    case 524:
        return FCollapsed->Count() > 0;
    // Both ends of the selection are turned into caret positions, as it must reach over more than
    // one line.
    case 525:
        return !columnSel && FSelLength > 0
            && StrPosToCaretPos(FSelStart).y() != StrPosToCaretPos(FSelStart + FSelLength).y();
    case 526:
        return LineFoldState(y) != -3;
    case 527:
        return FSelLength > 0 && !columnSel;
    case 528:
        return FSelLength > 0 && !columnSel && FCollapsed->Count() > 0;

    // Lines.
    case 560:
    case 561:
        return SyntObj() && editable;
    case 562:
    case 563:
        return CanSortSelection();
    case 564:
        return lineCount > 1;
    case 566:
    case 567:
        // Both commands share one check; the flag is true for 566 and false for 567.
        return CanMoveSelLines(Command == 566);
    case 565:
    case 620:
    case 621:
    case 622:
    case 623:
    case 624:
    case 625:
        return HaveSelection() && editable;
    case 568:
        // False for a caret standing below the last line.
        return y < lineCount;
    case 570:
    case 571:
    case 572:
    case 573:
        // The table itself refuses these; a hook or OnEnableCommand can still enable them, since
        // both run after it.
        return false;

    // Dialogs and printing, through the service clients.
    case 600:
        // A replace dialog also serves here: with false, FindDialogClient falls back to one when
        // no find dialog proper is registered.
        return FindDialogClient(*this, false) != nullptr;
    case 601:
    case 602:
    case 603:
    case 604:
    case 605:
    case 606: {
        const IecFindDialog *dialog = FindDialogClient(*this, false);
        return dialog && !dialog->FindText().isEmpty();
    }
    case 607:
    case 608:
        // Needs something to search for: a selection that is not a column block, or else the word
        // at the caret.
        return FindDialogClient(*this, false)
            && ((HaveSelection() && !columnSel) || WordAtCaret(*this));
    case 610:
        return FindDialogClient(*this, true) != nullptr;
    case 611:
    case 612:
    case 613:
    case 614:
    case 615:
    case 616: {
        // With true only a replace dialog is returned, so a lone find dialog leaves 611 to 616
        // disabled.
        const IecFindDialog *dialog = FindDialogClient(*this, true);
        return dialog && !dialog->FindText().isEmpty() && editable;
    }
    case 630:
        return PrinterClient(*this) && TextLength() > 0;
    case 631:
        return PrinterClient(*this) && HaveSelection();
    case 632:
    case 633:
        return PrinterClient(*this) != nullptr;
    case 640:
    case 641:
    case 642:
        return FSearchMarks->Count() > 0;
    default:
        // Covers moves without a test of their own, such as 2, 5, 6 and 12, and also numbers the
        // table does not know, so a new command is enabled until a case is added.
        return true;
    }
}
