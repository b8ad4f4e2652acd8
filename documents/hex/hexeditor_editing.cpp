// The hexadecimal editor's editing commands: typing, inserting digits and bytes, deleting,
// undo and redo, and the clipboard. Each change is recorded on the undo list before it is
// applied, inside an undo group that a guard closes however the command ends.

#include "documents/hex/hexeditorcore.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <algorithm>
#include <cstring>

namespace {

QByteArray BytesOfText(const QString &text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        bytes[i] = char(text[i].unicode() & 0xFF);
    return bytes;
}

bool IsDeleteKind(TKHexEditorChangeReason r)
{
    return r == crDeleteChar || r == crDeleteDigits || r == crDeleteString;
}

QClipboard *Clipboard()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance())
        ? QGuiApplication::clipboard()
        : nullptr;
}

} // namespace

// --- recording ---------------------------------------------------------------------------------

void TKHexEditorCore::AddCaretUndo(bool force)
{
    FUndoList->AddChange(crCaretPos, {}, true, force);
}

void TKHexEditorCore::AddByteUndo(TKHexEditorChangeReason reason, uint8_t byte, bool inserted)
{
    FUndoList->AddChange(reason, QByteArray(1, char(byte)), inserted);
}

void TKHexEditorCore::AddBytesUndo(
    TKHexEditorChangeReason reason, int start, int count, bool inserted)
{
    if (count <= 0)
        return;
    FUndoList->AddChange(reason,
        QByteArray(reinterpret_cast<const char *>(FBuffer.Data() + start), count), inserted);
}

void TKHexEditorCore::AddTextUndo(
    TKHexEditorChangeReason reason, const QByteArray &text, bool inserted)
{
    if (!text.isEmpty())
        FUndoList->AddChange(reason, text, inserted);
}

// --- dispatch ----------------------------------------------------------------------------------

bool TKHexEditorCore::ExecuteEditing(TKEditCommand command, const TKEditCommandData &data)
{
    switch (command) {
    case ecUndo:
        Undo();
        return true;
    case ecRedo:
        Redo();
        return true;
    case ecCopy:
        Copy();
        return true;
    case ecCut: {
        THexChangeGroupGuard group(*FUndoList, crDeleteString);
        Copy();
        ExecuteCommand(ecClearSelection);
        return true;
    }
    case ecPaste:
        Paste();
        return true;
    case ecInsertChar: {
        const int *value = std::get_if<int>(&data);
        return value && InsertChar(*value);
    }
    case ecInsertDigits: {
        const QString *text = std::get_if<QString>(&data);
        return text && InsertDigits(*text);
    }
    case ecInsertString: {
        const QString *text = std::get_if<QString>(&data);
        return text && InsertString(BytesOfText(*text));
    }
    case ecDeleteLastChar:
    case ecDeleteChar:
    case ecDeleteBOL:
    case ecDeleteEOL:
    case ecDeleteLine:
        if (SelLength().Index > 0) {
            THexChangeGroupGuard group(*FUndoList, crDeleteString);
            ClearSelection();
        } else {
            DeleteRange(command);
        }
        return true;
    case ecSelectAll:
        SelectAll();
        return true;
    case ecClearAll: {
        THexChangeGroupGuard group(*FUndoList, crDeleteString);
        SelectAll();
        ClearIndexSelection();
        return true;
    }
    case ecClearIndexSelection:
        ClearIndexSelection();
        return true;
    case ecClearSelection:
        ClearSelection();
        return true;
    case ecSearch:
    case ecReplace: {
        TKEditSearchData *const *record = std::get_if<TKEditSearchData *>(&data);
        return record && *record && Search(command, *record);
    }
    case ecInsertMode:
    case ecOverwriteMode:
    case ecToggleMode:
        if (command == ecInsertMode || (command == ecToggleMode && !InsertMode()))
            FStates &= ~elOverwrite;
        else
            FStates |= elOverwrite;
        UpdateEditCaret(true);
        return true;
    case ecGotFocus:
    case ecLostFocus:
        UpdateEditCaret(false);
        Invalidate();
        return true;
    default:
        return false;
    }
}

// --- editing -----------------------------------------------------------------------------------

void TKHexEditorCore::ReplaceNibble(int index, int digit, int value)
{
    uint8_t &b = FBuffer[index];
    b = digit == 0 ? uint8_t((b & 0x0F) | (value & 0x0F) << 4)
                   : uint8_t((b & 0xF0) | (value & 0x0F));
}

bool TKHexEditorCore::InsertChar(int value)
{
    THexChangeGroupGuard group(*FUndoList, crInsertChar);
    if (SelLength().Index > 0)
        ClearSelection();
    ValidateSelection(FSelEnd, FEditArea);
    const int index = FSelEnd.Index;
    const bool isNew = Empty() || (FSelEnd.Digit == 0 && (InsertMode() || index == Size()));
    AddByteUndo(crDeleteChar, index < Size() ? FBuffer[index] : 0, isNew);
    if (isNew)
        InsertBytes(index, QByteArray(1, '\0'));
    if (FEditArea == eaDigits) {
        ReplaceNibble(index, FSelEnd.Digit, value);
        MoveCaretRight();
    } else {
        FBuffer[index] = uint8_t(value & 0xFF);
        FSelEnd = {index + 1, 0};
    }
    SelectionChanged(true);
    return true;
}

bool TKHexEditorCore::InsertDigits(const QString &text)
{
    QVector<uint8_t> digits;
    if (text.isEmpty() || !ValidateHexDigits(text, digits))
        return false;
    THexChangeGroupGuard group(*FUndoList, crInsertDigits);
    if (SelLength().Index > 0)
        ClearSelection();
    ValidateSelection(FSelEnd, FEditArea);
    int n = int(digits.size());
    if (n > 1)
        n &= ~1;
    const int index = FSelEnd.Index;
    QByteArray bytes;
    if (Empty() || (n > 1 && FSelEnd.Digit == 0)) {
        for (int k = 0; k + 1 < n; k += 2)
            bytes.append(char(digits[k] << 4 | digits[k + 1]));
    } else if (n > 0) {
        // The byte at the caret is taken apart: its head keeps the digits before the caret,
        // a tail keeps those after it, and the new digits go between.
        const uint8_t old = index < Size() ? FBuffer[index] : 0;
        if (index < Size()) {
            AddByteUndo(crInsertChar, old, true);
            FBuffer.Delete(index, 1);
        }
        int k = 0;
        uint8_t head = old;
        if (FSelEnd.Digit == 0) {
            head = uint8_t((head & 0x0F) | digits[k++] << 4);
            if (k < n)
                head = uint8_t((head & 0xF0) | digits[k++]);
        } else {
            head = uint8_t((head & 0xF0) | digits[k++]);
        }
        bytes.append(char(head));
        const bool tail = k < n && FSelEnd.Digit == 1;
        const int middleEnd = tail ? n - 1 : n;
        for (; k + 1 < middleEnd; k += 2)
            bytes.append(char(digits[k] << 4 | digits[k + 1]));
        if (tail)
            bytes.append(char(digits[n - 1] << 4 | (old & 0x0F)));
    }
    AddTextUndo(crDeleteDigits, bytes, true);
    if (!bytes.isEmpty())
        InsertBytes(index, bytes);
    SelectionChanged(true, false);
    return true;
}

bool TKHexEditorCore::InsertString(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return false;
    THexChangeGroupGuard group(*FUndoList, crInsertString);
    if (SelLength().Index > 0)
        ClearIndexSelection();
    ValidateSelection(FSelEnd, FEditArea);
    THexByteBuffer::CheckSize(int64_t(Size()) + bytes.size());
    AddTextUndo(crDeleteString, bytes, true);
    InsertBytes(FSelEnd.Index, bytes);
    SelectionChanged(true);
    return true;
}

void TKHexEditorCore::ClearIndexSelection()
{
    const int start = GetRealSelStart().Index;
    const int count = SelLength().Index;
    AddBytesUndo(crInsertString, start, count, true);
    DeleteBytes(start, count);
    FSelEnd = {start, 0};
    SelectionChanged(true);
}

void TKHexEditorCore::ClearSelection()
{
    const TKHexEditorSelection start = GetRealSelStart();
    const TKHexEditorSelection end = GetRealSelEnd();
    if (start.Digit == 0) {
        ClearIndexSelection();
        return;
    }
    // The selection starts on the low digit of byte i: byte i keeps its high digit and takes
    // the low digit of the last byte touched, the bytes between go.
    THexChangeGroupGuard group(*FUndoList, crDeleteDigits);
    AddCaretUndo(true);
    const int i = start.Index;
    FSelStart = FSelEnd = {i + 1, 0};
    int count = end.Index - i;
    uint8_t kept;
    if (end.Digit == 1) {
        kept = FBuffer[end.Index];
    } else {
        --count;
        kept = FBuffer[end.Index - 1];
    }
    AddBytesUndo(crInsertDigits, i + 1, count, true);
    DeleteBytes(i + 1, count);
    FSelEnd = start;
    AddByteUndo(crDeleteChar, FBuffer[i], false);
    FBuffer[i] = uint8_t((FBuffer[i] & 0xF0) | (kept & 0x0F));
    SelectionChanged(true);
}

void TKHexEditorCore::DeleteRange(TKEditCommand command)
{
    THexChangeGroupGuard group(*FUndoList, crDeleteString);
    AddCaretUndo(true);
    const int index = FSelEnd.Index;
    const int lineStart = index - index % FLineSize;
    const int nextLine = int(std::min<int64_t>(int64_t(lineStart) + FLineSize, Size()));
    switch (command) {
    case ecDeleteLastChar:
        FSelStart = {index - 1, 0};
        break;
    case ecDeleteChar:
        FSelStart = {index + 1, 0};
        break;
    case ecDeleteBOL:
        FSelStart = {lineStart, 0};
        break;
    case ecDeleteEOL:
        FSelStart = {nextLine, 0};
        break;
    case ecDeleteLine:
        FSelStart = {lineStart, 0};
        FSelEnd = {nextLine, 0};
        break;
    default:
        break;
    }
    ClearIndexSelection();
}

void TKHexEditorCore::SelectAll()
{
    AddCaretUndo(true);
    FSelStart = {0, 0};
    FSelEnd = {Size(), 0};
    SelectionChanged(false);
}

// --- undo and redo -----------------------------------------------------------------------------

void TKHexEditorCore::ApplyUndoItem(const TKHexEditorChangeItem &item, bool redo)
{
    const QByteArray &data = item.Data;
    const auto *bytes = reinterpret_cast<const uint8_t *>(data.constData());
    auto overwrite = [&](int at) {
        const int count = int(std::min<int64_t>(data.size(), int64_t(Size()) - at));
        if (at >= 0 && count > 0)
            std::memcpy(FBuffer.Data() + at, bytes, size_t(count));
    };
    if (!redo) {
        FSelEnd = item.SelEnd;
        FSelStart = item.SelStart;
        FEditArea = item.EditArea;
        if (IsDeleteKind(item.ItemReason)) {
            if (item.Inserted)
                DeleteBytes(item.SelEnd.Index, int(data.size()));
            else
                overwrite(item.SelEnd.Index);
        } else if (item.ItemReason != crCaretPos) {
            InsertBytes(GetRealSelStart().Index, data);
        }
    } else {
        const int at = GetRealSelStart().Index;
        if (IsDeleteKind(item.ItemReason))
            DeleteBytes(at, int(data.size()));
        else if (item.ItemReason != crCaretPos && item.Inserted)
            InsertBytes(at, data);
        else if (item.ItemReason != crCaretPos)
            overwrite(at);
        FSelEnd = item.SelEnd;
        FSelStart = item.SelStart;
        FEditArea = item.EditArea;
    }
    ValidateEditArea();
    SelectionChanged(false, false);
    if (item.ItemReason != crCaretPos)
        NotifyChange();
}

// The next item of an undo or redo run: one of the same group, or with grouped undo one of the
// same reason; otherwise the peeked item goes back and the run ends.
TKHexEditorChangeItem *TKHexEditorCore::NextInRun(
    TKHexEditorChangeList &List, uint32_t Group, TKHexEditorChangeReason RunReason) const
{
    TKHexEditorChangeItem *next = List.PeekItem();
    if (next
        && ((next->Group == Group && Group != 0)
            || ((FOptions & eoGroupUndo) && next->GroupReason == RunReason)))
        return next;
    if (next)
        List.PokeItem();
    return nullptr;
}

void TKHexEditorCore::Undo()
{
    TKHexEditorChangeItem *item = FUndoList->PeekItem();
    if (!item)
        return;
    const TKHexEditorChangeReason runReason = item->GroupReason;
    while (item) {
        // The opposite goes on the redo list, in the same group.
        FRedoList->SetGroupData(item->Group, item->GroupReason);
        if (item->ItemReason == crCaretPos) {
            FRedoList->AddChange(crCaretPos, {}, true, true);
        } else if (IsDeleteKind(item->ItemReason)) {
            const int at = item->SelEnd.Index;
            const int count = int(std::clamp<int64_t>(
                std::min<int64_t>(item->Data.size(), Size() - at), 0, item->Data.size()));
            FRedoList->AddChange(OppositeChangeReason(item->ItemReason),
                QByteArray(reinterpret_cast<const char *>(FBuffer.Data() + at), count),
                item->Inserted);
        } else {
            FRedoList->AddChange(OppositeChangeReason(item->ItemReason), item->Data, true);
        }
        ApplyUndoItem(*item, false);
        item = NextInRun(*FUndoList, item->Group, runReason);
    }
    if (!CaretInView())
        ShowCaretCentred();
}

void TKHexEditorCore::Redo()
{
    TKHexEditorChangeItem *item = FRedoList->PeekItem();
    if (!item)
        return;
    const TKHexEditorChangeReason runReason = item->GroupReason;
    while (item) {
        FUndoList->Advance();
        ApplyUndoItem(*item, true);
        item = NextInRun(*FRedoList, item->Group, runReason);
    }
    if (!CaretInView())
        ShowCaretCentred();
}

void TKHexEditorCore::ShowCaretCentred()
{
    const QPoint p = SelToPoint(FSelEnd, FEditArea);
    ScrollBy(
        (p.x() - ClientWidth() / 2) / FCharWidth, (p.y() - ClientHeight() / 2) / FCharHeight, true);
}

// --- clipboard ---------------------------------------------------------------------------------

bool TKHexEditorCore::ClipboardHasData()
{
    QClipboard *clipboard = Clipboard();
    const QMimeData *mime = clipboard ? clipboard->mimeData() : nullptr;
    return mime && !mime->formats().isEmpty();
}

void TKHexEditorCore::Copy()
{
    QClipboard *clipboard = Clipboard();
    if (!clipboard)
        return;
    const TKHexEditorSelection start = GetRealSelStart();
    const TKHexEditorSelection end = GetRealSelEnd();
    if (FEditArea == eaDigits) {
        clipboard->setText(SelectionToDigitText(start, end));
        return;
    }
    if (SelLength().Index == 0)
        return;
    auto mime = std::make_unique<QMimeData>();
    mime->setData(ClipboardFormat(),
        QByteArray(
            reinterpret_cast<const char *>(FBuffer.Data() + start.Index), end.Index - start.Index));
    mime->setText(SelectionToByteText(start.Index, end.Index, true));
    clipboard->setMimeData(mime.release());
}

void TKHexEditorCore::Paste()
{
    THexChangeGroupGuard group(*FUndoList, crInsertString);
    if (SelLength().Index > 0)
        ClearSelection();
    QClipboard *clipboard = Clipboard();
    const QMimeData *mime = clipboard ? clipboard->mimeData() : nullptr;
    if (!mime || mime->formats().isEmpty())
        return;
    QByteArray block;
    if (mime->hasFormat(ClipboardFormat())) {
        block = mime->data(ClipboardFormat());
    } else if (mime->hasText()) {
        const QString text = mime->text();
        if (FEditArea == eaDigits && InsertDigits(text)) {
            const int n = int(text.size());
            if (n < 2) {
                FSelEnd.Digit += n;
                if (FSelEnd.Digit > 1) {
                    ++FSelEnd.Index;
                    FSelEnd.Digit %= 2;
                }
            } else {
                FSelEnd.Index += n / 2;
            }
            SelectionChanged(true);
            return;
        }
        block = BytesOfText(text);
    } else {
        block = mime->data(mime->formats().first());
    }
    if (InsertString(block)) {
        FSelEnd = {FSelEnd.Index + int(block.size()), 0};
        SelectionChanged(true);
    }
}
