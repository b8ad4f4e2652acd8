#pragma once
// Interface texts for every layer. The main window registers a lookup in its language file
// at start-up; until then, and whenever the file lacks a key or gives an empty value, the
// caller's built-in text (the French one) is shown, so no caption, question or message is
// ever empty.

#include <QString>
#include <functional>

// Answers the value of `key` in `section` of the language file, or an empty text.
using TUiTextLookup = std::function<QString(const QString &section, const QString &key)>;

// Replaces the lookup; an empty function goes back to the built-in texts alone.
void SetUiTextLookup(TUiTextLookup lookup);

// The text of `key` in `section`, or `builtIn` when the lookup has none.
QString UiText(const QString &section, const QString &key, const QString &builtIn);

// UiText with every "$1" replaced by `arg`.
QString UiText(
    const QString &section, const QString &key, const QString &builtIn, const QString &arg);
