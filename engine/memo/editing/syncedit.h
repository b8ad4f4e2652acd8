#pragma once
// Synchronised editing: repeated words in marked spans edited together. This file holds what
// the control owns from its construction; the editing itself is added beside it.

#include <QObject>

class TCustomSyntaxMemo;

class TSyntSyncEdit : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_CLASSINFO("Default.Enabled", "True")

public:
    explicit TSyntSyncEdit(TCustomSyntaxMemo *Owner) : FOwner(Owner) {}

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value) { FEnabled = Value; }

private:
    TCustomSyntaxMemo *FOwner;
    bool FEnabled = true;
};
