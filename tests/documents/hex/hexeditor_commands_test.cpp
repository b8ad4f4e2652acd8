// Commands of the editor, driven without a widget: typing, digits, deleting, the clipboard,
// navigation, and undo and redo with their group rules.

#include "documents/hex/hexeditorcore.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <gtest/gtest.h>

namespace {

// Runs the hex editor's core through KeyPress, KeyDown and ExecuteCommand, then compares its
// bytes, caret and selection with the values wanted. A position is a byte index plus a digit, 0
// for the high half of the byte and 1 for the low half. Edits are recorded in an undo list, and
// undo and redo move through the recorded changes. The last two tests work on the change list
// alone, without an editor.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

class HexCommands : public ::testing::Test
{
protected:
    // The core has no widget to take a size from, so the fixture gives it one.
    void SetUp() override { E.SetClientSize(900, 400); }

    void Type(const QString &keys)
    {
        // The result of KeyPress is ignored, so a refused character simply leaves no trace in the
        // data.
        for (QChar c : keys)
            E.KeyPress(c);
    }
    void Caret(int index, int digit)
    {
        // Setting both ends to the same position leaves a caret with nothing selected.
        E.SetSelStart({index, digit});
        E.SetSelEnd({index, digit});
    }

    TKHexEditorCore E;
};

} // namespace

TEST_F(HexCommands, TypingDigitsIntoAnEmptyEditorBuildsBytes)
{
    // A digit typed on the high half creates a byte with a zero low half, here A0, and moves the
    // caret to digit 1. The next digit fills that half and steps on to the following byte.
    Type(QStringLiteral("A"));
    EXPECT_EQ(E.Data(), Bytes({0xA0}));
    EXPECT_EQ(E.CaretPos(), MakeSelection(0, 1));
    Type(QStringLiteral("b"));
    EXPECT_EQ(E.Data(), Bytes({0xAB}));
    EXPECT_EQ(E.CaretPos(), MakeSelection(1, 0));
    Type(QStringLiteral("4g1")); // g is not a digit
    EXPECT_EQ(E.Data(), Bytes({0xAB, 0x41}));
    EXPECT_EQ(E.CaretPos(), MakeSelection(2, 0));
}

TEST_F(HexCommands, InsertAndOverwriteModes)
{
    E.SetData(Bytes({0x11, 0x22}));
    Type(QStringLiteral("7")); // insert mode on digit 0: a new byte
    EXPECT_EQ(E.Data(), Bytes({0x70, 0x11, 0x22}));
    Type(QStringLiteral("8")); // digit 1 always changes in place
    EXPECT_EQ(E.Data(), Bytes({0x78, 0x11, 0x22}));

    E.ExecuteCommand(ecToggleMode);
    EXPECT_FALSE(E.InsertMode());
    // The caret stands at byte 1 after "78", so the two nines replace 0x11 and the length stays 3.
    Type(QStringLiteral("99"));
    EXPECT_EQ(E.Data(), Bytes({0x78, 0x99, 0x22}));
    Caret(3, 0); // overwrite at the end appends
    Type(QStringLiteral("5"));
    EXPECT_EQ(E.Data(), Bytes({0x78, 0x99, 0x22, 0x50}));

    E.SetEditArea(eaText);
    // Overwrite mode is still on from the toggle above; without this the z would replace 0x78
    // instead of going in front of it.
    E.ExecuteCommand(ecInsertMode);
    Caret(0, 0);
    Type(QStringLiteral("z"));
    EXPECT_EQ(E.Data(), Bytes({'z', 0x78, 0x99, 0x22, 0x50}));
    EXPECT_EQ(E.CaretPos(), MakeSelection(1, 0));
    E.KeyPress(QChar(0x263A)); // above U+00FF: its low byte
    EXPECT_EQ(uint8_t(E.Data()[1]), 0x3A);
}

TEST_F(HexCommands, InsertDigitsSplitsTheByteAtTheCaret)
{
    struct Case
    {
        const char *label;
        // With an even count the digits go in between the halves of the caret's byte: AB at digit
        // 1 of 12 34 gives 1, AB, 2, 34, that is 1A B2 34. A lone digit replaces the one at the
        // caret, or appends a byte at the end. An odd count on the high digit loses its last one,
        // so ABC inserts only AB.
        TKHexEditorSelection caret;
        const char *digits;
        QByteArray expected;
    } cases[] = {
        {"two digits on the low digit", {0, 1}, "AB", Bytes({0x1A, 0xB2, 0x34})},
        {"four digits on the low digit", {0, 1}, "ABCD", Bytes({0x1A, 0xBC, 0xD2, 0x34})},
        {"one digit on the high digit", {0, 0}, "5", Bytes({0x52, 0x34})},
        {"one digit on the low digit", {0, 1}, "5", Bytes({0x15, 0x34})},
        {"odd count on the high digit", {0, 0}, "ABC", Bytes({0xAB, 0x12, 0x34})},
        {"blanks are skipped", {1, 0}, " a\tb ", Bytes({0x12, 0xAB, 0x34})},
        {"at the end", {2, 0}, "C", Bytes({0x12, 0x34, 0xC0})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        E.SetData(Bytes({0x12, 0x34}));
        Caret(c.caret.Index, c.caret.Digit);
        EXPECT_TRUE(E.ExecuteCommand(ecInsertDigits, QString::fromLatin1(c.digits)));
        // Compared as hex text so that a failure prints readable digits.
        EXPECT_EQ(E.Data().toHex(), c.expected.toHex());
        EXPECT_EQ(E.CaretPos(), c.caret); // the caret stays
        // One undo run gives the bytes back.
        E.ExecuteCommand(ecUndo);
        EXPECT_EQ(E.Data(), Bytes({0x12, 0x34}));
    }
    E.SetData(QByteArray());
    E.ExecuteCommand(ecInsertDigits, QStringLiteral("5"));
    EXPECT_TRUE(E.Empty()); // a lone digit into an empty editor inserts nothing
    E.SetData(Bytes({0x12}));
    // One bad character refuses the whole string, so the valid 1 before it is not inserted either.
    EXPECT_FALSE(E.ExecuteCommand(ecInsertDigits, QStringLiteral("1G")));
    EXPECT_FALSE(E.ExecuteCommand(ecInsertDigits, QString()));
    EXPECT_EQ(E.Data(), Bytes({0x12}));
}

TEST_F(HexCommands, DeletingDigitsJoinsTheEndBytes)
{
    E.SetData(Bytes({0x12, 0x34, 0x56, 0x78}));
    // The end position is exclusive. Of the digits 12345678 this selects 2345, and the 1 and 6
    // left over join into 0x16.
    E.SetSelStart({0, 1});
    E.SetSelEnd({2, 1});
    E.ExecuteCommand(ecClearSelection);
    EXPECT_EQ(E.Data(), Bytes({0x16, 0x78}));
    EXPECT_EQ(E.CaretPos(), MakeSelection(0, 1));
    E.ExecuteCommand(ecUndo);
    EXPECT_EQ(E.Data(), Bytes({0x12, 0x34, 0x56, 0x78}));

    E.SetSelStart({1, 0});
    E.SetSelEnd({3, 0});
    E.ExecuteCommand(ecDeleteChar); // a selection: the selected bytes go
    EXPECT_EQ(E.Data(), Bytes({0x12, 0x78}));
}

TEST_F(HexCommands, DeleteCommandsWithoutSelection)
{
    // Four bytes a line splits the data into abcd, efgh and ij. From caret 5 in the second line,
    // deleting to the line end removes fgh, while deleting the line removes efgh and puts the
    // caret at its start, 4.
    E.SetLineSize(4);
    const QByteArray start("abcdefghij");
    struct Case
    {
        const char *label;
        TKEditCommand command;
        int caret;
        const char *expected;
        int caretAfter;
    } cases[] = {
        {"backspace", ecDeleteLastChar, 5, "abcdfghij", 4},
        {"delete", ecDeleteChar, 5, "abcdeghij", 5},
        {"to line start", ecDeleteBOL, 6, "abcdghij", 4},
        {"to line end", ecDeleteEOL, 5, "abcdeij", 5},
        {"line", ecDeleteLine, 5, "abcdij", 4},
        {"last short line", ecDeleteLine, 9, "abcdefgh", 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        E.SetData(start);
        Caret(c.caret, 0);
        EXPECT_TRUE(E.ExecuteCommand(c.command));
        EXPECT_EQ(E.Data(), QByteArray(c.expected));
        EXPECT_EQ(E.CaretPos().Index, c.caretAfter);
    }
    E.SetData(start);
    Caret(0, 0);
    // A command that finds nothing to do returns false and leaves the data alone.
    EXPECT_FALSE(E.ExecuteCommand(ecDeleteLastChar)); // Backspace at offset 0
    EXPECT_EQ(E.Data(), start);
}

TEST_F(HexCommands, NavigationMovesAndExtends)
{
    E.SetData(QByteArray(100, 'x'));
    EXPECT_TRUE(E.KeyDown(Qt::Key_Return, 0)); // Enter moves right
    EXPECT_EQ(E.CaretPos(), MakeSelection(0, 1));
    E.ExecuteCommand(ecRight);
    EXPECT_EQ(E.CaretPos(), MakeSelection(1, 0));
    // A line holds 16 bytes here, so one line down from 1 is 17. The start stays as the anchor and
    // only the end moves.
    E.ExecuteCommand(ecSelDown);
    EXPECT_EQ(E.SelStart(), MakeSelection(1, 0));
    EXPECT_EQ(E.SelEnd(), MakeSelection(17, 0));
    E.ExecuteCommand(ecLineEnd);
    EXPECT_EQ(E.CaretPos(), MakeSelection(31, 1));
    EXPECT_EQ(E.SelStart(), E.SelEnd()); // the plain variant collapses
    E.ExecuteCommand(ecEditorBottom);
    // The bottom is the place behind the last byte, index 100 of 100 bytes, where typing would
    // append.
    EXPECT_EQ(E.CaretPos(), MakeSelection(100, 0));
    EXPECT_FALSE(E.ExecuteCommand(ecDown));
    E.ExecuteCommand(ecSelEditorTop);
    EXPECT_EQ(E.SelLength().Index, 100);
    EXPECT_FALSE(E.ExecuteCommand(ecLeft));

    E.SetReadOnly(true);
    // Read-only mode refuses selecting everything as well as editing.
    EXPECT_FALSE(E.ExecuteCommand(ecSelectAll));
    EXPECT_FALSE(E.ExecuteCommand(ecInsertChar, 1));
    E.SetReadOnly(false);
    EXPECT_TRUE(E.ExecuteCommand(ecSelectAll));
    EXPECT_EQ(E.SelLength().Index, 100);
}

TEST_F(HexCommands, CopyAndPasteThroughTheClipboard)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    E.SetData(Bytes({0x41, 0x00, 0xFF}));
    E.SetEditArea(eaText);
    E.ExecuteCommand(ecSelectAll);
    ASSERT_TRUE(E.ExecuteCommand(ecCopy));
    const QMimeData *mime = clipboard->mimeData();
    ASSERT_TRUE(mime);
    // The text form shows 00 and FF as dots and so loses them; the editor's own format beside it
    // keeps the exact bytes.
    EXPECT_EQ(mime->text(), QStringLiteral("A.."));
    EXPECT_EQ(mime->data(TKHexEditorCore::ClipboardFormat()), Bytes({0x41, 0x00, 0xFF}));

    // The raw bytes win over the text wherever they are pasted.
    E.SetEditArea(eaDigits);
    // Drops the selection left by ecSelectAll and places the caret at the end, so the paste
    // appends.
    Caret(3, 0);
    E.ExecuteCommand(ecPaste);
    EXPECT_EQ(E.Data(), Bytes({0x41, 0x00, 0xFF, 0x41, 0x00, 0xFF}));
    EXPECT_EQ(E.CaretPos(), MakeSelection(6, 0));

    // A digit text in the digits area becomes bytes; the caret moves by its length div 2.
    E.SetData(QByteArray());
    clipboard->setText(QStringLiteral("41 42"));
    // The five characters "41 42" move the caret by 5 div 2 = 2, which here equals the number of
    // bytes inserted.
    E.ExecuteCommand(ecPaste);
    EXPECT_EQ(E.Data(), QByteArray("AB"));
    EXPECT_EQ(E.CaretPos(), MakeSelection(2, 0));

    // Other text goes in as bytes.
    clipboard->setText(QStringLiteral("zz"));
    E.ExecuteCommand(ecPaste);
    EXPECT_EQ(E.Data(), QByteArray("ABzz"));
    EXPECT_EQ(E.CaretPos(), MakeSelection(4, 0));

    // Copy in the digits area gives the digits of the selection.
    E.SetSelStart({0, 1});
    E.SetSelEnd({2, 1});
    E.ExecuteCommand(ecCopy);
    EXPECT_EQ(clipboard->text(), QStringLiteral("1427"));
    E.ExecuteCommand(ecCut);
    EXPECT_EQ(E.Data(), Bytes({0x4A, 'z'}));
}

TEST_F(HexCommands, UndoAndRedoWithGroups)
{
    E.SetEditArea(eaText);
    E.SetData(QByteArray("abc"));
    Caret(3, 0);
    E.ExecuteCommand(ecDeleteLastChar);
    Type(QStringLiteral("xyz"));
    EXPECT_EQ(E.Data(), QByteArray("abxyz"));
    // Three typed characters are one run with eoGroupUndo; the deletion before is not.
    E.ExecuteCommand(ecUndo);
    EXPECT_EQ(E.Data(), QByteArray("ab"));
    E.ExecuteCommand(ecRedo);
    EXPECT_EQ(E.Data(), QByteArray("abxyz"));
    EXPECT_EQ(E.CaretPos(), MakeSelection(5, 0));
    // The first undo takes back the typed run, the second the deletion of c. That is the starting
    // state, so Modified is false again.
    E.ExecuteCommand(ecUndo);
    E.ExecuteCommand(ecUndo);
    EXPECT_EQ(E.Data(), QByteArray("abc"));
    EXPECT_FALSE(E.Modified());

    // With no options set each typed character is its own undo step, so one undo removes only the
    // z.
    E.SetOptions(0);
    E.SetData(QByteArray("abc"));
    Caret(3, 0);
    Type(QStringLiteral("xyz"));
    E.ExecuteCommand(ecUndo);
    EXPECT_EQ(E.Data(), QByteArray("abcxy"));

    // Undo of a typed digit that overwrote half a byte writes the old byte back.
    E.SetEditArea(eaDigits);
    E.SetData(Bytes({0x12}));
    Caret(0, 1);
    Type(QStringLiteral("f"));
    EXPECT_EQ(E.Data(), Bytes({0x1F}));
    E.ExecuteCommand(ecUndo);
    EXPECT_EQ(E.Data(), Bytes({0x12}));
    E.ExecuteCommand(ecRedo);
    EXPECT_EQ(E.Data(), Bytes({0x1F}));
}

TEST_F(HexCommands, ModifiedFollowsTheSavedPoint)
{
    E.SetEditArea(eaText);
    // eoUndoAfterSave keeps the lists when Modified is cleared. It is set alone, without
    // eoGroupUndo, so each undo below takes back one character.
    E.SetOptions(eoUndoAfterSave);
    Type(QStringLiteral("ab"));
    EXPECT_TRUE(E.Modified());
    // Makes "ab" the saved point that the following undo and redo steps are measured against.
    E.SetModified(false);
    EXPECT_FALSE(E.Modified());
    Type(QStringLiteral("c"));
    EXPECT_TRUE(E.Modified());
    E.ExecuteCommand(ecUndo);
    EXPECT_FALSE(E.Modified());
    // Undoing past the saved point changes the data again.
    E.ExecuteCommand(ecUndo);
    EXPECT_EQ(E.Data(), QByteArray("a"));
    EXPECT_TRUE(E.Modified());
    E.ExecuteCommand(ecRedo);
    EXPECT_FALSE(E.Modified());
    // A new change after undoing past the saved point cannot come back to it.
    E.ExecuteCommand(ecUndo);
    // The saved "ab" could be reached only by redoing the b, and typing q discards that redo step.
    // The undo after it returns to "a", which is not the saved state.
    Type(QStringLiteral("q"));
    E.ExecuteCommand(ecUndo);
    EXPECT_TRUE(E.Modified());

    // Without the option, clearing Modified empties both lists.
    E.SetOptions(0);
    E.SetModified(true);
    E.SetModified(false);
    EXPECT_FALSE(E.UndoList().CanPeek());
    EXPECT_FALSE(E.RedoList().CanPeek());
    EXPECT_FALSE(E.ExecuteCommand(ecUndo));
}

TEST(HexChangeList, CaretMovesCoalesceAndTheLimitDropsTheOldest)
{
    TKHexEditorChangeList redo(nullptr, nullptr);
    TKHexEditorChangeList list(nullptr, &redo);
    // The deletion and the first caret move make two items, and the ten further moves merge into
    // the second.
    list.AddChange(crDeleteChar, "x");
    list.AddChange(crCaretPos);
    for (int i = 0; i < 10; ++i)
        list.AddChange(crCaretPos);
    EXPECT_EQ(list.Count(), 2);
    list.AddChange(crCaretPos, {}, true, true); // forced
    EXPECT_EQ(list.Count(), 3);

    // Limits are held between 100 and 10000, so 50 becomes 100.
    list.SetLimit(50);
    EXPECT_EQ(list.Limit(), 100);
    // Of the 150 insertions only the last 100 stay, 50 to 149, so item 99 holds 149.
    for (int i = 0; i < 150; ++i)
        list.AddChange(crInsertChar, QByteArray(1, char(i)));
    EXPECT_EQ(list.Count(), 100);
    EXPECT_EQ(list.Index(), 99);
    EXPECT_EQ(list.Item(99).Data, QByteArray(1, char(149)));
    EXPECT_TRUE(list.Modified()); // the start can no longer be reached
    list.SetLimit(20000);
    EXPECT_EQ(list.Limit(), 10000);
    list.SetLimit(100);
    // Room for 120 lets ten more items in, 110 in all. Lowering the limit then has to drop ten
    // from the old end: dropping from the new end would leave 149 at item 99 instead of "y".
    list.SetLimit(120);
    for (int i = 0; i < 10; ++i)
        list.AddChange(crInsertChar, "y");
    list.SetLimit(100);
    EXPECT_EQ(list.Count(), 100);
    EXPECT_EQ(list.Item(99).Data, QByteArray("y"));

    // Recording clears the redo list; groups nest and number.
    redo.AddChange(crInsertChar, "r");
    list.BeginGroup(crInsertString);
    // The inner group opens no group of its own: the item carries the outer reason,
    // crInsertString. GroupUseLock counts the open levels, so each BeginGroup needs its EndGroup
    // to bring it back to 0.
    list.BeginGroup(crDeleteChar);
    list.AddChange(crDeleteString, "s");
    list.EndGroup();
    list.EndGroup();
    EXPECT_EQ(redo.Count(), 0);
    EXPECT_EQ(list.GroupUseLock(), 0);
    const TKHexEditorChangeItem &item = list.Item(list.Index());
    EXPECT_NE(item.Group, 0u);
    EXPECT_EQ(item.GroupReason, crInsertString);
}

TEST(HexChangeList, AFailingCommandStillClosesItsGroup)
{
    TKHexEditorChangeList list(nullptr, nullptr);
    try {
        // The guard needs a name so that it lives until the throw; its destructor then closes the
        // group while the exception unwinds.
        THexChangeGroupGuard group(list, crInsertString);
        throw Exception(QStringLiteral("boom"));
    } catch (const Exception &) {}
    EXPECT_EQ(list.GroupUseLock(), 0);
}
