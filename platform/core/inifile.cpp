#include "platform/core/inifile.h"

#include "platform/core/runtime.h"
#include "platform/core/savefile.h"
#include "platform/core/textfile.h"
#include "platform/core/uitext.h"

#include <QFile>
#include <sys/stat.h>

// The profile calls trim blanks and tabs around names and values, nothing else.
static QString TrimBlanks(const QString &s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && (s.at(b) == u' ' || s.at(b) == u'\t'))
        ++b;
    while (e > b && (s.at(e - 1) == u' ' || s.at(e - 1) == u'\t'))
        --e;
    return s.mid(b, e - b);
}

// A value cannot span lines in this form: a line break would turn the rest into a foreign line.
static QString OneLine(const QString &s)
{
    if (!s.contains(u'\r') && !s.contains(u'\n'))
        return s;
    QString r = s;
    r.replace(u'\r', u' ').replace(u'\n', u' ');
    return r;
}

// --- TIniDocument -----------------------------------------------------------------------------

void TIniDocument::Clear()
{
    FSections.clear();
    FIndex.clear();
    FLastAsked = {};
}

static QStringView TrimBlanks(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && (s.at(b) == u' ' || s.at(b) == u'\t'))
        ++b;
    while (e > b && (s.at(e - 1) == u' ' || s.at(e - 1) == u'\t'))
        --e;
    return s.mid(b, e - b);
}

void TIniDocument::Parse(const QString &text)
{
    Clear();
    // Two passes over the text: the first finds the lines and the sections they fall in, the
    // second builds each line once in its section's array, reserved to its size. A side file of
    // many keys thus writes no array twice and grows none line by line.
    struct TSpan
    {
        qsizetype Start, Size;
    };
    std::vector<TSpan> spans;
    spans.reserve(size_t(text.count(u'\n')) + 1);
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        spans.push_back({start, i - start});
        if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        spans.push_back({start, n - start});

    const auto lineAt
        = [&text](const TSpan &Span) { return QStringView(text).mid(Span.Start, Span.Size); };
    const auto isHeader = [](QStringView Trimmed) { return Trimmed.startsWith(u'['); };
    std::vector<size_t> sizes(1, 0); // lines of each section, the one before any header first
    for (const TSpan &span : spans) {
        if (isHeader(TrimBlanks(lineAt(span))))
            sizes.push_back(0);
        else
            ++sizes.back();
    }
    FSections.reserve(sizes.size());
    FSections.push_back(TSection {});
    FSections.back().Lines.reserve(sizes[0]);
    for (const TSpan &span : spans) {
        const QStringView raw = lineAt(span);
        const QStringView t = TrimBlanks(raw);
        if (isHeader(t)) {
            const qsizetype close = t.indexOf(u']');
            TSection s;
            s.Name = TrimBlanks(t.mid(1, close < 0 ? t.size() - 1 : close - 1)).toString();
            s.HasHeader = true;
            s.HeaderRaw = raw.toString();
            s.Lines.reserve(sizes[FSections.size()]);
            FSections.push_back(std::move(s));
            continue;
        }
        TLine &line = FSections.back().Lines.emplace_back();
        const qsizetype eq = t.indexOf(u'=');
        // Lines of the first block (before any header), comments and lines without "=" are kept
        // verbatim but hold no key.
        if (FSections.size() > 1 && eq > 0 && !t.startsWith(u';') && !t.startsWith(u'#')) {
            line.Key = TrimBlanks(t.left(eq)).toString();
            line.Value = TrimBlanks(t.mid(eq + 1)).toString();
        } else {
            line.Raw = raw.toString();
        }
    }
    Reindex();
}

QString TIniDocument::Text() const
{
    QString out;
    for (const TSection &s : FSections) {
        if (s.HasHeader)
            out += s.HeaderRaw + QStringLiteral("\r\n");
        for (const TLine &l : s.Lines) {
            out += l.Key.isEmpty() ? l.Raw : l.Key + u'=' + l.Value;
            out += QStringLiteral("\r\n");
        }
    }
    return out;
}

void TIniDocument::Reindex()
{
    FIndex.clear();
    FLastAsked = {};
    // The first section of a name is the one the profile calls see.
    for (int i = 0; i < int(FSections.size()); ++i) {
        if (FSections[i].HasHeader && !FIndex.contains(Fold(FSections[i].Name)))
            FIndex.insert(Fold(FSections[i].Name), i);
    }
}

int TIniDocument::FindSection(const QString &section) const
{
    // Readers ask for one section many times in a row: the name as asked is compared before it
    // is folded again (folding a name with capitals makes a new string each time).
    if (FLastAsked.Valid && FLastAsked.Name == section)
        return FLastAsked.Index;
    const int index = FIndex.value(Fold(TrimBlanks(section)), -1);
    FLastAsked = {section, index, true};
    return index;
}

int TIniDocument::FindKey(const TSection &s, const QString &ident) const
{
    if (!s.Indexed) {
        s.KeyIndex.clear();
        s.KeyIndex.reserve(qsizetype(s.Lines.size()));
        // From the end, so the first line of a key is the one kept, as the profile calls read.
        for (int i = int(s.Lines.size()) - 1; i >= 0; --i) {
            if (!s.Lines[i].Key.isEmpty())
                s.KeyIndex.insert(Fold(s.Lines[i].Key), i);
        }
        FKeyProbes += int64_t(s.Lines.size());
        s.Indexed = true;
    }
    ++FKeyProbes;
    return s.KeyIndex.value(Fold(TrimBlanks(ident)), -1);
}

QString TIniDocument::Read(const QString &section, const QString &ident, bool &found) const
{
    found = false;
    const int si = FindSection(section);
    if (si < 0)
        return QString();
    const int ki = FindKey(FSections[si], ident);
    if (ki < 0)
        return QString();
    found = true;
    return FSections[si].Lines[ki].Value;
}

void TIniDocument::Write(const QString &section, const QString &ident, const QString &value)
{
    const QString key = TrimBlanks(ident);
    int si = FindSection(section);
    if (si < 0) {
        if (FSections.empty())
            FSections.push_back(TSection {});
        // A blank line between sections, as a person would write it.
        TSection &last = FSections.back();
        const bool docEmpty = FSections.size() == 1 && last.Lines.empty();
        const bool endsBlank = !last.Lines.empty() && last.Lines.back().Key.isEmpty()
            && TrimBlanks(last.Lines.back().Raw).isEmpty();
        if (!docEmpty && !endsBlank)
            last.Lines.push_back(TLine {});
        TSection s;
        s.Name = TrimBlanks(section);
        s.HasHeader = true;
        s.HeaderRaw = u'[' + s.Name + u']';
        FSections.push_back(std::move(s));
        si = int(FSections.size()) - 1;
        FIndex.insert(Fold(FSections[si].Name), si);
        FLastAsked = {};
    }
    TSection &s = FSections[si];
    const int ki = FindKey(s, key);
    if (ki >= 0) {
        s.Lines[ki].Value = OneLine(value);
        return;
    }
    // After the last meaningful line of the section, before the blank lines that end it.
    auto pos = s.Lines.size();
    while (pos > 0 && s.Lines[pos - 1].Key.isEmpty() && TrimBlanks(s.Lines[pos - 1].Raw).isEmpty())
        --pos;
    TLine line;
    line.Key = key;
    line.Value = OneLine(value);
    s.Lines.insert(s.Lines.begin() + qsizetype(pos), std::move(line));
    // Only blank lines follow pos, none of them a key: the index stays true with one entry more.
    if (s.Indexed)
        s.KeyIndex.insert(Fold(key), int(pos));
}

bool TIniDocument::EraseSection(const QString &section)
{
    const QString name = Fold(TrimBlanks(section));
    bool removed = false;
    // Every block of that name goes, as the profile call leaves none behind.
    for (auto it = FSections.begin(); it != FSections.end();) {
        if (it->HasHeader && Fold(it->Name) == name) {
            it = FSections.erase(it);
            removed = true;
        } else {
            ++it;
        }
    }
    if (removed)
        Reindex();
    return removed;
}

bool TIniDocument::DeleteKey(const QString &section, const QString &ident)
{
    const int si = FindSection(section);
    if (si < 0)
        return false;
    const int ki = FindKey(FSections[si], ident);
    if (ki < 0)
        return false;
    FSections[si].Lines.erase(FSections[si].Lines.begin() + ki);
    FSections[si].Indexed = false;
    return true;
}

bool TIniDocument::SectionExists(const QString &section) const
{
    return FindSection(section) >= 0;
}

QStringList TIniDocument::SectionNames() const
{
    QStringList names;
    for (const TSection &s : FSections) {
        if (s.HasHeader && FIndex.value(Fold(s.Name)) == int(&s - FSections.data()))
            names.append(s.Name);
    }
    return names;
}

QStringList TIniDocument::Keys(const QString &section) const
{
    QStringList keys;
    const int si = FindSection(section);
    if (si >= 0) {
        keys.reserve(qsizetype(FSections[si].Lines.size()));
        for (const TLine &l : FSections[si].Lines) {
            if (!l.Key.isEmpty())
                keys.append(l.Key);
        }
    }
    return keys;
}

QStringList TIniDocument::KeyValues(const QString &section) const
{
    QStringList pairs;
    const int si = FindSection(section);
    if (si >= 0) {
        for (const TLine &l : FSections[si].Lines) {
            if (!l.Key.isEmpty())
                pairs.append(l.Key + u'=' + l.Value);
        }
    }
    return pairs;
}

// --- TCustomIniFile ---------------------------------------------------------------------------

TCustomIniFile::TCustomIniFile(const QString &fileName) : FFileName(fileName) {}

TCustomIniFile::~TCustomIniFile() = default;

void TCustomIniFile::LoadFromDisk()
{
    QFile file(FFileName);
    if (FFileName.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        FDoc.Clear();
        return;
    }
    FDoc.Parse(DecodeOwnText(file.readAll()));
}

QString TCustomIniFile::ReadString(const QString &section, const QString &ident, const QString &def)
{
    BeforeAccess();
    bool found = false;
    const QString value = FDoc.Read(section, ident, found);
    return found ? value : def;
}

void TCustomIniFile::WriteString(const QString &section, const QString &ident, const QString &value)
{
    BeforeAccess();
    FDoc.Write(section, ident, value);
    AfterChange();
}

int TCustomIniFile::ReadInteger(const QString &section, const QString &ident, int def)
{
    const QString s = ReadString(section, ident, QString());
    return s.isEmpty() ? def : StrToIntDef(s, def);
}

void TCustomIniFile::WriteInteger(const QString &section, const QString &ident, int value)
{
    WriteString(section, ident, IntToStr(value));
}

bool TCustomIniFile::ReadBool(const QString &section, const QString &ident, bool def)
{
    return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const QString &section, const QString &ident, bool value)
{
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TCustomIniFile::ReadSection(const QString &section, QStringList &strings)
{
    BeforeAccess();
    strings = FDoc.Keys(section);
}

void TCustomIniFile::ReadSections(QStringList &strings)
{
    BeforeAccess();
    strings = FDoc.SectionNames();
}

void TCustomIniFile::ReadSectionValues(const QString &section, QStringList &strings)
{
    BeforeAccess();
    strings = FDoc.KeyValues(section);
}

void TCustomIniFile::EraseSection(const QString &section)
{
    BeforeAccess();
    if (FDoc.EraseSection(section))
        AfterChange();
}

void TCustomIniFile::DeleteKey(const QString &section, const QString &ident)
{
    BeforeAccess();
    if (FDoc.DeleteKey(section, ident))
        AfterChange();
}

bool TCustomIniFile::SectionExists(const QString &section)
{
    BeforeAccess();
    return FDoc.SectionExists(section);
}

bool TCustomIniFile::ValueExists(const QString &section, const QString &ident)
{
    BeforeAccess();
    bool found = false;
    FDoc.Read(section, ident, found);
    return found;
}

void TCustomIniFile::UpdateFile()
{
    if (FFileName.isEmpty())
        return;
    const QString text = FDoc.Text();
    // Text that begins with U+FEFF gets a mark of its own, or the next reader takes it for one.
    const QByteArray mark = text.startsWith(QChar(0xFEFF)) ? "\xEF\xBB\xBF" : "";
    QString error;
    if (!SaveBytesSafely(FFileName, mark + text.toUtf8(), &error))
        throw EIniFileException(
            UiText(QStringLiteral("Messages"), QStringLiteral("ecritureImpossible"),
                QStringLiteral("Impossible d'écrire le fichier $1"), FFileName)
            + u'\n' + error);
}

// --- TMemIniFile ------------------------------------------------------------------------------

TMemIniFile::TMemIniFile(const QString &fileName) : TCustomIniFile(fileName)
{
    LoadFromDisk();
}

QStringList TMemIniFile::GetStrings() const
{
    return SplitLines(FDoc.Text());
}

void TMemIniFile::SetStrings(const QStringList &lines)
{
    FDoc.Parse(lines.join(u'\n'));
}

// --- TIniFile ---------------------------------------------------------------------------------

TIniFile::TIniFile(const QString &fileName) : TCustomIniFile(fileName) {}

TIniFile::TStamp TIniFile::CurrentStamp() const
{
    TStamp stamp;
    struct stat st;
    const QByteArray path = QFile::encodeName(FFileName);
    if (FFileName.isEmpty() || ::stat(path.constData(), &st) != 0)
        return stamp;
    stamp.Exists = true;
    stamp.Size = st.st_size;
    stamp.Inode = int64_t(st.st_ino);
    stamp.MTimeNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return stamp;
}

void TIniFile::BeforeAccess()
{
    const TStamp now = CurrentStamp();
    if (FLoaded && now == FStamp)
        return;
    LoadFromDisk();
    FStamp = now;
    FLoaded = true;
}

void TIniFile::UpdateFile()
{
    TCustomIniFile::UpdateFile();
    FStamp = CurrentStamp();
}
