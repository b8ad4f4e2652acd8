/*
 * Maintains the ownership tree of components and the mutual links through which components learn
 * of each other's destruction. InsertComponent and RemoveComponent change the owner's list, FOwner
 * and the QObject parent, then or meanwhile send a Notification that spreads down through the
 * owned components. The destructor unwinds in a fixed order: observers, owned components, then its
 * own owner.
 */
#include "platform/core/component.h"

#include "platform/core/classname.h"

#include <algorithm>

bool IsValidIdent(const QString &Name)
{
    if (Name.isEmpty())
        return false;
    // Plain ASCII ranges, as QChar::isLetter would also let accented letters through. "_a1"
    // passes; "1a" fails on its first character.
    auto alpha
        = [](QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_'; };
    if (!alpha(Name[0]))
        return false;
    return std::all_of(Name.begin() + 1, Name.end(),
        [&](QChar c) { return alpha(c) || (c >= u'0' && c <= u'9'); });
}

static bool SameAsciiText(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0 && a.size() == b.size();
}

TComponent::TComponent(TComponent *AOwner) : QObject(nullptr)
{
    // Runs before any derived constructor, so the owner's opInsert handlers see a bare TComponent
    // that has no name yet.
    if (AOwner)
        AOwner->InsertComponent(this);
}

TComponent::~TComponent()
{
    FComponentState |= csDestroying;
    // Taken from the back until empty rather than iterated, because a handler may change this
    // list. The observer's link back is erased before it is called, so neither side still lists
    // the other.
    while (!FFreeNotifies.empty()) {
        TComponent *observer = FFreeNotifies.back();
        FFreeNotifies.pop_back();
        auto &back = observer->FFreeNotifies;
        back.erase(std::remove(back.begin(), back.end(), this), back.end());
        observer->Notification(this, opRemove);
    }
    // Owned components go first, while this one is still a component they can report to.
    while (!FComponents.empty())
        delete FComponents.back();
    // Components deleted by the loop above pass through here too: RemoveComponent takes each off
    // its owner's list, which is what lets that loop end.
    if (FOwner)
        FOwner->RemoveComponent(this);
}

TComponent *TComponent::Components(int Index) const
{
    if (Index < 0 || Index >= ComponentCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return FComponents[size_t(Index)];
}

int TComponent::ComponentIndex() const
{
    if (!FOwner)
        return -1;
    const auto &list = FOwner->FComponents;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : int(it - list.begin());
}

TComponent *TComponent::FindComponent(const QString &AName) const
{
    // Several owned components may be unnamed, so an empty name identifies none of them.
    if (AName.isEmpty())
        return nullptr;
    for (TComponent *c : FComponents)
        if (SameAsciiText(c->FName, AName))
            return c;
    return nullptr;
}

void TComponent::ValidateRename(const QString &NewName) const
{
    if (!NewName.isEmpty() && !IsValidIdent(NewName))
        throw EComponentError(QStringLiteral("'%1' is not a valid component name").arg(NewName));
    if (FOwner && !NewName.isEmpty()) {
        TComponent *other = FOwner->FindComponent(NewName);
        // Finding itself is allowed, so that a change of case only, such as "edit1" to "Edit1",
        // goes through.
        if (other && other != this)
            throw EComponentError(
                QStringLiteral("A component named %1 already exists").arg(NewName));
    }
}

void TComponent::SetNameDirect(const QString &NewName)
{
    // Unchecked; FName and Qt's objectName have to stay equal, so both are set here.
    FName = NewName;
    setObjectName(NewName);
}

void TComponent::SetName(const QString &NewName)
{
    if (NewName == FName)
        return;
    ValidateRename(NewName);
    SetNameDirect(NewName);
}

void TComponent::InsertComponent(TComponent *AComponent)
{
    Q_ASSERT(AComponent && AComponent != this);
    if (AComponent->FOwner == this)
        return;
    // Checked before the component leaves its old owner, so a clash raises with nothing changed.
    if (!AComponent->FName.isEmpty() && FindComponent(AComponent->FName))
        throw EComponentError(
            QStringLiteral("A component named %1 already exists").arg(AComponent->FName));
    if (AComponent->FOwner)
        AComponent->FOwner->RemoveComponent(AComponent);
    FComponents.push_back(AComponent);
    AComponent->FOwner = this;
    AComponent->setParent(this);
    InsertNotify(AComponent);
}

void TComponent::RemoveComponent(TComponent *AComponent)
{
    auto it = std::find(FComponents.begin(), FComponents.end(), AComponent);
    if (it == FComponents.end())
        return;
    // Off the list before the notice goes out, but FOwner is still set while handlers run.
    FComponents.erase(it);
    RemoveNotify(AComponent);
    AComponent->FOwner = nullptr;
    // A component being destroyed leaves its QObject parent in QObject's own destructor.
    if (!(AComponent->FComponentState & csDestroying))
        AComponent->setParent(nullptr);
}

void TComponent::InsertNotify(TComponent *AComponent)
{
    Notification(AComponent, opInsert);
}

void TComponent::RemoveNotify(TComponent *AComponent)
{
    Notification(AComponent, opRemove);
}

void TComponent::FreeNotification(TComponent *AComponent)
{
    if (!AComponent || AComponent == this)
        return;
    // Each side lists the other once and registrations are not counted: after two calls, a single
    // RemoveFreeNotification ends the link.
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end())
        FFreeNotifies.push_back(AComponent);
    auto &back = AComponent->FFreeNotifies;
    if (std::find(back.begin(), back.end(), this) == back.end())
        back.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent *AComponent)
{
    if (!AComponent)
        return;
    FFreeNotifies.erase(
        std::remove(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent), FFreeNotifies.end());
    auto &back = AComponent->FFreeNotifies;
    back.erase(std::remove(back.begin(), back.end(), this), back.end());
}

void TComponent::Notification(TComponent *AComponent, TOperation Operation)
{
    // Also reached when a component merely leaves its owner, so that ends its links with the owner
    // and the owned components notified below, though it lives on.
    if (Operation == opRemove)
        RemoveFreeNotification(AComponent);
    // Copy: a handler may free components of this owner.
    const std::vector<TComponent *> owned = FComponents;
    for (TComponent *c : owned)
        if (c != AComponent)
            c->Notification(AComponent, Operation);
}

void TComponent::SetComponentStateFlag(TComponentStateFlag Flag, bool On)
{
    // Flags are separate bits: clearing csLoading (1) from a state of 3 leaves csReading (2).
    if (On)
        FComponentState |= Flag;
    else
        FComponentState &= ~int(Flag);
}

void TComponent::SetDesignLeft(int Value)
{
    FLeft = Value;
    // The flag tells a position of 0 from no position. Setting one coordinate marks both as
    // present.
    FHasDesignInfo = true;
}

void TComponent::SetDesignTop(int Value)
{
    FTop = Value;
    FHasDesignInfo = true;
}

QString TComponent::ClassName() const
{
    return PublishedClassName(*metaObject());
}

void TComponent::Loaded()
{
    // An override that does not call this version has to clear csLoading itself.
    SetComponentStateFlag(csLoading, false);
}

std::vector<TComponent *> TComponent::GetChildren() const
{
    // Returned as a copy, so the caller's walk survives changes to the owned list, though not the
    // deletion of a component it has yet to visit.
    return FComponents;
}
