/*
 * Checks the memo's line commands: commenting, sorting, moving, duplicating, breaking and aligning
 * lines, converting tabs and changing the case of keywords. Tables of texts are written with \n
 * and run once for each of the three line breaks, with the store's format set to match, so a
 * command that inserts a break of the wrong kind fails. Those tables also check that a change is
 * one undo step that brings the old text back. Commands that need tokens or blocks get a small
 * lexer, attached before the command runs and detached before the memo is destroyed.
 */
#include "engine/text/styles/styles.h"
#include "engine/text/syntax/clientanalyzer.h"
#include "engine/text/syntax/lexer.h"
#include "engine/text/syntax/lexerrules.h"
#include "tests/engine/memo/layout/memoview.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QThread>
#include <gtest/gtest.h>
#include <random>
#include <string>

namespace {

using M = TCustomSyntaxMemo;

QString Text(M &Memo)
{
    return Memo.Lines()->GetTextStr();
}

// A text as a failure message shows it: line breaks and tabs spelled out.
std::string Shown(const QString &S)
{
    QString out = S;
    out.replace(QLatin1Char('\r'), QLatin1String("\\r"))
        .replace(QLatin1Char('\n'), QLatin1String("\\n"))
        .replace(QLatin1Char('\t'), QLatin1String("\\t"));
    return out.toStdString();
}

// Texts are written with "\n"; Break puts the text's own line break in their place.
QString WithBreak(const char *S, const QString &Break)
{
    return QString::fromUtf8(S).replace(QLatin1Char('\n'), Break);
}

TTextFormat FormatOf(const QString &Break)
{
    // The whole string is compared, so "\r\n" is not taken for a lone CR. Whatever is neither a
    // lone CR nor a lone LF counts as CR LF.
    return Break == QLatin1String("\r") ? tfCR : Break == QLatin1String("\n") ? tfNL : tfCR_NL;
}

const QString Breaks[] = {QStringLiteral("\r\n"), QStringLiteral("\n"), QStringLiteral("\r")};

// An editor over a text with the given line break, which the store knows as its format.
struct TLinesView : TMemoView
{
    TLinesView(const char *S, const QString &Break) : TMemoView(WithBreak(S, Break))
    {
        // Set once the text is in place and before any command runs, so that the breaks a command
        // inserts can be compared with the text's own.
        Memo.Lines()->TextFormat = FormatOf(Break);
    }
};

// Checks that the operation was one undo step that gives the text back whole.
void ExpectOneUndo(M &Memo, const QString &Before)
{
    // Counts all the steps in the history, so it fits only a memo whose single edit was the
    // command under test. It leaves the memo with the old text.
    EXPECT_EQ(UndoSteps(Memo), 1);
    Memo.Undo();
    EXPECT_EQ(Shown(Text(Memo)), Shown(Before));
}

// Words, "//" comments, strings and braces that open blocks closing with "}".
struct TCodeLexer
{
    TSyntAnalyzer Lexer;
    explicit TCodeLexer(
        TTagBlockCondition::TAutoCloseMode Mode = TTagBlockCondition::acmCloseOpened)
    {
        Lexer.SetIdleAppendDelayInit(0);
        Lexer.SetIdleAppendDelay(0);
        Lexer.SetLineComment(QStringLiteral("//"));
        // Characters that none of these match, such as + - ? and :, belong to no token, and the
        // alignment cases rely on that. A block comment runs across line breaks, as [^*] takes
        // them too, while line comments and strings stop at the break.
        for (const char *expression :
            {"//[^\\r\\n]*", "/\\*[^*]*\\*/", "\"[^\"\\r\\n]*\"", "\\w+", "[{}();=,]"}) {
            TTokenRule *rule = Lexer.TokenRules()->Add();
            rule->SetExpression(QString::fromLatin1(expression));
            rule->SetTokenType(1);
        }
        TTagBlockCondition *open = Lexer.BlockRules()->Add();
        open->SetDisplayName(QStringLiteral("Brace"));
        open->ConditionList()->Add()->SetTagList({QStringLiteral("{")});
        open->SetAutoCloseMode(Mode);
        open->SetAutoCloseText(QStringLiteral("}"));
        TTagBlockCondition *close = Lexer.BlockRules()->Add();
        close->SetDisplayName(QStringLiteral("Brace end"));
        close->SetBlockType(btRangeEnd);
        close->ConditionList()->Add()->SetTagList({QStringLiteral("}")});
        // The two rules are linked by name, so the closing rule must have its name before this
        // line.
        open->SetBlockEnd(close->DisplayName());
    }
};

// Sets the default locale for one scope.
struct TLocaleScope
{
    // QLocale's default constructor copies the current default locale, and members are set up
    // before the constructor's body runs, so this holds the locale from before the change. Nested
    // scopes therefore unwind in the right order.
    QLocale Saved;
    explicit TLocaleScope(const QLocale &Locale) { QLocale::setDefault(Locale); }
    ~TLocaleScope() { QLocale::setDefault(Saved); }
};

TEST(LineOps, CommentAndUncommentTouchOnlyALeadingMarker)
{
    const struct
    {
        const char *Label;
        bool Comment;
        // Lines count from 0 and both ends belong to the range. A Last of -1 runs to the end of
        // the text.
        int First, Last;
        const char *Text;
        const char *Expected;
    } cases[] = {
        {"comment every line, blank ones too", true, 0, 2, "a\n\n  b", "//a\n//\n//  b"},
        {"comment a part", true, 1, 1, "a\nb\nc", "a\n//b\nc"},
        {"to the last line", true, 1, -1, "a\nb\nc", "a\n//b\n//c"},
        {"uncomment at the start", false, 0, 1, "//a\n//b", "a\nb"},
        {"uncomment after the indentation", false, 0, 0, "  \t//a = 1;", "  \ta = 1;"},
        {"a trailing comment stays", false, 0, 0, "x = 1; // note", "x = 1; // note"},
        {"a marker in a string stays", false, 0, 0, "s = \"//\";", "s = \"//\";"},
        {"only the first marker goes", false, 0, 0, "//x // y", "x // y"},
        {"a line without a marker is left", false, 0, 1, "a\n//b", "a\nb"},
    };
    TCodeLexer lexer;
    for (const QString &brk : Breaks) {
        for (const auto &c : cases) {
            // The size is printed because "\r\n" and "\r" begin with the same character: the three
            // breaks show as 213, 110 and 113.
            SCOPED_TRACE(
                testing::Message() << c.Label << " " << brk.size() << int(brk[0].unicode()));
            TLinesView v(c.Text, brk);
            v.Memo.SetSyntaxAnalyzer(&lexer.Lexer);
            const QString before = Text(v.Memo);
            v.Memo.SetCaretPos(QPoint(1, 0));
            v.Memo.LineComments(c.Comment, c.First, c.Last);
            EXPECT_EQ(Shown(Text(v.Memo)), Shown(WithBreak(c.Expected, brk)));
            // The caret keeps its column even where "//" was put in front of it: the marker does
            // not push it along.
            EXPECT_EQ(v.Memo.CaretPos(), QPoint(1, 0));
            if (before != Text(v.Memo))
                ExpectOneUndo(v.Memo, before);
            // One lexer serves all the cases, so each memo lets go of it before it is destroyed.
            v.Memo.SetSyntaxAnalyzer(nullptr);
        }
    }
}

TEST(LineOps, CommentsFollowTheSelectionAndNeedAMarker)
{
    TCodeLexer lexer;
    TMemoView v(QStringLiteral("a\r\nb\r\nc\r\nd"));
    v.Memo.SetSyntaxAnalyzer(&lexer.Lexer);
    v.Memo.SetSelection(3, 6); // from the start of line 1 to the start of line 3
    v.Memo.LineComments(true);
    EXPECT_EQ(Shown(Text(v.Memo)), Shown(QStringLiteral("a\r\n//b\r\n//c\r\nd")));
    // From here on the commands lack what they need, first the comment marker and then the lexer.
    // Both calls must leave the text as it is instead of inserting or removing anything.
    lexer.Lexer.SetLineComment(QString());
    v.Memo.LineComments(true, 0, 3);
    EXPECT_EQ(Shown(Text(v.Memo)), Shown(QStringLiteral("a\r\n//b\r\n//c\r\nd"))) << "no marker";
    v.Memo.SetSyntaxAnalyzer(nullptr);
    v.Memo.LineComments(false, 0, 3);
    EXPECT_EQ(Shown(Text(v.Memo)), Shown(QStringLiteral("a\r\n//b\r\n//c\r\nd"))) << "no lexer";
}

TEST(LineOps, SortUsesCollationColumnsAndEndsTheLastLine)
{
    const struct
    {
        const char *Label;
        bool Ascending, CaseSensitive;
        // To belongs to the range, with -1 for the last line. Column is where the sort key starts:
        // with 2, "x c" is sorted by "c", and the one-character line "y" has an empty key and
        // comes first.
        int From, To, Column;
        const char *Text;
        const char *Expected;
    } cases[] = {
        {"missing last break", true, false, 0, -1, 0, "b\na\nc", "a\nb\nc\n"},
        {"descending", false, false, 0, -1, 0, "b\na\nc\n", "c\nb\na\n"},
        {"accents collate beside their letter", true, false, 0, -1, 0, "f\né\ne\nd",
            "d\ne\né\nf\n"},
        {"case-insensitive interleaves", true, false, 0, -1, 0, "B\na\nC\nb", "a\nB\nb\nC\n"},
        {"column key", true, false, 0, -1, 2, "x c\ny a\nz b\n", "y a\nz b\nx c\n"},
        {"short lines are empty keys", true, false, 0, -1, 2, "x c\ny\nz b\n", "y\nz b\nx c\n"},
        {"a part of the text", true, false, 1, 3, 0, "z\nc\nb\na\ny", "z\na\nb\nc\ny"},
        {"two lines stay as they are", true, false, 0, 1, 0, "b\na\nc", "b\na\nc"},
        {"out of the text", true, false, 5, -1, 0, "b\na\nc", "b\na\nc"},
        {"already in order", true, false, 0, -1, 0, "a\nb\nc\n", "a\nb\nc\n"},
    };
    // By character code é would come after f. With French collation it has to land between e and
    // f.
    TLocaleScope french(QLocale(QLocale::French, QLocale::France));
    for (const QString &brk : Breaks) {
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << c.Label << " " << int(brk.back().unicode()));
            TLinesView v(c.Text, brk);
            const QString before = Text(v.Memo);
            v.Memo.SortLines(c.Ascending, c.CaseSensitive, c.From, c.To, c.Column);
            EXPECT_EQ(Shown(Text(v.Memo)), Shown(WithBreak(c.Expected, brk)));
            // A range already in order, a range of two lines and one past the end must leave the
            // history as untouched as the text; a step that changed nothing would be counted here.
            if (before != Text(v.Memo))
                ExpectOneUndo(v.Memo, before);
            else
                EXPECT_EQ(UndoSteps(v.Memo), 0);
        }
    }
    // Case-sensitive collation still puts a letter's cases together, lower case first.
    TMemoView v(QStringLiteral("b\r\nB\r\na\r\nA\r\n"));
    v.Memo.SortLines(true, true, 0, -1, 0);
    EXPECT_EQ(Shown(Text(v.Memo)), Shown(QStringLiteral("a\r\nA\r\nb\r\nB\r\n")));
    // Without a language's collation too, ignoring case interleaves.
    TLocaleScope plain(QLocale::c());
    TMemoView c(QStringLiteral("B\r\na\r\nC\r\nb\r\n"));
    c.Memo.SortLines(true, false, 0, -1, 0);
    EXPECT_EQ(Shown(Text(c.Memo)), Shown(QStringLiteral("a\r\nB\r\nb\r\nC\r\n")));
}

TEST(LineOps, SortSelectionKeepsTheLinesSelected)
{
    TMemoView v(QStringLiteral("z\r\nc\r\nb\r\na\r\ny"));
    v.Memo.SetSelection(3, 6); // from line 1 to the start of line 3
    EXPECT_FALSE(v.Memo.CanSortSelection()) << "two lines do not sort";
    v.Memo.SortSelection(true, false);
    EXPECT_EQ(Shown(Text(v.Memo)), Shown(QStringLiteral("z\r\nc\r\nb\r\na\r\ny")));
    // QPoint serves only as a pair here, to compare start and length in one go.
    EXPECT_EQ(QPoint(v.Memo.SelStart(), v.Memo.SelLength()), QPoint(3, 6));
    // Lines start at 0, 3, 6, 9 and 12, so the selection now ends at 12 and covers three whole
    // lines, the smallest number that sorts.
    v.Memo.SetSelection(3, 9);
    ASSERT_TRUE(v.Memo.CanSortSelection());
    v.Memo.SortSelection(true, false);
    EXPECT_EQ(Shown(Text(v.Memo)), Shown(QStringLiteral("z\r\na\r\nb\r\nc\r\ny")));
    EXPECT_EQ(v.Memo.SelStart(), 3);
    EXPECT_EQ(v.Memo.SelLength(), 9);
    v.Memo.SetReadOnly(true);
    EXPECT_FALSE(v.Memo.CanSortSelection());
    v.Memo.SetReadOnly(false);
    v.Memo.ResetSelection();
    EXPECT_FALSE(v.Memo.CanSortSelection()) << "no selection";

    // A column block keys on its left column and stays as it was.
    TMemoView b(QStringLiteral("1 c\r\n2 a\r\n3 b"));
    SelectColumns(b.Memo, 2, 0, 3, 2);
    ASSERT_TRUE(b.Memo.HaveSelection());
    b.Memo.SortSelection(true, false);
    EXPECT_EQ(Shown(Text(b.Memo)), Shown(QStringLiteral("2 a\r\n3 b\r\n1 c\r\n")));
    EXPECT_EQ(b.Memo.SelectMode(), M::msColumn);
    EXPECT_EQ(b.Memo.SelRect(), QRect(QPoint(2, 0), QPoint(3, 2)));
}

TEST(LineOps, MoveLinesSwapsWithTheNeighbour)
{
    // In two rows the last line, which has no break, changes places with its neighbours, and the
    // text ends up one break longer. "A\nB\nC" with its last two lines moved up gives "B\nC\nA\n":
    // C now needs a break after it, and A keeps its own.
    const struct
    {
        const char *Label;
        bool Up;
        int First, Last; // Last -1: no selection, the caret on First
        const char *Text;
        bool Can;
        const char *Expected;
    } cases[] = {
        {"caret line down", false, 0, -1, "A\nB\nC", true, "B\nA\nC"},
        {"caret line up", true, 1, -1, "A\nB\nC", true, "B\nA\nC"},
        {"a block down", false, 0, 1, "A\nB\nC\nD", true, "C\nA\nB\nD"},
        {"last two up without a final break", true, 1, 2, "A\nB\nC", true, "B\nC\nA\n"},
        {"down onto a last line without a break", false, 0, 1, "A\nB\nC", true, "C\nA\nB\n"},
        {"first line cannot go up", true, 0, -1, "A\nB", false, "A\nB"},
        {"last line cannot go down", false, 1, -1, "A\nB", false, "A\nB"},
    };
    for (const QString &brk : Breaks) {
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << c.Label << " " << int(brk.back().unicode()));
            TLinesView v(c.Text, brk);
            if (c.Last < 0) {
                v.Memo.SetCaretPos(QPoint(1, c.First));
            } else {
                // From the start of First over the line break of Last (the text end when none).
                const int s = v.Memo.CaretPosToStrPos(QPoint(0, c.First));
                const int e = c.Last + 1 < v.Memo.Lines()->Count()
                    ? v.Memo.CaretPosToStrPos(QPoint(0, c.Last + 1))
                    : v.Memo.TextLength();
                v.Memo.SetSelection(s, e - s);
            }
            const QString before = Text(v.Memo);
            // SubString counts characters from 1 and SelStart from 0, hence the + 1.
            const QString selected
                = v.Memo.Lines()->SubString(v.Memo.SelStart() + 1, v.Memo.SelLength());
            const int caretLine = v.Memo.CaretPos().y();
            EXPECT_EQ(v.Memo.CanMoveSelLines(c.Up), c.Can);
            v.Memo.MoveSelLines(c.Up);
            EXPECT_EQ(Shown(Text(v.Memo)), Shown(WithBreak(c.Expected, brk)));
            // A refused move has no new place and no undo step to check. The unchanged text was
            // compared just above.
            if (!c.Can)
                continue;
            // The caret goes along with its line, one up or one down, whether or not anything was
            // selected.
            EXPECT_EQ(v.Memo.CaretPos().y(), caretLine + (c.Up ? -1 : 1));
            if (c.Last >= 0) {
                // The same lines stay selected at their new place.
                EXPECT_EQ(v.Memo.Lines()->StrToCaret(v.Memo.SelStart()),
                    QPoint(0, c.First + (c.Up ? -1 : 1)));
                // Compares the selected characters and not just the start, so a selection that
                // gained or lost a break at its end would fail.
                EXPECT_EQ(
                    v.Memo.Lines()->SubString(v.Memo.SelStart() + 1, v.Memo.SelLength()), selected);
            }
            ExpectOneUndo(v.Memo, before);
        }
    }
}

TEST(LineOps, MoveLinesKeepsAColumnBlock)
{
    TMemoView v(QStringLiteral("ab\r\ncd\r\nef"));
    SelectColumns(v.Memo, 0, 0, 1, 1);
    ASSERT_TRUE(v.Memo.CanMoveSelLines(false));
    v.Memo.MoveSelLines(false);
    EXPECT_EQ(Shown(Text(v.Memo)), Shown(QStringLiteral("ef\r\nab\r\ncd\r\n")));
    EXPECT_EQ(v.Memo.SelectMode(), M::msColumn);
    // Line "ef" went above the block, so its corners moved down by one line, from (0,0) and (1,1)
    // to (0,1) and (1,2), with the columns unchanged.
    EXPECT_EQ(v.Memo.SelRect(), QRect(QPoint(0, 1), QPoint(1, 2)));
}

TEST(LineOps, PaddingBelowTheTextUsesItsLineBreak)
{
    for (const QString &brk : Breaks) {
        SCOPED_TRACE(int(brk.back().unicode()));
        TLinesView v("ab", brk);
        v.Memo.SetOptionsEx(v.Memo.OptionsEx() | M::soVirtualCaretPos);
        v.Memo.SetCaretPos(QPoint(1, 2));
        v.Memo.InsertText(QStringLiteral("x"));
        EXPECT_EQ(Shown(Text(v.Memo)), Shown(WithBreak("ab\n\n x", brk)));
    }
}

TEST(LineOps, DuplicateLineKeepsTheTwoLinesApart)
{
    const struct
    {
        int Line;
        const char *Text;
        const char *Expected;
    } cases[] = {
        {0, "a\nb", "a\na\nb"},
        {1, "a\nb", "a\nb\nb"},
        {1, "a\nb\n", "a\nb\nb\n"},
        {2, "a\nb", "a\nb"},
        {-1, "a\nb", "a\nb"},
    };
    for (const QString &brk : Breaks) {
        for (const auto &c : cases) {
            SCOPED_TRACE(
                testing::Message() << c.Line << " " << c.Text << int(brk.back().unicode()));
            TLinesView v(c.Text, brk);
            const QString before = Text(v.Memo);
            v.Memo.DuplicateLine(c.Line);
            EXPECT_EQ(Shown(Text(v.Memo)), Shown(WithBreak(c.Expected, brk)));
            if (before != Text(v.Memo))
                ExpectOneUndo(v.Memo, before);
        }
    }
}

TEST(LineOps, NewLineIndentsAndClosesOpenBlocks)
{
    using TAC = TTagBlockCondition;
    const struct
    {
        const char *Label;
        // acmCloseOpened takes the innermost block that is still open, acmCloseNearest the nearest
        // one even if it is closed. After "{\n    { }" the first closes the outer brace at indent
        // 0 and puts the caret at 0 + 2 = 2. The second writes another "}" at indent 4 and puts
        // the caret at 4 + 2 = 6.
        TAC::TAutoCloseMode Mode;
        // When set, all the blocks open at the caret are closed, each brace on its own line,
        // starting with the innermost. Otherwise one block is closed and the outer ones stay open.
        bool Multi;
        const char *Text;
        QPoint Caret;
        // The blanks put after a plain break: 2 turns "ab" into "a" and "  b". The rows that close
        // a block pass 0 and get their indentation from the block's line plus the block indent of
        // 2, so "  f {" leads to an inner line with 4 blanks.
        int Indent;
        const char *Expected;
        QPoint CaretAfter;
    } cases[] = {
        {"plain break with indent", TAC::acmCloseOpened, false, "ab", {1, 0}, 2, "a\n  b", {2, 1}},
        {"closes the open block", TAC::acmCloseOpened, false, "f {", {3, 0}, 0, "f {\n  \n}",
            {2, 1}},
        {"keeps the block's indentation", TAC::acmCloseOpened, false, "  f {", {5, 0}, 0,
            "  f {\n    \n  }", {4, 1}},
        {"innermost only", TAC::acmCloseOpened, false, "{\n  {", {3, 1}, 0, "{\n  {\n    \n  }",
            {4, 2}},
        {"all of them, innermost first", TAC::acmCloseOpened, true, "{\n  {", {3, 1}, 0,
            "{\n  {\n    \n  }\n}", {4, 2}},
        {"a closed block is no reason", TAC::acmCloseOpened, false, "{ }", {3, 0}, 0, "{ }\n",
            {0, 1}},
        {"inside a token nothing closes", TAC::acmCloseOpened, false, "{ ab", {3, 0}, 0, "{ a\nb",
            {0, 1}},
        {"disabled rule", TAC::acmDisabled, false, "f {", {3, 0}, 0, "f {\n", {0, 1}},
        {"the open block closes", TAC::acmCloseOpened, false, "{\n    { }", {7, 1}, 0,
            "{\n    { }\n  \n}", {2, 2}},
        {"the nearest block of its rule closes", TAC::acmCloseNearest, false, "{\n    { }", {7, 1},
            0, "{\n    { }\n      \n    }", {6, 2}},
    };
    for (const QString &brk : Breaks) {
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << c.Label << " " << int(brk.back().unicode()));
            // The close mode is part of the lexer's rules, so each case builds a lexer of its own.
            TCodeLexer lexer(c.Mode);
            TLinesView v(c.Text, brk);
            // A single-line memo takes no break at all, so without this the command would do
            // nothing.
            v.Memo.SetMultiLine(true);
            v.Memo.SetBlockIndent(2);
            v.Memo.SetOptionsEx(v.Memo.OptionsEx().setFlag(M::soMultiAutoClose, c.Multi));
            v.Memo.SetSyntaxAnalyzer(&lexer.Lexer);
            const QString before = Text(v.Memo);
            v.Memo.SetCaretPos(c.Caret);
            v.Memo.InsertNewLine(c.Indent, false, false);
            EXPECT_EQ(Shown(Text(v.Memo)), Shown(WithBreak(c.Expected, brk)));
            EXPECT_EQ(v.Memo.CaretPos(), c.CaretAfter);
            // The break, the indentation and the closing braces have to go back together, in one
            // undo.
            ExpectOneUndo(v.Memo, before);
            v.Memo.SetSyntaxAnalyzer(nullptr);
        }
    }
}

TEST(LineOps, NewLineBreakKindsAndCaretOptions)
{
    TCodeLexer lexer;
    {
        TMemoView v(QStringLiteral("f {"));
        v.Memo.SetMultiLine(true);
        v.Memo.SetOptionsEx(v.Memo.OptionsEx() | M::soDisableAutoClose);
        v.Memo.SetSyntaxAnalyzer(&lexer.Lexer);
        v.Memo.SetCaretStrPos(3);
        v.Memo.InsertNewLine(0, true, false);
        EXPECT_EQ(Shown(Text(v.Memo)), Shown(QStringLiteral("f {\r\n"))) << "auto-close off";
        EXPECT_EQ(v.Memo.CaretStrPos(), 3) << "the caret stays";
        v.Memo.SetSyntaxAnalyzer(nullptr);
    }
    {
        TMemoView v(QStringLiteral("ab"));
        v.Memo.SetMultiLine(true);
        v.Memo.SetCaretStrPos(1);
        // The third argument asks for a soft break, a lone LF, even though the text uses CR LF.
        v.Memo.InsertNewLine(0, false, true);
        EXPECT_EQ(Shown(Text(v.Memo)), Shown(QStringLiteral("a\nb")))
            << "a soft break in a CR LF text";
    }
    {
        TMemoView v(QStringLiteral("ab"));
        v.Memo.SetMultiLine(false);
        v.Memo.SetCaretStrPos(1);
        v.Memo.InsertNewLine(0, false, false);
        EXPECT_EQ(Shown(Text(v.Memo)), Shown(QStringLiteral("ab"))) << "single-line control";
    }
}

TEST(LineOps, CaretInText)
{
    TMemoView v(QStringLiteral("abc\r\nd"));
    const struct
    {
        // A caret may stand behind the last character, so (3,0) belongs to "abc" and (4,0) does
        // not, though a line break follows there. Negative values and lines past the last one are
        // outside.
        QPoint Pos;
        bool In;
    } cases[] = {{{0, 0}, true}, {{3, 0}, true}, {{4, 0}, false}, {{1, 1}, true}, {{0, 2}, false},
        {{-1, 0}, false}, {{0, -1}, false}};
    for (const auto &c : cases)
        EXPECT_EQ(v.Memo.CaretInText(c.Pos), c.In) << c.Pos.x() << "," << c.Pos.y();
}

// Only blanks differ between two texts.
QString NonBlank(QString S)
{
    // Line breaks stay in, so a token that ended up on another line would show as a difference
    // too.
    S.remove(QLatin1Char(' '));
    S.remove(QLatin1Char('\t'));
    return S;
}

TEST(LineOps, AlignTokensMovesOnlyBlanks)
{
    const struct
    {
        const char *Label;
        int From, To;
        // Each token is padded to the widest one in its column and followed by one blank: "a" gets
        // three blanks to match "beta" and one more before "=". Characters outside any token widen
        // the one before them: "long+ ?" takes 7 columns, so the 1 and the 2 both go to column 8.
        const char *Text;
        const char *Expected;
    } cases[] = {
        {"columns", 0, 2, "a = 1;\nbeta = 22;\nc = 3;", "a    = 1  ;\nbeta = 22 ;\nc    = 3  ;"},
        {"unmatched characters stay with the token before", 0, 1, "x+1\nlong+ ?2",
            "x+      1\nlong+ ? 2"},
        {"the first line's indentation", 0, 1, "  a = 1\n b = 2", "  a = 1\n  b = 2"},
        {"a line without tokens", 0, 2, "a = 1\n\n+ -\nb = 2", "a = 1\n\n+ -\nb = 2"},
        {"a comment from an earlier line", 1, 2, "/* a\nb */ x\ny  = 1", "/* a\nb */ x\ny  = 1"},
        {"equal bounds", 1, 1, "a = 1\nbb  =  2", "a = 1\nbb  =  2"},
        {"a trailing comment keeps its blanks", 0, 1, "a = 1 // x  y\nbb = 2",
            "a  = 1 // x  y\nbb = 2"},
    };
    TCodeLexer lexer;
    for (const QString &brk : Breaks) {
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << c.Label << " " << int(brk.back().unicode()));
            TLinesView v(c.Text, brk);
            v.Memo.SetSyntaxAnalyzer(&lexer.Lexer);
            const QString before = Text(v.Memo);
            v.Memo.AlignTokens(c.From, c.To);
            EXPECT_EQ(Shown(Text(v.Memo)), Shown(WithBreak(c.Expected, brk)));
            EXPECT_EQ(NonBlank(Text(v.Memo)), NonBlank(before)) << "nothing lost";
            if (before != Text(v.Memo))
                ExpectOneUndo(v.Memo, before);
            v.Memo.SetSyntaxAnalyzer(nullptr);
        }
    }
    // Aligning would change this text, as the last check of the test shows. An unchanged text
    // therefore means that the call was refused, for want of an analysis, for read-only or for a
    // single line.
    TMemoView v(QStringLiteral("a = 1\r\nbb = 2"));
    v.Memo.AlignTokens(0, 1);
    EXPECT_EQ(Shown(Text(v.Memo)), Shown(QStringLiteral("a = 1\r\nbb = 2"))) << "no analysis";
    v.Memo.SetSyntaxAnalyzer(&lexer.Lexer);
    v.Memo.SetReadOnly(true);
    v.Memo.AlignTokens(0, 1);
    EXPECT_EQ(Shown(Text(v.Memo)), Shown(QStringLiteral("a = 1\r\nbb = 2"))) << "read-only";
    v.Memo.SetReadOnly(false);
    v.Memo.SetSelection(0, 4);
    v.Memo.AlignTokensSel();
    EXPECT_EQ(Shown(Text(v.Memo)), Shown(QStringLiteral("a = 1\r\nbb = 2"))) << "one selected line";
    v.Memo.SetSelection(0, 8);
    v.Memo.AlignTokensSel();
    EXPECT_EQ(Shown(Text(v.Memo)), Shown(QStringLiteral("a  = 1\r\nbb = 2")));
    v.Memo.SetSyntaxAnalyzer(nullptr);
}

TEST(LineOps, AlignLinesPutsSeparatorsInOneColumn)
{
    const struct
    {
        const char *Label;
        QStringList Tokens;
        // The column of the first line counts instead of the furthest one. In the second row that
        // is 2: the "=" of "beta" already stands further right and stays, as the command adds
        // blanks but takes none away.
        bool ByFirst;
        // In "a: b = c" the "=" at column 5 counts and not the ":" at 1, so "xx" is padded to 5.
        // Columns count as shown on screen: after a tab to column 8, the "=" behind "a" stands at
        // 9, and "bb" gets 7 blanks to reach it.
        const char *Text;
        const char *Expected;
    } cases[] = {
        {"to the furthest", {"="}, false, "a = 1\nbeta = 2\nc=3", "a    = 1\nbeta = 2\nc    =3"},
        {"by the first line", {"="}, true, "a = 1\nbeta = 2\nc=3", "a = 1\nbeta = 2\nc =3"},
        {"the last of the separators found", {":", "="}, false, "a: b = c\nxx = 1",
            "a: b = c\nxx   = 1"},
        {"tabs count to their stop", {"="}, false, "\ta=1\nbb=2", "\ta=1\nbb       =2"},
        {"lines without a separator stay", {"="}, false, "a = 1\nnone\nbb = 2",
            "a  = 1\nnone\nbb = 2"},
        {"no separator anywhere", {"="}, false, "a\nb", "a\nb"},
    };
    for (const QString &brk : Breaks) {
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << c.Label << " " << int(brk.back().unicode()));
            TLinesView v(c.Text, brk);
            const QString before = Text(v.Memo);
            v.Memo.AlignLines(c.Tokens, c.ByFirst, 0, v.Memo.Lines()->Count() - 1);
            EXPECT_EQ(Shown(Text(v.Memo)), Shown(WithBreak(c.Expected, brk)));
            if (before != Text(v.Memo))
                ExpectOneUndo(v.Memo, before);
        }
    }
    TMemoView v(QStringLiteral("a = 1\r\nbb : 2\r\nc"));
    v.Memo.SetSelection(0, 10);
    v.Memo.AlignSelectedLines(QStringLiteral("=\r\n:\r\n"), false);
    EXPECT_EQ(Shown(Text(v.Memo)), Shown(QStringLiteral("a  = 1\r\nbb : 2\r\nc")));
}

TEST(LineOps, TabConversionsCountWhatTheyReplace)
{
    const struct
    {
        const char *Label;
        int (M::*Convert)(int, int);
        // Character positions counted from 1, both included; a From of 0 starts at the beginning,
        // and a To of 0 or -1 runs to the end. So 4 to 4 converts just the second tab of
        // "a\tb\tc", which stands at column 9 and becomes 16 - 9 = 7 spaces.
        int From, To;
        const char *Text;
        const char *Expected;
        int Count;
    } cases[] = {
        {"tabs to their stops", &M::UnTabText, 0, 0, "a\tb\t\tc", "a       b               c", 3},
        {"columns start again on each line", &M::UnTabText, 0, 0, "\tx\n\ty",
            "        x\n        y", 2},
        {"a part of the text", &M::UnTabText, 4, 4, "a\tb\tc", "a\tb       c", 1},
        {"one space a tab", &M::UnTabTextYrk, 0, 0, "a\t\tb\n\t", "a  b\n ", 3},
        {"every space a tab", &M::SpacesToTabYrk, 0, 0, "a  b c\n ", "a\t\tb\tc\n\t", 4},
        {"from a position to the end", &M::SpacesToTabYrk, 3, -1, "a b c", "a b\tc", 1},
        {"nothing to replace", &M::SpacesToTabYrk, 0, 0, "abc", "abc", 0},
    };
    for (const QString &brk : Breaks) {
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << c.Label << " " << int(brk.back().unicode()));
            TLinesView v(c.Text, brk);
            const QString before = Text(v.Memo);
            // The parentheses are needed, because a call binds tighter than .* does.
            EXPECT_EQ((v.Memo.*c.Convert)(c.From, c.To), c.Count);
            EXPECT_EQ(Shown(Text(v.Memo)), Shown(WithBreak(c.Expected, brk)));
            if (before != Text(v.Memo))
                ExpectOneUndo(v.Memo, before);
        }
    }
}

// The tab conversions by the rule itself: each tab, from the last, replaced in place by the
// spaces up to its stop, measured on the text as it is. The one-pass conversions must give the
// same text and count.
QString ReferenceUnTab(M &Memo, bool AtLeastOne, int &Count)
{
    QString text = Memo.Lines()->GetTextStr();
    Count = 0;
    // Going from the end keeps the positions before p valid in the copy, whatever length the
    // replacement has. The memo itself is not changed, so its columns are those of the original
    // text throughout.
    for (int p = int(text.size()); p >= 1; --p) {
        if (text.at(p - 1) != QLatin1Char('\t'))
            continue;
        // p counts from 1, so p - 1 is the tab's position from 0. The character column is turned
        // into the one on screen, where the tabs before it already take their full width.
        const int col = Memo.LinesPosToLog(Memo.StrPosToCaretPos(p - 1)).x();
        // When the next stop is the column itself the difference is 0. AtLeastOne then still gives
        // one space; without it the tab vanishes.
        const int spaces = std::max(Memo.NextTabPos(col, p) - col, AtLeastOne ? 1 : 0);
        text.replace(p - 1, 1, QString(spaces, QLatin1Char(' ')));
        ++Count;
    }
    return text;
}

TEST(LineOps, TabConversionsReplaceEachTabInPlace)
{
    const uint32_t seed = 20261216;
    std::mt19937 rng(seed);
    // The tab is listed twice, so about one character in four is a tab. CR and LF are drawn apart,
    // which also gives lone breaks and reversed pairs.
    const QString alphabet = QStringLiteral("ab \t\t,\r\n");
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(testing::Message() << "seed " << seed << " round " << round);
        QString text;
        const int length = 1 + int(rng() % 60);
        for (int i = 0; i < length; ++i)
            text += alphabet.at(qsizetype(rng() % unsigned(alphabet.size())));
        const bool zeroTabs = round % 2 == 1;
        TMemoView v(text);
        v.Memo.TabList()->Clear();
        // Stops at 3 and 5 lie at uneven distances, so a conversion that assumed a fixed tab width
        // would give another text.
        v.Memo.TabList()->Add(3);
        v.Memo.TabList()->Add(5);
        v.Memo.SetOptionsEx(v.Memo.OptionsEx().setFlag(M::soAllowZeroTab, zeroTabs));
        int count = 0;
        QString expected = ReferenceUnTab(v.Memo, true, count);
        EXPECT_EQ(v.Memo.UnTabText(0, 0), count);
        EXPECT_EQ(Shown(Text(v.Memo)), Shown(expected));
        // The second conversion must start from the original text again. The assertion on the next
        // line stops the test if the undo did not bring it back, since all later comparisons would
        // be wrong.
        v.Memo.Undo();
        ASSERT_EQ(Text(v.Memo), text);
        // ConvertTabs is held to the rule without a minimum, so a tab of no width disappears,
        // while UnTabText above puts at least one space.
        expected = ReferenceUnTab(v.Memo, false, count);
        v.Memo.ConvertTabs(0, -1);
        EXPECT_EQ(Shown(Text(v.Memo)), Shown(expected));
    }
}

TEST(LineOps, TabConversionsSkipReadOnlyText)
{
    TMemoView v(QStringLiteral("a b c d e"));
    TSyntStyles styles;
    TSyntaxFormat *ro = styles.Styles()->Add();
    ro->SetDisplayName(QStringLiteral("ro"));
    ro->SetFormatFlags(TSyntaxFormat::ffReadOnly);
    ro->SetReadOnly(true);
    v.Memo.SetUserStyles(&styles);
    // The spaces stand at 1, 3, 5 and 7. The range covers 3 and 5, so just the first and the last
    // become tabs and the count is 2.
    v.Memo.UserRanges()->AddRange(3, 6, false, QStringLiteral("ro"), 0);
    EXPECT_EQ(v.Memo.SpacesToTabYrk(0, 0), 2);
    EXPECT_EQ(Shown(Text(v.Memo)), Shown(QStringLiteral("a\tb c d\te")));
    EXPECT_EQ(UndoSteps(v.Memo), 1);
    // styles is declared after v and so destroyed before it. Detaching it here leaves the memo
    // without a pointer to an object that is gone.
    v.Memo.SetUserStyles(nullptr);
    v.Memo.SetReadOnly(true);
    EXPECT_EQ(v.Memo.UnTabTextYrk(0, 0), 0);
    EXPECT_EQ(Shown(Text(v.Memo)), Shown(QStringLiteral("a\tb c d\te")));
}

TEST(LineOps, AutoFormatChangesOneEntryAtATimeFromTheEnd)
{
    TSyntAnalyzer lexer;
    lexer.SetIdleAppendDelayInit(0);
    lexer.SetIdleAppendDelay(0);
    TSyntaxFormat *upper = lexer.Formats()->Add();
    upper->SetDisplayName(QStringLiteral("Keyword"));
    upper->SetChangeCase(ccUpper);
    TTokenRule *keyword = lexer.TokenRules()->Add();
    keyword->SetExpression(QStringLiteral("begin|end"));
    keyword->SetStyle(upper);
    TTokenRule *word = lexer.TokenRules()->Add();
    word->SetExpression(QStringLiteral("\\w+"));

    TMemoView v(QStringLiteral("begin x end"));
    v.Memo.SetSyntaxAnalyzer(&lexer);
    v.Memo.SyntObj()->CompleteAnalysis();
    EXPECT_FALSE(v.Memo.ApplyAutoFormat()) << "the option is off";
    v.Memo.SetOptionsEx(v.Memo.OptionsEx() | M::soAutoFormat);
    // One call changes one keyword, the last one first, so "begin" has to wait for the second
    // call.
    const char *steps[] = {"begin x END", "BEGIN x END"};
    for (const char *expected : steps) {
        // The change made by the previous call has to be analysed before the next call can find
        // the keyword that is left.
        v.Memo.SyntObj()->CompleteAnalysis();
        EXPECT_TRUE(v.Memo.ApplyAutoFormat());
        EXPECT_EQ(Shown(Text(v.Memo)), Shown(QString::fromLatin1(expected)));
    }
    v.Memo.SyntObj()->CompleteAnalysis();
    EXPECT_FALSE(v.Memo.ApplyAutoFormat()) << "nothing left to change";
    v.Memo.SetSyntaxAnalyzer(nullptr);
}

TEST(LineOps, AFinishedAnalysisFormatsBeforeTellingAnyone)
{
    TSyntAnalyzer lexer;
    lexer.SetIdleAppendDelayInit(0);
    lexer.SetIdleAppendDelay(0);
    TSyntaxFormat *upper = lexer.Formats()->Add();
    upper->SetChangeCase(ccUpper);
    TTokenRule *keyword = lexer.TokenRules()->Add();
    keyword->SetExpression(QStringLiteral("begin|end"));
    keyword->SetStyle(upper);

    TMemoView v(QStringLiteral("begin x end"));
    v.Memo.SetOptionsEx(v.Memo.OptionsEx() | M::soAutoFormat);
    QStringList told;
    // Notes the text at each event, which shows what a listener would have seen. The handler and
    // the option are in place before the lexer is attached, so the first analysis is covered as
    // well.
    v.Memo.OnFinishAnalysis = [&](QObject *) { told << Text(v.Memo); };
    v.Memo.SetSyntaxAnalyzer(&lexer);
    // Each case change restarts the analysis; its end arrives from the finishing thread.
    QElapsedTimer waited;
    waited.start();
    // Stops at the first event or after ten seconds, so a missing event fails the assertion below
    // and does not hang the test. Events must be processed in the loop for the news from the other
    // thread to arrive here.
    while (told.isEmpty() && waited.elapsed() < 10000) {
        v.Memo.SyntObj()->CompleteAnalysis();
        QCoreApplication::processEvents();
        QThread::msleep(2);
    }
    EXPECT_EQ(Text(v.Memo), QStringLiteral("BEGIN x END"));
    ASSERT_FALSE(told.isEmpty());
    // filter compares with case, so it finds only texts that still hold a lower-case keyword. One
    // such text among the noted ones means that the event came too early.
    EXPECT_TRUE(told.filter(QStringLiteral("begin")).isEmpty()
        && told.filter(QStringLiteral("end")).isEmpty())
        << "the event fired while the case was still changing";
    v.Memo.SetSyntaxAnalyzer(nullptr);
}

} // namespace
