#pragma once
// The interface texts the main window loads at each application of the settings, as data: the
// reads of the language file in their fixed order, each with its section, key, built-in French
// text and target, and the steps between them (copies from one target to another, the hint
// step). Targets are named "<kind>:<name>": action:, hint:, menu:, window:, field:,
// appmenu:/appsubmenu:/appentry: (the application menu's items, submenus and entries by
// position) and comp: (a property of another component).

#include <QString>
#include <span>

enum class TLanguageStep : unsigned char {
    Read,            // Target := the file's text of Section/Key, or Default
    Copy,            // Target := Source
    CopyBeforeDots,  // Target := Source cut before its first "..."
    HintFromCaption, // Target (a hint) := Source (the action's caption)
    HintStep         // every plain command's hint := its caption
};

struct TLanguageEntry
{
    TLanguageStep Step;
    const char16_t *Section;
    const char16_t *Key;
    const char16_t *Default;
    const char16_t *Target;
    const char16_t *Source;
};

std::span<const TLanguageEntry> LanguageTable();

// A key read from the language file when its text is shown (messages, prompts, the update
// check's texts), beyond the ones the code names with UiText.
struct TLanguageKey
{
    const char16_t *Section;
    const char16_t *Key;
};
std::span<const TLanguageKey> KeysReadAtUse();

inline QString LanguageString(const char16_t *s)
{
    return s ? QString::fromUtf16(s) : QString();
}
