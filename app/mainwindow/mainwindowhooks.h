#pragma once
// The one place where tests replace what the main window would ask the user, the desktop or a
// modal dialog. The program never fills it: every unset member falls back to the real dialog
// or action.

#include "app/documents/largefiles.h"
#include "app/documents/openinghooks.h"
#include "app/documents/saving.h"
#include "app/frame/mainframe.h"
#include "app/sessions/sessionhooks.h"
#include "app/startup/commandline.h"
#include "documents/window/mainwindowservices.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class TfConfiguration;
class TfPropriete;
class TMDIChild;

// The saving's questions and its Save As dialog.
struct TSavingHooks
{
    std::function<QString(TMDIChild &, const QString &Filter)> SaveAsName;
    std::function<TSaveAnswer(TSaveQuestion, const QString &)> Ask;
    std::function<void(const QString &)> Error;
};

// What applying the settings asks of the system and the user.
struct TConfigHooks
{
    // The system language's display name; unset, the system's.
    std::function<QString()> SystemLanguage;
    // Shortcuts several commands share (one line each); unset, a warning box.
    std::function<void(const QStringList &)> ShortcutConflicts;
};

// The settings dialog's modal run and its own dialogs.
struct TConfigDialogHooks
{
    // Runs the prepared dialog in place of its modal loop (tests press OK or Cancel).
    std::function<void(TfConfiguration &)> Run;
    // The folder picker of the settings dialog; unset, the toolkit's.
    std::function<std::optional<QString>(
        const QString &caption, const QString &title, const QString &start, bool network)>
        ChooseFolder;
    // The page setup of the printing page; unset, its button is disabled.
    std::function<void()> PageSetup;
};

struct TMainWindowHooks
{
    TOpeningHooks Opening;      // the opening commands' dialogs and the desktop
    TSavingHooks Saving;        // the saving's questions
    TSessionHooks Sessions;     // the two session dialogs
    TLargeFileHooks LargeFiles; // the cut's stop question and its progress
    TConfigHooks Config;        // the system language, the shared shortcuts
    TConfigDialogHooks ConfigDialog;
    TMainFrame::THooks Frame; // the frame's warnings, export names, permissions, page setup
    // Takes an opening from the command line or a hand-over in place of CreateMDIChild (the
    // request is recorded either way).
    std::function<void(const TOpenRequest &)> OpenDocument;
    // A save of a document in place of the saving's own.
    std::function<IMainWindowServices::TSaveResult(TMDIChild &)> SaveDocument;
    // Shows the filled properties dialog in place of its modal run.
    std::function<void(TfPropriete &)> ShowProperties;
};
