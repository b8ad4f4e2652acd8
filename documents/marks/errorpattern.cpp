/*
 * Runs a regular expression over text with PCRE2 and turns the digits inside each match into line
 * indexes. ErrorLineIndexes collects the matches of a whole output and ErrorLineOf stops at the
 * first; both go through MatchNumbers, which compiles the pattern on each call and reads the
 * digits with FirstNumber. No state is kept between calls, and unique_ptrs own the PCRE2 objects,
 * so an early return frees them too.
 */
#include "documents/marks/errorpattern.h"

// Must come before pcre2.h: it selects the 16-bit functions, so a QString goes in without
// conversion and match offsets are QString indexes.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <limits>
#include <memory>

namespace {

struct TCodeFree
{
    void operator()(pcre2_code *P) const { pcre2_code_free(P); }
};
struct TContextFree
{
    void operator()(pcre2_match_context *P) const { pcre2_match_context_free(P); }
};
struct TMatchDataFree
{
    void operator()(pcre2_match_data *P) const { pcre2_match_data_free(P); }
};

PCRE2_SPTR16 Units(QStringView Text)
{
    // Nothing is copied, so the text must outlive the pointer; the length travels separately.
    return reinterpret_cast<PCRE2_SPTR16>(Text.utf16());
}

// Text with each lone surrogate turned into U+FFFD (same length, so offsets hold): valid UTF-16
// is checked once here instead of by every match call, which made marking many lines quadratic.
QString ValidUtf16(const QString &Text)
{
    QString valid = Text;
    const qsizetype n = valid.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = valid.at(i).unicode();
        // A proper pair is skipped whole, or the next turn would replace its low half.
        if (QChar::isHighSurrogate(c) && i + 1 < n
            && QChar::isLowSurrogate(valid.at(i + 1).unicode()))
            ++i;
        else if (QChar::isSurrogate(c))
            valid[i] = QChar::ReplacementCharacter;
    }
    return valid;
}

} // namespace

std::optional<int> FirstNumber(QStringView Text)
{
    qsizetype i = 0;
    while (i < Text.size() && !(Text[i] >= u'0' && Text[i] <= u'9'))
        ++i;
    if (i == Text.size())
        return std::nullopt;
    int64_t value = 0;
    for (; i < Text.size() && Text[i] >= u'0' && Text[i] <= u'9'; ++i) {
        value = value * 10 + (Text[i].unicode() - u'0');
        // Tested after each digit, so value stays below 21474836480 and cannot overflow 64 bits;
        // 2147483648 already gives -1.
        if (value > std::numeric_limits<int>::max())
            return -1;
    }
    return int(value);
}

namespace {

// The number each match holds (none for a match without digits), up to Most matches.
std::optional<QList<std::optional<int>>> MatchNumbers(const QString &Pattern, const QString &Text,
    const TPatternLimits &Limits, QString *Error, bool *LimitHit, qsizetype Most)
{
    // A lone surrogate in a tool's output is matched around, not refused.
    const QString Output = ValidUtf16(Text);
    // Cleared before compiling, so the caller reads false when the pattern is refused.
    if (LimitHit)
        *LimitHit = false;
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    const uint32_t options = PCRE2_CASELESS | PCRE2_MULTILINE | PCRE2_UTF;
    std::unique_ptr<pcre2_compile_context, decltype(&pcre2_compile_context_free)> compileContext(
        pcre2_compile_context_create(nullptr), &pcre2_compile_context_free);
    pcre2_set_newline(compileContext.get(), PCRE2_NEWLINE_ANYCRLF);
    std::unique_ptr<pcre2_code, TCodeFree> code(pcre2_compile(
        Units(Pattern), Pattern.size(), options, &errorCode, &errorOffset, compileContext.get()));
    if (!code) {
        if (Error) {
            PCRE2_UCHAR16 buffer[256];
            pcre2_get_error_message(errorCode, buffer, 256);
            *Error = QString::fromUtf16(reinterpret_cast<const char16_t *>(buffer));
        }
        return std::nullopt;
    }
    std::unique_ptr<pcre2_match_context, TContextFree> context(pcre2_match_context_create(nullptr));
    pcre2_set_match_limit(context.get(), Limits.Match);
    pcre2_set_depth_limit(context.get(), Limits.Depth);
    std::unique_ptr<pcre2_match_data, TMatchDataFree> data(
        pcre2_match_data_create_from_pattern(code.get(), nullptr));

    QList<std::optional<int>> lines;
    const PCRE2_SIZE length = PCRE2_SIZE(Output.size());
    PCRE2_SIZE start = 0;
    while (start <= length) {
        // The whole text is passed with a start offset, so ^ and lookbehinds still see what
        // precedes start. Skipping the UTF check relies on ValidUtf16 above and on start not
        // splitting a surrogate pair.
        const int rc = pcre2_match(code.get(), Units(Output), length, start, PCRE2_NO_UTF_CHECK,
            data.get(), context.get());
        if (rc < 0) {
            // Any failure other than "no match" sets LimitHit; the numbers found so far are still
            // returned.
            if (rc != PCRE2_ERROR_NOMATCH && LimitHit)
                *LimitHit = true;
            break;
        }
        const PCRE2_SIZE *ovector = pcre2_get_ovector_pointer(data.get());
        const PCRE2_SIZE from = ovector[0];
        const PCRE2_SIZE to = ovector[1];
        // Only digits inside the match count: if the pattern matches "(12)" in "a7.c(12)", the
        // number is 12, not 7.
        const std::optional<int> number
            = FirstNumber(QStringView(Output).mid(qsizetype(from), qsizetype(to - from)));
        lines << number;
        if (lines.size() >= Most)
            break;
        // An empty match moves on by one character (a whole surrogate pair).
        start = to;
        // Searching again from the same offset would find the same empty match; at the end of the
        // text there is nowhere left to go.
        if (to == from) {
            if (to >= length)
                break;
            start = to + 1;
            if (QChar::isHighSurrogate(Output[qsizetype(to)].unicode()) && start < length
                && QChar::isLowSurrogate(Output[qsizetype(start)].unicode()))
                ++start;
        }
    }
    return lines;
}

} // namespace

std::optional<QList<int>> ErrorLineIndexes(const QString &Pattern, const QString &Output,
    const TPatternLimits &Limits, QString *Error, bool *LimitHit)
{
    // When each match moves the search on by at least one unit, 5 units give at most 6 matches, so
    // a cap of 7 cuts nothing off.
    const std::optional<QList<std::optional<int>>> numbers
        = MatchNumbers(Pattern, Output, Limits, Error, LimitHit, Output.size() + 2);
    if (!numbers)
        return std::nullopt;
    QList<int> lines;
    lines.reserve(numbers->size());
    for (const std::optional<int> &number : *numbers)
        lines << (number ? *number - 1 : 0);
    return lines;
}

std::optional<int> ErrorLineOf(const QString &Pattern, const QString &Line)
{
    // With no Error or LimitHit to fill, a refused pattern and a reached limit both end as "none".
    // Only the first match is read, even if a later one holds digits.
    const std::optional<QList<std::optional<int>>> numbers
        = MatchNumbers(Pattern, Line, TPatternLimits(), nullptr, nullptr, 1);
    if (!numbers || numbers->isEmpty() || !numbers->first())
        return std::nullopt;
    // Number 12 gives 11; 0 and the -1 of an oversized number both give 0, unlike in
    // ErrorLineIndexes.
    return std::max(0, *numbers->first() - 1);
}
