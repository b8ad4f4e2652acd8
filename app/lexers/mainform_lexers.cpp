// The main window's side of the lexer library and the colour themes: the services the
// document windows reach through the main window.

#include "app/lexers/mainlexers.h"
#include "app/mainwindow/mainform.h"

TSyntaxManager *TMainForm::SyntaxManager1() const
{
    return FLexers ? FLexers->SyntaxManager1() : nullptr;
}

void TMainForm::mettreAJourCouleursFenetres(bool Flag)
{
    if (FLexers)
        FLexers->mettreAJourCouleursFenetres(Flag);
}
