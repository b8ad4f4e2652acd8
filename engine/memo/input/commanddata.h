#pragma once
// What the data pointer of a numbered command points to, as the control's command execution
// reads it. A client that keeps or replays commands (the macro recorder) asks here instead of
// guessing: reading a point as a text would read past it.

enum class TCommandDataKind {
    None,    // the command reads no data
    Text,    // a zero-terminated const QChar *
    Char,    // a const QChar *, of which one unit is read
    Point,   // a const QPoint * (caret position), or nil where the command allows it
    Unknown, // a command the control does not know: its data is nobody's business here
};

TCommandDataKind CommandDataKind(int Command);
