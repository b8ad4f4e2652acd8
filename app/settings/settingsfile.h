#pragma once
// The settings file and the forms its values take. Every read and write goes to the file at
// once (another writer's change is seen at the next read), sections and keys are found without
// regard to case, blanks around a value are dropped, and a missing file, section or key, or a
// value that does not convert, gives the caller's default. Nothing is created before the first
// write; lines this program does not know survive every write.

#include "platform/core/colors.h"
#include "platform/core/inifile.h"

#include <QKeySequence>
#include <QString>
#include <QStringList>
#include <memory>

class TSettingsFile
{
public:
    explicit TSettingsFile(const QString &fileName);
    // Parsed once: later changes by other writers are not seen. For one application of the
    // settings, which reads some two hundred keys; a write still goes to the file at once.
    static TSettingsFile Snapshot(const QString &fileName);
    // Parsed once, and written only by Commit: a dialog's many keys reach the file in one
    // atomic write, so a failure leaves the file as it was.
    static TSettingsFile Deferred(const QString &fileName);
    void Commit();
    TSettingsFile(TSettingsFile &&) = default;

    const QString &FileName() const { return FIni->FileName(); }

    // Text, stored as is; a value of blanks reads back empty.
    QString ReadString(const QString &section, const QString &key, const QString &def);
    void WriteString(const QString &section, const QString &key, const QString &value);

    // Decimal (or "$" hexadecimal) integer.
    int ReadInteger(const QString &section, const QString &key, int def);
    void WriteInteger(const QString &section, const QString &key, int value);

    // Boolean: any non-zero integer is true; written "1" or "0".
    bool ReadBool(const QString &section, const QString &key, bool def);
    void WriteBool(const QString &section, const QString &key, bool value);
    // The flags stored as 0 or 1 that count as true only when the value is exactly 1.
    bool ReadBoolExact(const QString &section, const QString &key, bool def);

    // Colour: "$" and eight upper-case hexadecimal digits of 00BBGGRR (FF0000nn for a system
    // colour); read as "$" hexadecimal or decimal.
    TColor ReadColor(const QString &section, const QString &key, TColor def);
    void WriteColor(const QString &section, const QString &key, TColor value);

    // Shortcut text with French key names ("Ctrl+Maj+S"); an empty text is no shortcut. A text
    // that names no key gives the default.
    QKeySequence ReadShortCut(const QString &section, const QString &key, const QKeySequence &def);
    void WriteShortCut(const QString &section, const QString &key, const QKeySequence &value);

    bool ValueExists(const QString &section, const QString &key);
    void DeleteKey(const QString &section, const QString &key);
    // The keys of a section, in file order.
    QStringList Keys(const QString &section);

private:
    TSettingsFile(std::unique_ptr<TCustomIniFile> ini, bool snapshot);
    void Written();

    std::unique_ptr<TCustomIniFile> FIni;
    bool FSnapshot = false; // each write goes to the file at once
};

// The colour text of the settings file ("$0051DCFF"), and its reading (false when the text is
// empty or not a number).
QString ColorToSettingsText(TColor color);
bool SettingsTextToColor(const QString &text, TColor &color);
