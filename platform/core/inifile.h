#pragma once
// The program's INI files: settings, language files, side files and lists. Sections and keys
// are found without regard to case; values are kept as written, blanks around them aside; order
// is kept and lines the reader does not understand (comments, stray text) survive a write.
// Read as: byte-order mark, else UTF-8 when valid, else Windows-1252; written as UTF-8 with
// CR LF line ends, atomically, so a crash never leaves half a settings file.

#include "platform/core/exception.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

// A write the system refused; the message names the file.
KORVEX_EXCEPTION(EIniFileException, Exception);

// The parsed lines of one INI file.
class TIniDocument
{
public:
    void Parse(const QString &text);
    QString Text() const; // CR LF after every line

    QString Read(const QString &section, const QString &ident, bool &found) const;
    void Write(const QString &section, const QString &ident, const QString &value);
    bool EraseSection(const QString &section); // true when something was removed
    bool DeleteKey(const QString &section, const QString &ident);
    bool SectionExists(const QString &section) const;
    QStringList SectionNames() const;
    QStringList Keys(const QString &section) const;
    QStringList KeyValues(const QString &section) const; // "key=value"
    void Clear();

    // Lines looked at by key look-ups so far: a look-up costs O(1) lines, not the section's
    // length, so a side file of many keys reads in linear time (tests count these).
    int64_t KeyProbes() const { return FKeyProbes; }

private:
    struct TLine
    {
        QString Raw; // the line as read, for lines that are not keys
        QString Key; // empty for a foreign line
        QString Value;
    };
    struct TSection
    {
        QString Name; // empty for the lines before the first header
        bool HasHeader = false;
        QString HeaderRaw;
        std::vector<TLine> Lines;
        // Folded key -> its first line, built on the first look-up and kept through appends;
        // any other change of Lines drops it.
        mutable QHash<QString, int> KeyIndex;
        mutable bool Indexed = false;
    };

    static QString Fold(const QString &s) { return s.toCaseFolded(); }
    int FindSection(const QString &section) const;
    int FindKey(const TSection &s, const QString &ident) const;
    void Reindex();

    std::vector<TSection> FSections;
    QHash<QString, int> FIndex; // folded name -> first section of that name
    // The last section asked for, as asked; dropped whenever FIndex changes.
    struct TLastAsked
    {
        QString Name;
        int Index = -1;
        bool Valid = false;
    };
    mutable TLastAsked FLastAsked;
    mutable int64_t FKeyProbes = 0;
};

// Common interface of the two forms below.
class TCustomIniFile
{
public:
    explicit TCustomIniFile(const QString &fileName);
    virtual ~TCustomIniFile();
    TCustomIniFile(const TCustomIniFile &) = delete;
    TCustomIniFile &operator=(const TCustomIniFile &) = delete;

    const QString &FileName() const { return FFileName; }

    QString ReadString(const QString &section, const QString &ident, const QString &def);
    void WriteString(const QString &section, const QString &ident, const QString &value);
    // Decimal or "$"/"0x" hexadecimal; the default when absent or not a number.
    int ReadInteger(const QString &section, const QString &ident, int def);
    void WriteInteger(const QString &section, const QString &ident, int value);
    // Any non-zero integer is true; written "1" or "0".
    bool ReadBool(const QString &section, const QString &ident, bool def);
    void WriteBool(const QString &section, const QString &ident, bool value);

    // Each fills `strings`, replacing its content.
    void ReadSection(const QString &section, QStringList &strings);
    void ReadSections(QStringList &strings);
    void ReadSectionValues(const QString &section, QStringList &strings);

    void EraseSection(const QString &section);
    void DeleteKey(const QString &section, const QString &ident);
    bool SectionExists(const QString &section);
    bool ValueExists(const QString &section, const QString &ident);

    // Writes the lines to the file (nothing happens without a file name).
    virtual void UpdateFile();

protected:
    // Called before every access and after every change.
    virtual void BeforeAccess() {}
    virtual void AfterChange() {}
    void LoadFromDisk();

    QString FFileName;
    TIniDocument FDoc;
};

// Reads the file once; changes stay in memory until UpdateFile.
class TMemIniFile : public TCustomIniFile
{
public:
    explicit TMemIniFile(const QString &fileName = QString());

    // The whole content as lines, and its replacement.
    QStringList GetStrings() const;
    void SetStrings(const QStringList &lines);
    void Clear() { FDoc.Clear(); }
};

// Every write goes to the file at once, and a read sees what another writer saved meanwhile,
// as with the system's profile calls.
class TIniFile : public TCustomIniFile
{
public:
    explicit TIniFile(const QString &fileName);

    void UpdateFile() override;

protected:
    void BeforeAccess() override;
    void AfterChange() override { UpdateFile(); }

private:
    struct TStamp
    {
        bool Exists = false;
        int64_t Size = 0, Inode = 0, MTimeNs = 0;
        bool operator==(const TStamp &) const = default;
    };
    TStamp CurrentStamp() const;
    TStamp FStamp;
    bool FLoaded = false;
};
