#pragma once
// Bookmarks, the marker stack's markers and the user ranges of the editor. This file holds what
// the control owns of them from its construction; setting, drawing and following edits are
// added beside them.

#include "engine/memo/settings/imagelistcomponent.h"

#include <QObject>
#include <QPoint>

class TCustomSyntaxMemo;

// A numbered or free bookmark; its fields grow with the bookmark operations.
class TBookmark : public QObject
{
    Q_OBJECT

public:
    explicit TBookmark(QObject *Parent = nullptr) : QObject(Parent) {}

    TCustomImageList *ImageList() const { return FImageList; }
    void SetImageList(TCustomImageList *Value) { FImageList = Value; }

private:
    TCustomImageList *FImageList = nullptr;
};

class TBookmarks : public QObject
{
    Q_OBJECT

public:
    explicit TBookmarks(TCustomSyntaxMemo *Owner) : FOwner(Owner) {}

    int Count() const { return int(children().size()); }
    TBookmark *Items(int Index) const { return qobject_cast<TBookmark *>(children().at(Index)); }
    TBookmark *Add() { return new TBookmark(this); }
    void Clear() { qDeleteAll(findChildren<TBookmark *>(Qt::FindDirectChildrenOnly)); }
    // The editor heard that a component was freed: no bookmark keeps it as its image list.
    // The component is half destroyed, so it is only compared.
    void ImageListRemoved(const TComponent *List)
    {
        for (TBookmark *b : findChildren<TBookmark *>(Qt::FindDirectChildrenOnly))
            if (b->ImageList() && static_cast<TComponent *>(b->ImageList()) == List)
                b->SetImageList(nullptr);
    }

private:
    TCustomSyntaxMemo *FOwner;
};

// One entry of the marker stack: where the caret was.
class TMarker
{
public:
    TMarker(int APosition = 0, const QPoint &AScrollPos = QPoint())
        : FPosition(APosition), FScrollPos(AScrollPos)
    {}
    int Position() const { return FPosition; }
    QPoint ScrollPos() const { return FScrollPos; }

private:
    int FPosition;
    QPoint FScrollPos;
};

class TUserRanges : public QObject
{
    Q_OBJECT

public:
    explicit TUserRanges(TCustomSyntaxMemo *Owner) : FOwner(Owner) {}

    void Assign(const TUserRanges &) {}

private:
    TCustomSyntaxMemo *FOwner;
};
