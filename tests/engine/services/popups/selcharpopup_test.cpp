/*
 * Drives the character picker and its code hint through a focused editor. Command 703 opens a grid
 * of 16 by 16 cells, where a cell's code is its row times 16 plus its column. Keys go to the
 * editor, which keeps the focus, and the popup takes them to move the cell, insert the character
 * or close. The hint follows the selected code and depends on the popup being open.
 */
#include "engine/services/popups/selcharpopup.h"

#include "engine/memo/control/publishedmemo.h"
#include "engine/services/popups/toolhint.h"
#include "engine/text/store/memostrings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

namespace {

// A focused editor with a picker bound to it.
struct TPicker
{
    // Declared before Popup, so the picker is destroyed first and its editor is still there when
    // it lets go.
    engine::TSyntaxMemo Memo;
    TecSelCharPopup Popup;

    TPicker()
    {
        Memo.resize(400, 300);
        Memo.Lines()->SetTextStr(QStringLiteral("abc\ndef"));
        Memo.show();
        QApplication::setActiveWindow(&Memo);
        Memo.setFocus();
        Popup.SetSyntMemo(&Memo);
        Memo.SetCaretPos(QPoint(1, 1));
    }
    // No command number is set in the constructor above: 703 is the picker's own default.
    void Open()
    {
        Memo.ExecCommand(703);
        QCoreApplication::processEvents();
    }
    void Key(Qt::Key K)
    {
        QTest::keyClick(&Memo, K);
        QCoreApplication::processEvents();
    }
    QString Text() const { return Memo.Lines()->GetTextStr(); }
};

TEST(CharacterPicker, OpensBesideTheCaretAndTheArrowsMoveTheCell)
{
    TPicker p;
    p.Open();
    ASSERT_TRUE(p.Popup.Visible());
    EXPECT_TRUE(p.Memo.hasFocus());
    // 16 columns of 16 pixels with 15 lines between them and 2 for the border make 273; rows of 18
    // pixels make 305.
    EXPECT_EQ(p.Popup.Container()->size(), QSize(16 * 16 + 15 + 2, 16 * 18 + 15 + 2));
    // From code 0, Right gives 1 and each Down adds 16, so 17 and then 33. End goes to the last
    // column of that row, 2 * 16 + 15 = 47, and PageDown keeps the column down to the last row, 15
    // * 16 + 15 = 255.
    p.Popup.SetSelChar(0);
    p.Key(Qt::Key_Right);
    p.Key(Qt::Key_Down);
    p.Key(Qt::Key_Down);
    EXPECT_EQ(p.Popup.SelChar(), 33);
    p.Key(Qt::Key_End);
    EXPECT_EQ(p.Popup.SelChar(), 47);
    p.Key(Qt::Key_PageDown);
    EXPECT_EQ(p.Popup.SelChar(), 255);
    // Left and Right are the grid's: the caret stays.
    EXPECT_EQ(p.Memo.CaretPos(), QPoint(1, 1));
    EXPECT_EQ(p.Text(), QStringLiteral("abc\ndef"));
}

TEST(CharacterPicker, TheHintShowsTheCodeBesideThePopup)
{
    TPicker p;
    p.Open();
    p.Popup.SetSelChar('A');
    QCoreApplication::processEvents();
    // 'A' is 65, that is 4 * 16 + 1: column 1 of row 4, shown in hexadecimal as $41.
    EXPECT_EQ(p.Popup.Grid()->Col(), 1);
    EXPECT_EQ(p.Popup.Grid()->Row(), 4);
    EXPECT_EQ(p.Popup.ToolHint()->Text(), QStringLiteral("Code: $41"));
    ASSERT_TRUE(p.Popup.ToolHint()->Showing());
    const QRect popup = p.Popup.Container()->geometry();
    // QRect::right() is the last pixel inside the rectangle, so the + 1 below means that the two
    // windows touch without a gap or an overlap.
    const QRect hint = p.Popup.ToolHint()->Window()->geometry();
    // Right of the popup, or left of it when the screen's edge is near.
    EXPECT_TRUE(hint.left() == popup.right() + 1 || hint.right() + 1 == popup.left());
    EXPECT_EQ(hint.top(), popup.top());

    // Only the low eight bits count: 256 + 66 selects 66, which is 'B'.
    p.Popup.SetSelChar(256 + 'A' + 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(p.Popup.SelChar(), 'B');
    EXPECT_EQ(p.Popup.ToolHint()->Text(), QStringLiteral("Code: $42"));
    p.Key(Qt::Key_Escape);
    EXPECT_FALSE(p.Popup.ToolHint()->Showing());
}

TEST(CharacterPicker, EnterAndSpaceInsertTheCharacterEscNothing)
{
    const struct
    {
        const char *Label;
        Qt::Key Key;
        QString Expected;
    } cases[] = {
        {"Enter", Qt::Key_Return, QStringLiteral("abc\ndAef")},
        {"Space: the character, not a blank", Qt::Key_Space, QStringLiteral("abc\ndAef")},
        {"Esc", Qt::Key_Escape, QStringLiteral("abc\ndef")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        TPicker p;
        p.Open();
        p.Popup.SetSelChar('A');
        // Sent without processing events afterwards, so the insertion and the closing must both be
        // done when the key returns.
        QTest::keyClick(&p.Memo, c.Key);
        EXPECT_FALSE(p.Popup.Visible());
        EXPECT_EQ(p.Text(), c.Expected);
        EXPECT_TRUE(p.Memo.hasFocus());
    }
}

TEST(CharacterPicker, MouseReleaseOnACellInsertsIt)
{
    TPicker p;
    p.Open();
    TSelCharGrid *grid = p.Popup.Grid();
    // CellRect takes the column first: 4 * 16 + 2 = 66, 'B'.
    const QPoint cell = grid->CellRect(2, 4).center(); // code 66
    QTest::mousePress(grid, Qt::LeftButton, {}, cell);
    QTest::mouseRelease(grid, Qt::LeftButton, {}, cell);
    EXPECT_FALSE(p.Popup.Visible());
    EXPECT_EQ(p.Text(), QStringLiteral("abc\ndBef"));
}

TEST(CharacterPicker, AReadOnlyEditorRefusesIt)
{
    TPicker p;
    p.Memo.SetReadOnly(true);
    EXPECT_FALSE(p.Popup.Execute());
    p.Open();
    EXPECT_FALSE(p.Popup.Visible());
    // Starts as true on purpose: BeforeCommand has to write false when the picker refuses, not
    // just leave the flag alone.
    bool handled = true;
    p.Popup.BeforeCommand(703, nullptr, handled);
    EXPECT_FALSE(handled); // the command falls through to the editor
}

TEST(CharacterPicker, CanSelectKeepsTheSelectionOffARow)
{
    TPicker p;
    p.Popup.OnCanSelect = [](QObject *, int, int Row, bool &CanSelect) { CanSelect = Row != 0; };
    p.Popup.SetSelChar('A');
    // Code 5 lies in row 0, which the handler refuses, so the earlier selection in row 4 stays.
    p.Popup.SetSelChar(5);
    EXPECT_EQ(p.Popup.SelChar(), 'A');
}

TEST(CharacterPicker, HighCodesReadInTheTextsCodePage)
{
    TPicker p;
    EXPECT_EQ(p.Popup.CodeChar('A'), QChar(u'A'));
    EXPECT_EQ(p.Popup.CodeChar(0xE9), QChar(u'\u00E9'));
    // The code page is read at each call, so a change after binding takes effect at once: byte
    // 0xE9 turns from a Latin letter into a Cyrillic one.
    p.Memo.Lines()->CodePage = 1251;
    EXPECT_EQ(p.Popup.CodeChar(0xE9), QChar(u'\u0439'));
}

TEST(ToolHint, ShowsOnlyActiveWithTextBesideAnOpenPopup)
{
    TPicker p;
    TecToolHint *hint = p.Popup.ToolHint();
    // Keeps the picker from writing its own code text into the hint, which would overwrite the
    // texts set here.
    p.Popup.SetShowCodeHint(false);
    hint->SetText(QStringLiteral("hidden"));
    EXPECT_FALSE(hint->Showing()); // the popup is closed
    p.Open();
    // The popup is open from here on, so the text and then the active flag alone decide whether
    // the hint shows.
    hint->SetText(QString());
    EXPECT_FALSE(hint->Showing());
    hint->SetText(QStringLiteral("shown"));
    EXPECT_TRUE(hint->Showing());
    hint->SetActive(false);
    EXPECT_FALSE(hint->Showing());
}

TEST(ToolHint, AFormattedTextOfTwoLinesIsAsHighAsTheLinesPlusFour)
{
    TPicker p;
    TecToolHint *hint = p.Popup.ToolHint();
    hint->SetFormatted(true);
    hint->SetText(QStringLiteral("one"));
    // Taking off the fixed 4 pixels leaves the height of one line. The \r\n must count as a single
    // break, or the second text would measure three lines.
    const int one = hint->HintSize(300).height() - 4;
    hint->SetText(QStringLiteral("one\r\ntwo"));
    EXPECT_EQ(hint->HintSize(300).height(), 2 * one + 4);
}

} // namespace
