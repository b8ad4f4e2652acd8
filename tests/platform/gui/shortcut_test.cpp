/*
 * Checks the conversions between Qt keys, packed TShortCut values, shortcut texts and
 * QKeySequence. Tables of cases are fed to the converters one row at a time, and every expectation
 * is a value built with ShortCut() or, for one key, a literal that pins the numeric layout. The
 * key tests go from a Qt key, its modifiers and a scan code to a TShortCut. The text tests go from
 * a TShortCut to its French text and back, and the last test goes on to the sequence Qt menus
 * show. Nothing is shared between the tests, so their order does not matter.
 */
#include "platform/gui/shortcut.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QKeySequence>

namespace {

// One row for ShortCutFromKey: its three arguments, the value expected and a label that names the
// row when it fails.
struct KeyCase
{
    const char *label;
    int qtKey;
    Qt::KeyboardModifiers modifiers;
    // Zero stands for an event without a scan code, which leaves the Qt key as the one source of
    // the answer.
    quint32 scanCode;
    TShortCut expected;
};

// Latin letters follow the Qt key even when the scan code names another US key: Key_A with scan
// code 24 stays A. Digits and punctuation follow the physical key, so the key typing & with scan
// code 10 gives 1, and a non-Latin letter gives the US letter at its position. A modifier pressed
// alone and a key with no counterpart both give 0, which means no shortcut.
TEST(ShortCutFromKey, MapsKeysByTheirUsLayoutPosition)
{
    const Qt::KeyboardModifiers none;
    // The literal 0x4031 fixes the packing itself: the low byte 0x31 is the character '1' and
    // 0x4000 is the Ctrl flag. Comparing with ShortCut('1', scCtrl) alone would not notice a
    // changed layout.
    const KeyCase cases[] = {
        {"letter", Qt::Key_K, Qt::ControlModifier, 0, ShortCut('K', scCtrl)},
        {"digit", Qt::Key_5, none, 0, ShortCut('5')},
        {"AZERTY & key is 1", Qt::Key_Ampersand, Qt::ControlModifier, 10, 0x4031},
        {"AZERTY letters follow their labels", Qt::Key_A, Qt::ControlModifier, 24,
            ShortCut('A', scCtrl)},
        {"non-Latin letter is the US letter", 0x0444, Qt::ControlModifier, 41,
            ShortCut('F', scCtrl)},
        {"AZERTY é key is 2", Qt::Key_Eacute, Qt::ControlModifier | Qt::ShiftModifier, 11,
            ShortCut('2', scCtrl | scShift)},
        {"US punctuation without scan code", Qt::Key_BracketLeft, Qt::ControlModifier, 0,
            ShortCut(VK_OEM_4, scCtrl)},
        {"equals key", Qt::Key_Plus, Qt::ControlModifier, 21, ShortCut(VK_OEM_PLUS, scCtrl)},
        {"F5", Qt::Key_F5, none, 71, ShortCut(VK_F1 + 4)},
        {"Shift+Tab arrives as Backtab", Qt::Key_Backtab, Qt::ShiftModifier, 23,
            ShortCut(VK_TAB, scShift)},
        {"Enter on the keypad", Qt::Key_Enter, Qt::KeypadModifier, 104, ShortCut(VK_RETURN)},
        {"keypad digit", Qt::Key_7, Qt::KeypadModifier, 79, ShortCut(VK_NUMPAD0 + 7)},
        {"arrow with Alt", Qt::Key_Left, Qt::AltModifier | Qt::ShiftModifier, 113,
            ShortCut(VK_LEFT, scAlt | scShift)},
        {"bare modifier", Qt::Key_Control, Qt::ControlModifier, 37, 0},
        {"unknown key", Qt::Key_MediaPlay, none, 0, 0},
    };
    for (const auto &c : cases) {
        // The expectation below does not stop the loop, so the label is what tells several failing
        // rows apart.
        SCOPED_TRACE(c.label);
        EXPECT_EQ(ShortCutFromKey(c.qtKey, c.modifiers, c.scanCode), c.expected);
    }
}

TEST(ShortCutFromKey, ReadsAKeyEvent)
{
    // This QKeyEvent constructor takes the native scan code, virtual key and modifiers after the
    // Qt modifiers. Only the scan code is filled in; the two zeros show that the conversion does
    // not need the others.
    QKeyEvent event(
        QEvent::KeyPress, Qt::Key_Ampersand, Qt::ControlModifier, 10, 0, 0, QStringLiteral("&"));
    EXPECT_EQ(ShortCutFromKeyEvent(event), 0x4031);
}

// Key events as a French AZERTY keyboard sends them: the Qt key is the character the layout
// types, the scan code the physical key.
TEST(ShortCutFromKey, ReadsFrenchKeyboardEvents)
{
    const struct
    {
        const char *label;
        int qtKey;
        Qt::KeyboardModifiers modifiers;
        quint32 scanCode;
        // The text the layout types. It is empty for the dead key and for the navigation keys,
        // which must still be recognised by key and scan code.
        const char16_t *text;
        TShortCut expected;
    } cases[] = {
        {"& key", Qt::Key_Ampersand, Qt::ControlModifier, 10, u"&", 0x4031},
        {"é key", Qt::Key_Eacute, Qt::ControlModifier, 11, u"é", ShortCut('2', scCtrl)},
        {"\" key", Qt::Key_QuoteDbl, Qt::ControlModifier, 12, u"\"", ShortCut('3', scCtrl)},
        {"à key is 0", Qt::Key_Agrave, Qt::ControlModifier | Qt::ShiftModifier, 19, u"à",
            ShortCut('0', scCtrl | scShift)},
        {"shifted digit row", Qt::Key_7, Qt::ShiftModifier, 16, u"7", ShortCut('7', scShift)},
        {") key", Qt::Key_ParenRight, Qt::ControlModifier, 20, u")",
            ShortCut(VK_OEM_MINUS, scCtrl)},
        {"= key", Qt::Key_Equal, Qt::ControlModifier, 21, u"=", ShortCut(VK_OEM_PLUS, scCtrl)},
        {"dead ^ key", Qt::Key_Dead_Circumflex, Qt::ControlModifier, 34, u"",
            ShortCut(VK_OEM_4, scCtrl)},
        {"$ key", Qt::Key_Dollar, Qt::ControlModifier, 35, u"$", ShortCut(VK_OEM_6, scCtrl)},
        {"ù key", Qt::Key_Ugrave, Qt::ControlModifier, 48, u"ù", ShortCut(VK_OEM_7, scCtrl)},
        {"; key", Qt::Key_Semicolon, Qt::ControlModifier, 59, u";", ShortCut(VK_OEM_COMMA, scCtrl)},
        {", key where US has M", Qt::Key_Comma, Qt::ControlModifier, 58, u",",
            ShortCut(VK_OEM_COMMA, scCtrl)},
        {"< key", Qt::Key_Less, Qt::ControlModifier, 94, u"<", ShortCut(VK_OEM_102, scCtrl)},
        {"Z key", Qt::Key_Z, Qt::ControlModifier, 25, u"z", ShortCut('Z', scCtrl)},
        {"M key where US has ;", Qt::Key_M, Qt::AltModifier, 47, u"m", ShortCut('M', scAlt)},
        {"Ctrl+Shift+Left", Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier, 113, u"",
            ShortCut(VK_LEFT, scCtrl | scShift)},
        {"Alt+Shift+Down", Qt::Key_Down, Qt::AltModifier | Qt::ShiftModifier, 116, u"",
            ShortCut(VK_DOWN, scAlt | scShift)},
        {"Ctrl+Alt+Shift+Home", Qt::Key_Home,
            Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier, 110, u"",
            ShortCut(VK_HOME, scCtrl | scAlt | scShift)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        QKeyEvent event(
            QEvent::KeyPress, c.qtKey, c.modifiers, c.scanCode, 0, 0, QString::fromUtf16(c.text));
        EXPECT_EQ(ShortCutFromKeyEvent(event), c.expected);
    }
}

// Each row is checked in both directions, so the text written must also be one the parser accepts.
// The writer puts Maj before Ctrl, while the reader takes the modifiers in another order too, as
// Ctrl+Shift+K shows.
TEST(ShortCutText, WritesFrenchNamesAndReadsBothLanguages)
{
    const struct
    {
        TShortCut value;
        const char *text;
    } cases[] = {
        {ShortCut('K', scCtrl | scShift), "Maj+Ctrl+K"},
        {ShortCut(VK_F1 + 4), "F5"},
        {ShortCut(VK_RETURN, scCtrl), "Ctrl+Entrée"},
        {ShortCut(VK_DELETE, scShift), "Maj+Suppr"},
        {ShortCut(VK_SPACE, scCtrl), "Ctrl+Espace"},
        {ShortCut(VK_PRIOR, scAlt), "Alt+PagePréc"},
        {ShortCut(VK_NEXT), "PageSuiv"},
        {ShortCut(VK_ESCAPE), "Echap"},
        {ShortCut(VK_INSERT), "Inser"},
        {ShortCut(VK_LEFT), "Gauche"},
        {ShortCut(VK_OEM_PERIOD, scCtrl), "Ctrl+."},
        {ShortCut(VK_NUMPAD0 + 3), "Num 3"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ShortCutToText(c.value), QString::fromUtf8(c.text));
        EXPECT_EQ(TextToShortCut(QString::fromUtf8(c.text)), c.value);
    }
    EXPECT_EQ(TextToShortCut(QStringLiteral("Ctrl+Shift+K")), ShortCut('K', scCtrl | scShift));
    // Names are matched without regard to case, and the English short form is accepted beside the
    // French Suppr.
    EXPECT_EQ(TextToShortCut(QStringLiteral("ctrl+del")), ShortCut(VK_DELETE, scCtrl));
    EXPECT_EQ(TextToShortCut(QStringLiteral("Alt+PageDown")), ShortCut(VK_NEXT, scAlt));
    // A text that cannot be read whole gives 0 and not a partial shortcut: nothing at all, a
    // modifier without a key, an unknown key, an unknown modifier, and two letters where one key
    // is expected.
    for (const char *bad : {"", "Ctrl+", "Ctrl+Nothing", "Hyper+K", "KK"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(TextToShortCut(QString::fromUtf8(bad)), 0);
    }
    EXPECT_EQ(ShortCutToText(0), QString());
}

TEST(ShortCutText, EveryNamedKeyRoundTrips)
{
    // Walks through the key codes 1 to 255. Two codes written with the same text would fail here,
    // because the reader can give back only one of them.
    for (int vk = 1; vk < 256; ++vk) {
        const TShortCut value = ShortCut(uint8_t(vk), scCtrl | scAlt);
        const QString text = ShortCutToText(value);
        // A code without a name is skipped, so this test does not notice a name that goes missing;
        // the table of the test above covers the important ones.
        if (text.isEmpty())
            continue;
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(TextToShortCut(text), value);
    }
}

TEST(ToKeySequence, GivesQtMenusTheSameKey)
{
    EXPECT_EQ(ToKeySequence(ShortCut('S', scCtrl)), QKeySequence(Qt::CTRL | Qt::Key_S));
    // VK_F1 + 2 is F3, because the function keys have consecutive codes.
    EXPECT_EQ(ToKeySequence(ShortCut(VK_F1 + 2, scShift)), QKeySequence(Qt::SHIFT | Qt::Key_F3));
    EXPECT_EQ(
        ToKeySequence(ShortCut(VK_OEM_4, scCtrl)), QKeySequence(Qt::CTRL | Qt::Key_BracketLeft));
    EXPECT_TRUE(ToKeySequence(0).isEmpty());
}

} // namespace
