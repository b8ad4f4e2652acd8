#include "tools/core/columns.h"

#include <QStringView>
#include <algorithm>
#include <vector>

namespace {

constexpr int kProgressStep = 1 << 16;

// The lines of a text as views, cut at CR LF, a lone CR and a lone LF; a final break does not
// start a further line.
std::vector<QStringView> CutLines(QStringView text)
{
    std::vector<QStringView> lines;
    const char16_t *data = text.utf16();
    const qsizetype size = text.size();
    qsizetype start = 0;
    while (start < size) {
        qsizetype end = start;
        while (end < size && data[end] != u'\r' && data[end] != u'\n')
            ++end;
        lines.push_back(text.sliced(start, end - start));
        if (end == size)
            break;
        start = end + (data[end] == u'\r' && end + 1 < size && data[end + 1] == u'\n' ? 2 : 1);
    }
    return lines;
}

// Calls Visit(index, field) for the fields of a line as the field routines count them: cut at
// every occurrence of the whole separator, left to right; an empty line has no field.
template <class F> void ForEachField(QStringView line, QStringView separator, F &&Visit)
{
    if (line.isEmpty())
        return;
    qsizetype start = 0;
    for (size_t j = 0;; ++j) {
        const qsizetype p = line.indexOf(separator, start);
        if (p < 0) {
            Visit(j, line.sliced(start));
            return;
        }
        Visit(j, line.sliced(start, p - start));
        start = p + separator.size();
    }
}

} // namespace

QString AlignerColonnes(const QString &texte, const QString &separateur)
{
    return AlignerColonnes(texte, separateur, QStringLiteral("\r\n"), true);
}

QString AlignerColonnes(QStringView texte, const QString &separateur, const QString &Break,
    bool FinalBreak, const std::function<void(int Done)> &Progress)
{
    // An empty separator is one blank, as the field routines have it.
    const QString joint = separateur.isEmpty() ? QStringLiteral(" ") : separateur;
    const std::vector<QStringView> lines = CutLines(texte);
    int done = 0;
    const auto step = [&] {
        if (Progress && ++done % kProgressStep == 0)
            Progress(done);
    };
    std::vector<qsizetype> widths;
    for (QStringView line : lines) {
        ForEachField(line, joint, [&widths](size_t j, QStringView field) {
            if (widths.size() <= j)
                widths.resize(j + 1, 0);
            widths[j] = std::max(widths[j], field.size());
        });
        step();
    }
    // Every non-empty line is as wide as the columns it reaches; the total is an upper bound.
    qsizetype total = 0;
    for (qsizetype w : widths)
        total += w + joint.size();
    QString result;
    result.reserve(qsizetype(lines.size()) * (total + Break.size()));
    for (size_t i = 0; i < lines.size(); ++i) {
        ForEachField(lines[i], joint, [&](size_t j, QStringView field) {
            if (j > 0)
                result += joint;
            result += field;
            if (const qsizetype fill = widths[j] - field.size(); fill > 0)
                result.resize(result.size() + fill, u' ');
        });
        if (FinalBreak || i + 1 < lines.size())
            result += Break;
        step();
    }
    return result;
}
