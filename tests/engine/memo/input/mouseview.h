#pragma once
// An editor for mouse and drop tests, laid out as TMemoView: its control opens the protected
// drop handlers and runs a drag through a stand-in, since a real drag holds the event loop until
// the button is released; the double-click clock is the test's.

#include "tests/engine/memo/layout/memoview.h"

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

struct TMouseView : TMemoViewOf<TMouseMemo>
{
    uint32_t Now = 100000;

    explicit TMouseView(
        const QString &Text, int Cols = 40, int Rows = 10, QWidget *Parent = nullptr)
        : TMemoViewOf(Text, Cols, Rows, TCustomSyntaxMemo::ssNone, Parent)
    {
        Memo.SetMouseClock([this] { return Now; });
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
