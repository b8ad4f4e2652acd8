/*
 * Converts shortcuts between Qt key presses, a stored number, Qt key sequences and text. The
 * number holds a virtual-key code in its low byte, combined with scShift, scCtrl and scAlt.
 * ShortCutFromKey finds the code through VirtualKeyOf, ToKeySequence goes back through
 * QtKeyFromVirtualKey, and KeyNameOf and KeyFromName serve the two text functions. The constant
 * tables are searched from the front, so where a key has several rows their order decides the
 * answer. Zero means no key, and an empty sequence or string means no shortcut.
 */
#include "platform/gui/shortcut.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <array>

namespace {

// X11/Wayland key codes (evdev code + 8) of the layout-dependent keys, as a US layout labels
// them. Index: key code - 9 (Escape is 9).
constexpr uint8_t kNoKey = 0;
// Entry n belongs to key code n + 9, so 'Q' at index 15 answers for code 24. A row added or
// dropped in the middle shifts the keys after it; kNoKey sends VirtualKeyOf on to its later tests.
constexpr std::array<uint8_t, 53> kUsKeyByScanCode = {
    kNoKey,                                           // 9  Escape (named key)
    '1', '2', '3', '4', '5', '6', '7', '8', '9', '0', // 10..19
    VK_OEM_MINUS, VK_OEM_PLUS, kNoKey, kNoKey,        // 20..23
    'Q', 'W', 'E', 'R', 'T', 'Y', 'U', 'I', 'O', 'P', // 24..33
    VK_OEM_4, VK_OEM_6, kNoKey, kNoKey,               // 34..37
    'A', 'S', 'D', 'F', 'G', 'H', 'J', 'K', 'L',      // 38..46
    VK_OEM_1, VK_OEM_7, VK_OEM_3, kNoKey, VK_OEM_5,   // 47..51
    'Z', 'X', 'C', 'V', 'B', 'N', 'M',                // 52..58
    VK_OEM_COMMA, VK_OEM_PERIOD, VK_OEM_2,            // 59..61
};
// Lies past the table's last code, 61, so VirtualKeyOf tests it separately.
constexpr quint32 kScanCodeOem102 = 94;

struct NamedKey
{
    // A Qt::Key value. kUsPunctuation stores plain characters here, which works because Qt's codes
    // for printable ASCII symbols equal the characters.
    int qt;
    uint8_t vk;
};

// Read in both directions: several Qt keys may share one virtual key, and the way back takes the
// first row that matches.
constexpr NamedKey kNamedKeys[] = {
    {Qt::Key_Backspace, VK_BACK},
    {Qt::Key_Tab, VK_TAB},
    {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Clear, VK_CLEAR},
    {Qt::Key_Return, VK_RETURN},
    {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Pause, VK_PAUSE},
    {Qt::Key_CapsLock, VK_CAPITAL},
    {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Space, VK_SPACE},
    {Qt::Key_PageUp, VK_PRIOR},
    {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_End, VK_END},
    {Qt::Key_Home, VK_HOME},
    {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},
    {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Print, VK_SNAPSHOT},
    {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE},
    {Qt::Key_Help, VK_HELP},
    {Qt::Key_Menu, VK_APPS},
    {Qt::Key_NumLock, VK_NUMLOCK},
    {Qt::Key_ScrollLock, VK_SCROLL},
    {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL},
    {Qt::Key_Alt, VK_MENU},
};

// US punctuation, shifted or not, to its key.
constexpr NamedKey kUsPunctuation[] = {
    {';', VK_OEM_1},
    {':', VK_OEM_1},
    {'=', VK_OEM_PLUS},
    {'+', VK_OEM_PLUS},
    {',', VK_OEM_COMMA},
    {'<', VK_OEM_COMMA},
    {'-', VK_OEM_MINUS},
    {'_', VK_OEM_MINUS},
    {'.', VK_OEM_PERIOD},
    {'>', VK_OEM_PERIOD},
    {'/', VK_OEM_2},
    {'?', VK_OEM_2},
    {'`', VK_OEM_3},
    {'~', VK_OEM_3},
    {'[', VK_OEM_4},
    {'{', VK_OEM_4},
    {'\\', VK_OEM_5},
    {'|', VK_OEM_5},
    {']', VK_OEM_6},
    {'}', VK_OEM_6},
    {'\'', VK_OEM_7},
    {'"', VK_OEM_7},
    {'!', '1'},
    {'@', '2'},
    {'#', '3'},
    {'$', '4'},
    {'%', '5'},
    {'^', '6'},
    {'&', '7'},
    {'*', '8'},
    {'(', '9'},
    {')', '0'},
};

bool IsModifierKey(uint8_t vk)
{
    return vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU;
}

// Qt gives a keypad digit the same key value as the top-row digit, so this may only be asked when
// KeypadModifier is set. Key_7 becomes VK_NUMPAD0 + 7; 0 lets the caller go on searching.
uint8_t KeypadKey(int qtKey)
{
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return uint8_t(VK_NUMPAD0 + (qtKey - Qt::Key_0));
    switch (qtKey) {
    case Qt::Key_Asterisk:
        return VK_MULTIPLY;
    case Qt::Key_Plus:
        return VK_ADD;
    case Qt::Key_Minus:
        return VK_SUBTRACT;
    case Qt::Key_Period:
    case Qt::Key_Comma:
        return VK_DECIMAL;
    case Qt::Key_Slash:
        return VK_DIVIDE;
    default:
        return 0;
    }
}

// Goes from the least ambiguous source to the most: named and function keys, keypad, Latin
// letters, physical position, and last the typed character. The order matters, since each step
// relies on the earlier ones having taken their keys out.
uint8_t VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers, quint32 scanCode)
{
    // Coming before the keypad test, this turns a keypad key that reports Home into VK_HOME,
    // whatever its modifier.
    for (const auto &k : kNamedKeys)
        if (k.qt == qtKey)
            return k.vk;
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return uint8_t(VK_F1 + (qtKey - Qt::Key_F1));
    if (modifiers & Qt::KeypadModifier) {
        if (uint8_t vk = KeypadKey(qtKey))
            return vk;
    }
    // A dead key (the "^" of a French keyboard) is still a key that shortcuts can use.
    const bool deadKey = qtKey >= Qt::Key_Dead_Grave && qtKey <= Qt::Key_Dead_Longsolidusoverlay;
    // Key_Escape is the lowest of Qt's special key values, so characters lie below it. Dead keys
    // lie above it and need the exception.
    if (qtKey >= Qt::Key_Escape && !deadKey)
        return 0; // some other special key
    // Latin letters follow the layout, as the labels on the keys do: Ctrl with the key marked
    // Z is undo on an AZERTY keyboard too.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return uint8_t(qtKey);
    // Digits and punctuation: trust the physical key when the platform gives it. A letter
    // position that types punctuation (the "," of AZERTY) is that punctuation; one that types
    // a non-Latin letter is the US letter.
    const bool asciiSymbol = qtKey > ' ' && qtKey < 0x7F;
    // The lower bound also keeps the unsigned subtraction from wrapping when the scan code is 0.
    if (scanCode >= 9 && scanCode < 9 + kUsKeyByScanCode.size()) {
        const uint8_t vk = kUsKeyByScanCode[scanCode - 9];
        const bool letterPosition = vk >= 'A' && vk <= 'Z';
        // On AZERTY, code 58 is 'M' in the table but types ",", so it is passed over and ends as
        // VK_OEM_COMMA below. A Cyrillic letter on code 24 is no ASCII symbol and becomes 'Q'.
        if (vk && !(letterPosition && asciiSymbol))
            return vk;
    }
    if (scanCode == kScanCodeOem102)
        return VK_OEM_102;
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return uint8_t(qtKey);
    // Without a usable scan code, Shift+1 on a US layout arrives as "!" and is brought back to '1'
    // here; the Shift bit comes from the modifiers.
    for (const auto &k : kUsPunctuation)
        if (k.qt == qtKey)
            return k.vk;
    return 0;
}

struct KeyName
{
    uint8_t vk;
    // The spelling that KeyNameOf writes; KeyFromName accepts this one and the English one.
    const char16_t *french;
    const char16_t *english;
};

constexpr KeyName kKeyNames[] = {
    {VK_BACK, u"Retour arrière", u"BkSp"},
    {VK_TAB, u"Tab", u"Tab"},
    {VK_RETURN, u"Entrée", u"Enter"},
    {VK_ESCAPE, u"Echap", u"Esc"},
    {VK_SPACE, u"Espace", u"Space"},
    {VK_PRIOR, u"PagePréc", u"PgUp"},
    {VK_NEXT, u"PageSuiv", u"PgDn"},
    {VK_END, u"Fin", u"End"},
    {VK_HOME, u"Début", u"Home"},
    {VK_LEFT, u"Gauche", u"Left"},
    {VK_UP, u"Haut", u"Up"},
    {VK_RIGHT, u"Droite", u"Right"},
    {VK_DOWN, u"Bas", u"Down"},
    {VK_INSERT, u"Inser", u"Ins"},
    {VK_DELETE, u"Suppr", u"Del"},
    {VK_PAUSE, u"Pause", u"Pause"},
    {VK_APPS, u"Application", u"Apps"},
    {VK_MULTIPLY, u"Num *", u"Num *"},
    {VK_ADD, u"Num +", u"Num +"},
    {VK_SUBTRACT, u"Num -", u"Num -"},
    {VK_DECIMAL, u"Num .", u"Num Del"},
    {VK_DIVIDE, u"Num /", u"Num /"},
    {VK_OEM_1, u";", u";"},
    {VK_OEM_PLUS, u"=", u"="},
    {VK_OEM_COMMA, u",", u","},
    {VK_OEM_MINUS, u"-", u"-"},
    {VK_OEM_PERIOD, u".", u"."},
    {VK_OEM_2, u"/", u"/"},
    {VK_OEM_3, u"`", u"`"},
    {VK_OEM_4, u"[", u"["},
    {VK_OEM_5, u"\\", u"\\"},
    {VK_OEM_6, u"]", u"]"},
    {VK_OEM_7, u"'", u"'"},
    {VK_OEM_102, u"<", u"<"},
};

// English spellings the reader also accepts.
constexpr KeyName kKeyAliases[] = {
    {VK_BACK, u"Backspace", u"Backspace"},
    {VK_RETURN, u"Return", u"Return"},
    {VK_ESCAPE, u"Escape", u"Escape"},
    {VK_PRIOR, u"PageUp", u"PageUp"},
    {VK_NEXT, u"PageDown", u"PageDown"},
    {VK_INSERT, u"Insert", u"Insert"},
    {VK_DELETE, u"Delete", u"Delete"},
    {VK_BACK, u"RetArr", u"RetArr"},
};

// A key such as VK_CLEAR has no name here, and the empty result makes ShortCutToText drop the
// modifiers too.
QString KeyNameOf(uint8_t vk)
{
    for (const auto &k : kKeyNames)
        if (k.vk == vk)
            return QString::fromUtf16(k.french);
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'))
        return QString(QChar(vk));
    if (vk >= VK_F1 && vk <= VK_F24)
        return QStringLiteral("F%1").arg(vk - VK_F1 + 1);
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        return QStringLiteral("Num %1").arg(vk - VK_NUMPAD0);
    return {};
}

uint8_t KeyFromName(const QString &name)
{
    for (const auto &k : kKeyNames)
        if (name.compare(QString::fromUtf16(k.french), Qt::CaseInsensitive) == 0
            || name.compare(QString::fromUtf16(k.english), Qt::CaseInsensitive) == 0)
            return k.vk;
    // Both columns of an alias row hold the same text, so one comparison is enough.
    for (const auto &k : kKeyAliases)
        if (name.compare(QString::fromUtf16(k.french), Qt::CaseInsensitive) == 0)
            return k.vk;
    if (name.size() == 1) {
        const char16_t c = name[0].toUpper().unicode();
        if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z'))
            return uint8_t(c);
    }
    // A lone "F" was taken as the letter above. "F5" gives VK_F1 + 4, while "F25" or "Fx" falls
    // through to 0.
    if (name.size() >= 2 && (name[0] == u'F' || name[0] == u'f')) {
        bool ok = false;
        const int n = name.mid(1).toInt(&ok);
        if (ok && n >= 1 && n <= 24)
            return uint8_t(VK_F1 + n - 1);
    }
    // The prefix has four characters, so a length of 5 leaves exactly one for the digit. "Num +"
    // and its like were already found in kKeyNames.
    if (name.startsWith(QStringLiteral("Num "), Qt::CaseInsensitive) && name.size() == 5) {
        const char16_t c = name[4].unicode();
        if (c >= u'0' && c <= u'9')
            return uint8_t(VK_NUMPAD0 + (c - u'0'));
    }
    return 0;
}

struct ModifierName
{
    const char16_t *text;
    TShortCut bit;
};

constexpr ModifierName kModifierNames[] = {
    {u"Maj+", scShift},
    {u"Shift+", scShift},
    {u"Ctrl+", scCtrl},
    {u"Alt+", scAlt},
};

} // namespace

TShortCut ShortCutFromKey(int qtKey, Qt::KeyboardModifiers modifiers, quint32 nativeScanCode)
{
    const uint8_t vk = VirtualKeyOf(qtKey, modifiers, nativeScanCode);
    // Pressing Ctrl or Shift alone is not a shortcut yet, so it gives 0 like an unknown key.
    if (vk == 0 || IsModifierKey(vk))
        return 0;
    TShortCut result = vk;
    // Qt reports Shift+Tab as Key_Backtab, which the table maps to plain VK_TAB; Shift is added
    // even if the modifiers lack it.
    if (modifiers & Qt::ShiftModifier || qtKey == Qt::Key_Backtab)
        result |= scShift;
    if (modifiers & Qt::ControlModifier)
        result |= scCtrl;
    if (modifiers & Qt::AltModifier)
        result |= scAlt;
    return result;
}

TShortCut ShortCutFromKeyEvent(const QKeyEvent &event)
{
    return ShortCutFromKey(event.key(), event.modifiers(), event.nativeScanCode());
}

int QtKeyFromVirtualKey(uint8_t vk)
{
    // Tab and Return each have two rows in kNamedKeys; answering here keeps the result independent
    // of their order.
    if (vk == VK_TAB)
        return Qt::Key_Tab;
    if (vk == VK_RETURN)
        return Qt::Key_Return;
    for (const auto &k : kNamedKeys)
        if (k.vk == vk)
            return k.qt;
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'))
        return vk;
    if (vk >= VK_F1 && vk <= VK_F24)
        return Qt::Key_F1 + (vk - VK_F1);
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        return Qt::Key_0 + (vk - VK_NUMPAD0);
    for (const auto &k : kUsPunctuation) // the first entry of each key is its unshifted char
        if (k.vk == vk)
            return k.qt;
    return 0;
}

QKeySequence ToKeySequence(TShortCut shortCut)
{
    const int key = QtKeyFromVirtualKey(uint8_t(shortCut & 0xFF));
    if (key == 0)
        return {};
    Qt::KeyboardModifiers mods;
    if (shortCut & scShift)
        mods |= Qt::ShiftModifier;
    if (shortCut & scCtrl)
        mods |= Qt::ControlModifier;
    if (shortCut & scAlt)
        mods |= Qt::AltModifier;
    // VK_NUMPAD7 comes back as plain Key_7, and only this modifier sets it apart from the top-row
    // 7.
    if (uint8_t(shortCut & 0xFF) >= VK_NUMPAD0 && uint8_t(shortCut & 0xFF) <= VK_DIVIDE)
        mods |= Qt::KeypadModifier;
    return QKeySequence(QKeyCombination(mods, Qt::Key(key)));
}

QString ShortCutToText(TShortCut shortCut)
{
    const QString name = KeyNameOf(uint8_t(shortCut & 0xFF));
    if (name.isEmpty())
        return {};
    QString text;
    if (shortCut & scShift)
        text += QStringLiteral("Maj+");
    if (shortCut & scCtrl)
        text += QStringLiteral("Ctrl+");
    if (shortCut & scAlt)
        text += QStringLiteral("Alt+");
    return text + name;
}

// Strips modifier prefixes from the front, then looks up what remains. " ctrl+shift+f5 " loses its
// spaces, "ctrl+" and "shift+", and "f5" gives VK_F5 with scCtrl and scShift.
TShortCut TextToShortCut(const QString &text)
{
    TShortCut modifiers = 0;
    QString rest = text.trimmed();
    bool found = true;
    // The table is searched afresh after each prefix, so modifiers may come in any order and a
    // repeated one changes nothing.
    while (found && rest.size() > 1) {
        found = false;
        for (const auto &m : kModifierNames) {
            const QString prefix = QString::fromUtf16(m.text);
            // Something must remain for the key name: "Ctrl+" alone is not stripped, and
            // KeyFromName then finds no key.
            if (rest.startsWith(prefix, Qt::CaseInsensitive) && rest.size() > prefix.size()) {
                modifiers |= m.bit;
                rest = rest.mid(prefix.size());
                found = true;
                break;
            }
        }
    }
    const uint8_t vk = KeyFromName(rest);
    // An unknown key name discards the modifiers as well, so the caller gets 0 and not bare
    // modifier bits.
    return vk ? TShortCut(vk | modifiers) : TShortCut(0);
}
