// Caret columns around embedded objects, following edits, and placing controls in the site.
#include "engine/text/source/embeddedobjects.h"

#include "engine/text/syntax/clientanalyzer.h"

#include <QWidget>
#include <algorithm>

// FList is ordered by position, so two binary searches find the objects from the line's start
// offset up to and including its end offset. A line without objects gives Last == First - 1, which
// leaves the callers' loops empty. The base conversion is named explicitly because the override
// calls this method and would recurse.
void TecEmbeddedObjects::LineObjects(int Line, int &First, int &Last) const
{
    const int start = TSyntTextSource::CaretPosToStrPos(QPoint(0, Line));
    const int end = start + Lines()->LineLength(Line);
    auto from = std::partition_point(
        FList.begin(), FList.end(), [&](const auto &O) { return O->Position() < start; });
    auto to = std::partition_point(
        FList.begin(), FList.end(), [&](const auto &O) { return O->Position() <= end; });
    First = int(from - FList.begin());
    Last = int(to - FList.begin()) - 1;
}

int TecEmbeddedObjects::CaretPosToStrPos(const QPoint &P) const
{
    if (P.y() >= Lines()->Count())
        return Lines()->TextLength();
    if (P.y() < 0)
        return 0;
    const int start = TSyntTextSource::CaretPosToStrPos(QPoint(0, P.y()));
    int c = P.x();
    int first, last;
    LineObjects(P.y(), first, last);
    // Each object to the left takes one column, so c shrinks and the next test uses the smaller
    // value. With a line starting at 10 and two objects at offset 11, column 3 goes to 2, then 1,
    // and gives 11, as do columns 1 and 2.
    for (int i = first; i <= last; ++i)
        if (FList[size_t(i)]->Position() < start + c)
            --c;
    return start + std::clamp(c, 0, Lines()->LineLength(P.y()));
}

QPoint TecEmbeddedObjects::StrPosToCaretPos(int Pos) const
{
    QPoint p = TSyntTextSource::StrPosToCaretPos(Pos);
    if (p.y() >= Lines()->Count())
        return p;
    int first, last;
    LineObjects(p.y(), first, last);
    // Strictly before Pos, so an offset that carries objects maps to the column of the first of
    // them.
    for (int i = first; i <= last; ++i)
        if (FList[size_t(i)]->Position() < Pos)
            p.rx()++;
    return p;
}

int TecEmbeddedObjects::LineLength(int Line) const
{
    if (Line < 0 || Line >= Lines()->Count())
        return 0;
    int first, last;
    LineObjects(Line, first, last);
    return Lines()->LineLength(Line) + std::max(0, last - first + 1);
}

int TecEmbeddedObjects::ObjectAtCaret(const QPoint &CP) const
{
    if (CP.y() < 0 || CP.y() >= Lines()->Count())
        return -1;
    int first, last;
    LineObjects(CP.y(), first, last);
    // Column 0 gives the line's start offset; i then drops by one per object passed. With the
    // start at 10 and two objects at 11, column 2 gives 12, then 11, and finds the second object.
    // Column 3 passes both and is text.
    int i = CaretPosToStrPos(QPoint(0, CP.y())) + CP.x();
    for (int k = first; k <= last; ++k) {
        const int p = FList[size_t(k)]->Position();
        if (p > i)
            return -1;
        if (p == i)
            return k;
        --i;
    }
    return -1;
}

// Objects sharing an offset get separate columns here, because they are counted by list index and
// not by position.
QPoint TecEmbeddedObjects::ObjectCaretPos(int Index) const
{
    if (Index < 0 || Index >= Count())
        return {-1, -1};
    const int pos = FList[size_t(Index)]->Position();
    QPoint p = TSyntTextSource::StrPosToCaretPos(pos);
    if (p.y() >= Lines()->Count())
        return p;
    int first, last;
    LineObjects(p.y(), first, last);
    // Every object of the line before it in the list, those at its own offset included.
    for (int k = first; k <= last && k < Index; ++k)
        p.rx()++;
    return p;
}

// --- edits -----------------------------------------------------------------------------

void TecEmbeddedObjects::MoveObjects(int Pos, int Count)
{
    if (Pos < 0 || Count == 0 || FList.empty())
        return;
    // Typing at a caret that stands on an object puts the text before that object.
    int s = 0;
    for (QObject *client : Clients())
        if (auto *editor = dynamic_cast<IecEmbeddedObjectsEditor *>(client))
            if (editor->CaretStrPos() == Pos) {
                // Of several objects at Pos, those before the one under the caret keep their
                // offset and end up in front of the typed text.
                s = ObjectAtCaret(editor->CaretPos());
                if (s < 0)
                    s = 0;
            }
    if (s == 0) {
        s = PriorAt(Pos, true);
        if (s == -1)
            s = 0;
        else if (FList[size_t(s)]->Position() < Pos)
            ++s;
    }
    // Runs backwards so that Delete does not shift indices still to be visited. Removing three
    // characters at 5 (Count -3) deletes objects at 6 and 7, moves one at 8 to 5 and one at 10 to
    // 7.
    for (int i = this->Count() - 1; i >= s; --i) {
        TecCustomEmbeddedObject *obj = FList[size_t(i)].get();
        const int p = obj->Position();
        if (Count < 0 && Pos < p && p < Pos - Count)
            Delete(i);
        else if (Count < 0)
            // An object at the start of a deletion stays there.
            obj->SetPosition(std::max(Pos, p + Count));
        else
            obj->SetPosition(p + Count);
    }
}

// The controls come last because their places follow from the positions MoveObjects has just set.
void TecEmbeddedObjects::TextChanged(TSyntMemoStrings *Sender, int Pos, int Count, int LineChange)
{
    TSyntTextSource::TextChanged(Sender, Pos, Count, LineChange);
    MoveObjects(Pos, Count);
    FormatTextChanged(Pos, Count);
    PositionControls();
}

void TecEmbeddedObjects::RemoveClient(QObject *Client)
{
    TSyntTextSource::RemoveClient(Client);
    // Otherwise PositionControls would go on placing controls in an editor that has left the list.
    if (Client && Client == FControlSite)
        FControlSite = nullptr;
}

void TecEmbeddedObjects::SetControlSite(QObject *Value)
{
    if (Value == FControlSite)
        return;
    // A value that is not a client, or not an embedded objects editor, is ignored and the former
    // site stays. Null is accepted and ends the placing.
    if (Value) {
        const auto &clients = Clients();
        if (std::find(clients.begin(), clients.end(), Value) == clients.end()
            || !dynamic_cast<IecEmbeddedObjectsEditor *>(Value))
            return;
    }
    FControlSite = Value;
    PositionControls();
}

IecEmbeddedObjectsEditor *TecEmbeddedObjects::SiteEditor() const
{
    return dynamic_cast<IecEmbeddedObjectsEditor *>(FControlSite.data());
}

void TecEmbeddedObjects::PositionControls()
{
    IecEmbeddedObjectsEditor *site = SiteEditor();
    if (!site || !FHasControls)
        return;
    QWidget *parent = site->ControlParent();
    const int first = site->TopLineStrPos();
    const int height = site->TextAreaHeight();
    bool visible = true;
    for (const auto &obj : FList) {
        auto *ctrl = dynamic_cast<TecEmbeddedControl *>(obj.get());
        if (!ctrl || !ctrl->Control())
            continue;
        QWidget *w = ctrl->Control();
        // setParent hides the widget, so the show below is also needed after a change of site.
        if (w->parentWidget() != parent)
            w->setParent(parent);
        bool shown = false;
        if (visible && obj->Position() >= first) {
            const QPoint caret = StrPosToCaretPos(obj->Position());
            const QPoint pt = site->CaretToClient(caret);
            // Objects come in text order, so once one lies below the text area the rest are hidden
            // without being measured.
            visible = pt.y() < height;
            if (visible) {
                const QSize size = obj->GetSize(parent, site->ControlCanvas());
                // Centred in the line: line height 20, control height 14 and y 40 give 43.
                const int top = (site->LineHeightAt(caret) - size.height()) / 2 + pt.y();
                w->setGeometry(pt.x(), top, size.width(), size.height());
                w->show();
                w->update();
                shown = true;
            }
        }
        if (!shown)
            w->hide();
    }
}

void TecEmbeddedObjects::InvalidatePos(int Pos)
{
    const int line = StrPosToCaretPos(Pos).y();
    for (QObject *client : Clients())
        if (auto *editor = dynamic_cast<IecEmbeddedObjectsEditor *>(client))
            editor->InvalidateLine(line);
}
