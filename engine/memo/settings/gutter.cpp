#include "engine/memo/settings/gutter.h"

#include "engine/memo/control/syntaxmemo.h"
#include "engine/memo/settings/imagelistcomponent.h"

TGutter::TGutter(TCustomSyntaxMemo *Owner) : FOwner(Owner) {}

void TGutter::Changed()
{
    if (FOwner)
        FOwner->UpdateMargin();
}

void TGutter::SetWidth(int Value)
{
    if (FWidth == Value)
        return;
    FWidth = Value;
    Changed();
}

void TGutter::SetVisible(bool Value)
{
    if (FVisible == Value)
        return;
    FVisible = Value;
    Changed();
}

void TGutter::SetImages(TCustomImageList *Value)
{
    if (FImages == Value)
        return;
    FImages = Value;
    if (FOwner) {
        FOwner->Observe(Value);
        FOwner->Invalidate();
    }
}

TLineNumbers::TLineNumbers(TCustomSyntaxMemo *Owner) : FOwner(Owner) {}

void TLineNumbers::SetVisible(bool Value)
{
    if (FVisible == Value)
        return;
    FVisible = Value;
    if (FOwner)
        FOwner->Invalidate();
}
