/*
 * Keeps a text in one buffer with a movable gap, beside its line starts, a state per line and,
 * when enabled, an object per line. InsertTxt, DeleteTxt and ReplaceTxt write the undo records
 * asked for and pass on to InsertRaw and DeleteRaw, which change the buffer, patch the index and
 * the lists beside it, and report through Changed. SetTextStr and SetChar write no record and
 * rebuild the index where lines may differ. Offsets count from 0 inside, but LineIndex, SubString,
 * GetChar and SetChar count from 1.
 */
#include "engine/text/store/memostrings.h"

#include "engine/text/chars/charclasses.h"
#include "engine/text/store/sortedlist.h"

#include <QObject>

#include <algorithm>
#include <cstring>

namespace {

constexpr char16_t CR = u'\r';
constexpr char16_t LF = u'\n';

void DisposeObject(QObject *Object)
{
    std::unique_ptr<QObject> owned(Object);
}

} // namespace

TSyntMemoStrings::TSyntMemoStrings() = default;

TSyntMemoStrings::~TSyntMemoStrings()
{
    // The object list holds plain pointers, so objects it owns would leak if the store were not
    // switched off here.
    SetObjectsStore(false, false);
}

void TSyntMemoStrings::Changed(int Pos, int Count, int LineChange)
{
    // The stamp moves before the handler runs, so a handler that reads it already sees the change.
    ++FChangeStamp;
    if (Pos < 0)
        FUndecoded = false; // a new text; a load sets it again after this call
    if (OnChange)
        OnChange(this, Pos, Count, LineChange);
}

// --- the gap ------------------------------------------------------------------------------

QString TSyntMemoStrings::Mid(int From, int Length) const
{
    const int len = TextLength();
    // A negative From shortens the request instead of moving it: Mid(-2, 5) reads three characters
    // from 0.
    if (From < 0) {
        Length += From;
        From = 0;
    }
    From = std::min(From, len);
    Length = std::clamp(Length, 0, len - From);
    if (From + Length <= FGap)
        return FText.mid(From, Length);
    if (From >= FGap)
        return FText.mid(From + FGapLen, Length);
    QString r;
    r.reserve(Length);
    // The span lies on both sides of the gap. With the gap at 6, ten long, Mid(3, 5) takes three
    // characters from 3 and two from 16.
    r.append(QStringView(FText).mid(From, FGap - From));
    r.append(QStringView(FText).mid(FGap + FGapLen, From + Length - FGap));
    return r;
}

void TSyntMemoStrings::MoveGapTo(int Offset)
{
    // A gap of no length has no text to move over it, so only its place changes.
    if (FGapLen == 0 || Offset == FGap) {
        FGap = Offset;
        return;
    }
    // Only the text between the old and new places moves, to the other side of the gap. That
    // stretch may be longer than the gap, so source and target can overlap and memmove is needed.
    char16_t *p = reinterpret_cast<char16_t *>(FText.data());
    if (Offset < FGap)
        std::memmove(p + Offset + FGapLen, p + Offset, size_t(FGap - Offset) * 2);
    else
        std::memmove(p + FGap, p + FGap + FGapLen, size_t(Offset - FGap) * 2);
    FGap = Offset;
}

// Room for Length characters at Offset: the gap moved there and widened when too short. The
// buffer's spare room is used first (a text just read keeps some, and a read of the whole text
// closing the gap leaves it there): only a gap the buffer cannot hold moves the text to a larger
// one.
void TSyntMemoStrings::OpenGap(int Offset, int Length)
{
    MoveGapTo(Offset);
    if (FGapLen >= Length)
        return;
    const qsizetype size = FText.size();
    const qsizetype tail = size - FGap - FGapLen;
    // Room beyond this insertion in proportion to the text, so that a long run of typing
    // moves the text rarely; less when the buffer holds the insertion but not all of that.
    qsizetype grow = Length - FGapLen + qsizetype(TextGapRoom(size - FGapLen));
    // Only room behind the text counts; the capacity also includes free space in front of it. A
    // shared buffer offers none, as writing to it makes a copy first.
    const qsizetype spare
        = FText.isDetached() ? FText.capacity() - FText.data_ptr().freeSpaceAtBegin() - size : 0;
    if (spare >= Length - FGapLen) {
        grow = std::min(grow, spare);
    } else {
        // Only a changed address counts as a move of the text to another block.
        const QChar *before = FText.constData();
        FText.reserve(size + grow);
        if (FText.constData() != before)
            ++FGapReallocations;
    }
    // The new room appears at the buffer's end, so the text after the gap is then slid up by the
    // same amount, which hands that room to the gap.
    FText.resize(size + grow);
    char16_t *p = reinterpret_cast<char16_t *>(FText.data());
    std::memmove(p + FGap + FGapLen + grow, p + FGap + FGapLen, size_t(tail) * 2);
    FGapLen += int(grow);
}

void TSyntMemoStrings::ReserveInsertions(int Length)
{
    // The gap is widened where it stands; a later insertion elsewhere moves it but need not grow
    // the buffer while Length lasts.
    if (Length > FGapLen)
        OpenGap(FGap, Length);
}

// Callable on a const object since the text read through it stays the same; only its layout
// changes. Pointers into the buffer from before the call no longer fit that layout.
void TSyntMemoStrings::CloseGap() const
{
    if (FGapLen == 0)
        return;
    const qsizetype tail = FText.size() - FGap - FGapLen;
    char16_t *p = reinterpret_cast<char16_t *>(FText.data());
    std::memmove(p + FGap, p + FGap + FGapLen, size_t(tail) * 2);
    // Remembered so that ReopenGap can put a gap back where the last edits were.
    FLastGap = FGap;
    FText.truncate(FText.size() - FGapLen); // the capacity stays for the next gap
    // With the empty gap at the text's end, the first branch of Mid serves whatever is read.
    FGap = int(FText.size());
    FGapLen = 0;
}

// Gives at least the first End characters in one run, or the whole text when it is shorter. The
// result may go on past End, up to the gap. It points into the buffer and is good only until the
// next edit or move of the gap.
QString TSyntMemoStrings::TextView(int End) const
{
    // Read in place, never shared: an edit writing to a shared text would copy it whole.
    const int length = TextLength();
    if (FGapLen == 0 || End >= length)
        return QString::fromRawData(Text().constData(), length);
    // Moving the gap changes where characters lie, not what the text says, so it is done from a
    // const method.
    if (FGap < End)
        const_cast<TSyntMemoStrings *>(this)->MoveGapTo(End);
    return QString::fromRawData(FText.constData(), FGap);
}

void TSyntMemoStrings::ReopenGap()
{
    // A gap closed at the text's end needs no reopening: an insertion there has no text behind it
    // to move.
    if (FGapLen > 0 || FLastGap < 0 || FLastGap >= FText.size())
        return;
    OpenGap(FLastGap, 1);
}

// Replaces the buffer alone. The index and the lists still describe the old text until the caller
// runs RebuildIndex, and Changed is left to the caller too.
void TSyntMemoStrings::SetWhole(QString &&Value)
{
    // The remembered place belonged to the old text and means nothing in the new one.
    FLastGap = -1;
    FText = std::move(Value);
    // A text shared with the caller would be copied whole by the first edit, with the window
    // frozen meanwhile: the copy is made here, with room for the gap.
    if (!FText.isDetached() && !FText.isEmpty()) {
        QString own;
        own.reserve(FText.size() + qsizetype(TextGapRoom(FText.size())));
        own.append(FText);
        FText = std::move(own);
    }
    FGap = int(FText.size());
    FGapLen = 0;
}

void TSyntMemoStrings::RebuildIndex()
{
    // The split reads the buffer as one run, so an open gap would be taken for text and its stale
    // characters for breaks.
    CloseGap();
    FLines.Rebuild(FText);
    FitLineLists();
}

// Line states and objects follow the line count of a rebuilt index.
void TSyntMemoStrings::FitLineLists()
{
    const size_t n = size_t(Count());
    // States stay by index, not by content: lines below the old count keep theirs, and added ones
    // start as lsNormal.
    FLineStates.resize(n, lsNormal);
    if (FObjects) {
        // Owned objects beyond the new count are deleted first, since the resize would only drop
        // their pointers.
        if (FOwnObjects)
            DropObjects(int(n), int(FObjects->size()));
        FObjects->resize(n, nullptr);
    }
}

void TSyntMemoStrings::DropObjects(int First, int Last)
{
    if (!FObjects || !FOwnObjects)
        return;
    // The slot is emptied before the object is deleted, so code run by its destructor finds no
    // dangling pointer in the list.
    for (int i = std::max(First, 0); i < std::min<int>(Last, int(FObjects->size())); ++i)
        DisposeObject(std::exchange((*FObjects)[size_t(i)], nullptr));
}

// At is the place among the starts, StateAt the place among states and objects. They may differ by
// one, but the lists grow by the same number, so there is still one entry per line.
void TSyntMemoStrings::InsertLines(int At, int StateAt, const std::vector<int> &Starts)
{
    if (Starts.empty())
        return;
    FLines.Insert(At, Starts);
    FLineStates.insert(FLineStates.begin() + StateAt, Starts.size(), lsNew);
    if (FObjects)
        FObjects->insert(FObjects->begin() + StateAt, Starts.size(), nullptr);
}

void TSyntMemoStrings::EraseLines(int Line, int StateLine, int Lines)
{
    if (Lines <= 0)
        return;
    FLines.Erase(Line, Line + Lines);
    FLineStates.erase(FLineStates.begin() + StateLine, FLineStates.begin() + StateLine + Lines);
    if (FObjects) {
        // Deleted while the indexes still fit; after the erase they would name the objects of
        // later lines.
        DropObjects(StateLine, StateLine + Lines);
        FObjects->erase(FObjects->begin() + StateLine, FObjects->begin() + StateLine + Lines);
    }
}

// An edit may join a CR and an LF into one break, or part them: keep the index as a rebuild
// would have it at offset J.
void TSyntMemoStrings::FixJunction(int J)
{
    // Inserting an LF at 2 in "a\rb" leaves the starts 0, 2 and 3; the one at 2 now lies inside CR
    // LF and goes. Deleting the LF of "a\r\nb" leaves only 0, and the lone CR gets its start at 2
    // back.
    if (J <= 0 || J > TextLength() || At(J - 1).unicode() != CR)
        return;
    const bool lfAt = J < TextLength() && At(J).unicode() == LF;
    const int line = FLines.LineOf(J);
    const bool startAt = line >= 0 && FLines.Start(line) == J;
    if (lfAt && startAt)
        EraseLines(line, line, 1);
    else if (!lfAt && !startAt)
        InsertLines(line + 1, line + 1, {J});
}

int TSyntMemoStrings::InsertionPoint(int Pos) const
{
    const int len = TextLength();
    Pos = std::clamp(Pos, 0, len);
    if (Pos > 0 && Pos < len && At(Pos - 1).unicode() == CR && At(Pos).unicode() == LF)
        ++Pos; // a CR LF pair is never split
    return Pos;
}

void TSyntMemoStrings::InsertTxt(const QString &s, int Pos, TEditUndo Undo)
{
    if (s.isEmpty())
        return;
    if (Undo != euNone) {
        // The record names the offset the text really goes to, or undo removes the wrong text.
        Pos = InsertionPoint(Pos);
        AddUndo(toInsert, s, QString(), Pos, Undo == euCaretAfter);
    }
    InsertRaw(s, Pos);
}

void TSyntMemoStrings::DeleteTxt(int Pos, int ACount, TEditUndo Undo)
{
    // Clamped here for the record, which must hold exactly the text that goes; DeleteRaw clamps
    // for itself. The text is read before the deletion, as it is gone afterwards.
    if (Undo != euNone) {
        Pos = std::clamp(Pos, 0, TextLength());
        ACount = std::min(ACount, TextLength() - Pos);
        if (ACount <= 0)
            return;
        AddUndo(toDelete, QString(), Mid(Pos, ACount), Pos, Undo == euCaretAfter);
    }
    DeleteRaw(Pos, ACount);
}

void TSyntMemoStrings::ReplaceTxt(int Pos, int ACount, const QString &s, TEditUndo Undo)
{
    Pos = std::clamp(Pos, 0, TextLength());
    ACount = std::clamp(ACount, 0, TextLength() - Pos);
    // With no record to write, or only one half to do, the two plain calls are enough: the empty
    // half returns without leaving a record.
    if (Undo == euNone || ACount == 0 || s.isEmpty()) {
        DeleteTxt(Pos, ACount, Undo);
        InsertTxt(s, Pos, Undo);
        return;
    }
    const QString old = Mid(Pos, ACount);
    const QString text = s; // s may be a view of what the deletion changes
    DeleteRaw(Pos, ACount);
    const bool after = Undo == euCaretAfter;
    // Taking x out of "\rx\n" brings CR and LF together, so the new text goes to 2 instead of 1. A
    // record has one offset, so that case needs two records.
    const int at = InsertionPoint(Pos);
    if (at == Pos) {
        AddUndo(toInsert, text, old, Pos, after); // one record: one step in and out
    } else {
        AddUndo(toDelete, QString(), old, Pos, after);
        AddUndo(toInsert, text, QString(), at, after);
    }
    InsertRaw(text, at);
}

void TSyntMemoStrings::InsertRaw(const QString &s, int Pos)
{
    if (s.isEmpty())
        return;
    if (&s == &FText) {
        InsertRaw(QString(s), Pos); // the whole text into itself: a copy shares it apart
        return;
    }
    Pos = InsertionPoint(Pos);
    const int oldCount = Count();
    const int n = int(s.size());
    // The new text fills the front of the gap, and the gap then begins behind it; the text after
    // it stays where OpenGap left it.
    OpenGap(Pos, n);
    std::memcpy(FText.data() + FGap, s.constData(), size_t(n) * 2);
    FGap += n;
    FGapLen -= n;
    // An empty text has no line for LineOf to find, so the index is built whole instead of
    // patched.
    if (oldCount == 0) {
        RebuildIndex();
        // The rebuild gives added lines lsNormal, but this text was just brought in.
        std::fill(FLineStates.begin(), FLineStates.end(), lsNew);
        Changed(Pos, n, Count() - oldCount);
        return;
    }
    // Looked up before the shift, while the index still describes the text without the insertion.
    const int line = FLines.LineOf(Pos);
    const bool atLineStart = FLines.Start(line) == Pos;
    // The line that takes the text keeps its start, and later ones move: with starts 0, 5 and 9,
    // three characters put in at 6 give 0, 5 and 12.
    FLines.Shift(line + 1, n);
    if (FLineStates[size_t(line)] != lsNew)
        FLineStates[size_t(line)] = lsModified;

    // Every break brought in starts a line, the wider break set included.
    std::vector<int> starts;
    const auto *p = reinterpret_cast<const char16_t *>(s.utf16());
    for (int i = 0; i < n; ++i) {
        const char16_t c = p[i];
        if (c == CR) {
            if (i + 1 < n && p[i + 1] == LF)
                ++i;
            starts.push_back(Pos + i + 1);
        } else if (IsLineBreakChar(QChar(c))) {
            starts.push_back(Pos + i + 1);
        }
    }
    // At a line's start the new lines go before the old one, which keeps its state.
    InsertLines(line + 1, atLineStart ? line : line + 1, starts);
    // The breaks within the new text are settled by the loop; only at its two ends can a CR meet
    // or lose an LF. This needs the new starts in place, as FixJunction looks lines up.
    FixJunction(Pos);
    FixJunction(Pos + n);
    // Reported last, when text, index, states and objects agree again, so the handler may query
    // them.
    Changed(Pos, n, Count() - oldCount);
}

void TSyntMemoStrings::DeleteRaw(int Pos, int ACount)
{
    if (Count() == 0)
        return;
    const int len = TextLength();
    Pos = std::clamp(Pos, 0, len);
    ACount = std::min(ACount, len - Pos);
    if (ACount <= 0)
        return;
    // The values down to fromLineStart describe the text before the deletion and must be read
    // before the gap or the index changes.
    const int oldCount = Count();
    const int line = std::max(FLines.LineOf(Pos), 0);
    const int endPos = Pos + ACount;
    const int firstKept = FLines.LineOf(endPos) + 1; // the first start after the removed span
    const int removed = firstKept - line - 1;
    const bool fromLineStart = FLines.Start(line) == Pos;

    MoveGapTo(Pos);
    // The removed characters are not overwritten: the gap simply grows over them, so a deletion
    // costs no more than moving the gap.
    FGapLen += ACount;
    if (FLineStates[size_t(line)] != lsNew)
        FLineStates[size_t(line)] = lsModified;
    if (removed > 0) {
        // Lines whose break went lose their starts; a line removed from its very start takes
        // its own state with it, so the line after it keeps its state.
        if (removed > 1)
            EraseLines(line + 2, line + 2, removed - 1);
        EraseLines(line + 1, fromLineStart ? line : line + 1, 1);
    }
    // Once the lost starts are erased, line + 1 is the first one behind the span, and it and those
    // after it move back.
    FLines.Shift(line + 1, -ACount);
    if (TextLength() == 0)
        EraseLines(0, 0, Count()); // an empty text has no lines
    else
        FixJunction(Pos);
    Changed(Pos, -ACount, Count() - oldCount);
}

// --- queries -----------------------------------------------------------------------------

int TSyntMemoStrings::LineIndex(int Index) const
{
    // Zero stands for no line, since real results begin at 1. An index past the end gives the
    // start of the last line.
    if (Count() == 0 || Index < 0)
        return 0;
    return FLines.Start(std::min(Index, Count() - 1)) + 1;
}

int TSyntMemoStrings::LineSpace(int Index) const
{
    if (Count() == 0 || Index < 0)
        return 0;
    // The last line has no following start to measure against, so the text's end is used; an index
    // past the end counts as the last line.
    if (Index >= Count() - 1)
        return TextLength() - FLines.Start(Count() - 1);
    return FLines.Start(Index + 1) - FLines.Start(Index);
}

int TSyntMemoStrings::LineLength(int Index) const
{
    if (Index < 0 || Index >= Count())
        return 0;
    const int start = FLines.Start(Index);
    int end = start + LineSpace(Index);
    // Strips a whole run of break characters, so the two of CR LF go together.
    while (end > start && IsLineBreakChar(At(end - 1)))
        --end;
    return end - start;
}

QString TSyntMemoStrings::LineEndStr(int Index) const
{
    if (Index < 0 || Index >= Count())
        return {};
    return Mid(FLines.Start(Index) + LineLength(Index), LineSpace(Index) - LineLength(Index));
}

// 0 no break, 1 exactly CR, 2 exactly LF, 3 exactly CR LF, 4 any other break (U+0085, U+2028,
// U+2029 or a run of breaks).
int TSyntMemoStrings::LineBreakKind(int Line) const
{
    // Line must be a valid index: Start reads it unchecked.
    const int start = FLines.Start(Line);
    const int end = start + LineSpace(Line);
    int from = end;
    while (from > start && IsLineBreakChar(At(from - 1)))
        --from;
    if (from == end)
        return 0;
    if (end - from == 1) {
        const char16_t c = At(from).unicode();
        return c == CR ? 1 : c == LF ? 2 : 4;
    }
    return end - from == 2 && At(from) == QChar(CR) && At(from + 1) == QChar(LF) ? 3 : 4;
}

QString TSyntMemoStrings::SubString(int Pos, int ACount) const
{
    if (ACount <= 0 || Pos > TextLength())
        return {};
    // As in Mid, a position before the text shortens the request: SubString(-1, 5) gives the first
    // three characters.
    if (Pos < 1) {
        ACount += Pos - 1;
        Pos = 1;
    }
    return Mid(Pos - 1, ACount);
}

QChar TSyntMemoStrings::GetChar(int Index) const
{
    return Index >= 1 && Index <= TextLength() ? At(Index - 1) : QChar(0);
}

void TSyntMemoStrings::SetChar(int Index, QChar Value)
{
    if (Index < 1 || Index > TextLength())
        return;
    const QChar old = At(Index - 1);
    // Characters behind the gap lie FGapLen further on: with the gap at 5, ten long, Index 8 is
    // written at 17.
    FText[Index - 1 < FGap ? Index - 1 : Index - 1 + FGapLen] = Value;
    const int oldCount = Count();
    // Lines can change only when a break is written or overwritten; otherwise the index stays
    // right, as no offset moves.
    if (IsLineBreakChar(old) || IsLineBreakChar(Value))
        RebuildIndex();
    Changed(Index - 1, 0, Count() - oldCount);
}

bool TSyntMemoStrings::IsNullEnd() const
{
    if (Count() == 0)
        return true;
    const int last = Count() - 1;
    // True when the text's end is not preceded by a break: "a" gives true, while "a\r\n" gives
    // false because its last line is the empty one behind the break.
    return LineSpace(last) > 0 && LineLength(last) == LineSpace(last);
}

bool TSyntMemoStrings::IsLineEmpty(int Line) const
{
    // A line of space characters alone counts as empty. So does an index out of range, since Get
    // then returns an empty string.
    const QString s = Get(Line);
    return std::all_of(s.begin(), s.end(), [](QChar c) { return IsSpaceChar(c); });
}

int TSyntMemoStrings::RealCount() const
{
    const int n = Count();
    // Leaves out the empty line behind a final break: "a\r\n" has a Count of 2 but a RealCount of
    // 1.
    return n > 0 && FLines.Start(n - 1) == TextLength() ? n - 1 : n;
}

bool TSyntMemoStrings::ContainUnicode() const
{
    const auto wide = [](QChar c) { return c.unicode() > 127; };
    // The two sides of the gap are searched apart, since characters left over inside it are not
    // part of the text.
    const QStringView all(FText);
    return std::any_of(all.begin(), all.begin() + FGap, wide)
        || std::any_of(all.begin() + FGap + FGapLen, all.end(), wide);
}

int TSyntMemoStrings::CaretToStr(QPoint P) const
{
    if (P.y() >= Count())
        return TextLength();
    if (P.y() < 0)
        return 0;
    // The column stops before the line's break, so a caret is never placed between CR and LF.
    return FLines.Start(P.y()) + std::clamp(P.x(), 0, LineLength(P.y()));
}

QPoint TSyntMemoStrings::StrToCaret(int P) const
{
    if (P <= 0 || Count() == 0)
        return {0, 0};
    const int line = FLines.LineOf(P);
    return {std::min(P - FLines.Start(line), LineLength(line)), line};
}

// --- the string list ---------------------------------------------------------------------

QString TSyntMemoStrings::Get(int Index) const
{
    if (Index < 0 || Index >= Count())
        return {};
    return Mid(FLines.Start(Index), LineLength(Index));
}

void TSyntMemoStrings::Put(int Index, const QString &S)
{
    if (Index < 0 || Index >= Count())
        throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    // Only the characters before the break are replaced, so the line keeps its own break. With
    // undo on, this makes two records, a deletion and an insertion.
    const int start = FLines.Start(Index);
    DeleteTxt(start, LineLength(Index));
    InsertTxt(S, start);
}

void TSyntMemoStrings::Insert(int Index, const QString &S)
{
    if (Index < 0 || Index > Count())
        throw EStringListError(QStringLiteral("Index %1 is out of range").arg(Index));
    // Before an existing line the break follows S; after the last one it goes in front, as that
    // line has to be ended first.
    if (Index < Count())
        InsertTxt(S + QStringLiteral("\r\n"), FLines.Start(Index));
    else if (Index == 0)
        InsertTxt(S, 0);
    else
        InsertTxt(QStringLiteral("\r\n") + S, TextLength());
}

int TSyntMemoStrings::Add(const QString &S)
{
    const int index = Count();
    Insert(index, S);
    return index;
}

void TSyntMemoStrings::Delete(int Index)
{
    if (Index < 0 || Index >= Count())
        return;
    if (Index == Count() - 1 && IsNullEnd()) {
        const int from = Index == 0 ? 0 : LineIndex(Index - 1) + LineLength(Index - 1) - 1;
        DeleteTxt(from, TextLength() - from);
    } else {
        DeleteTxt(FLines.Start(Index), LineSpace(Index));
    }
}

void TSyntMemoStrings::Clear()
{
    SetTextStr(QString());
}

void TSyntMemoStrings::SetTextStr(const QString &Value)
{
    const int oldCount = Count();
    SetWhole(QString(Value));
    RebuildIndex();
    // A position of -1 reports a new whole text, which also makes Changed clear FUndecoded.
    Changed(-1, 0, Count() - oldCount);
}

void TSyntMemoStrings::AddStrings(const TSyntMemoStrings &Strings)
{
    QString text = Strings.GetTextStr();
    if (text.isEmpty())
        return;
    // The line that the first added one will become, worked out before the insertion changes the
    // count. It is 1 for "a", where a break is put in between, and also for "a\r\n", whose empty
    // last line is filled.
    const int first = Count() > 0 && IsNullEnd() ? Count() : std::max(Count() - 1, 0);
    if (Count() > 0 && IsNullEnd())
        text.prepend(QStringLiteral("\r\n"));
    InsertTxt(text, TextLength());
    if (FObjects)
        for (int i = 0; i < Strings.Count() && first + i < Count(); ++i)
            PutObject(first + i, Strings.GetObject(i));
}

void TSyntMemoStrings::AddStrings(const QStringList &Strings)
{
    if (Strings.isEmpty())
        return;
    QString text = Strings.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    if (Count() > 0 && IsNullEnd())
        text.prepend(QStringLiteral("\r\n"));
    InsertTxt(text, TextLength());
}

void TSyntMemoStrings::Assign(const TSyntMemoStrings &Source)
{
    // Clearing this list would empty the source as well if both were the same object.
    if (&Source == this)
        return;
    Clear();
    FEncoding = Source.FEncoding;
    AddStrings(Source);
    if (TextLength() >= 2 && Mid(TextLength() - 2, 2) == QStringLiteral("\r\n"))
        DeleteTxt(TextLength() - 2, 2);
}

void TSyntMemoStrings::Assign(const QStringList &Source)
{
    Clear();
    FEncoding.reset();
    AddStrings(Source);
    // AddStrings ends the last string with a break too. Without this, a list of "a" and "b" would
    // give three lines, the last one empty.
    if (TextLength() >= 2 && Mid(TextLength() - 2, 2) == QStringLiteral("\r\n"))
        DeleteTxt(TextLength() - 2, 2);
}

QStringList TSyntMemoStrings::ToStringList() const
{
    QStringList list;
    list.reserve(Count());
    for (int i = 0; i < Count(); ++i)
        list.append(Get(i));
    return list;
}

QObject *TSyntMemoStrings::GetObject(int Index) const
{
    if (!FObjects || Index < 0 || Index >= int(FObjects->size()))
        return nullptr;
    return (*FObjects)[size_t(Index)];
}

void TSyntMemoStrings::PutObject(int Index, QObject *Object)
{
    if (!FObjects || Index < 0 || Index >= Count())
        return;
    QObject *&slot = (*FObjects)[size_t(Index)];
    // Putting back the object already there must not delete it, or the slot would point to a freed
    // object.
    if (FOwnObjects && slot != Object)
        DisposeObject(slot);
    slot = Object;
}

// The object list always has one entry per line, from the moment it is enabled.
void TSyntMemoStrings::SetObjectsStore(bool Enable, bool OwnObjects)
{
    if (Enable) {
        // If the store is already on, OwnObjects is ignored: ownership is settled when the list is
        // made and changes only by switching it off and on.
        if (!FObjects) {
            FObjects = std::make_unique<std::vector<QObject *>>(size_t(Count()), nullptr);
            FOwnObjects = OwnObjects;
        }
    } else if (FObjects) {
        // Deletes the objects only when the list owns them; otherwise the pointers are merely
        // forgotten.
        DropObjects(0, int(FObjects->size()));
        FObjects.reset();
    }
}

// --- line states -------------------------------------------------------------------------

TLineState TSyntMemoStrings::GetLineState(int Line) const
{
    if (Line < 0 || Line >= Count())
        throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(Line));
    return FLineStates[size_t(Line)];
}

void TSyntMemoStrings::SetLineState(int Line, TLineState Value)
{
    if (Line < 0 || Line >= Count())
        throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(Line));
    FLineStates[size_t(Line)] = Value;
}

void TSyntMemoStrings::ResetLineStates(int FromLine, int ToLine)
{
    // A negative or too large ToLine means the last line. With no lines it becomes -1, and the
    // loop does not run.
    if (ToLine < 0 || ToLine >= Count())
        ToLine = Count() - 1;
    for (int i = std::max(FromLine, 0); i <= ToLine; ++i)
        FLineStates[size_t(i)] = lsNormal;
}

void TSyntMemoStrings::SaveLineStates()
{
    // Lines at lsNormal are left alone, so after a save those that were new or modified can still
    // be told from untouched ones.
    for (TLineState &s : FLineStates)
        if (s != lsNormal)
            s = lsSaved;
}

void TSyntMemoStrings::CheckInvariants() const
{
    FLines.CheckInvariants();
    if (FLineStates.size() != size_t(Count()))
        InvariantBroken("line states and lines differ in count");
    if (FObjects && FObjects->size() != size_t(Count()))
        InvariantBroken("objects and lines differ in count");
    if (FGap < 0 || FGapLen < 0 || FGap + FGapLen > FText.size())
        InvariantBroken("gap outside the buffer");
    // The index is what a rebuild gives, plus starts after breaks of the wider set. Read
    // through a copy, so checking leaves the gap where it is.
    const QString text = Mid(0, TextLength());
    const std::vector<int> rebuilt = SplitLineStarts(text);
    // Walks both ascending lists together: k advances on a match, and a start found only in the
    // index must follow a break other than CR or LF.
    size_t k = 0;
    for (int i = 0; i < Count(); ++i) {
        const int start = FLines.Start(i);
        if (k < rebuilt.size() && rebuilt[k] == start) {
            ++k;
            continue;
        }
        if (start <= 0 || start > TextLength() || !IsLineBreakChar(text.at(start - 1))
            || text.at(start - 1).unicode() == CR || text.at(start - 1).unicode() == LF)
            InvariantBroken("line index differs from the text");
    }
    // A rebuilt start the index lacks is never matched, so k stops there and ends short of the
    // size.
    if (k != rebuilt.size())
        InvariantBroken("line index misses a line");
    if (FRedoCount < 0 || FRedoCount > int(FUndoList.size()))
        InvariantBroken("redo count outside the undo list");
    // More records than the limit are accepted while a group is open, or when they all belong to
    // one group; a first record at -1 belongs to none.
    if (FUndoLimit > 0 && int(FUndoList.size()) > FUndoLimit && FGroupUndoCount == 0
        && (FUndoList.GroupIndexAt(0) == -1 || [&] {
               for (size_t i = 1; i < FUndoList.size(); ++i)
                   if (FUndoList.GroupIndexAt(i) != FUndoList.GroupIndexAt(0))
                       return true;
               return false;
           }()))
        InvariantBroken("undo list above its limit"); // only one group may stand above it
    // The group index is -1 exactly when no group is open.
    if (FGroupUndoCount < 0 || (FGroupUndoCount == 0) != (FGroupIndex == -1))
        InvariantBroken("undo group state inconsistent");
}
