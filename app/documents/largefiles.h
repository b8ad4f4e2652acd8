#pragma once
// Large files in the main window: the cut with its wait window, the pieces each document
// shows, and the deletion at exit of the files the program made. The rebuild is the saving's
// (saving.cpp), from the cut kept here for the document. What it asks the user goes through
// replaceable functions so tests never open a modal box.

#include "app/documents/cutting.h"

#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

class QWidget;
class TfAttente;
class TMDIChild;

struct TLargeFileHooks
{
    // The stop question of the cut (Yes: stop). Unset: a Yes/No box.
    std::function<bool(const QString &Text)> ConfirmAbort;
    // Told each time the cut lets pending events run (tests click the button here).
    std::function<void(TfAttente &Wait, int Piece)> OnProgress;
};

// True when a file of Size bytes is cut into pieces: over ThresholdMiB MiB (0 taken as 100).
bool IsLargeFileSize(qint64 Size, int ThresholdMiB);

class TLargeFiles
{
public:
    // Parent: the window the wait window and the stop question show over.
    TLargeFiles(QWidget &Parent, const TLargeFileHooks &Hooks);
    TLargeFiles(const TLargeFiles &) = delete;
    TLargeFiles &operator=(const TLargeFiles &) = delete;

    // Cuts Name into pieces of LinesPerPiece lines in Folder behind the wait window; none when
    // the user stopped it (no piece left).
    std::optional<TLargeFileCut> CutForOpening(
        const QString &Name, const QString &Folder, int LinesPerPiece);
    // The same in a wait window already shown.
    std::optional<TLargeFileCut> DecouperFichier(
        TfAttente &Wait, const QString &Name, const QString &Folder, int LinesPerPiece);

    // The cut of the piece Window shows; null for an ordinary document.
    TLargeFileCut *PieceCut(const TMDIChild &Window);
    const TLargeFileCut *PieceCut(const TMDIChild &Window) const;
    void RememberPiece(TMDIChild &Window, TLargeFileCut Cut);
    void Forget(const TMDIChild &Window);
    // The name a session keeps for the document: the large file of a piece.
    QString SessionPath(const TMDIChild &Window) const;
    // A file the exit may delete besides the pieces (a piece's copy kept at opening).
    void AddOwnTempFile(const QString &Path);
    // Deletes the program's own temporary files (never the rest of the folder).
    void SupprimerDecoupes();

private:
    bool AskAbortCut();

    QWidget &FParent;
    const TLargeFileHooks &FHooks;
    TPieceRegistry FPieces;      // the cut of each document that shows a piece
    TOwnTempFiles FOwnTempFiles; // what the exit may delete from the temporary folder
};
