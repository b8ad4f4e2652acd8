#pragma once
// What is dropped on the main window (or on the empty document area, which hands its drops
// up): files from the desktop, opened or turned into text by the "dragdrop.ini" templates,
// and the items dragged from the program's own panels (the file tree, the FTP list, the
// project tree), which carry the private formats of the document window's drops.

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class IMainWindowServices;
class QMimeData;

// What a drop of files acts on.
struct TFileDropTarget
{
    std::function<void(const QString &)> Open; // opens a file in a document window
    // Whether a document was active when the drop arrived.
    std::function<bool()> HasActiveDocument;
    // That document's folder; empty for an untitled one.
    std::function<QString()> ActiveFolder;
    // Inserts text at that document's caret.
    std::function<void(const QString &)> InsertText;
    // The templates file (it may not exist).
    QString IniPath;
};

// The local files of a drop, full paths, in the order the drag lists them; none is cut at any
// length.
QStringList DroppedFiles(const QMimeData *Data);

// Each file in turn: without an active document or without the templates file, opened;
// otherwise every template whose header lists its extension is filled in and inserted, in file
// order, and a file no header lists is opened. A failure with one file's templates (a picture
// that cannot be read, an unreadable templates file) leaves that file and goes on.
void DropFiles(const QStringList &Files, const TFileDropTarget &Target);

// Whether a drag from a panel is taken: the file tree, the FTP list, another list view or the
// project tree.
bool AcceptsPanelDrop(const QMimeData *Data);
// Opens what a panel's drag names: the file tree's file (or the files of its folder), the FTP
// list's entries once downloaded, the project tree's files below the project folder. False
// when the data is none of those.
bool DropFromPanel(const QMimeData *Data, IMainWindowServices &Services);

// The main window's drop handling: installed on the window, it takes drags of local files and
// of the panels' items and hands the drops to the functions above.
class TMainDropFilter : public QObject
{
    Q_OBJECT

public:
    TMainDropFilter(
        QWidget &Window, IMainWindowServices &Services, std::function<TFileDropTarget()> Target);

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    IMainWindowServices &FServices;
    std::function<TFileDropTarget()> FTarget;
};
