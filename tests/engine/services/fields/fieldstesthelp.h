#pragma once
// What the field tests share: a repeat clock driven by hand, a style that counts what it is
// asked to draw, and a dialog-like window to hold fields.

#include "engine/services/fields/btnsyntaxedit.h"

#include <QApplication>
#include <QProxyStyle>
#include <QWidget>
#include <map>

namespace korvex::test {

// Time moves only when a test moves it; ticks fall due as a restarted QTimer's would.
class TFakeRepeatClock : public TCustomBtnSyntaxEdit::TRepeatClock
{
public:
    explicit TFakeRepeatClock(TCustomBtnSyntaxEdit *Edit) : FEdit(Edit) {}
    void Start(int Interval) override
    {
        FActive = true;
        FInterval = Interval;
        FElapsed = 0;
    }
    void Stop() override { FActive = false; }
    void SetInterval(int Interval) override
    {
        FInterval = Interval;
        FElapsed = 0;
    }
    bool Active() const override { return FActive; }
    int Interval() const override { return FInterval; }
    void Advance(int Ms)
    {
        while (Ms > 0 && FActive && FInterval > 0) {
            const int due = FInterval - FElapsed;
            if (Ms < due) {
                FElapsed += Ms;
                return;
            }
            Ms -= due;
            FElapsed = 0;
            FEdit->TrackTimerTick();
        }
    }

private:
    TCustomBtnSyntaxEdit *FEdit;
    bool FActive = false;
    int FInterval = 0;
    int FElapsed = 0;
};

// Counts the primitives drawn through it.
class TCountingStyle : public QProxyStyle
{
public:
    TCountingStyle() : QProxyStyle(QStringLiteral("Fusion")) {}
    void drawPrimitive(PrimitiveElement Element, const QStyleOption *Option, QPainter *Painter,
        const QWidget *Widget = nullptr) const override
    {
        ++Counts[Element];
        QProxyStyle::drawPrimitive(Element, Option, Painter, Widget);
    }
    mutable std::map<PrimitiveElement, int> Counts;
};

// Installs a fake clock on an edit and answers it.
inline TFakeRepeatClock &FakeClock(TCustomBtnSyntaxEdit &Edit)
{
    auto clock = std::make_unique<TFakeRepeatClock>(&Edit);
    TFakeRepeatClock &ref = *clock;
    Edit.SetRepeatClock(std::move(clock));
    return ref;
}

// The centre of a button, in viewport coordinates.
inline QPoint Centre(const TCustomBtnSyntaxEdit &Edit, int Index)
{
    return Edit.Buttons()->Items(Index)->Bounds().center();
}

} // namespace korvex::test
