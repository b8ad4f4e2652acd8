#pragma once
// The colour panel: a colour chosen in the colour dialog shown as an HTML colour, a colour
// name or value, red-green-blue values and a user's template, each inserted into the active
// document by its "->" button.

#include "platform/core/colors.h"

#include <QString>
#include <QWidget>

class QLineEdit;
class TCommandRegistry;

struct TColourTexts
{
    QString Html; // "#" and six lower-case hexadecimal digits
    QString Name; // the colour's name such as "clRed", else "$" and eight digits
    QString Rgb;  // "r,g,b" in decimal
};
TColourTexts ColourTexts(TColor Colour);
// Template with every "\R", then "\G", then "\B" (any letter case) replaced by the decimal
// red, green and blue values.
QString ApplyColourTemplate(const QString &Template, TColor Colour);

class TfDockCouleur : public QWidget
{
    Q_OBJECT

public:
    TfDockCouleur(TCommandRegistry &Registry, QWidget *Parent = nullptr);
    // Fills the first three rows for Colour (what choosing it in the dialog does).
    void ChooseColour(TColor Colour);
    // The "->" button of Row (1 to 4): inserts its text into the active document.
    void InsertRow(int Row);
    QLineEdit *Edit(int Row) const { return FEdits[Row - 1]; }

private:
    void PickColour();

    TCommandRegistry &FRegistry;
    QLineEdit *FEdits[4] = {};
    TColor FColour = MakeColor(0);
    bool FChosen = false;
};

// Puts the panel in the dock "TfDockCouleur" of the window, in place of its placeholder.
TfDockCouleur *InstallDockCouleur(TCommandRegistry &Registry);
