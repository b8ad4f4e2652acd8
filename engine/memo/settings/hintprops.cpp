/*
 * Keeps hint settings in local fields and passes font, colour and component references on to the
 * editor's host. Font and colour are written to both places; the getters ask the host first and
 * use the local field when there is no host or it has no value. Counts and times are checked
 * before they are stored, so a rejected value changes nothing.
 */
#include "engine/memo/settings/hintprops.h"

#include "engine/memo/settings/imagelistcomponent.h"
#include "engine/memo/settings/settingshost.h"
#include "engine/text/styles/styles.h"

THintProps::THintProps(IMemoSettingsHost *Owner) : FOwner(Owner), FColor(DefaultColor) {}

THintProps::~THintProps() = default;

TFont THintProps::Font() const
{
    if (const std::optional<TFont> Font = FOwner ? FOwner->HintFont() : std::nullopt)
        return *Font;
    return FFont;
}

void THintProps::SetFont(const TFont &Value)
{
    FFont = Value;
    if (FOwner)
        FOwner->SetHintFont(Value);
}

TColor THintProps::Color() const
{
    if (const std::optional<TColor> Color = FOwner ? FOwner->HintColor() : std::nullopt)
        return *Color;
    return FColor;
}

void THintProps::SetColor(TColor Value)
{
    FColor = Value;
    if (FOwner)
        FOwner->SetHintColor(Value);
}

void THintProps::SetTime(int &Field, int Value)
{
    if (Value <= 0)
        throw Exception(QStringLiteral("Time must be greater 0"));
    Field = Value;
}

void THintProps::SetCollapsedLines(int Value)
{
    if (Value <= 0)
        throw Exception(QStringLiteral("Collapsed lines must be greater 0"));
    FCollapsedLines = Value;
}

void THintProps::SetStyles(TSyntStyles *Value)
{
    FStyles = Value;
    if (FOwner)
        FOwner->ObserveComponent(Value);
}

void THintProps::SetImages(TCustomImageList *Value)
{
    FImages = Value;
    if (FOwner)
        FOwner->ObserveComponent(Value);
}

void THintProps::SetHintLines(int StartLine, int EndLine)
{
    if (FOwner)
        FOwner->SetHintLines(StartLine, EndLine);
}

// Font and colour go through the getters and setters, so the values in use at Source's hint window
// are taken and reach this editor's window too. The times bypass SetTime because Source's setters
// have already kept them positive.
void THintProps::Assign(const THintProps &Source)
{
    SetFont(Source.Font());
    SetColor(Source.Color());
    FShowHints = Source.FShowHints;
    FDelayBefore = Source.FDelayBefore;
    FTimeCollapsed = Source.FTimeCollapsed;
    FTimeGutter = Source.FTimeGutter;
    FTimeTokens = Source.FTimeTokens;
}
