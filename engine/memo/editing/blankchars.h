#pragma once
// What the editor's line operations and caret moves call a blank inside a line.

#include <QChar>

inline bool IsBlankChar(QChar C)
{
    return C == u' ' || C == u'\t';
}
