/*
 * Builds the four styles the editor uses for its own marks and turns a change in them into a
 * repaint request. MakeStyle ties each style's OnChange to Changed, which passes the request to
 * the owner. Setters and Assign copy values into the existing styles and never replace them, so
 * pointers from the getters stay valid as long as this object lives.
 */
#include "engine/memo/settings/defaultstyles.h"

#include "engine/memo/settings/settingshost.h"
#include "engine/text/styles/styles.h"

TDefaultStyles::TDefaultStyles(IMemoSettingsHost *Owner) : FOwner(Owner)
{
    FSearchMark = MakeStyle();
    FSearchMark->SetFormatType(ftColor);
    FSearchMark->SetFontColor(clWhite);
    FSearchMark->SetBgColor(clBlack);

    FSelectioMark = MakeStyle();
    FSelectioMark->SetFormatType(ftColor);
    FSelectioMark->SetFontColor(clHighlightText);
    FSelectioMark->SetBgColor(clHighlight);

    FCurrentLine = MakeStyle();
    FCurrentLine->SetFormatType(ftBackGround);
    FCurrentLine->SetBgColor(clNone);
    // The style starts switched off and without a colour, so a program has to set both to mark the
    // current line.
    FCurrentLine->SetEnabled(false);

    FCollapseMark = MakeStyle();
    FCollapseMark->SetFormatType(ftColor);
    FCollapseMark->SetFontColor(clSilver);
    for (int side = 0; side < 4; ++side) {
        FCollapseMark->SetBorderType(side, blSolid);
        FCollapseMark->SetBorderColor(side, clSilver);
    }
}

TDefaultStyles::~TDefaultStyles() = default;

std::unique_ptr<TSyntaxFormat> TDefaultStyles::MakeStyle()
{
    auto style = std::make_unique<TSyntaxFormat>(nullptr);
    // Attached before the constructor fills the style, so a notice from those first setters
    // reaches FOwner while this object is still being built.
    style->OnChange = [this](QObject *) { Changed(); };
    return style;
}

void TDefaultStyles::Changed()
{
    if (FOwner)
        FOwner->SettingsChanged(TMemoChange::Repaint);
}

void TDefaultStyles::SetSelectioMark(TSyntaxFormat *Value)
{
    // Null keeps the present style; it does not reset it.
    if (!Value)
        return;
    FSelectioMark->Assign(Value);
    Changed();
}

void TDefaultStyles::SetSearchMark(TSyntaxFormat *Value)
{
    if (!Value)
        return;
    FSearchMark->Assign(Value);
    Changed();
}

void TDefaultStyles::SetCurrentLine(TSyntaxFormat *Value)
{
    if (!Value)
        return;
    FCurrentLine->Assign(Value);
    Changed();
}

void TDefaultStyles::SetCollapseMark(TSyntaxFormat *Value)
{
    if (!Value)
        return;
    FCollapseMark->Assign(Value);
    Changed();
}

void TDefaultStyles::Assign(const TDefaultStyles &Source)
{
    FSelectioMark->Assign(Source.FSelectioMark.get());
    FSearchMark->Assign(Source.FSearchMark.get());
    FCurrentLine->Assign(Source.FCurrentLine.get());
    FCollapseMark->Assign(Source.FCollapseMark.get());
    // FOwner is not copied: the repaint goes to this object's editor, not to the source's.
    Changed();
}
