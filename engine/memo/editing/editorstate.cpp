/*
 * Derives the side file's name from the text's path and reads single values from that file.
 * ReadStateBool goes through ReadStateInt, so a missing, malformed or overflowing number is
 * nothing to both. StateBelongsTo compares the stored owner name exactly, case included.
 */
#include "engine/memo/editing/editorstate.h"

#include "platform/core/inifile.h"

#include <QFileInfo>

QString EditorStateFileName(const QString &TextFileName)
{
    const QFileInfo info(TextFileName);
    const QString name = info.fileName();
    const int dot = int(name.lastIndexOf(QLatin1Char('.')));
    // A leading dot names a hidden file, not an extension.
    if (dot > 0 && name.mid(dot).compare(QLatin1String(".esi"), Qt::CaseInsensitive) == 0)
        return QString();
    // Only the last path part is searched for the dot, so one in a directory name does not count:
    // "a.b/main.c" loses 2 characters and gives "a.b/main.esi".
    const int cut = int(TextFileName.size()) - (dot > 0 ? int(name.size()) - dot : 0);
    return TextFileName.left(cut) + QStringLiteral(".esi");
}

std::optional<int> ReadStateInt(TCustomIniFile &Ini, const QString &Section, const QString &Key)
{
    const QString value = Ini.ReadString(Section, Key, QString()).trimmed();
    bool ok = false;
    const int n = value.toInt(&ok, 10);
    return ok ? std::optional<int>(n) : std::nullopt;
}

std::optional<bool> ReadStateBool(TCustomIniFile &Ini, const QString &Section, const QString &Key)
{
    const std::optional<int> n = ReadStateInt(Ini, Section, Key);
    return n ? std::optional<bool>(*n != 0) : std::nullopt;
}

bool StateBelongsTo(TCustomIniFile &Ini, const QString &OwnerName)
{
    if (OwnerName.isEmpty())
        return true;
    const QString stored
        = Ini.ReadString(EditorStateKeys::Editor, EditorStateKeys::FileName, QString());
    return stored.isEmpty() || stored == OwnerName;
}
