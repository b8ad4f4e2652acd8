// Text files and the editor-state side file of the editor control.
//
// A load or save either completes or changes nothing: the text is read aside by the store, and
// the trailing blanks a save drops are dropped from the written copy first, from the text (and
// its undo history) only once the file is safely written. The side file is outside input: every
// offset, line and column it gives is checked against the text, and what lies outside is left
// out.

#include "engine/memo/control/syntaxmemo.h"

#include "engine/memo/editing/editorstate.h"
#include "engine/memo/settings/bookmarks.h"
#include "engine/memo/settings/nonprinted.h"
#include "engine/text/store/memostrings.h"
#include "platform/core/exception.h"
#include "platform/core/inifile.h"
#include "platform/core/savefile.h"

#include <QFileInfo>
#include <algorithm>
#include <optional>

namespace {

namespace Keys = EditorStateKeys;

// Loads and saves the control's text, and keeps caret, selection, scroll, view switches, markers
// and bookmarks in a side ini file. Both load overloads run through LoadWith, which lets the store
// replace the text, resets the editor and then applies the side file, so saved positions are
// checked against the new text. SaveToFile writes the text first, then tidies the one in memory,
// then writes the side file. FSaveState picks the parts that are written and read, and the owner
// name ties a side file to its text.
bool IsTrailingBlank(QChar C)
{
    return C == QLatin1Char(' ') || C == QLatin1Char('\t');
}

// The text without the blanks that end its lines; nothing when no line ends with one.
std::optional<QString> WithoutTrailingBlanks(const TSyntMemoStrings &Lines)
{
    const QString &all = Lines.Text();
    std::optional<QString> result;
    for (int y = 0; y < Lines.Count(); ++y) {
        // LineIndex counts from 1, while QString offsets count from 0.
        const int start = Lines.LineIndex(y) - 1;
        const int length = Lines.LineLength(y);
        int end = length;
        while (end > 0 && IsTrailingBlank(all.at(start + end - 1)))
            --end;
        if (!result && end == length)
            continue;
        if (!result) {
            result.emplace();
            result->reserve(all.size());
            // The lines before this one had nothing to trim, so they are taken over in one piece;
            // from here on each line must be appended, trimmed or not.
            result->append(QStringView(all).left(start));
        }
        result->append(QStringView(all).mid(start, end));
        // LineSpace includes the line break and LineLength does not, so this copies just the break
        // as it stands, and nothing for a last line without one.
        result->append(QStringView(all).mid(start + length, Lines.LineSpace(y) - length));
    }
    return result;
}

// Writes Text as Lines would write its own text: same coding, mark and line ends.
void SaveTextAs(const TSyntMemoStrings &Lines, const QString &Text, const QString &FileName)
{
    // The trimmed text goes through a store of its own, so Lines and its undo history are
    // untouched if the write fails.
    TSyntMemoStrings copy;
    copy.TextCoding = Lines.TextCoding;
    copy.TextFormat = Lines.TextFormat;
    copy.SkipSignature = Lines.SkipSignature;
    copy.CharSet = Lines.CharSet;
    copy.CodePage = Lines.CodePage;
    copy.SetTextStr(Text);
    QString error;
    const bool saved = SaveFileSafely(
        FileName,
        [&](QIODevice &File) {
            copy.SaveToStream(File, Lines.Encoding());
            return true;
        },
        &error);
    // The exception leaves SaveToFile before it trims the text in memory or clears the modified
    // flag.
    if (!saved)
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, error));
}

// Saving and loading both build the key here, so the names cannot drift apart.
QString BookmarkKey(int Index)
{
    return QStringLiteral("Bookmark%1").arg(Index);
}

} // namespace

bool TCustomSyntaxMemo::LoadFromFile(const QString &AFileName)
{
    return LoadWith(
        AFileName, [&](TSyntMemoStrings &lines) { return lines.LoadFromFile(AFileName); });
}

// The text comes from the device already open, but AFileName is still needed: LoadWith derives the
// side file and the owner name from it.
bool TCustomSyntaxMemo::LoadFromFile(const QString &AFileName, QIODevice &Opened)
{
    return LoadWith(
        AFileName, [&](TSyntMemoStrings &lines) { return lines.LoadFromFile(AFileName, Opened); });
}

// Returns what Load returned. The reset below follows either result; only an exception skips it,
// and then caret, modified flag and objects stay as they were.
bool TCustomSyntaxMemo::LoadWith(
    const QString &AFileName, const std::function<bool(TSyntMemoStrings &)> &Load)
{
    TSyntMemoStrings *lines = Lines();
    const TTextCoding coding = lines->TextCoding;
    const TTextFormat format = lines->TextFormat;
    bool replaced = false;
    try {
        replaced = Load(*lines);
    } catch (...) {
        // The store reads aside; only what it detected before failing is put back.
        lines->TextCoding = coding;
        lines->TextFormat = format;
        throw;
    }
    ClearCustObject();
    SetModified(false);
    // Must come before the side file is read: a caret key missing there falls back to the current
    // caret, which would otherwise be one from the previous text.
    SetCaretPos(QPoint(0, 0));
    if (FSaveState.testFlag(ssoAutoLoad)) {
        const QString side = EditorStateFileName(AFileName);
        if (!side.isEmpty())
            LoadStateFromFile(side, QFileInfo(AFileName).fileName());
    }
    return replaced;
}

void TCustomSyntaxMemo::SaveToFile(const QString &FileName)
{
    TSyntMemoStrings *lines = Lines();
    // A text read with bytes its coding could not hold is written back as read, or not at all:
    // dropping blanks would be an edit of its own.
    const bool strip = !FOptions.testFlag(soKeepTrailingBlanks) && !lines->HasUndecodedBytes();
    std::optional<QString> stripped;
    if (strip && !ReadOnly())
        stripped = WithoutTrailingBlanks(*lines);
    if (stripped)
        SaveTextAs(*lines, *stripped, FileName);
    else
        lines->SaveToFile(FileName);
    // The file is written: now the text may match it, and the history may go.
    if (strip)
        RemoveTrailingBlanks(FOptions.testFlag(soUndoAfterSave));
    // Comes after the blanks are removed, so that this edit cannot leave the text marked as
    // modified.
    SetModified(false);
    if (FSaveState.testFlag(ssoAutoSave)) {
        const QString side = EditorStateFileName(FileName);
        if (!side.isEmpty())
            SaveStateToFile(side, QFileInfo(FileName).fileName());
    }
    DoChange();
}

void TCustomSyntaxMemo::SaveStateToFile(const QString &FileName, const QString &OwnerName)
{
    // The existing file is read in first: for the same owner, markers, bookmarks and user ranges
    // whose option is now off survive the save.
    TMemIniFile ini(FileName);
    if (!StateBelongsTo(ini, OwnerName)) {
        // Another text's state: none of it may be read back as this one's.
        ini.EraseSection(Keys::Markers);
        ini.EraseSection(Keys::Bookmarks);
        ini.EraseSection(Keys::UserRanges);
    }
    if (FSaveState.testFlag(ssoUserRanges)) {
        // Entries are numbered from 0, so a shorter list would leave old ones behind: with five
        // before and three now, keys 3 and 4 would remain.
        ini.EraseSection(Keys::UserRanges);
        for (int i = 0; i < FUserRanges->Count(); ++i)
            ini.WriteString(
                Keys::UserRanges, QString::number(i), FUserRanges->Items(i)->AsString());
    }
    const QString &E = Keys::Editor;
    // Unlike the list sections, this one is rebuilt on every save, so a value whose option is off
    // disappears. The owner name has to be written after the erase.
    ini.EraseSection(E);
    if (!OwnerName.isEmpty())
        ini.WriteString(E, Keys::FileName, OwnerName);
    if (FSaveState.testFlag(ssoCaretPos)) {
        ini.WriteInteger(E, QStringLiteral("CaretPosX"), FCaretPos.x());
        ini.WriteInteger(E, QStringLiteral("CaretPosY"), FCaretPos.y());
    }
    if (FSaveState.testFlag(ssoSelection)) {
        ini.WriteInteger(E, QStringLiteral("SelectMode"), int(FSelectMode));
        // A column selection is a rectangle, the other modes a start and a length; loading picks
        // the keys by mode in the same way.
        if (FSelectMode == msColumn) {
            ini.WriteInteger(E, QStringLiteral("SelRect_Left"), FBlock.left());
            ini.WriteInteger(E, QStringLiteral("SelRect_Top"), FBlock.top());
            ini.WriteInteger(E, QStringLiteral("SelRect_Right"), FBlock.right());
            ini.WriteInteger(E, QStringLiteral("SelRect_Bottom"), FBlock.bottom());
        } else {
            ini.WriteInteger(E, QStringLiteral("SelStart"), FSelStart);
            ini.WriteInteger(E, QStringLiteral("SelLength"), FSelLength);
        }
    }
    if (FSaveState.testFlag(ssoWordWrap))
        ini.WriteBool(E, QStringLiteral("WordWrap"), FWordWrap);
    if (FSaveState.testFlag(ssoNonPrinted))
        ini.WriteBool(E, QStringLiteral("NonPrinted"), FNonPrinted->Visible());
    if (FSaveState.testFlag(ssoScrollPos)) {
        ini.WriteInteger(E, QStringLiteral("TopLine"), TopLine());
        ini.WriteInteger(E, QStringLiteral("ScrollPosY"), ScrollPosY());
        ini.WriteInteger(E, QStringLiteral("ScrollPosX"), ScrollPosX());
    }
    if (FSaveState.testFlag(ssoDisableFolding))
        ini.WriteBool(E, QStringLiteral("DisableFolding"), FDisableFolding);
    if (FSaveState.testFlag(ssoMarkers)) {
        ini.EraseSection(Keys::Markers);
        for (size_t i = 0; i < FMarkers.size(); ++i)
            ini.WriteString(Keys::Markers, QString::number(i), FMarkers[i]->AsString());
    }
    // No erase is needed here, since all ten keys are overwritten each time.
    if (FSaveState.testFlag(ssoBookmarks))
        for (int i = 0; i <= 9; ++i)
            ini.WriteInteger(Keys::Bookmarks, BookmarkKey(i), GetBookmark(i));
    // The writes above change only the copy in memory; this puts them on disk.
    ini.UpdateFile();
}

void TCustomSyntaxMemo::LoadStateFromFile(const QString &FileName, const QString &OwnerName)
{
    const QFileInfo info(FileName);
    if (FileName.isEmpty() || !info.isFile() || info.size() > EditorStateLimits::MaxFileBytes)
        return;
    TMemIniFile ini(FileName);
    if (!StateBelongsTo(ini, OwnerName))
        return;
    TUpdateBracket bracket(*this);
    const TSyntMemoStrings *lines = Lines();
    const int length = lines->TextLength();
    const int lastLine = std::max(lines->Count() - 1, 0);
    const auto lineIn = [lastLine](int Y) { return Y >= 0 && Y <= lastLine; };
    const auto column = [this](int X, int Y) { return std::clamp(X, 0, LineLength(Y)); };
    // A value that cannot be read falls back to the caller's default, the current setting, which
    // then passes through the same clamp.
    const auto read = [&ini](const QString &Section, const QString &Key, int Default) {
        return ReadStateInt(ini, Section, Key).value_or(Default);
    };
    const QString &E = Keys::Editor;
    // Horizontal scrolls stay within the widest line, so no pixel sum made of them overflows.
    int widest = 0;
    // Measuring walks the whole text, so it is done only when a scroll position will be restored.
    if (FSaveState.testFlag(ssoScrollPos) || FSaveState.testFlag(ssoMarkers))
        for (int y = 0; y <= lastLine; ++y)
            widest = std::max(widest, LineLength(y));
    widest = std::min(widest, MaxScrollPosX());

    if (FSaveState.testFlag(ssoUserRanges))
        FUserRanges->LoadFromIni(ini);
    if (FSaveState.testFlag(ssoCaretPos)) {
        const int y = std::clamp(read(E, QStringLiteral("CaretPosY"), FCaretPos.y()), 0, lastLine);
        SetCaretPos(QPoint(column(read(E, QStringLiteral("CaretPosX"), FCaretPos.x()), y), y));
    }
    if (FSaveState.testFlag(ssoSelection)) {
        const std::optional<int> mode = ReadStateInt(ini, E, QStringLiteral("SelectMode"));
        // The number is checked before the cast; a missing or unknown mode keeps the current one,
        // which then decides the keys read below.
        if (mode && *mode >= msNone && *mode <= msLine)
            SetSelectMode(TSyntSelectionMode(*mode));
        if (FSelectMode == msColumn) {
            const int top
                = std::clamp(read(E, QStringLiteral("SelRect_Top"), FBlock.top()), 0, lastLine);
            // Top is the lower bound, so the block never turns upside down: a top of 8 with a
            // bottom of 3 gives 8 for both.
            const int bottom = std::clamp(
                read(E, QStringLiteral("SelRect_Bottom"), FBlock.bottom()), top, lastLine);
            // Columns stay within the widest of the block's lines.
            int widest = 0;
            // These are logical columns, unlike the outer variable of the same name, which counts
            // characters.
            for (int y = top; y <= bottom; ++y)
                widest = std::max(widest, LinesPosToLog(QPoint(LineLength(y), y)).x());
            const int left
                = std::clamp(read(E, QStringLiteral("SelRect_Left"), FBlock.left()), 0, widest);
            const int right = std::clamp(
                read(E, QStringLiteral("SelRect_Right"), FBlock.right()), left, widest);
            // The field is set directly, so the repaint has to be requested here.
            FBlock.setCoords(left, top, right, bottom);
            Invalidate();
        } else {
            const int start = std::clamp(read(E, QStringLiteral("SelStart"), FSelStart), 0, length);
            // The length is limited by what is left after the start: in a text of 100 characters,
            // start 90 and length 50 select 10.
            const int count
                = std::clamp(read(E, QStringLiteral("SelLength"), FSelLength), 0, length - start);
            SetSelection(start, count, true);
        }
    }
    // Wrapping must be restored before the scroll position, which tests FWordWrap and counts the
    // visual lines.
    if (FSaveState.testFlag(ssoWordWrap))
        if (const std::optional<bool> wrap = ReadStateBool(ini, E, QStringLiteral("WordWrap")))
            SetWordWrap(*wrap);
    if (FSaveState.testFlag(ssoNonPrinted))
        if (const std::optional<bool> shown = ReadStateBool(ini, E, QStringLiteral("NonPrinted")))
            FNonPrinted->SetVisible(*shown);
    if (FSaveState.testFlag(ssoScrollPos)) {
        SetTopLine(std::clamp(read(E, QStringLiteral("TopLine"), TopLine()), 0, lastLine));
        SetScrollPosX(std::clamp(read(E, QStringLiteral("ScrollPosX"), ScrollPosX()), 0, widest));
        if (FWordWrap) {
            const int visualLines = std::max(CalcLineCount(false) - 1, 0);
            SetScrollPosY(
                std::clamp(read(E, QStringLiteral("ScrollPosY"), ScrollPosY()), 0, visualLines));
        }
    }
    if (FSaveState.testFlag(ssoDisableFolding))
        if (const std::optional<bool> off = ReadStateBool(ini, E, QStringLiteral("DisableFolding")))
            SetDisableFolding(*off);
    if (FSaveState.testFlag(ssoMarkers)) {
        // The saved markers replace the current ones; with no saved entries the list ends up
        // empty.
        FMarkers.clear();
        QStringList keys;
        ini.ReadSection(Keys::Markers, keys);
        // The newest markers, the top of the stack, when there are too many.
        const int count = int(keys.size());
        // With 12 entries and a limit of 10, reading starts at index 2. Entries are fetched by
        // number, as the save wrote them, not by the key names found.
        for (int i = std::max(count - EditorStateLimits::MaxMarkers, 0); i < count; ++i) {
            TMarker marker;
            try {
                marker.SetAsString(ini.ReadString(Keys::Markers, QString::number(i), QString()));
            } catch (const EConvertError &) {
                continue;
            }
            const QPoint caret = marker.CaretPos();
            // A marker past the text or on a missing line is dropped, while one whose column alone
            // is too large is moved to the line's end.
            if (marker.Position() > length || !lineIn(caret.y()))
                continue;
            marker.SetCaretPos(QPoint(column(caret.x(), caret.y()), caret.y()));
            const QPoint scroll = marker.ScrollPos();
            marker.SetScrollPos(
                QPoint(std::clamp(scroll.x(), 0, widest), std::clamp(scroll.y(), 0, lastLine)));
            FMarkers.push_back(std::make_unique<TMarker>(marker));
        }
    }
    if (FSaveState.testFlag(ssoBookmarks))
        for (int i = 0; i <= 9; ++i) {
            const std::optional<int> at = ReadStateInt(ini, Keys::Bookmarks, BookmarkKey(i));
            // The offset just after the last character is valid, and -1 is passed on too; a
            // missing or other value leaves that bookmark alone.
            if (at && (*at == -1 || (*at >= 0 && *at <= length)))
                SetBookmark(i, *at);
        }
}
