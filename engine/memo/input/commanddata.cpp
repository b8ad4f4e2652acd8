#include "engine/memo/input/commanddata.h"

#include "engine/memo/keys/commandtable.h"
#include "engine/memo/keys/editorcommands.h"

TCommandDataKind CommandDataKind(int Command)
{
    using C = TEditorCommand;
    switch (C(Command)) {
    case C::GotoXY:
    case C::SelGotoXY:
    case C::ColumnSelGotoXY:
    case C::DropMarker:
        return TCommandDataKind::Point;
    case C::InsertChar:
        return TCommandDataKind::Char;
    case C::InsertString:
    case C::PlayMacro: // the name of the macro to play
        return TCommandDataKind::Text;
    default:
        break;
    }
    // The multi-caret commands of the program's editor take nothing.
    if (Command >= 2000 && Command <= 2014)
        return TCommandDataKind::None;
    return FindDefaultCommand(Command) ? TCommandDataKind::None : TCommandDataKind::Unknown;
}
