/*
 * Keeps marked spans of an editor's text in step with its edits and answers which of them touch an
 * offset, a line or a selection. A query takes candidates from the offset index and puts them back
 * in list order; the line queries then test each candidate exactly. An edit usually moves the
 * index at once but is only recorded for the ranges, which replay the record when their offsets
 * are next read or when they leave the list. So code that writes offsets must first bring the
 * range up to date, and a changed range must mark the index stale unless the index is moved by the
 * same rule. Spans are stored as six-field text records in one INI section.
 */
#include "engine/memo/settings/userranges.h"

#include "engine/memo/settings/editorstatelimits.h"
#include "engine/memo/settings/settingshost.h"
#include "engine/memo/settings/userrangeindex.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/styles/styles.h"
#include "engine/text/syntax/lexer.h"
#include "platform/core/inifile.h"
#include "platform/core/runtime.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

namespace {

const QString UserRangesSection = QStringLiteral("USER_RANGES");

// Converts through 64 bits so that the range check sees the real value: 2147483648 gives nullopt
// instead of wrapping to a negative offset.
std::optional<int> ToInt(const QString &Text)
{
    int64_t v = 0;
    if (!TryStrToInt64(Text, v) || v < std::numeric_limits<int>::min()
        || v > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(v);
}

// Splits at ";" and, outside double quotes, at blanks; a quoted part stays whole and loses its
// quotes (an inner doubled quote is one quote).
QStringList SplitDelimited(const QString &Text)
{
    // The record 0;5;3;"a;b";255;0 gives six parts, the fourth being a;b. Blanks around a ";"
    // belong to that one separator, so "1 ; 2" is two parts, while "1;;2" is three with an empty
    // middle one.
    QStringList Parts;
    const int n = int(Text.size());
    int i = 0;
    auto SkipBlanks = [&] {
        // A blank here is any character up to the space, so tabs and line ends separate too.
        while (i < n && Text[i] <= QLatin1Char(' ') && Text[i] != QLatin1Char(';'))
            ++i;
    };
    SkipBlanks();
    while (i < n) {
        QString Part;
        if (Text[i] == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (Text[i] == QLatin1Char('"')) {
                    // Two quotes in a row stand for one and keep the quoted part open; a single
                    // quote closes it. Without a closing quote the part runs to the end of the
                    // text.
                    if (i + 1 < n && Text[i + 1] == QLatin1Char('"')) {
                        Part += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                Part += Text[i++];
            }
        } else {
            while (i < n && Text[i] > QLatin1Char(' ') && Text[i] != QLatin1Char(';'))
                Part += Text[i++];
        }
        Parts << Part;
        SkipBlanks();
        if (i < n && Text[i] == QLatin1Char(';')) {
            ++i;
            SkipBlanks();
            // A ";" at the very end still announces a field, so "a;" yields "a" and an empty part,
            // which counts towards the six a record needs.
            if (i >= n)
                Parts << QString();
        }
    }
    return Parts;
}

} // namespace

// User ranges ----------------------------------------------------------------------------

TUserRange::TUserRange(TCollection *Collection) : TCollectionItem(Collection) {}

// The host and the line are fetched first because both are reached through the collection, which
// is gone after SetCollection. The layout notice comes last, when a query made in answer to it no
// longer finds this range.
TUserRange::~TUserRange()
{
    IMemoSettingsHost *H = Host();
    const bool relayout = H && !H->SettingsOwnerDestroying() && !FStyle.isEmpty();
    const int line = relayout ? std::max(StartLine(), 0) : 0;
    // The list is left while this range is whole: its notice reads the range's own fields,
    // which the base destructor's leaving would find already destroyed.
    SetCollection(nullptr);
    if (relayout)
        H->SettingsChanged(TMemoChange::LineLayouts, line);
}

// Null for a free-standing range, such as the probe used while loading; callers have to test it.
IMemoSettingsHost *TUserRange::Host() const
{
    auto *List = qobject_cast<TUserRanges *>(Collection());
    return List ? List->Host() : nullptr;
}

void TUserRange::Modified()
{
    // The index is marked stale before the change is announced, so a query made in answer to the
    // announcement reads the new fields.
    if (auto *List = qobject_cast<TUserRanges *>(Collection()))
        List->IndexChanged();
    Changed(false);
}

void TUserRange::SetBounds(int AStartPos, int AEndPos)
{
    // Recorded edits must be applied before new offsets are stored. Otherwise they would later be
    // replayed on values that already refer to the current text, and the comparison below would
    // use outdated ends.
    Follow();
    if (FStartPos == AStartPos && FEndPos == AEndPos)
        return;
    FStartPos = AStartPos;
    FEndPos = AEndPos;
    Modified();
}

int TUserRange::StartLine() const
{
    const IMemoSettingsHost *H = Host();
    return H ? H->EditorText()->StrToCaret(StartPos()).y() : -1;
}

void TUserRange::SetStartLine(int Value)
{
    if (const IMemoSettingsHost *H = Host())
        SetStartPos(H->EditorText()->CaretToStr(QPoint(0, std::max(Value, 0))));
}

int TUserRange::EndLine() const
{
    const IMemoSettingsHost *H = Host();
    if (!H)
        return -1;
    const QPoint P = H->EditorText()->StrToCaret(EndPos());
    return P.x() == 0 && P.y() > 0 ? P.y() - 1 : P.y();
}

void TUserRange::SetEndLine(int Value)
{
    const IMemoSettingsHost *H = Host();
    if (!H || Value < 0 || Value >= H->EditorText()->Count())
        return;
    const TSyntMemoStrings *L = H->EditorText();
    // The end goes to column 0 of the next line, so that the range takes in the whole line and
    // EndLine reads Value back. The last line has no next one, so the end of the text is used.
    SetEndPos(Value + 1 < L->Count() ? L->CaretToStr(QPoint(0, Value + 1)) : L->TextLength());
}

// Gaining, changing or losing a style asks for a new line layout on top of the usual notice, with
// the range's first line, or 0 when it has none.
void TUserRange::SetStyle(const QString &Value)
{
    if (FStyle == Value)
        return;
    FStyle = Value;
    Modified();
    if (IMemoSettingsHost *H = Host())
        H->SettingsChanged(TMemoChange::LineLayouts, std::max(StartLine(), 0));
}

int TUserRange::Flags() const
{
    // The separator bits already sit at 1 and 2, so they are merged unshifted: a bottom separator
    // on a collapsable range gives 2 + 4 = 6.
    return FLineBreaks | (FCollapsable ? 4 : 0) | (FHighlightLines ? 8 : 0);
}

// The inverse of Flags: 13 sets the top separator, collapsing and line highlighting, and clears
// the bottom separator. Higher bits are dropped. One notice covers all three fields and is sent
// even when nothing differs.
void TUserRange::SetFlags(int Value)
{
    FLineBreaks = Value & (lbTop | lbBottom);
    FCollapsable = Value & 4;
    FHighlightLines = Value & 8;
    Modified();
}

QString TUserRange::AsString() const
{
    QString Quoted = FStyle;
    // Doubling the quotes lets SplitDelimited give back the same style name, including any ";" or
    // blank in it.
    Quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QStringLiteral("%1;%2;%3;\"%4\";%5;%6")
        .arg(StartPos())
        .arg(EndPos())
        .arg(Flags())
        .arg(Quoted)
        .arg(int(FLineBreakColor))
        .arg(FTag);
}

bool TUserRange::SetAsString(const QString &Value)
{
    const QStringList Parts = SplitDelimited(Value);
    if (Parts.size() != 6)
        return false;
    // Every number is converted before a field is written, which is what leaves the range
    // untouched on failure. The order of start and end is not checked here; LoadRecords does that.
    const std::optional<int> Start = ToInt(Parts[0]), End = ToInt(Parts[1]),
                             Flags = ToInt(Parts[2]), Color = ToInt(Parts[4]),
                             Tag = ToInt(Parts[5]);
    if (!Start || !End || !Flags || !Color || !Tag)
        return false;
    // Marks the recorded edits as seen before the offsets are overwritten, so they are not
    // replayed on the new ones.
    Follow();
    FStartPos = *Start;
    FEndPos = *End;
    FLineBreaks = *Flags & (lbTop | lbBottom);
    FCollapsable = *Flags & 4;
    FHighlightLines = *Flags & 8;
    FStyle = Parts[3];
    FLineBreakColor = TColor(*Color);
    FTag = *Tag;
    Modified();
    return true;
}

void TUserRange::Assign(const TUserRange *Source)
{
    if (!Source)
        return;
    FLineBreaks = Source->FLineBreaks;
    FCollapsable = Source->FCollapsable;
    FStyle = Source->FStyle;
    // Both sides are brought up to date: this range before its offsets are replaced, the source
    // through its accessors. The two may belong to different lists with different records of
    // edits.
    Follow();
    FStartPos = Source->StartPos();
    FEndPos = Source->EndPos();
    Modified();
}

namespace {

// Offsets that every position of Line lies between, widened where unsure: the line of an offset
// grows with it, so a range whose start (or end) is on Line has it inside. The exact test on
// each range follows.
struct TLineSpan
{
    int64_t Lo, Hi;
};

TLineSpan LineSpan(const IMemoSettingsHost *Host, int64_t Line)
{
    constexpr int64_t Min = std::numeric_limits<int64_t>::min();
    constexpr int64_t Max = std::numeric_limits<int64_t>::max();
    if (!Host)
        return {Min, Max};
    const TSyntMemoStrings *L = Host->EditorText();
    const int64_t n = L->Count();
    const int64_t Lo
        = Line <= 0 || n == 0 ? Min : L->CaretToStr(QPoint(0, int(std::min(Line, n - 1))));
    const int64_t Hi
        = Line + 1 >= n ? Max : L->CaretToStr(QPoint(0, int(std::max<int64_t>(Line, 0) + 1)));
    return {Lo, Hi};
}

// The ranges a query on the index finds, in list order. A range no longer where the index saw
// it (the list was reordered inside an update bracket, which reports nothing) has the index
// built again and the query asked again.
template <class F> std::vector<TRangeEntry> Collect(const TUserRanges &List, F &&Query)
{
    std::vector<TRangeEntry> Hits;
    // Stale entries are only compared by pointer, never read. The second pass works on an index
    // just built from the list, so its ordinals agree with the list.
    for (int Try = 0; Try < 2; ++Try) {
        Hits.clear();
        Query(List.RangeIndex(), Hits);
        const bool Current = std::all_of(Hits.begin(), Hits.end(), [&List](const TRangeEntry &E) {
            return E.Ordinal < List.Count() && List.Items(E.Ordinal) == E.Range;
        });
        if (Current)
            break;
        List.IndexChanged();
    }
    // The index answers by offset, but callers depend on list order to decide which range lies on
    // top or is found first.
    std::sort(Hits.begin(), Hits.end(),
        [](const TRangeEntry &A, const TRangeEntry &B) { return A.Ordinal < B.Ordinal; });
    return Hits;
}

} // namespace

TUserRanges::TUserRanges(IMemoSettingsHost *Owner)
    : TTypedCollection(Owner ? Owner->SettingsOwnerObject() : nullptr), FOwner(Owner)
{}

// Defined here because the header only forward declares the index type, and the unique_ptr needs
// the complete type to destroy it.
TUserRanges::~TUserRanges() = default;

// Built lazily inside a const query. Build reads offsets through the accessors, so edits still
// pending are applied to every range on the way, and the flag is cleared only once that is done.
const TUserRangeIndex &TUserRanges::RangeIndex() const
{
    if (!FIndex)
        FIndex = std::make_unique<TUserRangeIndex>();
    if (FIndexDirty) {
        FIndex->Build(*this);
        FIndexDirty = false;
    }
    return *FIndex;
}

void TUserRanges::Notify(TCollectionItem *Item, TCollectionNotification Action)
{
    TTypedCollection::Notify(Item, Action);
    // Both joining and leaving change the list, so the index's ordinals and pointers can no longer
    // be relied on.
    FIndexDirty = true;
    auto *R = static_cast<TUserRange *>(Item);
    if (Action == cnAdded) {
        // Its offsets are the text's as it is now.
        R->FList = this;
        // Without this a new range would replay edits made before it joined, and its offsets would
        // drift.
        R->FEditsSeen = FEditCount;
    } else if (R->FList == this) {
        // A leaving range loses access to the record, so it takes over the pending edits while
        // FList is still set.
        R->Follow();
        R->FList = nullptr;
    }
}

void TUserRanges::CatchUp(const TUserRange &R) const
{
    // FEditsSeen less FEditsFrom is the first entry not yet applied: with 2 seen of 5 and
    // FEditsFrom 0, entries 2, 3 and 4 follow. They must run in order, as each position refers to
    // the text left by the edit before. The index is not marked stale, having been moved by the
    // same edits already.
    for (size_t i = size_t(std::max(R.FEditsSeen - FEditsFrom, 0)); i < FEdits.size(); ++i) {
        R.FStartPos = ShiftOffset(R.FStartPos, FEdits[i].first, FEdits[i].second);
        R.FEndPos = ShiftOffset(R.FEndPos, FEdits[i].first, FEdits[i].second);
    }
    R.FEditsSeen = FEditCount;
}

// The counters restart at 0 together with each range's FEditsSeen. Resetting only one side would
// make ranges skip edits or replay them.
void TUserRanges::CatchUpAll()
{
    for (int i = 0; i < Count(); ++i) {
        TUserRange *R = Items(i);
        R->Follow();
        R->FEditsSeen = 0;
    }
    FEdits.clear();
    FEditsFrom = 0;
    FEditCount = 0;
}

void TUserRanges::SetActive(bool Value)
{
    if (FActive == Value)
        return;
    FActive = Value;
    if (FOwner && Count() > 0)
        FOwner->SettingsChanged(TMemoChange::LineLayouts | TMemoChange::Repaint);
}

void TUserRanges::Update(TCollectionItem *Item)
{
    TTypedCollection::Update(Item);
    if (FOwner)
        FOwner->SettingsChanged(TMemoChange::Repaint);
}

// The style is set last because SetStyle reports the range's first line, which is only right once
// the offsets are in place.
TUserRange *TUserRanges::AddRange(
    int AStartPos, int AEndPos, bool ACollapsable, const QString &AStyle, int ALineBreaks)
{
    TUserRange *R = Add();
    R->SetStartPos(AStartPos);
    R->SetEndPos(AEndPos);
    R->SetCollapsable(ACollapsable);
    R->SetLineBreaks(ALineBreaks);
    R->SetStyle(AStyle);
    return R;
}

QString TUserRanges::SaveToIniText() const
{
    TIniDocument Doc;
    for (int i = 0; i < Count(); ++i)
        Doc.Write(UserRangesSection, QString::number(i), Items(i)->AsString());
    return Doc.Text();
}

void TUserRanges::SaveToFile(const QString &FileName) const
{
    TMemIniFile Ini(FileName);
    // Clears keys left by a longer list: after saving five ranges and then three, keys 3 and 4
    // would otherwise come back on loading.
    Ini.EraseSection(UserRangesSection);
    for (int i = 0; i < Count(); ++i)
        Ini.WriteString(UserRangesSection, QString::number(i), Items(i)->AsString());
    Ini.UpdateFile();
}

void TUserRanges::LoadRecords(
    const QStringList &Keys, const std::function<QString(const QString &)> &Value)
{
    // Without an editor there is no text to bound the offsets, so only negative ones are cut.
    const int Length
        = FOwner ? FOwner->EditorText()->TextLength() : std::numeric_limits<int>::max();
    TCollectionUpdate Bracket(this);
    Clear();
    for (const QString &Key : Keys) {
        // The limit counts ranges kept, not keys read, so dropped records do not use it up.
        if (Count() >= EditorStateLimits::MaxUserRanges)
            break;
        const QString Record = Value(Key);
        // A free-standing range tests the record first, so a bad one never enters the list or
        // raises a notice.
        TUserRange Probe;
        if (!Probe.SetAsString(Record))
            continue;
        // With a text of 100 characters, 90..250 becomes 90..100 and is kept, while 120..150
        // becomes 100..100 and is dropped.
        const int Start = std::clamp(Probe.StartPos(), 0, Length);
        const int End = std::clamp(Probe.EndPos(), 0, Length);
        if (Start >= End)
            continue;
        TUserRange *R = Add();
        R->SetAsString(Record);
        // SetAsString has just stored the offsets as written in the record, so the clamped ones
        // are put in their place.
        R->SetBounds(Start, End);
    }
}

void TUserRanges::LoadFromIniText(const QString &Text)
{
    TIniDocument Doc;
    Doc.Parse(Text);
    LoadRecords(Doc.Keys(UserRangesSection), [&Doc](const QString &Key) {
        bool Found = false;
        return Doc.Read(UserRangesSection, Key, Found);
    });
}

void TUserRanges::LoadFromIni(TCustomIniFile &Ini)
{
    QStringList Keys;
    Ini.ReadSection(UserRangesSection, Keys);
    LoadRecords(Keys,
        [&Ini](const QString &Key) { return Ini.ReadString(UserRangesSection, Key, QString()); });
}

void TUserRanges::LoadFromFile(const QString &FileName)
{
    TMemIniFile Ini(FileName);
    LoadFromIni(Ini);
}

// A name found among the user styles hides a lexer format of the same name. Null when there is no
// editor, the name is empty or neither place has a matching format.
TSyntaxFormat *TUserRanges::FindStyle(const QString &Name) const
{
    if (!FOwner || Name.isEmpty())
        return nullptr;
    if (TSyntStyles *Styles = FOwner->EditorUserStyles())
        if (auto *F = qobject_cast<TSyntaxFormat *>(Styles->Styles()->ItemByName(Name)))
            return F;
    if (TSyntAnalyzer *Lexer = FOwner->EditorLexer())
        return qobject_cast<TSyntaxFormat *>(Lexer->Formats()->ItemByName(Name));
    return nullptr;
}

int TUserRanges::GetRangeStyles(int Pos, TStyleEntries &List) const
{
    if (!FActive)
        return -1;
    // Start <= Pos and End >= Pos + 1 means the range holds the character at Pos; one ending
    // exactly at Pos is left out. The sum is 64-bit so that the largest offset does not overflow.
    const std::vector<TRangeEntry> Hits
        = Collect(*this, [Pos](const TUserRangeIndex &I, auto &Out) {
              I.Styled.Crossing(Pos, int64_t(Pos) + 1, Out);
          });
    // The nearest change is the next styled start or the first end among the hits. With ranges
    // 0..10 and 7..20 and Pos 5, the start at 7 comes before the end at 10, so 7 is returned.
    // Asked after Collect, which may have rebuilt the index.
    int Next = RangeIndex().Styled.StartAfter(Pos);
    // Later ranges first, as they lie over the earlier ones.
    for (auto It = Hits.rbegin(); It != Hits.rend(); ++It) {
        const TUserRange *R = It->Range;
        if (TSyntaxFormat *F = FindStyle(R->Style())) {
            List.Add(F, R->StartPos(), R->EndPos(), false);
            if (Next == -1 || R->EndPos() < Next)
                Next = R->EndPos();
        }
    }
    return Next;
}

int TUserRanges::ApplyStyles(TCanvas &Canvas, int Pos) const
{
    TStyleEntries List;
    const int Next = GetRangeStyles(Pos, List);
    if (FOwner)
        for (int i = 0; i < List.Count(); ++i)
            FOwner->ApplyRangeStyle(Canvas, List.Items(i).Style);
    return Next;
}

void TUserRanges::GetLineHighlight(int Line, bool &InvSel, TColor &BgColor, TColor &FrColor) const
{
    if (!FActive)
        return;
    const TLineSpan Span = LineSpan(FOwner, Line);
    // Hits come in list order and each overwrites the colours of the one before, so the last range
    // wins. A colour of clNone leaves the earlier value, and a background-only format does not
    // touch the text colour.
    for (const TRangeEntry &E : Collect(*this, [&Span](const TUserRangeIndex &I, auto &Out) {
             I.Styled.Crossing(Span.Hi, Span.Lo, Out);
         })) {
        const TUserRange *R = E.Range;
        if (!R->HighlightLines() || Line < R->StartLine() || Line > R->EndLine())
            continue;
        const TSyntaxFormat *F = FindStyle(R->Style());
        if (!F || !F->Enabled())
            continue;
        if (F->BgColor() != clNone)
            BgColor = F->BgColor();
        if (F->Font().Color() != clNone && F->FormatType() != TSyntaxFormat::ftBackGround)
            FrColor = F->Font().Color();
        InvSel = true;
    }
}

TColor TUserRanges::GetLineBreak(int Line) const
{
    if (!FActive)
        return clNone;
    // A top separator starts on Line, a bottom one ends on the line before.
    const TLineSpan Span = LineSpan(FOwner, Line), Before = LineSpan(FOwner, int64_t(Line) - 1);
    std::vector<TRangeEntry> Hits = Collect(*this, [&](const TUserRangeIndex &I, auto &Out) {
        I.Breaks.StartingIn(Span.Lo, Span.Hi, Out);
        // The search reaches up to the next line's start because an end at column 0 of Line still
        // counts as the line before. A range may be found by both searches; this does no harm, as
        // the first match in list order is returned.
        I.BreaksEndingIn(Before.Lo, Span.Hi, Out);
    });
    for (const TRangeEntry &E : Hits) {
        const TUserRange *R = E.Range;
        if (((R->LineBreaks() & TUserRange::lbTop) && R->StartLine() == Line)
            || ((R->LineBreaks() & TUserRange::lbBottom) && R->EndLine() == Line - 1))
            return R->LineBreakColor();
    }
    return clNone;
}

TUserRange *TUserRanges::GetCollapsible(int Line) const
{
    if (!FActive)
        return nullptr;
    const TLineSpan Span = LineSpan(FOwner, Line);
    for (const TRangeEntry &E : Collect(*this, [&Span](const TUserRangeIndex &I, auto &Out) {
             I.Folding.StartingIn(Span.Lo, Span.Hi, Out);
         })) {
        TUserRange *R = E.Range;
        // A range within a single line has nothing to fold and is passed over; of several that
        // qualify, the first in the list is taken.
        if (R->StartLine() == Line && R->EndLine() > R->StartLine())
            return R;
    }
    return nullptr;
}

int TUserRanges::GetLineState(int Line) const
{
    int State = -3;
    if (!FActive)
        return State;
    const TLineSpan Span = LineSpan(FOwner, Line);
    for (const TRangeEntry &E : Collect(*this, [&Span](const TUserRangeIndex &I, auto &Out) {
             I.Folding.Crossing(Span.Hi, Span.Lo, Out);
         })) {
        const TUserRange *R = E.Range;
        const int First = R->StartLine(), Last = R->EndLine();
        if (Last <= First)
            continue;
        if (Line == First)
            State = std::max(State, 0);
        else if (Line == Last)
            State = std::max(State, -1);
        else if (Line > First && Line < Last)
            State = std::max(State, -2);
    }
    return State;
}

TUserRange *TUserRanges::RangeAtPos(int Pos) const
{
    if (!FActive)
        return nullptr;
    TUserRange *Best = nullptr;
    for (const TRangeEntry &E : Collect(*this, [Pos](const TUserRangeIndex &I, auto &Out) {
             I.All.Crossing(Pos, int64_t(Pos) + 1, Out);
         }))
        if (!Best || E.Range->StartPos() > Best->StartPos())
            Best = E.Range;
    return Best;
}

// Only a range with exactly the selection's bounds matches; overlap is not enough.
TUserRange *TUserRanges::RangeAtSel(int SelStart, int SelLength) const
{
    if (!FActive)
        return nullptr;
    for (const TRangeEntry &E : Collect(*this, [SelStart](const TUserRangeIndex &I, auto &Out) {
             I.All.StartingIn(SelStart, SelStart, Out);
         }))
        if (E.Range->EndPos() == SelStart + SelLength)
            return E.Range;
    return nullptr;
}

void TUserRanges::TextChanged(int Pos, int Count)
{
    if (Pos < 0)
        return;
    // Without ranges nothing can go, and no repaint is asked for: the edit's own repaint
    // covers what changed.
    std::optional<TCollectionUpdate> Bracket;
    if (this->Count() > 0)
        Bracket.emplace(this);
    // The short way needs an index that can name the ranges the change empties. When it is absent,
    // stale or holds an empty range, every range is visited instead.
    if (!FIndex || FIndexDirty || FIndex->HasEmpty) {
        ShiftEvery(Pos, Count);
        return;
    }
    // The index is current and every range in it holds text: only a range lying inside the
    // removed text is left empty. The others apply the change when next read.
    if (Count < 0) {
        std::vector<TRangeEntry> Inside;
        // Count is negative, so the upper bound is Pos plus the removed length: Pos 10 and Count
        // -5 look at starts from 10 to 15. Freeing a range marks the index stale, but Inside is a
        // copy and the loop can go on.
        FIndex->All.StartingIn(Pos, int64_t(Pos) - Count, Inside);
        for (const TRangeEntry &E : Inside)
            if (ShiftOffset(E.Range->StartPos(), Pos, Count)
                >= ShiftOffset(E.Range->EndPos(), Pos, Count))
                delete E.Range;
    }
    // Recorded only after the test above, which shifts the old offsets itself; recorded sooner,
    // the change would count twice there.
    FEdits.emplace_back(Pos, Count);
    ++FEditCount;
    // If a range was freed, the index is rebuilt on the next query instead, from offsets that
    // include this change.
    if (!FIndexDirty)
        FIndex->Shift(Pos, Count);
    // The 256th pending change makes every range catch up, which bounds both the record and the
    // replay a single read can cost.
    if (int(FEdits.size()) >= MaxPendingEdits)
        CatchUpAll();
}

void TUserRanges::ShiftEvery(int Pos, int Count)
{
    // The loop below reads and writes the raw fields, so they must hold current offsets first.
    CatchUpAll();
    // The ends are written here rather than through SetBounds: the index then moves its own
    // copies by the same rule instead of being built again at every keystroke.
    const bool KeepIndex = FIndex && !FIndexDirty;
    // Runs backwards because a freed range leaves the list and the ones after it move down.
    for (int i = this->Count() - 1; i >= 0; --i) {
        TUserRange *R = Items(i);
        const int Start = ShiftOffset(R->FStartPos, Pos, Count);
        const int End = ShiftOffset(R->FEndPos, Pos, Count);
        if (Start >= End)
            delete R;
        else {
            R->FStartPos = Start;
            R->FEndPos = End;
        }
    }
    // A freed range has marked the index stale by now, and shifting it would be wasted work.
    if (KeepIndex && !FIndexDirty)
        FIndex->Shift(Pos, Count);
}
