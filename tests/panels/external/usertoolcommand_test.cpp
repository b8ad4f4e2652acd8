// A user tool's command made without a shell: the words of the templates, placeholders in
// every occurrence, "%NAME%" expanded in the templates only, and what a real child receives
// when a document's selection tries to inject a command, a substitution or a variable.

#include "panels/external/usertoolcommand.h"

#include "common/processes.h"
#include "support/testenv.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class UserToolCommandTest : public korvex::test::TempDirTest
{
protected:
    TToolContext Context(const QString &Path) const
    {
        TToolContext c;
        c.FilePath = Path;
        c.ProjectFolder = u"/p/proj"_s;
        c.ProjectName = u"site"_s;
        c.CurrentWord = u"mot"_s;
        c.Selection = u"sel"_s;
        c.Question = u"réponse"_s;
        return c;
    }
};

TEST_F(UserToolCommandTest, PlaceholdersInTheParameters)
{
    qputenv("KVX_TOOL_VAR", "valeur");
    struct TCase
    {
        const char *Label;
        QString Parametre;
        QStringList Expected;
    };
    const TCase cases[] = {
        {"every occurrence", u"$NomFic $NomFic"_s, {u"c.txt"_s, u"c.txt"_s}},
        {"full path", u"$CheminFic$NomFic"_s, {u"/w/a.b/c.txt"_s}},
        {"name without extension", u"$SansExt"_s, {u"c"_s}},
        {"project", u"$NomProjet $SansProjet $CheminProjet"_s,
            {u"site.kproj"_s, u"site"_s, u"/p/proj/"_s}},
        {"editor values", u"-w $CurrentWord -s=$Selection $Question"_s,
            {u"-w"_s, u"mot"_s, u"-s=sel"_s, u"réponse"_s}},
        {"quotes group", u"\"a b\" \"\" c"_s, {u"a b"_s, QString(), u"c"_s}},
        {"template variable", u"%KVX_TOOL_VAR%/$NomFic"_s, {u"valeur/c.txt"_s}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Label);
        const TToolCommand command
            = BuildToolCommand(u"prog"_s, c.Parametre, Context(u"/w/a.b/c.txt"_s));
        EXPECT_EQ(command.Program, u"prog"_s);
        EXPECT_EQ(command.Arguments, c.Expected);
    }
}

TEST_F(UserToolCommandTest, PlaceholdersInTheProgramAndTheStartFolder)
{
    const TToolContext c = Context(u"/w/.local/a.b/c.d.txt"_s);
    // The name is cut at its first dot, never a folder.
    EXPECT_EQ(BuildToolCommand(u"$SansExt.exe"_s, {}, c).Program, u"/w/.local/a.b/c.exe"_s);
    EXPECT_EQ(BuildToolCommand(u"$NomFic"_s, {}, c).Program, u"/w/.local/a.b/c.d.txt"_s);
    EXPECT_EQ(BuildToolCommand(u"$SansProjet"_s, {}, c).Program, u"/p/proj/site"_s);
    const TToolCommand split = BuildToolCommand(u"python3 -u"_s, u"$NomFic"_s, c);
    EXPECT_EQ(split.Program, u"python3"_s);
    EXPECT_EQ(split.Arguments, (QStringList {u"-u"_s, u"c.d.txt"_s}));
    // A program whose path holds a blank, named whole.
    const QString spaced = TempExecutable(u"mes outils/outil.sh"_s, "#!/bin/sh\n");
    EXPECT_EQ(BuildToolCommand(spaced, {}, c).Program, spaced);

    TToolContext here = Context(TempFile(u"doc.txt"_s));
    EXPECT_EQ(ToolStartFolder(u"$CheminFic"_s, here), TempPath() + u'/');
    EXPECT_EQ(ToolStartFolder(u"/no/such/folder"_s, here), TempPath());
    here.ProjectFolder = TempPath();
    EXPECT_EQ(ToolStartFolder(u"$CheminProjet"_s, here), TempPath() + u'/');
}

// The child prints each argument it got between brackets; a file named as the last argument
// would exist had a shell run any part of the text.
TEST_F(UserToolCommandTest, DocumentTextReachesTheProgramAsOneUnchangedArgument)
{
    const QString script = TempExecutable(u"args.sh"_s,
        "#!/bin/sh\n"
        "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done\n");
    const QString touched = TempFile(u"touched"_s);
    const QString attempts[] = {
        u"\"; rm -rf ~; \""_s,
        u"$(id)"_s,
        u"`touch %1`"_s.arg(touched),
        u"%HOME%"_s,
        u"a \"b\" c"_s,
        u"$NomFic"_s,
        u"; touch %1 &"_s.arg(touched),
    };
    for (const QString &text : attempts) {
        SCOPED_TRACE(text.toStdString());
        TToolContext c = Context(TempFile(u"doc.txt"_s));
        c.Selection = text;
        c.CurrentWord = text;
        c.FilePath = TempFile(u"it's a \"doc\"; $(x).txt"_s);
        const TToolCommand command
            = BuildToolCommand(script, u"$Selection \"-w=$CurrentWord\" $NomFic"_s, c);
        QStringList out, err;
        int32_t code = -2;
        ASSERT_TRUE(LancerProcessus(
            command.Program, command.Arguments, {}, TempPath(), out, err, true, code));
        EXPECT_EQ(code, 0) << err.join(u'\n').toStdString();
        EXPECT_EQ(out,
            (QStringList {u"["_s + text + u"]"_s, u"[-w="_s + text + u"]"_s,
                u"[it's a \"doc\"; $(x).txt]"_s}));
    }
    EXPECT_FALSE(QFileInfo::exists(touched));
}

TEST_F(UserToolCommandTest, WordsOfATemplate)
{
    const QList<TToolWord> words = SplitToolWords(u"  a  \"b c\"d \"\" "_s);
    ASSERT_EQ(words.size(), 3);
    EXPECT_EQ(words[0].Text, u"a"_s);
    EXPECT_EQ(words[1].Text, u"b cd"_s);
    EXPECT_TRUE(words[1].Quoted);
    EXPECT_EQ(words[2].Text, QString());
    EXPECT_TRUE(words[2].Quoted);
    // An empty placeholder value leaves no word behind unless quoted.
    TToolContext c;
    c.FilePath = u"/x/y.txt"_s;
    EXPECT_EQ(BuildToolCommand(u"p"_s, u"$Selection \"$Selection\""_s, c).Arguments,
        QStringList {QString()});
}

} // namespace
