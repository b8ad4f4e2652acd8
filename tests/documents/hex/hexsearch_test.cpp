// Find and replace over the search record: scopes, case, digit texts and error codes.

#include "documents/hex/hexeditorcore.h"

#include <gtest/gtest.h>

namespace {

// Runs the editor's find and replace commands directly, without forms. A test loads bytes, places
// the caret or a selection, builds a search record and passes its address to ExecuteCommand. The
// record carries data both ways: the editor reads the texts and options from it, then writes back
// the error code, the consumed flags and the scope, so a second call with the same record
// continues the first.
class HexSearch : public ::testing::Test
{
protected:
    void SetUp() override { E.SetClientSize(900, 400); }

    // Without a third argument the replacement is empty, which makes a replace command delete its
    // matches.
    TKEditSearchData Data(
        const QString &find, TKEditSearchOptions options, const QString &replace = {})
    {
        TKEditSearchData d;
        d.TextToFind = find;
        d.TextToReplace = replace;
        d.Options = options;
        return d;
    }
    // Both ends go to the same offset, which drops any selection a previous match left and sets
    // the point a search starts from.
    void Caret(int index)
    {
        E.SetSelStart({index, 0});
        E.SetSelEnd({index, 0});
    }

    TKHexEditorCore E;
};

} // namespace

TEST_F(HexSearch, ScopesAndDirections)
{
    // Six bytes with X at offsets 2 and 5. Caret 6 is the position behind the last byte, where a
    // forward search has nothing left and a backward one has everything before it.
    E.SetData(QByteArray("abXcdX"));
    struct Case
    {
        const char *label;
        int caret;
        const char *find;
        TKEditSearchOptions options;
        TKEditSearchError error;
        int matchStart;
    } cases[] = {
        {"last byte forward", 0, "dX", esoFirstSearch, eseOk, 4},
        {"backward from the end", 6, "ab", esoFirstSearch | esoBackwards, eseOk, 0},
        {"forward from the end", 6, "a", esoFirstSearch, eseNoMatch, -1},
        {"backward from offset 0", 0, "a", esoFirstSearch | esoBackwards, eseNoMatch, -1},
        {"entire scope ignores the caret", 6, "X", esoFirstSearch | esoEntireScope, eseOk, 2},
        {"pattern longer than the data", 0, "abXcdXe", esoFirstSearch, eseNoMatch, -1},
        {"character above U+00FF", 0, "\xE2\x98\xBA", esoFirstSearch, eseNoMatch, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        Caret(c.caret);
        // fromUtf8 turns the three bytes of the last case into one character. No single byte can
        // equal it, so the search must report no match and not compare a truncated value.
        TKEditSearchData d = Data(QString::fromUtf8(c.find), c.options);
        // The command returns true without a match as well; the outcome is in ErrorReason.
        EXPECT_TRUE(E.ExecuteCommand(ecSearch, &d));
        EXPECT_EQ(d.ErrorReason, c.error);
        // The flag is used up whether or not something was found, so running the record again
        // means find next.
        EXPECT_FALSE(d.Options & esoFirstSearch);
        // -1 stands for no match, where no position is checked.
        if (c.matchStart >= 0) {
            EXPECT_EQ(E.GetRealSelStart().Index, c.matchStart);
            // Each character of the find text stands for one byte, so "dX" selects two bytes.
            EXPECT_EQ(E.SelLength().Index, int(d.TextToFind.size()));
        }
    }
    // Find next with the same record goes on after the selected match.
    Caret(0);
    TKEditSearchData d = Data(QStringLiteral("X"), esoFirstSearch);
    E.ExecuteCommand(ecSearch, &d);
    E.ExecuteCommand(ecSearch, &d);
    EXPECT_EQ(E.GetRealSelStart().Index, 5);
}

TEST_F(HexSearch, CaseAndDigitTexts)
{
    // "AB" stands at offset 1 and "ab" at offset 4, so the offset found tells whether case was
    // respected.
    E.SetData(QByteArray("xABxabx"));
    TKEditSearchData d = Data(QStringLiteral("ab"), esoFirstSearch);
    E.ExecuteCommand(ecSearch, &d);
    EXPECT_EQ(E.GetRealSelStart().Index, 1); // letters fold without esoMatchCase
    E.ExecuteCommand(ecSearch, &d);
    EXPECT_EQ(E.GetRealSelStart().Index, 4);

    // The previous match is still selected at offset 4; the new search has to begin before offset
    // 1 to show that it passes over "AB".
    Caret(0);
    d = Data(QStringLiteral("61 62"), esoFirstSearch | esoTreatAsDigits);
    E.ExecuteCommand(ecSearch, &d);
    EXPECT_EQ(d.ErrorReason, eseOk);
    EXPECT_EQ(E.GetRealSelStart().Index, 4); // digits compare exactly
    // The digits are converted in the record itself: "61 62" becomes "ab", and esoWereDigits
    // replaces esoTreatAsDigits. A repeat with this record therefore does not read "ab" as digits.
    EXPECT_EQ(d.TextToFind, QStringLiteral("ab"));
    EXPECT_TRUE(d.Options & esoWereDigits);
    EXPECT_FALSE(d.Options & esoTreatAsDigits);

    d = Data(QStringLiteral("6G"), esoFirstSearch | esoTreatAsDigits);
    E.ExecuteCommand(ecSearch, &d);
    EXPECT_EQ(d.ErrorReason, eseNoDigitsFind);
    // The find text is valid and occurs at offset 4, but Z is no hexadecimal digit. The
    // replacement is refused before a byte changes, as the unchanged data shows.
    d = Data(QStringLiteral("61"), esoFirstSearch | esoTreatAsDigits, QStringLiteral("7Z"));
    E.ExecuteCommand(ecReplace, &d);
    EXPECT_EQ(d.ErrorReason, eseNoDigitsReplace);
    EXPECT_EQ(E.Data(), QByteArray("xABxabx"));
}

TEST_F(HexSearch, ReplaceAllReplacesEachMatchOfTheDataOnce)
{
    // The scan goes on after the inserted bytes, and the end of the scope follows the size.
    struct Case
    {
        const char *label;
        QByteArray data;
        const char *find;
        const char *replace;
        TKEditSearchOptions scope;
        QByteArray expected;
    } cases[] = {
        {"empty replacement deletes every match", "aaa", "a", "", esoEntireScope, ""},
        {"longer replacement", "xaxa", "a", "BC", esoEntireScope, "xBCxBC"},
        {"replacement holding the pattern", "ab", "a", "ba", esoEntireScope, "bab"},
        {"replacement doubling the pattern", "aaa", "a", "aa", esoEntireScope, "aaaaaa"},
        {"backwards", "aaa", "aa", "a", esoBackwards, "aa"},
        {"backwards, longer", "xaxa", "a", "BC", esoBackwards, "xBCxBC"},
    };
    // With "ab" and a replacement of "ba", the scan goes on at offset 2, behind the inserted
    // bytes; going back to offset 1 would find the new "a" again and again. Backwards in "aaa",
    // the match at offset 1 becomes "a", and the one byte before it is too short for another
    // match, which leaves "aa".
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        E.SetData(c.data);
        // A backward scan covers what lies before the caret, so it starts at the end of the data;
        // from offset 0 it would find nothing.
        Caret(c.scope & esoBackwards ? int(c.data.size()) : 0);
        TKEditSearchData d = Data(QString::fromLatin1(c.find),
            esoFirstSearch | esoAll | esoMatchCase | c.scope, QString::fromLatin1(c.replace));
        EXPECT_TRUE(E.ExecuteCommand(ecReplace, &d));
        EXPECT_EQ(d.ErrorReason, eseOk);
        EXPECT_EQ(E.Data(), c.expected);
    }

    // Within a selection, whose end moves with each change of size.
    E.SetData(QByteArray("aaaaaa"));
    // The selection covers offsets 1 to 3, with 4 as its exclusive end. Deleting three bytes moves
    // the end from 4 to 1; with a fixed end the scan would reach bytes that were outside the
    // selection.
    E.SetSelStart({1, 0});
    E.SetSelEnd({4, 0});
    TKEditSearchData d
        = Data(QStringLiteral("a"), esoFirstSearch | esoAll | esoSelectedOnly, QString());
    E.ExecuteCommand(ecReplace, &d);
    EXPECT_EQ(E.Data(), QByteArray("aaa"));
    EXPECT_EQ(d.SelEnd, 1);
    // The first run changed the data, the selection and the record, so all three are set up again.
    // Each "bb" adds one byte, which moves the end from 4 to 7.
    E.SetData(QByteArray("aaaaaa"));
    E.SetSelStart({1, 0});
    E.SetSelEnd({4, 0});
    d = Data(QStringLiteral("a"), esoFirstSearch | esoAll | esoSelectedOnly, QStringLiteral("bb"));
    E.ExecuteCommand(ecReplace, &d);
    EXPECT_EQ(E.Data(), QByteArray("abbbbbbaa"));
    EXPECT_EQ(d.SelEnd, 7);
}

TEST_F(HexSearch, ReplaceAllKeepsItsLimitsAndCanBeUndone)
{
    // One byte by two, as digits: the last replacement is selected.
    E.SetData(QByteArray("aaa"));
    // The default options read both texts as digits and replace every match: "61" is the letter a
    // and "6161" two of them, so three bytes become six and the last pair starts at offset 4.
    TKEditSearchData d
        = Data(QStringLiteral("61"), DefaultSearchData().Options, QStringLiteral("6161"));
    EXPECT_TRUE(E.ExecuteCommand(ecReplace, &d));
    EXPECT_EQ(d.ErrorReason, eseOk);
    EXPECT_EQ(E.Data(), QByteArray("aaaaaa"));
    EXPECT_EQ(E.GetRealSelStart().Index, 4);
    EXPECT_EQ(E.SelLength().Index, 2);

    E.SetData(QByteArray("-ab-ab-"));
    d = Data(QStringLiteral("ab"), esoFirstSearch | esoAll | esoEntireScope);
    E.ExecuteCommand(ecReplace, &d);
    EXPECT_EQ(E.Data(), QByteArray("---")); // an empty replacement deletes
    // One undo brings back both deletions, so the whole run counts as a single step.
    E.ExecuteCommand(ecUndo);
    EXPECT_EQ(E.Data(), QByteArray("-ab-ab-"));

    // A prompt answers each match.
    E.SetData(QByteArray("x1x2x3"));
    // One answer per match: x1 is kept, x2 is replaced, and the cancel at x3 ends the run without
    // taking back the change already made.
    std::vector<TKEditReplaceAction> answers {eraNo, eraYes, eraCancel};
    size_t asked = 0;
    E.OnReplaceText = [&](TKHexEditorCore *, const QString &, const QString &,
                          TKEditReplaceAction &a) { a = answers[asked++]; };
    d = Data(QStringLiteral("x"), esoFirstSearch | esoAll | esoPrompt | esoEntireScope,
        QStringLiteral("Y"));
    E.ExecuteCommand(ecReplace, &d);
    EXPECT_EQ(asked, 3u);
    EXPECT_EQ(E.Data(), QByteArray("x1Y2x3"));

    // Within the selection only.
    E.OnReplaceText = nullptr;
    E.SetData(QByteArray("aaaaaa"));
    E.SetSelStart({1, 0});
    E.SetSelEnd({4, 0});
    d = Data(QStringLiteral("a"), esoFirstSearch | esoAll | esoSelectedOnly, QStringLiteral("b"));
    E.ExecuteCommand(ecReplace, &d);
    EXPECT_EQ(E.Data(), QByteArray("abbbaa"));
    // Replacing one byte by one byte moves nothing, so the bounds written to the record are still
    // those of the selection.
    EXPECT_EQ(d.SelStart, 1);
    EXPECT_EQ(d.SelEnd, 4);
}
