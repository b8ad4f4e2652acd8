#pragma once

// The main window's settings a document window reads. The main window's settings reader fills
// them; the document window never reads the settings file itself. Field names are the main
// window's own, so the two sides can be matched by eye.

#include "platform/core/colors.h"

#include <QString>

struct TDocumentSettings
{
    // Display
    bool caracteresSpeciaux = false;
    bool detailsSpeciaux = false;
    int nbIndent = 4;
    bool gutterVisible = true;
    bool ReplisCode = true;
    bool numLg = true;
    bool ActiverCurseurMultiple = false;
    QString nomPolice = QStringLiteral("Consolas");
    QString taillePolice = QStringLiteral("10"); // kept as read: a non-number means 10
    TColor stapleCouleur1 = MakeColor(0xC0C0C0);
    TColor stapleCouleur2 = MakeColor(0xC0C0C0);
    TColor stapleCouleur3 = MakeColor(0xC0C0C0);
    TColor stapleCouleur4 = MakeColor(0xC0C0C0);
    int ReplisCodeStyle = 1;
    int delaisFenetreHint = 5000; // ms before an image preview closes
    bool minicarte = false;
    bool ascenceurVertical = true;
    int nbDecoupe = 0;
    bool notifierModif = true;
    int StyleNumLg = 0;
    // New documents: LF (1) and UTF-8 without mark (4), this system's own text form.
    int formatDefaut = 1;
    int EncodageDefaut = 4;
    TColor couleurMarge = MakeColor(0xF0F0F0);
    TColor couleurpoliceMarge = MakeColor(0x808080);
    TColor couleurRecherche = MakeColor(0xFFCCAE);
    TColor couleurMarque = MakeColor(0xFFC0C0);
    TColor couleurErreur = MakeColor(0x8080FF);
    bool synchroModif = true;
    bool correctionAuto = false;
    bool ligneReplisCode = true;
    bool guidesIndentation = true;
    int margePosition = 80;
    bool margeVisible = false;
    bool retourLgAuto = false;
    bool ruler = false;
    bool tabEspace = false;
    bool tabIntel = false;

    // Editing
    bool autoIndent = true;
    bool SelPersistente = false;
    bool deplacementApresFin = false;
    bool ligneActive = false;
    bool DeplacementAuDelaFinLigne = true;
    bool annulerApresSave = true;
    bool GlisserTexte = true;
    bool grouperUndo = true;
    bool grouperRedo = false;
    bool margeRetourLigne = false;
    bool conserverPosX = false;
    bool InterdireMAJSel = false;
    bool completerTag = true;
    bool forcerCapitale = false;
    bool CompleterParenthese = false;
    bool IndenterApresAcc = false;
    bool autocompleteauto = false;
    bool rechercheDoubleClic = false;
    bool LeftRightSelJump = false;
    bool conserverHistorique = false;
    QString formatSortieRegExp; // the error-line pattern of tool output
};
