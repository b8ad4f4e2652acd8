#pragma once
// Value types of the hexadecimal editor: positions, areas, draw styles, states and the four
// forms of the selected text.

#include <QString>
#include <cstdint>

// A byte offset and the digit inside it (0 = high, 1 = low).
struct TKHexEditorSelection
{
    int Index = 0;
    int Digit = 0;
    bool operator==(const TKHexEditorSelection &) const = default;
};

inline TKHexEditorSelection MakeSelection(int index, int digit)
{
    return TKHexEditorSelection {index, digit};
}

enum TKHexEditorArea : uint8_t {
    eaNone,
    eaAddress,
    eaDigits,
    eaText
};

enum TKHexEditorDrawStyle : uint8_t {
    edAddress = 1 << 0,
    edDigits = 1 << 1,
    edText = 1 << 2,
    edHorzLines = 1 << 3,
    edInactiveCaret = 1 << 4,
    edSeparators = 1 << 5,
    edVertLines = 1 << 6,
    edSingleBkGnd = 1 << 7,
};
using TKHexEditorDrawStyles = uint8_t;
constexpr TKHexEditorDrawStyles KHexEditorDefaultDrawStyles
    = edAddress | edDigits | edText | edInactiveCaret | edSeparators;

enum TKHexEditorAddressMode : uint8_t {
    eamDec,
    eamHex
};

enum TKHexEditorDisabledDrawStyle : uint8_t {
    eddBright,
    eddGrayed,
    eddNormal
};

enum TKHexEditorState : uint8_t {
    elCaretVisible = 1 << 0,
    elCaretUpdate = 1 << 1,
    elIgnoreNextChar = 1 << 2,
    elModified = 1 << 3,
    elMouseCapture = 1 << 4,
    elOverwrite = 1 << 5,
    elReadOnly = 1 << 6,
};
using TKHexEditorStates = uint8_t;

enum TKHexEditorScrollBars : uint8_t {
    ssNone,
    ssHorizontal,
    ssVertical,
    ssBoth
};

// The selected bytes in the four forms callers ask for (bytes are one character each).
struct TKHexEditorSelText
{
    QString AsBinaryRaw;
    QString AsBinaryMapped;
    QString AsDigits;
    QString AsDigitsByteAligned;
};

// Widths of the parts of a line, in character cells.
struct TKHexEditorAreaDimensions
{
    int Address = 0;
    int AddressOut = 0;
    int Digits = 0;
    int DigitsIn = 0;
    int DigitsOut = 0;
    int Text = 0;
    int TextIn = 0;
    int TotalHorz = 0;
    int TotalVert = 0;
};
