/*
 * Replaces the main window behind the service interface that a document window calls. Public
 * fields hold the answers: a test sets them and the getters return them at the next query.
 * Requests go the other way, into the Calls log or into fields such as Zoom and Opened, which the
 * test reads after acting. Apart from save and reload, a request has no effect beyond its record.
 */
#pragma once
// A main window for document-window tests: it records what the window asks of it and saves,
// fails or cancels as told. Its save writes the editor's text to the document's path.

#include "documents/window/mainwindowservices.h"
#include "documents/window/mdichild.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QStringList>

#include <functional>

class TFakeMainWindow : public IMainWindowServices
{
public:
    TDocumentSettings Config;
    QString Untitled = QStringLiteral("sans titre");
    bool YesToAll = false;
    bool NoToAll = false;
    bool FullScreen = false;
    bool SpellCheck = false;
    bool MapVisible = false;
    // Stays in force for later saves until a test changes it.
    TSaveResult NextSave = TSaveResult::Saved;
    // Weak pointers, since the tests own the windows: a deleted one becomes null here instead of
    // dangling.
    QList<QPointer<TMDIChild>> Windows;
    // Every call, by name (with its argument where it has one).
    QStringList Calls;
    // Raw pointers in the order of the requests. Unlike Windows they are not cleared on deletion,
    // so they must not be followed once a window is gone.
    QList<TMDIChild *> Fronted;
    int Saves = 0;
    int Reloads = 0;
    // The lexer library the window and the saving see (none by default).
    TSyntaxManager *Library = nullptr;
    // The dictionary set the documents' spell checkers use (none by default).
    TecDictionary *Dictionary = nullptr;
    // When set, the save command runs it instead of the built-in write (the result is its).
    std::function<TSaveResult(TMDIChild &)> OnFileSave1;

    // Returns a reference to Config, so a test can change a setting halfway through without a
    // setter.
    const TDocumentSettings &Settings() const override { return Config; }
    QString sanstitre() const override { return Untitled; }
    bool quitterYestoAll() const override { return YesToAll; }
    void SetquitterYestoAll(bool Value) override { YesToAll = Value; }
    bool quitterNotoAll() const override { return NoToAll; }
    void SetquitterNotoAll(bool Value) override { NoToAll = Value; }
    void SetFenetresPleinEcran(bool Value) override { FullScreen = Value; }
    bool SpellCheckChecked() const override { return SpellCheck; }

    QList<TMDIChild *> DocumentWindows() const override
    {
        QList<TMDIChild *> list;
        // Leaves out windows that have been deleted, so callers get no null entries; the order is
        // that of registration.
        for (const auto &w : Windows)
            if (w)
                list << w.data();
        return list;
    }
    void BringToFront(TMDIChild &Window) override
    {
        Fronted << &Window;
        Calls << QStringLiteral("BringToFront");
    }
    TSaveResult FileSave1(TMDIChild &Window) override;
    void actRechargerFichier(TMDIChild &Window) override;
    void SetDocumentTabImage(TMDIChild &, int ImageIndex) override
    {
        // Tests compare whole entries, such as "TabImage 90", so a change of format here breaks
        // them.
        Calls << QStringLiteral("TabImage %1").arg(ImageIndex);
    }

    void UpdateStatusBar(TCustomSyntaxMemo *) override
    {
        Calls << QStringLiteral("UpdateStatusBar");
    }
    void SetStatusBarImage(int Panel, int ImageIndex) override
    {
        Calls << QStringLiteral("StatusImage %1 %2").arg(Panel).arg(ImageIndex);
    }
    bool MapPanelVisible() const override { return MapVisible; }
    void SyncMapPos() override { Calls << QStringLiteral("SyncMapPos"); }
    void SyncMapData() override { Calls << QStringLiteral("SyncMapData"); }
    void mettreAJourCouleursFenetres(bool Flag) override
    {
        Calls << QStringLiteral("Couleurs %1").arg(Flag);
    }

    void BindCodeExplorer(TCustomSyntaxMemo *) override { Calls << QStringLiteral("CodeExplorer"); }
    void FileExplorerOpenPath(const QString &Folder, bool ShowPanel) override
    {
        Calls << QStringLiteral("OpenPath %1 %2").arg(Folder).arg(ShowPanel);
    }
    void RefreshTodo() override { Calls << QStringLiteral("Todo"); }

    TSyntaxManager *SyntaxManager1() const override { return Library; }
    void RefreshAutoComplete(const QString &LexerName) override
    {
        Calls << QStringLiteral("RefreshAutoComplete ") + LexerName;
    }
    // These getters return null, so a window under test has to work without the completion popups
    // and helpers.
    TAutoCompletePopup *AutoCompletePopup1() const override { return nullptr; }
    TTemplatePopup *TemplatePopup1() const override { return nullptr; }
    TParamCompletion *ParamCompletion1() const override { return nullptr; }
    TSyntAutoReplace *SyntAutoReplace1() const override { return nullptr; }
    TecSelCharPopup *ecSelCharPopup1() const override { return nullptr; }
    TecDictionary *ecDictionary() const override { return Dictionary; }
    QMenu *EditorPopupMenu() const override { return nullptr; }

    // The editor handlers' requests.
    QMap<int, QString> StatusPanels;
    QString SimpleText;
    bool Simple = false;
    // Grows with each request to open a path; a test that checks a second step clears it first.
    QStringList Opened;
    QString Project;
    QString Downloads;
    int Zoom = 100;
    // Keeps only the last text of each panel. Reading with value() gives an empty string for a
    // panel that was never set.
    void SetStatusPanelText(int Panel, const QString &Text) override { StatusPanels[Panel] = Text; }
    void SetStatusSimpleText(bool Value, const QString &Text) override
    {
        Simple = Value;
        SimpleText = Text;
    }
    void MoveZoomBy(int Delta) override
    {
        // Adds up the steps from 100 with no limits, so two steps of -10 after one of 10 give 90.
        Zoom += Delta;
        Calls << QStringLiteral("Zoom %1").arg(Delta);
    }
    // Records the path without opening anything, so the file need not exist.
    void CreateMDIChild(const QString &Path) override { Opened << Path; }
    QString ProjetRep() const override { return Project; }
    void actFTPTelecharger() override { Calls << QStringLiteral("actFTPTelecharger"); }
    QString FTPDownloadFolder() const override { return Downloads; }
};
