// The grammar's tokenizer. The rules are regular expressions tried in a fixed order; the
// quoted kinds are tried only when their closing delimiter lies on the same line, so a text
// full of unclosed quotes stays linear instead of rescanning each line per character.

#include "engine/text/grammar/grammartokenizer.h"

#include "engine/text/chars/charclasses.h"
#include "engine/text/regex/regexpr.h"

#include <array>
#include <memory>

namespace {

struct TTokenRule
{
    TGrammaTokenKind Kind;
    const char16_t *Pattern;
    char16_t Open; // delimiters of a quoted kind, else 0
    char16_t Close;
};

constexpr std::array<TTokenRule, 12> kRules {{
    {gtComment, u"//.*", 0, 0},
    {gtComment, u"(?s)/\\*.*?(\\*/|\\Z)", 0, 0},
    {gtTerminal, u"\".*?\"", u'"', u'"'},
    {gtTerminalNoCase, u"'.*?'", u'\'', u'\''},
    {gtTokenType, u"<.*?>", u'<', u'>'},
    {gtName, u"\\w+", 0, 0},
    {gtDefine, u"=", 0, 0},
    {gtBranch, u"\\|", 0, 0},
    {gtEnd, u";", 0, 0},
    {gtRepeater, u"[\\*\\+\\?]", 0, 0},
    {gtOpen, u"[\\(]", 0, 0},
    {gtClose, u"[\\)]", 0, 0},
}};

// Where a character next occurs at or after a position that only grows between calls.
class TNextChar
{
public:
    TNextChar(const QString &Text, bool (*Test)(QChar, char16_t), char16_t Arg)
        : FText(Text), FTest(Test), FArg(Arg)
    {}

    int From(int Pos)
    {
        if (FFound >= Pos)
            return FFound;
        FFound = Pos;
        while (FFound < FText.size() && !FTest(FText[FFound], FArg))
            ++FFound;
        return FFound;
    }

private:
    const QString &FText;
    bool (*FTest)(QChar, char16_t);
    char16_t FArg;
    int FFound = -1;
};

bool IsChar(QChar c, char16_t Arg)
{
    return c.unicode() == Arg;
}

// What "." without the s modifier does not cross.
bool IsLineStop(QChar c, char16_t)
{
    return c.unicode() == 0 || IsLineBreakChar(c);
}

} // namespace

std::vector<TGrammaToken> TokenizeGramma(const QString &Text)
{
    std::array<std::unique_ptr<TecRegExpr>, kRules.size()> re;
    for (size_t i = 0; i < kRules.size(); ++i) {
        re[i] = std::make_unique<TecRegExpr>();
        re[i]->SetExpression(QString::fromUtf16(kRules[i].Pattern));
    }
    TNextChar lineStop(Text, IsLineStop, 0);
    std::array<std::unique_ptr<TNextChar>, kRules.size()> closers;
    for (size_t i = 0; i < kRules.size(); ++i)
        if (kRules[i].Close)
            closers[i] = std::make_unique<TNextChar>(Text, IsChar, kRules[i].Close);

    std::vector<TGrammaToken> tokens;
    const int len = int(Text.size());
    int pos = 0;
    while (pos < len) {
        if (IsSpaceChar(Text[pos])) {
            ++pos;
            continue;
        }
        bool found = false;
        for (size_t i = 0; i < kRules.size() && !found; ++i) {
            if (kRules[i].Close) {
                if (Text[pos] != kRules[i].Open)
                    continue;
                if (closers[i]->From(pos + 1) >= lineStop.From(pos + 1))
                    continue;
            }
            int after = pos + 1;
            if (!re[i]->Match(Text, after) || after <= pos + 1)
                continue;
            tokens.push_back(TGrammaToken {kRules[i].Kind, Text.mid(pos, after - 1 - pos), pos});
            pos = after - 1;
            found = true;
        }
        if (!found)
            ++pos; // a character no rule takes is passed over
    }
    return tokens;
}
