#pragma once
// The tags that items of a library's lexers menu carry (in QAction::data).

class QAction;

// The item that selects no lexer.
constexpr int LexerMenuPlainTextTag = -1;
// Submenus and separators.
constexpr int LexerMenuStructureTag = -2;

// The tag of an item of the lexers menu: one of the two above, or the lexer's position in its
// library; 0 for an item without one.
int LexerMenuTag(const QAction *Item);
