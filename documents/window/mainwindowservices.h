#pragma once
// What a document window asks of the main window. The window never reaches the main window's
// class: the main window implements this interface and hands it to every window it creates,
// and tests hand a double. Components the main window may lack answer null.

#include "documents/window/documentsettings.h"

#include <QList>
#include <QString>

class QMenu;
class TAutoCompletePopup;
class TCustomSyntaxMemo;
class TMDIChild;
class TParamCompletion;
class TSyntAutoReplace;
class TSyntaxManager;
class TTemplatePopup;
class TecDictionary;
class TecSelCharPopup;
class TSyntFindDialog;

class IMainWindowServices
{
public:
    // How a save ended: only Saved means the document is on disk and no longer modified.
    enum class TSaveResult {
        Saved,
        Failed,   // the write failed (already reported to the user)
        Cancelled // the user cancelled the Save As dialog
    };

    virtual ~IMainWindowServices() = default;

    // --- settings and state ---
    virtual const TDocumentSettings &Settings() const = 0;
    // The untitled label of never-saved documents.
    virtual QString sanstitre() const = 0;
    // The close-all answers; the main window clears them, the windows read and set them.
    virtual bool quitterYestoAll() const = 0;
    virtual void SetquitterYestoAll(bool Value) = 0;
    virtual bool quitterNotoAll() const = 0;
    virtual void SetquitterNotoAll(bool Value) = 0;
    // Documents open maximised from now on.
    virtual void SetFenetresPleinEcran(bool Value) = 0;
    // The checked state of the spell-check command.
    virtual bool SpellCheckChecked() const = 0;

    // --- documents ---
    // The document windows in the main window's order of MDI children.
    virtual QList<TMDIChild *> DocumentWindows() const = 0;
    virtual void BringToFront(TMDIChild &Window) = 0;
    // The save command on this document (Save As for a new one).
    virtual TSaveResult FileSave1(TMDIChild &Window) = 0;
    // The reload command on this document: its text read again from its file.
    virtual void actRechargerFichier(TMDIChild &Window) = 0;
    // The image of the document's tab in the document tab set (-1: none).
    virtual void SetDocumentTabImage(TMDIChild &Window, int ImageIndex) = 0;

    // --- status bar, minimap, colour theme ---
    virtual void UpdateStatusBar(TCustomSyntaxMemo *Editor) = 0;
    virtual void SetStatusBarImage(int Panel, int ImageIndex) = 0;
    virtual bool MapPanelVisible() const = 0;
    virtual void SyncMapPos() = 0;
    virtual void SyncMapData() = 0;
    virtual void mettreAJourCouleursFenetres(bool Flag) = 0;

    // --- docked panels; each does nothing while its panel is hidden ---
    virtual void BindCodeExplorer(TCustomSyntaxMemo *Editor) = 0;
    // Opens Folder in the file explorer's tree; ShowPanel shows the panel first when hidden.
    virtual void FileExplorerOpenPath(const QString &Folder, bool ShowPanel) = 0;
    virtual void RefreshTodo() = 0;

    // --- shared components (null when absent) ---
    virtual TSyntaxManager *SyntaxManager1() const = 0;
    // Reloads the completion lists of a lexer.
    virtual void RefreshAutoComplete(const QString &LexerName) = 0;
    virtual TAutoCompletePopup *AutoCompletePopup1() const = 0;
    virtual TTemplatePopup *TemplatePopup1() const = 0;
    virtual TParamCompletion *ParamCompletion1() const = 0;
    virtual TSyntAutoReplace *SyntAutoReplace1() const = 0;
    virtual TecSelCharPopup *ecSelCharPopup1() const = 0;
    virtual TecDictionary *ecDictionary() const = 0;
    // The editor's context menu.
    virtual QMenu *EditorPopupMenu() const = 0;

    // --- what the editor's handlers ask; a main window without the part keeps the default ---
    // Status bar: a panel's text; the single-text mode on with its text, or off.
    virtual void SetStatusPanelText(int /*Panel*/, const QString & /*Text*/) {}
    virtual void SetStatusSimpleText(bool /*Simple*/, const QString & /*Text*/) {}
    // The zoom track bar moved by Delta; its change zooms the editors.
    virtual void MoveZoomBy(int /*Delta*/) {}
    // Opens a file in a new document window; the main window reports a failure.
    virtual void CreateMDIChild(const QString & /*Path*/) {}
    // The open project's folder (empty without a project), name (empty: no project) and
    // environment file; the project panel sets all three at once.
    virtual QString ProjetRep() const { return QString(); }
    virtual QString projetNom() const { return QString(); }
    virtual QString projetVarEnv() const { return QString(); }
    virtual void SetProjet(
        const QString & /*Nom*/, const QString & /*Rep*/, const QString & /*VarEnv*/)
    {}
    // The error-line pattern of the tool output the console holds (set by the tool run).
    virtual void SetformatSortieRegExp(const QString & /*Pattern*/) {}
    // Downloads the FTP panel's selected entries into FTPDownloadFolder().
    virtual void actFTPTelecharger() {}
    // The per-user folder FTP downloads land in.
    virtual QString FTPDownloadFolder() const;
    // The find dialog whose options the incremental search starts with (null when absent).
    virtual TSyntFindDialog *SyntFindDialog1() const { return nullptr; }
    // The number of the last piece of the cut whose piece Window shows; -1 when the main
    // window keeps no cut for it (the settings' nbDecoupe holds then).
    virtual int LastPieceOf(const TMDIChild & /*Window*/) const { return -1; }
};
