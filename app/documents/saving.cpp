/*
 * Carries out the save and close commands, the timed save and the save on loss of focus. A manual
 * save goes through EnregistrerDocument, which asks about read-only files, lets EcrireDocument
 * write, then brings the lexer, recent files and popups into line. EcrireDocument rebuilds a large
 * file from its pieces, saves the hex page, or calls WriteText. The writing routines raise on
 * failure, and the command and timer layers turn that into a message. FInRebuild holds back the
 * timer and focus saves during a rebuild, and FInAutoSave keeps timer rounds from nesting.
 */
#include "app/documents/saving.h"

#include "app/settings/configkeys.h"
#include "app/settings/settingsfile.h"

#include "app/settings/settingspaths.h"
#include "common/htmlentities.h"
#include "documents/hex/hexeditor.h"
#include "documents/window/mdichild.h"
#include "engine/services/popups/autocomplete.h"
#include "engine/services/popups/paramcompletion.h"
#include "engine/services/popups/selcharpopup.h"
#include "engine/services/popups/templatepopup.h"
#include "engine/text/chars/textcoding.h"
#include "engine/text/library/lexerlibrary.h"
#include "engine/text/source/embeddedobjects.h"
#include "engine/text/support/engineutils.h"
#include "platform/core/savefile.h"
#include "platform/core/uitext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTimer>

#include <algorithm>

namespace {

const QString kMessages = QStringLiteral("Messages");

// The program's own Exception hands over its text as a QString; the what() of another exception is
// bytes, read here in the locale's coding.
QString ErrorText(const std::exception &Error)
{
    if (const auto *e = dynamic_cast<const Exception *>(&Error))
        return e->Message();
    return QString::fromLocal8Bit(Error.what());
}

[[noreturn]] void ThrowWriteFailure(const QString &FileName, const QString &Why)
{
    throw EFCreateError(
        UiText(kMessages, QStringLiteral("ecritureImpossible"),
            QStringLiteral("Impossible d'écrire le fichier $1"), QDir::toNativeSeparators(FileName))
        + (Why.isEmpty() ? QString() : QStringLiteral(" : ") + Why));
}

// Tabs and other control characters count as blanks, as does the space; a no-break space (160)
// does not.
bool IsTrailingBlank(QChar C)
{
    return C.unicode() <= 32 && C != u'\r' && C != u'\n';
}

} // namespace

QString DefaultAutoSaveFolder()
{
    return QDir(UserDataDir()).filePath(QStringLiteral("autosave"));
}

// Works in one pass: each line break first trims the line before it, and lineStart stops the
// trimming from eating an earlier break. "a \r\n  \nb\t" becomes "a\r\n\nb": the \n of the \r\n
// finds an empty line and trims nothing.
QString StripTrailingBlanks(const QString &Text)
{
    QString out;
    out.reserve(Text.size());
    qsizetype lineStart = 0;
    const auto chop = [&] {
        qsizetype end = out.size();
        while (end > lineStart && IsTrailingBlank(out.at(end - 1)))
            --end;
        out.truncate(end);
    };
    for (const QChar c : Text) {
        if (c == u'\r' || c == u'\n') {
            chop();
            out.append(c);
            lineStart = out.size();
        } else {
            out.append(c);
        }
    }
    // The last line may have no break after it to trigger its trimming.
    chop();
    return out;
}

TDocumentSaving::TDocumentSaving(IDocumentHost &Host, QObject *Parent)
    : QObject(Parent), FHost(Host)
{
    // The timer is only prepared here; ApplySettings gives it its interval and starts it.
    FAutoSave = new QTimer(this);
    FAutoSave->setTimerType(Qt::VeryCoarseTimer);
    connect(FAutoSave, &QTimer::timeout, this, &TDocumentSaving::thAutoSaveTimer);
    // Without a GUI application there is no state to follow. With one, the present state is read
    // first, so that the first change is compared with the real state and not with the field's
    // default.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        FAppState = QGuiApplication::applicationState();
        connect(app, &QGuiApplication::applicationStateChanged, this,
            &TDocumentSaving::ApplicationStateChanged);
    }
}

TDocumentSaving::~TDocumentSaving() = default;

// --- tests on a window ---

bool TDocumentSaving::PathBoxUntitled(const TMDIChild &Window) const
{
    const QString text = Window.eNomFic()->text().trimmed();
    // An empty label must be ruled out before the search: every text contains the empty text, so
    // every document would pass for untitled.
    const QString word = FHost.sanstitre();
    return text.isEmpty() || (!word.isEmpty() && text.contains(word, Qt::CaseSensitive));
}

bool TDocumentSaving::FileNameUntitled(const TMDIChild &Window) const
{
    const QString name = Window.nomfic().trimmed();
    const QString word = FHost.sanstitre();
    return name.isEmpty() || (!word.isEmpty() && name.contains(word, Qt::CaseInsensitive));
}

bool TDocumentSaving::HexPageActive(const TMDIChild &Window)
{
    return Window.AdvOfficePager1()->currentIndex() == 1;
}

bool TDocumentSaving::ShowsPiece(const TMDIChild &Window) const
{
    return FHost.PieceCut(Window) != nullptr;
}

// --- the save commands ---

TDocumentSaving::TSaveResult TDocumentSaving::FileSave1()
{
    TMDIChild *window = FHost.ActiveDocument();
    return window ? FileSave1(*window) : TSaveResult::Cancelled;
}

TDocumentSaving::TSaveResult TDocumentSaving::FileSave1(TMDIChild &Window)
{
    // A document without a name of its own has no file to write to, so Save turns into Save As.
    if (PathBoxUntitled(Window))
        return FileSaveAs1(Window);
    const TSaveResult result = EnregistrerDocument(Window, Window.nomfic());
    Window.Editeur()->Invalidate();
    return result;
}

TDocumentSaving::TSaveResult TDocumentSaving::FileSaveAs1()
{
    TMDIChild *window = FHost.ActiveDocument();
    return window ? FileSaveAs1(*window) : TSaveResult::Cancelled;
}

TDocumentSaving::TSaveResult TDocumentSaving::FileSaveAs1(TMDIChild &Window)
{
    TSyntaxManager *library = Window.Services().SyntaxManager1();
    const QString filter
        = library ? library->GetFilesFilter() : QStringLiteral("Tous les fichiers (*.*)|*.*|");
    // An empty name leaves the result at Cancelled, as does an answer other than Yes to the
    // overwrite question; nothing is written in either case.
    const QString name = FHost.AskSaveAsName(Window, filter);
    TSaveResult result = TSaveResult::Cancelled;
    if (!name.isEmpty()) {
        if (QFileInfo::exists(name)) {
            const QString question = UiText(kMessages, QStringLiteral("ecraser"),
                QStringLiteral("Le fichier « $1 » existe déjà. Voulez-vous le remplacer ?"), name);
            if (FHost.AskSave(TSaveQuestion::Overwrite, question) == TSaveAnswer::Yes)
                result = EnregistrerDocument(Window, name);
        } else {
            result = EnregistrerDocument(Window, name);
        }
    }
    Window.Editeur()->SetReadOnly(false);
    Window.Services().SetStatusBarImage(9, 94);
    Window.Editeur()->Invalidate();
    return result;
}

TDocumentSaving::TSaveResult TDocumentSaving::actSaveAll()
{
    bool failed = false;
    bool cancelled = false;
    // Saving can open dialogs, and a window may be destroyed while one is up. Its QPointer then
    // turns null and the loop passes over it, where a plain pointer would dangle.
    QList<QPointer<TMDIChild>> windows;
    for (TMDIChild *window : FHost.DocumentWindows())
        windows << window;
    for (const QPointer<TMDIChild> &window : windows) {
        if (!window)
            continue;
        FHost.BringToFront(*window);
        switch (FileSave1(*window)) {
        case TSaveResult::Saved:
            break;
        case TSaveResult::Failed:
            failed = true;
            break;
        case TSaveResult::Cancelled:
            cancelled = true;
            break;
        }
    }
    // One failure outweighs a cancellation, whatever their order: Saved, Failed, Cancelled gives
    // Failed. The loop goes on after either, so the other windows still get their save.
    return failed ? TSaveResult::Failed : cancelled ? TSaveResult::Cancelled : TSaveResult::Saved;
}

TDocumentSaving::TSaveResult TDocumentSaving::EnregistrerDocument(
    TMDIChild &Window, const QString &FileName)
{
    // The owner's write permission stands for the read-only attribute.
    const QFileInfo target(FileName);
    // A name with no file behind it yet skips the question.
    if (target.isFile() && !(target.permissions() & QFileDevice::WriteOwner)) {
        const QString question = UiText(kMessages, QStringLiteral("lectureSeule"),
            QStringLiteral("Le fichier « $1 » est en lecture seule. Voulez-vous enlever "
                           "l'attribut lecture seule et l'enregistrer ?"),
            FileName);
        if (FHost.AskSave(TSaveQuestion::ReadOnly, question) != TSaveAnswer::Yes)
            return TSaveResult::Cancelled;
        // Adds the one bit and keeps the other permissions as they were.
        if (!QFile::setPermissions(FileName, target.permissions() | QFileDevice::WriteOwner)) {
            FHost.ShowError(UiText(kMessages, QStringLiteral("enleverLectureSeule"),
                QStringLiteral("Impossible d'enlever l'attribut lecture seule de « $1 »."),
                FileName));
            return TSaveResult::Failed;
        }
    }

    TWaitCursor wait;
    // These three are read before the write because EcrireDocument gives the document its new
    // name: afterwards neither the old extension nor the untitled state could be told.
    const QString oldName = Window.nomfic();
    const bool wasUntitled = FileNameUntitled(Window);
    const int topLine = Window.Editeur()->TopLine();
    try {
        EcrireDocument(Window, FileName);
    } catch (const std::exception &e) {
        FHost.ShowError(ErrorText(e));
        return TSaveResult::Failed;
    }
    // The lexer follows the new extension only once the document has that name.
    if (QFileInfo(FileName).suffix().compare(QFileInfo(oldName).suffix(), Qt::CaseInsensitive) != 0)
        SwitchLexer(Window, FileName);
    // For a piece the list gets the large file, not the piece file in the temporary folder.
    // EcrireDocument has just set nomficori to the file it rebuilt, so a Save As lists the new
    // name.
    FHost.AddRecentFile(ShowsPiece(Window) ? Window.nomficori() : FileName);
    // The name has to have lost the untitled word: a document saved under a name that still holds
    // it keeps its recovery copy, as the automatic save goes on treating it as untitled.
    if (wasUntitled && !FileNameUntitled(Window)) {
        Window.SetNewFile(false);
        // The document is on disk under its name: its recovery copy has served.
        const auto copy = FAutoSavePaths.find(&Window);
        if (copy != FAutoSavePaths.end()) {
            QFile::remove(copy->second);
            FAutoSavePaths.erase(copy);
        }
    }
    AfterSave(Window, topLine);
    return TSaveResult::Saved;
}

void TDocumentSaving::SwitchLexer(TMDIChild &Window, const QString &FileName)
{
    TSyntaxManager *library = Window.Services().SyntaxManager1();
    if (!library)
        return;
    // A file name no lexer claims gets the one called "Defaut".
    TSyntAnalyzer *lexer = library->AnalyzerForFile(FileName);
    if (!lexer)
        lexer = library->FindAnalyzer(QStringLiteral("Defaut"));
    Window.TextSource()->SetSyntaxAnalyzer(lexer);
}

void TDocumentSaving::AfterSave(TMDIChild &Window, int TopLine)
{
    IMainWindowServices &services = Window.Services();
    TSyntaxMemo *editor = Window.Editeur();
    TSyntaxManager *library = services.SyntaxManager1();
    // The current lexer is set before the auto-completion refresh below, which takes its lexer
    // name from it.
    if (library)
        library->SetCurrentLexer(Window.TextSource()->SyntaxAnalyzer());
    if (TAutoCompletePopup *popup = services.AutoCompletePopup1())
        popup->SetSyntMemo(editor);
    if (library && library->CurrentLexer())
        services.RefreshAutoComplete(library->CurrentLexer()->LexerName());
    if (TParamCompletion *popup = services.ParamCompletion1())
        popup->SetSyntMemo(editor);
    if (TTemplatePopup *popup = services.TemplatePopup1())
        popup->SetSyntMemo(editor);
    if (TecSelCharPopup *popup = services.ecSelCharPopup1())
        popup->SetSyntMemo(editor);
    services.UpdateStatusBar(editor);
    // TopLine was read before the write, so the view returns to where the user had it, even if the
    // save options replaced the text.
    editor->SetTopLine(TopLine);
    services.RefreshTodo();
}

// --- writing ---

void TDocumentSaving::EcrireDocument(TMDIChild &Window, const QString &FileName)
{
    // The watcher is paused around this document's own write only, and runs again whatever
    // the outcome, on the name the document has then.
    const bool watch = Window.Services().Settings().notifierModif;
    if (watch)
        Window.StopNotif();
    // A guard, because the write below can raise: the watcher must come back then too. After a
    // failure the document still has its old name, after a success the new one, and that is the
    // file watched.
    const auto restart = qScopeGuard([&] {
        if (!watch || !QFileInfo(Window.nomfic()).isFile())
            return;
        // This runs in the guard's destructor, perhaps while another exception is on its way: one
        // leaving it would terminate the program.
        try {
            Window.StartNotif();
        } catch (const std::exception &) {
            // The file went between the test and the start: there is nothing to watch.
        }
    });

    const bool hex = HexPageActive(Window);
    const bool piece = ShowsPiece(Window);
    // The options work on the text, so the hex page, which saves its own content, goes without
    // them.
    if (!hex)
        ApplySaveOptions(Window);
    if (piece) {
        // A Save As of a piece rebuilds the whole file under the new name; the document keeps
        // showing its piece.
        TLargeFileCut &cut = *FHost.PieceCut(Window);
        // A plain Save passes the piece's own path, which must not become the rebuilt file: the
        // target is then cut.Original. A Save As to another path makes that path the target.
        const bool samePiece = QFileInfo(FileName) == QFileInfo(Window.nomfic());
        const QString target = samePiece ? cut.Original : FileName;
        ReassemblerDecoupes(Window, target);
        // Set only after the rebuild has returned, so a failed one leaves the cut on its old file.
        // From here on a plain Save of the piece rebuilds the new file.
        cut.Original = target;
        Window.Setnomficori(target);
    } else if (hex) {
        Window.editeurHexa()->SaveToFile(FileName);
    } else {
        WriteText(Window, FileName);
    }

    // A piece keeps its piece file as name and title; the next save recognises it by that path.
    if (!piece) {
        Window.Setnomfic(FileName);
        Window.Settitre(QFileInfo(FileName).fileName());
    }
    // A raise above skips these lines, which is what keeps an unsaved document marked as modified.
    // Keep them after the write.
    Window.Editeur()->SetModified(false);
    if (hex)
        Window.editeurHexa()->SetModified(false);
    Window.Setmodifie(false);
}

void TDocumentSaving::ApplySaveOptions(TMDIChild &Window)
{
    const TSaveSettings &settings = FHost.SaveSettings();
    if (!settings.ConvertirHTMLSave && !settings.SupprEspaceFinLg)
        return;
    TSyntaxMemo *editor = Window.Editeur();
    const QString before = editor->Lines()->Text();
    QString after = before;
    // Conversion comes first, so the trimming sees the text as it will be written.
    if (settings.ConvertirHTMLSave)
        after = TexteVersHTMLSaufBalises(after);
    if (settings.SupprEspaceFinLg)
        after = StripTrailingBlanks(after);
    // With nothing to change, the editor is left alone and gains no empty undo step.
    if (after == before)
        return;
    // One undoable change that stays in the editor; the caret stays where it was.
    const QPoint caret = editor->CaretPos();
    editor->ReplaceText(0, int(before.size()), after);
    editor->SetCaretPos(caret);
}

void TDocumentSaving::WriteText(TMDIChild &Window, const QString &FileName)
{
    TSyntMemoStrings &lines = *Window.TextSource()->Lines();
    // A document marked UTF-8 without a mark is written without one.
    const bool oldSkip = lines.SkipSignature;
    // SkipSignature belongs to the document's lines and outlasts this call, so the guard below
    // puts the old value back, also when the write raises.
    if (Window.SkipSign() && lines.TextCoding == tcUTF8)
        lines.SkipSignature = true;
    const auto restore = qScopeGuard([&] { lines.SkipSignature = oldSkip; });

    // Characters the coding cannot hold would be written as replacements: the file is left
    // as it was instead, and the document stays modified.
    bool replaced = false;
    QString error;
    bool saved = false;
    try {
        saved = SaveFileSafely(
            FileName,
            [&](QIODevice &file) {
                // Returning false makes the safe writer give up the new content. The flag is kept
                // outside the callback to tell this case from a disk error.
                replaced = lines.SaveToStream(file, lines.Encoding());
                return !replaced;
            },
            &error);
    } catch (const EUndecodedBytesError &) {
        // The same exception type goes on, now with a text that names the file.
        throw EUndecodedBytesError(UiText(kMessages, QStringLiteral("UndecodedBytes"),
            QStringLiteral(
                "« $1 » contenait des octets illisibles dans son codage, remplacés à "
                "l'ouverture. Enregistrer le texte modifié dans ce codage les perdrait : "
                "le fichier n'a pas été modifié. Choisissez un autre codage pour "
                "l'enregistrer."),
            FileName));
    }
    // Tested before saved: lost characters make saved false as well, and the user would otherwise
    // read of a write failure instead of being told to choose another coding.
    if (replaced)
        throw EWriteError(UiText(kMessages, QStringLiteral("caracteresPerdus"),
            QStringLiteral("« $1 » n'a pas été enregistré : le texte contient des caractères que "
                           "son codage ne peut pas représenter. Choisissez un autre codage pour "
                           "l'enregistrer."),
            FileName));
    if (!saved)
        ThrowWriteFailure(FileName, error);
}

void TDocumentSaving::ReassemblerDecoupes(TMDIChild &Window, const QString &Target)
{
    const TLargeFileCut *cut = FHost.PieceCut(Window);
    // The piece shown must be one of its cut's: anything else would be joined to the wrong
    // file.
    bool known = false;
    // Piece numbers run from 0 to LastPiece inclusive, so a LastPiece of 2 allows three paths.
    // Without a cut the loop does not run and known stays false, so the throw below also
    // guarantees that cut is not null when it is used at the end.
    for (int number = 0; cut && number <= cut->LastPiece && !known; ++number)
        known = QFileInfo(cut->PiecePath(number)) == QFileInfo(Window.nomfic());
    if (!known)
        throw EFOpenError(UiText(kMessages, QStringLiteral("decoupeInconnue"),
            QStringLiteral("« $1 » n'est pas un morceau du fichier découpé : le fichier n'a pas "
                           "été reconstruit."),
            Window.nomfic()));
    TWaitCursor wait;
    if (HexPageActive(Window)) {
        Window.editeurHexa()->SaveToFile(Window.nomfic());
    } else {
        // The piece in the large file's own coding, without a mark: the cut keeps that.
        TSyntMemoStrings &lines = *Window.TextSource()->Lines();
        const bool oldSkip = lines.SkipSignature;
        // WriteText skips the mark by itself only for UTF-8 documents flagged that way; a piece
        // needs it skipped in any coding. WriteText's own guard restores the true set here, and
        // the guard below then restores the document's value.
        lines.SkipSignature = true;
        const auto restore = qScopeGuard([&] { lines.SkipSignature = oldSkip; });
        WriteText(Window, Window.nomfic());
    }
    // Raised only for the rebuild, whose progress callback may let events run: a timer tick or a
    // loss of focus then could write a piece while the pieces are being joined. The piece itself
    // is already on disk, and had its write failed, the rebuild would not have started.
    FInRebuild = true;
    const auto done = qScopeGuard([this] { FInRebuild = false; });
    RebuildLargeFile(*cut, Target, FHost.RebuildProgress());
}

// --- automatic save ---

void TDocumentSaving::ApplySettings()
{
    const TSaveSettings &settings = FHost.SaveSettings();
    // The upper limit keeps the milliseconds within an int: 35000 * 60000 is 2,100,000,000, below
    // 2,147,483,647.
    const int minutes = std::clamp(settings.TimerSauvegardeAuto, 1, 35000);
    FAutoSave->setInterval(minutes * 60000);
    // The raw setting is tested, not the clamped one: 0 gives an interval of one minute but leaves
    // the timer stopped. Starting a running timer begins its wait again.
    if (settings.SauvegardeAuto && settings.TimerSauvegardeAuto > 0)
        FAutoSave->start();
    else
        FAutoSave->stop();
}

void TDocumentSaving::thAutoSaveTimer()
{
    // A failure report is a modal box: a tick while it is open does not start another round.
    if (FInAutoSave || FInRebuild)
        return;
    FInAutoSave = true;
    const auto done = qScopeGuard([this] { FInAutoSave = false; });
    // The list is copied as guarded pointers because a round can show an error box, during which a
    // window may be closed.
    QList<QPointer<TMDIChild>> windows;
    for (TMDIChild *window : FHost.DocumentWindows())
        windows << window;
    for (const QPointer<TMDIChild> &window : windows)
        if (window && window->modifie())
            AutoSave(*window);
}

void TDocumentSaving::AutoSave(TMDIChild &Window)
{
    try {
        if (FileNameUntitled(Window)) {
            // A recovery copy: the document keeps no name and stays modified, so closing it
            // still asks and a manual save still asks for a name.
            const QString path = ClaimAutoSavePath(Window);
            if (HexPageActive(Window)) {
                Window.editeurHexa()->SaveToFile(path);
            } else {
                ApplySaveOptions(Window);
                WriteText(Window, path);
            }
        } else {
            // Nobody is there to be asked about the read-only attribute: such a file waits for
            // a manual save.
            const QFileInfo file(Window.nomfic());
            if (file.isFile() && !(file.permissions() & QFileDevice::WriteOwner))
                return;
            // A named document gets the full write, so it ends up marked as saved, unlike the
            // recovery copy above.
            EcrireDocument(Window, Window.nomfic());
        }
        // A success clears the mark, so a later failure is reported again.
        FAutoSaveFailed.remove(&Window);
    } catch (const std::exception &e) {
        // A window that fails at each tick brings up one message, not one per tick. The mark is
        // set before the message is shown, so it already holds while the box is open.
        if (FAutoSaveFailed.contains(&Window))
            return;
        FAutoSaveFailed.insert(&Window);
        FHost.ShowError(ErrorText(e));
    }
}

QString TDocumentSaving::AutoSavePath(const TMDIChild &Window) const
{
    const auto found = FAutoSavePaths.find(&Window);
    return found == FAutoSavePaths.end() ? QString() : found->second;
}

QString TDocumentSaving::ClaimAutoSavePath(TMDIChild &Window)
{
    // A window keeps the path it first claimed, so later rounds overwrite its own copy instead of
    // leaving a new file each time.
    const auto found = FAutoSavePaths.find(&Window);
    if (found != FAutoSavePaths.end())
        return found->second;

    const QString folder = FHost.AutoSaveFolder();
    if (!QDir().mkpath(folder))
        ThrowWriteFailure(folder, QString());
    // Leaves the folder open to its owner only. mkpath also succeeds on a folder that already
    // exists, so this is applied to an old one too.
    QFile::setPermissions(
        folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QString base = Window.titre().trimmed();
    // The title becomes a single file name: "a/b" turns into "a_b" and not into a file b in a
    // folder a. A null character cannot stand in a path, and "." and ".." name folders.
    base.replace(u'/', u'_');
    base.remove(QChar(0));
    if (base.isEmpty() || base == u"." || base == u"..")
        base = FHost.sanstitre().isEmpty() ? QStringLiteral("document") : FHost.sanstitre();
    // The name is claimed by creating the file, so neither another document nor another
    // running instance can take it too.
    for (int n = 1; n < 10000; ++n) {
        // The first try is the bare title; if "notes" is taken, the next is "notes (2)".
        const QString name = n == 1 ? base : QStringLiteral("%1 (%2)").arg(base).arg(n);
        const QString path = QDir(folder).filePath(name);
        QFile claim(path);
        // NewOnly makes the open fail on an existing file, so test and creation are one step.
        if (claim.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            claim.close();
            FAutoSavePaths[&Window] = path;
            // The entry must go with the window, since a later window could be created at the same
            // address and would inherit its file. The unique connection keeps a second claim by
            // the same window from connecting again.
            connect(
                &Window, &QObject::destroyed, this, &TDocumentSaving::Forget, Qt::UniqueConnection);
            return path;
        }
        // A failure with no file there is not a taken name but, for example, a folder that cannot
        // be written: further numbers would fail alike.
        if (!QFileInfo::exists(path))
            ThrowWriteFailure(path, claim.errorString());
    }
    // Reached when all 9999 names are taken.
    ThrowWriteFailure(QDir(folder).filePath(base), QString());
}

// By the time destroyed is sent, the TMDIChild part is gone, so the pointer serves only as a key
// and must not be cast back. The recovery file itself stays on disk.
void TDocumentSaving::Forget(QObject *Window)
{
    FAutoSavePaths.erase(Window);
    FAutoSaveFailed.remove(Window);
}

void TDocumentSaving::ApplicationStateChanged(Qt::ApplicationState State)
{
    // Only the step out of the active state counts: active to inactive saves, inactive to hidden
    // does not. The new state is stored before the save, so a change arriving during it is
    // compared with the right one.
    const bool wasActive = FAppState == Qt::ApplicationActive;
    FAppState = State;
    if (wasActive && State != Qt::ApplicationActive)
        ApplicationEvents1Deactivate();
}

void TDocumentSaving::ApplicationEvents1Deactivate()
{
    if (!FHost.SaveSettings().SauvegardeDesactivation || FInRebuild)
        return;
    // Only the active document is saved. An untitled one is left out because FileSave1 would open
    // the Save As dialog just as the user turns to another program.
    TMDIChild *window = FHost.ActiveDocument();
    if (window && window->modifie() && !PathBoxUntitled(*window))
        FileSave1(*window);
}

// --- closing ---

bool TDocumentSaving::FileClose1Enabled() const
{
    return FHost.ActiveDocument() != nullptr;
}

bool TDocumentSaving::actCloseAllEnabled() const
{
    return !FHost.DocumentWindows().isEmpty();
}

void TDocumentSaving::FileClose1()
{
    TMDIChild *window = FHost.ActiveDocument();
    if (!window)
        return;
    // Taken before the close, as the window may no longer exist afterwards.
    IMainWindowServices &services = window->Services();
    FHost.CloseDocument(*window);
    services.SetquitterYestoAll(false);
    services.SetquitterNotoAll(false);
}

namespace {

// The close-all answers hold for one close-all only.
void ResetCloseAnswers(IMainWindowServices &Services)
{
    Services.SetquitterYestoAll(false);
    Services.SetquitterNotoAll(false);
}

} // namespace

void TDocumentSaving::actCloseAll()
{
    QList<QPointer<TMDIChild>> windows;
    for (TMDIChild *window : FHost.DocumentWindows())
        windows << window;
    if (windows.isEmpty())
        return;
    // The reference is used again after the windows have closed, so the services must outlive
    // them.
    IMainWindowServices &services = windows.first()->Services();
    ResetCloseAnswers(services);
    // A window that stays (Cancel, a failed save) stops the closing of the others.
    for (const QPointer<TMDIChild> &window : windows)
        if (window && !FHost.CloseDocument(*window))
            break;
    ResetCloseAnswers(services);
}

void TDocumentSaving::actCloseAllExcept()
{
    // This stays a plain pointer while the others close, so at the end it is looked up by address
    // in the current list before it is used.
    TMDIChild *active = FHost.ActiveDocument();
    if (!active)
        return;
    IMainWindowServices &services = active->Services();
    QList<QPointer<TMDIChild>> windows;
    for (TMDIChild *window : FHost.DocumentWindows())
        windows << window;
    ResetCloseAnswers(services);
    // Every other window, from the last to the first, whatever its file name: two untitled
    // documents share an empty one.
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        // Null when the window went away while an earlier one was closing.
        TMDIChild *window = it->data();
        if (window && window != active && !FHost.CloseDocument(*window))
            break;
    }
    ResetCloseAnswers(services);
    // A close question brought each modified window to the front in turn: the kept document
    // comes back there.
    if (active && FHost.DocumentWindows().contains(active))
        FHost.BringToFront(*active);
}

// The values are taken as they stand in the file; ApplySettings limits the minutes and needs a 0
// or negative number unchanged to keep the timer off.
TSaveSettings ReadSaveSettings(TSettingsFile &settings)
{
    TSaveSettings s;
    s.ConvertirHTMLSave = ReadConfigValue(settings, &TConfig::ConvertirHTMLSave);
    s.SupprEspaceFinLg = ReadConfigValue(settings, &TConfig::SupprEspaceFinLg);
    s.SauvegardeAuto = ReadConfigValue(settings, &TConfig::SauvegardeAuto);
    s.TimerSauvegardeAuto = ReadConfigValue(settings, &TConfig::TimerSauvegardeAuto);
    s.SauvegardeDesactivation = ReadConfigValue(settings, &TConfig::SauvegardeDesactivation);
    return s;
}
