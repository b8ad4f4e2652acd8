#pragma once
// One word list and its file. The words are kept in lookup order: case-folded keys compared
// code unit by code unit, so the order is the same on every machine and a binary search over
// the keys finds any spelling of a word. A sorted file ("ESWL" header) is read as it stands
// when it is in that order, and sorted once when it is not.
//
// File names are kept relative to the set's base folder when the file lies inside it; a
// relative name is always resolved against that folder, never against the current folder.

#include "engine/text/chars/textcoding.h"

#include <QString>
#include <QStringList>

class TecDictionary;

class TecDictionaryWords
{
public:
    explicit TecDictionaryWords(TecDictionary *AOwner = nullptr);
    // Lists are owned by their set: TecDictionary::Delete frees one and takes it off the set.
    ~TecDictionaryWords() = default;
    TecDictionaryWords(const TecDictionaryWords &) = delete;
    TecDictionaryWords &operator=(const TecDictionaryWords &) = delete;

    TecDictionary *Owner() const { return FOwner; }

    const QString &Title() const { return FTitle; }
    void SetTitle(const QString &Value) { FTitle = Value; }
    const QString &Language() const { return FLanguage; }
    void SetLanguage(const QString &Value) { FLanguage = Value; }
    const QString &FileName() const { return FFileName; }
    // An active list loads the new file; an inactive one only keeps the name.
    void SetFileName(const QString &Value);
    bool Active() const { return FActive; }
    // Becoming active loads the named file; becoming inactive drops the words unless they were
    // changed. The set's checkers start again either way.
    void SetActive(bool Value);
    bool SortedSource() const { return FSortedSource; }
    bool Modified() const { return FModified; }
    TTextCoding TextCoding() const { return FTextCoding; }
    const QStringList &Words() const { return FWords; }
    int Count() const { return int(FWords.size()); }

    // Reads a word-list file; never raises. On failure the list is empty and inactive and the
    // failure is reported once. A text without the header is offered for import.
    void Load(const QString &AFileName);
    // Writes the sorted form through the safe writer; raises EFCreateError on failure.
    void Save(const QString &AFileName);
    // The exit-time save: writes only when it cannot lose words, i.e. unless the named file
    // exists and the last load of it failed or was declined. True when the file was written.
    bool SaveIfSafe(const QString &AFileName);
    // True when the last load of the current file name failed or its import was declined.
    bool LoadFailed() const { return FLoadFailed; }

    // False when inactive or already present (case ignored); else inserted in order.
    bool AddWord(const QString &Word);
    // Case ignored.
    bool Contains(const QString &Word) const;
    // Binary search: true when found; Index is the match or the insertion place.
    bool Find(const QString &Word, int &Index) const { return FindKey(Key(Word), Index); }
    bool FindKey(const QString &AKey, int &Index) const;
    bool ContainsKey(const QString &AKey) const;
    // Replaces the words (sorted, duplicates dropped case-insensitively, first spelling kept).
    void SetWords(const QStringList &Words);

    // The lookup key of a word.
    static QString Key(const QString &Word) { return Word.toCaseFolded(); }
    // The words of a plain text in text order: runs of word characters and apostrophes, less
    // the runs that start with a digit. SetWords then keeps each once.
    static QStringList ExtractWords(const QString &Text);

    // The folder relative names resolve against (the set's, else the configuration folder).
    QString BaseFolder() const;
    QString FullPath(const QString &AFileName) const;
    QString RelativeName(const QString &AFileName) const;

private:
    // Reads the file; false on failure (words untouched then).
    bool ReadFile(const QString &Path);
    void ParseSorted(const QString &Text);
    void TellOwner();

    QStringList FWords;
    QStringList FKeys; // FWords folded, same order
    QString FTitle;
    QString FFileName;
    QString FLanguage;
    bool FActive = false;
    TecDictionary *FOwner = nullptr;
    bool FSortedSource = false;
    bool FModified = false;
    TTextCoding FTextCoding = tcAnsi;
    // A UTF-8 file read without a mark is written back without one.
    bool FUtf8Unmarked = false;
    bool FLoadFailed = false;
    // The full path last read or written successfully.
    QString FLoadedPath;
};
