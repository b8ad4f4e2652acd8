// Block rules and their token conditions.

#include "engine/text/syntax/lexer.h"
#include "engine/text/syntax/lexerrules.h"
#include "engine/text/syntax/parserresults.h"

#include <algorithm>
#include <limits>

// --- TSingleTagCondition ------------------------------------------------------------------

TSingleTagCondition::TSingleTagCondition(TCollection *Collection) : TCollectionItem(Collection) {}

TSingleTagCondition::~TSingleTagCondition() = default;

// HasTag's binary search needs the list ordered by the same case rule it compares with, so the
// tags are sorted again whenever the list or that rule changes. With DropDuplicates, tags equal
// under the rule fall together and the first of each run stays.
void TSingleTagCondition::SortTags(bool DropDuplicates)
{
    const Qt::CaseSensitivity cs = FIgnoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    std::stable_sort(FTagList.begin(), FTagList.end(),
        [cs](const QString &a, const QString &b) { return a.compare(b, cs) < 0; });
    if (DropDuplicates)
        FTagList.erase(
            std::unique(FTagList.begin(), FTagList.end(),
                [cs](const QString &a, const QString &b) { return a.compare(b, cs) == 0; }),
            FTagList.end());
    // MatchMask recompiles only when the number of masks differs from the number of tags, so a
    // list changed to the same length would keep matching its old expressions without this.
    FMasks.clear();
    UpdateTagFilter();
}

namespace {

// From the length and three code units only: a few steps whatever the length, and the full
// comparison settles the rare texts that share a tag's hash.
uint32_t TagHash(QStringView S)
{
    const uint32_t n = uint32_t(S.size());
    if (n == 0)
        return 0;
    // For short texts the three picks overlap: with n = 1 all are S[0], with n = 2 the middle one
    // is the last. The indices are in range for any n above 0.
    const uint32_t h = n * 0x9E3779B1u ^ S[0].unicode() * 0x85EBCA77u
        ^ S[n - 1].unicode() * 0xC2B2AE3Du ^ S[n / 2].unicode() * 0x27D4EB2Fu;
    // Slots are chosen by the low bits alone, so the high bits are folded into them.
    return h ^ (h >> 15);
}

} // namespace

// Rebuilds what HasTag uses to turn a token away early: the length range, a bit per ASCII first
// character, and the hash table. It must run after every change of FTagList or FIgnoreCase, since
// the slots hold indices into the list.
void TSingleTagCondition::UpdateTagFilter()
{
    // With no tags these start values stay, and no length lies in the range, so HasTag answers
    // False before it would probe the empty hash table.
    FTagMinLen = std::numeric_limits<int>::max();
    FTagMaxLen = -1;
    FTagFirst[0] = FTagFirst[1] = 0;
    for (const QString &tag : FTagList) {
        FTagMinLen = std::min(FTagMinLen, int(tag.size()));
        FTagMaxLen = std::max(FTagMaxLen, int(tag.size()));
        const char16_t c = tag.isEmpty() ? 0 : tag[0].unicode();
        if (tag.isEmpty() || c >= 128)
            FTagFirst[0] = FTagFirst[1] = ~uint64_t(0); // no filter on the first character
        else
            FTagFirst[c >> 6] |= uint64_t(1) << (c & 63);
    }
    // The table serves case-sensitive lookup only; texts that differ in case hash differently, so
    // ignoring case goes through the binary search instead.
    FTagSlots.clear();
    if (FIgnoreCase || FTagList.isEmpty())
        return;
    // A power of two lets a mask replace the modulo, and at least four slots per tag leave free
    // ones that end each probe. Four tags get 16 slots, five need 20 and get 32.
    size_t size = 16;
    while (size < size_t(FTagList.size()) * 4)
        size *= 2;
    FTagSlots.resize(size);
    for (qsizetype i = 0; i < FTagList.size(); ++i) {
        const uint32_t h = TagHash(FTagList[i]);
        size_t at = h & (size - 1);
        // Linear probing: a taken slot passes the tag on to the next one, wrapping at the end. Tag
        // holds the index plus one, so 0 can mean a free slot.
        while (FTagSlots[at].Tag != 0)
            at = (at + 1) & (size - 1);
        FTagSlots[at] = {h, uint32_t(i + 1)};
    }
}

// Each line may hold several tags, separated by characters up to 32 (space, tab, line ends). Empty
// tags cannot arise here, and duplicates are dropped by the sort.
void TSingleTagCondition::SetTagList(const QStringList &Value)
{
    FTagList.clear();
    for (const QString &line : Value) {
        qsizetype start = -1;
        for (qsizetype i = 0; i <= line.size(); ++i) {
            // The position past the end counts as a blank, so a tag running to the end of the line
            // is closed too. For "if  else" the tags are cut at 0 with length 2 and at 4 with
            // length 4.
            const bool blank = i == line.size() || line[i].unicode() <= 32;
            if (!blank && start < 0)
                start = i;
            else if (blank && start >= 0) {
                FTagList << line.mid(start, i - start);
                start = -1;
            }
        }
    }
    SortTags(true);
    Changed(false);
}

void TSingleTagCondition::SetCondType(TTagConditionType Value)
{
    if (FCondType == Value)
        return;
    FCondType = Value;
    Changed(false);
}

void TSingleTagCondition::SetTokenTypes(uint32_t Value)
{
    if (FTokenTypes == Value)
        return;
    FTokenTypes = Value;
    Changed(false);
}

void TSingleTagCondition::SetIgnoreCase(bool Value)
{
    if (FIgnoreCase == Value)
        return;
    FIgnoreCase = Value;
    // The order must follow the new case rule. Duplicates stay, so "Begin" and "BEGIN" both
    // survive a switch to ignoring case and are still there after switching back.
    SortTags(false);
    Changed(false);
}

void TSingleTagCondition::Assign(const TSingleTagCondition *Source)
{
    if (!Source || Source == this)
        return;
    SetCondType(Source->FCondType);
    SetTokenTypes(Source->FTokenTypes);
    // The case flag and the list are copied together, so the list is already in the right order
    // and needs no sort. Only the data derived from it has to be rebuilt.
    FIgnoreCase = Source->FIgnoreCase;
    FTagList = Source->FTagList;
    FMasks.clear();
    UpdateTagFilter();
    Changed(false);
}

bool TSingleTagCondition::HasTag(QStringView S) const
{
    if (S.size() < FTagMinLen || S.size() > FTagMaxLen)
        return false;
    // The bits were set from the tags as written, so they say nothing when case is ignored: a tag
    // "begin" sets the bit of 'b' (98), not that of 'B' (66). Character 98 is bit 34 of word 1.
    if (!FIgnoreCase && !S.isEmpty() && S[0].unicode() < 128) {
        const char16_t c = S[0].unicode();
        if (!((FTagFirst[c >> 6] >> (c & 63)) & 1))
            return false;
    }
    if (!FIgnoreCase) {
        // Keywords are looked up for most tokens: by hash, the tag text read only when the
        // whole hash agrees.
        const size_t mask = FTagSlots.size() - 1;
        const uint32_t h = TagHash(S);
        // The probe starts where UpdateTagFilter would have put the tag and follows the same
        // steps, so a free slot proves that it is not in the list.
        for (size_t at = h & mask;; at = (at + 1) & mask) {
            const TTagSlot slot = FTagSlots[at];
            if (slot.Tag == 0)
                return false;
            if (slot.Hash != h)
                continue;
            const QString &tag = FTagList[slot.Tag - 1];
            if (tag.size() == S.size()
                && std::equal(S.utf16(), S.utf16() + S.size(),
                    reinterpret_cast<const char16_t *>(tag.data())))
                return true;
        }
    }
    // Reached only when case is ignored, as the loop above leaves by returning.
    const Qt::CaseSensitivity cs = FIgnoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const auto it = std::lower_bound(FTagList.cbegin(), FTagList.cend(), S,
        [cs](const QString &tag, QStringView s) { return QStringView(tag).compare(s, cs) < 0; });
    return it != FTagList.cend() && QStringView(*it).compare(S, cs) == 0;
}

bool TSingleTagCondition::MatchMask(QStringView S, bool Strict) const
{
    // The masks are compiled at the first use after a change of the tags and kept, in list order,
    // for later tokens.
    if (FMasks.size() != size_t(FTagList.size())) {
        FMasks.clear();
        for (const QString &tag : FTagList) {
            auto re = std::make_unique<TecRegExpr>();
            SetDefaultRuleModifiers(*re);
            re->SetExpression(tag);
            FMasks.push_back(std::move(re));
        }
    }
    // A view of the token, not a copy: this runs for every token the rule looks at.
    const QString text = QString::fromRawData(S.data(), S.size());
    for (const auto &re : FMasks) {
        if (re->IsInvalid())
            return false;
        // Most tokens cannot begin a mask: the first-character test spares the matcher.
        if (!re->MayMatchAt(text, 1))
            continue;
        int len = 0;
        try {
            len = re->MatchLength(text, 1);
        } catch (const std::exception &) {
            return false;
        }
        // An empty match is no hit. For the token "12ab" the mask [0-9]+ matches 2 characters:
        // enough for tcMask, but not for tcStrictMask, which needs all 4.
        if (len > 0 && (!Strict || len == text.size()))
            return true;
    }
    return false;
}

// Tests the token type first, then the text. An empty type set or an empty tag list places no
// demand. tcNotEqual negates the two together: it holds when either the type or the text differs,
// and fails for a fitting type when there are no tags. tcSkip with a type set looks at the type
// alone.
bool TSingleTagCondition::CheckToken(const QString &Source, const TSyntToken &Token) const
{
    if (FTokenTypes != 0) {
        // Brings any type into 0..31, negative ones included, so the shift is defined: 33 gives
        // bit 1, and -1 gives bit 31.
        const int bit = ((Token.TokenType() % 32) + 32) % 32;
        const bool typeOk = (FTokenTypes >> bit) & 1u;
        if (FCondType == tcSkip)
            return typeOk;
        if (!typeOk)
            return FCondType == tcNotEqual;
    }
    if (FTagList.isEmpty())
        return FCondType != tcNotEqual;
    // Keeps the view inside Source whatever the token's offsets. With 10 characters, a token 8..14
    // is read as 8..10, and one at 12..14 becomes empty.
    const int start = std::clamp(Token.StartPos(), 0, int(Source.size()));
    const int end = std::clamp(Token.EndPos(), start, int(Source.size()));
    const QStringView s = QStringView(Source).mid(start, end - start);
    switch (FCondType) {
    case tcMask:
        return MatchMask(s, false);
    case tcStrictMask:
        return MatchMask(s, true);
    case tcNotEqual:
        return !HasTag(s);
    default:
        return HasTag(s);
    }
}

// Gives a copy of the filter for a rule to keep beside its own fields. The copy goes stale when
// the condition changes, so its holder must drop it then.
TSingleTagCondition::TQuickReject TSingleTagCondition::QuickReject() const
{
    TQuickReject q;
    q.Valid = true;
    q.TokenTypes = FTokenTypes;
    // Without tags the length range admits nothing, while CheckToken accepts any text, so the text
    // filter may only be used when there are tags.
    q.Equality = FCondType == tcEqual && !FTagList.isEmpty();
    q.IgnoreCase = FIgnoreCase;
    q.MinLen = FTagMinLen;
    q.MaxLen = FTagMaxLen;
    q.First[0] = FTagFirst[0];
    q.First[1] = FTagFirst[1];
    return q;
}

// Collects the characters a match of any mask can begin with. False means no such set is known:
// there are no tags, the masks are not compiled yet, or one of them cannot tell. Bits may be
// partly filled then and must not be used.
bool TSingleTagCondition::MaskFirstChars(uint64_t (&Bits)[2], bool &NonAscii) const
{
    if (FTagList.isEmpty() || FMasks.size() != size_t(FTagList.size()))
        return false;
    Bits[0] = Bits[1] = 0;
    NonAscii = false;
    for (const auto &re : FMasks) {
        uint64_t first[2];
        bool nonAscii;
        if (!re->FirstChars(first, nonAscii))
            return false;
        Bits[0] |= first[0];
        Bits[1] |= first[1];
        NonAscii = NonAscii || nonAscii;
    }
    return true;
}

// --- TConditionCollection -----------------------------------------------------------------

TConditionCollection::TConditionCollection(TTagBlockCondition *AOwner)
    : TTypedCollection(AOwner), FOwner(AOwner)
{}

void TConditionCollection::Update(TCollectionItem *Item)
{
    TCollection::Update(Item);
    if (OnChange)
        OnChange(this);
}

// --- TTagBlockCondition -------------------------------------------------------------------

TTagBlockCondition::TTagBlockCondition(TCollection *Collection)
    : TRuleCollectionItem(Collection, QStringLiteral("Tag block rule")),
      FConditions(std::make_unique<TConditionCollection>(this))
{
    // Any change to the conditions makes the kept copy of the first one's filter stale, so it is
    // dropped before listeners are told.
    FConditions->OnChange = [this](QObject *) {
        FFirstReject.Valid = false;
        Notify();
    };
}

TTagBlockCondition::~TTagBlockCondition()
{
    // The handler captures this object, so it is detached before the members are destroyed; a
    // change reported during that would otherwise run on a half-destroyed rule.
    FConditions->OnChange = nullptr;
}

// A cheap test ahead of Check: True means the token the first condition looks at already rules the
// rule out, False only that Check has to decide. Rules with a grammar rule, a handler or no
// conditions are left undecided.
bool TTagBlockCondition::LastTokenRejects(
    const QString &Source, const TParserResults *Tags, int N) const
{
    if (FGrammaRule || OnBlockCheck || FConditions->Count() == 0)
        return false;
    const TSingleTagCondition *cond = FConditions->Items(0);
    // tcSkip may pass over a varying number of tokens and tcNotEqual can hold before the first
    // token, so one token does not settle either.
    if (cond->CondType() == tcSkip || cond->CondType() == tcNotEqual)
        return false;
    const int p = N - 1 - GetCondShift();
    if (p < 0 || p >= Tags->TagCount())
        return false;
    const TSyntToken &token = Tags->Tags(p);
    if (!FFirstReject.Valid)
        FFirstReject = cond->QuickReject();
    const TSingleTagCondition::TQuickReject &q = FFirstReject;
    // The same answers as CheckToken's first steps, from the copy in this rule.
    if (q.TokenTypes != 0) {
        const int bit = ((token.TokenType() % 32) + 32) % 32;
        if (!((q.TokenTypes >> bit) & 1u))
            return true;
    }
    if (q.Equality) {
        const int size = int(Source.size());
        const int start = std::clamp(token.StartPos(), 0, size);
        const int len = std::clamp(token.EndPos(), start, size) - start;
        if (len < q.MinLen || len > q.MaxLen)
            return true;
        if (!q.IgnoreCase && len > 0) {
            const char16_t c = Source[start].unicode();
            if (c < 128 && !((q.First[c >> 6] >> (c & 63)) & 1))
                return true;
        }
    }
    return !cond->CheckToken(Source, token);
}

// Matches the conditions backwards from token N - 1 - shift: item 0 takes the newest token, each
// later item an older one. RefIdx becomes the index of the oldest token matched and is left
// untouched on failure.
bool TTagBlockCondition::Check(
    const QString &Source, const TParserResults *Tags, int N, int &RefIdx) const
{
    const int shift = GetCondShift();
    const int count = FConditions->Count();
    int skipped = 0;
    int extra = 0;
    for (int i = 0; i < count; ++i) {
        // extra counts skip conditions, which take no token of their own, and skipped the tokens
        // they passed over. With items A, skip, B and N = 10, A tests token 9 and B starts at 8;
        // if 8 is skipped, B matches 7, and RefIdx is 10 - 3 - 0 - 1 + 1 = 7.
        int p = N - 1 - shift - i - skipped + extra;
        TSingleTagCondition *cond = FConditions->Items(i);
        if (cond->CondType() == tcSkip && i < count - 1
            && FConditions->Items(i + 1)->CondType() != tcSkip) {
            TSingleTagCondition *skip = cond;
            ++i;
            ++extra;
            cond = FConditions->Items(i);
            for (;;) {
                if (p < 0)
                    return false;
                // The condition after the skip is tried first, so the skip ends at the nearest
                // token that fits, even if it could pass over that token as well.
                if (cond->CheckToken(Source, Tags->Tags(p)))
                    break;
                if (!skip->CheckToken(Source, Tags->Tags(p)))
                    return false;
                --p;
                ++skipped;
            }
        }
        // Before the start of the text there is no token, which satisfies tcNotEqual and fails
        // everything else.
        if (p < 0) {
            if (cond->CondType() != tcNotEqual)
                return false;
        } else if (p >= Tags->TagCount() || !cond->CheckToken(Source, Tags->Tags(p))) {
            return false;
        }
    }
    if (count == 0)
        return false;
    RefIdx = N - count - shift - skipped + extra;
    return true;
}

void TTagBlockCondition::SetBlockType(TTagBlockType Value)
{
    FBlockType = Value;
    // These two types keep no offset and no end block, so values left from an earlier type are
    // cleared.
    if (Value == btTagDetect || Value == btLineBreak) {
        FBlockOffset = 0;
        FBlockEndCond = nullptr;
        FBlockEndName.clear();
    }
    Notify();
}

void TTagBlockCondition::SetConditionList(TConditionCollection *Value)
{
    FConditions->Assign(Value);
    FFirstReject.Valid = false;
}

// While loading, the name as read is returned; afterwards the name comes from the linked block, so
// it follows a renaming.
QString TTagBlockCondition::BlockEnd() const
{
    if (!SyntOwner())
        return QString();
    if (OwnerLoading())
        return FBlockEndName;
    return FBlockEndCond ? FBlockEndCond->DisplayName() : QString();
}

void TTagBlockCondition::SetBlockEnd(const QString &Value)
{
    if (!SyntOwner())
        return;
    // During loading the named block may not exist yet, so only the name is kept and Loaded looks
    // it up.
    if (OwnerLoading())
        FBlockEndName = Value;
    else
        FBlockEndCond = FindBlock(Value);
    Notify();
}

// Keeps the name in any case, but looks the style up only outside loading. The null returned while
// loading is replaced in Loaded.
TSyntaxFormat *TTagBlockCondition::BindStyleName(QString &NameField, const QString &Value)
{
    NameField = Value;
    return OwnerLoading() ? nullptr : FindStyle(Value);
}

QString TTagBlockCondition::TreeItemStyle() const
{
    if (!SyntOwner())
        return QString();
    if (OwnerLoading())
        return FTreeItemStyle;
    return FTreeItemStyleObj ? FTreeItemStyleObj->DisplayName() : QString();
}

void TTagBlockCondition::SetTreeItemStyle(const QString &Value)
{
    if (!SyntOwner())
        return;
    FTreeItemStyleObj = BindStyleName(FTreeItemStyle, Value);
    Notify();
}

QString TTagBlockCondition::TreeGroupStyle() const
{
    if (!SyntOwner())
        return QString();
    if (OwnerLoading())
        return FTreeGroupStyle;
    return FTreeGroupStyleObj ? FTreeGroupStyleObj->DisplayName() : QString();
}

void TTagBlockCondition::SetTreeGroupStyle(const QString &Value)
{
    if (!SyntOwner())
        return;
    FTreeGroupStyleObj = BindStyleName(FTreeGroupStyle, Value);
    Notify();
}

void TTagBlockCondition::SetGrammaRuleName(const QString &Value)
{
    if (FGrammaRuleName == Value)
        return;
    FGrammaRuleName = Value;
    if (TSyntAnalyzer *lexer = SyntOwner())
        SetGrammaRule(lexer->GrammaRuleByName(Value));
}

void TTagBlockCondition::SetAutoCloseText(const QString &Value)
{
    // A lone line break is stored as no text at all.
    SetNotifying(FAutoCloseText, Value == QStringLiteral("\r\n") ? QString() : Value);
}

void TTagBlockCondition::Assign(const TSyntCollectionItem *Source)
{
    TRuleCollectionItem::Assign(Source);
    auto *src = qobject_cast<const TTagBlockCondition *>(Source);
    if (!src || src == this)
        return;
    // The type comes first because setting it can clear the offset and the end block, which are
    // copied further down.
    SetBlockType(src->FBlockType);
    FConditions->Assign(src->FConditions.get());
    SetIdentIndex(src->FIdentIndex);
    SetLinePos(src->FLinePos);
    SetBlockOffset(src->FBlockOffset);
    // The end block is passed by name, so it is looked up in the lexer owning this rule rather
    // than pointing into the source's. The grammar rule and the tree styles go by name for the
    // same reason.
    SetBlockEnd(src->BlockEnd());
    SetEndOfTextClose(src->FEndOfTextClose);
    SetNotCollapsed(src->FNotCollapsed);
    SetSameIdent(src->FSameIdent);
    SetHighlight(src->FHighlight);
    SetInvertColors(src->FInvertColors);
    SetDisplayInTree(src->FDisplayInTree);
    SetNameFmt(src->FNameFmt);
    SetGroupFmt(src->FGroupFmt);
    SetRefToCondEnd(src->FRefToCondEnd);
    SetDynHighlight(src->FDynHighlight);
    SetHighlightPos(src->FHighlightPos);
    SetDynSelectMin(src->FDynSelectMin);
    SetCancelNextRules(src->FCancelNextRules);
    SetDrawStaple(src->FDrawStaple);
    SetGroupIndex(src->FGroupIndex);
    SetCollapseFmt(src->FCollapseFmt);
    SetSelfClose(src->FSelfClose);
    SetNoEndRule(src->FNoEndRule);
    SetGrammaRuleName(src->FGrammaRuleName);
    SetTokenType(src->FTokenType);
    SetTreeItemStyle(src->TreeItemStyle());
    SetTreeGroupStyle(src->TreeGroupStyle());
    SetTreeItemImage(src->FTreeItemImage);
    SetTreeGroupImage(src->FTreeGroupImage);
    SetPen(src->FPen);
    SetUseCustomPen(src->FUseCustomPen);
    SetIgnoreAsParent(src->FIgnoreAsParent);
    SetAutoCloseMode(src->FAutoCloseMode);
    SetAutoCloseText(src->FAutoCloseText);
    SetAutoCloseInternal(src->FAutoCloseInternal);
    OnBlockCheck = src->OnBlockCheck;
}

// Turns the names kept during loading into links, once the blocks and styles they refer to can be
// found. An empty name leaves its link as it is.
void TTagBlockCondition::Loaded()
{
    TRuleCollectionItem::Loaded();
    FFirstReject.Valid = false;
    if (!FBlockEndName.isEmpty())
        FBlockEndCond = FindBlock(FBlockEndName);
    if (!FTreeItemStyle.isEmpty())
        FTreeItemStyleObj = FindStyle(FTreeItemStyle);
    if (!FTreeGroupStyle.isEmpty())
        FTreeGroupStyleObj = FindStyle(FTreeGroupStyle);
}
