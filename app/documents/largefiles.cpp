// Large files in the main window: the cut with its wait window, the pieces each document
// shows, and the deletion at exit of the files the program made. The rebuild is the saving's
// (saving.cpp), from the cut kept here for the document.

#include "app/documents/largefiles.h"

#include "app/documents/cutting.h"
#include "app/documents/waitwindow.h"
#include "app/mainwindow/mainform.h"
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
    return Size > threshold * 1048576;
}

TLargeFileCut *TMainForm::PieceCut(const TMDIChild &Window)
{
    return Pieces.Find(&Window);
}

// The window keeps painting while a large file is rebuilt; input waits for the end, so
// nothing the user does runs in the middle of the save.
TCutProgress TMainForm::RebuildProgress()
{
    return [](int) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return true;
    };
}

QString TMainForm::SessionPath(const TMDIChild &Window) const
{
    return Pieces.SessionPath(&Window, Window.nomfic());
}

bool TMainForm::AskAbortCut()
{
    const QString text = UiText(QStringLiteral("Messages"), QStringLiteral("aborter"),
        QStringLiteral("Voulez-vous interrompre le découpage ?"));
    if (LargeFileHooks.ConfirmAbort)
        return LargeFileHooks.ConfirmAbort(text);
    QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(), text,
        QMessageBox::NoButton, this);
    QPushButton *yes = box.addButton(QMessageBox::Yes);
    yes->setText(UiText(QStringLiteral("Boutons"), QStringLiteral("oui"), QStringLiteral("Oui")));
    box.addButton(QMessageBox::No)
        ->setText(UiText(QStringLiteral("Boutons"), QStringLiteral("non"), QStringLiteral("Non")));
    box.setDefaultButton(yes);
    return box.exec() == QMessageBox::Yes;
}

std::optional<TLargeFileCut> TMainForm::DecouperFichier(TfAttente &Wait, const QString &Name)
{
    TWaitCursor busy;
    // Another large file of the same name whose pieces are shown keeps them.
    const QString stem = Pieces.FreeStem(Name, repTemp);
    Wait.Label2()->setText(PieceFileName(repTemp, stem, 0));
    Wait.repaint();
    int shown = 0;
    const auto progress = [&](int piece) {
        if (piece != shown) {
            shown = piece;
            Wait.Label2()->setText(PieceFileName(repTemp, stem, piece));
            Wait.repaint();
        }
        if (LargeFileHooks.OnProgress)
            LargeFileHooks.OnProgress(Wait, piece);
        QCoreApplication::processEvents();
        if (!Wait.interrompre)
            return true;
        const bool stop = AskAbortCut();
        Wait.interrompre = false;
        return !stop;
    };
    std::optional<TLargeFileCut> cut
        = CutLargeFile(Name, repTemp, OpeningOptions.ficVolumineuxNbLigne, progress, stem);
    DocumentSettings.nbDecoupe = cut ? cut->LastPiece : 0;
    if (cut)
        OwnTempFiles.Add(*cut);
    return cut;
}

std::optional<TLargeFileCut> TMainForm::CutForOpening(const QString &Name)
{
    TfAttente wait(this);
    // Input goes to the wait window only: nothing else may run while the cut lets events in.
    wait.setWindowModality(Qt::ApplicationModal);
    wait.Button1()->setText(
        UiText(QStringLiteral("Boutons"), QStringLiteral("annuler"), QStringLiteral("Annuler")));
    wait.Label1()->setText(UiText(QStringLiteral("Divers"), QStringLiteral("decoupage"),
        QStringLiteral("Découpage en cours :")));
    wait.Label2()->clear();
    wait.ShowCentred();
    std::optional<TLargeFileCut> cut = DecouperFichier(wait, Name);
    wait.hide();
    return cut;
}

void TMainForm::RememberPiece(TMDIChild &Window, TLargeFileCut Cut)
{
    Pieces.Set(&Window, std::move(Cut));
}

void TMainForm::SupprimerDecoupes()
{
    TWaitCursor busy;
    OwnTempFiles.DeleteAll();
}
