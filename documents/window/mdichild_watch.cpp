// The document's file watched from outside, log-follow, and the split views.

#include "documents/fileroutines.h"
#include "documents/filewatcher.h"
#include "documents/window/mainwindowservices.h"
#include "documents/window/mdichild.h"
#include "documents/window/windowprompts.h"
#include "engine/text/source/embeddedobjects.h"
#include "platform/core/uitext.h"

#include <QSplitter>
#include <QTimer>

void TMDIChild::StartNotif()
{
    FNotif->SetFileName(fNomFic);
    if (!fNomFic.isEmpty())
        FNotif->Timer()->start();
}

void TMDIChild::StopNotif()
{
    FNotif->Timer()->stop();
    FNotif->SetFileName(QString());
}

void TMDIChild::NotifFichierModifie()
{
    StopNotif();
    // A file deleted outside: nothing to reload, and watching stays off.
    if (!FileExistsNotDir(fNomFic))
        return;
    // Reloading over unsaved edits loses them for good: the question says so, and Entrée
    // keeps them.
    const bool edited = modifie();
    const QString text = edited
        ? UiText(QStringLiteral("Messages"), QStringLiteral("rechargerFichierModifiePerte"),
            QStringLiteral("Le fichier « $1 » a été modifié par un autre programme. Le "
                           "recharger perdra les modifications non enregistrées de ce "
                           "document. Voulez-vous le recharger ?"),
            fNomFic)
        : UiText(QStringLiteral("Messages"), QStringLiteral("rechargerFichierModifie"),
            QStringLiteral("Le fichier « $1 » a été modifié par un autre programme. "
                           "Voulez-vous le recharger ?"),
            fNomFic);
    const TDocQuestion kind = edited ? TDocQuestion::YesNoDefaultNo : TDocQuestion::YesNo;
    if (DocumentAsk(this, kind, text) == TDocAnswer::Yes) {
        const QString comparable = ComparablePath(fNomFic);
        for (TMDIChild *window : FServices.DocumentWindows())
            if (window && window->IsTheComparableFile(comparable))
                FServices.BringToFront(*window);
        FServices.actRechargerFichier(*this);
        FEditeur->Lines()->ResetLineStates(0, -1);
        FEditeur->ResetSearchMarks();
    }
    // The file may have gone while the question was open.
    if (FServices.Settings().notifierModif && FileExistsNotDir(fNomFic))
        StartNotif();
}

void TMDIChild::StartLogFollow()
{
    StopNotif();
    FLogFailed = false;
    FThLog->start();
}

void TMDIChild::LogTick()
{
    TSyntMemoStrings *lines = FTextSource->Lines();
    try {
        if (const auto encoding = lines->Encoding())
            lines->LoadFromFile(fNomFic, *encoding);
        else
            lines->LoadFromFile(fNomFic);
    } catch (const std::exception &) {
        // The file went or cannot be read: following ends, and the user hears it once.
        FThLog->stop();
        if (!FLogFailed) {
            FLogFailed = true;
            DocumentReport(this,
                UiText(QStringLiteral("Messages"), QStringLiteral("suiviLogIllisible"),
                    QStringLiteral("Le fichier « $1 » ne peut plus être lu : son suivi est "
                                   "arrêté."),
                    fNomFic));
        }
        return;
    }
    FEditeur->SetCaretStrPos(FEditeur->TextLength());
    FEditeur->SetReadOnly(true);
    // The caret moved without the user: the status bar is told where it stands now.
    FServices.UpdateStatusBar(FEditeur);
}

void TMDIChild::AttachSplitView(TSyntaxMemo &View, bool KeepTopLine)
{
    View.SetTextSource(FTextSource.get());
    View.SetSyntaxAnalyzer(FEditeur->SyntaxAnalyzer());
    if (!KeepTopLine) {
        View.SetTopLine(FEditeur->TopLine());
        View.SetFont(FEditeur->Font());
    }
}

void TMDIChild::Splitter1Moved()
{
    if (FSplitter1->sizes().value(0) > 0) {
        if (FSyntaxMemo1->TextSource() != FTextSource.get())
            AttachSplitView(*FSyntaxMemo1, false);
    } else {
        FSyntaxMemo1->SetTextSource(nullptr);
    }
}

void TMDIChild::AdvSplitter1Moved()
{
    if (FAdvSplitter1->sizes().value(0) > 0) {
        if (FSyntaxMemo2->TextSource() != FTextSource.get())
            AttachSplitView(*FSyntaxMemo2, false);
    } else {
        FSyntaxMemo2->SetTextSource(nullptr);
    }
}

void TMDIChild::EditeurChange()
{
    if (FSplitter1->sizes().value(0) > 0)
        AttachSplitView(*FSyntaxMemo1, true);
    if (FAdvSplitter1->sizes().value(0) > 0)
        AttachSplitView(*FSyntaxMemo2, true);
    SyncMap();
}
