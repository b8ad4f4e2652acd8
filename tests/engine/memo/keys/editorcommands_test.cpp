/*
 * Ties the symbolic command names to the default table. Each listed name is turned into its
 * number, looked up with FindDefaultCommand and compared with the caption expected for it, and
 * with the hint where one is given. The test thus fails when either the enumeration or the table
 * is renumbered without the other.
 */
#include "engine/memo/keys/editorcommands.h"

#include "engine/memo/keys/commandtable.h"

#include <gtest/gtest.h>

#include <QString>

namespace {

// Each name stands for the number whose entry in the default table carries that caption (or
// hint, for the commands without a caption), so a name can never drift from its number.
TEST(EditorCommands, NamesAreTheNumbersOfTheDefaultTable)
{
    using C = TEditorCommand;
    const struct
    {
        C Command;
        const char16_t *Caption;
        // Left null when the caption alone identifies the entry. Commands with an empty caption
        // need the hint, since an empty text would fit several entries.
        const char16_t *Hint = nullptr;
    } cases[] = {
        {C::Left, u"&Left"},
        {C::PageTop, u"Top of Page"},
        {C::GotoXY, u"", u"Move cursor to specified position"},
        {C::SelGotoXY, u"", u"Move cursor to specified position and select"},
        {C::LeftUp, u"Left-up"},
        {C::Copy, u"&Copier"},
        {C::CopyAsRtf, u"Copy As RTF"},
        {C::ScrollToRight, u"Scroll to right"},
        {C::ClearAll, u"Clear all"},
        {C::NewLine, u"New Line"},
        {C::BreakLine, u"", u"Break line at current position, leave caret"},
        {C::InsertChar, u"", u"Insert a character at current position (Data = PChar)"},
        {C::SoftBreakLine, u"", u"Soft break line at current position, move caret to new line"},
        {C::Indent, u"&Indent"},
        {C::InsertTabChar, u"", u"Insert Tab char"},
        {C::WordTitleCase, u"Word Title Case"},
        {C::SelTitleCase, u"Selection Title Case"},
        {C::ResetSelection, u"Reset selection"},
        {C::GotoBookmark9, u"Goto Bookmark 9"},
        {C::ToggleBookmark0, u"Toggle Bookmark 0"},
        {C::MatchBracket, u"Jump to matching bracket"},
        {C::ExpandInSelection, u"Expand in selection"},
        {C::ToggleFolding, u"Toggle Folding"},
        {C::IncrementalSearch, u"Incremental Search"},
        {C::DuplicateLine, u"Duplicate line"},
        {C::PlayMacro, u"Play macro"},
        {C::FindCurrentWordPrior, u"Find Current Word Prior"},
        {C::ReplaceAgain, u"Replace Again"},
        {C::BlockCopyAbove, u"", u"Block Copy & Paste above selected block"},
        {C::PageSetup, u"Page Setup..."},
        {C::PreviousSearchMark, u"Previous search"},
        {C::AutoCorrectAll, u"Auto correct all words"},
    };
    for (const auto &c : cases) {
        // Shows the number on failure, which is what has to be looked up in the table.
        SCOPED_TRACE(CommandNumber(c.Command));
        const TDefaultCommand *entry = FindDefaultCommand(CommandNumber(c.Command));
        // Stops the test here, because the next lines read through the pointer.
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(QString::fromUtf16(entry->Caption), QString::fromUtf16(c.Caption));
        if (c.Hint) {
            EXPECT_EQ(QString::fromUtf16(entry->Hint), QString::fromUtf16(c.Hint));
        }
    }
    // The selecting variants lie at a fixed distance from the plain movement: the table has the
    // move to a position at 17, with selection at 117 and with column selection at 217.
    // ColumnSelGotoXY is not in the list above, so this sum is its check.
    EXPECT_EQ(CommandNumber(C::GotoXY) + SelectShift, CommandNumber(C::SelGotoXY));
    EXPECT_EQ(CommandNumber(C::GotoXY) + ColumnShift, CommandNumber(C::ColumnSelGotoXY));
}

} // namespace
