/*
 * Shows one TSyntaxFormat in a set of controls and writes each change straight back to it.
 * SetStyle and ShowStyle carry values from the style to the controls; the Change and Click
 * handlers carry them the other way, once CanWrite agrees. A style holds both values and format
 * flags that say which values count, and a three-state check box shows the two together, with the
 * middle state for a flag that is off. FSelfChange is raised while the controls are filled, and
 * UpdateStyleControls enables the controls that fit the format type.
 */
#include "engine/services/lexerdialogs/styleframe.h"

#include "engine/services/lexerdialogs/colorbox.h"
#include "engine/services/lexerdialogs/linetypebox.h"
#include "platform/core/uitext.h"
#include "platform/gui/graphics.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString Text(const char *Key, const QString &BuiltIn)
{
    return UiText(QStringLiteral("StyleFrame"), QString::fromLatin1(Key), BuiltIn);
}

// Flags that have no check box in the frame. UpdateFlags carries them over from the style, and
// ComboBox1Change switches them on for a custom font.
constexpr TFormatFlags FontFlags = ffFontName | ffFontSize | ffFontCharset | ffVertAlign;

// Clicking steps from unchecked to partially checked to checked. The partial state means that the
// style leaves the attribute alone.
QCheckBox *TriState(const QString &Caption, QWidget *Parent)
{
    auto *box = new QCheckBox(Caption, Parent);
    box->setTristate(true);
    return box;
}

// The system font dialog; the colour is the style's, not the dialog's.
bool RunFontDialog(TFont &Font, QWidget *Parent)
{
    bool ok = false;
    // Font serves as the starting choice and stays untouched when the dialog is cancelled.
    const QFont chosen = QFontDialog::getFont(&ok, FontToQFont(Font), Parent);
    if (!ok)
        return false;
    Font.SetName(chosen.family());
    // A QFont sized in points answers -1 for its pixel size. A pixel size of 16 becomes height
    // -16, where the minus sign means character height; a point size of 9.75 is rounded to 10.
    if (chosen.pixelSize() > 0)
        Font.SetHeight(-chosen.pixelSize());
    else
        Font.SetSize(qRound(chosen.pointSizeF()));
    TFontStyles style;
    style.setFlag(fsBold, chosen.bold());
    style.setFlag(fsItalic, chosen.italic());
    style.setFlag(fsUnderline, chosen.underline());
    style.setFlag(fsStrikeOut, chosen.strikeOut());
    Font.SetStyle(style);
    return true;
}

} // namespace

TSyntStyleFrame::TSyntStyleFrame(QWidget *Parent) : QFrame(Parent)
{
    constexpr auto Colors = TColorBox::cbStandardColors | TColorBox::cbExtendedColors
        | TColorBox::cbSystemColors | TColorBox::cbIncludeNone | TColorBox::cbCustomColor;
    // Border colours are offered without the "none" entry and the system colours that the text and
    // background boxes have.
    constexpr auto BorderColors
        = TColorBox::cbStandardColors | TColorBox::cbExtendedColors | TColorBox::cbCustomColor;

    Label1 = new QLabel(Text("Style", QStringLiteral("&Style")), this);
    ComboBox1 = new QComboBox(this);
    // The entries stand in the order of TFormatType, because their index is cast to that type and
    // back. The same holds for the alignment and case boxes below.
    ComboBox1->addItems({Text("ftCustomFont", QStringLiteral("Police personnalisée")),
        Text("ftFontAttr", QStringLiteral("Couleur et style de police")),
        Text("ftColor", QStringLiteral("Couleur de fond et de police")),
        Text("ftBackGround", QStringLiteral("Uniquement la couleur de fond"))});
    Label1->setBuddy(ComboBox1);
    Label2 = new QLabel(Text("Fond", QStringLiteral("&Fond")), this);
    ColorBox1 = new TColorBox(Colors, this);
    Label2->setBuddy(ColorBox1);
    Label3 = new QLabel(Text("CouleurTexte", QStringLiteral("&Couleur du texte")), this);
    ColorBox2 = new TColorBox(Colors, this);
    Label3->setBuddy(ColorBox2);
    Button3 = new QPushButton(Text("Police", QStringLiteral("Sélectionner police...")), this);

    GroupBox1 = new QGroupBox(Text("StylePolice", QStringLiteral(" Style de police ")), this);
    CheckBox2 = TriState(Text("Gras", QStringLiteral("&Gras")), GroupBox1);
    CheckBox3 = TriState(Text("Italique", QStringLiteral("&Italique")), GroupBox1);
    CheckBox4 = TriState(Text("Souligne", QStringLiteral("&Souligné")), GroupBox1);
    CheckBox5 = TriState(Text("Barre", QStringLiteral("&Barré")), GroupBox1);
    auto *fontStyles = new QGridLayout(GroupBox1);
    fontStyles->setContentsMargins(6, 2, 6, 2);
    fontStyles->addWidget(CheckBox2, 0, 0);
    fontStyles->addWidget(CheckBox3, 0, 1);
    fontStyles->addWidget(CheckBox4, 0, 2);
    fontStyles->addWidget(CheckBox5, 0, 3);

    Label4 = new QLabel(Text("AlignVert", QStringLiteral("&Alignement vertical")), this);
    ComboBox2 = new QComboBox(this);
    ComboBox2->addItems({Text("vaTop", QStringLiteral("Haut")),
        Text("vaCenter", QStringLiteral("Centrer")), Text("vaBottom", QStringLiteral("Bas"))});
    Label4->setBuddy(ComboBox2);
    CheckBox1 = TriState(Text("Cache", QStringLiteral("&Caché")), this);
    CheckBox7 = TriState(Text("LectureSeule", QStringLiteral("&Lecture seule")), this);
    CheckBox6 = new QCheckBox(Text("BordureMulti", QStringLiteral("&Bordure")), this);
    Label5 = new QLabel(Text("Casse", QStringLiteral("Effet sur la casse")), this);
    ComboBox7 = new QComboBox(this);
    ComboBox7->addItems({Text("ccNone", QStringLiteral("Inchangé")),
        Text("ccUpper", QStringLiteral("Majuscule")), Text("ccLower", QStringLiteral("Minuscule")),
        Text("ccToggle", QStringLiteral("Inverser la casse")),
        Text("ccTitle", QStringLiteral("Première lettre en majuscule"))});
    Label5->setBuddy(ComboBox7);

    GroupBox2 = new QGroupBox(Text("Bordure", QStringLiteral(" Bordure ")), this);
    auto *borders = new QGridLayout(GroupBox2);
    borders->setContentsMargins(6, 2, 6, 2);
    borders->setVerticalSpacing(2);
    const QString sides[4]
        = {Text("Gauche", QStringLiteral("Gauche")), Text("Haut", QStringLiteral("Haut")),
            Text("Droite", QStringLiteral("Droite")), Text("Bas", QStringLiteral("Bas"))};
    // The side number 0 to 3 means left, top, right and bottom. It is the grid row, the index into
    // both arrays and the side passed to the style's border methods.
    for (int side = 0; side < 4; ++side) {
        LineTypeBoxes[side] = new TLineTypeBox(GroupBox2);
        BorderColorBoxes[side] = new TColorBox(BorderColors, GroupBox2);
        LineTypeBoxes[side]->setProperty("Tag", side);
        BorderColorBoxes[side]->setProperty("Tag", side);
        borders->addWidget(new QLabel(sides[side], GroupBox2), side, 0);
        borders->addWidget(LineTypeBoxes[side], side, 1);
        borders->addWidget(BorderColorBoxes[side], side, 2);
        // The lambda captures side by value, so each box keeps its own number after the loop has
        // moved on.
        connect(LineTypeBoxes[side], &QComboBox::activated, this,
            [this, side] { ComboBox3Change(side); });
        BorderColorBoxes[side]->OnChange = [this, side](QObject *) { ColorBox3Change(side); };
    }

    auto *grid = new QGridLayout;
    grid->setVerticalSpacing(2);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(ComboBox1, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(ColorBox1, 1, 1);
    grid->addWidget(Label3, 2, 0);
    grid->addWidget(ColorBox2, 2, 1);
    grid->addWidget(Button3, 3, 1);
    grid->addWidget(Label4, 4, 0);
    grid->addWidget(ComboBox2, 4, 1);
    grid->addWidget(Label5, 5, 0);
    grid->addWidget(ComboBox7, 5, 1);
    auto *checks = new QHBoxLayout;
    checks->addWidget(CheckBox1);
    checks->addWidget(CheckBox7);
    checks->addWidget(CheckBox6);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addLayout(grid);
    layout->addWidget(GroupBox1);
    layout->addLayout(checks);
    layout->addWidget(GroupBox2);
    layout->addStretch();

    // The activated signal comes from a choice of the user, not from setCurrentIndex, so filling
    // the combo boxes does not run their handlers.
    connect(ComboBox1, &QComboBox::activated, this, &TSyntStyleFrame::ComboBox1Change);
    connect(ComboBox2, &QComboBox::activated, this, &TSyntStyleFrame::ComboBox2Change);
    connect(ComboBox7, &QComboBox::activated, this, &TSyntStyleFrame::ComboBox7Change);
    ColorBox1->OnChange = [this](QObject *) { ColorBox1Change(); };
    ColorBox2->OnChange = [this](QObject *) { ColorBox2Change(); };
    // The four boxes share one handler, which reads them all again. Unlike activated, stateChanged
    // also fires when code sets the box.
    for (QCheckBox *box : {CheckBox2, CheckBox3, CheckBox4, CheckBox5})
        connect(box, &QCheckBox::stateChanged, this, &TSyntStyleFrame::CheckBox2Click);
    connect(CheckBox1, &QCheckBox::stateChanged, this, &TSyntStyleFrame::CheckBox1Click);
    connect(CheckBox7, &QCheckBox::stateChanged, this, &TSyntStyleFrame::CheckBox7Click);
    connect(CheckBox6, &QCheckBox::stateChanged, this, &TSyntStyleFrame::CheckBox6Click);
    connect(Button3, &QPushButton::clicked, this, &TSyntStyleFrame::Button3Click);
    ShowStyle();
}

// There is no test for the same style, so setting it again reads its values afresh.
void TSyntStyleFrame::SetStyle(TSyntaxFormat *Value)
{
    FStyle = Value;
    ShowStyle();
}

void TSyntStyleFrame::ShowTriState(QCheckBox *Box, bool FlagOn, bool Value)
{
    // The flag wins over the value: with the flag off the box is partially checked even if the
    // style holds True.
    Box->setCheckState(!FlagOn ? Qt::PartiallyChecked : Value ? Qt::Checked : Qt::Unchecked);
}

void TSyntStyleFrame::ShowStyle()
{
    if (FStyle) {
        // setCheckState and setChecked emit stateChanged, which runs the click handlers while some
        // boxes still show the previous style. The flag marks these changes as the frame's own.
        // Its earlier value is put back rather than False, so a nested call does not lower it too
        // soon.
        const bool saved = FSelfChange;
        FSelfChange = true;
        const TSyntaxFormat &s = *FStyle;
        const TFormatFlags flags = s.FormatFlags();
        const TFontStyles fs = s.Font().Style();
        ColorBox1->SetSelected(s.BgColor());
        ColorBox2->SetSelected(s.Font().Color());
        ShowTriState(CheckBox2, flags.testFlag(ffBold), fs.testFlag(fsBold));
        ShowTriState(CheckBox3, flags.testFlag(ffItalic), fs.testFlag(fsItalic));
        ShowTriState(CheckBox4, flags.testFlag(ffUnderline), fs.testFlag(fsUnderline));
        ShowTriState(CheckBox5, flags.testFlag(ffStrikeOut), fs.testFlag(fsStrikeOut));
        ShowTriState(CheckBox1, flags.testFlag(ffHidden), s.Hidden());
        ShowTriState(CheckBox7, flags.testFlag(ffReadOnly), s.ReadOnly());
        // The multi-line border has no format flag here, hence a plain two-state box that shows
        // the value directly.
        CheckBox6->setChecked(s.MultiLineBorder());
        ComboBox1->setCurrentIndex(int(s.FormatType()));
        ComboBox2->setCurrentIndex(int(s.VertAlignment()));
        for (int side = 0; side < 4; ++side) {
            LineTypeBoxes[side]->setCurrentIndex(int(s.GetBorderType(side)));
            BorderColorBoxes[side]->SetSelected(s.GetBorderColor(side));
        }
        ComboBox7->setCurrentIndex(int(s.ChangeCase()));
        FSelfChange = saved;
    }
    // Runs without a style too: the controls then keep their last contents and just their enabled
    // states are brought up to date.
    UpdateStyleControls();
}

void TSyntStyleFrame::UpdateStyleControls()
{
    const bool s = FStyle != nullptr;
    // The type used without a style has no effect, as s is part of every condition below.
    const TFormatType t = s ? FStyle->FormatType() : ftFontAttr;
    // A custom font and font attributes allow text colour, alignment and font styles; ftColor
    // allows the text colour but no font styles; ftBackGround leaves just the background. The font
    // button needs ftCustomFont.
    const bool textColor = s && t != ftBackGround;
    const bool font = s && (t == ftCustomFont || t == ftFontAttr);
    Label1->setEnabled(s);
    // DisableStyle locks the choice of the format type and leaves the other controls usable.
    ComboBox1->setEnabled(s && !DisableStyle);
    Label2->setEnabled(s);
    ColorBox1->setEnabled(s);
    Label3->setEnabled(textColor);
    ColorBox2->setEnabled(textColor);
    Label4->setEnabled(font);
    ComboBox2->setEnabled(font);
    for (QCheckBox *box : {CheckBox2, CheckBox3, CheckBox4, CheckBox5})
        box->setEnabled(font);
    Button3->setEnabled(s && t == ftCustomFont);
}

void TSyntStyleFrame::ComboBox1Change()
{
    if (!CanWrite() || ComboBox1->currentIndex() < 0)
        return;
    const auto type = TFormatType(ComboBox1->currentIndex());
    FStyle->SetFormatType(type);
    // A custom font needs its name, size, charset and alignment to count, so their flags are added
    // to those already set. Choosing another type later does not take them away here.
    if (type == ftCustomFont)
        FStyle->SetFormatFlags(FStyle->FormatFlags() | FontFlags);
    // The new type decides which controls apply, so they are enabled again at once.
    UpdateStyleControls();
}

void TSyntStyleFrame::ComboBox2Change()
{
    // An index of -1, no entry chosen, must not be cast to an alignment.
    if (CanWrite() && ComboBox2->currentIndex() >= 0)
        FStyle->SetVertAlignment(TVertAlignment(ComboBox2->currentIndex()));
}

void TSyntStyleFrame::ColorBox1Change()
{
    if (CanWrite())
        FStyle->SetBgColor(ColorBox1->Selected());
}

void TSyntStyleFrame::ColorBox2Change()
{
    if (CanWrite())
        FStyle->SetFontColor(ColorBox2->Selected());
}

// Rebuilds the whole font style from the four boxes, whichever was clicked. A partially checked
// box gives a cleared style bit, the same as an unchecked one; UpdateFlags then records the
// difference between the two.
void TSyntStyleFrame::CheckBox2Click()
{
    if (!CanWrite())
        return;
    TFontStyles fs;
    fs.setFlag(fsBold, CheckBox2->checkState() == Qt::Checked);
    fs.setFlag(fsItalic, CheckBox3->checkState() == Qt::Checked);
    fs.setFlag(fsUnderline, CheckBox4->checkState() == Qt::Checked);
    fs.setFlag(fsStrikeOut, CheckBox5->checkState() == Qt::Checked);
    FStyle->SetFontStyle(fs);
    UpdateFlags();
}

void TSyntStyleFrame::CheckBox1Click()
{
    if (!CanWrite())
        return;
    // The value alone cannot tell "not hidden" from "not specified", so the flags are brought up
    // to date right after it. CheckBox7Click does the same for read-only.
    FStyle->SetHidden(CheckBox1->checkState() == Qt::Checked);
    UpdateFlags();
}

void TSyntStyleFrame::CheckBox7Click()
{
    if (!CanWrite())
        return;
    FStyle->SetReadOnly(CheckBox7->checkState() == Qt::Checked);
    UpdateFlags();
}

// Rebuilds the format flags from the six three-state boxes, keeping the FontFlags bits the style
// already has. With bold checked, italic unchecked and underline partially checked, ffBold and
// ffItalic are set and ffUnderline is not: italic is forced off, underline is left open. Callers
// must have passed CanWrite, as FStyle is used unchecked.
void TSyntStyleFrame::UpdateFlags()
{
    TFormatFlags flags = FStyle->FormatFlags() & FontFlags;
    const std::pair<QCheckBox *, TFormatFlag> boxes[]
        = {{CheckBox2, ffBold}, {CheckBox3, ffItalic}, {CheckBox4, ffUnderline},
            {CheckBox5, ffStrikeOut}, {CheckBox1, ffHidden}, {CheckBox7, ffReadOnly}};
    for (const auto &[box, flag] : boxes)
        flags.setFlag(flag, box->checkState() != Qt::PartiallyChecked);
    FStyle->SetFormatFlags(flags);
}

void TSyntStyleFrame::Button3Click()
{
    if (!CanWrite())
        return;
    // The dialog works on a copy, so a cancelled choice leaves the style as it was. OnChooseFont,
    // when set, takes the place of the system dialog.
    TFont font = FStyle->Font();
    const bool chosen = OnChooseFont ? OnChooseFont(font) : RunFontDialog(font, this);
    // FStyle is tested again because a modal dialog runs its own event loop, in which the frame
    // may lose its style.
    if (!chosen || !FStyle)
        return;
    FStyle->SetFont(font);
    // The chosen font may differ in bold, italic, underline or strike-out, so the boxes are filled
    // again from the style.
    ShowStyle();
}

void TSyntStyleFrame::ComboBox3Change(int Side)
{
    // Side comes from the lambda connected in the constructor and so lies within 0 to 3.
    if (CanWrite() && LineTypeBoxes[Side]->currentIndex() >= 0)
        FStyle->SetBorderType(Side, TBorderLineType(LineTypeBoxes[Side]->currentIndex()));
}

void TSyntStyleFrame::ColorBox3Change(int Side)
{
    if (CanWrite())
        FStyle->SetBorderColor(Side, BorderColorBoxes[Side]->Selected());
}

void TSyntStyleFrame::CheckBox6Click()
{
    // Stores the value without calling UpdateFlags, since this box takes no part in the format
    // flags.
    if (CanWrite())
        FStyle->SetMultiLineBorder(CheckBox6->isChecked());
}

void TSyntStyleFrame::ComboBox7Change()
{
    // The index is the TChangeCase value, so the order of the entries added in the constructor
    // must follow that enumeration.
    if (CanWrite() && ComboBox7->currentIndex() >= 0)
        FStyle->SetChangeCase(TChangeCase(ComboBox7->currentIndex()));
}
