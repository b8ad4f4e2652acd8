// The close question, the close and the end of a document window.

#include "documents/window/mainwindowservices.h"
#include "documents/window/mdichild.h"
#include "documents/window/windowprompts.h"
#include "platform/core/uitext.h"
#include "platform/gui/application.h"

#include <QCloseEvent>

namespace {

// The save asked of the main window; the window may close only when it reached the disk.
bool SaveSucceeded(IMainWindowServices &Services, TMDIChild &Window)
{
    return Services.FileSave1(Window) == IMainWindowServices::TSaveResult::Saved
        && !Window.modifie();
}

} // namespace

bool TMDIChild::CloseQuery()
{
    if (!fModifie)
        return true;
    FServices.BringToFront(*this);
    // A Yes to all answered earlier wins over a No to all.
    if (FServices.quitterYestoAll())
        return SaveSucceeded(FServices, *this);
    if (FServices.quitterNotoAll())
        return true;
    const QString text = UiText(QStringLiteral("Messages"), QStringLiteral("sauvegarder"),
        QStringLiteral("Enregistrer les modifications de « $1 » ?"), fTitre);
    switch (DocumentAsk(this, TDocQuestion::SaveChanges, text)) {
    case TDocAnswer::Yes:
        return SaveSucceeded(FServices, *this);
    case TDocAnswer::No:
        return true;
    case TDocAnswer::NoToAll:
        FServices.SetquitterNotoAll(true);
        return true;
    case TDocAnswer::YesToAll:
        // A failed or cancelled save stops the close-all here, so the flag stays off.
        if (!SaveSucceeded(FServices, *this))
            return false;
        FServices.SetquitterYestoAll(true);
        return true;
    case TDocAnswer::Cancel:
        break;
    }
    return false;
}

bool TMDIChild::FormClose()
{
    // The history is written while the bookmarks are still there; a failure keeps the window.
    if (FServices.Settings().conserverHistorique && OnSaveHistory
        && !Guarded([this] { OnSaveHistory(*this); }, this))
        return false;
    FBreakPointsList.reset();
    FErrorCompileList.reset();
    FColMarkersList.reset();
    FResultCompil.reset();
    return true;
}

void TMDIChild::closeEvent(QCloseEvent *Event)
{
    if (CloseQuery() && FormClose())
        Event->accept();
    else
        Event->ignore();
}
