#pragma once
// A colour selector of the settings dialog: a tool button showing its colour, whose menu holds
// a palette of 40 colours and "Plus de couleurs...", which opens the colour dialog on the
// selector's colour; a confirmed colour becomes the selector's.

#include "documents/preview/colorgrid.h"
#include "platform/core/colors.h"

#include <QToolButton>

class QMenu;

class TColorSelector : public QToolButton
{
    Q_OBJECT

public:
    explicit TColorSelector(QWidget *parent = nullptr);

    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    // The colour dialog; tests replace it.
    void SetColorDialog(TColorGrid::TColorDialogFn dialog) { FDialog = std::move(dialog); }
    TColorGrid *Grid() const { return FGrid; }
    QMenu *Palette() const { return FMenu; }

private:
    TColor FColor = MakeColor(0);
    QMenu *FMenu = nullptr;
    TColorGrid *FGrid = nullptr;
    TColorGrid::TColorDialogFn FDialog;
};
