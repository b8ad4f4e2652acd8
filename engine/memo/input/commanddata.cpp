#include "engine/memo/input/commanddata.h"

#include "engine/memo/keys/commandtable.h"

TCommandDataKind CommandDataKind(int Command)
{
    switch (Command) {
    case 17:
    case 117:
    case 217:
    case 430:
        return TCommandDataKind::Point;
    case 341:
        return TCommandDataKind::Char;
    case 342:
    case 573: // the name of the macro to play
        return TCommandDataKind::Text;
    default:
        break;
    }
    // The multi-caret commands of the program's editor take nothing.
    if (Command >= 2000 && Command <= 2014)
        return TCommandDataKind::None;
    return FindDefaultCommand(Command) ? TCommandDataKind::None : TCommandDataKind::Unknown;
}
