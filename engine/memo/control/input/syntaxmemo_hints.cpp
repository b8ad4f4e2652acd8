// Hover hints of the editor control: the state machine of the hint clock (idle, waiting for the
// delay, showing for a display time), the sense area the mouse may move in without resetting
// it, and the choice of hint for a point: folded-lines preview, gutter objects, folded label,
// tokens.
#include "engine/memo/control/syntaxmemo.h"

#include "engine/memo/layout/collapsedranges.h"
#include "engine/memo/layout/lineinfo.h"
#include "engine/memo/layout/visuallines.h"
#include "engine/memo/paint/hintwindow.h"
#include "engine/memo/settings/gutter.h"
#include "engine/memo/settings/hintprops.h"
#include "engine/memo/settings/margins.h"
#include "engine/text/source/embeddedobjects.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/syntax/clientanalyzer.h"

#include <QScreen>
#include <QTimer>

namespace {

// The clock of a shown editor: its single-shot-like hint timer.
class TTimerHintClock : public TCustomSyntaxMemo::THintClock
{
public:
    // The clock borrows the timer by reference and does not own it, so the timer has to outlive
    // the clock.
    explicit TTimerHintClock(QTimer &Timer) : FTimer(Timer) {}
    void Start(int Interval) override { FTimer.start(Interval); }
    void Stop() override { FTimer.stop(); }
    bool Active() const override { return FTimer.isActive(); }
    int Interval() const override { return FTimer.interval(); }

private:
    QTimer &FTimer;
};

} // namespace

// Built on first use: the timer's timeout is connected together with the default clock, so a clock
// handed in through SetHintClock beforehand keeps this connection from being made. The function
// dereferences FHintTimer, which is why ResetHint and HintMouseMove test that pointer first.
TCustomSyntaxMemo::THintClock &TCustomSyntaxMemo::HintClock()
{
    if (!FHintClock) {
        FHintClock = std::make_unique<TTimerHintClock>(*FHintTimer);
        connect(FHintTimer.get(), &QTimer::timeout, this, [this] { HintTimerFired(); });
    }
    return *FHintClock;
}

// Takes ownership of the clock. The timer is stopped first so that a delay already running on it
// cannot fire into HintTimerFired beside the new clock.
void TCustomSyntaxMemo::SetHintClock(std::unique_ptr<THintClock> Clock)
{
    if (FHintTimer)
        FHintTimer->stop();
    FHintClock = std::move(Clock);
}

TCustomSyntaxMemo::THintState TCustomSyntaxMemo::HintState() const
{
    // The showing flag is tested before the clock because the clock also runs while a hint is on
    // display; an active clock alone would read as waiting.
    if (FHintShowing)
        return hsShowing;
    // Reads the member directly, since HintClock() would create a clock; with none created yet the
    // state is idle.
    return FHintClock && FHintClock->Active() ? hsWaiting : hsIdle;
}

void TCustomSyntaxMemo::ResetHint()
{
    if (!FHintTimer || FDestroying)
        return;
    if (FHint)
        FHint->ResetLines();
    FHintShowing = false;
    HintClock().Stop();
    if (FHint && FHint->isVisible())
        FHint->hide();
    // An empty rectangle contains no point, so the next mouse move gets past the test in
    // HintMouseMove and starts a new delay.
    FHintSense = QRect();
}

// Each move outside the sense area hides the hint and restarts the delay, so a hint appears only
// once the mouse has rested for DelayBefore. A move inside the area changes nothing, and a running
// display time keeps counting.
void TCustomSyntaxMemo::HintMouseMove(QPoint P)
{
    if (FHintSense.contains(P) || !FHintTimer || FDestroying)
        return;
    ResetHint();
    HintClock().Start(FHintProps->DelayBefore());
}

// One clock serves both phases, and FHintShowing tells which of them has ended: the display time,
// which hides the hint, or the delay, which looks one up.
void TCustomSyntaxMemo::HintTimerFired()
{
    UpdateCaret();
    if (FHintShowing) {
        ResetHint();
        return;
    }
    // Stopped before the lookup, so that finding no hint leaves the clock idle instead of firing
    // again; ShowTextHint restarts it with the display time.
    HintClock().Stop();
    ShowHintAt(MouseClientPos());
}

QRect TCustomSyntaxMemo::HintDesktop() const
{
    const QScreen *s = screen();
    // The rectangle spans the whole virtual desktop, not one monitor; the fixed size stands in
    // when the widget has no screen.
    return s ? s->availableVirtualGeometry() : QRect(0, 0, 1024, 768);
}

// Leaves FHintSense alone, so callers set it themselves. Q is in viewport coordinates. With a
// desktop from 0 to 1920 and the hint at x 1800, WholeWidth allows 1915 pixels for the text and
// lets the hint slide left; otherwise only the 115 pixels to the right are offered.
void TCustomSyntaxMemo::ShowTextHint(const QString &Text, QPoint Q, int Time, bool WholeWidth)
{
    if (!FHint)
        return;
    const QPoint g = viewport()->mapToGlobal(Q);
    const QRect desk = HintDesktop();
    // Computed from left and width because QRect::right() is one less than the true edge.
    const int deskRight = desk.left() + desk.width();
    const int width = (WholeWidth ? desk.width() : deskRight - g.x()) - 5;
    QRect r = FHint->CalcHintRect(width, Text);
    r.moveTopLeft(g);
    // The hint stays 5 pixels inside the desktop's right edge.
    if (r.left() + r.width() > deskRight - 5)
        r.moveLeft(deskRight - 5 - r.width());
    FHint->ActivateHint(r, Text);
    FHint->repaint();
    FHintShowing = true;
    HintClock().Start(Time);
}

void TCustomSyntaxMemo::ShowRectHint(const QString &Text, const QRect &R)
{
    FHintSense = R;
    ShowTextHint(Text, QPoint(R.left(), R.top() + R.height()), FHintProps->TimeGutter(), true);
}

void TCustomSyntaxMemo::ShowCollapsedHint(int Line, const QRect &Sense)
{
    const TCollapsedRange *fold = Collapsed()->GetCollapsed(Line);
    if (!fold)
        return;
    const int first = FHintProps->ShowFirstLine() ? Line : Line + 1;
    const int last = Line + std::min(fold->LineCount() - 1, FHintProps->CollapsedLines());
    FHintProps->SetHintLines(first, last);
    FHintSense = Sense;
    int top = 0, bottom = 0;
    GetLineTop(Line, top, bottom);
    // The text is empty because the preview is described by the line range set above.
    ShowTextHint(QString(), QPoint(FMargin.left(), bottom - 1), FHintProps->TimeCollapsed(), false);
}

void TCustomSyntaxMemo::ShowHintAt(QPoint P)
{
    if (!FHint || !FHintProps || FDestroying)
        return;
    const QPoint c = MouseToCaret(P.x(), P.y());
    // A hidden gutter counts as zero pixels wide, so points from x 0 onwards go to the text.
    const int gutter = FGutter->Visible() ? FGutter->Width() : 0;
    if (P.x() < gutter)
        GutterHintAt(P, c);
    else
        TextHintAt(P, c);
}

// The fold button is tried before the gutter objects, and the first object hit wins. Returns
// whether a hint was found.
bool TCustomSyntaxMemo::GutterHintAt(QPoint P, QPoint C)
{
    const auto kinds = FHintProps->ShowHints();
    if (C.y() < 0 || C.y() >= Lines()->Count())
        return false;
    int top = 0, bottom = 0;
    GetLineTop(C.y(), top, bottom);
    const QRect button = FGutter->ExpBtnRect(top, bottom);
    if (button.contains(P) && IsLineCollapsed(C.y()) == 1
        && kinds.testFlag(THintProps::shCollapsed)) {
        ShowCollapsedHint(C.y(), button);
        return true;
    }
    if (!kinds.testFlag(THintProps::shGutter))
        return false;
    // From here on there is no early return, so the collected objects are released by
    // ClearGutterObjects on both outcomes.
    CollectGutterObjects(C.y());
    bool shown = false;
    const TLineInfo *info = GetLineInfo(C.y());
    for (const TCustomGutterObject *object : GutterObjects()) {
        const QRect bounds = object->Bounds();
        if (bounds.isEmpty() || object->Hint().isEmpty())
            continue;
        std::vector<QRect> tested;
        if (object->SubLine() == -2) {
            // Drawn on every continuation row: tested centred in each of them.
            int rowTop = top;
            for (int j = 0; j < info->LineCount(); ++j) {
                const int h = info->Heights(j);
                // The first row is skipped but its height still counts. With top 100, three rows
                // of 20 and an object 10 high, the tested tops are 125 and 145.
                if (j > 0)
                    tested.push_back(QRect(bounds.left(), rowTop + (h - bounds.height()) / 2,
                        bounds.width(), bounds.height()));
                rowTop += h;
            }
        } else {
            tested.push_back(bounds);
        }
        for (const QRect &r : tested) {
            // Set for each candidate before the test, so the rectangle that was hit remains as the
            // sense area; after a complete miss it is cleared below.
            FHintSense = r;
            if (r.contains(P)) {
                ShowTextHint(object->Hint(), MouseClientPos() + QPoint(0, 16),
                    FHintProps->TimeGutter(), true);
                shown = true;
                break;
            }
        }
        if (shown)
            break;
    }
    if (!shown)
        FHintSense = QRect();
    ClearGutterObjects();
    return shown;
}

// Sources are tried in a fixed order, and the first match ends the search: folded label, embedded
// object, text margin, token.
bool TCustomSyntaxMemo::TextHintAt(QPoint P, QPoint C)
{
    Q_UNUSED(P);
    const QPoint m = MouseClientPos();
    const int n = Lines()->Count();
    if (FCollapseStyle != csLineSeparator
        && FHintProps->ShowHints().testFlag(THintProps::shCollapsed)) {
        int offset = m.y();
        const int line = LineAtPos(offset);
        int pos = 0;
        if (line >= 0 && line < n && !GetCollapsedText(line, pos).isEmpty()) {
            TLineInfo *info = GetLineInfo(line);
            TLayoutCanvasGuard guard(*this, LayoutSpare());
            const QPoint size = ProcessLine(guard.Canvas(), *info, line, ptTestOverCollapsed,
                LineRect(line), QPoint(m.x(), offset));
            const QPoint l = CaretToMouse(StrPosToCaretPos(pos).x(), line);
            if (size.x() > 0 && l.x() <= m.x() && m.x() <= l.x() + size.x()) {
                ShowCollapsedHint(line, QRect(l.x(), l.y(), size.x(), size.y()));
                return true;
            }
        }
    }
    if (FEmbObjects && FTextSource == FEmbObjects) {
        int offset = m.y();
        const int line = LineAtPos(offset);
        if (line >= 0 && line < n) {
            TLineInfo *info = GetLineInfo(line);
            TLayoutCanvasGuard guard(*this, LayoutSpare());
            const int index = ProcessLine(
                guard.Canvas(), *info, line, ptTestOverImage, LineRect(line), QPoint(m.x(), offset))
                                  .x();
            const TecCustomEmbeddedObject *object
                = index >= 0 && index < FEmbObjects->Count() ? FEmbObjects->Items(index) : nullptr;
            if (object && !object->Hint().isEmpty()) {
                const QPoint cp = StrPosToCaretPos(object->Position());
                const QPoint e = CaretToMouse(cp.x(), cp.y());
                const int w = object->GetSize(viewport(), &guard.Canvas()).width();
                // The object lies to the left of the caret position found for it: with e.x() 200
                // and a width of 48 it covers x 152 to 199. Both corners belong to the QRect,
                // hence the subtracted ones.
                ShowRectHint(object->Hint(),
                    QRect(QPoint(e.x() - w, e.y()), QPoint(e.x() - 1, e.y() + LineHeight(cp) - 1)));
                return true;
            }
        }
    }
    const int cellWidth = DefTextExt().width();
    for (int i = 0; i < FTextMargins->Count(); ++i) {
        const TecTextMargin *margin = FTextMargins->Items(i);
        if (!margin->Visible() || margin->Hint().isEmpty())
            continue;
        // Position is in pixels for absolute margins and in columns otherwise. With cells of 8, a
        // left margin of 50, a scroll of 3 and Position 80, x is 50 + 80 - 24 = 106 or 77 * 8 + 50
        // = 666.
        const int x = FTextMargins->AbsolutePos()
            ? FMargin.left() + margin->Position() - ScrollPosX() * cellWidth
            : (margin->Position() - ScrollPosX()) * cellWidth + FMargin.left();
        // The margin is a thin line, so two pixels on either side count as a hit, and the sense
        // area becomes a small box around the mouse.
        if (std::abs(x - m.x()) <= 2) {
            FHintSense = QRect(m - QPoint(5, 5), m + QPoint(5, 5));
            ShowTextHint(margin->Hint(), m + QPoint(5, 5), FHintProps->TimeGutter(), false);
            return true;
        }
    }
    TClientSyntAnalyzer *anal = SyntObj();
    // The range of C.y() is checked before LineLength uses it. A point past the end of its line
    // gets no token hint.
    if (!anal || C.x() < 0 || C.y() < 0 || C.y() >= n || C.x() >= LineLength(C.y())
        || !FHintProps->ShowHints().testFlag(THintProps::shTokens))
        return false;
    const int token = anal->TokenAtPos(CaretPosToStrPos(C));
    if (token < 0)
        return false;
    QString text;
    DoGetTokenHint(token, text);
    if (text.isEmpty())
        return false;
    const TSyntToken &t = anal->Tags(token);
    const QPoint sc = StrPosToCaretPos(t.StartPos());
    const QPoint ec = StrPosToCaretPos(t.EndPos());
    const QPoint s = CaretToMouse(sc.x(), sc.y());
    const QPoint e = CaretToMouse(ec.x(), ec.y());
    const int lh = LineHeight(C);
    if (e.y() > s.y()) {
        // A token over several rows: its whole width counts, so moving along a row keeps it.
        FHintSense = QRect(QPoint(FMargin.left(), s.y()),
            QPoint(viewport()->width() - FMargin.right() - 1, e.y() + lh - 1));
        ShowTextHint(text, m + QPoint(0, 16), FHintProps->TimeTokens(), true);
    } else {
        // The end position is exclusive. A token from x 100 to 148 at y 40 with line height 18
        // senses 100 to 147 by 40 to 57, and its hint opens directly below at y 58.
        FHintSense = QRect(s, QPoint(e.x() - 1, e.y() + lh - 1));
        ShowTextHint(text, QPoint(s.x(), e.y() + lh), FHintProps->TimeTokens(), true);
    }
    return true;
}
