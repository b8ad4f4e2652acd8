/*
 * Keeps bookmarks and markers at their place while the text is edited, and converts markers to a
 * string and back. FollowTextChange hands one edit, an offset and a signed count, to bookmarks,
 * markers and user ranges in turn. Bookmarks inside deleted text may be deleted with it, while
 * markers only move. A bookmark derives its line from the editor's text, so that text must already
 * hold the edit.
 */
#include "engine/memo/settings/bookmarks.h"

#include "engine/memo/settings/settingshost.h"
#include "engine/text/store/memostrings.h"
#include "platform/core/runtime.h"

#include <algorithm>
#include <cstdint>
#include <limits>

// Bookmarks ------------------------------------------------------------------------------

TBookmark::TBookmark(TCollection *Collection) : TCustomGutterObject(Collection) {}

void TBookmark::SetPosition(int Value)
{
    if (FPosition != Value) {
        FPosition = Value;
        FModified = true;
    }
    auto *List = qobject_cast<TBookmarks *>(Collection());
    // The line is looked up again even for an unchanged offset; without a hosting collection it
    // stays as it was.
    if (List && List->Host())
        SetLine(List->Host()->EditorText()->StrToCaret(FPosition).y());
}

void TBookmark::Assign(const TBookmark *Source)
{
    if (!Source)
        return;
    TCustomGutterObject::Assign(Source);
    FBmIndex = Source->FBmIndex;
    // Bypasses SetPosition, so no line is looked up and the modified flag ends up as the source's.
    FPosition = Source->FPosition;
    FModified = Source->FModified;
    FAllowDelete = Source->FAllowDelete;
}

TBookmarks::TBookmarks(IMemoSettingsHost *Owner)
    : TTypedCollection(Owner ? Owner->SettingsOwnerObject() : nullptr), FOwner(Owner)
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
    // Runs backwards so that deleting a bookmark does not disturb the indices still to visit.
    for (int i = this->Count() - 1; i >= 0; --i) {
        TBookmark *b = Items(i);
        // Pos = 10 with Count = -5 deletes offsets 10 to 14; a bookmark at 15 is kept and shifted.
        if (b->AllowDelete() && Count < 0 && b->Position() >= Pos && b->Position() < Pos - Count) {
            bool Allow = true;
            if (FOwner)
                Allow = FOwner->AllowDeleteBookmark(b);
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
    // Read in place: a side file restores thousands of markers, and splitting each into strings
    // cost more than the rest of its restoring. Fields past the fifth are ignored.
    const QStringView all(Value);
    qsizetype from = 0;
    int v[5];
    for (int i = 0; i < 5; ++i) {
        int64_t n = 0;
        qsizetype to = from <= all.size() ? all.indexOf(u';', from) : -1;
        if (to < 0)
            to = all.size();
        const QStringView part
            = from <= all.size() ? all.mid(from, to - from).trimmed() : QStringView();
        // Once the string is used up, from is its size + 1, which tells a missing field from an
        // empty one. Parsing in 64 bits lets 2147483648 be rejected rather than cut to an int.
        if (from > all.size() || !TryStrToInt64(QString::fromRawData(part.data(), part.size()), n)
            || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            throw EConvertError(QStringLiteral("'%1' is not a valid marker").arg(Value));
        v[i] = int(n);
        from = to + 1;
    }
    // Reached only after five good fields, so a bad string leaves the marker unchanged.
    FPos = std::max(v[0], 0);
    FCaretPos = QPoint(v[1], v[2]);
    FScrollPos = QPoint(v[3], v[4]);
}

void TMarker::Clamp(int TextLength)
{
    // TextLength itself is allowed, the place after the last character; a negative length counts
    // as 0 because std::clamp needs ordered bounds.
    FPos = std::clamp(FPos, 0, std::max(TextLength, 0));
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
