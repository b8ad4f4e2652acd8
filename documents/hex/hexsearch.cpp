// Find and replace in the hexadecimal editor, over a TKEditSearchData record. Patterns are
// bytes (one character each) or hexadecimal digit texts converted on the first use; letters
// match without case unless asked, and only ASCII letters fold.

#include "documents/hex/hexeditorcore.h"

#include <algorithm>
#include <cstring>

namespace {

inline uint8_t FoldCase(uint8_t b)
{
    return (b >= 'a' && b <= 'z') ? uint8_t(b - 32) : b;
}

// The pattern as bytes; false when a character lies above U+00FF and so matches no byte.
bool PatternBytes(const QString &pattern, QByteArray &bytes)
{
    bytes.resize(pattern.size());
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const char16_t c = pattern[i].unicode();
        if (c > 0xFF)
            return false;
        bytes[i] = char(c);
    }
    return true;
}

// Replacement characters stand for their low eight bits, as typed ones do.
QByteArray PatternBytesLow(const QString &text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        bytes[i] = char(text[i].unicode() & 0xFF);
    return bytes;
}

} // namespace

bool TKHexEditorCore::MatchAt(int pos, const QByteArray &pattern, bool exact) const
{
    const int n = int(pattern.size());
    if (pos < 0 || int64_t(pos) + n > Size())
        return false;
    const uint8_t *data = FBuffer.Data() + pos;
    const auto *p = reinterpret_cast<const uint8_t *>(pattern.constData());
    if (exact)
        return std::memcmp(data, p, size_t(n)) == 0;
    for (int i = 0; i < n; ++i)
        if (FoldCase(data[i]) != FoldCase(p[i]))
            return false;
    return true;
}

// First match at a start in [from, to), or -1.
int TKHexEditorCore::FindForward(const QByteArray &pattern, int from, int to, bool exact) const
{
    to = std::min<int64_t>(to, int64_t(Size()) - pattern.size() + 1);
    if (from >= to)
        return -1;
    const uint8_t *data = FBuffer.Data();
    const uint8_t first = uint8_t(pattern[0]);
    if (exact) {
        // memchr finds the candidates; only those are compared in full.
        const uint8_t *p = data + from;
        const uint8_t *end = data + to;
        while (p < end) {
            p = static_cast<const uint8_t *>(std::memchr(p, first, size_t(end - p)));
            if (!p)
                return -1;
            if (MatchAt(int(p - data), pattern, true))
                return int(p - data);
            ++p;
        }
        return -1;
    }
    const uint8_t folded = FoldCase(first);
    for (int pos = from; pos < to; ++pos)
        if (FoldCase(data[pos]) == folded && MatchAt(pos, pattern, false))
            return pos;
    return -1;
}

// Last match at a start in [to, from], going down, or -1.
int TKHexEditorCore::FindBackward(const QByteArray &pattern, int from, int to, bool exact) const
{
    from = int(std::min<int64_t>(from, int64_t(Size()) - pattern.size()));
    to = std::max(to, 0);
    if (from < to)
        return -1;
    const uint8_t *data = FBuffer.Data();
    const uint8_t first = uint8_t(pattern[0]);
    if (exact) {
        size_t length = size_t(from - to + 1);
        while (length > 0) {
            const auto *p = static_cast<const uint8_t *>(memrchr(data + to, first, length));
            if (!p)
                return -1;
            if (MatchAt(int(p - data), pattern, true))
                return int(p - data);
            length = size_t(p - (data + to));
        }
        return -1;
    }
    const uint8_t folded = FoldCase(first);
    for (int pos = from; pos >= to; --pos)
        if (FoldCase(data[pos]) == folded && MatchAt(pos, pattern, false))
            return pos;
    return -1;
}

// Replaces the selected match by `replacement` with the same undo record as deleting the
// selection and inserting the bytes, but moving the tail of the block only once.
void TKHexEditorCore::ReplaceSelection(const QByteArray &replacement)
{
    THexChangeGroupGuard group(*FUndoList, crInsertString);
    const int start = GetRealSelStart().Index;
    const int count = SelLength().Index;
    THexByteBuffer::CheckSize(int64_t(Size()) - count + replacement.size());
    AddBytesUndo(crInsertString, start, count, true);
    FSelStart = FSelEnd = {start, 0};
    AddTextUndo(crDeleteString, replacement, true);
    FBuffer.Replace(start, count, reinterpret_cast<const uint8_t *>(replacement.constData()),
        int(replacement.size()));
    UpdateScrollRange();
}

bool TKHexEditorCore::Search(TKEditCommand command, TKEditSearchData *r)
{
    const bool replace = command == ecReplace;
    r->ErrorReason = eseOk;
    QString pattern = r->TextToFind;
    QString replacement = replace ? r->TextToReplace : QString();
    const bool first = r->Options & esoFirstSearch;
    if (r->Options & esoSelectedOnly) {
        if (first) {
            r->SelStart = GetRealSelStart().Index;
            r->SelEnd = GetRealSelEnd().Index;
        } else {
            r->SelStart = std::clamp(r->SelStart, 0, Size());
            r->SelEnd = std::clamp(r->SelEnd, 0, Size());
        }
    }
    if (first)
        r->Options &= ~esoWereDigits;
    if (r->Options & esoTreatAsDigits) {
        QVector<uint8_t> digits;
        if (!ValidateHexDigits(pattern, digits)) {
            r->ErrorReason = eseNoDigitsFind;
        } else {
            pattern = PackHexDigits(digits);
            if (replace) {
                if (!ValidateHexDigits(replacement, digits))
                    r->ErrorReason = eseNoDigitsReplace;
                else
                    replacement = PackHexDigits(digits);
            }
        }
        if (r->ErrorReason == eseOk) {
            r->TextToFind = pattern;
            if (replace)
                r->TextToReplace = replacement;
            r->Options = TKEditSearchOptions((r->Options & ~esoTreatAsDigits) | esoWereDigits);
        }
    }
    if (r->ErrorReason == eseOk) {
        QByteArray bytes;
        // An empty pattern would match everywhere; it finds nothing.
        if (pattern.isEmpty() || !PatternBytes(pattern, bytes)) {
            r->ErrorReason = eseNoMatch;
        } else {
            const bool exact = r->Options & (esoMatchCase | esoWereDigits);
            const bool backwards = r->Options & esoBackwards;
            const bool entire = first && (r->Options & esoEntireScope);
            const bool selectedOnly = r->Options & esoSelectedOnly;
            const int n = int(bytes.size());
            const QByteArray replacementBytes = PatternBytesLow(replacement);
            // Each match of the data as it was is replaced once: the scan goes on after the
            // inserted bytes, and the end of the scope moves with every change of size.
            int pos, limit = 0;
            int scopeEnd = Size();
            const auto forwardLimit
                = [&] { return int(std::min<int64_t>(scopeEnd, int64_t(Size()) - n + 1)); };
            if (!backwards) {
                pos = entire ? 0 : GetRealSelEnd().Index;
                if (selectedOnly) {
                    scopeEnd = r->SelEnd;
                    if (first)
                        pos = r->SelStart;
                }
            } else {
                pos = entire ? Size() : GetRealSelStart().Index - 1;
                limit = 0;
                if (selectedOnly) {
                    limit = r->SelStart;
                    if (first)
                        pos = r->SelEnd;
                }
                pos = std::min(pos, Size() - n);
            }
            bool found = false;
            std::unique_ptr<THexChangeGroupGuard> group;
            if (replace)
                group = std::make_unique<THexChangeGroupGuard>(*FUndoList, crInsertString);
            for (;;) {
                pos = backwards ? FindBackward(bytes, pos, limit, exact)
                                : FindForward(bytes, pos, forwardLimit(), exact);
                if (pos < 0)
                    break;
                found = true;
                FSelStart = {pos, 0};
                FSelEnd = {pos + n, 0};
                if (!replace)
                    break;
                TKEditReplaceAction action = eraYes;
                if ((r->Options & esoPrompt) && OnReplaceText) {
                    SelectionChanged(false, false);
                    if (!CaretInView())
                        ShowCaretCentred();
                    OnReplaceText(this, pattern, replacement, action);
                }
                if (action == eraCancel)
                    break;
                const bool replaced = action == eraYes || action == eraAll;
                const int m = int(replacementBytes.size());
                if (replaced) {
                    if (replacementBytes.isEmpty())
                        ClearIndexSelection();
                    else
                        ReplaceSelection(replacementBytes);
                    FSelEnd = {pos + m, 0};
                    AddCaretUndo(true);
                    if (action == eraAll)
                        r->Options |= esoAll;
                    scopeEnd += m - n;
                    if (selectedOnly)
                        r->SelEnd += m - n;
                }
                if (!(r->Options & esoAll))
                    break;
                // Backwards, the next match must end before this one began, so it lies
                // wholly in data not yet touched.
                if (backwards)
                    pos -= replaced ? n : 1;
                else
                    pos += replaced ? m : 1;
            }
            if (found) {
                SelectionChanged(false, false);
                if (!CaretInView())
                    ShowCaretCentred();
            } else {
                r->ErrorReason = eseNoMatch;
            }
        }
    }
    r->Options &= ~esoFirstSearch;
    return true;
}
