#pragma once
// The gutter left of the text: its bands and objects, the line numbers and the line-state
// colours. This file holds what the control owns of them from its construction; their layout,
// drawing and clicks are added beside them.

#include "platform/core/graphicvalues.h"

#include <QObject>

class TCustomSyntaxMemo;
class TCustomImageList;
Q_MOC_INCLUDE("engine/memo/settings/imagelistcomponent.h")

class TGutter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(TCustomImageList *Images READ Images WRITE SetImages)
    Q_CLASSINFO("Default.Width", "30")
    Q_CLASSINFO("Default.Visible", "True")

public:
    explicit TGutter(TCustomSyntaxMemo *Owner);

    int Width() const { return FWidth; }
    void SetWidth(int Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    // A component reference: the editor forgets it when it is freed.
    TCustomImageList *Images() const { return FImages; }
    void SetImages(TCustomImageList *Value);

private:
    void Changed();

    TCustomSyntaxMemo *FOwner;
    int FWidth = 30;
    bool FVisible = true;
    TCustomImageList *FImages = nullptr;
};

class TLineNumbers : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_CLASSINFO("Default.Visible", "True")

public:
    explicit TLineNumbers(TCustomSyntaxMemo *Owner);

    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);

private:
    TCustomSyntaxMemo *FOwner;
    bool FVisible = true;
};

class TLineStateDisplay : public QObject
{
    Q_OBJECT

public:
    explicit TLineStateDisplay(TCustomSyntaxMemo *Owner) : FOwner(Owner) {}

private:
    TCustomSyntaxMemo *FOwner;
};
