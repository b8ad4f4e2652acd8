#pragma once
// Logical columns of a line: its characters with tabs expanded to the stops of a tab list. With
// ZeroTabs a tab right after a character other than a tab or a line break may take no width
// (when that character ends exactly on a stop).

#include <QChar>

class QString;
class TTabList;

// Whether a tab after Before may take no width.
bool AllowZeroTabAfter(QChar Before);
// The logical column of character XPos of S; past its end each character counts one.
int TabbedColumn(const QString &S, int XPos, const TTabList &Tabs, bool ZeroTabs);
// The character of S at logical column Col (the tab that covers it); past the end of S each
// column counts one character.
int TextColumn(const QString &S, int Col, const TTabList &Tabs, bool ZeroTabs);
