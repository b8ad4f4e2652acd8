#pragma once
// The one wait cursor of the program: nestable, so a long step inside another shows the
// hourglass once and the outermost end takes it away.

// Shows the hourglass from the outermost Begin until the matching End.
void BeginWaitCursor();
// Nothing when no wait cursor is active.
void EndWaitCursor();
int WaitCursorDepth();

// The hourglass for the guard's life, however the step ends.
class TWaitCursor
{
public:
    TWaitCursor() { BeginWaitCursor(); }
    ~TWaitCursor() { EndWaitCursor(); }
    TWaitCursor(const TWaitCursor &) = delete;
    TWaitCursor &operator=(const TWaitCursor &) = delete;
};
