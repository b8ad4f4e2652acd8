#pragma once
// The main window's lexer library and what hangs on it: loading it from the lexer files of the
// colour theme and binding every open document to the lexer that fits it, the lexer attached
// when a document opens, the lexers menu (its choice applied to the active document), the
// New-by-language entries and the status-bar field that names the active lexer.

#include "app/lexers/themecolors.h"

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QToolButton>

class IMainWindowServices;
class QAction;
class QDockWidget;
class QMainWindow;
class QToolBar;
class TMDIChild;
class TSettingsFile;
class TSyntAnalyzer;
class TSyntaxManager;

// What the lexers and the colour themes ask of the main window beyond the documents' services.
class TCommandRegistry;

class ILexersHost
{
public:
    virtual ~ILexersHost() = default;
    virtual TMDIChild *ActiveChild() const = 0;
    virtual QToolBar *ToolBarPanel(int Index) const = 0; // 0 to 3
    // The window's commands, menus and bars.
    virtual TCommandRegistry &Commands() const = 0;
    // The docked tool windows (the themes paint them).
    virtual QList<QDockWidget *> DockWidgets() const = 0;
    virtual bool CodeExplorerShown() const = 0;
    // Opens a new untitled document, its name ended by "." and Extension.
    virtual void NewUntitled(const QString &Extension) = 0;
    // The gutter's colours the theme gives the documents.
    virtual void SetGutterColours(TColor Font, TColor Background) = 0;
};

class TMainLexers : public QObject
{
    Q_OBJECT

public:
    // Form: the main window whose status bar, menus and commands the lexers join; it parents
    // this object. Services: the documents' view of it (their popups, map and code explorer).
    TMainLexers(QMainWindow &Form, IMainWindowServices &Services, ILexersHost &Host);
    ~TMainLexers() override;

    TSyntaxManager *SyntaxManager1() const { return FLibrary; }

    // The settings this part reads: the lexer folder, the theme, highlighting, gutter colours.
    // Read again once the library is loaded: a new theme or folder reloads the lexers.
    void ReadSettings(TSettingsFile &Settings);
    // How many times the library was loaded (the start-up loads it once).
    int LoadCount() const { return FLoadCount; }
    // The lexer folder as the settings name it, and the one the theme resolved it to.
    const QString &repSurligneurOrigine() const { return FrepSurligneurOrigine; }
    const QString &repSurligneur() const { return FrepSurligneur; }
    const QString &themeActif() const { return FthemeActif; }

    // Builds the library text from the theme's lexer files, loads it and re-binds every open
    // document. The library stays as it was when no text could be built.
    void ChargerSurligneurs();
    // The lexer of a document just opened under Name: the library's choice for the name when
    // highlighting is on, "Defaut" when it still has none.
    void AttachOnOpen(TMDIChild &Child, const QString &Name);
    // One entry per lexer after the design-time items of the New drop-down.
    void CreerMenuNouveau();
    void NouveauDocumentClick(QAction *Sender);
    // The command "actNouveauModele": run by a menu item, a new document holding the sample
    // text of the lexer named as the item (without "&"); run by anything else, nothing.
    void actNouveauModeleExecute(QObject *Sender);
    QAction *actNouveauModele() const { return FNouveauModele; }
    // The library's OnLexerChanged.
    void SyntaxManager1LexerChanged();
    // The status-bar field of the lexer: the active document's lexer, cut after "::".
    void UpdateLexerPanel();
    QString LexerPanelText() const;

    QMenu *AdvpmemNouveau() const { return FNouveau; }
    QMenu *Surligneur2() const { return FLexersMenu; }
    QAction *actRefreshSurligneur() const { return FRefresh; }

    // Colours (themecolors.cpp).
    void mettreAJourCouleursFenetres(bool Flag);
    TThemeColors &Colors() { return FColors; }

private:
    void BindEditorServices(TMDIChild &Child);
    void OpenSample(TSyntAnalyzer *Lexer);
    QAction *FNouveauModele = nullptr;
    QString FConfiguredTheme = QStringLiteral("classique");
    bool FLoaded = false;
    int FLoadCount = 0;

    QMainWindow &FForm;
    IMainWindowServices &FServices;
    ILexersHost &FHost;
    TSyntaxManager *FLibrary = nullptr;
    QPointer<QMenu> FNouveau;
    QPointer<QMenu> FLexersMenu;
    QPointer<QMenu> FLexersPopup;
    QPointer<QToolButton> FPanel4;
    QAction *FRefresh = nullptr;
    TThemeColors FColors;
    QString FrepSurligneurOrigine;
    QString FrepSurligneur;
    QString FthemeActif = QStringLiteral("classique");
    bool Fsurligneur = true;
    bool FcouleurThemeGoutiere = false;
};
