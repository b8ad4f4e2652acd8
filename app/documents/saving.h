#pragma once
// Saving and closing documents: Save, Save As, Save All, the common save and write routines,
// the automatic save (timer and loss of focus) and the close commands. The module acts on
// document windows (TMDIChild) and reaches the main window only through IDocumentHost, which
// the main window implements (tests hand a double), so that no dialog is shown from here.
//
// Invariant: a document is marked saved (not modified, its name and title the written name)
// only after every byte reached the disk. Every write goes through the safe writer
// (platform/core/savefile.h): a failed write leaves the old file as it was and the document
// modified.

#include "app/documents/cutting.h"
#include "app/documents/openinghooks.h"
#include "documents/window/mainwindowservices.h"
#include "documents/window/pages.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <map>

class QTimer;
class TMDIChild;

// The main window's settings the saving reads (the settings file's GENERAL keys of the same
// names). The file watcher flag comes from the document window's own settings.
struct TSaveSettings
{
    bool ConvertirHTMLSave = false;
    bool SupprEspaceFinLg = false;
    bool SauvegardeAuto = false;
    int TimerSauvegardeAuto = 10; // minutes; 0 or less keeps the timer off
    bool SauvegardeDesactivation = false;
};

// The two questions of the saving; the answers are those of the save question (pages.h).
enum class TSaveQuestion {
    Overwrite, // "ecraser": Yes, No, Cancel
    ReadOnly   // "lectureSeule": Yes, No (a warning)
};

// What the saving needs of the main window. DocumentWindows, BringToFront and sanstitre have
// the signatures of IMainWindowServices, so the main window's one override serves both.
class IDocumentHost
{
public:
    virtual ~IDocumentHost() = default;

    // The document windows in the frame's order of MDI children.
    virtual QList<TMDIChild *> DocumentWindows() const = 0;
    // The active document window; null when none.
    virtual TMDIChild *ActiveDocument() const = 0;
    // Makes the window the active one.
    virtual void BringToFront(TMDIChild &Window) = 0;
    // The window's normal close (its close question included); true when it closed.
    virtual bool CloseDocument(TMDIChild &Window) = 0;
    virtual const TSaveSettings &SaveSettings() const = 0;
    // The untitled label of never-saved documents ("Sans titre").
    virtual QString sanstitre() const = 0;
    // The Save As dialog: a name, or an empty text when cancelled. Filter is in the lexer
    // library's form ("Name (*.a;*.b)|*.a;*.b|...", see QtFileFilter).
    virtual QString AskSaveAsName(TMDIChild &Window, const QString &Filter) = 0;
    virtual TSaveAnswer AskSave(TSaveQuestion Kind, const QString &Text) = 0;
    // An error shown to the user (the application's standard error report).
    virtual void ShowError(const QString &Text) = 0;
    // Where the automatic save puts untitled documents: a folder of the user's own
    // (DefaultAutoSaveFolder); made when missing.
    virtual QString AutoSaveFolder() const = 0;
    // The folder of the large-file pieces (repTemp).
    virtual QString TempFolder() const = 0;
    // The cut whose piece this document shows; null for an ordinary document. Only such a
    // document rebuilds a large file, and only from that cut's pieces.
    virtual TLargeFileCut *PieceCut(const TMDIChild &Window) = 0;
    // Told after each block a large file's rebuild writes (the window's events may run
    // there); unset, the rebuild runs in one go.
    virtual TCutProgress RebuildProgress() { return {}; }
    // The recent-file lists get a name that was just written.
    virtual void AddRecentFile(const QString &FileName) = 0;
};

// $XDG_DATA_HOME/korvex/autosave.
QString DefaultAutoSaveFolder();
// The text with the blanks (characters up to the space, line breaks excepted) at the end of
// every line removed; line breaks stay as they are.
QString StripTrailingBlanks(const QString &Text);

class TSettingsFile;
// The saving's keys of the settings file.
TSaveSettings ReadSaveSettings(TSettingsFile &settings);

class TDocumentSaving : public QObject
{
    Q_OBJECT

public:
    using TSaveResult = IMainWindowServices::TSaveResult;

    // Host outlives this object.
    explicit TDocumentSaving(IDocumentHost &Host, QObject *Parent = nullptr);
    ~TDocumentSaving() override;

    // --- the save commands; each reports its own failures to the user ---
    // The active document (Cancelled when none), or the given one.
    TSaveResult FileSave1();
    TSaveResult FileSave1(TMDIChild &Window);
    TSaveResult FileSaveAs1();
    TSaveResult FileSaveAs1(TMDIChild &Window);
    // Every window, from the first to the last: Saved when all were, else Failed when one
    // failed, else Cancelled.
    TSaveResult actSaveAll();
    // Saves the window under FileName (read-only question, lexer, recent lists, the
    // main window's refreshes).
    TSaveResult EnregistrerDocument(TMDIChild &Window, const QString &FileName);
    // Writes the window to FileName with the save options and marks it saved under that name.
    // Raises on failure, the document then still modified and the file as it was.
    void EcrireDocument(TMDIChild &Window, const QString &FileName);
    // Writes the document to its piece file, then rebuilds its large file from its cut's
    // pieces in their coding and line ends. Raises, leaving the large file as it was, when a
    // piece is missing or the document is not a piece of a completed cut. Target names the
    // rebuilt file (the document's large file unless a Save As chose another name).
    void ReassemblerDecoupes(TMDIChild &Window, const QString &Target);

    // --- automatic save ---
    // The timer from the settings (run by the main window's AppliquerConfig).
    void ApplySettings();
    QTimer *thAutoSave() const { return FAutoSave; }
    void thAutoSaveTimer();
    // Where the automatic save writes this untitled window (empty before its first one).
    QString AutoSavePath(const TMDIChild &Window) const;
    // The application lost the focus.
    void ApplicationEvents1Deactivate();

    // --- closing ---
    bool FileClose1Enabled() const;
    bool actCloseAllEnabled() const; // also actCloseAllExcept
    void FileClose1();
    void actCloseAll();
    void actCloseAllExcept();

    // The path box's untitled test (save commands): blank, or holds the untitled word with
    // its case. The automatic save's test: the file name is blank or holds it in any case.
    bool PathBoxUntitled(const TMDIChild &Window) const;
    bool FileNameUntitled(const TMDIChild &Window) const;
    static bool HexPageActive(const TMDIChild &Window);
    bool ShowsPiece(const TMDIChild &Window) const;

private:
    void WriteText(TMDIChild &Window, const QString &FileName);
    void ApplySaveOptions(TMDIChild &Window);
    void SwitchLexer(TMDIChild &Window, const QString &FileName);
    void AfterSave(TMDIChild &Window, int TopLine);
    void AutoSave(TMDIChild &Window);
    void ApplicationStateChanged(Qt::ApplicationState State);
    QString ClaimAutoSavePath(TMDIChild &Window);
    void Forget(QObject *Window);

    IDocumentHost &FHost;
    QTimer *FAutoSave = nullptr;
    // Per untitled window, the file its automatic saves go to.
    std::map<const QObject *, QString> FAutoSavePaths;
    // Windows whose last automatic save failed: reported once until one succeeds.
    QSet<const QObject *> FAutoSaveFailed;
    bool FInAutoSave = false;
    bool FInRebuild = false; // the events a rebuild lets run start no save of their own
    Qt::ApplicationState FAppState = Qt::ApplicationActive;
};
