#pragma once
// The document window: one per open document. It holds the text page (the main editor over the
// document's text source, two read-only split views of the same text, the marker strip's
// place), the hexadecimal page, a bottom bar (path, piece buttons, page tabs), the timers, the
// spell checker and the watcher of the document's file. It loads and saves nothing itself: the
// main window does, through the window's editor and text source, and the window reaches the
// main window only through IMainWindowServices.
//
// The content stands alone as a QWidget; the main window puts it into a QMdiSubWindow. Closing
// it asks the close question (CloseQuery) and frees it when allowed.

#include "engine/memo/multicaret/multicaretmemo.h"

#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class IMainWindowServices;
class QLineEdit;
class QMenu;
class QSplitter;
class QStackedWidget;
class QTabBar;
class QTimer;
class QToolButton;
class TKHexEditor;
class TZuFileNotificationSimple;
class TecEmbeddedObjects;
class TecSpellChecker;
class IPieceDialogs;
class IPieceHost;
class TPieceNavigator;
class TPageSwitch;
class TEditorHandlers;
class TDocumentMarks;

class TMDIChild : public QWidget
{
    Q_OBJECT

public:
    using TSyntSelectionMode = TCustomSyntaxMemo::TSyntSelectionMode;
    using TWindowEvent = std::function<void(TMDIChild &Sender)>;

    // Services outlives the window.
    explicit TMDIChild(IMainWindowServices &Services, QWidget *Parent = nullptr);
    ~TMDIChild() override;

    // --- parts other subsystems drive (mdichild.cpp) ---
    TSyntaxMemo *Editeur() const { return FEditeur; }
    TSyntaxMemo *SyntaxMemo1() const { return FSyntaxMemo1; }
    TSyntaxMemo *SyntaxMemo2() const { return FSyntaxMemo2; }
    TecEmbeddedObjects *TextSource() const { return FTextSource.get(); }
    TKHexEditor *editeurHexa() const { return FEditeurHexa; }
    QSplitter *Splitter1() const { return FSplitter1; }
    QSplitter *AdvSplitter1() const { return FAdvSplitter1; }
    QWidget *PanelMap() const { return FPanelMap; }
    QWidget *pnlVolumineux() const { return FPnlVolumineux; }
    QToolButton *Button1() const { return FButton1; }
    QToolButton *Button2() const { return FButton2; }
    QToolButton *Button3() const { return FButton3; }
    QTabBar *AdvOfficeTabSet1() const { return FTabSet; }
    QStackedWidget *AdvOfficePager1() const { return FPager; }
    QWidget *AdvOfficePager11() const { return FTextPage; }
    QWidget *AdvOfficePager12() const { return FHexPage; }
    QWidget *Panel1() const { return FPanel1; }
    QLineEdit *eNomFic() const { return FNomFicEdit; }
    QMenu *PopupMenu1() const { return FPopupMenu1; }
    QTimer *timerACHint() const { return FTimerACHint; }
    QTimer *TimerMap() const { return FTimerMap; }
    QTimer *jvThLog() const { return FThLog; }
    TecSpellChecker *ecSpellChecker1() const { return FSpellChecker.get(); }
    TZuFileNotificationSimple *Notif() const { return FNotif; }
    IMainWindowServices &Services() const { return FServices; }
    // The editing behaviour added to Editeur (editorhandlers.h).
    TEditorHandlers *EditorHandlers() const { return FEditorHandlers.get(); }
    // Bookmarks, error marks, the gutter's mark tests and the marker strip (PanelMap).
    TDocumentMarks *Marks() const { return FMarks.get(); }

    // --- state ---
    const QString &nomfic() const { return fNomFic; }
    void Setnomfic(const QString &Value);
    const QString &titre() const { return fTitre; }
    void Settitre(const QString &Value);
    const QString &nomficori() const { return fNomFicOri; }
    void Setnomficori(const QString &Value) { fNomFicOri = Value; }
    bool modifie() const { return fModifie; }
    void Setmodifie(bool Value);
    bool SkipSign() const { return FNoBOM; }
    void SetSkipSign(bool Value) { FNoBOM = Value; }
    bool SynchroAFaire() const { return fSynchroAFaire; }
    void SetSynchroAFaire(bool Value) { fSynchroAFaire = Value; }
    bool SynchroAffichage() const { return fSynchroAffichage; }
    void SetSynchroAffichage(bool Value) { fSynchroAffichage = Value; }
    TSyntSelectionMode TypeSelection() const { return fTypeSelection; }
    void SetTypeSelection(TSyntSelectionMode Value) { fTypeSelection = Value; }
    // A never-saved document; the main window sets it when it makes an untitled one and clears
    // it once the document is saved under a name.
    bool IsNewFile() const { return FNewFile; }
    void SetNewFile(bool Value) { FNewFile = Value; }
    bool creation() const { return FCreation; }
    bool chargeHistorique() const { return FChargeHistorique; }
    void SetchargeHistorique(bool Value) { FChargeHistorique = Value; }
    TSyntSelectionMode tSelActive = TCustomSyntaxMemo::msNormal;
    bool selColTemp = false;

    // The bookmarks, error marks and column markers; the main window creates them right after
    // the window (CreateLists), the close frees them. Null before and after.
    QList<int> *FBreakPoints() const { return FBreakPointsList.get(); }
    QList<int> *FErrorCompile() const { return FErrorCompileList.get(); }
    QList<int> *FColMarkers() const { return FColMarkersList.get(); }
    void CreateLists();
    QStringList *resultCompil() const { return FResultCompil.get(); }

    TWindowEvent OnTitleChanged;
    // Hooks of the companions: the editing history saved on close, the marker strip refreshed.
    TWindowEvent OnSaveHistory;
    TWindowEvent OnSyncMap;

    // --- operations ---
    void TitleChanged();
    // Same canonical absolute path, compared with case (two spellings of one existing file are
    // one file; a.txt and A.txt are two).
    bool IsTheFile(const QString &Path) const;
    // The same with the other path already made comparable, so a check against every open
    // document resolves the new path once.
    bool IsTheComparableFile(const QString &Comparable) const;
    // The path compared as the file system names it: absolute, "." and ".." resolved, links
    // followed when the file exists; empty for an empty path.
    static QString ComparablePath(const QString &Path);
    // Paths resolved so far by ComparablePath (for tests).
    static qint64 PathsResolved();
    void StartNotif();
    void StopNotif();
    void SelectionnerBloc();
    void Recherche(const QString &Text);
    // The marker strip, when SynchroAFaire.
    void SyncMap();
    // The main window's settings applied to this window.
    void MAJ();
    // The piece buttons' questions and messages (message boxes unless replaced, e.g. by tests).
    void SetPieceDialogs(std::unique_ptr<IPieceDialogs> Dialogs);

    // The window became the active document (the main window calls it on activation).
    void FormActivate();
    // The editor of the page shown (the hexadecimal one on the "Hexa" tab) takes the keyboard
    // focus, now or when the main window next becomes active.
    void FocusEditor();
    // The close question; true when the window may close. A save that fails or is cancelled
    // keeps the window and its modified text.
    bool CloseQuery();

    // --- file watching, log-follow, split views (mdichild_watch.cpp) ---
    // The watcher's change event.
    void NotifFichierModifie();
    // One log-follow tick: the text read again from the file, the caret at its end.
    void LogTick();
    // Log-follow: watching off for good, the reload timer on.
    void StartLogFollow();
    void Splitter1Moved();
    void AdvSplitter1Moved();
    // After every change of the main editor's text.
    void EditeurChange();

Q_SIGNALS:
    // The piece buttons and the page tabs; their companions connect here.
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void AdvOfficeTabSet1Click(int Index);

protected:
    void showEvent(QShowEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void closeEvent(QCloseEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void BuildBottomBar();
    void BuildTextPage();
    void BuildHexPage();
    void SetupEditor(TSyntaxMemo &Memo, bool SplitView);
    void SetupSpellChecker();
    // Copies and selects the path edit's text for its pop-up menu.
    void PathEditOpenFolder(bool ShowPanel);
    void AttachSplitView(TSyntaxMemo &View, bool KeepTopLine);
    // History saved, lists freed; false when the history save failed.
    bool FormClose();
    // The piece buttons and the page tabs to their companions (mdichild_pages.cpp).
    void ConnectPages();
    void SwitchPage(int Index);

    IMainWindowServices &FServices;

    QWidget *FPanel1 = nullptr;
    QTabBar *FTabSet = nullptr;
    QWidget *FPnlVolumineux = nullptr;
    QToolButton *FButton1 = nullptr;
    QToolButton *FButton2 = nullptr;
    QToolButton *FButton3 = nullptr;
    QLineEdit *FNomFicEdit = nullptr;
    QStackedWidget *FPager = nullptr;
    QWidget *FTextPage = nullptr;
    QWidget *FHexPage = nullptr;
    QSplitter *FSplitter1 = nullptr;
    QSplitter *FAdvSplitter1 = nullptr;
    QWidget *FPanelMap = nullptr;
    TSyntaxMemo *FEditeur = nullptr;
    TSyntaxMemo *FSyntaxMemo1 = nullptr;
    TSyntaxMemo *FSyntaxMemo2 = nullptr;
    TKHexEditor *FEditeurHexa = nullptr;
    QMenu *FPopupMenu1 = nullptr;
    QTimer *FTimerACHint = nullptr;
    QTimer *FTimerMap = nullptr;
    QTimer *FThLog = nullptr;
    TZuFileNotificationSimple *FNotif = nullptr;
    // The text source outlives the editors bound to it: they are unbound first on destruction.
    std::unique_ptr<TecEmbeddedObjects> FTextSource;
    std::unique_ptr<TecSpellChecker> FSpellChecker;
    class TPieceHost;
    std::unique_ptr<IPieceHost> FPieceHost;
    std::unique_ptr<IPieceDialogs> FPieceDialogs;
    std::unique_ptr<TPieceNavigator> FPieces;
    std::unique_ptr<TPageSwitch> FPageSwitch;
    std::unique_ptr<TEditorHandlers> FEditorHandlers;
    std::unique_ptr<TDocumentMarks> FMarks;

    QString fNomFic;
    // fNomFic made comparable, worked out again while the file does not exist (it may appear).
    mutable QString fNomFicComparable;
    mutable bool fNomFicResolved = false;
    QString fTitre;
    QString fNomFicOri;
    bool fModifie = false;
    bool FNoBOM = false;
    bool fSynchroAFaire = true;
    bool fSynchroAffichage = false;
    TSyntSelectionMode fTypeSelection = TCustomSyntaxMemo::msNormal;
    bool FNewFile = false;
    bool FCreation = true;
    bool FChargeHistorique = false;
    // Log-follow reported an unreadable file (reported once, then the timer stays off).
    bool FLogFailed = false;
    std::unique_ptr<QList<int>> FBreakPointsList;
    std::unique_ptr<QList<int>> FErrorCompileList;
    std::unique_ptr<QList<int>> FColMarkersList;
    std::unique_ptr<QStringList> FResultCompil;
};
