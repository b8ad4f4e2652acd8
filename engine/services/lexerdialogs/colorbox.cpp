/*
 * Fills a combo box with named colours, each entry drawn with its swatch, and keeps the chosen
 * colour in step with the list. The colour itself travels as an int in the item data, and lookups
 * read it back from there; name and icon are only for show. The custom entry, when there is one,
 * is the one entry whose colour changes after construction, both when a program selects an
 * unlisted colour and when the user picks one. FLastIndex holds the last settled entry, so that a
 * cancelled pick can return to it.
 */
#include "engine/services/lexerdialogs/colorbox.h"

#include "platform/core/uitext.h"
#include "platform/gui/graphics.h"

#include <QColorDialog>
#include <QPainter>
#include <QPixmap>

namespace {

struct TNamedColor
{
    TColor Color;
    const char16_t *French;
};

// The order of a table is the order of its entries in the drop-down.
constexpr TNamedColor StandardColors[] = {
    {clBlack, u"Noir"},
    {clMaroon, u"Marron"},
    {clGreen, u"Vert"},
    {clOlive, u"Olive"},
    {clNavy, u"Bleu marine"},
    {clPurple, u"Pourpre"},
    {clTeal, u"Sarcelle"},
    {clGray, u"Gris"},
    {clSilver, u"Argent"},
    {clRed, u"Rouge"},
    {clLime, u"Citron vert"},
    {clYellow, u"Jaune"},
    {clBlue, u"Bleu"},
    {clFuchsia, u"Fuchsia"},
    {clAqua, u"Cyan"},
    {clWhite, u"Blanc"},
};

constexpr TNamedColor ExtendedColors[] = {
    {clMoneyGreen, u"Vert monnaie"},
    {clSkyBlue, u"Bleu ciel"},
    {clCream, u"Crème"},
    {clMedGray, u"Gris moyen"},
};

constexpr TNamedColor SystemColors[] = {
    {clActiveBorder, u"Bordure active"},
    {clActiveCaption, u"Titre actif"},
    {clAppWorkSpace, u"Espace de travail"},
    {clBackground, u"Bureau"},
    {clBtnFace, u"Face de bouton"},
    {clBtnHighlight, u"Reflet de bouton"},
    {clBtnShadow, u"Ombre de bouton"},
    {clBtnText, u"Texte de bouton"},
    {clCaptionText, u"Texte du titre"},
    {clGradientActiveCaption, u"Dégradé du titre actif"},
    {clGradientInactiveCaption, u"Dégradé du titre inactif"},
    {clGrayText, u"Texte grisé"},
    {clHighlight, u"Sélection"},
    {clHighlightText, u"Texte sélectionné"},
    {clHotLight, u"Lien survolé"},
    {clInactiveBorder, u"Bordure inactive"},
    {clInactiveCaption, u"Titre inactif"},
    {clInactiveCaptionText, u"Texte du titre inactif"},
    {clInfoBk, u"Fond des info-bulles"},
    {clInfoText, u"Texte des info-bulles"},
    {clMenu, u"Menu"},
    {clMenuBar, u"Barre de menus"},
    {clMenuHighlight, u"Sélection du menu"},
    {clMenuText, u"Texte du menu"},
    {clScrollBar, u"Barre de défilement"},
    {cl3DDkShadow, u"Ombre 3D foncée"},
    {cl3DLight, u"Lumière 3D"},
    {clWindow, u"Fenêtre"},
    {clWindowFrame, u"Cadre de fenêtre"},
    {clWindowText, u"Texte de fenêtre"},
};

// The colour's identifier is the text key and French the built-in wording; a colour without an
// identifier is keyed by what ColorToString gives.
QString ColorName(TColor Color, const char16_t *French)
{
    QString ident;
    if (!ColorToIdent(Color, ident))
        ident = ColorToString(Color);
    return UiText(QStringLiteral("Couleurs"), ident, QString::fromUtf16(French));
}

} // namespace

QPixmap ColorSwatch(TColor Color, QSize Size)
{
    QPixmap pixmap(Size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    // A one-pixel outline reaches one pixel past the rectangle's width and height. At 16 x 12 the
    // box is 15 x 11, so the outline covers columns 0 to 15 and rows 0 to 11 and is not cut off.
    const QRect box(0, 0, Size.width() - 1, Size.height() - 1);
    painter.fillRect(box, ColorToQColor(Color, Qt::white));
    painter.setPen(Qt::black);
    painter.drawRect(box);
    if (Color == clNone) {
        painter.drawLine(box.topLeft(), box.bottomRight());
        painter.drawLine(box.bottomLeft(), box.topRight());
    }
    return pixmap;
}

TColorBox::TColorBox(TColorBoxStyles Style, QWidget *Parent) : QComboBox(Parent), FStyle(Style)
{
    // Set before any entry is added, because AddColor draws the swatches at iconSize().
    setIconSize(QSize(16, 12));
    // Has to stay the first block: CustomIndex() answers 0 for this entry. Black is only its
    // starting colour.
    if (Style.testFlag(cbCustomColor))
        AddColor(clBlack,
            UiText(QStringLiteral("Couleurs"), QStringLiteral("Personnalisee"),
                QStringLiteral("Personnalisée...")));
    if (Style.testFlag(cbStandardColors))
        for (const TNamedColor &c : StandardColors)
            AddColor(c.Color, ColorName(c.Color, c.French));
    if (Style.testFlag(cbExtendedColors))
        for (const TNamedColor &c : ExtendedColors)
            AddColor(c.Color, ColorName(c.Color, c.French));
    if (Style.testFlag(cbSystemColors))
        for (const TNamedColor &c : SystemColors)
            AddColor(c.Color, ColorName(c.Color, c.French));
    if (Style.testFlag(cbIncludeNone))
        AddColor(clNone, ColorName(clNone, u"Aucune"));
    setMaxVisibleItems(16);
    // Qt emits activated for the user's choices only, so setCurrentIndex in SetSelected does not
    // come back through UserActivated.
    connect(this, &QComboBox::activated, this, &TColorBox::UserActivated);
}

void TColorBox::AddColor(TColor Color, const QString &Name)
{
    addItem(QIcon(ColorSwatch(Color, iconSize())), Name, int(Color));
}

// An index outside the list, such as the -1 of an empty box, gives clBlack, which a caller cannot
// tell from a real black entry.
TColor TColorBox::ColorAt(int Index) const
{
    if (Index < 0 || Index >= count())
        return clBlack;
    return TColor(itemData(Index).toInt());
}

TColor TColorBox::Selected() const
{
    return ColorAt(currentIndex());
}

int TColorBox::IndexOfColor(TColor Value) const
{
    // Starts at 1 with a custom entry and at -1 + 1 = 0 without one.
    for (int i = CustomIndex() + 1; i < count(); ++i)
        if (ColorAt(i) == Value)
            return i;
    return -1;
}

// Needs a custom entry, which both callers check first. The caption stays; data and swatch change
// together.
void TColorBox::SetCustomColor(TColor Value)
{
    const int custom = CustomIndex();
    setItemData(custom, int(Value));
    setItemIcon(custom, QIcon(ColorSwatch(Value, iconSize())));
}

void TColorBox::SetSelected(TColor Value)
{
    // With custom and standard colours listed, clRed is found at index 10, while clCream is not
    // found and goes into entry 0.
    int index = IndexOfColor(Value);
    if (index < 0 && CustomIndex() >= 0) {
        SetCustomColor(Value);
        index = CustomIndex();
    }
    if (index < 0)
        return;
    setCurrentIndex(index);
    FLastIndex = index;
    update();
}

void TColorBox::UserActivated(int Index)
{
    // Without a custom entry CustomIndex() is -1, which no activated entry matches.
    if (Index == CustomIndex()) {
        TColor color = ColorAt(Index);
        bool chosen = false;
        if (OnGetCustomColor) {
            chosen = OnGetCustomColor(color);
        } else {
            const QColor picked = QColorDialog::getColor(ColorToQColor(color, Qt::black), this);
            chosen = picked.isValid();
            if (chosen)
                color = QColorToColor(picked);
        }
        if (!chosen) {
            // The box already shows the custom entry by now, so a cancelled pick has to move it
            // back.
            setCurrentIndex(FLastIndex);
            return;
        }
        // Stored before OnChange runs, so that a handler calling Selected() reads the new colour.
        SetCustomColor(color);
    }
    FLastIndex = Index;
    if (OnChange)
        OnChange(this);
}
