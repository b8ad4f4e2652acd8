/*
 * Builds freedesktop entry text and puts it into, or removes it from, the user's desktop and
 * applications folders. The constructor fills in the folders and the icon but not ProgramPath,
 * which has to be set before an entry is added because Exec= and Path= are derived from it. Adding
 * runs EntryText and then Write, which gathers its error messages in WriteFailures; removing
 * deletes the file directly and records nothing there.
 */
#include "app/settings/desktopentries.h"

#include "app/frame/commandicons.h"
#include "platform/core/savefile.h"
#include "platform/core/uitext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

// Quoting for the command line is applied first and the entry file's escaping second, so a
// protected character ends up behind two backslashes: /opt/a$b becomes "/opt/a\$b" and then
// "/opt/a\\$b". A literal % is doubled because a single one would start a field code such as %f.
QString DesktopExecArgument(const QString &ProgramPath)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar c : ProgramPath) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    quoted += u'"';
    // The string escapes come off before the quoting rules are read.
    return DesktopStringValue(quoted);
}

// A raw line break would end the value and turn the rest of it into another line of the entry, so
// control characters are spelled out.
QString DesktopStringValue(const QString &Text)
{
    QString out;
    out.reserve(Text.size());
    for (const QChar c : Text) {
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\t')
            out += QStringLiteral("\\t");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else
            out += c;
    }
    return out;
}

TDesktopIntegration::TDesktopIntegration()
    : DesktopDir(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)),
      ApplicationsDir(QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation)),
      IconFile(ProgramIconFile())
{}

QString TDesktopIntegration::DesktopEntryFile() const
{
    return QDir(DesktopDir).filePath(QStringLiteral("korvex.desktop"));
}

QString TDesktopIntegration::MenuEntryFile() const
{
    return QDir(ApplicationsDir).filePath(QStringLiteral("korvex.desktop"));
}

// Shares ApplicationsDir with the menu entry, hence the different file name; with the same one,
// each entry would overwrite the other.
QString TDesktopIntegration::OpenWithEntryFile() const
{
    return QDir(ApplicationsDir).filePath(QStringLiteral("korvex-ouvrir-avec.desktop"));
}

QString TDesktopIntegration::EntryText(const QString &Name, bool OpenWith) const
{
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\nVersion=1.0\n");
    text += QStringLiteral("Name=") + DesktopStringValue(Name) + u'\n';
    // The %f is added after the escaping so that its percent sign stays single and is replaced by
    // the chosen file.
    text += QStringLiteral("Exec=") + DesktopExecArgument(ProgramPath) + QStringLiteral(" %f\n");
    text += QStringLiteral("Path=") + DesktopStringValue(QFileInfo(ProgramPath).absolutePath())
        + u'\n';
    // The picture by its path: the program runs where it was unpacked, outside any icon theme.
    if (!IconFile.isEmpty())
        text += QStringLiteral("Icon=") + DesktopStringValue(IconFile) + u'\n';
    text += QStringLiteral("Terminal=false\nCategories=Utility;TextEditor;\n");
    if (OpenWith)
        // Every file: text first, then anything at all.
        text += QStringLiteral("MimeType=text/plain;application/octet-stream;\nNoDisplay=true\n");
    return text;
}

bool TDesktopIntegration::Write(const QString &Path, const QString &Text, bool Executable) const
{
    QString error;
    // The folder may not exist yet, so it is made first. If that fails, the save is not attempted,
    // error stays empty and the message has no second line.
    if (!QDir().mkpath(QFileInfo(Path).absolutePath())
        || !SaveBytesSafely(Path, Text.toUtf8(), &error)) {
        WriteFailures << UiText(QStringLiteral("Messages"), QStringLiteral("ecritureImpossible"),
                             QStringLiteral("Impossible d'écrire le fichier $1"),
                             QDir::toNativeSeparators(Path))
                + (error.isEmpty() ? QString() : u'\n' + error);
        return false;
    }
    // A desktop's launcher must be executable for file managers to run it.
    if (Executable)
        QFile::setPermissions(Path, QFile::permissions(Path) | QFile::ExeUser);
    return true;
}

bool TDesktopIntegration::AssocierMenuContextuel(bool Add)
{
    if (Add)
        return Write(OpenWithEntryFile(), EntryText(VerbText, true), false);
    // The result is false both when there is no entry and when deleting it fails.
    return QFile::exists(OpenWithEntryFile()) && QFile::remove(OpenWithEntryFile());
}

void TDesktopIntegration::Bureau(bool Add)
{
    if (Add)
        Write(DesktopEntryFile(), EntryText(QStringLiteral("Korvex"), false), true);
    else if (QFile::exists(DesktopEntryFile()))
        QFile::remove(DesktopEntryFile());
}

void TDesktopIntegration::MenuDemarrer(bool Add)
{
    if (Add) {
        // An entry already there is left untouched, even if its text differs from what EntryText
        // would now give; Bureau rewrites its own each time.
        if (!QFile::exists(MenuEntryFile()))
            Write(MenuEntryFile(), EntryText(QStringLiteral("Korvex"), false), false);
    } else if (QFile::exists(MenuEntryFile())) {
        QFile::remove(MenuEntryFile());
    }
}
