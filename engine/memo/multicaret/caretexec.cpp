// Editing and navigation commands run once per extra caret, from the last caret in the text to
// the first, inside one update (one undo group).
//
// A command costs O(carets): a caret's edit changes only text at or after its own place, so it
// can move only the carets already done. Those are kept as text offsets with one pending delta
// (TCaretTrack) that every change of the text moves, and turned back into positions once, at
// the end. So a caret keeps pointing at its text whatever the edit did (a split, a join, a
// multi-line paste, an indentation), without a pass over the caret list per caret.

#include "engine/memo/multicaret/multicaretmemo.h"

#include "engine/memo/keys/editorcommands.h"
#include "engine/memo/settings/tablist.h"
#include "engine/text/chars/clipboardtext.h"
#include "engine/text/store/anchoredoffsets.h"
#include "engine/text/store/memostrings.h"

#include <QMimeData>
#include <QWidget>

#include <algorithm>
#include <climits>

namespace {

using C = TEditorCommand;

bool IsSelecting(int Command)
{
    return Command > SelectShift && Command < ColumnShift;
}

// Commands whose carets keep their selections for the step.
bool KeepsSelections(int Command)
{
    switch (C(Command)) {
    case C::Copy:
    case C::Cut:
    case C::Paste:
    case C::DeleteChar:
    case C::InsertChar:
    case C::InsertString:
        return true;
    default:
        return false;
    }
}

bool ChangesText(int Command)
{
    const auto in = [Command](C First, C Last) {
        return Command >= CommandNumber(First) && Command <= CommandNumber(Last);
    };
    return in(C::Cut, C::Paste) || in(C::BackDeleteChar, C::DeleteLine)
        || in(C::NewLine, C::SoftBreakLine) || in(C::Indent, C::InsertTabChar);
}

// Without selections these act on a whole line: once per line, by its first caret.
bool OncePerLine(int Command)
{
    const C cmd = C(Command);
    return cmd == C::Copy || cmd == C::Cut || cmd == C::DeleteLine || cmd == C::Indent
        || cmd == C::Unindent;
}

bool MergesForward(int Command)
{
    switch (Command) {
    case CommandNumber(C::Right) + SelectShift:
    case CommandNumber(C::Down) + SelectShift:
    case CommandNumber(C::WordRight) + SelectShift:
    case CommandNumber(C::LineEnd) + SelectShift:
    case CommandNumber(C::PageDown) + SelectShift:
    case CommandNumber(C::PageRight) + SelectShift:
    case CommandNumber(C::PageBottom) + SelectShift:
    case CommandNumber(C::TextEnd) + SelectShift:
    case CommandNumber(C::LastChar) + SelectShift:
        return true;
    default:
        return false;
    }
}

// Line breaks (CR LF, CR or LF each count one) and the characters before the first one.
int CountBreaks(const QString &S)
{
    int n = 0;
    for (int i = 0; i < S.size(); ++i) {
        if (S[i] == u'\r') {
            ++n;
            if (i + 1 < S.size() && S[i + 1] == u'\n')
                ++i;
        } else if (S[i] == u'\n') {
            ++n;
        }
    }
    return n;
}

int FirstLineLength(const QString &S)
{
    for (int i = 0; i < S.size(); ++i)
        if (S[i] == u'\r' || S[i] == u'\n')
            return i;
    return int(S.size());
}

} // namespace

// The carets done so far (indexes First..n-1, in text order) as offsets: caret j stands at
// Offs[j] + Delta, Extra[j] columns beyond its line's end. A change before them moves Delta only;
// the few carets a change reaches into are set one by one. While a command runs at the carets,
// the track is registered with the control's keepers of text offsets (Anchors()), so the carets
// already done follow every change of the text.
struct TSyntaxMemo::TCaretTrack final : IOffsetAnchor
{
    TCaretTrack(TSyntaxMemo &AMemo, std::vector<int> &AOffs, std::vector<int> &AExtra)
        : Memo(AMemo), Offs(AOffs), Extra(AExtra)
    {}
    TSyntaxMemo &Memo;
    std::vector<int> &Offs, &Extra;
    int Delta = 0;
    int First = 0;
    bool Changed = false;
    int At(int J) const { return Offs[size_t(J)] + Delta; }
    void TextChanged(const TTextEdit &Edit) override;
};

// Every change of a command at many carets would otherwise ask for a repaint and report a
// change (to OnChange and the screen readers) once per caret; the command asks and reports
// once, after the text is done.
class TSyntaxMemo::TQuietScope
{
public:
    explicit TQuietScope(TSyntaxMemo &Memo)
        : FMemo(Memo), FWasQuiet(Memo.FQuiet), FUpdates(Memo.viewport()->updatesEnabled())
    {
        FMemo.FQuiet = true;
        if (FUpdates)
            FMemo.viewport()->setUpdatesEnabled(false);
    }
    ~TQuietScope()
    {
        FMemo.FQuiet = FWasQuiet;
        if (FUpdates)
            FMemo.viewport()->setUpdatesEnabled(true); // repaints the whole view
    }
    TQuietScope(const TQuietScope &) = delete;
    TQuietScope &operator=(const TQuietScope &) = delete;

private:
    TSyntaxMemo &FMemo;
    bool FWasQuiet;
    bool FUpdates;
};

void TSyntaxMemo::DoChange()
{
    if (!FQuiet)
        engine::TSyntaxMemo::DoChange();
}

void TSyntaxMemo::TCaretTrack::TextChanged(const TTextEdit &Edit)
{
    const int Pos = Edit.Pos;
    const int Count = Edit.Count;
    TCaretTrack *t = this;
    if (Count == 0)
        return;
    t->Changed = true;
    const int n = int(t->Offs.size());
    if (Pos < 0) {
        // The whole text went: every caret to its start.
        for (int j = t->First; j < n; ++j)
            t->Offs[size_t(j)] = -t->Delta, t->Extra[size_t(j)] = 0;
        return;
    }
    int j = t->First;
    if (Count > 0) {
        // Carets before the insertion stay (their offsets absorb the new delta).
        for (; j < n && t->At(j) < Pos; ++j)
            t->Offs[size_t(j)] -= Count;
        // A caret beyond the end of the line the text goes to keeps its column while text of
        // one line fills the line up to it.
        for (int v = j; v < n && t->At(v) == Pos; ++v) {
            int &extra = t->Extra[size_t(v)];
            if (extra == 0)
                continue;
            const QString ins = Memo.Lines()->SubString(Pos + 1, Count);
            if (FirstLineLength(ins) < Count)
                continue;
            const int fill = std::min(extra, Count);
            extra -= fill;
            t->Offs[size_t(v)] += fill - Count;
        }
        t->Delta += Count;
        return;
    }
    const int len = -Count;
    for (; j < n && t->At(j) < Pos; ++j)
        t->Offs[size_t(j)] += len;
    // Carets inside the deleted text keep their distance from its start, within its line and
    // never past the carets after them.
    int k = j;
    while (k < n && t->At(k) < Pos + len)
        ++k;
    if (k > j) {
        const QPoint at = Memo.StrPosToCaretPos(Pos);
        const int room = Memo.LineLength(at.y()) - at.x();
        int limit = k < n ? t->At(k) - len : INT_MAX;
        for (int i = k - 1; i >= j; --i) {
            const int to = std::min({Pos + std::min(t->At(i) - Pos, std::max(room, 0)), limit});
            t->Offs[size_t(i)] = to - (t->Delta - len);
            t->Extra[size_t(i)] = 0;
            limit = to;
        }
    }
    t->Delta -= len;
}

QPoint TSyntaxMemo::ClampedCaret(QPoint P, int *Len) const
{
    const int count = Lines()->Count();
    P.setY(std::clamp(P.y(), 0, std::max(count - 1, 0)));
    P.setX(std::max(P.x(), 0));
    const int len = count == 0 ? 0 : LineLength(P.y());
    if (Options().testFlag(soKeepCaretInText) || count == 0)
        P.setX(std::min(P.x(), len));
    if (Len)
        *Len = len;
    return P;
}

int TSyntaxMemo::CaretOffset(QPoint P, int Len) const
{
    const TSyntMemoStrings *lines = Lines();
    if (P.y() >= lines->Count())
        return lines->TextLength();
    if (P.y() < 0)
        return 0;
    return lines->LineIndex(P.y()) - 1 + std::clamp(P.x(), 0, Len);
}

bool TSyntaxMemo::ReplaceAtCaret(int Pos, int Count, const QString &Text)
{
    if (Count == 0 && Text.isEmpty())
        return true;
    return ReplaceText(Pos, Count, Text);
}

// --- edit primitives -------------------------------------------------------------------------

void TSyntaxMemo::InsertAtCaret(const QString &Text, QPoint &P, int &DX, int &DY)
{
    int len = 0;
    P = ClampedCaret(P, &len);
    // Virtual space is filled up to the caret with the same change, so one refusal keeps both.
    const QString fill = P.x() > len ? QString(P.x() - len, QLatin1Char(' ')) : QString();
    const int over
        = ReplaceMode() ? std::clamp(std::min(int(Text.size()), len - P.x()), 0, len) : 0;
    const int at = CaretOffset(P, len);
    if (!ReplaceAtCaret(at, over, fill.isEmpty() ? Text : fill + Text))
        return;
    const int k = FirstLineLength(Text);
    const int breaks = CountBreaks(Text);
    if (!ReplaceMode())
        DX += k;
    DY += breaks;
    // The caret goes after what it inserted, on the last line of a text of several lines.
    int tail = int(Text.size());
    while (tail > 0 && Text[tail - 1] != u'\r' && Text[tail - 1] != u'\n')
        --tail;
    P = breaks == 0 ? QPoint(P.x() + k, P.y()) : QPoint(int(Text.size()) - tail, P.y() + breaks);
}

void TSyntaxMemo::DeleteCaretSel(QPoint &P, int N, int &DX, int &DY)
{
    const int s = GetCaretSel(N);
    if (s == 0)
        return;
    P = ClampedCaret(P);
    const int off = CaretPosToStrPos(P);
    const int start = std::clamp(std::min(off, off + s), 0, TextLength());
    const int count = std::min(std::abs(s), TextLength() - start);
    const QString old = Lines()->SubString(start + 1, count);
    if (!ReplaceAtCaret(start, count, QString()))
        return;
    P = StrPosToCaretPos(start);
    FCaretsSel[size_t(N)] = 0;
    DX -= FirstLineLength(old);
    DY -= CountBreaks(old);
}

void TSyntaxMemo::BackspaceAtCaret(QPoint &P, int &DX, int &DY)
{
    P = ClampedCaret(P);
    const int len = LineLength(P.y());
    if (P.x() > len) {
        // In virtual space there is nothing to delete: the caret only steps back.
        P.rx() -= 1;
        return;
    }
    if (P.x() > 0) {
        if (ReplaceAtCaret(CaretPosToStrPos(P) - 1, 1, QString())) {
            P.rx() -= 1;
            DX = -1;
        }
        return;
    }
    if (P.y() == 0)
        return;
    const int prev = P.y() - 1, prevLen = LineLength(prev);
    const int end = CaretPosToStrPos(QPoint(prevLen, prev));
    if (ReplaceAtCaret(end, Lines()->LineSpace(prev) - prevLen, QString())) {
        P = QPoint(prevLen, prev);
        DY = -1;
    }
}

void TSyntaxMemo::ShiftCarets(QPoint O, int DX, int DY)
{
    for (QPoint &c : FCarets) {
        if (c.y() == O.y() && c.x() > O.x()) {
            if (DX <= DxLineBreak)
                c = QPoint(c.x() - O.x() + (DxLineBreak - DX), c.y() + DY);
            else
                c.rx() += DX;
        } else if (c.y() > O.y()) {
            c.ry() += DY;
        }
        c = ClampedCaret(c);
    }
}

// --- caret snapshots -----------------------------------------------------------------------------

void TSyntaxMemo::PushCaretsUndo()
{
    FListUndo.push_back(FCarets);
    const int limit = Lines()->UndoLimit() > 0 ? Lines()->UndoLimit() : 1000;
    while (int(FListUndo.size()) > limit)
        FListUndo.pop_front();
}

bool TSyntaxMemo::PopCaretsUndo()
{
    if (FListUndo.empty())
        return false;
    FCarets = std::move(FListUndo.back());
    FListUndo.pop_back();
    for (QPoint &c : FCarets)
        c = ClampedCaret(c);
    FCaretsCoord.assign(FCarets.size(), QPoint());
    FCaretsSel.assign(FCarets.size(), 0);
    return true;
}

// --- selections of selecting commands ------------------------------------------------------------

void TSyntaxMemo::MergeCaretSelections(bool Forward)
{
    const int n = CaretsCount();
    struct TSpan
    {
        QPoint Caret;
        int Sel, Lo, Hi;
    };
    std::vector<TSpan> kept;
    kept.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        const QPoint c = FCarets[size_t(i)];
        const int off = CaretPosToStrPos(c);
        const int anchor = i < int(FListOffsets.size()) ? FListOffsets[size_t(i)] : off;
        const int sel = FCaretsSelEnabled ? anchor - off : 0;
        TSpan span {c, sel, std::min(off, off + sel), std::max(off, off + sel)};
        // Ranges that overlap or touch become one, whose caret stands at its end (Forward) or
        // start; a union may reach back over earlier kept ranges too.
        while (!kept.empty() && span.Lo <= kept.back().Hi && kept.back().Lo <= span.Hi) {
            const TSpan prev = kept.back();
            kept.pop_back();
            const int lo = std::min(prev.Lo, span.Lo), hi = std::max(prev.Hi, span.Hi);
            span = Forward ? TSpan {StrPosToCaretPos(hi), lo - hi, lo, hi}
                           : TSpan {StrPosToCaretPos(lo), hi - lo, lo, hi};
        }
        kept.push_back(span);
    }
    FCarets.clear();
    FCaretsSel.clear();
    for (const TSpan &s : kept) {
        FCarets.push_back(s.Caret);
        FCaretsSel.push_back(FCaretsSelEnabled ? s.Sel : 0);
    }
    FCaretsCoord.resize(FCarets.size());
    if (FMouseDownCaret >= CaretsCount())
        FMouseDownCaret = -1;
    if (CaretsCount() <= 1)
        RemoveCarets(true);
}

// --- the command ---------------------------------------------------------------------------------

bool TSyntaxMemo::NavigateCaret(int Command, QPoint &P)
{
    const C c = C(Command > SelectShift ? Command - SelectShift : Command);
    const int count = Lines()->Count();
    const bool keep = Options().testFlag(soKeepCaretInText);
    const int x = P.x(), y = P.y();
    const int len = LineLength(y);
    switch (c) {
    case C::Left:
        if (x > 0)
            P = SkipHidden(x - 1, y, false);
        else if (y > 0)
            P = SkipHidden(LineLength(y - 1), y - 1, false);
        return true;
    case C::Right:
        if (keep && x >= len) {
            if (y < count - 1)
                P = SkipHidden(0, y + 1, true);
        } else {
            P = SkipHidden(x + 1, y, true);
        }
        return true;
    case C::Up:
    case C::Down:
        if ((c == C::Up && y > 0) || (c == C::Down && y < count - 1)) {
            P.ry() += c == C::Up ? -1 : 1;
            if (keep)
                P.setX(std::min(x, LineLength(P.y())));
        }
        return true;
    case C::WordLeft:
    case C::WordRight:
        P = StrPosToCaretPos(DoWordJumpPos(CaretPosToStrPos(P), c == C::WordRight));
        return true;
    case C::LineStart:
    case C::FirstChar:
        P.setX(0);
        return true;
    case C::LineEnd:
    case C::LastChar:
        if (x == len) {
            const QString s = Lines()->Get(y);
            int i = x;
            while (i > 0 && s.at(i - 1) == QLatin1Char(' '))
                --i;
            P.setX(i);
        } else {
            P.setX(len);
        }
        return true;
    default:
        return Command >= CommandNumber(C::Left) && Command <= ColumnShift;
    }
}

void TSyntaxMemo::RunCaretStep(int Command, int N, bool AnySel, QPoint &P, QString &Clip)
{
    if (Command <= ColumnShift) {
        NavigateCaret(Command, P);
        return;
    }
    const C cmd = C(Command);
    int dx = 0, dy = 0;
    TSyntMemoStrings *lines = Lines();
    // The caret's line, for the commands that read it (typing and pasting go by the caret).
    const bool byCaret = cmd == C::Paste || cmd == C::BackDeleteChar || cmd == C::InsertChar
        || cmd == C::InsertString || cmd == C::Tab || cmd == C::InsertTabChar;
    const int len = byCaret ? 0 : LineLength(P.y());
    const int lineStart = byCaret ? 0 : CaretOffset(QPoint(0, P.y()), len);
    const int off = byCaret ? 0 : CaretOffset(P, len);
    switch (cmd) {
    case C::Copy:
    case C::Cut:
        if (AnySel) {
            const int s = GetCaretSel(N);
            if (s == 0)
                return;
            Clip.prepend(
                lines->SubString(std::min(off, off + s) + 1, std::abs(s)) + QStringLiteral("\r\n"));
            if (cmd == C::Cut)
                DeleteCaretSel(P, N, dx, dy);
        } else {
            Clip.prepend(lines->Get(P.y()) + QStringLiteral("\r\n"));
            if (cmd == C::Cut)
                ReplaceAtCaret(lineStart, lines->LineSpace(P.y()), QString());
        }
        return;
    case C::Paste:
        DeleteCaretSel(P, N, dx, dy);
        InsertAtCaret(FListClip.size() == CaretsCount() ? FListClip.at(N) : Clip, P, dx, dy);
        return;
    case C::BackDeleteChar:
        BackspaceAtCaret(P, dx, dy);
        return;
    case C::DeleteChar:
        if (AnySel) {
            DeleteCaretSel(P, N, dx, dy);
        } else if (P.x() < len) {
            ReplaceAtCaret(off, 1, QString());
        } else if (P.y() < lines->Count() - 1) {
            // Past the end the line is filled up to the caret, so the next line joins there.
            if (P.x() > len && !ReplaceAtCaret(off, 0, QString(P.x() - len, QLatin1Char(' '))))
                return;
            const int end = CaretPosToStrPos(QPoint(LineLength(P.y()), P.y()));
            ReplaceAtCaret(end, lines->LineSpace(P.y()) - LineLength(P.y()), QString());
        }
        return;
    case C::DeleteWord:
        ReplaceAtCaret(off, std::max(DoWordJumpPos(off, true) - off, 0), QString());
        return;
    case C::BackDeleteWord: {
        const int from = std::min(DoWordJumpPos(off, false), off);
        if (ReplaceAtCaret(from, off - from, QString()))
            P = StrPosToCaretPos(from);
        return;
    }
    case C::DeleteToLineStart:
        if (ReplaceAtCaret(lineStart, std::min(len, P.x()), QString()))
            P.setX(0);
        return;
    case C::DeleteToLineEnd:
        if (P.x() < len)
            ReplaceAtCaret(off, len - P.x(), QString());
        return;
    case C::DeleteLine:
        ReplaceAtCaret(lineStart, lines->LineSpace(P.y()), QString());
        return;
    case C::NewLine:
    case C::BreakLine:
    case C::SoftBreakLine: {
        int w = 0;
        if (cmd != C::BreakLine && Options().testFlag(soAutoIndentMode))
            w = PrevIndent(P.y(), LinesPosToLog(P).x() + 1);
        const QString indent = w > 0 ? GetIndentString(w, false) : QString();
        const QString brk = cmd == C::SoftBreakLine ? QStringLiteral("\n") : TextLineBreak();
        if (ReplaceAtCaret(off, 0, brk + indent) && cmd != C::BreakLine)
            P = QPoint(int(indent.size()), P.y() + 1);
        return;
    }
    case C::InsertChar:
    case C::InsertString:
        // Clip holds the typed text, made once for all the carets.
        DeleteCaretSel(P, N, dx, dy);
        if (!Clip.isEmpty())
            InsertAtCaret(Clip, P, dx, dy);
        return;
    case C::Indent:
    case C::Unindent: {
        if (ReadOnly())
            return;
        IndentLines(P.y(), P.y(), cmd == C::Indent ? BlockIndent() : -BlockIndent(), 0, false);
        P.setX(std::max(P.x() + LineLength(P.y()) - len, 0));
        return;
    }
    case C::Tab:
    case C::InsertTabChar: {
        const int v = LinesPosToLog(P).x();
        QString text;
        if (cmd == C::InsertTabChar || TabMode() == tmTabChar)
            text = QStringLiteral("\t");
        else if (TabMode() == tmSpaces)
            text = QString(std::max(TabList()->NextTab(v, false) - v, 0), QLatin1Char(' '));
        else if (TabMode() == tmSmartTab)
            text = QString(std::max(SmartTabColumn(P.y(), v) - v, 0), QLatin1Char(' '));
        if (!text.isEmpty())
            InsertAtCaret(text, P, dx, dy);
        return;
    }
    default:
        return;
    }
}

void TSyntaxMemo::ExecCommandForCarets(int Command, void *Data)
{
    const C cmd = C(Command);
    // Preparation.
    SetStaticDraw();
    SortCarets();
    const int n = CaretsCount();
    FListDups.assign(size_t(n), 0);
    for (int i = 1; i < n; ++i)
        FListDups[size_t(i)] = FCarets[size_t(i)].y() == FCarets[size_t(i - 1)].y();
    FListOffsets.clear();
    if (IsSelecting(Command)) {
        FListOffsets.resize(size_t(n));
        for (int i = 0; i < n; ++i)
            FListOffsets[size_t(i)] = CaretPosToStrPos(FCarets[size_t(i)]) + GetCaretSel(i);
    } else if (!KeepsSelections(Command)) {
        std::fill(FCaretsSel.begin(), FCaretsSel.end(), 0);
    }
    if (ChangesText(Command))
        PushCaretsUndo();
    FListClip.clear();
    QString clip;
    if (cmd == C::InsertChar && Data && static_cast<const QChar *>(Data)->unicode() >= 32)
        clip = *static_cast<const QChar *>(Data);
    else if (cmd == C::InsertString && Data)
        clip = QString(static_cast<const QChar *>(Data));
    if (cmd == C::Paste) {
        try {
            if (const QMimeData *data = ClipboardContents()) {
                clip = MimeDataText(data);
                if (const QString brk = TextLineBreak(); brk != QLatin1String("\r\n"))
                    clip.replace(QStringLiteral("\r\n"), brk);
            }
        } catch (const Exception &) {
            clip.clear(); // a clipboard that cannot be read pastes nothing
        }
        FListClip = ClipboardLines(clip);
        if (FListClip.size() != n)
            FListClip.clear();
    }
    const bool anySel
        = std::any_of(FCaretsSel.begin(), FCaretsSel.end(), [](int s) { return s != 0; });
    if ((cmd == C::InsertChar || cmd == C::InsertString) && !clip.isEmpty())
        Lines()->ReserveInsertions(int(std::min<qint64>(qint64(n) * clip.size(), INT_MAX / 4)));

    // The loop, last caret to first; the carets done follow the text through FTrack.
    // The offsets reuse the room of the last command: fresh memory costs more than the edits.
    std::vector<int> nestedOffs, nestedExtra;
    const bool nested = FTrack != nullptr;
    TCaretTrack track {*this, nested ? nestedOffs : FTrackOffs, nested ? nestedExtra : FTrackExtra};
    track.Offs.assign(size_t(n), 0);
    track.Extra.assign(size_t(n), 0);
    track.First = n;
    {
        TQuietScope quiet(*this);
        TUpdateBracket bracket(*this);
        // Only the innermost command's carets follow the text, until it ends.
        struct TTrackScope
        {
            TCaretTrack *&Slot;
            TAnchoredOffsets &Anchors;
            ~TTrackScope()
            {
                Anchors.Unregister(Slot);
                Slot = nullptr;
            }
        } scope {FTrack, *Anchors()};
        Anchors()->Unregister(FTrack);
        FTrack = &track;
        Anchors()->Register(&track);
        for (int i = n - 1; i >= 0; --i) {
            int len = 0;
            QPoint p = ClampedCaret(FCarets[size_t(i)], &len);
            if (track.Changed) {
                // An edit of a later caret may have taken this caret's text: it goes no
                // further than the first caret done.
                if (track.First < n) {
                    const int front = track.At(track.First);
                    if (CaretOffset(p, len) > front)
                        p = StrPosToCaretPos(front);
                }
            }
            if (!(!anySel && OncePerLine(Command) && FListDups[size_t(i)])) {
                try {
                    RunCaretStep(Command, i, anySel, p, clip);
                } catch (const EClipboardBusy &) {
                    // this caret's step ends; the others go on
                }
            }
            len = p.y() < Lines()->Count() ? LineLength(p.y()) : 0;
            track.Offs[size_t(i)] = CaretOffset(p, len) - track.Delta;
            track.Extra[size_t(i)] = std::max(p.x() - len, 0);
            FCarets[size_t(i)] = p; // read no more: the steps left are those of earlier carets
            track.First = i;
        }
        if (track.Changed) {
            for (int i = 0; i < n; ++i) {
                // In the text already unless it stands beyond its line's end.
                QPoint c = StrPosToCaretPos(track.At(i));
                if (const int extra = track.Extra[size_t(i)]; extra != 0)
                    c = ClampedCaret(QPoint(c.x() + extra, c.y()));
                FCarets[size_t(i)] = c;
            }
        }
        if (cmd == C::Copy || cmd == C::Cut) {
            try {
                SetClipboardText(clip);
            } catch (const Exception &) {
                // the copy is lost; the text and the carets stay as they are
            }
        }
    }

    // Completion.
    // The view follows the carets by one line; at the first line there is nothing to scroll.
    if ((Command == CommandNumber(C::Up) || Command == CommandNumber(C::Up) + SelectShift) && n > 0
        && TopLine() > 0 && FCarets.front().y() <= TopLine())
        ExecCommand(CommandNumber(C::ScrollUp));
    if ((Command == CommandNumber(C::Down) || Command == CommandNumber(C::Down) + SelectShift)
        && n > 0 && FCarets.back().y() >= TopLine() + VisibleLines() - 2)
        ExecCommand(CommandNumber(C::ScrollDown));
    if (cmd == C::Undo) {
        {
            TQuietScope quiet(*this);
            Undo();
        }
        if (!PopCaretsUndo())
            for (QPoint &c : FCarets)
                c = ClampedCaret(c);
    }
    if (IsSelecting(Command))
        MergeCaretSelections(MergesForward(Command));
    FListClip.clear();
    DoUpdateCarets();
    if (CaretsCount() > 0)
        SetBlinkingDraw();
    DoChange();
}
