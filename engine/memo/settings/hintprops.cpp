#include "engine/memo/settings/hintprops.h"

#include "engine/memo/control/syntaxmemo.h"
#include "engine/memo/paint/hintwindow.h"
#include "engine/memo/settings/imagelistcomponent.h"
#include "engine/text/styles/styles.h"

THintProps::THintProps(TCustomSyntaxMemo *Owner)
    : FOwner(Owner), FColor(TSyntHintWindow::DefaultColor)
{}

THintProps::~THintProps() = default;

TFont THintProps::Font() const
{
    if (TSyntHintWindow *w = FOwner ? FOwner->HintWindow() : nullptr)
        return w->HintFont();
    return FFont;
}

void THintProps::SetFont(const TFont &Value)
{
    FFont = Value;
    if (TSyntHintWindow *w = FOwner ? FOwner->HintWindow() : nullptr)
        w->SetHintFont(Value);
}

TColor THintProps::Color() const
{
    if (TSyntHintWindow *w = FOwner ? FOwner->HintWindow() : nullptr)
        return w->Color();
    return FColor;
}

void THintProps::SetColor(TColor Value)
{
    FColor = Value;
    if (TSyntHintWindow *w = FOwner ? FOwner->HintWindow() : nullptr)
        w->SetColor(Value);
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
        FOwner->Observe(Value);
}

void THintProps::SetImages(TCustomImageList *Value)
{
    FImages = Value;
    if (FOwner)
        FOwner->Observe(Value);
}

void THintProps::SetHintLines(int StartLine, int EndLine)
{
    if (TSyntHintWindow *w = FOwner ? FOwner->HintWindow() : nullptr)
        w->SetLines(StartLine, EndLine);
}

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
