/*
 * Makes a user tool's templates into a program name, an argument list and a start folder, and
 * launches nothing itself. BuildToolCommand sets up one table of placeholder values for the
 * program and another for the parameters, then sends the templates through ExpandWords, which
 * cuts, expands and replaces in that order. ToolStartFolder does the same work on one uncut text.
 * Nothing is kept between calls: the result comes from the templates, the context, the environment
 * and the file system.
 */
#include "panels/external/usertoolcommand.h"

#include "common/environment.h"

#include <QDir>
#include <QFileInfo>

// A quote only switches grouping on or off and is not copied, so `a"b c"d` is the one word `ab
// cd`. There is no escape for a quote, and an unclosed one groups up to the template's end.
QList<TToolWord> SplitToolWords(const QString &Template)
{
    QList<TToolWord> words;
    TToolWord word;
    bool inWord = false;
    bool inQuotes = false;
    for (const QChar c : Template) {
        if (c == u'"') {
            inQuotes = !inQuotes;
            // A quote opens a word before any character is read, so `""` still yields a word.
            inWord = true;
            word.Quoted = true;
        } else if (!inQuotes && (c == u' ' || c == u'\t')) {
            // The exchange also resets Quoted, which must not leak into the next word.
            if (inWord)
                words.append(std::exchange(word, TToolWord()));
            inWord = false;
        } else {
            word.Text += c;
            inWord = true;
        }
    }
    if (inWord)
        words.append(word);
    return words;
}

// The first name in Values that fits at a "$" wins, so a name that begins another must stand after
// it. What follows the name is not looked at: `$NomFic.bak` gives the value, then ".bak". Names
// must start with "$" and never be empty.
QString ReplacePlaceholders(const QString &Text, const QList<std::pair<QString, QString>> &Values)
{
    QString result;
    result.reserve(Text.size());
    qsizetype i = 0;
    while (i < Text.size()) {
        bool replaced = false;
        if (Text.at(i) == u'$')
            for (const auto &[name, value] : Values)
                if (QStringView(Text).mid(i).startsWith(name)) {
                    result += value;
                    i += name.size();
                    replaced = true;
                    break;
                }
        if (!replaced)
            result += Text.at(i++);
    }
    return result;
}

QString NameWithoutExtension(const QString &Name)
{
    const qsizetype dot = Name.indexOf(u'.');
    return dot < 0 ? Name : Name.left(dot);
}

QString PathWithoutExtension(const QString &Path)
{
    // Without a slash the index is -1: the folder part is then empty and the whole path is the
    // name.
    const qsizetype slash = Path.lastIndexOf(u'/');
    return Path.left(slash + 1) + NameWithoutExtension(Path.mid(slash + 1));
}

bool AsksQuestion(const QString &Parametre)
{
    return Parametre.contains(QStringLiteral("$Question"));
}

namespace {

QString WithSlash(const QString &Folder)
{
    // An empty folder stays empty; a slash added to it would name the root.
    if (Folder.isEmpty() || Folder.endsWith(u'/'))
        return Folder;
    return Folder + u'/';
}

QString FileFolder(const TToolContext &Context)
{
    return WithSlash(QFileInfo(Context.FilePath).path());
}

QStringList ExpandWords(const QString &Template, const QList<std::pair<QString, QString>> &Values)
{
    QStringList words;
    for (const TToolWord &word : SplitToolWords(Template)) {
        const QString text = ReplacePlaceholders(DevelopperVariables(word.Text), Values);
        if (!text.isEmpty() || word.Quoted)
            words << text;
    }
    return words;
}

} // namespace

TToolCommand BuildToolCommand(
    const QString &Chemin, const QString &Parametre, const TToolContext &Context)
{
    // The same placeholder differs by template: for /home/a/x.cpp, `$NomFic` is the full path in
    // the program but "x.cpp" in the parameters, where `$CheminFic$NomFic` gives the path.
    const QString name = QFileInfo(Context.FilePath).fileName();
    const QString projectStem = NameWithoutExtension(Context.ProjectName);
    const QList<std::pair<QString, QString>> programValues {
        {QStringLiteral("$NomFic"), Context.FilePath},
        {QStringLiteral("$SansExt"), PathWithoutExtension(Context.FilePath)},
        {QStringLiteral("$SansProjet"), WithSlash(Context.ProjectFolder) + projectStem},
    };
    const QList<std::pair<QString, QString>> parameterValues {
        {QStringLiteral("$NomFic"), name},
        {QStringLiteral("$SansExt"), NameWithoutExtension(name)},
        {QStringLiteral("$SansProjet"), projectStem},
        {QStringLiteral("$NomProjet"),
            Context.ProjectName.isEmpty() ? QString()
                                          : Context.ProjectName + QStringLiteral(".kproj")},
        {QStringLiteral("$CheminFic"), FileFolder(Context)},
        {QStringLiteral("$CheminProjet"), WithSlash(Context.ProjectFolder)},
        {QStringLiteral("$CurrentWord"), Context.CurrentWord},
        {QStringLiteral("$Selection"), Context.Selection},
        {QStringLiteral("$Question"), Context.Question},
    };

    TToolCommand command;
    QString whole = Chemin.trimmed();
    // Only a single pair around everything is taken off; `"a b" "c"` has four quotes and is left
    // for the word split.
    if (whole.size() >= 2 && whole.startsWith(u'"') && whole.endsWith(u'"')
        && whole.count(u'"') == 2)
        whole = whole.mid(1, whole.size() - 2);
    whole = ReplacePlaceholders(DevelopperVariables(whole), programValues);
    if (!whole.isEmpty() && QFileInfo(whole).isFile()) {
        command.Program = whole;
    } else {
        // Cuts Chemin itself, not the unquoted text above, since its quotes still decide the
        // words.
        QStringList words = ExpandWords(Chemin, programValues);
        if (!words.isEmpty())
            command.Program = words.takeFirst();
        command.Arguments = words;
    }
    command.Arguments << ExpandWords(Parametre, parameterValues);
    return command;
}

QString ToolStartFolder(const QString &RepCourant, const TToolContext &Context)
{
    const QString folder = ReplacePlaceholders(DevelopperVariables(RepCourant.trimmed()),
        {{QStringLiteral("$CheminFic"), FileFolder(Context)},
            {QStringLiteral("$CheminProjet"), WithSlash(Context.ProjectFolder)}});
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return folder;
    return QFileInfo(Context.FilePath).path();
}
