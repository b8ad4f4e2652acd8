// Patterns come from lexer files and search boxes: any pattern against any subject must end
// in a match, no match or a compile error, never a crash or a hang.

#include "engine/text/regex/regexpr.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype cut = input.indexOf(QChar(0));
    const QString pattern = cut < 0 ? input : input.left(cut);
    const QString subject = cut < 0 ? QStringLiteral("abc 123 _x\r\nÉté") : input.mid(cut + 1);
    TecRegExpr re;
    re.SetStepLimit(200000);
    try {
        re.Compile(pattern);
    } catch (const Exception &) {
        return 0;
    }
    for (int pos = 1; pos <= subject.size() + 1; ++pos) {
        int at = pos;
        if (re.Match(subject, at)) {
            (void)re.GetMatch(subject, 0);
            (void)re.Substitute(subject, QStringLiteral("$0\\1"));
        }
        int back = pos;
        (void)re.Match(subject, back, true);
    }
    return 0;
}
