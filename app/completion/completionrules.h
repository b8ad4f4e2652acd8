#pragma once
// The rules of the completion list without widgets: the word-list file's path and contents,
// the rows the popup shows, the tag or property around the caret, and the path typed before
// the caret. The popup's glue (`TAutoCompletion`) only asks these.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <set>
#include <utility>

// The word-list file of a lexer: Folder, then the part of the lexer's name after its last ":",
// then ".ac". Empty for a blank name or a part that would leave the folder ("/", "\", "." or
// "..": lexer files follow the same rule).
QString AutoCompletionFilePath(const QString &Folder, const QString &LexerName);

// The options of a word list, as its option lines set them.
struct TAcOptions
{
    bool CaseSensitive = false;
    QString TagClosing;
    QString attributOperator;
    QString attributPosCursor = QStringLiteral("0");
    QString TagStarting;
    QString estTag = QStringLiteral("false");
    QString startParameter;
    QString closeParameter;

    bool IsTagLanguage() const { return estTag == u"true"; }
    // attributPosCursor as a number; 0 when it is not one.
    int CaretMove() const;
};
// Applies the option lines in file order: a later line wins, a line may set several keys.
void ApplyAcOptions(const QStringList &Lines, TAcOptions &Options);

// Formatted rows (style switches "\sN\" of the popup's style list).
QString AcItemRow(
    const QString &Type, const QString &Word, const QString &Params, const TAcOptions &Options);
QString AcAttributeRow(const QString &Attribute);
QString AcPathRow(const QString &FileName);

// A word list read and turned into the popup's parallel lists.
struct TAcList
{
    QStringList acpOptions;   // the option lines
    QStringList acpAffichage; // the item lines
    TAcOptions Options;
    QStringList acpItemsTypes, acpItems, acpParam, acpAttribut, acpDesc, acpDisplay;
    bool HasAttributes = false; // some item has a non-empty attribute part
};
// Builds the lists from the two sections' lines; LexerPart is the lexer name's last ":"-part in
// lower case ("pascal" turns ";" of the parameters into ",").
TAcList BuildAcList(
    const QStringList &OptionLines, const QStringList &ItemLines, const QString &LexerPart);

// The tag (or property) and attribute found before Caret in Text; lower case, empty when none.
struct TTagContext
{
    QString tagName;
    QString attri;
};
// Characters before the caret the look-back sees.
constexpr int kTagLookBack = 500;
TTagContext GetTag(const QString &Text, int Caret);
TTagContext GetTagParam(const QString &Text, int Caret, const QString &StartParameter);

// What the popup shows for a list and the caret's context.
struct TAcChoice
{
    QStringList Items, Display;
    bool AttributeList = false; // acPosCursor: completing moves the caret by attributPosCursor
    bool mettreTag = true;      // completing a tag adds its start and end texts
};
TAcChoice ChooseCompletion(const TAcList &List, const QString &Text, int Caret);

// The parameter entries of FuncName: for each item equal to it (without case), the text of its
// row between the first and second StartParameter, cut before the first CloseParameter.
QStringList ParamEntries(const TAcList &List, const QString &FuncName);

// The path typed before the caret on a line: the run that starts with "/" or "~/" after a
// blank, a quote, "=", "(" or the line's start. Folder is the folder to list ("~" expanded),
// Rest the start of the names wanted.
struct TTypedPath
{
    bool Found = false;
    QString Folder;
    QString Rest;
};
TTypedPath TypedPath(const QString &LineBeforeCaret, const QString &Home);
// The entries of Path.Folder whose names begin with Path.Rest (case counts); hidden ones only
// when Rest begins with "."; sorted by name. An unreadable folder gives none.
QStringList PathEntries(const TTypedPath &Path);

// "#RRGGBB" of a colour value stored blue-green-red.
QString HtmlColour(unsigned Colour);
// "./" and File relative to the folder of Document, with "/" separators.
QString RelativeImagePath(const QString &Document, const QString &File);

// Word lists read once per file and lexer, kept while the file's date and size stay the same.
// A file that cannot be read gives an empty list, reported once per file and date.
class TAcFileCache
{
public:
    using TReport = std::function<void(const QString &Path)>;
    explicit TAcFileCache(TReport Report = {}) : FReport(std::move(Report)) {}

    // The list of Path (which exists) for LexerPart; the same object while unchanged.
    const TAcList &Get(const QString &Path, const QString &LexerPart);
    // How many times a file was read (for tests and benches).
    int Reads() const { return FReads; }

private:
    struct TEntry
    {
        QDateTime Modified;
        qint64 Size = -1;
        TAcList List;
    };
    std::map<std::pair<QString, QString>, TEntry> FEntries;
    std::set<std::pair<QString, QDateTime>> FReported;
    TReport FReport;
    int FReads = 0;
};
