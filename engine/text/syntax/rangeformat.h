#pragma once
// Range text formats: the names, groups, collapsed texts and closing texts of block ranges are
// format strings whose "%" directives pick tokens of the range. The formatter expands them
// against one analysis.
//
// A directive: "%" [":" ignored ":"] {"P"} ("S"|"E") ["L"|"Z"] ["[" text "]"] [offset]
// ["~" (end | digits)] ["~" count]. A directive that does not parse stays as it stands; a
// failure while one is expanded (climbing above the outermost range, a seek outside the tokens,
// a sign without digits) empties the whole result.

#include <QString>

class TClientSyntAnalyzer;
class TTextRange;

class TRangeFormatter
{
public:
    explicit TRangeFormatter(const TClientSyntAnalyzer &Analysis) : FAnalysis(Analysis) {}

    QString Format(const QString &FmtStr, const TTextRange *Range) const;

private:
    enum class TParse {
        Directive,
        NotDirective,
        Failure
    };
    struct TDirective;

    // Parses the directive whose "%" stands at the 0-based At of S.
    TParse Parse(const QString &S, int At, const TTextRange *Range, TDirective &D) const;
    QString Expand(const TDirective &D) const;
    bool ValidToken(int Index) const;
    QString TokenText(int Index) const;

    const TClientSyntAnalyzer &FAnalysis;
};
