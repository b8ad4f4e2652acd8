#pragma once
// The line-type box of the style editor: one entry per border line type, each painted as a
// sample of the line instead of its name, in the list and in the closed box alike.

#include "engine/text/styles/styles.h"

#include <QComboBox>

class TCanvas;

class TLineTypeBox : public QComboBox
{
    Q_OBJECT

public:
    explicit TLineTypeBox(QWidget *Parent = nullptr);

    // One entry: Rect filled with Background, then the line of Type drawn with a pen of
    // LineColor from 2 pixels inside the left edge to 2 pixels inside the right edge, at the
    // vertical middle.
    static void DrawItem(TCanvas &Canvas, const QRect &Rect, TBorderLineType Type,
        TColor Background, TColor LineColor);

protected:
    void paintEvent(QPaintEvent *Event) override;
};
