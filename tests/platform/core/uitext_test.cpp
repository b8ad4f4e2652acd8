/*
 * Checks that UiText answers from the installed lookup, falls back to the default text when the
 * lookup is absent or yields an empty string, and puts the argument in place of each $1.
 */
#include "platform/core/uitext.h"

#include <gtest/gtest.h>

namespace {
struct LookupGuard
{
    // The lookup outlives a test, so it is cleared even when an assertion ends one early.
    ~LookupGuard() { SetUiTextLookup({}); }
};
} // namespace

TEST(UiText, BuiltInTextWhenNoLookupOrAnEmptyValue)
{
    LookupGuard guard;
    EXPECT_EQ(UiText("Messages", "absent", QStringLiteral("Défaut")), QStringLiteral("Défaut"));
    SetUiTextLookup([](const QString &section, const QString &key) {
        return section == "Messages" && key == "present" ? QStringLiteral("Lu") : QString();
    });
    EXPECT_EQ(UiText("Messages", "present", "x"), "Lu");
    EXPECT_EQ(UiText("Messages", "absent", "x"), "x");
    EXPECT_EQ(UiText("Query", "present", "x"), "x");
}

TEST(UiText, ArgumentReplacesEveryPlaceholder)
{
    LookupGuard guard;
    EXPECT_EQ(UiText("Messages", "k", "La chaine \"$1\" non trouvée ($1).", "a"),
        "La chaine \"a\" non trouvée (a).");
}
