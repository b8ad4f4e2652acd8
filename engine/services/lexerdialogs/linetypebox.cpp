/*
 * Shows border line types as drawn samples in a combo box. The popup list goes through the
 * delegate and the closed box through paintEvent, and both end in DrawItem, so the two look the
 * same. Row numbers are cast straight to TBorderLineType, which ties the order of the entries to
 * the values of the enumeration.
 */
#include "engine/services/lexerdialogs/linetypebox.h"

#include "platform/core/uitext.h"
#include "platform/gui/canvas.h"
#include "platform/gui/graphics.h"

#include <QMetaEnum>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>

namespace {

// Paints the list's entries as line samples.
class TLineTypeDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *Painter, const QStyleOptionViewItem &Option,
        const QModelIndex &Index) const override
    {
        const bool selected = Option.state.testFlag(QStyle::State_Selected);
        const QPalette &pal = Option.palette;
        TCanvas canvas(Painter);
        // The row number is the line type. This holds as long as the enumerators count up from 0
        // without gaps, in the order the constructor adds them.
        TLineTypeBox::DrawItem(canvas, Option.rect, TBorderLineType(Index.row()),
            QColorToColor(pal.color(selected ? QPalette::Highlight : QPalette::Base)),
            QColorToColor(pal.color(selected ? QPalette::HighlightedText : QPalette::Text)));
    }

    QSize sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(Option, Index);
        // A sample needs room whatever the text of the entry measures, so the size never falls
        // below 60 by 16 pixels.
        return QSize(std::max(size.width(), 60), std::max(size.height(), 16));
    }
};

} // namespace

TLineTypeBox::TLineTypeBox(QWidget *Parent) : QComboBox(Parent)
{
    // The names stay as the entries' texts, for accessibility and tests.
    const QMetaEnum types = QMetaEnum::fromType<TBorderLineType>();
    for (int i = 0; i < types.keyCount(); ++i)
        addItem(QString::fromLatin1(types.key(i)));
    setItemDelegate(new TLineTypeDelegate(this));
    setMinimumWidth(70);
}

void TLineTypeBox::DrawItem(
    TCanvas &Canvas, const QRect &Rect, TBorderLineType Type, TColor Background, TColor LineColor)
{
    Canvas.SetBrushColor(Background);
    Canvas.SetBrushStyle(TBrush::bsSolid);
    Canvas.FillRect(Rect);
    Canvas.SetPenColor(LineColor);
    Canvas.SetPenStyle(TPen::psSolid);
    Canvas.SetPenWidth(1);
    // For a Rect at left 0, top 10, 70 wide and 16 high, y is 18 and the line runs from x 2 to x
    // 67, since right() is the last pixel inside.
    const int y = Rect.top() + Rect.height() / 2;
    DrawBorderLine(Canvas, Type, QPoint(Rect.left() + 2, y), QPoint(Rect.right() - 2, y));
}

void TLineTypeBox::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The entry's name and icon are emptied so that the style has none to show; the sample takes
    // their place.
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field
        = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // Without a current entry the field stays empty; -1 must not be cast to a line type.
    if (currentIndex() < 0)
        return;
    TCanvas canvas(&painter);
    const QPalette &pal = palette();
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
    // The sample is drawn one pixel inside the edit field, clear of its border.
    TLineTypeBox::DrawItem(canvas, field.adjusted(1, 1, -1, -1), TBorderLineType(currentIndex()),
        QColorToColor(pal.color(group, QPalette::Base)),
        QColorToColor(pal.color(group, QPalette::Text)));
}
