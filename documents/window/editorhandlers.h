#pragma once
// The document window's own editing behaviour on its main editor: forced capitals, closing
// partners, block indent with Tab, the brace closed after Enter, the completion popups called
// up while typing, middle-button copy and paste, the temporary column selection, marking every
// occurrence of a double-clicked word, synchronised scrolling, the status-bar figures, zoom with
// the wheel, the preview of pictures and colours in HTML attributes, and drops from the side
// panels. TMDIChild makes one and connects it; the handlers reach the main window only through
// IMainWindowServices.
//
// The key handlers are the editor's own events; the mouse handlers watch the editor's viewport
// and run after the editor handled the event, as the editor's events would.

#include "platform/core/colors.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QStringList>

#include <cstdint>

class QDropEvent;
class QMimeData;
class TCustomSyntaxMemo;
class TMDIChild;
class Tfachint;

// The private formats the side panels put on what they drag: UTF-8 text.
namespace editordrops {
// The file tree: one path, a file or a folder.
inline constexpr char FileTreeMime[] = "application/x-korvex-filetree";
// The project tree: one path below the project folder a line, "/" between the node texts.
inline constexpr char ProjectTreeMime[] = "application/x-korvex-projecttree";
// The FTP panel's file list: one entry name a line.
inline constexpr char FtpListMime[] = "application/x-korvex-ftplist";
// Another list view: accepted, does nothing.
inline constexpr char ListViewMime[] = "application/x-korvex-listview";
// The clipboard history's code list: the selected entry's code text.
inline constexpr char ClipHistoryMime[] = "application/x-korvex-cliphistory";

bool Has(const QMimeData *Data, const char *Mime);
// The payload of a format; its lines without their CR and without empty lines.
QString Payload(const QMimeData *Data, const char *Mime);
QStringList PayloadLines(const QMimeData *Data, const char *Mime);
} // namespace editordrops

class TEditorHandlers : public QObject
{
    Q_OBJECT

public:
    // Binds the handlers to Window's main editor; the destructor unbinds them.
    explicit TEditorHandlers(TMDIChild &Window);
    ~TEditorHandlers() override;

    // --- keys (the editor's events) ---
    void KeyPress(QChar &Key);
    void KeyDown(uint16_t &Key, Qt::KeyboardModifiers Shift);
    void KeyUp(uint16_t &Key, Qt::KeyboardModifiers Shift);
    // Before the editor runs a command; Handled stops it.
    void ExecuteCommand(int Command, void *Data, bool &Handled);
    // Caret left at a line's start, right at or past its end: on to the next line.
    void WrapCaret(int Command, bool &Handled);

    // --- mouse, after the editor's own handling; viewport coordinates ---
    void MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, const QPoint &At);
    void MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, const QPoint &At);
    void MouseMove(const QPoint &At);
    // Wheel steps with Ctrl zoom; true when consumed.
    bool MouseWheel(int AngleDelta, Qt::KeyboardModifiers Shift);
    void DblClick();

    // --- editor state ---
    void Scroll();
    void EditorEnter();
    void CaretPosChanged();
    void SelectionChanged();
    void ModifiedChanged();
    void Zoomed();

    // --- preview ---
    // The preview popup for an attribute value the editor selected: a picture (Path names an
    // existing file) or, with an empty Path, a colour.
    void AfficherApercu(const QString &Path, TColor Color);
    // This window's popup (null before its first preview).
    Tfachint *Apercu() const;
    // Where the next popup goes (tests set it; otherwise the mouse's place).
    void SetPreviewAnchor(const QPoint &ScreenPos)
    {
        FAnchor = ScreenPos;
        FHasAnchor = true;
    }

    // --- drops ---
    // Whether the editor (OnEditor) or the rest of the window takes a drag's data.
    static bool AcceptsDrop(const QMimeData *Data, bool OnEditor);
    // Runs a drop; true when its data was one of the panels'.
    bool Drop(const QMimeData *Data, bool OnEditor);

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    TCustomSyntaxMemo &Editor() const;
    bool CloseBraceAfterEnter();
    void PreviewAttributeAtCaret();
    void CloseApercu();
    void ReplaceSelectionWith(const QString &Text);
    void SetSelectionType(int Mode);
    void DropFileTree(const QString &Path);
    QPoint PopupPos() const;

    TMDIChild &FWindow;
    QPointer<Tfachint> FApercu;
    QPoint FAnchor;
    bool FHasAnchor = false;
    // An event the filter sent on to the editor itself, to handle after it.
    bool FForwarding = false;
    // The position under the mouse at the last release (screen), for the popup.
    QPoint FLastMouseScreen;
};
