#include "engine/memo/settings/margins.h"

#include "engine/memo/control/syntaxmemo.h"

void TecBackGround::Changed()
{
    if (OnChange)
        OnChange(this);
}

void TecBackGround::SetGradColor(TColor Value)
{
    if (FGradColor == Value)
        return;
    FGradColor = Value;
    Changed();
}

void TecBackGround::SetFillStyle(TFillStyle Value)
{
    if (FFillStyle == Value)
        return;
    FFillStyle = Value;
    Changed();
}

TecHorzRuler::TecHorzRuler(TCustomSyntaxMemo *Owner)
    : FBackGround(new TecBackGround(this)), FOwner(Owner)
{
    FBackGround->OnChange = [this](QObject *) { Changed(); };
}

void TecHorzRuler::Changed()
{
    if (OnChange)
        OnChange(this);
}

void TecHorzRuler::SetVisible(bool Value)
{
    if (FVisible == Value)
        return;
    FVisible = Value;
    Changed();
}

void TecHorzRuler::SetHeight(int Value)
{
    if (FHeight == Value)
        return;
    FHeight = Value;
    Changed();
}

TecTextMargin::TecTextMargin(TCollection *Collection) : TCollectionItem(Collection) {}

void TecTextMargin::SetVisible(bool Value)
{
    if (FVisible == Value)
        return;
    FVisible = Value;
    Changed(false);
}

void TecTextMargin::SetPen(const TPen &Value)
{
    if (FPen == Value)
        return;
    FPen = Value;
    Changed(false);
}

void TecTextMargin::SetPosition(int Value)
{
    Value = std::max(Value, 0);
    if (FPosition == Value)
        return;
    FPosition = Value;
    Changed(false);
}

void TecTextMargin::Assign(const TecTextMargin *Source)
{
    if (!Source)
        return;
    FVisible = Source->FVisible;
    FPosition = Source->FPosition;
    FPen = Source->FPen;
    Changed(false);
}

TecTextMargins::TecTextMargins(TCustomSyntaxMemo *Owner)
    : TTypedCollection(static_cast<QObject *>(Owner)), FOwner(Owner)
{}

void TecTextMargins::Update(TCollectionItem *Item)
{
    TTypedCollection::Update(Item);
    if (!FOwner)
        return;
    // The first margin is where word wrap may break.
    if (Count() > 0 && (!Item || Item == Items(0)))
        FOwner->ResetLineHeights(true);
    FOwner->Invalidate();
}
