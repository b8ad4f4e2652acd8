#pragma once
// Bookmarks and the marker stack's markers of the editor: their data, their text forms and how
// they follow edits, with the user ranges (settings/userranges.h) in one move.

#include "engine/memo/settings/gutter.h"
#include "engine/memo/settings/imagelistcomponent.h"
#include "engine/memo/settings/userranges.h"
#include "engine/text/store/offsetshift.h"

#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class IMemoSettingsHost;
class TCustomSyntaxMemo;

class TBookmark : public TCustomGutterObject
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TBookmark(TCollection *Collection = nullptr);

    int BmIndex() const { return FBmIndex; }
    void SetBmIndex(int Value) { FBmIndex = Value; }
    int Position() const { return FPosition; }
    // A new value sets Modified; in an editor's list Line follows the position.
    void SetPosition(int Value);
    bool Modified() const { return FModified; }
    void SetModified(bool Value) { FModified = Value; }
    bool AllowDelete() const { return FAllowDelete; }
    void SetAllowDelete(bool Value) { FAllowDelete = Value; }

    void Assign(const TBookmark *Source);

private:
    int FBmIndex = 0;
    int FPosition = 0;
    bool FModified = false;
    bool FAllowDelete = false;
};

class TBookmarks : public TTypedCollection<TBookmark>
{
    Q_OBJECT

public:
    explicit TBookmarks(IMemoSettingsHost *Owner);

    TCustomSyntaxMemo *Owner() const { return FOwner ? FOwner->SettingsOwner() : nullptr; }
    IMemoSettingsHost *Host() const { return FOwner; }
    // The editor heard that a component was freed: no bookmark keeps it as its image list.
    // The component is half destroyed, so it is only compared.
    void ImageListRemoved(const TComponent *List);
    // Follows a change of Count characters at Pos: a deletable bookmark inside deleted text is
    // offered to the editor's OnDeleteBookmark and freed when allowed, the others shift.
    void TextChanged(int Pos, int Count);

private:
    IMemoSettingsHost *FOwner;
};

// One entry of the marker stack: where the caret and the scroll bars were.
class TMarker
{
public:
    TMarker(
        int APosition = 0, const QPoint &AScrollPos = QPoint(), const QPoint &ACaretPos = QPoint())
        : FScrollPos(AScrollPos), FCaretPos(ACaretPos), FPos(APosition)
    {}
    int Position() const { return FPos; }
    void SetPosition(int Value) { FPos = Value; }
    QPoint ScrollPos() const { return FScrollPos; }
    void SetScrollPos(const QPoint &Value) { FScrollPos = Value; }
    QPoint CaretPos() const { return FCaretPos; }
    void SetCaretPos(const QPoint &Value) { FCaretPos = Value; }
    void CopyFrom(const TMarker &Other) { *this = Other; }

    // "position;caret column;caret line;scroll x;scroll y".
    QString AsString() const;
    // Raises EConvertError, leaving the marker as it was, unless all five fields are numbers;
    // a negative position becomes 0.
    void SetAsString(const QString &Value);
    // Keeps the position inside a text of TextLength characters.
    void Clamp(int TextLength);

private:
    QPoint FScrollPos;
    QPoint FCaretPos;
    int FPos;
};

// Moves bookmarks, markers and user ranges after a change of Count characters at Pos; a change
// of the whole text (Pos -1) moves nothing.
void FollowTextChange(TBookmarks &Bookmarks, std::vector<std::unique_ptr<TMarker>> &Markers,
    TUserRanges &Ranges, int Pos, int Count);
