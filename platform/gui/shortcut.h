#pragma once
// Key strokes as the program stores them: a 16-bit value holding a virtual-key code in the low
// byte and the modifiers Shift 0x2000, Ctrl 0x4000, Alt 0x8000. Settings, key mappings and
// macros keep these numbers, so they must not depend on the keyboard layout in use.

#include <QString>
#include <QtCore/qnamespace.h>
#include <cstdint>

class QKeyEvent;
class QKeySequence;

using TShortCut = uint16_t;

constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;
constexpr TShortCut scNone = 0;

// Virtual-key codes; letters and digits are their upper-case ASCII codes.
enum : uint8_t {
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_CLEAR = 0x0C,
    VK_RETURN = 0x0D,
    VK_SHIFT = 0x10,
    VK_CONTROL = 0x11,
    VK_MENU = 0x12,
    VK_PAUSE = 0x13,
    VK_CAPITAL = 0x14,
    VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20,
    VK_PRIOR = 0x21,
    VK_NEXT = 0x22,
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_SNAPSHOT = 0x2C,
    VK_INSERT = 0x2D,
    VK_DELETE = 0x2E,
    VK_HELP = 0x2F,
    VK_LWIN = 0x5B,
    VK_RWIN = 0x5C,
    VK_APPS = 0x5D,
    VK_NUMPAD0 = 0x60,
    VK_NUMPAD9 = 0x69,
    VK_MULTIPLY = 0x6A,
    VK_ADD = 0x6B,
    VK_SEPARATOR = 0x6C,
    VK_SUBTRACT = 0x6D,
    VK_DECIMAL = 0x6E,
    VK_DIVIDE = 0x6F,
    VK_F1 = 0x70,
    VK_F12 = 0x7B,
    VK_F24 = 0x87,
    VK_NUMLOCK = 0x90,
    VK_SCROLL = 0x91,
    VK_OEM_1 = 0xBA,
    VK_OEM_PLUS = 0xBB,
    VK_OEM_COMMA = 0xBC,
    VK_OEM_MINUS = 0xBD,
    VK_OEM_PERIOD = 0xBE,
    VK_OEM_2 = 0xBF,
    VK_OEM_3 = 0xC0,
    VK_OEM_4 = 0xDB,
    VK_OEM_5 = 0xDC,
    VK_OEM_6 = 0xDD,
    VK_OEM_7 = 0xDE,
    VK_OEM_102 = 0xE2,
};

constexpr TShortCut ShortCut(uint8_t key, TShortCut modifiers = 0)
{
    return TShortCut(key | modifiers);
}

// The value of a key press, or 0 for a bare modifier key. Letters, digits and punctuation are
// taken from the physical key as it sits on a US layout, so Ctrl with the key that types "&"
// on a French keyboard is Ctrl+1.
TShortCut ShortCutFromKeyEvent(const QKeyEvent &event);
TShortCut ShortCutFromKey(int qtKey, Qt::KeyboardModifiers modifiers, quint32 nativeScanCode = 0);

// The reverse, for Qt's own menus and synthesised events (0 when the key has no Qt twin).
int QtKeyFromVirtualKey(uint8_t vk);
QKeySequence ToKeySequence(TShortCut shortCut);

// Shortcut text as the settings file writes it: "Maj+", "Ctrl+", "Alt+" then the key's
// French name ("Entrée", "Suppr", "F5", "K"). The reader also takes the English names and any
// order of the modifiers; an unknown text gives 0.
QString ShortCutToText(TShortCut shortCut);
TShortCut TextToShortCut(const QString &text);
