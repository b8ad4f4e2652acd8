/*
 * Splits a delimited line into fields and quotes a value so that the splitter gives it back
 * unchanged. The splitter makes one pass, taking a quoted or a bare field and then skipping blanks
 * and at most one delimiter, so two delimiters in a row yield an empty field.
 */
#include "engine/services/spelling/quotedfields.h"

namespace {

bool IsBlank(QChar C)
{
    return C.unicode() >= 1 && C.unicode() <= 32;
}

} // namespace

QStringList SplitQuotedFields(const QString &Text, QChar Delim)
{
    QStringList result;
    const qsizetype n = Text.size();
    qsizetype p = 0;
    while (p < n && IsBlank(Text[p]))
        ++p;
    while (p < n) {
        QString field;
        if (Text[p] == u'"') {
            ++p;
            while (p < n) {
                if (Text[p] == u'"') {
                    if (p + 1 < n && Text[p + 1] == u'"') {
                        field += u'"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                field += Text[p++];
            }
        } else {
            const qsizetype start = p;
            while (p < n && Text[p].unicode() > 32 && Text[p] != Delim)
                ++p;
            field = Text.mid(start, p - start);
        }
        result << field;
        while (p < n && IsBlank(Text[p]))
            ++p;
        if (p < n && Text[p] == Delim) {
            // A delimiter at the very end still opens one more, empty field: ;"a;b" c; gives "",
            // a;b, c and "".
            if (p + 1 == n)
                result << QString();
            do
                ++p;
            while (p < n && IsBlank(Text[p]));
        }
    }
    return result;
}

QString QuoteField(const QString &Value)
{
    QString quoted = Value;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}
