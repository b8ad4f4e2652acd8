#pragma once
// The desktop's counterpart of the shell integration: freedesktop desktop entries in the user's
// desktop folder and applications folder ("Open with" through MimeType=, the menu entry).

#include <QString>
#include <QStringList>

// A program path as one argument of an Exec= value: inside double quotes with `"`, `` ` ``,
// `$` and `\` escaped, "%" doubled, then the string escapes of the entry's values applied.
QString DesktopExecArgument(const QString &ProgramPath);
// A value of type string or localestring: `\`, new lines, tabs and carriage returns escaped.
QString DesktopStringValue(const QString &Text);

class TDesktopIntegration
{
public:
    QString ProgramPath;
    QString VerbText = QStringLiteral("Ouvrir avec Korvex"); // the "Open with" entry's name
    QString DesktopDir;      // QStandardPaths::DesktopLocation by default
    QString ApplicationsDir; // QStandardPaths::ApplicationsLocation by default
    // The program's icon the entries name (the shipped picture by default); none when empty.
    QString IconFile;

    TDesktopIntegration();

    QString DesktopEntryFile() const;  // the desktop's "korvex.desktop"
    QString MenuEntryFile() const;     // the menu's "korvex.desktop"
    QString OpenWithEntryFile() const; // "korvex-ouvrir-avec.desktop", hidden from the menu

    // Adds or removes the "Open with" entry; false when it could not be written or, removing,
    // there was none to remove.
    bool AssocierMenuContextuel(bool Add);
    // Ticked: (re)writes the desktop entry; unticked: deletes it. Failures are ignored.
    void Bureau(bool Add);
    // Ticked: writes the menu entry unless one is there; unticked: deletes it.
    void MenuDemarrer(bool Add);

    QString EntryText(const QString &Name, bool OpenWith) const;

    // The message of each entry that could not be written, the old one left as it was.
    mutable QStringList WriteFailures;

private:
    bool Write(const QString &Path, const QString &Text, bool Executable) const;
};
