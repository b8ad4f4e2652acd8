#pragma once
// Code templates: named snippets a lexer carries, expanded by the editor when the user types a
// template's name.

#include "engine/text/store/memostrings.h"
#include "platform/core/collection.h"

#include <QStringList>
#include <memory>

class TCodeTemplate : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(QString Description READ Description WRITE SetDescription)
    Q_PROPERTY(QStringList Code READ Code WRITE SetCode)
    Q_PROPERTY(bool Advanced READ Advanced WRITE SetAdvanced)
    Q_CLASSINFO("Default.Advanced", "False")

public:
    Q_INVOKABLE explicit TCodeTemplate(TCollection *Collection = nullptr);
    ~TCodeTemplate() override;

    QString DisplayName() const override { return FName; }
    QString Name() const { return FName; }
    void SetName(const QString &Value) { FName = Value; }
    QString Description() const { return FDescription; }
    void SetDescription(const QString &Value) { FDescription = Value; }
    // One line per item.
    QStringList Code() const { return FCode->ToStringList(); }
    void SetCode(const QStringList &Value) { FCode->Assign(Value); }
    TSyntMemoStrings &CodeLines() const { return *FCode; }
    bool Advanced() const { return FAdvanced; }
    void SetAdvanced(bool Value) { FAdvanced = Value; }

    // Copies Name, Description, Advanced and the lines of Code.
    void Assign(const TCodeTemplate *Source);

private:
    std::unique_ptr<TSyntMemoStrings> FCode;
    QString FDescription;
    QString FName;
    bool FAdvanced = false;
};

class TCodeTemplates : public TTypedCollection<TCodeTemplate>
{
    Q_OBJECT

public:
    // Owner: the lexer, reported as the collection's owner.
    explicit TCodeTemplates(QObject *Owner = nullptr);

    TCodeTemplate *GetItem(int Index) const { return Items(Index); }
    // The first template named AName, ignoring case; nil when none.
    TCodeTemplate *FindTemplate(const QString &AName) const;
};
