/*
 * Checks a lexer definition as a whole: its text form, the links between its parts and the
 * decisions it derives from them. Save and Load carry a lexer through an in-memory stream, and
 * FillLexer builds one whose styles, block rules, token rules and sub-lexer refer to each other,
 * mostly by name. The tests then reload, copy, change or delete those parts and check that the
 * links lead to the right object of the right lexer, or to nothing. Smaller tests cover the
 * matching of sub-lexer rules and the lookup of code templates.
 */
#include "engine/text/syntax/lexer.h"

#include "engine/text/store/memostrings.h"
#include "engine/text/syntax/clientanalyzer.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <functional>

namespace {

QString Save(TSyntAnalyzer &Lexer)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    Lexer.SaveToStream(buffer);
    return QString::fromUtf8(buffer.data());
}

void Load(TSyntAnalyzer &Lexer, const QString &Text)
{
    QByteArray bytes = Text.toUtf8();
    // QBuffer works on the array it is given rather than on a copy, so bytes has to live until
    // LoadFromStream is done.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    Lexer.LoadFromStream(buffer);
}

// Serves both as the expected output of a fresh lexer and as the input of an import, so it must
// stay loadable as well as exact. The closing line break makes the split end in an empty string,
// so losing it changes the line count.
const char16_t NewLexerText[] = u"object SyntAnal1: TSyntAnalyzer\r\n"
                                u"  Formats = <\r\n"
                                u"    item\r\n"
                                u"      DisplayName = 'Marked block'\r\n"
                                u"      Font.Charset = DEFAULT_CHARSET\r\n"
                                u"      Font.Color = clHighlightText\r\n"
                                u"      Font.Height = -13\r\n"
                                u"      Font.Name = 'Courier New'\r\n"
                                u"      Font.Style = []\r\n"
                                u"      BgColor = clHighlight\r\n"
                                u"      FormatType = ftColor\r\n"
                                u"    end>\r\n"
                                u"  TokenRules = <>\r\n"
                                u"  BlockRules = <>\r\n"
                                u"  CodeTemplates = <>\r\n"
                                u"  SubAnalyzers = <>\r\n"
                                u"  TokenTypeNames.Strings = (\r\n"
                                u"    'Unknown'\r\n"
                                u"    'Comment'\r\n"
                                u"    'Identifier'\r\n"
                                u"    'Symbol'\r\n"
                                u"    'String'\r\n"
                                u"    'Integer const'\r\n"
                                u"    'Float const'\r\n"
                                u"    'Hex const'\r\n"
                                u"    'Char const'\r\n"
                                u"    'Preprocessor')\r\n"
                                u"  MarkedBlockStyle = 'Marked block'\r\n"
                                u"  Charset = DEFAULT_CHARSET\r\n"
                                u"end\r\n";

TEST(SyntAnalyzer, NewLexerDefaultsAndItsExactTextForm)
{
    TSyntAnalyzer lexer;
    lexer.SetName(u"SyntAnal1"_qs);
    ASSERT_EQ(lexer.Formats()->Count(), 1);
    EXPECT_EQ(lexer.MarkedBlock(), lexer.Formats()->Items(0));
    EXPECT_TRUE(lexer.MarkedBlock()->IsBlock());
    EXPECT_EQ(lexer.TokenTypeNames().size(), 10);
    EXPECT_TRUE(lexer.SkipSpaces());
    EXPECT_EQ(lexer.Charset(), DEFAULT_CHARSET);

    const QStringList got = Save(lexer).split(u"\r\n"_qs);
    const QStringList want = QString::fromUtf16(NewLexerText).split(u"\r\n"_qs);
    // Comparing up to the shorter length shows which lines differ; the count checked afterwards
    // catches lines lost or added at the end.
    for (int i = 0; i < qMin(got.size(), want.size()); ++i)
        EXPECT_EQ(got[i].toStdString(), want[i].toStdString()) << "line " << i + 1;
    EXPECT_EQ(got.size(), want.size());
}

// A lexer with something of every kind, names pointing forwards and backwards.
void FillLexer(TSyntAnalyzer &Lexer, TSyntAnalyzer &Sub)
{
    // A new lexer already holds "Marked block" at index 0, so Keyword becomes style 1 and Comment
    // style 2; the tests below rely on these positions.
    TSyntaxFormat *keyword = Lexer.Formats()->Add();
    keyword->SetDisplayName(u"Keyword"_qs);
    keyword->SetFontStyle(fsBold);
    TSyntaxFormat *comment = Lexer.Formats()->Add();
    comment->SetDisplayName(u"Comment"_qs);
    comment->SetFontColor(clNavy);

    // Begin gets index 0 and End index 1. Begin names End as its closing rule and End names Begin
    // as its block, so a reader of the saved text meets one name before its rule exists and the
    // other after.
    TTagBlockCondition *begin = Lexer.BlockRules()->Add();
    TTagBlockCondition *end = Lexer.BlockRules()->Add();
    begin->SetDisplayName(u"Begin"_qs);
    end->SetDisplayName(u"End"_qs);
    TSingleTagCondition *c = begin->ConditionList()->Add();
    c->SetTagList({u"begin case"_qs});
    c->SetIgnoreCase(true);
    TSingleTagCondition *c2 = begin->ConditionList()->Add();
    c2->SetCondType(tcNotEqual);
    c2->SetTokenTypes(6);
    begin->SetBlockEnd(u"End"_qs);
    begin->SetStyleName(u"Keyword"_qs);
    begin->SetTreeItemStyle(u"Comment"_qs);
    begin->SetDynHighlight(dhBound);
    begin->SetHighlightPos(cpRange);
    TPen pen;
    pen.SetColor(clRed);
    begin->SetPen(pen);
    begin->SetGrammaRuleName(u"Decl"_qs);
    begin->SetAutoCloseText(u"end;\r\n"_qs);
    end->SetBlockType(btRangeEnd);
    end->ConditionList()->Add()->SetTagList({u"end"_qs});
    end->SetBlockName(u"Begin"_qs);
    end->SetStrictParent(true);
    end->SetStatesAdd(4);

    TTokenRule *word = Lexer.TokenRules()->Add();
    word->SetExpression(u"[a-z_]\\w*"_qs);
    word->SetTokenType(2);
    word->SetStyleName(u"Keyword"_qs);
    word->SetBlockName(u"Begin"_qs);
    word->SetColumnFrom(2);
    TTokenRule *quote = Lexer.TokenRules()->Add();
    quote->SetDisplayName(u"Chaîne 'simple'"_qs);
    quote->SetExpression(u"'.*?'"_qs);

    TCodeTemplate *t = Lexer.CodeTemplates()->Add();
    t->SetName(u"beg"_qs);
    t->SetDescription(u"begin block"_qs);
    t->SetCode({u"begin"_qs, u"  <caret>"_qs, u"end;"_qs});
    t->SetAdvanced(true);

    TSubAnalyzerRule *sub = Lexer.SubAnalyzers()->Add();
    sub->SetStartExpression(u"<\\?"_qs);
    sub->SetEndExpression(u"\\?>"_qs);
    sub->SetSyntAnalyzer(&Sub);
    sub->SetIncludeBounds(true);
    sub->SetStyleName(u"Comment"_qs);

    // The block rule was given the name Decl before this grammar existed, so the name has to be
    // bound once the grammar is there.
    Lexer.Gramma()->SetGramma(u"Decl = <Identifier> \"=\" ;"_qs);
    Lexer.SetSampleText({u"begin x end"_qs});
    Lexer.SetCollapseStyleName(u"Comment"_qs);
    Lexer.SetDefaultStyleName(u"Keyword"_qs);
    Lexer.SetExtentions(u"pas dpr"_qs);
    Lexer.SetLexerName(u"Pascal"_qs);
    Lexer.SetLineComment(u"//"_qs);
    // SkipSpaces here and Charset below differ from the values of a new lexer, true and
    // DEFAULT_CHARSET, so a setting lost in saving or loading shows.
    Lexer.SetSkipSpaces(false);
    Lexer.SetIdleAppendDelay(300);
    Lexer.SetCharset(RUSSIAN_CHARSET);
}

TEST(SyntAnalyzer, SavesAndLoadsBackEqualWithEveryNameBound)
{
    // The lexers share one owner, the only thing here that connects copy with sub when the text
    // names SubLexer. Declared first, it is destroyed last.
    TComponent owner;
    TSyntAnalyzer sub(&owner);
    sub.SetName(u"SubLexer"_qs);
    TSyntAnalyzer lexer(&owner);
    lexer.SetName(u"Main"_qs);
    FillLexer(lexer, sub);
    EXPECT_EQ(sub.MasterCount(), 1);
    ASSERT_NE(lexer.BlockRules()->Items(0)->GrammaRule(), nullptr);
    const QString text = Save(lexer);
    EXPECT_TRUE(text.contains(u"    ColumnFrom = 2\r\n"_qs));
    EXPECT_TRUE(text.contains(u"HighlightPos = cpRange"_qs));
    EXPECT_TRUE(text.contains(u"IgnoreAsParent = False"_qs));
    EXPECT_TRUE(text.contains(u"Pen.Color = clRed"_qs));
    EXPECT_TRUE(text.contains(u"SyntAnalyzer = SubLexer"_qs));
    EXPECT_TRUE(text.contains(u"Gramma.Gramma = "_qs));
    EXPECT_TRUE(text.contains(u"AutoCloseText = 'end;'#13#10"_qs));

    TSyntAnalyzer copy(&owner);
    copy.SetName(u"Copy"_qs);
    Load(copy, text);
    EXPECT_EQ(copy.Name(), u"Copy"_qs);
    // The name in the text does not rename the loaded lexer, so the header line is the only
    // difference allowed. The replacement works on a copy and leaves text intact.
    EXPECT_EQ(Save(copy), QString(text).replace(u"object Main:"_qs, u"object Copy:"_qs));

    TTagBlockCondition *begin = copy.BlockRules()->Items(0);
    TTagBlockCondition *end = copy.BlockRules()->Items(1);
    EXPECT_EQ(begin->BlockEndCond(), end);
    // The pointers must be those of copy's own styles, found again by name: Keyword at 1, Comment
    // at 2.
    EXPECT_EQ(begin->Style(), copy.Formats()->Items(1));
    EXPECT_EQ(begin->TreeItemStyleObj(), copy.Formats()->Items(2));
    EXPECT_NE(begin->GrammaRule(), nullptr);
    EXPECT_EQ(end->Block(), begin);
    EXPECT_EQ(copy.TokenRules()->Items(0)->Block(), begin);
    EXPECT_EQ(copy.TokenRules()->Items(0)->Style(), copy.Formats()->Items(1));
    // The sub-lexer is shared, not duplicated, so loading copy raises its master count from 1 to
    // 2.
    EXPECT_EQ(copy.SubAnalyzers()->Items(0)->SyntAnalyzer(), &sub);
    EXPECT_EQ(copy.SubAnalyzers()->Items(0)->Style(), copy.Formats()->Items(2));
    EXPECT_EQ(sub.MasterCount(), 2);
    EXPECT_EQ(copy.CollapseStyle(), copy.Formats()->Items(2));
    EXPECT_EQ(copy.DefStyle(), copy.Formats()->Items(1));
    EXPECT_EQ(copy.MarkedBlock(), copy.Formats()->Items(0));
    EXPECT_EQ(copy.CodeTemplates()->Items(0)->Code().size(), 3);
    EXPECT_EQ(copy.Charset(), RUSSIAN_CHARSET);
    // The Cyrillic charset of the lexer must reach the expression of a token rule as code page
    // 1251.
    EXPECT_EQ(copy.TokenRules()->Items(1)->RegExpr().CodePage(), 1251u);
}

TEST(SyntAnalyzer, AssignPairsRulesNamedLaterAndCopiesEverything)
{
    TComponent owner;
    TSyntAnalyzer sub(&owner);
    sub.SetName(u"SubLexer"_qs);
    TSyntAnalyzer lexer(&owner);
    lexer.SetName(u"Main"_qs);
    FillLexer(lexer, sub);
    TSyntAnalyzer copy(&owner);
    copy.SetName(u"Main2"_qs);
    // Begin at index 0 refers to End at index 1, which a copy made item by item has not created
    // yet when it reaches Begin; the link must still be in place at the end.
    copy.Assign(&lexer);
    EXPECT_EQ(copy.BlockRules()->Items(0)->BlockEndCond(), copy.BlockRules()->Items(1));
    EXPECT_EQ(copy.BlockRules()->Items(1)->Block(), copy.BlockRules()->Items(0));
    QString a = Save(lexer);
    QString b = Save(copy);
    EXPECT_EQ(b.replace(u"Main2"_qs, u"Main"_qs), a);
}

TEST(SyntAnalyzer, RemovedStylesAndRulesAreNeverReferenced)
{
    TSyntAnalyzer lexer;
    TSyntaxFormat *style = lexer.Formats()->Add();
    style->SetDisplayName(u"Fold"_qs);
    lexer.SetCollapseStyleName(u"Fold"_qs);
    TTokenRule *rule = lexer.TokenRules()->Add();
    rule->SetStyleName(u"Fold"_qs);
    TTagBlockCondition *block = lexer.BlockRules()->Add();
    rule->SetBlockName(block->DisplayName());
    ASSERT_EQ(lexer.CollapseStyle(), style);
    // Index 1 is Fold, after the marked block. Deleting it must clear the lexer's reference and
    // the token rule's alike, or both would keep pointing at a removed style.
    lexer.Formats()->Delete(1);
    EXPECT_EQ(lexer.CollapseStyle(), nullptr);
    EXPECT_EQ(rule->Style(), nullptr);
    lexer.BlockRules()->Delete(0);
    EXPECT_EQ(rule->Block(), nullptr);
}

// Told that the styles changed, an editor repaints and reads the lexer's styles at once: by
// then no reference may point at a style that is gone (an import replaces them all).
TEST(SyntAnalyzer, ClientsHearOfChangedStylesOnlyOnceNoneIsStale)
{
    struct TCheckingClient : IecSyntClient
    {
        TSyntAnalyzer *Lexer = nullptr;
        int Heard = 0;
        QStringList Stale;
        void FormatChanged() override
        {
            ++Heard;
            // Built anew on every call, because the references may change between two
            // notifications. A null reference is fine; one that Formats no longer lists is
            // recorded by its label.
            const std::pair<const char *, TSyntaxFormat *> styles[] = {
                {"default", Lexer->DefStyle()},
                {"marked block", Lexer->MarkedBlock()},
                {"current line", Lexer->CurrentLine()},
                {"search match", Lexer->SearchMatch()},
                {"collapse", Lexer->CollapseStyle()},
            };
            for (const auto &[name, style] : styles)
                if (style && !Lexer->Formats()->ValidItem(style))
                    Stale << QString::fromLatin1(name);
            for (int i = 0; i < Lexer->TokenRules()->Count(); ++i)
                if (TSyntaxFormat *style = Lexer->TokenRules()->Items(i)->Style();
                    style && !Lexer->Formats()->ValidItem(style))
                    Stale << u"token rule"_qs;
        }
        void Finished() override {}
    };
    const struct
    {
        const char *Label;
        std::function<void(TSyntAnalyzer &)> Change;
    } cases[] = {
        {"styles cleared", [](TSyntAnalyzer &L) { L.Formats()->Clear(); }},
        {"another lexer imported",
            [](TSyntAnalyzer &L) { Load(L, QString::fromUtf16(NewLexerText)); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        TSyntAnalyzer lexer;
        TSyntaxFormat *style = lexer.Formats()->Add();
        // The token rule below shares the default style, while the other references get a style of
        // their own, so one that is not cleared can be told by its label.
        lexer.SetDefStyle(style);
        lexer.SetMarkedBlock(lexer.Formats()->Add());
        lexer.SetCurrentLine(lexer.Formats()->Add());
        lexer.SetSearchMatch(lexer.Formats()->Add());
        lexer.SetCollapseStyle(lexer.Formats()->Add());
        lexer.TokenRules()->Add()->SetStyle(style);
        ASSERT_EQ(lexer.DefStyle(), style);
        TSyntMemoStrings text;
        text.SetTextStr(u"some text"_qs);
        TCheckingClient client;
        client.Lexer = &lexer;
        // The result is held until the end of the loop body, across the change. Declared after
        // lexer, text and client, it is destroyed before them.
        const auto analysis = lexer.AddClient(&client, [&text] { return &text; });
        c.Change(lexer);
        // Without a notification Stale would stay empty and the next check would prove nothing.
        EXPECT_GT(client.Heard, 0);
        EXPECT_TRUE(client.Stale.isEmpty()) << client.Stale.join(u", "_qs).toStdString();
    }
}

TEST(SyntAnalyzer, SeparateBlockDecision)
{
    TSyntAnalyzer lexer;
    TTagBlockCondition *block = lexer.BlockRules()->Add();
    EXPECT_TRUE(lexer.SeparateBlockAnalysis());
    block->SetStatesAdd(1);
    // A change made through SetStatesAdd is followed by a reset before the answer is read again;
    // the later changes to AlwaysSyncBlockAnal, the token rule's block and the sub-lexers show
    // without one.
    lexer.ResetSeparateBlocks();
    EXPECT_FALSE(lexer.SeparateBlockAnalysis()) << "state changes need each token";
    block->SetStatesAdd(0);
    lexer.ResetSeparateBlocks();
    EXPECT_TRUE(lexer.SeparateBlockAnalysis());
    lexer.SetAlwaysSyncBlockAnal(true);
    EXPECT_FALSE(lexer.SeparateBlockAnalysis());
    lexer.SetAlwaysSyncBlockAnal(false);
    EXPECT_TRUE(lexer.SeparateBlockAnalysis());

    TTokenRule *rule = lexer.TokenRules()->Add();
    rule->SetBlockName(block->DisplayName());
    EXPECT_FALSE(lexer.SeparateBlockAnalysis()) << "a token rule with a parent block";
    rule->SetBlockName(QString());
    EXPECT_TRUE(lexer.SeparateBlockAnalysis());

    TSyntAnalyzer sub;
    sub.SetAlwaysSyncBlockAnal(true);
    lexer.SubAnalyzers()->Add()->SetSyntAnalyzer(&sub);
    EXPECT_FALSE(lexer.SeparateBlockAnalysis()) << "a synchronous sub-lexer";
}

TEST(SyntAnalyzer, MasterLinksFollowTheSubLexerRules)
{
    TSyntAnalyzer master;
    {
        TSyntAnalyzer sub;
        TSubAnalyzerRule *a = master.SubAnalyzers()->Add();
        TSubAnalyzerRule *b = master.SubAnalyzers()->Add();
        a->SetSyntAnalyzer(&sub);
        b->SetSyntAnalyzer(&sub);
        // Two rules of one master count once, and the count falls to 0 only when the last of them
        // lets go.
        EXPECT_EQ(sub.MasterCount(), 1);
        a->SetSyntAnalyzer(nullptr);
        EXPECT_EQ(sub.MasterCount(), 1);
        b->SetSyntAnalyzer(nullptr);
        EXPECT_EQ(sub.MasterCount(), 0);
        a->SetSyntAnalyzer(&sub);
        a->SetSyntAnalyzer(&master);
        EXPECT_EQ(master.MasterCount(), 0) << "a lexer is never its own master";
        // Linked again so that sub leaves the inner scope while a rule of the longer-lived master
        // still points at it.
        a->SetSyntAnalyzer(&sub);
    }
    // The destroyed sub-lexer is forgotten.
    EXPECT_EQ(master.SubAnalyzers()->Items(0)->SyntAnalyzer(), nullptr);
}

// Positions count from 1 and the result is the matched length, 0 for no match. In
// "<SCRIPT>x</script>" the opening tag takes positions 1 to 8 and x is 9, so the end tag matches
// at 10 with length 9; case does not matter. The unbalanced "((" is no valid expression and
// matches nothing instead of raising an error.
TEST(SyntAnalyzer, SubLexerRuleMatching)
{
    TSubAnalyzerRules rules;
    TSubAnalyzerRule *rule = rules.Add();
    rule->SetStartExpression(u"<script>"_qs);
    rule->SetEndExpression(u"</script>"_qs);
    EXPECT_EQ(rule->MatchStart(u"<SCRIPT>x</script>"_qs, 1), 8);
    EXPECT_EQ(rule->MatchEnd(u"<SCRIPT>x</script>"_qs, 10), 9);
    EXPECT_EQ(rule->MatchStart(u"<SCRIPT>x</script>"_qs, 2), 0);
    rule->SetStartExpression(u"(("_qs);
    EXPECT_EQ(rule->MatchStart(u"(("_qs, 1), 0);
}

TEST(CodeTemplates, FindTemplate)
{
    TCodeTemplates list;
    TCodeTemplate *fresh = list.Add();
    EXPECT_EQ(fresh->Name(), QString());
    EXPECT_EQ(fresh->DisplayName(), QString());
    EXPECT_FALSE(fresh->Advanced());
    EXPECT_TRUE(fresh->Code().isEmpty());
    // An empty name is looked up like any other and finds the unnamed template; once that one has
    // a name, the same search finds nothing.
    EXPECT_EQ(list.FindTemplate(QString()), fresh);
    fresh->SetName(u"Begin"_qs);
    TCodeTemplate *lower = list.Add();
    lower->SetName(u"begin"_qs);
    // Begin and begin both match, and the one added first is returned.
    EXPECT_EQ(list.FindTemplate(u"BEGIN"_qs), fresh);
    EXPECT_EQ(list.FindTemplate(QString()), nullptr);
    TCodeTemplate copy;
    lower->SetCode({u"a"_qs, u"b"_qs});
    copy.Assign(lower);
    EXPECT_EQ(copy.Name(), u"begin"_qs);
    EXPECT_EQ(copy.Code(), (QStringList {u"a"_qs, u"b"_qs}));
}

} // namespace
