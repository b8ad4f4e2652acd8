#include "platform/gui/shortcut.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QKeySequence>

namespace {

struct KeyCase
{
    const char *label;
    int qtKey;
    Qt::KeyboardModifiers modifiers;
    quint32 scanCode;
    TShortCut expected;
};

TEST(ShortCutFromKey, MapsKeysByTheirUsLayoutPosition)
{
    const Qt::KeyboardModifiers none;
    const KeyCase cases[] = {
        {"letter", Qt::Key_K, Qt::ControlModifier, 0, ShortCut('K', scCtrl)},
        {"digit", Qt::Key_5, none, 0, ShortCut('5')},
        {"AZERTY & key is 1", Qt::Key_Ampersand, Qt::ControlModifier, 10, 0x4031},
        {"AZERTY A key is Q", Qt::Key_A, Qt::ControlModifier, 24, ShortCut('Q', scCtrl)},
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
        SCOPED_TRACE(c.label);
        EXPECT_EQ(ShortCutFromKey(c.qtKey, c.modifiers, c.scanCode), c.expected);
    }
}

TEST(ShortCutFromKey, ReadsAKeyEvent)
{
    QKeyEvent event(
        QEvent::KeyPress, Qt::Key_Ampersand, Qt::ControlModifier, 10, 0, 0, QStringLiteral("&"));
    EXPECT_EQ(ShortCutFromKeyEvent(event), 0x4031);
}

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
    EXPECT_EQ(TextToShortCut(QStringLiteral("ctrl+del")), ShortCut(VK_DELETE, scCtrl));
    EXPECT_EQ(TextToShortCut(QStringLiteral("Alt+PageDown")), ShortCut(VK_NEXT, scAlt));
    for (const char *bad : {"", "Ctrl+", "Ctrl+Nothing", "Hyper+K", "KK"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(TextToShortCut(QString::fromUtf8(bad)), 0);
    }
    EXPECT_EQ(ShortCutToText(0), QString());
}

TEST(ShortCutText, EveryNamedKeyRoundTrips)
{
    for (int vk = 1; vk < 256; ++vk) {
        const TShortCut value = ShortCut(uint8_t(vk), scCtrl | scAlt);
        const QString text = ShortCutToText(value);
        if (text.isEmpty())
            continue;
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(TextToShortCut(text), value);
    }
}

TEST(ToKeySequence, GivesQtMenusTheSameKey)
{
    EXPECT_EQ(ToKeySequence(ShortCut('S', scCtrl)), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(ToKeySequence(ShortCut(VK_F1 + 2, scShift)), QKeySequence(Qt::SHIFT | Qt::Key_F3));
    EXPECT_EQ(
        ToKeySequence(ShortCut(VK_OEM_4, scCtrl)), QKeySequence(Qt::CTRL | Qt::Key_BracketLeft));
    EXPECT_TRUE(ToKeySequence(0).isEmpty());
}

} // namespace
