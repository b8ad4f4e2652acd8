#pragma once
// The encoding and line-end commands on documents: the encoding codes applied to a document's
// text store, a new coding for a document (read again or converted), its line ends changed in
// memory, and the two status-bar panels that show them. The main window hands it the services
// it needs; it installs its menus, commands and the panels' buttons itself.

#include "engine/text/chars/textcoding.h"

#include <QMap>
#include <QPointer>
#include <QString>

class QMenu;
class QToolButton;
class TCommandRegistry;
class TCustomSyntaxMemo;
class TMDIChild;
struct TLargeFileCut;

// What the encoding commands ask of the main window.
class IEncodingHost
{
public:
    virtual ~IEncodingHost() = default;
    virtual TMDIChild *ActiveDocument() const = 0;
    // The cut of the piece the window shows (a piece keeps its large file's coding).
    virtual TLargeFileCut *PieceCut(const TMDIChild &Window) = 0;
    // Reads the window's file again in its store's coding; throws when it cannot.
    virtual void ReloadDocument(TMDIChild &Window) = 0;
    virtual void UpdateStatusBar(TCustomSyntaxMemo *Editor) = 0;
};

class TEncodingCommands
{
public:
    explicit TEncodingCommands(IEncodingHost &Window);
    TEncodingCommands(const TEncodingCommands &) = delete;
    TEncodingCommands &operator=(const TEncodingCommands &) = delete;

    // Sets the window's text store (coding, code page, mark) from an encoding code.
    static void DefinirCodage(TMDIChild &Window, int Code);
    static void DefinirCaracteresSpeciaux(TCustomSyntaxMemo *Editor);
    // A new coding for the window: an unmodified file without a byte-order mark is read again
    // in it (asked first when that would replace bytes), any other text is kept and converted;
    // the next save writes the new coding.
    void ChangerEncodage(TMDIChild &Window, int Code, bool Reload);
    // actWindows, actUnix, actMAC: the active document's line ends, in memory, undoable.
    void ChangerFinLigne(TTextFormat Target);

    // The encoding menu with its code-page sub-menu, the line-end menu and its three commands,
    // and the status bar's panels 6 and 7 that open them; the menus are the window's children.
    void InstallCommands(TCommandRegistry &Registry);
    QMenu *EncodingMenu() const { return FEncodingMenu; }
    QMenu *LineEndMenu() const { return FLineEndMenu; }

    // The buttons of panels 6 (line ends) and 7 (coding).
    void SetPanels(QToolButton *LineEnds, QToolButton *Coding);
    // Panels 6 and 7 from the active document.
    void LibelleFormatFichier();
    // No document: both panels empty.
    void ClearPanels();
    // What panel 6 or 7 shows.
    QString StatusText(int Panel) const { return FStatusTexts.value(Panel); }

private:
    IEncodingHost &FWindow;
    QPointer<QMenu> FEncodingMenu;
    QPointer<QMenu> FLineEndMenu;
    QPointer<QToolButton> FPanel6;
    QPointer<QToolButton> FPanel7;
    QMap<int, QString> FStatusTexts;
};
