/*
 * Joins the lexer files of a folder into one component text that the library loads in a single
 * pass, and finds the file a lexer name belongs to. The usual path is to resolve the folder, list
 * its files, build the text and load it. File names travel without their folder and are appended
 * directly to it when the text is built, so that folder must end with "/", as the resolving step
 * ensures. Lexer names are found by a plain text search, without parsing the files.
 */
#include "app/lexers/librarytext.h"

#include "engine/text/library/lexerlibrary.h"
#include "engine/text/textform/componentstream_parser.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

const QString kDefautFile = QStringLiteral("defaut.sur");

// Appends the lexer file at Path under a header of its own: the file's text after its first
// line. A byte-order mark decides the coding, then valid UTF-8, then Windows-1252, so every
// character of the file reaches the library. A file that cannot be read is left out (a header
// without its body would make the whole library text unreadable).
void AppendFile(QString &Out, const QString &Path)
{
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QString text = DecodeComponentText(file.readAll());
    // Skips the first line with its CR, LF or CR LF. At most one of each is taken, so a blank
    // second line stays in the body. A file of a single line gives an empty body.
    qsizetype from = 0;
    while (from < text.size() && text[from] != u'\r' && text[from] != u'\n')
        ++from;
    if (from < text.size() && text[from] == u'\r')
        ++from;
    if (from < text.size() && text[from] == u'\n')
        ++from;
    const QStringView body = QStringView(text).mid(from);
    Out += QStringLiteral("object SyntAnal");
    // A file without a lexer name gets the bare identifier "SyntAnal". The object's closing "end"
    // is not written here and has to come from the file's own text.
    Out += LexerIdentifier(LexerNameInText(body.toString()));
    Out += QStringLiteral(": TLibSyntAnalyzer\r\n");
    Out += body;
    // Without this line end, the next header or the library's final "end" would run on from the
    // file's last line.
    if (!body.isEmpty() && !body.endsWith(u'\n') && !body.endsWith(u'\r'))
        Out += QStringLiteral("\r\n");
}

} // namespace

TLexerFolder ResolveLexerFolder(const QString &Origine, const QString &Theme)
{
    TLexerFolder result {Origine, Theme};
    if (!result.Folder.endsWith(u'/'))
        result.Folder += u'/';
    // The test for an empty theme matters: the lexer folder itself would pass as a directory,
    // gaining a second "/" and leaving the theme's name empty.
    if (!Theme.isEmpty() && QFileInfo(result.Folder + Theme).isDir())
        result.Folder += Theme + u'/';
    else
        result.Theme = QStringLiteral("classique");
    return result;
}

QStringList ListLexerFiles(const QString &Folder, bool *HasDefault)
{
    QStringList files;
    bool found = false;
    // The extension matches without regard to case ("B.SUR"); folders named "x.sur" are skipped.
    const QFileInfoList entries
        = QDir(Folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
    for (const QFileInfo &entry : entries) {
        if (!entry.fileName().endsWith(QStringLiteral(".sur"), Qt::CaseInsensitive))
            continue;
        files << entry.fileName();
        if (entry.fileName().compare(kDefautFile, Qt::CaseInsensitive) == 0)
            found = true;
    }
    // Names that differ only in case compare as equal, and the stable sort leaves them in the
    // order the directory gave them.
    std::stable_sort(files.begin(), files.end(),
        [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    if (HasDefault)
        *HasDefault = found;
    return files;
}

QString LexerNameInText(const QString &Text)
{
    // The match is exact, in case and in blanks, and the first one in the text wins.
    static const QString key = QStringLiteral("LexerName = '");
    const int start = Text.indexOf(key);
    if (start < 0)
        return {};
    const int from = start + key.size();
    const int end = Text.indexOf(u'\'', from);
    // If the closing quote is missing, the name runs to the end of the text.
    return end < 0 ? Text.mid(from) : Text.mid(from, end - from);
}

QString LexerShortName(const QString &LexerName)
{
    const int at = LexerName.indexOf(QStringLiteral("::"));
    if (at < 0)
        return LexerName;
    // "Groupe::Pascal::X" leaves "Pascal::X" here, and the next cut gives "Pascal".
    const QString rest = LexerName.mid(at + 2);
    const int next = rest.indexOf(QStringLiteral("::"));
    return next < 0 ? rest : rest.left(next);
}

QString LexerIdentifier(const QString &LexerName)
{
    QString name = LexerShortName(LexerName);
    // "Groupe::A+B (x)" arrives as "A+B (x)" and is cut to "A+B "; the "+" becomes "p" and the
    // filter below drops the blank, giving "ApB".
    const int paren = name.indexOf(u'(');
    if (paren >= 0)
        name.truncate(paren);
    // These replacements must come before the filter, which would otherwise reduce both "C++" and
    // "C#" to "C".
    name.replace(u'+', u'p');
    name.replace(u'#', QStringLiteral("sharp"));
    QString out;
    out.reserve(name.size());
    // The ranges are plain ASCII, so accented letters are dropped too. The result may be empty or
    // start with a digit, which works because the header puts "SyntAnal" before it.
    for (const QChar c : name)
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')
            || c == u'_')
            out += c;
    return out;
}

// The lines carry no line ends; BuildLibraryText joins them with CR LF. Styles are referred to by
// name: "Symbol" by the token rule, "Current block" by the block rules and "Marked block" by
// MarkedBlockStyle, so a renamed format must be renamed there as well.
QStringList BuiltInDefaultLexerLines()
{
    auto font = [](const char *charset, const char *color, const char *style) {
        return QStringList {QStringLiteral("      Font.Charset = %1").arg(QLatin1String(charset)),
            QStringLiteral("      Font.Color = %1").arg(QLatin1String(color)),
            QStringLiteral("      Font.Height = -13"),
            QStringLiteral("      Font.Name = 'Courier New'"),
            QStringLiteral("      Font.Style = %1").arg(QLatin1String(style))};
    };
    QStringList l;
    l << QStringLiteral("object SyntAnalDefaut: TLibSyntAnalyzer")
      << QStringLiteral("  Formats = <");
    l << QStringLiteral("    item") << QStringLiteral("      DisplayName = 'Marked block'");
    l << font("DEFAULT_CHARSET", "clHighlightText", "[]");
    l << QStringLiteral("      BgColor = clHighlight")
      << QStringLiteral("      FormatType = ftColor");
    l << QStringLiteral("    end") << QStringLiteral("    item")
      << QStringLiteral("      DisplayName = 'Defaut'");
    l << font("DEFAULT_CHARSET", "clWindowText", "[]");
    l << QStringLiteral("    end") << QStringLiteral("    item")
      << QStringLiteral("      DisplayName = 'Current block'");
    l << font("RUSSIAN_CHARSET", "clMaroon", "[fsBold]");
    l << QStringLiteral("      BgColor = 13369046") << QStringLiteral("      FormatType = ftColor");
    for (const char *side : {"Left", "Top", "Right", "Bottom"})
        l << QStringLiteral("      BorderType%1 = blSolid").arg(QLatin1String(side))
          << QStringLiteral("      BorderColor%1 = clGray").arg(QLatin1String(side));
    l << QStringLiteral("    end") << QStringLiteral("    item")
      << QStringLiteral("      DisplayName = 'Symbol'");
    l << font("RUSSIAN_CHARSET", "clMaroon", "[fsBold]");
    l << QStringLiteral("    end>");
    l << QStringLiteral("  TokenRules = <") << QStringLiteral("    item")
      << QStringLiteral("      DisplayName = 'Symbol'")
      << QStringLiteral("      StyleName = 'Symbol'") << QStringLiteral("      TokenType = 3")
      << QStringLiteral("      Expression = '[/\\*,\\.;:\\(\\)=<>\\+\\-\\[\\]\\^@]'")
      << QStringLiteral("      ColumnFrom = 0") << QStringLiteral("      ColumnTo = 0")
      << QStringLiteral("    end>");
    l << QStringLiteral("  BlockRules = <");
    // A condition list of one item holding one tag. It closes its own string list with ")" and its
    // own collection with "end>", so the caller only carries on with the rule's properties.
    auto condition = [](const char *tag) {
        return QStringList {QStringLiteral("      ConditionList = <"),
            QStringLiteral("        item"), QStringLiteral("          TagList.Strings = ("),
            QStringLiteral("            '%1')").arg(QLatin1String(tag)),
            QStringLiteral("          TokenTypes = 8"), QStringLiteral("        end>")};
    };
    const char *pairs[2][2] = {{"(", ")"}, {"[", "]"}};
    // Each pair gives two rules, one for the opening sign and one for the closing sign. The
    // opening rule's BlockEnd repeats the closing rule's DisplayName: "(" names ")", the rule that
    // follows it.
    for (int i = 0; i < 2; ++i) {
        const QString open = QLatin1String(pairs[i][0]);
        const QString close = QLatin1String(pairs[i][1]);
        l << QStringLiteral("    item") << QStringLiteral("      DisplayName = '%1'").arg(open)
          << QStringLiteral("      StyleName = 'Current block'");
        l << condition(pairs[i][0]);
        l << QStringLiteral("      BlockEnd = '%1'").arg(close)
          << QStringLiteral("      NotCollapsed = True")
          << QStringLiteral("      DisplayInTree = False")
          << QStringLiteral("      DynHighlight = dhBound")
          << QStringLiteral("      HighlightPos = cpBoundTagBegin")
          << QStringLiteral("      DynSelectMin = True")
          << QStringLiteral("      IgnoreAsParent = False") << QStringLiteral("    end");
        l << QStringLiteral("    item") << QStringLiteral("      DisplayName = '%1'").arg(close)
          << QStringLiteral("      BlockType = btRangeEnd");
        l << condition(pairs[i][1]);
        // Only the very last rule, the one for "]", ends with "end>", which closes the whole
        // BlockRules collection.
        l << QStringLiteral("      HighlightPos = cpBound")
          << QStringLiteral("      CancelNextRules = True")
          << QStringLiteral("      IgnoreAsParent = False")
          << (i == 1 ? QStringLiteral("    end>") : QStringLiteral("    end"));
    }
    l << QStringLiteral("  CodeTemplates = <>") << QStringLiteral("  SubAnalyzers = <>");
    l << QStringLiteral("  TokenTypeNames.Strings = (");
    // "Symbol" is entry 3 counted from 0, the same number the Symbol token rule has as its
    // TokenType, so the order should be kept.
    const char *names[] = {"Unknown", "Comment", "Identifier", "Symbol", "String", "Integer const",
        "Float const", "Hex const", "Char const", "Preprocessor"};
    // The last name also carries the ")" that ends the list. Adding a name means changing both the
    // 10 and the 9.
    for (int i = 0; i < 10; ++i)
        l << QStringLiteral("    '%1'%2")
                 .arg(QLatin1String(names[i]), i == 9 ? QStringLiteral(")") : QString());
    l << QStringLiteral("  MarkedBlockStyle = 'Marked block'")
      << QStringLiteral("  LexerName = 'Defaut'") << QStringLiteral("  Charset = DEFAULT_CHARSET")
      << QStringLiteral("  Left = 144") << QStringLiteral("  Top = 184") << QStringLiteral("end");
    return l;
}

QString BuildLibraryText(const QString &Folder, const QStringList &Files, bool HasDefault)
{
    QString out;
    qsizetype size = 0;
    // Sizes are in bytes and the string counts UTF-16 units, so this sum is just an estimate that
    // spares repeated growth.
    for (const QString &file : Files)
        size += QFileInfo(Folder + file).size();
    out.reserve(size + 64 * (Files.size() + 2) + 4096);
    // Opens the manager object that encloses the lexers; the "end" appended last closes it.
    out += QStringLiteral("object SyntaxManager1: TSyntaxManager\r\nLeft = 360\r\nTop = 136\r\n");
    auto isDefault
        = [](const QString &f) { return f.compare(kDefautFile, Qt::CaseInsensitive) == 0; };
    // HasDefault must agree with Files: if it is true and no name matches, neither the theme's
    // default nor the built-in one is written.
    if (HasDefault) {
        const auto it = std::find_if(Files.begin(), Files.end(), isDefault);
        if (it != Files.end())
            AppendFile(out, Folder + *it);
    } else {
        out += BuiltInDefaultLexerLines().join(QStringLiteral("\r\n"));
        out += QStringLiteral("\r\n");
    }
    for (const QString &file : Files)
        if (!isDefault(file))
            AppendFile(out, Folder + file);
    out += QStringLiteral("end\r\n");
    return out;
}

void LoadLibraryText(TSyntaxManager &Library, const QString &Text)
{
    // The byte-order mark declares the bytes as UTF-8. The buffer reads this array in place, so
    // the array has to outlive it.
    QByteArray bytes("\xEF\xBB\xBF");
    bytes += Text.toUtf8();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    Library.LoadFromStream(buffer);
}

QString LexerFileOf(const QString &Folder, const QString &LexerName)
{
    QDir dir(Folder);
    for (const QString &name : ListLexerFiles(Folder)) {
        QFile file(dir.filePath(name));
        // The full name must match, group and case included, and the first file in name order
        // wins. Files are read and decoded one after another until then.
        if (file.open(QIODevice::ReadOnly)
            && LexerNameInText(DecodeComponentText(file.readAll())) == LexerName)
            return dir.filePath(name);
    }
    // For "Groupe::Pascal" the last section is "Pascal", which gives "Pascal.sur"; a name ending
    // in ":" leaves nothing and is refused.
    const QString part = LexerName.section(u':', -1);
    if (part.isEmpty() || part == u"." || part == u".." || part.contains(u'/')
        || part.contains(u'\\') || part.contains(QChar()))
        return {};
    const QString path = dir.filePath(part + QStringLiteral(".sur"));
    // Compares the folder the finished path really lies in with Folder, both cleaned, as a second
    // test after the one on the characters. The file itself need not exist yet.
    if (QDir::cleanPath(QFileInfo(path).absolutePath()) != QDir::cleanPath(dir.absolutePath()))
        return {};
    return path;
}
