#pragma once
// An image list that other components refer to (gutter, bookmarks, hints): a component, so
// that whoever uses it hears when it is freed and forgets it.

#include "engine/text/support/imagelist.h"
#include "platform/core/component.h"

class TCustomImageList : public TComponent
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TCustomImageList(TComponent *AOwner = nullptr) : TComponent(AOwner) {}

    TImageList &Images() { return FImages; }
    const TImageList &Images() const { return FImages; }
    int Count() const { return FImages.Count(); }

private:
    TImageList FImages;
};
