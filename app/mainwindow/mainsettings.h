#pragma once
// The settings as last applied to the main window, each in the form its reader takes: every
// key of the file (`Config`), the window's own start-up and exit options, the opening's, the
// document windows', the saving's, the interface texts and the zoom the session ends with.
// Only the main window writes them (AppliquerConfig, the settings dialog, the exit).

#include "app/documents/openingoptions.h"
#include "app/documents/saving.h"
#include "app/language/interfacetexts.h"
#include "app/settings/configkeys.h"
#include "app/settings/mainoptions.h"
#include "documents/window/documentsettings.h"

struct TMainSettings
{
    TConfig Config;
    TMainOptions Options;
    TOpeningOptions Opening;
    TDocumentSettings Documents;
    TSaveSettings Saving;
    // The interface texts of the last ChargerLangue, with the fields other windows copy.
    TInterfaceTexts Texts;
    int Zoom = 100;
};
