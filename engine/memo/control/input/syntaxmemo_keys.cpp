// Keyboard and input method of the editor control. A key press becomes a virtual-key code and a
// shortcut through the key-code layer (platform/gui/shortcut.h: digits and punctuation come from
// the physical key, so an AZERTY keyboard gives the shortcuts of a US one), enters the key queue,
// is offered to the plug-ins and then to the key mapping, whose command runs through ExecCommand.
// A key that nobody consumed types its characters through command 341; the result of an input
// method goes through command 342. While the incremental search runs, keys never reach the
// mapping and characters go to the search string.

#include "engine/memo/control/syntaxmemo.h"

#include "engine/memo/keys/editorcommands.h"

#include "engine/memo/keys/keymapping.h"
#include "engine/text/store/memostrings.h"
#include "platform/gui/canvas.h"
#include "platform/gui/graphics.h"

#include <QCursor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <algorithm>

namespace {

// X11 and Wayland report Num Lock as the second modifier mask of a key event.
constexpr quint32 kNumLockMask = 0x10;

// The virtual-key code of a key event. The bare modifiers have codes of their own, which the
// key-code layer leaves out of shortcuts.
uint16_t VirtualKeyOf(const QKeyEvent &E)
{
    switch (E.key()) {
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Alt:
        return VK_MENU;
    default:
        return uint16_t(ShortCutFromKeyEvent(E) & 0xFF);
    }
}

// The characters a key types into an edit control: with Ctrl a letter gives its control code,
// which no command types; Alt alone types nothing, as the menus take Alt keys; Delete is a key,
// never a character.
QString TypedText(const QKeyEvent &E)
{
    const bool ctrl = E.modifiers() & Qt::ControlModifier;
    const bool alt = E.modifiers() & Qt::AltModifier;
    if (alt && !ctrl)
        return {};
    QString typed;
    for (const QChar c : E.text()) {
        const char16_t u = c.unicode();
        if (u == 0x7F)
            continue;
        if (ctrl && !alt && u >= 0x20) {
            if (u >= 0x40 && u < 0x80)
                typed += QChar(char16_t(u & 0x1F));
            continue;
        }
        typed += c;
    }
    return typed;
}

// The window that shows an input method's text being composed, at the caret, underlined, with
// the composition's own cursor.
class TCompositionWindow : public QWidget
{
public:
    explicit TCompositionWindow(QWidget *Parent) : QWidget(Parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }
    QSize TextSize() const
    {
        const QFontMetrics fm(Font);
        return {fm.horizontalAdvance(Text) + 2, fm.height()};
    }
    QString Text;
    int Cursor = -1;
    QFont Font;
    QColor Back = Qt::white;
    QColor Fore = Qt::black;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QFontMetrics fm(Font);
        p.fillRect(rect(), Back);
        p.setFont(Font);
        p.setPen(Fore);
        p.drawText(1, fm.ascent(), Text);
        const int bottom = std::min(height(), fm.height()) - 1;
        p.drawLine(1, bottom, fm.horizontalAdvance(Text), bottom);
        if (Cursor >= 0) {
            const int x = 1 + fm.horizontalAdvance(Text.left(Cursor));
            p.drawLine(x, 0, x, bottom - 1);
        }
    }
};

TCompositionWindow *CompositionOf(QWidget *W)
{
    return static_cast<TCompositionWindow *>(W);
}

} // namespace

// --- keys ---------------------------------------------------------------------------------------

bool TCustomSyntaxMemo::event(QEvent *Event)
{
    // Delete stays with the editor; every other key may be a shortcut of the window's actions.
    if (Event->type() == QEvent::ShortcutOverride
        && static_cast<QKeyEvent *>(Event)->key() == Qt::Key_Delete) {
        Event->accept();
        return true;
    }
    return TKCustomControl::event(Event);
}

bool TCustomSyntaxMemo::viewportEvent(QEvent *Event)
{
    // Any press in the control ends the search, before the mouse handling runs.
    if (Event->type() == QEvent::MouseButtonPress || Event->type() == QEvent::MouseButtonDblClick)
        IncSearchStop();
    return TKCustomControl::viewportEvent(Event);
}

bool TCustomSyntaxMemo::focusNextPrevChild(bool Next)
{
    // Tab is the editor's own key unless it moves between the controls of a dialog.
    if (FTabMode != tmDialog)
        return false;
    return TKCustomControl::focusNextPrevChild(Next);
}

void TCustomSyntaxMemo::keyPressEvent(QKeyEvent *Event)
{
    Event->accept();
    FNumLock = Event->nativeModifiers() & kNumLockMask;
    const QPointer<TCustomSyntaxMemo> self(this);
    const bool keyless = Event->key() == 0 || Event->key() == Qt::Key_unknown;
    if (keyless) {
        if (FDropKeylessChar) {
            FDropKeylessChar = false;
            return;
        }
    } else {
        FDropKeylessChar = false;
        uint16_t key = VirtualKeyOf(*Event);
        if (key != 0 && KeyDown(key, Event->modifiers()))
            return; // consumed: its character is not typed
    }
    for (QChar c : TypedText(*Event)) {
        if (!self)
            return;
        KeyPress(c);
    }
}

void TCustomSyntaxMemo::keyReleaseEvent(QKeyEvent *Event)
{
    Event->accept();
    if (Event->isAutoRepeat())
        return;
    FNumLock = Event->nativeModifiers() & kNumLockMask;
    uint16_t key = VirtualKeyOf(*Event);
    if (key != 0)
        KeyUp(key, Event->modifiers());
}

bool TCustomSyntaxMemo::KeyDown(uint16_t &Key, Qt::KeyboardModifiers Shift)
{
    if (OnKeyDown)
        OnKeyDown(this, Key, Shift);
    if (Key == 0)
        return false;
    if (FIncSearch) {
        if (Key == VK_BACK) {
            if (!FIncSearchStr.isEmpty())
                SetIncSearchStr(FIncSearchStr.chopped(1));
        } else if (Key <= VK_DELETE && Key != VK_SPACE && Key != VK_SHIFT) {
            IncSearchStop();
        }
        return false;
    }
    if (Key == VK_SHIFT || Key == VK_CONTROL || Key == VK_MENU) {
        KeyRefreshCursor();
        return false;
    }
    TShortCut shortCut = TShortCut(Key & 0xFF);
    if (Shift & Qt::ShiftModifier)
        shortCut |= scShift;
    if (Shift & Qt::ControlModifier)
        shortCut |= scCtrl;
    if (Shift & Qt::AltModifier)
        shortCut |= scAlt;
    FKeyQueue->Add(shortCut);
    if (PluginsHandleKeyStroke(shortCut))
        return true;
    const TSyntKeyMapping *mapping = FKeyMapping ? FKeyMapping : DefaultKeyMapping();
    const int command = mapping->IsHandledCmd(*FKeyQueue);
    if (command == 0)
        return false;
    ExecCommand(command);
    return true;
}

void TCustomSyntaxMemo::KeyUp(uint16_t &Key, Qt::KeyboardModifiers Shift)
{
    if (Key == VK_MENU && !FNumLock && !FOptionsEx.testFlag(soNotSuppressAltNNNN))
        FDropKeylessChar = true;
    if (Key == VK_SHIFT || Key == VK_CONTROL || Key == VK_MENU)
        KeyRefreshCursor();
    // A key going up is no user action of its own: a failing handler must not stop the event
    // loop, but must not go unseen while we develop either.
    try {
        if (OnKeyUp)
            OnKeyUp(this, Key, Shift);
    } catch (const std::exception &E) {
#ifndef NDEBUG
        qWarning("OnKeyUp failed: %s", E.what());
#else
        Q_UNUSED(E);
#endif
    } catch (...) {
#ifndef NDEBUG
        qWarning("OnKeyUp failed");
#endif
    }
}

void TCustomSyntaxMemo::KeyPress(QChar &Key)
{
    if (OnKeyPress)
        OnKeyPress(this, Key);
    if (FIncSearch) {
        SetIncSearchStr(FIncSearchStr + Key);
        return;
    }
    const QPointer<TCustomSyntaxMemo> self(this);
    ExecCommand(CommandNumber(TEditorCommand::InsertChar), &Key);
    if (!self || !FOptions.testFlag(soHideCursorOnType) || !viewport()->underMouse())
        return;
    const QPoint p = viewport()->mapFromGlobal(QCursor::pos());
    const bool overText = p.x() > FMargin.left() && p.y() > FMargin.top()
        && p.x() < viewport()->width() - FMargin.right()
        && p.y() < viewport()->height() - FMargin.bottom();
    if (overText)
        viewport()->setCursor(Qt::BlankCursor); // the next mouse move sets it again
}

void TCustomSyntaxMemo::KeyRefreshCursor()
{
    if (!viewport()->underMouse())
        return;
    const QPoint p = viewport()->mapFromGlobal(QCursor::pos());
    SetMouseCursor(p.x(), p.y());
}

// --- input method -------------------------------------------------------------------------------

void TCustomSyntaxMemo::inputMethodEvent(QInputMethodEvent *Event)
{
    Event->accept();
    const QPointer<TCustomSyntaxMemo> self(this);
    const QString preedit = Event->preeditString();
    const QString commit = Event->commitString();
    if (!preedit.isEmpty() && !FImeComp) {
        FImeComp = true;
        if (!FCompWindow)
            FCompWindow = new TCompositionWindow(viewport());
        // The composition takes the styles of the character before the caret.
        TCanvas canvas;
        ApplyStylesAt(canvas, std::max(CaretStrPos() - 1, 0));
        TCompositionWindow *w = CompositionOf(FCompWindow);
        w->Font = FontToQFont(canvas.Font());
        w->Fore = ColorToQColor(canvas.Font().Color(), Qt::black);
        w->Back = ColorToQColor(FColor, Qt::white);
    }
    if (!commit.isEmpty()) {
        // While the incremental search runs, composed text is searched for, not typed.
        if (FIncSearch)
            SetIncSearchStr(FIncSearchStr + commit);
        else
            ExecCommand(CommandNumber(TEditorCommand::InsertString),
                const_cast<QChar *>(commit.constData()));
        if (!self)
            return;
    }
    if (!FImeComp)
        return;
    if (preedit.isEmpty()) {
        EndComposition();
        return;
    }
    TCompositionWindow *w = CompositionOf(FCompWindow);
    w->Text = preedit;
    w->Cursor = -1;
    for (const QInputMethodEvent::Attribute &a : Event->attributes())
        if (a.type == QInputMethodEvent::Cursor && a.length > 0)
            w->Cursor = a.start;
    UpdateCompositionWindow();
}

void TCustomSyntaxMemo::EndComposition()
{
    FImeComp = false;
    if (FCompWindow) {
        CompositionOf(FCompWindow)->Text.clear();
        FCompWindow->hide();
    }
}

QString TCustomSyntaxMemo::ImePreedit() const
{
    return FImeComp && FCompWindow ? CompositionOf(FCompWindow)->Text : QString();
}

QRect TCustomSyntaxMemo::CompositionArea()
{
    int right = viewport()->width() - FMargin.right();
    if (FWordWrap && FOptions.testFlag(soBreakOnRightMargin))
        right = std::min(right, RightMargin() * DefTextExt().width() + FMargin.left());
    return QRect(FMargin.left(), FMargin.top(), right + 1 - FMargin.left(),
        viewport()->height() - FMargin.bottom() - FMargin.top());
}

void TCustomSyntaxMemo::UpdateCompositionWindow()
{
    if (FImeComp && FCompWindow) {
        TCompositionWindow *w = CompositionOf(FCompWindow);
        const QPoint at = CaretToMouse(FCaretPos.x(), FCaretPos.y());
        const QRect area = CompositionArea();
        QSize size = w->TextSize();
        size.setHeight(std::max(size.height(), LineHeight(FCaretPos)));
        QRect r(at, size);
        r.setRight(std::max(std::min(r.right(), area.right()), r.left()));
        if (w->geometry() != r)
            w->setGeometry(r);
        w->setVisible(area.contains(at));
        w->update();
    }
    if (hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle | Qt::ImFont);
}

QVariant TCustomSyntaxMemo::inputMethodQuery(Qt::InputMethodQuery Query) const
{
    // Coordinates lay lines out, which the const interface of the platform does not know of.
    auto &self = const_cast<TCustomSyntaxMemo &>(*this);
    const TSyntMemoStrings *lines = Lines();
    const int y = FCaretPos.y();
    const QString line = y >= 0 && y < lines->Count() ? lines->Get(y) : QString();
    const int x = std::clamp(FCaretPos.x(), 0, int(line.size()));
    switch (Query) {
    case Qt::ImEnabled:
        return !ReadOnly();
    case Qt::ImReadOnly:
        return ReadOnly();
    case Qt::ImHints:
        return int(Qt::ImhMultiLine);
    case Qt::ImCursorRectangle: {
        const QPoint p = self.CaretToMouse(FCaretPos.x(), FCaretPos.y());
        return QRect(p + viewport()->pos(), QSize(1, self.LineHeight(FCaretPos)));
    }
    case Qt::ImFont: {
        if (FCompWindow && FImeComp)
            return CompositionOf(FCompWindow)->Font;
        TCanvas canvas;
        self.ApplyStylesAt(canvas, std::max(CaretStrPos() - 1, 0));
        return FontToQFont(canvas.Font());
    }
    case Qt::ImSurroundingText:
        return line;
    case Qt::ImCursorPosition:
        return x;
    case Qt::ImAnchorPosition: {
        if (!HaveSelection() || FSelectMode == msColumn)
            return x;
        const int caret = CaretStrPos();
        const int anchor = caret == FSelStart ? FSelStart + FSelLength : FSelStart;
        const int lineStart = CaretPosToStrPos(QPoint(0, y));
        return anchor >= lineStart && anchor <= lineStart + line.size() ? anchor - lineStart : x;
    }
    case Qt::ImCurrentSelection:
        return HaveSelection() ? SelText() : QString();
    case Qt::ImAbsolutePosition:
        return CaretStrPos();
    case Qt::ImTextBeforeCursor:
        return line.left(x);
    case Qt::ImTextAfterCursor:
        return line.mid(x);
    default:
        return TKCustomControl::inputMethodQuery(Query);
    }
}
