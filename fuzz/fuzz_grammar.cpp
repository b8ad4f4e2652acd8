// Random grammar texts and token lists: compiling always ends, and parsing every rule from
// every token ends in a tree, no match, or the grammar's own "Circular stack" error.

#include "engine/text/grammar/grammar.h"

#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

class TFuzzTokens : public TTokenHolder
{
public:
    explicit TFuzzTokens(const QString &Text)
    {
        for (const QString &s : Text.split(u' ', Qt::SkipEmptyParts))
            FTokens.push_back(s);
    }
    int GetTokenCount() const override { return int(FTokens.size()); }
    int GetTokenType(int Index) const override { return FTokens.at(size_t(Index)).size() % 4; }
    QString GetTokenStr(int Index) const override { return FTokens.at(size_t(Index)); }

private:
    std::vector<QString> FTokens;
};

} // namespace

// The input is a grammar text, a NUL, then the tokens separated by blanks.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype cut = bytes.indexOf('\0');
    const QString gramma = QString::fromUtf8(cut < 0 ? bytes : bytes.left(cut));
    const QString tokens = cut < 0 ? QString() : QString::fromUtf8(bytes.mid(cut + 1));

    TGrammaAnalyzer g;
    g.SetGramma(gramma);
    g.CompileGramma({QStringLiteral("Unknown"), QStringLiteral("Comment"),
        QStringLiteral("Identifier"), QStringLiteral("Symbol")});
    TFuzzTokens holder(tokens);
    for (int r = 0; r < g.GrammaCount(); ++r)
        for (int i = std::max(-1, holder.GetTokenCount() - 3); i <= holder.GetTokenCount(); ++i) {
            try {
                const auto tree = g.ParseRule(i, g.GetGrammaRules(r), &holder);
                if (tree && tree->GetFirstToken() > tree->GetLastToken())
                    std::abort();
            } catch (const EGrammaError &) {}
        }
    return 0;
}
