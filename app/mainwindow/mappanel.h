#pragma once
// What the main window asks of the minimap panel. The panel lies above the window, so it hands
// its widget over through the commands' context (TCommandContext::SetMapPanel); the window keeps
// it in step with the active document through these two calls.

class TCustomSyntaxMemo;

class IMapPanel
{
public:
    virtual ~IMapPanel() = default;
    // Shows Src's text source and lexer in Src's colours; null shows nothing.
    virtual void SyncMapData(TCustomSyntaxMemo *Src) = 0;
    // Scrolls the map in proportion to Src's position and marks Src's visible lines.
    virtual void SyncMapPos(TCustomSyntaxMemo &Src) = 0;
};
