#include "engine/memo/multicaret/multicaretmemo.h"

void TSyntaxMemo::ExecCommandForCarets(int, void *) {}
void TSyntaxMemo::ShiftCarets(QPoint, int, int) {}
void TSyntaxMemo::InsertAtCaret(const QString &, QPoint &, int &, int &) {}
void TSyntaxMemo::DeleteCaretSel(QPoint &, int, int &, int &) {}
void TSyntaxMemo::BackspaceAtCaret(QPoint &, int &, int &) {}
void TSyntaxMemo::MergeCaretSelections(bool) {}
void TSyntaxMemo::PushCaretsUndo() {}
bool TSyntaxMemo::PopCaretsUndo()
{
    return false;
}
