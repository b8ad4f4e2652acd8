// The main window's side of the lexer library and the colour themes: the services the
// document windows reach through the main window, and what the lexers ask of it.

#include "app/lexers/mainlexers.h"
#include "app/mainwindow/mainform.h"

#include <QDockWidget>

TSyntaxManager *TMainForm::SyntaxManager1() const
{
    return FLexers ? FLexers->SyntaxManager1() : nullptr;
}

void TMainForm::mettreAJourCouleursFenetres(bool Flag)
{
    if (FLexers)
        FLexers->mettreAJourCouleursFenetres(Flag);
}

QList<QDockWidget *> TMainForm::DockWidgets() const
{
    return QList<QDockWidget *>(FDocks.cbegin(), FDocks.cend());
}

bool TMainForm::CodeExplorerShown() const
{
    return Dock(dkNavigateur)->isVisible();
}

void TMainForm::NewUntitled(const QString &Extension)
{
    CreateMDIChild(FDocuments->State().NextUntitledName() + u'.' + Extension);
}
