// Getting a text into a document window: every way ends in CreateMDIChild. The file is read
// once: its encoding is decided from its beginning before the load.

#include "app/completion/autocompletion.h"
#include "app/documents/openingencoding.h"
#include "app/frame/documenttabs.h"
#include "app/frame/mainframe.h"
#include "app/lexers/mainlexers.h"
#include "app/mainwindow/mainform.h"
#include "documents/fileroutines.h"
#include "documents/history/editinghistory.h"
#include "documents/window/mdichild.h"
#include "documents/window/windowprompts.h"
#include "engine/memo/keys/editorcommands.h"
#include "engine/text/source/embeddedobjects.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/support/engineutils.h"
#include "platform/core/savefile.h"
#include "platform/core/uitext.h"
#include "platform/gui/application.h"

#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSaveFile>
#include <QScopeGuard>
#include <QTabBar>
#include <QTimer>

#include <exception>

namespace {

constexpr qint64 kCopyBlock = 1 << 20;

QString FilePart(const QString &Name)
{
    return QFileInfo(Name).fileName();
}

TTextFormat FormatOfSetting(int formatDefaut)
{
    switch (formatDefaut) {
    case 1:
        return tfNL;
    case 2:
        return tfCR;
    default:
        return tfCR_NL;
    }
}

// The coding of a new document's text from the default encoding setting.
void ApplyDefaultEncoding(TMDIChild &Child, int EncodageDefaut)
{
    TSyntMemoStrings *lines = Child.TextSource()->Lines();
    Child.SetSkipSign(false);
    lines->SkipSignature = false;
    switch (EncodageDefaut) {
    case 0:
        lines->TextCoding = tcAnsi;
        lines->CodePage = 0;
        break;
    case 1:
        lines->TextCoding = tcUnicode;
        lines->CodePage = 0;
        break;
    case 2:
        lines->TextCoding = tcSwapUnicode;
        lines->CodePage = 0;
        break;
    case 3:
        lines->TextCoding = tcUTF8;
        lines->CodePage = 0;
        break;
    case 4:
        lines->TextCoding = tcUTF8;
        lines->CodePage = 0;
        lines->SkipSignature = true;
        Child.SetSkipSign(true);
        break;
    case 5:
        lines->TextCoding = tcAnsi;
        lines->CodePage = 1;
        break;
    default:
        break;
    }
}

} // namespace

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

TMDIChild *TMainForm::NewDocumentWindow(const QString &Name)
{
    auto *child = new TMDIChild(*this);
    child->CreateLists();
    QMdiSubWindow *sub = FMdiArea->addSubWindow(child);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowTitle(FilePart(Name));
    // Ctrl+W is the command that copies the current word; the window menu's "Close" keeps
    // Ctrl+F4 so the two do not cancel each other.
    if (QMenu *menu = sub->systemMenu())
        for (QAction *action : menu->actions())
            if (action->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_W))) {
                QList<QKeySequence> kept = action->shortcuts();
                kept.removeAll(QKeySequence(Qt::CTRL | Qt::Key_W));
                if (!kept.contains(QKeySequence(Qt::CTRL | Qt::Key_F4)))
                    kept.append(QKeySequence(Qt::CTRL | Qt::Key_F4));
                action->setShortcuts(kept);
            }
    return child;
}

void TMainForm::ConfigureDocumentWindow(TMDIChild &Child, const QString &Name, bool Maximised)
{
    Child.SetSynchroAffichage(false);
    Child.AdvOfficeTabSet1()->setTabText(
        0, UiText(QStringLiteral("Libelles"), QStringLiteral("texte"), QStringLiteral("Texte")));
    Child.AdvOfficeTabSet1()->setTabText(
        1, UiText(QStringLiteral("Libelles"), QStringLiteral("hexa"), QStringLiteral("Hexa")));
    Child.Setnomfic(Name);
    Child.SetNewFile(
        !FileExistsNotDir(Name) && FilePart(Name).contains(Fsanstitre, Qt::CaseInsensitive));
    Child.OnTitleChanged = [this](TMDIChild &Sender) { TitreDocumentModifie(Sender); };
    // The text/hex switch: the commands that depend on the page follow.
    connect(&Child, &TMDIChild::AdvOfficeTabSet1Click, this, [this] { UpdateDocumentActions(); });
    Child.Settitre(FilePart(Name));
    Child.setWindowTitle(Name);

    QMdiSubWindow *sub = SubWindowOf(Child);
    // A session places and shows its windows once all are open.
    if (sub && !FRestoringSession) {
        if (Maximised) {
            sub->showMaximized();
        } else {
            sub->showNormal();
            if (posFenTop != -1053)
                sub->setGeometry(posFenLeft, posFenTop, posFenWidth, posFenHeight);
        }
    }

    Child.SetSynchroAFaire(DocumentSettings.minicarte);
    ApplyDefaultEncoding(Child, DocumentSettings.EncodageDefaut);
    Child.TextSource()->Lines()->TextFormat = FormatOfSetting(DocumentSettings.formatDefaut);
    TitreDocumentModifie(Child);
}

bool TMainForm::LoadDocument(TMDIChild &Child, const QString &Name, const QString &Requested)
{
    TWaitCursor wait;
    TSyntaxMemo *editor = Child.Editeur();
    TSyntMemoStrings *lines = editor->Lines();
    if (DocumentSettings.notifierModif)
        Child.StopNotif();
    const TLargeFileCut *cut = Pieces.Find(&Child);
    // Opened once: its head decides the coding, then the same open file is loaded and copied.
    const std::unique_ptr<QFile> file = OpenDocumentForRead(Name);
    // A piece is read in its large file's coding: only the file's first bytes had a mark.
    const std::optional<int> code
        = cut ? PreparePieceLoad(*lines, *cut) : PrepareLoad(*lines, *file, Name);
    try {
        editor->LoadFromFile(Name, *file);
    } catch (const std::exception &e) {
        // The system's reason when it has one (the file cannot be opened or read), else the
        // loader's.
        char byte = 0;
        const bool readable = file->isOpen() && file->seek(0) && file->read(&byte, 1) >= 0;
        const QString reason = readable ? QString::fromUtf8(e.what()) : file->errorString();
        DocumentReport(&Child,
            UiText(QStringLiteral("Messages"), QStringLiteral("chargementImpossible"),
                QStringLiteral("Impossible de charger le fichier $1 : $2"),
                QDir::toNativeSeparators(Name))
                .replace(QLatin1String("$2"), reason));
        return false;
    }
    Child.SetSkipSign(code && *code == -2);

    // A piece is as writable as the large file its save rebuilds.
    const bool readOnly
        = !(QFileInfo(cut ? cut->Original : Name).permissions() & QFileDevice::WriteOwner);
    editor->SetReadOnly(readOnly);
    SetStatusBarImage(9, readOnly ? 61 : 94);
    Child.Setnomfic(Name);
    Child.Setnomficori(Requested);
    if (DocumentSettings.notifierModif)
        Child.StartNotif();
    // Where the user was in this file last time (does nothing with the setting off).
    Child.SetchargeHistorique(true);
    ChargerHistorique(Child, TEditingHistory(TEditingHistory::DefaultFolder()));
    Child.SetchargeHistorique(false);

    if (OpeningOptions.sauvegardeOri) {
        // The copy as the file is now; a failure to write it is reported, the opening goes on.
        const QString copy = Name + OpeningOptions.extensionOrigine;
        if (cut)
            OwnTempFiles.Add(copy); // a piece's copy is in the temporary folder too
        // The copy's name is made up here: a link or another user's file at it is refused.
        Guarded(
            [&] {
                QFile &source = *file;
                QString error;
                const bool copied = source.isOpen() && source.seek(0)
                    && SaveFileSafely(
                        copy,
                        [&](QIODevice &target) {
                            QByteArray block(kCopyBlock, Qt::Uninitialized);
                            for (;;) {
                                const qint64 got = source.read(block.data(), kCopyBlock);
                                if (got <= 0)
                                    return got == 0;
                                if (target.write(block.constData(), got) != got)
                                    return false;
                            }
                        },
                        &error, TSaveName::MadeUp);
                if (!copied)
                    throw EInOutError(
                        UiText(QStringLiteral("Messages"), QStringLiteral("ecritureImpossible"),
                            QStringLiteral("Impossible d'écrire le fichier $1"),
                            QDir::toNativeSeparators(copy))
                        + u'\n'
                        + (source.error() != QFileDevice::NoError ? source.errorString() : error));
            },
            this);
    }

    if (Dock(dkNavigateur)->isVisible())
        BindCodeExplorer(editor);
    if (Dock(dkExplorateurFic)->isVisible())
        FileExplorerOpenPath(QFileInfo(Name).absolutePath(), false);
    if (Dock(dkTodo)->isVisible())
        RefreshTodo();
    return true;
}

void TMainForm::GoToPendingLine(TMDIChild &Child)
{
    if (paramAllerALg.trimmed().isEmpty())
        return;
    bool ok = false;
    const int n = paramAllerALg.trimmed().toInt(&ok);
    QPoint target(0, std::max(0, (ok ? n : 0) - 1));
    TSyntaxMemo *editor = Child.Editeur();
    editor->ExecCommand(int(TEditorCommand::GotoXY), &target);
    editor->setFocus();
    editor->SetSelLength(0);
    paramAllerALg.clear();
}

void TMainForm::CreateMDIChild(const QString &Name)
{
    // The end-to-end checks' view is written once, whichever way the opening ends (not while an
    // exception leaves it: the window may be half made).
    const auto dump = qScopeGuard([this] {
        if (std::uncaught_exceptions() == 0)
            WriteStatusDump();
    });
    DocumentSettings.nbDecoupe = 0;
    // Only a regular file becomes a document: opening a pipe blocks until a writer comes, a
    // device never ends, and the window would save into it.
    if (IsSpecialFile(Name)) {
        DocumentReport(this,
            UiText(QStringLiteral("Messages"), QStringLiteral("pasFichierOrdinaire"),
                QStringLiteral("$1 n'est pas un fichier ordinaire : il ne peut pas être ouvert "
                               "comme document."),
                QDir::toNativeSeparators(Name)));
        paramAllerALg.clear();
        return;
    }
    const QString requested = Name;
    // Read before any window moves: a document window that changes state reports it back.
    const bool maximised = Options.FenetresPleinEcran;
    FquitterYestoAll = FquitterNotoAll = false;

    // Already open: brought forward, and read again when the user wants it. The new path is
    // resolved once, each window keeps its own.
    const QString comparable = TMDIChild::ComparablePath(Name);
    for (TMDIChild *window : DocumentWindows()) {
        // A window showing a piece of this large file shows the file.
        const TLargeFileCut *shown = Pieces.Find(window);
        if (!window->IsTheComparableFile(comparable)
            && !(shown && shown->Original.compare(Name, Qt::CaseInsensitive) == 0))
            continue;
        BringToFront(*window);
        FSessionOpened = SubWindowOf(*window);
        const QString question
            = UiText(QStringLiteral("Messages"), QStringLiteral("rechargerFichier"),
                QStringLiteral("Le fichier $1 est déjà ouvert. Voulez-vous le recharger ?"), Name);
        if (DocumentAsk(window, TDocQuestion::YesNo, question) == TDocAnswer::Yes)
            ReloadDocument(*window);
        paramAllerALg.clear();
        return;
    }

    // A large file is cut, and its first piece is what the window opens; a stopped cut opens
    // nothing.
    QString name = Name;
    std::optional<TLargeFileCut> cut;
    if (IsLargeFileSize(QFileInfo(Name).isFile() ? QFileInfo(Name).size() : 0,
            OpeningOptions.ficVolumineuxTaille)) {
        cut = CutForOpening(Name);
        if (!cut) {
            paramAllerALg.clear();
            return;
        }
        name = cut->PiecePath(0);
    }

    // One untitled, unmodified document takes the file in its place.
    TMDIChild *child = nullptr;
    QString untitled; // the reused window's name, put back when the file cannot be loaded
    const QList<TMDIChild *> windows = DocumentWindows();
    if (windows.size() == 1 && windows[0]->IsNewFile() && !windows[0]->modifie()) {
        child = windows[0];
        untitled = child->nomfic();
        if (QMdiSubWindow *sub = SubWindowOf(*child))
            sub->setWindowTitle(FilePart(name));
    } else {
        child = NewDocumentWindow(name);
    }
    ConfigureDocumentWindow(*child, name, maximised);
    child->pnlVolumineux()->setVisible(cut && cut->LastPiece > 0);
    if (cut)
        RememberPiece(*child, std::move(*cut));
    FSessionOpened = SubWindowOf(*child);
    if (QMdiSubWindow *sub = FSessionOpened; sub && FRestoringSession) {
        FLastActive = sub;
    } else if (sub) {
        FMdiArea->setActiveSubWindow(sub);
        FLastActive = sub;
        // Activation puts back the state of the window it left; the new one is maximised once
        // the frame has settled.
        if (maximised) {
            sub->showMaximized();
            // Only while still in front: a later document opened in the same turn stays there.
            QTimer::singleShot(0, sub, [sub] {
                if (sub->mdiArea() && sub->mdiArea()->activeSubWindow() == sub)
                    sub->showMaximized();
            });
        }
    }

    if (FileExistsNotDir(name)) {
        if (!LoadDocument(*child, name, requested)) {
            UnbindFailedDocument(*child, untitled, maximised);
            FSessionOpened = nullptr;
            paramAllerALg.clear();
            UpdateDocumentActions();
            return;
        }
        AddRecentFile(requested);
    } else
        child->Setnomficori(requested);
    // The lexer lays the text out again and scrolls the caret into view: the top line the
    // history gave the view stays.
    const int top = child->Editeur()->TopLine();
    Lexers()->AttachOnOpen(*child, Name);
    if (child->Editeur()->TopLine() != top)
        child->Editeur()->SetTopLine(top);

    GoToPendingLine(*child);
    mettreAJourCouleursFenetres(false);
    UpdateStatusBar(child->Editeur());
    SyncMapData();
    SyncMapPos();
    child->MAJ();
    child->Setmodifie(false);
    UpdateDocumentActions();
    SettleLayouts();
    // The document opened takes the keys, also when it took the place of the untitled one
    // (no new activation then).
    if (!FRestoringSession && ActiveChild() == child)
        child->FocusEditor();
}

void TMainForm::SettleLayouts()
{
    // A layout request posted while the window is filled (a new tab, a bar whose height
    // changed) would be run after the first paint, and the document would move under the
    // user's eyes: each one, and those it posts in turn, runs now.
    for (int round = 0; round < 4; ++round)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

// A window whose file could not be loaded shows nothing of it and must not save over it: a new
// window closes, a reused untitled one is untitled again.
void TMainForm::UnbindFailedDocument(TMDIChild &Child, const QString &Untitled, bool Maximised)
{
    Pieces.Forget(&Child);
    Child.Editeur()->Lines()->Clear();
    Child.Setmodifie(false);
    if (!Untitled.isEmpty()) {
        ConfigureDocumentWindow(Child, Untitled, Maximised);
        Child.Setnomficori(QString());
        Child.Setmodifie(false);
        return;
    }
    if (QMdiSubWindow *sub = SubWindowOf(Child))
        sub->close();
}

void TMainForm::ActiveFichier(const QString &nomfic)
{
    TMDIChild *active = ActiveChild();
    if (active && !active->pnlVolumineux()->isHidden()) {
        // Another piece of the large file shown in the same window.
        Guarded([&] { active->Editeur()->LoadFromFile(nomfic); }, this);
        active->Setnomfic(nomfic);
        active->Settitre(FilePart(nomfic));
        if (QMdiSubWindow *sub = SubWindowOf(*active))
            sub->setWindowTitle(active->titre());
        return;
    }
    const QString comparable = TMDIChild::ComparablePath(nomfic);
    for (TMDIChild *window : DocumentWindows()) {
        if (window->IsTheComparableFile(comparable) || window->titre() == nomfic) {
            BringToFront(*window);
            return;
        }
    }
    if (FileExistsNotDir(nomfic))
        CreateMDIChild(nomfic);
}

// The sender's own tab follows its title, whichever window is active: a title changed in a
// window behind must not rename the tab in front.
void TMainForm::TitreDocumentModifie(TMDIChild &Window)
{
    QMdiSubWindow *sub = SubWindowOf(Window);
    if (!sub)
        return;
    sub->setWindowTitle(Window.titre());
    const QString hint = Window.nomfic().trimmed().isEmpty() ? Window.titre() : Window.nomfic();
    if (FFrame)
        FFrame->SetTabHint(sub, hint);
}

void TMainForm::ReloadDocument(TMDIChild &Child)
{
    if (!FileExistsNotDir(Child.nomfic()))
        return;
    // Read again in the document's own coding and line-end format.
    TSyntMemoStrings *lines = Child.Editeur()->Lines();
    const bool skip = lines->SkipSignature;
    const TTextFormat format = lines->TextFormat;
    lines->SkipSignature = true;
    try {
        Child.Editeur()->LoadFromFile(Child.nomfic());
    } catch (...) {
        lines->SkipSignature = skip;
        throw;
    }
    lines->SkipSignature = skip;
    lines->TextFormat = format;
    Child.Setmodifie(false);
    UpdateStatusBar(Child.Editeur());
}

void TMainForm::WriteStatusDump()
{
    // The end-to-end test's view of the program: which documents are open, where the caret is.
    const QString path = qEnvironmentVariable("KORVEX_STATUS_FILE");
    if (path.isEmpty())
        return;
    QString text;
    const QList<TMDIChild *> windows = DocumentWindows();
    text += QStringLiteral("documents=%1\n").arg(windows.size());
    for (TMDIChild *window : windows)
        text += QStringLiteral("document=%1\n").arg(window->nomfic());
    if (TMDIChild *active = ActiveChild()) {
        text += QStringLiteral("active=%1\n").arg(active->nomfic());
        text += QStringLiteral("line=%1\n").arg(active->Editeur()->CaretPos().y() + 1);
        text += QStringLiteral("column=%1\n").arg(active->Editeur()->CaretPos().x() + 1);
        text += QStringLiteral("readonly=%1\n").arg(active->Editeur()->ReadOnly() ? 1 : 0);
        text += QStringLiteral("lexer=%1\n").arg(Lexers()->LexerPanelText());
        text += QStringLiteral("top=%1\n").arg(active->Editeur()->TopLine());
        text += QStringLiteral("zoom=%1\n").arg(active->Editeur()->Zoom());
        text += QStringLiteral("modified=%1\n").arg(active->modifie() ? 1 : 0);
    }
    text += QStringLiteral("title=%1\n").arg(windowTitle());
    if (FCompletion)
        text += FCompletion->StatusLines();
    if (FFrame) {
        for (int panel : {0, 1, 2})
            text += QStringLiteral("panel%1=%2\n").arg(panel).arg(FFrame->StatusText(panel));
        const QTabBar *tabs = FFrame->Tabs()->Bar();
        for (int i = 0; i < tabs->count(); ++i) {
            const QRect rect = tabs->tabRect(i);
            const QPoint at = tabs->mapToGlobal(rect.topLeft());
            text += QStringLiteral("tab%1=%2,%3,%4,%5\n")
                        .arg(i)
                        .arg(at.x())
                        .arg(at.y())
                        .arg(rect.width())
                        .arg(rect.height());
        }
    }
    if (const QMenuBar *bar = menuBar(); bar && !bar->actions().isEmpty()) {
        const QRect first = bar->actionGeometry(bar->actions().first());
        const QPoint at = bar->mapToGlobal(first.topLeft());
        text += QStringLiteral("menu=%1,%2,%3,%4\n")
                    .arg(at.x())
                    .arg(at.y())
                    .arg(first.width())
                    .arg(first.height());
    }
    for (int i = 0; i < dkCount; ++i) {
        const QDockWidget *dock = Dock(TDockId(i));
        if (dock->isHidden())
            continue;
        const QPoint at = dock->mapToGlobal(QPoint(0, 0));
        text += QStringLiteral("dock.%1=%2,%3,%4,%5\n")
                    .arg(dock->objectName())
                    .arg(at.x())
                    .arg(at.y())
                    .arg(dock->width())
                    .arg(dock->height());
    }
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(text.toUtf8());
        file.commit();
    }
}
