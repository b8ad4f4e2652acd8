#pragma once
// The shipped lexers over small fixtures written for each language: what style a piece of text
// gets, which lexer analysed it, and which lines fold; and every token against a golden dump.

#include "engine/text/syntax/lexer.h"

#include <QStringList>
class TSyntaxManager;

#include <QString>
#include <memory>
#include <vector>

// The Nth occurrence of Needle in the fixture is drawn in Style throughout (blanks inside it are
// not looked at); when Lexer is set, the lexer of that name analysed it.
struct TStyleCheck
{
    QString Needle;
    QString Style;
    int Nth = 1;
    QString Lexer = {}; // its name in the library without "SyntAnal": "CSS", "Cpp"
};

struct TLexerCase
{
    QString LexerFile; // "C.sur"
    QString Fixture;   // under tests/fixtures/lexers/
    std::vector<TStyleCheck> Styles;
    QString Folds; // "1-9 3-5": 1-based first and last lines of each fold
};

// Every shipped lexer, loaded once into one library as the program assembles it at start-up,
// so that a lexer handing text to another finds it there.
class TShippedLexers
{
public:
    static TShippedLexers &Instance();
    TSyntAnalyzer *Lexer(const QString &FileName) const;
    TSyntaxManager *Library() const { return FLibrary; }

private:
    TShippedLexers();
    std::unique_ptr<TComponent> FOwner;
    TSyntaxManager *FLibrary = nullptr; // owned by FOwner, as are its lexers
    QStringList FFiles;                 // in library order
};

// Analyses the case's fixture to the end and checks every style and the folds; failures are
// reported through GoogleTest with the needle and what was found.
void CheckLexerCase(const TLexerCase &Case);

// Analyses the fixture to the end and compares every token, its position, style and hosting
// lexer with the golden dump <Fixture>.tokens beside it. On a difference the dump is written
// to test-output/lexers/<Fixture>.tokens.new in the build tree and the first differing line
// is reported as "path:line:". With KORVEX_UPDATE_GOLDEN=1 the golden dump is rewritten.
void CheckGoldenTokens(const QString &LexerFile, const QString &Fixture);
