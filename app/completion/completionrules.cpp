/*
 * Turns a lexer's word-list file into parallel lists and decides, from the text before the caret,
 * which of them to offer. The cache loads a file and passes its two sections to the list builder,
 * which reads the options first because the rows are formatted with them. Choosing a completion
 * then looks back from the caret for a tag or a property and answers with either the whole list or
 * one item's attributes. Parameter hints are cut back out of the formatted rows, so the row format
 * and that reader must change together. Paths take a separate route: the typed path is found on
 * the line, then its folder is listed. Apart from the cache, the functions keep no state between
 * calls.
 */
#include "app/completion/completionrules.h"

#include "common/language.h"
#include "engine/text/chars/charclasses.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <exception>

// With folder "/lex" and name "Web:Html" the result is "/lex/Html.ac". A name without ":" is used
// whole, since lastIndexOf gives -1 and the part then starts at 0. An empty folder gives a
// relative path.
QString AutoCompletionFilePath(const QString &Folder, const QString &LexerName)
{
    if (LexerName.trimmed().isEmpty())
        return QString();
    const QString part = LexerName.mid(LexerName.lastIndexOf(u':') + 1);
    if (part.isEmpty() || part.contains(u'/') || part.contains(u'\\') || part == u"."
        || part == u"..")
        return QString();
    QString folder = Folder;
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    return folder + part + QStringLiteral(".ac");
}

int TAcOptions::CaretMove() const
{
    bool ok = false;
    const int n = attributPosCursor.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// The value is what follows the first "=", with case and blanks kept, so "attributOperator==" sets
// "=". Keys are searched for anywhere in the line, which lets "estTag=true" match "tag=". Case
// sensitivity is the exception: the whole line must match, and no line turns it off again.
void ApplyAcOptions(const QStringList &Lines, TAcOptions &Options)
{
    for (const QString &line : Lines) {
        const QString lower = line.toLower();
        const qsizetype eq = line.indexOf(u'=');
        const QString value = eq >= 0 ? line.mid(eq + 1) : QString();
        if (lower == u"casesensitive=y")
            Options.CaseSensitive = true;
        if (lower.contains(u"tagclosing="))
            Options.TagClosing = value;
        if (lower.contains(u"attributoperator="))
            Options.attributOperator = value;
        if (lower.contains(u"attributposcursor="))
            Options.attributPosCursor = value;
        if (lower.contains(u"tagstarting="))
            Options.TagStarting = value;
        // Only this value is lowered, because IsTagLanguage compares it with "true" exactly.
        if (lower.contains(u"tag="))
            Options.estTag = value.toLower();
        if (lower.contains(u"startparameter="))
            Options.startParameter = value;
        if (lower.contains(u"closeparameter="))
            Options.closeParameter = value;
    }
}

QString AcItemRow(
    const QString &Type, const QString &Word, const QString &Params, const TAcOptions &Options)
{
    QString row = QStringLiteral("\\s1\\") + Type + QStringLiteral("\\s1\\\\s2\\ ") + Word
        + QStringLiteral("\\s2\\");
    if (!Params.trimmed().isEmpty())
        row += QStringLiteral("\\s5\\ ") + Options.startParameter + Params + Options.closeParameter
            + QStringLiteral("\\s5\\");
    return row;
}

QString AcAttributeRow(const QString &Attribute)
{
    return QStringLiteral("\\s1\\attribut\\s1\\\\s2\\ ") + Attribute + QStringLiteral("\\s2\\");
}

QString AcPathRow(const QString &FileName)
{
    return QStringLiteral("\\s1\\") + FileName + QStringLiteral("\\s1\\");
}

TAcList BuildAcList(
    const QStringList &OptionLines, const QStringList &ItemLines, const QString &LexerPart)
{
    TAcList list;
    list.acpOptions = OptionLines;
    list.acpAffichage = ItemLines;
    // Must come before the loop, since each row takes its parameter delimiters from these options.
    ApplyAcOptions(OptionLines, list.Options);
    const bool pascal = LexerPart == u"pascal";
    const qsizetype n = ItemLines.size();
    for (QStringList *l : {&list.acpItemsTypes, &list.acpItems, &list.acpParam, &list.acpAttribut,
             &list.acpDesc, &list.acpDisplay})
        l->reserve(n);
    // Each line adds exactly one entry to every list, even when it is blank or short, because
    // value() gives an empty string for a missing part. The same index therefore means the same
    // item in all of them.
    for (const QString &line : ItemLines) {
        const QStringList parts = line.split(u'\u00A4');
        const QString type = parts.value(0).trimmed();
        const QString word = parts.value(1).trimmed();
        QString params = parts.value(2);
        if (pascal)
            params.replace(u';', u',');
        const QString attributes = parts.value(3);
        list.acpItemsTypes << type;
        list.acpItems << word;
        list.acpParam << params;
        list.acpDesc << parts.value(4);
        list.acpAttribut << attributes;
        list.acpDisplay << AcItemRow(type, word, params, list.Options);
        if (!attributes.isEmpty())
            list.HasAttributes = true;
    }
    return list;
}

namespace {

// The look-back of a caret: at most kTagLookBack characters before it.
QStringView LookBack(const QString &Text, int Caret)
{
    // A caret outside the text is pulled to its nearest end. The view starts at the cut, so
    // positions found in it are not positions in the text: for caret 800 its index 0 is character
    // 300. It points into the text, which must outlive it.
    Caret = std::clamp(Caret, 0, int(Text.size()));
    const int start = std::max(0, Caret - kTagLookBack);
    return QStringView(Text).mid(start, Caret - start);
}

// Gives -1 when only spaces are left, so callers must test the result before indexing. Tabs and
// line breaks are not skipped.
int SkipBlanksBack(QStringView S, int P)
{
    while (P >= 0 && S[P] == u' ')
        --P;
    return P;
}

bool IsQuote(QChar C)
{
    return C == u'"' || C == u'\'';
}

// The word before the character at P (lower case); P moves before it.
QString WordBefore(QStringView S, int &P)
{
    // A blank just before the character at P gives an empty word, because the walk stops at once.
    int b = P;
    while (b > 0 && IsWordChar(S[b - 1]))
        --b;
    const QString word = S.mid(b, P - b).toString().toLower();
    P = b - 1;
    return word;
}

// The word starting at Start when a character that is not a word character ends it before the
// caret (the end of S); empty otherwise.
QString CompleteWordAt(QStringView S, int Start)
{
    int j = Start;
    while (j < S.size() && IsWordChar(S[j]))
        ++j;
    // A word that reaches the caret is still being typed: "<im" gives nothing, while "<img " gives
    // "img".
    if (j >= S.size())
        return QString();
    return S.mid(Start, j - Start).toString().toLower();
}

} // namespace

// For "<img src=" followed by an opening quote, the first loop stops on the quote and steps to the
// "=", the word before it gives "src", and the second loop walks on to "<" and reads "img". After
// a closed value the quote follows ordinary text, so only the tag is found. A ">" met first means
// the caret is outside a tag, and the tag name stays empty.
TTagContext GetTag(const QString &Text, int Caret)
{
    TTagContext found;
    const QStringView s = LookBack(Text, Caret);
    int p = SkipBlanksBack(s, int(s.size()) - 1);
    if (p < 0)
        return found;
    if (s[p] != u'=') {
        while (p >= 0) {
            const QChar c = s[p];
            if (c == u'<' || c == u'>')
                break;
            if (IsQuote(c)) {
                if (p > 0 && s[p - 1] == u'=') {
                    --p;
                    break;
                }
                if (p > 0 && s[p - 1] == u' ') {
                    const int q = SkipBlanksBack(s, p - 1);
                    if (q >= 0 && s[q] == u'=') {
                        p = q;
                        break;
                    }
                    p = q - 1; // the character before the run is not examined
                    continue;
                }
                break; // a quote after anything else
            }
            --p;
        }
    }
    // The search may have run off the front of the text, leaving p negative, so the bound is
    // tested before the character.
    if (p >= 0 && s[p] == u'=')
        found.attri = WordBefore(s, p);
    for (; p >= 0; --p) {
        if (s[p] == u'>')
            break;
        if (s[p] == u'<') {
            found.tagName = CompleteWordAt(s, p + 1);
            break;
        }
    }
    return found;
}

// For " Copy(S" with "(" as start, the typed "S" is stepped over, "(" is found, and both attri and
// tagName become "copy". The tag name is read after the nearest space, so a word with no space
// before it in the look-back leaves tagName empty.
TTagContext GetTagParam(const QString &Text, int Caret, const QString &StartParameter)
{
    TTagContext found;
    const QStringView s = LookBack(Text, Caret);
    int p = SkipBlanksBack(s, int(s.size()) - 1);
    if (p < 0)
        return found;
    // Compares a single character, so a start text that is empty or longer than one character
    // matches nowhere.
    auto isStart = [&](int i) { return i >= 0 && s.mid(i, 1) == StartParameter; };
    if (!isStart(p)) {
        int c = p;
        for (;;) {
            // The jump below can leave c at -1, hence "<=" and the lower bound inside isStart.
            if (c <= 0) {
                p = c;
                break;
            }
            if (isStart(c - 1)) {
                p = c - 1;
                break;
            }
            if (s[c - 1] == u' ') {
                const int x = SkipBlanksBack(s, c - 1);
                if (isStart(x)) {
                    p = x;
                    break;
                }
                if (x < 0) {
                    p = c;
                    break;
                }
                // The next pass tests x - 2, so the character at x and the one before it are
                // passed over. In "Copy(a, b" the comma and the "a" are skipped this way and "("
                // is reached.
                c = x - 1;
                continue;
            }
            // The word being typed is stepped over; anything else ends the search.
            if (!IsWordChar(s[c - 1])) {
                p = c;
                break;
            }
            --c;
        }
    }
    if (isStart(p))
        found.attri = WordBefore(s, p);
    for (int b = p; b >= 0; --b)
        if (s[b] == u' ') {
            found.tagName = CompleteWordAt(s, b + 1);
            break;
        }
    return found;
}

namespace {

bool SameWord(const QString &A, const QString &B)
{
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

void SortCaseless(QStringList &L)
{
    std::stable_sort(L.begin(), L.end(),
        [](const QString &A, const QString &B) { return A.compare(B, Qt::CaseInsensitive) < 0; });
}

// The attributes of the items whose word is Name.
TAcChoice AttributesOf(const TAcList &List, const QString &Name)
{
    TAcChoice choice;
    // Items listed several times under the same name add their attributes together, and repeats
    // are kept. The inserted text carries the attribute operator while the row shows the bare
    // attribute.
    for (qsizetype i = 0; i < List.acpItems.size(); ++i) {
        if (!SameWord(List.acpItems.at(i), Name))
            continue;
        for (const QString &a : List.acpAttribut.at(i).split(u',')) {
            const QString attribute = a.trimmed();
            if (attribute.isEmpty())
                continue;
            choice.Items << attribute + List.Options.attributOperator;
            choice.Display << AcAttributeRow(attribute);
        }
    }
    SortCaseless(choice.Items);
    SortCaseless(choice.Display);
    choice.AttributeList = true;
    choice.mettreTag = false;
    return choice;
}

} // namespace

TAcChoice ChooseCompletion(const TAcList &List, const QString &Text, int Caret)
{
    TAcChoice full;
    full.Items = List.acpItems;
    full.Display = List.acpDisplay;
    if (List.Options.IsTagLanguage()) {
        const TTagContext tag = GetTag(Text, Caret);
        // A tag missing from the list gives an empty attribute choice, not the full list.
        return tag.tagName.isEmpty() ? full : AttributesOf(List, tag.tagName);
    }
    if (!List.HasAttributes)
        return full;
    const TTagContext word = GetTagParam(Text, Caret, List.Options.startParameter);
    if (word.tagName.isEmpty())
        return full;
    const QString name = word.tagName;
    const bool listed = std::any_of(List.acpItems.begin(), List.acpItems.end(),
        [&](const QString &Item) { return Item.toLower().contains(name); });
    return listed ? AttributesOf(List, name) : full;
}

QStringList ParamEntries(const TAcList &List, const QString &FuncName)
{
    QStringList entries;
    const QString &open = List.Options.startParameter;
    const QString &close = List.Options.closeParameter;
    for (qsizetype i = 0; i < List.acpItems.size(); ++i) {
        if (!SameWord(List.acpItems.at(i), FuncName))
            continue;
        const QString &row = List.acpDisplay.at(i);
        QString text = row;
        if (!open.isEmpty()) {
            const qsizetype first = row.indexOf(open);
            if (first < 0)
                continue;
            const qsizetype from = first + open.size();
            const qsizetype second = row.indexOf(open, from);
            text = second < 0 ? row.mid(from) : row.mid(from, second - from);
        }
        if (!close.isEmpty()) {
            const qsizetype end = text.indexOf(close);
            if (end >= 0)
                text.truncate(end);
        }
        entries << text;
    }
    return entries;
}

TTypedPath TypedPath(const QString &LineBeforeCaret, const QString &Home)
{
    TTypedPath path;
    const QString &s = LineBeforeCaret;
    qsizetype start = -1;
    for (qsizetype i = s.size() - 1; i >= 0; --i) {
        const bool slash = s.at(i) == u'/';
        const bool home = s.at(i) == u'~' && i + 1 < s.size() && s.at(i + 1) == u'/';
        if (!slash && !home)
            continue;
        const QChar before = i > 0 ? s.at(i - 1) : QChar();
        if (i == 0 || before == u' ' || before == u'\t' || before == u'"' || before == u'\''
            || before == u'=' || before == u'(') {
            start = i;
            break;
        }
    }
    if (start < 0)
        return path;
    QString run = s.mid(start);
    if (run.startsWith(u'~')) {
        QString home = Home;
        // Trailing slashes go because the run still begins with one after "~"; a home of "/" thus
        // becomes empty and "~/do" gives "/do".
        while (home.endsWith(u'/'))
            home.chop(1);
        run = home + run.mid(1);
    }
    // The run holds at least one slash by now, so the folder part is not empty and ends with "/".
    const qsizetype slash = run.lastIndexOf(u'/');
    path.Found = true;
    path.Folder = run.left(slash + 1);
    path.Rest = run.mid(slash + 1);
    return path;
}

QStringList PathEntries(const TTypedPath &Path)
{
    if (!Path.Found)
        return {};
    QDir dir(Path.Folder);
    // System keeps special files such as devices and sockets in the listing.
    QDir::Filters filters = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System;
    if (Path.Rest.startsWith(u'.'))
        filters |= QDir::Hidden;
    // The name filter narrows the listing; a wildcard character in the typed text is compared
    // as it stands below.
    static const QString wild = QStringLiteral("*?[]");
    const bool plain = std::none_of(
        Path.Rest.begin(), Path.Rest.end(), [](QChar C) { return wild.contains(C); });
    if (plain)
        dir.setNameFilters({Path.Rest + u'*'});
    dir.setFilter(filters | QDir::CaseSensitive);
    dir.setSorting(QDir::Name);
    QStringList names;
    for (const QString &name : dir.entryList())
        if (name.startsWith(Path.Rest, Qt::CaseSensitive))
            names << name;
    return names;
}

// 0xFF8000 gives "#0080FF": the low byte is red and the third is blue. Bits above the third byte
// are ignored, and each part is padded to two digits.
QString HtmlColour(unsigned Colour)
{
    const unsigned r = Colour & 0xFF, g = (Colour >> 8) & 0xFF, b = (Colour >> 16) & 0xFF;
    return QStringLiteral("#%1%2%3")
        .arg(r, 2, 16, QLatin1Char('0'))
        .arg(g, 2, 16, QLatin1Char('0'))
        .arg(b, 2, 16, QLatin1Char('0'))
        .toUpper();
}

// For "/a/doc.html", the file "/a/img/x.png" gives "./img/x.png" and "/b/x.png" gives
// "./../b/x.png".
QString RelativeImagePath(const QString &Document, const QString &File)
{
    const QString relative = QFileInfo(Document).absoluteDir().relativeFilePath(File);
    return QStringLiteral("./") + QString(relative).replace(u'\\', u'/');
}

// The returned reference stays valid when other files are added, as map entries do not move, but a
// later call for the same key overwrites its list if the file has changed. The lexer part belongs
// to the key because it alters how parameters are built.
const TAcList &TAcFileCache::Get(const QString &Path, const QString &LexerPart)
{
    const QFileInfo info(Path);
    const QDateTime modified = info.lastModified();
    const qint64 size = info.size();
    TEntry &entry = FEntries[{Path, LexerPart}];
    // A new entry has size -1, which no file has, so the first call reads even an empty file.
    if (entry.Size == size && entry.Modified == modified)
        return entry.List;
    // The stamp is stored before the read, so a file that fails is not tried again until its date
    // or size changes.
    entry.Modified = modified;
    entry.Size = size;
    ++FReads;
    QStringList options, items;
    try {
        ChargerFichierAutoCompletion(
            Path, QStringLiteral("[options]"), QStringLiteral("[autocomplete]"), options, items);
        entry.List = BuildAcList(options, items, LexerPart);
    } catch (const std::exception &) {
        entry.List = TAcList();
        // The lexer is left out of this key, so a file that fails for two lexers is reported once.
        if (FReported.insert({Path, modified}).second && FReport)
            FReport(Path);
    }
    return entry.List;
}
