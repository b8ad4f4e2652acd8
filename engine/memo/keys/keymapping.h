#pragma once
// The key mapping: command numbers bound to key strokes. Several editors share one mapping;
// on every key press an editor asks it which command the newest keys of its queue complete.
// The longest matching stroke wins, and among equally long ones the first command in Items.

#include "engine/memo/keys/keymapping_keys.h"
#include "platform/core/component.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class QWidget;
class TSyntKeyMapping;

// One command of a mapping: its number, texts and key strokes.
class TecCommandItem : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(int Command READ Command WRITE SetCommand)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(TKeyStrokes *KeyStrokes READ KeyStrokes WRITE SetKeyStrokes)
    Q_PROPERTY(QString DisplayName READ DisplayName WRITE SetDisplayName)
    Q_PROPERTY(bool Customizable READ Customizable WRITE SetCustomizable)
    Q_PROPERTY(QString Category READ Category WRITE SetCategory)
    Q_CLASSINFO("Default.Customizable", "True")

public:
    Q_INVOKABLE explicit TecCommandItem(TCollection *Collection = nullptr);
    ~TecCommandItem() override;

    int Command() const { return FCommand; }
    void SetCommand(int Value);
    QString Caption() const { return FCaption; }
    void SetCaption(const QString &Value);
    TKeyStrokes *KeyStrokes() const { return FKeyStrokes.get(); }
    // Copies Value into the owned list, which is never replaced.
    void SetKeyStrokes(TKeyStrokes *Value);
    // The hint.
    QString DisplayName() const override { return FDisplayName; }
    void SetDisplayName(const QString &Value) override;
    bool Customizable() const { return FCustomizable; }
    void SetCustomizable(bool Value) { FCustomizable = Value; }
    QString Category() const { return FCategory; }
    void SetCategory(const QString &Value);

    // The first key of the first key stroke; 0 when there is none.
    TShortCut MenuShortCut() const;
    // Number of keys of the longest stroke the queue completes; 0 when none.
    int IsHandled(const TKeyQueue &KeyQueue, bool IgnoreCtrl) const;
    // Copies another command item; raises for any other source.
    void Assign(const QObject *Source);

private:
    int FCommand = 0;
    QString FCaption;
    std::unique_ptr<TKeyStrokes> FKeyStrokes;
    QString FDisplayName;
    bool FCustomizable = true;
    QString FCategory;
};

// The commands of a mapping, with an index by command number built on first lookup and
// dropped by any change to the list or to an item.
class TecCommandItems : public TTypedCollection<TecCommandItem>
{
    Q_OBJECT

public:
    explicit TecCommandItems(TSyntKeyMapping *Owner);
    ~TecCommandItems() override;

    TecCommandItem *GetItem(int Index) const { return Items(Index); }
    // The item of that command number; nil when none.
    TecCommandItem *ItemByID(int ID) const;

    // Drops the command index (the items call it when their number changes).
    void DropIndex() { FIDIndex.reset(); }
    bool HasIndex() const { return FIDIndex != nullptr; }

protected:
    void Update(TCollectionItem *Item) override;
    void Notify(TCollectionItem *Item, TCollectionNotification Action) override;

private:
    // Items stably sorted by command number: of two items with one number, the later in the
    // list is found.
    mutable std::unique_ptr<std::vector<TecCommandItem *>> FIDIndex;
};

class EDuplicateKeyStroke : public Exception
{
public:
    EDuplicateKeyStroke(TecCommandItem *Cmd, int AKeyStrokeIdx);
    static EDuplicateKeyStroke CreateCmd(TecCommandItem *Cmd, int AKeyStrokeIdx)
    {
        return EDuplicateKeyStroke(Cmd, AKeyStrokeIdx);
    }
    const char *ClassName() const override { return "EDuplicateKeyStroke"; }

    QPointer<TecCommandItem> Command;
    int KeyStrokeIdx;
};

// Sender, command number, its data; Handled starts False and stops the editor's own handling.
using TExecuteCommandEvent
    = std::function<void(QObject *Sender, int Command, void *Data, bool &Handled)>;

class TSyntKeyMapping : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(TecCommandItems *Items READ Items WRITE SetItems)
    Q_PROPERTY(bool UseFirstControlKeys READ UseFirstControlKeys WRITE SetUseFirstControlKeys)
    Q_PROPERTY(QString AsString READ AsString WRITE SetAsString STORED false)
    Q_CLASSINFO("Default.UseFirstControlKeys", "False")
    Q_CLASSINFO("Events", "OnExecuteCommand")

public:
    Q_INVOKABLE explicit TSyntKeyMapping(TComponent *AOwner = nullptr);
    ~TSyntKeyMapping() override;

    TecCommandItems *Items() const { return FItems.get(); }
    void SetItems(TecCommandItems *Value);
    bool UseFirstControlKeys() const { return FUseFirstControlKeys; }
    void SetUseFirstControlKeys(bool Value) { FUseFirstControlKeys = Value; }
    TExecuteCommandEvent OnExecuteCommand;

    // Appends a command. Key1 = 0xFFFFFFFF: a command that takes its argument as data and can
    // never be bound (no key strokes, not customizable).
    TecCommandItem *Add(int Command, const QString &Category, const QString &Caption,
        const QString &Desc, uint32_t Key1, uint32_t Key2);
    // The command the newest keys complete; nil / 0 when none.
    TecCommandItem *IsHandled(const TKeyQueue &KeyQueue) const;
    int IsHandledCmd(const TKeyQueue &KeyQueue) const;
    TecCommandItem *CommandByID(int Cmd) const { return FItems->ItemByID(Cmd); }

    // Asks OnExecuteCommand; True when it handled the command.
    virtual bool ExecuteCommand(QObject *Sender, int Command, void *Data);
    // Copies the items and UseFirstControlKeys of another mapping; raises for other sources.
    virtual void Assign(const QObject *Source);
    // Raises EDuplicateKeyStroke naming the later of two equal key strokes.
    void Validate() const;
    // Edits a copy in the key-mapping editor; True (and the copy assigned back) on OK. False
    // without doing anything while no editor is registered.
    bool Customize();

    // The whole binding as hexadecimal text. The writer checks the whole text first: a text
    // that is not a complete record raises EReadError and changes nothing.
    QString AsString() const;
    void SetAsString(const QString &Value);
    // The legacy "KeyInfo" form data: (Command Key Key2)... on top of the default table.
    void ReadKeyInfo(const std::vector<int64_t> &Values);

    // Appends the 200 commands of the default table.
    void AddDefaultCommands();

private:
    std::unique_ptr<TecCommandItems> FItems;
    bool FUseFirstControlKeys = false;
};

// The process-wide mapping of the default table, created on first use, freed at shutdown.
TSyntKeyMapping *DefaultKeyMapping();

// Builds the key-mapping editor frame on a mapping (a copy the caller owns); IsDesign is the
// designer flag. The editor services register it; an empty function unregisters it.
using TKeyMappingEditorFactory = std::function<QWidget *(TSyntKeyMapping *Mapping, bool IsDesign)>;
void SetKeyMappingEditorFactory(TKeyMappingEditorFactory Factory);
