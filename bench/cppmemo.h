#pragma once
// Our editor with the shipped C++ lexer, as the editor benches that open a text drive it.

#include "engine/memo/control/publishedmemo.h"
#include "engine/text/syntax/lexer.h"
#include "platform/core/paths.h"

#include <QDir>

namespace benchwidgets {

struct TCppMemo
{
    TSyntAnalyzer Lexer;
    engine::TSyntaxMemo Memo;
    TCppMemo()
    {
        Lexer.LoadFromFile(
            QDir(DataDir()).filePath(QStringLiteral("surligneurs/classique/C++.sur")));
    }
    // Shown at the benches' window size with the lexer bound, before any text.
    void ShowWithLexer(bool Wrap)
    {
        Memo.resize(1000, 700);
        Memo.show();
        Memo.SetSyntaxAnalyzer(&Lexer);
        Memo.SetWordWrap(Wrap);
    }
};

} // namespace benchwidgets
