/*
 * Converts character positions to tab-expanded columns and back by walking the string from its
 * start. Both directions share the zero-width test, so a change to one walk belongs in the other.
 */
#include "engine/memo/layout/tabcolumns.h"

#include "engine/memo/settings/tablist.h"
#include "engine/text/chars/charclasses.h"

#include <QString>
#include <algorithm>

bool AllowZeroTabAfter(QChar Before)
{
    return Before != QLatin1Char('\t') && !IsLineBreakChar(Before);
}

int TabbedColumn(const QString &S, int XPos, const TTabList &Tabs, bool ZeroTabs)
{
    const int n = std::min(XPos, int(S.size()));
    int col = 0;
    for (int i = 0; i < n; ++i) {
        if (S.at(i) == QLatin1Char('\t'))
            col = Tabs.NextTab(col, ZeroTabs && i > 0 && AllowZeroTabAfter(S.at(i - 1)));
        else
            ++col;
    }
    return XPos > S.size() ? col + XPos - int(S.size()) : col;
}

int TextColumn(const QString &S, int Col, const TTabList &Tabs, bool ZeroTabs)
{
    int col = 0;
    for (int i = 0; i < S.size(); ++i) {
        const int next = S.at(i) == QLatin1Char('\t')
            ? Tabs.NextTab(col, ZeroTabs && i > 0 && AllowZeroTabAfter(S.at(i - 1)))
            : col + 1;
        // With stops at every fourth column, a tab after one character covers columns 1 to 3, so
        // column 2 answers the tab.
        if (next > Col)
            return i;
        col = next;
    }
    return int(S.size()) + Col - col;
}
