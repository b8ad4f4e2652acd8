#pragma once
// A small stand-in for the incremental analysis: it feeds a lexer the tokens of a whole text
// the way the analysis step does (blanks skipped, one token matched and appended, block rules
// applied with each token or in a separate pass at the end), without sub-lexers or idle time.
// Benchmarks use it to time the rule steps alone.

#include "engine/text/chars/charclasses.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/syntax/clientanalyzer.h"
#include "engine/text/syntax/lexer.h"

#include <memory>

class TAnalysisDriver : public TClientSyntAnalyzer
{
public:
    TAnalysisDriver(TSyntAnalyzer *Lexer, const QString &Text)
        : TClientSyntAnalyzer(Lexer, MakeSource(Text), nullptr)
    {
        // Run() does the whole analysis; no idle pass may start behind its back.
        SetDisableIdleAppend(true);
    }

    TSyntMemoStrings &Lines() { return *FLines; }

    // Analyses the whole text from the start; True when the block rules ran separately.
    // CloseAtTextEnd: the end-of-text ranges are closed, as when an analysis finishes.
    bool Run(bool CloseAtTextEnd = true)
    {
        Clear();
        TSyntAnalyzer *lexer = Owner();
        const QString &text = FLines->Text();
        const bool separate = lexer->SeparateBlockAnalysis();
        int p = 1;
        for (;;) {
            if (lexer->SkipSpaces())
                while (p <= text.size() && IsSpaceChar(text[p - 1])
                    && !(lexer->ParseEndOfLine() && IsLineBreakChar(text[p - 1])))
                    ++p;
            if (p > text.size())
                break;
            const std::optional<TSyntToken> token = lexer->MatchToken(this, text, p, false);
            if (!token) {
                ++p;
                continue;
            }
            AppendToken(*token);
            if (separate)
                lexer->ApplyTagDetect(this, text, false);
            else
                lexer->ApplyBlockRules(this, text, false, -1);
            p = token->EndPos() + 1;
        }
        if (separate) {
            const int count = TagCount();
            for (int n = StartSepRangeAnal() + 1; n <= count; ++n)
                lexer->ApplyBlockRules(this, text, false, n);
        }
        if (CloseAtTextEnd)
            CloseAtEnd(0);
        return separate;
    }

    using TParserResults::AddSubLexerRange;
    using TParserResults::AppendToken;
    using TParserResults::RestoreState;
    using TParserResults::SaveState;

private:
    static TGetTextSource MakeSource(const QString &Text)
    {
        auto lines = std::make_shared<TSyntMemoStrings>();
        lines->SetTextStr(Text);
        return [lines] { return lines.get(); };
    }

    TSyntMemoStrings *FLines = FSrcProc();
};
