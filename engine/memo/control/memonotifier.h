#pragma once
// The editor control is a widget, not a component: this small component stands in for it in
// the free notification of the components it uses (lexer, text source, key mapping, style and
// image lists) and hands every notification to the control.

#include "platform/core/component.h"

class TCustomSyntaxMemo;

class TMemoNotifier : public TComponent
{
    Q_OBJECT

public:
    explicit TMemoNotifier(TCustomSyntaxMemo *Memo) : FMemo(Memo) {}
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    TCustomSyntaxMemo *FMemo;
};
