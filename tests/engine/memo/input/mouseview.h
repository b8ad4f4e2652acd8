#pragma once
// An editor for mouse and drop tests, laid out like TMemoView (whole cells on a recording
// canvas, the gutter on the left): its control opens the protected drop handlers and runs a drag
// through a stand-in, since a real drag holds the event loop until the button is released; the
// double-click clock is the test's.

#include "engine/memo/control/publishedmemo.h"
#include "engine/memo/settings/tablist.h"
#include "engine/text/store/memostrings.h"
#include "platform/gui/canvas.h"

#include <QMimeData>
#include <QTest>
#include <functional>
#include <memory>

class TMouseMemo : public engine::TSyntaxMemo
{
public:
    using TCustomSyntaxMemo::dragEnterEvent;
    using TCustomSyntaxMemo::dragMoveEvent;
    using TCustomSyntaxMemo::dropEvent;

    // Receives the dragged data; answers how the drag ended. Unset: nobody took it.
    std::function<Qt::DropAction(const QMimeData &Data)> OnDrag;
    int Drags = 0;

protected:
    Qt::DropAction ExecDrag(std::unique_ptr<QMimeData> Data, Qt::DropActions) override
    {
        ++Drags;
        return OnDrag ? OnDrag(*Data) : Qt::IgnoreAction;
    }
};

struct TMouseView
{
    TRecordingCanvas Canvas; // outlives the control that holds it as its own
    TMouseMemo Memo;
    QSize Cell;
    uint32_t Now = 100000;

    explicit TMouseView(
        const QString &Text, int Cols = 40, int Rows = 10, QWidget *Parent = nullptr)
    {
        if (Parent)
            Memo.setParent(Parent);
        Memo.SetBorderStyle(TCustomSyntaxMemo::bsNone);
        Memo.SetScrollBars(TCustomSyntaxMemo::ssNone);
        Memo.SetLineSpacing(0);
        Memo.TabList()->Clear();
        Memo.TabList()->Add(8);
        Cell = Memo.DefTextExt();
        Canvas.CharWidth = Cell.width();
        Canvas.LineHeight = Cell.height();
        Memo.SetOwnCanvas(&Canvas);
        Memo.Lines()->SetTextStr(Text);
        Memo.SetMouseClock([this] { return Now; });
        Resize(Cols, Rows);
        Memo.show();
        Resize(Cols, Rows);
    }
    void Resize(int Cols, int Rows)
    {
        const QSize extra = Memo.size() - Memo.viewport()->size();
        Memo.resize(QSize(Left() + Cols * Cell.width(), Rows * Cell.height()) + extra);
    }
    int Left() const { return Memo.Margin().left(); }
    // Viewport point inside the cell of column Col, row Row of the view.
    QPoint At(int Col, int Row) const
    {
        return {Left() + Col * Cell.width() + 1, Row * Cell.height() + 1};
    }

    QWidget *Port() { return Memo.viewport(); }
    void Press(QPoint P, Qt::KeyboardModifiers Mods = {})
    {
        QTest::mousePress(Port(), Qt::LeftButton, Mods, P);
    }
    void Move(QPoint P, Qt::KeyboardModifiers Mods = {})
    {
        QTest::mouseMove(Port(), P);
        Q_UNUSED(Mods);
    }
    void Release(QPoint P, Qt::KeyboardModifiers Mods = {})
    {
        QTest::mouseRelease(Port(), Qt::LeftButton, Mods, P);
    }
    // A press and release; Double reports the press as the second of a double click.
    void Click(QPoint P, Qt::KeyboardModifiers Mods = {}, bool Double = false)
    {
        if (Double)
            QTest::mouseDClick(Port(), Qt::LeftButton, Mods, P);
        else
            QTest::mousePress(Port(), Qt::LeftButton, Mods, P);
        QTest::mouseRelease(Port(), Qt::LeftButton, Mods, P);
    }
    void Drag(QPoint From, QPoint To, Qt::KeyboardModifiers Mods = {})
    {
        Press(From, Mods);
        Move(To);
        Release(To, Mods);
    }
    QString Text() const { return Memo.Lines()->GetTextStr(); }
};
