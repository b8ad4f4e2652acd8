#pragma once
// The component base: a named QObject owned by another component (its QObject parent), owning
// the components created with it as owner, and telling registered observers when it goes away.
// Published properties are Q_PROPERTYs; the text component streams read and write them.

#include "platform/core/exception.h"

#include <QObject>
#include <QString>
#include <vector>

class EComponentError : public Exception
{
public:
    using Exception::Exception;
};

enum TOperation {
    opInsert,
    opRemove
};

enum TComponentStateFlag {
    csLoading = 0x01,
    csReading = 0x02,
    csWriting = 0x04,
    csDestroying = 0x08,
};

class TComponent : public QObject
{
    Q_OBJECT
    // The name travels in an object's header line, never as a property line.
    Q_PROPERTY(QString Name READ Name WRITE SetName STORED false)
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)
    Q_CLASSINFO("Default.Tag", "0")

public:
    Q_INVOKABLE explicit TComponent(TComponent *AOwner = nullptr);
    ~TComponent() override;

    TComponent(const TComponent &) = delete;
    TComponent &operator=(const TComponent &) = delete;

    QString Name() const { return FName; }
    // Raises EComponentError for a name that is not an identifier or that another component of
    // the same owner already bears (compared ignoring ASCII case).
    virtual void SetName(const QString &NewName);
    int Tag() const { return FTag; }
    void SetTag(int Value) { FTag = Value; }

    TComponent *Owner() const { return FOwner; }
    int ComponentCount() const { return int(FComponents.size()); }
    TComponent *Components(int Index) const;
    int ComponentIndex() const;
    // Owned component of that name, ignoring ASCII case; nil when none.
    TComponent *FindComponent(const QString &AName) const;
    void InsertComponent(TComponent *AComponent);
    void RemoveComponent(TComponent *AComponent);

    // AComponent is told (Notification with opRemove) when this component is destroyed, and
    // this component when AComponent is: the registration is mutual.
    void FreeNotification(TComponent *AComponent);
    void RemoveFreeNotification(TComponent *AComponent);

    int ComponentState() const { return FComponentState; }
    void SetComponentStateFlag(TComponentStateFlag Flag, bool On);

    // Designer position of a non-visual component ("Left" and "Top" in its text form).
    bool HasDesignInfo() const { return FHasDesignInfo; }
    int DesignLeft() const { return FLeft; }
    int DesignTop() const { return FTop; }
    void SetDesignLeft(int Value);
    void SetDesignTop(int Value);
    void ClearDesignInfo() { FHasDesignInfo = false; }

    // The class name as the text form writes it and messages show it (PublishedClassName).
    QString ClassName() const;

    // Called once after the component and everything nested in it has been read.
    virtual void Loaded();
    // Nested components written inside this one's text form (default: the owned ones, in order).
    virtual std::vector<TComponent *> GetChildren() const;
    // The owner of nested components read from this one's text form.
    virtual TComponent *GetChildOwner() { return this; }

    // Called on this component when AComponent was inserted into or is removed from its
    // owner's list (for owner and siblings' owner) or when a component it observes is freed.
    virtual void Notification(TComponent *AComponent, TOperation Operation);

protected:
    void ValidateRename(const QString &NewName) const;
    void SetNameDirect(const QString &NewName);

private:
    void InsertNotify(TComponent *AComponent);
    void RemoveNotify(TComponent *AComponent);

    QString FName;
    int FTag = 0;
    TComponent *FOwner = nullptr;
    std::vector<TComponent *> FComponents;
    std::vector<TComponent *> FFreeNotifies;
    int FComponentState = 0;
    bool FHasDesignInfo = false;
    int FLeft = 0;
    int FTop = 0;
};

// True when Name is a valid component name: a letter or "_" followed by letters, digits, "_".
bool IsValidIdent(const QString &Name);

// Moves a component-valued property from Field to Value: the old component stops telling Owner
// of its destruction and the new one starts. False (and nothing changes) when Owner is nil or
// Value is already in Field.
template <typename T> bool SetComponentReference(TComponent *Owner, T *Value, T *&Field)
{
    if (!Owner || Value == Field)
        return false;
    if (Field)
        static_cast<TComponent *>(Field)->RemoveFreeNotification(Owner);
    Field = Value;
    if (Value)
        static_cast<TComponent *>(Value)->FreeNotification(Owner);
    return true;
}
