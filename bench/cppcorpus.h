/*
 * Builds one large text from the installed headers and cuts or repeats it to the size a benchmark
 * asks for, and fills an analyzer with token and block rules for C++. The text is made once, at
 * first use, and shared by the functions that cut it. Token type numbers hold the lexer together:
 * the token rules assign them, block conditions select tokens by them as bits of a mask, and the
 * style of a rule is chosen from them. A number changed in one place must be changed in the
 * others. Styles are named by walking the rules already present, so the lexer has to be built
 * first.
 */
#pragma once
// What the analysis benchmarks share: about 10 MB of real C++ (the headers under
// /usr/include/c++, read when the benchmark runs, never committed) and a C++-like lexer of the
// size real lexers have (26 token rules, 21 block rules).

#include "engine/text/syntax/lexer.h"

#include <QDirIterator>
#include <QFile>
#include <algorithm>

namespace benchcpp {

// Counted in QChars, not bytes: the text takes about twice this in memory.
constexpr qsizetype CorpusSize = 10 * 1024 * 1024;

inline const QString &Corpus()
{
    // Without the header folder the list of files stays empty, the loop is not entered and the
    // corpus is an empty string.
    static const QString text = [] {
        QStringList files;
        QDirIterator it(
            QStringLiteral("/usr/include/c++"), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        // The iterator promises no order; sorting makes the text the same from run to run on one
        // machine.
        std::sort(files.begin(), files.end());
        QString out;
        // Whole files are added, so the last one may run past the limit; the extra room usually
        // spares a reallocation.
        out.reserve(CorpusSize + 65536);
        // Round after round, in case the headers are fewer than 10 MB.
        while (out.size() < CorpusSize && !files.isEmpty())
            for (const QString &name : files) {
                QFile f(name);
                if (!f.open(QIODevice::ReadOnly))
                    continue;
                out += QString::fromUtf8(f.readAll());
                // Keeps the last line of a file without a final line break from joining the first
                // line of the next.
                out += u'\n';
                if (out.size() >= CorpusSize)
                    break;
            }
        return out;
    }();
    return text;
}

// The corpus's first Lines lines, line break included.
inline QString CorpusLines(int Lines)
{
    const QString &corpus = Corpus();
    qsizetype at = 0;
    // at is the index of the last line break found. In "ab\ncd\n" two lines give 2, then 5, and
    // the first 6 characters are returned. With too few lines it becomes -1 and the whole corpus
    // is returned.
    for (int line = 0; line < Lines && at >= 0; ++line)
        at = corpus.indexOf(u'\n', at + 1);
    return corpus.left(at < 0 ? corpus.size() : at + 1);
}

// The corpus repeated up to about Size characters, cut at a line end.
inline QString CorpusOfSize(qsizetype Size)
{
    const QString &part = Corpus();
    QString out;
    // An empty part would never bring the loop below to its end.
    if (part.isEmpty())
        return out;
    out.reserve(Size + part.size());
    while (out.size() < Size)
        out += part;
    // The search goes back from index Size and the line break found is cut off too. For "ab\ncd\n"
    // and a Size of 10, two copies make 12 characters, the last break at or before 10 is at 8, and
    // 8 characters remain.
    out.truncate(out.lastIndexOf(QLatin1Char('\n'), Size));
    return out;
}

inline void AddToken(TSyntAnalyzer &L, const QString &Expression, int Type)
{
    TTokenRule *r = L.TokenRules()->Add();
    r->SetExpression(Expression);
    r->SetTokenType(Type);
}

// Appends a condition to R, so the order of the calls is the order of the conditions. Bit n of
// Types stands for token type n, which keeps the types used in a mask below 32.
inline TSingleTagCondition *Cond(
    TTagBlockCondition *R, TTagConditionType Type, const QString &Tags, uint32_t Types = 0)
{
    TSingleTagCondition *c = R->ConditionList()->Add();
    c->SetCondType(Type);
    if (!Tags.isEmpty())
        c->SetTagList({Tags});
    c->SetTokenTypes(Types);
    return c;
}

inline TTagBlockCondition *Block(TSyntAnalyzer &L, const QString &Name, TTagBlockType Type)
{
    TTagBlockCondition *r = L.BlockRules()->Add();
    r->SetDisplayName(Name);
    r->SetBlockType(Type);
    return r;
}

// Adds two rules, the start tied to the end by display name: Braces gets Braces end. Other rules
// refer to the start by Name.
inline void Pair(TSyntAnalyzer &L, const QString &Name, TTagConditionType CondType,
    const QString &Open, const QString &Close)
{
    TTagBlockCondition *start = Block(L, Name, btRangeStart);
    Cond(start, CondType, Open);
    TTagBlockCondition *end = Block(L, Name + QStringLiteral(" end"), btRangeEnd);
    Cond(end, CondType, Close);
    start->SetBlockEnd(end->DisplayName());
    start->SetDrawStaple(true);
}

// Conditions run backwards from the newest token: for a namespace, first the name, then the word
// before it. An empty text stands for any identifier, as 4 is the bit of type 2. IdentIndex picks
// the condition whose token is meant.
inline void TagDetect(TSyntAnalyzer &L, const QString &Name, int Type,
    std::initializer_list<std::pair<TTagConditionType, QString>> Conds, int IdentIndex = 0)
{
    TTagBlockCondition *r = Block(L, Name, btTagDetect);
    for (const auto &c : Conds)
        Cond(r, c.first, c.second, c.second.isEmpty() ? 4u : 0u);
    r->SetIdentIndex(IdentIndex);
    r->SetTokenType(Type);
}

inline void BuildCppLexer(TSyntAnalyzer &L)
{
    // The rules go from the particular to the general: 0x1F also begins with an integer, and a
    // keyword is also an identifier, so the narrower rule stands first.
    AddToken(L, QStringLiteral("//.*"), 1);
    // (?s) lets the dot cross line breaks, so a comment of several lines is one token; the lazy
    // .*? ends it at the first closing mark.
    AddToken(L, QStringLiteral("(?s)/\\*.*?\\*/"), 1);
    AddToken(L, QStringLiteral("\\#\\s*\\w+"), 9);
    // A backslash is taken together with the character after it, so an escaped quote does not end
    // the string; an unclosed string cannot match across a line break.
    AddToken(L, QStringLiteral("\"(\\\\.|[^\"\\\\\\n])*\""), 4);
    AddToken(L, QStringLiteral("'(\\\\.|[^'\\\\\\n])*'"), 8);
    AddToken(L, QStringLiteral("0[xX][0-9a-fA-F]+[uUlL]*"), 7);
    AddToken(L, QStringLiteral("\\d+\\.\\d*([eE][-+]?\\d+)?[fFlL]?"), 6);
    AddToken(L, QStringLiteral("\\d+[uUlL]*"), 5);
    // The \b keeps a keyword from matching the start of a longer word, such as for in format.
    AddToken(L,
        QStringLiteral("(if|else|for|while|do|switch|case|default|break|continue|return|goto)\\b"),
        11);
    AddToken(L, QStringLiteral("(class|struct|union|enum|namespace|template|typename)\\b"), 12);
    AddToken(L, QStringLiteral("(public|private|protected|virtual|override|final|friend)\\b"), 13);
    AddToken(L,
        QStringLiteral("(const|constexpr|static|inline|extern|volatile|mutable|noexcept)\\b"), 14);
    AddToken(L,
        QStringLiteral("(int|long|short|char|bool|void|float|double|unsigned|signed|auto)\\b"), 15);
    AddToken(L, QStringLiteral("(true|false|nullptr|this)\\b"), 16);
    AddToken(L, QStringLiteral("(using|typedef|decltype|sizeof|static_assert|operator)\\b"), 17);
    AddToken(L, QStringLiteral("(try|catch|throw|new|delete)\\b"), 18);
    AddToken(L, QStringLiteral("[a-zA-Z_]\\w*"), 2);
    // Kept whole, so that the case label rule, which looks for a single colon, does not see one in
    // a qualified name.
    AddToken(L, QStringLiteral("::"), 3);
    AddToken(L, QStringLiteral("->|\\+\\+|--|<<=|>>=|<=|>=|==|!=|&&|\\|\\||\\+=|-=|\\*=|/="), 3);
    // One bracket a token, so that }} closes two ranges.
    AddToken(L, QStringLiteral("[{}]"), 3);
    AddToken(L, QStringLiteral("[()]"), 3);
    AddToken(L, QStringLiteral("[\\[\\]]"), 3);
    AddToken(L, QStringLiteral("[;,]"), 3);
    AddToken(L, QStringLiteral("[-+*/%<>=!&|^~?:.]"), 3);
    AddToken(L, QStringLiteral("\\\\"), 3);
    AddToken(L, QStringLiteral("."), 0);

    Pair(L, QStringLiteral("Braces"), tcEqual, QStringLiteral("{"), QStringLiteral("}"));
    Pair(L, QStringLiteral("Parens"), tcEqual, QStringLiteral("("), QStringLiteral(")"));
    Pair(L, QStringLiteral("Brackets"), tcEqual, QStringLiteral("["), QStringLiteral("]"));
    Pair(L, QStringLiteral("Conditional"), tcMask, QStringLiteral("\\#\\s*if"),
        QStringLiteral("\\#\\s*endif"));
    TagDetect(L, QStringLiteral("Else directive"), 19, {{tcMask, QStringLiteral("\\#\\s*el")}});
    TagDetect(L, QStringLiteral("Type name"), 20,
        {{tcEqual, QString()}, {tcEqual, QStringLiteral("class struct union enum")}});
    // In foo( condition 0 is the parenthesis and condition 1 is foo, hence the index 1. The word
    // if has type 11, not 2, so if ( does not match.
    TagDetect(L, QStringLiteral("Function name"), 21,
        {{tcEqual, QStringLiteral("(")}, {tcEqual, QString()}}, 1);
    TagDetect(L, QStringLiteral("Namespace name"), 22,
        {{tcEqual, QString()}, {tcEqual, QStringLiteral("namespace")}});
    TagDetect(L, QStringLiteral("Template"), 24,
        {{tcEqual, QStringLiteral("<")}, {tcEqual, QStringLiteral("template")}});
    TagDetect(L, QStringLiteral("Include"), 26, {{tcMask, QStringLiteral("\\#\\s*include")}});
    TagDetect(L, QStringLiteral("Todo"), 25, {{tcMask, QStringLiteral("(//|/\\*).*TODO")}});

    TTagBlockCondition *label = Block(L, QStringLiteral("Case label"), btTagDetect);
    Cond(label, tcEqual, QStringLiteral(":"));
    // The types allowed between the colon and case: identifiers, integers and symbols. In case 5:
    // the 5 has type 5, whose bit is set.
    Cond(label, tcSkip, QString(), (1u << 2) | (1u << 5) | (1u << 3));
    Cond(label, tcEqual, QStringLiteral("case"));
    label->SetTokenType(23);

    TTagBlockCondition *caseRange = Block(L, QStringLiteral("Case"), btRangeStart);
    Cond(caseRange, tcEqual, QStringLiteral("case default"));
    caseRange->SetSelfClose(true);
    // Braces, here and below, is the display name given by Pair above; renaming it there means
    // renaming it here.
    caseRange->SetBlockName(QStringLiteral("Braces"));
    TTagBlockCondition *caseEnd = Block(L, QStringLiteral("Case end"), btRangeEnd);
    Cond(caseEnd, tcEqual, QStringLiteral("break }"));
    caseRange->SetBlockEnd(caseEnd->DisplayName());

    TTagBlockCondition *separator = Block(L, QStringLiteral("Separator"), btLineBreak);
    Cond(separator, tcEqual, QStringLiteral("}"));
    separator->SetLinePos(lbBottom);
    separator->SetBlockName(QStringLiteral("Braces"));
    separator->SetNotParent(true);

    TTagBlockCondition *elseRule = Block(L, QStringLiteral("Else"), btTagDetect);
    Cond(elseRule, tcEqual, QStringLiteral("else"));
    elseRule->SetBlockName(QStringLiteral("Braces"));
    elseRule->SetTokenType(27);

    TTagBlockCondition *ret = Block(L, QStringLiteral("Return"), btTagDetect);
    Cond(ret, tcEqual, QStringLiteral("return throw"));
    ret->SetBlockName(QStringLiteral("Parens"));
    ret->SetNotParent(true);
    ret->SetTokenType(28);
    L.SetAlwaysSyncBlockAnal(true);
}

// The style names a real lexer's rules use, and which of them a token type takes.
inline const QStringList &StyleNames()
{
    static const QStringList names = {QStringLiteral("Comment"), QStringLiteral("Directive"),
        QStringLiteral("String"), QStringLiteral("Number"), QStringLiteral("Keyword"),
        QStringLiteral("Identifier"), QStringLiteral("Symbol")};
    return names;
}

// Returns an index into StyleNames, so the two must keep the same order. Type 8, a character
// literal, gives 2, String; types 0 and 3 fall through to 6, Symbol.
inline int StyleOfTokenType(int Type)
{
    return Type == 1             ? 0
        : Type == 9              ? 1
        : Type == 4 || Type == 8 ? 2
        : Type >= 5 && Type <= 7 ? 3
        : Type >= 11             ? 4
        : Type == 2              ? 5
                                 : 6;
}

// Names each token rule's style after its token type.
inline void NameRuleStyles(TSyntAnalyzer &Lexer)
{
    for (int i = 0; i < Lexer.TokenRules()->Count(); ++i) {
        TTokenRule *rule = Lexer.TokenRules()->Items(i);
        rule->SetStyleName(StyleNames()[StyleOfTokenType(rule->TokenType())]);
    }
}

} // namespace benchcpp
