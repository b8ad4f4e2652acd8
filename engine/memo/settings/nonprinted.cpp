/*
 * Mark characters, font and colour are stored here, and the owning editor is told how much work a
 * change needs. Switching visibility drops the line layouts, while changes of look ask for a
 * repaint at most.
 */
#include "engine/memo/settings/nonprinted.h"

#include "engine/memo/settings/settingshost.h"

TNonPrinted::TNonPrinted(IMemoSettingsHost *Owner) : FOwner(Owner)
{
    FFont.SetColor(clSilver);
}

void TNonPrinted::Changed()
{
    if (FOwner && FVisible)
        FOwner->SettingsChanged(TMemoChange::Repaint);
}

void TNonPrinted::SetVisible(bool Value)
{
    if (FVisible == Value)
        return;
    FVisible = Value;
    // This bypasses Changed(), which is silent once FVisible is false, so hiding the marks also
    // reaches the editor.
    if (FOwner)
        FOwner->SettingsChanged(TMemoChange::LineLayouts | TMemoChange::Layout);
}

void TNonPrinted::SetColor(TColor Value)
{
    if (FFont.Color() == Value)
        return;
    FFont.SetColor(Value);
    Changed();
}

void TNonPrinted::SetUseFont(bool Value)
{
    if (FUseFont == Value)
        return;
    FUseFont = Value;
    Changed();
}

void TNonPrinted::SetFont(const TFont &Value)
{
    if (FFont == Value)
        return;
    FFont = Value;
    if (FUseFont)
        Changed();
}

void TNonPrinted::SetMark(QChar &Field, QChar Value)
{
    if (Field == Value)
        return;
    Field = Value;
    Changed();
}

void TNonPrinted::Assign(const TNonPrinted &Source)
{
    FUseFont = Source.FUseFont;
    FSpaceChar = Source.FSpaceChar;
    FTabChar = Source.FTabChar;
    FNullChar = Source.FNullChar;
    FLineBreakChar = Source.FLineBreakChar;
    FSoftLineBreakChar = Source.FSoftLineBreakChar;
    FFont = Source.FFont;
    // Runs after the plain copies, so the editor is notified with the new characters and font
    // already in place.
    SetVisible(Source.FVisible);
    Changed();
}
