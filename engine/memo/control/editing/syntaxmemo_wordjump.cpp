// Word-wise caret movement. It uses four fixed classes of characters (blank, line break,
// punctuation, word) and never asks the word-character test, so word-left and word-right stop at
// the same places whatever a lexer or OnCheckChar calls a word.

#include "engine/memo/control/syntaxmemo.h"

#include "engine/memo/editing/blankchars.h"
#include "engine/text/store/memostrings.h"

#include <algorithm>

namespace {

enum TWordClass {
    wcBlank,
    wcBreak,
    wcPunct,
    wcWord
};

TWordClass WordClass(QChar C)
{
    if (IsBlankChar(C))
        return wcBlank;
    const char16_t c = C.unicode();
    if (c == u'\n' || c == u'\r')
        return wcBreak;
    if ((c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x3F) || (c >= 0x5B && c <= 0x5E)
        || c == 0x60 || (c >= 0x7B && c <= 0x7F))
        return wcPunct;
    switch (c) {
    case 0x00A6:
    case 0x00AB:
    case 0x00AD:
    case 0x00B1:
    case 0x00BB:
    case 0x2013:
    case 0x2014:
    case 0x2018:
    case 0x2019:
    case 0x201A:
    case 0x201C:
    case 0x201D:
    case 0x201E:
    case 0x2026:
    case 0x2039:
    case 0x203A:
        return wcPunct;
    default:
        return wcWord;
    }
}

// The class of the character at offset P; the end of the text counts as a word character.
TWordClass ClassAt(const TSyntMemoStrings &Text, int P)
{
    return P >= 0 && P < Text.TextLength() ? WordClass(Text.GetChar(P + 1)) : wcWord;
}

int RunStart(const TSyntMemoStrings &Text, int P)
{
    const TWordClass c = ClassAt(Text, P);
    while (P > 0 && ClassAt(Text, P - 1) == c)
        --P;
    return P;
}

int RunEnd(const TSyntMemoStrings &Text, int P)
{
    const int len = Text.TextLength();
    const TWordClass c = ClassAt(Text, P);
    while (P < len && ClassAt(Text, P) == c)
        ++P;
    return P;
}

} // namespace

// --- word movement ------------------------------------------------------------------------------

int TCustomSyntaxMemo::DoWordJumpPos(int position, bool Anext) const
{
    const TSyntMemoStrings &text = *Lines();
    const int len = text.TextLength();
    int p = std::clamp(position, 0, len);
    if (Anext) {
        if (p < len) {
            p = RunEnd(text, p);
            if (p < len && ClassAt(text, p) == wcBlank)
                p = RunEnd(text, p);
        }
        return p;
    }
    if (p > 0 && ClassAt(text, p - 1) == ClassAt(text, p))
        return RunStart(text, p);
    if (p > 0) {
        p = RunStart(text, p - 1);
        if (p > 0 && ClassAt(text, p) == wcBlank)
            p = RunStart(text, p - 1);
    }
    return p;
}

void TCustomSyntaxMemo::WordJump(bool Anext)
{
    SetCaretStrPos(DoWordJumpPos(CaretStrPos(), Anext));
}
