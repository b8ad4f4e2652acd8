// Drops from the side panels: the file tree, the project tree, the FTP list and the clipboard
// history, each recognised by its private format.

#include "documents/window/editorhandlers.h"
#include "documents/window/editorhandlers_text.h"
#include "documents/window/mainwindowservices.h"
#include "documents/window/mdichild.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeData>

namespace editordrops {

// A format that is absent gives an empty string. Data must not be null here; Has is the call that
// accepts null.
QString Payload(const QMimeData *Data, const char *Mime)
{
    return QString::fromUtf8(Data->data(QLatin1String(Mime)));
}

QStringList PayloadLines(const QMimeData *Data, const char *Mime)
{
    // The CR is cut before empty lines are removed, so a line holding only a CR goes too:
    // "a\r\n\r\nb\n" gives "a" and "b".
    QStringList lines = Payload(Data, Mime).split(u'\n');
    for (QString &line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    lines.removeAll(QString());
    return lines;
}

bool Has(const QMimeData *Data, const char *Mime)
{
    return Data && Data->hasFormat(QLatin1String(Mime));
}

} // namespace editordrops

// Entries of the project tree and the clipboard history are taken by the editor only; the other
// formats are taken anywhere in the window.
bool TEditorHandlers::AcceptsDrop(const QMimeData *Data, bool OnEditor)
{
    using namespace editordrops;
    if (Has(Data, FileTreeMime) || Has(Data, FtpListMime) || Has(Data, ListViewMime))
        return true;
    return OnEditor && (Has(Data, ProjectTreeMime) || Has(Data, ClipHistoryMime));
}

// The first format that matches decides, even if the data carries several. True means the data was
// recognised, not that something was opened or inserted.
bool TEditorHandlers::Drop(const QMimeData *Data, bool OnEditor)
{
    using namespace editordrops;
    if (!AcceptsDrop(Data, OnEditor))
        return false;
    IMainWindowServices &services = FWindow.Services();
    if (Has(Data, FileTreeMime)) {
        DropFileTree(Payload(Data, FileTreeMime));
    } else if (OnEditor && Has(Data, ProjectTreeMime)) {
        const QString project = services.ProjetRep();
        // Without a project folder the relative entries have no base, so the drop is used up with
        // no effect.
        if (project.isEmpty())
            return true;
        const QDir root(project);
        for (const QString &relative : PayloadLines(Data, ProjectTreeMime)) {
            // Entries stay inside the project folder.
            const QString path = QDir::cleanPath(root.filePath(relative));
            const QString rel = root.relativeFilePath(path);
            // In a project at /p, "a/../../x" cleans to /x, which is "../x" seen from the project,
            // and is skipped. An absolute entry is skipped as well.
            if (QFileInfo(relative).isAbsolute() || rel.startsWith(QLatin1String("..")))
                continue;
            services.CreateMDIChild(path);
        }
    } else if (Has(Data, FtpListMime)) {
        const QStringList names = PayloadLines(Data, FtpListMime);
        if (names.isEmpty())
            return true;
        // The download is started before the folder is asked for and the names are checked, and
        // only names that are files on disk by then are opened.
        services.actFTPTelecharger();
        const QString folder = services.FTPDownloadFolder();
        for (const QString &name : names) {
            const std::optional<QString> target = FtpDropTarget(folder, name);
            if (target && QFileInfo(*target).isFile())
                services.CreateMDIChild(*target);
        }
    } else if (OnEditor && Has(Data, ClipHistoryMime)) {
        // Blanks around the code are cut off, including the first line's indentation. In a
        // read-only editor nothing is inserted.
        const QString code = Payload(Data, ClipHistoryMime).trimmed();
        TCustomSyntaxMemo &e = *FWindow.Editeur();
        if (!code.isEmpty() && !e.ReadOnly())
            e.InsertText(code);
    }
    return true;
}

// A file opens in one window; a folder opens each file directly in it, in name order, without
// going deeper. A path that no longer exists does nothing.
void TEditorHandlers::DropFileTree(const QString &Path)
{
    IMainWindowServices &services = FWindow.Services();
    const QFileInfo info(Path);
    if (Path.isEmpty())
        return;
    if (info.isFile()) {
        services.CreateMDIChild(info.absoluteFilePath());
        return;
    }
    if (!info.isDir())
        return;
    // Every entry of the folder but its sub-folders: files, hidden ones included.
    const QDir folder(info.absoluteFilePath());
    const QFileInfoList entries = folder.entryInfoList(
        QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries)
        services.CreateMDIChild(entry.absoluteFilePath());
}
