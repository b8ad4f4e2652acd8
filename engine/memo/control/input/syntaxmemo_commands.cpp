// Command dispatch of the editor control and the navigation commands. ExecCommand is the one
// entry of numbered commands (keys, menus, the mouse, macros): the control's event, the key
// mapping's event and the command hooks may each take a command over before the control runs
// it. Commands 1 to 299 move the caret here (1xx extend the selection, 2xx as a column
// block); from 300 on, ExecEditCommand runs them by the table of
// control/input/syntaxmemo_editcmds.cpp, which also gives every command's enabled test.

#include "engine/memo/control/syntaxmemo.h"

#include "engine/memo/editing/blankchars.h"
#include "engine/memo/input/commandhook.h"
#include "engine/memo/input/serviceclients.h"
#include "engine/memo/keys/editorcommands.h"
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
            if (!client || !Registered(client))
                continue;
            if (Visit(*CommandHookOf(client)))
                return;
        }
    }

private:
    bool Registered(QObject *Client) const
    {
        for (int i = 0; i < FMemo.ClientCount(); ++i)
            if (FMemo.Clients(i) == Client)
                return true;
        return false;
    }
    const TCustomSyntaxMemo &FMemo;
    std::vector<QPointer<QObject>> FHooks;
};

// Resets the flags of a running navigation command however it ends.
struct TFlagsReset
{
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
    if (FKeyMapping && FKeyMapping->ExecuteCommand(this, Command, Data))
        return;

    {
        const THookPass before(*this);
        before.ForEach([&](IecCommandHook &Hook) {
            Hook.BeforeCommand(Command, Data, handled);
            return handled;
        });
    }
    if (handled)
        return;

    if (Command >= 1 && Command < NavigationEnd)
        ExecNavigation(Command, Data);
    else if (Command >= NavigationEnd)
        ExecEditCommand(Command, Data);

    handled = false;
    const THookPass after(*this);
    after.ForEach([&](IecCommandHook &Hook) {
        Hook.AfterCommand(Command, Data, handled);
        return handled;
    });
}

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
        const TFlagsReset reset {FShiftDown, FKeyNavigate};
        FKeyNavigate = c != 17;
        if (!FOptions.testFlag(soSmartCaret) || !SmartCaretMove(Command, keepCol))
            NavigationMove(c, Data, keepCol);
    }
    FColPos = FCaretPos;
    if (keepCol != -1)
        FKeepedXPos = keepCol;
}

// Where a vertical move starts from, and the visual column it keeps (KeepCol, -1: none).
QPoint TCustomSyntaxMemo::VertMoveStart(int &KeepCol)
{
    QPoint p = FCaretPos;
    if (FOptions.testFlag(soFixedColumnMove) && p.y() == FColPos.y() && p.x() >= FColPos.x())
        p = FColPos;
    if (!FOptions.testFlag(soKeepCaretInText))
        return p;
    if (FWordWrap && p.y() >= 0 && p.y() < Lines()->Count()) {
        const TLineInfo *info = GetLineInfo(p.y());
        if (info->LineCount() > 1 && info->SubLineForPos(p.x()) > 0)
            return p;
    }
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
    using C = TEditorCommand;
    const C command = C(Command);
    switch (command) {
    case C::Up:
    case C::Down: {
        const QPoint p = VertMoveStart(KeepCol);
        const int h = LineHeight(p);
        QPoint m = CaretToMouse(p.x(), p.y());
        m.rx() += 2;
        m.ry() += command == C::Up ? -h / 2 : h + h / 2;
        SetCaretPos(MouseToCaret(m.x(), m.y()));
        return true;
    }
    case C::LineStart:
    case C::LineEnd:
    case C::FirstChar:
    case C::LastChar: {
        const int y = FCaretPos.y();
        if (!FWordWrap || y < 0 || y >= Lines()->Count())
            return false;
        const TLineInfo *info = GetLineInfo(y);
        const int last = info->LineCount() - 1;
        if (last < 1)
            return false;
        int s = last;
        while (s > 0 && info->WordBreaks(s - 1) > FCaretPos.x())
            --s;
        const int start = s == 0 ? 0 : info->WordBreaks(s - 1);
        const int end = s != last ? info->WordBreaks(s) - 1 : LineLength(y);
        SetCaretPos(QPoint(command == C::LineStart || command == C::FirstChar ? start : end, y));
        return true;
    }
    default:
        return false;
    }
}

void TCustomSyntaxMemo::NavigationMove(int Command, void *Data, int &KeepCol)
{
    using C = TEditorCommand;
    const C command = C(Command);
    const int x = FCaretPos.x(), y = FCaretPos.y();
    const int lineCount = Lines()->Count();
    const bool keepInText = FOptions.testFlag(soKeepCaretInText);
    switch (command) {
    case C::Left:
    case C::LeftUp:
        if ((command == C::Left && !keepInText) || x > 0)
            SetCaretPos(SkipHidden(x - 1, y, false));
        else
            SetCaretPos(SkipHidden(LineLength(y - 1), y - 1, false));
        break;
    case C::Right:
        if (keepInText && x >= LineLength(y)) {
            if (y < lineCount - 1)
                SetCaretPos(SkipHidden(0, y + 1, true));
        } else {
            SetCaretPos(SkipHidden(x + 1, y, true));
        }
        break;
    case C::Up:
    case C::Down: {
        const QPoint p = VertMoveStart(KeepCol);
        const int v = LinesPosToLog(p).x();
        const int line = p.y() + (command == C::Up ? -1 : 1);
        // Past either end the column is read on the line the move stops at.
        int at = std::max(line, 0);
        if (at >= lineCount && !FOptionsEx.testFlag(soVirtualCaretPos))
            at = std::max(lineCount - 1, 0);
        const int target = LogToLinesPos(QPoint(v, at)).x();
        SetCaretPos(SkipHidden(target, line, command == C::Down));
        break;
    }
    case C::WordLeft:
    case C::WordRight:
        WordJump(command == C::WordRight);
        break;
    case C::LineStart:
        SetCaretPos(SkipHidden(0, y, false));
        break;
    case C::LineEnd:
        SetCaretPos(SkipHidden(LineLength(y), y, true));
        break;
    case C::PageUp:
    case C::PageDown: {
        // At least one line, so a page key acts in a view of one line.
        const int n = std::max(VisibleLines() - 1, 1);
        const int before = ScrollPosY();
        // Two pixels into the cell after the caret, as the smart caret reads it: the caret's
        // own point lies on the edge of the character before it.
        const QPoint screen = CaretToMouse(x, y) + QPoint(2, 0);
        SetScrollPosY(before + (command == C::PageUp ? -n : n));
        const bool scrolled = command == C::PageUp ? ScrollPosY() != before : ScrollPosY() > before;
        if (scrolled)
            SetCaretPos(MouseToCaret(screen.x(), screen.y()));
        else
            SetCaretPos(
                SkipHidden(x, command == C::PageUp ? y - n : y + n, command == C::PageDown));
        if (isVisible())
            viewport()->repaint();
        break;
    }
    case C::PageLeft:
        SetCaretPos(SkipHidden(std::max(0, x - VisibleCols()), y, false));
        break;
    case C::PageRight:
        SetCaretPos(SkipHidden(x + VisibleCols(), y, true));
        break;
    case C::PageTop:
        SetCaretPos(SkipHidden(x, TopLine(), false));
        break;
    case C::PageBottom:
        SetCaretPos(SkipHidden(x, TopLine() + VisibleLines() - 2, true));
        break;
    case C::TextStart:
        SetCaretPos(QPoint(0, 0));
        break;
    case C::TextEnd:
        SetCaretStrPos(TextLength());
        break;
    case C::GotoXY:
        if (Data)
            SetCaretPos(*static_cast<const QPoint *>(Data));
        break;
    case C::FirstChar:
    case C::LastChar: {
        if (y < 0 || y >= lineCount)
            break;
        const QString s = Lines()->Get(y);
        int first = 0;
        while (first < s.size() && IsBlankChar(s.at(first)))
            ++first;
        int end = int(s.size());
        while (end > 0 && IsBlankChar(s.at(end - 1)))
            --end;
        if (first == s.size())
            first = end = 0;
        if (command == C::FirstChar)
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
    if (Command >= 1 && Command < NavigationEnd)
        Command %= 100;
    bool enabled = IsEnabledByTable(Command, Data);
    const THookPass hooks(*this);
    hooks.ForEach([&](IecCommandHook &Hook) {
        Hook.IsCommandEnabled(Command, Data, enabled);
        return false;
    });
    if (OnEnableCommand)
        OnEnableCommand(this, Command, Data, enabled);
    return enabled;
}
