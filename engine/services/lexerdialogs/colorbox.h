#pragma once
// The colour box of the style editors: a drop-down list of named colours, each with its swatch.
// Which groups it lists is chosen when it is made (standard, extended, system colours, the
// "none" colour, a custom entry); the names are the interface texts of section "Couleurs".
// A colour missing from the list is shown through the custom entry, which then holds it.

#include "platform/core/colors.h"

#include <QComboBox>
#include <functional>

class TColorBox : public QComboBox
{
    Q_OBJECT

public:
    enum TColorBoxStyle {
        cbStandardColors = 0x1,
        cbExtendedColors = 0x2,
        cbSystemColors = 0x4,
        cbIncludeNone = 0x8,
        cbCustomColor = 0x10
    };
    Q_DECLARE_FLAGS(TColorBoxStyles, TColorBoxStyle)

    explicit TColorBox(TColorBoxStyles Style, QWidget *Parent = nullptr);

    TColorBoxStyles Style() const { return FStyle; }
    // The colour of the current entry (clBlack with none).
    TColor Selected() const;
    // Selects the entry of Value; a colour not listed goes to the custom entry when there is
    // one (else the selection stays). Fires no OnChange.
    void SetSelected(TColor Value);
    // The entry holding Value exactly; -1 when none (the custom entry is not searched).
    int IndexOfColor(TColor Value) const;
    int CustomIndex() const { return FStyle.testFlag(cbCustomColor) ? 0 : -1; }
    TColor ColorAt(int Index) const;

    // The user chose an entry (a custom colour only once it was picked).
    std::function<void(QObject *Sender)> OnChange;
    // Asks the user for a custom colour starting from Color; false when cancelled. Unset: the
    // system colour dialog.
    std::function<bool(TColor &Color)> OnGetCustomColor;

private:
    void AddColor(TColor Color, const QString &Name);
    void SetCustomColor(TColor Value);
    void UserActivated(int Index);

    TColorBoxStyles FStyle;
    int FLastIndex = -1;
};
Q_DECLARE_OPERATORS_FOR_FLAGS(TColorBox::TColorBoxStyles)

// The swatch of a colour as the box lists it (clNone: a crossed white square).
QPixmap ColorSwatch(TColor Color, QSize Size);
