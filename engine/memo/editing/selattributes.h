#pragma once
// Font attributes of the selected text, read and written through formatted text ranges. This
// file holds what the control owns from its construction; the attributes are added beside it.

#include <QObject>

class TCustomSyntaxMemo;

class TecTextAttributes : public QObject
{
    Q_OBJECT

public:
    explicit TecTextAttributes(TCustomSyntaxMemo *Owner) : FOwner(Owner) {}

private:
    TCustomSyntaxMemo *FOwner;
};
