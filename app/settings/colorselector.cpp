#include "app/settings/colorselector.h"

#include "platform/gui/graphics.h"

#include <QColorDialog>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QWidgetAction>

TColorSelector::TColorSelector(QWidget *parent) : QToolButton(parent)
{
    setPopupMode(QToolButton::InstantPopup);
    setIconSize(QSize(40, 14));
    FMenu = new QMenu(this);
    FGrid = new TColorGrid(FMenu);
    // Only the palette and "Plus de couleurs...": no automatic colour here.
    FGrid->AutomaticButton()->hide();
    auto *holder = new QWidgetAction(FMenu);
    holder->setDefaultWidget(FGrid);
    FMenu->addAction(holder);
    setMenu(FMenu);
    FDialog = [](const QColor &initial, QWidget *owner) -> std::optional<QColor> {
        const QColor c = QColorDialog::getColor(initial, owner);
        return c.isValid() ? std::optional<QColor>(c) : std::nullopt;
    };
    // The palette closes before the colour dialog opens, so the dialog is not under a popup.
    FGrid->SetColorDialog([this](const QColor &initial, QWidget *) {
        FMenu->close();
        return FDialog ? FDialog(initial, window()) : std::nullopt;
    });
    FGrid->OnSelect = [this](TColor color) {
        SetColor(color);
        FMenu->close();
    };
    SetColor(FColor);
}

void TColorSelector::SetColor(TColor value)
{
    FColor = value;
    FGrid->SetSelectedColor(value);
    QPixmap swatch(iconSize());
    swatch.fill(ColorToQColor(value, Qt::black));
    setIcon(QIcon(swatch));
}
