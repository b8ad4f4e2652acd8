#pragma once
// The colour selector of the preview popup: "Automatique", a grid of 40 colours and
// "Plus de couleurs...", which asks the colour dialog. Choosing does not close anything; the
// owner hears each choice through OnSelect.

#include "platform/core/colors.h"

#include <QWidget>

#include <functional>
#include <optional>

class QPushButton;

class TColorGrid : public QWidget
{
    Q_OBJECT

public:
    // The colour dialog, replaceable by tests: the colour chosen, nothing when cancelled.
    using TColorDialogFn
        = std::function<std::optional<QColor>(const QColor &Initial, QWidget *Parent)>;

    explicit TColorGrid(QWidget *Parent = nullptr);

    static constexpr int Columns = 8;
    static constexpr int Rows = 5;
    static constexpr int CellSize = 18;
    static TColor CellColor(int Index);
    // The automatic colour.
    static constexpr TColor AutomaticColor = MakeColor(0x000000);

    TColor SelectedColor() const { return FSelected; }
    void SetSelectedColor(TColor Value);
    // The cell under a point of this widget, -1 when none; and back.
    int CellAt(const QPoint &P) const;
    QRect CellRect(int Index) const;
    QPushButton *AutomaticButton() const { return FAutomatic; }
    QPushButton *MoreColorsButton() const { return FMore; }
    void SetColorDialog(TColorDialogFn Dialog) { FColorDialog = std::move(Dialog); }

    std::function<void(TColor)> OnSelect;

protected:
    void paintEvent(QPaintEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;

private:
    void Choose(TColor Color);
    void MoreColors();
    int GridTop() const;

    QPushButton *FAutomatic = nullptr;
    QPushButton *FMore = nullptr;
    TColor FSelected = AutomaticColor;
    TColorDialogFn FColorDialog;
};
