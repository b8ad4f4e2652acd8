#pragma once
// The tab stops of an editor: ascending columns without duplicates. Past the last stop the
// stops go on with the step between the last two, so the one stop 4 means every 4 columns.

#include "engine/memo/settings/settingshost.h"

#include <QObject>
#include <QString>
#include <vector>

class TCustomSyntaxMemo;

class TTabList : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString AsString READ AsString WRITE SetAsString)

public:
    // Owner may be nil (a free-standing list): then nothing is updated on a change.
    explicit TTabList(IMemoSettingsHost *Owner = nullptr);

    TCustomSyntaxMemo *Owner() const { return FOwner ? FOwner->SettingsOwner() : nullptr; }
    int Count() const { return int(FList.size()); }
    int Items(int Index) const { return FList.at(size_t(Index)); }
    // Replaces the stop at Index with Value, keeping the list sorted.
    void SetItems(int Index, int Value);

    // Raises "Duplicate tab position" when NewTab is already a stop.
    void Add(int NewTab);
    void Delete(int Index);
    void Clear() { FList.clear(); }

    // The column where a tab at column Pos ends. With AllowZeroTab a tab standing exactly on a
    // stop takes no room.
    int NextTab(int Pos, bool AllowZeroTab) const;

    // The stops in decimal, joined by single spaces.
    QString AsString() const;
    // Every run of ASCII digits is one stop, in order; anything else separates. A duplicate
    // stops the parsing with the stops added so far kept, and the editor is not updated.
    void SetAsString(const QString &Value);

    void Assign(const TTabList &Source);

private:
    IMemoSettingsHost *FOwner;
    std::vector<int> FList;
};
