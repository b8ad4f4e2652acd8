/*
 * Turns drops on the main window into opened documents or inserted text. The event filter looks
 * for local files first and tries the panels' private formats only when there are none. Dropped
 * files are then handled one by one, as templates or as documents to open, while a panel's payload
 * is first turned into paths. The filter asks for the drop target anew at each drop of files, so
 * the callbacks and the templates path are those of that moment.
 */
#include "app/drops/filedrops.h"

#include "app/drops/droptemplates.h"
#include "documents/window/editorhandlers.h"
#include "documents/window/editorhandlers_text.h"
#include "documents/window/mainwindowservices.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace {

using editordrops::Has;
using editordrops::PayloadLines;

// Fills and inserts the file's templates; false when no header lists its extension.
bool InsertTemplates(const QString &File, const TFileDropTarget &Target)
{
    // The templates file is read again for each dropped file, so an edit counts from the next one.
    // A failed read throws, and DropFiles catches it. The result tells the caller whether the file
    // is dealt with: true also covers a file left alone, which must not be opened instead.
    const QList<TDropTemplate> matching = MatchingTemplates(ReadDragDropIni(Target.IniPath), File);
    if (matching.isEmpty())
        return false;
    TDropFacts facts;
    facts.FileName = File;
    facts.ActiveFolder = Target.ActiveFolder ? Target.ActiveFolder() : QString();
    // One reading of the picture for every template of the file.
    std::optional<std::optional<QSize>> size;
    // The outer optional is empty until the first reading, the inner one when the picture cannot
    // be read, so a failure is remembered too. The lambda refers to locals, so facts must not
    // outlive this call.
    facts.ImageSize = [&size, &File] {
        if (!size)
            size = DroppedImageSize(File);
        return *size;
    };
    // Every template is filled in before the first one is inserted. If the second needs a picture
    // size that cannot be read, the first has not yet changed the document.
    QStringList texts;
    for (const TDropTemplate &entry : matching) {
        const std::optional<QString> text = ExpandDropTemplate(entry.Template, facts);
        if (!text)
            return true; // the picture cannot be read: the file is left alone
        texts << *text;
    }
    for (const QString &text : texts)
        Target.InsertText(text);
    return true;
}

} // namespace

QStringList DroppedFiles(const QMimeData *Data)
{
    QStringList files;
    if (!Data || !Data->hasUrls())
        return files;
    // Web links and other remote addresses are passed over, so a drop holding only those gives an
    // empty list.
    for (const QUrl &url : Data->urls())
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            files << QFileInfo(url.toLocalFile()).absoluteFilePath();
    return files;
}

void DropFiles(const QStringList &Files, const TFileDropTarget &Target)
{
    for (const QString &file : Files) {
        // A folder is not a document.
        if (QFileInfo(file).isDir())
            continue;
        // An unset HasActiveDocument counts as no document. The file test makes a missing
        // templates file mean "open the file", where reading it would throw and skip the file.
        const bool templates = Target.HasActiveDocument && Target.HasActiveDocument()
            && QFileInfo(Target.IniPath).isFile();
        bool handled = false;
        if (templates) {
            try {
                handled = InsertTemplates(file, Target);
            } catch (const std::exception &) {
                continue; // this file only; the next one is handled
            }
        }
        // Reached without templates or when no header lists the extension. With only ".png"
        // listed, dropping "a.png" and "b.txt" on an active document inserts text for the first
        // and opens the second.
        if (!handled)
            Target.Open(file);
    }
}

bool AcceptsPanelDrop(const QMimeData *Data)
{
    using namespace editordrops;
    return Has(Data, FileTreeMime) || Has(Data, FtpListMime) || Has(Data, ListViewMime)
        || Has(Data, ProjectTreeMime);
}

bool DropFromPanel(const QMimeData *Data, IMainWindowServices &Services)
{
    using namespace editordrops;
    // Past this test the result is true even if nothing is opened: it says that the drag came from
    // a panel, and the event filter refuses the drop only on false.
    if (!AcceptsPanelDrop(Data))
        return false;
    if (Has(Data, FileTreeMime)) {
        const QFileInfo info(Payload(Data, FileTreeMime));
        if (info.filePath().isEmpty())
            return true;
        if (info.isFile()) {
            Services.CreateMDIChild(info.absoluteFilePath());
        } else if (info.isDir()) {
            // The folder's files, hidden ones included, by name; not its sub-folders.
            const QFileInfoList entries = QDir(info.absoluteFilePath())
                                              .entryInfoList(QDir::Files | QDir::Hidden
                                                      | QDir::System | QDir::NoDotAndDotDot,
                                                  QDir::Name);
            for (const QFileInfo &entry : entries)
                Services.CreateMDIChild(entry.absoluteFilePath());
        }
    } else if (Has(Data, FtpListMime)) {
        const QStringList names = PayloadLines(Data, FtpListMime);
        if (names.isEmpty())
            return true;
        // The download has to come before the search below, which looks for the entries in the
        // download folder. Names that give no path, or have no file there, are skipped.
        Services.actFTPTelecharger();
        const QString folder = Services.FTPDownloadFolder();
        for (const QString &name : names) {
            const std::optional<QString> target = FtpDropTarget(folder, name);
            if (target && QFileInfo(*target).isFile())
                Services.CreateMDIChild(*target);
        }
    } else if (Has(Data, ProjectTreeMime)) {
        const QString project = Services.ProjetRep();
        if (project.isEmpty())
            return true;
        const QDir root(project);
        // The path is cleaned before it is compared: with the project in "/p/app", "src/../../x"
        // becomes "/p/x", which is "../x" from the root and is skipped. Absolute entries need
        // their own test, as filePath() returns them unchanged, without the root.
        for (const QString &relative : PayloadLines(Data, ProjectTreeMime)) {
            // Entries stay inside the project folder.
            const QString path = QDir::cleanPath(root.filePath(relative));
            if (QFileInfo(relative).isAbsolute()
                || root.relativeFilePath(path).startsWith(QLatin1String("..")))
                continue;
            Services.CreateMDIChild(path);
        }
    }
    return true;
}

// The window becomes the filter's parent and deletes it, so the creator need not keep it. Services
// is held by reference and must outlive the filter.
TMainDropFilter::TMainDropFilter(
    QWidget &Window, IMainWindowServices &Services, std::function<TFileDropTarget()> Target)
    : QObject(&Window), FServices(Services), FTarget(std::move(Target))
{
    // Without this Qt sends the window no drag events, and the filter would have nothing to see.
    Window.setAcceptDrops(true);
    Window.installEventFilter(this);
}

bool TMainDropFilter::eventFilter(QObject *Watched, QEvent *Event)
{
    switch (Event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
        auto *drag = static_cast<QDragMoveEvent *>(Event);
        if (!DroppedFiles(drag->mimeData()).isEmpty() || AcceptsPanelDrop(drag->mimeData()))
            drag->acceptProposedAction();
        else
            drag->ignore();
        // True ends the event here, so the window's own drag handlers do not run.
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(Event);
        const QMimeData *data = drop->mimeData();
        const QStringList files = DroppedFiles(data);
        if (!files.isEmpty())
            DropFiles(files, FTarget());
        else if (!DropFromPanel(data, FServices)) {
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
        return true;
    }
    default:
        return QObject::eventFilter(Watched, Event);
    }
}
