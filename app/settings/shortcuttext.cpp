/*
 * Converts both ways through TShortCut, whose low byte is the key and whose flags are Ctrl, Shift
 * and Alt.
 */
#include "app/settings/shortcuttext.h"

#include "platform/gui/shortcut.h"

QString KeySequenceToSettingsText(const QKeySequence &sequence)
{
    if (sequence.isEmpty())
        return {};
    // Only the first combination of a sequence is stored.
    const QKeyCombination combination = sequence[0];
    const TShortCut value
        = ShortCutFromKey(combination.key(), combination.keyboardModifiers() & ~Qt::KeypadModifier);
    if (value == scNone)
        return {};
    // The flags are masked off to get the bare key name; the prefixes are then added in fixed
    // order.
    const QString name = ShortCutToText(TShortCut(value & 0xFF));
    if (name.isEmpty())
        return {};
    QString text;
    if (value & scCtrl)
        text += QStringLiteral("Ctrl+");
    if (value & scShift)
        text += QStringLiteral("Maj+");
    if (value & scAlt)
        text += QStringLiteral("Alt+");
    return text + name;
}

QKeySequence SettingsTextToKeySequence(const QString &text)
{
    const TShortCut value = TextToShortCut(text);
    return value == scNone ? QKeySequence() : ToKeySequence(value);
}
