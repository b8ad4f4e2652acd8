/*
 * Paints a palette of colour cells between two buttons and reports the colour picked. The cells
 * are not child widgets: the layout only reserves their room, and CellRect places them for both
 * painting and hit testing. A cell click, the automatic button and the colour dialog all end in
 * Choose, which stores the colour and then calls OnSelect.
 */
#include "documents/preview/colorgrid.h"

#include "platform/core/uitext.h"
#include "platform/gui/graphics.h"

#include <QColorDialog>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Five rows of eight: greys, then the strong colours, then lighter and darker shades.
// clang-format off
constexpr uint32_t Palette[TColorGrid::Columns * TColorGrid::Rows] = {
    0x000000, 0x993300, 0x333300, 0x003300, 0x003366, 0x000080, 0x333399, 0x333333,
    0x800000, 0xFF6600, 0x808000, 0x008000, 0x008080, 0x0000FF, 0x666699, 0x808080,
    0xFF0000, 0xFF9900, 0x99CC00, 0x339966, 0x33CCCC, 0x3366FF, 0x800080, 0x969696,
    0xFF00FF, 0xFFCC00, 0xFFFF00, 0x00FF00, 0x00FFFF, 0x00CCFF, 0x993366, 0xC0C0C0,
    0xFF99CC, 0xFFCC99, 0xFFFF99, 0xCCFFCC, 0xCCFFFF, 0x99CCFF, 0xCC99FF, 0xFFFFFF,
};
// clang-format on

constexpr int Margin = 3;

} // namespace

TColor TColorGrid::CellColor(int Index)
{
    // The palette is written as #RRGGBB; colours keep red in the low byte.
    const uint32_t rgb = Palette[Index];
    // 0x993300 splits into red 0x99, green 0x33 and blue 0x00. Index must lie within 0..39.
    return RGBColor(int(rgb >> 16), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
}

TColorGrid::TColorGrid(QWidget *Parent) : QWidget(Parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(Margin, Margin, Margin, Margin);
    layout->setSpacing(Margin);
    FAutomatic = new QPushButton(UiText(QStringLiteral("Apercu"), QStringLiteral("automatique"),
                                     QStringLiteral("Automatique")),
        this);
    FAutomatic->setFlat(true);
    layout->addWidget(FAutomatic);
    // Leaves the space the cells are painted in; it must match the rows that CellRect lays out.
    layout->addSpacing(Rows * CellSize);
    FMore = new QPushButton(UiText(QStringLiteral("Apercu"), QStringLiteral("plusCouleurs"),
                                QStringLiteral("Plus de couleurs...")),
        this);
    FMore->setFlat(true);
    layout->addWidget(FMore);
    setFixedWidth(Columns * CellSize + 2 * Margin);
    connect(FAutomatic, &QPushButton::clicked, this, [this] { Choose(AutomaticColor); });
    connect(FMore, &QPushButton::clicked, this, &TColorGrid::MoreColors);
    FColorDialog = [](const QColor &Initial, QWidget *Parent) -> std::optional<QColor> {
        const QColor c = QColorDialog::getColor(Initial, Parent);
        // Qt returns an invalid colour when the dialog is cancelled.
        if (!c.isValid())
            return std::nullopt;
        return c;
    };
}

void TColorGrid::SetSelectedColor(TColor Value)
{
    FSelected = Value;
    update();
}

int TColorGrid::GridTop() const
{
    // An owner may hide the automatic entry; its last geometry then says nothing.
    if (FAutomatic->isHidden())
        return Margin;
    // QRect's bottom() is the last row inside the button, hence the + 1.
    return FAutomatic->geometry().bottom() + 1 + Margin;
}

QRect TColorGrid::CellRect(int Index) const
{
    // Index 10 is column 2 of row 1: x = 3 + 2 * 18 = 39, y = GridTop() + 18.
    return QRect(Margin + (Index % Columns) * CellSize, GridTop() + (Index / Columns) * CellSize,
        CellSize, CellSize);
}

int TColorGrid::CellAt(const QPoint &P) const
{
    for (int i = 0; i < Columns * Rows; ++i)
        if (CellRect(i).contains(P))
            return i;
    return -1;
}

void TColorGrid::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    for (int i = 0; i < Columns * Rows; ++i) {
        // The inset leaves room for the selection frame around the cell.
        const QRect cell = CellRect(i).adjusted(2, 2, -2, -2);
        painter.fillRect(cell, ColorToQColor(CellColor(i)));
        painter.setPen(QColor(128, 128, 128));
        // With a one-pixel pen drawRect reaches one pixel past the given size, so the rectangle is
        // shrunk to keep the border on the fill.
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
        // Selection is compared by colour, not by index, so a dialog colour outside the palette
        // frames no cell.
        if (CellColor(i) == FSelected) {
            painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
            painter.drawRect(CellRect(i).adjusted(1, 1, -1, -1));
        }
    }
}

void TColorGrid::mousePressEvent(QMouseEvent *Event)
{
    const int cell = CellAt(Event->position().toPoint());
    if (cell >= 0 && Event->button() == Qt::LeftButton)
        Choose(CellColor(cell));
}

void TColorGrid::Choose(TColor Color)
{
    // Stored first, so a handler that reads SelectedColor() sees the new value. SetSelectedColor
    // alone does not call OnSelect, so an owner can preset a colour without hearing it back.
    SetSelectedColor(Color);
    if (OnSelect)
        OnSelect(Color);
}

void TColorGrid::MoreColors()
{
    if (!FColorDialog)
        return;
    if (const std::optional<QColor> c = FColorDialog(ColorToQColor(FSelected), window()))
        Choose(QColorToColor(*c));
}
