/*
 * Supplies the editor's default key mapping, character table and search record, and turns
 * hexadecimal text into bytes in two steps. ValidateHexDigits reads the text into one value per
 * digit, and PackHexDigits joins those in pairs into a string with one byte per character. The two
 * tables are built on first use and then shared by reference.
 */
#include "documents/hex/hexeditcommon.h"

#include "platform/core/runtime.h"

#include <Qt>

const TKEditKeyMapping &DefaultEditKeyMapping()
{
    // A command may have several strokes, but a stroke should occur once: KeyDown takes the first
    // entry whose key and modifiers both match exactly, so a later duplicate would never run.
    static const TKEditKeyMapping mapping = [] {
        const uint16_t S = ssShift, C = ssCtrl, A = ssAlt;
        TKEditKeyMapping m = {
            {ecLeft, {Qt::Key_Left, 0}},
            {ecSelLeft, {Qt::Key_Left, S}},
            {ecRight, {Qt::Key_Right, 0}},
            {ecRight, {Qt::Key_Return, 0}},
            {ecSelRight, {Qt::Key_Right, S}},
            {ecUp, {Qt::Key_Up, 0}},
            {ecSelUp, {Qt::Key_Up, S}},
            {ecDown, {Qt::Key_Down, 0}},
            {ecSelDown, {Qt::Key_Down, S}},
            {ecLineStart, {Qt::Key_Home, 0}},
            {ecSelLineStart, {Qt::Key_Home, S}},
            {ecLineEnd, {Qt::Key_End, 0}},
            {ecSelLineEnd, {Qt::Key_End, S}},
            {ecPageUp, {Qt::Key_PageUp, 0}},
            {ecSelPageUp, {Qt::Key_PageUp, S}},
            {ecPageDown, {Qt::Key_PageDown, 0}},
            {ecSelPageDown, {Qt::Key_PageDown, S}},
            {ecPageLeft, {Qt::Key_Left, uint16_t(C | A)}},
            {ecSelPageLeft, {Qt::Key_Left, uint16_t(S | C | A)}},
            {ecPageRight, {Qt::Key_Right, uint16_t(C | A)}},
            {ecSelPageRight, {Qt::Key_Right, uint16_t(S | C | A)}},
            {ecPageTop, {Qt::Key_PageUp, C}},
            {ecSelPageTop, {Qt::Key_PageUp, uint16_t(S | C)}},
            {ecPageBottom, {Qt::Key_PageDown, C}},
            {ecSelPageBottom, {Qt::Key_PageDown, uint16_t(S | C)}},
            {ecEditorTop, {Qt::Key_Home, C}},
            {ecSelEditorTop, {Qt::Key_Home, uint16_t(S | C)}},
            {ecEditorBottom, {Qt::Key_End, C}},
            {ecSelEditorBottom, {Qt::Key_End, uint16_t(S | C)}},
            {ecScrollUp, {Qt::Key_Up, C}},
            {ecScrollDown, {Qt::Key_Down, C}},
            {ecScrollLeft, {Qt::Key_Left, C}},
            {ecScrollRight, {Qt::Key_Right, C}},
            {ecScrollCenter, {Qt::Key_Return, C}},
            {ecUndo, {Qt::Key_Z, C}},
            {ecUndo, {Qt::Key_Backspace, A}},
            {ecRedo, {Qt::Key_Z, uint16_t(S | C)}},
            {ecRedo, {Qt::Key_Backspace, uint16_t(S | A)}},
            {ecCopy, {Qt::Key_C, C}},
            {ecCopy, {Qt::Key_Insert, C}},
            {ecCut, {Qt::Key_X, C}},
            {ecCut, {Qt::Key_Delete, S}},
            {ecPaste, {Qt::Key_V, C}},
            {ecPaste, {Qt::Key_Insert, S}},
            {ecDeleteLastChar, {Qt::Key_Backspace, 0}},
            {ecDeleteLastChar, {Qt::Key_Backspace, S}},
            {ecDeleteChar, {Qt::Key_Delete, 0}},
            {ecDeleteEOL, {Qt::Key_Y, uint16_t(S | C)}},
            {ecDeleteLine, {Qt::Key_Y, C}},
            {ecSelectAll, {Qt::Key_A, C}},
            {ecToggleMode, {Qt::Key_Insert, 0}},
        };
        return m;
    }();
    return mapping;
}

const TKEditCharMapping &DefaultEditCharMapping()
{
    static const TKEditCharMapping mapping = [] {
        TKEditCharMapping m;
        // Values 32 to 127 map to the character of the same code; control codes and the upper half
        // show as a dot.
        for (int b = 0; b < 256; ++b)
            m[b] = (b < 32 || b >= 128) ? QChar(u'.') : QChar(char16_t(b));
        return m;
    }();
    return mapping;
}

TKEditSearchData DefaultSearchData()
{
    TKEditSearchData d;
    d.Options = esoAll | esoFirstSearch | esoPrompt | esoTreatAsDigits;
    return d;
}

bool ValidateHexDigits(const QString &text, QVector<uint8_t> &digits)
{
    // Earlier contents are dropped even when the check fails. For "12 G" the result is false with
    // 1 and 2 left in digits; an empty or blank text returns true with no digits.
    digits.clear();
    digits.reserve(text.size());
    for (QChar c : text) {
        if (c == u' ' || c == u'\t')
            continue;
        const int v = HexDigitValue(c);
        if (v < 0)
            return false;
        digits.append(uint8_t(v));
    }
    return true;
}

QString PackHexDigits(const QVector<uint8_t> &digits)
{
    QString bytes;
    // A lone digit is taken as the whole value, so 7 packs to 0x07; the loop below would have made
    // it 0x70.
    if (digits.size() == 1)
        return QString(QChar(char16_t(digits[0])));
    bytes.reserve((digits.size() + 1) / 2);
    for (qsizetype i = 0; i < digits.size(); i += 2) {
        // The digits 1, 2, 7 pack to 0x12 and 0x70, the missing low half counting as zero.
        int b = digits[i] << 4;
        if (i + 1 < digits.size())
            b |= digits[i + 1];
        bytes.append(QChar(char16_t(b)));
    }
    return bytes;
}
