/*
 * Checks the shared resources of the syntax edit fields: two small lexers, a set of three images
 * and a reduced key mapping, all held by the one object that SyntaxEditsRes returns. The lexer
 * tests put a field on a shared lexer, wait for its analysis to finish and compare the tokens as
 * text with style names. The key tests first look at the mapping's table and then type into a
 * field that uses it. Since the object is shared, a test that changed a lexer or the mapping would
 * affect the ones after it.
 */
#include "engine/services/fields/editsres.h"
#include "engine/services/fields/syntaxedit.h"

#include "engine/memo/keys/keymapping.h"
#include "engine/memo/settings/imagelistcomponent.h"
#include "engine/text/syntax/clientanalyzer.h"
#include "engine/text/syntax/lexer.h"
#include "engine/text/syntax/lexerrules.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

namespace {

// A field analysed with one of the shared lexers.
struct TAnalysedField
{
    TCustomSyntaxEdit Edit;
    TAnalysedField(TSyntAnalyzer *Lexer, const QString &Text)
    {
        // The handler refers to this local variable. It has to be installed before the lexer and
        // text are set, so that the finish is not missed, and removed before the constructor
        // returns, as the variable is gone after that.
        bool finished = false;
        Edit.OnFinishAnalysis = [&finished](QObject *) { finished = true; };
        Edit.SetSyntaxAnalyzer(Lexer);
        Edit.SetText(Text);
        Edit.SyntObj()->CompleteAnalysis();
        // The bracket pairs are known once the finishing pass has handed its ranges over.
        EXPECT_TRUE(QTest::qWaitFor([&finished] { return finished; }, 10000));
        Edit.OnFinishAnalysis = nullptr;
    }
    // "text:style" for every token.
    QStringList Tokens() const
    {
        // End positions are exclusive, so a token's length is end minus start. A token without a
        // style is listed with nothing after the colon, as in "a:".
        QStringList out;
        const TClientSyntAnalyzer *anal = Edit.SyntObj();
        for (int i = 0; i < anal->TagCount(); ++i) {
            const TSyntToken &t = anal->Tags(i);
            const TSyntaxFormat *style = t.Style();
            out << Edit.Text().mid(t.StartPos(), t.EndPos() - t.StartPos()) + u':'
                    + (style ? style->DisplayName() : QString());
        }
        return out;
    }
};

TEST(EditsRes, OneInstanceWithItsParts)
{
    TSyntaxEditsRes *res = SyntaxEditsRes();
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(res, SyntaxEditsRes());
    EXPECT_EQ(res->Name(), QStringLiteral("SyntaxEditsRes"));
    EXPECT_EQ(res->IntTypesImages()->Count(), 3);
    EXPECT_EQ(res->IntTypesImages()->Images().Width(), 16);
    EXPECT_EQ(res->IntTypesPixmaps()->size(), 3);

    const TSyntAnalyzer *regex = res->Lex_RegExpressions();
    EXPECT_EQ(regex->LexerName(), QStringLiteral("Regular expressions"));
    EXPECT_EQ(regex->Formats()->Count(), 11);
    EXPECT_EQ(regex->TokenRules()->Count(), 11);
    EXPECT_EQ(regex->BlockRules()->Count(), 2);
    EXPECT_EQ(regex->TokenTypeNames(),
        (QStringList {u"Unknown"_qs, u"Comment"_qs, u"Sub Start"_qs, u"Sub End"_qs}));
    const TSyntAnalyzer *templ = res->Lex_SubstituteTempl();
    EXPECT_EQ(templ->Formats()->Count(), 3);
    EXPECT_EQ(templ->TokenRules()->Count(), 3);
}

TEST(EditsRes, RegularExpressionTokens)
{
    TSyntAnalyzer *lexer = SyntaxEditsRes()->Lex_RegExpressions();
    // Neighbouring plain characters form one token, but a repeater cuts off the character it
    // applies to: "abc" is one token and "a+" is two. The blank in "x # rest" yields no token.
    struct
    {
        QString Text;
        QStringList Tokens;
    } cases[] = {
        {u"(?#note)"_qs, {u"(?#note):Comment"_qs}},
        {u"(abc)"_qs, {u"(:Brackets"_qs, u"abc:Chars"_qs, u"):Brackets"_qs}},
        {u"\\d{2,4}"_qs, {u"\\d:Char class"_qs, u"{2,4}:block {}"_qs}},
        {u"(?i)a+|b"_qs,
            {u"(?i):Modifiers"_qs, u"a:Chars"_qs, u"+:Repeaters"_qs, u"|:Key chars"_qs,
                u"b:Chars"_qs}},
        {u"x # rest"_qs, {u"x:Chars"_qs, u"# rest:Comment"_qs}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Text.toStdString());
        TAnalysedField f(lexer, c.Text);
        EXPECT_EQ(f.Tokens(), c.Tokens);
    }
}

TEST(EditsRes, CaretBesideABracketHighlightsItsPair)
{
    TAnalysedField f(SyntaxEditsRes()->Lex_RegExpressions(), u"x(ab)y"_qs);
    // Asks the editor for the styles in force at one position, with the flags that include range
    // styles and dynamic ranges, and looks for the highlight by its display name.
    const auto highlighted = [&f](int Pos) {
        TStyleEntries list;
        f.Edit.GetStyleList(Pos, list,
            TCustomSyntaxMemo::gsRangeStyles | TCustomSyntaxMemo::gsDynamicRanges, false);
        for (int i = 0; i < list.Count(); ++i)
            if (list.Items(i).Style
                && list.Items(i).Style->DisplayName() == QStringLiteral("Brackets highlight"))
                return true;
        return false;
    };
    f.Edit.SetCaretPos(QPoint(0, 0));
    EXPECT_FALSE(highlighted(1));
    f.Edit.SetCaretPos(QPoint(2, 0)); // right after "("
    // The brackets of "x(ab)y" are at offsets 1 and 4. With the caret at 2 both are highlighted
    // and the text between them is not; with the caret at 0, beside x, there is no highlight.
    EXPECT_TRUE(highlighted(1));
    EXPECT_TRUE(highlighted(4));
    EXPECT_FALSE(highlighted(2));
}

TEST(EditsRes, TemplateTokens)
{
    TAnalysedField f(SyntaxEditsRes()->Lex_SubstituteTempl(), u"a\\1b\\n"_qs);
    EXPECT_EQ(f.Tokens(),
        (QStringList {u"a:"_qs, u"\\1:sub-expression"_qs, u"b:"_qs, u"\\n:Excape character"_qs}));
}

TEST(EditsRes, ReducedKeyMapping)
{
    TSyntKeyMapping *mapping = SyntaxEditsRes()->CtrlKeyMapping();
    // Each navigation hundred holds 20 commands, so the first takes indexes 0 to 19, 101 follows
    // at 20, and index 60 is the first entry after all three.
    ASSERT_EQ(mapping->Items()->Count(), 131);
    // 1 to 16, then 18, 19, 20, 17 in each of the three navigation hundreds.
    const QList<int> at15 {16, 18, 19, 20, 17, 101};
    for (int i = 0; i < at15.size(); ++i)
        EXPECT_EQ(mapping->Items()->Items(15 + i)->Command(), at15[i]);
    EXPECT_EQ(mapping->Items()->Items(60)->Command(), 311);
    EXPECT_EQ(mapping->Items()->Items(130)->Command(), 625);
    EXPECT_EQ(mapping->CommandByID(301)->KeyStrokes()->Count(), 2);
    EXPECT_EQ(mapping->CommandByID(600), nullptr); // no search commands
    EXPECT_NO_THROW(mapping->Validate());
}

TEST(EditsRes, SearchFieldKeys)
{
    TCustomSyntaxEdit edit;
    edit.SetKeyMapping(SyntaxEditsRes()->CtrlKeyMapping());
    edit.show();
    QApplication::setActiveWindow(&edit);
    edit.setFocus();
    QTest::keyClicks(&edit, "abc");
    ASSERT_EQ(edit.Text(), u"abc"_qs);
    QTest::keyClick(&edit, Qt::Key_Z, Qt::ControlModifier);
    // One undo removes the whole typed run, whereas the redo below brings back only its first
    // character. Alt+Backspace is a second key for undo.
    EXPECT_EQ(edit.Text(), u""_qs);
    QTest::keyClick(&edit, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(edit.Text(), u"a"_qs); // typing redoes a character at a time
    QTest::keyClick(&edit, Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_EQ(edit.Text(), u""_qs);
    QTest::keyClicks(&edit, "xyz");
    QTest::keyClick(&edit, Qt::Key_F, Qt::ControlModifier);
    // Ctrl+F has no command in this mapping and must leave the text as it is.
    EXPECT_EQ(edit.Text(), u"xyz"_qs);
    QTest::keyClick(&edit, Qt::Key_Y, Qt::ControlModifier);
    // Ctrl+Y clears the single line here; redo is on Ctrl+Shift+Z.
    EXPECT_EQ(edit.Text(), u""_qs);
}

} // namespace
