// The main window as the document windows see it: their settings, the list of documents, the
// save and reload commands on a given window, the status bar and the docked panels. Panels and
// shared components not built yet do nothing or answer null. Also what the opening and the
// frame ask of the window through their own interfaces.

#include "app/commands/commandregistry.h"
#include "app/completion/autocompletion.h"
#include "app/frame/documenttabs.h"
#include "app/frame/mainframe.h"
#include "app/lexers/mainlexers.h"
#include "app/mainwindow/mainform.h"
#include "app/mainwindow/mappanel.h"
#include "app/mainwindow/sidepanels.h"
#include "app/spelling/spellingmenu.h"
#include "documents/window/mdichild.h"
#include "engine/services/macros/macrorecorder.h"
#include "platform/gui/application.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>

bool TMainForm::SpellCheckChecked() const
{
    const QAction *spell = FCommands ? FCommands->Find(QStringLiteral("actSpellCheck")) : nullptr;
    return spell && spell->isChecked();
}

TecDictionary *TMainForm::ecDictionary() const
{
    return FSpelling ? FSpelling->Dictionary() : nullptr;
}

QMenu *TMainForm::EditorPopupMenu() const
{
    return FSpelling ? FSpelling->EditorMenu() : nullptr;
}

QList<TMDIChild *> TMainForm::DocumentWindows() const
{
    QList<TMDIChild *> windows;
    for (QMdiSubWindow *sub : FMdiArea->subWindowList())
        if (auto *child = qobject_cast<TMDIChild *>(sub->widget()))
            windows << child;
    return windows;
}

void TMainForm::BringToFront(TMDIChild &Window)
{
    if (QMdiSubWindow *sub = SubWindowOf(Window)) {
        // The tab set shows a window hidden behind the maximised front one first.
        if (FFrame)
            FFrame->Tabs()->Activate(sub);
        else
            FMdiArea->setActiveSubWindow(sub);
        FLastActive = sub;
    }
}

IMainWindowServices::TSaveResult TMainForm::FileSave1(TMDIChild &Window)
{
    return FHooks.SaveDocument ? FHooks.SaveDocument(Window) : FSaving->FileSave1(Window);
}

// Also reached from the file watcher's timer: a failed read is reported here, never thrown
// into the event loop.
void TMainForm::actRechargerFichier(TMDIChild &Window)
{
    Guarded([&] { ReloadDocument(Window); }, this);
}

void TMainForm::SetDocumentTabImage(TMDIChild &Window, int ImageIndex)
{
    QMdiSubWindow *sub = SubWindowOf(Window);
    if (!sub)
        return;
    // Every key release reports the modified state: an image already shown is left alone, and
    // the style's save icon is made once.
    static const char *const kShown = "korvexTabImage";
    const QVariant shown = sub->property(kShown);
    if (shown.isValid() && shown.toInt() == ImageIndex)
        return;
    sub->setProperty(kShown, ImageIndex);
    ++FTabImageWrites;
    // The tabs show the subwindows' icons: a modified document shows the save image.
    if (ImageIndex >= 0 && FSaveIcon.isNull())
        FSaveIcon = QApplication::style()->standardIcon(QStyle::SP_DialogSaveButton);
    sub->setWindowIcon(ImageIndex < 0 ? QIcon() : FSaveIcon);
}

int TMainForm::LastPieceOf(const TMDIChild &Window) const
{
    const TLargeFileCut *cut = FLargeFiles->PieceCut(Window);
    return cut ? cut->LastPiece : -1;
}

void TMainForm::UpdateStatusBar(TCustomSyntaxMemo *Editor)
{
    // The bar shows the active document: another window's editor (a followed log behind, a
    // document saved by Save All) does not write its figures there.
    if (TMDIChild *active = ActiveChild(); active && Editor && Editor != active->Editeur())
        return;
    // The commands follow the document's selection, page and marks (only what changed).
    UpdateDocumentActions();
    if (FFrame)
        FFrame->UpdateStatusBar(Editor);
    if (FLexers)
        FLexers->UpdateLexerPanel();
    if (ActiveChild() && Editor) {
        LibelleFormatFichier();
    } else {
        // No document: the line-end and coding panels are emptied with the others.
        FEncodings->ClearPanels();
    }
    WriteStatusDump();
}

QString TMainForm::StatusBarText(int Panel) const
{
    if (Panel == 6 || Panel == 7)
        return FEncodings->StatusText(Panel);
    return FFrame ? FFrame->StatusText(Panel) : QString();
}

TLargeFileCut *TMainForm::PieceCut(const TMDIChild &Window)
{
    return FLargeFiles->PieceCut(Window);
}

// The window keeps painting while a large file is rebuilt; input waits for the end, so
// nothing the user does runs in the middle of the save.
TCutProgress TMainForm::RebuildProgress()
{
    return [](int) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return true;
    };
}

void TMainForm::SetGutterColours(TColor Font, TColor Background)
{
    FSettings.Documents.couleurpoliceMarge = Font;
    FSettings.Documents.couleurMarge = Background;
}

void TMainForm::UpdateLexerPanel()
{
    if (FLexers)
        FLexers->UpdateLexerPanel();
}

void TMainForm::CloseActiveDocument()
{
    FSaving->FileClose1();
}

void TMainForm::SetStatusBarImage(int Panel, int ImageIndex)
{
    FStatusImages[Panel] = ImageIndex;
    if (FFrame)
        FFrame->SetStatusImage(Panel, ImageIndex);
}

void TMainForm::SetStatusPanelText(int Panel, const QString &Text)
{
    if (FFrame)
        FFrame->SetStatusPanelText(Panel, Text);
}

void TMainForm::SetStatusSimpleText(bool Simple, const QString &Text)
{
    if (FFrame)
        FFrame->SetStatusSimpleText(Simple, Text);
}

void TMainForm::MoveZoomBy(int Delta)
{
    if (FFrame)
        FFrame->MoveZoomBy(Delta);
}

bool TMainForm::MapPanelVisible() const
{
    return Dock(dkMap)->isVisible();
}

void TMainForm::SyncMapData()
{
    TMDIChild *active = ActiveChild();
    if (!active)
        return;
    if (auto *map = dynamic_cast<IMapPanel *>(FMapPanel.data()); map && MapPanelVisible())
        map->SyncMapData(active->Editeur());
    if (active->PanelMap() && !active->PanelMap()->isHidden())
        active->SyncMap();
}

void TMainForm::SyncMapPos()
{
    TMDIChild *active = ActiveChild();
    if (auto *map = dynamic_cast<IMapPanel *>(FMapPanel.data()); active && map && MapPanelVisible())
        map->SyncMapPos(*active->Editeur());
}

void TMainForm::FileExplorerOpenPath(const QString &Folder, bool ShowPanel)
{
    QDockWidget *dock = Dock(dkExplorateurFic);
    if (ShowPanel && dock->isHidden()) {
        dock->show();
        dock->raise();
        SyncDockActions();
    }
    if (auto *panel = dynamic_cast<IFileExplorerPanel *>(dock->widget());
        panel && dock->isVisible())
        panel->OpenPath(Folder);
}

void TMainForm::BindCodeExplorer(TCustomSyntaxMemo *Editor)
{
    QDockWidget *dock = Dock(dkNavigateur);
    if (auto *panel = dynamic_cast<ICodeExplorerPanel *>(dock->widget());
        panel && dock->isVisible())
        panel->BindCodeExplorer(Editor);
}

void TMainForm::RefreshTodo()
{
    QDockWidget *dock = Dock(dkTodo);
    if (auto *panel = dynamic_cast<ITodoPanel *>(dock->widget()); panel && dock->isVisible())
        panel->initialiser();
}

TMDIChild *TMainForm::ActiveChild() const
{
    QMdiSubWindow *sub = FMdiArea->currentSubWindow();
    if (!sub && FLastActive && FMdiArea->subWindowList().contains(FLastActive.data()))
        sub = FLastActive;
    return sub ? qobject_cast<TMDIChild *>(sub->widget()) : nullptr;
}

QMdiSubWindow *TMainForm::SubWindowOf(const TMDIChild &Window) const
{
    for (QMdiSubWindow *sub : FMdiArea->subWindowList())
        if (sub->widget() == &Window)
            return sub;
    return nullptr;
}

bool TMainForm::FileExplorerShown() const
{
    return Dock(dkExplorateurFic)->isVisible();
}

bool TMainForm::TodoShown() const
{
    return Dock(dkTodo)->isVisible();
}

void TMainForm::AttachLexer(TMDIChild &Child, const QString &Name)
{
    FLexers->AttachOnOpen(Child, Name);
    // The window made last keeps the recorder.
    if (FMacroRecorder)
        FMacroRecorder->SetSyntMemo(Child.Editeur());
}

void TMainForm::SetTabHint(QMdiSubWindow *Sub, const QString &Hint)
{
    if (FFrame)
        FFrame->SetTabHint(Sub, Hint);
}

void TMainForm::FollowActiveDocument()
{
    connect(FMdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *sub) {
        if (sub)
            FLastActive = sub;
        UpdateDocumentActions();
        LibelleFormatFichier();
        // Typing goes to the document just brought forward, not to what the area chose in it.
        if (auto *child = sub ? qobject_cast<TMDIChild *>(sub->widget()) : nullptr)
            child->FocusEditor();
        // Once every part of the window has followed, for the end-to-end test's view.
        QTimer::singleShot(0, this, [this] { WriteStatusDump(); });
    });
}

void TMainForm::UpdateDocumentActions()
{
    FCommands->UpdateState(CommandStateOf(ActiveChild()));
}

void TMainForm::SetLastActive(QMdiSubWindow *Sub)
{
    FLastActive = Sub;
}

void TMainForm::SetAutoCompletion(TAutoCompletion *Completion)
{
    FCompletion = Completion;
}

TAutoCompletion *TMainForm::AutoCompletion() const
{
    return FCompletion.data();
}

void TMainForm::RefreshAutoComplete(const QString &LexerName)
{
    if (FCompletion)
        FCompletion->RefreshAutoComplete(LexerName);
}

TAutoCompletePopup *TMainForm::AutoCompletePopup1() const
{
    return FCompletion ? FCompletion->AutoCompletePopup1() : nullptr;
}

TParamCompletion *TMainForm::ParamCompletion1() const
{
    return FCompletion ? FCompletion->ParamCompletion1() : nullptr;
}

void TMainForm::actFTPTelecharger()
{
    if (QAction *download = FCommands->Find(QStringLiteral("actFTPTelecharger")))
        download->trigger();
}
