// Each shipped lexer over real files of its language found on this system: the analysis must
// finish without an error. A language whose files are absent is passed over.

#include "engine/text/store/memostrings.h"
#include "engine/text/syntax/clientanalyzer.h"
#include "lexerfixture.h"
#include "nullclient.h"
#include "platform/core/textfile.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <functional>

namespace {

// One language of the suite: the lexer's file name, where its sample files may lie, the wildcards
// their names must match and an optional test of the file itself.
struct TSmokeCase
{
    const char *Lexer;
    QStringList Folders; // searched in order until enough files are found
    QStringList Patterns;
    // When null, a matching name is enough. The shell case needs the test, as its pattern "*"
    // takes in everything under /usr/bin.
    std::function<bool(const QString &Path)> Accept = nullptr;
};

// GoogleTest finds this function by argument lookup and uses it to print a parameter; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const TSmokeCase &Case, std::ostream *Os)
{
    *Os << Case.Lexer;
}

// What a case is called in the test list.
std::string CaseName(const ::testing::TestParamInfo<TSmokeCase> &Info)
{
    // Drops the four characters of ".sur". GoogleTest wants unique names of letters, digits and
    // underscores, so "C++" becomes "Cpp" and stays apart from "C"; any other odd character
    // becomes "s".
    std::string name = QString::fromUtf8(Info.param.Lexer).chopped(4).toStdString();
    for (char &c : name) {
        // The cast is needed because isalnum is undefined for negative values, which a plain char
        // may hold.
        if (!isalnum(static_cast<unsigned char>(c)))
            c = c == '+' ? 'p' : 's';
    }
    return name;
}

// Tells shell scripts from the other programs in a folder by their first line. A file that cannot
// be opened counts as no script.
bool StartsWithShellShebang(const QString &Path)
{
    QFile f(Path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // The limit keeps the read short on binaries, whose first "line" may be very long.
    const QByteArray first = f.readLine(128);
    return first.startsWith("#!")
        && (first.contains("/sh") || first.contains("bash") || first.contains("dash"));
}

// Up to `Count` files under the folders whose names match the patterns, each at most 256 KB.
QStringList SampleFiles(const TSmokeCase &Case, int Count)
{
    QStringList found;
    for (const QString &folder : Case.Folders) {
        if (!QDir(folder).exists())
            continue;
        QDirIterator it(
            folder, Case.Patterns, QDir::Files | QDir::Readable, QDirIterator::Subdirectories);
        // The count runs on over all folders, so a later folder only supplies what the earlier
        // ones lacked. The iterator does not sort, so which files are chosen may differ from one
        // system to another.
        while (it.hasNext() && found.size() < Count) {
            const QString path = it.next();
            // The size comes first so that Accept, which may open the file, is not called for
            // files that are too large.
            if (QFileInfo(path).size() <= 256 * 1024 && (!Case.Accept || Case.Accept(path)))
                found << path;
        }
    }
    return found;
}

// Builds the folder list for the Python case when the tests are registered. entryList returns bare
// names, hence the prefix; with no such folder the list is empty and the case is skipped.
QStringList PythonLibraries()
{
    QStringList out;
    for (const QString &d : QDir(u"/usr/lib"_qs).entryList({u"python3.*"_qs}, QDir::Dirs))
        out << u"/usr/lib/"_qs + d;
    return out;
}

class LexerSmoke : public ::testing::TestWithParam<TSmokeCase>
{
};

TEST_P(LexerSmoke, RealFilesAnalyseToTheEnd)
{
    const TSmokeCase &c = GetParam();
    const QStringList files = SampleFiles(c, 4);
    if (files.isEmpty())
        GTEST_SKIP() << "no files of this language on this system";
    TSyntAnalyzer *lexer = TShippedLexers::Instance().Lexer(QString::fromUtf8(c.Lexer));
    ASSERT_NE(lexer, nullptr);
    for (const QString &path : files) {
        SCOPED_TRACE(path.toStdString());
        // Each file gets its own store and client. Both are declared before the analyzer, which
        // uses them, so they outlive it.
        TSyntMemoStrings store;
        store.SetTextStr(LoadOwnTextFile(path));
        TNullClient client;
        std::unique_ptr<TClientSyntAnalyzer> anal
            = lexer->AddClient(&client, [&] { return &store; });
        // With idle appending off, the Analyze call below has to bring the analysis to its end by
        // itself.
        anal->SetDisableIdleAppend(true);
        EXPECT_NO_THROW(anal->Analyze(true));
        EXPECT_TRUE(anal->IsFinished());
        // A blank file may rightly yield no tokens, so tokens are asked for only when there is
        // some text.
        if (!store.Text().trimmed().isEmpty()) {
            EXPECT_GT(anal->TagCount(), 0);
        }
    }
}

// The folders are listed in order of preference, since the search stops as soon as it has enough
// files. CaseName supplies the readable part of each test's name.
INSTANTIATE_TEST_SUITE_P(Languages, LexerSmoke,
    ::testing::Values(TSmokeCase {"C.sur", {u"/usr/include"_qs}, {u"*.h"_qs}},
        TSmokeCase {"C++.sur", {u"/usr/include/c++"_qs}, {u"*.h"_qs, u"*.tcc"_qs}},
        TSmokeCase {"Python.sur", PythonLibraries(), {u"*.py"_qs}},
        TSmokeCase {"Perl.sur", {u"/usr/share/perl"_qs}, {u"*.pm"_qs}},
        TSmokeCase {"Shell.sur", {u"/usr/bin"_qs}, {u"*"_qs}, StartsWithShellShebang},
        TSmokeCase {"HTML.sur", {u"/usr/share/doc"_qs}, {u"*.html"_qs}},
        TSmokeCase {"PHP.sur", {u"/usr/share"_qs, u"/usr/lib"_qs}, {u"*.php"_qs}},
        TSmokeCase {"JavaScript.sur", {u"/usr/share"_qs}, {u"*.js"_qs}},
        TSmokeCase {"CSS.sur", {u"/usr/share"_qs}, {u"*.css"_qs}},
        TSmokeCase {"JSON.sur", {u"/usr/share"_qs}, {u"*.json"_qs}},
        TSmokeCase {"XML.sur", {u"/usr/share"_qs}, {u"*.xml"_qs}},
        TSmokeCase {"YAML.sur", {u"/usr/share"_qs}, {u"*.yaml"_qs, u"*.yml"_qs}},
        TSmokeCase {"INI.sur", {u"/usr/share"_qs}, {u"*.ini"_qs}},
        TSmokeCase {"Markdown.sur", {u"/usr/share/doc"_qs}, {u"*.md"_qs}},
        TSmokeCase {"Makefile.sur", {u"/usr/share"_qs}, {u"Makefile"_qs}},
        TSmokeCase {"SQL.sur", {u"/usr/share"_qs}, {u"*.sql"_qs}},
        TSmokeCase {"Pascal.sur", {u"/usr/share/doc"_qs}, {u"*.pas"_qs, u"*.pp"_qs}},
        TSmokeCase {"Go.sur", {u"/usr/share"_qs, u"/usr/lib/go"_qs}, {u"*.go"_qs}},
        TSmokeCase {"Lua.sur", {u"/usr/share"_qs}, {u"*.lua"_qs}},
        // The system's Ruby files when it has any, else the lexer fixture.
        TSmokeCase {"Ruby.sur",
            {u"/usr/lib/ruby"_qs, u"/usr/share"_qs, korvex::test::FixturePath(u"lexers"_qs)},
            {u"*.rb"_qs}},
        TSmokeCase {"Diff.sur", {u"/usr/share"_qs, u"/usr/lib"_qs}, {u"*.patch"_qs, u"*.diff"_qs}},
        TSmokeCase {"Batch.sur", {u"/usr/share"_qs}, {u"*.bat"_qs, u"*.cmd"_qs}}),
    CaseName);

} // namespace
