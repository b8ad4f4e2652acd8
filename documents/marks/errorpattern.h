#pragma once
// The user's error-line pattern run over a tool's output. The pattern comes from the settings,
// so it is untrusted: it runs under PCRE2's match and depth limits, and a search that reaches a
// limit ends there as if nothing more matched, instead of freezing the window.

#include <QList>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

// Budgets of one match attempt (PCRE2's match and depth limits).
struct TPatternLimits
{
    uint32_t Match = 1'000'000;
    uint32_t Depth = 10'000;
};

// The line index (0-based) named by each match of Pattern in Output, in order: the first run of
// ASCII digits inside the match is the line number n counted from 1, giving n - 1; a number too
// large for 32 bits counts as -1 (so -2); a match without digits gives 0. Matching ignores case,
// with ^ and $ at every line (CR, LF or CR LF). Empty when the pattern does not compile (Error
// says why); a limit reached ends the list early (LimitHit set).
std::optional<QList<int>> ErrorLineIndexes(const QString &Pattern, const QString &Output,
    const TPatternLimits &Limits = {}, QString *Error = nullptr, bool *LimitHit = nullptr);

// The line index the first match of Pattern in Line names (its number less 1, not below 0);
// none without a match or when the match holds no digit.
std::optional<int> ErrorLineOf(const QString &Pattern, const QString &Line);

// The number in the first run of ASCII digits of Text, -1 beyond 32 bits; none without digits.
std::optional<int> FirstNumber(QStringView Text);
