#pragma once
// The frame around the documents: the status bar's panels and their clicks, the document tab
// set, the commands that show or hide the bars and change the main window (full screen, always
// on top, to the front, minimised, the tray icon), the zoom box and slider, the printer set-up
// and the HTML and RTF exports. The main window makes one and forwards its status-bar updates.

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class QAction;
class QLineEdit;
class QMdiSubWindow;
class QMenu;
class QPrinter;
class QSlider;
class QSystemTrayIcon;
class QToolButton;
class TCustomSyntaxMemo;
class TDocumentTabs;
class QMainWindow;
class QMdiArea;
class QToolBar;
class TMDIChild;
class TStatusPanels;
struct TLargeFileCut;

// What the frame asks of the main window beyond its bars and state.
class TCommandRegistry;

class IFrameHost
{
public:
    virtual ~IFrameHost() = default;
    virtual QMdiArea *MdiArea() const = 0;
    virtual QToolBar *ToolBarPanel(int Index) const = 0; // 0 to 3
    // The window's commands, menus and bars.
    virtual TCommandRegistry &Commands() const = 0;
    virtual TMDIChild *ActiveChild() const = 0;
    virtual QMdiSubWindow *SubWindowOf(const TMDIChild &Window) const = 0;
    virtual QList<TMDIChild *> DocumentWindows() const = 0;
    virtual void BringToFront(TMDIChild &Window) = 0;
    // The whole status bar for the editor (null: no document), the lexer's panel included.
    virtual void UpdateStatusBar(TCustomSyntaxMemo *Editor) = 0;
    virtual void UpdateLexerPanel() = 0;
    virtual void SetStatusBarImage(int Panel, int ImageIndex) = 0;
    // The cut of the piece the window shows (its save rebuilds the large file).
    virtual TLargeFileCut *PieceCut(const TMDIChild &Window) = 0;
    // Closes the active document with its questions (the command "Fermer").
    virtual void CloseActiveDocument() = 0;
    // A new untitled document (the command "Nouveau").
    virtual void NewDocument() = 0;
    // The settings' "hide when minimised" (only while the tray icon shows).
    virtual bool HideWhenMinimised() const = 0;
};

class TMainFrame : public QObject
{
    Q_OBJECT

public:
    // What the frame asks the desktop; tests replace them.
    struct THooks
    {
        // A warning with an OK button; unset, a message box.
        std::function<void(const QString &)> Warning;
        // The export's file name, asked under Title for a filter such as "HTML|*.html" (empty:
        // cancelled); unset, the save dialog. A name without extension gets the format's.
        std::function<QString(const QString &Title, const QString &Filter)> ExportFileName;
        // Sets or clears a file's write permission; false when the file system refuses.
        std::function<bool(const QString &File, bool Writable)> SetWritable;
        // The printer set-up dialog; unset, the system's.
        std::function<void(QPrinter &)> PageSetup;
    };

    // Form: the main window whose bars, menus and state the frame handles; it parents the
    // frame. Hooks: the tests' replacements, read when used.
    TMainFrame(QMainWindow &Form, IFrameHost &Host, const THooks &Hooks);
    ~TMainFrame() override;

    TStatusPanels *Panels() const { return FPanels; }
    TDocumentTabs *Tabs() const { return FTabs; }
    QLineEdit *Edit2() const { return FEdit2; }
    QSlider *AdvTrackBar1() const { return FTrackBar; }
    QSystemTrayIcon *TrayIcon1() const { return FTrayIcon; }
    QMenu *AdvpmemTypeSel() const { return FTypeSel; }
    QMenu *pmemOnglet() const { return FOngletMenu; }
    QMenu *pmemTrayIcon() const { return FTrayMenu; }
    QPrinter &Printer();

    // Panels 0 to 3 and 8 to 13 and the zoom for the editor that changed (null: none).
    void UpdateStatusBar(TCustomSyntaxMemo *Editor);
    QString StatusText(int Panel) const;
    // A text panel written by a document (the position under the mouse, the selection).
    void SetStatusPanelText(int Panel, const QString &Text);
    // The bar shows only Text (the incremental search) in place of its panels, or the panels.
    void SetStatusSimpleText(bool Simple, const QString &Text);
    // The zoom slider moved by Delta, zooming the active document as its change does.
    void MoveZoomBy(int Delta);
    void SetStatusImage(int Panel, int Image);
    // The tab set shown or hidden (the settings' "Onglets").
    void SetTabsVisible(bool Visible);
    bool TabsVisible() const;
    // A document's hint on its tab.
    void SetTabHint(QMdiSubWindow *Sub, const QString &Hint);
    // The tray icon shown as the settings say (and the system allows).
    void ApplyTraySetting(bool Shown);

    Qt::WindowStates MainformState() const { return FMainformState; }
    // True while actFullScreen shows the window over the whole screen.
    bool FullScreen() const { return FFullScreen; }

    // The commands, as their actions run them.
    void actBarreEditionExecute();
    void actBarreOngletExecute();
    void actBarreStatutExecute();
    void UpdateBarActions();
    void actFullScreenExecute();
    void actPleinEcranExecute();
    void actReductionExecute();
    void actPremierPlanExecute();
    void actToujoursVisibleExecute();
    void actAfficherMenuExecute();
    void actConfigurerImprimanteExecute();
    void actExportHTMLExecute();
    void actExportRTFExecute();
    void StatusReadOnlyClick();
    void OngletsTabInsert();
    void OngletsTabDblClick();
    void CloseTab(QMdiSubWindow *Sub);
    void AdvTrackBar1Change();
    void Edit2Change();
    void Image1Click();
    void Image2Click();
    void TrayIcon1Click();
    void ApplicationEvents1Minimize();
    // The active document's editor takes the keys when they would go nowhere: after a menu
    // closed (the menu bar keeps them after Escape), after a dialog gave the window back.
    void FocusEditorIfKeysGoNowhere();

Q_SIGNALS:
    // The user set the active document's zoom (the box or the slider): what the session keeps.
    void ZoomChanged(int Zoom);

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void CreateCentralArea();
    void CreateStatusPanels();
    void CreateActions();
    void CreateMenus();
    void CreateZoom();
    void CreateTray();
    QAction *Action(const char *Name, const char16_t *Caption, void (TMainFrame::*Execute)());
    void Export(bool Html);
    void WatchLockKeys(const class QKeyEvent &Key);
    void Warn(const QString &Text);
    void UpdateDocumentCommands();

    QMainWindow &FForm;
    IFrameHost &FHost;
    const THooks &FHooks;
    QPointer<QWidget> FStatusBar;
    TStatusPanels *FPanels = nullptr;
    TDocumentTabs *FTabs = nullptr;
    QLineEdit *FEdit2 = nullptr;
    QSlider *FTrackBar = nullptr;
    QToolButton *FImage1 = nullptr;
    QToolButton *FImage2 = nullptr;
    QSystemTrayIcon *FTrayIcon = nullptr;
    QMenu *FTypeSel = nullptr;
    QMenu *FOngletMenu = nullptr;
    QMenu *FTrayMenu = nullptr;
    QAction *FBarreEdition = nullptr;
    QAction *FBarreOnglet = nullptr;
    QAction *FBarreStatut = nullptr;
    QAction *FToujoursVisible = nullptr;
    std::unique_ptr<QPrinter> FPrinter;
    Qt::WindowStates FMainformState;
    bool FTrayWanted = false;
    bool FFullScreen = false;
    // Lock keys as the key events showed them; unknown until one tells.
    bool FCapsLock = false;
    bool FNumLock = false;
    const void *FLastKeyEvent = nullptr;
    quint64 FLastKeyTime = 0;
    int FLastKey = 0;
};
