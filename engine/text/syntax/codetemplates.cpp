// Code templates and their list.

#include "engine/text/syntax/codetemplates.h"

#include "platform/core/runtime.h"

// Fills and searches templates whose text sits in a line store that each one owns, created with it
// and never replaced.
TCodeTemplate::TCodeTemplate(TCollection *Collection)
    : TCollectionItem(Collection), FCode(std::make_unique<TSyntMemoStrings>())
{}

TCodeTemplate::~TCodeTemplate() = default;

void TCodeTemplate::Assign(const TCodeTemplate *Source)
{
    if (!Source || Source == this)
        return;
    FName = Source->FName;
    FDescription = Source->FDescription;
    FAdvanced = Source->FAdvanced;
    // The lines go into the store this template already has, so references handed out by
    // CodeLines() stay valid.
    FCode->Assign(*Source->FCode);
}

TCodeTemplates::TCodeTemplates(QObject *Owner) : TTypedCollection(Owner) {}

TCodeTemplate *TCodeTemplates::FindTemplate(const QString &AName) const
{
    for (int i = 0; i < Count(); ++i)
        if (SameText(Items(i)->Name(), AName))
            return Items(i);
    return nullptr;
}
