// Every token of every lexer fixture against its golden dump (tests/fixtures/lexers/*.tokens).
// After an intended change of a lexer or of the analysis, `make golden` rewrites the dumps;
// the diff of the dumps is then the change to review.

#include "lexerfixture.h"
#include "support/testenv.h"

#include <QDir>
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>

namespace {

struct TGoldenCase
{
    const char16_t *LexerFile;
    const char16_t *Fixture;
};

const TGoldenCase GoldenCases[] = {
    {u"Batch.sur", u"build.bat"},
    {u"C.sur", u"c.c"},
    {u"C#.sur", u"csharp.cs"},
    {u"C++.sur", u"cpp.cpp"},
    {u"COBOL.sur", u"payroll.cbl"},
    {u"CSS.sur", u"style.css"},
    {u"Defaut.sur", u"notes.txt"},
    {u"Diff.sur", u"fix.diff"},
    {u"Go.sur", u"main.go"},
    {u"HTML.sur", u"page.html"},
    {u"INI.sur", u"reglages.ini"},
    {u"JSON.sur", u"reglages.jsonc"},
    {u"Java.sur", u"Main.java"},
    {u"JavaScript.sur", u"app.js"},
    {u"Lua.sur", u"config.lua"},
    {u"Makefile.sur", u"build.mk"},
    {u"Markdown.sur", u"lisezmoi.md"},
    {u"PHP.sur", u"page.php"},
    {u"Pascal.sur", u"shapes.pas"},
    {u"Perl.sur", u"report.pl"},
    {u"Python.sur", u"script.py"},
    {u"Ruby.sur", u"stack.rb"},
    {u"Rust.sur", u"main.rs"},
    {u"SQL.sur", u"orders.sql"},
    {u"Shell.sur", u"backup.sh"},
    {u"TypeScript.sur", u"shop.ts"},
    {u"XML.sur", u"catalogue.xml"},
    {u"YAML.sur", u"deploiement.yaml"},
};

void PrintTo(const TGoldenCase &Case, std::ostream *Os)
{
    *Os << QString::fromUtf16(Case.LexerFile).toStdString() << " over "
        << QString::fromUtf16(Case.Fixture).toStdString();
}

class LexerGolden : public ::testing::TestWithParam<TGoldenCase>
{
};

TEST_P(LexerGolden, TokensMatchTheDump)
{
    CheckGoldenTokens(
        QString::fromUtf16(GetParam().LexerFile), QString::fromUtf16(GetParam().Fixture));
}

// "page_html" for page.html.
std::string CaseName(const ::testing::TestParamInfo<TGoldenCase> &Info)
{
    std::string name = QString::fromUtf16(Info.param.Fixture).toStdString();
    for (char &c : name)
        if (!isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, LexerGolden, ::testing::ValuesIn(GoldenCases), CaseName);

TEST(LexerGoldenTable, EveryFixtureIsInTheTable)
{
    const QStringList files
        = QDir(korvex::test::FixturePath(u"lexers"_qs)).entryList(QDir::Files, QDir::Name);
    QStringList fixtures;
    for (const TGoldenCase &c : GoldenCases)
        fixtures << QString::fromUtf16(c.Fixture);
    for (const QString &file : files) {
        if (file.endsWith(u".tokens"_qs))
            EXPECT_TRUE(fixtures.contains(file.chopped(7)))
                << "no fixture for " << file.toStdString();
        else
            EXPECT_TRUE(fixtures.contains(file)) << file.toStdString() << " is not in the table";
    }
}

} // namespace
