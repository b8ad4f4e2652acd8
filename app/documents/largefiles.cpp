/*
 * Runs the cut of a large file behind a wait window and keeps what must be known of it afterwards.
 * CutForOpening sets up the window and hands it to DecouperFichier, whose progress callback
 * updates the label, lets events run and turns a raised stop flag into a question. A finished cut
 * is listed for deletion at once, but is tied to a document only when RememberPiece is called with
 * it.
 */
#include "app/documents/largefiles.h"

#include "app/documents/waitwindow.h"
#include "documents/window/mdichild.h"
#include "engine/text/support/waitcursor.h"
#include "platform/core/uitext.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

bool IsLargeFileSize(qint64 Size, int ThresholdMiB)
{
    const qint64 threshold = ThresholdMiB == 0 ? 100 : ThresholdMiB;
    // Strictly over: with 100, a file of exactly 104857600 bytes stays whole. The 64-bit threshold
    // keeps the product from overflowing an int from 2048 MiB on.
    return Size > threshold * 1048576;
}

TLargeFiles::TLargeFiles(QWidget &Parent, const TLargeFileHooks &Hooks)
    : FParent(Parent), FHooks(Hooks)
{}

TLargeFileCut *TLargeFiles::PieceCut(const TMDIChild &Window)
{
    return FPieces.Find(&Window);
}

const TLargeFileCut *TLargeFiles::PieceCut(const TMDIChild &Window) const
{
    return FPieces.Find(&Window);
}

QString TLargeFiles::SessionPath(const TMDIChild &Window) const
{
    return FPieces.SessionPath(&Window, Window.nomfic());
}

bool TLargeFiles::AskAbortCut()
{
    const QString text = UiText(QStringLiteral("Messages"), QStringLiteral("aborter"),
        QStringLiteral("Voulez-vous interrompre le découpage ?"));
    if (FHooks.ConfirmAbort)
        return FHooks.ConfirmAbort(text);
    QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(), text,
        QMessageBox::NoButton, &FParent);
    QPushButton *yes = box.addButton(QMessageBox::Yes);
    yes->setText(UiText(QStringLiteral("Boutons"), QStringLiteral("oui"), QStringLiteral("Oui")));
    box.addButton(QMessageBox::No)
        ->setText(UiText(QStringLiteral("Boutons"), QStringLiteral("non"), QStringLiteral("Non")));
    // Enter stops the cut; any answer but Yes lets it go on.
    box.setDefaultButton(yes);
    return box.exec() == QMessageBox::Yes;
}

std::optional<TLargeFileCut> TLargeFiles::DecouperFichier(
    TfAttente &Wait, const QString &Name, const QString &Folder, int LinesPerPiece)
{
    TWaitCursor busy;
    // Another large file of the same name whose pieces are shown keeps them.
    const QString stem = FPieces.FreeStem(Name, Folder);
    Wait.Label2()->setText(PieceFileName(Folder, stem, 0));
    Wait.repaint();
    // Matches the piece 0 already on the label: progress also comes after each block, and only a
    // new number repaints.
    int shown = 0;
    const auto progress = [&](int piece) {
        if (piece != shown) {
            shown = piece;
            Wait.Label2()->setText(PieceFileName(Folder, stem, piece));
            Wait.repaint();
        }
        if (FHooks.OnProgress)
            FHooks.OnProgress(Wait, piece);
        // The cut holds the event loop, so a click on the wait window is handled here, before the
        // flag is tested.
        QCoreApplication::processEvents();
        if (!Wait.interrompre)
            return true;
        const bool stop = AskAbortCut();
        // Lowered after the answer, else a No would be asked again at the next block.
        Wait.interrompre = false;
        return !stop;
    };
    std::optional<TLargeFileCut> cut = CutLargeFile(Name, Folder, LinesPerPiece, progress, stem);
    if (cut)
        FOwnTempFiles.Add(*cut);
    return cut;
}

std::optional<TLargeFileCut> TLargeFiles::CutForOpening(
    const QString &Name, const QString &Folder, int LinesPerPiece)
{
    TfAttente wait(&FParent);
    // Input goes to the wait window only: nothing else may run while the cut lets events in.
    wait.setWindowModality(Qt::ApplicationModal);
    wait.Button1()->setText(
        UiText(QStringLiteral("Boutons"), QStringLiteral("annuler"), QStringLiteral("Annuler")));
    wait.Label1()->setText(UiText(QStringLiteral("Divers"), QStringLiteral("decoupage"),
        QStringLiteral("Découpage en cours :")));
    wait.Label2()->clear();
    wait.ShowCentred();
    std::optional<TLargeFileCut> cut = DecouperFichier(wait, Name, Folder, LinesPerPiece);
    wait.hide();
    return cut;
}

void TLargeFiles::RememberPiece(TMDIChild &Window, TLargeFileCut Cut)
{
    FPieces.Set(&Window, std::move(Cut));
}

void TLargeFiles::Forget(const TMDIChild &Window)
{
    // Only the window's tie goes: the pieces stay listed in FOwnTempFiles for the exit.
    FPieces.Forget(&Window);
}

void TLargeFiles::AddOwnTempFile(const QString &Path)
{
    FOwnTempFiles.Add(Path);
}

void TLargeFiles::SupprimerDecoupes()
{
    TWaitCursor busy;
    FOwnTempFiles.DeleteAll();
}
