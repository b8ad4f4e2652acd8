/*
 * Answers which command the newest keys of a queue complete, and finds, edits and checks the
 * commands of a mapping. A key lookup runs from the mapping through each command item to its
 * strokes, and the longest match is carried back up. Lookup by number uses a sorted index that is
 * built on demand and thrown away when the list or an item reports a change. Assigning copies
 * contents into owned objects, which lets the editor work on a copy that is taken back only on OK.
 * Adding strokes does not look for duplicates; that check is a separate call.
 */
#include "engine/memo/keys/keymapping.h"

#include "engine/text/support/engineutils.h"

#include <QWidget>
#include <algorithm>

// Lets the text form read the old "KeyInfo" data (keymapping_text.cpp).
void RegisterKeyMappingFormData();

// --- TecCommandItem ---

TecCommandItem::TecCommandItem(TCollection *Collection)
    : TCollectionItem(Collection), FKeyStrokes(std::make_unique<TKeyStrokes>(this))
{}

TecCommandItem::~TecCommandItem() = default;

// The number is stored before the index is dropped, so an index rebuilt from then on sorts by the
// new value. Setting the same number again keeps the index and reports no change.
void TecCommandItem::SetCommand(int Value)
{
    if (Value == FCommand)
        return;
    FCommand = Value;
    // Inside an update bracket Changed() is deferred; the index must not wait for it.
    if (auto *items = qobject_cast<TecCommandItems *>(Collection()))
        items->DropIndex();
    Changed(false);
}

void TecCommandItem::SetCaption(const QString &Value)
{
    if (Value == FCaption)
        return;
    FCaption = Value;
    Changed(false);
}

void TecCommandItem::SetKeyStrokes(TKeyStrokes *Value)
{
    if (Value)
        FKeyStrokes->Assign(*Value);
}

void TecCommandItem::SetDisplayName(const QString &Value)
{
    // Stored before the base call because DisplayName() reads this field: whatever asks for the
    // name during that call already gets the new text.
    FDisplayName = Value;
    TCollectionItem::SetDisplayName(Value);
}

void TecCommandItem::SetCategory(const QString &Value)
{
    if (Value == FCategory)
        return;
    FCategory = Value;
    Changed(false);
}

// Both the stroke list and the first stroke may be empty, and each case gives 0. A chord yields
// only its first key, so Ctrl+K then B gives Ctrl+K.
TShortCut TecCommandItem::MenuShortCut() const
{
    if (FKeyStrokes->Count() == 0)
        return 0;
    const TKeyDefs *keys = FKeyStrokes->Items(0)->KeyDefs();
    return keys->Count() ? keys->Items(0)->ShortCut() : TShortCut(0);
}

int TecCommandItem::IsHandled(const TKeyQueue &KeyQueue, bool IgnoreCtrl) const
{
    int longest = 0;
    for (int i = 0; i < FKeyStrokes->Count(); ++i) {
        const TKeyStroke *stroke = FKeyStrokes->Items(i);
        const int n = stroke->KeyDefs()->Count();
        // The length test comes first, so a stroke that cannot beat the best match is not compared
        // with the queue. If strokes of 1 and 2 keys both match, longest goes 0, 1, 2.
        if (n > longest && stroke->IsHandled(KeyQueue, IgnoreCtrl))
            longest = n;
    }
    return longest;
}

// RaiseAssignError does not return, so other is non-null after the check; a null Source raises
// too. Going through SetCommand matters, because a changed number must also drop the index of the
// list this item belongs to.
void TecCommandItem::Assign(const QObject *Source)
{
    const auto *other = qobject_cast<const TecCommandItem *>(Source);
    if (!other)
        RaiseAssignError(Source, this);
    FKeyStrokes->Assign(*other->FKeyStrokes);
    SetDisplayName(other->FDisplayName);
    SetCommand(other->FCommand);
    SetCaption(other->FCaption);
    SetCategory(other->FCategory);
    FCustomizable = other->FCustomizable;
}

// --- TecCommandItems ---

TecCommandItems::TecCommandItems(TSyntKeyMapping *Owner) : TTypedCollection(Owner) {}

TecCommandItems::~TecCommandItems()
{
    FIDIndex.reset();
}

TecCommandItem *TecCommandItems::ItemByID(int ID) const
{
    if (!FIDIndex) {
        auto index = std::make_unique<std::vector<TecCommandItem *>>();
        index->reserve(size_t(Count()));
        for (int i = 0; i < Count(); ++i)
            index->push_back(Items(i));
        // The stable sort keeps list order among equal numbers; without it, which of two such
        // items is found would be arbitrary.
        std::stable_sort(
            index->begin(), index->end(), [](const TecCommandItem *a, const TecCommandItem *b) {
                return a->Command() < b->Command();
            });
        FIDIndex = std::move(index);
    }
    // The last entry whose number is not greater than ID.
    const auto after = std::upper_bound(FIDIndex->begin(), FIDIndex->end(), ID,
        [](int id, const TecCommandItem *item) { return id < item->Command(); });
    // With numbers 5, 7, 7, ID 7 puts after at the end and gives the second 7. ID 6 puts it at the
    // first 7, so the candidate is 5 and the final comparison rejects it. An empty list, or an ID
    // below the lowest number, has nothing to step back to.
    if (after == FIDIndex->begin())
        return nullptr;
    TecCommandItem *item = *(after - 1);
    return item->Command() == ID ? item : nullptr;
}

void TecCommandItems::Update(TCollectionItem *)
{
    FIDIndex.reset();
}

// The index holds plain pointers to items it does not own, so it goes whatever the action is; a
// kept one could still point at a removed item.
void TecCommandItems::Notify(TCollectionItem *, TCollectionNotification)
{
    FIDIndex.reset();
}

// --- EDuplicateKeyStroke ---

EDuplicateKeyStroke::EDuplicateKeyStroke(TecCommandItem *Cmd, int AKeyStrokeIdx)
    : Exception(QStringLiteral("Command \"%1\" has duplicated keystroke \"%2\"")
                    .arg(Cmd->DisplayName(), Cmd->KeyStrokes()->Items(AKeyStrokeIdx)->AsString())),
      Command(Cmd),
      KeyStrokeIdx(AKeyStrokeIdx)
{}

// --- TSyntKeyMapping ---

TSyntKeyMapping::TSyntKeyMapping(TComponent *AOwner)
    : TComponent(AOwner), FItems(std::make_unique<TecCommandItems>(this))
{
    RegisterKeyMappingFormData();
}

TSyntKeyMapping::~TSyntKeyMapping() = default;

void TSyntKeyMapping::SetItems(TecCommandItems *Value)
{
    if (Value)
        FItems->Assign(*Value);
}

TecCommandItem *TSyntKeyMapping::Add(int Command, const QString &Category, const QString &Caption,
    const QString &Desc, uint32_t Key1, uint32_t Key2)
{
    TecCommandItem *item = FItems->Add();
    item->SetCommand(Command);
    item->SetCategory(Category);
    item->SetCaption(Caption);
    item->SetDisplayName(Desc);
    // Only Key1 is tested for the marker. Otherwise a key value of 0 adds no stroke, so Key2 = 0
    // leaves a command with a single binding.
    if (Key1 == 0xFFFFFFFFu) {
        item->SetCustomizable(false);
    } else {
        item->KeyStrokes()->AddDbl(Key1);
        item->KeyStrokes()->AddDbl(Key2);
    }
    return item;
}

TecCommandItem *TSyntKeyMapping::IsHandled(const TKeyQueue &KeyQueue) const
{
    TecCommandItem *best = nullptr;
    int longest = 0;
    for (int i = 0; i < FItems->Count(); ++i) {
        TecCommandItem *item = FItems->Items(i);
        const int n = item->IsHandled(KeyQueue, FUseFirstControlKeys);
        // Match lengths 1, 2, 2 return the second item: the third is not strictly longer and does
        // not replace it.
        if (n > longest) {
            longest = n;
            best = item;
        }
    }
    return best;
}

int TSyntKeyMapping::IsHandledCmd(const TKeyQueue &KeyQueue) const
{
    const TecCommandItem *item = IsHandled(KeyQueue);
    return item ? item->Command() : 0;
}

bool TSyntKeyMapping::ExecuteCommand(QObject *Sender, int Command, void *Data)
{
    bool handled = false;
    if (OnExecuteCommand)
        OnExecuteCommand(Sender, Command, Data, handled);
    return handled;
}

// OnExecuteCommand is not copied, so the destination keeps its own handler. Customize relies on
// this when it assigns the edited copy back.
void TSyntKeyMapping::Assign(const QObject *Source)
{
    const auto *other = qobject_cast<const TSyntKeyMapping *>(Source);
    if (!other)
        RaiseAssignError(Source, this);
    FItems->Assign(*other->FItems);
    FUseFirstControlKeys = other->FUseFirstControlKeys;
}

// Compares each stroke with those of the same and earlier items, going from the last item down. If
// items 0 and 3 share a stroke, the match is found at i = 3, j = 0 and item 3 is reported.
void TSyntKeyMapping::Validate() const
{
    for (int i = FItems->Count() - 1; i >= 0; --i) {
        TecCommandItem *item = FItems->Items(i);
        const TKeyStrokes *strokes = item->KeyStrokes();
        for (int k = 0; k < strokes->Count(); ++k) {
            const TKeyStroke *stroke = strokes->Items(k);
            for (int j = i; j >= 0; --j) {
                const TKeyStrokes *others = FItems->Items(j)->KeyStrokes();
                // Within one item the search starts after k, so a stroke is never compared with
                // itself.
                for (int m = j == i ? k + 1 : 0; m < others->Count(); ++m)
                    if (stroke->IsEqual(*others->Items(m)))
                        throw EDuplicateKeyStroke::CreateCmd(item, k);
            }
        }
    }
}

namespace {

TKeyMappingEditorFactory &EditorFactory()
{
    // A function-local static is constructed on first use, so a factory can be registered even
    // during static initialization of another source file.
    static TKeyMappingEditorFactory factory;
    return factory;
}

} // namespace

void SetKeyMappingEditorFactory(TKeyMappingEditorFactory Factory)
{
    EditorFactory() = std::move(Factory);
}

// Any result other than OK drops the copy and leaves this mapping untouched.
bool TSyntKeyMapping::Customize()
{
    if (!EditorFactory())
        return false;
    auto copy = std::make_unique<TSyntKeyMapping>();
    copy->Assign(this);
    // No form designer here: the mapping is never being designed.
    QWidget *frame = EditorFactory()(copy.get(), false);
    if (!frame)
        return false;
    // The host dialog takes the frame and destroys it before the copy goes.
    if (ShowFrameModal(frame, QStringLiteral("Customize Key Mapping"), 0, false) != mrOk)
        return false;
    Assign(copy.get());
    return true;
}
