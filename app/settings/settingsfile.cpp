/*
 * Gives typed access to an INI object: each typed read starts from ReadString and each typed write
 * ends in WriteString, so trimming and flushing are handled in one place. The constructor used
 * decides when changes reach the disk. A snapshot flushes its memory copy after each change, while
 * a deferred file holds its changes until Commit is called.
 */
#include "app/settings/settingsfile.h"

#include "app/settings/shortcuttext.h"

namespace {

// Blanks and control characters around a value are not kept.
QString TrimValue(const QString &s)
{
    // Only codes 0 to 32 are cut, so a no-break space at either end stays, which trimmed() would
    // remove.
    qsizetype begin = 0, end = s.size();
    while (begin < end && s[begin].unicode() <= 32)
        ++begin;
    while (end > begin && s[end - 1].unicode() <= 32)
        --end;
    return s.mid(begin, end - begin);
}

// Accepts "$FF", "0xff" and "255" as the same number. The whole text has to convert: "12a" and an
// empty text return false, and value is then not to be used.
bool ParseInteger(const QString &text, qint64 &value)
{
    const QString t = TrimValue(text);
    if (t.isEmpty())
        return false;
    bool ok = false;
    if (t.startsWith(u'$'))
        value = t.mid(1).toLongLong(&ok, 16);
    else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = t.mid(2).toLongLong(&ok, 16);
    else
        value = t.toLongLong(&ok, 10);
    return ok;
}

} // namespace

TSettingsFile::TSettingsFile(const QString &fileName)
    : TSettingsFile(std::make_unique<TIniFile>(fileName), false)
{}

TSettingsFile::TSettingsFile(std::unique_ptr<TCustomIniFile> ini, bool snapshot)
    : FIni(std::move(ini)), FSnapshot(snapshot)
{}

TSettingsFile TSettingsFile::Snapshot(const QString &fileName)
{
    return TSettingsFile(std::make_unique<TMemIniFile>(fileName), true);
}

TSettingsFile TSettingsFile::Deferred(const QString &fileName)
{
    return TSettingsFile(std::make_unique<TMemIniFile>(fileName), false);
}

void TSettingsFile::Commit()
{
    FIni->UpdateFile();
}

// Has to follow every change made through FIni. For a deferred file it does nothing, which is what
// keeps the changes in memory until Commit.
void TSettingsFile::Written()
{
    if (FSnapshot)
        FIni->UpdateFile();
}

QStringList TSettingsFile::Keys(const QString &section)
{
    QStringList keys;
    FIni->ReadSection(section, keys);
    return keys;
}

QString TSettingsFile::ReadString(const QString &section, const QString &key, const QString &def)
{
    // Tested first so that a key present with an empty value gives an empty text, not the default.
    if (!FIni->ValueExists(section, key))
        return def;
    return TrimValue(FIni->ReadString(section, key, def));
}

void TSettingsFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    FIni->WriteString(section, key, value);
    Written();
}

int TSettingsFile::ReadInteger(const QString &section, const QString &key, int def)
{
    qint64 value = 0;
    // Parsing in 64 bits lets the range test work: 3000000000 is read in full, found too large and
    // answered with def instead of wrapping to a negative number. A missing key arrives as an
    // empty text, which fails to parse and also gives def.
    if (!ParseInteger(ReadString(section, key, QString()), value) || value < INT32_MIN
        || value > INT32_MAX)
        return def;
    return int(value);
}

void TSettingsFile::WriteInteger(const QString &section, const QString &key, int value)
{
    WriteString(section, key, QString::number(value));
}

bool TSettingsFile::ReadBool(const QString &section, const QString &key, bool def)
{
    qint64 value = 0;
    if (!ParseInteger(ReadString(section, key, QString()), value))
        return def;
    return value != 0;
}

void TSettingsFile::WriteBool(const QString &section, const QString &key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

// A stored 2 is false here but true in ReadBool; a text that is no number gives def in both.
bool TSettingsFile::ReadBoolExact(const QString &section, const QString &key, bool def)
{
    qint64 value = 0;
    if (!ParseInteger(ReadString(section, key, QString()), value))
        return def;
    return value == 1;
}

TColor TSettingsFile::ReadColor(const QString &section, const QString &key, TColor def)
{
    TColor color = def;
    return SettingsTextToColor(ReadString(section, key, QString()), color) ? color : def;
}

void TSettingsFile::WriteColor(const QString &section, const QString &key, TColor value)
{
    WriteString(section, key, ColorToSettingsText(value));
}

QKeySequence TSettingsFile::ReadShortCut(
    const QString &section, const QString &key, const QKeySequence &def)
{
    // A missing key and an empty one differ: the first gives the default, the second means that
    // the shortcut was removed on purpose.
    if (!FIni->ValueExists(section, key))
        return def;
    const QString text = ReadString(section, key, QString());
    if (text.isEmpty())
        return {};
    const QKeySequence sequence = SettingsTextToKeySequence(text);
    return sequence.isEmpty() ? def : sequence;
}

void TSettingsFile::WriteShortCut(
    const QString &section, const QString &key, const QKeySequence &value)
{
    WriteString(section, key, KeySequenceToSettingsText(value));
}

bool TSettingsFile::ValueExists(const QString &section, const QString &key)
{
    return FIni->ValueExists(section, key);
}

void TSettingsFile::DeleteKey(const QString &section, const QString &key)
{
    FIni->DeleteKey(section, key);
    Written();
}

QString ColorToSettingsText(TColor color)
{
    // Upper case is applied last because arg() writes hexadecimal digits in lower case.
    return QStringLiteral("$%1").arg(ColorValue(color), 8, 16, QLatin1Char('0')).toUpper();
}

bool SettingsTextToColor(const QString &text, TColor &color)
{
    qint64 value = 0;
    // The range covers both the signed and the unsigned spelling of 32 bits, so -16777201 and
    // $FF00000F give the same colour. On failure color is left unchanged.
    if (!ParseInteger(text, value) || value < INT32_MIN || value > UINT32_MAX)
        return false;
    color = MakeColor(uint32_t(value));
    return true;
}
