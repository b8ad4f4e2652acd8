// The expression evaluator on any text: it must end with a value or one of its error codes,
// never crash or hang; a floating-point overflow is the only failure allowed to leave Eval.

#include "tools/core/expression.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

bool EstErreurDeSyntaxe(int code)
{
    return code == 1 || code == 5 || code == 6 || code == 8 || code == 9 || code == 11 || code == 12
        || code == 13;
}

bool EstErreurDeCalcul(int code)
{
    return code == 4 || code == 10 || (code >= 100 && code <= 104);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    TExpression expression;
    if (!expression.DefineExpression(text)) {
        if (!EstErreurDeSyntaxe(CodeErreur) || MessageErreur(CodeErreur).isEmpty())
            std::abort();
        return 0;
    }
    try {
        const double value = expression.Eval();
        if (CodeErreur != 0 && (!EstErreurDeCalcul(CodeErreur) || value != 0))
            std::abort();
        if (!std::isfinite(value))
            std::abort();
    } catch (const EMathError &) {}
    return 0;
}
