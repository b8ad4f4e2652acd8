// Display metrics of the editor control (the fixed-pitch decision, zoom, spacing, transparency,
// alignment), middle-button scrolling, the mouse cursor and selection mode over the text, the
// default context menu and cancel mode. The scroll primitive lives with the other scrolling in
// the viewport (layout/viewport.cpp).
#include "engine/memo/control/syntaxmemo.h"

#include "engine/memo/control/plugins.h"
#include "engine/memo/keys/keymapping.h"
#include "engine/memo/layout/lineinfo.h"
#include "engine/memo/paint/hintwindow.h"
#include "engine/memo/settings/defaultstyles.h"
#include "engine/memo/settings/margins.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/syntax/clientanalyzer.h"
#include "engine/text/syntax/lexer.h"
#include "engine/text/syntax/lexerrules.h"
#include "engine/text/syntax/subanalyzer.h"
#include "platform/core/uitext.h"
#include "platform/gui/graphics.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QDebug>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <set>

namespace {

// Reads Qt's own created flag, so asking never makes Qt create the native window, as a call to
// winId() would.
bool HasWindow(const QWidget &W)
{
    return W.testAttribute(Qt::WA_WState_Created);
}

// A style may draw in another font only through a custom font; such a style keeps the text
// fixed-pitch when its font is the editor font with a pitch that is not proportional.
bool StyleAgrees(const TSyntaxFormat *Style, const TFont &Editor)
{
    // A missing or disabled style, or one of another format type, brings no font of its own and so
    // can't break the fixed pitch.
    if (!Style || !Style->Enabled() || Style->FormatType() != TSyntaxFormat::ftCustomFont)
        return true;
    const TFont font = Style->Font();
    return font.Size() == Editor.Size() && font.Name() == Editor.Name()
        && font.Pitch() != TFont::fpVariable;
}

// A null rule list agrees, and disabled rules are passed over. The first enabled rule whose style
// disagrees settles the answer for the whole list.
template <class TRules> bool RulesAgree(const TRules *Rules, const TFont &Editor)
{
    if (!Rules)
        return true;
    for (int i = 0; i < Rules->Count(); ++i) {
        const auto *rule = Rules->Items(i);
        if (rule->Enabled() && !StyleAgrees(rule->Style(), Editor))
            return false;
    }
    return true;
}

// Walks the lexer, its rules and then the lexers embedded in it, depth first. Seen holds the
// lexers already entered, so two lexers that embed each other don't recurse without end. A
// repeated lexer may answer true because its first visit does the real check, and a false there
// ends the whole walk.
bool LexerAgrees(const TSyntAnalyzer *Lexer, const TFont &Editor, std::set<const void *> &Seen)
{
    if (!Lexer || !Seen.insert(Lexer).second)
        return true;
    for (const TSyntaxFormat *style :
        {Lexer->MarkedBlock(), Lexer->SearchMatch(), Lexer->CurrentLine(), Lexer->DefStyle()})
        if (!StyleAgrees(style, Editor))
            return false;
    if (!RulesAgree(Lexer->TokenRules(), Editor) || !RulesAgree(Lexer->BlockRules(), Editor)
        || !RulesAgree(Lexer->SubAnalyzers(), Editor))
        return false;
    // The styles of the sub-analyzer rules were tested above. This loop goes on into the lexers
    // behind the enabled ones.
    const TSubAnalyzerRules *subs = Lexer->SubAnalyzers();
    for (int i = 0; subs && i < subs->Count(); ++i)
        if (subs->Items(i)->Enabled() && !LexerAgrees(subs->Items(i)->SyntAnalyzer(), Editor, Seen))
            return false;
    return true;
}

} // namespace

// --- metrics ------------------------------------------------------------------------------------

void TCustomSyntaxMemo::UpdateMonoFont()
{
    // Without a window no decision is made and FMonoFont keeps its value. Otherwise the answer
    // starts from the font itself, and the style tests that follow can only turn it from true to
    // false.
    if (!HasWindow(*this))
        return;
    QFont font = FontToQFont(FFont);
    // This only requests a fixed pitch. QFontInfo below reports the font really resolved, so
    // mfFixed can still end up as not fixed-pitch.
    if (FMonoFontMode == mfFixed)
        font.setFixedPitch(true);
    bool mono = false;
    // Any zoom other than 100 rules out the fixed-pitch path, whatever the mode: at 110 mono stays
    // false even under mfFixed.
    if (FMonoFontMode != mfVariable && FZoom == 100)
        mono = QFontInfo(font).fixedPitch();
    // Only mfAuto looks at the styles. Under mfFixed a style with another font doesn't change the
    // decision.
    if (mono && FMonoFontMode == mfAuto) {
        if (const TDefaultStyles *d = FDefaultStyles.get())
            for (const TSyntaxFormat *style :
                {d->SearchMark(), d->SelectioMark(), d->CurrentLine(), d->CollapseMark()})
                mono = mono && StyleAgrees(style, FFont);
        if (const TStylesCollection *user = FUserStyles ? FUserStyles->Styles() : nullptr)
            for (int i = 0; mono && i < user->Count(); ++i)
                mono = StyleAgrees(user->Items(i), FFont);
        std::set<const void *> seen;
        if (mono)
            if (const TClientSyntAnalyzer *anal = SyntObj())
                mono = LexerAgrees(anal->Owner(), FFont, seen);
    }
    // An unchanged answer leaves before the cell is measured, so a caller that swaps one fixed
    // font for another must clear FMonoFont first, as FontChanged does.
    if (mono == FMonoFont)
        return;
    if (mono) {
        const QFontMetrics metrics(font);
        FDefExt = QSize(metrics.horizontalAdvance(u'W'), metrics.height());
    }
    FMonoFont = mono;
    ResetLineHeights(true);
}

// Clearing FMonoFont makes UpdateMonoFont see a change when the new font is fixed too, and so
// measure FDefExt again. The line heights are reset here as well, because UpdateMonoFont returns
// early when the new font is proportional or there is no window yet.
void TCustomSyntaxMemo::FontChanged()
{
    FMonoFont = false;
    FDefExtHeight = -1;
    UpdateMonoFont();
    ResetLineHeights(true);
    Invalidate();
}

void TCustomSyntaxMemo::SetMonoFontMode(TMonoFontMode Value)
{
    if (FMonoFontMode == Value)
        return;
    FMonoFontMode = Value;
    UpdateMonoFont();
    ResetLineHeights(true);
    UpdateEditor();
}

// The value is stored as given, with no range check. The line heights are reset before
// UpdateEditor, so the update doesn't work from heights made with the old spacing.
void TCustomSyntaxMemo::SetLineSpacingBefore(int Value)
{
    if (FLineSpacingBefore == Value)
        return;
    FLineSpacingBefore = Value;
    ResetLineHeights(true);
    UpdateEditor();
}

void TCustomSyntaxMemo::SetLineSpacingAfter(int Value)
{
    if (FLineSpacingAfter == Value)
        return;
    FLineSpacingAfter = Value;
    ResetLineHeights(true);
    UpdateEditor();
}

// Accepts 11 to 999. Values outside are ignored rather than clamped, so 10 or 1000 leaves the zoom
// as it was. The pitch decision comes first because it depends on the zoom being 100, then heights
// and line count are renewed, and OnZoom runs last, when the handler can read the finished state.
void TCustomSyntaxMemo::SetZoom(int Value)
{
    if (Value <= 10 || Value >= 1000 || FZoom == Value)
        return;
    FZoom = Value;
    UpdateMonoFont();
    ResetLineHeights(true);
    CalcLineCount(false);
    UpdateEditor();
    if (TClientSyntAnalyzer *anal = SyntObj())
        anal->ResetStaples();
    if (OnZoom)
        OnZoom(this);
}

bool TCustomSyntaxMemo::IsTransparent() const
{
    return FTransparent;
}

void TCustomSyntaxMemo::SetTransparent(bool Value)
{
    FTransparent = Value;
    // A transparent viewport fills no background, so Qt composes its parent's pixels under the
    // text before the paint draws over them.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent, !Value);
    // When Value is false both attributes are on and Qt erases nothing beforehand, so the paint
    // event has to cover the whole exposed area itself.
    viewport()->setAttribute(Qt::WA_NoSystemBackground, !Value);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    Invalidate();
}

// Only a repaint follows; unlike the spacing setters, this one leaves the line heights and the
// line count alone.
void TCustomSyntaxMemo::SetAlignment(TAlignment Value)
{
    if (FAlignment == Value)
        return;
    FAlignment = Value;
    Invalidate();
}

// --- middle-button scrolling --------------------------------------------------------------------

void TCustomSyntaxMemo::StartAutoScroll(QPoint Org)
{
    // Org is in viewport coordinates, since AutoScrollStep compares it with MouseClientPos.
    FDoScroll = true;
    FDoScrollOrg = Org;
    if (FTimerScroll) {
        // Drops the connection of an earlier start. Without this, a second start would run
        // AutoScrollTimer twice per tick.
        FTimerScroll->disconnect(this);
        connect(FTimerScroll.get(), &QTimer::timeout, this, [this] { AutoScrollTimer(); });
        FTimerScroll->start(50);
    }
    Invalidate();
}

// Does nothing when no scrolling is under way, so CancelMode can call it unconditionally without
// causing a repaint.
void TCustomSyntaxMemo::StopAutoScroll()
{
    if (!FDoScroll)
        return;
    FDoScroll = false;
    if (FTimerScroll)
        FTimerScroll->stop();
    Invalidate();
}

// The mark itself is painted with the text (see the paint event); here its square is asked for.
void TCustomSyntaxMemo::DrawAutoScrollMark()
{
    // The square reaches 17 pixels to each side of the origin: for an origin of (100, 80) it
    // covers x 83 to 117 and y 63 to 97.
    if (FDoScroll)
        InvalidateRect(QRect(FDoScrollOrg - QPoint(17, 17), QSize(35, 35)));
}

void TCustomSyntaxMemo::AutoScrollTimer()
{
    // The pointer is read afresh on each tick, so scrolling goes on while the mouse rests away
    // from the origin.
    if (FDoScroll)
        AutoScrollStep(MouseClientPos());
}

void TCustomSyntaxMemo::AutoScrollStep(QPoint Mouse)
{
    if (!FDoScroll)
        return;
    // The distance from the origin sets the speed. Up to 15 pixels either way nothing moves; 50
    // pixels below gives 50 / 16 = 3 per tick, 40 above gives -2. The result is held at 0 or more.
    const int dy = Mouse.y() - FDoScrollOrg.y();
    if (std::abs(dy) > 15)
        SetScrollPosY(std::max(ScrollPosY() + dy / 16, 0));
}

// --- pointer feedback ---------------------------------------------------------------------------

Qt::CursorShape TCustomSyntaxMemo::GetTextCursor(int X, int Y, Qt::KeyboardModifiers Shift)
{
    // The fold icon wins over the selection, and the arrow over selected text appears only when
    // that text could be dragged. Plugins come last and work on the shape chosen here.
    Qt::CursorShape cursor = FCursor;
    if (IsOverCollapsedTextIcon(X, Y))
        cursor = Qt::PointingHandCursor;
    else if (HaveSelection() && FOptions.testFlag(soDragText) && !ReadOnly())
        cursor = PosInSelection(MouseToCaret(X, Y)) ? Qt::ArrowCursor : FCursor;
    PluginsUpdateCursor(X, Y, Shift, cursor);
    return cursor;
}

TSyntSelectionMode TCustomSyntaxMemo::GetMouseSelMode(Qt::KeyboardModifiers Shift)
{
    TSyntSelectionMode mode = FSelectModeDefault;
    // Other modifiers, such as the keypad flag, are masked out so that they don't cancel the
    // default mode.
    const Qt::KeyboardModifiers keys
        = Shift & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier);
    // The default mode survives only with soKeepSelMode set and none of the three keys held.
    // Otherwise Alt gives msColumn, Ctrl+Alt gives msLine, and Shift or Ctrl alone gives msNone.
    if (keys || !FOptions.testFlag(soKeepSelMode)) {
        mode = msNone;
        if (keys.testFlag(Qt::AltModifier))
            mode = keys.testFlag(Qt::ControlModifier) ? msLine : msColumn;
    }
    if (OnGetMouseSelMode)
        OnGetMouseSelMode(this, Shift, mode);
    return mode;
}

void TCustomSyntaxMemo::RefreshMouseCursor()
{
    // Pressing a modifier key produces no mouse move, so one is made up at the current position
    // and the usual move handling picks the cursor again.
    const QPoint p = MouseClientPos();
    if (!viewport()->rect().contains(p))
        return;
    try {
        // No button is named as the cause, but those held down are passed on, so a drag in
        // progress still looks like one.
        QMouseEvent move(QEvent::MouseMove, QPointF(p), QPointF(viewport()->mapToGlobal(p)),
            Qt::NoButton, QGuiApplication::mouseButtons(),
            QGuiApplication::queryKeyboardModifiers());
        QCoreApplication::sendEvent(viewport(), &move);
    } catch (const std::exception &e) {
        // A cursor that failed to follow a modifier key is not worth a message to the user.
#ifndef NDEBUG
        qWarning("RefreshMouseCursor: %s", e.what());
#else
        Q_UNUSED(e);
#endif
    } catch (...) {
#ifndef NDEBUG
        qWarning("RefreshMouseCursor: unknown exception");
#endif
    }
}

// --- context menu and cancel mode ---------------------------------------------------------------

QMenu *TCustomSyntaxMemo::DefaultPopupMenu() const
{
    return FDefPopup;
}

QMenu *TCustomSyntaxMemo::PopupMenu() const
{
    return FPopupMenu;
}

void TCustomSyntaxMemo::SetPopupMenu(QMenu *Value)
{
    FPopupMenu = Value;
}

QMenu *TCustomSyntaxMemo::CreateDefaultPopup()
{
    // The menu is built anew each time, so its captions, commands and enabled states match the
    // present state. On the first call the pointer is null and the delete does nothing.
    delete FDefPopup.data();
    if (!FDefaultPopup || FPopupMenu)
        return nullptr;
    auto *menu = new QMenu(this);
    const TSyntKeyMapping *mapping = FKeyMapping ? FKeyMapping : DefaultKeyMapping();
    // Command numbers in menu order (0 is a separator) with their captions from the language
    // texts: the command table's names are identifiers, in English.
    static constexpr struct
    {
        int Command;
        const char16_t *Key, *BuiltIn;
    } Items[] = {{304, u"Annuler", u"&Annuler"}, {305, u"Refaire", u"Re&faire"},
        {0, nullptr, nullptr}, {302, u"Couper", u"C&ouper"}, {301, u"Copier", u"&Copier"},
        {303, u"Coller", u"Co&ller"}, {307, u"Supprimer", u"&Supprimer"}, {0, nullptr, nullptr},
        {306, u"SelTout", u"&Tout sélectionner"}};
    for (const auto &[command, key, builtIn] : Items) {
        if (command == 0) {
            menu->addSeparator();
            continue;
        }
        if (!mapping->CommandByID(command))
            continue;
        QAction *action = menu->addAction(UiText(
            QStringLiteral("Actions"), QString::fromUtf16(key), QString::fromUtf16(builtIn)));
        action->setData(command);
        action->setEnabled(IsCommandEnabled(command));
        // The number is copied into the handler under a new name, because a structured binding
        // can't be captured directly before C++20.
        connect(action, &QAction::triggered, this, [this, id = command] { ExecCommand(id); });
    }
    FDefPopup = menu;
    return menu;
}

bool TCustomSyntaxMemo::ShowContextMenu(QContextMenuEvent *Event)
{
    QMenu *menu = FPopupMenu ? FPopupMenu.data() : CreateDefaultPopup();
    if (!menu)
        return false;
    // popup() returns at once while the menu is still open, so the default menu must outlive this
    // call. It is a child of the control and stays until the next one is built.
    menu->popup(Event->globalPos());
    Event->accept();
    return true;
}

// Ends whatever the mouse had under way. FScrollTimer is a different timer from FTimerScroll,
// which StopAutoScroll stops.
void TCustomSyntaxMemo::CancelMode()
{
    ResetHint();
    FDragging = false;
    FDraggedTextMargin = nullptr;
    if (FScrollTimer)
        FScrollTimer->stop();
    FDragText = false;
    StopAutoScroll();
}

void TCustomSyntaxMemo::changeEvent(QEvent *Event)
{
    // The event arrives on both gaining and losing activation; only the loss cancels.
    if (Event->type() == QEvent::ActivationChange && !isActiveWindow())
        CancelMode();
    TKCustomControl::changeEvent(Event);
}

QPoint TCustomSyntaxMemo::MouseClientPos() const
{
    return viewport()->mapFromGlobal(QCursor::pos());
}
