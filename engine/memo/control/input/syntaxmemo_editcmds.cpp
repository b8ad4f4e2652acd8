// The commands from 300 up: clipboard and undo, scrolling, deletions, new lines, typing, tabs,
// case, modes, marking, bookmarks and markers, view toggles, the dialog and printer services,
// block copies and the walk through the search marks. One table gives each command its enabled
// test, how it runs and its action; IsEnabledByTable and ExecEditCommand both read it. Most
// actions call an operation of another group; the rules that belong to the keys themselves live
// here: backspace that unindents, word deletion, the indentation of a new line and the smart
// tab. Every command but scrolling and the services runs in one update bracket, so whatever it
// changes is one undo step.

#include "engine/memo/control/syntaxmemo.h"

#include "engine/memo/input/serviceclients.h"
#include "engine/memo/keys/editorcommands.h"
#include "engine/memo/layout/collapsedranges.h"
#include "engine/memo/layout/visuallines.h"
#include "engine/memo/settings/bookmarks.h"
#include "engine/memo/settings/gutter.h"
#include "engine/memo/settings/nonprinted.h"
#include "engine/memo/settings/tablist.h"
#include "engine/text/store/memostrings.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace {

using M = TCustomSyntaxMemo;

// Classes of word deletion: line break, other white space, anything else, word character.
enum TDeleteClass {
    // The order matters: WordDeleteCount takes blanks and breaks as one group by testing for a
    // class up to dcSpace, so these two must stay the lowest values and a new class belongs after
    // them.
    dcBreak,
    dcSpace,
    dcOther,
    dcWord
};

// Offset counts from 0 and must name an existing character. Both word-deletion counters keep it
// between 0 and the text length minus 1 before they ask.
TDeleteClass DeleteClass(const M &Memo, int Offset)
{
    // GetChar counts from 1, the offsets in this code from 0: offset 0 is character 1.
    const QChar c = Memo.Lines()->GetChar(Offset + 1);
    // This test has to come first. CR and LF are also white space and lie below 32, so a later
    // test would report them as dcSpace, and a deletion meant to stay on the line would run into
    // the next one.
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
        return dcBreak;
    // IsWordChar is asked before the white-space test, so a character it accepts counts as part of
    // a word whatever else it is.
    if (Memo.IsWordChar(c.unicode()))
        return dcWord;
    // Control characters that isSpace does not cover are counted as blanks too, so they are
    // removed along with the white space around them.
    if (c.isSpace() || c.unicode() < 32)
        return dcSpace;
    return dcOther;
}

// The logical column of the caret, the unit in which indents and tab stops are compared here.
// CaretPos().x() is a position within the line's characters and is the one to hold against
// LineLength or to turn into a count for DeleteText.
int CaretColumn(const M &Memo)
{
    return Memo.LinesPosToLog(Memo.CaretPos()).x();
}

// The callers pass a target column minus the present one, so a target at or left of the caret
// gives zero or less and leaves the text alone. The test also keeps an empty string away from
// InsertText, which DeleteForward uses on purpose to fill a line up to the caret.
void InsertBlanks(M &Memo, int Count)
{
    if (Count > 0)
        Memo.InsertText(QString(Count, QLatin1Char(' ')));
}

// The cases are tried in a fixed order: selection, line start, virtual space, unindent, and last
// the single character. Each one that applies returns, so one key press does one thing.
void BackDelete(M &Memo)
{
    // Without soOverwriteBlocks a selection is not cleared here, and the key works at the caret as
    // if there were none.
    if (Memo.HaveSelection() && Memo.Options().testFlag(M::soOverwriteBlocks)) {
        Memo.ClearSelection();
        return;
    }
    const QPoint c = Memo.CaretPos();
    // A negative count deletes backwards, so at column 0 it reaches into the end of the line
    // above. This must be settled before the virtual-space case, which would otherwise step the
    // caret to column -1.
    if (c.x() == 0) {
        Memo.DeleteText(-1);
        return;
    }
    if (c.y() >= Memo.Lines()->Count() || c.x() > Memo.LineLength(c.y())) {
        // In virtual space there is nothing to delete: only the caret steps back.
        Memo.SetCaretPos(QPoint(c.x() - 1, c.y()));
        return;
    }
    // The caret and the indent are both taken as logical columns here, so they can be compared.
    if (Memo.Options().testFlag(M::soBackUnindent)) {
        const int v = CaretColumn(Memo);
        // A negative result means the line has no indent to go by. The caret's own column then
        // takes its place, which makes the comparison below hold and lets backspace unindent from
        // there.
        int indent = Memo.StringIndent(Memo.Lines()->Get(c.y()));
        if (indent < 0)
            indent = v;
        // Backspace unindents only when the caret stands exactly at the indent. Anywhere else in
        // the line it falls through to the deletion of one character.
        if (v == indent) {
            // The search starts on the line above and takes the nearest indent smaller than this
            // one. With the caret at 8 and lines above indented by 8 and then 4, the 8 is passed
            // over because it is not below the limit, and 4 is the target.
            const int target = Memo.PrevIndent(c.y() - 1, indent);
            // The target is a logical column, but DeleteText counts characters, so it is first
            // mapped to a position on this line. In a line indented by blanks, target 4 and caret
            // 8 give a count of -4.
            const int t = Memo.LogToLinesPos(QPoint(target, c.y())).x();
            if (t < c.x())
                Memo.DeleteText(t - c.x());
            // The unindent case ends here even if the target was not left of the caret; it does
            // not go on to delete a single character.
            return;
        }
    }
    Memo.DeleteText(-1);
}

// The mirror of BackDelete without the unindent rule: a selection goes first if soOverwriteBlocks
// is set, and a caret below the last line has nothing after it to delete.
void DeleteForward(M &Memo)
{
    if (Memo.HaveSelection() && Memo.Options().testFlag(M::soOverwriteBlocks)) {
        Memo.ClearSelection();
        return;
    }
    const QPoint c = Memo.CaretPos();
    if (c.y() >= Memo.Lines()->Count())
        return;
    // Past the line's end the line is filled up to the caret first, so the next line joins
    // where the caret stands.
    if (c.x() > Memo.LineLength(c.y()))
        Memo.InsertText(QString());
    Memo.DeleteText(1);
}

// Data is read as a single QChar, so only the first character of whatever it points to is typed.
// Null and control characters below 32 change nothing and do not reach DoAfterInsertChar; tabs and
// new lines have commands of their own.
void TypeChar(M &Memo, const QChar *Data)
{
    if (!Data || Data->unicode() < 32)
        return;
    const QChar ch = *Data;
    const QPoint c = Memo.CaretPos();
    // A caret below the last line gets length 0, which makes the overwrite test fail, so the
    // character is inserted and LineLength is not asked about a line that does not exist.
    const int len = c.y() < Memo.Lines()->Count() ? Memo.LineLength(c.y()) : 0;
    // Overwriting needs a character under the caret. At the line's end or beyond it the character
    // is inserted even in replace mode, since replacing one there would eat the line break. A
    // selection also leads to InsertText.
    if (c.x() < len && Memo.ReplaceMode() && Memo.SelLength() == 0) {
        const int pos = Memo.CaretStrPos();
        // The caret moves on only if the replacement was made; a refused one leaves it where it
        // was.
        if (Memo.ReplaceText(pos, 1, QString(ch)))
            Memo.SetCaretStrPos(pos + 1);
    } else {
        Memo.InsertText(QString(ch));
    }
    // The offset handed on is the one just before the caret. When the character at offset 10 is
    // overwritten, the caret is put at 11 and 10 is passed.
    Memo.DoAfterInsertChar(ch, Memo.CaretStrPos() - 1);
}

// 339 and 343: a new line, indented as the lines above with soAutoIndentMode.
void NewLineIndented(M &Memo, bool Soft)
{
    int indent = 0;
    // The search begins on the caret's own line, and the limit is exclusive, hence the + 1: with
    // the caret at column 4 on a line indented by 4 the limit is 5 and the new line gets 4. With
    // the caret at column 2 of that line the limit is 3, so the line is passed over and one above
    // decides.
    if (Memo.Options().testFlag(M::soAutoIndentMode))
        indent = Memo.PrevIndent(Memo.CaretPos().y(), CaretColumn(Memo) + 1);
    Memo.InsertNewLine(indent, false, Soft);
}

// The result becomes that of the command: false tells the caller of ExecEditCommand that the tab
// was not dealt with here.
bool TypeTab(M &Memo)
{
    const int v = CaretColumn(Memo);
    switch (Memo.TabMode()) {
    case M::tmTabChar:
        Memo.InsertText(QStringLiteral("\t"));
        return true;
    case M::tmSpaces:
        // NextTab gives the column of the stop, not a distance. From column 5 with the next stop
        // at 8, three blanks are inserted.
        InsertBlanks(Memo, Memo.TabList()->NextTab(v, false) - v);
        return true;
    case M::tmSmartTab:
        // SmartTabColumn also gives a target column, so the present one is taken off to get the
        // number of blanks.
        InsertBlanks(Memo, Memo.SmartTabColumn(Memo.CaretPos().y(), v) - v);
        return true;
    case M::tmDialog:
        // In this mode the key inserts nothing and is reported as not run, which leaves it to
        // whoever called.
        return false;
    }
    return false;
}

// 360 to 363: the selection, else the word at the caret.
void WordCase(M &Memo, TChangeCase Kind)
{
    if (Memo.HaveSelection()) {
        Memo.SelChangeCase(Kind);
        return;
    }
    int first = 0, last = 0;
    Memo.WordRangeAtPos(Memo.CaretPos(), first, last);
    // With no word at the caret the range is empty and the text stays as it is.
    if (last > first)
        Memo.ChangeCase(first, last - first, Kind);
}

// 620 to 625: the selection copied (or cut) to the end or start of the text, or to its own
// start or end, as the clipboard pastes it.
void BlockCopy(M &Memo, TEditorCommand Command)
{
    using C = TEditorCommand;
    // Mode, rectangle and offsets are read before anything else, because the cut and the
    // ResetSelection below both change the selection they come from.
    const bool column = Memo.SelectMode() == M::msColumn;
    const QRect block = Memo.SelRect();
    const int start = Memo.SelStart(), end = Memo.SelStart() + Memo.SelLength();
    // Only the two cut commands remove the original. Copying above or below leaves the text
    // unchanged, so the offsets saved before still point to the same places.
    if (Command == C::BlockCutToEnd || Command == C::BlockCutToStart)
        Memo.CutToClipboard();
    else
        Memo.CopyToClipboard();
    Memo.ResetSelection();
    switch (Command) {
    case C::BlockCopyToEnd:
    case C::BlockCutToEnd:
        // The length is read after the cut, so it is the end of the text as it now stands.
        Memo.SetCaretStrPos(Memo.TextLength());
        break;
    case C::BlockCopyToStart:
    case C::BlockCutToStart:
        Memo.SetCaretStrPos(0);
        break;
    case C::BlockCopyAbove:
        // A column block is placed by its rectangle, whose logical coordinates have to be mapped
        // to a position on the line; other selections are placed by their offset in the text.
        if (column)
            Memo.SetCaretPos(Memo.LogToLinesPos(block.topLeft()));
        else
            Memo.SetCaretStrPos(start);
        break;
    // This is BlockCopyBelow, the one command of the run without a case of its own.
    default:
        // A column block goes on the row under its last one, with the same left column: a block
        // over rows 3 to 5 is pasted from row 6. Other selections are pasted right at their end.
        if (column)
            Memo.SetCaretPos(Memo.LogToLinesPos(QPoint(block.left(), block.bottom() + 1)));
        else
            Memo.SetCaretStrPos(end);
        break;
    }
    Memo.ResetSelection();
    Memo.PasteFromClipboard();
}

// 641 and 642: the next or previous search mark, round past either end.
void NextSearchMark(M &Memo, bool Forward)
{
    const TRangeList<> &marks = *Memo.SearchMarks();
    const int n = marks.Count();
    if (n == 0)
        return;
    const int p = Memo.CaretStrPos();
    // A negative index means that the list has no mark on that side of the caret.
    int i = Forward ? marks.NextAt(p) : marks.PriorAt(p);
    // Going forward past the last mark starts again at the first, and going back before the first
    // starts again at the last.
    if (i < 0)
        i = Forward ? 0 : n - 1;
    // The command puts the caret on a mark's start, so the next call may find that same mark.
    // Stepping one further keeps the walk from standing still. The end offset does not belong to
    // the mark.
    if (marks[i].StartPos() <= p && p < marks[i].EndPos())
        i += Forward ? 1 : -1;
    // The step above can leave i at -1 or n. With three marks, 3 becomes (3 + 3) % 3 = 0 and -1
    // becomes (-1 + 3) % 3 = 2. Adding n first matters, as % keeps the sign of a negative number.
    i = (i + n) % n;
    Memo.SetCaretStrPos(marks[i].StartPos());
}

// 607 and 608: the selection (not a column block) or the word at the caret becomes the search
// text; the search runs on from its end, or back from its start.
void FindSelectedText(M &Memo, IecFindDialog &Dialog, bool Forward)
{
    int first = 0, last = 0;
    if (Memo.HaveSelection() && Memo.SelectMode() != M::msColumn) {
        // Both ways of finding the text give offsets from 0 with an exclusive end, so the lines
        // below need not know which one was used. A column block is left out because it is not one
        // run of text.
        first = Memo.SelStart();
        last = first + Memo.SelLength();
    } else {
        Memo.WordRangeAtPos(Memo.CaretPos(), first, last);
    }
    // SubString takes a start counted from 1 and a length: the range from 10 to 15 is asked for as
    // 11 and 5.
    Dialog.SetFindText(Memo.Lines()->SubString(first + 1, last - first));
    // The caret must be moved before the search starts, since it is to run on from there. Starting
    // after the text when going forward, and at its start when going back, keeps the search from
    // finding the very text it was taken from.
    Memo.SetCaretStrPos(Forward ? last : first);
    if (Forward)
        Dialog.FindNext();
    else
        Dialog.FindPrev();
}

// One step of the find (or replace) dialog among the clients; false without one.
bool WithFindDialog(M &Memo, bool Replace, void (IecFindDialog::*Step)())
{
    // The client is looked up anew on each call and not kept, so a dialog that has been registered
    // or removed in the meantime is taken into account.
    IecFindDialog *dialog = FindDialogClient(Memo, Replace);
    if (!dialog)
        return false;
    (dialog->*Step)();
    // True says that the dialog was asked, not that the step found or replaced anything.
    return true;
}

// 630 and 631: the whole text or the selection through the registered printer.
bool Print(M &Memo, bool Selection)
{
    IecSyntPrinter *printer = PrinterClient(Memo);
    if (!printer)
        return false;
    // The scope has to be set before Print, and it is set for both commands, so a whole-text print
    // does not inherit the selection setting of the one before.
    printer->SetPrintSelection(Selection);
    printer->Print();
    return true;
}

// Whether the word range at the caret holds anything.
bool WordAtCaret(const M &Memo)
{
    // Both ends start at 0, so a lookup that finds no word and leaves them alone also reads as an
    // empty range.
    int first = 0, last = 0;
    Memo.WordRangeAtPos(Memo.CaretPos(), first, last);
    return last > first;
}

void GotoLineDialog(M &Memo)
{
    int line = Memo.CaretPos().y() + 1, col = Memo.CaretPos().x() + 1;
    if (ShowGotoLineDlg(line, col, Memo.Lines()->Count()))
        Memo.SetCaretPos(QPoint(col - 1, line - 1));
    // The focus is taken back after a cancelled dialog as well as after a jump.
    if (!Memo.hasFocus())
        Memo.setFocus();
}

} // namespace

// --- rules of the keys --------------------------------------------------------------------------

int TCustomSyntaxMemo::PrevIndent(int Line, int Limit) const
{
    const TSyntMemoStrings *lines = Lines();
    // Line itself is the first one looked at. A line past the end is cut back to the last one, and
    // -1, which backspace passes from the first line, skips the loop and gives 0.
    for (int n = std::min(Line, lines->Count() - 1); n >= 0; --n) {
        const int indent = StringIndent(lines->Get(n));
        // The limit is exclusive, and lines with a negative indent are passed over. For lines
        // indented by 2, 8 and 6 from the top, a search from the last with limit 6 skips 6 and 8
        // and returns 2.
        if (indent >= 0 && indent < Limit)
            return indent;
    }
    // No line with a smaller indent means the left margin, which is why a backspace on the
    // outermost level removes the whole indent.
    return 0;
}

// Looks upward from the line above for the nearest line with a word starting right of Col, and
// returns the logical column of that start. Lines too short to have one are passed over, up to the
// top of the text.
int TCustomSyntaxMemo::SmartTabColumn(int Line, int Col) const
{
    const TSyntMemoStrings *lines = Lines();
    for (int n = std::min(Line - 1, lines->Count() - 1); n >= 0; --n) {
        const QString s = lines->Get(n);
        // Col is mapped to a character position on every line anew, because the same logical
        // column can fall on different characters from line to line.
        const int p = LogToLinesPos(QPoint(Col, n)).x();
        // Starting at p + 1 makes the target lie beyond the caret, and starting at 1 or more keeps
        // i - 1 inside the string. A word starts where a character above 32 follows one of 32 or
        // less. Below the line "int  value", a caret at column 0 finds the v at index 5, so the
        // tab inserts five blanks.
        for (int i = std::max(p + 1, 1); i < s.size(); ++i)
            if (s.at(i).unicode() > 32 && s.at(i - 1).unicode() <= 32)
                return LinesPosToLogX(s, i);
    }
    // With no word to align to, the key acts as in tmSpaces and goes to the next tab stop.
    return FTabList->NextTab(Col, false);
}

// How many characters a forward word deletion takes from Pos. In "foo  bar" at offset 0 it is 5:
// the word and the blanks behind it.
int TCustomSyntaxMemo::WordDeleteCount(int Pos) const
{
    const int len = TextLength();
    // At or past the end of the text there is nothing to take. The test also keeps DeleteClass
    // from being asked about a character that does not exist.
    if (Pos < 0 || Pos >= len)
        return 0;
    int i = Pos;
    const TDeleteClass first = DeleteClass(*this, i);
    // Starting on a blank or a break, the whole run of both is taken, across as many lines as it
    // covers, and the word behind it stays. This relies on dcBreak and dcSpace being the two
    // lowest values of TDeleteClass.
    if (first == dcBreak || first == dcSpace) {
        while (i < len && DeleteClass(*this, i) <= dcSpace)
            ++i;
    } else {
        // Otherwise the run of the same class goes, so a word and the punctuation next to it are
        // deleted separately.
        while (i < len && DeleteClass(*this, i) == first)
            ++i;
        // Only blanks are added here, not breaks: deleting the last word of a line does not pull
        // up the next one.
        while (i < len && DeleteClass(*this, i) == dcSpace)
            ++i;
    }
    return i - Pos;
}

// How many characters before Pos a backward word deletion takes, as a positive number; the command
// negates it for DeleteText.
int TCustomSyntaxMemo::BackWordDeleteCount(int Pos) const
{
    // A position past the end of the text is cut back to it, so the look at i - 1 stays within the
    // text.
    int i = std::min(Pos, TextLength());
    while (i > 0) {
        // Blanks and punctuation before the caret go together, then the word before them: after
        // "foo, " at offset 5 the first loop steps back to 3, the second to 0, and the count is 5.
        // A line break ends both loops, so the count does not reach into the line above.
        const TDeleteClass c = DeleteClass(*this, i - 1);
        if (c != dcSpace && c != dcOther)
            break;
        --i;
    }
    while (i > 0 && DeleteClass(*this, i - 1) == dcWord)
        --i;
    return std::max(Pos - i, 0);
}

// --- the table of commands ----------------------------------------------------------------------

// How ExecEditCommand runs a command.
enum class TCommandRun : uint8_t {
    Navigation,    // ExecNavigation runs it; only its enabled test is here
    Scroll,        // ExecScrollCommand, outside any update bracket
    Service,       // asked IsCommandEnabled first, outside any update bracket
    Bracket,       // inside one update bracket
    BracketChecked // inside one update bracket, asked IsCommandEnabled first
};

// One command, or a run of numbers sharing a test and an action (the bookmarks). Enabled null:
// always enabled; Action null: nothing runs here (the hooks may run it).
struct TCustomSyntaxMemo::TCommandEntry
{
    // Both numbers belong to the run; a single command has the same one twice. The test and the
    // action get the number that was called and tell the commands of a run apart by it.
    TEditorCommand First, Last;
    TCommandRun Run;
    // Data is the untyped argument of the command, and its type depends on the command: a QChar
    // pointer for InsertChar and InsertString, a QPoint pointer for DropMarker. It may be null.
    bool (*Enabled)(TCustomSyntaxMemo &Memo, int Command, void *Data);
    bool (*Action)(TCustomSyntaxMemo &Memo, int Command, void *Data);
};

// Returns the entry whose run holds Command, or null if the number lies between two runs or
// outside them all. The entry sits in a static table, so the pointer stays valid and is not to be
// freed.
const TCustomSyntaxMemo::TCommandEntry *TCustomSyntaxMemo::FindCommandEntry(int Command)
{
    using C = TEditorCommand;
    using R = TCommandRun;
    // The tests several commands share.
    static constexpr auto editable = [](M &m, int, void *) { return !m.ReadOnly(); };
    // Most deletions share this test. It does not ask whether anything stands at the caret, so
    // their actions have to cope with a count of zero and a caret below the last line.
    static constexpr auto hasLines
        = [](M &m, int, void *) { return !m.ReadOnly() && m.Lines()->Count() > 0; };
    static constexpr auto canInsert
        = [](M &m, int, void *) { return !m.ReadOnly() && m.CanInsertText(m.CaretStrPos()); };
    static constexpr auto hasSelection = [](M &m, int, void *) { return m.HaveSelection(); };
    // Stricter than editableSelection below: removing the selection also has to be allowed by
    // CanClearSelection, whereas the commands that only transform or copy it do not ask that here.
    static constexpr auto canRemoveSelection = [](M &m, int, void *) {
        return m.HaveSelection() && !m.ReadOnly() && m.CanClearSelection();
    };
    static constexpr auto editableSelection
        = [](M &m, int, void *) { return m.HaveSelection() && !m.ReadOnly(); };
    // These lambdas are written inside a member function, so they may read members such as
    // FCaretPos directly. The free functions above go through the public interface.
    static constexpr auto notAtTop = [](M &m, int, void *) { return m.FCaretPos.y() > 0; };
    // In an empty text the count of 0 gives a limit of -1, so the test fails there too.
    static constexpr auto notAtBottom
        = [](M &m, int, void *) { return m.FCaretPos.y() < m.Lines()->Count() - 1; };
    static constexpr auto notAtLineStart = [](M &m, int, void *) { return m.FCaretPos.x() > 0; };
    static constexpr auto hasData = [](M &, int, void *Data) { return Data != nullptr; };
    static constexpr auto canScrollUp = [](M &m, int, void *) { return m.ScrollPosY() > 0; };
    // With 10 visual lines scrolling down is enabled up to position 7 and no longer at 8.
    static constexpr auto canScrollDown
        = [](M &m, int, void *) { return m.ScrollPosY() < m.Visual().TotalCount() - 2; };
    static constexpr auto canScrollLeft = [](M &m, int, void *) { return m.ScrollPosX() > 0; };
    static constexpr auto wordCase = [](M &m, int, void *) {
        // With a selection the selection changes case, so the word at the caret only counts
        // without one.
        return !m.ReadOnly() && (m.HaveSelection() || WordAtCaret(m));
    };
    static constexpr auto hasMarkers = [](M &m, int, void *) { return !m.FMarkers.empty(); };
    // The dialog must be there and hold a text to look for; the commands that only open a dialog
    // test for its presence alone.
    static constexpr auto hasFindDialog = [](M &m, int, void *) {
        const IecFindDialog *dialog = FindDialogClient(m, false);
        return dialog && !dialog->FindText().isEmpty();
    };
    static constexpr auto hasReplaceDialog = [](M &m, int, void *) {
        const IecFindDialog *dialog = FindDialogClient(m, true);
        return dialog && !dialog->FindText().isEmpty() && !m.ReadOnly();
    };
    static constexpr auto hasPrinter
        = [](M &m, int, void *) { return PrinterClient(m) != nullptr; };
    static constexpr auto hasSearchMarks
        = [](M &m, int, void *) { return m.FSearchMarks->Count() > 0; };
    // For numbers that belong to the table but are neither enabled nor run by it.
    static constexpr auto never = [](M &, int, void *) { return false; };

    // A new command has to go in at the place of its number, whatever its topic, because the
    // lookup is a binary search. The lambdas capture nothing, so they turn into plain function
    // pointers and the table can be a compile-time constant.
    static constexpr TCommandEntry table[] = {
        // Navigation: whether the move would take the caret anywhere.
        {C::Left, C::Left, R::Navigation,
            [](M &m, int, void *) {
                const QPoint p = m.FCaretPos;
                return m.FOptions.testFlag(soKeepCaretInText) ? p.x() > 0 || p.y() > 0 : p.x() > 0;
            },
            nullptr},
        {C::Up, C::Up, R::Navigation, notAtTop, nullptr},
        {C::Down, C::Down, R::Navigation, notAtBottom, nullptr},
        {C::LineStart, C::LineStart, R::Navigation, notAtLineStart, nullptr},
        {C::LineEnd, C::LineEnd, R::Navigation,
            [](M &m, int, void *) { return m.FCaretPos.x() < m.LineLength(m.FCaretPos.y()); },
            nullptr},
        {C::PageUp, C::PageUp, R::Navigation, notAtTop, nullptr},
        {C::PageDown, C::PageDown, R::Navigation, notAtBottom, nullptr},
        {C::PageLeft, C::PageLeft, R::Navigation, notAtLineStart, nullptr},
        {C::PageTop, C::PageTop, R::Navigation,
            [](M &m, int, void *) { return m.FCaretPos.y() != m.TopLine(); }, nullptr},
        {C::PageBottom, C::PageBottom, R::Navigation, notAtBottom, nullptr},
        {C::TextStart, C::TextStart, R::Navigation,
            [](M &m, int, void *) { return m.FCaretPos.x() > 0 || m.FCaretPos.y() > 0; }, nullptr},
        {C::TextEnd, C::TextEnd, R::Navigation, notAtBottom, nullptr},
        {C::GotoXY, C::GotoXY, R::Navigation, hasData, nullptr},

        // Standard actions.
        {C::Copy, C::Copy, R::Bracket, hasSelection,
            [](M &m, int, void *) {
                m.CopyToClipboard();
                return true;
            }},
        {C::Cut, C::Cut, R::Bracket, canRemoveSelection,
            [](M &m, int, void *) {
                m.CutToClipboard();
                return true;
            }},
        {C::Paste, C::Paste, R::Bracket, [](M &m, int, void *) { return m.CanPaste(); },
            [](M &m, int, void *) {
                m.PasteFromClipboard();
                return true;
            }},
        {C::Undo, C::Undo, R::Bracket, [](M &m, int, void *) { return m.CanUndo(); },
            [](M &m, int, void *) {
                m.Undo();
                return true;
            }},
        {C::Redo, C::Redo, R::Bracket, [](M &m, int, void *) { return m.CanRedo(); },
            [](M &m, int, void *) {
                m.Redo();
                return true;
            }},
        {C::SelectAll, C::SelectAll, R::Bracket,
            [](M &m, int, void *) { return m.Lines()->Count() > 0; },
            [](M &m, int, void *) {
                m.SelectAll();
                return true;
            }},
        {C::DeleteSelection, C::DeleteSelection, R::Bracket, canRemoveSelection,
            [](M &m, int, void *) {
                m.ClearSelection();
                return true;
            }},
        {C::CopyAsRtf, C::CopyAsRtf, R::Bracket, hasSelection,
            [](M &m, int, void *) {
                // The option is set for this one copy only. The former set is kept whole, so an
                // soCopyAsRTF that was already on stays on afterwards.
                const TSyntaxMemoOptions kept = m.FOptions;
                m.FOptions |= soCopyAsRTF;
                // Holds a reference to the memo's options and puts the old ones back when the
                // lambda is left, also if the copy throws.
                struct TRestore
                {
                    TSyntaxMemoOptions &Options;
                    TSyntaxMemoOptions Kept;
                    ~TRestore() { Options = Kept; }
                } restore {m.FOptions, kept};
                m.CopyToClipboard();
                return true;
            }},

        // Scrolling.
        {C::ScrollUp, C::ScrollUp, R::Scroll, canScrollUp, nullptr},
        {C::ScrollDown, C::ScrollDown, R::Scroll, canScrollDown, nullptr},
        {C::ScrollLeft, C::ScrollLeft, R::Scroll, canScrollLeft, nullptr},
        {C::ScrollRight, C::ScrollRight, R::Scroll, nullptr, nullptr},
        {C::ScrollPageUp, C::ScrollPageUp, R::Scroll, canScrollUp, nullptr},
        {C::ScrollPageDown, C::ScrollPageDown, R::Scroll, canScrollDown, nullptr},
        {C::ScrollPageLeft, C::ScrollPageLeft, R::Scroll, canScrollLeft, nullptr},
        {C::ScrollPageRight, C::ScrollPageRight, R::Scroll, nullptr, nullptr},
        {C::ScrollToStart, C::ScrollToStart, R::Scroll, canScrollUp, nullptr},
        {C::ScrollToEnd, C::ScrollToEnd, R::Scroll, canScrollDown, nullptr},
        {C::ScrollToLeft, C::ScrollToLeft, R::Scroll, canScrollLeft, nullptr},
        {C::ScrollToRight, C::ScrollToRight, R::Scroll, nullptr, nullptr},

        // Deleting text.
        {C::BackDeleteChar, C::BackDeleteChar, R::Bracket,
            [](M &m, int, void *) {
                // The number of lines is not asked, unlike in the other deletions: in virtual
                // space below the text backspace still has the caret to move.
                return !m.ReadOnly() && (m.FCaretPos.x() > 0 || m.FCaretPos.y() > 0);
            },
            [](M &m, int, void *) {
                BackDelete(m);
                return true;
            }},
        {C::DeleteChar, C::DeleteChar, R::Bracket, hasLines,
            [](M &m, int, void *) {
                DeleteForward(m);
                return true;
            }},
        {C::DeleteWord, C::DeleteWord, R::Bracket, hasLines,
            [](M &m, int, void *) {
                // A positive count deletes after the caret; at the end of the text it is 0.
                m.DeleteText(m.WordDeleteCount(m.CaretStrPos()));
                return true;
            }},
        {C::BackDeleteWord, C::BackDeleteWord, R::Bracket, hasLines,
            [](M &m, int, void *) {
                m.DeleteText(-m.BackWordDeleteCount(m.CaretStrPos()));
                return true;
            }},
        {C::DeleteToLineStart, C::DeleteToLineStart, R::Bracket, hasLines,
            [](M &m, int, void *) {
                const QPoint c = m.CaretPos();
                // A caret in virtual space counts only the characters the line has: at column 20
                // of a line of 12 the count is -12, not -20.
                m.DeleteText(-std::min(m.LineLength(c.y()), c.x()));
                return true;
            }},
        {C::DeleteToLineEnd, C::DeleteToLineEnd, R::Bracket, hasLines,
            [](M &m, int, void *) {
                const QPoint c = m.CaretPos();
                // At or past the line's end nothing is deleted, so the line break stays and the
                // next line is not joined.
                if (const int len = m.LineLength(c.y()); c.x() < len)
                    m.DeleteText(len - c.x());
                return true;
            }},
        {C::DeleteLine, C::DeleteLine, R::Bracket, hasLines,
            [](M &m, int, void *) {
                const QPoint c = m.CaretPos();
                if (c.y() < m.Lines()->Count()) {
                    // DeleteText works from the caret, so the caret goes to the start of the line
                    // before the count for the line is applied.
                    m.SetCaretPos(QPoint(0, c.y()));
                    m.DeleteText(m.Lines()->LineSpace(c.y()));
                }
                return true;
            }},
        {C::ClearAll, C::ClearAll, R::Bracket, hasLines,
            [](M &m, int, void *) {
                // As in DeleteLine, the caret is moved first because the deletion runs forward
                // from it.
                m.SetCaretPos(QPoint(0, 0));
                m.DeleteText(m.TextLength());
                return true;
            }},

        // Inserting text.
        {C::NewLine, C::NewLine, R::Bracket, canInsert,
            [](M &m, int, void *) {
                NewLineIndented(m, false);
                return true;
            }},
        {C::BreakLine, C::BreakLine, R::Bracket, canInsert,
            [](M &m, int, void *) {
                // The indent is 0 whatever soAutoIndentMode says; only NewLine and SoftBreakLine
                // look at the lines above.
                m.InsertNewLine(0, true, false);
                return true;
            }},
        {C::InsertChar, C::InsertChar, R::Bracket,
            [](M &m, int, void *Data) {
                return Data != nullptr && !m.ReadOnly() && m.CanInsertText(m.CaretStrPos());
            },
            [](M &m, int, void *Data) {
                TypeChar(m, static_cast<const QChar *>(Data));
                return true;
            }},
        {C::InsertString, C::InsertString, R::Bracket,
            [](M &m, int, void *Data) {
                return Data != nullptr && !m.ReadOnly() && m.CanInsertText(m.CaretStrPos());
            },
            [](M &m, int, void *Data) {
                // The action runs without its enabled test being asked in ExecEditCommand, so it
                // checks for null itself. The characters must end in a zero, since no length is
                // passed and QString reads up to it.
                if (Data)
                    m.InsertText(QString(static_cast<const QChar *>(Data)));
                return true;
            }},
        {C::SoftBreakLine, C::SoftBreakLine, R::Bracket, nullptr,
            [](M &m, int, void *) {
                NewLineIndented(m, true);
                return true;
            }},

        // Indents and tabs.
        {C::Indent, C::Unindent, R::Bracket, hasLines,
            [](M &m, int Command, void *) {
                // Any number of the run other than Indent shifts to the left, by the same width.
                const int by
                    = Command == CommandNumber(C::Indent) ? m.FBlockIndent : -m.FBlockIndent;
                m.ShiftSelection(by, !m.FOptions.testFlag(soUnindentKeepAlign));
                return true;
            }},
        {C::Tab, C::Tab, R::Bracket, canInsert, [](M &m, int, void *) { return TypeTab(m); }},
        {C::InsertTabChar, C::InsertTabChar, R::Bracket, canInsert,
            [](M &m, int, void *) {
                // Inserts the tab character in every TabMode, unlike the Tab command.
                m.InsertText(QStringLiteral("\t"));
                return true;
            }},

        // Change case.
        {C::WordUpperCase, C::WordTitleCase, R::Bracket, wordCase,
            [](M &m, int Command, void *) {
                // The distance from the first command of the run is added to ccUpper, so the
                // commands must stand in the same order as the TChangeCase values: WordUpperCase
                // gives ccUpper, the next number the value after it.
                WordCase(m, TChangeCase(Command - CommandNumber(C::WordUpperCase) + ccUpper));
                return true;
            }},
        {C::SelUpperCase, C::SelTitleCase, R::Bracket, editable,
            [](M &m, int Command, void *) {
                // The same arithmetic from the start of another run, so a change in the order of
                // TChangeCase has to be followed in both.
                m.SelChangeCase(TChangeCase(Command - CommandNumber(C::SelUpperCase) + ccUpper));
                return true;
            }},

        // Modes and keyboard marking.
        {C::InsertMode, C::InsertMode, R::Bracket,
            [](M &m, int, void *) { return !m.ReadOnly() && m.FReplaceMode; },
            [](M &m, int, void *) {
                m.SetReplaceMode(false);
                return true;
            }},
        {C::OverwriteMode, C::OverwriteMode, R::Bracket,
            [](M &m, int, void *) { return !m.ReadOnly() && !m.FReplaceMode; },
            [](M &m, int, void *) {
                m.SetReplaceMode(true);
                return true;
            }},
        {C::ToggleInsertMode, C::ToggleInsertMode, R::Bracket, editable,
            [](M &m, int, void *) {
                m.SetReplaceMode(!m.FReplaceMode);
                return true;
            }},
        {C::NormalSelection, C::NormalSelection, R::Bracket, nullptr,
            [](M &m, int, void *) {
                m.SetSelectMode(msNormal);
                return true;
            }},
        {C::ColumnSelection, C::ColumnSelection, R::Bracket,
            [](M &m, int, void *) { return m.FOptions.testFlag(soEnableBlockSel); },
            [](M &m, int, void *) {
                m.SetSelectMode(msColumn);
                return true;
            }},
        {C::LineSelection, C::LineSelection, R::Bracket, nullptr,
            [](M &m, int, void *) {
                m.SetSelectMode(msLine);
                return true;
            }},
        {C::MarkSelStart, C::MarkSelStart, R::Bracket, nullptr,
            [](M &m, int, void *) {
                // The start is kept as an offset in the text, and nothing is selected until
                // MarkSelEnd.
                m.FMarkedSelStart = m.CaretStrPos();
                return true;
            }},
        {C::MarkSelEnd, C::MarkSelEnd, R::Bracket, nullptr,
            [](M &m, int, void *) {
                // -1 means that no start has been marked, and the command then does nothing. The
                // caret may lie on either side of the mark: a start at 30 and a caret at 10 select
                // 20 characters from 10. The mark is kept, so a later MarkSelEnd can select from
                // it again.
                if (m.FMarkedSelStart != -1) {
                    const int caret = m.CaretStrPos();
                    const int first = std::min(caret, m.FMarkedSelStart);
                    m.SetSelection(first, std::max(caret, m.FMarkedSelStart) - first, false);
                }
                return true;
            }},
        {C::ResetSelection, C::ResetSelection, R::Bracket, hasSelection,
            [](M &m, int, void *) {
                m.ResetSelection();
                return true;
            }},

        // Bookmarks and the marker stack.
        {C::GotoBookmark0, C::GotoBookmark9, R::Bracket,
            [](M &m, int Command, void *) {
                // The bookmark's index is the distance from the first number of the run, and -1 is
                // the answer for one that is not set.
                return m.GetBookmark(Command - CommandNumber(C::GotoBookmark0)) != -1;
            },
            [](M &m, int Command, void *) {
                m.GotoBookmark(Command - CommandNumber(C::GotoBookmark0));
                return true;
            }},
        {C::ToggleBookmark0, C::ToggleBookmark9, R::Bracket, nullptr,
            [](M &m, int Command, void *) {
                m.ToggleBookmark(Command - CommandNumber(C::ToggleBookmark0));
                return true;
            }},
        {C::DropMarker, C::DropMarker, R::Bracket, nullptr,
            [](M &m, int, void *Data) {
                // Data is optional here; without a position the marker is dropped at the caret.
                m.DropMarker(Data ? *static_cast<const QPoint *>(Data) : m.FCaretPos);
                return true;
            }},
        {C::CollectMarker, C::CollectMarker, R::Bracket, hasMarkers,
            [](M &m, int, void *) {
                m.CollectMarker();
                return true;
            }},
        {C::SwapMarker, C::SwapMarker, R::Bracket, hasMarkers,
            [](M &m, int, void *) {
                m.SwapMarker();
                return true;
            }},
        {C::MatchBracket, C::MatchBracket, R::Bracket, nullptr,
            [](M &m, int, void *) {
                m.JumpToMatchDelim();
                return true;
            }},

        // Folding and view toggles.
        {C::ToggleCollapse, C::ToggleCollapse, R::Bracket,
            [](M &m, int, void *) { return m.LineFoldState(m.FCaretPos.y()) >= 0; },
            [](M &m, int, void *) {
                m.ToggleCollapse(m.FCaretPos.y());
                return true;
            }},
        {C::Collapse, C::Collapse, R::Bracket,
            [](M &m, int, void *) {
                // State 1 is a line already collapsed, which Expand takes care of. State -3 is
                // refused here as it is by ToggleCollapseNearest.
                const int state = m.LineFoldState(m.FCaretPos.y());
                return state == 0 || state == -1 || state == -2;
            },
            [](M &m, int, void *) {
                m.CollapseNearest(m.FCaretPos.y());
                return true;
            }},
        {C::Expand, C::Expand, R::Bracket,
            [](M &m, int, void *) { return m.LineFoldState(m.FCaretPos.y()) == 1; },
            [](M &m, int, void *) {
                // ToggleCollapse works both ways, so the state is asked again: without this test
                // an Expand run on an open line would collapse it.
                if (m.IsLineCollapsed(m.FCaretPos.y()) == 1)
                    m.ToggleCollapse(m.FCaretPos.y());
                return true;
            }},
        {C::FullCollapse, C::FullCollapse, R::Bracket,
            [](M &m, int, void *) {
                // A syntax object is enough to enable the command, without a look at whether it
                // has any ranges. Without one, a user range that can be collapsed is needed.
                if (m.SyntObj())
                    return true;
                for (int i = 0; i < m.FUserRanges->Count(); ++i)
                    if (m.FUserRanges->Items(i)->Collapsable())
                        return true;
                return false;
            },
            [](M &m, int, void *) {
                m.FullCollapse(0, -1);
                return true;
            }},
        {C::FullExpand, C::FullExpand, R::Bracket,
            [](M &m, int, void *) { return m.Collapsed()->Count() > 0; },
            [](M &m, int, void *) {
                m.FullExpand(0, -1);
                return true;
            }},
        {C::CollapseSelection, C::CollapseSelection, R::Bracket,
            [](M &m, int, void *) {
                // The selection has to start and end on different lines. A column block is refused
                // because the action works on one unbroken run of text from start to end.
                return m.FSelectMode != msColumn && m.FSelLength > 0
                    && m.StrPosToCaretPos(m.FSelStart).y()
                    != m.StrPosToCaretPos(m.FSelStart + m.FSelLength).y();
            },
            [](M &m, int, void *) {
                m.CollapseLines(m.FSelStart, m.FSelStart + m.FSelLength);
                return true;
            }},
        {C::ToggleCollapseNearest, C::ToggleCollapseNearest, R::Bracket,
            [](M &m, int, void *) { return m.LineFoldState(m.FCaretPos.y()) != -3; },
            [](M &m, int, void *) {
                // A line with a fold of its own, open (0) or collapsed (1), is toggled; for the
                // other states the command turns to CollapseNearest.
                const int state = m.IsLineCollapsed(m.FCaretPos.y());
                if (state == 0 || state == 1)
                    m.ToggleCollapse(m.FCaretPos.y());
                else
                    m.CollapseNearest(m.FCaretPos.y());
                return true;
            }},
        {C::CollapseInSelection, C::CollapseInSelection, R::Bracket,
            [](M &m, int, void *) { return m.FSelLength > 0 && m.FSelectMode != msColumn; },
            [](M &m, int, void *) {
                m.FullCollapse(m.FSelStart, m.FSelStart + m.FSelLength);
                return true;
            }},
        {C::ExpandInSelection, C::ExpandInSelection, R::Bracket,
            [](M &m, int, void *) {
                return m.FSelLength > 0 && m.FSelectMode != msColumn && m.Collapsed()->Count() > 0;
            },
            [](M &m, int, void *) {
                m.FullExpand(m.FSelStart, m.FSelStart + m.FSelLength);
                return true;
            }},
        {C::ShowNonPrinted, C::ShowNonPrinted, R::Bracket, nullptr,
            [](M &m, int, void *) {
                m.FNonPrinted->SetVisible(!m.FNonPrinted->Visible());
                return true;
            }},
        {C::ToggleWordWrap, C::ToggleWordWrap, R::Bracket, nullptr,
            [](M &m, int, void *) {
                m.SetWordWrap(!m.FWordWrap);
                return true;
            }},
        {C::ToggleFolding, C::ToggleFolding, R::Bracket, nullptr,
            [](M &m, int, void *) {
                m.SetDisableFolding(!m.FDisableFolding);
                return true;
            }},
        {C::ShowLineNumbers, C::ShowLineNumbers, R::Bracket, nullptr,
            [](M &m, int, void *) {
                m.FLineNumbers->SetVisible(!m.FLineNumbers->Visible());
                return true;
            }},
        {C::IncrementalSearch, C::IncrementalSearch, R::Bracket, nullptr,
            [](M &m, int, void *) {
                m.IncSearchStart(-1);
                return true;
            }},

        // Line operations.
        {C::CommentLines, C::UncommentLines, R::Bracket,
            [](M &m, int, void *) { return m.SyntObj() && !m.ReadOnly(); },
            [](M &m, int Command, void *) {
                m.LineComments(Command == CommandNumber(C::CommentLines), -1, -1);
                return true;
            }},
        {C::SortAscending, C::SortDescending, R::Bracket,
            [](M &m, int, void *) { return m.CanSortSelection(); },
            [](M &m, int Command, void *) {
                m.SortSelection(Command == CommandNumber(C::SortAscending), false);
                return true;
            }},
        {C::GotoLineNumber, C::GotoLineNumber, R::Bracket,
            [](M &m, int, void *) { return m.Lines()->Count() > 1; },
            [](M &m, int, void *) {
                GotoLineDialog(m);
                return true;
            }},
        {C::AlignTokens, C::AlignTokens, R::Bracket, editableSelection,
            [](M &m, int, void *) {
                m.AlignTokensSel();
                return true;
            }},
        {C::MoveLinesUp, C::MoveLinesDown, R::Bracket,
            [](M &m, int Command, void *) {
                // The direction is part of the question, so up and down can be enabled
                // independently of each other.
                return m.CanMoveSelLines(Command == CommandNumber(C::MoveLinesUp));
            },
            [](M &m, int Command, void *) {
                m.MoveSelLines(Command == CommandNumber(C::MoveLinesUp));
                return true;
            }},
        {C::DuplicateLine, C::DuplicateLine, R::Bracket,
            [](M &m, int, void *) { return m.FCaretPos.y() < m.Lines()->Count(); },
            [](M &m, int, void *) {
                m.DuplicateLine(m.FCaretPos.y());
                return true;
            }},
        {C::StartMacroRecording, C::PlayMacro, R::Bracket, never, nullptr},

        // Search and replace, through the registered dialogs.
        {C::FindDialog, C::FindDialog, R::Service,
            [](M &m, int, void *) { return FindDialogClient(m, false) != nullptr; },
            [](M &m, int, void *) { return WithFindDialog(m, false, &IecFindDialog::Execute); }},
        {C::FindNext, C::FindNext, R::Service, hasFindDialog,
            [](M &m, int, void *) { return WithFindDialog(m, false, &IecFindDialog::FindNext); }},
        {C::FindPrevious, C::FindPrevious, R::Service, hasFindDialog,
            [](M &m, int, void *) { return WithFindDialog(m, false, &IecFindDialog::FindPrev); }},
        {C::FindAll, C::FindAll, R::Service, hasFindDialog,
            [](M &m, int, void *) { return WithFindDialog(m, false, &IecFindDialog::FindAll); }},
        {C::FindFirst, C::FindFirst, R::Service, hasFindDialog,
            [](M &m, int, void *) { return WithFindDialog(m, false, &IecFindDialog::FindFirst); }},
        {C::FindLast, C::FindLast, R::Service, hasFindDialog,
            [](M &m, int, void *) { return WithFindDialog(m, false, &IecFindDialog::FindLast); }},
        {C::SearchAgain, C::SearchAgain, R::Service, hasFindDialog,
            [](M &m, int, void *) {
                return WithFindDialog(m, false, &IecFindDialog::SearchAgain);
            }},
        {C::FindCurrentWordNext, C::FindCurrentWordPrior, R::Service,
            [](M &m, int, void *) {
                // This mirrors the choice in FindSelectedText: a selection that is not a column
                // block, otherwise the word at the caret. Keep the two in step, or the dialog may
                // be given an empty text.
                return FindDialogClient(m, false)
                    && ((m.HaveSelection() && m.FSelectMode != msColumn) || WordAtCaret(m));
            },
            [](M &m, int Command, void *) {
                // The test and the action each look the dialog up for themselves, so the action
                // cannot count on the result of the test.
                IecFindDialog *dialog = FindDialogClient(m, false);
                if (!dialog)
                    return false;
                FindSelectedText(m, *dialog, Command == CommandNumber(C::FindCurrentWordNext));
                return true;
            }},
        {C::ReplaceDialog, C::ReplaceDialog, R::Service,
            [](M &m, int, void *) { return FindDialogClient(m, true) != nullptr; },
            [](M &m, int, void *) { return WithFindDialog(m, true, &IecFindDialog::Execute); }},
        {C::ReplaceNext, C::ReplaceNext, R::Service, hasReplaceDialog,
            [](M &m, int, void *) { return WithFindDialog(m, true, &IecFindDialog::FindNext); }},
        {C::ReplacePrevious, C::ReplacePrevious, R::Service, hasReplaceDialog,
            [](M &m, int, void *) { return WithFindDialog(m, true, &IecFindDialog::FindPrev); }},
        {C::ReplaceAll, C::ReplaceAll, R::Service, hasReplaceDialog,
            [](M &m, int, void *) { return WithFindDialog(m, true, &IecFindDialog::FindAll); }},
        {C::ReplaceFirst, C::ReplaceFirst, R::Service, hasReplaceDialog,
            [](M &m, int, void *) { return WithFindDialog(m, true, &IecFindDialog::FindFirst); }},
        {C::ReplaceLast, C::ReplaceLast, R::Service, hasReplaceDialog,
            [](M &m, int, void *) { return WithFindDialog(m, true, &IecFindDialog::FindLast); }},
        {C::ReplaceAgain, C::ReplaceAgain, R::Service, hasReplaceDialog,
            [](M &m, int, void *) { return WithFindDialog(m, true, &IecFindDialog::SearchAgain); }},

        // Block copies.
        {C::BlockCopyToEnd, C::BlockCopyBelow, R::BracketChecked, editableSelection,
            [](M &m, int Command, void *) {
                // BlockCopy overwrites the clipboard and pastes without testing anything itself.
                // That is why this run is BracketChecked: the enabled test comes first, but within
                // the same undo step.
                BlockCopy(m, TEditorCommand(Command));
                return true;
            }},

        // Printing, through the registered printer.
        {C::PrintAll, C::PrintAll, R::Service,
            [](M &m, int, void *) { return PrinterClient(m) && m.TextLength() > 0; },
            [](M &m, int, void *) { return Print(m, false); }},
        {C::PrintSelection, C::PrintSelection, R::Service,
            [](M &m, int, void *) { return PrinterClient(m) && m.HaveSelection(); },
            [](M &m, int, void *) { return Print(m, true); }},
        {C::PrintPreview, C::PrintPreview, R::Service, hasPrinter,
            [](M &m, int, void *) {
                // The result says whether there was a printer to preview with, not what was done
                // in the preview.
                IecSyntPrinter *printer = PrinterClient(m);
                if (printer)
                    ShowSyntPreviewForm(printer);
                return printer != nullptr;
            }},
        {C::PageSetup, C::PageSetup, R::Service, hasPrinter,
            [](M &m, int, void *) {
                IecSyntPrinter *printer = PrinterClient(m);
                if (printer)
                    printer->PageSetup();
                return printer != nullptr;
            }},

        // Search marks.
        {C::ResetSearchMarks, C::ResetSearchMarks, R::Service, hasSearchMarks,
            [](M &m, int, void *) {
                m.ResetSearchMarks();
                return true;
            }},
        {C::NextSearchMark, C::PreviousSearchMark, R::Service, hasSearchMarks,
            [](M &m, int Command, void *) {
                NextSearchMark(m, Command == CommandNumber(C::NextSearchMark));
                return true;
            }},
    };
    // Looks for two neighbours where the first run ends at or after the start of the second, and
    // stops the build if there are any. A misplaced, doubled or overlapping entry is thus caught
    // at compile time.
    static_assert(std::adjacent_find(std::begin(table), std::end(table),
                      [](const TCommandEntry &A, const TCommandEntry &B) {
                          return CommandNumber(A.Last) >= CommandNumber(B.First);
                      })
            == std::end(table),
        "the table is in order of number, without overlaps");

    // Finds the first entry whose last number is not below Command. For 622 that is the run from
    // 620 to 625.
    const auto it = std::partition_point(std::begin(table), std::end(table),
        [Command](const TCommandEntry &E) { return CommandNumber(E.Last) < Command; });
    // The entry found may start only after Command: 626 lands on the one for 630 and gives null,
    // as does a number beyond the end of the table.
    return it != std::end(table) && CommandNumber(it->First) <= Command ? it : nullptr;
}

bool TCustomSyntaxMemo::IsEnabledByTable(int Command, void *Data)
{
    const TCommandEntry *entry = FindCommandEntry(Command);
    // A number the table does not know counts as enabled, so this test alone does not hold it back
    // from the hooks.
    return !entry || !entry->Enabled || entry->Enabled(*this, Command, Data);
}

// True means that the command was taken up here, not that it changed anything. The enabled test is
// asked only for Service and BracketChecked entries; a plain Bracket action runs without it and
// has to guard itself against whatever it cannot handle.
bool TCustomSyntaxMemo::ExecEditCommand(int Command, void *Data)
{
    const TCommandEntry *entry = FindCommandEntry(Command);
    const TCommandRun run = entry ? entry->Run : TCommandRun::Bracket;
    if (run == TCommandRun::Scroll) {
        // Reported as run even if the view was already at its limit.
        ExecScrollCommand(Command);
        return true;
    }
    // The enabled test gets no Data, so a Service entry cannot make it depend on the argument. The
    // action is called without a null test: every Service entry must have one.
    if (run == TCommandRun::Service)
        return IsCommandEnabled(Command, nullptr) && entry->Action(*this, Command, Data);
    // Any other number, even one nothing runs, is an update bracket of its own.
    TUpdateBracket bracket(*this);
    // The check runs with the bracket already open, and returning false closes it again.
    // Navigation entries end here too, as they have no action.
    if (!entry || !entry->Action
        || (run == TCommandRun::BracketChecked && !IsCommandEnabled(Command, nullptr)))
        return false;
    return entry->Action(*this, Command, Data);
}
