#pragma once
// The set of word lists used together: first the skipped words, then the user's dictionary
// (both always there, never deletable), then the other lists in the order they were added. The
// set knows the checkers that use it and restarts them whenever a list changes.

#include "engine/services/spelling/dictionarywords.h"
#include "platform/core/component.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TecSpellChecker;

// What a set tells the checkers that use it.
class IecDictionaryClient
{
public:
    virtual ~IecDictionaryClient() = default;
    // The lists changed: clear the marks and check again.
    virtual void DictionaryChanged() = 0;
};

class TecDictionary : public TComponent
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TecDictionary(TComponent *AOwner = nullptr);
    ~TecDictionary() override;

    int Count() const { return int(FDictionaries.size()); }
    TecDictionaryWords *GetItems(int Index) const { return FDictionaries.at(size_t(Index)).get(); }
    TecDictionaryWords *Items(int Index) const { return GetItems(Index); }
    int IndexOf(const TecDictionaryWords *List) const;
    TecDictionaryWords *UserDictionary() const { return FUser; }
    TecDictionaryWords *SkippedDictionary() const { return FSkipped; }

    // Where relative list file names resolve (default: the configuration folder).
    QString BaseFolder() const;
    void SetBaseFolder(const QString &Value) { FBaseFolder = Value; }

    // Appends a list with that title; loads the file when a name is given.
    TecDictionaryWords *Add(const QString &Title, const QString &FileName);
    // Frees a list that may be deleted; the checkers start again. False otherwise.
    bool Delete(TecDictionaryWords *List);
    bool CheckWord(const QString &Word) const;
    bool IsSpecial(const TecDictionaryWords *List) const;
    bool CanDelete(const TecDictionaryWords *List) const;
    // Appends every word of every list (active or not) within MaxDistance of Word; the count.
    int GetNearestWords(const QString &Word, QStringList &Result, int MaxDistance) const;

    void LoadCfg(const QString &IniFileName);
    void SaveCfg(const QString &IniFileName) const;
    // Saves the user's list and the skipped words as the program does at exit, each only when
    // that cannot lose words (see TecDictionaryWords::SaveIfSafe).
    void SaveSpecialLists(const QString &UserFile, const QString &SkipFile);

    void UpdateClients();
    // Opens the dictionaries dialog on the set; true.
    bool Customize();

    void AddClient(IecDictionaryClient *Client);
    void RemoveClient(IecDictionaryClient *Client);
    int ClientCount() const { return int(FClients.size()); }

private:
    // Applies one settings value to List; false when it does not have exactly four fields.
    static bool ReadEntry(const QString &Value, TecDictionaryWords *List);
    static QString EntryText(const TecDictionaryWords *List);

    std::vector<std::unique_ptr<TecDictionaryWords>> FDictionaries;
    TecDictionaryWords *FSkipped = nullptr;
    TecDictionaryWords *FUser = nullptr;
    std::vector<IecDictionaryClient *> FClients;
    QString FBaseFolder;
};

// Levenshtein distance over UTF-16 code units, case-sensitive.
int EditDistance(const QString &A, const QString &B);
