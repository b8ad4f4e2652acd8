#pragma once
// The editor's vocabulary: every command number with its category, caption, hint and default
// keys, in the order a key mapping takes them. Kept as plain data so that other code (menus,
// the main window's own mapping) can read it without building a mapping.

#include "platform/gui/shortcut.h"

#include <cstdint>
#include <span>

// A default key value: a TShortCut, or a two-key chord with the first key in the low word and
// the second in the high word (Ctrl+O then K is 0x4B404F). -1 marks a command that takes its
// argument through the command's data and can never be bound to a key.
using TCommandKey = int32_t;

constexpr TCommandKey kNotBindable = -1;

struct TDefaultCommand
{
    int Command;
    const char16_t *Category;
    const char16_t *Caption; // with its "&" accelerator, empty when the command has none
    const char16_t *Hint;
    TCommandKey FirstKey; // 0: none
    TCommandKey SecondKey;
};

constexpr TCommandKey K(uint8_t vk, TShortCut modifiers = 0)
{
    return TCommandKey(ShortCut(vk, modifiers));
}

constexpr TCommandKey Chord(TCommandKey first, TCommandKey second)
{
    return first | (second << 16);
}

// The 200 entries of the default table.
std::span<const TDefaultCommand> DefaultCommandTable();

// The entry of a command number, or nullptr.
const TDefaultCommand *FindDefaultCommand(int command);
