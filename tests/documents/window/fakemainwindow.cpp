/*
 * Implements the fake's save and reload, which count and log the request before touching the
 * document's own path.
 */
#include "fakemainwindow.h"

#include "engine/text/source/embeddedobjects.h"

IMainWindowServices::TSaveResult TFakeMainWindow::FileSave1(TMDIChild &Window)
{
    ++Saves;
    Calls << QStringLiteral("FileSave1");
    if (OnFileSave1)
        return OnFileSave1(Window);
    // Any result but Saved leaves the file and the modified state untouched.
    if (NextSave == TSaveResult::Saved) {
        Window.TextSource()->Lines()->SaveToFile(Window.nomfic());
        Window.Editeur()->SetModified(false);
        Window.Setmodifie(false);
    }
    return NextSave;
}

void TFakeMainWindow::actRechargerFichier(TMDIChild &Window)
{
    ++Reloads;
    Calls << QStringLiteral("actRechargerFichier");
    Window.TextSource()->Lines()->LoadFromFile(Window.nomfic());
}
