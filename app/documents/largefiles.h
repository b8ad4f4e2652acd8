#pragma once
// What the main window's handling of large files asks of the user, behind replaceable
// functions so tests never open a modal box, and the size test of the opening.

#include <QString>
#include <QtGlobal>
#include <functional>

class TfAttente;

struct TLargeFileHooks
{
    // The stop question of the cut (Yes: stop). Unset: a Yes/No box.
    std::function<bool(const QString &Text)> ConfirmAbort;
    // Told each time the cut lets pending events run (tests click the button here).
    std::function<void(TfAttente &Wait, int Piece)> OnProgress;
};

// True when a file of Size bytes is cut into pieces: over ThresholdMiB MiB (0 taken as 100).
bool IsLargeFileSize(qint64 Size, int ThresholdMiB);
