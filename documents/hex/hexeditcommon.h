#pragma once
// Types the hexadecimal editor shares with other editing controls: its numbered commands, the
// key mapping, the byte-to-character table of the text column, the search record and the
// answers of a replace prompt.

#include "platform/core/runtime.h"
#include <QString>
#include <QVector>
#include <array>
#include <cstdint>

// The commands, in their fixed order; the first thirty are the navigation commands.
enum TKEditCommand : uint8_t {
    ecLeft,
    ecRight,
    ecUp,
    ecDown,
    ecLineStart,
    ecLineEnd,
    ecPageUp,
    ecPageDown,
    ecPageLeft,
    ecPageRight,
    ecPageTop,
    ecPageBottom,
    ecEditorTop,
    ecEditorBottom,
    ecGotoXY,
    ecSelLeft,
    ecSelRight,
    ecSelUp,
    ecSelDown,
    ecSelLineStart,
    ecSelLineEnd,
    ecSelPageUp,
    ecSelPageDown,
    ecSelPageLeft,
    ecSelPageRight,
    ecSelPageTop,
    ecSelPageBottom,
    ecSelEditorTop,
    ecSelEditorBottom,
    ecSelGotoXY,
    ecScrollUp,
    ecScrollDown,
    ecScrollLeft,
    ecScrollRight,
    ecScrollCenter,
    ecUndo,
    ecRedo,
    ecCopy,
    ecCut,
    ecPaste,
    ecInsertChar,
    ecInsertDigits,
    ecInsertString,
    ecDeleteLastChar,
    ecDeleteChar,
    ecDeleteBOL,
    ecDeleteEOL,
    ecDeleteLine,
    ecSelectAll,
    ecClearAll,
    ecClearIndexSelection,
    ecClearSelection,
    ecSearch,
    ecReplace,
    ecInsertMode,
    ecOverwriteMode,
    ecToggleMode,
    ecGotFocus,
    ecLostFocus,
};
constexpr int KEditCommandCount = ecLostFocus + 1;
// Commands below this ordinal only move the caret.
constexpr int KEditFirstNonNavigation = ecScrollUp;

// Modifier bits of a key stroke, as a setting would store them.
enum : uint16_t {
    ssShift = 1,
    ssAlt = 2,
    ssCtrl = 4
};

// A key stroke: a Qt key code and the exact modifiers held.
struct TKEditKey
{
    int Key = 0;
    uint16_t Shift = 0;
    bool operator==(const TKEditKey &) const = default;
};

struct TKEditCommandAssignment
{
    TKEditCommand Command;
    TKEditKey Key;
};
using TKEditKeyMapping = QVector<TKEditCommandAssignment>;

const TKEditKeyMapping &DefaultEditKeyMapping();

// Byte value -> character shown in the text column.
using TKEditCharMapping = std::array<QChar, 256>;
const TKEditCharMapping &DefaultEditCharMapping();

enum TKEditOption : uint8_t {
    eoDropFiles = 1,
    eoGroupUndo = 2,
    eoUndoAfterSave = 4
};
using TKEditOptions = uint8_t;

enum TKEditSearchError : uint8_t {
    eseOk,
    eseNoDigitsFind,
    eseNoDigitsReplace,
    eseNoMatch
};

enum TKEditSearchOption : uint16_t {
    esoAll = 1 << 0,
    esoBackwards = 1 << 1,
    esoEntireScope = 1 << 2,
    esoFirstSearch = 1 << 3,
    esoMatchCase = 1 << 4,
    esoPrompt = 1 << 5,
    esoSelectedOnly = 1 << 6,
    esoTreatAsDigits = 1 << 7,
    esoWereDigits = 1 << 8,
};
using TKEditSearchOptions = uint16_t;

// One find or replace, carried between the caller and the editor; the editor writes the
// result and the converted texts back into it.
struct TKEditSearchData
{
    TKEditSearchError ErrorReason = eseOk;
    TKEditSearchOptions Options = 0;
    int SelStart = 0;
    int SelEnd = 0;
    QString TextToFind;    // hexadecimal digits (esoTreatAsDigits) or bytes, one per character
    QString TextToReplace; // the same for the replacement
};
TKEditSearchData DefaultSearchData();

enum TKEditReplaceAction : uint8_t {
    eraCancel,
    eraYes,
    eraNo,
    eraAll
};

// Checks a digit text (blanks and tabs skipped) and returns its digit values; false when a
// character is not a hexadecimal digit.
bool ValidateHexDigits(const QString &text, QVector<uint8_t> &digits);
// Two digits a byte, high first; an odd last digit becomes a high half.
QString PackHexDigits(const QVector<uint8_t> &digits);
