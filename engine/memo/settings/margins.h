#pragma once
// The background fill, the ruler and the vertical text margins of the editor. This file holds
// what the control needs from them at construction (their settings and change notification);
// their drawing and dragging are added beside them.

#include "platform/core/collection.h"
#include "platform/core/graphicvalues.h"

#include <QObject>
#include <functional>

class TCustomSyntaxMemo;

class TecBackGround : public QObject
{
    Q_OBJECT
    Q_PROPERTY(TColor GradColor READ GradColor WRITE SetGradColor)
    Q_PROPERTY(TFillStyle FillStyle READ FillStyle WRITE SetFillStyle)
    Q_CLASSINFO("Default.FillStyle", "fstNone")

public:
    enum TFillStyle {
        fstNone,
        fstHorzGradient,
        fstVertGradient,
        fstCenter,
        fstTile,
        fstStretch
    };
    Q_ENUM(TFillStyle)

    explicit TecBackGround(QObject *Parent = nullptr) : QObject(Parent) {}

    TColor GradColor() const { return FGradColor; }
    void SetGradColor(TColor Value);
    TFillStyle FillStyle() const { return FFillStyle; }
    void SetFillStyle(TFillStyle Value);

    std::function<void(QObject *Sender)> OnChange;

private:
    void Changed();

    TColor FGradColor = clNone;
    TFillStyle FFillStyle = fstNone;
};

class TecHorzRuler : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_CLASSINFO("Default.Visible", "False")

public:
    explicit TecHorzRuler(TCustomSyntaxMemo *Owner);

    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    int Height() const { return FHeight; }
    void SetHeight(int Value);
    TecBackGround *BackGround() const { return FBackGround; }

    std::function<void(QObject *Sender)> OnChange;

private:
    void Changed();

    TecBackGround *FBackGround;
    int FHeight = 20;
    TCustomSyntaxMemo *FOwner;
    bool FVisible = false;
};

class TecTextMargin : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(TPen Pen READ Pen WRITE SetPen)
    Q_PROPERTY(int Position READ Position WRITE SetPosition)
    Q_CLASSINFO("Default.Visible", "True")
    Q_CLASSINFO("Default.Position", "80")

public:
    Q_INVOKABLE explicit TecTextMargin(TCollection *Collection = nullptr);

    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    const TPen &Pen() const { return FPen; }
    void SetPen(const TPen &Value);
    int Position() const { return FPosition; }
    // Below 0 becomes 0.
    void SetPosition(int Value);

    void Assign(const TecTextMargin *Source);

private:
    bool FVisible = true;
    int FPosition = 80;
    TPen FPen;
};

class TecTextMargins : public TTypedCollection<TecTextMargin>
{
    Q_OBJECT

public:
    explicit TecTextMargins(TCustomSyntaxMemo *Owner);

protected:
    void Update(TCollectionItem *Item) override;

private:
    TCustomSyntaxMemo *FOwner;
};
