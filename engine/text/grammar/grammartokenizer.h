#pragma once
// Cuts a grammar text into its tokens: the grammar's own token rules, tried in order
// at each position with the engine's regular expressions; blanks and line breaks between
// tokens are skipped, and so is a character that no rule takes.

#include <QString>
#include <vector>

enum TGrammaTokenKind {
    gtComment = 0,        // "// ..." or "/* ... */"
    gtTerminal = 1,       // "..." compared exactly
    gtTerminalNoCase = 2, // '...' compared ignoring case
    gtTokenType = 3,      // <name>
    gtName = 4,           // rule name
    gtDefine = 5,         // =
    gtBranch = 6,         // |
    gtEnd = 7,            // ;
    gtRepeater = 8,       // + ? *
    gtOpen = 9,           // (
    gtClose = 10,         // )
};

struct TGrammaToken
{
    TGrammaTokenKind Kind;
    QString Text;
    int StartPos; // 0-based offset in the grammar text
};

// Every token of Text in text order, comments included. Linear in the text's length.
std::vector<TGrammaToken> TokenizeGramma(const QString &Text);
