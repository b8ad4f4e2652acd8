/*
 * Keeps one word list in memory and moves it to and from its file. Load resolves the name and
 * calls ReadFile, which decodes the bytes and then either parses a text with the header or, if the
 * user agrees, imports the words of a plain text; Save writes the sorted form back. Lookups are
 * binary searches over FKeys, so FWords and FKeys must change together, index by index.
 * FLoadFailed, FLoadedPath and FModified carry the history that SaveIfSafe weighs before it
 * overwrites a file.
 */
#include "engine/services/spelling/dictionarywords.h"

#include "engine/services/spelling/dictionary.h"
#include "engine/services/spelling/quotedfields.h"
#include "engine/services/spelling/spellingprompts.h"
#include "engine/text/chars/charclasses.h"
#include "platform/core/codepage.h"
#include "platform/core/exception.h"
#include "platform/core/paths.h"
#include "platform/core/savefile.h"
#include "platform/core/textfile.h"
#include "platform/core/uitext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <numeric>

namespace {

const QString kHeader = QStringLiteral("ESWL");

// Decodes a word-list file: a mark decides; without one, valid UTF-8 that is not plain ASCII
// is UTF-8, anything else Windows-1252. False when a marked text holds invalid sequences:
// saving such a text back would destroy the words that could not be read.
bool DecodeWordList(const QByteArray &Bytes, QString &Text, TTextCoding &Coding, bool &Unmarked)
{
    Unmarked = false;
    // Stateless makes a sequence cut off at the end of the bytes an error, so a truncated marked
    // file is refused instead of losing its last character unnoticed.
    const auto decode = [&](QStringConverter::Encoding Enc, qsizetype Skip) {
        QStringDecoder decoder(Enc, QStringConverter::Flag::Stateless);
        Text = decoder.decode(QByteArrayView(Bytes).sliced(Skip));
        return !decoder.hasError();
    };
    switch (DetectBom(Bytes)) {
    case TTextBomKind::Utf16LE:
        Coding = tcUnicode;
        return decode(QStringConverter::Utf16LE, 2);
    case TTextBomKind::Utf16BE:
        Coding = tcSwapUnicode;
        return decode(QStringConverter::Utf16BE, 2);
    case TTextBomKind::Utf8:
        Coding = tcUTF8;
        return decode(QStringConverter::Utf8, 3);
    case TTextBomKind::None:
        break;
    }
    // Plain ASCII reads the same either way and is filed under Windows-1252. A lone byte E9 is not
    // valid UTF-8 and becomes é through the code page, while C3 A9 becomes é as UTF-8 without a
    // mark.
    const bool ascii
        = std::all_of(Bytes.begin(), Bytes.end(), [](char c) { return uchar(c) < 128; });
    if (!ascii && DecodeUtf8Checked(Bytes, Text)) {
        Coding = tcUTF8;
        Unmarked = true;
        return true;
    }
    Coding = tcAnsi;
    Text = DecodeWindows1252(Bytes);
    return true;
}

bool IsBreak(QChar C)
{
    return IsLineBreakChar(C);
}

// The lines after the header, as they stand; CR LF counts as one break, a final break makes no
// empty last line.
QStringList SplitWordLines(const QString &Text, qsizetype From)
{
    QStringList lines;
    const qsizetype n = Text.size();
    qsizetype start = From;
    for (qsizetype i = From; i < n; ++i) {
        if (!IsBreak(Text[i]))
            continue;
        lines << Text.mid(start, i - start);
        // The second half of CR LF is skipped so that it does not end another line: "a\r\n\r\nb"
        // gives "a", "" and "b", the blank line in the middle staying as an empty entry.
        if (Text[i] == u'\r' && i + 1 < n && Text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines << Text.mid(start);
    return lines;
}

// Words and their keys put in key order, duplicates (same key) kept.
void SortByKey(QStringList &Words, QStringList &Keys)
{
    // Positions are sorted instead of the strings, so the one order found from the keys can be
    // applied to both lists. The stable sort leaves words with equal keys in the order they came.
    std::vector<int> order(size_t(Words.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
        [&](int A, int B) { return QString::compare(Keys[A], Keys[B]) < 0; });
    QStringList words, keys;
    words.reserve(Words.size());
    keys.reserve(Keys.size());
    for (int i : order) {
        words << Words[i];
        keys << Keys[i];
    }
    Words.swap(words);
    Keys.swap(keys);
}

} // namespace

TecDictionaryWords::TecDictionaryWords(TecDictionary *AOwner) : FOwner(AOwner) {}

QString TecDictionaryWords::BaseFolder() const
{
    return FOwner ? FOwner->BaseFolder() : ConfigDir();
}

QString TecDictionaryWords::FullPath(const QString &AFileName) const
{
    if (AFileName.isEmpty())
        return QString();
    // An absolute name passes through unchanged. Cleaning removes "." and ".." steps, which lets
    // Load and SaveIfSafe compare two paths as plain strings.
    return QDir::cleanPath(QDir(BaseFolder()).absoluteFilePath(AFileName));
}

QString TecDictionaryWords::RelativeName(const QString &AFileName) const
{
    if (AFileName.isEmpty())
        return QString();
    const QString full = FullPath(AFileName);
    const QString rel = QDir(BaseFolder()).relativeFilePath(full);
    // With the base /cfg, /cfg/en.dic is kept as en.dic, while /other/en.dic would become
    // ../other/en.dic and so keeps its full path. A file on another drive has no relative form and
    // comes back absolute.
    if (rel.startsWith(QStringLiteral("..")) || QDir::isAbsolutePath(rel))
        return full;
    return rel;
}

void TecDictionaryWords::TellOwner()
{
    if (FOwner)
        FOwner->UpdateClients();
}

void TecDictionaryWords::SetFileName(const QString &Value)
{
    if (Value == FFileName)
        return;
    if (FActive) {
        Load(Value);
    } else {
        // The failure flag speaks of the name it was set under, so a newly given name starts
        // without it.
        FFileName = RelativeName(Value);
        FLoadFailed = false;
    }
}

void TecDictionaryWords::SetActive(bool Value)
{
    if (Value == FActive)
        return;
    if (Value) {
        // Words kept while inactive (changed ones) stay as they are; dropped ones come back
        // from the file.
        if (FWords.isEmpty() && !FFileName.isEmpty()) {
            Load(FFileName);
            return; // Load told the set
        }
        // Reached with words still held or with no file name; a list without a file thus becomes
        // active and empty, ready for AddWord.
        FActive = true;
    } else {
        FActive = false;
        if (!FModified) {
            FWords.clear();
            FKeys.clear();
            FSortedSource = false;
        }
    }
    TellOwner();
}

bool TecDictionaryWords::ReadFile(const QString &Path)
{
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    // After a read error readAll still returns the bytes it got, and without this test part of a
    // list would pass for the whole.
    if (file.error() != QFileDevice::NoError)
        return false;
    QString text;
    TTextCoding coding;
    bool unmarked;
    if (!DecodeWordList(bytes, text, coding, unmarked))
        return false;
    // Taken over before the header is looked at, so a list imported from plain text is also saved
    // in the coding it came in.
    FTextCoding = coding;
    FUtf8Unmarked = unmarked;
    if (text.startsWith(kHeader)) {
        ParseSorted(text);
        FSortedSource = true;
        return true;
    }
    const QString question = UiText(QStringLiteral("Dictionnaires"), QStringLiteral("importer"),
        QStringLiteral("This file is not a valid dictionary. Import words may take several "
                       "minutes. Do you want to import words from it?"));
    if (!SpellingAsk(nullptr,
            UiText(QStringLiteral("Dictionnaires"), QStringLiteral("confirmation"),
                QStringLiteral("Confirmation")),
            question)) {
        // Declining is not a read error: true is returned with FLoadFailed set, and Load tells the
        // outcomes apart by that pair.
        FWords.clear();
        FKeys.clear();
        FSortedSource = false;
        FLoadFailed = true; // declined: the file is not ours to overwrite
        return true;
    }
    SetWords(ExtractWords(text));
    FSortedSource = false;
    return true;
}

void TecDictionaryWords::Load(const QString &AFileName)
{
    // Both paths are resolved before FFileName changes. The message is held back only when this
    // same file had already failed or been declined; another file that fails is reported anew.
    const QString path = FullPath(AFileName);
    const QString previous = FullPath(FFileName);
    const bool reported = FLoadFailed && previous == path;
    FFileName = RelativeName(AFileName);
    // Must be reset before ReadFile runs, because ReadFile sets it again when the import is
    // declined.
    FLoadFailed = false;
    FModified = false;
    bool ok = false;
    try {
        ok = !path.isEmpty() && ReadFile(path);
    } catch (const std::exception &) {
        ok = false;
    }
    // ReadFile returning false leaves the old words in place, and an exception may come at any
    // step. Clearing here covers both, so the old words do not stand under the new name.
    if (!ok) {
        FWords.clear();
        FKeys.clear();
        FSortedSource = false;
        FActive = false;
        FLoadFailed = true;
        if (!reported)
            SpellingReport(UiText(QStringLiteral("Dictionnaires"), QStringLiteral("erreur"),
                               QStringLiteral("Dictionaries")),
                UiText(QStringLiteral("Dictionnaires"), QStringLiteral("erreurLecture"),
                    QStringLiteral("Cannot read dictionary $1"), QDir::toNativeSeparators(path)));
        TellOwner();
        return;
    }
    if (FLoadFailed) { // import declined: the active state stays as it was
        TellOwner();
        return;
    }
    // Set only after a real load. A failed or declined one leaves the earlier path, which
    // SaveIfSafe then finds different from the file it is asked to write.
    FLoadedPath = path;
    FActive = true;
    TellOwner();
}

void TecDictionaryWords::ParseSorted(const QString &Text)
{
    const qsizetype n = Text.size();
    qsizetype end = kHeader.size();
    while (end < n && !IsBreak(Text[end]))
        ++end;
    // What follows the header word begins with the delimiter, so field 0 is empty: ;"French";"fr"
    // splits into "", French and fr. A missing field reads as an empty string.
    const QStringList fields = SplitQuotedFields(Text.mid(kHeader.size(), end - kHeader.size()));
    FTitle = fields.value(1);
    FLanguage = fields.value(2);
    FWords.clear();
    FKeys.clear();
    if (end >= n)
        return;
    qsizetype from = end + 1;
    // Without this step the LF of a CR LF after the header would yield an empty first word.
    if (from < n && IsBreak(Text[from]))
        ++from;
    FWords = SplitWordLines(Text, from);
    FKeys.reserve(FWords.size());
    for (const QString &w : FWords)
        FKeys << Key(w);
    // The comparison must be the one FindKey uses, or the binary search would miss words. Equal
    // neighbours count as sorted, so duplicates in the file stay.
    const bool sorted = std::is_sorted(FKeys.begin(), FKeys.end(),
        [](const QString &A, const QString &B) { return QString::compare(A, B) < 0; });
    if (!sorted) // another program's order: sorted once, so lookups stay exact
        SortByKey(FWords, FKeys);
}

void TecDictionaryWords::Save(const QString &AFileName)
{
    QString text = kHeader + u';' + QuoteField(FTitle) + u';' + QuoteField(FLanguage)
        + QStringLiteral("\r\n");
    for (const QString &w : FWords)
        text += w + QStringLiteral("\r\n");
    QByteArray bytes;
    // The encoders are not asked to write a mark, so each marked coding puts its own bytes in
    // front.
    switch (FTextCoding) {
    case tcUnicode:
        bytes = QByteArray("\xFF\xFE", 2) + QStringEncoder(QStringConverter::Utf16LE).encode(text);
        break;
    case tcSwapUnicode:
        bytes = QByteArray("\xFE\xFF", 2) + QStringEncoder(QStringConverter::Utf16BE).encode(text);
        break;
    case tcUTF8:
        bytes = (FUtf8Unmarked ? QByteArray() : QByteArray("\xEF\xBB\xBF", 3)) + text.toUtf8();
        break;
    case tcAnsi: {
        bool replaced = false;
        bytes = UnicodeToCodePage(text, 1252, &replaced);
        if (replaced) { // a word the code page lacks: the list goes over to UTF-8
            // Both fields change together, so later saves stay in marked UTF-8 and the next load
            // need not guess the coding.
            FTextCoding = tcUTF8;
            FUtf8Unmarked = false;
            bytes = QByteArray("\xEF\xBB\xBF", 3) + text.toUtf8();
        }
        break;
    }
    }
    const QString path = FullPath(AFileName);
    QString error;
    if (path.isEmpty() || !SaveBytesSafely(path, bytes, &error))
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2")
                                .arg(QDir::toNativeSeparators(path), error));
    // Reached only after the writer succeeded; a failed save throws above and leaves the name, the
    // failure flag and the loaded path as they were.
    FFileName = RelativeName(AFileName);
    FSortedSource = true;
    FLoadFailed = false;
    FLoadedPath = path;
}

bool TecDictionaryWords::SaveIfSafe(const QString &AFileName)
{
    const QString path = FullPath(AFileName);
    if (path.isEmpty())
        return false;
    // A file that does not exist yet passes both tests below, as there is nothing in it to lose.
    const bool exists = QFileInfo::exists(path);
    if (exists && FLoadFailed && FullPath(FFileName) == path)
        return false;
    if (exists && FLoadedPath != path && !FModified)
        return false; // neither read from there nor changed: nothing of ours to write
    try {
        Save(AFileName);
    } catch (const Exception &e) {
        SpellingReport(UiText(QStringLiteral("Dictionnaires"), QStringLiteral("erreur"),
                           QStringLiteral("Dictionaries")),
            e.Message());
        return false;
    }
    return true;
}

bool TecDictionaryWords::FindKey(const QString &key, int &Index) const
{
    // Index ends at the first key not less than the one sought when it is absent: in a, c, e a
    // search for d ends at 2, where d belongs. On a match low is set to middle and high falls
    // below it, which ends the loop; among duplicates this is whichever was hit first. An empty
    // list gives Index 0 and false.
    int low = 0;
    int high = int(FKeys.size()) - 1;
    bool found = false;
    while (high >= low) {
        const int middle = (low + high) / 2;
        const int c = QString::compare(FKeys[middle], key);
        if (c < 0) {
            low = middle + 1;
        } else {
            high = middle - 1;
            if (c == 0) {
                found = true;
                low = middle;
            }
        }
    }
    Index = low;
    return found;
}

bool TecDictionaryWords::Contains(const QString &Word) const
{
    int index;
    return Find(Word, index);
}

bool TecDictionaryWords::ContainsKey(const QString &AKey) const
{
    int index;
    return FindKey(AKey, index);
}

bool TecDictionaryWords::AddWord(const QString &Word)
{
    int index;
    // Find leaves index at the insertion place, and inserting word and key there keeps both lists
    // sorted without another sort.
    if (!FActive || Find(Word, index))
        return false;
    FWords.insert(index, Word);
    FKeys.insert(index, Key(Word));
    FModified = true;
    return true;
}

void TecDictionaryWords::SetWords(const QStringList &Words)
{
    // Only the hash's keys matter, the stored 0 is a filler. Paris, paris, Lyon keeps Paris and
    // Lyon, then sorts them to Lyon, Paris.
    QHash<QString, int> seen;
    seen.reserve(Words.size());
    QStringList words, keys;
    for (const QString &w : Words) {
        QString key = Key(w);
        if (seen.contains(key))
            continue;
        seen.insert(key, 0);
        words << w;
        keys << std::move(key);
    }
    SortByKey(words, keys);
    // The members are replaced only after the input has been read to its end, so a caller may pass
    // the list's own Words().
    FWords.swap(words);
    FKeys.swap(keys);
}

QStringList TecDictionaryWords::ExtractWords(const QString &Text)
{
    QStringList words;
    const qsizetype n = Text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = Text[i];
        if (!(IsWordChar(c) || c == u'\'')) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < n && (IsWordChar(Text[i]) || Text[i] == u'\''))
            ++i;
        // The first character decides for the whole run: "don't 3rd" gives only don't, with no rd
        // left over from 3rd.
        if (!IsDigitChar(Text[start]))
            words << Text.mid(start, i - start);
    }
    return words;
}
