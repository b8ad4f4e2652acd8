// Text drawn on the positions the caret and hit tests use: in every face, size and zoom, a
// glyph's ink stands where the editor measures its character, however long the token before it
// and whichever run draws it.

#include "engine/memo/control/publishedmemo.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/styles/styles.h"
#include "engine/text/syntax/clientanalyzer.h"
#include "engine/text/syntax/lexer.h"
#include "engine/text/syntax/lexerrules.h"
#include "support/testfont.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>

namespace {

// Brackets, ";" and ">" in their own colour, so that the token before them ends a run.
struct TPunctuationLexer
{
    TSyntAnalyzer Lexer;
    TPunctuationLexer()
    {
        TSyntaxFormat *symbol = Lexer.Formats()->Add();
        symbol->SetDisplayName(QStringLiteral("Symbol"));
        symbol->SetFontColor(clRed);
        TTokenRule *rule = Lexer.TokenRules()->Add();
        rule->SetExpression(QStringLiteral("[\\[\\];>]"));
        rule->SetStyleName(symbol->DisplayName());
    }
};

struct TGridMemo
{
    TPunctuationLexer Punctuation;
    engine::TSyntaxMemo Memo;
    TGridMemo(const QString &Family, int Size, int Zoom, TCustomSyntaxMemo::TMonoFontMode Mode)
    {
        Memo.Caret()->SetVisible(false);
        Memo.SetBorderStyle(TCustomSyntaxMemo::bsNone);
        Memo.SetLineSpacing(0);
        TFont font = Memo.Font();
        font.SetName(Family);
        font.SetSize(Size);
        Memo.SetFont(font);
        for (int i = 0; i < Punctuation.Lexer.Formats()->Count(); ++i) {
            TFont styled = Punctuation.Lexer.Formats()->Items(i)->Font();
            styled.SetName(Family);
            styled.SetSize(Size);
            Punctuation.Lexer.Formats()->Items(i)->SetFont(styled);
        }
        Memo.SetMonoFontMode(Mode);
        Memo.SetSyntaxAnalyzer(&Punctuation.Lexer);
        Memo.resize(900, 80);
        Memo.show();
        Memo.SetZoom(Zoom);
    }
    QImage Shot(const QString &Text)
    {
        Memo.Lines()->SetTextStr(Text);
        Memo.SyntObj()->Analyze();
        return Memo.viewport()->grab().toImage();
    }
};

// The columns where two images of the first text row differ: the ink of the one character that
// differs between their texts. {-1, -1} when none.
std::pair<int, int> InkColumns(const QImage &A, const QImage &B, int Rows)
{
    int left = -1, right = -1;
    for (int x = 0; x < std::min(A.width(), B.width()); ++x)
        for (int y = 0; y < std::min(Rows, A.height()); ++y)
            if (A.pixel(x, y) != B.pixel(x, y)) {
                if (left < 0)
                    left = x;
                right = x;
                break;
            }
    return {left, right};
}

TEST(TextGrid, GlyphInkStandsAtTheMeasuredPositions)
{
    ASSERT_TRUE(TestFontInstalled());
    const QString second = QStringLiteral("Liberation Mono");
    ASSERT_EQ(QFontInfo(QFont(second, 10)).family(), second)
        << "the second face is missing: run scripts/install-deps.sh";
    // Each text holds the same character first and last: the two glyphs' ink, taken from the
    // pixels that change when each becomes a space, must lie as far apart as the editor's caret
    // positions before them, and after them.
    const QString texts[] = {
        QStringLiteral("]x = ['JSONDecodeError']"),
        QStringLiteral(">if \"10000\">"),
        QStringLiteral(";abcdefghijklmnopqrstuvwxyz0123456789;"),
        QStringLiteral("Xabcdefghijklmnopqrstuvwxyz0123456789X"),
    };
    for (const QString &family : {TestMonoFamily(), second})
        for (const int size : {9, 10, 13})
            for (const int zoom : {100, 80, 150})
                for (const auto mode :
                    {TCustomSyntaxMemo::mfFixed, TCustomSyntaxMemo::mfVariable}) {
                    SCOPED_TRACE(QStringLiteral("%1 %2 pt, zoom %3, mode %4")
                                     .arg(family)
                                     .arg(size)
                                     .arg(zoom)
                                     .arg(int(mode))
                                     .toStdString());
                    TGridMemo grid(family, size, zoom, mode);
                    const int rows = grid.Memo.DefTextExt().height();
                    for (const QString &text : texts) {
                        SCOPED_TRACE(text.toStdString());
                        const int last = int(text.size()) - 1;
                        const QImage whole = grid.Shot(text);
                        const QImage noFirst = grid.Shot(QString(text).replace(0, 1, u' '));
                        const QImage noLast = grid.Shot(QString(text).replace(last, 1, u' '));
                        const auto first = InkColumns(whole, noFirst, rows);
                        const auto final = InkColumns(whole, noLast, rows);
                        ASSERT_GE(first.first, 0);
                        ASSERT_GE(final.first, 0);
                        const auto caretX
                            = [&](int Column) { return grid.Memo.CaretToMouse(Column, 0).x(); };
                        // The glyph's ink starts at its measured x ...
                        EXPECT_EQ(final.first - first.first, caretX(last) - caretX(0));
                        // ... and the caret after it stands at the ink's end.
                        EXPECT_EQ(final.second - first.second, caretX(last + 1) - caretX(1));
                    }
                }
}

} // namespace
