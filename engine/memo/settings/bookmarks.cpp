#include "engine/memo/settings/bookmarks.h"

#include "engine/memo/control/syntaxmemo.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/styles/styles.h"
#include "engine/text/syntax/lexer.h"
#include "platform/core/inifile.h"
#include "platform/core/runtime.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace {

const QString UserRangesSection = QStringLiteral("USER_RANGES");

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
    QStringList Parts;
    const int n = int(Text.size());
    int i = 0;
    auto SkipBlanks = [&] {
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
            if (i >= n)
                Parts << QString();
        }
    }
    return Parts;
}

} // namespace

int ShiftOffset(int P, int Pos, int Count)
{
    if (P <= Pos)
        return P;
    return std::max(P + Count, Pos);
}

// Bookmarks ------------------------------------------------------------------------------

TBookmark::TBookmark(TCollection *Collection) : TCustomGutterObject(Collection) {}

void TBookmark::SetPosition(int Value)
{
    if (FPosition != Value) {
        FPosition = Value;
        FModified = true;
    }
    auto *List = qobject_cast<TBookmarks *>(Collection());
    if (List && List->Owner())
        SetLine(List->Owner()->Lines()->StrToCaret(FPosition).y());
}

void TBookmark::Assign(const TBookmark *Source)
{
    if (!Source)
        return;
    TCustomGutterObject::Assign(Source);
    FBmIndex = Source->FBmIndex;
    FPosition = Source->FPosition;
    FModified = Source->FModified;
    FAllowDelete = Source->FAllowDelete;
}

TBookmarks::TBookmarks(TCustomSyntaxMemo *Owner)
    : TTypedCollection(static_cast<QObject *>(Owner)), FOwner(Owner)
{}

void TBookmarks::ImageListRemoved(const TComponent *List)
{
    for (int i = 0; i < Count(); ++i) {
        TBookmark *b = Items(i);
        if (b->ImageList() && static_cast<TComponent *>(b->ImageList()) == List)
            b->SetImageList(nullptr);
    }
}

void TBookmarks::TextChanged(int Pos, int Count)
{
    if (Pos < 0)
        return;
    for (int i = this->Count() - 1; i >= 0; --i) {
        TBookmark *b = Items(i);
        if (b->AllowDelete() && Count < 0 && b->Position() >= Pos && b->Position() < Pos - Count) {
            bool Allow = true;
            if (FOwner && FOwner->OnDeleteBookmark)
                FOwner->OnDeleteBookmark(FOwner, b, Allow);
            if (Allow) {
                delete b;
                continue;
            }
        }
        b->SetPosition(ShiftOffset(b->Position(), Pos, Count));
    }
}

// Markers --------------------------------------------------------------------------------

QString TMarker::AsString() const
{
    return QStringLiteral("%1;%2;%3;%4;%5")
        .arg(FPos)
        .arg(FCaretPos.x())
        .arg(FCaretPos.y())
        .arg(FScrollPos.x())
        .arg(FScrollPos.y());
}

void TMarker::SetAsString(const QString &Value)
{
    const QStringList Parts = Value.split(QLatin1Char(';'));
    int v[5];
    for (int i = 0; i < 5; ++i) {
        const std::optional<int> n = i < Parts.size() ? ToInt(Parts[i].trimmed()) : std::nullopt;
        if (!n)
            throw EConvertError(QStringLiteral("'%1' is not a valid marker").arg(Value));
        v[i] = *n;
    }
    FPos = std::max(v[0], 0);
    FCaretPos = QPoint(v[1], v[2]);
    FScrollPos = QPoint(v[3], v[4]);
}

void TMarker::Clamp(int TextLength)
{
    FPos = std::clamp(FPos, 0, std::max(TextLength, 0));
}

// User ranges ----------------------------------------------------------------------------

TUserRange::TUserRange(TCollection *Collection) : TCollectionItem(Collection) {}

TUserRange::~TUserRange()
{
    TCustomSyntaxMemo *M = Memo();
    if (M && !M->Destroying() && !FStyle.isEmpty())
        M->ResetLineHeights(true, std::max(StartLine(), 0));
}

TCustomSyntaxMemo *TUserRange::Memo() const
{
    auto *List = qobject_cast<TUserRanges *>(Collection());
    return List ? List->Owner() : nullptr;
}

void TUserRange::SetBounds(int AStartPos, int AEndPos)
{
    if (FStartPos == AStartPos && FEndPos == AEndPos)
        return;
    FStartPos = AStartPos;
    FEndPos = AEndPos;
    Changed(false);
}

int TUserRange::StartLine() const
{
    const TCustomSyntaxMemo *M = Memo();
    return M ? M->Lines()->StrToCaret(FStartPos).y() : -1;
}

void TUserRange::SetStartLine(int Value)
{
    if (const TCustomSyntaxMemo *M = Memo())
        SetStartPos(M->Lines()->CaretToStr(QPoint(0, std::max(Value, 0))));
}

int TUserRange::EndLine() const
{
    const TCustomSyntaxMemo *M = Memo();
    if (!M)
        return -1;
    const QPoint P = M->Lines()->StrToCaret(FEndPos);
    return P.x() == 0 && P.y() > 0 ? P.y() - 1 : P.y();
}

void TUserRange::SetEndLine(int Value)
{
    const TCustomSyntaxMemo *M = Memo();
    if (!M || Value < 0 || Value >= M->Lines()->Count())
        return;
    const TSyntMemoStrings *L = M->Lines();
    SetEndPos(Value + 1 < L->Count() ? L->CaretToStr(QPoint(0, Value + 1)) : L->TextLength());
}

void TUserRange::SetStyle(const QString &Value)
{
    if (FStyle == Value)
        return;
    FStyle = Value;
    Changed(false);
    if (TCustomSyntaxMemo *M = Memo())
        M->ResetLineHeights(true, std::max(StartLine(), 0));
}

int TUserRange::Flags() const
{
    return FLineBreaks | (FCollapsable ? 4 : 0) | (FHighlightLines ? 8 : 0);
}

void TUserRange::SetFlags(int Value)
{
    FLineBreaks = Value & (lbTop | lbBottom);
    FCollapsable = Value & 4;
    FHighlightLines = Value & 8;
    Changed(false);
}

QString TUserRange::AsString() const
{
    QString Quoted = FStyle;
    Quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QStringLiteral("%1;%2;%3;\"%4\";%5;%6")
        .arg(FStartPos)
        .arg(FEndPos)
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
    const std::optional<int> Start = ToInt(Parts[0]), End = ToInt(Parts[1]),
                             Flags = ToInt(Parts[2]), Color = ToInt(Parts[4]),
                             Tag = ToInt(Parts[5]);
    if (!Start || !End || !Flags || !Color || !Tag)
        return false;
    FStartPos = *Start;
    FEndPos = *End;
    FLineBreaks = *Flags & (lbTop | lbBottom);
    FCollapsable = *Flags & 4;
    FHighlightLines = *Flags & 8;
    FStyle = Parts[3];
    FLineBreakColor = TColor(*Color);
    FTag = *Tag;
    Changed(false);
    return true;
}

void TUserRange::Assign(const TUserRange *Source)
{
    if (!Source)
        return;
    FLineBreaks = Source->FLineBreaks;
    FCollapsable = Source->FCollapsable;
    FStyle = Source->FStyle;
    FStartPos = Source->FStartPos;
    FEndPos = Source->FEndPos;
    Changed(false);
}

TUserRanges::TUserRanges(TCustomSyntaxMemo *Owner)
    : TTypedCollection(static_cast<QObject *>(Owner)), FOwner(Owner)
{}

void TUserRanges::SetActive(bool Value)
{
    if (FActive == Value)
        return;
    FActive = Value;
    if (FOwner && Count() > 0) {
        FOwner->ResetLineHeights(true);
        FOwner->Invalidate();
    }
}

void TUserRanges::Update(TCollectionItem *Item)
{
    TTypedCollection::Update(Item);
    if (FOwner)
        FOwner->Invalidate();
}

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
    Ini.EraseSection(UserRangesSection);
    for (int i = 0; i < Count(); ++i)
        Ini.WriteString(UserRangesSection, QString::number(i), Items(i)->AsString());
    Ini.UpdateFile();
}

void TUserRanges::LoadFromIniText(const QString &Text)
{
    TIniDocument Doc;
    Doc.Parse(Text);
    const int Length = FOwner ? FOwner->Lines()->TextLength() : std::numeric_limits<int>::max();
    TCollectionUpdate Bracket(this);
    Clear();
    for (const QString &Key : Doc.Keys(UserRangesSection)) {
        bool Found = false;
        TUserRange Probe;
        if (!Probe.SetAsString(Doc.Read(UserRangesSection, Key, Found)))
            continue;
        const int Start = std::clamp(Probe.StartPos(), 0, Length);
        const int End = std::clamp(Probe.EndPos(), 0, Length);
        if (Start >= End)
            continue;
        TUserRange *R = Add();
        R->SetAsString(Probe.AsString());
        R->SetBounds(Start, End);
    }
}

void TUserRanges::LoadFromFile(const QString &FileName)
{
    TMemIniFile Ini(FileName);
    LoadFromIniText(Ini.GetStrings().join(QStringLiteral("\r\n")));
}

TSyntaxFormat *TUserRanges::FindStyle(const QString &Name) const
{
    if (!FOwner || Name.isEmpty())
        return nullptr;
    if (TSyntStyles *Styles = FOwner->UserStyles())
        if (auto *F = qobject_cast<TSyntaxFormat *>(Styles->Styles()->ItemByName(Name)))
            return F;
    if (TSyntAnalyzer *Lexer = FOwner->SyntaxAnalyzer())
        return qobject_cast<TSyntaxFormat *>(Lexer->Formats()->ItemByName(Name));
    return nullptr;
}

int TUserRanges::GetRangeStyles(int Pos, TStyleEntries &List) const
{
    if (!FActive)
        return -1;
    int Next = -1;
    auto Nearer = [&Next](int P) {
        if (Next == -1 || P < Next)
            Next = P;
    };
    for (int i = Count() - 1; i >= 0; --i) {
        const TUserRange *R = Items(i);
        if (R->Style().isEmpty())
            continue;
        if (Pos >= R->StartPos() && Pos < R->EndPos()) {
            if (TSyntaxFormat *F = FindStyle(R->Style())) {
                List.Add(F, R->StartPos(), R->EndPos(), false);
                Nearer(R->EndPos());
            }
        } else if (R->StartPos() > Pos)
            Nearer(R->StartPos());
    }
    return Next;
}

int TUserRanges::ApplyStyles(TCanvas &Canvas, int Pos) const
{
    TStyleEntries List;
    const int Next = GetRangeStyles(Pos, List);
    if (FOwner)
        for (int i = 0; i < List.Count(); ++i)
            FOwner->ApplyStyle(Canvas, List.Items(i).Style);
    return Next;
}

void TUserRanges::GetLineHighlight(int Line, bool &InvSel, TColor &BgColor, TColor &FrColor) const
{
    if (!FActive)
        return;
    for (int i = 0; i < Count(); ++i) {
        const TUserRange *R = Items(i);
        if (R->Style().isEmpty() || !R->HighlightLines() || Line < R->StartLine()
            || Line > R->EndLine())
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
    for (int i = 0; i < Count(); ++i) {
        const TUserRange *R = Items(i);
        if (!R->LineBreaks())
            continue;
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
    for (int i = 0; i < Count(); ++i) {
        TUserRange *R = Items(i);
        if (R->Collapsable() && R->StartLine() == Line && R->EndLine() > R->StartLine())
            return R;
    }
    return nullptr;
}

int TUserRanges::GetLineState(int Line) const
{
    int State = -3;
    if (!FActive)
        return State;
    for (int i = 0; i < Count(); ++i) {
        const TUserRange *R = Items(i);
        // Line look-ups cost a search each: ranges that cannot fold are passed over first.
        if (!R->Collapsable())
            continue;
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
    for (int i = 0; i < Count(); ++i) {
        TUserRange *R = Items(i);
        if (Pos >= R->StartPos() && Pos < R->EndPos()
            && (!Best || R->StartPos() > Best->StartPos()))
            Best = R;
    }
    return Best;
}

TUserRange *TUserRanges::RangeAtSel(int SelStart, int SelLength) const
{
    if (!FActive)
        return nullptr;
    for (int i = 0; i < Count(); ++i) {
        TUserRange *R = Items(i);
        if (R->StartPos() == SelStart && R->EndPos() == SelStart + SelLength)
            return R;
    }
    return nullptr;
}

void TUserRanges::TextChanged(int Pos, int Count)
{
    if (Pos < 0)
        return;
    TCollectionUpdate Bracket(this);
    for (int i = this->Count() - 1; i >= 0; --i) {
        TUserRange *R = Items(i);
        const int Start = ShiftOffset(R->StartPos(), Pos, Count);
        const int End = ShiftOffset(R->EndPos(), Pos, Count);
        if (Start >= End)
            delete R;
        else
            R->SetBounds(Start, End);
    }
}

void FollowTextChange(TBookmarks &Bookmarks, std::vector<std::unique_ptr<TMarker>> &Markers,
    TUserRanges &Ranges, int Pos, int Count)
{
    if (Pos < 0)
        return;
    Bookmarks.TextChanged(Pos, Count);
    for (const std::unique_ptr<TMarker> &M : Markers)
        M->SetPosition(ShiftOffset(M->Position(), Pos, Count));
    Ranges.TextChanged(Pos, Count);
}
