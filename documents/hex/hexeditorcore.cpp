// The hexadecimal editor's data, selection and properties.

#include "documents/hex/hexeditorcore.h"

#include "platform/core/savefile.h"

#include <QFile>
#include <QGuiApplication>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Qt's way of naming a native Windows clipboard format inside a MIME type. Copy and paste must use
// the very same string to find each other's data.
QString TKHexEditorCore::ClipboardFormat()
{
    return QStringLiteral("application/x-qt-windows-mime;value=\"Any binary data\"");
}

TKHexEditorCore::TKHexEditorCore()
    : FCharMapping(DefaultEditCharMapping()),
      FColors(std::make_unique<TKHexEditorColors>([this] { Invalidate(); })),
      FKeyMapping(DefaultEditKeyMapping())
{
    FFont.SetName(QStringLiteral("Courier New"));
    FFont.SetSize(11);
    FFont.SetStyle(fsBold);
    FFont.SetPitch(TFont::fpFixed);
    // The redo list comes first because the undo list is given a pointer to it.
    FRedoList = std::make_unique<TKHexEditorChangeList>(this, nullptr);
    FUndoList = std::make_unique<TKHexEditorChangeList>(this, FRedoList.get());
    // Only the undo list reports edits. Entries that merely record a caret move leave the data
    // alone, so they do not count as a change.
    FUndoList->OnChange = [this](TKHexEditorChangeList *, TKHexEditorChangeReason reason) {
        if (reason != crCaretPos)
            NotifyChange();
    };
    // Measures the font, so it must follow the font settings above.
    UpdateCharMetrics();
}

TKHexEditorCore::~TKHexEditorCore()
{
    // Dropped before the members are destroyed, so that nothing they do on the way out can call
    // the owner's handler with a half-destroyed editor.
    OnChange = nullptr;
}

// --- data --------------------------------------------------------------------------------------

QByteArray TKHexEditorCore::Data() const
{
    if (Empty())
        return {};
    // This constructor copies the bytes, so the result stays valid when the buffer changes later.
    return QByteArray(reinterpret_cast<const char *>(FBuffer.Data()), FBuffer.Size());
}

void TKHexEditorCore::SetData(const QByteArray &bytes)
{
    SetData(reinterpret_cast<const uint8_t *>(bytes.constData()), bytes.size());
}

void TKHexEditorCore::SetData(const uint8_t *data, int64_t size)
{
    // Given its own buffer, the editor has nothing to do, and going on would clear the source
    // before the copy. For the same reason data must not point into a part of FBuffer.
    if (data == FBuffer.Data() && size == FBuffer.Size())
        return;
    // Checked before Clear, so a refused size leaves the old data in place.
    THexByteBuffer::CheckSize(size);
    FBuffer.Clear();
    if (data && size > 0)
        std::memcpy(FBuffer.Allocate(size), data, size_t(size));
    ResetAfterLoad();
}

QByteArray TKHexEditorCore::Lines(int index) const
{
    // Computed in 64 bits, as a large index times FLineSize can pass the int range before the test
    // against Size() rejects it.
    const int64_t start = int64_t(index) * FLineSize;
    if (index < 0 || start >= Size())
        return {};
    const int count = int(std::min<int64_t>(FLineSize, Size() - start));
    return QByteArray(reinterpret_cast<const char *>(FBuffer.Data() + start), count);
}

// Overwrites a line from its first byte with at most FLineSize bytes; fewer bytes leave the rest
// of the line as it was. The undo history is lost, since it goes through ResetAfterLoad.
void TKHexEditorCore::SetLines(int index, const QByteArray &bytes)
{
    const int64_t start = int64_t(index) * FLineSize;
    if (index < 0 || start > Size() || bytes.isEmpty())
        return;
    const int count = int(std::min<qsizetype>(FLineSize, bytes.size()));
    const int overlap = int(std::min<int64_t>(count, Size() - start));
    const auto *src = reinterpret_cast<const uint8_t *>(bytes.constData());
    FBuffer.Replace(int(start), overlap, src, count);
    ResetAfterLoad();
}

int TKHexEditorCore::LineCount() const
{
    // Size() + 1 positions rounded up to lines, the extra one being the caret's place after the
    // last byte. With 16 a line, 15 bytes need 1 line, 16 need 2, and empty data still has 1.
    return int((int64_t(Size()) + 1 + FLineSize - 1) / FLineSize);
}

void TKHexEditorCore::Clear()
{
    if (Empty())
        return;
    FBuffer.Clear();
    ResetAfterLoad();
}

void TKHexEditorCore::ClearUndo()
{
    FUndoList->Clear();
    FRedoList->Clear();
}

void TKHexEditorCore::LoadFromFile(const QString &fileName)
{
    // Opened without blocking and checked before any read: a pipe would wait for a writer
    // forever, and a device may never end.
    const QByteArray path = QFile::encodeName(fileName);
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw Exception(QStringLiteral("Impossible d'ouvrir le fichier %1 : %2")
                            .arg(fileName, QString::fromLocal8Bit(std::strerror(errno))));
    struct stat info
    {
    };
    // The test is made on the open descriptor rather than on the name, so what is checked is what
    // will be read.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        throw Exception(
            QStringLiteral("Impossible d'ouvrir le fichier %1 : ce n'est pas un fichier ordinaire")
                .arg(fileName));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    QFile file;
    // Once open succeeds, the QFile owns the descriptor and closes it even if LoadFromStream
    // throws. Up to there each way out has to close it by hand.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw Exception(QStringLiteral("Impossible d'ouvrir le fichier %1 : %2")
                            .arg(fileName, file.errorString()));
    }
    LoadFromStream(file);
}

void TKHexEditorCore::LoadFromStream(QIODevice &stream)
{
    // The announced size is only a first guess: files under /proc announce none, so the stream
    // is read to its end. The data is read aside and replaces the old only when all is in.
    const int64_t announced
        = stream.isSequential() ? stream.bytesAvailable() : stream.size() - stream.pos();
    // Refuses an oversized announcement before memory is allocated for it.
    THexByteBuffer::CheckSize(announced);
    THexByteBuffer loaded;
    const auto readError = [&] {
        return Exception(QStringLiteral("Erreur de lecture : %1").arg(stream.errorString()));
    };
    // First pass: one block of the announced size, filled by as many reads as it takes, since a
    // read may return less than asked.
    if (announced > 0) {
        uint8_t *block = loaded.Allocate(announced);
        int64_t got = 0;
        while (got < announced) {
            const int64_t n = stream.read(reinterpret_cast<char *>(block) + got, announced - got);
            if (n < 0)
                throw readError();
            if (n == 0)
                break;
            got += n;
        }
        // The stream ended early, so the unfilled tail is cut off: 100 announced and 60 read
        // removes 40 bytes from position 60.
        if (got < announced)
            loaded.Delete(int(got), int(announced - got));
    }
    // Second pass: takes what lies beyond the announced size, or everything when none was
    // announced.
    std::vector<char> chunk(size_t(64) * 1024);
    for (;;) {
        const int64_t n = stream.read(chunk.data(), int64_t(chunk.size()));
        if (n < 0)
            throw readError();
        if (n == 0)
            break;
        // Repeated for each chunk because the total is not known beforehand; the sum is 64-bit so
        // that it cannot wrap before it is checked.
        THexByteBuffer::CheckSize(int64_t(loaded.Size()) + n);
        loaded.Insert(loaded.Size(), reinterpret_cast<const uint8_t *>(chunk.data()), int(n));
    }
    // The old bytes leave with loaded at the end of the method. Any exception before this point
    // leaves FBuffer, the selection and the undo lists untouched.
    FBuffer.Swap(loaded);
    ResetAfterLoad();
}

// Does not touch the modified state: after a successful save the caller has to call
// SetModified(false).
void TKHexEditorCore::SaveToFile(const QString &fileName) const
{
    QString error;
    const bool saved = SaveFileSafely(
        fileName,
        [this](QIODevice &file) {
            SaveToStream(file);
            return true;
        },
        &error);
    if (!saved)
        throw Exception(
            QStringLiteral("Impossible de créer le fichier %1 : %2").arg(fileName, error));
}

void TKHexEditorCore::SaveToStream(QIODevice &stream) const
{
    if (Empty())
        return;
    // A short write counts as a failure too, not only a negative result.
    if (stream.write(reinterpret_cast<const char *>(FBuffer.Data()), Size()) != Size())
        throw Exception(QStringLiteral("Erreur d'écriture : %1").arg(stream.errorString()));
}

// Changes the buffer alone: recording the edit for undo and moving the selection are left to the
// caller. A pos equal to Size() appends; false means nothing was inserted.
bool TKHexEditorCore::InsertBytes(int pos, const QByteArray &bytes)
{
    if (pos < 0 || pos > Size() || bytes.isEmpty())
        return false;
    THexByteBuffer::CheckSize(int64_t(Size()) + bytes.size());
    FBuffer.Insert(pos, reinterpret_cast<const uint8_t *>(bytes.constData()), int(bytes.size()));
    UpdateScrollRange();
    return true;
}

bool TKHexEditorCore::DeleteBytes(int pos, int count)
{
    // The range must lie wholly inside the data and is not shortened to fit: with 10 bytes, 3 from
    // position 8 are refused since 11 > 10. The 64-bit sum keeps a huge count from wrapping past
    // the test.
    if (Empty() || count <= 0 || pos < 0 || int64_t(pos) + count > Size())
        return false;
    FBuffer.Delete(pos, count);
    UpdateScrollRange();
    Invalidate();
    return true;
}

// Common end of every wholesale change of the data. The undo entries refer to the old bytes, so
// they go first; the owner is told last, when scroll range and selection already fit the new data.
void TKHexEditorCore::ResetAfterLoad()
{
    ClearUndo();
    UpdateScrollRange();
    SelectionChanged(false);
    NotifyChange();
}

void TKHexEditorCore::NotifyChange()
{
    if (OnChange)
        OnChange(this);
}

// Fields are copied directly, past the setters, which spares a refresh for each; the metrics are
// then recomputed once. The undo history, the OnChange handler, the client size and the focus stay
// those of this editor.
void TKHexEditorCore::Assign(const TKHexEditorCore &source)
{
    FAddressMode = source.FAddressMode;
    FAddressPrefix = source.FAddressPrefix;
    FAddressSize = source.FAddressSize;
    FAreaSpacing = source.FAreaSpacing;
    FCharSpacing = source.FCharSpacing;
    FDigitGrouping = source.FDigitGrouping;
    FDisabledDrawStyle = source.FDisabledDrawStyle;
    FDrawStyles = source.FDrawStyles;
    FEditArea = source.FEditArea;
    FFont = source.FFont;
    FLineHeightPercent = source.FLineHeightPercent;
    FLineSize = source.FLineSize;
    FScrollBars = source.FScrollBars;
    FScrollSpeed = source.FScrollSpeed;
    // The colour set is filled in place rather than replaced, because its callback is bound to
    // this editor.
    FColors->Assign(*source.FColors);
    FKeyMapping = source.FKeyMapping;
    FCharMapping = source.FCharMapping;
    FOptions = source.FOptions;
    SetUndoLimit(source.UndoLimit());
    SetReadOnly(source.ReadOnly());
    UpdateCharMetrics();
    SetData(source.Data());
    // The selection can only follow the data, since its positions refer to the new bytes.
    SetSelEnd(source.FSelEnd);
    SetSelStart(source.FSelStart);
    SetModified(false);
}

// --- selection ---------------------------------------------------------------------------------

bool TKHexEditorCore::SelectionValid(TKHexEditorSelection sel, TKHexEditorArea area) const
{
    if (area == eaNone)
        return false;
    // The place after the last byte is valid, but has no second digit: with 10 bytes, {9, 1} and
    // {10, 0} pass and {10, 1} does not.
    return (sel.Index >= 0 && sel.Index < Size() && (sel.Digit == 0 || sel.Digit == 1))
        || (sel.Index == Size() && sel.Digit == 0);
}

void TKHexEditorCore::ValidateSelection(TKHexEditorSelection &sel, TKHexEditorArea area) const
{
    if (area == eaNone) {
        sel = {-1, 0};
        return;
    }
    // Clamping the index has to come first, as the digit depends on it: with 10 bytes, {12, 1}
    // becomes {10, 1} and then {10, 0}. On empty data only {0, 0} remains.
    sel.Index = std::clamp(sel.Index, 0, Size());
    sel.Digit = sel.Index == Size() ? 0 : std::clamp(sel.Digit, 0, 1);
}

void TKHexEditorCore::SetSelStart(TKHexEditorSelection value)
{
    if (value == FSelStart)
        return;
    FSelStart = value;
    SelectionChanged(false, false);
}

void TKHexEditorCore::SetSelEnd(TKHexEditorSelection value)
{
    if (value == FSelEnd)
        return;
    FSelEnd = value;
    SelectionChanged(false, false);
}

TKHexEditorSelection TKHexEditorCore::SelLength() const
{
    // Bytes and digits are subtracted separately, so the pair is not a digit count: {2, 1} to {4,
    // 0} gives {2, 1}, though three digits lie between them.
    return {std::abs(FSelEnd.Index - FSelStart.Index), std::abs(FSelEnd.Digit - FSelStart.Digit)};
}

void TKHexEditorCore::SetSelLength(TKHexEditorSelection value)
{
    // The length is counted from FSelStart and two digits carry into a byte: from {3, 1}, a length
    // of {2, 1} gives {5, 2}, hence {6, 0}. The caret ends up there, as FSelEnd is the caret's
    // side.
    TKHexEditorSelection caret {FSelStart.Index + value.Index, FSelStart.Digit + value.Digit};
    if (caret.Digit >= 2) {
        caret.Index += caret.Digit / 2;
        caret.Digit %= 2;
    }
    FSelEnd = caret;
    SelectionChanged(false, false);
}

// The selection may have been made backwards, with FSelEnd before FSelStart. Only the bytes are
// compared: when both ends are in one byte, FSelStart is returned even if its digit is the later
// one, and the caller has to order the digits.
TKHexEditorSelection TKHexEditorCore::GetRealSelStart() const
{
    return FSelEnd.Index < FSelStart.Index ? FSelEnd : FSelStart;
}

TKHexEditorSelection TKHexEditorCore::GetRealSelEnd() const
{
    return FSelEnd.Index < FSelStart.Index ? FSelStart : FSelEnd;
}

// The end is exclusive down to the digit. From {2, 1} to {4, 1} come the low digit of byte 2, both
// of byte 3 and the high one of byte 4. With an end digit of 0, last is -1 and the end byte adds
// nothing. The start must not come after the end.
QString TKHexEditorCore::SelectionToDigitText(
    TKHexEditorSelection start, TKHexEditorSelection end) const
{
    static const char16_t digits[] = u"0123456789abcdef";
    QString text;
    if (end.Index > start.Index)
        text.reserve((end.Index - start.Index) * 2 + 1);
    // The end may be the place after the last byte, which has no data to read; hence the test
    // against Size().
    for (int i = start.Index; i <= end.Index && i < Size(); ++i) {
        const uint8_t b = FBuffer[i];
        const int first = i == start.Index ? start.Digit : 0;
        const int last = i == end.Index ? end.Digit - 1 : 1; // digits before the end's digit
        for (int d = first; d <= last; ++d)
            text.append(QChar(digits[d == 0 ? b >> 4 : b & 15]));
    }
    return text;
}

QString TKHexEditorCore::SelectionToByteText(int start, int end, bool mapped) const
{
    QString text;
    end = std::min(end, Size());
    if (end <= start)
        return text;
    text.resize(end - start);
    QChar *out = text.data();
    // Covers the bytes from start up to, not including, end. Unmapped, a byte becomes the
    // character of the same code, so 0xe9 stays U+00E9 and no value is lost; mapped, it looks as
    // it does in the text column.
    for (int i = start; i < end; ++i)
        *out++ = mapped ? FCharMapping[FBuffer[i]] : QChar(char16_t(FBuffer[i]));
    return text;
}

TKHexEditorSelText TKHexEditorCore::SelText() const
{
    TKHexEditorSelText result;
    // Only whole bytes count here: a selection within a single byte gives an empty result, digits
    // included.
    if (SelLength().Index <= 0)
        return result;
    const TKHexEditorSelection start = GetRealSelStart();
    const TKHexEditorSelection end = GetRealSelEnd();
    result.AsBinaryRaw = SelectionToByteText(start.Index, end.Index, false);
    result.AsBinaryMapped = SelectionToByteText(start.Index, end.Index, true);
    result.AsDigits = SelectionToDigitText(start, end);
    // Both digits are set to 0, so the text covers the same bytes as the binary forms: {2, 1} to
    // {4, 1} gives all of bytes 2 and 3 and nothing of byte 4.
    result.AsDigitsByteAligned = SelectionToDigitText({start.Index, 0}, {end.Index, 0});
    return result;
}

// --- properties --------------------------------------------------------------------------------

void TKHexEditorCore::SetAddressMode(TKHexEditorAddressMode value)
{
    if (value != FAddressMode) {
        FAddressMode = value;
        // A redraw is enough: AddressText writes FAddressSize digits in either base, so the column
        // keeps its width.
        Invalidate();
    }
}

void TKHexEditorCore::SetAddressPrefix(const QString &value)
{
    if (value != FAddressPrefix) {
        FAddressPrefix = value;
        UpdateScrollRange();
    }
}

void TKHexEditorCore::SetAddressSize(int value)
{
    // The upper limit also keeps the power computed in AddressText within 64 bits. Clamping before
    // the comparison means a value out of range causes no refresh when the limit is already set.
    value = std::clamp(value, 2, 10);
    if (value != FAddressSize) {
        FAddressSize = value;
        UpdateScrollRange();
    }
}

void TKHexEditorCore::SetAreaSpacing(int value)
{
    value = std::clamp(value, 1, 20);
    if (value != FAreaSpacing) {
        FAreaSpacing = value;
        UpdateScrollRange();
    }
}

void TKHexEditorCore::SetCharSpacing(int value)
{
    value = std::clamp(value, 0, 100);
    if (value != FCharSpacing) {
        FCharSpacing = value;
        UpdateCharMetrics();
        UpdateScrollRange();
    }
}

void TKHexEditorCore::SetDigitGrouping(int value)
{
    // At least 1, because PaintLines divides by the grouping, and no wider than the line.
    value = std::clamp(value, 1, std::min(FLineSize, 8));
    if (value != FDigitGrouping) {
        FDigitGrouping = value;
        UpdateScrollRange();
    }
}

void TKHexEditorCore::SetDisabledDrawStyle(TKHexEditorDisabledDrawStyle value)
{
    if (value != FDisabledDrawStyle) {
        FDisabledDrawStyle = value;
        // The style is only looked at while the view is disabled; an enabled one looks the same.
        if (!IsEnabledView())
            Invalidate();
    }
}

void TKHexEditorCore::SetDrawStyles(TKHexEditorDrawStyles value)
{
    if (value != FDrawStyles) {
        FDrawStyles = value;
        // The column being edited may just have been hidden, so the edit area is moved before the
        // view is refreshed.
        ValidateEditArea();
        UpdateScrollRange();
    }
}

void TKHexEditorCore::SetEditArea(TKHexEditorArea value)
{
    if (value != FEditArea) {
        FEditArea = value;
        ValidateEditArea();
        if (FEditArea != value)
            Invalidate();
    }
}

// The tests run in order and each may pass the area on to the next. With only the text shown,
// eaAddress becomes eaDigits, then eaText, and stays. Reordering them could leave the area on a
// hidden column.
void TKHexEditorCore::ValidateEditArea()
{
    if (FEditArea == eaNone)
        FEditArea = eaDigits;
    if (FEditArea == eaAddress && !(FDrawStyles & edAddress))
        FEditArea = eaDigits;
    if (FEditArea == eaDigits && !(FDrawStyles & edDigits))
        FEditArea = eaText;
    if (FEditArea == eaText && !(FDrawStyles & edText))
        FEditArea = (FDrawStyles & edDigits) ? eaDigits : eaNone;
}

void TKHexEditorCore::SetFont(const TFont &font)
{
    FFont = font;
    FontChanged();
}

// Has to run after any change to FFont. A fixed pitch is forced whatever font was given, since
// painting puts every character in a cell of the same width.
void TKHexEditorCore::FontChanged()
{
    FFont.SetPitch(TFont::fpFixed);
    if (FFont.Size() >= 0) // a size in points, not a cell height
        FFont.SetSize(std::clamp(FFont.Size(), 8, 100));
    UpdateCharMetrics();
    UpdateScrollRange();
}

void TKHexEditorCore::SetLineHeightPercent(int value)
{
    value = std::clamp(value, 10, 1000);
    if (value != FLineHeightPercent) {
        FLineHeightPercent = value;
        UpdateCharMetrics();
        UpdateScrollRange();
    }
}

void TKHexEditorCore::SetLineSize(int value)
{
    // At least 1, as LineCount divides by it. Selection and undo positions are byte indexes, so
    // they need no conversion when the lines change length.
    value = std::clamp(value, 1, 128);
    if (value != FLineSize) {
        FLineSize = value;
        // A grouping wider than the line has no meaning.
        FDigitGrouping = std::min(FDigitGrouping, std::min(FLineSize, 8));
        UpdateScrollRange();
    }
}

void TKHexEditorCore::SetOptions(TKEditOptions value)
{
    FOptions = value;
}

void TKHexEditorCore::SetReadOnly(bool value)
{
    // Kept as one bit of FStates next to elModified, so it must be set and cleared with masks.
    // SetData, InsertBytes and DeleteBytes do not look at it.
    if (value)
        FStates |= elReadOnly;
    else
        FStates &= ~elReadOnly;
}

void TKHexEditorCore::SetScrollBars(TKHexEditorScrollBars value)
{
    if (value != FScrollBars) {
        FScrollBars = value;
        UpdateScrollRange();
    }
}

void TKHexEditorCore::SetScrollSpeed(int value)
{
    value = std::clamp(value, 50, 1000);
    if (value != FScrollSpeed) {
        FScrollSpeed = value;
        // A running timer is stopped rather than left going at the old speed.
        StopScrollTimer();
    }
}

void TKHexEditorCore::SetUndoLimit(int value)
{
    value = std::clamp(value, TKHexEditorChangeList::MinLimit, TKHexEditorChangeList::MaxLimit);
    // Only the undo list is compared, so the two limits must always be changed together.
    if (value != FUndoList->Limit()) {
        FUndoList->SetLimit(value);
        FRedoList->SetLimit(value);
    }
}

void TKHexEditorCore::SetCharMapping(const TKEditCharMapping &value)
{
    if (value != FCharMapping) {
        FCharMapping = value;
        // The mapping only affects the text column; the digits do not depend on it.
        if (FDrawStyles & edText)
            Invalidate();
    }
}

TKEditKey TKHexEditorCore::CommandKey(TKEditCommand command) const
{
    // The first assignment of the command wins if it has several; a command without one gives a
    // default key.
    for (const TKEditCommandAssignment &a : FKeyMapping)
        if (a.Command == command)
            return a.Key;
    return {};
}

void TKHexEditorCore::SetCommandKey(TKEditCommand command, TKEditKey key)
{
    // Changes only the first assignment of the command, the one CommandKey returns. A command
    // missing from the mapping is not added, and a key already used by another command is not
    // checked for.
    for (TKEditCommandAssignment &a : FKeyMapping)
        if (a.Command == command) {
            a.Key = key;
            return;
        }
}

bool TKHexEditorCore::Modified() const
{
    // Two sources: the flag set by hand through SetModified(true) and the undo list's own record
    // of edits.
    return (FStates & elModified) || FUndoList->Modified();
}

void TKHexEditorCore::SetModified(bool value)
{
    if (value == Modified())
        return;
    if (value) {
        FStates |= elModified;
        return;
    }
    // Both sources must be reset, or Modified() would remain true.
    FStates &= ~elModified;
    // With the option on, the history survives and the undo list just takes the present state as
    // unmodified; otherwise both lists are emptied and earlier edits can no longer be undone.
    if (FOptions & eoUndoAfterSave) {
        FUndoList->SetModified(false);
    } else {
        FUndoList->Clear();
        FRedoList->Clear();
    }
}

void TKHexEditorCore::SetClientSize(int width, int height)
{
    FClientWidth = width;
    FClientHeight = height;
    UpdateScrollRange();
}

void TKHexEditorCore::SetFocused(bool value)
{
    if (value == FFocused)
        return;
    // Set before the command runs, so that whatever handles it already sees the new focus state.
    FFocused = value;
    ExecuteCommand(value ? ecGotFocus : ecLostFocus);
}

void TKHexEditorCore::SetEnabledView(bool value)
{
    // The flag must change first, as PaintLines picks the normal or the disabled scheme from the
    // enabled state.
    FEnabled = value;
    UpdateEditCaret(false);
    Invalidate();
}
